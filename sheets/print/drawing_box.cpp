// The printed sheet's drawings in their boxes.
#include "sheets/print/drawing_box.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <type_traits>
#include <variant>

#include "core/geometry/primitives.h"
#include "sheets/drawing/sheet_primitives.h"

namespace sheets {
namespace {

// The entity's points moved by (-min x, -min y), then turned when asked.
struct PointMap {
  double min_x, min_y;
  bool turned;
  void operator()(double& x, double& y) const {
    const double px = x - min_x, py = y - min_y;
    x = turned ? -py : px;
    y = turned ? px : py;
  }
};

// The entity's block, copied, with its points mapped. A GRP record block is never drawn: empty.
DrawingData mapped(const DrawingEntity& e, const PointMap& m) {
  DrawingData out;
  if (const auto* text = e.as<TextRecord>()) {
    auto copy = std::make_unique<TextRecord>(*text);
    m(copy->x, copy->y);
    if (m.turned) copy->angle += std::numbers::pi / 2;
    out = std::move(copy);
    return out;
  }
  if (const auto* bezier = e.as<core::BezierData>()) {
    auto copy = std::make_unique<core::BezierData>(*bezier);
    for (auto* q : {&copy->p0, &copy->p1, &copy->p2, &copy->p3}) m((*q)[0], (*q)[1]);
    out = std::move(copy);
    return out;
  }
  std::visit(
      [&out](const auto& block) {
        if constexpr (std::is_copy_constructible_v<std::decay_t<decltype(block)>>) out = block;
      },
      e.data);
  if (auto* l = std::get_if<core::LineData>(&out)) {
    m(l->x1, l->y1);
    m(l->x2, l->y2);
  } else if (auto* a = std::get_if<core::ArcData>(&out)) {
    m(a->sx, a->sy);
    m(a->ex, a->ey);
    m(a->cx, a->cy);
  } else if (auto* c = std::get_if<core::CircleData>(&out)) {
    m(c->cx, c->cy);
  } else if (auto* p = std::get_if<core::PointData>(&out)) {
    m(p->x, p->y);
  }
  return out;
}

// What a box draws of a drawing: neither a GRP record block nor a text of another kind.
bool printed(const DrawingEntity& e) {
  const auto* t = e.as<TextRecord>();
  return e.type != kEntityGrpRecord && (!t || t->kind == kTextKindText);
}

// The box's drawn entities, counted up to one more than `most`.
int drawn_entities(const PartDrawing& drawing, int most) {
  int n = 0;
  for (const DrawingEntity* e = drawing.first; e && n <= most; e = e->next)
    if (printed(*e)) ++n;
  return n;
}

// The drawing fitted into the box, shape by shape, clipped to the box.
void draw_fitted(const PartDrawing& drawing, double x, double y, double width, double height, bool turned,
                 core::DrawContext& dc) {
  SheetDrawContext c(dc.device(), dc.view);
  c.pen = dc.pen;
  c.pen_width = core::pen_width_pixels(dc);
  const core::ViewTransform& v = dc.view;
  c.clip = {core::world_to_device_x(x, v), core::world_to_device_y(y + height, v), core::world_to_device_x(x + width, v),
            core::world_to_device_y(y, v)};
  // A frame line on the box's side reaches half its pen into the box; a pen width of white stays
  // between it and the drawing's outline, whose own ink reaches half the pen out; one device pixel
  // more for rounding.
  const double margin = kSheetFramePen / 2 + 1.5 * dc.pen.pen_width + core::device_to_world_length(1, v);
  const double inner_width = width - 2 * margin, inner_height = height - 2 * margin;
  const double dx = std::max(1.0, drawing.max_x - drawing.min_x);
  const double dy = std::max(1.0, drawing.max_y - drawing.min_y);
  const double a = turned ? dy : dx, b = turned ? dx : dy;
  const double k = std::min(inner_width / a, inner_height / b);
  if (!(k > 0)) return;
  const double x0 = x + (width - k * a) / 2 + (turned ? k * a : 0);
  const double y0 = y + (height - k * b) / 2;
  const PointMap map{drawing.min_x, drawing.min_y, turned};
  const plat::DcToolSaver tools(dc.device());
  const plat::TextScope text(dc.device());
  // What the drawing draws stays in its box, its texts too, which the primitives do not clip.
  const plat::ClipScope clip(dc.device(), c.clip);
  for (const DrawingEntity* e = drawing.first; e; e = e->next) {
    if (!printed(*e)) continue;
    DrawingEntity copy;
    copy.type = e->type;
    copy.layer = e->layer;
    copy.colour = e->colour;
    copy.line_type = e->line_type;
    copy.data = mapped(*e, map);
    draw_entity(copy, x0, y0, k, k, 0, 0, c);
  }
}

// The view that draws onto an image of `box` at scale s what v draws onto the box, its top-left at
// image's (0, 0): device pixels (d - box's corner) x s, the fractions of a pixel kept in the world
// origin.
core::ViewTransform image_view(const core::ViewTransform& v, const plat::IRect& box, const plat::IRect& image, double s) {
  core::ViewTransform w = v;
  w.scale_x = v.scale_x / s;
  w.scale_y = v.scale_y / s;
  const double left = s * (v.left - box.left), bottom = s * (v.bottom - box.top);
  w.left = image.left + static_cast<int>(std::floor(left));
  w.bottom = image.top + static_cast<int>(std::floor(bottom));
  w.x0 = v.x0 - (left - std::floor(left)) * w.scale_x;
  w.y0 = v.y0 + (bottom - std::floor(bottom)) * w.scale_y;
  w.right = w.left + static_cast<int>(std::lround(s * (v.right - v.left)));
  w.top = w.bottom - static_cast<int>(std::lround(s * (v.bottom - v.top)));
  w.device_width = w.right - w.left;
  w.device_height = w.bottom - w.top;
  w.x1 = w.x0 + w.device_width * w.scale_x;
  w.y1 = w.y0 + w.device_height * w.scale_y;
  w.pick_small = v.pick_small;
  w.pick_large = v.pick_large;
  return w;
}

}  // namespace

void print_drawing_in_box(const PartDrawing& drawing, double x, double y, double width, double height,
                          bool turned, core::DrawContext& dc, BoxDrawing how) {
  if (how == BoxDrawing::kShapes ||
      (how == BoxDrawing::kByEntities &&
       (!dc.device().keeps_calls() || drawn_entities(drawing, kDrawingBoxMostShapes) <= kDrawingBoxMostShapes))) {
    draw_fitted(drawing, x, y, width, height, turned, dc);
    return;
  }
  // The image covers the box, as the shapes are clipped to it.
  const core::ViewTransform& v = dc.view;
  const plat::IRect box = {core::world_to_device_x(x, v), core::world_to_device_y(y + height, v),
                           core::world_to_device_x(x + width, v), core::world_to_device_y(y, v)};
  if (box.width() <= 0 || box.height() <= 0) return;
  const double pixels = static_cast<double>(box.width()) * box.height();
  const int dpi = std::max(dc.device().caps().dpi_x, 1);
  const double scale = std::min({1.0, static_cast<double>(kDrawingBoxImageDpi) / dpi,
                                 std::sqrt(static_cast<double>(kDrawingBoxImagePixels) / pixels)});
  dc.device().paint_as_image(box, scale, [&](plat::DeviceContext& device, const plat::IRect& image, double s) {
    core::DrawState pen = dc.pen;
    pen.printer_dpi = std::max(1, static_cast<int>(std::lround(pen.printer_dpi * s)));
    core::DrawContext on_image(device, s == 1.0 && image == box ? v : image_view(v, box, image, s), pen);
    draw_fitted(drawing, x, y, width, height, turned, on_image);
  });
}

}  // namespace sheets
