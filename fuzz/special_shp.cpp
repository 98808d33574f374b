// Fuzz target: the "special.shp" reader on arbitrary bytes, then a save of what was read and a
// second read of that save, which must take the whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/geometry/drawing_model.h"
#include "core/tooling/special_shapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  core::ShapeList list;
  const int result = core::parse_special_shp(bytes, list, "fuzz.shp");
  if (result == 0 && list.count != 0) __builtin_trap();  // a bad file adds nothing
  const std::string saved = core::special_shp_bytes(list);
  core::ShapeList again;
  if (core::parse_special_shp(saved, again, "fuzz.shp") != 1) __builtin_trap();
  if (again.count != list.count) __builtin_trap();
  for (const core::ShapeHead *a = list.first, *b = again.first; a && b; a = a->next, b = b->next)
    if (core::special_shape_name(*a) != core::special_shape_name(*b)) __builtin_trap();
  return 0;
}
