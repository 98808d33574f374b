// The run's checks: travel limits with the repositioning shift, Y ranges by rail, clamp danger
// zones by station size, node marking and the hit angle.
#include "simulator/simulation/travel_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/simulator/simulation/simulation_fixture.h"

namespace sim::testing {
namespace {

// Each test starts from a travel box of X 0..2000 and Y 0..1000 written straight into the shared
// simulation state. select_rail_limits later overwrites the Y part of it.
class TravelChecksTest : public SimulationTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because it calls plat::reset_all_state; limits written before it
    // would be wiped.
    SimulationTest::SetUp();
    SimulationState& s = simulation_state();
    s.x_min = 0;
    s.x_max = 2000;
    s.y_min = 0;
    s.y_max = 1000;
  }
};

// The limits are inclusive: both corners pass with 1, and a thousandth beyond any edge fails. X is
// tested before Y, so (-1, -1) reports kCheckXBelow. total_shift moves both X limits and leaves Y
// alone. With a shift of 100, X runs 100..2100, so 2100 passes and 50 is below, while y 1000.5 is
// still above 1000.
TEST_F(TravelChecksTest, TravelLimits) {
  struct Row {
    const char* caption;
    double x, y, shift;
    int expected;
  } rows[] = {
      {"inside", 1000, 500, 0, 1},
      {"on the lower corner", 0, 0, 0, 1},
      {"on the upper corner", 2000, 1000, 0, 1},
      {"X below", -0.001, 500, 0, kCheckXBelow},
      {"X above", 2000.001, 500, 0, kCheckXAbove},
      {"Y below", 1000, -0.001, 0, kCheckYBelow},
      {"Y above", 1000, 1000.001, 0, kCheckYAbove},
      {"X is tested before Y", -1, -1, 0, kCheckXBelow},
      {"a repositioning shift moves the X limits", 2100, 500, 100, 1},
      {"... both of them", 50, 500, 100, kCheckXBelow},
      {"... but not the Y limits", 1000, 1000.5, 100, kCheckYAbove},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    // The shift is written on every row so no row inherits the previous row's repositioning.
    simulation_state().total_shift = r.shift;
    EXPECT_EQ(check_travel_limits(r.x, r.y), r.expected);
  }
}

// A non-zero rail set by set_track picks the range (1 first, 2 second, 3 third). With rail 0, the
// name's first character decides: '1' first, '3' third, anything else second. A null tool gets the
// second range, and y_min stays 0 each time.
TEST_F(TravelChecksTest, YRangeByRail) {
  // These tools join the turret after the fixture's four, and their names deliberately disagree
  // with their rails.
  core::ToolRecord* named_4 = add_turret_tool("4", "RO", 10, 0, "A", 0);
  core::ToolRecord* rail_1 = add_turret_tool("36", "RO", 10, 0, "A", 1);
  core::ToolRecord* rail_2 = add_turret_tool("17", "RO", 10, 0, "A", 2);
  struct Row {
    const char* caption;
    const core::ToolRecord* tool;
    double y_max;
  } rows[] = {
      {"rail 0 and a name beginning with 1: first range", turret_tool(1), 1000},
      {"rail 0 and a name beginning with 3: third range", turret_tool(3), 1500},
      {"rail 0 and any other name: second range", named_4, 1200},
      {"rail bits 3 win over the name", turret_tool(2), 1500},
      {"rail bits 1 win over a name beginning with 3", rail_1, 1000},
      {"rail bits 2 win over a name beginning with 1", rail_2, 1200},
      {"a tool missing from the turret: second range", nullptr, 1200},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    select_rail_limits(r.tool);
    EXPECT_EQ(simulation_state().y_max, r.y_max);
    EXPECT_EQ(simulation_state().y_min, 0);
  }
}

// Clamps at 300 and 900, zone 100 wide and 20 deep. Size class A is 26: the zone of the clamp at
// 300 runs from 237 to 363 and up to y 33.
TEST_F(TravelChecksTest, ClampDangerZones) {
  // Class A's 26 is halved to 13 and added beyond the zone's half width and its depth. For the
  // clamp at 300 that gives 300 ± (50 + 13), which is 237..363, up to y 20 + 13 = 33. The edges
  // themselves pass. Class D's 112 adds 56 (right edge 406, depth 76), G's 48 adds 24 (right 374,
  // depth 44), and E's 134 adds 67 (left edge 183).
  core::ToolRecord* d = add_turret_tool("40", "RO", 10, 0, "D");
  core::ToolRecord* g = add_turret_tool("41", "RO", 10, 0, "G");
  core::ToolRecord* e = add_turret_tool("42", "RO", 10, 0, "E");
  const core::ToolRecord* a = turret_tool(1);
  struct Row {
    const char* caption;
    double x, y, shift;
    const core::ToolRecord* tool;
    int expected;
  } rows[] = {
      {"centre of a zone", 300, 10, 0, a, kCheckDangerZone},
      {"on the left edge", 237, 10, 0, a, 1},
      {"just inside the left edge", 237.01, 10, 0, a, kCheckDangerZone},
      {"on the right edge", 363, 10, 0, a, 1},
      {"at the zone's depth", 300, 33, 0, a, 1},
      {"just below the depth", 300, 32.99, 0, a, kCheckDangerZone},
      {"the second clamp", 900, 10, 0, a, kCheckDangerZone},
      {"a position after the first 0 is no clamp", 500, 10, 0, a, 1},
      {"between the clamps", 600, 10, 0, a, 1},
      {"class D is 112 wide: depth 76, right edge 406", 405, 75, 0, d, kCheckDangerZone},
      {"class G counts as 48: right edge 374", 370, 10, 0, g, kCheckDangerZone},
      {"... and depth 44", 300, 44, 0, g, 1},
      {"other classes count as 134: left edge 183", 190, 10, 0, e, kCheckDangerZone},
      {"the zones move with the repositioning", 300, 10, 200, a, 1},
      {"... to their shifted place", 500, 10, 200, a, kCheckDangerZone},
      {"a hit without a tool is never in a zone", 300, 10, 0, nullptr, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    // With a shift of 200, the zone of the clamp at 300 moves to 500, so 300 is clear and 500 is
    // inside.
    simulation_state().total_shift = r.shift;
    EXPECT_EQ(check_clamp_zone(r.x, r.y, r.tool), r.expected);
  }
}

// Codes -1 to -6 OR in the flags 4 through 128, which is 1 << (1 - code), and keep the node's
// existing selection bit. Each of them beeps once at (440, 150) and sets single_step to 1. Codes
// 1, 0 and -7 change nothing, give no beep and leave single_step at 0.
TEST_F(TravelChecksTest, MarkingSetsTheFlagBeepsAndStops) {
  struct Row {
    int code;
    std::uint32_t flag;
  } rows[] = {{-1, 4}, {-2, 8}, {-3, 16}, {-4, 32}, {-5, 64}, {-6, 128}, {1, 0}, {0, 0}, {-7, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // next_case rebuilds the globals and clears the beep recorder, so the beep count and
    // single_step come from this row only.
    next_case();
    core::PathNode node;
    node.flags = core::kNodeSelected;
    mark_path_error(r.code, &node);
    EXPECT_EQ(node.flags, core::kNodeSelected | r.flag);
    EXPECT_EQ(ui_.beeps.size(), r.flag ? 1u : 0u);
    if (r.flag) {
      EXPECT_EQ(ui_.beeps[0], (std::pair<int, int>{440, 150}));
    }
    EXPECT_EQ(simulation_state().single_step, r.flag ? 1 : 0);
  }
}

// The result is the tool angle plus C, with at most one 360 correction. For example, 300 + 100 =
// 400 becomes 40, 300 + 430 = 730 becomes 370 and is not reduced again, and -300 - 100 becomes
// -40. With kToolAutoIndexOff, C is ignored; with no tool, C is returned as it is.
TEST_F(TravelChecksTest, HitAngle) {
  core::ToolRecord turned;
  turned.angle = 300;
  core::ToolRecord fixed;
  fixed.angle = 45;
  fixed.flags = core::kToolAutoIndexOff;
  core::ToolRecord round_turn;
  round_turn.angle = -300;
  struct Row {
    const char* caption;
    const core::ToolRecord* tool;
    double c, expected;
  } rows[] = {
      {"tool angle plus C", &turned, 30, 330},
      {"above 360 comes back once", &turned, 100, 40},
      {"only once", &turned, 430, 370},
      {"below -360 comes back once", &round_turn, -100, -40},
      {"auto-index off: the tool's own angle", &fixed, 90, 45},
      {"no tool: the C angle", nullptr, 30, 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    EXPECT_DOUBLE_EQ(hit_angle(r.tool, r.c), r.expected);
  }
}

}  // namespace
}  // namespace sim::testing
