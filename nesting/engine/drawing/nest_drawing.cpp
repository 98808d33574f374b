// The nest drawing: the sheet, its clamps and division lines, placed parts and their labels.
#include "nesting/engine/drawing/nest_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/geometry/colours.h"
#include "core/geometry/primitives.h"
#include "nesting/engine/drawing/placed_curves.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/graphics/entity_drawing.h"
#include "core/geometry/line_types.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/parts/part_envelope.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// Shown through nest_text when draw_grid_dots refuses to draw the grid.
constexpr int kMsgGridTooDense = 40128;  // "格點太密"
constexpr plat::Color kBlack = 0;
// drawn counts from 0, so without a pending stop the cursor is asked at the 1st, 65th, 129th…
// entity drawn.
constexpr int kDragCursorCheckEvery = 64;

// The contour's line type on the pen: texts (open contours of kind 2) are never dashed.
void select_contour_line_type(const ContourNode& contour, NestDrawContext& c) {
  // An open contour gets a continuous pen and an emptied dash pattern, so a pattern left by the
  // previous contour does not carry over to it.
  if (field_10_12(contour.flags) == kContourOpen) {
    c.line_type = 0;
    c.dash_pattern.clear();
    return;
  }
  c.line_type = contour.line_type;
  // The pattern comes from the main table, which draw_nests rescales to the view before any nest
  // is drawn.
  core::line_type_pattern(core::line_type_tables().main, contour.line_type, c.dash_pattern);
}

using core::Point2D;

// One entity mapped by the placement. Beziers are left out of drag images, and texts show only
// their box there.
// scale: how much the matrix enlarges (a printed sheet picture's scale), for circle radii and text
// heights, which the matrix does not carry.
void draw_entity_scaled(const EntityNode& e, const core::Affine2D& m, bool mirrored, bool drag,
                        NestDrawContext& c, const ViewBounds& b, double scale) {
  // The three callbacks receive points already taken through m; only the circle's radius is
  // multiplied by scale by hand.
  const bool curve = map_curve(
      e, m, mirrored, [&](Point2D s, Point2D t) { draw_segment_clipped(s.x, s.y, t.x, t.y, c, b); },
      [&](Point2D s, Point2D t, Point2D o, int cw) { draw_arc_clipped(s.x, s.y, t.x, t.y, o.x, o.y, cw, c, b); },
      [&](Point2D o, double r) { draw_circle_clipped(o.x, o.y, r * scale, c, b); });
  // When map_curve reports true the entity went through one of the callbacks above, and the switch
  // is skipped.
  if (curve) return;
  switch (entity_kind(e.type)) {
    case kEntityPoint:
      if (const auto* p = e.as<core::PointData>()) {
        const Point2D q = transform_point({p->x, p->y}, m);
        draw_point_marker(q.x, q.y, c);
      }
      break;
    case kEntityBezier:
      // Beziers are drawn only outside a drag, keeping the XOR image quick.
      if (const auto* z = e.as<core::BezierData>(); z && !drag) {
        draw_bezier(transform_point({z->p0[0], z->p0[1]}, m), transform_point({z->p1[0], z->p1[1]}, m),
                    transform_point({z->p2[0], z->p2[1]}, m), transform_point({z->p3[0], z->p3[1]}, m), c);
      }
      break;
    case kEntityText:
      if (const auto* r = e.as<core::TextRecord>()) {
        core::TextEntity t = placed_text_entity(*r, m, mirrored);
        // The height is scaled after placed_text_entity has mapped the text, since the matrix only
        // moves its anchor.
        t.height *= scale;
        if (drag)
          draw_text_box(t, c);
        else
          draw_text_entity(t, c);
      }
      break;
    default:
      break;
  }
}

void draw_entity(const EntityNode& e, const core::Affine2D& m, bool mirrored, bool drag,
                 NestDrawContext& c, const ViewBounds& b) {
  // The sheet's own view has no further enlargement, so radii and heights stay as stored.
  draw_entity_scaled(e, m, mirrored, drag, c, b, 1.0);
}

// The same for a placed part whose box lies within the bounds' inner window: lines, arcs and
// circles skip the cuts and culls that cannot change them; the rest draw as above.
void draw_entity_inside(const EntityNode& e, const core::Affine2D& m, bool mirrored, bool drag,
                        NestDrawContext& c, const ViewBounds& b) {
  // The circle radius is not multiplied here: this path serves only the sheet view at scale 1.
  const bool curve = map_curve(
      e, m, mirrored, [&](Point2D s, Point2D t) { draw_segment_inside(s.x, s.y, t.x, t.y, c); },
      [&](Point2D s, Point2D t, Point2D o, int cw) { draw_arc_inside(s.x, s.y, t.x, t.y, o.x, o.y, cw, c, b); },
      [&](Point2D o, double r) { draw_circle_inside(o.x, o.y, r, c, b); });
  // map_curve is asked again inside draw_entity and again declines, so points, Beziers and texts
  // reach its switch.
  if (!curve) draw_entity(e, m, mirrored, drag, c, b);
}

// The box of the points that decide what draw_entity_inside may skip, in the part's own units:
// line ends, arcs' ends and centres, circles' centres. A line within the window needs no cut, and
// an arc or circle whose centre lies within it is never culled, whatever its radius. None when a
// value is not finite or a circle's radius negative (such shapes are culled or refused apart).
std::optional<core::WorldRect> drawn_shapes_box(const PartRecord& part) {
  // The box starts inverted, so a part with no line, arc or circle keeps x0 > x1, which
  // placed_box_inside takes as nothing to check.
  core::WorldRect box{1e300, 1e300, -1e300, -1e300};
  bool finite = true;
  auto widen = [&](double x, double y) {
    // Once a non-finite value is seen the flag stays false, while the box still widens.
    finite = finite && std::isfinite(x) && std::isfinite(y);
    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
  };
  for (const ContourNode* k = part.contour_head; k; k = k->next)
    for (const EntityNode* e = k->entities.head; e; e = e->next) {
      const int kind = entity_kind(e->type);
      // Both the payload type and the kind must agree before the entity widens the box.
      if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
        widen(l->x1, l->y1);
        widen(l->x2, l->y2);
      } else if (const auto* a = e->as<core::ArcData>(); a && (kind == kEntityArcCw || kind == kEntityArcCcw)) {
        widen(a->sx, a->sy);
        widen(a->ex, a->ey);
        widen(a->cx, a->cy);
      } else if (const auto* o = e->as<core::CircleData>(); o && kind == kEntityCircle) {
        // The negated test also catches a NaN radius, which fails r >= 0.
        if (!(o->r >= 0) || !std::isfinite(o->r)) return std::nullopt;
        widen(o->cx, o->cy);
      }
    }
  if (!finite) return std::nullopt;
  return box;
}

// Whether the part's drawn shapes, placed, lie within the bounds' inner window.
bool placed_box_inside(const core::WorldRect& box, const core::Affine2D& m, const ViewBounds& b) {
  if (box.x0 > box.x1) return true;  // nothing that the inside drawing handles
  // The placement may turn the part, so all four corners are mapped: the mapped box is a
  // parallelogram, and it lies within the rectangular window exactly when its four corners do.
  const core::Point2D corners[] = {transform_point({box.x0, box.y0}, m), transform_point({box.x1, box.y0}, m),
                                   transform_point({box.x0, box.y1}, m), transform_point({box.x1, box.y1}, m)};
  for (const core::Point2D& p : corners)
    if (!(p.x >= b.inner.left && p.x <= b.inner.right && p.y >= b.inner.bottom && p.y <= b.inner.top))
      return false;
  return true;
}

using PartBoxes = std::unordered_map<const PartRecord*, std::optional<core::WorldRect>>;

// Lines and arcs carrying the kEntityMark16 bit are the ones drawn in the remaining colour in the
// normal state.
bool marked_line_or_arc(const EntityNode& e) {
  const int kind = entity_kind(e.type);
  return (e.type & kEntityMark16) != 0 &&
         (kind == kEntityLine || kind == kEntityArcCw || kind == kEntityArcCcw);
}

// The nest in its drawing state. Given the sheet's part boxes, a nest whose box lies within the
// bounds' inner window draws its lines, arcs and circles without cuts and culls: a whole sheet at
// full zoom is mostly such nests, and their entities mostly a pixel or two.
int draw_nest_within(NestRecord& nest, NestDrawContext& c, const ViewBounds& b, PartBoxes* boxes) {
  // The guard lives until the function returns, on every path, including the interrupted drag.
  CrossHairHidden hidden(c);
  const int state = nest_draw_state(nest);
  const NestColours colours = nest_colours();
  switch (state) {
    case kDrawNormal:
      c.device().set_raster_mode(plat::RasterMode::Copy);
      break;
    // Erasing draws the same shapes in the background colour.
    case kDrawErased:
      c.device().set_raster_mode(plat::RasterMode::Copy);
      c.pen.pen_colour = c.pen.background_colour;
      break;
    case kDrawDragged:
    case kDrawSelected:
      // XOR in the drag colour: drawing the same nest again takes the image back off.
      c.device().set_raster_mode(core::xor_raster_mode(c.pen.background_colour));
      c.pen.pen_colour = colours.drag;
      break;
    default:  // the caller's raster mode and colour
      break;
  }
  // This relies on the state values' order: states up to kDrawSelected get a solid pen, later ones
  // keep the caller's style.
  if (state <= kDrawSelected) c.pen.pen_style = plat::PenStyle::Solid;
  c.line_type = 0;
  // A nest without a part draws nothing yet counts as drawn.
  if (!nest.part) return 1;
  const bool printing = c.device().caps().is_printer;
  if (nest.part->flags & kPartUnusable) {
    // Its drawing could not be used: the nest shows where it lies, its box crossed.
    if (state == kDrawNormal) c.pen.pen_colour = core::printer_color(colours.figure, printing, c.pen.background_colour);
    draw_rectangle(nest.xmin, nest.ymin, nest.xmax, nest.ymax, c);
    // The two diagonals cross the box from corner to corner.
    draw_segment_clipped(nest.xmin, nest.ymin, nest.xmax, nest.ymax, c);
    draw_segment_clipped(nest.xmin, nest.ymax, nest.xmax, nest.ymin, c);
    return 1;
  }
  // Parts read for a preview carry no envelope yet; the sheet needs it once they are placed.
  if (!(nest.part->flags & kPartEnvelopeBuilt)) build_part_envelope(*nest.part);
  const bool mirrored = (nest.flags & kNestMirrored) != 0;
  const bool drag = state == kDrawDragged;
  auto* draw = draw_entity;
  if (boxes) {
    // try_emplace scans each part once per draw_nests pass, and several nests of one part reuse
    // the box. A cached none is also kept, so such a part is not rescanned and always takes the
    // clipped drawing.
    auto [at, added] = boxes->try_emplace(nest.part);
    if (added) at->second = drawn_shapes_box(*nest.part);
    if (at->second && placed_box_inside(*at->second, nest.placement, b)) draw = draw_entity_inside;
  }
  int drawn = 0;
  for (const ContourNode* k = nest.part->contour_head; k; k = k->next) {
    // In the normal state each contour takes its own colour as printer_color gives it for the
    // device.
    if (state == kDrawNormal) c.pen.pen_colour = core::printer_color(k->colour, printing, c.pen.background_colour);
    select_contour_line_type(*k, c);
    for (const EntityNode* e = k->entities.head; e; e = e->next) {
      // Unlike draw_drag_image, this asks at every entity; on a stop the line type is reset before
      // leaving, and finish_drag_drawing is not reached.
      if (drag && !draw_interrupt_check(drawn, c.view_state)) {
        c.line_type = 0;
        return 0;
      }
      if (state == kDrawNormal && marked_line_or_arc(*e)) {
        // The contour colour is put back at once so the next entity is not drawn in the remaining
        // colour.
        c.pen.pen_colour = colours.remaining;
        draw(*e, nest.placement, mirrored, drag, c, b);
        c.pen.pen_colour = core::printer_color(k->colour, printing, c.pen.background_colour);
      } else {
        draw(*e, nest.placement, mirrored, drag, c, b);
      }
      ++drawn;
    }
  }
  c.line_type = 0;
  // The count of entities drawn goes to finish_drag_drawing only when the drag drawing ran to its
  // end.
  if (drag) finish_drag_drawing(drawn);
  return 1;
}

bool nest_may_meet_window(const NestRecord& n, const core::ViewTransform& v) {
  // The box's corners go in as the ends of one segment; a nonzero answer keeps the nest.
  return segment_may_meet_window(n.xmin, n.ymin, n.xmax, n.ymax, v) != 0;
}

// Order decides what covers what: grid, outline, clamps, nests, division lines and numbers, with
// the cross hair last on top.
void draw_screen(NestDrawContext& c) {
  cross_hair_state().shown = false;  // the view is painted over
  show_wait_cursor();
  // The cursor settings are copied into the view state before anything is drawn.
  c.view_state.big_cursor = settings().big_cursor != 0;
  c.view_state.cursor_shape = cursor_shape();
  clear_view(c);
  if (SheetRecord* sheet = current_sheet()) {
    if (settings().grid_shown) draw_grid(1, c);
    draw_sheet_outline(c);
    draw_sheet_clamps(c);
    if (sheet->nests.count > 0) draw_nests(c);
    if (sheet->division_lines.count > 0) draw_division_lines(c);
    if (nest_drawing_state().sequence_numbers) draw_sequence_numbers(c);
  }
  restore_cursor();
  draw_cross_hair(c.view_state.cursor, c);
}

void draw_print(NestDrawContext& c) {
  // The pen width is widened for printing below and restored at the end.
  const int kept_width = c.pen_width;
  NestDrawingState& state = nest_drawing_state();
  const plat::DeviceCaps caps = c.device().caps();
  c.device().set_raster_mode(plat::RasterMode::Copy);
  c.pen.pen_style = plat::PenStyle::Solid;
  // The flag is stored in the shared state because draw_nests_print and
  // draw_sequence_numbers_print read it from there, so it must be set first.
  state.plotter = caps.is_plotter;
  if (state.plotter) {
    // A plotter draws everything in black; the later colour choices are skipped for it.
    c.pen.pen_colour = kBlack;
  } else if (settings().print_pen_width > 0.00001) {
    // Example: dpi 600 and width 0.5 give 600 × 0.5 × 0.0393700… = 11.81, truncated to 11 pixels;
    // results below 1 become 1 and the cap is 1000.
    const double px = std::trunc(caps.dpi_x * settings().print_pen_width * 0.03937007874015748);
    c.pen_width = px >= 1 ? static_cast<int>(std::min(px, 1000.0)) : 1;
  }
  if (SheetRecord* sheet = current_sheet()) {
    const NestColours colours = nest_colours();
    if (!state.plotter) c.pen.pen_colour = colours.border;
    const core::WorldRect r = sheet_rectangle(*sheet);
    // Drawn here directly rather than by draw_sheet_outline, which would set the border colour
    // even for a plotter.
    draw_rectangle(r.x0, r.y0, r.x1, r.y1, c);
    if (sheet->nests.count > 0) draw_nests_print(c);
    if (sheet->division_lines.count > 0) {
      if (!state.plotter) c.pen.pen_colour = colours.work_area;
      // Division lines print as plain segments in the work area colour, not through
      // draw_division_line.
      for (const DivisionPolyline* d = sheet->division_lines.head; d; d = d->next)
        for (const DivisionSegment& s : d->segments) draw_segment_clipped(s.x1, s.y1, s.x2, s.y2, c);
    }
    if (state.sequence_numbers) draw_sequence_numbers_print(c);
  }
  c.pen_width = kept_width;
}

}  // namespace

NestDrawingState& nest_drawing_state() { return plat::state<NestDrawingState>(); }

NestColours nest_colours() {
  const auto& k = settings().colours;
  // Aggregate order must follow NestColours' members: figure, border, drag, sequence, remaining
  // count, work area.
  return {k[kColourFigure], k[kColourBorder], k[kColourDrag],
          k[kColourSequence], k[kColourRemainingCount], k[kColourWorkArea]};
}

GridRounding nest_grid_rounding() {
  return {settings().snap_to_grid != 0, settings().snap_step, cursor_shape()};
}

core::WorldRect sheet_rectangle(const SheetRecord& sheet) {
  // Example: origin (10, 20) and size 3000 × 1500 give (10, 20, 3010, 1520).
  const double ox = settings().sheet_origin_x, oy = settings().sheet_origin_y;
  return {ox, oy, ox + sheet.size_x, oy + sheet.size_y};
}

void draw_all(NestDrawContext& c) {
  if (c.device().caps().is_printer)
    draw_print(c);
  else
    draw_screen(c);
}

int draw_grid(int mode, NestDrawContext& c) {
  // Any nonzero answer from draw_grid_dots counts as drawn; otherwise the error box is shown and 0
  // returned.
  if (draw_grid_dots(mode, settings().grid_step, nest_colours().figure, c)) return 1;
  show_error(nest_text(kMsgGridTooDense));
  return 0;
}

void draw_sheet_outline(NestDrawContext& c) {
  const SheetRecord* sheet = current_sheet();
  if (!sheet) return;
  c.pen.pen_colour = nest_colours().border;
  c.pen.pen_style = plat::PenStyle::Solid;
  const core::WorldRect r = sheet_rectangle(*sheet);
  draw_rectangle(r.x0, r.y0, r.x1, r.y1, c);
}

void draw_sheet_clamps(NestDrawContext& c) {
  const SheetRecord* sheet = current_sheet();
  if (!sheet) return;
  const NestColours colours = nest_colours();
  for (const ClampRecord* k = sheet->clamps.head; k; k = k->next)
    draw_clamp(1, k->x0, k->y0, k->x1, k->y1, colours, c);
}

int draw_division_polyline(int type, const DivisionPolyline& line, NestDrawContext& c) {
  std::vector<WorldSegment> segments;
  // The division segments are copied into the WorldSegment form that draw_division_line takes.
  segments.reserve(line.segments.size());
  for (const DivisionSegment& s : line.segments) segments.push_back({s.x1, s.y1, s.x2, s.y2});
  return draw_division_line(type, segments, nest_colours(), c);
}

int draw_division_lines(NestDrawContext& c) {
  const SheetRecord* sheet = current_sheet();
  // A missing sheet still returns 1, as a drawing with nothing to do.
  if (!sheet) return 1;
  for (const DivisionPolyline* d = sheet->division_lines.head; d; d = d->next)
    draw_division_polyline(1, *d, c);
  return 1;
}

int draw_sequence_numbers(NestDrawContext& c) {
  const SheetRecord* sheet = current_sheet();
  if (!sheet) return 1;
  int number = 0;
  for (const NestRecord* n = sheet->nests.head; n; n = n->next)
    if (!(n->flags & kNestOtherTorch)) nest_host().draw_sequence_label(*n, ++number, c);
  return 1;
}

void draw_nests(NestDrawContext& c) {
  // Must come before any nest, since select_contour_line_type reads the rescaled table.
  core::rescale_line_types(core::line_type_tables().main, c.view);
  SheetRecord* sheet = current_sheet();
  if (!sheet) return;
  const ViewBounds bounds = view_bounds(c);
  // The part boxes live only for this pass.
  PartBoxes boxes;
  for (NestRecord* n = sheet->nests.head; n; n = n->next)
    if (nest_may_meet_window(*n, c.view)) draw_nest_within(*n, c, bounds, &boxes);
}

// With no box map every entity takes the clipped drawing.
int draw_nest(NestRecord& nest, NestDrawContext& c) { return draw_nest_within(nest, c, view_bounds(c), nullptr); }

int add_nest(const NestRecord& templ, NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  NestRecord* n = sheet ? add_nest(*sheet, templ) : nullptr;
  if (!n) return 0;
  // The new nest is drawn in whatever drawing state nest_draw_state gives it.
  draw_nest(*n, c);
  return 1;
}

int draw_drag_image(const std::vector<NestRecord*>& nests, bool interruptible, NestDrawContext& c) {
  // An empty list touches neither the device nor the cross hair.
  if (nests.empty()) return 1;
  CrossHairHidden hidden(c);
  // Raster mode, colour, style and line type are set once for the whole image, not per nest.
  c.device().set_raster_mode(core::xor_raster_mode(c.pen.background_colour));
  c.pen.pen_colour = nest_colours().drag;
  c.pen.pen_style = plat::PenStyle::Solid;
  c.line_type = 0;
  c.dash_pattern.clear();
  const ViewBounds bounds = view_bounds(c);
  int drawn = 0;
  for (NestRecord* n : nests) {
    if (!n || !n->part) continue;
    // As in draw_nest_within, a part without an envelope gets one before drawing.
    if (!(n->part->flags & kPartEnvelopeBuilt)) build_part_envelope(*n->part);
    const bool mirrored = (n->flags & kNestMirrored) != 0;
    for (const ContourNode* k = n->part->contour_head; k; k = k->next) {
      for (const EntityNode* e = k->entities.head; e; e = e->next) {
        const int kind = entity_kind(e->type);
        // Points and Beziers are skipped before the count, so they never move the cursor checks.
        if (kind == kEntityPoint || kind == kEntityBezier) continue;
        // The cursor is asked once in kDragCursorCheckEvery entities (asking costs more than a short
        // segment); the drawing that erases a stopped one counts every entity.
        const bool ask = drag_stop().pending || drawn % kDragCursorCheckEvery == 0;
        if (interruptible && ask && !draw_interrupt_check(drawn, c.view_state)) return 0;
        draw_entity(*e, n->placement, mirrored, true, c, bounds);
        ++drawn;
      }
    }
  }
  finish_drag_drawing(drawn);
  return 1;
}

void draw_nests_print(NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return;
  // The flag is the one draw_print stored.
  const bool plotter = nest_drawing_state().plotter;
  const bool printing = c.device().caps().is_printer;
  const ViewBounds bounds = view_bounds(c);
  for (NestRecord* n = sheet->nests.head; n; n = n->next) {
    // Nests outside the window and nests without a part are left out.
    if (!nest_may_meet_window(*n, c.view) || !n->part) continue;
    const bool mirrored = (n->flags & kNestMirrored) != 0;
    for (const ContourNode* k = n->part->contour_head; k; k = k->next) {
      if (!plotter) c.pen.pen_colour = core::printer_color(k->colour, printing, c.pen.background_colour);
      select_contour_line_type(*k, c);
      for (const EntityNode* e = k->entities.head; e; e = e->next)
        draw_entity(*e, n->placement, mirrored, false, c, bounds);
    }
  }
  // The line type ends continuous for whatever is drawn next.
  c.line_type = 0;
}

void draw_nest_mapped(const NestRecord& nest, const core::Affine2D& picture, double scale, NestDrawContext& c) {
  if (!nest.part) return;
  const bool printing = c.device().caps().is_printer;
  const bool mirrored = (nest.flags & kNestMirrored) != 0;
  core::Affine2D m = nest.placement;
  // m becomes the placement combined with the picture mapping, so each entity goes through one
  // matrix.
  core::matrix_multiply(m, picture);
  const ViewBounds bounds = view_bounds(c);
  for (const ContourNode* k = nest.part->contour_head; k; k = k->next) {
    c.pen.pen_colour = core::printer_color(k->colour, printing, c.pen.background_colour);
    select_contour_line_type(*k, c);
    for (const EntityNode* e = k->entities.head; e; e = e->next)
      draw_entity_scaled(*e, m, mirrored, false, c, bounds, scale);
  }
  c.line_type = 0;
}

void draw_sequence_numbers_print(NestDrawContext& c) {
  const SheetRecord* sheet = current_sheet();
  if (!sheet) return;
  // A plotter's labels are black like the rest of its drawing.
  c.device().set_text_color(nest_drawing_state().plotter ? kBlack : nest_colours().sequence);
  // Anchoring at the bottom centre, with y at p.y − h/2 below, centres the label on the placed
  // centroid.
  c.device().set_text_align(plat::kAlignBottom | plat::kAlignCenter);
  int number = 0;
  for (const NestRecord* n = sheet->nests.head; n; n = n->next) {
    if ((n->flags & kNestOtherTorch) || !n->part) continue;
    const std::string label = std::to_string(++number);
    const core::Point2D p = transform_point({n->part->centroid_x, n->part->centroid_y}, n->placement);
    const plat::IPoint extent = c.device().text_extent(label);
    // A label's size is a length: never rounded to the snap step.
    const double w = core::device_to_world_length(extent.x, c.view);
    const double h = core::device_to_world_length(extent.y, c.view);
    // The label's world box is culled against the window like a nest's box.
    if (!segment_may_meet_window(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2, c.view)) continue;
    c.device().text_out(core::world_to_device_x(p.x, c.view), core::world_to_device_y(p.y - h / 2, c.view),
                        label);
  }
}

}  // namespace nest
