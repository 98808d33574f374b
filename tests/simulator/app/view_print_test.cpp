// Printing from the running program, offscreen, to PDF: the graphic view's page read back with
// pdftotext (header, date and time, the material and tool report) and rendered with pdftoppm (the
// hits where the ratio puts them), and the turret report over its pages.
#include <QApplication>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QPrinter>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <regex>
#include <set>
#include <sstream>

#include "core/machine/material.h"
#include "core/machine/settings.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_dialog.h"
#include "core/tooling/turret_file.h"
#include "platform/qt_access.h"
#include "platform/text_codec.h"
#include "simulator/dialogs/print_format_dialog.h"
#include "simulator/dialogs/simulation_param_dialog.h"
#include "simulator/dialogs/turret_tool_dialog.h"
#include "simulator/document/nc_document.h"
#include "simulator/ids/command_ids.h"
#include "simulator/printing/view_printer.h"
#include "simulator/printing/view_printing.h"
#include "tests/simulator/app/main_window_fixture.h"
#include "tests/support/modal_window.h"
#include "tests/support/pdf_pages.h"

namespace sim::testing {
namespace {

using test_support::has_line;
using test_support::pdf_pages;
using test_support::run_tool;
using test_support::squeeze;

class ViewPrintTest : public MainWindowTest {
 protected:
  // The printer of the print commands, set to write an A4 PDF into the home folder.
  std::string pdf_printer(const std::string& name) {
    const std::string pdf = path_in_home(name);
    test_support::set_a4_pdf(frame()->printer(), pdf);
    return pdf;
  }
};

// Print direct is an entry of the 檔案 menu, beside print preview and print, and prints from
// there without a dialog.
TEST_F(ViewPrintTest, PrintDirectIsReachedFromTheFileMenu) {
  start();
  const std::vector<std::string> items = frame()->popup_texts("檔案(&F)");
  const auto print = std::find(items.begin(), items.end(), "列印(&P)...\tCtrl+P");
  ASSERT_NE(print, items.end());
  ASSERT_NE(print + 1, items.end());
  EXPECT_EQ(*(print + 1), "直接列印(&D)");
  QAction* entry = nullptr;
  for (QAction* popup : frame()->menuBar()->actions())
    if (popup->menu() && popup->text() == QStringLiteral("檔案(&F)"))
      for (QAction* a : popup->menu()->actions())
        if (a->text() == QStringLiteral("直接列印(&D)")) entry = a;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, frame()->action(cmd::kFilePrintDirect));
  EXPECT_TRUE(entry->isEnabled());

  open_program(path_in_home("samples/plate_hits.cnc"));
  const std::string pdf = pdf_printer("direct.pdf");
  frame()->SetGraphicViewActive(true);
  entry->trigger();
  process_events();
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(plat::file_exists(pdf));
}

TEST_F(ViewPrintTest, PrintDirectWritesTheHeaderReportAndHitsAtScale) {
  start();
  open_program(path_in_home("samples/plate_hits.cnc"));
  ASSERT_EQ(document_path(), path_in_home("samples/plate_hits.cnc"));
  // Ratio 1 : 10 with the report.
  core::EnvSettings& env = core::env_settings();
  env.print_scale_mode = 1;
  env.report_flag = 1;
  core::set_print_ratio(env, 1, 10);
  const std::string pdf = pdf_printer("view.pdf");

  // The editor had the keyboard last: its text would print. The graphic view prints its picture.
  frame()->SetGraphicViewActive(true);
  // The hits exist once simulated; while the run is queued or drawing, nothing prints.
  SimulationState& s = simulation_state();
  s.delay = 0;
  s.single_step = 0;
  frame()->OnCommand(cmd::kStartSimulation);
  ASSERT_TRUE(run_pending());
  ui_.beeps.clear();
  frame()->OnCommand(cmd::kFilePrintDirect);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_FALSE(plat::file_exists(pdf));
  finish_run();
  ASSERT_EQ(s.simulating, 1);
  ASSERT_EQ(s.run_finished, 1);
  const core::DrawState screen_pen = paint_view_state().screen.pen;
  frame()->OnCommand(cmd::kFilePrintDirect);
  process_events();
  EXPECT_TRUE(ui_.boxes.empty());
  ASSERT_TRUE(plat::file_exists(pdf));
  // The screen's pen is what it was before the job.
  EXPECT_EQ(paint_view_state().screen.pen.pen_width, screen_pen.pen_width);
  EXPECT_EQ(paint_view_state().screen.pen.pen_colour, screen_pen.pen_colour);

  const auto pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::string>& lines = pages[0];
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], squeeze("檔案名稱: " + path_in_home("samples/plate_hits.cnc")));
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("日期: \\d\\d/\\d\\d/\\d\\d"))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("時間: \\d\\d:\\d\\d:\\d\\d"))) << lines[2];
  EXPECT_EQ(lines[3], "[材料報表]");
  char size[96];
  std::snprintf(size, sizeof size, "材料尺寸: %.2f X %.2f", env.sheet_width, env.sheet_height);
  EXPECT_EQ(lines[4], size);
  EXPECT_EQ(lines[5], squeeze("材料種類: " + plat::cp950_to_utf8(core::current_material().name)));
  EXPECT_TRUE(lines[7].starts_with("夾爪位置:")) << lines[7];
  EXPECT_EQ(lines[8], "[刀具報表]");
  // The column titles and one line per used tool, as the report lays them out.
  const core::ToolList* used = core::used_tool_list();
  ASSERT_NE(used, nullptr);
  ASSERT_GT(used->count, 0);
  for (const std::string& l : core::tool_report_lines(*used, 0, used->count)) EXPECT_TRUE(has_line(lines, l)) << l;

  // The picture at 1 : 10: world (0, 0) at the lower left corner of the printable area, 6 device
  // pixels above its bottom edge; T5's 10 mm hits at (100, 100) and (400, 100) come out 1 mm wide.
  const QPrinter& printer = frame()->printer();
  const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  const double bottom_mm = area.top() + (printer.height() - kPageInset) * 25.4 / printer.resolution();
  constexpr int kDpi = 200;
  const std::string png_base = std::getenv("SUITE_SCREENSHOTS") ? std::string(std::getenv("SUITE_SCREENSHOTS")) + "/view"
                                                                 : path_in_home("view");
  run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), QString::fromStdString(pdf),
                                        QString::fromStdString(png_base)});
  const QImage page(QString::fromStdString(png_base + ".png"));
  ASSERT_FALSE(page.isNull());
  auto ink_near = [&](double x, double y, double radius_mm) {
    const double cx = (area.left() + x / 10) * kDpi / 25.4;
    const double cy = (bottom_mm - y / 10) * kDpi / 25.4;
    const int r = static_cast<int>(std::ceil(radius_mm * kDpi / 25.4));
    int dark = 0;
    for (int py = static_cast<int>(cy) - r; py <= static_cast<int>(cy) + r; ++py)
      for (int px = static_cast<int>(cx) - r; px <= static_cast<int>(cx) + r; ++px)
        if (page.valid(px, py) && qGray(page.pixel(px, py)) < 160) ++dark;
    return dark;
  };
  for (const auto& [x, y] : {std::pair{100.0, 100.0}, std::pair{400.0, 100.0}, std::pair{400.0, 500.0}})
    EXPECT_GT(ink_near(x, y, 0.7), 0) << x << "," << y;
  // Between the hits the page is blank.
  for (const auto& [x, y] : {std::pair{250.0, 100.0}, std::pair{250.0, 200.0}, std::pair{100.0, 300.0}})
    EXPECT_EQ(ink_near(x, y, 0.7), 0) << x << "," << y;

  // Fill: the program, wider than high, spans the printable width under the header.
  env.print_scale_mode = 0;
  const std::string fill_pdf = pdf_printer("fill.pdf");
  frame()->OnCommand(cmd::kFilePrintDirect);
  run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), QString::fromStdString(fill_pdf),
                                        QString::fromStdString(png_base + "_fill")});
  const QImage filled(QString::fromStdString(png_base + "_fill.png"));
  ASSERT_FALSE(filled.isNull());
  const int below_header = static_cast<int>((area.top() + 70) * kDpi / 25.4);  // under the 14 text lines
  int left = filled.width(), right = -1;
  for (int py = below_header; py < filled.height(); ++py)
    for (int px = 0; px < filled.width(); ++px)
      if (qGray(filled.pixel(px, py)) < 160) {
        left = std::min(left, px);
        right = std::max(right, px);
      }
  const double mm = 25.4 / kDpi;
  EXPECT_NEAR(left * mm, area.left(), 1.0);
  EXPECT_NEAR(right * mm, area.right(), 1.0);
}

TEST_F(ViewPrintTest, FillModeFitsAnEmptyProgramToTheSheetAndTheReportOffLeavesThreeLines) {
  start();
  core::EnvSettings& env = core::env_settings();
  env.print_scale_mode = 0;
  env.report_flag = 0;
  const std::string pdf = pdf_printer("empty.pdf");
  QPainter painter;
  // The job laid out on the printer's page: the picture right under the three lines, mapped to
  // the sheet window because the program has no path.
  ASSERT_TRUE(painter.begin(&frame()->printer()));
  plat::PainterDC dc(painter);
  std::tm now{};
  const PrintJob job = begin_printing(dc, false, now);
  painter.end();
  ASSERT_EQ(job.header.size(), 3u);
  ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_EQ(job.pages[0].picture.top, kHeaderTop + 3 * job.page.line_height);
  const core::WorldRect sheet = core::sheet_window_rect(paint_view_state().screen.view);
  EXPECT_LE(job.picture_view.x0, sheet.x0 + 1e-6);
  EXPECT_GE(job.picture_view.x1, sheet.x1 - 1e-6);
  EXPECT_GT(job.picture_view.scale_x, 0);

  frame()->SetGraphicViewActive(true);
  frame()->OnCommand(cmd::kFilePrintDirect);
  const auto pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].size(), 3u);
}

TEST_F(ViewPrintTest, TurretReportPrintsEveryToolOnceOverItsPages) {
  start();
  // The sample turret grows to 117 tools: pages of 58, 58 and 1.
  core::ToolList& turret = *core::turret_list();
  for (int n = 200; turret.count < 117; ++n) {
    core::ToolRecord* t = core::dup_tool(*turret.first);
    core::set_tool_name(*t, std::to_string(n));
    core::append_tool(turret, t);
  }
  const std::string pdf = path_in_home("turret.pdf");
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(600);
    EXPECT_EQ(print_view_pages(writer, true), 3);
  }
  const auto pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 3u);
  const std::string title = squeeze(core::tool_report_lines(core::ToolList{}, 0, 0)[0]);
  std::vector<std::string> names;
  std::vector<std::size_t> per_page;
  for (const auto& lines : pages) {
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], squeeze("------------------------------ 刀塔名稱: " + plat::cp950_to_utf8(core::turret_name()) +
                                " ------------------------------"));
    EXPECT_EQ(lines[1], title);
    per_page.push_back(lines.size() - 2);
    // A selected tool's line starts with '*'.
    for (std::size_t i = 2; i < lines.size(); ++i) {
      const std::string name = lines[i].substr(0, lines[i].find(' '));
      names.push_back(name.starts_with("*") ? name.substr(1) : name);
    }
  }
  EXPECT_EQ(per_page, (std::vector<std::size_t>{58, 58, 1}));
  std::vector<std::string> expected;
  for (const core::ToolRecord* t = turret.first; t; t = t->next) expected.push_back(plat::cp950_to_utf8(t->name));
  EXPECT_EQ(names, expected);
}

using test_support::when_shown;

TEST_F(ViewPrintTest, CommandsOpenTheDialogsAndThePreview) {
  start();
  // 32793: the simulation parameters, applied on OK.
  bool seen = false;
  when_shown<CSimulationParamDlg>([](CSimulationParamDlg* d) {
    d->delay()->setValue(55);
    d->accept();
  }, &seen);
  frame()->OnCommand(cmd::kSimulationParameters);
  EXPECT_TRUE(seen);
  EXPECT_EQ(simulation_state().delay, 55);
  EXPECT_EQ(core::env_settings().rapid_delay, 55);

  // 32770: the print format; OK rewrites the settings file.
  seen = false;
  const std::string cfg = path_in_home("rundenv.cfg");
  std::filesystem::remove(cfg);
  when_shown<CPrintFormatDlg>([](CPrintFormatDlg* d) {
    d->ratio()->click();
    d->accept();
  }, &seen);
  frame()->OnCommand(cmd::kPrintFormat);
  EXPECT_TRUE(seen);
  EXPECT_EQ(core::env_settings().print_scale_mode, 1);
  EXPECT_TRUE(plat::file_exists(cfg));

  // Preview of the graphic view: the preview window draws the pages, the flags end cleared.
  frame()->SetGraphicViewActive(true);
  seen = false;
  int preview_flag = 0;
  when_shown<QPrintPreviewDialog>([&preview_flag](QPrintPreviewDialog* d) {
    preview_flag = print_state().preview;
    d->reject();
  }, &seen);
  frame()->OnCommand(cmd::kFilePrintPreview);
  EXPECT_TRUE(seen);
  EXPECT_EQ(preview_flag, 1);
  EXPECT_EQ(print_state().preview, 0);
  EXPECT_EQ(print_state().turret_report, 0);
  EXPECT_TRUE(ui_.boxes.empty());

  // Print direct with nowhere to print says so, for the picture and for the text.
  QPrinter& printer = frame()->printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString());
  for (bool graphic : {true, false}) {
    ui_.boxes.clear();
    frame()->SetGraphicViewActive(graphic);
    frame()->OnCommand(cmd::kFilePrintDirect);
    ASSERT_EQ(ui_.boxes.size(), 1u) << graphic;
    EXPECT_EQ(ui_.boxes[0].text, kNoPrinterText) << graphic;
  }
}

TEST_F(ViewPrintTest, TurretDialogsPrintButtonAsksForTheTurretReport) {
  start();
  bool turret_seen = false, print_seen = false;
  int report_flag = 0;
  when_shown<CTurretToolDlg>([&](CTurretToolDlg* d) {
    QPushButton* print = d->findChild<QPushButton*>(QStringLiteral("print"));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());
    when_shown<QPrintDialog>([&](QPrintDialog* p) {
      report_flag = print_state().turret_report;
      // The sample turret's 32 tools: one page.
      EXPECT_EQ(p->maxPage(), 1);
      p->reject();
    }, &print_seen);
    print->click();
    d->reject();
  }, &turret_seen);
  frame()->OnCommand(cmd::kTurretTools);
  EXPECT_TRUE(turret_seen);
  EXPECT_TRUE(print_seen);
  EXPECT_EQ(report_flag, 1);
  EXPECT_EQ(print_state().turret_report, 0);  // cleared when the job ends, printed or not
}

}  // namespace
}  // namespace sim::testing
