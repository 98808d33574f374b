// The nesting program through its real main window, offscreen, on a copy of the sample home folder:
// start-up, the menus and bars, the status panes, the close, the hand-off, recent files and About.
// The document's calls are recorded here; what they do is tested with the document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/geometry/affine.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/app/frame_commands.h"
#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/dialogs/schedule_rules.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "nesting/workspace/handoff/command_line.h"
#include "nesting/workspace/view/nest_view.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/skins/skin_styles.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_file_bytes.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/support/data_home.h"
#include "tests/support/recording_starter.h"

namespace nest {

namespace cmd = plat::cmd;
namespace {

namespace fs = std::filesystem;

// Caps the single event-loop passes that start waits for the first idle moment, so a start that
// never reaches it fails the ASSERT after 200 rounds instead of hanging the run.
constexpr int kFirstIdleRounds = 200;

using test_support::process_events;

// Turns Qt text into std::string so EXPECT_EQ can compare it with the UTF-8 literals here and
// print both sides readably on a failure.
std::string s(const QString& t) { return t.toStdString(); }

// Reads a whole file for a comparison; a failed read is only a nonfatal expectation naming the
// path, so the test goes on and the caller's comparison also shows what came back.
std::string test_read(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(plat::read_file(path, bytes)) << path;
  return bytes;
}

// Every action of a menu and its submenus, placeholders filled as when they open.
void collect_actions(QMenu* menu, std::vector<QAction*>& out) {
  // Emitting aboutToShow lets menus that fill their placeholder items on opening (such as the
  // recent files or the mode popup) add them first; without it those actions would be missing from
  // the list.
  emit menu->aboutToShow();
  // Recurses into each submenu; the actions that carry a submenu and the separators are not listed
  // themselves.
  for (QAction* a : menu->actions()) {
    if (a->menu()) collect_actions(a->menu(), out);
    else if (!a->isSeparator()) out.push_back(a);
  }
}

// Each test gets fresh global state, a private copy of the shipped home folder as its current
// folder, and QSettings redirected into that copy; TearDown undoes these in the reverse order.
class AppFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared first so globals left by an earlier test or a crashed start cannot leak into this
    // one.
    plat::reset_all_state();
    // Remembered because change_dir moves the whole process, and later tests must find the folder
    // they started in.
    saved_dir_ = plat::current_dir();
    // The pid and a per-process serial keep concurrent test processes and successive tests apart,
    // e.g. pid 4321 in its second test gives kloma_frame_4321_2.
    home_ = fs::temp_directory_path() / ("kloma_frame_" + std::to_string(::getpid()) + "_" + std::to_string(++serial_));
    // Clears any folder of the same name left by an earlier run that did not reach TearDown.
    fs::remove_all(home_);
    test_support::copy_shipped_data(home_);
    // Native user-scope settings land in the home copy's "registry" folder, so what the program
    // keeps for its next start stays inside the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((home_ / "registry").string()));
    // Closing the main window in the close tests must not end the one QApplication that all tests
    // share.
    QApplication::setQuitOnLastWindowClosed(false);
    // The program looks for its folder files (menu file, marker files, KLoma.cfg) in the current
    // folder, which is where the tests write them.
    plat::change_dir(home_.string());
  }

  void TearDown() override {
    // The app goes first, while the current folder is still the home copy, so anything it writes
    // relative to it on shutdown lands in the folder removed below.
    app_.reset();
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // Starts the program in the home folder and lets its first idle moment run.
  void start(std::vector<std::string> args = {"kloma"}) {
    COvrinApp::Options options{false, {}};
    // Records the arguments handed to the first idle call and whether the main window was already
    // visible at that moment; the null checks keep it from crashing if it ran before app_ was set.
    options.document.first_idle = [this](const std::vector<std::string>& a) {
      idle_args_.push_back(a);
      idle_window_shown_ = app_ && app_->main_frame() && app_->main_frame()->isVisible();
    };
    // Records each recent path and compares addresses to tell whether the device context passed in
    // is the view's own.
    options.document.open_recent = [this](const std::string& path, plat::DeviceContext& dc) {
      recent_opened_.push_back(path);
      recent_dc_is_views_ = &dc == &app_->main_frame()->view()->dc();
    };
    // Logs each close and answers from the front of close_answers_, one queued answer per close,
    // with true when the queue is empty.
    options.document.close_document = [this](bool hand_off) {
      log_.push_back(hand_off ? "close hand-off" : "close");
      const bool answer = close_answers_.empty() ? true : close_answers_.front();
      if (!close_answers_.empty()) close_answers_.pop_front();
      return answer;
    };
    app_ = std::make_unique<COvrinApp>(std::move(options));
    ASSERT_TRUE(app_->InitInstance(args));
    // Pumps one event round at a time until the first idle has run; the ASSERT_EQ then checks it
    // ran exactly once.
    for (int i = 0; i < kFirstIdleRounds && !app_state().first_idle_done; ++i) process_events(1);
    ASSERT_EQ(app_state().first_idle_done, 1);
    // Drains whatever the first idle queued before the test body looks at the window.
    process_events();
  }

  // The same with the document's own calls; the closes are still logged.
  void start_with_document(std::vector<std::string> args) {
    COvrinApp::Options options{false, {}};
    // Only the close hook is replaced, and it still calls the real close_nest_document, so the
    // real close writes KLoma.cfg and the hand-off's nest file.
    options.document.close_document = [this](bool hand_off) {
      log_.push_back(hand_off ? "close hand-off" : "close");
      return close_nest_document(hand_off);
    };
    app_ = std::make_unique<COvrinApp>(std::move(options));
    ASSERT_TRUE(app_->InitInstance(args));
    for (int i = 0; i < kFirstIdleRounds && !app_state().first_idle_done; ++i) process_events(1);
    ASSERT_EQ(app_state().first_idle_done, 1);
    process_events();
  }

  // Destroying the app ends the program; the tests that start it again also call reset_all_state,
  // so the next start begins from cleared globals.
  void stop() { app_.reset(); }

  CMainFrame* frame() const { return app_->main_frame(); }
  std::string home() const { return home_.string(); }
  std::string path_in_home(const std::string& name) const { return (home_ / name).string(); }
  void write_file(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(fixtures::write_file(path_in_home(name), bytes)) << name;
  }

  // Lives as long as the fixture, recording beeps and message boxes and supplying the queued
  // file-dialog and message-box answers.
  plat::ScopedScriptedUi ui_;
  std::unique_ptr<COvrinApp> app_;
  std::vector<std::vector<std::string>> idle_args_;
  bool idle_window_shown_ = false;
  std::vector<std::string> recent_opened_;
  bool recent_dc_is_views_ = false;
  std::deque<bool> close_answers_;
  std::vector<std::string> log_;  // closes and starts in their order
  // Filled by starter_, one request per program the frame starts.
  std::vector<plat::ProcessRequest> started_;

 private:
  std::string saved_dir_;
  fs::path home_;
  // Declared after started_ and log_ so both exist when it is built with them; it records requests
  // into started_ and logs "start" into log_ after any close.
  test_support::RecordingStarter starter_{started_, &log_};
  // Shared by all fixture instances in the process and bumped once per SetUp.
  static inline int serial_ = 0;
};

TEST_F(AppFrameTest, StartUpShowsTitleMenusBarsPromptAndPanes) {
  start();
  EXPECT_EQ(s(frame()->windowTitle()), "自動排版");
  EXPECT_EQ(frame()->menu_titles(),
            (std::vector<std::string>{"檔案(&F)", "排版(&N)", "顯示(&V)", "設定(&S)", "模式(&M)", "說明(&H)"}));
  // The toolbar ids double as the ids of their show/hide actions, so each visible bar has a
  // checked action.
  for (int id : {171, 172, 173, 175}) {
    SCOPED_TRACE(id);
    ASSERT_NE(frame()->toolbar(id), nullptr);
    EXPECT_TRUE(frame()->toolbar(id)->isVisible());
    EXPECT_TRUE(frame()->action(id)->isChecked());
  }
  // The snap toolbar is hidden at the first start.
  EXPECT_FALSE(frame()->toolbar(174)->isVisible());
  EXPECT_FALSE(frame()->action(174)->isChecked());
  EXPECT_EQ(s(frame()->toolbar(174)->windowTitle()), "目標鎖定工具列");
  // The prompt line is a bar of its own, under the view and apart from the status bar.
  ASSERT_NE(frame()->prompt_bar(), nullptr);
  // A prompt bar inside the status bar would make this ancestor check true.
  EXPECT_FALSE(frame()->statusBar()->isAncestorOf(frame()->prompt_bar()));
  // The platform facade's frame forwards to this real window, so text set there is read back from
  // the widgets.
  plat::frame().set_prompt_text("選取排版: ");
  EXPECT_EQ(frame()->prompt_text(), "選取排版: ");
  plat::frame().set_status_pane(0, " X=1.000  Y=2.000");
  EXPECT_EQ(frame()->status_text(0), " X=1.000  Y=2.000");
  // The toggles' panes: name and on or off.
  const struct {
    int grid, orthogonal, snap;
    const char* grid_text;
    const char* orthogonal_text;
    const char* snap_text;
  } kPanes[] = {{0, 0, 0, "格點 關", "正交 關", "鎖點 關"}, {1, 0, 1, "格點 開", "正交 關", "鎖點 開"}, {0, 1, 0, "格點 關", "正交 開", "鎖點 關"}};
  for (const auto& c : kPanes) {
    // The settings keep the toggles as single bytes.
    settings().grid_shown = static_cast<std::uint8_t>(c.grid);
    settings().orthogonal_mode = static_cast<std::uint8_t>(c.orthogonal);
    settings().snap_to_grid = static_cast<std::uint8_t>(c.snap);
    // Called after each row so the panes show the settings just written.
    frame()->RefreshStatusPanes();
    EXPECT_EQ(frame()->status_text(kPaneGrid), c.grid_text);
    EXPECT_EQ(frame()->status_text(kPaneOrthogonal), c.orthogonal_text);
    EXPECT_EQ(frame()->status_text(kPaneSnap), c.snap_text);
  }
}

TEST_F(AppFrameTest, EveryCommandOfTheTableIsReachableFromItsMenuOrToolbar) {
  start();
  std::vector<QAction*> menu_actions;
  for (QAction* a : frame()->menuBar()->actions())
    if (a->menu()) collect_actions(a->menu(), menu_actions);
  // A menu action belongs to a command when its data holds that command's id.
  const auto in_menus = [&](int id) {
    for (QAction* a : menu_actions)
      if (a->data().toInt() == id) return true;
    return false;
  };
  for (const FrameCommand& f : frame_commands()) {
    SCOPED_TRACE(f.id);
    // Every command with a popup name must be reachable from the menus, except the toolbar
    // placeholder entry.
    if (!f.popup.empty() && f.id != kCmdToolbarPlaceholder) {
      EXPECT_TRUE(in_menus(f.id));
    }
    // A nonzero toolbar field names the bar; the bar must hold the very QAction the frame hands
    // out for that id.
    if (f.toolbar != 0) {
      ASSERT_NE(frame()->toolbar(f.toolbar), nullptr);
      EXPECT_TRUE(frame()->toolbar(f.toolbar)->actions().contains(frame()->action(f.id)));
    }
  }
  // Function keys belong to the view: no action takes one.
  for (QAction* a : menu_actions)
    for (int n = 1; n <= 9; ++n) EXPECT_NE(a->shortcut(), QKeySequence(QStringLiteral("F%1").arg(n))) << s(a->text());
  // A toolbar's command shows and hides it.
  frame()->OnCommand(kToolbarDisplay);
  EXPECT_FALSE(frame()->toolbar(kToolbarDisplay)->isVisible());
  frame()->OnCommand(kToolbarDisplay);
  EXPECT_TRUE(frame()->toolbar(kToolbarDisplay)->isVisible());
}

TEST_F(AppFrameTest, MenuCommandsReachTheDispatcherOnTheViewsDeviceContext) {
  start();
  std::vector<std::string> events;
  // Each recorder logs its name with the event number and checks that the dispatcher passed the
  // view's device context.
  const auto recorder = [&](const char* name) {
    return [&events, name, this](int event, plat::DeviceContext& dc) {
      events.push_back(std::string(name) + " " + std::to_string(event));
      EXPECT_EQ(&dc, &frame()->view()->dc());
    };
  };
  register_command(ID_NEST_DELETE, recorder("delete"));
  register_command(ID_NEST_UNDO, recorder("undo"), true);
  // Re-evaluated after the registrations: delete now has a handler and is enabled, import has none
  // and stays disabled.
  frame()->RefreshCommandStates();
  EXPECT_TRUE(frame()->action(ID_NEST_DELETE)->isEnabled());
  EXPECT_FALSE(frame()->action(ID_FILE_IMPORT)->isEnabled());  // no handler: disabled
  // The rows run in order on shared state: the first starts delete, the second ends it with the
  // event that row lists first before undo runs and leaves nothing active, the third starts delete
  // again through its pick mode, the fourth leaves it running, the fifth ends it.
  const struct {
    const char* caption;
    int command;
    std::vector<std::string> events;
    int active_after;
  } kCases[] = {
      {"a command starts", ID_NEST_DELETE, {"delete 39169"}, ID_NEST_DELETE},
      {"another one ends it first", ID_NEST_UNDO, {"delete 16", "undo 39169"}, 0},
      {"a pick mode starts its command", ID_DELETE_PICK_SECOND, {"delete 39169"}, ID_NEST_DELETE},
      {"a disabled command does nothing", ID_FILE_IMPORT, {}, ID_NEST_DELETE},
      {"New ends the running command, then beeps on an empty plan", cmd::kFileNew, {"delete 16"}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    events.clear();
    frame()->OnCommand(c.command);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(command_state().active, c.active_after);
  }
  // The pick mode chosen in the third row stays remembered after the command ended.
  EXPECT_EQ(command_state().delete_pick_mode, ID_DELETE_PICK_SECOND);
  // The one beep comes from New on the empty plan.
  EXPECT_EQ(ui_.beeps.size(), 1u);
}

TEST_F(AppFrameTest, SnapToolbarShownOnceIsKeptForTheNextStart) {
  start();
  frame()->OnCommand(kToolbarSnap);
  EXPECT_TRUE(frame()->toolbar(kToolbarSnap)->isVisible());
  // With no queued answer the close hook answers true, so the close is accepted and the bar state
  // is written.
  ASSERT_TRUE(frame()->close());
  stop();
  // Cleared so the second start sees only what was kept in the home copy's registry.
  plat::reset_all_state();
  start();
  EXPECT_TRUE(frame()->toolbar(kToolbarSnap)->isVisible());
  EXPECT_TRUE(frame()->action(kToolbarSnap)->isChecked());
}

TEST_F(AppFrameTest, DoubleClickOnAToggleSendsItsFunctionKey) {
  start();
  std::vector<int> keys;
  // With a target set, double clicks on the toggle panes go to it instead of the view: grid 7,
  // orthogonal 8, snap 9, and the readout and blank panes send none.
  frame()->SetFunctionKeyTarget([&](int key) { keys.push_back(key); });
  const struct {
    int pane;
    std::vector<int> keys;
  } kCases[] = {{kPaneGrid, {7}}, {kPaneOrthogonal, {8}}, {kPaneSnap, {9}}, {kPaneReadout, {}}, {cmd::kPaneBlank, {}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pane);
    keys.clear();
    QLabel* pane = frame()->status_pane(c.pane);
    ASSERT_NE(pane, nullptr);
    // A point just inside the label; the global position is mapped from it so the event is
    // consistent.
    const QPointF at(2, 2);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &click);
    EXPECT_EQ(keys, c.keys);
  }
  // To the view: the grid goes on and off as F7 switches it, and the pane says so.
  frame()->SetFunctionKeyTarget(nullptr);
  QLabel* grid = frame()->status_pane(kPaneGrid);
  const int before = settings().grid_shown;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const QPointF at(2, 2);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &click);
    // Odd rounds flip the start state, even rounds restore it: with the grid off at first, round 1
    // expects on and round 2 off.
    const bool on = (round % 2 == 1) != (before != 0);
    EXPECT_EQ(settings().grid_shown != 0, on);
    EXPECT_EQ(frame()->status_text(kPaneGrid), on ? "格點 開" : "格點 關");
  }
  // After two flips the grid is back at its start state, so one F7 pressed on the view leaves it
  // opposite to that.
  frame()->view()->press_function_key(7);
  frame()->RefreshCommandStates();
  EXPECT_EQ(settings().grid_shown != 0, before == 0);
}

TEST_F(AppFrameTest, CloseGoesThroughTheDocumentAndARefusalKeepsTheWindow) {
  const struct {
    const char* caption;
    int hand_off_pending;
    bool answer;
    const char* asked;
  } kCases[] = {
      {"an ordinary close", 0, true, "close"},
      {"an ordinary close cancelled", 0, false, "close"},
      {"a hand-off's close", 1, true, "close hand-off"},
      {"a hand-off's close refused: the flag goes", 1, false, "close hand-off"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Each row starts anew, since an accepted close hides the window.
    start();
    log_.clear();
    // Set by hand before closing so the frame takes the hand-off path, with the accepted flag
    // cleared beforehand.
    frame_state().hand_off_pending = c.hand_off_pending;
    frame_state().close_accepted = 0;
    close_answers_ = {c.answer};
    // QWidget::close returns whether the close event was accepted, which here follows the queued
    // answer.
    EXPECT_EQ(frame()->close(), c.answer);
    EXPECT_EQ(log_, std::vector<std::string>{c.asked});
    EXPECT_EQ(frame()->isVisible(), !c.answer);
    EXPECT_EQ(frame_state().close_accepted, c.answer ? 1 : 0);
    // A refused hand-off close clears the pending flag, so the second close is logged as an
    // ordinary one.
    if (!c.answer) {
      EXPECT_EQ(frame_state().hand_off_pending, 0);
      // The next close is an ordinary one.
      log_.clear();
      EXPECT_TRUE(frame()->close());
      EXPECT_EQ(log_, std::vector<std::string>{"close"});
    }
    // The bars' layout went into the program's section.
    EXPECT_FALSE(plat::SettingsStore(kRegistryCompany, kRegistryProgram).get_bytes("Raz/BarState").empty());
    stop();
    plat::reset_all_state();
  }
}

TEST_F(AppFrameTest, ExitFromTheMenuClosesTheWindow) {
  start();
  frame()->OnCommand(cmd::kAppExit);
  EXPECT_EQ(log_, std::vector<std::string>{"close"});
  EXPECT_FALSE(frame()->isVisible());
}

TEST_F(AppFrameTest, HandOffClosesFirstThenStartsTheProgramWithOneArgumentPerSwitch) {
  ASSERT_TRUE(fs::create_directories(path_in_home("bin")));
  // A file at bin/harlen lets the first two menu entries find their program, while the third names
  // bin/nothing, which is absent.
  write_file("bin/harlen", "#!/bin/sh\n");
  // The menu file has the header line, a comment line starting with ';', and three entries whose
  // -n, -i and -f parts and extra switches the cases below expect to see turned into switches.
  write_file("KLoma.mnu",
             "OSTREL SYSMENU\r\n; the hand-over entries\r\n-nSheets,-i1,-fbin/harlen,-w,-m5\r\n-nSheets by file,-i2,-fbin/harlen,-e\r\n"
             "-nMissing,-i1,-fbin/nothing\r\n");
  const std::string arg_file = path_in_home("KLoma.arg");
  const struct {
    const char* caption;
    std::vector<std::string> args;
    int command;
    bool close_answer;
    std::vector<std::string> log;
    std::vector<std::string> switches;
    const char* arg_file_text;  // nullptr: no argument file
  } kCases[] = {
      {"on the command line", {"kloma", "-C0"}, 32867, true, {"close hand-off", "start"},
       {"-W\"" + home() + "\"", "-M5", "-LNAME:\"P100\"", "-C0"}, nullptr},
      {"the mode toolbar's second button, in the argument file", {"kloma", "-C1"}, 32898, true,
       {"close hand-off", "start"}, {"-E\"" + arg_file + "\""}, "-LNAME:\"P100\"\n-C1\n"},
      {"the close refused: nothing starts", {"kloma", "-C0"}, 32867, false, {"close hand-off"}, {}, nullptr},
      {"without -C the mode commands are off", {"kloma"}, 32867, true, {}, {}, nullptr},
      {"a program that is not there: the box, no close", {"kloma", "-C0"}, 32869, true, {}, {}, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Removed first so the existence check sees only what this row wrote.
    fs::remove(arg_file);
    start(c.args);
    // Set after start, so the -LNAME switch shows the document's current name.
    document_names().name = "P100";
    log_.clear();
    started_.clear();
    ui_.boxes.clear();
    close_answers_ = {c.close_answer};
    frame()->OnCommand(c.command);
    EXPECT_EQ(log_, c.log);
    if (c.switches.empty()) {
      EXPECT_TRUE(started_.empty());
      EXPECT_EQ(frame_state().hand_off_pending, 0);
    } else {
      ASSERT_EQ(started_.size(), 1u);
      EXPECT_EQ(started_[0].program, path_in_home("bin/harlen"));
      EXPECT_EQ(started_[0].args, c.switches);
      EXPECT_EQ(started_[0].working_dir, home()) << "the home folder, not the program's own";
    }
    EXPECT_EQ(fs::exists(arg_file), c.arg_file_text != nullptr);
    if (c.arg_file_text) {
      EXPECT_EQ(test_read(arg_file), c.arg_file_text);
    }
    EXPECT_EQ(ui_.boxes.size(), c.command == 32869 ? 1u : 0u);
    stop();
    plat::reset_all_state();
  }
}

// A job of two sample parts on one sheet with three nests, in the home folder's "parts".
std::string sample_job(const std::string& parts) {
  // The part paths are absolute, built from the caller's folder, so the loader finds them wherever
  // the home copy is.
  fixtures::NestFileBytes f(122);
  f.sheet_settings(0, 0, 1000, 500).margins(0, 0, 0, 0).gaps(0, 2, 0, 0).current_sheet(0);
  f.part(parts + "/rect_holes.grp", 4, 2, 2, 2, 1, 0);
  f.part(parts + "/l_shape.grp", 3, 1, 2, 2, 1, 0);
  f.new_sheet().sheet_data(1, "SPCC", "JOB-1", 1.6, 1000, 500, 0);
  f.nest(0, 0, 0, 0, 0, 0, 200, 100).nest(0, 0, 210, 0, 210, 0, 410, 100);
  f.nest(1, 0, 500, 0, 500, 0, 620, 80);
  return f.bytes();
}

TEST_F(AppFrameTest, WithTheDocumentTheCloseWritesTheSettingsAndAHandOffItsNest) {
  fs::create_directories(path_in_home("parts"));
  for (const auto& [name, bytes] : fixtures::nest_part_samples()) write_file("parts/" + name, bytes);
  write_file("job.kpf", sample_job(path_in_home("parts")));
  fs::create_directories(path_in_home("bin"));
  write_file("bin/harlen", "#!/bin/sh\n");
  write_file("KLoma.mnu", "OSTREL SYSMENU\r\n-nSheets,-i1,-fbin/harlen,-d\r\n");
  const std::string job = path_in_home("job.kpf");
  // The expected name of the hand-off's nest file in the home folder; it exists only after the
  // hand-off row.
  const std::string temp = path_in_home("########.kpf");
  const struct {
    const char* caption;
    std::vector<std::string> args;
    int command;
    std::vector<std::string> log;
    std::vector<std::string> switches;  // empty: nothing started
  } kCases[] = {
      {"a hand-off of the nest handed to this program", {"kloma", "-C0", "-LNAME:\"P100\"", "-D\"" + job + "\""}, 32867,
       {"close hand-off", "start"}, {"-LNAME:\"P100\"", "-D\"" + temp + "\"", "-S0", "-C0"}},
      {"an ordinary close of a nest opened at start", {"kloma", job}, cmd::kAppExit, {"close"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Removed so its presence after the close shows this close wrote it.
    fs::remove(path_in_home("KLoma.cfg"));
    fs::remove(temp);
    start_with_document(c.args);
    // The start-up nest is loaded.
    ASSERT_NE(current_sheet(), nullptr);
    EXPECT_EQ(current_sheet()->nest_count(), 3);
    log_.clear();
    started_.clear();
    frame()->OnCommand(c.command);
    EXPECT_EQ(log_, c.log);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_TRUE(fs::exists(path_in_home("KLoma.cfg")));
    EXPECT_EQ(fs::exists(temp), !c.switches.empty());
    if (c.switches.empty()) {
      EXPECT_TRUE(started_.empty());
    } else {
      ASSERT_EQ(started_.size(), 1u);
      EXPECT_EQ(started_[0].args, c.switches);
    }
    stop();
    plat::reset_all_state();
  }
}

TEST_F(AppFrameTest, FirstIdleTakesTheArgumentsOnceAfterTheWindowShows) {
  // An argument file whose lines become the same switches as the second row's, so both rows enable
  // the mode commands.
  write_file("job.arg", "-C0\n-D\"/shop/nests/a.kpf\"\n");
  const struct {
    const char* caption;
    std::vector<std::string> argv;
    std::vector<std::string> handed;
    bool mode_enabled;
  } kCases[] = {
      {"a nest file as the only argument", {"kloma", "/shop/nests/a.kpf"}, {"kloma", "/shop/nests/a.kpf"}, false},
      {"code 0 and a -D file", {"kloma", "-C0", "-D\"/shop/a b.kpf\""}, {"kloma", "-C0", "-D\"/shop/a b.kpf\""}, true},
      {"the switches from an argument file", {"kloma", "-E\"" + path_in_home("job.arg") + "\""},
       {"kloma", "-C0", "-D\"/shop/nests/a.kpf\""}, true},
      {"an argument file that is missing gives none", {"kloma", "-E\"/no/such.arg\""}, {}, false},
  };
  // Written once before the loop and kept, so every row has exactly one mode item.
  write_file("KLoma.mnu", "OSTREL SYSMENU\r\n-nSheets,-i1,-fbin/harlen\r\n");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    idle_args_.clear();
    start(c.argv);
    ASSERT_EQ(idle_args_.size(), 1u);
    EXPECT_EQ(idle_args_[0], c.handed);
    EXPECT_TRUE(idle_window_shown_);
    // A later idle round must not call the first-idle hook again.
    app_->OnIdle();
    EXPECT_EQ(idle_args_.size(), 1u);
    const auto items = frame()->mode_popup_items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, 32867);
    EXPECT_EQ(items[0].second, "Sheets");
    // The mode item is enabled only in the rows whose handed arguments carry -C.
    EXPECT_EQ(frame()->action(32867)->isEnabled(), c.mode_enabled);
    stop();
    plat::reset_all_state();
  }
}

TEST_F(AppFrameTest, ModePopupComesFromTheMenuFileOfTheProgramFolder) {
  const struct {
    const char* caption;
    const char* name;  // nullptr: no menu file
    const char* text;
    std::vector<std::pair<int, std::string>> items;
  } kCases[] = {
      {"entries, a separator and the exit", "KLoma.mnu",
       "OSTREL SYSMENU\r\n-nSheets,-i1,-fbin/harlen\r\n-n-,-i99\r\n-nQuit,-i0\r\n",
       {{32867, "Sheets"}, {0, ""}, {57665, "Quit"}}},
      {"the name in another letter case", "KLOMA.MNU", "OSTREL SYSMENU\n-nRun,-i2,-fx\n", {{32867, "Run"}}},
      {"an entry without text keeps its place", "KLoma.mnu", "OSTREL SYSMENU\n-i1,-fx\n-nSecond,-i1,-fx\n",
       {{32868, "Second"}}},
      {"no header: an empty popup", "KLoma.mnu", "MENU\n-nRun,-i1,-fx\n", {}},
      {"no menu file: an empty popup", nullptr, "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Both spellings are removed, since on a case-sensitive file system both could exist at once.
    for (const char* name : {"KLoma.mnu", "KLOMA.MNU"}) fs::remove(path_in_home(name));
    if (c.name) write_file(c.name, c.text);
    start({"kloma", "-C0"});
    EXPECT_EQ(frame()->mode_popup_items(), c.items);
    // A mode item of the exit leaves the File menu's item as it was.
    EXPECT_EQ(s(frame()->action(cmd::kAppExit)->text()), "結束");
    stop();
    plat::reset_all_state();
  }
}

TEST_F(AppFrameTest, RecentFilesAreListedAndOpenedOnTheViewsDeviceContext) {
  start();
  // The first recent slot is shown but disabled while the list is empty.
  EXPECT_TRUE(frame()->action(cmd::kFileMru1)->isVisible());
  EXPECT_FALSE(frame()->action(cmd::kFileMru1)->isEnabled());
  write_file("kept.kpf", "x");
  const std::string kept = path_in_home("kept.kpf");
  const std::string gone = path_in_home("gone.kpf");
  // Open and Save As add their file through the document's hook.
  workspace_host().add_recent_file(gone);
  workspace_host().add_recent_file(kept);
  EXPECT_EQ(frame()->recent_files(), (std::vector<std::string>{kept, gone}));
  EXPECT_EQ(s(frame()->action(cmd::kFileMru1)->text()), "&1 " + kept);
  EXPECT_EQ(s(frame()->action(cmd::kFileMru1 + 1)->text()), "&2 " + gone);
  // Slots past the list's end are hidden.
  EXPECT_FALSE(frame()->action(cmd::kFileMru1 + 2)->isVisible());
  // The hook is called even for the missing file; only then is that file dropped from the list.
  frame()->OnCommand(cmd::kFileMru1);
  frame()->OnCommand(cmd::kFileMru1 + 1);
  EXPECT_EQ(recent_opened_, (std::vector<std::string>{kept, gone}));
  EXPECT_TRUE(recent_dc_is_views_);
  // A file that is gone leaves the list.
  EXPECT_EQ(frame()->recent_files(), std::vector<std::string>{kept});
  // The list is the program's, kept for the next start.
  stop();
  plat::reset_all_state();
  start();
  EXPECT_EQ(frame()->recent_files(), std::vector<std::string>{kept});
}

TEST_F(AppFrameTest, AboutShowsTheProgramAndItsVersion) {
  start();
  std::vector<std::string> texts;
  std::string title;
  // Queued before OnCommand because the About box runs its own modal loop; this timer fires inside
  // it, collects the non-empty label texts and accepts the box so OnCommand returns.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      title = s(dialog->windowTitle());
      for (QLabel* l : dialog->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts.push_back(s(l->text()));
      dialog->accept();
    }
  });
  frame()->OnCommand(cmd::kAppAbout);
  EXPECT_EQ(title, "關於本版");
  EXPECT_EQ(texts, (std::vector<std::string>{"沖床自動排版  版本", "V4.3.5(2004-10-11)"}));
}

TEST_F(AppFrameTest, MarkerFilesOfTheProgramFolderChooseTheLook) {
  const struct {
    const char* caption;
    std::vector<std::pair<const char*, const char*>> files;
    plat::skins::Look look;
  } kCases[] = {
      {"none", {}, plat::skins::Look::Default},
      {"a colour file, any letter case", {{"FUNNY.BIN", "1,2,3,4,5,6\n"}}, plat::skins::Look::NestGradient},
      {"the XP marker before the colours", {{"Xp.bin", ""}, {"Funny.bin", "1,2,3,4,5,6\n"}}, plat::skins::Look::Xp},
      {"five numbers give no gradient", {{"Funny.bin", "1,2,3,4,5\n"}}, plat::skins::Look::Default},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // All three spellings are removed so files from the previous row cannot choose the look.
    for (const char* name : {"FUNNY.BIN", "Funny.bin", "Xp.bin"}) fs::remove(path_in_home(name));
    for (const auto& [name, text] : c.files) write_file(name, text);
    start();
    EXPECT_EQ(plat::skins::current_look(), c.look);
    stop();
    plat::reset_all_state();
  }
}


// The dialogs of the main road, answered as a user would: the schedule takes two sample parts, the
// nesting start runs all sheets in a row, the open dialog picks the file the test names.
class MainRoadDialogs : public NestDialogs {
 public:
  std::vector<std::string> part_paths;
  std::string open_path;
  // Opens the values from the dialog's setup, adds the test's part paths as if picked in the file
  // dialog, and answers OK only when schedule_ok accepts the result.
  int schedule(const ScheduleDialogSetup& setup) override {
    ScheduleValues v;
    schedule_open(v, setup);
    GrpOpenChoice choice;
    choice.paths = part_paths;
    schedule_add(v, choice);
    return schedule_ok(v) ? plat::IDOK : plat::IDCANCEL;
  }
  std::optional<NestStartValues> nest_start(const NestStartValues& current) override {
    // Starts from the values the program offers, so only the four fields set below differ.
    NestStartValues v = current;
    v.mode = 1;
    v.start_sheet = 1;
    v.time_limit = 0;
    v.show_progress = 1;
    return v;
  }
  // Opens the file the test names and keeps the preview setting the program passed in.
  NestOpenChoice open_nest_file(const NestOpenSetup& setup) override { return {open_path, setup.preview}; }
};

// The whole road through the real window: schedule, automatic nesting drawn into the view, Save As,
// New, and Open bringing the same nests back.
TEST_F(AppFrameTest, ScheduleNestSaveAndOpenAgain) {
  start_with_document({"kloma"});
  MainRoadDialogs dialogs;
  dialogs.part_paths = {path_in_home("parts/rect_holes.grp"), path_in_home("parts/l_shape.grp")};
  NestDialogs* previous = set_nest_dialogs(&dialogs);
  // Puts back the previous dialogs on every exit of the test, including an ASSERT's early return.
  struct Restore {
    NestDialogs* previous;
    ~Restore() { set_nest_dialogs(previous); }
  } restore{previous};

  frame()->OnCommand(ID_NEST_BUILD);
  // Two plan entries, one for each part path given to the schedule.
  ASSERT_EQ(plan().count, 2);
  frame()->OnCommand(ID_NEST_EXECUTE);
  // Lets the queued events of the nesting run and be drawn before the counts are read.
  process_events();
  int nested = 0, quantity = 0;
  // Sums over the plan's linked list: every required piece must have been placed.
  for (PartRecord* p = plan().head; p; p = p->next) {
    nested += p->nested;
    quantity += p->quantity;
  }
  EXPECT_GT(quantity, 0);
  EXPECT_EQ(nested, quantity) << "two small parts fit on the sheet";
  ASSERT_NE(job().current, nullptr);
  const int nests = job().current->nest_count();
  EXPECT_GT(nests, 0);
  EXPECT_TRUE(job().modified);
  // Any error box raised along the road would fail here with its text.
  for (const plat::MessageBoxRequest& box : ui_.boxes) EXPECT_NE(box.icon, plat::Icon::Error) << box.text;

  // The nests are on the screen: the view's picture holds more than the sheet's outline colour.
  frame()->view()->repaint_model();
  process_events();
  // The view paints into an image device context, which lets the test read its pixels.
  auto* image = dynamic_cast<plat::ImageDC*>(&frame()->view()->dc());
  ASSERT_NE(image, nullptr);
  std::set<plat::Color> colours;
  // Every second pixel in both directions is enough to find the few distinct colours counted.
  for (int y = 0; y < image->height(); y += 2)
    for (int x = 0; x < image->width(); x += 2) colours.insert(image->pixel(x, y));
  EXPECT_GE(colours.size(), 3u) << "background, sheet outline and the parts";

  const std::string saved = path_in_home("job.kpf");
  // Queued answer for the Save As file dialog: the path and 0.
  ui_.file_answers.push_back(plat::FileDialogResult{saved, 0});
  frame()->OnCommand(57604);  // Save As
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(job().modified);
  // The title takes the saved file's name.
  EXPECT_NE(s(frame()->windowTitle()).find("job"), std::string::npos);

  // The answer to the confirmation that New asks before clearing the job.
  ui_.box_answers.push_back(plat::IDOK);  // "新檔案?"
  frame()->OnCommand(cmd::kFileNew);
  EXPECT_EQ(plan().count, 0);
  EXPECT_EQ(job().current->nest_count(), 0);

  // The test's dialogs answer the Open with the file just saved.
  dialogs.open_path = saved;
  frame()->OnCommand(57601);  // Open
  EXPECT_EQ(plan().count, 2);
  ASSERT_NE(job().current, nullptr);
  EXPECT_EQ(job().current->nest_count(), nests);
  EXPECT_FALSE(job().modified);
}

TEST_F(AppFrameTest, PageKeysInTheViewChangeTheSheetAndTheSheetCommandsAreOn) {
  start();
  EXPECT_TRUE(frame()->action(ID_NEST_SHEET)->isEnabled());
  EXPECT_TRUE(frame()->action(ID_NEST_CLEAR)->isEnabled());
  // Appended after the current sheet, with its own size, so the sheet change shows in the
  // settings.
  SheetRecord* second = new_sheet(sheet_list());
  ASSERT_NE(second, nullptr);
  second->size_x = 3000;
  second->size_y = 1500;
  SheetRecord* first = current_sheet();
  QWidget* view = frame()->view();
  const auto press = [view](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  press(Qt::Key_PageDown);
  EXPECT_EQ(current_sheet(), second);
  EXPECT_EQ(settings().sheet_size_x, 3000);
  // The prompt names the sheet's place in the list.
  EXPECT_NE(frame()->prompt_text().find("NEST-2/2"), std::string::npos);
  // A second PageDown on the last sheet has nowhere to go and beeps.
  press(Qt::Key_PageDown);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  press(Qt::Key_Home);
  EXPECT_EQ(current_sheet(), first);
}

// Array copy, delete, move with a bump and add from the list by mouse and keys on the view of the
// real window, each undone, on the sample job; the job saved reads back with the same nests.
TEST_F(AppFrameTest, ArrayCopyDeleteAndUndoOnTheSampleJob) {
  start_with_document({"kloma", path_in_home("nests/sample.kpf")});
  ASSERT_NE(current_sheet(), nullptr);
  const int before = current_sheet()->nest_count();
  ASSERT_GT(before, 0);
  COvrinView* view = frame()->view();
  QWidget* port = view->viewport();
  // Maps world coordinates through the view's current transform, so clicks land where the view
  // drew the point.
  const auto device = [view](double x, double y) {
    const core::ViewTransform& t = view->screen().view;
    return QPoint(core::world_to_device_x(x, t), core::world_to_device_y(y, t));
  };
  // A move carries no held buttons; a press or release holds the button it names.
  const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, const QPoint& at) {
    QMouseEvent event(type, QPointF(at), QPointF(port->mapToGlobal(at)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(port, &event);
  };
  // Moves to the point before pressing, as a user's mouse would, then presses and releases there.
  const auto click = [&](const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    mouse(QEvent::MouseMove, Qt::NoButton, at);
    mouse(QEvent::MouseButtonPress, button, at);
    mouse(QEvent::MouseButtonRelease, button, at);
  };
  // Sends each character as a key press with its text, then Return; an empty string sends Return
  // alone.
  const auto type = [&](const std::string& text) {
    for (char ch : text) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
      QApplication::sendEvent(view, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
  };
  // A point on the outline of a nest: the middle of its first line.
  const auto on_outline = [&](const NestRecord& n) {
    // Walks the part's contours in order to the first line entity and transforms its midpoint by
    // the nest's placement; a part without a line gives QPoint(), the view's top-left corner.
    for (const ContourNode* k = n.part->contour_head; k; k = k->next)
      for (const EntityNode* e = k->entities.head; e; e = e->next)
        if (const auto* l = e->as<core::LineData>()) {
          core::Point2D p;
          core::matrix_apply((l->x1 + l->x2) / 2, (l->y1 + l->y2) / 2, n.placement, p);
          return device(p.x, p.y);
        }
    return QPoint();
  };
  NestRecord* first = current_sheet()->nests.head;
  // Taken from the bounding box; the array spacing below is derived from it.
  const double width = first->xmax - first->xmin;

  // Array copy: the first nest, one row of two columns, its width and 10 apart.
  frame()->OnCommand(ID_NEST_ARRAYCOPY);
  click(on_outline(*first));
  click(on_outline(*first), Qt::RightButton);
  type("1");
  type("2");
  type("0");
  // The column step is the width cut to an integer plus 10, e.g. a width of 200.4 gives 210.
  type(std::to_string(static_cast<int>(width) + 10));
  ASSERT_EQ(current_sheet()->nest_count(), before + 1);
  // The new copy is appended at the list's tail.
  const NestRecord* copy = current_sheet()->nests.tail;
  EXPECT_NEAR(copy->xmin - first->xmin, static_cast<int>(width) + 10, 1e-6);
  EXPECT_EQ(command_state().active, 0);
  frame()->OnCommand(ID_NEST_UNDO);
  EXPECT_EQ(current_sheet()->nest_count(), before);

  // Delete the first nest: picked, removed by a right click, then undone.
  frame()->OnCommand(ID_NEST_DELETE);
  click(on_outline(*first));
  // After one pick the prompt counts one selected nest.
  EXPECT_NE(frame()->prompt_text().find("<1>"), std::string::npos);
  click(on_outline(*first), Qt::RightButton);
  EXPECT_EQ(current_sheet()->nest_count(), before - 1);
  // With nothing highlighted a right click on an empty corner ends the command.
  click(QPoint(5, 5), Qt::RightButton);  // nothing highlighted: the command ends
  EXPECT_EQ(command_state().active, 0);
  frame()->OnCommand(ID_NEST_UNDO);
  ASSERT_EQ(current_sheet()->nest_count(), before);

  // Move the first nest onto its own place with auto-bump (on as shipped): one step, its place in
  // the list kept; undone it stands at the end of the list where it was.
  const double x0 = first->placement.e, y0 = first->placement.f;
  frame()->OnCommand(ID_NEST_MOVE);
  click(on_outline(*first));
  click(QPoint(5, 5), Qt::RightButton);
  EXPECT_EQ(command_state().step, kSelectPlace);
  // A typed offset of 0,0, so the nest is put back on its own place and the bump runs.
  type("@0,0");
  EXPECT_EQ(command_state().step, kSelectPickNests);
  EXPECT_EQ(current_sheet()->nest_count(), before);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view, &escape);
  EXPECT_EQ(command_state().active, 0);
  frame()->OnCommand(ID_NEST_UNDO);
  // The undo leaves the nest at the end of the list, as the comment above says, with its old
  // translation.
  EXPECT_EQ(current_sheet()->nests.tail, first);
  EXPECT_EQ(first->placement.e, x0);
  EXPECT_EQ(first->placement.f, y0);

  // Add the plan's first part from the list, put down by a right click beside the nests.
  struct ListAnswer : NestDialogs {
    // Answers the list dialog by choosing the plan's first entry, keeping the preview setting.
    AddPartsChoice add_parts(bool preview) override { return {true, 0, preview}; }
  } list_answer;
  NestDialogs* installed = set_nest_dialogs(&list_answer);
  frame()->OnCommand(ID_NEST_ADD);
  EXPECT_EQ(command_state().active, ID_NEST_ADD);
  click(device(-400, -400), Qt::RightButton);
  EXPECT_EQ(current_sheet()->nest_count(), before + 1);
  // Escape is sent only when the add command is still running after the drop.
  if (command_state().active != 0) QApplication::sendEvent(view, &escape);
  frame()->OnCommand(ID_NEST_UNDO);
  EXPECT_EQ(current_sheet()->nest_count(), before);
  // The dialogs installed before this block are put back.
  set_nest_dialogs(installed);

  // The array copy again, kept, and the job saved and read back.
  frame()->OnCommand(ID_NEST_ARRAYCOPY);
  click(on_outline(*current_sheet()->nests.head));
  click(QPoint(5, 5), Qt::RightButton);
  type("2");
  type("1");
  type("300");
  // An empty answer sends Return alone.
  type("");
  ASSERT_EQ(current_sheet()->nest_count(), before + 1);
  std::vector<std::pair<double, double>> kept;
  // The placements in list order, compared with the file read back.
  for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next) kept.emplace_back(n->placement.e, n->placement.f);
  const std::string saved = path_in_home("nests/copied.kpf");
  ui_.file_answers.push_back(plat::FileDialogResult{saved, 0});
  frame()->OnCommand(cmd::kFileSaveAs);
  ASSERT_TRUE(fs::exists(saved));
  SheetList sheets;
  PartList parts;
  // The read of the saved file is expected to return 1.
  ASSERT_EQ(read_nest_file(sheets, parts, saved), 1);
  std::vector<std::pair<double, double>> read;
  for (const NestRecord* n = sheets.head->nests.head; n; n = n->next) read.emplace_back(n->placement.e, n->placement.f);
  EXPECT_EQ(read, kept);
  for (SheetRecord* sh = sheets.head; sh; sh = sh->next) give_back_quantities(*sh);
  for (const plat::MessageBoxRequest& box : ui_.boxes) EXPECT_NE(box.icon, plat::Icon::Error) << box.text;
}

}  // namespace
}  // namespace nest
