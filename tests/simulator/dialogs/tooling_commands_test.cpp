// Commands 32821, 32822 and 32825 in the running program on the sample home folder: each opens its
// dialog over the main window, and the window title follows the machine chosen.
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "core/machine/machine_dialog.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "simulator/dialogs/machine_dialog.h"
#include "simulator/dialogs/turret_tool_dialog.h"
#include "tests/simulator/app/main_window_fixture.h"

namespace sim::testing {
namespace {

// Runs a command whose modal dialog the action handles (and closes) once it is up.
std::string run_modal_command(CMainFrame* frame, int command, const std::function<void(QDialog*)>& action) {
  // Shared: a command that opens nothing returns before the timer fires.
  auto title = std::make_shared<std::string>();
  QTimer::singleShot(0, [title, action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    *title = dialog->windowTitle().toStdString();
    action(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  frame->OnCommand(command);
  return *title;
}

TEST_F(MainWindowTest, ToolingCommandsOpenTheirDialogsOnTheSampleData) {
  start();
  for (int id : {32821, 32822, 32825}) EXPECT_TRUE(frame()->action(id)->isEnabled()) << id;

  int rows = 0;
  EXPECT_EQ(run_modal_command(frame(), 32822,
                              [&](QDialog* d) { rows = static_cast<CTurretToolDlg*>(d)->list()->topLevelItemCount(); }),
            "轉盤刀具-T32");
  EXPECT_EQ(rows, 32);
  EXPECT_EQ(run_modal_command(frame(), 32825, [](QDialog*) {}), "設定模具資料庫");

  // The machine dialog: VX3015 chosen and confirmed becomes the machine of the title.
  EXPECT_EQ(run_modal_command(frame(), 32821,
                              [](QDialog* d) {
                                auto* machine = static_cast<CMachineDlg*>(d);
                                const QList<QListWidgetItem*> found = machine->list()->findItems("VX3015.TBL", Qt::MatchExactly);
                                ASSERT_EQ(found.size(), 1);
                                machine->list()->setCurrentItem(found[0]);
                                machine->findChild<QPushButton*>("ok")->click();
                              }),
            "機器參數");
  const std::string title = frame()->windowTitle().toStdString();
  EXPECT_NE(title.find("[T32]"), std::string::npos) << title;
  EXPECT_NE(title.find("[VX-3015 30T Turret Punch]"), std::string::npos) << title;
  EXPECT_TRUE(ui_.boxes.empty());
}

// On the folder as shipped no machine has been chosen: the dialog opens, shown and with the focus
// in its list, with no entry chosen and the values of the machine in force; 確認 straight away
// keeps that machine.
TEST_F(MainWindowTest, MachineDialogChoosesNoMachineByItself) {
  fs::remove(path_in_home("rundenv.cfg"));
  start();
  const std::string tbl = path_in_home("tbl/vexlor.tbl");
  std::string before;
  ASSERT_TRUE(plat::read_file(tbl, before));
  const core::MachineTable machine = core::machine_table();
  std::vector<std::string> shown;
  int selected = -2;
  EXPECT_EQ(run_modal_command(frame(), 32821,
                              [&](QDialog* d) {
                                auto* dialog = static_cast<CMachineDlg*>(d);
                                ASSERT_TRUE(dialog->isVisible());
                                dialog->activateWindow();
                                dialog->list()->setFocus(Qt::TabFocusReason);
                                QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
                                QCoreApplication::sendEvent(dialog->list(), &focus);
                                process_events();
                                selected = static_cast<int>(dialog->list()->selectedItems().size());
                                for (int i = 0; i < core::kMachineValueCount; ++i)
                                  shown.push_back(dialog->value(i)->text().toStdString());
                                dialog->findChild<QPushButton*>("ok")->click();
                              }),
            "機器參數");
  EXPECT_EQ(selected, 0);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(core::kMachineValueCount));
  std::string title;
  ASSERT_EQ(core::read_tbl_title("vexlor.tbl", title), 1);
  const auto expected = core::machine_value_texts(machine, title);
  for (int i = 0; i < core::kMachineValueCount; ++i)
    EXPECT_EQ(shown[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
  std::string after;
  ASSERT_TRUE(plat::read_file(tbl, after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(core::machine_table().x_travel_max, machine.x_travel_max);
  EXPECT_EQ(core::env_settings().machine_table_name, "");
}

// While a simulation is on the machine cannot change under it: the command beeps and opens nothing.
TEST_F(MainWindowTest, MachineDialogIsRefusedDuringASimulation) {
  fs::remove(path_in_home("rundenv.cfg"));
  start();
  open_program(path_in_home("samples/plate_hits.cnc"));
  simulation_state().delay = 0;
  RunScript script(view(), {});
  run_simulation_with(script);
  ASSERT_EQ(simulation_state().simulating, 1);
  ui_.beeps.clear();
  EXPECT_EQ(run_modal_command(frame(), 32821, [](QDialog*) {}), "");
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(simulation_state().simulating, 1);
  process_events();  // the refused command's timer finds no dialog
  frame()->OnCommand(32792);
  EXPECT_EQ(run_modal_command(frame(), 32821, [](QDialog*) {}), "機器參數");
}

}  // namespace
}  // namespace sim::testing
