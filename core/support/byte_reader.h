// A bounds-checked little-endian reader over bytes held in memory, shared by the binary file readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace core {

// Every read checks the bytes left; a failed read consumes nothing, leaves its output as it was
// and returns false.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool read_u8(std::uint8_t& v) {
    if (left() < 1) return false;
    v = byte(0);
    pos_ += 1;
    return true;
  }
  bool read_u16(std::uint16_t& v) {
    if (left() < 2) return false;
    v = static_cast<std::uint16_t>(byte(0) | (byte(1) << 8));
    pos_ += 2;
    return true;
  }
  bool read_i16(std::int16_t& v) {
    std::uint16_t u = 0;
    if (!read_u16(u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
  }
  bool read_i32(std::int32_t& v) {
    if (left() < 4) return false;
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | byte(static_cast<std::size_t>(i));
    v = static_cast<std::int32_t>(u);
    pos_ += 4;
    return true;
  }
  bool read_f64(double& v) {
    if (left() < 8) return false;
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | byte(static_cast<std::size_t>(i));
    std::memcpy(&v, &u, sizeof v);
    pos_ += 8;
    return true;
  }
  bool read_bytes(void* out, std::size_t n) {
    if (n > left()) return false;
    if (n) std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool skip(std::size_t n) {
    if (n > left()) return false;
    pos_ += n;
    return true;
  }
  std::size_t left() const { return bytes_.size() - pos_; }
  std::size_t position() const { return pos_; }

 private:
  std::uint8_t byte(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[pos_ + at]); }
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace core
