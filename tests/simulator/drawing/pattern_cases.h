// The pattern cases the expansion tests and the geometry twin's tests share: per G code the
// words, the hits drawn (and tested, where that differs), where the tool is left, and where the
// twin's count differs from the drawing, its own hit list.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "core/geometry/geom2d.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"

namespace test_patterns {

using core::Point2D;
using Hits = std::vector<Point2D>;
constexpr double kPi = std::numbers::pi;
// Converts degrees to radians; the cases give all their angles in degrees.
constexpr double kDeg = kPi / 180;

// n + 1 hits evenly from s to e.
inline Hits even(Point2D s, Point2D e, int n) {
  Hits h;
  // Both ends are included: even({0, 0}, {20, 0}, 4) gives x 0, 5, 10, 15 and 20. n must not be 0,
  // since every step divides by n.
  for (int k = 0; k <= n; ++k) h.push_back({s.x + (e.x - s.x) * k / n, s.y + (e.y - s.y) * k / n});
  return h;
}

inline Hits join(std::initializer_list<Hits> parts) {
  Hits h;
  // Parts are appended in the order given, so a joined list keeps passes and sides in their
  // expected hit order.
  for (const auto& p : parts) h.insert(h.end(), p.begin(), p.end());
  return h;
}

// The point at angle a (degrees) on the circle of radius r about c.
inline Point2D on_circle(Point2D c, double r, double a) {
  // Angle 0 lies along +X and angles grow counter-clockwise, so on_circle({100, 100}, 50, 90) is
  // about (100, 150).
  return {c.x + r * std::cos(a * kDeg), c.y + r * std::sin(a * kDeg)};
}

inline std::unique_ptr<core::ToolRecord> make_tool(int code, double length, double width = 0,
                                            std::uint8_t flags = 0) {
  auto t = std::make_unique<core::ToolRecord>();
  // shape_code and flags are 8-bit fields, so code keeps only its low 8 bits.
  t->shape_code = static_cast<std::uint8_t>(code);
  t->length = length;
  t->width = width;
  t->flags = flags;
  return t;
}

inline core::PatternData words(int code, double x, double y, double i, double j, double p, double k,
                        double q = 0, double d = 0, int c_given = 0) {
  // code and c_given are narrowed to 16 bits. q, d and c_given default to 0, so many cases give
  // only the first seven words.
  core::PatternData w;
  w.code = static_cast<std::int16_t>(code);
  w.c_given = static_cast<std::int16_t>(c_given);
  w.start_x = x;
  w.start_y = y;
  w.i = i;
  w.j = j;
  w.p = p;
  w.k = k;
  w.q = q;
  w.d = d;
  return w;
}

struct PatternCase {
  // drawn is the list of hits in drawing order. tested replaces it only where the two differ, as
  // for G36 and G37, whose start is tested but not drawn. current is left empty in cases such as
  // G26 and the G67 frames.
  const char* caption;
  core::PatternData w;
  bool square_tool;  // else a round tool of length 10
  Hits drawn;
  std::optional<Hits> tested;  // when it is not the drawn list
  std::optional<Point2D> current;
  std::optional<Hits> twin = std::nullopt;  // the geometry twin's hits, when they differ from the drawn ones
};

// A round tool (RO 10) for every case unless square_tool (SQ 10).
inline std::vector<PatternCase> pattern_cases() {
  // 2 asin(5 / 50) is the angle a chord of 10 spans on radius 50, about 11.48 degrees. Seven steps
  // reach about 80.4 degrees, short of 90, so the G68 quarter circle has eight stepped hits and
  // then the end hit at (0, 50).
  const double dq = 2 * std::asin(0.1) / kDeg;  // chord 10 on radius 50, in degrees
  // Builds n + 1 hits from start in steps of step degrees; a negative step runs clockwise. For K
  // 360 and K 0, 31 steps reach about 355.8 degrees before the end hit (50, 0).
  auto arc_hits = [](Point2D c, double r, double start, double step, int n) {
    Hits h;
    for (int k = 0; k <= n; ++k) h.push_back(on_circle(c, r, start + k * step));
    return h;
  };
  // For G66 the pass runs from 5 to 95 after shortening 5 at each end. At pitch 2.5 that is 36
  // intervals for the round tool; at pitch 9 it is 10 for the square tool. Off the programmed
  // radius the G68 step angle changes. P 4 runs on radius 52 at 2 asin(5 / 52) ≈ 11.04 degrees,
  // and eight steps reach about 88.3. P -4 runs on radius 48 at about 11.96 degrees, and seven
  // steps reach about 83.7.
  const std::vector<PatternCase> cases = {
      {"G26 four holes round (100, 100)",
       words(26, 100, 100, 50, 0, 0, 4),
       false,
       {{150, 100}, {100, 150}, {50, 100}, {100, 50}},
       std::nullopt,
       std::nullopt},
      {"G26 K 4.5: five holes 80 degrees apart", words(26, 100, 100, 50, 0, 0, 4.5), false,
       arc_hits({100, 100}, 50, 0, 80, 4), std::nullopt, std::nullopt},
      {"G26 from 30 degrees", words(26, 0, 0, 10, 30, 0, 3), false,
       arc_hits({0, 0}, 10, 30, 120, 2), std::nullopt, std::nullopt},
      {"G26 K 0: nothing", words(26, 100, 100, 50, 0, 0, 0), false, {}, std::nullopt, std::nullopt},
      {"G26 K negative: nothing",
       words(26, 100, 100, 50, 0, 0, -3),
       false,
       {},
       std::nullopt,
       std::nullopt},
      {"G28 up the Y axis, the start not punched",
       words(28, 0, 0, 20, 90, 0, 3),
       false,
       {{0, 20}, {0, 40}, {0, 60}},
       std::nullopt,
       Point2D{0, 60}},
      {"G28 K 3.9 counts whole holes",
       words(28, 5, 5, 10, 0, 0, 3.9),
       false,
       {{15, 5}, {25, 5}, {35, 5}},
       std::nullopt,
       Point2D{35, 5}},
      {"G28 K below 1: nothing, the tool stays",
       words(28, 0, 0, 20, 90, 0, 0.5),
       false,
       {},
       std::nullopt,
       std::nullopt},
      {"G29 three holes 90 degrees apart, the tool at the last",
       words(29, 0, 0, 50, 0, 90, 3),
       false,
       {{50, 0}, {0, 50}, {-50, 0}},
       std::nullopt,
       Point2D{-50, 0}},
      {"G29 K 0: nothing", words(29, 0, 0, 50, 0, 90, 0), false, {}, std::nullopt, std::nullopt},
      {"G36 rows along X: six tested, the start not drawn",
       words(36, 0, 0, 10, 20, 2, 1),
       false,
       {{10, 0}, {20, 0}, {0, 20}, {10, 20}, {20, 20}},
       Hits{{0, 0}, {10, 0}, {20, 0}, {0, 20}, {10, 20}, {20, 20}},
       Point2D{20, 20}},
      {"G37 columns along Y",
       words(37, 0, 0, 10, 20, 2, 1),
       false,
       {{0, 20}, {10, 0}, {10, 20}, {20, 0}, {20, 20}},
       Hits{{0, 0}, {0, 20}, {10, 0}, {10, 20}, {20, 0}, {20, 20}},
       Point2D{20, 20}},
      {"G36 K negative: nothing", words(36, 0, 0, 10, 20, 2, -1), false, {}, Hits{}, std::nullopt},
      {"G37 P negative: nothing", words(37, 0, 0, 10, 20, -1, 2), false, {}, Hits{}, std::nullopt},
      {"G36 with no columns walks no rows, however many",
       words(36, 0, 0, 10, 20, -1, 1e15),
       false,
       {},
       Hits{},
       std::nullopt},
      {"G66 one pass 5 left of the line, shortened 5 at each end, pitch 2.5 for a round tool",
       words(66, 0, 0, 100, 0, 10, 0, 10), false, even({5, 5}, {95, 5}, 36), std::nullopt,
       Point2D{100, 0}},
      {"G66 with a square tool: pitch 9.5 rounded to 9", words(66, 0, 0, 100, 0, 10, 0, 10), true,
       even({5, 5}, {95, 5}, 10), std::nullopt, Point2D{100, 0}},
      {"G66 K 30: passes at 5, 13.33, 21.67 and 25", words(66, 0, 0, 100, 0, 10, 30, 10), false,
       join({even({5, 5}, {95, 5}, 36), even({5, 5 + 25.0 / 3}, {95, 5 + 25.0 / 3}, 36),
             even({5, 5 + 50.0 / 3}, {95, 5 + 50.0 / 3}, 36), even({5, 25}, {95, 25}, 36)}),
       std::nullopt, Point2D{100, 0}},
      {"G66 K 15: passes at 5, 10 and 10 again", words(66, 0, 0, 100, 0, 10, 15, 10), false,
       join({even({5, 5}, {95, 5}, 36), even({5, 10}, {95, 10}, 36), even({5, 10}, {95, 10}, 36)}),
       std::nullopt, Point2D{100, 0},
       // K' = |Q| exactly: the geometry makes no repeated pass.
       join({even({5, 5}, {95, 5}, 36), even({5, 10}, {95, 10}, 36)})},
      {"G66 P negative cuts on the right", words(66, 0, 0, 100, 0, -10, 0, 10), false,
       even({5, -5}, {95, -5}, 36), std::nullopt, Point2D{100, 0}},
      {"G66 D lengthens both ends", words(66, 0, 0, 100, 0, 10, 0, 10, 2), false,
       even({3, 5}, {97, 5}, 38), std::nullopt, Point2D{100, 0}},
      {"G66 at 90 degrees: left of the line is -X", words(66, 0, 0, 100, 90, 10, 0, 10), false,
       even({-5, 5}, {-5, 95}, 36), std::nullopt, Point2D{0, 100}},
      {"G66 P 0: no pitch, the two ends only",
       words(66, 0, 0, 100, 0, 0, 0, 10),
       false,
       {{0, 5}, {100, 5}},
       std::nullopt,
       Point2D{100, 0}},
      {"G67 square tool: four sides outside, 5 off, shortened 5, pitch 9.5",
       words(67, 0, 0, 100, 50, 0, 0), true,
       join({even({5, -5}, {95, -5}, 10), even({105, 5}, {105, 45}, 5), even({95, 55}, {5, 55}, 10),
             even({-5, 45}, {-5, 5}, 5)}),
       std::nullopt, std::nullopt},
      {"G67 I negative: sides run the other way, offsets to their left",
       words(67, 0, 0, -100, 50, 0, 0), true,
       join({even({-5, -5}, {-95, -5}, 10), even({-105, 5}, {-105, 45}, 5),
             even({-95, 55}, {-5, 55}, 10), even({5, 45}, {5, 5}, 5)}),
       std::nullopt, std::nullopt},
      {"G67 J negative: inside", words(67, 0, 0, 100, -50, 0, 0), true,
       join({even({5, -5}, {95, -5}, 10), even({95, -5}, {95, -45}, 5),
             even({95, -45}, {5, -45}, 10), even({5, -45}, {5, -5}, 5)}),
       std::nullopt, std::nullopt},
      {"G68 quarter circle, pitch 10: eight stepped hits and the end",
       words(68, 0, 0, 50, 0, 0, 90, 10), false, join({arc_hits({0, 0}, 50, 0, dq, 7), {{0, 50}}}),
       std::nullopt, Point2D{0, 50}},
      {"G68 K negative runs clockwise", words(68, 0, 0, 50, 0, 0, -90, 10), false,
       join({arc_hits({0, 0}, 50, 0, -dq, 7), {{0, -50}}}), std::nullopt, Point2D{0, -50}},
      {"G68 K 360 is a full circle", words(68, 0, 0, 50, 0, 0, 360, 10), false,
       join({arc_hits({0, 0}, 50, 0, dq, 31), {{50, 0}}}), std::nullopt, Point2D{50, 0}},
      {"G68 K 0 is a full circle too", words(68, 0, 0, 50, 0, 0, 0, 10), false,
       join({arc_hits({0, 0}, 50, 0, dq, 31), {{50, 0}}}), std::nullopt, Point2D{50, 0}},
      {"G68 P 4 runs 2 outside the arc; the tool ends on the programmed end",
       words(68, 0, 0, 50, 0, 4, 90, 10), false,
       join({arc_hits({0, 0}, 52, 0, 2 * std::asin(10.0 / 104) / kDeg, 8), {{0, 52}}}),
       std::nullopt, Point2D{0, 50}},
      {"G68 P -4 runs 2 inside", words(68, 0, 0, 50, 0, -4, 90, 10), false,
       join({arc_hits({0, 0}, 48, 0, 2 * std::asin(10.0 / 96) / kDeg, 7), {{0, 48}}}), std::nullopt,
       Point2D{0, 50}},
      {"G68 P -2I cannot move inward: the programmed radius", words(68, 0, 0, 50, 0, -100, 90, 10),
       false, join({arc_hits({0, 0}, 50, 0, dq, 7), {{0, 50}}}), std::nullopt, Point2D{0, 50}},
      {"G68 P beyond -2I: the programmed radius", words(68, 0, 0, 50, 0, -120, 90, 10), false,
       join({arc_hits({0, 0}, 50, 0, dq, 7), {{0, 50}}}), std::nullopt, Point2D{0, 50}},
      {"G68 Q negative still steps along the arc's own direction",
       words(68, 0, 0, 50, 0, 0, 90, -10), false, join({arc_hits({0, 0}, 50, 0, dq, 7), {{0, 50}}}),
       std::nullopt, Point2D{0, 50}},
      {"G68 Q 0: the end hit only",
       words(68, 0, 0, 50, 0, 0, 90, 0),
       false,
       {{0, 50}},
       std::nullopt,
       Point2D{0, 50}},
      {"G68 pitch past the diameter: the end hit only",
       words(68, 0, 0, 50, 0, 0, 90, 150),
       false,
       {{0, 50}},
       std::nullopt,
       Point2D{0, 50}},
      {"G68 radius 0: the end hit only, on the centre",
       words(68, 7, 8, 0, 0, 0, 90, 10),
       false,
       {{7, 8}},
       std::nullopt,
       Point2D{7, 8}},
      {"G78 nibbles as G68; D is not used", words(78, 0, 0, 50, 0, 0, 90, 10, 33), false,
       join({arc_hits({0, 0}, 50, 0, dq, 7), {{0, 50}}}), std::nullopt, Point2D{0, 50}},
      {"G69 P 0 Q 5 over 20 mm: five hits on the line", words(69, 0, 0, 20, 0, 0, 0, 5), false,
       even({0, 0}, {20, 0}, 4), std::nullopt, Point2D{20, 0}},
      {"G69 P positive: half the tool to the left", words(69, 0, 0, 20, 0, 1, 0, 5), false,
       even({0, 5}, {20, 5}, 4), std::nullopt, Point2D{20, 0}},
      {"G69 right side with a negative Q steps by |Q|", words(69, 0, 0, 20, 0, -1, 0, -5), false,
       even({0, -5}, {20, -5}, 4), std::nullopt, Point2D{20, 0}},
      {"G69 Q 0 on a horizontal line still punches its end",
       words(69, 0, 0, 20, 0, 0, 0, 0),
       false,
       {{0, 0}, {20, 0}},
       std::nullopt,
       Point2D{20, 0}},
      {"G69 at 30 degrees, pitch 3 over 10: four steps of 2.5", words(69, 1, 2, 10, 30, 0, 0, 3),
       false, even({1, 2}, {1 + 10 * std::cos(30 * kDeg), 2 + 10 * std::sin(30 * kDeg)}, 4),
       std::nullopt, Point2D{1 + 10 * std::cos(30 * kDeg), 2 + 10 * std::sin(30 * kDeg)}},
      {"G79 nibbles as G69; D is not used", words(79, 0, 0, 20, 0, 0, 0, 5, 9), false,
       even({0, 0}, {20, 0}, 4), std::nullopt, Point2D{20, 0}},
  };
  // The list is returned by value, so each caller gets its own copy of every case.
  return cases;
}

}  // namespace test_patterns
