// Part drawing, outline sub-lists, Bezier curves, filled triangles and special-shape elements.
#include "simulator/drawing/part_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/bezier.h"
#include "core/geometry/drawing_model.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "platform/global_state.h"
#include "simulator/drawing/hit_drawing.h"
#include "simulator/drawing/point_buffer.h"

namespace sim {
namespace {

using core::ElementList;
using core::ElementNode;
using core::Point2D;

// Returns (x, y) carried through m by value, so the special-shape code below can map a point in
// one expression.
Point2D mapped_point(const core::Affine2D& m, double x, double y) {
  Point2D p;
  core::matrix_apply(x, y, m, p);
  return p;
}

// Every line of the part drawing, its dimensions and its texts goes through this clipped draw from
// (x1, y1) to (x2, y2).
void draw_line_data(const core::LineData& l, core::DrawContext& dc) {
  core::draw_clipped_line(l.x1, l.y1, l.x2, l.y2, dc);
}

// Strokes of a text: lines, and Bezier curves only where bezier is set.
void draw_text_strokes(const core::TextData& t, bool bezier, core::DrawContext& dc) {
  const ElementNode* s = t.strokes.head;
  // The walk stops at whichever comes first, the stored count or a null next link, so a count
  // larger than the chain cannot run past its end.
  for (int i = 0; i < t.strokes.count && s; ++i, s = s->next) {
    if (const auto* l = s->as<core::LineData>()) {
      draw_line_data(*l, dc);
    } else if (const auto* b = s->as<core::BezierData>()) {
      // Curves are skipped when bezier is false: dimension texts and outline sub-lists pass false,
      // so only text elements drawn by draw_part_element show their Bezier strokes.
      if (bezier) draw_bezier_curve(b->p0, b->p1, b->p2, b->p3, dc);
    }
  }
}

// A contour of a part drawing: each member runs on from where the previous one ended.
void draw_contour_running(const core::ContourData& c, core::DrawContext& dc) {
  // The pen starts at the contour's own start and each member uses only its end point, so a
  // member's stored start (l->x1, l->y1, a->sx, a->sy) is never read here.
  Point2D from{c.sx, c.sy};
  const ElementNode* m = c.members.head;
  for (int i = 0; i < c.members.count && m; ++i, m = m->next) {
    if (const auto* l = m->as<core::LineData>()) {
      core::draw_clipped_line(from.x, from.y, l->x2, l->y2, dc);
      from = {l->x2, l->y2};
    } else if (const auto* a = m->as<core::ArcData>()) {
      // The arc's direction comes from the member's node type, passed through unchanged to
      // draw_arc.
      core::draw_arc(from.x, from.y, a->ex, a->ey, a->cx, a->cy, m->type, dc);
      from = {a->ex, a->ey};
    }
  }
}

// A contour of an outline sub-list: each member from its own stored start.
void draw_contour_stored(const core::ContourData& c, core::DrawContext& dc) {
  // Unlike draw_contour_running, each member is drawn from its own stored start, so a gap between
  // members stays a gap.
  const ElementNode* m = c.members.head;
  for (int i = 0; i < c.members.count && m; ++i, m = m->next) {
    if (const auto* l = m->as<core::LineData>())
      draw_line_data(*l, dc);
    else if (const auto* a = m->as<core::ArcData>())
      core::draw_arc(a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, m->type, dc);
  }
}

void draw_outline_list(const ElementList& list, core::DrawContext& dc) {
  const ElementNode* n = list.head;
  for (int i = 0; i < list.count && n; ++i, n = n->next) {
    // Only lines, circles, points, texts and contours are drawn from an outline sub-list; any
    // other type draws nothing.
    switch (n->type) {
      case core::kElemLine:
        if (const auto* l = n->as<core::LineData>()) draw_line_data(*l, dc);
        break;
      case core::kElemCircle:
        if (const auto* c = n->as<core::CircleData>()) core::draw_circle(c->cx, c->cy, c->r, dc);
        break;
      case core::kElemPoint:
        if (const auto* p = n->as<core::PointData>()) core::draw_marker(p->x, p->y, dc);
        break;
      case core::kElemText:
        if (const auto* t = n->as<core::TextData>()) draw_text_strokes(*t, false, dc);
        break;
      case core::kElemContour:
        if (const auto* c = n->as<core::ContourData>()) draw_contour_stored(*c, dc);
        break;
      default:
        break;  // plain arcs stand in no outline sub-list
    }
  }
}

// Null entries in the lines, arcs and arrows are skipped, and a missing text draws nothing; the
// arrows are filled triangles.
void draw_dimension(const core::DimensionData& d, core::DrawContext& dc) {
  for (const auto& l : d.lines)
    if (l) draw_line_data(*l, dc);
  for (const auto& a : d.arcs)
    if (a) core::draw_arc(a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, a->type, dc);
  for (const auto& t : d.arrows)
    if (t) draw_triangle_element(t->points[0], t->points[1], t->points[2], dc);
  if (d.text) draw_text_strokes(*d.text, false, dc);
}

// Length of one side of the Bezier control polygon, summed below to choose the chord count.
double distance(const std::array<double, 2>& a, const std::array<double, 2>& b) {
  return core::vector_length(b[0] - a[0], b[1] - a[1]);
}

}  // namespace

PartDrawingView& part_drawing_view() { return plat::state<PartDrawingView>(); }

void draw_part_drawing(core::DrawContext& dc) {
  // A display flag of 0 returns before the pen is touched, so the caller's pen colour and style
  // stay as they were.
  if (core::env_settings().graphic_display == 0) return;
  const ElementList& list =
      part_drawing_view().show_backup ? core::backup_part_drawing() : core::current_part_drawing();
  plat::Color colour = core::env_settings().colours[core::kColourGraphic];
  // Only the low 24 bits are compared, so a white with any upper byte set still prints as colour
  // 0.
  if (dc.device().caps().is_printer && (colour & 0xFFFFFF) == 0xFFFFFF) colour = 0;
  core::DrawState& s = dc.pen;
  s.pen_colour = colour;
  s.pen_style = plat::PenStyle::Solid;
  // Every element is drawn with the pen set above; draw_part_element changes neither colour nor
  // style.
  const ElementNode* n = list.head;
  for (int i = 0; i < list.count && n; ++i, n = n->next) draw_part_element(*n, dc);
}

void draw_part_element(const ElementNode& node, core::DrawContext& dc) {
  switch (node.type) {
    case core::kElemLine:
      if (const auto* l = node.as<core::LineData>()) draw_line_data(*l, dc);
      break;
    case core::kElemArcCw:
    case core::kElemArcCcw:
      if (const auto* a = node.as<core::ArcData>())
        core::draw_arc(a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, node.type, dc);
      break;
    case core::kElemCircle:
      if (const auto* c = node.as<core::CircleData>()) core::draw_circle(c->cx, c->cy, c->r, dc);
      break;
    case core::kElemPoint:
      if (const auto* p = node.as<core::PointData>()) core::draw_marker(p->x, p->y, dc);
      break;
    case core::kElemBezier:
      if (const auto* b = node.as<core::BezierData>())
        draw_bezier_curve(b->p0, b->p1, b->p2, b->p3, dc);
      break;
    case core::kElemText:
      if (const auto* t = node.as<core::TextData>())
        if (t->record.text_kind <= 1) draw_text_strokes(*t, true, dc);
      break;
    case core::kElemDimension:
      if (const auto* d = node.as<core::DimensionData>()) draw_dimension(*d, dc);
      break;
    case core::kElemTriangle:
      if (const auto* t = node.as<core::TriangleData>())
        draw_triangle_element(t->points[0], t->points[1], t->points[2], dc);
      break;
    case core::kElemContour:
      // Contours of the part drawing run on from the previous member's end, unlike the
      // stored-start walk of outline sub-lists.
      if (const auto* c = node.as<core::ContourData>()) draw_contour_running(*c, dc);
      break;
    case core::kElemToolHit:
      draw_hit_outline(node, dc);
      break;
    case core::kElemHitPattern:
      draw_pattern_outline(node, dc);
      break;
    default:
      break;
  }
}

void draw_hit_outline(const ElementNode& node, core::DrawContext& dc) {
  if (const auto* h = node.as<core::ToolHitData>()) draw_outline_list(h->outline, dc);
}

void draw_pattern_outline(const ElementNode& node, core::DrawContext& dc) {
  if (const auto* p = node.as<core::HitPatternData>()) draw_outline_list(p->outline, dc);
}

int draw_bezier_curve(const std::array<double, 2>& p0, const std::array<double, 2>& p1,
                      const std::array<double, 2>& p2, const std::array<double, 2>& p3,
                      core::DrawContext& dc) {
  // The bounds start far outside any drawing so the first sample replaces all four.
  double xmin = 1e11, ymin = 1e11, xmax = -1e11, ymax = -1e11;
  // The cull box is built from four points on the curve (t = 0, 1/3, 2/3 and p3 itself), not from
  // the control points.
  const std::array<std::array<double, 2>, 4> samples = {core::bezier_point(p0, p1, p2, p3, 0),
                                                        core::bezier_point(p0, p1, p2, p3, 1.0 / 3),
                                                        core::bezier_point(p0, p1, p2, p3, 2.0 / 3), p3};
  for (const auto& q : samples) {
    xmin = std::min(xmin, q[0]);
    xmax = std::max(xmax, q[0]);
    ymin = std::min(ymin, q[1]);
    ymax = std::max(ymax, q[1]);
  }
  const core::ViewTransform& v = dc.view;
  // A box wholly beyond any side of the view's world window draws nothing and returns 0.
  if (xmax < v.x0 || xmin > v.x1 || ymax < v.y0 || ymin > v.y1) return 0;

  const double length = distance(p0, p1) + distance(p1, p2) + distance(p2, p3);
  // A NaN or endless control polygon gets the most chords rather than an undefined count.
  const double chords = std::trunc(length / (20 * v.scale_x)) + 4;
  // For example, a control polygon 300 long at scale_x 1 gives trunc(300 / 20) + 4 = 19 chords;
  // 1000 long at that scale gives 54, held to 24.
  const int n = chords >= 4 && chords <= 24 ? static_cast<int>(chords) : (chords < 4 ? 4 : 24);
  std::array<double, 2> prev = p0;
  // Interior points at t = j / n for j from 1 to n - 1; the last chord goes to p3 itself, so the
  // curve ends exactly on its end point.
  for (int j = 1; j < n; ++j) {
    const std::array<double, 2> q = core::bezier_point(p0, p1, p2, p3, static_cast<double>(j) / n);
    core::draw_clipped_line(prev[0], prev[1], q[0], q[1], dc);
    prev = q;
  }
  core::draw_clipped_line(prev[0], prev[1], p3[0], p3[1], dc);
  return 1;
}

void draw_triangle_element(const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                           const std::array<double, 2>& p3, core::DrawContext& dc) {
  // A non-finite vertex returns before any pen or brush is selected, so the device is left
  // untouched.
  for (const auto* p : {&p1, &p2, &p3})
    if (!std::isfinite((*p)[0]) || !std::isfinite((*p)[1])) return;
  const core::DrawState& s = dc.pen;
  const plat::Pen pen{s.pen_style, core::pen_width_pixels(dc), s.pen_colour};
  const plat::Brush brush =
      dc.device().caps().is_plotter ? plat::Brush{true, 0} : plat::Brush{false, s.pen_colour};
  // The previous pen and brush are kept and selected back after the polygon, so later drawing
  // keeps the caller's device state.
  const plat::Pen old_pen = dc.device().select_pen(pen);
  const plat::Brush old_brush = dc.device().select_brush(brush);
  const auto device = [&dc](const std::array<double, 2>& p) {
    return plat::IPoint{core::world_to_device_x(p[0], dc.view), core::world_to_device_y(p[1], dc.view)};
  };
  // The first corner is repeated to close the outline, giving four device points for three
  // vertices.
  const std::array<plat::IPoint, 4> corners = {device(p1), device(p2), device(p3), device(p1)};
  dc.device().polygon(corners);
  dc.device().select_pen(old_pen);
  dc.device().select_brush(old_brush);
}

int draw_special_shape(const ElementNode& node, const core::Affine2D& m, core::DrawContext& dc) {
  // The tool body flag is read on each call, so every element of one shape follows the same
  // setting only if it is not changed between calls.
  const bool solid = core::env_settings().tool_body_display != 0;
  switch (node.type) {
    case core::kElemLine:
      if (const auto* l = node.as<core::LineData>()) {
        const Point2D a = mapped_point(m, l->x1, l->y1), b = mapped_point(m, l->x2, l->y2);
        core::draw_clipped_line(a.x, a.y, b.x, b.y, dc);
        return 0;
      }
      break;
    case core::kElemCircle:
      if (const auto* c = node.as<core::CircleData>()) {
        const Point2D centre = mapped_point(m, c->cx, c->cy);
        // The radius is measured from a mapped rim point at (cx + r, cy), so a scaling transform
        // scales the circle by its X-direction scale.
        const Point2D rim = mapped_point(m, c->cx + c->r, c->cy);
        const double r = core::vector_length(rim.x - centre.x, rim.y - centre.y);
        if (solid)
          core::draw_filled_circle(centre.x, centre.y, r, dc);
        else
          core::draw_circle(centre.x, centre.y, r, dc);
        return 0;
      }
      break;
    case core::kElemContour:
      if (const auto* c = node.as<core::ContourData>()) {
        const Point2D start = mapped_point(m, c->sx, c->sy);
        // Solid mode collects the mapped outline in the point buffer, cleared first so points left
        // from a previous shape do not join this polygon.
        if (solid) {
          clear_point_buffer();
          add_point_to_buffer(start.x, start.y);
        }
        const ElementNode* mem = c->members.head;
        for (int i = 0; i < c->members.count && mem; ++i, mem = mem->next) {
          if (const auto* l = mem->as<core::LineData>()) {
            // Solid mode takes only each line's end, assuming it starts where the previous member
            // ended; outlined mode draws from the line's own stored start.
            const Point2D b = mapped_point(m, l->x2, l->y2);
            if (solid) {
              add_point_to_buffer(b.x, b.y);
            } else {
              const Point2D a = mapped_point(m, l->x1, l->y1);
              core::draw_clipped_line(a.x, a.y, b.x, b.y, dc);
            }
          } else if (const auto* a = mem->as<core::ArcData>()) {
            // Arcs are mapped at start, end and centre and keep the member's type as their
            // direction in both modes.
            const Point2D s = mapped_point(m, a->sx, a->sy), e = mapped_point(m, a->ex, a->ey);
            const Point2D ctr = mapped_point(m, a->cx, a->cy);
            if (solid)
              arc_to_polyline(s.x, s.y, e.x, e.y, ctr.x, ctr.y, mem->type, dc);
            else
              core::draw_arc(s.x, s.y, e.x, e.y, ctr.x, ctr.y, mem->type, dc);
          }
        }
        // The filled polygon uses every point added since the buffer was cleared above.
        if (solid) core::draw_filled_polygon(point_buffer().used(), dc);
        return 0;
      }
      break;
    default:
      break;
  }
  // Also reached when a node's data does not match its type, since each case breaks out when as<>
  // gives null.
  return 1;
}

}  // namespace sim
