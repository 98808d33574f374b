// A little-endian writer of packed fields into bytes held in memory, shared by the binary file writers.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

// One call per field, each appended with no padding.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    bytes_.push_back(static_cast<char>(v >> 8));
  }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f64(double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void raw(std::string_view s) { bytes_.append(s); }
  // The text in a field of n bytes, zero-padded; a longer text is cut to the field.
  void field(std::string_view text, std::size_t n) {
    const std::size_t k = text.size() < n ? text.size() : n;
    bytes_.append(text.substr(0, k));
    bytes_.append(n - k, '\0');
  }
  void zeros(std::size_t n) { bytes_.append(n, '\0'); }
  // Where the next field goes, and a four-byte field written earlier set to its final value (a
  // record length known only once its body is written).
  std::size_t position() const { return bytes_.size(); }
  void patch_i32(std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4 && at + i < bytes_.size(); ++i)
      bytes_[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  std::string& bytes() { return bytes_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace core
