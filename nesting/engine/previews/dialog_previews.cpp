// Dialog previews: background, sheet and part pictures fitted into a rectangle, preview lists.
#include "nesting/engine/previews/dialog_previews.h"

#include <algorithm>
#include <cmath>

#include "core/support/linked_list.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/placed_curves.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/graphics/entity_drawing.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/ui.h"

namespace nest {
namespace {

// The drawing area's inset from the rectangle, pixels.
constexpr int kPreviewInset = 2;
constexpr double kMinScaleFactor = 1e-6;
// How far from the picture a mapped point may lie, pixels. A file's placement or geometry can map
// a part millions of pictures away (a damaged matrix, coordinates near 1e300); clipping loses all
// precision there and the primitives would walk billions of pixels. What lies beyond is skipped.
constexpr double kFarLimit = 1e7;
constexpr double kTallestText = 1e4;  // pixels

bool near(const core::Point2D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kFarLimit && std::fabs(p.y) <= kFarLimit;
}
bool near(double x, double y) { return near(core::Point2D{x, y}); }

// The fit of a box of size sx x sy into the drawing area: scale and the area's lower-left corner.
struct PreviewFit {
  double x0 = 0, y0 = 0;  // world point of the drawing area's lower-left corner
  double kx = 1, ky = 1;  // world units per sheet (or part) millimetre
};

// The drawing area is the rectangle inset by 2 pixels; sizes below 1 count as 1. Square pixels.
PreviewFit fit_into(const plat::IRect& rect, double sx, double sy, const core::ViewTransform& v) {
  PreviewFit f;
  f.x0 = core::device_to_world_x(rect.left + kPreviewInset, v);
  f.y0 = core::device_to_world_y(rect.bottom - kPreviewInset, v);
  const double x1 = core::device_to_world_x(rect.right - kPreviewInset, v);
  const double y1 = core::device_to_world_y(rect.top + kPreviewInset, v);
  const double w = x1 - f.x0, h = y1 - f.y0;
  sx = std::max(std::isfinite(sx) ? std::fabs(sx) : 1.0, 1.0);
  sy = std::max(std::isfinite(sy) ? std::fabs(sy) : 1.0, 1.0);
  const double aspect = v.pixel_aspect;
  if (w / (aspect * sx) > h / sy) {
    f.ky = h / sy;
    f.kx = aspect * f.ky;
  } else {
    f.kx = w / sx;
    f.ky = f.kx / aspect;
  }
  return f;
}

// The placement followed by the preview's fit, as one matrix: x' = a x + c y + e, y' = b x + d y + f.
core::Affine2D into_preview(const core::Affine2D& m, const PreviewFit& f, double origin_x, double origin_y) {
  core::Affine2D r;
  r.a = f.kx * m.a;
  r.c = f.kx * m.c;
  r.e = f.x0 + f.kx * (m.e - origin_x);
  r.b = f.ky * m.b;
  r.d = f.ky * m.d;
  r.f = f.y0 + f.ky * (m.f - origin_y);
  return r;
}

// The contour's pen: its colour for the device, its dashes from the preview's table (texts, kind 2,
// never dashed).
void select_contour_pen(const ContourNode& k, const core::LineTypeTable& table, NestDrawContext& c) {
  c.pen.pen_colour = printer_color(k.colour, c);
  if (field_10_12(k.flags) == kContourOpen) {
    c.line_type = 0;
    c.dash_pattern.clear();
    return;
  }
  c.line_type = k.line_type;
  core::line_type_pattern(table, k.line_type, c.dash_pattern);
  if (c.line_type == 0) c.dash_pattern.clear();
}

// One entity through the matrix; circles and texts scale by kx and ky. Points are not drawn.
void draw_preview_entity(const EntityNode& e, const core::Affine2D& m, bool mirrored, const PreviewFit& f,
                         NestDrawContext& c) {
  using core::Point2D;
  const bool curve = map_curve(
      e, m, mirrored,
      [&](Point2D a, Point2D b) {
        if (near(a) && near(b)) draw_segment_clipped(a.x, a.y, b.x, b.y, c);
      },
      [&](Point2D s, Point2D t, Point2D o, int clockwise) {
        if (near(s) && near(t) && near(o) && std::hypot(t.x - o.x, t.y - o.y) <= kFarLimit)
          draw_arc_clipped(s.x, s.y, t.x, t.y, o.x, o.y, clockwise, c);
      },
      [&](Point2D o, double part_r) {
        const double r = part_r * f.kx;
        if (near(o) && std::isfinite(r) && std::fabs(r) <= kFarLimit) draw_circle_clipped(o.x, o.y, r, c);
      });
  if (curve) return;
  switch (entity_kind(e.type)) {
    case kEntityBezier:
      if (const auto* b = e.as<core::BezierData>()) {
        const core::Point2D p0 = transform_point({b->p0[0], b->p0[1]}, m), p1 = transform_point({b->p1[0], b->p1[1]}, m);
        const core::Point2D p2 = transform_point({b->p2[0], b->p2[1]}, m), p3 = transform_point({b->p3[0], b->p3[1]}, m);
        if (near(p0) && near(p1) && near(p2) && near(p3)) draw_bezier(p0, p1, p2, p3, c);
      }
      break;
    case kEntityText:
      if (const auto* r = e.as<core::TextRecord>()) {
        core::TextEntity t = placed_text_entity(*r, m, mirrored);
        t.height *= f.ky;
        if (t.height > 0 && t.height <= kTallestText && near(t.x, t.y)) draw_text_entity(t, c);
      }
      break;
    default:
      break;
  }
}

// Every contour of the part through the matrix, each with its own pen.
void draw_preview_part(const PartRecord& part, const core::Affine2D& m, bool mirrored, const PreviewFit& f,
                       const core::LineTypeTable& table, NestDrawContext& c) {
  for (const ContourNode* k = part.contour_head; k; k = k->next) {
    select_contour_pen(*k, table, c);
    for (const EntityNode* e = k->entities.head; e; e = e->next) draw_preview_entity(*e, m, mirrored, f, c);
  }
}

// The preview's copy of the active line types, converted at the preview's scale.
core::LineTypeTable preview_line_types(double factor, const core::ViewTransform& v) {
  core::LineTypeTable table = core::active_line_types(part_reader_state().preview_mode);
  set_preview_scale(table, factor, v);
  return table;
}

}  // namespace

void fill_preview_background(const plat::IRect& rect, plat::DeviceContext& dc) {
  const plat::Color colour = nest_colours().work_area;
  plat::DcToolSaver saver(dc);
  dc.set_raster_mode(plat::RasterMode::Copy);
  dc.select_pen(plat::Pen{plat::PenStyle::InsideFrame, 1, colour});
  dc.select_brush(plat::Brush{false, colour});
  dc.rectangle(rect);
}

void set_preview_scale(core::LineTypeTable& table, double factor, const core::ViewTransform& view) {
  core::ViewTransform v = view;
  if (factor > kMinScaleFactor && std::isfinite(factor)) {
    v.scale_x = view.scale_x / factor;
    v.scale_y = view.scale_y / factor;
  }
  core::rescale_line_types(table, v);
}

NestDrawContext preview_draw_context(const plat::IRect& rect, plat::DeviceContext& dc) {
  core::ViewTransform v;
  core::set_unit_view(v, rect.left, rect.top, rect.right, rect.bottom);
  v.pixel_aspect = 1.0;
  v.sheet_width = v.x1;
  v.sheet_height = v.y1;
  const plat::DeviceCaps caps = dc.caps();
  v.device_width = caps.width_px;
  v.device_height = caps.height_px;
  NestDrawContext c(dc, v);
  c.pen.background_colour = nest_colours().work_area;
  c.pen.pen_style = plat::PenStyle::Solid;
  return c;
}

int draw_sheet_preview(const SheetRecord& sheet, const plat::IRect& rect, plat::DeviceContext& dc) {
  plat::DcToolSaver saver(dc);
  plat::TextScope text(dc);
  dc.set_raster_mode(plat::RasterMode::Copy);
  NestDrawContext c = preview_draw_context(rect, dc);
  c.line_type = 0;
  fill_preview_background(rect, dc);

  const PreviewFit f = fit_into(rect, sheet.size_x, sheet.size_y, c.view);
  const double sx = std::max(sheet.size_x, 1.0), sy = std::max(sheet.size_y, 1.0);
  const core::LineTypeTable table = preview_line_types(f.kx, c.view);
  const NestColours colours = nest_colours();
  const auto px = [&](double x) { return f.x0 + f.kx * x; };
  const auto py = [&](double y) { return f.y0 + f.ky * y; };

  // Sheet points are relative to the sheet: its (0, 0) sits at the drawing area's corner.
  c.pen.pen_colour = colours.border;
  c.pen.pen_style = plat::PenStyle::Solid;
  draw_rectangle(px(0), py(0), px(sx), py(sy), c);
  for (const ClampRecord* k = sheet.clamps.head; k; k = k->next)
    if (near(px(k->x0), py(k->y0)) && near(px(k->x1), py(k->y1)))
      draw_rectangle(px(k->x0), py(k->y0), px(k->x1), py(k->y1), c);

  c.pen.pen_colour = colours.work_area;
  for (const DivisionPolyline* d = sheet.division_lines.head; d; d = d->next)
    for (const DivisionSegment& s : d->segments)
      if (near(px(s.x1), py(s.y1)) && near(px(s.x2), py(s.y2)))
        draw_segment_clipped(px(s.x1), py(s.y1), px(s.x2), py(s.y2), c);

  for (const NestRecord* n = sheet.nests.head; n; n = n->next) {
    if (!n->part) continue;
    const bool mirrored = (n->flags & kNestMirrored) != 0;
    draw_preview_part(*n->part, into_preview(n->placement, f, 0, 0), mirrored, f, table, c);
  }
  c.line_type = 0;
  return 1;
}

int draw_nth_sheet_preview(const SheetList& sheets, const plat::IRect& rect, int n, plat::DeviceContext& dc) {
  if (sheets.count <= 0 || n < 0 || n >= sheets.count) return 0;
  const SheetRecord* s = sheets.head;
  for (int i = 0; i < n && s; ++i) s = s->next;
  if (!s) return 0;
  return draw_sheet_preview(*s, rect, dc);
}

int draw_part_preview(PartRecord* part, const plat::IRect& rect, int frame, plat::DeviceContext& dc) {
  plat::DcToolSaver saver(dc);
  plat::TextScope text(dc);
  dc.set_raster_mode(plat::RasterMode::Copy);
  NestDrawContext c = preview_draw_context(rect, dc);
  c.line_type = 0;
  fill_preview_background(rect, dc);
  if (frame == 1) {
    c.pen.pen_colour = nest_colours().border;
    draw_rectangle(core::device_to_world_x(rect.left, c.view), core::device_to_world_y(rect.top, c.view),
                   core::device_to_world_x(rect.right - 1, c.view), core::device_to_world_y(rect.bottom - 1, c.view), c);
  }
  if (!part) return 0;
  if (!(part->flags & kPartGeometryLoaded) && ensure_part_geometry(*part) != 1) return 0;

  double min_x = part->min_x, min_y = part->min_y, w = part->width, h = part->height;
  if (part->axis_flag) {
    NestRecord at_identity;
    at_identity.part = part;
    nest_extents(at_identity);
    min_x = at_identity.xmin;
    min_y = at_identity.ymin;
    w = at_identity.xmax - at_identity.xmin;
    h = at_identity.ymax - at_identity.ymin;
  }
  const PreviewFit f = fit_into(rect, w, h, c.view);
  const core::LineTypeTable table = preview_line_types(f.kx, c.view);
  const core::Affine2D m = into_preview(core::Affine2D{}, f, min_x, min_y);
  c.pen.pen_colour = nest_colours().figure;
  c.pen.pen_style = plat::PenStyle::Solid;
  draw_preview_part(*part, m, false, f, table, c);
  c.line_type = 0;
  return 1;
}

int free_sheet_list(SheetList& sheets, PartList& parts) {
  SheetRecord* s = sheets.head;
  while (s) {
    SheetRecord* next = s->next;
    give_back_quantities(*s);
    delete s;
    s = next;
  }
  sheets.head = sheets.tail = nullptr;
  sheets.count = 0;
  sheets.total_copies = 0;
  free_part_list(parts);
  return 1;
}

int load_preview_sheets(SheetList& sheets, PartList& parts, std::string_view path) {
  free_sheet_list(sheets, parts);
  PartReaderState& reader = part_reader_state();
  const bool was_preview = reader.preview_mode;
  reader.preview_mode = true;
  int result = 0;
  {
    PreviewBoxesMuted muted;
    result = read_nest_file(sheets, parts, path);
  }
  reader.preview_mode = was_preview;
  if (result != 1 || sheets.count == 0) {
    free_sheet_list(sheets, parts);
    return 0;
  }
  return 1;
}

}  // namespace nest
