// Fuzz target: the ".mtf" reader on arbitrary bytes; a file it takes is written again, and that
// write must read back and write out unchanged.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "core/tooling/mtf_file.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  core::create_tool_lists();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (core::apply_mtf_bytes(bytes, "fuzz.mtf") != 1) return 0;
  std::tm when{};
  const std::string first = core::mtf_file_bytes("fuzz.cnc", when);
  if (core::apply_mtf_bytes(first, "fuzz.mtf") != 1) __builtin_trap();
  const std::string second = core::mtf_file_bytes("fuzz.cnc", when);
  if (core::apply_mtf_bytes(second, "fuzz.mtf") != 1) __builtin_trap();
  if (core::mtf_file_bytes("fuzz.cnc", when) != second) __builtin_trap();
  return 0;
}
