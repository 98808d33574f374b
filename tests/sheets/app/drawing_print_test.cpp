// A drawing of more entities than the print preview keeps shape by shape, printed from harlen's own
// window into a PDF file the three ways a user prints a sheet: print direct, the print preview's
// print button, and 列印 through the print dialog. The preview shows such a drawing as one image;
// the PDF gets every shape: no image in the file, and every label of the drawing as text, in the
// header's 2D box and in the 3D box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/ui.h"
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_document.h"
#include "sheets/app/main_frame.h"
#include "sheets/print/drawing_box.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/dxf_samples.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_start.h"
#include "tests/support/pdf_pages.h"

namespace sheets {
namespace {

namespace fs = std::filesystem;

// The entities a DXF file holds: those of its ENTITIES section and of its blocks, an old-style
// polyline with its vertices one.
int file_entities(std::string_view dxf) {
  // The file's lines, their blanks trimmed.
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < dxf.size();) {
    const std::size_t end = std::min(dxf.find('\n', at), dxf.size());
    std::string_view line = dxf.substr(at, end - at);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    lines.push_back(line);
    at = end + 1;
  }
  int n = 0;
  std::string_view section;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] != "0") continue;
    const std::string_view kind = lines[i + 1];
    if (kind == "SECTION" && i + 3 < lines.size()) section = lines[i + 3];
    const bool structure = kind == "SECTION" || kind == "ENDSEC" || kind == "BLOCK" || kind == "ENDBLK" ||
                           kind == "VERTEX" || kind == "SEQEND" || kind == "EOF";
    if (!structure && (section == "ENTITIES" || section == "BLOCKS")) ++n;
  }
  return n;
}

int drawing_entities(const PartDrawing& d) {
  int n = 0;
  for (const DrawingEntity* e = d.first; e; e = e->next) ++n;
  return n;
}

// How often text occurs on the pages as words of their own: not inside a longer word or number
// (the header's 展開尺寸 "120x80" holds no dimension "120").
int occurrences(const std::vector<std::vector<std::string>>& pages, const std::string& text) {
  const auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  int n = 0;
  for (const auto& page : pages)
    for (const std::string& line : page)
      for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
        const std::size_t end = at + text.size();
        if ((at == 0 || !alnum(line[at - 1]) || !alnum(text.front())) &&
            (end == line.size() || !alnum(line[end]) || !alnum(text.back())))
          ++n;
      }
  return n;
}

// The words not read exactly twice on the pages (once in the header's 2D box, once in the 3D box),
// each with how often it was read; empty when every word was.
std::string not_read_twice(const std::vector<std::vector<std::string>>& pages, const std::vector<std::string>& words) {
  std::string miscounted;
  for (const std::string& word : words)
    if (const int times = occurrences(pages, word); times != 2) miscounted += " " + word + " x" + std::to_string(times);
  return miscounted;
}

class DrawingPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(copy_.create("harlen_drawing_print_"));
    root_ = copy_.root();
  }
  void TearDown() override {
    app_.reset();
    copy_.restore();
  }

  fs::path home() const { return copy_.home(); }

  // The program started in the home folder, after its first idle moment.
  void start(const std::vector<std::string>& args) {
    app_.reset();
    plat::reset_all_state();
    app_ = test_support::start_harlen(args);
    ASSERT_NE(app_, nullptr);
  }

  CMainFrame* frame() const { return app_->main_frame(); }

  // The print dialog that comes up next is answered with its OK button: it prints into the file
  // the printer was set to. Any other window that comes up instead is closed, so that the test goes
  // on to fail instead of waiting for it.
  void accept_next_print_dialog(QObject* context, bool& accepted) {
    QTimer::singleShot(0, context, [&accepted] {
      QWidget* up = QApplication::activeModalWidget();
      QPushButton* ok = nullptr;
      if (auto* dialog = qobject_cast<QPrintDialog*>(up))
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) ok = buttons->button(QDialogButtonBox::Ok);
      if (!ok) {
        if (auto* other = qobject_cast<QDialog*>(up)) other->reject();
        return;
      }
      accepted = true;
      QTest::mouseClick(ok, Qt::LeftButton);
    });
  }

  plat::ScopedScriptedUi ui_;
  test_support::DataHomeCopy copy_;
  fs::path root_;
  std::unique_ptr<CHarlenApp> app_;
};

enum class Printing { kDirect, kPreviewsPrintButton, kPrintDialog };

TEST_F(DrawingPrintTest, ADrawingOfManyEntitiesPrintsEveryShapeAndItsLabelsAsText) {
  struct Drawing {
    const char* name;
    std::string dxf;
    std::vector<std::string> labels;
  };
  // A shop plate of 21,000 holes: past the bound in entities as the file holds them. A drawing of
  // 400 panels that holds fewer entities than the bound, but passes it once its polylines and
  // splines are drawn piece by piece and its blocks' copies drawn.
  const Drawing plate{"PERF21K", fixtures::dxf_shop_plate(21000, 20), fixtures::shop_plate_labels(20)};
  const Drawing panels{"PANELS400", fixtures::dxf_panel_drawing(400), fixtures::panel_labels(400)};
  ASSERT_LT(file_entities(panels.dxf), kDrawingBoxMostShapes);
  for (const Drawing* d : {&plate, &panels})
    ASSERT_TRUE(fixtures::write_file((home() / "drawings" / (std::string(d->name) + ".dxf")).string(), d->dxf));

  struct Case {
    const char* caption;
    const Drawing* drawing;
    Printing printing;
  };
  const Case kCases[] = {
      {"the plate, print direct", &plate, Printing::kDirect},
      {"the plate, the preview's print button", &plate, Printing::kPreviewsPrintButton},
      {"the plate, 列印", &plate, Printing::kPrintDialog},
      {"the panels, print direct", &panels, Printing::kDirect},
  };
  int n = 0;
  const Drawing* open = nullptr;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    // A sheet stays open from one way of printing to the next, as a user prints it again.
    if (open != c.drawing) {
      start({"harlen", std::string("-LNAME:") + c.drawing->name});
      open = c.drawing;
      // The settings as shipped take 3D drawings from the 2D drawings' folder: the drawing is the
      // sheet's 3D drawing too.
      ASSERT_GT(drawing_entities(sheet_state().drawing_2d), kDrawingBoxMostShapes);
      ASSERT_EQ(&shown_drawing_3d(sheet_state()), &sheet_state().drawing_2d);
    }

    const std::string pdf = (root_ / ("sheet" + std::to_string(++n) + ".pdf")).string();
    QPrinter& printer = frame()->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    bool dialog_accepted = false, previewed = false;
    switch (c.printing) {
      case Printing::kDirect:
        EXPECT_EQ(frame()->print_sheet(plat::PrintCommand::PrintDirect), plat::PrintResult::Done);
        break;
      case Printing::kPreviewsPrintButton:
        // Once the preview is up, its print button is clicked; on Linux that asks the print
        // dialog first, then prints the pages and closes the preview.
        QTimer::singleShot(0, frame(), [&] {
          auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(preview, nullptr) << "the preview is up";
          const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
          QWidget* button = nullptr;
          if (QToolBar* bar = preview->findChild<QToolBar*>())
            for (QAction* a : bar->actions())
              if (a->text() == print) button = bar->widgetForAction(a);
          if (!button) {
            preview->reject();
            return;
          }
          previewed = true;
          accept_next_print_dialog(preview, dialog_accepted);
          QTest::mouseClick(button, Qt::LeftButton);
          // A print that did not go through leaves the preview up: closed, for the test to fail.
          if (preview->isVisible()) preview->reject();
        });
        frame()->OnCommand(plat::cmd::kFilePrintPreview);
        EXPECT_TRUE(previewed) << "the preview's print button clicked";
        EXPECT_TRUE(dialog_accepted);
        break;
      case Printing::kPrintDialog:
        accept_next_print_dialog(frame(), dialog_accepted);
        EXPECT_EQ(frame()->print_sheet(plat::PrintCommand::Print), plat::PrintResult::Done);
        EXPECT_TRUE(dialog_accepted);
        break;
    }
    EXPECT_EQ(harlen_state().printing, 0);
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
    ASSERT_TRUE(plat::file_exists(pdf)) << "the PDF is written";

    EXPECT_FALSE(test_support::pdf_has_image(pdf)) << "the drawing's boxes drawn shape by shape";
    const std::vector<std::vector<std::string>> pages = test_support::pdf_pages(pdf);
    ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
    EXPECT_EQ(not_read_twice(pages, c.drawing->labels), "") << "labels not read twice as text";
  }
}

TEST_F(DrawingPrintTest, ADrawingsNotesAndDimensionsPrintAsTextWhereTheDrawingPutsThem) {
  // A drawing as a CAD program writes it: its notes as MTEXT, its dimensions as the blocks they
  // were drawn in.
  ASSERT_TRUE(fixtures::write_file((home() / "drawings" / "NOTED.dxf").string(), fixtures::dxf_noted_bracket()));
  start({"harlen", "-LNAME:NOTED"});
  const std::string pdf = (root_ / "noted.pdf").string();
  QPrinter& printer = frame()->printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  EXPECT_EQ(frame()->print_sheet(plat::PrintCommand::PrintDirect), plat::PrintResult::Done);
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
  const std::vector<std::vector<std::string>> pages = test_support::pdf_pages(pdf);
  ASSERT_FALSE(pages.empty()) << "pdftotext (poppler-utils) reads the PDF";
  EXPECT_EQ(not_read_twice(pages, fixtures::noted_bracket_words()), "") << "words not read twice as text";
  // The note's paragraphs one under the other, in their order.
  std::vector<std::string> lines;
  for (const auto& page : pages) lines.insert(lines.end(), page.begin(), page.end());
  const auto first_line_with = [&lines](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
           lines.begin();
  };
  EXPECT_LT(first_line_with("NOTES:"), first_line_with("1. BREAK ALL EDGES"));
  EXPECT_LT(first_line_with("1. BREAK ALL EDGES"), first_line_with("2. MATERIAL"));
}

}  // namespace
}  // namespace sheets
