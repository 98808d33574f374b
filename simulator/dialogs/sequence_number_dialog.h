// Dialog 184 "編輯序號": how the renumbering command treats the N words (renumber every block or
// only delete the numbers), with the start, increment and digit count kept for the program's run.
#pragma once
#include <QDialog>

#include <optional>
#include <string>

#include "simulator/dialogs/sequence_values.h"

class QLineEdit;
class QRadioButton;

namespace sim {

class CSequenceNumberDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSequenceNumberDlg(const SequenceNumbering& kept, QWidget* parent = nullptr);

  SequenceDialogValues values() const;
  const SequenceNumbering& choice() const { return choice_; }

  void accept() override;

 private:
  void update_enabled();

  QRadioButton* renumber_ = nullptr;
  QRadioButton* delete_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* increment_ = nullptr;
  QLineEdit* digits_ = nullptr;
  SequenceNumbering choice_;
};

// Runs the dialog over parent with the kept values; OK stores the choice back and returns it.
std::optional<SequenceNumbering> run_sequence_number_dialog(QWidget* parent);

}  // namespace sim
