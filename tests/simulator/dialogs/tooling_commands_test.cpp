// Commands 32821, 32822 and 32825 in the running program on the sample home folder: each opens its
// dialog over the main window, and the window title follows the machine chosen.
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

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

}  // namespace
}  // namespace sim::testing
