// Shape pictures for the tooling dialogs: one sample punch per shape code, special shapes fitted.
#include "simulator/dialogs/shape_pictures.h"

#include <algorithm>

#include "core/geometry/extents.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/tooling/tool_data.h"
#include "simulator/drawing/hit_drawing.h"

namespace sim {
namespace {

// Sample sizes (length, width, radius) that show each shape's character.
struct SampleSize {
  double length, width, radius;
};
SampleSize sample_size(int code) {
  switch (code) {
    case core::kShapeSD:
      return {10, 8, 0};
    case core::kShapeDD:
      return {10, 7, 0};
    case core::kShapeRE:
    case core::kShapeOB:
      return {12, 6, 0};
    case core::kShapeRR:
      return {12, 7, 2};
    case core::kShapeTR:
      return {10, 10, 0};
    case core::kShapeCR:
      return {10, 0, 3};
    default:  // RO, SQ
      return {10, 10, 0};
  }
}

// The primitives draw through the program's view and pen; a picture borrows them and puts them
// back, so a dialog never disturbs the graphic view behind it.
class BorrowedView {
 public:
  BorrowedView() : view_(core::view_transform()), pen_(core::draw_state()) {}
  ~BorrowedView() {
    core::view_transform() = view_;
    core::draw_state() = pen_;
  }
  BorrowedView(const BorrowedView&) = delete;
  BorrowedView& operator=(const BorrowedView&) = delete;

 private:
  core::ViewTransform view_;
  core::DrawState pen_;
};

// Shapes without an outline of their own show their code text.
void draw_code_text(plat::DeviceContext& dc, const plat::IRect& box, const char* text, plat::Color colour) {
  plat::Font font;
  font.height = std::max(8, box.height() / 3);
  font.weight = 700;
  dc.set_font(font);
  dc.set_text_color(colour);
  dc.set_text_align(plat::kAlignCenter | plat::kAlignBaseline);
  dc.text_out((box.left + box.right) / 2, (box.top + box.bottom) / 2 + font.height / 3, text);
  dc.set_text_align(0);
}

}  // namespace

void paint_shape_picture(plat::DeviceContext& dc, int code, const core::ShapeHead* special,
                         const ShapePictureColours& colours) {
  const plat::IRect box = dc.clip_box();
  dc.fill_rect(box, colours.background);
  if (box.empty()) return;
  if (code == core::kShapeCP || (code == core::kShapeSP && !special)) {
    draw_code_text(dc, box, code == core::kShapeCP ? "CP" : "SP", colours.pen);
    return;
  }
  BorrowedView borrowed;
  core::ViewTransform& v = core::view_transform();
  v.device_width = box.width();
  v.device_height = box.height();
  core::DrawState& s = core::draw_state();
  s.pen_colour = colours.pen;
  s.pen_width = 0;
  s.pen_style = plat::PenStyle::Solid;
  s.background_colour = colours.background;
  dc.set_raster_mode(plat::RasterMode::Copy);

  if (code == core::kShapeSP) {
    double xmin, ymin, xmax, ymax;
    if (core::element_list_extents_deep(special->outline, xmin, ymin, xmax, ymax) != 0) return;
    core::set_view_window(0, 0, box.width(), box.height(), dc);
    core::draw_elements_fitted(box, special->outline, xmin, ymin, xmax, ymax, dc);
    return;
  }
  if (code < core::kShapeRO || code > core::kShapeCR) return;
  const SampleSize size = sample_size(code);
  core::ToolRecord tool;
  tool.shape_code = static_cast<std::uint8_t>(code);
  tool.length = size.length;
  tool.width = size.width;
  tool.radius = size.radius;
  // A margin of a fifth of the punch on each side.
  const double half = 0.7 * std::max(size.length, size.width);
  core::set_view_window(-half, -half, half, half, dc);
  draw_tool_hit(0, 0, &tool, 0, dc);
}

}  // namespace sim
