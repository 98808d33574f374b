// The suite's line clippers on the same segments and the same box, [0, 10] x [0, 10]: rund's window
// clipper (core, clip_segment_to_window), kloma's Cohen-Sutherland (clip_line), and the sheet
// program's on doubles (clip_segment) and on device ints (clip_segment_int, the box at 100 pixels a
// unit with y downward). Where they clip alike every column gives the same ends; the rows below the
// first block are where they differ, which is why they are kept apart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/geometry/geom2d.h"
#include "core/geometry/view_transform.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "sheets/drawing/sheet_primitives.h"

namespace {

struct Ends {
  double x1, y1, x2, y2;
};
using Result = std::optional<Ends>;  // nothing: the clipper draws nothing

Result window_clip(Ends s) {
  core::ViewTransform v;
  v.x0 = 0, v.y0 = 0, v.x1 = 10, v.y1 = 10;
  core::Point2D a, b;
  if (core::clip_segment_to_window({s.x1, s.y1}, {s.x2, s.y2}, a, b, v) == -1) return std::nullopt;
  return Ends{a.x, a.y, b.x, b.y};
}

Result nest_clip(Ends s) {
  if (!nest::clip_line(nest::ClipWindow{0, 10, 10, 0}, s.x1, s.y1, s.x2, s.y2)) return std::nullopt;
  return s;
}

Result sheet_clip(Ends s) {
  if (!sheets::clip_segment(0, 0, 10, 10, s.x1, s.y1, s.x2, s.y2)) return std::nullopt;
  return s;
}

// Integer inputs only: whole hundredths.
Result sheet_int_clip(Ends s) {
  const auto dx = [](double x) { return static_cast<int>(std::lround(x * 100)); };
  const auto dy = [](double y) { return static_cast<int>(std::lround(1000 - y * 100)); };
  int x1 = dx(s.x1), y1 = dy(s.y1), x2 = dx(s.x2), y2 = dy(s.y2);
  if (!sheets::clip_segment_int(0, 0, 1000, 1000, x1, y1, x2, y2)) return std::nullopt;
  return Ends{x1 / 100.0, (1000 - y1) / 100.0, x2 / 100.0, (1000 - y2) / 100.0};
}

void expect_ends(const char* who, const Result& got, const Result& want, double tolerance) {
  SCOPED_TRACE(who);
  ASSERT_EQ(got.has_value(), want.has_value());
  if (!want) return;
  EXPECT_NEAR(got->x1, want->x1, tolerance);
  EXPECT_NEAR(got->y1, want->y1, tolerance);
  EXPECT_NEAR(got->x2, want->x2, tolerance);
  EXPECT_NEAR(got->y2, want->y2, tolerance);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const Result kNothing = std::nullopt;

TEST(LineClippers, SameSegmentsSameBox) {
  const struct {
    const char* caption;
    Ends segment;
    Result window, nest, sheet, sheet_int;  // sheet_int unset: not given ints
    bool ints = true;
  } cases[] = {
      // All four clip alike.
      {"inside stays", {1, 2, 3, 4}, Ends{1, 2, 3, 4}, Ends{1, 2, 3, 4}, Ends{1, 2, 3, 4}, Ends{1, 2, 3, 4}},
      {"horizontal beyond both sides", {-5, 5, 15, 5}, Ends{0, 5, 10, 5}, Ends{0, 5, 10, 5}, Ends{0, 5, 10, 5},
       Ends{0, 5, 10, 5}},
      {"vertical beyond top and bottom", {5, -3, 5, 13}, Ends{5, 0, 5, 10}, Ends{5, 0, 5, 10}, Ends{5, 0, 5, 10},
       Ends{5, 0, 5, 10}},
      {"diagonal through the box", {-5, 0, 15, 20}, Ends{0, 5, 5, 10}, Ends{0, 5, 5, 10}, Ends{0, 5, 5, 10},
       Ends{0, 5, 5, 10}},
      {"from the left side to the top side", {-5, 5, 5, 12}, Ends{0, 8.5, 15.0 / 7, 10}, Ends{0, 8.5, 15.0 / 7, 10},
       Ends{0, 8.5, 15.0 / 7, 10}, Ends{0, 8.5, 15.0 / 7, 10}},
      {"both ends left", {-5, 0, -1, 20}, kNothing, kNothing, kNothing, kNothing},
      {"both ends above", {0, 11, 5, 12}, kNothing, kNothing, kNothing, kNothing},
      {"not a number", {kNaN, 5, 5, 5}, kNothing, kNothing, kNothing, kNothing, false},
      // Where they differ. rund's clipper finds each outside end's crossing once, on the open
      // edges, so a segment that only touches or passes a corner gives nothing; the Cohen-Sutherland
      // clippers cut it down to the corner point.
      {"through the lower-right corner only", {5, -10, 15, 10}, kNothing, Ends{10, 0, 10, 0}, Ends{10, 0, 10, 0},
       Ends{10, 0, 10, 0}},
      {"beside the upper-left corner", {-5, 5, 5, 20}, kNothing, Ends{0, 10, 0, 10}, Ends{0, 10, 0, 10},
       Ends{0, 10, 0, 10}},
      // The sheet program moves only the end's x when the segment is steeper than its slope limit
      // (its drawings' near-vertical lines keep their ends' y); the others cut along the line.
      {"nearly vertical across the left side", {-0.000001, 5, 0.000004, 8}, Ends{0, 5.6, 0.000004, 8},
       Ends{0, 5.6, 0.000004, 8}, Ends{0, 5, 0.000004, 8}, std::nullopt, false},
      // An endless end: kloma draws nothing that is no finite number; the sheet program cuts a
      // horizontal or vertical endless line to the side; rund's crossing comes out as no number.
      {"an endless end on a horizontal line", {-kInf, 5, 20, 5}, kNothing, kNothing, Ends{0, 5, 10, 5},
       std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    expect_ends("rund window", window_clip(c.segment), c.window, 1e-9);
    expect_ends("kloma", nest_clip(c.segment), c.nest, 1e-9);
    expect_ends("sheet doubles", sheet_clip(c.segment), c.sheet, 1e-9);
    if (c.ints) expect_ends("sheet ints", sheet_int_clip(c.segment), c.sheet_int, 0.0101);
  }
}

}  // namespace
