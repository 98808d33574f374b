// kloma's part view panel and the program's close, through the real window in a copy of data/
// (whose settings show the panel): however the program closes, the window system's close of the main
// window, 結束, a 模式 hand-over or the application closing its windows in an order of its own, the
// panel goes with the window and the settings file stays as read, so the panel is there at the next
// start; only the panel's own close box, Esc and 零件展示 turn it off; a close that the main window
// refuses leaves the panel shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/view/qt_part_view_panel.h"
#include "platform/command_ids.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/launcher_run.h"
#include "tests/support/program_loop.h"
#include "tests/support/qt_box_answers.h"

namespace nest {
namespace {

namespace fs = std::filesystem;

using test_support::bytes_of;
using test_support::process_events;

// A close as the window system delivers it to a window: its close box, or Alt+F4 while it is active.
void window_system_close(QWidget& window) {
  QCloseEvent close;
  QCoreApplication::sendEvent(window.windowHandle(), &close);
}

class KlomaPartViewCloseTest : public ::testing::Test {
 protected:
  static constexpr int kRoundsToStart = 200;
  static constexpr int kFirstModeCommand = 32867;

  void SetUp() override {
    ASSERT_TRUE(copy_.create("kloma_panel_close_"));
    fs::create_directories(copy_.root() / "run");
  }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  fs::path home() const { return copy_.home(); }
  fs::path cfg() const { return home() / "KLoma.cfg"; }
  CMainFrame* frame() const { return app_->main_frame(); }
  CPartViewPanel* panel() const { return frame()->view()->part_view(); }
  bool panel_shown() const { return panel() && panel()->isVisible(); }

  // The program with its document, started in the home folder, after its first idle moment.
  void start(const std::vector<std::string>& args = {"kloma", "nests/sample.kpf"}) {
    app_ = std::make_unique<COvrinApp>(COvrinApp::Options{false, {}});
    ASSERT_TRUE(app_->InitInstance(args));
    for (int i = 0; i < kRoundsToStart && !app_state().first_idle_done; ++i) process_events(1);
    ASSERT_EQ(app_state().first_idle_done, 1);
    process_events();
  }
  // The program gone, then started again on the same home.
  void start_again() {
    app_.reset();
    plat::reset_all_state();
    ASSERT_TRUE(plat::change_dir(home().string()));
    start({"kloma"});
  }
  static int stored_part_view_shown(const std::string& bytes) {
    NestSettings s;
    EXPECT_EQ(read_cfg_bytes(bytes, s), 1);
    return s.part_view_shown;
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  std::unique_ptr<COvrinApp> app_;
};

// Every way the program closes with the panel shown: the loop ends, both windows are gone, the
// settings file is byte for byte as read and the panel is shown at the next start. The application
// closes its windows in an order of its own, so that the panel may come before the main window.
TEST_F(KlomaPartViewCloseTest, ClosingTheProgramKeepsThePanelForTheNextStart) {
  test_support::place_recording_child(copy_.root() / "build/simulator/rund");
  const struct {
    const char* caption;
    std::function<void(CMainFrame&, CPartViewPanel&)> close;
  } cases[] = {
      {"the window system's close of the main window", [](CMainFrame& f, CPartViewPanel&) { window_system_close(f); }},
      {"結束", [](CMainFrame& f, CPartViewPanel&) { f.OnCommand(plat::cmd::kAppExit); }},
      {"a 模式 hand-over to rund", [](CMainFrame& f, CPartViewPanel&) { f.OnCommand(kFirstModeCommand); }},
      {"the application closing its windows, the panel first",
       [](CMainFrame& f, CPartViewPanel& p) {
         p.windowHandle()->close();
         f.windowHandle()->close();
       }},
      {"the application closing its windows in its own order",
       [](CMainFrame&, CPartViewPanel&) { QApplication::closeAllWindows(); }},
      {"the application's quit", [](CMainFrame&, CPartViewPanel&) { QCoreApplication::quit(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ::setenv("LAUNCHER_CHILD_OUT", (copy_.root() / "handed").c_str(), 1);
    // -C: the 模式 commands are on.
    start({"kloma", "nests/sample.kpf", "-C0"});
    const std::string read = bytes_of(cfg());
    ASSERT_EQ(stored_part_view_shown(read), 1) << "the shipped settings show the panel";
    ASSERT_TRUE(panel_shown());
    EXPECT_EQ(test_support::run_loop_with([this, &c] { c.close(*frame(), *panel()); }), 0);
    ::unsetenv("LAUNCHER_CHILD_OUT");
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_FALSE(panel_shown()) << "the panel goes with the window";
    EXPECT_EQ(bytes_of(cfg()), read);
    start_again();
    EXPECT_TRUE(panel_shown()) << "the panel is there at the next start";
    app_.reset();
    plat::reset_all_state();
    ASSERT_TRUE(fixtures::write_file(cfg().string(), read));
    ASSERT_TRUE(plat::change_dir(home().string()));
  }
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
}

// The panel's own close box, Esc typed to it and 零件展示, then the main window's close: the
// setting is off in the file and the panel stays closed at the next start.
TEST_F(KlomaPartViewCloseTest, ThePanelsOwnCloseTurnsItOff) {
  const struct {
    const char* caption;
    std::function<void(CMainFrame&, CPartViewPanel&)> close_panel;
  } cases[] = {
      {"its close box", [](CMainFrame&, CPartViewPanel& p) { window_system_close(p); }},
      {"Esc", [](CMainFrame&, CPartViewPanel& p) { QTest::keyClick(p.windowHandle(), Qt::Key_Escape); }},
      {"零件展示", [](CMainFrame& f, CPartViewPanel&) { f.OnCommand(ID_DISPLAY_PARTVIEW); }},
  };
  const std::string shipped = bytes_of(cfg());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    start();
    ASSERT_TRUE(panel_shown());
    c.close_panel(*frame(), *panel());
    process_events();
    EXPECT_FALSE(panel_shown());
    EXPECT_TRUE(frame()->isVisible());
    window_system_close(*frame());
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(stored_part_view_shown(bytes_of(cfg())), 0);
    start_again();
    EXPECT_FALSE(panel_shown()) << "closed at the next start";
    app_.reset();
    plat::reset_all_state();
    ASSERT_TRUE(fixtures::write_file(cfg().string(), shipped));
    ASSERT_TRUE(plat::change_dir(home().string()));
  }
}

// The application closing its windows reaches the panel first, then the main window, whose save
// question is answered with Esc (取消): the program goes on, and so does the panel.
TEST_F(KlomaPartViewCloseTest, ACloseTheWindowRefusesLeavesThePanelShown) {
  start();
  ASSERT_TRUE(panel_shown());
  ASSERT_GT(plan().count, 0);
  job().modified = true;  // an unsaved change
  const std::string read = bytes_of(cfg());
  test_support::QtBoxAnswers boxes;
  const test_support::SeenQtBox seen = boxes.type_key(
      [this] {
        panel()->windowHandle()->close();
        frame()->windowHandle()->close();
      },
      Qt::Key_Escape);
  process_events();
  EXPECT_TRUE(seen.seen) << "the save question";
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_TRUE(panel_shown());
  EXPECT_EQ(settings().part_view_shown, 1);
  EXPECT_EQ(bytes_of(cfg()), read);
  // The panel is the one it was: its own close still turns it off.
  QTest::keyClick(panel()->windowHandle(), Qt::Key_Escape);
  process_events();
  EXPECT_FALSE(panel_shown());
  EXPECT_EQ(settings().part_view_shown, 0);
}

}  // namespace
}  // namespace nest
