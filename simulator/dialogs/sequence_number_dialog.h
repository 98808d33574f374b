// Dialog 184 "編輯序號": how the renumbering command treats the N words (renumber every block or
// only delete the numbers), with the start, increment and digit count kept for the program's run.
#pragma once
#include <QDialog>

#include <optional>
#include <string>

#include "simulator/dialogs/field_rules.h"
#include "simulator/editor/nc_passes.h"

class QLineEdit;
class QRadioButton;

namespace sim {

// Control ids of dialog 184.
constexpr int kIdcRenumber = 1001;
constexpr int kIdcDeleteNumbers = 1002;
constexpr int kIdcSequenceStart = 1131;
constexpr int kIdcSequenceIncrement = 1005;
constexpr int kIdcSequenceDigits = 1006;

// What the dialog's fields hold while it is open: the radio index and the edits' texts.
struct SequenceDialogValues {
  int mode = 0;  // 0 renumber, 1 delete only
  std::string start, increment, digits;
};

// The values kept for the run (mode 0, start 10, increment 10, digits 4 at start).
SequenceNumbering& kept_sequence_numbering();

SequenceDialogValues sequence_dialog_values(const SequenceNumbering& kept);
// The three edits are usable only when renumbering.
bool sequence_edits_enabled(int mode);
// The data exchange on OK: the first field out of range (start and increment 1..1000000, digits
// 1..6), or the choice.
std::optional<FieldError> read_sequence_values(const SequenceDialogValues& values, SequenceNumbering& out);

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
