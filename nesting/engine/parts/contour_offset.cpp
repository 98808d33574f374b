// Contour offset: per-entity offsets, the walk with its backward crossing scan, corner joins and
// the removal of the loops an offset leaves.
#include "nesting/engine/parts/contour_offset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/support/linked_list.h"
#include "nesting/engine/geometry/arc_geometry.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/contour_analysis.h"

namespace nest {
namespace {

using core::Point2D;

struct OffsetEntity {
  int kind = 0;  // 1 line, 2 clockwise arc, 3 counter-clockwise arc
  Point2D s, e, c;
};

struct OffsetState {
  int side = kOffsetLeft;
  double d = 0;
};

double dist_sq(const Point2D& a, const Point2D& b) { return core::vector_length_sq(a.x - b.x, a.y - b.y); }
using core::unit_vector;

// Moves both ends by d along the line's normal, which is (-dy, dx)/len for the left side and its
// negative for the right. Example: (0,0)-(10,0) with d=2 on the left gives k=0.2 and m=(0,2), so
// the result is (0,2)-(10,2). A distance below 0.00001 returns an unmoved copy, so a zero-length
// line fails only when there is a real distance to apply.
bool offset_line(const core::LineData& l, const OffsetState& st, OffsetEntity& out) {
  out.kind = kEntityLine;
  out.s = {l.x1, l.y1};
  out.e = {l.x2, l.y2};
  if (std::fabs(st.d) < 0.00001) return true;
  const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  const double len = core::vector_length(dx, dy);
  if (len < 0.00001) return false;
  const double k = st.d / len;
  const Point2D m = st.side == kOffsetLeft ? Point2D{-dy * k, dx * k} : Point2D{dy * k, -dx * k};
  out.s = {out.s.x + m.x, out.s.y + m.y};
  out.e = {out.e.x + m.x, out.e.y + m.y};
  return true;
}

// On the left side every arc that is not clockwise moves toward its centre. On the right side only
// clockwise arcs do.
bool arc_shrinks(int kind, int side) { return side == kOffsetLeft ? kind != kEntityArcCw : kind == kEntityArcCw; }

// Keeps the centre and slides each end along its radius by d. The radius is measured at the end
// point. Example: a counter-clockwise arc of radius 10 offset 2 to the left shrinks, so k=0.2 and
// the start (10,0) about (0,0) becomes (8,0). A growing arc gets k=-0.2, which gives (12,0). A
// shrinking arc fails when d reaches its radius, within 0.00001.
bool offset_arc(int kind, const core::ArcData& a, const OffsetState& st, OffsetEntity& out) {
  out.kind = kind;
  out.s = {a.sx, a.sy};
  out.e = {a.ex, a.ey};
  out.c = {a.cx, a.cy};
  if (std::fabs(st.d) < 0.00001) return true;
  const double r = core::vector_length(a.ex - a.cx, a.ey - a.cy);
  if (r < 0.00001) return false;
  const bool shrinks = arc_shrinks(kind, st.side);
  if (shrinks && (std::fabs(st.d - r) < 0.00001 || st.d > r)) return false;
  const double k = (shrinks ? 1.0 : -1.0) * st.d / r;
  out.s = {out.s.x - k * (out.s.x - out.c.x), out.s.y - k * (out.s.y - out.c.y)};
  out.e = {out.e.x - k * (out.e.x - out.c.x), out.e.y - k * (out.e.y - out.c.y)};
  return true;
}

// Fails for any kind other than a line or an arc, and when the entity's data cannot be read as
// that kind.
bool offset_entity(const EntityNode& e, const OffsetState& st, OffsetEntity& out) {
  const int kind = entity_kind(e.type);
  if (kind == kEntityLine) {
    const auto* l = e.as<core::LineData>();
    return l && offset_line(*l, st, out);
  }
  if (is_arc_kind(kind)) {
    const auto* a = e.as<core::ArcData>();
    return a && offset_arc(kind, *a, st, out);
  }
  return false;
}

// Whether two offset entities share a point.
bool offsets_cross(const OffsetEntity& a, const OffsetEntity& b) {
  Point2D p1, p2;
  if (a.kind == kEntityLine && b.kind == kEntityLine) return nest::intersect_segments(a.s, a.e, b.s, b.e, p1) != 0;
  if (a.kind == kEntityLine) return nest::intersect_segment_arc(a.s, a.e, b.kind, b.s, b.e, b.c, p1, p2) != 0;
  if (b.kind == kEntityLine) return nest::intersect_segment_arc(b.s, b.e, a.kind, a.s, a.e, a.c, p1, p2) != 0;
  return nest::intersect_arcs(a.kind, a.s, a.e, a.c, b.kind, b.s, b.e, b.c, p1, p2) != 0;
}

// An axis-aligned box, with (x0,y0) as its low corner and (x1,y1) as its high corner.
struct OffsetBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A little larger than the entity, so that the crossing tests' end tolerances stay inside.
OffsetBox offset_box(const OffsetEntity& o) {
  OffsetBox b;
  if (o.kind == kEntityLine) {
    b = {std::min(o.s.x, o.e.x), std::min(o.s.y, o.e.y), std::max(o.s.x, o.e.x), std::max(o.s.y, o.e.y)};
  } else {
    arc_extents(o.kind, o.s.x, o.s.y, o.e.x, o.e.y, o.c.x, o.c.y, b.x0, b.y0, b.x1, b.y1);
    // The arc's box rules skip tiny or degenerate arcs; their whole circle is a safe bound.
    const double r = core::vector_length(o.s.x - o.c.x, o.s.y - o.c.y);
    // The end points are added as well, so the box always holds the arc's own ends.
    b.x0 = std::min({b.x0, o.s.x, o.e.x});
    b.y0 = std::min({b.y0, o.s.y, o.e.y});
    b.x1 = std::max({b.x1, o.s.x, o.e.x});
    b.y1 = std::max({b.y1, o.s.y, o.e.y});
    if (r < 1e-6) b = {o.c.x - r, o.c.y - r, o.c.x + r, o.c.y + r};
  }
  // Each side grows by 1e-4.
  constexpr double kPad = 1e-4;
  return {b.x0 - kPad, b.y0 - kPad, b.x1 + kPad, b.y1 + kPad};
}

// Boxes that only touch on an edge still count as meeting.
bool boxes_meet(const OffsetBox& a, const OffsetBox& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

// The crossing scan asks for the latest entity whose offset crosses the current one. Entities whose
// boxes do not meet cannot cross, so a grid of boxes hands the scan only the few that may, and the
// answer is the same as walking every entity back from the end.
class CrossingIndex {
 public:
  // Keeps references to both vectors, so they must outlive the index. Boxes are built only for
  // entities that offset. all_ is the union of those boxes.
  CrossingIndex(const std::vector<OffsetEntity>& off, const std::vector<char>& ok) : off_(off), ok_(ok) {
    const int n = static_cast<int>(off.size());
    boxes_.resize(n);
    stamp_.assign(n, 0);
    bool any = false;
    for (int i = 0; i < n; ++i) {
      if (!ok[i]) continue;
      boxes_[i] = offset_box(off[i]);
      if (!any) all_ = boxes_[i];
      all_ = {std::min(all_.x0, boxes_[i].x0), std::min(all_.y0, boxes_[i].y0), std::max(all_.x1, boxes_[i].x1),
              std::max(all_.y1, boxes_[i].y1)};
      any = true;
    }
    // With fewer than 64 entities, or with none that offset, every query walks the range directly.
    linear_ = n < 64 || !any;
    if (linear_) return;
    // Builds a grid of floor(sqrt(n)) cells per axis, so 100 entities give a 10 by 10 grid. The
    // 1e-9 floor on the cell size keeps the division finite when all boxes lie on one line.
    side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    cw_ = std::max((all_.x1 - all_.x0) / side_, 1e-9);
    ch_ = std::max((all_.y1 - all_.y0) / side_, 1e-9);
    cells_.resize(static_cast<std::size_t>(side_) * side_);
    for (int i = 0; i < n; ++i) {
      if (!ok[i]) continue;
      int cx0, cy0, cx1, cy1;
      cell_range(boxes_[i], cx0, cy0, cx1, cy1);
      // An entity whose box covers more than 64 cells goes into wide_ instead of filling each
      // cell. Every grid query then checks wide_.
      if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 64) {
        wide_.push_back(i);
        continue;
      }
      for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x) cells_[static_cast<std::size_t>(y) * side_ + x].push_back(i);
    }
  }

  // The highest index in [lo, hi] whose offset crosses `cur`; -1 when none does.
  int latest_crossing(const OffsetEntity& cur, int lo, int hi) {
    // An empty range, such as lo=pos+2 past hi at the end of the walk, finds nothing.
    if (lo > hi) return -1;
    const OffsetBox q = offset_box(cur);
    if (!linear_) {
      int cx0, cy0, cx1, cy1;
      cell_range(q, cx0, cy0, cx1, cy1);
      // The grid is used only when the query covers at most 4*side cells, which is 40 cells for a
      // 10 by 10 grid. Larger queries fall back to the backward walk below.
      if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) <= 4 * side_) {
        // A fresh tick lets an entity that is listed in several cells be tested only once per
        // query. No stamp needs clearing.
        ++tick_;
        found_.clear();
        const auto take = [&](int i) {
          if (i < lo || i > hi || stamp_[i] == tick_) return;
          stamp_[i] = tick_;
          if (boxes_meet(q, boxes_[i])) found_.push_back(i);
        };
        for (int i : wide_) take(i);
        for (int y = cy0; y <= cy1; ++y)
          for (int x = cx0; x <= cx1; ++x)
            for (int i : cells_[static_cast<std::size_t>(y) * side_ + x]) take(i);
        // Sorting the candidates from high to low makes the first crossing found the highest
        // index. That is the same answer the backward walk gives.
        std::sort(found_.begin(), found_.end(), std::greater<int>());
        for (int i : found_)
          if (offsets_cross(cur, off_[i])) return i;
        return -1;
      }
    }
    for (int i = hi; i >= lo; --i)
      if (ok_[i] && offsets_cross(cur, off_[i])) return i;
    return -1;
  }

 private:
  // Maps a box to cell indices relative to all_. Parts of a query box outside all_ clamp to the
  // border cells.
  void cell_range(const OffsetBox& b, int& cx0, int& cy0, int& cx1, int& cy1) const {
    const auto clampi = [&](double v) { return std::clamp(static_cast<int>(std::floor(v)), 0, side_ - 1); };
    cx0 = clampi((b.x0 - all_.x0) / cw_);
    cx1 = clampi((b.x1 - all_.x0) / cw_);
    cy0 = clampi((b.y0 - all_.y0) / ch_);
    cy1 = clampi((b.y1 - all_.y0) / ch_);
  }

  const std::vector<OffsetEntity>& off_;
  const std::vector<char>& ok_;
  std::vector<OffsetBox> boxes_;
  OffsetBox all_;
  bool linear_ = true;
  int side_ = 1;
  double cw_ = 1, ch_ = 1;
  std::vector<std::vector<int>> cells_;
  std::vector<int> wide_;
  // The tick of the last query that visited each entity.
  std::vector<int> stamp_;
  std::vector<int> found_;
  int tick_ = 0;
};

// ---- Appending to the result ----

bool append_offset(EntityList& out, const OffsetEntity& o) {
  // A line shorter than 1e-4 is skipped but still counts as appended. An arc is appended as it
  // stands. False is returned only when a new entity cannot be made.
  if (o.kind == kEntityLine) return append_line_entity(out, o.s.x, o.s.y, o.e.x, o.e.y) != 0;
  EntityNode* e = new_entity(o.kind);
  if (!e) return false;
  *e->as<core::ArcData>() = {o.s.x, o.s.y, o.e.x, o.e.y, o.c.x, o.c.y};
  core::link_at_tail(out, e);
  return true;
}

bool append_segment(EntityList& out, const Point2D& a, const Point2D& b) {
  return append_line_entity(out, a.x, a.y, b.x, b.y) != 0;
}

// ---- Corner joins ----

// Direction of travel of an arc at a point of its circle.
Point2D arc_travel(int kind, const Point2D& c, const Point2D& p) {
  // The radius direction turned a quarter to the right for clockwise arcs and to the left
  // otherwise. Example: with the centre at the origin and p=(1,0), a counter-clockwise arc travels
  // (0,1).
  const Point2D r = unit_vector(p.x - c.x, p.y - c.y);
  return kind == kEntityArcCw ? Point2D{r.y, -r.x} : Point2D{-r.y, r.x};
}

enum class Rule { keep, lines_meet, line_circle, circles_meet, tangents_meet, extend };

struct Corner {
  bool straight = false, reversal = false, inside = false;
  double cos = 0;
};

// For a line, u and w are its direction. For an arc they are the radius direction at the joint.
// The mixed cases rotate the dot and cross products by the quarter turn between radius and travel,
// so c and s end up as the cosine and sine of the turn between the two directions of travel.
// Example: for a clockwise arc into a line, travel (u.y,-u.x) gives c=-cross and s=dot. Values
// within 0.01 are snapped to zero first, so nearly straight joints count as straight or as
// reversals. A turn toward the offset side is inside.
Corner classify_corner(const OffsetEntity& cur, const OffsetEntity& next, int side) {
  const Point2D u = cur.kind == kEntityLine ? unit_vector(cur.e.x - cur.s.x, cur.e.y - cur.s.y)
                                            : unit_vector(cur.e.x - cur.c.x, cur.e.y - cur.c.y);
  const Point2D w = next.kind == kEntityLine ? unit_vector(next.e.x - next.s.x, next.e.y - next.s.y)
                                             : unit_vector(next.s.x - next.c.x, next.s.y - next.c.y);
  double dot = u.x * w.x + u.y * w.y;
  double cross = u.x * w.y - u.y * w.x;
  if (std::fabs(dot) < 0.01) dot = 0;
  if (std::fabs(cross) < 0.01) cross = 0;
  const int a = cur.kind, b = next.kind;
  double c, s;
  if (a == b) {
    c = dot, s = cross;
  } else if ((a == kEntityArcCw && b == kEntityLine) || (a == kEntityLine && b == kEntityArcCcw)) {
    c = -cross, s = dot;
  } else if ((a == kEntityArcCcw && b == kEntityLine) || (a == kEntityLine && b == kEntityArcCw)) {
    c = cross, s = -dot;
  } else {
    c = -dot, s = -cross;
  }
  Corner k;
  k.cos = c;
  k.straight = s == 0 && c > 0;
  k.reversal = s == 0 && c < 0;
  k.inside = side == kOffsetLeft ? s > 0 : s < 0;
  return k;
}

bool arc_grows(int kind, int side) { return !arc_shrinks(kind, side); }

// Straight joints keep both entities. Inside corners intersect the two offsets. Outside turns of
// less than 90 degrees meet lines at their crossing, or else at tangent lines. Right angles meet
// lines, extend arc pairs, and meet tangents only from a clockwise arc into a line. Sharper
// outside turns extend. Reversals choose by which arcs grow on this side.
Rule corner_rule(const OffsetEntity& cur, const OffsetEntity& next, int side) {
  const Corner k = classify_corner(cur, next, side);
  const bool l1 = cur.kind == kEntityLine, l2 = next.kind == kEntityLine;
  const bool both_lines = l1 && l2, both_arcs = !l1 && !l2;
  if (k.straight) return Rule::keep;
  if (k.reversal) {
    if (both_lines) return Rule::extend;
    if (!both_arcs) {
      const int arc_kind = l1 ? next.kind : cur.kind;
      return arc_grows(arc_kind, side) ? Rule::line_circle : Rule::extend;
    }
    const bool g1 = arc_grows(cur.kind, side), g2 = arc_grows(next.kind, side);
    if (cur.kind == next.kind) return g1 && g2 ? Rule::circles_meet : Rule::extend;
    const double r1 = core::vector_length(cur.e.x - cur.c.x, cur.e.y - cur.c.y);
    const double r2 = core::vector_length(next.s.x - next.c.x, next.s.y - next.c.y);
    const double growing = g1 ? r1 : r2, shrinking = g1 ? r2 : r1;
    // For opposite arcs that fold back, the circles are intersected only when the growing arc's
    // radius is the smaller one.
    return growing < shrinking ? Rule::circles_meet : Rule::extend;
  }
  if (k.inside) return both_lines ? Rule::lines_meet : both_arcs ? Rule::circles_meet : Rule::line_circle;
  if (k.cos > 0) return both_lines ? Rule::lines_meet : Rule::tangents_meet;
  if (k.cos == 0) {
    if (both_lines) return Rule::lines_meet;
    if (both_arcs) return Rule::extend;
    return cur.kind == kEntityArcCw && l2 ? Rule::tangents_meet : Rule::extend;
  }
  return Rule::extend;
}

// Of two meeting points, the one the join takes (see the line-and-circle rule).
Point2D pick_meeting(int n, const Point2D& p1, const Point2D& p2, const OffsetEntity& arc, const OffsetEntity& cur,
                     const OffsetEntity& next) {
  // Without a meeting point the join falls back to next's start. With two points, one lying on the
  // arc is preferred; when both do, the one nearer cur's end wins, and p2 takes ties.
  if (n == 0) return next.s;
  if (n == 1) return p1;
  const bool on1 = nest::point_on_arc(p1.x, p1.y, arc.kind, arc.s.x, arc.s.y, arc.e.x, arc.e.y) != 0;
  const bool on2 = nest::point_on_arc(p2.x, p2.y, arc.kind, arc.s.x, arc.s.y, arc.e.x, arc.e.y) != 0;
  if (!on1) return p2;
  if (!on2) return p1;
  return dist_sq(p2, cur.e) <= dist_sq(p1, cur.e) ? p2 : p1;
}

// The infinite line through the entity's ends. It is false when line_through_points cannot build
// one.
bool offset_line(const OffsetEntity& o, core::Line2D& l) {
  return core::line_through_points(o.s.x, o.s.y, o.e.x, o.e.y, l) != 0;
}

// When either line cannot be built or the lines do not cross, cur is appended unchanged and next
// keeps its start.
bool join_lines_meet(OffsetEntity& cur, OffsetEntity& next, EntityList& out) {
  core::Line2D a, b;
  Point2D x;
  if (!offset_line(cur, a) || !offset_line(next, b) || !core::intersect_lines(a.a, a.b, a.c, b.a, b.b, b.c, x))
    return append_offset(out, cur);
  // cur ends at X even when X lies near its start: kept whole, cur would run back into the part
  // as a spike (a wall of a notch narrower than the gap does so).
  cur.e = x;
  if (!append_offset(out, cur)) return false;
  if (dist_sq(x, next.e) < 0.01) next.e = next.s;
  next.s = x;
  return true;
}

// The arc's radius is taken at the joint point. The infinite line is intersected with the arc's
// full circle. Both cur's end and next's start move to the chosen point, but only cur is appended;
// next is appended when it becomes cur.
bool join_line_circle(OffsetEntity& cur, OffsetEntity& next, EntityList& out) {
  const OffsetEntity& line = cur.kind == kEntityLine ? cur : next;
  const OffsetEntity& arc = cur.kind == kEntityLine ? next : cur;
  const Point2D at = cur.kind == kEntityLine ? next.s : cur.e;
  const double r = core::vector_length(at.x - arc.c.x, at.y - arc.c.y);
  core::Line2D l;
  Point2D p1, p2;
  int n = 0;
  if (offset_line(line, l)) n = core::intersect_line_circle(l.a, l.b, l.c, arc.c.x, arc.c.y, r, p1, p2);
  const Point2D x = pick_meeting(n, p1, p2, arc, cur, next);
  cur.e = x;
  next.s = x;
  return append_offset(out, cur);
}

// Intersects the full circles of both arcs. cur serves as the arc for the on-arc test in
// pick_meeting.
bool join_circles_meet(OffsetEntity& cur, OffsetEntity& next, EntityList& out) {
  const double r1 = core::vector_length(cur.e.x - cur.c.x, cur.e.y - cur.c.y);
  const double r2 = core::vector_length(next.s.x - next.c.x, next.s.y - next.c.y);
  Point2D p1, p2;
  const int n = core::intersect_circles(cur.c.x, cur.c.y, r1, next.c.x, next.c.y, r2, p1, p2);
  const Point2D x = pick_meeting(n, p1, p2, cur, cur, next);
  cur.e = x;
  next.s = x;
  return append_offset(out, cur);
}

// T1: the point d along cur's travel from its end; T2: d against next's travel from its start.
// False for an arc whose radius is below 0.00001.
bool tangent_point_after(const OffsetEntity& cur, double d, Point2D& t) {
  // Only arcs reach here, so the radius is measured from the centre.
  if (core::vector_length(cur.e.x - cur.c.x, cur.e.y - cur.c.y) < 0.00001) return false;
  if (std::fabs(d) < 0.00001) {
    t = cur.e;
    return true;
  }
  // The tangent direction at cur's end, scaled by d.
  const Point2D dir = arc_travel(cur.kind, cur.c, cur.e);
  t = {cur.e.x + d * dir.x, cur.e.y + d * dir.y};
  return true;
}
bool tangent_point_before(const OffsetEntity& next, double d, Point2D& t) {
  if (core::vector_length(next.s.x - next.c.x, next.s.y - next.c.y) < 0.00001) return false;
  if (std::fabs(d) < 0.00001) {
    t = next.s;
    return true;
  }
  const Point2D dir = arc_travel(next.kind, next.c, next.s);
  t = {next.s.x - d * dir.x, next.s.y - d * dir.y};
  return true;
}

// For an arc, a tangent line is built through its joint end and T1 or T2. For a line, the line
// itself is used. The corner is where these lines cross. An arc keeps its end, and straight
// bridges reach the corner. A line is trimmed or extended to the corner instead. If the lines are
// parallel, cur is appended alone.
bool join_tangents_meet(OffsetEntity& cur, OffsetEntity& next, EntityList& out, double d) {
  Point2D t1 = cur.e, t2 = next.s;
  if (cur.kind != kEntityLine && !tangent_point_after(cur, d, t1)) return false;
  if (next.kind != kEntityLine && !tangent_point_before(next, d, t2)) return false;
  core::Line2D a, b;
  Point2D x;
  const bool la = cur.kind == kEntityLine ? offset_line(cur, a) : core::line_through_points(cur.e.x, cur.e.y, t1.x, t1.y, a) != 0;
  const bool lb =
      next.kind == kEntityLine ? offset_line(next, b) : core::line_through_points(next.s.x, next.s.y, t2.x, t2.y, b) != 0;
  if (!la || !lb || !core::intersect_lines(a.a, a.b, a.c, b.a, b.b, b.c, x)) return append_offset(out, cur);
  if (cur.kind != kEntityLine && next.kind == kEntityLine) {
    next.s = x;
    return append_offset(out, cur) && append_segment(out, cur.e, x);
  }
  if (cur.kind == kEntityLine) {
    cur.e = x;
    return append_offset(out, cur) && append_segment(out, x, next.s);
  }
  return append_offset(out, cur) && append_segment(out, cur.e, x) && append_segment(out, x, next.s);
}

// Each side is carried d beyond the joint along its travel, along the line itself or along the
// arc's tangent, and the two ends are bridged with straight segments. Example: a line (0,2)-(10,2)
// with d=2 ends at p=(12,2). An arc keeps its end and gets a segment out to T1. With d near zero
// the points stay at the joint, and the zero-length bridges are skipped by append_line_entity.
bool join_extend(OffsetEntity& cur, OffsetEntity& next, EntityList& out, double d) {
  const bool small = std::fabs(d) < 0.00001;
  Point2D p = cur.e, q = next.s, t1 = cur.e, t2 = next.s;
  if (cur.kind == kEntityLine) {
    const double len = core::vector_length(cur.e.x - cur.s.x, cur.e.y - cur.s.y);
    if (len < 0.00001) return false;
    if (!small) p = {cur.e.x + d * (cur.e.x - cur.s.x) / len, cur.e.y + d * (cur.e.y - cur.s.y) / len};
  } else if (!tangent_point_after(cur, d, t1)) {
    return false;
  }
  if (next.kind == kEntityLine) {
    const double len = core::vector_length(next.e.x - next.s.x, next.e.y - next.s.y);
    if (len < 0.00001) return false;
    if (!small) q = {next.s.x - d * (next.e.x - next.s.x) / len, next.s.y - d * (next.e.y - next.s.y) / len};
  } else if (!tangent_point_before(next, d, t2)) {
    return false;
  }
  if (cur.kind == kEntityLine) {
    cur.e = p;
    if (!append_offset(out, cur)) return false;
    if (next.kind == kEntityLine) {
      next.s = q;
      return append_segment(out, p, q);
    }
    return append_segment(out, p, t2) && append_segment(out, t2, next.s);
  }
  if (!append_offset(out, cur) || !append_segment(out, cur.e, t1)) return false;
  if (next.kind == kEntityLine) {
    next.s = q;
    return append_segment(out, t1, q);
  }
  return append_segment(out, t1, t2) && append_segment(out, t2, next.s);
}

// Appends cur (trimmed or extended) and any connecting lines; may move next's start. False when an
// extension or tangent point cannot be computed: nothing is appended then.
bool join_offset_entities(OffsetEntity& cur, OffsetEntity& next, EntityList& out, const OffsetState& st) {
  switch (corner_rule(cur, next, st.side)) {
    case Rule::keep: return append_offset(out, cur);
    case Rule::lines_meet: return join_lines_meet(cur, next, out);
    case Rule::line_circle: return join_line_circle(cur, next, out);
    case Rule::circles_meet: return join_circles_meet(cur, next, out);
    case Rule::tangents_meet: return join_tangents_meet(cur, next, out, st.d);
    case Rule::extend: return join_extend(cur, next, out, st.d);
  }
  // Reached only for a value outside the enumeration.
  return false;
}

// ---- Loop removal ----

Point2D seg_start(const EntityNode* e) {
  // Gives the origin for an entity that is neither a line nor an arc.
  if (const auto* l = e->as<core::LineData>()) return {l->x1, l->y1};
  if (const auto* a = e->as<core::ArcData>()) return {a->sx, a->sy};
  return {};
}
Point2D seg_end(const EntityNode* e) {
  if (const auto* l = e->as<core::LineData>()) return {l->x2, l->y2};
  if (const auto* a = e->as<core::ArcData>()) return {a->ex, a->ey};
  return {};
}
void set_start(EntityNode* e, const Point2D& p) {
  if (auto* l = e->as<core::LineData>()) l->x1 = p.x, l->y1 = p.y;
  if (auto* a = e->as<core::ArcData>()) a->sx = p.x, a->sy = p.y;
}
void set_end(EntityNode* e, const Point2D& p) {
  if (auto* l = e->as<core::LineData>()) l->x2 = p.x, l->y2 = p.y;
  if (auto* a = e->as<core::ArcData>()) a->ex = p.x, a->ey = p.y;
}

// Loop removal treats each entity as the chord between its ends, so an arc is tested by its end
// points only.
bool segment_boxes_touch(const Point2D& a0, const Point2D& a1, const Point2D& b0, const Point2D& b1) {
  return std::min(a0.x, a1.x) <= std::max(b0.x, b1.x) && std::min(b0.x, b1.x) <= std::max(a0.x, a1.x) &&
         std::min(a0.y, a1.y) <= std::max(b0.y, b1.y) && std::min(b0.y, b1.y) <= std::max(a0.y, a1.y);
}

// Treated as one line when the two implicit lines have a determinant below 1e-8 and constants
// within 0.0001.
bool on_one_line(const Point2D& a0, const Point2D& a1, const Point2D& b0, const Point2D& b1) {
  core::Line2D la, lb;
  if (!core::line_through_points(a0.x, a0.y, a1.x, a1.y, la) || !core::line_through_points(b0.x, b0.y, b1.x, b1.y, lb))
    return false;
  if (std::fabs(la.b * lb.a - la.a * lb.b) >= 1e-8) return false;
  return std::fabs(la.c - lb.c) <= 0.0001;
}

// Removes `count` entries from `start` on, wrapping past the end; returns how many were removed
// before index `keep` (so the caller can find it again).
int erase_run(std::vector<EntityNode*>& v, int start, int count, int keep) {
  const int n = static_cast<int>(v.size());
  int before = 0;
  std::vector<char> gone(n, 0);
  for (int k = 0; k < count; ++k) gone[(start + k) % n] = 1;
  std::vector<EntityNode*> kept;
  kept.reserve(n);
  for (int i = 0; i < n; ++i) {
    if (gone[i]) {
      delete v[i];
      if (i < keep) ++before;
    } else {
      kept.push_back(v[i]);
    }
  }
  v.swap(kept);
  return before;
}

// For each entity A, looks ahead up to 100 entities, wrapping past the end. The search starts two
// places on, so A's direct neighbour is never tested. Lists of three entities or fewer are left
// alone.
void remove_offset_loops(EntityList& list) {
  std::vector<EntityNode*> v;
  for (EntityNode* e = list.head; e; e = e->next) v.push_back(e);
  if (v.size() <= 3) return;
  // The list is rebuilt from v at the end; detach the nodes now.
  list.head = list.tail = nullptr;
  list.count = 0;
  int a = 0;
  while (a < static_cast<int>(v.size())) {
    const int n = static_cast<int>(v.size());
    // The window leaves out A, its neighbour and the entity before A, so the search never wraps
    // back onto A.
    const int window = std::min(n - 3, 100);
    if (window < 1) break;
    bool again = false, finished = false;
    for (int k = 1; k <= window; ++k) {
      const int b = (a + 1 + k) % n;
      const Point2D a0 = seg_start(v[a]), a1 = seg_end(v[a]), b0 = seg_start(v[b]), b1 = seg_end(v[b]);
      if (!segment_boxes_touch(a0, a1, b0, b1)) continue;
      // Pieces on one line follow their own two rules; others are cut where they cross or touch.
      Point2D x;
      const bool collinear = on_one_line(a0, a1, b0, b1);
      bool cut;
      if (collinear) {
        // On a shared line, A keeps its own end as the cut point and B starts there.
        cut = nest::point_on_segment(a1.x, a1.y, b0.x, b0.y, b1.x, b1.y) == 3;
        x = a1;
      } else {
        cut = nest::intersect_segments(a0, a1, b0, b1, x) != 0;
      }
      if (cut) {
        set_end(v[a], x);
        set_start(v[b], x);
        EntityNode* bn = v[b];
        // Everything strictly between A and B is deleted. Because the run can wrap past the end,
        // A's index drops by the number of entries removed before it.
        a -= erase_run(v, a + 1, k, a);
        // Where B stands now: right after A.
        const int bi = static_cast<int>(std::find(v.begin(), v.end(), bn) - v.begin());
        // A B that is now shorter than 1e-4 is removed as well. The same A is then tested again.
        if (dist_sq(seg_start(bn), seg_end(bn)) < 1e-8) a -= erase_run(v, bi, 1, a);
        again = true;
        break;
      }
      // Collinear pieces that meet end to start within 1e-5 double back on themselves. A, B and
      // everything between are dropped, which empties the list when that covers all entries. The
      // scan ends if B was last and otherwise resumes at the entity after B.
      if (collinear && (dist_sq(a1, b0) < 1e-10 || dist_sq(a0, b1) < 1e-10)) {
        const bool b_was_last = b == n - 1;
        EntityNode* after = v[(b + 1) % n];
        const int removed = k + 2;
        if (removed >= n) {
          erase_run(v, 0, n, 0);
          finished = true;
          break;
        }
        erase_run(v, a, removed, 0);
        if (b_was_last) {
          finished = true;
          break;
        }
        a = static_cast<int>(std::find(v.begin(), v.end(), after) - v.begin());
        again = true;
        break;
      }
    }
    if (finished) break;
    if (!again) ++a;
  }
  // The nodes' links are cleared before they are relinked in the new order.
  for (EntityNode* e : v) {
    e->prev = e->next = nullptr;
    core::link_at_tail(list, e);
  }
}

// Rotates the list in place so that it begins at its longest line or arc (the first of equals).
void start_at_longest_entity(ContourNode& c) {
  EntityNode* best = nullptr;
  double best_len = -1;
  for (EntityNode* e = c.entities.head; e; e = e->next) {
    double len = 0;
    const int kind = entity_kind(e->type);
    if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
      len = core::vector_length(l->x2 - l->x1, l->y2 - l->y1);
    } else if (const auto* a = e->as<core::ArcData>(); a && is_arc_kind(kind)) {
      len = arc_length(kind, a->sx, a->sy, a->ex, a->ey, a->cx, a->cy);
    }
    if (len > best_len) best_len = len, best = e;
  }
  if (!best || best == c.entities.head) return;
  // Join the list into a ring and open it before the longest entity.
  EntityList& l = c.entities;
  l.tail->next = l.head;
  l.head->prev = l.tail;
  l.tail = best->prev;
  l.head = best;
  l.tail->next = nullptr;
  l.head->prev = nullptr;
}

// An outer circle grows by d and a hole shrinks by d. A hole closes when 2d reaches r-0.01: with
// r=10, d=5 gives 10 >= 9.99, which leaves the result empty, while d=4 gives r=6. Any circle
// returns 1, even with an empty result.
int offset_circle_contour(ContourNode& result, const ContourNode& source, double d) {
  const EntityNode* e = source.entities.head;
  const auto* circle = e ? e->as<core::CircleData>() : nullptr;
  if (!circle) return 0;
  double r;
  if (source.flags & kContourOuter) {
    r = circle->r + d;
  } else {
    if (2 * d >= circle->r - 0.01) return 1;  // the hole closes up
    r = circle->r - d;
  }
  EntityNode* n = new_entity(kEntityCircle);
  if (!n) return 1;
  *n->as<core::CircleData>() = {circle->cx, circle->cy, r};
  core::link_at_tail(result.entities, n);
  return 1;
}

}  // namespace

// A positive dot product of (p-s) and (p-e) puts p outside the segment's span. Otherwise p is near
// when its distance to the line is under 0.01. Example: with s=(0,0) and e=(10,0), p=(5,0.005)
// gives -25 and then 0.005, so it is near, while p=(11,0) gives 11, so it is not.
int point_near_segment(double px, double py, double sx, double sy, double ex, double ey) {
  if ((px - sx) * (px - ex) + (py - sy) * (py - ey) > 0) return 0;
  core::Line2D l;
  if (!core::line_through_points(sx, sy, ex, ey, l)) return core::vector_length(px - sx, py - sy) < 0.01 ? 1 : 0;
  return core::point_line_distance(px, py, l.a, l.b, l.c) < 0.01 ? 1 : 0;
}

void free_entity_chain(EntityList& list) { list.clear(); }

// Lines shorter than 1e-4 are skipped, yet 1 is still returned. 0 means only that no entity could
// be made.
int append_line_entity(EntityList& list, double x1, double y1, double x2, double y2) {
  if (core::vector_length_sq(x2 - x1, y2 - y1) < 1e-8) return 1;
  EntityNode* e = new_entity(kEntityLine);
  if (!e) return 0;
  *e->as<core::LineData>() = {x1, y1, x2, y2};
  core::link_at_tail(list, e);
  return 1;
}

// Clears the result, then offsets each entity on its own. The source itself may be rotated to
// start at its longest entity unless its head carries kEntityMark16. Returns 0 only when no entity
// offsets. Holes can come back empty.
int offset_contour(ContourNode& result, ContourNode& source, int side, double distance) {
  free_entity_chain(result.entities);
  const OffsetState st{side, distance};
  if (source.flags & kContourCircle) return offset_circle_contour(result, source, distance);
  if (settings().env.auto_select_long_entity == 1 && source.entities.head &&
      !(source.entities.head->type & kEntityMark16))
    start_at_longest_entity(source);

  std::vector<const EntityNode*> src;
  for (const EntityNode* e = source.entities.head; e; e = e->next) src.push_back(e);
  const int n = static_cast<int>(src.size());
  std::vector<OffsetEntity> off(n);
  std::vector<char> ok(n, 0);
  for (int i = 0; i < n; ++i) ok[i] = offset_entity(*src[i], st, off[i]) ? 1 : 0;

  int pos = 0;
  while (pos < n && !ok[pos]) ++pos;
  if (pos == n) return 0;
  OffsetEntity cur = off[pos];
  const OffsetEntity first_copy = cur;
  OffsetEntity first = first_copy;
  bool walked = false;  // some entity after the first took part
  CrossingIndex index(off, ok);
  EntityList& out = result.entities;

  // Walks forward from the current entity. It jumps to the latest later entity whose offset
  // crosses the current one, which skips whatever lies between, and otherwise steps to the next
  // entity that offsets.
  while (pos < n - 1) {
    // The last entity is searched only from the one before it, so earlier entities jump at most to
    // n-2. Example: with n=10 and pos=0 the search covers 2..8.
    const int from = pos == n - 2 ? n - 1 : n - 2;
    int next_i = index.latest_crossing(cur, pos + 2, from);
    if (next_i < 0) {
      if (ok[pos + 1]) {
        next_i = pos + 1;
      } else {
        // The entity after the current one drops out: the nearest later one that offsets is next.
        for (int j = pos + 2; j <= from && next_i < 0; ++j)
          if (ok[j]) next_i = j;
        if (next_i < 0) {
          // No later entity offsets, so the walk ends with cur unjoined.
          pos = from;
          continue;
        }
      }
    }
    OffsetEntity next = off[next_i];
    walked = true;
    // When cur's start lies on next within 0.01, cur is dropped without output and next takes
    // over. next starts at cur's start unless that start is within 0.1 of next's end.
    if (point_near_segment(cur.s.x, cur.s.y, next.s.x, next.s.y, next.e.x, next.e.y)) {
      if (dist_sq(cur.s, next.e) > 0.01) next.s = cur.s;
      cur = next;
      pos = next_i;
      continue;
    }
    // A failed join appends nothing and keeps cur, so cur is joined to a later entity and next is
    // skipped.
    if (join_offset_entities(cur, next, out, st)) cur = next;
    pos = next_i;
  }

  // Close the outline on the first offset entity. A contour with a single offsettable entity keeps
  // that entity alone: there is nothing to join it to.
  if (!walked) {
    append_offset(out, cur);
  } else {
    // The closing join may move first's start. The first line of the output is made to start
    // there, so the outline closes.
    if (!join_offset_entities(cur, first, out, st)) append_offset(out, cur);
    if (out.head && entity_kind(out.head->type) == kEntityLine) set_start(out.head, first.s);
  }
  remove_offset_loops(out);
  // For a hole, an offset that comes out counter-clockwise is discarded, leaving the result empty.
  if (!(source.flags & kContourOuter) && out.head && contour_direction(result) == kDirectionCounterClockwise)
    free_entity_chain(out);
  return 1;
}

}  // namespace nest
