// Starts the instruction-sheet program offscreen on a home folder and saves what the user sees as
// PNG pictures: the main window with the sheet named by -LNAME:, its menus, the About box and the
// print preview of the sheet. With "readme" as the output folder only the README's picture is made:
// the main window with the print preview of the sheet in front of it.
// Usage: harlen_picture <home folder> <output folder | readme picture path> [program arguments...]
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "scripts/window_pictures.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_commands.h"
#include "sheets/app/main_frame.h"

using pictures::grab_next_dialog;
using pictures::settle;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: harlen_picture <home> <output folder | picture.png> [arguments...]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const std::string home = argv[1];
  const QString out = QString::fromLocal8Bit(argv[2]);
  const bool readme = out.endsWith(QStringLiteral(".png"));
  if (!plat::change_dir(home)) return 1;
  std::vector<std::string> args = {"harlen"};
  for (int i = 3; i < argc; ++i) args.emplace_back(argv[i]);
  sheets::CHarlenApp app(sheets::CHarlenApp::Options{false});
  if (!app.InitInstance(args)) return 1;
  sheets::CMainFrame* frame = app.main_frame();
  frame->resize(readme ? 1100 : 800, readme ? 820 : 480);
  settle();
  app.OnIdle();
  settle();
  const QImage main_window = frame->grab().toImage();
  QImage preview;
  grab_next_dialog(&preview, readme ? QSize(900, 700) : QSize(1000, 760));
  frame->OnCommand(plat::cmd::kFilePrintPreview);
  if (readme) {
    // The preview stands in front of the main window, as the user sees it.
    QImage picture = main_window.convertToFormat(QImage::Format_RGB32);
    QPainter p(&picture);
    p.drawImage(QPoint(160, 90), preview);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(QRect(QPoint(160, 90), preview.size()).adjusted(-1, -1, 0, 0));
    p.end();
    picture.save(out);
    app.ExitInstance();
    return 0;
  }
  main_window.save(out + "/harlen_main.png");
  preview.save(out + "/harlen_preview.png");
  pictures::save_menus(*frame->menuBar(), out + "/harlen_menu");
  QImage about;
  grab_next_dialog(&about);
  frame->OnCommand(plat::cmd::kAppAbout);
  about.save(out + "/harlen_about.png");
  app.ExitInstance();
  return 0;
}
