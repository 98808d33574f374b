// Shared set-up of the main-window tests: a copy of the sample home folder in a temporary folder,
// the real application started on it offscreen with scripted boxes and dialogs, and a key feeder
// that types into the window from timers while the simulation's own event loops run.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/app/main_frame.h"
#include "simulator/app/rund_app.h"
#include "simulator/editor/nc_editor_view.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/paint_view.h"
#include "simulator/view/view_navigation.h"
#include "simulator/view/view_state.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"

namespace sim::testing {

namespace fs = std::filesystem;

// Events are handled a bounded number of rounds; a run that never ends fails instead of hanging.
constexpr int kEventRounds = 200;

using test_support::process_events;

inline bool run_pending() {
  const SimulationState& s = simulation_state();
  return s.loop_active || paint_view_state().run_scheduled || (s.simulating == 1 && s.run_requested == 1);
}

// The text the C key types.
inline const QString kC = QStringLiteral("C");

inline void send_key(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
}

// One step of a script played while a run is on: what to do, and whether it waits for the single
// step's key wait (else it runs at the first timer while the run loop is active).
struct RunStep {
  std::function<void()> action;
  bool at_wait = true;
};

// Plays the steps from zero-time timers inside the run's nested event loops, one step per timer,
// recording what the window showed each time a step ran.
class RunScript {
 public:
  RunScript(CPaintView* view, std::vector<RunStep> steps) : view_(view), steps_(steps.begin(), steps.end()) {}

  std::vector<std::string> prompts;  // the prompt line when each step ran
  std::vector<int> marked_lines;     // the editor's marked line (0-based) when each step ran
  std::function<int()> marked_line;
  std::function<std::string()> prompt;
  int ticks = 0;
  int unscripted_waits = 0;  // waits the script had no key for (the run was ended there)

  ~RunScript() { *alive_ = false; }
  RunScript(const RunScript&) = delete;
  RunScript& operator=(const RunScript&) = delete;

  void start() { schedule(); }
  bool done() const { return steps_.empty(); }

 private:
  void schedule() {
    QTimer::singleShot(0, [this, alive = alive_] {
      if (*alive) tick();
    });
  }
  void tick() {
    ++ticks;
    if (!steps_.empty()) {
      const RunStep& step = steps_.front();
      const bool ready = step.at_wait ? view_->waiting_for_key() : simulation_state().loop_active != 0;
      if (ready) {
        if (prompt) prompts.push_back(prompt());
        if (marked_line) marked_lines.push_back(marked_line());
        std::function<void()> action = step.action;
        steps_.pop_front();
        action();
      }
    } else if (view_->waiting_for_key()) {
      // A wait the script did not expect: end the run rather than hang the test.
      ++unscripted_waits;
      end_simulation();
    }
    if (ticks > kMaxTicks && simulation_state().loop_active) {
      ++unscripted_waits;
      end_simulation();
      return;
    }
    if (run_pending()) schedule();
  }

  static constexpr int kMaxTicks = 200000;

  CPaintView* view_;
  std::deque<RunStep> steps_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    saved_dir_ = plat::current_dir();
    home_ = fs::temp_directory_path() / ("rund_main_" + std::to_string(::getpid()) + "_" + std::to_string(++serial_));
    fs::remove_all(home_);
    test_support::copy_shipped_data(home_);
    // The sample settings, whatever a run of the program has left in data/.
    fs::copy_file(fs::path(SUITE_FIXTURES) / "data_rundenv.cfg", home_ / "rundenv.cfg",
                  fs::copy_options::overwrite_existing);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString((home_ / "registry").string()));
    QApplication::setQuitOnLastWindowClosed(false);
    plat::change_dir(home_.string());
  }

  void TearDown() override {
    finish_run();
    app_.reset();
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // Starts the program on the copied home folder and lets its first idle moment run.
  void start(std::vector<std::string> args = {"rund"}) {
    app_ = std::make_unique<CRundApp>(CRundApp::Options{false});
    ASSERT_TRUE(app_->InitInstance(args));
    frame()->resize(1600, 1000);
    for (int i = 0; i < kEventRounds && !app_state().started; ++i) process_events(1);
    ASSERT_EQ(app_state().started, 1);
    process_events();
  }

  // Ends the program's window and application object, as a restart would.
  void stop() {
    finish_run();
    app_.reset();
  }

  void finish_run() {
    for (int i = 0; i < kEventRounds && run_pending(); ++i) process_events(1);
  }

  CMainFrame* frame() const { return app_->main_frame(); }
  CRundView* editor() const { return frame()->editor(); }
  CPaintView* view() const { return frame()->graphic_view(); }
  std::string home() const { return home_.string(); }
  std::string path_in_home(const std::string& name) const { return (home_ / name).string(); }

  void write_file(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(fixtures::write_file(path_in_home(name), bytes));
  }

  // File Open through its command, the dialog answering with this file.
  void open_program(const std::string& host_path) {
    ui_.file_answers.push_back(plat::FileDialogResult{host_path, 0});
    frame()->OnCommand(57601);
    process_events();
  }

  // Starts the simulation and handles events until the run has ended, the script playing inside.
  void run_simulation_with(RunScript& script) {
    script.prompt = [this] { return frame()->prompt_text(); };
    script.marked_line = [this] { return editor()->marked_line(); };
    frame()->OnCommand(32790);
    script.start();
    process_events(1);
    finish_run();
  }

  // The mouse on the graphic view at a world point.
  static plat::IPoint device_of(double x, double y) {
    return world_to_device_point({x, y}, paint_view_state().screen.view);
  }
  void mouse(QEvent::Type type, Qt::MouseButton button, double x, double y) {
    const plat::IPoint p = device_of(x, y);
    const QPointF local(p.x, p.y);
    QMouseEvent event(type, local, view()->mapToGlobal(local), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &event);
    process_events(1);
  }
  void click(double x, double y) {
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, x, y);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, x, y);
  }

  plat::ScopedScriptedUi ui_;
  std::unique_ptr<CRundApp> app_;

 private:
  std::string saved_dir_;
  fs::path home_;
  static inline int serial_ = 0;
};

}  // namespace sim::testing
