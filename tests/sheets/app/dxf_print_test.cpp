// DXF drawings as CAD programs write them (tests/fixtures/dxf, written by ezdxf), each the 2D
// drawing of a sheet printed from harlen's own window into a PDF file: the words and their places
// read back (pdftotext -bbox), as a CAD program shows the same drawing.
#include <gtest/gtest.h>

#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/ui.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_document.h"
#include "sheets/app/main_frame.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_start.h"
#include "tests/support/pdf_pages.h"

namespace sheets {
namespace {

namespace fs = std::filesystem;
using test_support::PdfWord;

class DxfPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.create("harlen_dxf_print_"));
    root_ = copy_.root();
  }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  // The fixture drawing as the 2D drawing of a new sheet of its name, printed direct into a PDF
  // file; its pages' words. The settings as shipped take 3D drawings from the 2D drawings' folder:
  // the drawing prints twice, in the header's 2D box and in the 3D box.
  std::vector<std::vector<PdfWord>> print(const std::string& fixture, const std::string& name) {
    const fs::path drawing = copy_.home() / "drawings" / (name + ".dxf");
    fs::copy_file(fs::path(SUITE_FIXTURES) / "dxf" / fixture, drawing, fs::copy_options::overwrite_existing);
    app_.reset();
    plat::reset_all_state();
    app_ = test_support::start_harlen({"harlen", "-LNAME:" + name});
    if (!app_) return {};
    pdf_ = (root_ / (name + ".pdf")).string();
    QPrinter& printer = app_->main_frame()->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf_));
    EXPECT_EQ(app_->main_frame()->print_sheet(plat::PrintCommand::PrintDirect), plat::PrintResult::Done);
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
    return test_support::pdf_words(pdf_);
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  fs::path root_;
  std::string pdf_;
  std::unique_ptr<CHarlenApp> app_;
};

// The words on the pages whose text starts with prefix.
std::vector<PdfWord> words_starting(const std::vector<std::vector<PdfWord>>& pages, const std::string& prefix) {
  std::vector<PdfWord> out;
  for (const auto& page : pages)
    for (const PdfWord& w : page)
      if (w.text.starts_with(prefix)) out.push_back(w);
  return out;
}

// The first page's words by their text (a drawing prints its first time in the header's 2D box).
std::map<std::string, PdfWord> first_box_words(const std::vector<std::vector<PdfWord>>& pages) {
  std::map<std::string, PdfWord> out;
  if (!pages.empty())
    for (const PdfWord& w : pages.front()) out.emplace(w.text, w);
  return out;
}

TEST_F(DxfPrintTest, Look) {
  for (const char* f : {"hidden_layers", "text_alignments", "notes", "long_texts", "plate_with_dimension", "note_only"}) {
    const auto pages = print(std::string(f) + ".dxf", f);
    if (const char* keep = std::getenv("KEEP_PDF")) fs::copy_file(pdf_, fs::path(keep) / (std::string(f) + ".pdf"), fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace sheets
