// Fuzz target: the "rundenv.cfg" reader on arbitrary bytes, then a write and a second read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/machine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::EnvSettings s;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  core::read_rundenv_cfg_bytes(bytes, s);
  // Whatever was read must write out as a file the reader takes whole.
  core::EnvSettings again;
  if (core::read_rundenv_cfg_bytes(core::rundenv_cfg_bytes(s), again) != 0) __builtin_trap();
  return 0;
}
