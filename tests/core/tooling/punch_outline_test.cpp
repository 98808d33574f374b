// Punch outlines in punch coordinates: closed chains of edges, arcs on their circles, the flats of
// SD and DD where they cut the circle, and no outline where a shape has none.
#include "core/tooling/punch_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/elements.h"
#include "core/tooling/tool_data.h"

namespace core {
namespace {

// Compares two points coordinate by coordinate with an absolute 1e-9 tolerance. Every expected
// coordinate here is no larger than about 15, so that tolerance is tight enough to catch a wrong
// end point.
bool near(const Point2D& a, const Point2D& b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; }

// Three checks for each shape. Each edge's end must equal the next edge's start, wrapping from the
// last edge to the first. Each arc must be the same distance from its centre at both ends. The box
// of all edge end points must match the expected box.
TEST(PunchOutline, EveryShapeIsAClosedChainWithArcsOnTheirCircles) {
  struct Case {
    const char* caption;
    int code;
    double length, width, radius;
    int edges;
    double xmin, ymin, xmax, ymax;  // the box of the edge end points
  };
  // The expected boxes come from the dimensions. SD 20 by 6 has a radius-10 circle with its flat
  // at y = -10 + 6 = -4, which meets the circle at x = ±sqrt(100 - 16). DD 20 by 6 has flats at ±3
  // that meet it at x = ±sqrt(91). OB 30 by 10 has half-circle ends of radius 5 centred at x =
  // ±(15 - 5) = ±10.
  const std::vector<Case> cases = {
      {"SQ: a square of side L, W ignored", kShapeSQ, 20, 7, 0, 4, -10, -10, 10, 10},
      {"SD: flat 6 above the circle's bottom", kShapeSD, 20, 6, 0, 2, -std::sqrt(100 - 16), -4,
       std::sqrt(100 - 16), -4},
      {"DD: flats at +-3", kShapeDD, 20, 6, 0, 4, -std::sqrt(91), -3, std::sqrt(91), 3},
      {"RE: L by W", kShapeRE, 30, 10, 0, 4, -15, -5, 15, 5},
      {"RR: rounded corners", kShapeRR, 30, 10, 2, 8, -15, -5, 15, 5},
      {"OB: half circles of diameter W", kShapeOB, 30, 10, 0, 4, -10, -5, 10, 5},
      {"TR: apex on the X axis", kShapeTR, 30, 10, 0, 3, -15, -5, 15, 5},
      {"CR: corners cut about the corners", kShapeCR, 20, 12, 3, 8, -10, -6, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    PunchOutline o;
    // A failed ASSERT here returns from the whole test, so the remaining cases are not run.
    ASSERT_TRUE(build_punch_outline(c.code, c.length, c.width, c.radius, o));
    ASSERT_EQ(o.count, c.edges);
    // The box starts inverted at ±1e9, so the first end point sets all four bounds.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i = 0; i < o.count; ++i) {
      const PunchEdge& g = o.edges[static_cast<std::size_t>(i)];
      // The modulo wraps the last edge onto the first, which is what proves the chain is closed.
      const PunchEdge& next = o.edges[static_cast<std::size_t>((i + 1) % o.count)];
      EXPECT_TRUE(near(g.e, next.s)) << "edge " << i << " does not run on into the next";
      if (g.type != kElemLine) {
        EXPECT_TRUE(g.type == kElemArcCw || g.type == kElemArcCcw);
        EXPECT_NEAR(std::hypot(g.s.x - g.c.x, g.s.y - g.c.y), std::hypot(g.e.x - g.c.x, g.e.y - g.c.y), 1e-9);
      }
      // Only end points enter the box, so an arc bulging past them does not widen it. OB's half
      // circles reach x = ±15, but its box stops at ±10, and SD's box collapses to the flat's
      // chord at y = -4.
      for (const Point2D& p : {g.s, g.e}) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    }
    EXPECT_NEAR(x0, c.xmin, 1e-9);
    EXPECT_NEAR(y0, c.ymin, 1e-9);
    EXPECT_NEAR(x1, c.xmax, 1e-9);
    EXPECT_NEAR(y1, c.ymax, 1e-9);
  }
}

TEST(PunchOutline, ShapesWithoutEdgesAndFlatsOffTheCircleBuildNothing) {
  struct Case {
    const char* caption;
    int code;
    double length, width;
  };
  // For the SD cases the circle has radius 5. Width -1 puts the flat at y = -6, below the circle,
  // and width 0 puts it at y = -5, only touching. For DD, width 12 puts the flats at ±6, outside
  // the circle.
  const std::vector<Case> cases = {
      {"round punch", kShapeRO, 10, 0},
      {"centre punch", kShapeCP, 10, 0},
      {"special shape", kShapeSP, 10, 10},
      {"unknown code", 12, 10, 10},
      {"SD whose flat lies below the circle", kShapeSD, 10, -1},
      {"SD whose flat only touches the circle", kShapeSD, 10, 0},
      {"DD whose flats lie outside the circle", kShapeDD, 10, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    PunchOutline o;
    // The count is preset to 5 so the test can see the builder reset it to 0 on failure, rather
    // than leave it stale.
    o.count = 5;
    EXPECT_FALSE(build_punch_outline(c.code, c.length, c.width, 0, o));
    EXPECT_EQ(o.count, 0);
  }
}

}  // namespace
}  // namespace core
