// The sheet manager and the clear dialog offscreen: the buttons run the rules on the job's sheets
// and the preview shows the selected line's sheet. With KLOMA_DIALOG_SHOTS set to a folder each
// picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <string>

#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/workspace/dialogs/qt_preview_box.h"
#include "nesting/workspace/dialogs/qt_sheet_dialogs.h"
#include "platform/dialog_widgets.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/preview_job.h"
#include "tests/nesting/workspace/dialogs/dialog_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using dialog_test::drawn_pixels;
using dialog_test::save_shot;

// Finds a push button of the dialog by its control id.
QPushButton* button(QWidget& dialog, int id) { return plat::find_control<QPushButton>(&dialog, id); }

// Fixture that writes the preview parts and a three-sheet job into a temporary folder, reads two
// materials and the job into the program's sheet list and plan, and makes the first sheet current;
// TearDown empties the sheet list again.
class QtSheetDialogs : public dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dir_.create("sheetdlg"));
    ASSERT_TRUE(fixtures::write_preview_parts(dir_.path()));
    const std::string job = dir_.path() + "/job.kpf";
    ASSERT_TRUE(fixtures::write_file(job, fixtures::preview_job_kpf(dir_.path(), 3)));
    // Two materials for the material combo, SPCC first.
    nest::read_material_text("SPCC,1,1.6\r\nSUS304,2,2.0\r\n");
    // Reading the job returns 1 on success.
    ASSERT_EQ(nest::read_nest_file(nest::sheet_list(), nest::plan(), job), 1);
    nest::job().current = nest::sheet_list().head;
  }
  void TearDown() override {
    nest::reset_sheet_list();
    DialogTest::TearDown();
  }
  test_support::TempDir dir_;
};

TEST_F(QtSheetDialogs, SheetManagerButtonsWorkOnTheSheets) {
  ASSERT_EQ(nest::sheet_list().count, 3);
  nest::SheetManagerForm form = nest::sheet_manager_init();
  nest::CSheetManagerDlg dlg(nullptr, form);
  dlg.resize(560, 300);
  dlg.show();
  // The sheet list, program name edit and material combo are found by their control names.
  auto* list = dlg.findChild<QListWidget*>(plat::control_name(1114));
  auto* name = dlg.findChild<QLineEdit*>(plat::control_name(1141));
  auto* material = dlg.findChild<QComboBox*>(plat::control_name(1143));
  ASSERT_TRUE(list && name && material);
  EXPECT_EQ(list->count(), 3);
  // Each list line reads "NEST-<number>(x<count>)".
  EXPECT_EQ(list->item(1)->text().toStdString(), "NEST-2(x1)");
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(name->text().toStdString(), "PREVIEW-1");
  EXPECT_EQ(material->currentText().toStdString(), "SPCC");
  const int first = drawn_pixels(dlg);
  EXPECT_GT(first, 100);
  // The third sheet holds more plates; the name typed for the first goes into it.
  name->setText(QStringLiteral("PLATE-1"));
  list->setCurrentRow(2);
  EXPECT_EQ(name->text().toStdString(), "PREVIEW-3");
  // Moving to another row writes the typed name into the first sheet at once.
  EXPECT_EQ(nest::sheet_list().head->program_name, "PLATE-1");
  EXPECT_GT(drawn_pixels(dlg), first);
  save_shot(dlg, "sheet_manager.png");
  // Button 3 grows both the list and the job to four sheets.
  button(dlg, 3)->click();
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(nest::sheet_list().count, 4);
  list->setCurrentRow(0);
  // Button 4 removes the selected line from the list and moves to the next one.
  button(dlg, 4)->click();
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text().toStdString(), "NEST-1(x1)");
  EXPECT_EQ(name->text().toStdString(), "PREVIEW-2");
  // Deleted lines are marked only: the job still holds four sheets until OK.
  EXPECT_EQ(nest::sheet_list().count, 4);
  // Button 1 accepts; sheet_manager_ok then drops the marked sheet and leaves the second sheet
  // current.
  button(dlg, 1)->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  nest::sheet_manager_ok(form);
  EXPECT_EQ(nest::sheet_list().count, 3);
  EXPECT_EQ(nest::current_sheet()->program_name, "PREVIEW-2");
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(QtSheetDialogs, EverySheetDeletedClearsThePreview) {
  nest::SheetManagerForm form = nest::sheet_manager_init();
  nest::CSheetManagerDlg dlg(nullptr, form);
  dlg.resize(560, 300);
  dlg.show();
  // Three clicks of button 4 remove every line.
  for (int i = 0; i < 3; ++i) button(dlg, 4)->click();
  EXPECT_EQ(dlg.findChild<QListWidget*>(plat::control_name(1114))->count(), 0);
  EXPECT_EQ(drawn_pixels(dlg), 0);
  // "..." without a material: the error box.
  dlg.findChild<QComboBox*>(plat::control_name(1143))->setCurrentIndex(-1);
  // With no material chosen the button raises the error box.
  button(dlg, 1144)->click();
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "請先選取欲重設之材質");
  button(dlg, 2)->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  // Cancelling drops the delete marks: all three sheets are back.
  nest::sheet_manager_cancel(form);
  EXPECT_EQ(nest::sheet_list().count, 3);
}

TEST_F(QtSheetDialogs, ClearDialogChoices) {
  // From value 0, radio 1104 gives 1; from value 1, radio 1103 gives 0.
  for (int initial : {0, 1}) {
    nest::CClearNestsDlg dlg(nullptr, initial);
    EXPECT_EQ(dlg.value(), initial);
    plat::find_control<QRadioButton>(&dlg, initial == 0 ? 1104 : 1103)->click();
    EXPECT_EQ(dlg.value(), 1 - initial);
    if (initial == 0) {
      // The first dialog is set back to radio 1103 before its picture is taken.
      dlg.findChild<QRadioButton*>(plat::control_name(1103))->click();
      dlg.show();
      save_shot(dlg, "clear_nests.png");
    }
  }
}

}  // namespace
