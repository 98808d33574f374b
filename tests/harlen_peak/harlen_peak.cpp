// harlen run as its user runs it, offscreen, on a home folder: 作業圖檔 opens a drawing through the
// drawing dialog (which previews it first), 預覽列印 shows every page, and print direct prints the
// sheet into a PDF file. After each step the process's peak resident memory so far (VmHWM, kB) is
// printed as "<step> <kB>", each box shown as "box <text>" (a refused drawing is named in one), and
// at the end what one import of the drawing weighs against the bound as "weight <bytes>". The
// preview window's picture is saved where HARLEN_PEAK_SHOT names a PNG file.
//
//   harlen_peak HOME DRAWING PDF [MACHINE_MB]
//
// HOME: a copy of data/ (the settings as shipped); DRAWING: the drawing's host path; MACHINE_MB: the
// machine's memory the bound takes its share of (this machine's when not given).
#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPixmap>
#include <QPrinter>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_ids.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_commands.h"
#include "sheets/app/main_frame.h"
#include "sheets/dialogs/qt_drawing_file_dialog.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/drawing/dxf_reader.h"

namespace {

long long status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atoll(line.c_str() + key.size());
  return -1;
}

void report(const char* step) {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  std::printf("%s %lld\n", step, status_kb("VmHWM"));
  std::printf("ms_%s %lld\n", step, static_cast<long long>(clock.elapsed()));
  std::fflush(stdout);
}

void pump(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs `at_modal` on the modal window of type W once it is up (the command that opens it runs in
// the caller); it then closes it.
template <class W, class F>
void when_modal(QObject* context, F at_modal) {
  QTimer::singleShot(0, context, [at_modal] {
    auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
    if (!w) {
      std::printf("missing modal window\n");
      std::fflush(stdout);
      return;
    }
    at_modal(*w);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: harlen_peak HOME DRAWING PDF [MACHINE_MB]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string home = argv[1], drawing = argv[2], pdf = argv[3];
  const long long machine = argc > 4 ? std::atoll(argv[4]) << 20 : 0;
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (!plat::change_dir(home)) return 2;
  if (machine > 0) sheets::set_dxf_budget_memory(machine);
  // Boxes are noted and answered as their default button would be.
  plat::ScopedScriptedUi boxes;
  sheets::CHarlenApp app(sheets::CHarlenApp::Options{false});
  if (!app.InitInstance({"harlen"})) return 2;
  sheets::CMainFrame& frame = *app.main_frame();
  frame.use_drawing_file_dialog(true);
  pump();
  report("start");

  when_modal<sheets::CDrawingFileDlg>(&frame, [&drawing](sheets::CDrawingFileDlg& d) {
    const QString path = QString::fromStdString(drawing);
    d.selectFile(path);
    d.OnFileNameChange(path);
    pump();
    static_cast<QDialog&>(d).accept();  // the file dialog's own accept, as its 開啟 button
  });
  frame.OnCommand(sheets::kCmdSheetDrawing);
  pump();
  report("open");

  when_modal<QPrintPreviewDialog>(&frame, [](QPrintPreviewDialog& d) {
    pump();
    // Every page item painted once, as the window shows them; kept where HARLEN_PEAK_SHOT names a file.
    const QPixmap shown = d.grab();
    if (const char* shot = std::getenv("HARLEN_PEAK_SHOT")) shown.save(QString::fromLocal8Bit(shot));
    d.reject();
  });
  frame.OnCommand(plat::cmd::kFilePrintPreview);
  pump();
  report("preview");

  frame.printer().setOutputFormat(QPrinter::PdfFormat);
  frame.printer().setOutputFileName(QString::fromStdString(pdf));
  frame.print_sheet(plat::PrintCommand::PrintDirect);
  report("print");

  for (const auto& box : boxes.boxes) std::printf("box %s\n", box.text.c_str());
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader();
  double extents[4];
  if (reader->read(drawing, extents) == 0) std::printf("weight %lld\n", reader->held_bytes());
  std::fflush(stdout);
  app.ExitInstance();
  return 0;
}
