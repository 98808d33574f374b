// The machine parameter dialog "機器參數": the machine tables of the "tbl" folder and the values of
// the machine selected; OK makes it the current machine, Cancel restores the one in force.
#pragma once
#include <QDialog>

#include <array>

#include "core/machine/machine_dialog.h"

class QLabel;
class QListWidget;

namespace sim {

class CMachineDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CMachineDlg(QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  // The statics in the order of core::machine_value_texts.
  QLabel* value(int i) const { return values_[static_cast<std::size_t>(i)]; }
  const core::MachineDialogModel& model() const { return model_; }

  void OnSelchangeMachine(int row);
  void accept() override;  // applies the choice; the dialog closes whatever the outcome
  void reject() override;  // the machine in force when the dialog opened

 private:
  void show_values();

  core::MachineDialogModel model_;
  QListWidget* list_ = nullptr;
  std::array<QLabel*, core::kMachineValueCount> values_{};
};

// Command 32821: refused with a beep while a simulation is on (its run reads the machine's travel
// limits); otherwise runs the dialog; after OK the main window's title shows the machine in force.
void run_machine_dialog(QWidget* parent);

}  // namespace sim
