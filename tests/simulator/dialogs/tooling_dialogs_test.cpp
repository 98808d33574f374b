// The turret, tool-parameter, die library, tool shape and machine dialogs driven through their
// widgets, offscreen, on a copy of the sample home folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "core/tooling/die_library.h"
#include "core/tooling/special_shapes.h"
#include "core/tooling/turret_file.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "simulator/app/command_states.h"
#include "simulator/dialogs/die_library_dialog.h"
#include "simulator/dialogs/machine_dialog.h"
#include "simulator/dialogs/turret_tool_dialog.h"
#include "simulator/ids/command_ids.h"
#include "tests/support/temp_dir.h"
#include "tests/support/data_home.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_bytes;

std::string text(const QTreeWidgetItem* item, int column) { return item->text(column).toStdString(); }

std::vector<std::string> column_texts(const QTreeWidget* list, int column) {
  std::vector<std::string> out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(text(list->topLevelItem(i), column));
  return out;
}

// Fresh program state over a copy of data/: settings folders, messages, tool lists, die library,
// special shapes, the sample turret and machine.
class ToolingDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(home_dir_.create("tooling_dialogs_"));
    home_ = home_dir_.path();
    test_support::copy_shipped_data(home_);
    core::set_home_folder(home_);
    core::env_settings().tol_folder = home_ + "/tol";
    core::load_message_table();
    ASSERT_EQ(core::create_tool_lists(), 1);
    core::create_die_lists();
    ASSERT_EQ(core::read_punch_shp(), 1);
    ASSERT_EQ(core::read_special_shp(), 1);
    ASSERT_EQ(core::read_tol_file(core::current_tol_path()), 1);
    ASSERT_EQ(core::read_machine_table(), 1);
  }
  void TearDown() override {
    home_dir_.remove();
    plat::reset_all_state();
  }
  core::ToolList& turret() { return *core::turret_list(); }

  test_support::TempDir home_dir_;
  std::string home_;
  plat::ScopedScriptedUi ui_;
};

TEST_F(ToolingDialogs, CommandsOfTheDialogsAreOffered) {
  for (int id : {sim::cmd::kMachineParameters, sim::cmd::kTurretTools, sim::cmd::kDieLibrary})
    EXPECT_TRUE(sim::command_state(id, {}).enabled) << id;
}

TEST_F(ToolingDialogs, TurretDialogListsSortsMarksAndEdits) {
  sim::CTurretToolDlg dialog;
  QTreeWidget* list = dialog.list();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "轉盤刀具-T32");
  ASSERT_EQ(list->topLevelItemCount(), turret().count);
  EXPECT_EQ(text(list->headerItem(), 11), "M碼  ");
  EXPECT_FALSE(dialog.findChild<QPushButton*>("print")->isEnabled());

  // By type: the special shapes (code 11) come after every standard shape, station B before D.
  dialog.OnColumnClick(1);
  const std::vector<std::string> types = column_texts(list, 1);
  EXPECT_EQ(types.front(), "RO");
  EXPECT_EQ(types[types.size() - 2], "KEY12");
  EXPECT_EQ(types.back(), "STAR20");
  dialog.OnColumnClick(0);
  EXPECT_EQ(text(list->topLevelItem(0), 0), "   1");

  // A row chosen marks its tool; Edit fits it through the tool shape dialog.
  const int row8 = dialog.row_of("8");
  list->setCurrentItem(list->topLevelItem(row8));
  ASSERT_EQ(core::find_marked_tool(&turret()), core::find_tool_record(&turret(), "8"));
  dialog.shape_dialog = [] { return core::ToolShapeChoice{core::kShapeOB, 20, 8, 0, 90, ""}; };
  dialog.OnEdit();
  const QTreeWidgetItem* edited = list->topLevelItem(row8);
  EXPECT_EQ(text(edited, 1), "OB");
  EXPECT_EQ(text(edited, 3), "20.00");
  EXPECT_EQ(text(edited, 6), "A90.00");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(row8 + 1));  // the selection moves on
  EXPECT_TRUE(ui_.boxes.empty());

  // A tool without key takes only "RO": refused with the message, the row unchanged.
  list->setCurrentItem(list->topLevelItem(dialog.row_of("1")));
  dialog.OnEdit();
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "沒有鍵,只能設定 RO 型式");
  EXPECT_EQ(text(list->topLevelItem(dialog.row_of("1")), 1), "RO");

  // Double click marks the tool selected; column 10 toggles the air of the marked tool.
  dialog.OnDoubleClick(0);
  EXPECT_EQ(text(list->topLevelItem(0), 0), " * 1");
  dialog.OnDoubleClick(0);
  EXPECT_EQ(text(list->topLevelItem(0), 0), "   1");
  list->setCurrentItem(list->topLevelItem(2));
  dialog.OnColumnClick(10);
  EXPECT_EQ(text(list->topLevelItem(2), 10), " Y");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(3));

  // The go-to box: an unknown name beeps and empties the box; a known one selects its row.
  dialog.goto_box()->setText("99");
  dialog.OnEdit();
  EXPECT_EQ(ui_.beeps.size(), 2u);  // one for the refusal above, one here
  EXPECT_TRUE(dialog.goto_box()->text().isEmpty());
  dialog.goto_box()->setText("12");
  dialog.OnEdit();
  EXPECT_EQ(list->currentItem(), list->topLevelItem(dialog.row_of("12")));
  EXPECT_EQ(core::find_marked_tool(&turret())->name, "12");
}

TEST_F(ToolingDialogs, TurretDialogLoadSaveAndClear) {
  sim::CTurretToolDlg dialog;
  const std::string before = read_bytes(home_ + "/tol/vexlor.tol");

  // A Load that fails keeps the turret and its rows.
  ui_.file_answers.push_back(plat::FileDialogResult{home_ + "/tol/gone.tol", 0});
  dialog.OnLoad();
  ASSERT_EQ(ui_.file_requests.size(), 1u);
  EXPECT_EQ(ui_.file_requests[0].title, "載入轉盤");
  EXPECT_EQ(dialog.list()->topLevelItemCount(), 32);
  EXPECT_EQ(turret().count, 32);
  EXPECT_EQ(read_bytes(home_ + "/tol/vexlor.tol"), before);

  // Save under a new name, then Load it: the caption takes the name from the file.
  ui_.file_answers.push_back(plat::FileDialogResult{home_ + "/tol/T24.tol", 0});
  dialog.OnSave();
  ui_.file_answers.push_back(plat::FileDialogResult{home_ + "/tol/T24.tol", 0});
  dialog.OnLoad();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "轉盤刀具-T24");
  EXPECT_EQ(dialog.list()->topLevelItemCount(), 32);
  EXPECT_EQ(read_bytes(home_ + "/tol/vexlor.tol").substr(0, 21), "/VEXLOR-PUNCH-100/T24");

  // Clear of the marked tool, then of all: names and sizes stay, the last row is selected.
  dialog.list()->setCurrentItem(dialog.list()->topLevelItem(6));
  dialog.clear_dialog = [] { return std::optional<bool>(false); };
  dialog.OnClear();
  EXPECT_EQ(text(dialog.list()->topLevelItem(6), 1), "");
  EXPECT_EQ(text(dialog.list()->topLevelItem(7), 1), "RE");
  dialog.clear_dialog = [] { return std::optional<bool>(true); };
  dialog.OnClear();
  EXPECT_EQ(column_texts(dialog.list(), 1), std::vector<std::string>(32, ""));
  EXPECT_EQ(text(dialog.list()->topLevelItem(31), 0), "   32");
  EXPECT_EQ(text(dialog.list()->topLevelItem(31), 2), "E");
  EXPECT_EQ(dialog.list()->currentItem(), dialog.list()->topLevelItem(31));
  EXPECT_TRUE(ui_.boxes.size() == 1u && ui_.boxes[0].text.find("檔案無法讀取") != std::string::npos);
}

// A simulation in progress: the turret dialog and its Load end it with a beep instead.
TEST_F(ToolingDialogs, TurretDialogAndLoadAreRefusedWhileSimulating) {
  struct Simulating : core::ProgramHooks {
    int ended = 0;
    bool simulating() override { return true; }
    void end_simulation() override { ++ended; }
  } hooks;
  core::set_program_hooks(&hooks);
  bool opened = false;
  QTimer::singleShot(0, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      static_cast<QDialog*>(modal)->reject();
    }
  });
  sim::run_turret_dialog(nullptr);
  QApplication::processEvents();
  EXPECT_FALSE(opened);
  {
    sim::CTurretToolDlg dialog;
    dialog.OnLoad();
  }
  core::set_program_hooks(nullptr);
  EXPECT_EQ(hooks.ended, 2);
  EXPECT_EQ(ui_.beeps.size(), 2u);
  EXPECT_TRUE(ui_.file_requests.empty());
}

TEST_F(ToolingDialogs, ToolParameterDialogStaysOpenOnABadClearance) {
  core::ToolRecord& tool = *core::find_tool_record(&turret(), "8");
  sim::CToolParamDlg dialog(tool);
  EXPECT_EQ(dialog.clearance()->text().toStdString(), "0.20");
  dialog.start_lines()->setPlainText("M12\nM13");
  dialog.clearance()->setText("abc");
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(tool.start_lines->count, 0);
  EXPECT_EQ(ui_.boxes.size(), 1u);
  dialog.findChild<QPushButton*>("cancel")->click();
  EXPECT_EQ(tool.start_lines->count, 0);

  sim::CToolParamDlg again(tool);
  again.start_lines()->setPlainText("M12\nM13");
  again.clearance()->setText("0.3");
  again.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(again.result(), QDialog::Accepted);
  EXPECT_EQ(tool.start_lines->count, 2);
  EXPECT_DOUBLE_EQ(tool.clearance, 0.3);

  sim::CToolParamDlg shown(tool);
  EXPECT_EQ(shown.start_lines()->toPlainText().toStdString(), "M12\nM13");
  EXPECT_EQ(shown.clearance()->text().toStdString(), "0.30");
}

TEST_F(ToolingDialogs, DieLibraryWalksTheFieldsAddsDeletesAndSaves) {
  sim::CDieLibraryDlg dialog;
  EXPECT_EQ(dialog.current_code(), core::kShapeRO);
  dialog.shape_button(core::kShapeRR)->click();
  EXPECT_EQ(dialog.current_code(), core::kShapeRR);
  const int rows = dialog.list()->topLevelItemCount();
  EXPECT_TRUE(dialog.field(2)->isEnabled());

  // Enter from no field focuses X, then Y, R, A, and adds at the fourth.
  dialog.field(0)->setText("12");
  dialog.field(1)->setText("6");
  dialog.field(2)->setText("1.5");
  dialog.field(3)->setText("0");
  for (int i = 0; i < 4; ++i) dialog.OnAdd();
  EXPECT_EQ(dialog.list()->topLevelItemCount(), rows);
  dialog.OnAdd();
  EXPECT_EQ(dialog.list()->topLevelItemCount(), rows + 1);

  EXPECT_EQ(text(dialog.list()->topLevelItem(0), 1), "12.00");  // sorted in front

  // Delete of the last row selects the new last row.
  const int last = dialog.list()->topLevelItemCount() - 1;
  dialog.list()->setCurrentItem(dialog.list()->topLevelItem(last));
  emit dialog.list()->itemClicked(dialog.list()->topLevelItem(last), 0);
  ASSERT_EQ(dialog.selected_row(), last);
  dialog.OnDelete();
  EXPECT_EQ(dialog.list()->topLevelItemCount(), rows);
  EXPECT_EQ(dialog.selected_row(), rows - 1);

  // A special shape that a turret tool uses cannot be deleted.
  dialog.shape_button(core::kShapeSP)->click();
  EXPECT_EQ(column_texts(dialog.list(), 0), (std::vector<std::string>{"STAR20", "KEY12", "VENT8"}));
  emit dialog.list()->itemClicked(dialog.list()->topLevelItem(0), 0);
  EXPECT_EQ(core::current_special_shape_name(), "STAR20");
  dialog.OnDelete();
  EXPECT_EQ(dialog.list()->topLevelItemCount(), 3);
  EXPECT_EQ(ui_.boxes.back().text, "模具已被使用,不能刪除");

  dialog.OnSave();
  EXPECT_NE(read_bytes(home_ + "/punch.shp").find("RR,12.000,6.000,1.500,0.000"), std::string::npos);
}

TEST_F(ToolingDialogs, ToolShapeDialogOpensOnTheToolsShapeAndRefusesLongNames) {
  core::shape_dialog_state().shape_index = core::shape_index_for_tool(core::kShapeNone);
  // A shape whose name no tool could keep.
  auto shape = core::new_shape_head();
  core::set_special_shape_name(*shape, "A_VERY_LONG_SHAPE_NAME");
  core::append_shape_head(core::special_shapes(), std::move(shape));

  sim::CToolShapeDlg dialog;
  EXPECT_EQ(dialog.current_code(), core::kShapeRO);
  EXPECT_TRUE(dialog.shape_button(core::kShapeRO)->isChecked());
  dialog.shape_button(core::kShapeTR)->click();
  EXPECT_TRUE(dialog.field(3)->isEnabled());  // the angle of TR is taken here
  dialog.shape_button(core::kShapeSP)->click();
  EXPECT_FALSE(dialog.field(0)->isEnabled());
  dialog.list()->setCurrentItem(dialog.list()->topLevelItem(3));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("A_VERY_LONG_SHAPE_NAME"), std::string::npos);
  EXPECT_EQ(dialog.field(0)->text().toStdString(), "0");
  dialog.list()->setCurrentItem(dialog.list()->topLevelItem(1));
  EXPECT_EQ(core::current_special_shape_name(), "KEY12");
  EXPECT_NE(dialog.field(0)->text().toStdString(), "0");
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(core::shape_dialog_state().shape_index, core::kShapeSP - 1);
  EXPECT_GT(core::shape_dialog_state().current[0], 0);
}

TEST_F(ToolingDialogs, MachineDialogShowsBrowsesAndRestores) {
  core::env_settings().machine_table_name = "VX1250.TBL";
  const core::MachineTable before = core::machine_table();
  {
    sim::CMachineDlg dialog;
    ASSERT_EQ(dialog.list()->count(), 3);
    EXPECT_EQ(dialog.list()->item(2)->text().toStdString(), "VX3015.TBL");
    EXPECT_EQ(dialog.list()->currentRow(), 0);
    EXPECT_EQ(dialog.value(0)->text().toStdString(), "VX-2512 30T Turret Punch");
    dialog.list()->setCurrentRow(2);
    EXPECT_EQ(dialog.value(0)->text().toStdString(), "VX-3015 30T Turret Punch");
    dialog.findChild<QPushButton*>("cancel")->click();
  }
  EXPECT_DOUBLE_EQ(core::machine_table().x_travel_max, before.x_travel_max);
  EXPECT_EQ(core::machine_table().title, before.title);
  {
    sim::CMachineDlg dialog;
    dialog.list()->setCurrentRow(2);
    dialog.findChild<QPushButton*>("ok")->click();
  }
  EXPECT_EQ(read_bytes(home_ + "/tbl/vexlor.tbl"), read_bytes(home_ + "/tbl/vx3015.tbl"));
  EXPECT_EQ(core::env_settings().machine_table_name, "vx3015.tbl");
  EXPECT_TRUE(ui_.boxes.empty());
}

}  // namespace
