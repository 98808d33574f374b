// The run loop driven by a scripted host: prompts, beeps, line marks, node flags, steps and flags
// after the run, for programs whose nodes pass or fail the travel and clamp checks, with keys,
// End, close and quit arriving at the pumps and key waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "core/nc/nc_text.h"
#include "simulator/simulation/simulation_run.h"
#include "tests/simulator/simulation/simulation_fixture.h"

namespace sim::testing {
namespace {

struct RunCase {
  const char* caption;
  const char* program;
  int single_step;                  // mode at the start
  std::vector<std::string> script;  // see ScriptedHost
  std::vector<int> prompts;         // message ids, 0 = cleared
  int beeps;
  std::vector<int> marks;           // NC lines marked in the editor
  std::string flags;                // node flags after the run ("" when the lists were emptied)
  int steps_done;
  int simulating;                   // after the run
  int single_step_after;
  int posted_closes = 0;
  int waits = -1;                   // key waits the host saw (-1: not checked)
};

class RunLoopTest : public SimulationTest {};

TEST_F(RunLoopTest, ScriptedRuns) {
  constexpr int C = kPromptContinuous, S = kPromptSingleStep;
  const std::vector<RunCase> cases = {
      {"a continuous run executes every node and ends with the simulation on",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\nX300. Y500.\r\n", 0, {}, {C, 0}, 0, {}, "0,0,0", 3, 1, 0},
      {"single step marks each line, waits for Enter and shows 34038",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\n", 1, {"w0:\r", "w1:\r"}, {C, S, S, 0}, 0, {2, 3}, "0,0", 2, 1, 1},
      {"X beyond the range marks 8, beeps and stops there with 34135; C continues",
       "T1\r\nX2100. Y500.\r\nX100. Y500.\r\nX200. Y500.\r\n", 0, {"w0:\r", "w1:C"},
       {C, kPromptXAbove, S, C, 0}, 1, {2, 3}, "8,0,0", 3, 1, 0},
      {"X below the range marks 4", "T1\r\nX-1. Y500.\r\n", 0, {"w0:\r"}, {C, kPromptXBelow, 0}, 1, {2}, "4", 1, 1, 1},
      {"a hit exactly on the limits passes", "T1\r\nX0. Y0.\r\nX2000. Y1000.\r\n", 0, {}, {C, 0}, 0, {}, "0,0", 2, 1, 0},
      {"Y by rail: the first rail (name 1) refuses 1001, the third (rail bits 3) and the second (T5) take it",
       "T1\r\nX100. Y1001.\r\nT2\r\nX100. Y1400.\r\nT5\r\nX100. Y1200.\r\nX100. Y1201.\r\n", 0,
       {"w0:C", "w1:\r"}, {C, kPromptYAbove, C, kPromptYAbove, 0}, 2, {2, 7}, "32,0,0,32", 4, 1, 1},
      {"a G92 above the machine origin's Y is marked 32 although the rail allows it",
       "G92 X1000. Y1150.\r\nT1\r\nX100. Y500.\r\n", 0, {"w0:C"}, {C, kPromptYAbove, C, 0}, 1, {1}, "32,0", 2, 1, 0},
      {"a G70 move is checked, a G72 move is not",
       "T1\r\nG70 X2500. Y500.\r\nG72 X2500. Y500.\r\n", 0, {"w0:C"}, {C, kPromptXAbove, C, 0}, 1, {2}, "8,0", 2, 1, 0},
      {"a hit in a clamp's danger zone marks 128; the zone's edges and depth pass",
       "T1\r\nX237. Y20.\r\nX363. Y20.\r\nX300. Y33.\r\nX300. Y32.9\r\n", 0, {"w0:C"},
       {C, kPromptDangerZone, C, 0}, 1, {5}, "0,0,0,128", 4, 1, 0},
      {"a pattern with hits in the danger zone marks its node",
       "T1\r\nX100. Y20.\r\nG28 I30. J0. K6\r\n", 0, {"w0:\r"}, {C, kPromptDangerZone, 0}, 1, {3}, "0,128", 2, 1, 1},
      {"a clamp move out of range marks 64; the travel limits move with an allowed one",
       "T1\r\nX1000. Y10.\r\nG27 X100.\r\nX2050. Y10.\r\nG27 X-200.\r\n", 0, {"w0:\r"},
       {C, kPromptClampRange, 0}, 1, {5}, "0,0,0,64", 4, 1, 1},
      {"a macro recall whose copy leaves the travel range marks the recall node",
       "T1\r\nU1\r\nX2100. Y500.\r\nV1\r\nW1\r\n", 0, {"w0:C", "w1:C"}, {C, kPromptXAbove, C, kPromptXAbove, C, 0}, 2,
       {4, 5}, "8,8", 2, 1, 0},
      {"S during a continuous run stops at the next node",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\nX300. Y500.\r\n", 0, {"p0:S", "w0:\r", "w1:\r"}, {C, S, S, 0}, 0, {3, 4},
       "0,0,0", 3, 1, 1},
      {"S then C typed quickly are two commands: the step after S continues at once",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\nX300. Y500.\r\n", 0, {"p0:SC"}, {C, S, C, 0}, 0, {3}, "0,0,0", 3, 1, 0,
       0, 0},
      {"other keys during a single step are passed over",
       "T1\r\nX100. Y500.\r\n", 1, {"w0:xq\r"}, {C, S, 0}, 0, {2}, "0", 1, 1, 1},
      {"Esc during a continuous run ends the loop, the simulation stays on and every node counts as done",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\nX300. Y500.\r\n", 0, {"p0:\x1b"}, {C, 0}, 0, {}, "0,0,0", 3, 1, 0},
      {"Esc in a single step ends the loop",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\n", 1, {"w0:\x1b"}, {C, S, 0}, 0, {2}, "0,0", 2, 1, 1},
      {"End while a single step waits returns the loop at once and switches the simulation off",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\n", 1, {"w0:END"}, {C, S, 0, 0}, 0, {2}, "", 0, 0, 1},
      {"End during a continuous run switches the simulation off",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\n", 0, {"p0:END"}, {C, 0, 0}, 0, {}, "", 0, 0, 0},
      {"a close during the run is deferred and posted once the loop has returned",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\n", 0, {"p0:CLOSE"}, {C, 0, 0}, 0, {}, "", 0, 0, 0, 1},
      {"a quit during a single-step wait ends the run instead of waiting again",
       "T1\r\nX100. Y500.\r\nX200. Y500.\r\n", 1, {"w0:QUIT"}, {C, S, 0, 0}, 0, {2}, "", 0, 0, 1, 0, 1},
      {"Esc inside a pattern of a billion hits ends the run there",
       "T1\r\nX100. Y20.\r\nG28 I0.001 J0. K1000000000\r\nX200. Y500.\r\n", 0, {"p0:\x1b"}, {C, 0}, 0, {}, "0,0,0", 3,
       1, 0},
      {"Esc inside a layout of ten billion copies ends the run there",
       "T1\r\nU1\r\nX10. Y10.\r\nV1\r\nG98 X0. Y0. I0.01 J0.01 P100000 K100000\r\nG75 W1 Q1\r\n", 0,
       {"p2:\x1b"}, {C, 0}, 0, {}, "0,0,0", 3, 1, 0},
      {"End inside a pattern of a billion hits leaves without touching the freed node",
       "T1\r\nX100. Y20.\r\nG28 I0.001 J0. K1000000000\r\nX200. Y500.\r\n", 0, {"p0:END"}, {C, 0, 0}, 0, {}, "", 0, 0,
       0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.caption);
    next_case();
    simulation_state().single_step = c.single_step;
    host_.script = c.script;
    core::MemoryNcText text(c.program);
    start_simulation(text, full_check);
    ASSERT_EQ(simulation_state().run_requested, 1);
    plat::RecordingDC dc({1000, 1000, 264.6, 264.6, 96, 96, false, false});
    dc.set_clip({0, 0, 1000, 1000});
    core::DrawContext ctx(dc);
    run_simulation(ctx);
    const SimulationState& s = simulation_state();
    EXPECT_EQ(prompt_ids(), c.prompts);
    EXPECT_EQ(static_cast<int>(ui_.beeps.size()), c.beeps);
    EXPECT_EQ(host_.marks, c.marks);
    EXPECT_EQ(main_flags(), c.flags);
    EXPECT_EQ(s.steps_done, c.steps_done);
    EXPECT_EQ(s.simulating, c.simulating);
    EXPECT_EQ(s.single_step, c.single_step_after);
    EXPECT_EQ(s.run_finished, 1);
    EXPECT_EQ(s.loop_active, 0);
    EXPECT_EQ(s.run_requested, 0);
    EXPECT_EQ(host_.posted_closes, c.posted_closes);
    EXPECT_EQ(host_.unscripted_waits, 0);
    if (c.waits >= 0) {
      EXPECT_EQ(host_.waits, c.waits);
    }
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

// The close handler answers 0 while a loop runs (the close waits) and 1 when none is running.
TEST_F(RunLoopTest, CloseIsDeferredOnlyWhileALoopRuns) {
  host_.script = {"p0:CLOSE"};
  core::MemoryNcText text("T1\r\nX100. Y500.\r\nX200. Y500.\r\n");
  start_simulation(text, full_check);
  plat::RecordingDC dc;
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  EXPECT_EQ(host_.close_answers, std::vector<int>{0});
  EXPECT_EQ(host_.posted_closes, 1);
  EXPECT_EQ(simulation_state().close_requested, 0);

  // Simulating after a finished run: the close ends the simulation and goes on at once.
  start_simulation(text, full_check);
  run_simulation(ctx);
  EXPECT_EQ(simulation_state().simulating, 1);
  EXPECT_EQ(request_main_close(), 1);
  EXPECT_EQ(simulation_state().simulating, 0);
  EXPECT_EQ(simulation_state().close_requested, 0);
  EXPECT_EQ(host_.posted_closes, 1);
}

// End between the start command and the queued run: the simulation goes off and the run that
// arrives afterwards does nothing.
TEST_F(RunLoopTest, EndBeforeTheFirstRunLeavesTheSimulationOff) {
  core::MemoryNcText text("T1\r\nX100. Y500.\r\n");
  start_simulation(text, full_check);
  ASSERT_EQ(simulation_state().simulating, 1);
  EXPECT_EQ(end_simulation(), 1);
  EXPECT_EQ(simulation_state().simulating, 0);
  EXPECT_EQ(host_.readonly, (std::vector<bool>{true, false}));
  plat::RecordingDC dc;
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  EXPECT_EQ(simulation_state().simulating, 0);
  EXPECT_EQ(simulation_state().run_requested, 0);
  EXPECT_TRUE(dc.calls.empty());
  EXPECT_EQ(prompt_ids(), std::vector<int>{0});
  // A second End has nothing to end.
  EXPECT_EQ(end_simulation(), 0);
}

struct CommandCase {
  const char* caption;
  const char* program;
  int simulating_after_start;
  int run_requested;
  int beeps;
  int boxes;
};

TEST_F(RunLoopTest, StartCommandChecksAndInterprets) {
  const std::vector<CommandCase> cases = {
      {"a clean program is interpreted and its run requested", "T1\r\nX1. Y1.\r\n", 1, 1, 0, 0},
      {"a syntax error leaves the simulation off, with the check's box", "X1. Y1.\r\n", 0, 0, 1, 1},
      {"a program without nodes beeps and stays off", "T1\r\n", 0, 0, 1, 0},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.caption);
    next_case();
    core::MemoryNcText text(c.program);
    start_simulation(text, full_check);
    EXPECT_EQ(simulation_state().simulating, c.simulating_after_start);
    EXPECT_EQ(simulation_state().run_requested, c.run_requested);
    EXPECT_EQ(static_cast<int>(ui_.beeps.size()), c.beeps);
    EXPECT_EQ(static_cast<int>(ui_.boxes.size()), c.boxes);
    EXPECT_EQ(host_.readonly, c.run_requested ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

// A program past the path node limit is not run: the box names the line where it was cut and the
// simulation stays off with empty lists, the editor writable.
TEST_F(RunLoopTest, StartRefusesAProgramCutAtTheNodeLimit) {
  std::string program = "T1\r\n";
  for (int i = 0; i < 20; ++i) program += "X" + std::to_string(10 * i + 10) + ". Y10.\r\n";
  core::MemoryNcText text(program);
  core::set_path_node_limit(core::live_path_nodes() + 12);
  start_simulation(text, full_check);
  core::set_path_node_limit(core::kDefaultPathNodeLimit);
  EXPECT_EQ(simulation_state().simulating, 0);
  EXPECT_EQ(simulation_state().run_requested, 0);
  EXPECT_TRUE(host_.readonly.empty());
  EXPECT_EQ(core::path_store().main->count, 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "記憶體不足 line 14");
  // With room enough the same program runs whole.
  start_simulation(text, full_check);
  EXPECT_EQ(simulation_state().run_requested, 1);
  EXPECT_EQ(core::path_store().main->count, 20);
  EXPECT_EQ(ui_.boxes.size(), 1u);
}

// Restart runs the same list again; the flags of the first run stay and the node beeps again.
// Restart is refused while no simulation is on.
TEST_F(RunLoopTest, RestartKeepsFlagsAndRunsAgain) {
  host_.script = {"w0:C", "w1:C"};
  core::MemoryNcText text("T1\r\nX2100. Y500.\r\nX100. Y500.\r\n");
  start_simulation(text, full_check);
  plat::RecordingDC dc;
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  EXPECT_EQ(main_flags(), "8,0");
  restart_simulation();
  EXPECT_EQ(simulation_state().run_requested, 1);
  EXPECT_EQ(simulation_state().steps_done, 0);
  run_simulation(ctx);
  EXPECT_EQ(main_flags(), "8,0");
  EXPECT_EQ(ui_.beeps.size(), 2u);
  EXPECT_EQ(simulation_state().steps_done, 2);

  end_simulation();
  restart_simulation();
  EXPECT_EQ(simulation_state().run_requested, 0);
}

// Start during an active loop does nothing; afterwards it builds the list afresh, without flags.
TEST_F(RunLoopTest, StartWhileTheLoopRunsIsIgnored) {
  core::MemoryNcText text("T1\r\nX2100. Y500.\r\nX100. Y500.\r\n");
  core::MemoryNcText other("T1\r\nX1. Y1.\r\n");
  struct StartingHost : ScopedHost {
    core::MemoryNcText* other = nullptr;
    int starts = 0;
    void pump_pending() override {
      if (starts++ == 0) start_simulation(*other, full_check);
    }
  };
  // The fixture's host is replaced for this test.
  StartingHost starting;
  starting.other = &other;
  starting.script = {"w0:C"};
  start_simulation(text, full_check);
  plat::RecordingDC dc;
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  EXPECT_GE(starting.starts, 1);
  EXPECT_EQ(main_flags(), "8,0");
  start_simulation(text, full_check);
  EXPECT_EQ(main_flags(), "0,0");
  EXPECT_EQ(simulation_state().run_requested, 1);
}

}  // namespace
}  // namespace sim::testing

namespace sim::testing {
namespace {

core::PathNode* append_run_hit(core::PathList& list, double x, double y, int tool) {
  core::PathNode* n = core::new_path_node();
  n->kind = core::kNodeHit;
  n->tool = tool;
  n->data = core::HitData{100, x, y};
  core::append_path_node(&list, n);
  return n;
}

// The checks do not catch every punching block whose tool has left the turret: such a hit is drawn
// as a point marker and the run goes on to the end.
TEST_F(RunLoopTest, HitWithoutATurretToolIsAMarker) {
  core::PathList* main = core::path_store().main.get();
  append_run_hit(*main, 100, 500, 1);
  append_run_hit(*main, 200, 300, 44);
  core::add_pattern_node(main, 300, 300, 28, 0, 10, 0, 0, 2, 0, 0, 44);
  append_run_hit(*main, 400, 500, 1);
  SimulationState& s = simulation_state();
  s.simulating = 1;
  s.run_requested = 1;
  plat::RecordingDC dc({1000, 1000, 264.6, 264.6, 96, 96, false, false});
  dc.set_clip({0, 0, 1000, 1000});
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  EXPECT_EQ(s.steps_done, 4);
  EXPECT_EQ(main_flags(), "0,0,0,0");
  // The marker: a 3-pixel cross at (200, 700) and at the pattern's hits (310, 700), (320, 700).
  const auto has = [&](const std::string& call) {
    return std::find(dc.calls.begin(), dc.calls.end(), call) != dc.calls.end();
  };
  EXPECT_TRUE(has("move_to 197,700"));
  EXPECT_TRUE(has("line_to 203,700"));
  EXPECT_TRUE(has("move_to 307,700"));
  EXPECT_TRUE(has("move_to 317,700"));
  EXPECT_EQ(std::count_if(dc.calls.begin(), dc.calls.end(),
                          [](const std::string& c) { return c.rfind("ellipse", 0) == 0; }),
            2);
}

// A repaint while a long pattern pumps redraws the executed nodes into the same buffer with their
// own pens; the rest of the pattern keeps its tool's colour.
TEST_F(RunLoopTest, RepaintInsideAPatternKeepsThePatternsPen) {
  plat::RecordingDC dc({1000, 1000, 264.6, 264.6, 96, 96, false, false});
  dc.set_clip({0, 0, 1000, 1000});
  host_.repaint_dc = &dc;
  // Pump 0 follows the first hit; pump 1 comes after 256 hits of the pattern.
  host_.script = {"p1:REPAINT"};
  core::MemoryNcText text("T1\r\nX100. Y500.\r\nT2\r\nG28 I0.5 J0. K600\r\n");
  start_simulation(text, full_check);
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  ASSERT_EQ(host_.pumps, 4);
  // Pens of the last square hit (T2 is SQ, colour 0x00FF80).
  std::string last_pen;
  for (const auto& c : dc.calls)
    if (c.rfind("pen solid 0", 0) == 0) last_pen = c;
  EXPECT_EQ(last_pen, "pen solid 0 00ff80");
  EXPECT_EQ(simulation_state().steps_done, 2);
}

}  // namespace
}  // namespace sim::testing

namespace sim::testing {
namespace {

// A repaint while the loop waits in single step: the executed nodes again, the cursor where the
// tool stands, prompt 34038.
TEST_F(RunLoopTest, RepaintDuringTheRun) {
  plat::RecordingDC repainted({1000, 1000, 264.6, 264.6, 96, 96, false, false});
  repainted.set_clip({0, 0, 1000, 1000});
  host_.repaint_dc = &repainted;
  host_.script = {"w0:REPAINT", "w0:\r", "w1:\r"};
  simulation_state().single_step = 1;
  core::MemoryNcText text("T1\r\nX100. Y500.\r\nX200. Y600.\r\n");
  start_simulation(text, full_check);
  plat::RecordingDC dc;
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  // The repaint leaves the step's prompt as it was.
  EXPECT_EQ(prompt_ids(), (std::vector<int>{kPromptContinuous, kPromptSingleStep, kPromptSingleStep, 0}));
  // One node was done when the repaint came: one hit circle, then the cursor at (100, 500).
  EXPECT_EQ(std::count_if(repainted.calls.begin(), repainted.calls.end(),
                          [](const std::string& c) { return c.rfind("ellipse", 0) == 0; }),
            1);
  EXPECT_NE(std::find(repainted.calls.begin(), repainted.calls.end(), "move_to 90,490"), repainted.calls.end());
  EXPECT_EQ(simulation_state().steps_done, 2);
}

// A repaint from a pump inside a long pattern draws the executed nodes and the pattern's hits the
// run has drawn so far: no more, and none of them lost. The tool cursor, hidden while the pattern
// is punched, stays hidden.
TEST_F(RunLoopTest, RepaintInsideAPatternShowsItsHitsSoFar) {
  plat::RecordingDC repainted({1000, 1000, 264.6, 264.6, 96, 96, false, false});
  repainted.set_clip({0, 0, 1000, 1000});
  host_.repaint_dc = &repainted;
  // The first pump comes after the single hit, the second at the pattern's 256th hit.
  host_.script = {"p1:REPAINT"};
  simulation_state().delay = 5;
  core::MemoryNcText text("T1\r\nX100. Y100.\r\nG28 I2. J0. K300\r\n");
  start_simulation(text, full_check);
  plat::RecordingDC dc;
  core::DrawContext ctx(dc);
  run_simulation(ctx);
  ASSERT_EQ(simulation_state().steps_done, 2);
  const auto count = [&](const char* call) {
    return std::count_if(repainted.calls.begin(), repainted.calls.end(),
                         [&](const std::string& c) { return c.rfind(call, 0) == 0; });
  };
  EXPECT_EQ(count("ellipse"), 1 + 256);
  EXPECT_EQ(std::find(repainted.calls.begin(), repainted.calls.end(), "move_to 90,890"), repainted.calls.end());
}

// A run at delay 0 draws the cursor and flushes the screen only when a display frame is due, yet
// leaves the same back buffer as the animated run at a small delay: every hit, pattern and trail
// pixel, and the cursor where the tool stopped.
TEST_F(RunLoopTest, RunAtDelayZeroLeavesThePictureOfTheAnimatedRun) {
  const std::string program =
      "T1\r\nX100. Y100.\r\nX900. Y850.\r\nG26 I40. J30. K5\r\nT2\r\nX50. Y900.\r\nG70 X980. Y20.\r\n"
      "T5\r\nX500. Y500.\r\nG66 I200. J0. P4 Q2.\r\nX10. Y10.\r\n";
  auto picture = [&](int delay, int frame_every, std::vector<std::uint32_t>& pixels) {
    next_case();
    host_.frame_every = frame_every;
    core::MemoryNcText text(program);
    start_simulation(text, full_check);
    simulation_state().delay = delay;
    plat::ImageDC image(1000, 1000, 0xFFFFFF);
    core::DrawContext ctx(image);
    run_simulation(ctx);
    EXPECT_EQ(simulation_state().steps_done, 8);
    pixels.clear();
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x) pixels.push_back(image.pixel(x, y));
  };
  std::vector<std::uint32_t> animated, swept;
  picture(5, 1, animated);
  const std::size_t animated_flushes = host_.flushes.size();
  ASSERT_GT(std::count(animated.begin(), animated.end(), 0x808080u), 1000);  // the rapid trail
  for (int frame_every : {1, 7, 100000}) {
    SCOPED_TRACE("a frame at every " + std::to_string(frame_every) + "th question");
    picture(0, frame_every, swept);
    EXPECT_TRUE(swept == animated);
    // Only whole-window flushes, never more than one per frame, far fewer than pixel by pixel.
    EXPECT_LE(static_cast<int>(host_.flushes.size()), host_.frames);
    if (frame_every > 1) {
      EXPECT_LT(host_.flushes.size(), animated_flushes / 2);
    }
    for (const plat::IRect& r : host_.flushes) EXPECT_EQ(r, (plat::IRect{0, 0, 1000, 1000}));
  }
}

// Esc and End during a long run at delay 0 end it at the node where they were seen, whether the
// frames (and with them the pumps) come at every node or more rarely.
TEST_F(RunLoopTest, EscAndEndEndARunAtDelayZeroWithinOneNode) {
  std::string program = "T1\r\n";
  for (int i = 0; i < 60; ++i) program += "X" + std::to_string(15 * i + 20) + ". Y" + std::to_string(900 - 10 * i) + ".\r\n";
  struct Case {
    const char* caption;
    const char* action;
    int frame_every;
    int simulating;  // after the run
  };
  const Case cases[] = {
      {"Esc with a frame at every question", "p6:\x1b", 1, 1},
      {"Esc with rarer frames", "p6:\x1b", 3, 1},
      {"End with a frame at every question", "p6:END", 1, 0},
      {"End with rarer frames", "p6:END", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    next_case();
    host_.frame_every = c.frame_every;
    host_.script = {c.action};
    core::MemoryNcText text(program);
    start_simulation(text, full_check);
    plat::ImageDC image(1000, 1000, 0xFFFFFF);
    core::DrawContext ctx(image);
    run_simulation(ctx);
    // The pump that delivered the key was the last; the tool stands where it stood then.
    ASSERT_EQ(host_.pumps, 7);
    EXPECT_EQ(simulation_state().current_point.x, host_.pumped_at[6].x);
    EXPECT_EQ(simulation_state().current_point.y, host_.pumped_at[6].y);
    EXPECT_LT(simulation_state().current_point.x, 15 * 59 + 20);
    EXPECT_EQ(simulation_state().simulating, c.simulating);
    EXPECT_EQ(simulation_state().loop_active, 0);
  }
}

}  // namespace
}  // namespace sim::testing
