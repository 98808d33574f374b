// harlen run as its user runs it, offscreen, on a home folder: 作業圖檔 opens a drawing through the
// drawing dialog (which previews it first), 預覽列印 shows every page, and print direct prints the
// sheet into a PDF file; then, when asked, 作業圖檔 previews another drawing beside the open sheet
// and opens it. After each step the process's peak resident memory so far (VmHWM, kB) is printed as
// "<step> <kB>", each box shown as "box <text>" on one line (a refused drawing is named in one),
// the drawn entities of the sheet's boxes as "entities_2d <n>" and "entities_3d <n>", and at the
// end what one import of each drawing weighs against the bound as "weight <bytes>" and
// "weight_3d <bytes>". The preview window's picture is saved where HARLEN_PEAK_SHOT names a PNG file.
//
//   harlen_peak HOME DRAWING PDF [MACHINE_MB] [--3d FOLDER] [--next DRAWING] [--no-weights]
//
// HOME: a copy of data/ (the settings as shipped, whose 2D and 3D folders are both drawings/);
// DRAWING: the drawing's host path; MACHINE_MB: the machine's memory the bound takes its share of
// (this machine's when not given or 0); FOLDER: the sheet's 3D folder as the settings name it, so that
// the 3D drawing is FOLDER/<the drawing's name>.dxf; --next: the drawing previewed and opened last
// ("preview_next", "not_beside_next 0|1" for the dialog's line, "previewed_next 0|1",
// "open_next", "entities_next <n>"); --no-weights: no closing imports to weigh the drawings. A 3D
// drawing the sheet did not draw is not weighed.
#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPixmap>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "sheets/sheet/sheet_state.h"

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

int entity_count(const sheets::PartDrawing& d) {
  int n = 0;
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) ++n;
  return n;
}

void report_value(const char* key, long long value) {
  std::printf("%s %lld\n", key, value);
  std::fflush(stdout);
}

// 作業圖檔 through its dialog, as its user chooses the drawing: selected, previewed, then 開啟.
// `previewed` runs while the dialog shows the preview.
template <class F>
void open_through_dialog(sheets::CMainFrame& frame, const std::string& drawing, F previewed) {
  when_modal<sheets::CDrawingFileDlg>(&frame, [&drawing, previewed](sheets::CDrawingFileDlg& d) {
    const QString path = QString::fromStdString(drawing);
    d.selectFile(path);
    d.OnFileNameChange(path);
    pump();
    previewed(d);
    static_cast<QDialog&>(d).accept();  // the file dialog's own accept, as its 開啟 button
  });
  frame.OnCommand(sheets::kCmdSheetDrawing);
  pump();
}

// What one import of the drawing weighs, printed under the key; nothing when it is refused or
// missing.
void report_weight(const char* key, const std::string& drawing) {
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader();
  double extents[4];
  if (reader->read(drawing, extents) == 0) report_value(key, reader->held_bytes());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: harlen_peak HOME DRAWING PDF [MACHINE_MB] [--3d FOLDER] [--next DRAWING] [--no-weights]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string home = argv[1], drawing = argv[2], pdf = argv[3];
  long long machine = 0;
  std::string folder_3d, next;
  bool weigh = true;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-weights") weigh = false;
    else if (arg == "--3d" && i + 1 < argc) folder_3d = argv[++i];
    else if (arg == "--next" && i + 1 < argc) next = argv[++i];
    else machine = std::atoll(argv[i]) << 20;
  }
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
  // After the first idle moment, which takes the sheet's folders from the settings.
  sheets::SheetState& sheet = sheets::sheet_state();
  if (!folder_3d.empty()) sheet.folder_3d = folder_3d;
  report("start");

  open_through_dialog(frame, drawing, [](sheets::CDrawingFileDlg&) {});
  report("open");
  report_value("entities_2d", entity_count(sheet.drawing_2d));
  const int entities_3d = entity_count(sheets::shown_drawing_3d(sheet));
  report_value("entities_3d", entities_3d);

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

  if (!next.empty()) {
    open_through_dialog(frame, next, [](sheets::CDrawingFileDlg& d) {
      report("preview_next");
      report_value("previewed_next", d.preview().drawing.first != nullptr);
      report_value("not_beside_next", d.not_beside_line()->isVisibleTo(&d));
    });
    report("open_next");
    report_value("entities_next", entity_count(sheet.drawing_2d));
  }

  // A box's lines (heading, file, reason) on one line of the output.
  for (auto box : boxes.boxes) {
    std::replace(box.text.begin(), box.text.end(), '\n', ' ');
    std::printf("box %s\n", box.text.c_str());
  }
  if (weigh) report_weight("weight", drawing);
  if (weigh && !folder_3d.empty() && entities_3d > 0) {
    const std::filesystem::path path_3d = std::filesystem::path(home) / folder_3d /
                                          std::filesystem::path(drawing).filename();
    report_weight("weight_3d", path_3d.string());
  }
  std::fflush(stdout);
  app.ExitInstance();
  return 0;
}
