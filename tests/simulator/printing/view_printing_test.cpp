// The print job on a recording device: where the header lines are written, and the picture's pen
// on a printer and on a plotter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "simulator/printing/view_printing.h"
#include "simulator/view/view_state.h"

namespace {

class ViewPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
    ASSERT_EQ(core::create_tool_lists(), 1);
    core::EnvSettings& env = core::env_settings();
    env.pen_width = 0.5;
    env.report_flag = 1;
    sim::paint_view_state().screen.pen.pen_colour = plat::rgb(0, 0, 255);
  }
  void TearDown() override { plat::reset_all_state(); }
};

TEST_F(ViewPrinting, HeaderLinesAndPictureOnAPrinterPage) {
  // A4 at 300 dpi as a printer gives it.
  plat::RecordingDC dc({2400, 3400, 203.2, 287.9, 300, 300, true, false});
  const sim::PrintJob job = sim::begin_printing(dc, false, std::tm{});
  // The font is 4 mm high: 47 pixels at 300 dpi; the recorder's lines are that high.
  EXPECT_EQ(job.font.height, 47);
  EXPECT_EQ(job.font.face, "AR PL UMing TW");
  EXPECT_EQ(job.page.line_height, 47);
  ASSERT_EQ(job.header.size(), 10u);  // 9 lines and the titles: no used tool
  ASSERT_EQ(sim::page_count(job), 1);

  dc.clear();
  sim::print_page_text(dc, job, 1);
  std::vector<std::string> texts;
  for (const std::string& call : dc.calls)
    if (call.starts_with("text_out")) texts.push_back(call);
  ASSERT_EQ(texts.size(), job.header.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(texts[i], "text_out 30," + std::to_string(10 + 47 * static_cast<int>(i)) + " " + job.header[i]);

  // The picture under the last line, with its own pen: the print pen width at the printer's
  // resolution; the screen's pen is not touched.
  plat::IRect picture;
  ASSERT_TRUE(sim::page_picture(job, 1, picture));
  EXPECT_EQ(picture, (plat::IRect{0, 10 + 10 * 47, 2394, 3394}));
  EXPECT_DOUBLE_EQ(job.picture_pen.pen_width, 0.5);
  EXPECT_EQ(job.picture_pen.printer_dpi, 300);
  EXPECT_EQ(job.picture_pen.pen_colour, plat::rgb(0, 0, 255));
  EXPECT_DOUBLE_EQ(sim::paint_view_state().screen.pen.pen_width, 0.0);

  // A plotter draws in black with its thinnest pen.
  plat::RecordingDC plotter({2400, 3400, 203.2, 287.9, 300, 300, true, true});
  const sim::PrintJob plotted = sim::begin_printing(plotter, false, std::tm{});
  EXPECT_DOUBLE_EQ(plotted.picture_pen.pen_width, 0.0);
  EXPECT_EQ(plotted.picture_pen.pen_colour, 0u);
}

}  // namespace
