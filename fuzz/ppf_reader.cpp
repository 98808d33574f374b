// Fuzz target: the PPF part-drawing reader on arbitrary bytes. A read that takes nothing must
// leave the drawing empty.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/drawings/ppf_reader.h"
#include "core/geometry/drawing_model.h"
#include "platform/global_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int result = core::read_ppf_bytes(bytes);
  const core::ElementList& drawing = core::current_part_drawing();
  if (result != 0 && result != 1) __builtin_trap();
  if (result == 0 && drawing.count != 0) __builtin_trap();
  return 0;
}
