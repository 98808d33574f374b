// The prompt line through the real window offscreen, on the home folder as shipped: it keeps one
// height whatever it shows, so the graphic view never changes size under the user; zoom window
// prompts for its two corners; the windows of the previous-view ring come back exactly; a failure
// stop's prompt stays while the window handles its events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include <string>
#include <vector>

#include "core/geometry/view_transform.h"
#include "simulator/ids/command_ids.h"
#include "tests/simulator/app/main_window_fixture.h"

namespace sim::testing {
namespace {

// The desktop's font decides how tall a line of text is, and a label that never showed text need
// not be as tall as one that did: here at 10 points it is a pixel shorter. The tests run the
// program under several desktop fonts, Chinese ones among them.
struct DesktopFont {
  const char* family;  // nullptr: the desktop's own
  int points;
};
constexpr DesktopFont kTenPoints{nullptr, 10};

class PromptLineTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    fs::remove(path_in_home("rundenv.cfg"));  // the folder as shipped
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QApplication::setFont(desktop_font_);
  }
  void start_with_font(const DesktopFont& desktop) {
    QFont font = desktop_font_;
    if (desktop.family) font.setFamily(QString::fromUtf8(desktop.family));
    font.setPointSize(desktop.points);
    QApplication::setFont(font);
    start();
  }
  static core::WorldRect window() { return current_window(paint_view_state().screen); }

  const QFont desktop_font_ = QApplication::font();
};

TEST_F(PromptLineTest, KeepsOneHeightWhateverItShows) {
  const std::vector<std::string> texts = {
      "",   "Xg", core::message_text(kPromptContinuous), core::message_text(kPromptXAbove), "視窗觀察 第一個角: ",
      " X=12.50  Y=7.25", ""};
  for (const DesktopFont& desktop : {DesktopFont{nullptr, 9}, kTenPoints, DesktopFont{"AR PL UMing TW", 11},
                                     DesktopFont{"AR PL UMing TW", 12}}) {
    SCOPED_TRACE(std::string(desktop.family ? desktop.family : "desktop font") + " " + std::to_string(desktop.points));
    start_with_font(desktop);
    const int view_height = view()->height();
    for (const std::string& text : texts) {
      core::set_prompt(text);
      process_events();
      EXPECT_EQ(frame()->prompt_text(), text);
      EXPECT_EQ(view()->height(), view_height) << "with the prompt \"" << text << "\"";
    }
    stop();
  }
}

TEST_F(PromptLineTest, ZoomWindowPromptsForItsCornersAndPreviousViewBringsTheWindowBack) {
  start_with_font(kTenPoints);
  frame()->OnCommand(cmd::kZoomWindow);
  process_events();
  EXPECT_EQ(frame()->prompt_text(), "視窗觀察 第一個角: ");
  click(500, 300);
  EXPECT_EQ(frame()->prompt_text(), "視窗觀察 第二個角: ");
  // The window the user sees when the zoom is chosen is the one the ring keeps.
  const core::WorldRect seen = window();
  mouse(QEvent::MouseMove, Qt::NoButton, 1500, 900);
  click(1500, 900);
  process_events();
  EXPECT_EQ(frame()->prompt_text(), "");
  EXPECT_LT(window().x1 - window().x0, seen.x1 - seen.x0);

  frame()->OnCommand(cmd::kPreviousView);
  process_events();
  const core::WorldRect back = window();
  EXPECT_NEAR(back.x0, seen.x0, 1e-6);
  EXPECT_NEAR(back.y0, seen.y0, 1e-6);
  EXPECT_NEAR(back.x1, seen.x1, 1e-6);
  EXPECT_NEAR(back.y1, seen.y1, 1e-6);
}

// The failure demonstration stops at a hit in a danger zone and at one beyond the X travel; each
// stop's prompt names its failure, also after the window has handled everything that was waiting.
TEST_F(PromptLineTest, AFailureStopKeepsItsPrompt) {
  start_with_font(kTenPoints);
  open_program(path_in_home("samples/failure_marking.cnc"));
  SimulationState& s = simulation_state();
  s.delay = 0;
  s.single_step = 0;
  std::vector<std::string> shown;
  const auto look_then_continue = [&] {
    process_events();
    shown.push_back(frame()->prompt_text());
    send_key(view(), Qt::Key_C, kC);
  };
  RunScript script(view(), {{look_then_continue}, {look_then_continue}});
  run_simulation_with(script);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(shown, (std::vector<std::string>{core::message_text(kPromptDangerZone), core::message_text(kPromptXAbove)}));
}

}  // namespace
}  // namespace sim::testing
