// Auto-bump of one part or a group: start checks, the hole check and the bump within a hole, the sheet bump.
#include "nesting/engine/autonest/auto_bump.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "nesting/engine/autonest/nest_run.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/clearance.h"
#include "platform/global_state.h"

namespace nest {
namespace {

constexpr int kMaxCandidates = 40;
constexpr double kBoxSlack = 0.01;
// Boxes moved onto an edge by a computed offset may miss it by rounding only.
constexpr double kEdgeRounding = 1e-9;
// Highest number of steps; the alternation stops far earlier, this only bounds a broken geometry.
constexpr int kMaxSteps = 100000;

bool is_hole(const ContourNode& c) {
  const int kind = field_10_12(c.flags);
  return !(c.flags & kContourOuter) && kind != kContourOpen && kind != kContourPoint;
}

// Crossing parity of a horizontal ray from (x, y) towards +X with the segment.
bool crosses(double x, double y, double x1, double y1, double x2, double y2) {
  if ((y1 > y) == (y2 > y)) return false;
  return x < x1 + (y - y1) * (x2 - x1) / (y2 - y1);
}

// Parity of the ray's crossings with one placed entity; arcs are cut into chords no more than
// 0.001 from the arc, which is far below any gap the outlines keep.
bool entity_parity(const EntityNode& e, double x, double y) {
  switch (entity_kind(e.type)) {
    case kEntityLine: {
      const auto* l = e.as<core::LineData>();
      return l && crosses(x, y, l->x1, l->y1, l->x2, l->y2);
    }
    case kEntityArcCw:
    case kEntityArcCcw: {
      const auto* a = e.as<core::ArcData>();
      if (!a) return false;
      const double r = std::hypot(a->sx - a->cx, a->sy - a->cy);
      if (r <= 0) return false;
      const double a0 = std::atan2(a->sy - a->cy, a->sx - a->cx), a1 = std::atan2(a->ey - a->cy, a->ex - a->cx);
      const double two_pi = 2 * std::numbers::pi;
      double sweep = entity_kind(e.type) == kEntityArcCcw ? a1 - a0 : a0 - a1;
      while (sweep <= 1e-12) sweep += two_pi;
      while (sweep > two_pi + 1e-12) sweep -= two_pi;
      if (entity_kind(e.type) == kEntityArcCw) sweep = -sweep;
      const double step = 2 * std::acos(std::max(-1.0, 1 - 0.001 / r));
      const int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 1e-6))), 4, 4096);
      bool parity = false;
      double px = a->sx, py = a->sy;
      for (int i = 1; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        const double qx = i == n ? a->ex : a->cx + r * std::cos(t), qy = i == n ? a->ey : a->cy + r * std::sin(t);
        parity ^= crosses(x, y, px, py, qx, qy);
        px = qx;
        py = qy;
      }
      return parity;
    }
    case kEntityCircle: {
      const auto* c = e.as<core::CircleData>();
      return c && std::hypot(x - c->cx, y - c->cy) < c->r;
    }
    default:
      return false;
  }
}

bool inside_placed(const ContourNode& placed, double x, double y) {
  bool parity = false;
  for (const EntityNode* e = placed.entities.head; e; e = e->next) parity ^= entity_parity(*e, x, y);
  return parity;
}

bool first_vertex(const ContourNode& placed, double& x, double& y) {
  const EntityNode* e = placed.entities.head;
  if (!e) return false;
  if (const auto* l = e->as<core::LineData>()) x = l->x1, y = l->y1;
  else if (const auto* a = e->as<core::ArcData>()) x = a->sx, y = a->sy;
  else if (const auto* c = e->as<core::CircleData>()) x = c->cx + c->r, y = c->cy;
  else return false;
  return true;
}

// Whether the point lies inside one of the owner's outer outlines and inside none of its holes.
bool on_material(const NestRecord& owner, double x, double y) {
  bool in_outer = false;
  for (const ContourNode* c = owner.part->contour_head; c && !in_outer; c = c->next) {
    if (!(c->flags & kContourOuter)) continue;
    PlacedContour p(transform_contour(owner, *c));
    in_outer = p && inside_placed(*p, x, y);
  }
  if (!in_outer) return false;
  for (const ContourNode* c = owner.part->contour_head; c; c = c->next) {
    if (!is_hole(*c)) continue;
    PlacedContour p(transform_contour(owner, *c));
    if (p && inside_placed(*p, x, y)) return false;
  }
  return true;
}

// Whether a vertex of one of b's outer outlines lies on a's material.
bool vertex_on_material(const NestRecord& a, const NestRecord& b) {
  for (const ContourNode* c = b.part->contour_head; c; c = c->next) {
    if (!(c->flags & kContourOuter)) continue;
    PlacedContour p(transform_contour(b, *c));
    double x = 0, y = 0;
    if (p && first_vertex(*p, x, y) && on_material(a, x, y)) return true;
  }
  return false;
}

double raised(double gap) { return gap <= 0.01 ? 0.01 : gap; }

struct Box {
  double xmin, ymin, xmax, ymax;
};
Box box_of(const NestRecord& n) { return {n.xmin, n.ymin, n.xmax, n.ymax}; }

// A direction seen as motion towards smaller "along" values: along = -sense * coordinate.
struct Direction {
  int axis;      // 0 X, 1 Y
  double sense;  // -1 towards smaller coordinates
  double along_lo(const Box& b) const {
    return axis == 0 ? (sense < 0 ? b.xmin : -b.xmax) : (sense < 0 ? b.ymin : -b.ymax);
  }
  double along_hi(const Box& b) const {
    return axis == 0 ? (sense < 0 ? b.xmax : -b.xmin) : (sense < 0 ? b.ymax : -b.ymin);
  }
  double cross_lo(const Box& b) const { return axis == 0 ? b.ymin : b.xmin; }
  double cross_hi(const Box& b) const { return axis == 0 ? b.ymax : b.xmax; }
  double along(double coordinate) const { return -sense * coordinate; }
  void move(NestRecord& n, double t) const {
    if (axis == 0) shift_nest_x(n, -sense * t);
    else shift_nest_y(n, -sense * t);
  }
  double translation(const NestRecord& n) const { return axis == 0 ? n.placement.e : n.placement.f; }
};

Direction direction_of(int code) {
  switch (code) {
    case kBumpLeft: return {0, -1};
    case kBumpRight: return {0, 1};
    case kBumpUp: return {1, 1};
    default: return {1, -1};
  }
}

struct Usable {
  Box box;
  // The usable edge ahead, in along coordinates.
  double edge(const Direction& d) const {
    return d.axis == 0 ? d.along(d.sense < 0 ? box.xmin : box.xmax) : d.along(d.sense < 0 ? box.ymin : box.ymax);
  }
};

Usable usable_rectangle() {
  const NestSettings& s = settings();
  const double gh = s.separate_gaps ? s.gap_x : s.nest_gap, gv = s.separate_gaps ? s.gap_y : s.nest_gap;
  const ExtentsRect r = usable_sheet(nest_run_settings(s), gh, gv);
  return {{r.xmin, r.ymin, r.xmax, r.ymax}};
}

double contact_gap(const Direction& d) {
  const NestSettings& s = settings();
  if (!s.separate_gaps) return raised(s.nest_gap);
  return raised(d.axis == 0 ? s.gap_x : s.gap_y);
}

bool obstacle(const NestRecord& n) { return n.part && nest_draw_state(n) != kDrawSelected; }

// The candidate marks of one step, cleared however the step ends.
struct Marks {
  std::vector<NestRecord*> marked;
  Marks() = default;
  Marks(const Marks&) = delete;
  Marks& operator=(const Marks&) = delete;
  void mark(NestRecord& n) {
    n.flags |= kNestBumpCandidate;
    marked.push_back(&n);
  }
  ~Marks() {
    for (NestRecord* n : marked) n->flags &= ~kNestBumpCandidate;
  }
};

enum class Step { kStill, kMoved, kRefused };

struct Hole {
  const NestRecord* owner;
  ContourNode* placed;  // owned by the caller
  Box box;
};

// Whether one placed outline keeps the gap to the hole's wall and lies on the hole's inside: keeping
// the gap alone would also accept an outline wholly outside the hole.
bool inside_hole(const ContourNode& placed, const Hole& hole, double q) {
  const double dist = contour_clearance(placed, *hole.placed);
  double x = 0, y = 0;
  return dist != kClearanceCross && dist >= q && first_vertex(placed, x, y) && inside_placed(*hole.placed, x, y);
}

bool outer_inside_hole(const NestRecord& n, const Hole& hole, double q) {
  for (const ContourNode* c = n.part->contour_head; c; c = c->next) {
    if (!(c->flags & kContourOuter)) continue;
    PlacedContour p(transform_contour(n, *c));
    return p && inside_hole(*p, hole, q);
  }
  return true;
}

struct Obstacle {
  NestRecord* nest;
  Box box;
};

// Empty boxes (minimum above maximum) and boxes with a NaN meet no band: every box test fails on them.
bool ordered_box(const Box& b) { return b.xmin <= b.xmax && b.ymin <= b.ymax; }
bool finite_box(const Box& b) {
  return std::isfinite(b.xmin) && std::isfinite(b.ymin) && std::isfinite(b.xmax) && std::isfinite(b.ymax);
}

// The current sheet's nest boxes in strips across each axis, kept from bump to bump while the sheet's
// nests stay as they were: a bump reads the strips its band crosses instead of the whole sheet.
class NestBoxIndex {
 public:
  // Made anew when the current sheet, its list or a box of its nests changed since it was built.
  void refresh() {
    const SheetRecord* sheet = current_sheet();
    if (built_ && sheet == sheet_ && sheet && sheet->nests.count == count_ && sheet->nests.head == head_ &&
        sheet->nests.tail == tail_ && nest_change_count() == changes_)
      return;
    build(sheet);
  }

  // The obstacles (in the sheet's order) whose extent across the given axis (0 X, 1 Y) may meet
  // [lo, hi]; the callers' own box tests decide.
  void near(int axis, double lo, double hi, std::vector<Obstacle>& out) const {
    out.clear();
    const Strips& st = strips_[axis];
    if (st.lists.empty()) return;
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) {
      // A box the strips cannot place: every nest, as a plain scan would see them.
      for (const Obstacle& o : all_)
        if (obstacle(*o.nest)) out.push_back(o);
      return;
    }
    // A band beyond the strips reads the outermost one: a box reaching to infinity lies there.
    const double last = static_cast<double>(st.lists.size() - 1);
    const auto strip = [&](double v) {
      return static_cast<std::size_t>(std::clamp(std::floor((v - st.origin) / st.step), 0.0, last));
    };
    const std::size_t s0 = strip(lo), s1 = strip(hi);
    if (s0 == s1) {
      for (std::uint32_t i : st.lists[s0])
        if (obstacle(*boxed_[i].nest)) out.push_back(boxed_[i]);
      return;
    }
    scratch_.clear();
    for (std::size_t k = s0; k <= s1; ++k) {
      const auto& list = st.lists[k];
      scratch_.insert(scratch_.end(), list.begin(), list.end());
    }
    std::sort(scratch_.begin(), scratch_.end());
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
    for (std::uint32_t i : scratch_)
      if (obstacle(*boxed_[i].nest)) out.push_back(boxed_[i]);
  }

 private:
  struct Strips {
    double origin = 0, step = 1;
    std::vector<std::vector<std::uint32_t>> lists;  // indices into boxed_, ascending
  };
  static constexpr std::size_t kMaxStrips = 4096;

  void build(const SheetRecord* sheet) {
    sheet_ = sheet;
    built_ = true;
    changes_ = nest_change_count();
    all_.clear();
    boxed_.clear();
    for (Strips& st : strips_) st.lists.clear();
    count_ = sheet ? sheet->nests.count : 0;
    head_ = sheet ? sheet->nests.head : nullptr;
    tail_ = sheet ? sheet->nests.tail : nullptr;
    if (!sheet) return;
    for (NestRecord* n = sheet->nests.head; n; n = n->next) {
      // From now on a new box of this nest makes the index stale.
      watch_nest_box(*n);
      if (!n->part) continue;
      all_.push_back({n, box_of(*n)});
      if (ordered_box(all_.back().box)) boxed_.push_back(all_.back());
    }
    if (boxed_.empty()) return;
    for (int axis = 0; axis < 2; ++axis) fill_strips(axis);
  }

  // Strips about as wide as the mean box, so that a box lies in one or two of them.
  void fill_strips(int axis) {
    Strips& st = strips_[axis];
    const auto lo_of = [axis](const Box& b) { return axis == 0 ? b.xmin : b.ymin; };
    const auto hi_of = [axis](const Box& b) { return axis == 0 ? b.xmax : b.ymax; };
    // The strips cover the finite boxes; an infinite box reaches the first or last strip.
    double lo = 0, hi = 0, sum = 0;
    std::size_t finite = 0;
    for (const Obstacle& o : boxed_) {
      if (!finite_box(o.box)) continue;
      lo = finite ? std::min(lo, lo_of(o.box)) : lo_of(o.box);
      hi = finite ? std::max(hi, hi_of(o.box)) : hi_of(o.box);
      sum += hi_of(o.box) - lo_of(o.box);
      ++finite;
    }
    const double range = hi - lo, mean = finite ? sum / static_cast<double>(finite) : 0;
    st.origin = lo;
    st.step = std::max({mean, range / kMaxStrips, 1e-6});
    if (!std::isfinite(st.step)) st.step = std::numeric_limits<double>::max();
    const double strips = std::floor(range / st.step) + 1;
    st.lists.resize(static_cast<std::size_t>(std::clamp(strips, 1.0, static_cast<double>(kMaxStrips))));
    const double last = static_cast<double>(st.lists.size() - 1);
    const auto strip = [&](double v) {
      return static_cast<std::size_t>(std::clamp(std::floor((v - st.origin) / st.step), 0.0, last));
    };
    for (std::uint32_t i = 0; i < boxed_.size(); ++i) {
      const std::size_t s1 = strip(hi_of(boxed_[i].box));
      for (std::size_t k = strip(lo_of(boxed_[i].box)); k <= s1; ++k) st.lists[k].push_back(i);
    }
  }

  bool built_ = false;
  const SheetRecord* sheet_ = nullptr;
  const NestRecord* head_ = nullptr;
  const NestRecord* tail_ = nullptr;
  int count_ = 0;
  std::uint64_t changes_ = 0;
  std::vector<Obstacle> all_;     // every nest with a part, in the sheet's order
  std::vector<Obstacle> boxed_;   // those whose box is not empty, in the sheet's order
  Strips strips_[2];
  mutable std::vector<std::uint32_t> scratch_;
};

NestBoxIndex& box_index() { return plat::state<NestBoxIndex>(); }

// The bumped object: one nest, or the working copies of the selected nests.
struct Mover {
  std::vector<NestRecord*> nests;
  Box box{0, 0, 0, 0};
  bool group = false;
  // The obstacles near the band of the step at hand, read from the sheet's box index.
  std::vector<Obstacle> obstacles;

  void gather_obstacles() { box_index().refresh(); }
  // Obstacles whose extent across the axis (0 X, 1 Y) may meet [lo, hi].
  const std::vector<Obstacle>& near(int axis, double lo, double hi) {
    box_index().near(axis, lo, hi, obstacles);
    return obstacles;
  }

  void move(const Direction& d, double t) {
    for (NestRecord* n : nests) d.move(*n, t);
    const double shift = -d.sense * t;
    if (d.axis == 0) box.xmin += shift, box.xmax += shift;
    else box.ymin += shift, box.ymax += shift;
  }
  double translation(const Direction& d) const { return d.translation(*nests.front()); }
  bool keeps_gap(const NestRecord& other, double q) const {
    for (const NestRecord* n : nests)
      if (!nests_keep_gap(*n, other, q)) return false;
    return true;
  }
  bool keeps_gap(const std::vector<NestRecord*>& list, double q) const {
    for (const NestRecord* p : list)
      if (!keeps_gap(*p, q)) return false;
    return true;
  }
  bool in_hole(const Hole& hole, double q) const {
    for (const NestRecord* n : nests)
      if (!outer_inside_hole(*n, hole, q)) return false;
    return true;
  }
};

// Takes the marked nests (marked in the sheet's order): those in the way, and those ahead within one
// moving length of the nearest edge; the others lose their mark.
std::vector<NestRecord*> candidates(const Marks& marks, const Direction& d, double lead, double width, double nearest) {
  std::vector<NestRecord*> list;
  for (NestRecord* p : marks.marked) {
    const double hi = d.along_hi(box_of(*p));
    if (list.size() < kMaxCandidates && (hi >= lead || nearest - hi <= width)) list.push_back(p);
    else p->flags &= ~kNestBumpCandidate;
  }
  return list;
}

// Bisection between the valid offset 0 and the trial offset; the mover ends at the valid end.
template <class Valid>
void bisect(Mover& m, const Direction& d, double trial, double s, Valid valid) {
  double good = 0, bad = trial;
  while (std::abs(bad - good) > s) {
    const double mid = (good + bad) / 2;
    m.move(d, mid - good);
    if (valid()) {
      good = mid;
    } else {
      m.move(d, good - mid);
      bad = mid;
    }
  }
}

Step sheet_step(Mover& m, const Direction& d, int k, const Usable& u) {
  const NestSettings& st = settings();
  const double q = contact_gap(d), s = 0.1 * q;
  const double widen = st.separate_gaps ? 0.0 : st.nest_gap;
  const double lead = d.along_lo(m.box), trail = d.along_hi(m.box), width = trail - lead;
  const double band_lo = d.cross_lo(m.box) - widen, band_hi = d.cross_hi(m.box) + widen;
  const double edge = u.edge(d);
  double nearest = edge;
  Marks marks;
  for (const Obstacle& o : m.near(1 - d.axis, band_lo, band_hi)) {
    NestRecord* p = o.nest;
    const Box& pb = o.box;
    if (!(d.cross_lo(pb) + kBoxSlack < band_hi && d.cross_hi(pb) - kBoxSlack > band_lo)) continue;
    if (!(d.along_lo(pb) + kBoxSlack < trail)) continue;
    marks.mark(*p);
    if (d.along_hi(pb) <= lead) nearest = std::max(nearest, d.along_hi(pb));
  }
  const std::vector<NestRecord*> list = candidates(marks, d, lead, width, nearest);
  if (list.empty()) {
    if (lead - edge > s) {
      m.move(d, edge - lead);
      return Step::kMoved;
    }
    return Step::kStill;
  }
  const double start = m.translation(d);
  const bool in_the_way =
      std::any_of(list.begin(), list.end(), [&](NestRecord* p) { return d.along_hi(box_of(*p)) >= lead; });
  if (!in_the_way && lead - nearest >= q) {
    m.move(d, nearest + q - lead);
  } else if (k == 0 && !m.keeps_gap(list, q)) {
    return Step::kRefused;
  }
  const double now = d.along_lo(m.box);
  // A group searches one length less two gaps and keeps a gap to the usable edge.
  const double trial = m.group ? std::max(-(width - 2 * q), edge + q - now) : std::max(-width, edge - now);
  if (trial >= 0 || std::abs(trial) <= s) return Step::kStill;
  bisect(m, d, trial, s, [&] { return m.keeps_gap(list, q); });
  return m.translation(d) != start ? Step::kMoved : Step::kStill;
}

Step hole_step(Mover& m, const Direction& d, int k, const Hole& hole) {
  const double q = contact_gap(d), s = 0.1 * q;
  const NestSettings& st = settings();
  const double widen = st.separate_gaps ? 0.0 : st.nest_gap;
  const double lead = d.along_lo(m.box), trail = d.along_hi(m.box), width = trail - lead;
  const double band_lo = d.cross_lo(m.box) - widen, band_hi = d.cross_hi(m.box) + widen;
  const double wall = d.along_lo(hole.box);
  double nearest = wall;
  Marks marks;
  for (const Obstacle& o : m.near(1 - d.axis, band_lo, band_hi)) {
    NestRecord* p = o.nest;
    if (p == hole.owner) continue;
    const Box& pb = o.box;
    const bool within = pb.xmin >= hole.box.xmin && pb.xmax <= hole.box.xmax && pb.ymin >= hole.box.ymin &&
                        pb.ymax <= hole.box.ymax;
    if (!within || !(d.cross_lo(pb) < band_hi && d.cross_hi(pb) > band_lo) || !(d.along_lo(pb) <= trail)) continue;
    marks.mark(*p);
    if (d.along_hi(pb) <= lead) nearest = std::max(nearest, d.along_hi(pb));
  }
  const std::vector<NestRecord*> list = candidates(marks, d, lead, width, nearest);
  const auto valid = [&] { return m.keeps_gap(list, q) && m.in_hole(hole, q); };
  if (k == 0 && !valid()) return Step::kRefused;
  const double start = m.translation(d);
  const double trial = list.empty() ? wall - lead : nearest - lead - width;
  if (std::abs(trial) <= s) return Step::kStill;
  bisect(m, d, trial, s, valid);
  return m.translation(d) != start ? Step::kMoved : Step::kStill;
}

// The two directions in turn until a step brings no movement; 0 when the start is refused.
template <class StepFn>
int step_sequence(StepFn step) {
  const NestSettings& s = settings();
  for (int k = 0; k < kMaxSteps; ++k) {
    if (k >= 1 && (s.bump_first == s.bump_second || (k > 1 && s.separate_gaps))) return 1;
    const int code = k % 2 == 0 ? s.bump_first : s.bump_second;
    if (code == kBumpNone) return 1;
    const Step r = step(direction_of(code), k);
    if (r == Step::kRefused) return 0;
    if (r == Step::kStill) return 1;
  }
  return 1;
}

int sheet_bump(Mover& m) {
  const Usable u = usable_rectangle();
  if (m.box.xmin < u.box.xmin - kEdgeRounding || m.box.xmax > u.box.xmax + kEdgeRounding ||
      m.box.ymin < u.box.ymin - kEdgeRounding || m.box.ymax > u.box.ymax + kEdgeRounding)
    return 0;
  return step_sequence([&](const Direction& d, int k) { return sheet_step(m, d, k, u); });
}

bool contains(const Box& outer, const Box& inner) {
  return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && outer.xmax >= inner.xmax && outer.ymax >= inner.ymax;
}
bool contains_strictly(const Box& outer, const Box& inner) {
  return outer.xmin < inner.xmin && outer.ymin < inner.ymin && outer.xmax > inner.xmax && outer.ymax > inner.ymax;
}
bool overlaps_strictly(const Box& a, const Box& b) {
  return a.xmin < b.xmax && b.xmin < a.xmax && a.ymin < b.ymax && b.ymin < a.ymax;
}

int contour_count(const PartRecord& part) {
  int n = 0;
  for (const ContourNode* c = part.contour_head; c; c = c->next) ++n;
  return n;
}

// The hole check of one nest or of the group: -1 in no hole, 0 on overlap, 1 bumped within a hole.
int hole_check(Mover& m) {
  const NestSettings& s = settings();
  const double gap = raised(s.separate_gaps ? std::max(s.gap_x, s.gap_y) : s.nest_gap);
  // A box holding the mover, or overlapping the group's box, meets its Y extent.
  const std::vector<Obstacle> near = m.near(1, m.box.ymin, m.box.ymax);
  for (const Obstacle& o : near) {
    NestRecord* n = o.nest;
    // Boxes first: counting contours walks the part's list.
    if (m.group ? !overlaps_strictly(o.box, m.box) : !contains(o.box, m.box)) continue;
    if (contour_count(*n->part) <= 1) continue;
    if (!m.keeps_gap(*n, gap)) return 0;
    for (const ContourNode* c = n->part->contour_head; c; c = c->next) {
      if (!is_hole(*c)) continue;
      PlacedContour placed(transform_contour(*n, *c));
      if (!placed) continue;
      Box hb{0, 0, 0, 0};
      entity_list_extents(placed->entities, hb.xmin, hb.ymin, hb.xmax, hb.ymax);
      if (m.group ? !contains_strictly(hb, m.box) : !contains(hb, m.box)) continue;
      const Hole hole{n, placed.get(), hb};
      return step_sequence([&](const Direction& d, int k) { return hole_step(m, d, k, hole); });
    }
  }
  return -1;
}

Mover single(NestRecord& n) {
  Mover m;
  m.nests.push_back(&n);
  m.box = box_of(n);
  return m;
}

Mover selection_group() {
  Mover m;
  m.group = true;
  m.box = {1e20, 1e20, -1e20, -1e20};
  const SelectionSet& set = selection_set();
  for (SelectionNode* s = set.head; s; s = s->next) {
    NestRecord* copy = s->working_copy.get();
    if (!copy || !copy->part) continue;
    nest_extents(*copy);
    m.nests.push_back(copy);
    m.box = {std::min(m.box.xmin, copy->xmin), std::min(m.box.ymin, copy->ymin), std::max(m.box.xmax, copy->xmax),
             std::max(m.box.ymax, copy->ymax)};
  }
  return m;
}

// Runs the overlap check, then the sheet bump when the mover lies in no hole; a refusal puts every
// moved nest back where it was dropped.
template <class OverlapCheck>
int bump(Mover& m, OverlapCheck overlap_check) {
  std::vector<NestRecord> before;
  for (const NestRecord* n : m.nests) before.push_back(*n);
  int result = overlap_check();
  if (result == -1) {
    m.gather_obstacles();
    result = sheet_bump(m);
  }
  if (result == 0) {
    for (std::size_t i = 0; i < m.nests.size(); ++i) {
      m.nests[i]->placement = before[i].placement;
      m.nests[i]->xmin = before[i].xmin, m.nests[i]->ymin = before[i].ymin;
      m.nests[i]->xmax = before[i].xmax, m.nests[i]->ymax = before[i].ymax;
      note_box_change(*m.nests[i]);
    }
  }
  return result;
}

}  // namespace

bool nests_keep_gap(const NestRecord& a, const NestRecord& b, double q) {
  if (!a.part || !b.part) return true;
  const double d = nest_clearance(a, b);
  if (d == kClearanceCross || d < q) return false;
  // Containment needs overlapping boxes; the point tests are spared for parts apart.
  if (a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax) return true;
  return !vertex_on_material(a, b) && !vertex_on_material(b, a);
}

int overlap_check_nest(NestRecord& moving) {
  if (!moving.part) return -1;
  Mover m = single(moving);
  m.gather_obstacles();
  return hole_check(m);
}

int auto_bump_nest(NestRecord& moving) {
  if (!current_sheet() || !moving.part) return 0;
  nest_extents(moving);
  Mover m = single(moving);
  return bump(m, [&] { return overlap_check_nest(moving); });
}

int overlap_check_selection() {
  Mover m = selection_group();
  if (m.nests.empty()) return -1;
  m.gather_obstacles();
  return hole_check(m);
}

int auto_bump_selection() {
  Mover m = selection_group();
  if (!current_sheet() || m.nests.empty()) return 0;
  return bump(m, [] { return overlap_check_selection(); });
}

}  // namespace nest
