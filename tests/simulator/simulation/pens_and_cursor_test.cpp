// Node pens, the XOR tool cursor, the clipped and stepped rapid move with its pacing, and the
// delay keys.
#include "simulator/simulation/pens_and_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/simulator/simulation/simulation_fixture.h"

namespace sim::testing {
namespace {

// Every test draws through dc_ into rec_, which keeps each drawing call as a text line such as
// "line_to 110,210"; trail() and count_calls() read those strings back.
class PensAndCursorTest : public SimulationTest {
 protected:
  plat::RecordingDC rec_{{1000, 1000, 264.6, 264.6, 96, 96, false, false}};
  core::DrawContext dc_{rec_};

  void SetUp() override {
    SimulationTest::SetUp();
    // The clip is set before clear() so that anything recorded while setting up is dropped and
    // each test sees only its own calls.
    rec_.set_clip({0, 0, 1000, 1000});
    rec_.clear();
  }

  // The trail pixels set, in order.
  std::vector<std::pair<int, int>> trail() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : rec_.calls) {
      int x = 0, y = 0;
      // Only calls that start with "set_pixel" and carry two integers count; a trailing colour is
      // ignored, so "set_pixel 10,10 808080" gives (10, 10).
      if (std::sscanf(c.c_str(), "set_pixel %d,%d", &x, &y) == 2) out.emplace_back(x, y);
    }
    return out;
  }
  int count_calls(const std::string& prefix) const {
    int n = 0;
    // rfind(prefix, 0) == 0 is a starts-with test, and the bool adds 0 or 1, so "line_to" counts
    // "line_to 110,210" once.
    for (const auto& c : rec_.calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(PensAndCursorTest, CursorIsTwoDiagonalsInTheXorColour) {
  core::env_settings().xor_colour = 0x123456;
  show_tool_cursor(100, 200, dc_);
  // Each arm reaches 10 pixels from the centre: (100, 200) gives the diagonal 90,190 to 110,210
  // and the other diagonal 110,190 to 90,210.
  const std::vector<std::string> expected = {"mode notxor", "pen solid 1 123456", "move_to 90,190", "line_to 110,210",
                                             "move_to 110,190", "line_to 90,210"};
  ASSERT_GE(rec_.calls.size(), expected.size());
  // Only the first six calls are compared, because the calls after them put the context's own pen
  // and mode back.
  EXPECT_EQ(std::vector<std::string>(rec_.calls.begin(), rec_.calls.begin() + 6), expected);
  // The device context's own pen and mode come back.
  EXPECT_EQ(rec_.raster_mode(), plat::RasterMode::Copy);
  EXPECT_EQ(simulation_state().cursor_shown, 1);
}

TEST_F(PensAndCursorTest, ShowingTwiceDrawsOnceAndHidingTwiceErasesOnce) {
  // The second show finds cursor_shown already 1 and draws nothing, so the cross stays at (100,
  // 200), which lines[2] checks after the hide.
  show_tool_cursor(100, 200, dc_);
  show_tool_cursor(300, 300, dc_);
  EXPECT_EQ(count_calls("line_to"), 2);
  hide_tool_cursor(dc_);
  hide_tool_cursor(dc_);
  EXPECT_EQ(count_calls("line_to"), 4);
  std::vector<std::string> lines;
  for (const auto& c : rec_.calls)
    if (c.rfind("line_to", 0) == 0) lines.push_back(c);
  EXPECT_EQ(lines[2], "line_to 110,210");  // hidden where it was drawn
  EXPECT_EQ(simulation_state().cursor_shown, 0);
}

// Drawing the cursor twice gives the image back, in XOR on a black work area and NOT-XOR on any
// other.
TEST_F(PensAndCursorTest, CursorErasesItselfOnEveryBackground) {
  struct Row {
    plat::Color background;
    const char* mode;
  } rows[] = {{0x000000, "mode xor"}, {0xFFFFFF, "mode notxor"}, {0x336699, "mode notxor"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    dc_.pen.background_colour = r.background;
    core::env_settings().xor_colour = ~r.background & 0xFFFFFF;
    plat::ImageDC image(64, 64, r.background);
    // (30, 30) lies on the diagonal from (22, 22) to (42, 42), so the test also checks that a
    // pixel differing from the background comes back after two draws.
    image.set_pixel(30, 30, 0x0000FF);  // something under the cross
    plat::ImageDC before(64, 64, r.background);
    before.set_pixel(30, 30, 0x0000FF);
    // on_image shares dc_'s view and pen, so the background set on dc_.pen for this row also
    // decides the mode used on the image.
    core::DrawContext on_image(image, dc_.view, dc_.pen);
    draw_cursor_cross(32, 32, on_image);
    // (25, 25) is on the same diagonal, so the first draw has to change it.
    EXPECT_NE(image.pixel(25, 25), before.pixel(25, 25));
    draw_cursor_cross(32, 32, on_image);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    rec_.clear();
    // The same cross is drawn once more into the recorder, only so the mode it chose can be read
    // as the first call.
    draw_cursor_cross(32, 32, dc_);
    EXPECT_EQ(rec_.calls[0], r.mode);
  }
}

// Far positions are not wrapped onto the screen: a cross wholly outside the window is not drawn.
TEST_F(PensAndCursorTest, CursorOutsideTheWindowIsNotDrawn) {
  // The arms are 10 pixels long and the clip's right edge is 1000, so a centre at 1009 reaches
  // column 999 while one at 1010 starts at 1000; -10 still reaches column 0.
  struct Row {
    const char* caption;
    int x, y;
    bool drawn;
  } rows[] = {
      {"far right, beyond 16 bits", 70000, 500, false},
      {"far above", 500, -2000000000, false},
      {"arms reaching into the window", 1009, 500, true},
      {"arms just outside", 1010, 500, false},
      {"left edge", -10, 500, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    // Each row starts hidden; otherwise a cursor left shown by the row before would make
    // show_tool_cursor draw nothing.
    simulation_state().cursor_shown = 0;
    rec_.clear();
    show_tool_cursor(r.x, r.y, dc_);
    EXPECT_EQ(simulation_state().cursor_shown, r.drawn ? 1 : 0);
    EXPECT_EQ(count_calls("line_to"), r.drawn ? 2 : 0);
  }
}

TEST_F(PensAndCursorTest, BresenhamVisitsEveryPixelOfTheMajorAxis) {
  using P = std::pair<int, int>;
  // pixels lists each visited pixel from the start point on; there is one pixel per step of the
  // longer axis plus one, so (0,0) to (4,1) gives 5 pixels.
  struct Row {
    const char* caption;
    int x0, y0, x1, y1;
    std::vector<P> pixels;
  } rows[] = {
      {"zero length visits one pixel", 5, 5, 5, 5, {{5, 5}}},
      {"45 degrees steps both axes after the first", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"shallow", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {"steep and upwards", 0, 0, 1, -3, {{0, 0}, {0, -1}, {1, -2}, {1, -3}}},
      {"right to left", 3, 2, 0, 2, {{3, 2}, {2, 2}, {1, 2}, {0, 2}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    next_case();
    rec_.clear();
    // At delay 5 the shallow row's 5 pixels should advance the host clock by 25 delay units and
    // give 5 flushes.
    simulation_state().delay = 5;
    animate_rapid_move(r.x0, r.y0, r.x1, r.y1, dc_);
    EXPECT_EQ(trail(), r.pixels);
    // Each pixel waits the delay on the host's clock and is flushed to the screen.
    EXPECT_EQ(host_.clock_us, static_cast<long long>(r.pixels.size()) * 5 * kDelayUnitMicroseconds);
    EXPECT_EQ(host_.flushes.size(), r.pixels.size());
    // The cursor ends on the last pixel.
    EXPECT_EQ(simulation_state().cursor_shown, 1);
    EXPECT_EQ(simulation_state().cursor_x, r.pixels.back().first);
    EXPECT_EQ(simulation_state().cursor_y, r.pixels.back().second);
  }
}

TEST_F(PensAndCursorTest, TrailColourAndItsSwitch) {
  simulation_state().delay = 1;
  // With the rapid path shown, each of the 3 pixels from 10 to 12 is set, the first in 808080.
  simulation_state().show_rapid_path = 1;
  animate_rapid_move(10, 10, 12, 10, dc_);
  EXPECT_EQ(count_calls("set_pixel"), 3);
  EXPECT_EQ(count_calls("set_pixel 10,10 808080"), 1);
  rec_.clear();
  simulation_state().show_rapid_path = 0;
  // With the path off, no pixels are set, but the cursor animation still runs.
  animate_rapid_move(10, 10, 12, 10, dc_);
  EXPECT_EQ(count_calls("set_pixel"), 0);
  // The cursor still travels: hidden where the first move left it, then shown at 10, 11, 12 and
  // hidden twice on the way.
  EXPECT_EQ(count_calls("line_to"), 2 * 6);
}

// The view is world 0..1000 on 1000 x 1000 pixels, Y up.
TEST_F(PensAndCursorTest, RapidMoveIsClippedToTheView) {
  using P = std::pair<int, int>;
  // World Y is up and device Y is down, so device y is 1000 minus world y: world (100, 900) is
  // pixel (100, 100), and a move from world y 990 to 1200 covers device rows 10 down to 0, which
  // is 11 pixels.
  struct Row {
    const char* caption;
    double x0, y0, x1, y1;
    P first, last;
    std::size_t pixels;
  } rows[] = {
      {"inside: world Y up is device Y down", 100, 900, 103, 900, {100, 100}, {103, 100}, 4},
      {"entering from the left", -100, 500, 5, 500, {0, 500}, {5, 500}, 6},
      {"leaving at the top", 500, 990, 500, 1200, {500, 10}, {500, 0}, 11},
      {"crossing the whole view", -500, 500, 1500, 500, {0, 500}, {999, 500}, 1000},
      {"wholly outside", -100, -100, -50, 2000, {0, 0}, {0, 0}, 0},
      {"outside beyond one corner", 1100, 1100, 1200, 1050, {0, 0}, {0, 0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    next_case();
    rec_.clear();
    clip_rapid_move(r.x0, r.y0, r.x1, r.y1, dc_);
    const auto t = trail();
    ASSERT_EQ(t.size(), r.pixels);
    // A move wholly outside the view makes no call at all and leaves the cursor hidden.
    if (r.pixels == 0) {
      EXPECT_TRUE(rec_.calls.empty());
      EXPECT_EQ(simulation_state().cursor_shown, 0);
      continue;
    }
    EXPECT_EQ(t.front(), r.first);
    EXPECT_EQ(t.back(), r.last);
  }
}

TEST_F(PensAndCursorTest, DelayIsPacedOnTheHostClock) {
  // One delay unit is 100 microseconds on the host clock; zero and negative delays wait nothing,
  // and 2000000000 waits no longer than 200.
  struct Row {
    int delay;
    long long us;
  } rows[] = {{0, 0}, {-5, 0}, {1, 100}, {200, 20000}, {2000000000, 20000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.delay);
    host_.clock_us = 0;
    delay_loop(r.delay);
    EXPECT_EQ(host_.clock_us, r.us);
  }
}

TEST_F(PensAndCursorTest, DelayKeys) {
  // F11 lowers the delay by 5 and F12 raises it by 5, up to 200; a delay below 6 drops to 0, while
  // 6 becomes 1; with no simulation on, the delay is left alone.
  struct Row {
    const char* caption;
    int simulating, delay;
    bool faster;
    int expected;
  } rows[] = {
      {"F11 steps down by 5", 1, 20, true, 15},
      {"F11 below 6 goes to 0", 1, 5, true, 0},
      {"F11 at 6 gives 1", 1, 6, true, 1},
      {"F12 steps up by 5", 1, 20, false, 25},
      {"F12 stops at 200", 1, 200, false, 200},
      {"F12 from 195 reaches 200", 1, 195, false, 200},
      {"nothing while no simulation is on", 0, 20, true, 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    simulation_state().simulating = r.simulating;
    simulation_state().delay = r.delay;
    if (r.faster)
      speed_up_rapid_moves();
    else
      slow_down_rapid_moves();
    EXPECT_EQ(simulation_state().delay, r.expected);
  }
}

// Tool 2 is 0x00FF80 and the tool-path colour 0x00FF00; a colour equal to the context's work area
// would hide the hits and draws in the work area's complement.
TEST_F(PensAndCursorTest, StationPenIsTheToolColourVisibleOnTheWorkArea) {
  // When the chosen colour equals the work area, the pen is its complement: 0x00FF80 gives
  // 0xFF007F and 0x00FF00 gives 0xFF00FF.
  const struct {
    const char* caption;
    int tool;
    plat::Color work_area;
    plat::Color pen;
  } kCases[] = {
      {"the tool's colour", 2, 0xFFFFFF, 0x00FF80},
      {"no such tool: the tool-path colour", 77, 0xFFFFFF, 0x00FF00},
      {"tool colour equal to the work area", 2, 0x00FF80, 0xFF007F},
      {"tool-path colour equal to the work area", 77, 0x00FF00, 0xFF00FF},
      {"black tool on the black default work area", 4, 0x000000, 0xFFFFFF},
  };
  // Tool 4 is added in black so that the last case meets a black tool on a black work area.
  add_turret_tool("4", "RO", 10, 0, "A", 0, 0x000000);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    dc_.pen.background_colour = c.work_area;
    core::PathNode node;
    node.tool = c.tool;
    set_station_pen(node, dc_);
    EXPECT_EQ(dc_.pen.pen_colour, c.pen);
  }
  // The pen is zeroed first, so the 0x00FF00 read afterwards can only come from set_tool_path_pen.
  dc_.pen.pen_colour = 0;
  set_tool_path_pen(dc_);
  EXPECT_EQ(dc_.pen.pen_colour, 0x00FF00u);
}

}  // namespace
}  // namespace sim::testing
