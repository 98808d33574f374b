// Clearance geometry: entity-pair distances, placed contour copies and the clearance aggregates.
#include "nesting/engine/parts/clearance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "core/geometry/affine.h"
#include "core/support/linked_list.h"
#include "nesting/engine/geometry/arc_geometry.h"

namespace nest {
namespace {

using core::Point2D;

double distance_between(const Point2D& a, const Point2D& b) { return core::vector_length(a.x - b.x, a.y - b.y); }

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
// A start and end closer than 1e-4 (squared, 1e-8) make the arc a whole circle.
bool full_circle(const Arc& a) { return core::vector_length_sq(a.s.x - a.e.x, a.s.y - a.e.y) < 1e-8; }

// Distance from a point to a segment through the foot on its line when that lies on the segment,
// else to its nearer end.
double point_segment_distance(const Point2D& p, const Seg& s, const core::Line2D& l) {
  Point2D f;
  if (core::foot_of_perpendicular(p.x, p.y, l.a, l.b, l.c, f) && on_seg(f, s)) return distance_between(p, f);
  return std::min(distance_between(p, s.s), distance_between(p, s.e));
}

// kClearanceNone is returned when either segment has no line through its ends. When the lines meet
// at a point on both segments they cross. Otherwise the nearest points of two non-crossing
// segments involve an end, so the four end-to-segment distances suffice.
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
    // Worked: a from (0,0) to (2,0) and b from (1,1) to (3,1). a's start has its foot (0,1) off b,
    // while a's end has (2,1) on it, so 1 is returned. Parallel lines keep one distance, so the
    // first hit suffices.
    Point2D f;
    if (core::foot_of_perpendicular(p.x, p.y, line.a, line.b, line.c, f) && on_seg(f, seg))
      return core::point_line_distance(p.x, p.y, line.a, line.b, line.c);
  }
  // Parallel lines with no overlap give the nearest pair of ends.
  return std::min({distance_between(a.s, b.s), distance_between(a.s, b.e), distance_between(a.e, b.s), distance_between(a.e, b.e)});
}

// A centre distance within 1e-5 of the radius sum counts as touching and gives 0. Worked: radii 5
// and 1 with centres 2 apart give 5 - 2 - 1 = 2, the small circle lying inside; radii 1 and 1 with
// centres 1 apart cross.
double circle_circle(const Circle& a, const Circle& b) {
  const double d = distance_between(a.c, b.c);
  if (std::fabs(d - (a.r + b.r)) < 0.00001) return 0;
  if (d >= a.r + b.r) return d - (a.r + b.r);
  if (a.r > b.r) return a.r >= d + b.r ? a.r - d - b.r : kClearanceCross;
  return b.r >= d + a.r ? b.r - d - a.r : kClearanceCross;
}

// A degenerate segment has no line and gives kClearanceNone, and a meeting point lying on the
// segment is a crossing at once.
double line_circle(const Seg& s, const Circle& c) {
  core::Line2D l;
  if (!core::line_through_points(s.s.x, s.s.y, s.e.x, s.e.y, l)) return kClearanceNone;
  Point2D p[2];
  const int n = core::intersect_line_circle(l.a, l.b, l.c, c.c.x, c.c.y, c.r, p[0], p[1]);
  for (int i = 0; i < n; ++i)
    if (on_seg(p[i], s)) return kClearanceCross;
  // With no crossing, both ends lie on the same side of the circle, so the start alone tells
  // inside from outside. Inside, the gap is the radius less the farther end's distance: radius 5
  // and ends 1 and 2 from the centre give 3.
  if (core::vector_length_sq(s.s.x - c.c.x, s.s.y - c.c.y) < c.r * c.r)
    return c.r - std::max(distance_between(c.c, s.s), distance_between(c.c, s.e));
  Point2D f;
  // Outside, the gap is measured from the perpendicular foot when it lies on the segment, else
  // from the nearer end, less the radius.
  if (core::foot_of_perpendicular(c.c.x, c.c.y, l.a, l.b, l.c, f) && on_seg(f, s)) return distance_between(c.c, f) - c.r;
  return std::min(distance_between(c.c, s.s), distance_between(c.c, s.e)) - c.r;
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

// A closed arc is handled as its circle. Otherwise the result is the least of several candidates:
// meeting points on the arc to the segment's ends, the radial point under the centre's foot, the
// arc's ends to the segment, and the segment's ends radially to the arc. A meeting point on both
// is a crossing.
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
    take(distance_between(p[i], s.s));
    take(distance_between(p[i], s.e));
  }
  Point2D f;
  // With the centre on the segment there is no line through it and its foot: that candidate goes,
  // the others stay.
  if (core::foot_of_perpendicular(a.c.x, a.c.y, l.a, l.b, l.c, f) && on_seg(f, s))
    radial_points(f, a, [&](const Point2D& q) { take(distance_between(f, q)); });
  for (const Point2D& end : {a.s, a.e}) take(point_segment_distance(end, s, l));
  // The segment's ends against the arc's inside: the nearest point of the arc to an end lies on
  // the line through that end and the centre.
  for (const Point2D& end : {s.s, s.e}) radial_points(end, a, [&](const Point2D& q) { take(distance_between(end, q)); });
  return best;
}

// This is called only when the two arcs share a centre, where no line runs through the centres.
bool angles_overlap(const Arc& a, const Arc& b) {
  // Concentric: the sweeps overlap when an end of one lies, seen from the centre, within the other.
  const auto within = [](const Point2D& p, const Arc& arc) {
    const double r = core::vector_length(p.x - arc.c.x, p.y - arc.c.y);
    // A point at the centre has no direction and counts as outside.
    if (r < 1e-12) return false;
    // The point is pushed along its ray to the arc's radius before on_arc tests it.
    const Point2D q{arc.c.x + (p.x - arc.c.x) * arc.r / r, arc.c.y + (p.y - arc.c.y) * arc.r / r};
    return on_arc(q, arc);
  };
  return within(a.s, b) || within(a.e, b) || within(b.s, a) || within(b.e, a);
}

// A closed arc goes to circle_circle, and an arc of radius under 1e-8 gives kClearanceNone. A
// meeting point of the two circles that lies on the arc is a crossing.
double arc_circle(const Arc& a, const Circle& c) {
  if (full_circle(a)) return circle_circle({a.c, a.r}, c);
  if (a.r < 1e-8) return kClearanceNone;
  Point2D p[2];
  const int n = core::intersect_circles(a.c.x, a.c.y, a.r, c.c.x, c.c.y, c.r, p[0], p[1]);
  for (int i = 0; i < n; ++i)
    if (on_arc(p[i], a)) return kClearanceCross;
  const double d = distance_between(a.c, c.c);
  // For concentric curves the gap is the difference of the radii.
  if (d < 1e-8) return std::fabs(a.r - c.r);
  // The arc's points nearest and farthest from the circle's centre: on the centre line when there
  // on the arc, else at an end.
  const Point2D near{a.c.x + (c.c.x - a.c.x) * a.r / d, a.c.y + (c.c.y - a.c.y) * a.r / d};
  const Point2D far{a.c.x - (c.c.x - a.c.x) * a.r / d, a.c.y - (c.c.y - a.c.y) * a.r / d};
  const double q_near = on_arc(near, a) ? distance_between(near, c.c) : std::min(distance_between(a.s, c.c), distance_between(a.e, c.c));
  // Worked: an arc of radius 1 about (0,0) and a circle of radius 1 about (3,0); the near point
  // (1,0), if on the arc, is 2 from the circle's centre, giving a gap of 1.
  if (q_near >= c.r) return q_near - c.r;
  // The arc lies inside the circle: its farthest point is the nearest to the circle.
  const double q_far = on_arc(far, a) ? distance_between(far, c.c) : std::max(distance_between(a.s, c.c), distance_between(a.e, c.c));
  return c.r - q_far;
}

// Closed arcs pass to the circle cases, tiny radii give kClearanceNone, and a point of both
// circles lying on both arcs is a crossing.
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
  // No line through the centres means they coincide. With overlapping sweeps the radial gap is the
  // answer and is returned at once; otherwise only the end candidates below remain.
  if (!core::line_through_points(a.c.x, a.c.y, b.c.x, b.c.y, centres)) {
    if (angles_overlap(a, b)) return std::fabs(a.r - b.r);
  } else {
    Point2D qa[2], qb[2];
    const int na = core::intersect_line_circle(centres.a, centres.b, centres.c, a.c.x, a.c.y, a.r, qa[0], qa[1]);
    const int nb = core::intersect_line_circle(centres.a, centres.b, centres.c, b.c.x, b.c.y, b.r, qb[0], qb[1]);
    // The nearest points of the two circles lie on the centre line; pairs that sit on both arcs
    // become candidates.
    for (int i = 0; i < na; ++i)
      for (int j = 0; j < nb; ++j)
        if (on_arc(qa[i], a) && on_arc(qb[j], b)) take(distance_between(qa[i], qb[j]));
  }
  // End points against the other arc; an end on the other's centre loses only its radial candidate.
  for (const auto& [from, to] : {std::pair{&a, &b}, {&b, &a}}) {
    for (const Point2D& end : {from->s, from->e}) {
      radial_points(end, *to, [&](const Point2D& q) { take(distance_between(end, q)); });
      take(distance_between(end, to->s));
      take(distance_between(end, to->e));
    }
  }
  return best;
}

// Each converter fails when the node does not hold that kind of data, so entity_distance needs the
// type and the data to agree.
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

// Running minimum of an aggregate; false once a pair crosses.
struct Minimum {
  // This stays kClearanceNone until a pair is measured, so empty contours leave it there.
  double value = kClearanceNone;
  // Every pair of the two contours' entities is tested, giving up at the first distance under
  // kClearanceCrossLimit; value keeps the least distance seen before that.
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

// The call dispatches on both kinds, and the mixed cases swap their arguments so each routine sees
// its own order. Any other pair, points included, gives kClearanceNone.
double entity_distance(const EntityNode& a, const EntityNode& b) {
  int ka = entity_kind(a.type), kb = entity_kind(b.type);
  Seg s1, s2;
  Arc a1, a2;
  Circle c1, c2;
  if (ka == kEntityLine && kb == kEntityLine && as_seg(a, s1) && as_seg(b, s2)) return line_line(s1, s2);
  if (ka == kEntityLine && is_arc_kind(kb) && as_seg(a, s1) && as_arc(b, a2)) return line_arc(s1, a2);
  if (is_arc_kind(ka) && kb == kEntityLine && as_arc(a, a1) && as_seg(b, s2)) return line_arc(s2, a1);
  if (ka == kEntityLine && kb == kEntityCircle && as_seg(a, s1) && as_circle(b, c2)) return line_circle(s1, c2);
  if (ka == kEntityCircle && kb == kEntityLine && as_circle(a, c1) && as_seg(b, s2)) return line_circle(s2, c1);
  if (is_arc_kind(ka) && is_arc_kind(kb) && as_arc(a, a1) && as_arc(b, a2)) return arc_arc(a1, a2);
  if (is_arc_kind(ka) && kb == kEntityCircle && as_arc(a, a1) && as_circle(b, c2)) return arc_circle(a1, c2);
  if (ka == kEntityCircle && is_arc_kind(kb) && as_circle(a, c1) && as_arc(b, a2)) return arc_circle(a2, c1);
  if (ka == kEntityCircle && kb == kEntityCircle && as_circle(a, c1) && as_circle(b, c2)) return circle_circle(c1, c2);
  return kClearanceNone;
}

namespace {

// The contour's lines, arcs and circles placed by the nest, in order, handed to the sink: a marked
// arc piece after a marked chord lengthens that chord (sink.extend_marked_chord), any other marked
// arc piece stands as a marked chord. The sink's add returns false to stop (no memory).
template <class Sink>
void place_contour_entities(const NestRecord& nest, const ContourNode& contour, Sink& sink) {
  // Worked: three marked arc pieces in a row become one chord, from the first piece's start to the
  // last piece's end.
  const core::Affine2D& m = nest.placement;
  const bool mirrored = (nest.flags & kNestMirrored) != 0;
  for (const EntityNode* e = contour.entities.head; e; e = e->next) {
    const int kind = entity_kind(e->type);
    if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
      const Point2D p1 = place(m, l->x1, l->y1), p2 = place(m, l->x2, l->y2);
      if (!sink.add(e->type, core::LineData{p1.x, p1.y, p2.x, p2.y})) return;
    } else if (const auto* a = e->as<core::ArcData>(); a && (kind == kEntityArcCw || kind == kEntityArcCcw)) {
      const Point2D s = place(m, a->sx, a->sy), en = place(m, a->ex, a->ey);
      if (e->type & kEntityMark16) {
        if (sink.extend_marked_chord(en)) continue;
        if (!sink.add(kEntityLine | kEntityMark16, core::LineData{s.x, s.y, en.x, en.y})) return;
      } else {
        int type = e->type;
        // Mirroring reverses the direction: the kind is replaced in the type's low three bits and
        // the other bits are kept. Marked pieces need no swap because they become chords.
        if (mirrored) type = (type & ~7) | (kind == kEntityArcCw ? kEntityArcCcw : kEntityArcCw);
        const Point2D c = place(m, a->cx, a->cy);
        if (!sink.add(type, core::ArcData{s.x, s.y, en.x, en.y, c.x, c.y})) return;
      }
    } else if (const auto* c = e->as<core::CircleData>(); c && kind == kEntityCircle) {
      const Point2D p = place(m, c->cx, c->cy);
      // Only the centre is placed; the radius is passed on unchanged.
      if (!sink.add(kEntityCircle, core::CircleData{p.x, p.y, c->r})) return;
    }
  }
}

// Into a contour of its own, as entity nodes.
struct ContourSink {
  ContourNode& out;
  // The chord is extended only when the last node is itself a marked line.
  bool extend_marked_chord(const Point2D& to) {
    EntityNode* last = out.entities.tail;
    if (!last || !(last->type & kEntityMark16) || !last->as<core::LineData>()) return false;
    last->as<core::LineData>()->x2 = to.x;
    last->as<core::LineData>()->y2 = to.y;
    return true;
  }
  template <class Data>
  bool add(int type, const Data& data) {
    // A failed allocation stops the placing and leaves the contour as far as it got.
    EntityNode* n = new_entity(type);
    if (!n) return false;
    n->data = data;
    append_entity(out, n);
    return true;
  }
};

}  // namespace

// Null comes only when the contour itself cannot be allocated; a failed entity leaves a shorter
// copy. The flags are copied so outer and closed tests still hold on the copy.
ContourNode* transform_contour(const NestRecord& nest, const ContourNode& contour) {
  auto* out = new (std::nothrow) ContourNode;
  if (!out) return nullptr;
  out->flags = contour.flags;
  ContourSink sink{*out};
  place_contour_entities(nest, contour, sink);
  return out;
}

void free_transformed_contour(ContourNode* contour) { delete contour; }

// Each outer contour of a is paired with each outer contour of b, both placed by their nests; b's
// contours are placed afresh for every contour of a. A failed placement returns the minimum so
// far, a crossing returns kClearanceCross, and a missing part gives kClearanceNone.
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
  // At most count nodes are walked, taking the first outer contour of each working copy. The walk
  // stops at the first node lacking a working copy, a part, an outer contour or a placed copy, and
  // returns the minimum gathered up to then.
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

// The contours' polygon lists are used, not their entities. Crossing pairs are skipped and a tie
// keeps the earlier pair. 0 is returned, with both outputs null, when no pair measures below
// kClearanceNone.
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

namespace {

// The entity's box; false for an entity the gap tests leave out.
bool entity_box(const EntityNode& e, double& x0, double& y0, double& x1, double& y1) {
  // Arcs take their kind as stored, which for placed items is already the placed direction.
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) {
    x0 = std::min(l->x1, l->x2);
    x1 = std::max(l->x1, l->x2);
    y0 = std::min(l->y1, l->y2);
    y1 = std::max(l->y1, l->y2);
    return true;
  }
  if (const auto* a = e.as<core::ArcData>(); a && (kind == kEntityArcCw || kind == kEntityArcCcw)) {
    arc_extents(kind, a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, x0, y0, x1, y1);
    return true;
  }
  if (const auto* c = e.as<core::CircleData>(); c && kind == kEntityCircle) {
    x0 = c->cx - c->r;
    x1 = c->cx + c->r;
    y0 = c->cy - c->r;
    y1 = c->cy + c->r;
    return true;
  }
  return false;
}

// The item as an entity, moved by (dx, dy).
EntityNode item_entity(const PlacedOutline::Item& it, double dx, double dy) {
  // v holds x1 y1 x2 y2 for a line, cx cy r for a circle, and sx sy ex ey cx cy otherwise; the
  // radius is not moved.
  EntityNode e;
  e.type = static_cast<std::int16_t>(it.type);
  const double* v = it.v;
  switch (entity_kind(it.type)) {
    case kEntityLine: e.data = core::LineData{v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy}; break;
    case kEntityCircle: e.data = core::CircleData{v[0] + dx, v[1] + dy, v[2]}; break;
    default: e.data = core::ArcData{v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy, v[4] + dx, v[5] + dy}; break;
  }
  return e;
}

// A run of up to four items stays a leaf; a longer one is halved.
constexpr int kOutlineLeafItems = 4;

// The node is pushed before its children, so the first call's node is the root at index 0. The
// children are written back through the index because push_back may reallocate the vector while
// they are built. Worked: 10 items split as [0,5) and [5,10), then into the leaves [0,2), [2,5),
// [5,7) and [7,10).
int build_outline_tree(PlacedOutline& o, int first, int last) {
  PlacedOutline::Node node;
  node.first = first;
  node.last = last;
  for (int i = first; i < last; ++i) {
    const PlacedOutline::Item& it = o.items[static_cast<std::size_t>(i)];
    node.x0 = std::min(node.x0, it.x0);
    node.y0 = std::min(node.y0, it.y0);
    node.x1 = std::max(node.x1, it.x1);
    node.y1 = std::max(node.y1, it.y1);
  }
  const int index = static_cast<int>(o.tree.size());
  o.tree.push_back(node);
  if (last - first > kOutlineLeafItems) {
    const int middle = first + (last - first) / 2;
    const int left = build_outline_tree(o, first, middle);
    const int right = build_outline_tree(o, middle, last);
    o.tree[static_cast<std::size_t>(index)].left = left;
    o.tree[static_cast<std::size_t>(index)].right = right;
  }
  return index;
}

// Walks both trees where their boxes come nearer than the gap; b is moved by (tx, ty).
struct GapWalk {
  const PlacedOutline& a;
  const PlacedOutline& b;
  double tx, ty, gap;

  // Worked: p ends at x 10 and q starts at 12 with tx 0, so dx is 2 and dy is 0. A gap of 3 needs
  // 9 and keeps the boxes together; a gap of 2 needs 4 and sets them apart.
  bool boxes_apart(const PlacedOutline::Node& p, const PlacedOutline::Node& q) const {
    const double dx = std::max({0.0, q.x0 + tx - p.x1, p.x0 - (q.x1 + tx)});
    const double dy = std::max({0.0, q.y0 + ty - p.y1, p.y0 - (q.y1 + ty)});
    // Boxes that touch may hold crossing entities, even for a gap of 0.
    return (dx > 0 || dy > 0) && dx * dx + dy * dy >= gap * gap;
  }
  // True when no entity under node na comes within the gap of one under nb, with nb moved by the
  // offset. Leaves compare item boxes first and measure only pairs not already apart; a crossing
  // or a distance under the gap fails.
  bool kept(int na, int nb) const {
    const PlacedOutline::Node& p = a.tree[static_cast<std::size_t>(na)];
    const PlacedOutline::Node& q = b.tree[static_cast<std::size_t>(nb)];
    if (boxes_apart(p, q)) return true;
    const bool p_leaf = p.left < 0, q_leaf = q.left < 0;
    if (p_leaf && q_leaf) {
      for (int i = p.first; i < p.last; ++i)
        for (int j = q.first; j < q.last; ++j) {
          const auto& ea = a.items[static_cast<std::size_t>(i)];
          const auto& eb = b.items[static_cast<std::size_t>(j)];
          if (boxes_apart(PlacedOutline::Node{ea.x0, ea.y0, ea.x1, ea.y1}, PlacedOutline::Node{eb.x0, eb.y0, eb.x1, eb.y1}))
            continue;
          const double d = entity_distance(item_entity(ea, 0, 0), item_entity(eb, tx, ty));
          if (d < kClearanceCrossLimit || d < gap) return false;
        }
      return true;
    }
    // The larger run is split.
    if (q_leaf || (!p_leaf && p.last - p.first >= q.last - q.first)) return kept(p.left, nb) && kept(p.right, nb);
    return kept(na, q.left) && kept(na, q.right);
  }
};

}  // namespace

// Only outer contours go in, in order, through the shared placing routine; pushing into the vector
// never reports a failure.
PlacedOutline place_outline(const NestRecord& nest) {
  // Into the outline's items: lines, arcs and circles with their boxes, made after the last chord
  // has its end.
  struct ItemSink {
    PlacedOutline& out;
    bool extend_marked_chord(const Point2D& to) {
      if (out.items.empty() || !(out.items.back().type & kEntityMark16) || entity_kind(out.items.back().type) != kEntityLine)
        return false;
      out.items.back().v[2] = to.x;
      out.items.back().v[3] = to.y;
      return true;
    }
    bool add(int type, const core::LineData& l) { return push(type, {l.x1, l.y1, l.x2, l.y2, 0, 0}); }
    bool add(int type, const core::ArcData& a) { return push(type, {a.sx, a.sy, a.ex, a.ey, a.cx, a.cy}); }
    bool add(int type, const core::CircleData& c) { return push(type, {c.cx, c.cy, c.r, 0, 0, 0}); }
    bool push(int type, std::array<double, 6> v) {
      PlacedOutline::Item it;
      it.type = type;
      std::copy(v.begin(), v.end(), it.v);
      out.items.push_back(it);
      return true;
    }
  };
  PlacedOutline out;
  if (!nest.part) return out;
  for (const ContourNode* k = nest.part->contour_head; k; k = k->next) {
    if (!(k->flags & kContourOuter)) continue;
    out.items.reserve(out.items.size() + static_cast<std::size_t>(k->entities.count));
    ItemSink sink{out};
    place_contour_entities(nest, *k, sink);
  }
  // Boxes; a degenerate entity the gap test leaves out goes.
  std::erase_if(out.items, [](PlacedOutline::Item& it) {
    // The same call fills each kept item's box fields, which the tree needs.
    return !entity_box(item_entity(it, 0, 0), it.x0, it.y0, it.x1, it.y1);
  });
  // With no items there is no tree, and outlines_keep_gap then passes.
  if (!out.items.empty()) build_outline_tree(out, 0, static_cast<int>(out.items.size()));
  return out;
}

bool outlines_keep_gap(const PlacedOutline& a, const core::Point2D& offset_a, const PlacedOutline& b,
                       const core::Point2D& offset_b, double gap) {
  if (a.tree.empty() || b.tree.empty()) return true;
  // Only b's position relative to a matters, so both offsets fold into one; a negative gap counts
  // as 0.
  const GapWalk walk{a, b, offset_b.x - offset_a.x, offset_b.y - offset_a.y, std::max(gap, 0.0)};
  return walk.kept(0, 0);
}

// Entries are keyed by part, the matrix's linear terms and the mirror bit, not by the translation.
// at remembers the translation the outline was placed with, so nests that differ only in position
// share one outline. The unique_ptrs keep returned references valid while the vector grows.
const OutlineClearance::Entry& OutlineClearance::entry(const NestRecord& nest) {
  const core::Affine2D& m = nest.placement;
  const bool mirrored = (nest.flags & kNestMirrored) != 0;
  for (const auto& e : entries_)
    if (e->part == nest.part && e->a == m.a && e->b == m.b && e->c == m.c && e->d == m.d && e->mirrored == mirrored)
      return *e;
  auto e = std::make_unique<Entry>();
  e->part = nest.part;
  e->a = m.a;
  e->b = m.b;
  e->c = m.c;
  e->d = m.d;
  e->mirrored = mirrored;
  e->at = {m.e, m.f};
  e->outline = place_outline(nest);
  entries_.push_back(std::move(e));
  return *entries_.back();
}

bool OutlineClearance::keeps_gap(const NestRecord& a, const NestRecord& b) {
  const Entry& ea = entry(a);
  const Entry& eb = entry(b);
  // Each outline moves by its nest's translation less the one it was built at: built at e 100 and
  // placed at e 130, it moves 30 along x.
  return outlines_keep_gap(ea.outline, {a.placement.e - ea.at.x, a.placement.f - ea.at.y}, eb.outline,
                           {b.placement.e - eb.at.x, b.placement.f - eb.at.y}, gap_);
}

}  // namespace nest
