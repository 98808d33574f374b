// The nest report printed from the running program, offscreen, on a copy of the sample home folder:
// the print dialog writes the second sample job to a PDF that pdftotext reads back (headings, page
// numbers, the sheets' data and CJK texts on their pages) and pdftoppm renders; the preview and the
// print-format dialog through their menu commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QTimer>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/app/frame_commands.h"
#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/commands/command_ids.h"
#include "nesting/workspace/dialogs/qt_settings_dialogs.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/view/nest_view.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "tests/support/data_home.h"
#include "tests/support/modal_window.h"
#include "tests/support/pdf_pages.h"

namespace nest {
namespace {

namespace fs = std::filesystem;
using test_support::pdf_pages;
using test_support::page_has;
using test_support::run_tool;

using test_support::process_events;

using test_support::when_shown;

class ReportPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.create("kloma_report_"));
    home_ = copy_.home();
    COvrinApp::Options options{false, {}};
    options.document.close_document = [](bool) { return true; };
    app_ = std::make_unique<COvrinApp>(std::move(options));
    ASSERT_TRUE(app_->InitInstance({"kloma"}));
    for (int i = 0; i < 200 && !app_state().first_idle_done; ++i) process_events(1);
    process_events();
    // The second sample job: four sheets with copies, clamps and two materials.
    open_recent_file((home_ / "nests" / "report.kpf").string(), frame()->view()->dc());
    ASSERT_EQ(sheet_list().count, 4);
  }
  void TearDown() override {
    app_.reset();
    reset_sheet_list();
    copy_.restore();
  }

  CMainFrame* frame() const { return app_->main_frame(); }
  std::string path_in_home(const std::string& name) const { return (home_ / name).string(); }

  std::string pdf_printer(const std::string& name) {
    const std::string pdf = path_in_home(name);
    test_support::set_a4_pdf(frame()->printer(), pdf, 600);
    return pdf;
  }

  plat::ScopedScriptedUi ui_;
  std::unique_ptr<COvrinApp> app_;

 private:
  test_support::DataHomeCopy copy_;
  fs::path home_;
};

TEST_F(ReportPrintTest, PrintDialogWritesTheListingAndFullPagesToPdf) {
  settings().print_listing = 1;
  settings().print_full_pages = 1;
  settings().customer = plat::utf8_to_cp950("測試客戶");
  const std::string pdf = pdf_printer("report.pdf");
  bool seen = false;
  when_shown<QPrintDialog>([](QPrintDialog* d) { d->accept(); }, &seen);
  frame()->OnCommand(plat::cmd::kFilePrint);
  ASSERT_TRUE(seen);
  const auto pages = pdf_pages(pdf);
  // The summary, a detail page for each sheet, a full page for each sheet.
  ASSERT_EQ(pages.size(), 9u);
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_TRUE(page_has(pages[i], "頁數 " + std::to_string(i + 1) + "/9")) << i + 1;
  EXPECT_TRUE(page_has(pages[0], "排版總資料"));
  EXPECT_TRUE(page_has(pages[0], "測試客戶"));
  EXPECT_TRUE(page_has(pages[0], path_in_home("nests/report.kpf")));
  for (const char* text : {"REPORT-1", "REPORT-2", "REPORT-4", "SUS304", "1.6x2400x1200", "1.5x1219x2438",
                           "400,1600", "300,1200,2100", "夾頭位置", "效率", "程式名稱"})
    EXPECT_TRUE(page_has(pages[0], text)) << text;
  for (int sheet = 1; sheet <= 4; ++sheet) {
    const auto& detail = pages[static_cast<std::size_t>(sheet)];
    EXPECT_TRUE(page_has(detail, "排版詳細資料")) << sheet;
    EXPECT_TRUE(page_has(detail, "[" + std::to_string(sheet) + "]")) << sheet;
    const auto& full = pages[static_cast<std::size_t>(sheet + 4)];
    EXPECT_TRUE(page_has(full, "滿版列印")) << sheet;
  }
  EXPECT_TRUE(page_has(pages[1], "rect_holes"));
  EXPECT_TRUE(page_has(pages[1], "1.6x2400x1200.....3"));
  EXPECT_TRUE(page_has(pages[2], "multi_part(1)"));
  EXPECT_TRUE(page_has(pages[3], "無"));  // the third sheet has neither clamps nor a program name
  EXPECT_TRUE(page_has(pages[3], "SUS304"));
  EXPECT_FALSE(page_has(pages[3], "REPORT"));

  // Page 1 as a picture, for a look.
  const std::string png = path_in_home("report_page1");
  run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                        QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("1"), QString::fromStdString(pdf), QString::fromStdString(png)});
  EXPECT_TRUE(plat::file_exists(png + "-1.png") || plat::file_exists(png + "-01.png"));
  if (const char* keep = std::getenv("KLOMA_REPORT_PICTURES")) {
    std::error_code ignored;
    fs::copy_file(pdf, fs::path(keep) / "report.pdf", fs::copy_options::overwrite_existing, ignored);
  }
}

TEST_F(ReportPrintTest, PreviewAndPrintFormatThroughTheirCommands) {
  // 32865: the print format, stored on OK.
  bool seen = false;
  when_shown<CNestPrintFormatDlg>([](CNestPrintFormatDlg* d) {
    PrintFormatForm f = d->form();
    f.listing = false;
    f.full_pages = true;
    f.pen_width = "0.5";
    d->set_form(f);
    d->on_ok();
  }, &seen);
  frame()->OnCommand(ID_FILE_PRINT_SCALE);
  EXPECT_TRUE(seen);
  EXPECT_EQ(settings().print_listing, 0);
  EXPECT_EQ(settings().print_full_pages, 1);
  EXPECT_DOUBLE_EQ(settings().print_pen_width, 0.5);

  // 57609: the preview window draws the full pages.
  EXPECT_TRUE(frame()->action(plat::cmd::kFilePrintPreview)->isEnabled());
  seen = false;
  int preview_pages = 0;
  when_shown<QPrintPreviewDialog>([&preview_pages](QPrintPreviewDialog* d) {
    process_events();
    if (auto* widget = d->findChild<QPrintPreviewWidget*>()) preview_pages = widget->pageCount();
    d->reject();
  }, &seen);
  frame()->OnCommand(plat::cmd::kFilePrintPreview);
  EXPECT_TRUE(seen);
  EXPECT_EQ(preview_pages, 4);
  EXPECT_TRUE(ui_.boxes.empty());
}

}  // namespace
}  // namespace nest
