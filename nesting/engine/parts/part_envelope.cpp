// Part envelope, area and centroid: contour polygons, their offset by half the nest gap, and the
// scan-line area and centroid.
#include "nesting/engine/parts/part_envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/support/linked_list.h"
#include "nesting/engine/geometry/arc_geometry.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/contour_offset.h"

namespace nest {
namespace {

using core::Point2D;

using core::unit_vector;

// Unit direction of travel at an entity's end and at its start; (1, 0) for other kinds.
Point2D direction_at_end(const EntityNode& e) {
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) return unit_vector(l->x2 - l->x1, l->y2 - l->y1);
  if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind)) {
    const Point2D t = arc_tangent(kind, a->cx, a->cy, a->ex, a->ey);
    return unit_vector(t.x, t.y);
  }
  // Circles, points and other kinds have no direction here; the (1, 0) fallback still lets the
  // corner test yield a number.
  return {1, 0};
}
Point2D direction_at_start(const EntityNode& e) {
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) return unit_vector(l->x2 - l->x1, l->y2 - l->y1);
  if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind)) {
    const Point2D t = arc_tangent(kind, a->cx, a->cy, a->sx, a->sy);
    return unit_vector(t.x, t.y);
  }
  return {1, 0};
}

// 180 degrees minus the turn from the first entity's travel at its end to the second's at its start;
// 0 when the two run parallel.
double angle_between(const EntityNode& first, const EntityNode& second) {
  const Point2D u = direction_at_end(first), w = direction_at_start(second);
  const double sn = u.x * w.y - u.y * w.x, cs = u.x * w.x + u.y * w.y;
  if (std::fabs(sn) < 1e-8) return 0;
  // atan2 gives the signed turn; 180 minus its size makes a 90-degree turn 90 and a 30-degree turn
  // 150, while going straight on or reversing was already answered with 0 above.
  return 180.0 - std::fabs(std::atan2(sn, cs)) * 180.0 / std::numbers::pi;
}

bool start_point(const EntityNode& e, Point2D& p) {
  // The start is taken from whichever of the line or arc data the entity yields; false for other
  // kinds, so callers add nothing.
  if (const auto* l = e.as<core::LineData>()) return p = {l->x1, l->y1}, true;
  if (const auto* a = e.as<core::ArcData>()) return p = {a->sx, a->sy}, true;
  return false;
}

// The point at arc length t from the arc's start and the direction of travel there.
void arc_point_at(int kind, const core::ArcData& a, double t, Point2D& p, Point2D& dir) {
  const double r = core::vector_length(a.sx - a.cx, a.sy - a.cy);
  const double start = std::atan2(a.sy - a.cy, a.sx - a.cx);
  // The angle moves t / r radians from the start, backwards for clockwise arcs, so r = 10 and t =
  // 5 turn 0.5 radians; a zero radius divides by 1 instead.
  const double ang = start + (kind == kEntityArcCw ? -t : t) / (r > 0 ? r : 1);
  p = {a.cx + r * std::cos(ang), a.cy + r * std::sin(ang)};
  dir = arc_tangent(kind, a.cx, a.cy, p.x, p.y);
}

// n + 1 segments outside the arc through the meeting points of the tangents at n + 1 equally
// spaced points.
void append_tangent_polygon(EntityList& out, int kind, const core::ArcData& a, int n) {
  const double len = arc_length(kind, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy);
  std::vector<Point2D> pts(n + 1), dirs(n + 1);
  for (int k = 0; k <= n; ++k) arc_point_at(kind, a, len * k / n, pts[k], dirs[k]);
  // The ends are the arc's own points rather than computed ones, so the polygon meets its
  // neighbours exactly; the end tangent is taken there too.
  pts[0] = {a.sx, a.sy};
  pts[n] = {a.ex, a.ey};
  dirs[n] = arc_tangent(kind, a.cx, a.cy, a.ex, a.ey);
  Point2D at = pts[0];
  for (int k = 0; k < n; ++k) {
    core::Line2D l1, l2;
    Point2D x;
    // Tangents at neighbouring samples meet outside the circle: on a 90-degree arc with n = 2 the
    // samples lie 45 degrees apart and their tangents meet r / cos 22.5, about 1.082 r, from the
    // centre.
    const bool met = core::line_through_points(pts[k].x, pts[k].y, pts[k].x + dirs[k].x, pts[k].y + dirs[k].y, l1) &&
                     core::line_through_points(pts[k + 1].x, pts[k + 1].y, pts[k + 1].x + dirs[k + 1].x,
                                               pts[k + 1].y + dirs[k + 1].y, l2) &&
                     core::intersect_lines(l1.a, l1.b, l1.c, l2.a, l2.b, l2.c, x);
    // When the tangent lines cannot be built or do not meet, the next sample itself is used, so
    // the chain stays joined.
    if (!met) x = pts[k + 1];
    append_chord(out, at.x, at.y, x.x, x.y);
    at = x;
  }
  append_chord(out, at.x, at.y, a.ex, a.ey);
}

// n chords run between points spaced equally along the arc, all inside its circle, and the last
// one ends on the arc's exact end.
void append_arc_chords(EntityList& out, int kind, const core::ArcData& a, int n) {
  const double len = arc_length(kind, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy);
  Point2D at{a.sx, a.sy};
  for (int k = 1; k <= n; ++k) {
    Point2D p{a.ex, a.ey}, dir;
    if (k < n) arc_point_at(kind, a, len * k / n, p, dir);
    append_chord(out, at.x, at.y, p.x, p.y);
    at = p;
  }
}

double arc_radius(const core::ArcData& a) { return core::vector_length(a.sx - a.cx, a.sy - a.cy); }

// A concave arc between neighbours it meets tangentially.
bool tangent_to_neighbour(const core::ArcData& a, const EntityNode& nb, bool before) {
  const Point2D junction = before ? Point2D{a.sx, a.sy} : Point2D{a.ex, a.ey};
  const int kind = entity_kind(nb.type);
  if (const auto* l = nb.as<core::LineData>(); l && kind == kEntityLine) {
    core::Line2D line;
    Point2D foot;
    if (!core::line_through_points(l->x1, l->y1, l->x2, l->y2, line) ||
        !core::foot_of_perpendicular(a.cx, a.cy, line.a, line.b, line.c, foot))
      return false;
    const Point2D end = before ? Point2D{l->x2, l->y2} : Point2D{l->x1, l->y1};
    // A line is tangent when the perpendicular from the arc's centre lands within 0.1 (0.01
    // squared) of the line's end at the junction.
    return core::vector_length_sq(foot.x - end.x, foot.y - end.y) <= 0.01;
  }
  if (const auto* b = nb.as<core::ArcData>(); b && is_arc_kind(kind))
    return point_near_segment(a.cx, a.cy, b->cx, b->cy, junction.x, junction.y) != 0;
  return false;
}

// box holds min x, min y, max x and max y of the contour's entities; g is the nest gap, s the gap
// capped at 3, and h half the larger side of the box.
struct PolygonContext {
  bool hole = false;
  double box[4] = {0, 0, 0, 0};
  double g = 0, s = 0, h = 0;
};

bool arc_is_convex(int kind, bool hole) { return hole ? kind == kEntityArcCcw : kind == kEntityArcCw; }

bool small_feature(int kind, const core::ArcData& a, const PolygonContext& pc) {
  double x0, y0, x1, y1;
  arc_extents(kind, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy, x0, y0, x1, y1);
  // A small feature stays more than 0.01 clear of all four sides of the contour's box and has a
  // radius of at most s: with a gap of 5, s is 3, so a radius of 2.5 qualifies and 4 does not.
  const bool inside = x0 > pc.box[0] + 0.01 && y0 > pc.box[1] + 0.01 && x1 < pc.box[2] - 0.01 && y1 < pc.box[3] - 0.01;
  return inside && arc_radius(a) <= pc.s;
}

// A notch of three tangent arcs (concave, convex, concave) at index i; the number of entities it
// took (3), or 0 when the three do not form one.
int notch_of_three(EntityList& out, const std::vector<const EntityNode*>& ents, std::size_t i, const PolygonContext& pc) {
  const std::size_t n = ents.size();
  // A notch never wraps past the end of the list: its three arcs must follow on from i.
  if (i + 2 >= n) return 0;
  const EntityNode &e1 = *ents[i], &e2 = *ents[i + 1], &e3 = *ents[i + 2];
  const int k1 = entity_kind(e1.type), k2 = entity_kind(e2.type), k3 = entity_kind(e3.type);
  if (!is_arc_kind(k2) || !is_arc_kind(k3) || k2 == k1 || k3 != k1) return 0;
  const auto &a1 = *e1.as<core::ArcData>(), &a2 = *e2.as<core::ArcData>(), &a3 = *e3.as<core::ArcData>();
  if (std::fabs(arc_radius(a3) - arc_radius(a1)) > pc.g) return 0;
  // An arc's end lying on the line between its centre and the next arc's centre makes the two
  // tangent there; the middle arc's chord may be at most 4 g long.
  if (!point_near_segment(a1.ex, a1.ey, a1.cx, a1.cy, a2.cx, a2.cy)) return 0;
  if (!point_near_segment(a2.ex, a2.ey, a2.cx, a2.cy, a3.cx, a3.cy)) return 0;
  if (core::vector_length(a2.ex - a2.sx, a2.ey - a2.sy) > 4 * pc.g) return 0;
  const EntityNode& before = *ents[(i + n - 1) % n];
  const EntityNode& after = *ents[(i + 3) % n];
  const double angle = angle_between(before, after);
  Point2D to;
  // When the entities around the notch meet nearly straight or nearly reversed (below 10 or above
  // 170), one chord from the first arc's start to the next entity's start spans the notch;
  // otherwise the three arcs add nothing.
  if ((angle < 10 || angle > 170) && start_point(after, to)) append_chord(out, a1.sx, a1.sy, to.x, to.y);
  return 3;
}

void append_arc(EntityList& out, const std::vector<const EntityNode*>& ents, std::size_t& i, const PolygonContext& pc) {
  const std::size_t n = ents.size();
  const EntityNode& e = *ents[i];
  const int kind = entity_kind(e.type);
  const auto& a = *e.as<core::ArcData>();
  const bool convex = arc_is_convex(kind, pc.hole);
  const EntityNode& before = *ents[(i + n - 1) % n];
  const EntityNode& after = *ents[(i + 1) % n];
  if (small_feature(kind, a, pc)) {
    if (!convex) {
      if (const int took = notch_of_three(out, ents, i, pc)) {
        // i is left on the notch's last arc, so the caller's ++i moves past all three.
        i += took - 1;
        return;
      }
      // A small concave arc outside a notch becomes its chord only when both neighbours meet it
      // tangentially and its radius is at least half the gap plus 0.01; otherwise it adds nothing.
      if (tangent_to_neighbour(a, before, true) && tangent_to_neighbour(a, after, false) &&
          arc_radius(a) - 0.01 >= pc.g / 2)
        append_chord(out, a.sx, a.sy, a.ex, a.ey);
      return;
    }
    // A small convex arc adds a two-step tangent polygon only where its neighbours meet at less
    // than 80 by angle_between.
    if (angle_between(before, after) < 80) append_tangent_polygon(out, kind, a, 2);
    return;
  }
  const double len = arc_length(kind, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy);
  // Larger arcs are stepped by their length against h: in a box 200 by 80, h is 100, so a convex
  // arc 60 long gets 4 tangent steps and a concave one 150 long gets 7 chords.
  if (convex) append_tangent_polygon(out, kind, a, len < pc.h ? 4 : 6);
  else append_arc_chords(out, kind, a, len < pc.h ? 5 : 7);
}

// ---- Scan lines ----

struct ScanContour {
  std::vector<const EntityNode*> ents;
  double ymin = 1e100, ymax = -1e100;
};

void entity_y_range(const EntityNode& e, double& y0, double& y1) {
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) {
    y0 = std::min(l->y1, l->y2), y1 = std::max(l->y1, l->y2);
  } else if (const auto* c = e.as<core::CircleData>(); c && kind == kEntityCircle) {
    y0 = c->cy - c->r, y1 = c->cy + c->r;
  } else if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind)) {
    double x0, x1;
    arc_extents(kind, a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, x0, y0, x1, y1);
  } else {
    y0 = 1e100, y1 = -1e100;
  }
}

ScanContour scan_contour(const EntityList& list) {
  ScanContour sc;
  for (const EntityNode* e = list.head; e; e = e->next) {
    sc.ents.push_back(e);
    double y0, y1;
    entity_y_range(*e, y0, y1);
    sc.ymin = std::min(sc.ymin, y0);
    sc.ymax = std::max(sc.ymax, y1);
  }
  return sc;
}

// The Y sense in which an entity arrives at its end (0 when it tells none).
double arriving_y(const EntityNode& p) {
  const int kind = entity_kind(p.type);
  if (p.type & kEntityMark16) return 0;
  if (const auto* l = p.as<core::LineData>(); l && kind == kEntityLine) {
    const double dy = l->y2 - l->y1;
    return std::fabs(dy) < 0.00001 ? 0 : dy;
  }
  if (const auto* a = p.as<core::ArcData>(); a && is_arc_kind(kind)) {
    // Where the arc ends straight above or below its centre, the tangent has no Y part, so the
    // sign comes from the end's side of the centre instead: negative above it, positive below.
    if (std::fabs(a->ex - a->cx) < 0.00001) return -(a->ey - a->cy);
    return arc_tangent(kind, a->cx, a->cy, a->ex, a->ey).y;
  }
  return 0;
}

double leaving_y(const EntityNode& e) {
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) return l->y2 - l->y1;
  if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind)) return arc_tangent(kind, a->cx, a->cy, a->sx, a->sy).y;
  return 0;
}

// A crossing at the start of entity i counts when its predecessor (the contour's last entity for
// the first) arrives moving in Y the way the entity leaves.
bool vertex_counts(const ScanContour& sc, std::size_t i) {
  const EntityNode& prev = *sc.ents[(i + sc.ents.size() - 1) % sc.ents.size()];
  // The same Y sense on both sides means the contour passes through the vertex, which makes one
  // crossing; a peak or valley gives a product of 0 or below and is skipped.
  return arriving_y(prev) * leaving_y(*sc.ents[i]) > 0;
}

void collect_crossings(const ScanContour& sc, double y, std::vector<double>& xs) {
  constexpr double t = 1e-8;
  for (std::size_t i = 0; i < sc.ents.size(); ++i) {
    const EntityNode& e = *sc.ents[i];
    const int kind = entity_kind(e.type);
    if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) {
      // Lines lying wholly above or below the scan line by more than t cross nowhere, and level
      // lines are skipped, so their neighbours' ends decide the crossing.
      if ((l->y1 > y + t && l->y2 > y + t) || (l->y1 < y - t && l->y2 < y - t)) continue;
      if (std::fabs(l->y2 - l->y1) < t) continue;
      if (std::fabs(l->y1 - y) < t) {
        if (vertex_counts(sc, i)) xs.push_back(l->x1);
        continue;
      }
      // A crossing at a line's end is left to the next entity's start, so each vertex is counted
      // at most once.
      if (std::fabs(l->y2 - y) < t) continue;
      // The line from (0, 0) to (10, 10) meets y = 4 at x = 4.
      xs.push_back(l->x1 + (y - l->y1) * (l->x2 - l->x1) / (l->y2 - l->y1));
    } else if (const auto* c = e.as<core::CircleData>(); c && kind == kEntityCircle) {
      Point2D p1, p2;
      if (core::intersect_line_circle(0, 1, -y, c->cx, c->cy, c->r, p1, p2) == 2) {
        xs.push_back(p1.x);
        xs.push_back(p2.x);
      }
    } else if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind)) {
      Point2D p[2];
      if (core::intersect_line_circle(0, 1, -y, a->cx, a->cy, arc_radius(*a), p[0], p[1]) != 2) continue;
      for (const Point2D& q : p) {
        // Code 3 from point_on_arc is always taken, code 1 only when vertex_counts agrees, and any
        // other code is left out.
        const int on = nest::point_on_arc(q.x, q.y, kind, a->sx, a->sy, a->ex, a->ey);
        if (on == 3) xs.push_back(q.x);
        else if (on == 1 && vertex_counts(sc, i)) xs.push_back(q.x);
      }
    }
  }
}

double paired_length(std::vector<double>& xs) {
  if (xs.size() < 2) return 0;
  // The sorted crossings pair as entry and exit, so holes subtract: an outer span from 0 to 10
  // around a hole from 3 to 7 sorts to 0, 3, 7, 10 and gives 3 + 3 = 6. An odd last crossing stays
  // unpaired.
  std::sort(xs.begin(), xs.end());
  double sum = 0;
  for (std::size_t k = 0; k + 1 < xs.size(); k += 2) sum += xs[k + 1] - xs[k];
  return sum;
}

void set_box_from_outline(ContourNode& c) {
  double x0, y0, x1, y1;
  entity_list_extents(c.polygon, x0, y0, x1, y1);
  c.box[0] = x0, c.box[1] = y0, c.box[2] = x1 - x0, c.box[3] = y1 - y0;
}

}  // namespace

int append_chord(EntityList& list, double x1, double y1, double x2, double y2) {
  if (EntityNode* last = list.tail; last && entity_kind(last->type) == kEntityLine) {
    auto* l = last->as<core::LineData>();
    core::Line2D line;
    const double dx = l->x2 - l->x1, dy = l->y2 - l->y1;
    if (core::line_through_points(l->x1, l->y1, l->x2, l->y2, line) &&
        core::point_line_distance(x2, y2, line.a, line.b, line.c) < 0.01 && dx * (x2 - x1) + dy * (y2 - y1) > 0) {
      l->x2 = x2;
      l->y2 = y2;
      return 1;
    }
  }
  return append_line_entity(list, x1, y1, x2, y2);
}

int contour_to_polygon(EntityList& result, const ContourNode& contour) {
  PolygonContext pc;
  pc.hole = !(contour.flags & kContourOuter);
  entity_list_extents(contour.entities, pc.box[0], pc.box[1], pc.box[2], pc.box[3]);
  pc.g = settings().nest_gap;
  pc.s = std::min(pc.g, 3.0);
  pc.h = std::max(pc.box[2] - pc.box[0], pc.box[3] - pc.box[1]) / 2;
  // A hole narrower or lower than s yields an empty polygon and still returns 1.
  if (pc.hole && (pc.box[2] - pc.box[0] < pc.s || pc.box[3] - pc.box[1] < pc.s)) return 1;
  if (contour.flags & kContourCircle) {
    const EntityNode* e = contour.entities.head;
    const auto* c = e ? e->as<core::CircleData>() : nullptr;
    // A circle is copied whole; as a hole it is left out when its radius is more than 0.01 below
    // the gap, so with a gap of 5 a hole of radius 4 adds nothing.
    if (!c || (pc.hole && c->r + 0.01 < pc.g)) return 1;
    EntityNode* n = new_entity(kEntityCircle);
    if (!n) return 1;
    *n->as<core::CircleData>() = *c;
    core::link_at_tail(result, n);
    return 1;
  }
  std::vector<const EntityNode*> ents;
  for (const EntityNode* e = contour.entities.head; e; e = e->next) ents.push_back(e);
  for (std::size_t i = 0; i < ents.size(); ++i) {
    const EntityNode& e = *ents[i];
    const int kind = entity_kind(e.type);
    if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) append_chord(result, l->x1, l->y1, l->x2, l->y2);
    else if (e.as<core::ArcData>() && is_arc_kind(kind)) append_arc(result, ents, i, pc);
  }
  return 1;
}

int build_part_envelope(PartRecord& part) {
  const double g = settings().nest_gap;
  const double d = g / 2;
  double ex0 = 1e100, ey0 = 1e100, ex1 = -1e100, ey1 = -1e100;
  bool any = false;
  for (ContourNode* c = part.contour_head; c; c = c->next) {
    if (field_10_12(c->flags) != kContourClosed) continue;
    any = true;
    // The previous polygon is freed first, so a rebuild replaces it and the swap below moves the
    // new chain into an empty list.
    free_entity_chain(c->polygon);
    ContourNode poly;
    poly.flags = c->flags;
    contour_to_polygon(poly.entities, *c);
    EntityList* outline = &poly.entities;
    ContourNode offset;
    // The polygon is offset by half the gap, to the left for outer contours and to the right for
    // holes; an offset of 0.01 or less keeps the plain polygon.
    if (poly.entities.count > 0 && d > 0.01) {
      offset_contour(offset, poly, (c->flags & kContourOuter) ? kOffsetLeft : kOffsetRight, d);
      outline = &offset.entities;
    }
    // An empty outline, such as a hole the offset closed up, leaves the contour with no polygon
    // and no share in the envelope.
    if (outline->count == 0) continue;
    std::swap(c->polygon.head, outline->head);
    std::swap(c->polygon.tail, outline->tail);
    std::swap(c->polygon.count, outline->count);
    set_box_from_outline(*c);
    if (c->flags & kContourOuter) {
      ex0 = std::min(ex0, c->box[0]);
      ey0 = std::min(ey0, c->box[1]);
      ex1 = std::max(ex1, c->box[0] + c->box[2]);
      ey1 = std::max(ey1, c->box[1] + c->box[3]);
    } else if (!(c->box[2] - 2 * g >= g && c->box[3] - 2 * g >= g)) {
      free_entity_chain(c->polygon);
    }
  }
  if (any) {
    part.envelope_min_x = ex0, part.envelope_min_y = ey0;
    part.envelope_width = ex1 - ex0, part.envelope_height = ey1 - ey0;
    double area = 0;
    if (scanline_area(kAreaOfEnvelope, part, area)) part.envelope_area = area;
  }
  part.flags |= kPartEnvelopeBuilt;
  return 1;
}

int scanline_area(int mode, const PartRecord& part, double& area) {
  std::vector<ScanContour> contours;
  double ymin = 1e100, ymax = -1e100;
  for (const ContourNode* c = part.contour_head; c; c = c->next) {
    if (field_10_12(c->flags) != kContourClosed) continue;
    const EntityList& list = mode == kAreaOfEnvelope ? c->polygon : c->entities;
    // In envelope mode, contours whose polygon is empty add nothing.
    if (mode == kAreaOfEnvelope && list.count == 0) continue;
    contours.push_back(scan_contour(list));
    ymin = std::min(ymin, contours.back().ymin);
    ymax = std::max(ymax, contours.back().ymax);
  }
  if (contours.empty()) return 0;
  // More contours get fewer lines: 120 for up to 9 contours, 110 for up to 19, and 100 beyond
  // that.
  const int lines = contours.size() <= 9 ? 120 : contours.size() <= 19 ? 110 : 100;
  const double step = (ymax - ymin) / lines;
  // Every crossing is kept: a perforated sheet meets a scan line at thousands of points.
  std::vector<double> xs;
  double sum = 0;
  for (int k = 0; k < lines; ++k) {
    // Each line samples the middle of its strip, and the strip's area is step times its paired
    // length: a 10 by 10 square with 120 lines sums to 1200, which steps of 10 / 120 turn into
    // 100.
    const double y = ymin + (k + 0.5) * step;
    xs.clear();
    for (const ScanContour& sc : contours)
      if (y < sc.ymax && y >= sc.ymin) collect_crossings(sc, y, xs);
    sum += paired_length(xs);
  }
  area = step * sum;
  return 1;
}

int scanline_centroid(const PartRecord& part, double& cx, double& cy) {
  const ContourNode* outer = nullptr;
  // Only the first outer contour is used, so holes and further outer contours do not move the
  // centroid.
  for (const ContourNode* c = part.contour_head; c && !outer; c = c->next)
    if (c->flags & kContourOuter) outer = c;
  if (!outer) return 0;
  const ScanContour sc = scan_contour(outer->entities);
  const double step = (sc.ymax - sc.ymin) / 120;
  double sl = 0, sly = 0, slx = 0;
  std::vector<double> xs;
  for (int k = 0; k < 120; ++k) {
    const double y = sc.ymin + (k + 0.5) * step;
    xs.clear();
    collect_crossings(sc, y, xs);
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const double len = xs[i + 1] - xs[i];
      sl += len;
      sly += len * y;
      // Each span weights its midpoint by its length: in a rectangle from 0 to 4 by 0 to 2 every
      // span's midpoint is x = 2, and the mean y is 1.
      slx += len * (xs[i] + xs[i + 1]) / 2;
    }
  }
  if (sl > 1e-8) {
    cx = slx / sl;
    cy = sly / sl;
  } else {
    // When there is no span at all, the result is (0, 0) and the function still returns 1.
    cx = cy = 0;
  }
  return 1;
}

void rebuild_part_envelopes() {
  // build_part_envelope reads the gap from the settings, so each plan part's envelope follows the
  // current gap only once this has run.
  for (PartRecord* p = plan().head; p; p = p->next) build_part_envelope(*p);
}

}  // namespace nest
