// Hits to geometry entities: one hit's outline and the pattern walks sent to an element list or a box.
#include "simulator/drawing/hit_entities.h"

#include <array>
#include <bit>
#include <cstdint>

#include "core/geometry/element_transform.h"
#include "core/tooling/special_shapes.h"
#include "simulator/drawing/hit_drawing.h"

namespace sim {

using core::Point2D;

// ---- Sinks ----

void ElementListSink::line(Point2D s, Point2D e) { core::add_line_element(list_, s.x, s.y, e.x, e.y); }
// Arcs are passed on unchanged, type included.
void ElementListSink::arc(int type, Point2D s, Point2D e, Point2D c) {
  core::add_arc_element(list_, s.x, s.y, e.x, e.y, c.x, c.y, type);
}
void ElementListSink::circle(Point2D c, double r) { core::add_circle_element(list_, c.x, c.y, r); }
void ElementListSink::point(Point2D p) { core::add_point_element(list_, p.x, p.y); }
void ElementListSink::element(core::ElementNodePtr node) {
  // A null node is dropped; any other node is moved into the list.
  if (node) core::append_element_node(list_, std::move(node));
}

void EntitySink::hit(double x, double y, const core::ToolRecord* tool, double angle) {
  // Each hit goes straight to hit_to_sink with this sink, so a subclass receives the hit's lines,
  // arcs, circles and points through its own overrides.
  hit_to_sink(x, y, tool, angle, *this);
}

void ExtentsSink::hit(double x, double y, const core::ToolRecord* tool, double angle) {
  // Without a tool the hit is its point; special shapes depend on the library, which may change.
  if (!tool || tool->shape_code == core::kShapeSP) {
    hit_to_sink(x, y, tool, angle, *this);
    return;
  }
  // The cache key combines the tool's address with the angle's bit pattern. The top eight bits of
  // the mixed key pick a slot index from 0 to 255. A slot holds one tool and angle pair, and a
  // different pair landing on it replaces it.
  const std::uint64_t key = (reinterpret_cast<std::uintptr_t>(tool) >> 4) ^ std::bit_cast<std::uint64_t>(angle);
  PunchBox& slot = punch_boxes_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 56)];
  if (!slot.known || slot.tool != tool || std::bit_cast<std::uint64_t>(slot.angle) != std::bit_cast<std::uint64_t>(angle)) {
    // The box is measured once with the hit at the origin, then reused for each hit of that tool
    // and angle by shifting it. Example: an origin box with x from -5 to 5 and a hit at x 100
    // covers 95..105.
    ExtentsSink at_origin;
    hit_to_sink(0, 0, tool, angle, at_origin);
    slot = {tool, angle, true, at_origin.box_};
  }
  const core::ExtentsBox& b = slot.box;
  if (b.xmin > b.xmax) return;  // an outline of nothing (unknown shape codes)
  // As add() does, without the call: NaN compares false and widens nothing.
  if (x + b.xmin < box_.xmin) box_.xmin = x + b.xmin;
  if (x + b.xmax > box_.xmax) box_.xmax = x + b.xmax;
  if (y + b.ymin < box_.ymin) box_.ymin = y + b.ymin;
  if (y + b.ymax > box_.ymax) box_.ymax = y + b.ymax;
}

void ExtentsSink::add(double x, double y) {
  // NaN compares false everywhere and widens nothing.
  if (x < box_.xmin) box_.xmin = x;
  if (x > box_.xmax) box_.xmax = x;
  if (y < box_.ymin) box_.ymin = y;
  if (y > box_.ymax) box_.ymax = y;
}
void ExtentsSink::line(Point2D s, Point2D e) {
  add(s.x, s.y);
  add(e.x, e.y);
}
void ExtentsSink::arc(int type, Point2D s, Point2D e, Point2D c) {
  // Starting from the current box means the arc rules can only widen it; add then takes the
  // widened corners.
  core::ExtentsBox b = box_;
  core::widen_box_by_arc(type, s.x, s.y, e.x, e.y, c.x, c.y, core::kArcBoxRulesRund, b);
  // Through add, so that NaN values met inside the arc rules leave the box alone.
  add(b.xmin, b.ymin);
  add(b.xmax, b.ymax);
}
void ExtentsSink::circle(Point2D c, double r) {
  // A circle counts its full square box.
  add(c.x - r, c.y - r);
  add(c.x + r, c.y + r);
}
void ExtentsSink::point(Point2D p) { add(p.x, p.y); }
void ExtentsSink::element(core::ElementNodePtr node) {
  if (!node) return;
  // As element_list_extents measures the element; a contour by its stored box.
  switch (node->type) {
    case core::kElemLine:
      if (const auto* d = node->as<core::LineData>()) line({d->x1, d->y1}, {d->x2, d->y2});
      break;
    case core::kElemArcCw:
    case core::kElemArcCcw:
      if (const auto* d = node->as<core::ArcData>()) arc(node->type, {d->sx, d->sy}, {d->ex, d->ey}, {d->cx, d->cy});
      break;
    case core::kElemCircle:
      if (const auto* d = node->as<core::CircleData>()) circle({d->cx, d->cy}, d->r);
      break;
    case core::kElemPoint:
      if (const auto* d = node->as<core::PointData>()) point({d->x, d->y});
      break;
    case core::kElemContour:
      if (const auto* d = node->as<core::ContourData>()) {
        // A contour counts by its stored box, not by its elements.
        add(d->xmin, d->ymin);
        add(d->xmax, d->ymax);
      }
      break;
    default:
      break;
  }
}

// ---- One hit ----

namespace {

void special_shape_to_sink(double x, double y, const core::ToolRecord& tool, double angle, EntitySink& sink) {
  const core::ShapeHead* shape = core::find_special_shape(tool.type_text);
  if (!shape) return;
  const core::Affine2D m = hit_transform(x, y, angle);
  const core::ElementNode* e = shape->outline.head;
  for (int i = 0; i < shape->outline.count && e; ++i, e = e->next) {
    // Each library element is copied before it is transformed, so the library's shape stays in
    // tool coordinates. If a copy fails, the rest of the outline is skipped, while elements
    // already sent stay in the sink.
    core::ElementNodePtr copy = core::dup_element_node(*e);
    if (!copy) return;
    core::transform_element(copy.get(), m);
    sink.element(std::move(copy));
  }
}

}  // namespace

void hit_to_sink(double x, double y, const core::ToolRecord* tool, double angle, EntitySink& sink) {
  // A null tool takes the CP path and yields only its point.
  const int code = tool ? static_cast<int>(tool->shape_code) : static_cast<int>(core::kShapeCP);
  switch (code) {
    case core::kShapeRO:
      sink.circle({x, y}, tool->length / 2);
      return;
    case core::kShapeCP:
      sink.point({x, y});
      return;
    case core::kShapeSP:
      special_shape_to_sink(x, y, *tool, angle, sink);
      return;
    default:
      break;
  }
  if (code < core::kShapeSQ || code > core::kShapeCR) return;
  core::PunchOutline outline;
  // The outline is built through the hit transform, so its edges come out in world coordinates.
  if (!hit_outline(*tool, hit_transform(x, y, angle), outline)) {
    // An SD or DD whose flats miss its circle: drawn as the round punch, measured as one.
    sink.circle({x, y}, tool->length / 2);
    return;
  }
  for (int i = 0; i < outline.count; ++i) {
    const core::PunchEdge& g = outline.edges[static_cast<std::size_t>(i)];
    if (g.type == core::kElemLine)
      sink.line(g.s, g.e);
    else
      sink.arc(g.type, g.s, g.e, g.c);
  }
}

void hit_to_elements(double x, double y, const core::ToolRecord* tool, double angle, core::ElementList& list) {
  ElementListSink sink(list);
  hit_to_sink(x, y, tool, angle, sink);
}

// ---- Patterns ----

EntityHost::EntityHost(EntitySink& sink) : sink_(sink) {
  rules.full_circle_distance = 0;
  rules.shear_raise_on_equal = false;
}

// The draw context is ignored; each hit that a walk produces goes to the sink as entities.
void EntityHost::draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext&) {
  sink_.hit(x, y, tool, angle);
}

void nibble_line_to_elements(double sx, double sy, double ex, double ey, double pitch,
                             const core::ToolRecord* tool, double angle, core::ElementList& list) {
  ElementListSink sink(list);
  EntityHost host(sink);
  // host.context() supplies the context the walk needs; nothing is drawn.
  nibble_line(sx, sy, ex, ey, pitch, tool, angle, host.context(), host);
}

void nibble_arc_to_elements(int type, double sx, double sy, double ex, double ey, double cx, double cy,
                            double pitch, const core::ToolRecord* tool, double angle, core::ElementList& list) {
  ElementListSink sink(list);
  EntityHost host(sink);
  nibble_arc(0, type, sx, sy, ex, ey, cx, cy, pitch, tool, angle, host.context(), host);
}

void pattern_to_sink(const core::PatternData& pattern, const core::ToolRecord* tool, double angle,
                     EntityHost& host) {
  // The walk calls the host's draw_hit for each hit position, so each hit lands in the host's
  // sink.
  expand_pattern(pattern, tool, angle, host.context(), host);
}

void pattern_to_elements(const core::PatternData& pattern, const core::ToolRecord* tool, double angle,
                         core::ElementList& list) {
  ElementListSink sink(list);
  EntityHost host(sink);
  pattern_to_sink(pattern, tool, angle, host);
}

}  // namespace sim
