// Renders the simulator's main window offscreen after a sample program ran to its end, as a PNG:
// rund_picture <home folder> <program, relative to it> <picture> [width height]. The home folder is
// used as it is (scripts/rund_picture.sh prepares a copy of data/); message boxes are answered and
// reported instead of shown, and a run that stops at a failing node is continued with C, so nothing
// waits for a user.
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QPixmap>
#include <QSettings>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui.h"
#include "simulator/app/main_frame.h"
#include "simulator/app/rund_app.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/paint_view.h"

namespace {

constexpr int kEventRounds = 100000;

void process_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool run_pending() {
  const sim::SimulationState& s = sim::simulation_state();
  return s.loop_active || (s.simulating == 1 && s.run_requested == 1);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  if (argc < 4) {
    std::cerr << "usage: rund_picture <home folder> <program> <picture.png> [width height]\n";
    return 2;
  }
  const std::string home = argv[1], program = argv[2], picture = argv[3];
  const int width = argc > 5 ? std::stoi(argv[4]) : 1400;
  const int height = argc > 5 ? std::stoi(argv[5]) : 860;
  if (!plat::change_dir(home)) {
    std::cerr << "cannot enter " << home << "\n";
    return 1;
  }
  // Recent files and toolbar state stay in the copied folder, not in the user's settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home + "/registry"));
  QApplication::setQuitOnLastWindowClosed(false);

  plat::ScopedScriptedUi ui;
  sim::CRundApp app(sim::CRundApp::Options{false});
  if (!app.InitInstance({"rund", program})) return 1;
  sim::CMainFrame* frame = app.main_frame();
  frame->resize(width, height);
  for (int i = 0; i < kEventRounds && !sim::app_state().started; ++i) process_events();
  for (int i = 0; i < 10; ++i) process_events();

  sim::SimulationState& s = sim::simulation_state();
  s.single_step = 0;
  s.delay = 0;
  // A failing node switches the run to single step: C goes on, as a user would press it.
  QTimer press_c;
  QObject::connect(&press_c, &QTimer::timeout, [frame] {
    sim::CPaintView* view = frame->graphic_view();
    if (!view || !view->waiting_for_key()) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("C"));
    QCoreApplication::sendEvent(view, &press);
  });
  press_c.start(0);
  frame->OnCommand(32790);  // start the simulation
  for (int i = 0; i < kEventRounds && run_pending(); ++i) process_events();
  for (int i = 0; i < 10; ++i) process_events();
  if (s.run_finished != 1 || s.simulating != 1) {
    std::cerr << "the run of " << program << " did not finish\n";
    return 1;
  }
  press_c.stop();
  for (const auto& box : ui.boxes) std::cerr << "message box: " << box.text << "\n";

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  const bool encoded = frame->grab().save(&buffer, "PNG");
  frame->OnCommand(32792);  // end the simulation
  app.ExitInstance();
  std::string error;
  if (!encoded || !plat::write_file_atomic(picture, std::string_view(png.constData(), png.size()), &error)) {
    std::cerr << "cannot write " << picture << " " << error << "\n";
    return 1;
  }
  return ui.boxes.empty() ? 0 : 1;
}
