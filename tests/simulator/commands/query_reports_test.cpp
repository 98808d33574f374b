// The report texts of the query commands, the rubber band's XOR line, and choosing snap modes with
// the prompt and cursor each mode shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "simulator/commands/query_reports.h"
#include "simulator/commands/rubber_band.h"
#include "simulator/commands/snap_modes.h"
#include "tests/simulator/commands/view_query_fixture.h"

namespace {

using test_support::ViewQueryTest;

TEST_F(ViewQueryTest, DistanceReportsFiveLinesWithFourDecimals) {
  struct Case {
    const char* caption;
    core::Point2D first, second;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"three-four-five", {0, 0}, {3, 4},
       "距離:     5.0000\n角度:    53.1301\n起點: X=    0.0000 , Y=    0.0000\n"
       "終點: X=    3.0000 , Y=    4.0000\n相對: X=    3.0000 , Y=    4.0000"},
      {"straight down is -90", {10, 20}, {10, 5},
       "距離:    15.0000\n角度:   -90.0000\n起點: X=   10.0000 , Y=   20.0000\n"
       "終點: X=   10.0000 , Y=    5.0000\n相對: X=    0.0000 , Y=  -15.0000"},
      {"straight left is 180", {1, 1}, {-1, 1},
       "距離:     2.0000\n角度:   180.0000\n起點: X=    1.0000 , Y=    1.0000\n"
       "終點: X=   -1.0000 , Y=    1.0000\n相對: X=   -2.0000 , Y=    0.0000"},
      {"equal points: angle 0", {2.5, 2.5}, {2.5, 2.5},
       "距離:     0.0000\n角度:     0.0000\n起點: X=    2.5000 , Y=    2.5000\n"
       "終點: X=    2.5000 , Y=    2.5000\n相對: X=    0.0000 , Y=    0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(sim::distance_report_text(c.first, c.second), c.text);
  }
}

// Large values are written in fixed notation at full length, not cut to the field width used in
// the cases above.
TEST_F(ViewQueryTest, ReportNumbersOfAnyLengthAreWrittenWhole) {
  // A point far off (a typed drawing with wild coordinates) gives numbers hundreds of digits long.
  const std::string text = sim::distance_report_text({0, 0}, {1e300, -1e300});
  // The relative line is taken apart because its X is 1e300 - 0, a value both other lines also
  // carry.
  const std::string relative = "\n相對: X=";
  const std::size_t from = text.find(relative);
  ASSERT_NE(from, std::string::npos);
  const std::size_t start = from + relative.size();
  const std::size_t stop = text.find(" , Y=", start);
  ASSERT_NE(stop, std::string::npos);
  const std::string x = text.substr(start, stop - start);
  // 1e300 in fixed notation has 301 integer digits, then the point and four decimals: 301 + 1 + 4
  // = 306.
  EXPECT_EQ(x.size(), 301u + 5u) << "every integer digit and four decimals";
  EXPECT_EQ(std::strtod(x.c_str(), nullptr), 1e300);
  // Five characters skip " , Y="; the rest of the text is Y, so the relative line must stay the
  // report's last line. The minus sign makes it one longer than X.
  const std::string y = text.substr(stop + 5);
  EXPECT_EQ(y.size(), 302u + 5u);
  EXPECT_EQ(std::strtod(y.c_str(), nullptr), -1e300);
  // Point coordinates use two decimals with no padding, and ten spaces separate X from Y.
  EXPECT_EQ(sim::point_coordinates_text({12.5, -3.25}), " X=12.50          Y=-3.25");
  const std::string huge = sim::point_coordinates_text({-1e200, 0});
  // -1e200 takes a minus sign, 201 digits, the point and two decimals: 204 characters.
  EXPECT_EQ(huge.size(), std::string(" X=").size() + 204 + std::string("          Y=0.00").size());
  // NaN is printed as "nan" with no decimals added.
  EXPECT_EQ(sim::point_coordinates_text({std::nan(""), 1}), " X=nan          Y=1.00");
}

// The not-found text is the command name, the not-found word, then the mode's name; an index past
// the name table still leaves the trailing space.
TEST_F(ViewQueryTest, NotFoundPromptNamesTheCommandAndTheMode) {
  EXPECT_EQ(sim::snap_not_found_text("距離量測", 2), "距離量測 未找到 端點");
  EXPECT_EQ(sim::snap_not_found_text("點座標", 8), "點座標 未找到 圖樣基準點");
  EXPECT_EQ(sim::snap_not_found_text("點座標", 42), "點座標 未找到 ") << "no name past the table";
}

// Three work-area colours, including white, black and a mid tone, check that drawing the band and
// erasing it again restores every pixel.
TEST_F(ViewQueryTest, RubberBandDrawnTwiceRestoresTheImage) {
  for (const plat::Color work_area : {plat::Color{0xFFFFFF}, plat::Color{0x000000}, plat::Color{0x808040}}) {
    SCOPED_TRACE(work_area);
    image_.fill_rect({0, 0, kWidth, kHeight}, work_area);
    image_.fill_rect({30, 20, 120, 90}, 0x3366CC);
    screen().pen.background_colour = work_area;
    // The XOR colour is the work area's complement, so the band differs from the background and a
    // second XOR returns each pixel.
    core::env_settings().xor_colour = (work_area & 0xFFFFFF) ^ 0xFFFFFF;
    const auto pixels = [&] {
      std::vector<plat::Color> p;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) p.push_back(image_.pixel(x, y));
      return p;
    };
    const std::vector<plat::Color> before = pixels();
    // From (10, 140) to (190, 5): at x = 100 the line is halfway, at y = 140 - 67.5 = 72.5, so
    // pixel (100, 72) lies on it.
    sim::RubberBand band{{10, 140}, {190, 5}, 0};
    sim::rubber_band_line(band, screen());
    EXPECT_EQ(band.drawn, 1);
    EXPECT_NE(pixels(), before) << "the band shows";
    EXPECT_NE(image_.pixel(100, 72), before[72 * kWidth + 100]) << "a pixel on the line changed";
    sim::erase_rubber_band_line(band, screen());
    EXPECT_EQ(band.drawn, 0);
    EXPECT_EQ(pixels(), before) << "byte for byte";
    // The drawn flag is 0 after the first erase, so a second erase must leave the image as it was.
    sim::erase_rubber_band_line(band, screen());
    EXPECT_EQ(pixels(), before) << "erasing a band that is not drawn draws nothing";
  }
}

// Snap commands 32900 to 32908 map to modes 0 to 8; any mode other than 0 sets cursor 2, mode 0
// sets the cross cursor 0, and the mode's name is appended to the shown prompt line.
TEST_F(ViewQueryTest, ChoosingASnapModeShowsItsNameOrItsFigurePrompt) {
  struct Case {
    const char* caption;
    int command_mode;
    int command;
    int snap_mode;      // after
    int cursor;         // after
    int figure_state;   // after
    std::string shown;  // last prompt line
  };
  const std::vector<Case> cases = {
      {"ignored without a snap-aware command", 0, 32902, 0, 0, 0, "距離量測 起始點: "},
      {"none: the prompt alone, cross cursor", 1, 32900, 0, 0, 0, "距離量測 起始點: "},
      {"centre", 1, 32901, 1, 2, 0, "距離量測 起始點: 中心點"},
      {"quadrant", 1, 32906, 6, 2, 0, "距離量測 起始點: 象限點"},
      {"extension: the first figure is asked for", 1, 32907, 7, 2, 1, "距離量測 起始點: 第一個圖形"},
      {"pattern base point", 1, 32908, 8, 2, 0, "距離量測 起始點: 圖樣基準點"},
      {"an id past the snap commands", 1, 32909, 0, 0, 0, "距離量測 起始點: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    sim::ViewCommandState& s = sim::view_command_state();
    s = {};
    // Mode 7 asks for the first figure afresh (state 1); every other mode resets the state to 0.
    s.figure_state = 2;  // a first figure picked before: any mode chosen drops it
    s.command_mode = c.command_mode;
    core::set_cursor_mode(0);
    core::get_command_name(sim::cmd::kMeasureDistance);
    core::prompt_command(1);
    sim::select_snap_mode(c.command);
    EXPECT_EQ(s.snap_mode, c.snap_mode);
    EXPECT_EQ(core::cursor_mode(), c.cursor);
    // With no snap-aware command, or an id past the range, the figure state is not checked.
    if (c.command_mode != 0 && c.command != 32909) {
      EXPECT_EQ(s.figure_state, c.figure_state);
    }
    EXPECT_EQ(frame_.last_prompt(), c.shown);
    EXPECT_EQ(core::prompt_text(), "距離量測 起始點: ") << "the prompt text itself stays";
  }
}

// snap_mode_prompt returns 0 and shows nothing added while path picking (command mode 12), leaving
// the cursor as set; otherwise it returns 1 and applies the mode's cursor and name.
TEST_F(ViewQueryTest, SnapModePromptAtTheStartOfACommand) {
  struct Case {
    const char* caption;
    int command_mode, snap_mode;
    int result, cursor, figure_state;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"path picking shows nothing", 12, 2, 0, 1, 0, "點座標 位置: "},
      {"no mode: cross cursor", 1, 0, 1, 0, 0, "點座標 位置: "},
      {"end point", 1, 2, 1, 2, 0, "點座標 位置: 端點"},
      {"pattern base point", 1, 8, 1, 2, 0, "點座標 位置: 圖樣基準點"},
      {"extension starts with the first figure", 1, 7, 1, 2, 1, "點座標 位置: 第一個圖形"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    sim::ViewCommandState& s = sim::view_command_state();
    s = {};
    s.command_mode = c.command_mode;
    s.snap_mode = c.snap_mode;
    core::set_cursor_mode(1);
    core::get_command_name(sim::cmd::kPointCoordinates);
    core::prompt_command(69);
    EXPECT_EQ(sim::snap_mode_prompt(), c.result);
    EXPECT_EQ(core::cursor_mode(), c.cursor);
    EXPECT_EQ(s.figure_state, c.figure_state);
    EXPECT_EQ(frame_.last_prompt(), c.shown);
  }
}

TEST_F(ViewQueryTest, ResetKeepsTheSnapModeAndCancelEndsTheCommand) {
  sim::ViewCommandState& s = sim::view_command_state();
  sim::PaintViewState& v = sim::paint_view_state();
  // Sets every field either call touches, so reset and cancel each start from the same state.
  const auto dirty = [&] {
    s.command_mode = 12;
    s.snap_mode = 4;
    s.figure_state = 2;
    s.first_point_flag = 1;
    s.last_point_valid = 1;
    s.pick_option_a = s.pick_option_b = 1;
    core::set_cursor_mode(2);
    v.active_command = sim::cmd::kLocateHit;
    v.snap_command = 1;
    core::set_prompt("圖形定位 選取路徑: ");
  };
  dirty();
  // Reset clears the per-command state and the picking options but leaves the command and the
  // prompt running.
  sim::reset_view_command();
  EXPECT_EQ(s.command_mode, 0);
  EXPECT_EQ(s.snap_mode, 4) << "the snap mode stays in force across commands";
  EXPECT_EQ(s.figure_state, 0);
  EXPECT_EQ(s.first_point_flag, 0);
  EXPECT_EQ(s.last_point_valid, 0);
  EXPECT_EQ(s.pick_option_a + s.pick_option_b, 0);
  EXPECT_EQ(core::cursor_mode(), 0);
  EXPECT_EQ(v.active_command, sim::cmd::kLocateHit) << "reset leaves the command running";

  dirty();
  // Cancel does what reset does to the command state, then also ends the command, clears the snap
  // command and empties the prompt.
  sim::cancel_view_command();
  EXPECT_EQ(s.command_mode, 0);
  EXPECT_EQ(s.snap_mode, 4);
  EXPECT_EQ(s.figure_state, 0);
  EXPECT_EQ(s.pick_option_a + s.pick_option_b, 2) << "cancel leaves the picking options";
  EXPECT_EQ(v.active_command, 0);
  EXPECT_EQ(v.snap_command, 0);
  EXPECT_EQ(frame_.last_prompt(), "");
}

}  // namespace
