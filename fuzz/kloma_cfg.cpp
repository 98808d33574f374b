// Fuzz target: the "KLoma.cfg" reader on arbitrary bytes, then a write and a second read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nesting/workspace/settings/cfg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nest::NestSettings s;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nest::read_cfg_bytes(bytes, s);
  // Whatever was read writes out as a file that reads back to the same values.
  const std::string written = nest::cfg_file_bytes(s);
  nest::NestSettings again;
  if (nest::read_cfg_bytes(written, again) != 1) __builtin_trap();
  if (nest::cfg_file_bytes(again) != written) __builtin_trap();
  return 0;
}
