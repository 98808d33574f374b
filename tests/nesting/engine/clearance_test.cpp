// Clearance geometry: entity-pair distances per pair of kinds against dense sampling, and the
// placed-part aggregates.
#include <gtest/gtest.h>

#include <memory>

#include "core/geometry/affine.h"
#include "core/support/linked_list.h"
#include "nesting/engine/parts/clearance.h"
#include "tests/nesting/engine/part_geometry_fixture.h"

namespace {

using namespace nest_test;
using Entity = std::unique_ptr<nest::EntityNode>;

// Takes ownership of the fixture's raw entity so each case frees it.
Entity line(double x1, double y1, double x2, double y2) { return Entity(line_entity(x1, y1, x2, y2)); }
Entity circle(double cx, double cy, double r) { return Entity(circle_entity(cx, cy, r)); }
// An arc by centre, radius and angles in degrees, counter-clockwise from a0 to a1 (clockwise from
// a1 to a0 when cw).
Entity arc(double cx, double cy, double r, double a0, double a1, bool cw = false) {
  // Degrees become radians, and the two ends are found on the circle. For cw the ends are swapped,
  // so both senses cover the same points from a0 counter-clockwise to a1.
  const double t0 = a0 * std::numbers::pi / 180, t1 = a1 * std::numbers::pi / 180;
  const Pt s{cx + r * std::cos(t0), cy + r * std::sin(t0)}, e{cx + r * std::cos(t1), cy + r * std::sin(t1)};
  // The clockwise arc runs from the a1 end back to the a0 end, around the same centre.
  return cw ? Entity(arc_entity(nest::kEntityArcCw, e.x, e.y, s.x, s.y, cx, cy))
            : Entity(arc_entity(nest::kEntityArcCcw, s.x, s.y, e.x, e.y, cx, cy));
}

// Least distance by sampling one entity finely against the other exactly, both ways.
double sampled(const nest::EntityNode& a, const nest::EntityNode& b) {
  // Starts far above any tested distance. The 0.002 step sets how closely this can match, hence
  // the 2e-3 tolerance in the tests that use it.
  double best = 1e100;
  for (const Pt& p : sample_entity(a, 0.002)) best = std::min(best, point_entity(p, b));
  for (const Pt& p : sample_entity(b, 0.002)) best = std::min(best, point_entity(p, a));
  return best;
}

// Each entity is made by a lambda, so every case builds and frees its own entities.
struct PairCase {
  const char* caption;
  std::function<Entity()> a, b;
  // -2 states no exact value: the case is checked against the sampling only.
  double expected;  // -1 crossing; 1e100 not measured; else checked against the sampling too
};

// Worked values: circles of radius 10 at 25 apart leave 25 - 20 = 5, and a radius-2 circle at 3
// inside one of radius 10 leaves 10 - 5 = 5. A segment from -2 to 3 on the x axis lies 10 - 3 = 7
// inside the circle. The arc from -60 to 60 reaches (10, 0) and the facing one reaches (20, 0), 10
// apart.
TEST(EntityDistance, PairsOfKindsAgainstSampling) {
  const std::vector<PairCase> cases = {
      {"parallel edges 2 apart", [] { return line(0, 0, 0, 10); }, [] { return line(2, 0, 2, 10); }, 2},
      {"edges meeting at a corner cross", [] { return line(0, 0, 10, 0); }, [] { return line(10, 0, 10, 10); }, -1},
      {"short edge facing the middle of a long one", [] { return line(4, 3, 6, 3); }, [] { return line(0, 0, 10, 0); }, 3},
      {"long edge facing a short one", [] { return line(0, 0, 10, 0); }, [] { return line(4, 3, 6, 3); }, 3},
      {"touching edges on one line give 0", [] { return line(0, 0, 10, 0); }, [] { return line(10, 0, 20, 0); }, 0},
      {"skew edges apart", [] { return line(0, 0, 10, 0); }, [] { return line(12, 1, 15, 5); }, std::hypot(2, 1)},
      {"degenerate segment", [] { return line(1, 1, 1, 1); }, [] { return line(0, 0, 10, 0); }, 1e100},
      {"circles 25 apart", [] { return circle(0, 0, 10); }, [] { return circle(25, 0, 10); }, 5},
      {"circles 20 apart touch", [] { return circle(0, 0, 10); }, [] { return circle(20, 0, 10); }, 0},
      {"circles 15 apart cross", [] { return circle(0, 0, 10); }, [] { return circle(15, 0, 10); }, -1},
      {"small circle inside a big one", [] { return circle(0, 0, 10); }, [] { return circle(3, 0, 2); }, 5},
      {"segment beside a circle", [] { return line(20, -5, 20, 5); }, [] { return circle(0, 0, 10); }, 10},
      {"segment inside a circle", [] { return line(-2, 0, 3, 0); }, [] { return circle(0, 0, 10); }, 7},
      {"segment through a circle", [] { return line(-20, 0, 0, 0); }, [] { return circle(0, 0, 10); }, -1},
      {"segment beside an arc", [] { return line(20, 0, 20, 20); }, [] { return arc(0, 0, 10, 0, 90); }, 10},
      {"segment through the centre, ending inside, facing the arc", [] { return line(-3, 0, 4, 0); },
       [] { return arc(0, 0, 10, -45, 45); }, 6},
      {"segment end pointing at the arc's inside", [] { return line(0, 15, 0, 12); }, [] { return arc(0, 0, 10, 45, 135); }, 2},
      {"segment across an arc", [] { return line(0, 0, 0, 20); }, [] { return arc(0, 0, 10, 45, 135, true); }, -1},
      {"full-circle arc measured as its circle", [] { return line(20, -5, 20, 5); }, [] { return arc(0, 0, 10, 0, 360); }, 10},
      {"arc end on the other arc's centre", [] { return arc(0, 0, 5, 0, 90); }, [] { return arc(5, 0, 3, 180, 270); }, -2},
      {"concentric arcs with overlapping sweeps", [] { return arc(0, 0, 10, 0, 90); }, [] { return arc(0, 0, 20, 45, 135); }, 10},
      {"concentric arcs with separate sweeps", [] { return arc(0, 0, 10, 0, 90); }, [] { return arc(0, 0, 20, 180, 270); }, -2},
      {"arcs facing each other", [] { return arc(0, 0, 10, -60, 60); }, [] { return arc(30, 0, 10, 120, 240); }, 10},
      {"arcs crossing", [] { return arc(0, 0, 10, -60, 60); }, [] { return arc(15, 0, 10, 120, 240, true); }, -1},
      {"arc turned away from a circle: its near end counts", [] { return arc(0, 0, 10, 100, 260); }, [] { return circle(30, 0, 5); }, -2},
      {"arc facing a circle", [] { return arc(0, 0, 10, -45, 45); }, [] { return circle(30, 0, 5); }, 15},
      {"arc inside a circle", [] { return arc(10, 0, 5, -30, 30); }, [] { return circle(0, 0, 20); }, 5},
      {"arc crossing a circle", [] { return arc(0, 0, 10, -45, 45); }, [] { return circle(10, 0, 3); }, -1},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.caption);
    const Entity a = c.a(), b = c.b();
    const double d = nest::entity_distance(*a, *b);
    // The distance must not depend on which entity comes first.
    EXPECT_NEAR(d, nest::entity_distance(*b, *a), 1e-12) << "order";
    // A crossing (-1) and an unmeasured pair (1e100) are exact codes. The sampling would give
    // about 0 for a crossing, so these cases skip it.
    if (c.expected == -1 || c.expected == 1e100) {
      EXPECT_EQ(d, c.expected);
      continue;
    }
    // An exact expected value is checked first. Every case but -1 and 1e100, -2 included, is then
    // held to the sampling as well.
    if (c.expected >= 0) {
      EXPECT_NEAR(d, c.expected, 1e-9);
    }
    EXPECT_NEAR(d, sampled(*a, *b), 2e-3);  // -2: the sampling alone decides
  }
}

// Heap-made so the test's unique_ptr owns it. The outer 0 to size square has the outer flag, and
// the inner rectangle from size / 4 to 3 size / 4 does not.
nest::PartRecord* square_part(double size) {
  auto* p = new nest::PartRecord;
  nest::ContourNode* c = rect_cw(0, 0, size, size, nest::kContourOuter);
  nest::append_contour(*p, c);
  nest::append_contour(*p, rect_cw(size / 4, size / 4, size * 3 / 4, size * 3 / 4));  // a hole: not measured
  return p;
}

// Only a translation: no turn and no mirror.
nest::NestRecord placed(nest::PartRecord* part, double dx, double dy) {
  nest::NestRecord n;
  n.part = part;
  core::matrix_translate(dx, dy, n.placement);
  return n;
}

TEST(NestClearance, PlacedOuterOutlines) {
  std::unique_ptr<nest::PartRecord> a(square_part(10)), big(square_part(100));
  struct Case {
    const char* caption;
    nest::NestRecord first, second;
    double expected;
  };
  // Square a spans 0 to 10, so at 12 the gap is 2. At 10 the two squares lie on one shared edge,
  // and that counts as crossing (-1). Inside the big square at x 5, the nearest outer edge is 5
  // away.
  const Case cases[] = {
      {"squares 2 apart", placed(a.get(), 0, 0), placed(a.get(), 12, 0), 2},
      {"squares edge to edge", placed(a.get(), 0, 0), placed(a.get(), 10, 0), -1},
      {"a square inside the big one's outline, clear of its edges", placed(big.get(), 0, 0), placed(a.get(), 5, 40), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(nest::nest_clearance(c.first, c.second), c.expected);
  }
  // A part with no contours gives the unmeasured code 1e100.
  nest::PartRecord bare;
  EXPECT_EQ(nest::nest_clearance(placed(&bare, 0, 0), placed(a.get(), 50, 0)), 1e100);
}

// A clockwise quarter arc from (0, 10) to (10, 0) around the origin, closed by its chord, is
// placed through mirror_x with kNestMirrored set. The copy from transform_contour is freed by
// free_transformed_contour.
TEST(NestClearance, MirroredPlacementSwapsArcSense) {
  nest::PartRecord part;
  nest::ContourNode* c = nest::new_contour();
  c->flags = nest::kContourOuter;
  nest::append_entity(*c, arc_entity(nest::kEntityArcCw, 0, 10, 10, 0, 0, 0));
  nest::append_entity(*c, line_entity(10, 0, 0, 10));
  nest::append_contour(part, c);
  nest::NestRecord n;
  n.part = &part;
  core::matrix_mirror_x(n.placement);
  n.flags |= nest::kNestMirrored;
  std::unique_ptr<nest::ContourNode, void (*)(nest::ContourNode*)> copy(nest::transform_contour(n, *c), nest::free_transformed_contour);
  ASSERT_EQ(copy->entities.count, 2);
  // The mirrored copy's arc is counter-clockwise, since mirroring reverses the turning sense.
  EXPECT_EQ(copy->entities.head->type, nest::kEntityArcCcw);
  const auto* a = copy->entities.head->as<core::ArcData>();
  // The mirrored arc still bulges away from its chord: a point beyond the chord is as far from it.
  const Entity probe = line(-20, 20, -20, 30);
  EXPECT_NEAR(nest::entity_distance(*copy->entities.head, *probe), sampled(*copy->entities.head, *probe), 2e-3);
  EXPECT_DOUBLE_EQ(a->sx, 0);
}

TEST(NestClearance, MarkedArcPiecesBecomeOneChord) {
  // A marked line followed by two marked arc pieces: one marked line to the last piece's end.
  nest::PartRecord part;
  nest::ContourNode* c = nest::new_contour();
  c->flags = nest::kContourOuter;
  nest::EntityNode* l = nest::new_entity(nest::kEntityLine | nest::kEntityMark16);
  *l->as<core::LineData>() = {0, 0, 10, 0};
  nest::append_entity(*c, l);
  // Each piece has its centre at the middle of its chord on y 0: half circles of radius 1, from 10
  // to 12 and from 12 to 14.
  for (auto [sx, ex] : {std::pair{10.0, 12.0}, {12.0, 14.0}}) {
    nest::EntityNode* a = nest::new_entity(nest::kEntityArcCw | nest::kEntityMark16);
    *a->as<core::ArcData>() = {sx, 0, ex, 0, (sx + ex) / 2, 0};
    nest::append_entity(*c, a);
  }
  nest::append_contour(part, c);
  const nest::NestRecord n = placed(&part, 100, 0);
  std::unique_ptr<nest::ContourNode, void (*)(nest::ContourNode*)> copy(nest::transform_contour(n, *c), nest::free_transformed_contour);
  ASSERT_EQ(copy->entities.count, 1);
  EXPECT_EQ(copy->entities.head->type, nest::kEntityLine | nest::kEntityMark16);
  // The marked line now ends at the last piece's end moved by the placement: 14 + 100 = 114.
  EXPECT_DOUBLE_EQ(copy->entities.head->as<core::LineData>()->x2, 114);
}

TEST(NestClearance, AgainstTheSelectedPartsWorkingCopies) {
  // Cleared first so that only the two selections made here are in the selection set, and cleared
  // again at the end so they do not reach later tests.
  plat::reset_all_state();
  std::unique_ptr<nest::PartRecord> a(square_part(10));
  nest::NestRecord on_sheet = placed(a.get(), 0, 0);
  for (double x : {20.0, 50.0}) {
    // Both nodes point at the same on-sheet record, but each gets its own working copy, at x 20
    // and at x 50.
    nest::SelectionNode* node = nest::append_selection(&on_sheet);
    node->working_copy = std::make_unique<nest::NestRecord>(placed(a.get(), x, 0));
  }
  std::unique_ptr<nest::ContourNode> probe(rect_cw(0, 0, 10, 10, nest::kContourOuter));
  // on_sheet at (0, 0) lies right on the probe, yet the answer is 10, the gap to the copy at 20 to
  // 30. So the working copies are measured, not the on-sheet record.
  EXPECT_EQ(nest::selection_clearance(*probe), 10);
  nest::selection_set().head->working_copy->placement.e = 5;
  // Moving the first working copy to 5 to 15 makes it overlap the probe, which gives -1.
  EXPECT_EQ(nest::selection_clearance(*probe), -1);
  plat::reset_all_state();
}

TEST(NearestEntityPair, PolygonListsAndCrossings) {
  // Polygon lists: a square's chords and a hole's chords.
  nest::ContourNode u, v;
  // u is the square 0 to 10, and v the rectangle x 2 to 9, y 2 to 8, with its right side 1 from
  // u's.
  for (auto [x1, y1, x2, y2] : {std::tuple{0.0, 0.0, 0.0, 10.0}, {0.0, 10.0, 10.0, 10.0}, {10.0, 10.0, 10.0, 0.0}, {10.0, 0.0, 0.0, 0.0}})
    core::link_at_tail(u.polygon, line_entity(x1, y1, x2, y2));
  for (auto [x1, y1, x2, y2] : {std::tuple{2.0, 2.0, 2.0, 8.0}, {2.0, 8.0, 9.0, 8.0}, {9.0, 8.0, 9.0, 2.0}, {9.0, 2.0, 2.0, 2.0}})
    core::link_at_tail(v.polygon, line_entity(x1, y1, x2, y2));
  const nest::EntityNode *eu = nullptr, *ev = nullptr;
  // u's right side is u's third entity. v's top, right and bottom sides all come within 1 of it,
  // and v's top, its second entity, is the one kept.
  ASSERT_EQ(nest::nearest_entity_pair(u, v, eu, ev), 1);
  // The right side, 1 from the hole; of the hole's three entities at that distance the first wins.
  EXPECT_EQ(eu, u.polygon.head->next->next);
  EXPECT_EQ(ev, v.polygon.head->next);
  EXPECT_DOUBLE_EQ(nest::entity_distance(*eu, *ev), 1);

  nest::ContourNode w;
  // w crosses u's left and right sides, so those pairs are passed over, and the nearest pair left
  // is w against u's top or bottom, 5 away.
  core::link_at_tail(w.polygon, line_entity(-5, 5, 15, 5));  // crosses two sides of u, misses none
  ASSERT_EQ(nest::nearest_entity_pair(u, w, eu, ev), 1);
  EXPECT_DOUBLE_EQ(nest::entity_distance(*eu, *ev), 5);
  nest::ContourNode empty;
  // A contour with no polygon finds no pair: the result is 0 and both pointers are set to null.
  EXPECT_EQ(nest::nearest_entity_pair(u, empty, eu, ev), 0);
  EXPECT_EQ(eu, nullptr);
  EXPECT_EQ(ev, nullptr);
}

}  // namespace

// The gap test of the pitch searches gives nest_clearance's answer for every placement of a table
// of pairs: lines, arcs and circles, turned and mirrored, at offsets that sweep through the gap.
TEST(OutlineClearance, SameAnswerAsNestClearance) {
  using nest_test::Piece;
  std::unique_ptr<nest::PartRecord> square(square_part(10));
  // A slot 40 x 10 with round ends.
  nest::PartRecord slot;
  // Two straight sides from x 5 to 35 on y 0 and y 10, joined by counter-clockwise half circles of
  // radius 5 around (35, 5) and (5, 5).
  nest::append_contour(slot, contour_of({5, 0}, {{nest::kEntityLine, {35, 0}, {}},
                                                 {nest::kEntityArcCcw, {35, 10}, {35, 5}},
                                                 {nest::kEntityLine, {5, 10}, {}},
                                                 {nest::kEntityArcCcw, {5, 0}, {5, 5}}},
                                         nest::kContourOuter));
  nest::PartRecord disc;
  nest::append_contour(disc, circle_contour(0, 0, 6, nest::kContourOuter));
  // The mirror goes into the matrix before the turn. kNestMirrored marks the record as mirrored.
  const auto turned = [](nest::PartRecord* part, double degrees, bool mirror) {
    nest::NestRecord n;
    n.part = part;
    if (mirror) {
      core::matrix_mirror_x(n.placement);
      n.flags |= nest::kNestMirrored;
    }
    core::matrix_rotate(degrees * std::numbers::pi / 180, n.placement);
    return n;
  };
  const struct {
    const char* caption;
    nest::NestRecord fixed, moving;
  } pairs[] = {
      {"square against square", turned(square.get(), 0, false), turned(square.get(), 0, false)},
      {"slot turned 30 degrees against a square", turned(&slot, 30, false), turned(square.get(), 0, false)},
      {"mirrored slot against a disc", turned(&slot, -60, true), turned(&disc, 0, false)},
      {"disc against disc", turned(&disc, 0, false), turned(&disc, 0, false)},
  };
  int checked = 0, kept = 0;
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.caption);
    for (double gap : {0.0, 2.0, 5.0}) {
      // A new OutlineClearance for each gap, used against every offset of the moving part.
      nest::OutlineClearance test(gap);
      // The moving part is swept from well left and below the fixed one to well past it.
      for (double dx = -30; dx <= 50; dx += 1.37) {
        for (double dy = -25; dy <= 30; dy += 1.73) {
          nest::NestRecord m = p.moving;
          m.placement.e += dx;
          m.placement.f += dy;
          const double d = nest::nest_clearance(p.fixed, m);
          // The gap is kept when the outlines do not cross and are at least the gap apart.
          const bool expected = d != nest::kClearanceCross && d >= gap;
          // Offsets within 1e-7 of the gap are left out.
          if (std::fabs(d - gap) < 1e-7) continue;  // on the gap itself either answer is fair
          ASSERT_EQ(test.keeps_gap(p.fixed, m), expected) << "gap " << gap << " at " << dx << "," << dy << ": " << d;
          ++checked;
          kept += expected;
        }
      }
    }
  }
  // The table reaches both answers plenty of times.
  EXPECT_GT(kept, 1000);
  EXPECT_GT(checked - kept, 1000);
}
