// The sample sheet P100 of data/ printed offscreen through the sheet's print job and the print
// driver to a PDF file: the text read back by pdftotext shows the titles with page numbers, the
// grid's labels and values, every process and tool row on its page; page 1 rendered by pdftoppm
// decodes with zbarimg to the name.
#include <gtest/gtest.h>

#include <QPrinter>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/line_types.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/print/sheet_print_job.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_file.h"
#include "sheets/support/sheet_messages.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/sample_sheet_drawings.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::pdf_pages;
using test_support::page_has;
using test_support::run_tool;

class SheetPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::init_line_types();
    ASSERT_TRUE(dir_.create("sheet_pdf"));
    const std::string data = SUITE_DATA;
    sheets::SheetSettings& c = sheets::sheet_settings();
    sheets::SheetState& s = sheets::sheet_state();
    ASSERT_EQ(sheets::read_config_bytes(test_support::read_bytes(data + "/VexlorHR.cfg"), c, s), 1);
    ASSERT_EQ(sheets::read_sheet_file(data + "/sheets/P100.hrf"), 1);
    ASSERT_TRUE(test_support::load_sample_sheet_drawings(s));
  }
  void TearDown() override { plat::reset_all_state(); }

  // Prints the sheet as the settings ship to a PDF file; its path.
  std::string print_pdf() {
    barcode_ = sheets::make_code39_barcode();
    sheets::SheetPrintJob job;
    job.sheet = &sheets::sheet_state();
    job.settings = &sheets::sheet_settings();
    job.tools = &sheets::drawing_state().tools;
    job.barcode = barcode_.get();
    const std::string pdf = dir_.path() + "/P100.pdf";
    QPrinter printer(QPrinter::HighResolution);
    test_support::set_a4_pdf(printer, pdf, 600);
    pages_ = plat::print_job_pages(printer, sheets::sheet_print_job(job));
    if (const char* shots = std::getenv("SUITE_SCREENSHOTS")) {
      std::error_code ignored;
      std::filesystem::copy_file(pdf, std::string(shots) + "/harlen_p100.pdf", std::filesystem::copy_options::overwrite_existing, ignored);
    }
    return pdf;
  }

  test_support::TempDir dir_;
  std::unique_ptr<sheets::BarcodeDrawer> barcode_;
  int pages_ = 0;
  plat::ScopedScriptedUi ui_;
};

TEST_F(SheetPdfTest, SampleSheetPrintsItsPagesRowsAndBarcode) {
  const std::string pdf = print_pdf();
  ASSERT_EQ(pages_, 2) << "page 1: header, grid and processes; page 2: the drawing boxes and tools";
  const auto pages = pdf_pages(pdf);
  ASSERT_EQ(pages.size(), 2u) << "pdftotext (poppler-utils) reads the file";
  const std::string title = sheets::sheet_text(32040);
  EXPECT_TRUE(page_has(pages[0], title + "1/2"));
  EXPECT_TRUE(page_has(pages[1], title + "2/2"));
  EXPECT_TRUE(page_has(pages[0], plat::cp950_to_utf8(fixtures::big5("宏達精密鈑金有限公司")))) << "company";

  // The grid: labels and values.
  for (int id : {32041, 32047, 32053}) EXPECT_TRUE(page_has(pages[0], sheets::sheet_text(id))) << id;
  for (const char* value : {"TS-4471-02", "DWG-P100-A", "K-2026-118", "500", "520", "SPCC", "2026/12/18"})
    EXPECT_TRUE(page_has(pages[0], value)) << value;

  // Every process row once, numbered, on page 1; its quantity beside it.
  const auto processes = fixtures::sample_p100_processes();
  for (std::size_t i = 0; i < processes.size(); ++i) {
    const std::string row = std::to_string(i + 1) + "." + plat::cp950_to_utf8(processes[i].name);
    EXPECT_TRUE(page_has(pages[0], row)) << row;
    EXPECT_FALSE(page_has(pages[1], row)) << row;
  }
  // The tool table on page 2, one row a tool of the 2D drawing.
  EXPECT_TRUE(page_has(pages[1], sheets::sheet_text(32021)));
  for (const char* tool : {"T01", "T02", "T05"}) {
    EXPECT_TRUE(page_has(pages[1], tool)) << tool;
    EXPECT_FALSE(page_has(pages[0], tool)) << tool;
  }

  // Page 1 as a picture: the barcode field reads back as the upper-cased name.
  const std::string png = dir_.path() + "/page";
  run_tool("pdftoppm", {"-r", "200", "-f", "1", "-l", "1", "-png", "-singlefile", QString::fromStdString(pdf),
                        QString::fromStdString(png)});
  ASSERT_TRUE(plat::file_exists(png + ".png")) << "pdftoppm (poppler-utils) renders page 1";
  EXPECT_EQ(run_tool("zbarimg", {"--raw", "-q", QString::fromStdString(png + ".png")}), "P100\n");
  // Page 2 holds no barcode.
  run_tool("pdftoppm", {"-r", "200", "-f", "2", "-l", "2", "-png", "-singlefile", QString::fromStdString(pdf),
                        QString::fromStdString(png + "2")});
  ASSERT_TRUE(plat::file_exists(png + "2.png"));
  EXPECT_EQ(run_tool("zbarimg", {"--raw", "-q", QString::fromStdString(png + "2.png")}), "");
}

}  // namespace
