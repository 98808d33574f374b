// Fuzz target: the GRP part-drawing reader on arbitrary bytes, with one special shape in the
// library so special-shape hits are built too. A failed read must leave the drawing empty.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/drawings/grp_reader.h"
#include "core/geometry/drawing_model.h"
#include "core/tooling/special_shapes.h"
#include "platform/global_state.h"

namespace {

// KEY12-like shape: a closed contour of two lines and an arc, and a circle.
void load_library() {
  auto shape = core::new_shape_head();
  core::set_special_shape_name(*shape, "KEY12");
  core::ElementNode* k = core::add_contour_element(shape->outline, -6, -9, 1);
  auto& members = k->as<core::ContourData>()->members;
  core::add_contour_line(members, 6, -9);
  core::add_contour_arc(members, -6, -9, 0, -9, core::kElemArcCcw);
  core::add_circle_element(shape->outline, 0, 0, 2);
  core::append_shape_head(core::special_shapes(), std::move(shape));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::reset_all_state();
  load_library();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int result = core::read_grp_bytes(bytes);
  const core::ElementList& drawing = core::current_part_drawing();
  if (result < 0 || result > 2) __builtin_trap();
  if (result == 0 && drawing.count != 0) __builtin_trap();
  return 0;
}
