// Part envelope, scan-line area and centroid, the polygon of a contour and the chord merge.
#include <gtest/gtest.h>

#include <memory>

#include "nesting/engine/parts/part_envelope.h"
#include "tests/nesting/engine/part_geometry_fixture.h"

namespace {

using nest::kContourOuter;
using namespace nest_test;

// Allocates the part on the heap and appends the contours in the order given, so the first becomes
// contour_head and a second one is contour_head->next; the caller owns the result, which every
// test here wraps in a unique_ptr.
nest::PartRecord* envelope_part_of(std::vector<nest::ContourNode*> contours) {
  auto* p = new nest::PartRecord;
  for (nest::ContourNode* c : contours) nest::append_contour(*p, c);
  return p;
}

class PartEnvelopeTest : public GeometryTest {};

TEST_F(PartEnvelopeTest, AreaAndCentroidByScanLines) {
  struct Case {
    const char* caption;
    std::function<nest::PartRecord*()> part;
    double area, cx, cy, tolerance;
  };
  // Expected values: the hole case is 100 x 50 less 20 x 20, 5000 - 400 = 4600; the L-shape is 40
  // x 80 plus 80 x 40, 3200 + 3200 = 6400, with centroid halfway between (20, 40) and (80, 20),
  // that is (50, 30); the circle allows 0.5 around pi x 100; the last case lists its ring
  // clockwise, so its shoelace area is negated to come out positive.
  const std::vector<Case> cases = {
      {"100 x 50 rectangle", [] { return envelope_part_of({rect_cw(0, 0, 100, 50, kContourOuter)}); }, 5000, 50, 25, 1e-9},
      {"rectangle with a centred 20 x 20 hole", [] { return envelope_part_of({rect_cw(0, 0, 100, 50, kContourOuter), rect_cw(40, 15, 60, 35)}); },
       4600, 50, 25, 1e-9},
      {"L-shape", [] { return envelope_part_of({polygon_contour({{0, 0}, {0, 80}, {40, 80}, {40, 40}, {120, 40}, {120, 0}}, kContourOuter)}); },
       6400, 50, 30, 1e-9},
      {"circle of radius 10", [] { return envelope_part_of({circle_contour(5, 5, 10, kContourOuter)}); }, 314.159, 5, 5, 0.5},
      {"a vertex on a scan line that the contour passes through, as its first point",
       [] { return envelope_part_of({polygon_contour({{80, 10.5}, {100, 0}, {0, 0}, {0, 120}, {100, 120}}, kContourOuter)}); },
       ring_area({{0, 0}, {100, 0}, {80, 10.5}, {100, 120}, {0, 120}}), -1, -1, 0.5},
      {"a vertex on a scan line where the contour turns back",
       [] { return envelope_part_of({polygon_contour({{0, 0}, {0, 120}, {100, 120}, {60, 10.5}, {100, 60}, {100, 0}}, kContourOuter)}); },
       -ring_area({{0, 0}, {0, 120}, {100, 120}, {60, 10.5}, {100, 60}, {100, 0}}), -1, -1, 0.5},
  };
  // Each case builds a fresh part, so no flag or list from an earlier case carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<nest::PartRecord> part(c.part());
    double area = 0;
    ASSERT_EQ(nest::scanline_area(nest::kAreaOfContours, *part, area), 1);
    EXPECT_NEAR(area, c.area, c.tolerance);
    // A negative cx marks the vertex cases, where only the area is checked.
    if (c.cx < 0) continue;
    double cx = 0, cy = 0;
    ASSERT_EQ(nest::scanline_centroid(*part, cx, cy), 1);
    EXPECT_NEAR(cx, c.cx, 1e-6);
    EXPECT_NEAR(cy, c.cy, 1e-6);
  }
}

TEST_F(PartEnvelopeTest, PerforatedPlateKeepsEveryCrossing) {
  // 600 holes across one row: scan lines through them meet 1202 edges. Holes come first in the
  // list, so a short crossing buffer would drop the outline's crossings.
  std::vector<nest::ContourNode*> contours;
  // Hole i is centred at x = 2i + 1, so the 600 holes run from x = 0.5 to 1199.5 along y = 10 with
  // a gap of 1 between them, all inside the 1200 x 20 outline appended last.
  for (int i = 0; i < 600; ++i) contours.push_back(circle_contour(1 + 2 * i, 10, 0.5));
  contours.push_back(rect_cw(0, 0, 1200, 20, kContourOuter));
  std::unique_ptr<nest::PartRecord> part(envelope_part_of(contours));
  double area = 0;
  ASSERT_EQ(nest::scanline_area(nest::kAreaOfContours, *part, area), 1);
  // Expected is 24000 less 600 x pi x 0.25, about 23528.8; the tolerance is 0.2 % of the outline,
  // 48, for the scan-line approximation of the round holes.
  EXPECT_NEAR(area, 24000 - 600 * std::numbers::pi * 0.25, 24000 * 0.002);
}

// The outline grows by half the gap on each side while the hole shrinks by the whole gap: gap 3
// gives a 103 x 53 envelope less a 17 x 17 hole, 5459 - 289 = 5170; gap 6 leaves a 14 x 14 hole,
// under 3 x 6 = 18, which is dropped, so the envelope is 106 x 56 = 5936.
TEST_F(PartEnvelopeTest, EnvelopeByNestGap) {
  struct Case {
    const char* caption;
    double gap;
    double hole_width;  // of the hole's outline; 0 when the hole is dropped
    double envelope_area;
    double tolerance;  // the hole's edges fall between scan lines: up to one strip of its width
  };
  const Case cases[] = {
      {"gap 3: the hole shrinks to 17 x 17 and stays", 3, 17, 103.0 * 53.0 - 17.0 * 17.0, 8},
      {"gap 6: the hole shrinks to 14 x 14, under 3 gaps, and is dropped", 6, 0, 106.0 * 56.0, 1e-6},
      {"gap 0: the envelope is the contours' polygon", 0, 20, 5000 - 400, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // set_gap writes both nest_gap and half_gap, so the two settings stay consistent for
    // build_part_envelope.
    set_gap(c.gap);
    std::unique_ptr<nest::PartRecord> part(envelope_part_of({rect_cw(0, 0, 100, 50, kContourOuter), rect_cw(40, 15, 60, 35)}));
    ASSERT_EQ(nest::build_part_envelope(*part), 1);
    EXPECT_TRUE(part->flags & nest::kPartEnvelopeBuilt);
    EXPECT_NEAR(part->envelope_min_x, -c.gap / 2, 1e-9);
    EXPECT_NEAR(part->envelope_width, 100 + c.gap, 1e-9);
    EXPECT_NEAR(part->envelope_height, 50 + c.gap, 1e-9);
    // The hole is the second contour appended, so it follows the outline in the list.
    const nest::ContourNode* hole = part->contour_head->next;
    if (c.hole_width > 0) {
      EXPECT_GT(hole->polygon.count, 0);
      // box[2] of the hole is compared with the width of the hole's shrunk outline.
      EXPECT_NEAR(hole->box[2], c.hole_width, 1e-9);
    } else {
      EXPECT_EQ(hole->polygon.count, 0);
    }
    EXPECT_NEAR(part->envelope_area, c.envelope_area, c.tolerance);
  }
}

TEST_F(PartEnvelopeTest, PartWithoutClosedContourStillGetsTheFlag) {
  std::unique_ptr<nest::PartRecord> part(envelope_part_of({rect_cw(0, 0, 10, 10)}));
  // with_field_10_12 on a zero base leaves only the open-contour field, which also clears any
  // outer-contour flag; the envelope is still flagged as built, but its area and width stay zero.
  part->contour_head->flags = nest::with_field_10_12(0, nest::kContourOpen);
  ASSERT_EQ(nest::build_part_envelope(*part), 1);
  EXPECT_TRUE(part->flags & nest::kPartEnvelopeBuilt);
  EXPECT_EQ(part->envelope_area, 0);
  EXPECT_EQ(part->envelope_width, 0);
}

TEST_F(PartEnvelopeTest, PolygonOfContours) {
  set_gap(3);
  // A small round hole under the gap gives nothing.
  nest::EntityList none;
  std::unique_ptr<nest::ContourNode> small(circle_contour(0, 0, 2));
  // With gap 3, a circle of radius 2 yields an empty polygon list.
  nest::contour_to_polygon(none, *small);
  EXPECT_EQ(none.count, 0);

  // A quarter disc: its convex arc, longer than half the larger side, becomes seven segments
  // outside the arc between the two lines.
  std::unique_ptr<nest::ContourNode> quarter(contour_of({0, 0}, {{1, {0, 100}, {}}, {2, {100, 0}, {0, 0}}, {1, {0, 0}, {}}}, kContourOuter));
  nest::EntityList poly;
  nest::contour_to_polygon(poly, *quarter);
  EXPECT_EQ(poly.count, 9);
  for (const nest::EntityNode* e = poly.head; e; e = e->next) {
    const auto* l = e->as<core::LineData>();
    ASSERT_NE(l, nullptr);
    // The head and tail are the two straight lines through the centre; only the arc's replacement
    // segments must keep a distance of at least 100 from the origin.
    if (e == poly.head || e == poly.tail) continue;
    EXPECT_GE(std::hypot(l->x1, l->y1), 100 - 1e-9);
    EXPECT_GE(point_segment({0, 0}, {l->x1, l->y1}, {l->x2, l->y2}), 100 - 1e-9);
  }

  // A concave arc in the same place becomes seven chords on the arc.
  std::unique_ptr<nest::ContourNode> hole(contour_of({0, 0}, {{1, {0, 100}, {}}, {2, {100, 0}, {0, 0}}, {1, {0, 0}, {}}}));
  nest::EntityList chords;
  nest::contour_to_polygon(chords, *hole);
  EXPECT_EQ(chords.count, 9);
}

// The first chord is 0.05 long along the x axis; the second either extends it to one line or is
// appended as a second entity.
TEST_F(PartEnvelopeTest, AppendChordMergesOnlyLinesThatGoOn) {
  struct Case {
    const char* caption;
    double x1, y1, x2, y2;  // the second chord; the first runs (0,0)-(0.05,0)
    int count;
  };
  const Case cases[] = {
      {"collinear, same sense: extends", 0.05, 0, 0.1, 0, 1},
      {"off the line by 0.005: extends", 0.05, 0, 0.1, 0.005, 1},
      {"short chords turning 90 degrees: kept apart", 0.05, 0, 0.05, 0.05, 2},
      {"a reversal along the line: kept apart", 0.05, 0, 0.0, 0, 2},
      {"off the line by 0.02: kept apart", 0.05, 0, 1.0, 0.02, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::EntityList l;
    nest::append_chord(l, 0, 0, 0.05, 0);
    nest::append_chord(l, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(l.count, c.count);
    // The tail ends at the second chord's end either way: a merged line is extended to it, and a
    // separate chord ends there itself.
    EXPECT_DOUBLE_EQ(l.tail->as<core::LineData>()->x2, c.x2);
  }
}

}  // namespace
