// Shape pictures for the tooling dialogs: one sample punch per shape code, special shapes fitted.
#include "simulator/dialogs/shape_pictures.h"

#include <algorithm>

#include "core/geometry/draw_context.h"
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

// Shapes without an outline of their own show their code text.
void draw_code_text(plat::DeviceContext& dc, const plat::IRect& box, const char* text, plat::Color colour) {
  plat::Font font;
  font.height = std::max(8, box.height() / 3);
  font.weight = 700;
  // The picture's caller gets its text state back, not a fixed alignment.
  const plat::TextScope keep_text(dc);
  dc.set_font(font);
  dc.set_text_color(colour);
  dc.set_text_align(plat::kAlignCenter | plat::kAlignBaseline);
  dc.text_out((box.left + box.right) / 2, (box.top + box.bottom) / 2 + font.height / 3, text);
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
  // The picture has a view and pen of its own, so a dialog never disturbs the graphic view.
  core::DrawContext ctx(dc);
  ctx.view.device_width = box.width();
  ctx.view.device_height = box.height();
  ctx.pen.pen_colour = colours.pen;
  ctx.pen.pen_width = 0;
  ctx.pen.pen_style = plat::PenStyle::Solid;
  ctx.pen.background_colour = colours.background;
  dc.set_raster_mode(plat::RasterMode::Copy);

  if (code == core::kShapeSP) {
    double xmin, ymin, xmax, ymax;
    if (core::element_list_extents_deep(special->outline, xmin, ymin, xmax, ymax) != 0) return;
    core::set_view_window(0, 0, box.width(), box.height(), ctx);
    core::draw_elements_fitted(box, special->outline, xmin, ymin, xmax, ymax, ctx);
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
  core::set_view_window(-half, -half, half, half, ctx);
  draw_tool_hit(0, 0, &tool, 0, ctx);
}

}  // namespace sim
