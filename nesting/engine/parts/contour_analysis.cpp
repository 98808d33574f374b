// Part contour analysis: open and closed contours, direction and reversal, outer contours and
// holes, principal axis.
#include "nesting/engine/parts/contour_analysis.h"

#include <cmath>
#include <numbers>

#include "core/geometry/affine.h"
#include "core/support/linked_list.h"
#include "nesting/engine/geometry/arc_geometry.h"
#include "nesting/engine/parts/clearance.h"
#include "nesting/engine/parts/contour_offset.h"
#include "nesting/engine/parts/part_envelope.h"

namespace nest {
namespace {

using core::Point2D;

// References to the part's own count, head and tail fields, so that core::unlink_from edits the
// part's contour list in place rather than a copy.
struct PartContours {
  int& count;
  ContourNode*& head;
  ContourNode*& tail;
};

// A line, arc or Bezier gives its first defining point, and a point entity gives its own position.
// Any other data, a circle included, gives false and leaves p unchanged.
bool entity_start(const EntityNode& e, Point2D& p) {
  if (const auto* l = e.as<core::LineData>()) return p = {l->x1, l->y1}, true;
  if (const auto* a = e.as<core::ArcData>()) return p = {a->sx, a->sy}, true;
  if (const auto* pt = e.as<core::PointData>()) return p = {pt->x, pt->y}, true;
  if (const auto* b = e.as<core::BezierData>()) return p = {b->p0[0], b->p0[1]}, true;
  return false;
}
bool entity_end(const EntityNode& e, Point2D& p) {
  if (const auto* l = e.as<core::LineData>()) return p = {l->x2, l->y2}, true;
  if (const auto* a = e.as<core::ArcData>()) return p = {a->ex, a->ey}, true;
  if (const auto* pt = e.as<core::PointData>()) return p = {pt->x, pt->y}, true;
  if (const auto* b = e.as<core::BezierData>()) return p = {b->p3[0], b->p3[1]}, true;
  return false;
}


// Leaving direction at an entity's start and arriving direction at its end.
bool leaving_direction(const EntityNode& e, Point2D& d) {
  // A line gives its unnormalised start-to-end vector. An arc gives the arc_tangent at its start,
  // so the arc's kind decides the tangent's sense. Other kinds give false.
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) return d = {l->x2 - l->x1, l->y2 - l->y1}, true;
  if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind)) return d = arc_tangent(kind, a->cx, a->cy, a->sx, a->sy), true;
  return false;
}
// For a line the arriving direction is the same vector as the leaving one. An arc uses its tangent
// at the end point.
bool arriving_direction(const EntityNode& e, Point2D& d) {
  const int kind = entity_kind(e.type);
  if (const auto* l = e.as<core::LineData>(); l && kind == kEntityLine) return d = {l->x2 - l->x1, l->y2 - l->y1}, true;
  if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind)) return d = arc_tangent(kind, a->cx, a->cy, a->ex, a->ey), true;
  return false;
}

// The box is stored as x0, y0, x1, y1, which is the order contour_entity_box fills it in.
double box_width(const ContourNode& c) { return c.box[2] - c.box[0]; }
double box_height(const ContourNode& c) { return c.box[3] - c.box[1]; }

// Whether v lies inside u, both with outer flags and u's box holding v's strictly.
bool contour_inside(const ContourNode& u, const ContourNode& v) {
  // If u is a circle contour, a circle v counts as inside when its radius is smaller and its
  // centre lies within u's radius. Any other v is judged only by the centre of its box.
  const auto* uc = (u.flags & kContourCircle) && u.entities.head ? u.entities.head->as<core::CircleData>() : nullptr;
  if (uc) {
    const auto* vc = (v.flags & kContourCircle) && v.entities.head ? v.entities.head->as<core::CircleData>() : nullptr;
    if (vc) return vc->r < uc->r && core::vector_length(vc->cx - uc->cx, vc->cy - uc->cy) < uc->r;
    const double mx = (v.box[0] + v.box[2]) / 2, my = (v.box[1] + v.box[3]) / 2;
    return core::vector_length(mx - uc->cx, my - uc->cy) < uc->r;
  }
  const EntityNode *eu = nullptr, *ev = nullptr;
  // Only the nearest pair of polygon entities decides the answer. No pair, or a non-line on u's
  // side, means not inside.
  if (!nearest_entity_pair(u, v, eu, ev)) return false;
  const auto* lu = eu->as<core::LineData>();
  if (!lu) return false;
  // The frame of a chord: origin at its start, X along it; points below lie inside a clockwise contour.
  const auto frame_y = [](const core::LineData& chord, double px, double py) {
    // frame_y is the signed distance from the chord's line, positive to the left of its direction.
    // Chord (0,0)-(10,0) and point (5,-2) give (-(5)*0 + (-2)*10)/10 = -2.
    const double dx = chord.x2 - chord.x1, dy = chord.y2 - chord.y1;
    const double len = core::vector_length(dx, dy);
    if (len < 1e-12) return 0.0;
    return (-(px - chord.x1) * dy + (py - chord.y1) * dx) / len;
  };
  // A circle is inside only when all of it, centre plus radius, lies on the negative side of u's
  // chord.
  if (const auto* vc = ev->as<core::CircleData>()) return frame_y(*lu, vc->cx, vc->cy) + vc->r < 0;
  const auto* lv = ev->as<core::LineData>();
  if (!lv) return false;
  const double len_u = core::vector_length(lu->x2 - lu->x1, lu->y2 - lu->y1);
  const double len_v = core::vector_length(lv->x2 - lv->x1, lv->y2 - lv->y1);
  // The longer of the two lines serves as the frame. Both end points of the shorter line must lie
  // on the side the test needs: left of v's line, or right of u's line.
  if (len_v > len_u) return frame_y(*lv, lu->x1, lu->y1) > 0 && frame_y(*lv, lu->x2, lu->y2) > 0;
  return frame_y(*lu, lv->x1, lv->y1) < 0 && frame_y(*lu, lv->x2, lv->y2) < 0;
}

// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
double round_half_up(double v) { return std::floor(v + 0.5); }

}  // namespace

void contour_entity_box(ContourNode& c) {
  entity_list_extents(c.entities, c.box[0], c.box[1], c.box[2], c.box[3]);
}

// next is saved before the node is unlinked and deleted.
void drop_empty_contours(PartRecord& part) {
  PartContours list{part.contour_count, part.contour_head, part.contour_tail};
  ContourNode* c = part.contour_head;
  while (c) {
    ContourNode* next = c->next;
    if (c->entities.count == 0) {
      core::unlink_from(list, c);
      delete c;
    }
    c = next;
  }
}

// A non-circle contour still flagged closed is reopened when it has a single entity, or when its
// first start and last end are more than 0.1 apart in squared distance. Ends at (0,0) and
// (0.3,0.1) give exactly 0.1, so that contour stays closed.
int mark_open_contours(PartRecord& part) {
  bool any_closed = false;
  for (ContourNode* c = part.contour_head; c; c = c->next) {
    if (!(c->flags & kContourCircle) && field_10_12(c->flags) == kContourClosed) {
      bool open = c->entities.count == 1;
      Point2D a, b;
      if (!open && c->entities.head && entity_start(*c->entities.head, a) && entity_end(*c->entities.tail, b))
        open = core::vector_length_sq(a.x - b.x, a.y - b.y) > 0.1;
      if (open) c->flags = with_field_10_12(c->flags, kContourOpen);
    }
    // Tested after any reopening, so a contour reopened above does not count as closed.
    if (field_10_12(c->flags) == kContourClosed) any_closed = true;
  }
  // With no closed contour left, the contours that are neither open nor closed are counted. The
  // one whose box is wider or taller than the best so far is promoted to closed, so the pick
  // depends on list order.
  if (any_closed) return 1;
  int count = 0;
  ContourNode* best = nullptr;
  for (ContourNode* c = part.contour_head; c; c = c->next) {
    if (field_10_12(c->flags) == kContourOpen) continue;
    ++count;
    // The boxes are taken here: nothing has computed them yet.
    contour_entity_box(*c);
    if (!best || box_width(*c) > box_width(*best) || box_height(*c) > box_height(*best)) best = c;
  }
  if (best) best->flags = with_field_10_12(best->flags, kContourClosed);
  return count;
}

// Keeps the lowest point, treating y values within 1e-8 as equal and breaking ties by the smaller
// x. Any point entity makes the whole search fail with 0.
int lowest_contour_point(const EntityList& list, LowestPoint& out) {
  out = LowestPoint{};
  const auto consider = [&](double x, double y, const EntityNode* e) {
    if (y < out.y - 1e-8 || (std::fabs(y - out.y) <= 1e-8 && x < out.x)) out = {x, y, e};
  };
  for (const EntityNode* e = list.head; e; e = e->next) {
    const int kind = entity_kind(e->type);
    if (kind == kEntityPoint) return 0;
    if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
      // Only a line's start is taken; in a chain its end is the start of the next entity.
      consider(l->x1, l->y1, e);
    } else if (const auto* c = e->as<core::CircleData>(); c && kind == kEntityCircle) {
      consider(c->cx, c->cy - c->r, e);
    } else if (const auto* a = e->as<core::ArcData>(); a && is_arc_kind(kind)) {
      consider(a->sx, a->sy, e);
      const double r = core::vector_length(a->sx - a->cx, a->sy - a->cy);
      // An arc also offers the bottom of its circle, but only if that point lies on the arc. An
      // arc with a radius under 1e-8 is skipped.
      if (r >= 1e-8 && core::point_on_arc(a->cx, a->cy - r, kind, a->sx, a->sy, a->ex, a->ey, 0) != 0)
        consider(a->cx, a->cy - r, e);
    }
  }
  return out.entity ? 1 : 0;
}

// The turn at the lowest point shows the contour's sense. A single circle counts as clockwise.
int contour_direction(const ContourNode& contour) {
  LowestPoint low;
  if (!lowest_contour_point(contour.entities, low)) return kDirectionUnknown;
  const EntityNode& e = *low.entity;
  const int kind = entity_kind(e.type);
  if (kind == kEntityCircle) return kDirectionClockwise;
  // If the lowest point is the arc's circle bottom rather than its start, the arc's own kind is
  // returned as the direction value.
  if (const auto* a = e.as<core::ArcData>(); a && is_arc_kind(kind) &&
                                             core::vector_length_sq(low.x - a->sx, low.y - a->sy) > 1e-6)
    return kind;
  // The head's predecessor wraps around to the tail, as the contour is closed.
  const EntityNode* before = e.prev ? e.prev : contour.entities.tail;
  Point2D out, in;
  if (!leaving_direction(e, out) || !arriving_direction(*before, in)) return kDirectionUnknown;
  // A horizontal edge at the lowest point decides by itself. Leaving toward +x means
  // counter-clockwise, as along the bottom of a square traced (0,0)->(10,0)->(10,10).
  if (kind == kEntityLine && std::fabs(out.y) < 1e-6) return out.x > 0 ? kDirectionCounterClockwise : kDirectionClockwise;
  if (entity_kind(before->type) == kEntityLine && std::fabs(in.y) < 1e-6)
    return in.x > 0 ? kDirectionCounterClockwise : kDirectionClockwise;
  // Otherwise the sign of in x out decides: a left turn means counter-clockwise. Collinear
  // tangents fall back to whichever neighbour is an arc.
  const int turn = core::cross_sign(in.x, in.y, out.x, out.y);
  if (turn > 0) return kDirectionCounterClockwise;
  if (turn < 0) return kDirectionClockwise;
  if (is_arc_kind(kind)) return kind;
  if (is_arc_kind(entity_kind(before->type))) return entity_kind(before->type);
  return kDirectionUnknown;
}

void reverse_contour(ContourNode& contour) {
  EntityList& l = contour.entities;
  EntityNode* e = l.head;
  while (e) {
    // next is read before the links are swapped.
    EntityNode* next = e->next;
    if (auto* ln = e->as<core::LineData>()) {
      std::swap(ln->x1, ln->x2);
      std::swap(ln->y1, ln->y2);
    } else if (auto* a = e->as<core::ArcData>()) {
      std::swap(a->sx, a->ex);
      std::swap(a->sy, a->ey);
      const int kind = entity_kind(e->type);
      // The arc's sense is flipped by stepping its type by one, so the clockwise and
      // counter-clockwise codes must stay adjacent. Circles and other kinds keep their data; only
      // their order changes.
      if (kind == kEntityArcCw) e->type = static_cast<std::int16_t>(e->type + 1);
      else if (kind == kEntityArcCcw) e->type = static_cast<std::int16_t>(e->type - 1);
    }
    std::swap(e->prev, e->next);
    e = next;
  }
  std::swap(l.head, l.tail);
  // The flag is set with OR, so reversing twice restores the geometry but leaves the flag set.
  contour.flags |= kContourReversed;
}

void classify_contours(PartRecord& part) {
  int closed = 0;
  for (ContourNode* c = part.contour_head; c; c = c->next)
    if (field_10_12(c->flags) == kContourClosed) ++closed;
  // With at most one closed contour, outer simply means closed.
  if (closed <= 1) {
    for (ContourNode* c = part.contour_head; c; c = c->next) {
      if (field_10_12(c->flags) == kContourClosed) c->flags |= kContourOuter;
      else c->flags &= ~kContourOuter;
    }
    return;
  }
  for (ContourNode* c = part.contour_head; c; c = c->next) {
    c->flags &= ~kContourOuter;
    if (field_10_12(c->flags) != kContourClosed) continue;
    // Each closed contour gets a fresh polygon and box. Only contours that yield a polygon become
    // outer candidates.
    free_entity_chain(c->polygon);
    contour_to_polygon(c->polygon, *c);
    if (c->polygon.count > 0) {
      c->flags |= kContourOuter;
      contour_entity_box(*c);
    }
  }
  for (ContourNode* u = part.contour_head; u; u = u->next) {
    // A candidate already cleared is skipped as a container. A contour boxed strictly inside any
    // remaining candidate and found inside it loses its outer flag, whatever its nesting depth.
    if (!(u->flags & kContourOuter)) continue;
    for (ContourNode* v = part.contour_head; v; v = v->next) {
      if (v == u || !(v->flags & kContourOuter)) continue;
      const bool holds = u->box[0] < v->box[0] && u->box[1] < v->box[1] && u->box[2] > v->box[2] && u->box[3] > v->box[3];
      if (holds && contour_inside(*u, *v)) v->flags &= ~kContourOuter;
    }
  }
  int outers = 0;
  for (ContourNode* c = part.contour_head; c; c = c->next)
    if (c->flags & kContourOuter) ++outers;
  if (outers > 1) part.flags |= kPartSeveralOuters;
  if (outers == 0) {
    ContourNode* best = nullptr;
    for (ContourNode* c = part.contour_head; c; c = c->next) {
      if (field_10_12(c->flags) != kContourClosed) continue;
      // The fallback needs a box both wider and taller than the best so far, which is stricter
      // than the "or" rule in mark_open_contours.
      if (!best || (box_width(*c) > box_width(*best) && box_height(*c) > box_height(*best))) best = c;
    }
    if (best) best->flags |= kContourOuter;
  }
}

// Raw sums, from which principal_axis derives the means and variances.
void MomentSums::add(double px, double py) {
  xx += px * px;
  yy += py * py;
  xy += px * py;
  x += px;
  y += py;
  ++count;
}

// A line longer than step is cut into n = round(len/step) equal pieces and the points between them
// are added. The end is always added; the start never is. Length 10 with step 3 gives n = 3,
// points at t = 1/3 and 2/3 plus the end, and a return of 3.
int sample_line_moments(const core::LineData& l, double step, MomentSums& sums) {
  int added = 0;
  const double len = core::vector_length(l.x2 - l.x1, l.y2 - l.y1);
  if (step > 0 && len > step) {
    const long n = static_cast<long>(round_half_up(len / step));
    for (long i = 1; i < n; ++i, ++added) {
      const double t = static_cast<double>(i) / static_cast<double>(n);
      sums.add(l.x1 + t * (l.x2 - l.x1), l.y1 + t * (l.y2 - l.y1));
    }
  }
  sums.add(l.x2, l.y2);
  return added + 1;
}

// Radii under 0.01 add nothing and return 0. The angle moves by len/n/r per piece, negated for
// clockwise. A quarter arc of r = 10 (len ≈ 15.71) with step 5 gives n = 3 and steps of 30°, two
// inner points plus the end.
int sample_arc_moments(int type, const core::ArcData& a, double step, MomentSums& sums) {
  const double r = core::vector_length(a.sx - a.cx, a.sy - a.cy);
  if (r < 0.01) return 0;
  int added = 0;
  const double len = arc_length(type, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy);
  const long n = step > 0 ? static_cast<long>(round_half_up(len / step)) : 0;
  if (len > step && n >= 2) {
    const double start = core::angle_0_2pi(a.sy - a.cy, a.sx - a.cx);
    const double da = (type == kEntityArcCw ? -1.0 : 1.0) * len / static_cast<double>(n) / r;
    for (long i = 1; i < n; ++i, ++added) {
      const double t = start + da * static_cast<double>(i);
      sums.add(a.cx + r * std::cos(t), a.cy + r * std::sin(t));
    }
  }
  sums.add(a.ex, a.ey);
  return added + 1;
}

void rotated_nest_extents(NestRecord& nest, double angle) {
  // The placement becomes a pure rotation, so the extents are those of the part rotated about the
  // origin.
  core::matrix_identity(nest.placement);
  core::matrix_rotate(angle, nest.placement);
  nest_extents_exact_types(nest);
}

void set_part_rotate(PartRecord& part, std::uint8_t rotate) {
  // The reader found the axis for the byte the part was read with.
  if (part.rotate == rotate) return;
  part.rotate = rotate;
  // Without loaded geometry or contours, only the byte changes. Extents that are inverted or NaN
  // leave the old size and axis as they were.
  if (!(part.flags & kPartGeometryLoaded) || !part.contour_head) return;
  double x0, y0, x1, y1;
  part_extents(part, x0, y0, x1, y1);
  if (!(x0 <= x1 && y0 <= y1)) return;
  part.min_x = x0, part.min_y = y0, part.width = x1 - x0, part.height = y1 - y0;
  // The axis is cleared first. principal_axis returns at once when rotate is 0, so the cleared
  // values then remain.
  part.axis_flag = 0;
  part.axis_angle = 0;
  part.major_x = part.major_y = part.minor_x = part.minor_y = 0;
  principal_axis(part);
}

void principal_axis(PartRecord& part) {
  if (!part.rotate) return;
  const ContourNode* outer = nullptr;
  for (const ContourNode* c = part.contour_head; c && !outer; c = c->next)
    if (c->flags & kContourOuter) outer = c;
  if (!outer) return;
  // Sampling step is 1% of the larger side. A zero size gives step 0, so only entity end points
  // are sampled.
  const double step = 0.01 * std::max(part.width, part.height);
  MomentSums s;
  for (const EntityNode* e = outer->entities.head; e; e = e->next) {
    const int kind = entity_kind(e->type);
    // Any circle in the outer contour leaves the axis unset.
    if (kind == kEntityCircle) return;
    if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) sample_line_moments(*l, step, s);
    else if (const auto* a = e->as<core::ArcData>(); a && is_arc_kind(kind)) sample_arc_moments(kind, *a, step, s);
  }
  if (s.count == 0) return;
  const double n = static_cast<double>(s.count);
  const double mx = s.x / n, my = s.y / n;
  const double sxx = s.xx / n - mx * mx, syy = s.yy / n - my * my, sxy = s.xy / n - mx * my;
  const double t = sxx + syy;
  // The eigenvalues of the covariance matrix are (t ± sqrt(disc))/2. disc can fall below 0 only
  // through rounding.
  const double disc = t * t - 4 * (sxx * syy - sxy * sxy);
  if (disc < 0) return;
  const auto axis = [&](double lambda) {
    const double d = sxx - lambda;
    Point2D v{1, 0};
    // The eigenvector solves (sxx-λ)vx + sxy·vy = 0 with vy = 1. It falls back to (1,0) when sxx ≈
    // λ, and to (0,1) when sxy ≈ 0.
    if (std::fabs(d) > 1e-5) v = std::fabs(sxy) >= 1e-5 ? Point2D{-sxy / d, 1} : Point2D{0, 1};
    Point2D u;
    core::normalize_vector(v.x, v.y, u);
    return u;
  };
  const Point2D major = axis((t + std::sqrt(disc)) / 2);
  const Point2D minor = axis((t - std::sqrt(disc)) / 2);
  part.major_x = major.x, part.major_y = major.y;
  part.minor_x = minor.x, part.minor_y = minor.y;
  const double theta = std::atan2(major.y, major.x);
  // Truncated degrees. Every negative angle, anything up to 10°, within 10° of 90°, or from 170°
  // up keeps the unrotated box. Only q in 11..79 or 101..169 goes on.
  const int q = static_cast<int>(theta * 57.29577951308232);
  if (q <= 10 || std::abs(q - 90) <= 10 || q >= 170) return;
  NestRecord nest;
  nest.part = &part;
  rotated_nest_extents(nest, -theta);
  const double w = nest.xmax - nest.xmin, h = nest.ymax - nest.ymin;
  const double area = part.width * part.height;
  // The rotated box is adopted only if it is over 30% smaller. A 10x10 part whose box rotates to
  // 8x8 gives (100-64)/100 = 0.36, so it is taken.
  if (area > 0 && (area - w * h) / area > 0.3) {
    part.axis_angle = theta;
    part.min_x = nest.xmin, part.min_y = nest.ymin;
    part.width = w, part.height = h;
    part.axis_flag = 1;
  }
}

}  // namespace nest
