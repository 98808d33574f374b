// Starts the nesting program offscreen on a home folder and saves its main window, its menus, its
// About and customisation dialogs, the add dialog, the distance dialog and the part view panel as
// PNG pictures, to look at what the user sees. Given a picture name (ending in ".png") instead of a
// folder it saves the main window alone there, as the program starts on its job (the README's
// picture).
// Usage: kloma_picture <home folder> <output folder | picture.png> [program arguments...]
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/dialogs/qt_add_parts_dialog.h"
#include "nesting/workspace/dialogs/qt_distance_dialog.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/view/qt_part_view_panel.h"
#include "platform/files.h"

namespace {

void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Grabs the first modal dialog that opens, then closes it.
void grab_next_dialog(const QString& path) {
  QTimer::singleShot(0, [path] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      dialog->adjustSize();
      settle();
      dialog->grab().save(path);
      dialog->reject();
      return;
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kloma_picture <home> <output folder> [arguments...]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const std::string home = argv[1];
  const QString out = QString::fromLocal8Bit(argv[2]);
  if (!plat::change_dir(home)) return 1;
  std::vector<std::string> args = {"kloma"};
  for (int i = 3; i < argc; ++i) args.emplace_back(argv[i]);
  nest::COvrinApp::Options options;
  options.install_platform_handlers = false;
  nest::COvrinApp app(options);
  if (!app.InitInstance(args)) return 1;
  nest::CMainFrame* frame = app.main_frame();
  frame->resize(1280, 800);
  settle();
  if (out.endsWith(QStringLiteral(".png"))) {
    const bool saved = frame->grab().save(out);
    app.ExitInstance();
    return saved ? 0 : 1;
  }
  frame->grab().save(out + "/kloma_main.png");
  int n = 0;
  for (QAction* a : frame->menuBar()->actions()) {
    QMenu* menu = a->menu();
    if (!menu) continue;
    emit menu->aboutToShow();
    menu->adjustSize();
    menu->grab().save(out + QStringLiteral("/kloma_menu%1.png").arg(++n));
  }
  {
    nest::CAddPartsDlg add(frame, true);
    add.choose_row(0);
    add.resize(640, 320);
    add.show();
    settle();
    add.grab().save(out + "/kloma_add_parts.png");
  }
  {
    nest::CDistanceDlg distance(frame, nest::distance_values({0, 0}, {3, 4}));
    distance.adjustSize();
    distance.show();
    settle();
    distance.grab().save(out + "/kloma_distance.png");
  }
  frame->view()->open_part_view();
  if (nest::CPartViewPanel* panel = frame->view()->part_view()) {
    panel->resize(200, 330);
    settle();
    panel->grab().save(out + "/kloma_part_view.png");
  }
  grab_next_dialog(out + "/kloma_about.png");
  frame->OnCommand(57664);
  grab_next_dialog(out + "/kloma_customize.png");
  frame->OnCommand(33000);
  app.ExitInstance();
  return 0;
}
