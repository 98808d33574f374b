// Builders of contours and parts for the part-geometry tests, and independent oracles: contours
// flattened to fine chords, their area, and exact point-to-entity distances.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "platform/global_state.h"

namespace nest_test {

struct Pt {
  double x = 0, y = 0;
};

// One piece of a contour: a line to `to`, or an arc to `to` about `centre` (kind 2 or 3).
struct Piece {
  int kind = nest::kEntityLine;
  Pt to;
  Pt centre;
};

inline nest::EntityNode* line_entity(double x1, double y1, double x2, double y2) {
  nest::EntityNode* e = nest::new_entity(nest::kEntityLine);
  *e->as<core::LineData>() = {x1, y1, x2, y2};
  return e;
}
inline nest::EntityNode* arc_entity(int kind, double sx, double sy, double ex, double ey, double cx, double cy) {
  nest::EntityNode* e = nest::new_entity(kind);
  *e->as<core::ArcData>() = {sx, sy, ex, ey, cx, cy};
  return e;
}
inline nest::EntityNode* circle_entity(double cx, double cy, double r) {
  nest::EntityNode* e = nest::new_entity(nest::kEntityCircle);
  *e->as<core::CircleData>() = {cx, cy, r};
  return e;
}

// A contour from a start point and pieces; the caller owns it.
inline nest::ContourNode* contour_of(Pt start, const std::vector<Piece>& pieces, std::uint32_t flags = 0) {
  nest::ContourNode* c = nest::new_contour();
  c->flags = flags;
  Pt at = start;
  for (const Piece& p : pieces) {
    if (p.kind == nest::kEntityLine) nest::append_entity(*c, line_entity(at.x, at.y, p.to.x, p.to.y));
    else nest::append_entity(*c, arc_entity(p.kind, at.x, at.y, p.to.x, p.to.y, p.centre.x, p.centre.y));
    at = p.to;
  }
  return c;
}

// A closed polygon through the points (back to the first).
inline nest::ContourNode* polygon_contour(const std::vector<Pt>& pts, std::uint32_t flags = 0) {
  std::vector<Piece> pieces;
  for (std::size_t i = 1; i <= pts.size(); ++i) pieces.push_back({nest::kEntityLine, pts[i % pts.size()], {}});
  return contour_of(pts[0], pieces, flags);
}

inline nest::ContourNode* circle_contour(double cx, double cy, double r, std::uint32_t flags = 0) {
  nest::ContourNode* c = nest::new_contour();
  c->flags = flags | nest::kContourCircle;
  nest::append_entity(*c, circle_entity(cx, cy, r));
  return c;
}

// Clockwise axis-parallel rectangle.
inline nest::ContourNode* rect_cw(double x0, double y0, double x1, double y1, std::uint32_t flags = 0) {
  return polygon_contour({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, flags);
}

// Points along an entity, about `step` apart, ends included; circles all round.
inline std::vector<Pt> sample_entity(const nest::EntityNode& e, double step) {
  std::vector<Pt> out;
  const int kind = nest::entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == nest::kEntityLine) {
    const double len = std::hypot(l->x2 - l->x1, l->y2 - l->y1);
    const int n = std::max(1, static_cast<int>(len / step));
    for (int i = 0; i <= n; ++i) out.push_back({l->x1 + (l->x2 - l->x1) * i / n, l->y1 + (l->y2 - l->y1) * i / n});
  } else if (const auto* a = e.as<core::ArcData>()) {
    const double r = std::hypot(a->sx - a->cx, a->sy - a->cy);
    const double t0 = std::atan2(a->sy - a->cy, a->sx - a->cx), t1 = std::atan2(a->ey - a->cy, a->ex - a->cx);
    double sweep = kind == nest::kEntityArcCcw ? t1 - t0 : t0 - t1;
    while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
    const int n = std::max(2, static_cast<int>(sweep * r / step));
    for (int i = 0; i <= n; ++i) {
      const double t = t0 + (kind == nest::kEntityArcCcw ? 1 : -1) * sweep * i / n;
      out.push_back({a->cx + r * std::cos(t), a->cy + r * std::sin(t)});
    }
  } else if (const auto* c = e.as<core::CircleData>()) {
    const int n = std::max(8, static_cast<int>(2 * std::numbers::pi * c->r / step));
    for (int i = 0; i < n; ++i)
      out.push_back({c->cx + c->r * std::cos(2 * std::numbers::pi * i / n), c->cy + c->r * std::sin(2 * std::numbers::pi * i / n)});
  }
  return out;
}

// The contour as one closed ring of points about `step` apart.
inline std::vector<Pt> flatten(const nest::EntityList& list, double step = 0.01) {
  std::vector<Pt> ring;
  for (const nest::EntityNode* e = list.head; e; e = e->next) {
    std::vector<Pt> pts = sample_entity(*e, step);
    if (!ring.empty() && !pts.empty() && nest::entity_kind(e->type) != nest::kEntityCircle) pts.erase(pts.begin());
    ring.insert(ring.end(), pts.begin(), pts.end());
  }
  return ring;
}

// Shoelace area; positive counter-clockwise.
inline double ring_area(const std::vector<Pt>& ring) {
  double a = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Pt& p = ring[i];
    const Pt& q = ring[(i + 1) % ring.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

inline double point_segment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Exact distance from a point to a line, arc or circle entity.
inline double point_entity(Pt p, const nest::EntityNode& e) {
  const int kind = nest::entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == nest::kEntityLine) return point_segment(p, {l->x1, l->y1}, {l->x2, l->y2});
  if (const auto* c = e.as<core::CircleData>()) return std::fabs(std::hypot(p.x - c->cx, p.y - c->cy) - c->r);
  const auto* a = e.as<core::ArcData>();
  const double r = std::hypot(a->sx - a->cx, a->sy - a->cy);
  double best = std::min(std::hypot(p.x - a->sx, p.y - a->sy), std::hypot(p.x - a->ex, p.y - a->ey));
  const double d = std::hypot(p.x - a->cx, p.y - a->cy);
  for (double sgn : {1.0, -1.0}) {
    if (d < 1e-12) break;
    const Pt q{a->cx + sgn * (p.x - a->cx) * r / d, a->cy + sgn * (p.y - a->cy) * r / d};
    // On the arc: the angle of q lies within the sweep.
    const double t0 = std::atan2(a->sy - a->cy, a->sx - a->cx), t1 = std::atan2(a->ey - a->cy, a->ex - a->cx);
    const double tq = std::atan2(q.y - a->cy, q.x - a->cx);
    const auto ccw_from = [](double from, double to) {
      double s = to - from;
      while (s < 0) s += 2 * std::numbers::pi;
      while (s >= 2 * std::numbers::pi) s -= 2 * std::numbers::pi;
      return s;
    };
    const bool on = kind == nest::kEntityArcCcw ? ccw_from(t0, tq) <= ccw_from(t0, t1) : ccw_from(t1, tq) <= ccw_from(t1, t0);
    if (on) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
  }
  return best;
}

// Least distance between the points of one list and the entities of another.
inline double sampled_distance(const nest::EntityList& from, const nest::EntityList& to, double step = 0.05) {
  double best = 1e100;
  for (const nest::EntityNode* e = from.head; e; e = e->next)
    for (const Pt& p : sample_entity(*e, step))
      for (const nest::EntityNode* f = to.head; f; f = f->next) best = std::min(best, point_entity(p, *f));
  return best;
}

// A fresh program with the given nest gap.
class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
  static void set_gap(double g) {
    nest::settings().nest_gap = g;
    nest::settings().half_gap = g / 2;
  }
};

}  // namespace nest_test
