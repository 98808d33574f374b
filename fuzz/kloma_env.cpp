// Fuzz target: the "KLoma.env" reader on arbitrary bytes; the ranges hold whatever the file says.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nesting/workspace/settings/env_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nest::EnvValues env;
  nest::apply_env_text(std::string_view(reinterpret_cast<const char*>(data), size), env);
  if (env.height_of_parts_view < 32 || env.height_of_parts_view > 400) __builtin_trap();
  if (env.width_of_parts_view < 16 || env.width_of_parts_view > 400) __builtin_trap();
  if (env.minimum_size_of_parts_view < 10) __builtin_trap();
  if (env.print_frame != 0 && env.print_frame != 1) __builtin_trap();
  return 0;
}
