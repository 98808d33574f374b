// Pattern expansion per G code against hit lists worked out from the pattern's geometry: the
// hits tested and drawn in order, their angles, the pattern's result and where the tool is left;
// the guarded cases (zero and negative pitches, pitches past the diameter, radius 0, huge counts);
// the offset operations; and the G75/G76 layout walk over the G98 grid.
#include "simulator/drawing/pattern_expansion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/geometry/elements.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/nc/g_codes.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "simulator/drawing/multi_part_layout.h"
#include "tests/simulator/drawing/pattern_cases.h"
#include "tests/support/view_setup.h"

namespace {

using namespace test_patterns;

// Records every hit the expanders test and draw, fails the checks the test names, and stops the
// pattern after a number of pumps.
class RecordingHost : public sim::PatternHost {
 public:
  // One call the expander made on the host, kept in call order so tests can compare both the
  // positions and the order of testing and drawing; angle only carries a value for drawn hits and
  // stays 0 for tested ones.
  struct Event {
    char kind;  // 't' tested, 'd' drawn
    double x, y, angle;
  };
  // Tested and drawn hits interleaved in the order the expander reached them; of() and
  // drawn_angles() read them back filtered by kind.
  std::vector<Event> events;
  // Answer of check_travel_limits. Tests make chosen points return a negative code to see which
  // failure the pattern reports.
  std::function<int(double, double)> travel;  // default: passes
  // Answer of check_clamp_zone, empty meaning a pass with 1; clamp checks are only counted, not
  // put into events, so they never appear in the tested or drawn lists.
  std::function<int(double, double)> clamp;
  int clamp_checks = 0;
  // The tool handed to the last clamp check, so a test can confirm the pattern passes its own tool
  // through.
  const core::ToolRecord* clamp_tool = nullptr;
  // Stays empty unless set_current_point is called, which lets a case tell a pattern that leaves
  // the tool where it was from one that moves it.
  std::optional<Point2D> current;
  int pumps = 0;
  // Compared with the incremented pump count, so the default -1 never matches and keep_going never
  // answers false.
  int stop_at_pump = -1;  // keep_going answers false at this pump

  int check_travel_limits(double x, double y) override {
    events.push_back({'t', x, y, 0});
    return travel ? travel(x, y) : 1;
  }
  int check_clamp_zone(double x, double y, const core::ToolRecord* tool) override {
    ++clamp_checks;
    clamp_tool = tool;
    return clamp ? clamp(x, y) : 1;
  }
  void draw_hit(double x, double y, const core::ToolRecord*, double angle,
                core::DrawContext&) override {
    events.push_back({'d', x, y, angle});
  }
  void set_current_point(double x, double y) override { current = Point2D{x, y}; }
  // With stop_at_pump = 3 the first two calls answer true and the third false; a later call would
  // answer true again, so the stop is read back through the base host's stopped().
  bool keep_going() override { return ++pumps != stop_at_pump; }

  // Positions of one kind, 't' or 'd', in the order recorded, ready for expect_hits.
  Hits of(char kind) const {
    Hits h;
    for (const auto& e : events)
      if (e.kind == kind) h.push_back({e.x, e.y});
    return h;
  }
  // Angles of the drawn hits only, in order, because tested hits carry no angle.
  std::vector<double> drawn_angles() const {
    std::vector<double> a;
    for (const auto& e : events)
      if (e.kind == 'd') a.push_back(e.angle);
    return a;
  }
};

// Compares hit lists position by position within 1e-6. The size ASSERT returns only from this
// helper, so a length mismatch skips the point comparison while the calling test goes on to its
// other checks.
void expect_hits(const Hits& actual, const Hits& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t n = 0; n < actual.size(); ++n) {
    // Puts the index of a mismatching hit into the failure message.
    SCOPED_TRACE("hit " + std::to_string(n));
    EXPECT_NEAR(actual[n].x, expected[n].x, 1e-6);
    EXPECT_NEAR(actual[n].y, expected[n].y, 1e-6);
  }
}

// Each test starts and ends with all global program state reset, so settings or stop flags left by
// one test cannot leak into the next; the view is a unit view on a 640 by 480 area.
class PatternExpansionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    test_support::set_unit_view(dc.view, 640, 480);
  }
  void TearDown() override { plat::reset_all_state(); }
  plat::RecordingDC rec;
  // Draws into rec, so any drawing that reaches the device context lands in rec.calls.
  core::DrawContext dc{rec};
  // Round and square tools of size 10; a case picks the square one through its square_tool flag.
  std::unique_ptr<core::ToolRecord> round = make_tool(core::kShapeRO, 10);
  std::unique_ptr<core::ToolRecord> square = make_tool(core::kShapeSQ, 10);
};

// One table over the G codes: the hits drawn (and, where they differ, tested), the result and
// where the tool is left (nullopt: not moved).
TEST_F(PatternExpansionTest, HitListsPerGCode) {
  // Every case is expected to return 1. Where a case has no separate tested list, the expander
  // must test exactly the hits it draws, in the same order.
  const std::vector<PatternCase> cases = pattern_cases();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    RecordingHost host;
    const int result =
        sim::expand_pattern(c.w, c.square_tool ? square.get() : round.get(), 0, dc, host);
    EXPECT_EQ(result, 1);
    expect_hits(host.of('d'), c.drawn);
    expect_hits(host.of('t'), c.tested ? *c.tested : c.drawn);
    // A nullopt current point in the case means set_current_point must not be called at all.
    ASSERT_EQ(host.current.has_value(), c.current.has_value());
    if (c.current) {
      EXPECT_NEAR(host.current->x, c.current->x, 1e-9);
      EXPECT_NEAR(host.current->y, c.current->y, 1e-9);
    }
    EXPECT_TRUE(rec.calls.empty());  // the recording host draws nothing itself
  }
}

TEST_F(PatternExpansionTest, OtherCodesExpandNothing) {
  // G98 and three other codes get the same words as a real pattern, yet the expander must answer 0
  // and make no host call: no test, no draw, no pump.
  for (int code : {98, 0, 27, 70}) {
    SCOPED_TRACE(code);
    RecordingHost host;
    EXPECT_EQ(sim::expand_pattern(words(code, 0, 0, 10, 10, 1, 1, 1), round.get(), 0, dc, host), 0);
    EXPECT_TRUE(host.events.empty());
  }
}

TEST_F(PatternExpansionTest, HitAnglesTurnWithCircularPatterns) {
  // Step angle of a chord of length 10 on radius 50, 2·asin(10 / (2·50)), in degrees. Over the 90
  // degree sweep seven steps reach about 80.4; an eighth would pass 90, so the arc closes with a
  // hit at the sweep's end, giving nine angles.
  const auto dq = 2 * std::asin(0.1) / kDeg;
  struct Case {
    const char* caption;
    core::PatternData w;
    std::uint8_t flags;  // bit 0: auto-index off
    double angle;
    std::vector<double> angles;
  };
  // Worked wrap: G26 with four holes turns 90 per hit, so from 300 the angles run 300, 390 brought
  // back to 30, 120, 210. G29 at step -100 from -200 gives -200, -300, then -400 brought back by
  // 360 to -40.
  const std::vector<Case> cases = {
      {"G26 with a C word turns an auto-index tool",
       words(26, 0, 0, 50, 0, 0, 4, 0, 0, 1),
       0,
       10,
       {10, 100, 190, 280}},
      {"G26 without a C word keeps the angle",
       words(26, 0, 0, 50, 0, 0, 4),
       0,
       10,
       {10, 10, 10, 10}},
      {"G26 with a C word but auto-index off keeps the angle",
       words(26, 0, 0, 50, 0, 0, 4, 0, 0, 1),
       core::kToolAutoIndexOff,
       10,
       {10, 10, 10, 10}},
      {"G26 angles come back by 360 past 360",
       words(26, 0, 0, 50, 0, 0, 4, 0, 0, 1),
       0,
       300,
       {300, 30, 120, 210}},
      {"G29 turns by its step P", words(29, 0, 0, 50, 0, -100, 3, 0, 0, 1), 0, 0, {0, -100, -200}},
      {"G29 angles come back by 360 past -360",
       words(29, 0, 0, 50, 0, -100, 3, 0, 0, 1),
       0,
       -200,
       {-200, -300, -40}},
      {"G28 keeps the angle", words(28, 0, 0, 10, 0, 0, 2, 0, 0, 1), 0, 15, {15, 15}},
      {"G68 turns an auto-index tool whatever the C word; the end by the sweep",
       words(68, 0, 0, 50, 0, 0, 90, 10),
       0,
       5,
       {5, 5 + dq, 5 + 2 * dq, 5 + 3 * dq, 5 + 4 * dq, 5 + 5 * dq, 5 + 6 * dq, 5 + 7 * dq, 95}},
      {"G68 clockwise turns the other way",
       words(68, 0, 0, 50, 0, 0, -90, 10),
       0,
       0,
       {0, -dq, -2 * dq, -3 * dq, -4 * dq, -5 * dq, -6 * dq, -7 * dq, -90}},
      {"G68 with auto-index off keeps the angle", words(68, 0, 0, 50, 0, 0, 90, 10),
       core::kToolAutoIndexOff, 5, std::vector<double>(9, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // A rectangular tool 10 by 5, so a turn is visible; only its flags change between cases.
    auto tool = make_tool(core::kShapeRE, 10, 5, c.flags);
    RecordingHost host;
    sim::expand_pattern(c.w, tool.get(), c.angle, dc, host);
    const auto angles = host.drawn_angles();
    ASSERT_EQ(angles.size(), c.angles.size());
    for (std::size_t n = 0; n < angles.size(); ++n) EXPECT_NEAR(angles[n], c.angles[n], 1e-9) << n;
  }
}

// G28 at 90 degrees with pitch 20 and three hits lands on y = 20, 40 and 60. A hit failing travel
// gets no clamp check, so one travel failure leaves two clamp checks and two failures leave one.
TEST_F(PatternExpansionTest, ChecksGiveTheLastFailure) {
  struct Case {
    const char* caption;
    core::PatternData w;
    std::function<int(double, double)> travel;
    std::function<int(double, double)> clamp;
    int result;
    int clamp_checks;
  };
  // The returned code is the last failure met, not the first: -4 at y = 20 then -3 at y = 60 gives
  // -3. The nibbled arc case expects no clamp check, so its end hit is only tested for travel.
  const std::vector<Case> cases = {
      {"one travel failure in a G28 line is returned though later hits pass",
       words(28, 0, 0, 20, 90, 0, 3), [](double, double y) { return y == 20 ? -4 : 1; }, nullptr,
       -4, 2},
      {"a later failure replaces an earlier one", words(28, 0, 0, 20, 90, 0, 3),
       [](double, double y) { return y == 20 ? -4 : (y == 60 ? -3 : 1); }, nullptr, -3, 1},
      {"a clamp-zone failure after a travel failure", words(28, 0, 0, 20, 90, 0, 3),
       [](double, double y) { return y == 20 ? -1 : 1; },
       [](double, double y) { return y == 40 ? -6 : 1; }, -6, 2},
      {"the grid's undrawn start point is still tested", words(36, 0, 0, 10, 10, 1, 1),
       [](double x, double y) { return x == 0 && y == 0 ? -2 : 1; }, nullptr, -2, 3},
      {"a failing end hit of a nibbled line", words(69, 0, 0, 20, 0, 0, 0, 0),
       [](double x, double) { return x == 20 ? -2 : 1; }, nullptr, -2, 1},
      {"a failing end hit of a nibbled arc", words(68, 0, 0, 50, 0, 0, 90, 0),
       [](double x, double) { return std::fabs(x) < 1e-9 ? -2 : 1; }, nullptr, -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    RecordingHost host;
    host.travel = c.travel;
    host.clamp = c.clamp;
    EXPECT_EQ(sim::expand_pattern(c.w, round.get(), 0, dc, host), c.result);
    EXPECT_EQ(host.clamp_checks, c.clamp_checks);
    // When no clamp check ran, clamp_tool must still be the nullptr it started as.
    EXPECT_EQ(host.clamp_tool, host.clamp_checks ? round.get() : nullptr);
  }
}

// G69 from (0, 0) to (20, 0) with pitch 0 yields only the two end hits, hence four events.
TEST_F(PatternExpansionTest, EndHitsAreDrawnBeforeTheyAreTested) {
  RecordingHost host;
  sim::draw_g69_pattern(0, 0, 20, 0, 0, 0, round.get(), 0, dc, host);
  ASSERT_EQ(host.events.size(), 4u);
  const std::string order = {host.events[0].kind, host.events[1].kind, host.events[2].kind,
                             host.events[3].kind};
  EXPECT_EQ(order, "tddt");  // start tested then drawn; the end drawn then tested
}

// Each case calls one stepper directly with a fresh host, expecting result 1 and the listed drawn
// hits.
TEST_F(PatternExpansionTest, SteppersAlone) {
  struct Case {
    const char* caption;
    std::function<int(RecordingHost&)> run;
    Hits hits;
  };
  // A pitch of 3 does not divide 10, and the expected list spaces four equal steps of 2.5 instead,
  // so no hit lies closer than the pitch allows and the end lands exactly on (10, 0).
  const std::vector<Case> cases = {
      {"nibble_line 10 long at pitch 3: four steps of 2.5",
       [&](RecordingHost& h) { return sim::nibble_line(0, 0, 10, 0, 3, round.get(), 0, dc, h); },
       even({0, 0}, {10, 0}, 4)},
      {"nibble_line with an exact pitch adds no end hit",
       [&](RecordingHost& h) { return sim::nibble_line(0, 0, 0, 10, 2.5, round.get(), 0, dc, h); },
       even({0, 0}, {0, 10}, 4)},
      {"nibble_line of no length: one hit",
       [&](RecordingHost& h) { return sim::nibble_line(3, 4, 3, 4, 1, round.get(), 0, dc, h); },
       {{3, 4}}},
      {"nibble_line with a negative pitch: start and end",
       [&](RecordingHost& h) { return sim::nibble_line(0, 0, 10, 0, -2, round.get(), 0, dc, h); },
       {{0, 0}, {10, 0}}},
      {"nibble_line with a NaN pitch: start and end",
       [&](RecordingHost& h) {
         // A NaN pitch is handled like a negative one: only the two ends are drawn.
         return sim::nibble_line(0, 0, 10, 0, std::numeric_limits<double>::quiet_NaN(), round.get(),
                                 0, dc, h);
       },
       {{0, 0}, {10, 0}}},
      {"nibble_arc over a quarter of radius 50 at pitch 10",
       [&](RecordingHost& h) {
         // Centre (100, 100), radius 50, from (150, 100) to (100, 150); apart from the pitch, the
         // second argument, 3 here and 2 in the next case, is what turns the walk from
         // counter-clockwise to clockwise.
         return sim::nibble_arc(0, 3, 150, 100, 100, 150, 100, 100, 10, round.get(), 0, dc, h);
       },
       [] {
         Hits h;
         // Pitch 10 on radius 50 steps 2·asin(0.1), about 11.48 degrees; k = 0 to 7 reach about
         // 80.4 degrees and the end hit at (100, 150) closes the quarter.
         const double dt = 2 * std::asin(0.1);
         for (int k = 0; k <= 7; ++k)
           h.push_back({100 + 50 * std::cos(k * dt), 100 + 50 * std::sin(k * dt)});
         h.push_back({100, 150});
         return h;
       }()},
      {"nibble_arc clockwise the long way round (three quarters)",
       [&](RecordingHost& h) {
         return sim::nibble_arc(0, 2, 150, 100, 100, 150, 100, 100, 80, round.get(), 0, dc, h);
       },
       [] {
         Hits h;
         // Pitch 80 on radius 50 steps 2·asin(0.8), about 106.3 degrees. Clockwise the sweep is
         // 270 degrees: k = 0, 1, 2 reach 212.6, a fourth step at 318.9 would overshoot, so the
         // end hit follows.
         const double dt = 2 * std::asin(0.8);
         for (int k = 0; k <= 2; ++k)
           h.push_back({100 + 50 * std::cos(-k * dt), 100 + 50 * std::sin(-k * dt)});
         h.push_back({100, 150});
         return h;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    RecordingHost host;
    EXPECT_EQ(c.run(host), 1);
    expect_hits(host.of('d'), c.hits);
  }
}

// A count from the NC text can be astronomical: the host's pump is asked every 256 hits and its
// "stop" ends the pattern there.
TEST_F(PatternExpansionTest, HugeCountsStopAtThePump) {
  struct Case {
    const char* caption;
    core::PatternData w;
  };
  // Each case makes the loop run practically forever, through a huge or infinite count or a pitch
  // tiny against the length.
  const std::vector<Case> cases = {
      {"G26 with a trillion holes", words(26, 0, 0, 50, 0, 0, 1e12)},
      {"G28 with a trillion holes", words(28, 0, 0, 1, 0, 0, 1e12)},
      {"G29 with an endless count",
       words(29, 0, 0, 50, 0, 1, std::numeric_limits<double>::infinity())},
      {"G36 with a trillion rows", words(36, 0, 0, 1, 1, 3, 1e12)},
      {"G37 with a trillion columns", words(37, 0, 0, 1, 1, 1e12, 3)},
      {"G66 with a billion passes of no length", words(66, 0, 0, 0, 0, 1, 1e9, 1)},
      {"G69 at a pitch of a nanometre", words(69, 0, 0, 1000, 0, 0, 0, 1e-9)},
      {"G68 at a pitch of a nanometre", words(68, 0, 0, 50, 0, 0, 360, 1e-9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    RecordingHost host;
    host.stop_at_pump = 3;
    sim::expand_pattern(c.w, round.get(), 0, dc, host);
    // Exactly three pumps: the pattern must end at the first false answer rather than asking
    // again.
    EXPECT_EQ(host.pumps, 3);
    EXPECT_TRUE(host.stopped());
    // The tested count sits within one of three full pump intervals, so the stop takes effect at
    // that pump and not hits later.
    EXPECT_LE(host.of('t').size(), 3u * sim::PatternHost::kHitsPerPump);
    EXPECT_GE(host.of('t').size(), 3u * sim::PatternHost::kHitsPerPump - 1);
    // Stopped stays stopped: a following pattern places nothing until resumed.
    host.events.clear();
    // A fresh three-hit G28 after the stop must make no host call at all until resume().
    sim::expand_pattern(words(28, 0, 0, 1, 0, 0, 3), round.get(), 0, dc, host);
    EXPECT_TRUE(host.events.empty());
    host.resume();
    sim::expand_pattern(words(28, 0, 0, 1, 0, 0, 3), round.get(), 0, dc, host);
    EXPECT_EQ(host.of('d').size(), 3u);
  }
}

TEST_F(PatternExpansionTest, PumpIsAskedEveryHitsPerPump) {
  RecordingHost host;
  // With 256 hits a pump, 1000 hits ask keep_going at hits 256, 512 and 768: 1000 / 256 = 3 pumps,
  // none for the remaining 232.
  sim::expand_pattern(words(28, 0, 0, 1, 0, 0, 1000), round.get(), 0, dc, host);
  EXPECT_EQ(host.of('d').size(), 1000u);
  EXPECT_EQ(host.pumps, 1000 / sim::PatternHost::kHitsPerPump);
}

// The plain host cannot pump: it ends a pattern once it has counted its hit limit.
TEST_F(PatternExpansionTest, PlainHostEndsAtItsHitLimit) {
  // Counts draws without recording them; the inherited constructor takes the hit limit the plain
  // host ends at.
  class CountingHost : public sim::PatternHost {
   public:
    using sim::PatternHost::PatternHost;
    std::int64_t drawn = 0;
    void draw_hit(double, double, const core::ToolRecord*, double, core::DrawContext&) override {
      ++drawn;
    }
  };
  struct Case {
    const char* caption;
    std::int64_t limit;
    core::PatternData w;
    std::int64_t drawn;
  };
  // Pumps fall every 256 hits: with a limit of 1000 those at 256, 512 and 768 are under it and the
  // one at 1024 is past it, so 1024 hits are drawn. A limit of 512 is met exactly at the second
  // pump; 700 hits end with the pattern.
  const std::vector<Case> cases = {
      {"a trillion-hole G26 stops at the first pump past the limit", 1000,
       words(26, 0, 0, 50, 0, 0, 1e12), 1024},
      {"an exact multiple of the pump interval", 512, words(28, 0, 0, 1, 0, 0, 1e12), 512},
      {"a pattern below the limit is drawn whole", 1000, words(28, 0, 0, 1, 0, 0, 700), 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    CountingHost host(c.limit);
    sim::expand_pattern(c.w, round.get(), 0, dc, host);
    EXPECT_EQ(host.drawn, c.drawn);
  }
}

// Every code the G-code table builds as a pattern has an expander, and nothing else has one.
TEST(PatternExpanders, MatchThePatternCodesOfTheGCodeTable) {
  // Codes flagged as patterns in the G-code table against codes with an expander; equal sets mean
  // no missing and no extra expander.
  std::set<int> patterns, expanders;
  for (const core::GCodeRow& row : core::g_code_table())
    if (row.pattern) patterns.insert(row.code);
  for (const sim::PatternExpander& e : sim::pattern_expanders()) {
    // insert answers false for a code already seen, catching two expanders for one code.
    EXPECT_TRUE(expanders.insert(e.code).second) << "two expanders for G" << e.code;
    EXPECT_NE(e.expand, nullptr);
  }
  EXPECT_EQ(expanders, patterns);
}

// With the plain host the hits reach the device context through the tool drawing; a tool that is
// not in the turret shows each hit as a point marker instead of failing.
TEST_F(PatternExpansionTest, DefaultHostDrawsToolHitsAndMarkersForMissingTools) {
  sim::PatternHost host;
  // G28 at 90 degrees, pitch 20, two hits, no tool: the expected calls are markers at (0, 20) and
  // (0, 40), drawn on a second context with the same view and pen so the recordings compare call
  // for call.
  EXPECT_EQ(sim::draw_g28_pattern(0, 0, 20, 90, 2, nullptr, 0, dc, host), 1);
  plat::RecordingDC expected_rec;
  core::DrawContext expected(expected_rec, dc.view, dc.pen);
  core::draw_marker(0, 20, expected);
  core::draw_marker(0, 40, expected);
  EXPECT_EQ(rec.calls, expected_rec.calls);

  // Both recorders are emptied so the second comparison sees only the second pattern.
  rec.clear();
  expected_rec.clear();
  // One hit at (20, 0) with the round tool of size 10: the expected drawing is a circle of radius
  // 5, then a horizontal and a vertical clipped line through the hit.
  sim::draw_g28_pattern(0, 0, 20, 0, 1, round.get(), 0, dc, host);
  core::draw_circle(20, 0, 5, expected);
  core::draw_clipped_line(12, 0, 28, 0, expected);
  core::draw_clipped_line(20, -4, 20, 4, expected);
  EXPECT_EQ(rec.calls, expected_rec.calls);

  // Patterns sized by the tool still run without one: the rectangle collapses onto its sides.
  RecordingHost rec;
  // This local rec hides the fixture's recorder for the rest of the test; G67 with no tool still
  // returns 1 and draws eight hits.
  EXPECT_EQ(sim::draw_g67_pattern(0, 0, 10, 10, 0, 0, nullptr, 0, dc, rec), 1);
  EXPECT_EQ(rec.of('d').size(), 8u);
}

TEST_F(PatternExpansionTest, OffsetSegment) {
  struct Case {
    const char* caption;
    int side;
    double d;
    Point2D a, b;
    int result;
    Point2D out_a, out_b;
  };
  const Point2D untouched{-99, -99};
  const std::vector<Case> cases = {
      {"left of +X is +Y", 1, 2, {0, 0}, {10, 0}, 1, {0, 2}, {10, 2}},
      {"right of +X is -Y", 2, 2, {0, 0}, {10, 0}, 1, {0, -2}, {10, -2}},
      {"left of +Y is -X", 1, 3, {0, 0}, {0, 10}, 1, {-3, 0}, {-3, 10}},
      {"below 1e-5 the inputs come back", 1, 5e-6, {1, 2}, {3, 4}, 1, {1, 2}, {3, 4}},
      {"a segment without length is refused, outputs untouched",
       1,
       2,
       {1, 1},
       {1, 1},
       0,
       untouched,
       untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Point2D oa = untouched, ob = untouched;
    // Side 1 offsets to the left of a to b, side 2 to the right, by d. Offsets under 1e-5 return
    // the inputs; a zero-length segment returns 0 and leaves both outputs at -99.
    EXPECT_EQ(sim::offset_segment(c.side, c.d, c.a.x, c.a.y, c.b.x, c.b.y, oa, ob), c.result);
    EXPECT_NEAR(oa.x, c.out_a.x, 1e-12);
    EXPECT_NEAR(oa.y, c.out_a.y, 1e-12);
    EXPECT_NEAR(ob.x, c.out_b.x, 1e-12);
    EXPECT_NEAR(ob.y, c.out_b.y, 1e-12);
  }
}

TEST_F(PatternExpansionTest, ExtendSegment) {
  struct Case {
    const char* caption;
    Point2D a, b;
    double d;
    Point2D out_a, out_b;
  };
  const std::vector<Case> cases = {
      {"lengthened at both ends", {0, 0}, {10, 0}, 2, {-2, 0}, {12, 0}},
      {"shortened at both ends", {0, 0}, {0, 10}, -3, {0, 3}, {0, 7}},
      {"no length, no direction: unchanged", {5, 5}, {5, 5}, 2, {5, 5}, {5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Point2D a = c.a, b = c.b;
    // Moves each end by d along the segment, outward for positive d and inward for negative: 0 to
    // 10 with -3 becomes 3 to 7.
    sim::extend_segment(a, b, c.d);
    EXPECT_NEAR(a.x, c.out_a.x, 1e-12);
    EXPECT_NEAR(a.y, c.out_a.y, 1e-12);
    EXPECT_NEAR(b.x, c.out_b.x, 1e-12);
    EXPECT_NEAR(b.y, c.out_b.y, 1e-12);
  }
}

TEST_F(PatternExpansionTest, OffsetArc) {
  struct Case {
    const char* caption;
    int mode, type;
    double d, radius;
    int result;
    double new_radius;
  };
  // A quarter from (R, 0) to (0, R) about the origin.
  const std::vector<Case> cases = {
      {"mode 1 type 2 moves outward", 1, 2, 2, 10, 1, 12},
      {"mode 2 type 3 moves outward", 2, 3, 2, 10, 1, 12},
      {"mode 2 type 2 moves inward", 2, 2, 2, 10, 1, 8},
      {"mode 1 type 3 moves inward", 1, 3, 2, 10, 1, 8},
      {"inward onto the centre is refused (2)", 1, 3, 10, 10, 2, 10},
      {"inward past the centre is refused (3)", 1, 3, 12, 10, 3, 10},
      {"outward by more than the radius is fine", 2, 3, 12, 10, 1, 22},
      {"below 1e-5: unchanged", 1, 3, 5e-6, 10, 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Point2D s, e;
    // Of the mode and type pairs, (1, 2) and (2, 3) move outward, (2, 2) and (1, 3) inward, so
    // changing either flips the side. Inward by exactly the radius returns 2, by more returns 3,
    // and both refusals give back the endpoints at the old radius.
    EXPECT_EQ(sim::offset_arc(c.mode, c.d, c.type, {c.radius, 0}, {0, c.radius}, {0, 0}, s, e),
              c.result);
    EXPECT_NEAR(s.x, c.new_radius, 1e-12);
    EXPECT_NEAR(s.y, 0, 1e-12);
    EXPECT_NEAR(e.x, 0, 1e-12);
    EXPECT_NEAR(e.y, c.new_radius, 1e-12);
  }
  // An arc with no radius returns 0 and leaves s and e at -1.
  Point2D s{-1, -1}, e{-1, -1};
  EXPECT_EQ(sim::offset_arc(1, 2, 3, {0, 0}, {0, 0}, {0, 0}, s, e), 0);
  EXPECT_EQ(s.x, -1);
  EXPECT_EQ(e.y, -1);
}

TEST_F(PatternExpansionTest, ToolSideSize) {
  struct Case {
    int code;
    double size;
  };
  // With make_tool(code, 20, 8), codes 1, 2 and 9 expect the first size, 20; codes 3 to 8 and 11
  // the second, 8; codes 0, 10 and 12 give 0, as does a null tool.
  const std::vector<Case> cases = {{1, 20}, {2, 20}, {9, 20}, {3, 8},  {4, 8}, {5, 8}, {6, 8},
                                   {7, 8},  {8, 8},  {11, 8}, {10, 0}, {0, 0}, {12, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto tool = make_tool(c.code, 20, 8);
    EXPECT_EQ(sim::tool_side_size(tool.get()), c.size);
  }
  EXPECT_EQ(sim::tool_side_size(nullptr), 0);
}

// ---- G98 layouts walked by G75 and G76 ----

TEST(MultiPartLayoutTest, CopyPlacesPerCodeAndCorner) {
  // Counts are steps past the first copy: count_x 2 and count_y 1 give 3 by 2 = 6 places. Variant
  // 1 to 4 picks the starting corner; any other variant, or a negative count, places nothing.
  struct Case {
    const char* caption;
    int code, variant;
    int count_x, count_y;
    Hits places;
  };
  // Origin (10, 20), spacing 100 along X and 50 along Y.
  const std::vector<Case> cases = {
      {"G75 lower left: three along +X, then three back along -X one row up",
       75,
       1,
       2,
       1,
       {{10, 20}, {110, 20}, {210, 20}, {210, 70}, {110, 70}, {10, 70}}},
      {"G75 lower right walks -X first",
       75,
       2,
       2,
       1,
       {{210, 20}, {110, 20}, {10, 20}, {10, 70}, {110, 70}, {210, 70}}},
      {"G75 upper left walks rows downwards",
       75,
       3,
       2,
       1,
       {{10, 70}, {110, 70}, {210, 70}, {210, 20}, {110, 20}, {10, 20}}},
      {"G75 upper right",
       75,
       4,
       1,
       2,
       {{110, 120}, {10, 120}, {10, 70}, {110, 70}, {110, 20}, {10, 20}}},
      {"G76 lower left: columns along +Y, serpentine",
       76,
       1,
       1,
       1,
       {{10, 20}, {10, 70}, {110, 70}, {110, 20}}},
      {"G76 upper right walks the first column downwards",
       76,
       4,
       1,
       2,
       {{110, 120}, {110, 70}, {110, 20}, {10, 20}, {10, 70}, {10, 120}}},
      {"any code but 75 is G76", 0, 1, 0, 1, {{10, 20}, {10, 70}}},
      {"a single copy at the origin", 75, 1, 0, 0, {{10, 20}}},
      {"variant 0 places nothing", 75, 0, 2, 2, {}},
      {"variant 5 places nothing", 76, 5, 2, 2, {}},
      {"negative counts place nothing", 75, 1, -1, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Hits places;
    Point2D at{0, 0};
    // The callback gets moves from the previous place, the first from (0, 0), so summing them
    // gives each absolute place and the first equals the origin (10, 20).
    const auto copies = sim::walk_multi_part_layout(c.code, c.variant, 10, 20, c.count_x, c.count_y,
                                                    100, 50, [&](double dx, double dy) {
                                                      at = {at.x + dx, at.y + dy};
                                                      places.push_back(at);
                                                      return true;
                                                    });
    // The returned count must equal the number of callback calls.
    EXPECT_EQ(copies, static_cast<std::int64_t>(c.places.size()));
    expect_hits(places, c.places);
  }
}

TEST(MultiPartLayoutTest, StopsWhenTheCallerSaysSo) {
  core::MultiPartData layout;
  layout.code = 75;
  layout.variant = 1;
  // Counts at the int maximum give far more copies than an int holds; the callback answers false
  // on its fifth call, and the walk must return 5 and make no further call.
  layout.count_x = 2147483647;
  layout.count_y = 2147483647;
  layout.spacing_x = 1;
  layout.spacing_y = 1;
  int seen = 0;
  EXPECT_EQ(sim::walk_multi_part_layout(layout, [&](double, double) { return ++seen < 5; }), 5);
  EXPECT_EQ(seen, 5);
}

}  // namespace
