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
#include "scripts/window_pictures.h"

using pictures::grab_next_dialog;
using pictures::settle;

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
  pictures::save_menus(*frame->menuBar(), out + "/kloma_menu");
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
  // The panel at the size the home folder's settings give it, under the title bar the style draws
  // for a window of that width (the offscreen platform draws no frames of its own).
  frame->view()->open_part_view();
  if (nest::CPartViewPanel* panel = frame->view()->part_view()) {
    settle();
    pictures::with_title_bar(*panel).save(out + "/kloma_part_view.png");
  }
  QImage about;
  grab_next_dialog(&about);
  frame->OnCommand(57664);
  about.save(out + "/kloma_about.png");
  QImage customize;
  grab_next_dialog(&customize);
  frame->OnCommand(33000);
  customize.save(out + "/kloma_customize.png");
  app.ExitInstance();
  return 0;
}
