// Dialogs 101 and 130 offscreen: their lists, buttons and fields, Add through a scripted dialog 130,
// a name deleted then cancelled, a refused quantity, and command 31002's OK and Cancel; the 2D
// preview of dialog 101 and the drawing-file open dialog's preview and captions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <string>

#include "platform/dialog_widgets.h"
#include "platform/global_state.h"
#include "platform/qt_preview_box.h"
#include "platform/ui.h"
#include "core/geometry/line_types.h"
#include "sheets/dialogs/qt_drawing_file_dialog.h"
#include "sheets/dialogs/qt_sheet_dialogs.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/drawing/grp_drawing.h"
#include "sheets/library/process_library.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/harlen_files.h"
#include "tests/fixtures/sheet_drawings.h"
#include "tests/support/dialog_labels.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sheets;
using fixtures::big5;

class SheetDialogWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    SheetState& s = sheet_state();
    s.sheet_name = "P100";
    s.header.customer = big5("東昇機械");
    s.header.open_date = "2026/12/1";
    s.header.order_quantity = 40;
    for (const char* n : {"雷射切割", "折彎", "焊接"}) {
      ProcessRecord r;
      r.name = big5(n);
      r.quantity = 40;
      r.finish_date = "2026/12/20";
      insert_process_node(s.processes, s.processes.tail, r);
    }
    s.current = s.processes.head->next;
    ToolEntry t;
    t.ty = {'A', 0};
    t.t_number = {'1', '0', '1', 0};
    t.x_size = 10;
    append_tool_entry(t);
    for (const char* n : {"折彎", "雷射切割"}) {
      ProcessNameRecord r;
      r.name = big5(n);
      r.operator_name = big5("王");
      insert_process_name(r, true);
    }
    process_library().changed = 0;
  }
  void TearDown() override { plat::reset_all_state(); }

  static std::string names() {
    std::string out;
    for (const ProcessNode* n = sheet_state().processes.head; n; n = n->next) out += n->name + "|";
    return out;
  }
  plat::ScopedScriptedUi ui_;
};

void save_picture(QWidget& window, const char* name) {
  const QImage image = window.grab().toImage();
  ASSERT_FALSE(image.isNull());
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 50) << name << ": no text drawn";
  if (const char* dir = std::getenv("SUITE_SCREENSHOTS")) image.save(QString::fromUtf8(dir) + "/" + name);
}

// OK and Cancel: their texts, and the mnemonics the texts give (Alt+O, Alt+X).
void expect_ok_cancel(const QDialog& dialog) {
  const auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
  const auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancel"));
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->text().toStdString(), "確定(&O)");
  EXPECT_EQ(cancel->text().toStdString(), "取消(&X)");
  EXPECT_EQ(ok->shortcut().toString().toStdString(), "Alt+O");
  EXPECT_EQ(cancel->shortcut().toString().toStdString(), "Alt+X");
  EXPECT_TRUE(ok->isDefault());
}

TEST_F(SheetDialogWindowsTest, SheetDataDialogShowsAndEditsTheList) {
  CSheetDataDlg dialog(sheet_state());
  EXPECT_EQ(dialog.windowTitle(), "作業指示書");
  QTreeWidget* list = dialog.process_list();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "2 折彎");
  EXPECT_EQ(list->headerItem()->text(0), "生產工序說明");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_EQ(dialog.tool_list()->topLevelItem(0)->text(3), "10.0");
  EXPECT_EQ(plat::find_control<QLineEdit>(&dialog, kIdcHeaderCustomer)->text(), "東昇機械");
  EXPECT_FALSE(plat::find_control<QLineEdit>(&dialog, kIdcSheetNameField)->isEnabled());
  EXPECT_EQ(plat::find_control<QDateEdit>(&dialog, kIdcOpenDate)->date(), QDate(2026, 12, 1));
  EXPECT_TRUE(dialog.button(kIdcProcessUp)->isEnabled());
  expect_ok_cancel(dialog);

  // Add through dialog 130: caption from the button, the new process after the current one.
  std::string caption;
  dialog.run_process_dialog = [&](CProcessDlg& d) {
    caption = plat::to_utf8(d.windowTitle());
    expect_ok_cancel(d);
    d.name_box()->setEditText("去毛邊");
    plat::find_control<QLineEdit>(&d, kIdcProcessQuantity)->setText("12");
    d.date_picker()->setDate(QDate(2027, 1, 5));
    save_picture(d, "harlen_process_dialog.png");
    d.accept();
    return d.result() == QDialog::Accepted;
  };
  dialog.button(kIdcAddProcess)->click();
  EXPECT_EQ(caption, "生產工序 - 新增");
  EXPECT_EQ(names(), big5("雷射切割") + "|" + big5("折彎") + "|" + big5("去毛邊") + "|" + big5("焊接") + "|");
  EXPECT_EQ(sheet_state().current->finish_date, "2027/1/5");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
  EXPECT_EQ(process_library().count, 3);
  EXPECT_EQ(sheet_state().modified, 1);

  dialog.button(kIdcProcessDown)->click();
  EXPECT_EQ(list->topLevelItem(3)->text(0), "4 去毛邊");
  EXPECT_FALSE(dialog.button(kIdcProcessDown)->isEnabled());
  dialog.resize(980, 680);
  save_picture(dialog, "harlen_sheet_data_dialog.png");
}

TEST_F(SheetDialogWindowsTest, ProcessDialogNamesAndQuantity) {
  CProcessDlg dialog(add_dialog_values(sheet_state(), sheet_settings()), "新增");
  ASSERT_EQ(dialog.name_box()->count(), 2);
  dialog.name_box()->setCurrentIndex(-1);
  dialog.OnDeleteName();  // no selection: beep
  EXPECT_EQ(ui_.beeps.size(), 1u);
  dialog.name_box()->setCurrentIndex(0);
  dialog.OnSelchangeName();
  EXPECT_EQ(plat::find_control<QLineEdit>(&dialog, kIdcProcessOperator)->text(), "王");
  dialog.OnDeleteName();
  EXPECT_EQ(dialog.name_box()->count(), 1);
  dialog.reject();
  EXPECT_EQ(library_names().size(), 2u);  // cancelled: the name stays

  CProcessDlg again(add_dialog_values(sheet_state(), sheet_settings()), "新增");
  again.name_box()->setCurrentIndex(0);
  again.OnDeleteName();
  plat::find_control<QLineEdit>(&again, kIdcProcessQuantity)->setText("2147483648");
  again.accept();
  EXPECT_NE(again.result(), QDialog::Accepted);  // refused quantity: still open
  EXPECT_FALSE(ui_.boxes.empty());
  EXPECT_EQ(library_names().size(), 1u);  // the removal already done
  EXPECT_EQ(process_library().changed, 1);
  CProcessDlg next(add_dialog_values(sheet_state(), sheet_settings()), "新增");
  EXPECT_EQ(next.name_box()->count(), 1);
}

TEST_F(SheetDialogWindowsTest, CommandCancelRestoresListAndCurrent) {
  const std::string before = names();
  ProcessNode* const old_current = sheet_state().current;
  const std::string current_name = old_current->name;
  EXPECT_FALSE(run_sheet_data_command(sheet_state(), nullptr, [](CSheetDataDlg& d) {
    d.button(kIdcDeleteProcess)->click();
    d.button(kIdcProcessUp)->click();
    plat::find_control<QLineEdit>(&d, kIdcHeaderCustomer)->setText("X");
    d.reject();
    return false;
  }));
  EXPECT_EQ(names(), before);
  ASSERT_TRUE(sheet_state().current);
  EXPECT_EQ(sheet_state().current->name, current_name);
  EXPECT_EQ(sheet_state().header.customer, big5("東昇機械"));

  sheet_state().modified = 0;
  EXPECT_TRUE(run_sheet_data_command(sheet_state(), nullptr, [](CSheetDataDlg& d) {
    plat::find_control<QLineEdit>(&d, kIdcHeaderCustomer)->setText("新客戶");
    plat::find_control<QLineEdit>(&d, kIdcOrderQuantity)->setText("2147483647");
    d.accept();
    return d.result() == QDialog::Accepted;
  }));
  EXPECT_EQ(sheet_state().header.customer, big5("新客戶"));
  EXPECT_EQ(sheet_state().header.order_quantity, 2147483647);
  EXPECT_EQ(sheet_state().header.open_date, "2026/12/1");
  EXPECT_EQ(sheet_state().modified, 1);
  EXPECT_EQ(sheet_state().current->name, current_name);
  EXPECT_GT(sheet_settings().process_widths[0], 2);  // widths stored by OK

  // An empty open date gets the picker's date, today, and marks the sheet.
  sheet_state().header.open_date.clear();
  sheet_state().modified = 0;
  const QDate day_before = QDate::currentDate();
  EXPECT_TRUE(run_sheet_data_command(sheet_state(), nullptr, [](CSheetDataDlg& d) {
    d.accept();
    return d.result() == QDialog::Accepted;
  }));
  const QDate day_after = QDate::currentDate();  // a run across midnight may take either day
  const std::string& stored = sheet_state().header.open_date;
  EXPECT_TRUE(stored == date_text(day_before.year(), day_before.month(), day_before.day()) ||
              stored == date_text(day_after.year(), day_after.month(), day_after.day()))
      << stored;
  EXPECT_EQ(sheet_state().modified, 1);
}

}  // namespace

namespace {

// Pixels of a widget's picture that are neither the window colour nor the drawing background.
int drawn_pixels(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  const QRgb window = widget.palette().color(QPalette::Window).rgb();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) | 0xFF000000u;
      if (p != (window | 0xFF000000u) && p != 0xFFFFFFFFu) ++n;
    }
  return n;
}

// The box of what a widget draws (pixels neither the window colour nor white): left, top, right,
// bottom; none when it draws nothing.
QRect drawn_box(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  const QRgb window = widget.palette().color(QPalette::Window).rgb() | 0xFF000000u;
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) | 0xFF000000u;
      if (p != window && p != 0xFFFFFFFFu) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// A preview shows a drawing as the print places it: whole and centred in its pane (within the
// pane's frame and the fit's two pixels), its texts inside.
void expect_centred(QWidget& pane, const char* what) {
  SCOPED_TRACE(what);
  const QRect drawn = drawn_box(pane);
  ASSERT_FALSE(drawn.isEmpty());
  const int left = drawn.left(), right = pane.width() - 1 - drawn.right();
  const int top = drawn.top(), bottom = pane.height() - 1 - drawn.bottom();
  // Across, the box of its texts reaches their descenders below the last baseline.
  EXPECT_NEAR(left, right, 4) << "left " << left << ", right " << right;
  EXPECT_NEAR(top, bottom, 10) << "top " << top << ", bottom " << bottom;
  EXPECT_TRUE(left >= 1 && right >= 1 && top >= 1 && bottom >= 1)
      << "whole in its pane: " << left << " " << top << " " << right << " " << bottom;
}

TEST_F(SheetDialogWindowsTest, SheetDataDialogPreviewsThe2DDrawing) {
  CSheetDataDlg empty(sheet_state());
  empty.resize(980, 680);
  auto* box = plat::find_control<QWidget>(&empty, kIdcDrawingPreview);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(drawn_pixels(*box), 0) << "no drawing: the frame stays empty";

  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("sheet_preview"));
  ASSERT_TRUE(fixtures::write_file(dir.path() + "/P100.grp", fixtures::sample_p100_grp()));
  core::init_line_types();
  load_part_drawing(sheet_state().drawing_2d, dir.path() + "/P100.grp");
  ASSERT_NE(sheet_state().drawing_2d.first, nullptr);
  CSheetDataDlg dialog(sheet_state());
  dialog.resize(980, 680);
  box = plat::find_control<QWidget>(&dialog, kIdcDrawingPreview);
  EXPECT_GT(drawn_pixels(*box), 200) << "the bracket's outline and holes";
  save_picture(dialog, "harlen_sheet_data_dialog_preview.png");

  // A CAD program's plate with a dimension below it and a text running right of it.
  load_part_drawing(sheet_state().drawing_2d, std::string(SUITE_FIXTURES) + "/dxf/plate_with_dimension.dxf");
  CSheetDataDlg dxf(sheet_state());
  dxf.resize(980, 680);
  expect_centred(*plat::find_control<QWidget>(&dxf, kIdcDrawingPreview), "a plate with its dimension and text");
  save_picture(dxf, "harlen_sheet_data_dialog_dxf_preview.png");
}

TEST_F(SheetDialogWindowsTest, DrawingFileDialogPreviewsTheFileUnderTheCursor) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("drawing_dialog"));
  ASSERT_TRUE(fixtures::write_file(dir.path() + "/P100.grp", fixtures::sample_p100_grp()));
  core::init_line_types();
  drawing_state().preview = true;
  CDrawingFileDlg dialog(nullptr, {dir.path(), {}, {}});
  EXPECT_EQ(dialog.windowTitle(), "作業圖檔");
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(test_support::labels_showing_ampersand(dialog).isEmpty())
      << test_support::labels_showing_ampersand(dialog).join(u'\n').toStdString();
  dialog.resize(820, 420);
  ASSERT_NE(dialog.preview_box(), nullptr);
  EXPECT_EQ(drawn_pixels(*dialog.preview_box()), 0);
  dialog.selectFile(QString::fromStdString(dir.path() + "/P100.grp"));
  dialog.OnFileNameChange(QString::fromStdString(dir.path() + "/P100.grp"));
  EXPECT_EQ(dialog.preview().drawing.max_x, 120);
  EXPECT_GT(drawn_pixels(*dialog.preview_box()), 200);
  EXPECT_EQ(drawing_state().tools.count, 1) << "the preview keeps the sheet's tools";
  save_picture(dialog, "harlen_drawing_file_dialog.png");

  // A drawing of only a note: fitted to the note, centred.
  const std::string note = std::string(SUITE_FIXTURES) + "/dxf/note_only.dxf";
  dialog.selectFile(QString::fromStdString(note));
  dialog.OnFileNameChange(QString::fromStdString(note));
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
  expect_centred(*dialog.preview_box(), "a drawing of only a note");
  save_picture(dialog, "harlen_drawing_file_dialog_note.png");
  drop_drawing_preview(dialog.preview());
  drawing_state().preview = false;
}

// Beside an open sheet whose drawings leave too little of the machine's share, a drawing within its
// own bound is not previewed: no box, the frame stays empty and the line under it says why, and that
// 開啟 opens it. A drawing whose block keeps more than is left is not previewed either, and its
// line says nothing of opening it: the reader cannot tell whether it fits its own bound.
TEST_F(SheetDialogWindowsTest, DrawingFileDialogSaysWhyADrawingIsNotPreviewedBesideTheOpenSheet) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("drawing_dialog"));
  const auto line_pairs = [](int n) {
    std::string lines;
    for (int i = 0; i < n; ++i)
      lines += "0\nLINE\n8\n0\n10\n0\n20\n" + std::to_string(i) + "\n11\n50\n21\n" + std::to_string(i) + "\n";
    return lines;
  };
  const std::string lines = "0\nSECTION\n2\nENTITIES\n" + line_pairs(5000);
  ASSERT_TRUE(fixtures::write_file(dir.path() + "/PANEL.dxf", lines + "0\nENDSEC\n0\nEOF\n"));
  // A block of 3,500 lines (some 0.5 MB kept) inserted 10 times: beyond its own bound.
  std::string block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + line_pairs(3500) +
                      "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 10; ++i) block += "0\nINSERT\n8\n0\n2\nB\n";
  ASSERT_TRUE(fixtures::write_file(dir.path() + "/BLOCK.dxf", block + "0\nENDSEC\n0\nEOF\n"));
  // A machine whose quarter is 1 MB; the open sheet holds 0.5 MB: the 5,000 lines (0.9 MB) fit alone.
  set_dxf_budget_memory(4LL << 20);
  drawing_state().preview = true;
  CDrawingFileDlg dialog(nullptr, {dir.path(), {}, {512LL << 10}});
  dialog.resize(820, 420);
  dialog.show();
  EXPECT_FALSE(dialog.not_beside_line()->isVisible());
  dialog.selectFile(QString::fromStdString(dir.path() + "/PANEL.dxf"));
  dialog.OnFileNameChange(QString::fromStdString(dir.path() + "/PANEL.dxf"));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(dialog.preview().drawing.first, nullptr);
  EXPECT_EQ(drawn_pixels(*dialog.preview_box()), 0);
  EXPECT_TRUE(dialog.not_beside_line()->isVisible());
  EXPECT_NE(dialog.not_beside_line()->text().toStdString().find("按「開啟」即可開啟"), std::string::npos);
  save_picture(dialog, "harlen_drawing_file_dialog_not_beside.png");

  dialog.selectFile(QString::fromStdString(dir.path() + "/BLOCK.dxf"));
  dialog.OnFileNameChange(QString::fromStdString(dir.path() + "/BLOCK.dxf"));
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
  EXPECT_EQ(dialog.preview().drawing.first, nullptr);
  EXPECT_TRUE(dialog.not_beside_line()->isVisible());
  EXPECT_NE(dialog.not_beside_line()->text().toStdString().find("不在此預覽"), std::string::npos);
  EXPECT_EQ(dialog.not_beside_line()->text().toStdString().find("按「開啟」即可開啟"), std::string::npos);
  drop_drawing_preview(dialog.preview());
  drawing_state().preview = false;
}

}  // namespace
