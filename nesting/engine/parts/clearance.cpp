// Clearance geometry: entity-pair distances, placed contour copies and the clearance aggregates.
#include "nesting/engine/parts/clearance.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/geometry/affine.h"
#include "core/support/linked_list.h"
#include "nesting/engine/geometry/arc_geometry.h"

namespace nest {
namespace {

using core::Point2D;

double dist(const Point2D& a, const Point2D& b) { return core::vector_length(a.x - b.x, a.y - b.y); }

struct Seg {
  Point2D s, e;
};
struct Arc {
  int kind = kEntityArcCw;
  Point2D s, e, c;
  double r = 0;  // to the start
};
struct Circle {
  Point2D c;
  double r = 0;
};

bool on_seg(const Point2D& p, const Seg& s) { return nest::point_on_segment(p.x, p.y, s.s.x, s.s.y, s.e.x, s.e.y) != 0; }
bool on_arc(const Point2D& p, const Arc& a) { return nest::point_on_arc(p.x, p.y, a.kind, a.s.x, a.s.y, a.e.x, a.e.y) != 0; }
bool full_circle(const Arc& a) { return core::vector_length_sq(a.s.x - a.e.x, a.s.y - a.e.y) < 1e-8; }

// Distance from a point to a segment through the foot on its line when that lies on the segment,
// else to its nearer end.
double point_segment_distance(const Point2D& p, const Seg& s, const core::Line2D& l) {
  Point2D f;
  if (core::foot_of_perpendicular(p.x, p.y, l.a, l.b, l.c, f) && on_seg(f, s)) return dist(p, f);
  return std::min(dist(p, s.s), dist(p, s.e));
}

double line_line(const Seg& a, const Seg& b) {
  core::Line2D la, lb;
  if (!core::line_through_points(a.s.x, a.s.y, a.e.x, a.e.y, la) || !core::line_through_points(b.s.x, b.s.y, b.e.x, b.e.y, lb))
    return kClearanceNone;
  Point2D x;
  if (core::intersect_lines(la.a, la.b, la.c, lb.a, lb.b, lb.c, x)) {
    if (on_seg(x, a) && on_seg(x, b)) return kClearanceCross;
    return std::min({point_segment_distance(a.s, b, lb), point_segment_distance(a.e, b, lb),
                     point_segment_distance(b.s, a, la), point_segment_distance(b.e, a, la)});
  }
  // Parallel: the lines' distance when the two overlap along them.
  for (const auto& [p, seg, line] : {std::tuple{a.s, b, lb}, {a.e, b, lb}, {b.s, a, la}, {b.e, a, la}}) {
    Point2D f;
    if (core::foot_of_perpendicular(p.x, p.y, line.a, line.b, line.c, f) && on_seg(f, seg))
      return core::point_line_distance(p.x, p.y, line.a, line.b, line.c);
  }
  return std::min({dist(a.s, b.s), dist(a.s, b.e), dist(a.e, b.s), dist(a.e, b.e)});
}

double circle_circle(const Circle& a, const Circle& b) {
  const double d = dist(a.c, b.c);
  if (std::fabs(d - (a.r + b.r)) < 0.00001) return 0;
  if (d >= a.r + b.r) return d - (a.r + b.r);
  if (a.r > b.r) return a.r >= d + b.r ? a.r - d - b.r : kClearanceCross;
  return b.r >= d + a.r ? b.r - d - a.r : kClearanceCross;
}

double line_circle(const Seg& s, const Circle& c) {
  core::Line2D l;
  if (!core::line_through_points(s.s.x, s.s.y, s.e.x, s.e.y, l)) return kClearanceNone;
  Point2D p[2];
  const int n = core::intersect_line_circle(l.a, l.b, l.c, c.c.x, c.c.y, c.r, p[0], p[1]);
  for (int i = 0; i < n; ++i)
    if (on_seg(p[i], s)) return kClearanceCross;
  if (core::vector_length_sq(s.s.x - c.c.x, s.s.y - c.c.y) < c.r * c.r)
    return c.r - std::max(dist(c.c, s.s), dist(c.c, s.e));
  Point2D f;
  if (core::foot_of_perpendicular(c.c.x, c.c.y, l.a, l.b, l.c, f) && on_seg(f, s)) return dist(c.c, f) - c.r;
  return std::min(dist(c.c, s.s), dist(c.c, s.e)) - c.r;
}

// Points where the line through p and the arc's centre meets its circle and lie on the arc; false
// when p is the centre (no such line).
template <class F>
bool radial_points(const Point2D& p, const Arc& a, F&& each) {
  core::Line2D l;
  if (!core::line_through_points(p.x, p.y, a.c.x, a.c.y, l)) return false;
  Point2D q[2];
  const int n = core::intersect_line_circle(l.a, l.b, l.c, a.c.x, a.c.y, a.r, q[0], q[1]);
  for (int i = 0; i < n; ++i)
    if (on_arc(q[i], a)) each(q[i]);
  return true;
}

double line_arc(const Seg& s, const Arc& a) {
  if (full_circle(a)) return line_circle(s, {a.c, a.r});
  core::Line2D l;
  if (!core::line_through_points(s.s.x, s.s.y, s.e.x, s.e.y, l)) return kClearanceNone;
  double best = kClearanceNone;
  const auto take = [&](double d) { best = std::min(best, d); };
  Point2D p[2];
  const int n = core::intersect_line_circle(l.a, l.b, l.c, a.c.x, a.c.y, a.r, p[0], p[1]);
  for (int i = 0; i < n; ++i) {
    if (!on_arc(p[i], a)) continue;
    if (on_seg(p[i], s)) return kClearanceCross;
    take(dist(p[i], s.s));
    take(dist(p[i], s.e));
  }
  Point2D f;
  // With the centre on the segment there is no line through it and its foot: that candidate goes,
  // the others stay.
  if (core::foot_of_perpendicular(a.c.x, a.c.y, l.a, l.b, l.c, f) && on_seg(f, s))
    radial_points(f, a, [&](const Point2D& q) { take(dist(f, q)); });
  for (const Point2D& end : {a.s, a.e}) take(point_segment_distance(end, s, l));
  // The segment's ends against the arc's inside: the nearest point of the arc to an end lies on
  // the line through that end and the centre.
  for (const Point2D& end : {s.s, s.e}) radial_points(end, a, [&](const Point2D& q) { take(dist(end, q)); });
  return best;
}

bool angles_overlap(const Arc& a, const Arc& b) {
  // Concentric: the sweeps overlap when an end of one lies, seen from the centre, within the other.
  const auto within = [](const Point2D& p, const Arc& arc) {
    const double r = core::vector_length(p.x - arc.c.x, p.y - arc.c.y);
    if (r < 1e-12) return false;
    const Point2D q{arc.c.x + (p.x - arc.c.x) * arc.r / r, arc.c.y + (p.y - arc.c.y) * arc.r / r};
    return on_arc(q, arc);
  };
  return within(a.s, b) || within(a.e, b) || within(b.s, a) || within(b.e, a);
}

double arc_circle(const Arc& a, const Circle& c) {
  if (full_circle(a)) return circle_circle({a.c, a.r}, c);
  if (a.r < 1e-8) return kClearanceNone;
  Point2D p[2];
  const int n = core::intersect_circles(a.c.x, a.c.y, a.r, c.c.x, c.c.y, c.r, p[0], p[1]);
  for (int i = 0; i < n; ++i)
    if (on_arc(p[i], a)) return kClearanceCross;
  const double d = dist(a.c, c.c);
  if (d < 1e-8) return std::fabs(a.r - c.r);
  // The arc's points nearest and farthest from the circle's centre: on the centre line when there
  // on the arc, else at an end.
  const Point2D near{a.c.x + (c.c.x - a.c.x) * a.r / d, a.c.y + (c.c.y - a.c.y) * a.r / d};
  const Point2D far{a.c.x - (c.c.x - a.c.x) * a.r / d, a.c.y - (c.c.y - a.c.y) * a.r / d};
  const double q_near = on_arc(near, a) ? dist(near, c.c) : std::min(dist(a.s, c.c), dist(a.e, c.c));
  if (q_near >= c.r) return q_near - c.r;
  // The arc lies inside the circle: its farthest point is the nearest to the circle.
  const double q_far = on_arc(far, a) ? dist(far, c.c) : std::max(dist(a.s, c.c), dist(a.e, c.c));
  return c.r - q_far;
}

double arc_arc(const Arc& a, const Arc& b) {
  if (full_circle(a)) return full_circle(b) ? circle_circle({a.c, a.r}, {b.c, b.r}) : arc_circle(b, {a.c, a.r});
  if (full_circle(b)) return arc_circle(a, {b.c, b.r});
  if (a.r < 1e-10 || b.r < 1e-10) return kClearanceNone;
  Point2D p[2];
  const int n = core::intersect_circles(a.c.x, a.c.y, a.r, b.c.x, b.c.y, b.r, p[0], p[1]);
  for (int i = 0; i < n; ++i)
    if (on_arc(p[i], a) && on_arc(p[i], b)) return kClearanceCross;
  double best = kClearanceNone;
  const auto take = [&](double d) { best = std::min(best, d); };
  core::Line2D centres;
  if (!core::line_through_points(a.c.x, a.c.y, b.c.x, b.c.y, centres)) {
    if (angles_overlap(a, b)) return std::fabs(a.r - b.r);
  } else {
    Point2D qa[2], qb[2];
    const int na = core::intersect_line_circle(centres.a, centres.b, centres.c, a.c.x, a.c.y, a.r, qa[0], qa[1]);
    const int nb = core::intersect_line_circle(centres.a, centres.b, centres.c, b.c.x, b.c.y, b.r, qb[0], qb[1]);
    for (int i = 0; i < na; ++i)
      for (int j = 0; j < nb; ++j)
        if (on_arc(qa[i], a) && on_arc(qb[j], b)) take(dist(qa[i], qb[j]));
  }
  // End points against the other arc; an end on the other's centre loses only its radial candidate.
  for (const auto& [from, to] : {std::pair{&a, &b}, {&b, &a}}) {
    for (const Point2D& end : {from->s, from->e}) {
      radial_points(end, *to, [&](const Point2D& q) { take(dist(end, q)); });
      take(dist(end, to->s));
      take(dist(end, to->e));
    }
  }
  return best;
}

bool as_seg(const EntityNode& e, Seg& s) {
  const auto* l = e.as<core::LineData>();
  if (!l) return false;
  s = {{l->x1, l->y1}, {l->x2, l->y2}};
  return true;
}
bool as_arc(const EntityNode& e, Arc& a) {
  const auto* d = e.as<core::ArcData>();
  if (!d) return false;
  a = {entity_kind(e.type), {d->sx, d->sy}, {d->ex, d->ey}, {d->cx, d->cy}, core::vector_length(d->sx - d->cx, d->sy - d->cy)};
  return true;
}
bool as_circle(const EntityNode& e, Circle& c) {
  const auto* d = e.as<core::CircleData>();
  if (!d) return false;
  c = {{d->cx, d->cy}, d->r};
  return true;
}

struct ContourDeleter {
  void operator()(ContourNode* c) const { free_transformed_contour(c); }
};
using PlacedContour = std::unique_ptr<ContourNode, ContourDeleter>;

// Running minimum of an aggregate; false once a pair crosses.
struct Minimum {
  double value = kClearanceNone;
  bool add_pairs(const ContourNode& a, const ContourNode& b) {
    for (const EntityNode* ea = a.entities.head; ea; ea = ea->next)
      for (const EntityNode* eb = b.entities.head; eb; eb = eb->next) {
        const double d = entity_distance(*ea, *eb);
        if (d < kClearanceCrossLimit) return false;
        value = std::min(value, d);
      }
    return true;
  }
};

core::Point2D place(const core::Affine2D& m, double x, double y) {
  core::Point2D p;
  core::matrix_apply(x, y, m, p);
  return p;
}

}  // namespace

double entity_distance(const EntityNode& a, const EntityNode& b) {
  int ka = entity_kind(a.type), kb = entity_kind(b.type);
  const auto is_arc = [](int k) { return k == kEntityArcCw || k == kEntityArcCcw; };
  Seg s1, s2;
  Arc a1, a2;
  Circle c1, c2;
  if (ka == kEntityLine && kb == kEntityLine && as_seg(a, s1) && as_seg(b, s2)) return line_line(s1, s2);
  if (ka == kEntityLine && is_arc(kb) && as_seg(a, s1) && as_arc(b, a2)) return line_arc(s1, a2);
  if (is_arc(ka) && kb == kEntityLine && as_arc(a, a1) && as_seg(b, s2)) return line_arc(s2, a1);
  if (ka == kEntityLine && kb == kEntityCircle && as_seg(a, s1) && as_circle(b, c2)) return line_circle(s1, c2);
  if (ka == kEntityCircle && kb == kEntityLine && as_circle(a, c1) && as_seg(b, s2)) return line_circle(s2, c1);
  if (is_arc(ka) && is_arc(kb) && as_arc(a, a1) && as_arc(b, a2)) return arc_arc(a1, a2);
  if (is_arc(ka) && kb == kEntityCircle && as_arc(a, a1) && as_circle(b, c2)) return arc_circle(a1, c2);
  if (ka == kEntityCircle && is_arc(kb) && as_circle(a, c1) && as_arc(b, a2)) return arc_circle(a2, c1);
  if (ka == kEntityCircle && kb == kEntityCircle && as_circle(a, c1) && as_circle(b, c2)) return circle_circle(c1, c2);
  return kClearanceNone;
}

ContourNode* transform_contour(const NestRecord& nest, const ContourNode& contour) {
  auto* out = new (std::nothrow) ContourNode;
  if (!out) return nullptr;
  out->flags = contour.flags;
  const core::Affine2D& m = nest.placement;
  const bool mirrored = (nest.flags & kNestMirrored) != 0;
  for (const EntityNode* e = contour.entities.head; e; e = e->next) {
    const int kind = entity_kind(e->type);
    EntityNode* n = nullptr;
    if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
      n = new_entity(e->type);
      if (!n) break;
      const Point2D p1 = place(m, l->x1, l->y1), p2 = place(m, l->x2, l->y2);
      *n->as<core::LineData>() = {p1.x, p1.y, p2.x, p2.y};
    } else if (const auto* a = e->as<core::ArcData>(); a && (kind == kEntityArcCw || kind == kEntityArcCcw)) {
      const Point2D s = place(m, a->sx, a->sy), en = place(m, a->ex, a->ey);
      if (e->type & kEntityMark16) {
        // A marked arc piece stands as a chord: it lengthens a marked chord before it.
        EntityNode* last = out->entities.tail;
        if (last && (last->type & kEntityMark16) && last->as<core::LineData>()) {
          last->as<core::LineData>()->x2 = en.x;
          last->as<core::LineData>()->y2 = en.y;
          continue;
        }
        n = new_entity(kEntityLine | kEntityMark16);
        if (!n) break;
        *n->as<core::LineData>() = {s.x, s.y, en.x, en.y};
      } else {
        int type = e->type;
        if (mirrored) type = (type & ~7) | (kind == kEntityArcCw ? kEntityArcCcw : kEntityArcCw);
        n = new_entity(type);
        if (!n) break;
        const Point2D c = place(m, a->cx, a->cy);
        *n->as<core::ArcData>() = {s.x, s.y, en.x, en.y, c.x, c.y};
      }
    } else if (const auto* c = e->as<core::CircleData>(); c && kind == kEntityCircle) {
      n = new_entity(kEntityCircle);
      if (!n) break;
      const Point2D p = place(m, c->cx, c->cy);
      *n->as<core::CircleData>() = {p.x, p.y, c->r};
    }
    if (n) append_entity(*out, n);
  }
  return out;
}

void free_transformed_contour(ContourNode* contour) { delete contour; }

double nest_clearance(const NestRecord& a, const NestRecord& b) {
  if (!a.part || !b.part) return kClearanceNone;
  Minimum m;
  for (const ContourNode* ca = a.part->contour_head; ca; ca = ca->next) {
    if (!(ca->flags & kContourOuter)) continue;
    PlacedContour pa(transform_contour(a, *ca));
    if (!pa) return m.value;
    for (const ContourNode* cb = b.part->contour_head; cb; cb = cb->next) {
      if (!(cb->flags & kContourOuter)) continue;
      PlacedContour pb(transform_contour(b, *cb));
      if (!pb) return m.value;
      if (!m.add_pairs(*pa, *pb)) return kClearanceCross;
    }
  }
  return m.value;
}

double contour_clearance(const ContourNode& a, const ContourNode& b) {
  Minimum m;
  return m.add_pairs(a, b) ? m.value : kClearanceCross;
}

double selection_clearance(const ContourNode& placed) {
  Minimum m;
  const SelectionSet& set = selection_set();
  int left = set.count;
  for (const SelectionNode* s = set.head; s && left > 0; s = s->next, --left) {
    const NestRecord* copy = s->working_copy.get();
    const ContourNode* outer = nullptr;
    if (copy && copy->part)
      for (const ContourNode* c = copy->part->contour_head; c && !outer; c = c->next)
        if (c->flags & kContourOuter) outer = c;
    if (!outer) break;
    PlacedContour pc(transform_contour(*copy, *outer));
    if (!pc) break;
    if (!m.add_pairs(placed, *pc)) return kClearanceCross;
  }
  return m.value;
}

int nearest_entity_pair(const ContourNode& a, const ContourNode& b, const EntityNode*& ea, const EntityNode*& eb) {
  ea = eb = nullptr;
  double best = kClearanceNone;
  for (const EntityNode* x = a.polygon.head; x; x = x->next)
    for (const EntityNode* y = b.polygon.head; y; y = y->next) {
      const double d = entity_distance(*x, *y);
      if (d >= kClearanceCrossLimit && d < best) {
        best = d;
        ea = x;
        eb = y;
      }
    }
  return ea ? 1 : 0;
}

}  // namespace nest
