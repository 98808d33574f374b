// The sequence-number dialog's values: the renumbering choice kept for the program's run, what
// the dialog's controls hold, which edits are usable, and the ranges its OK checks.
#pragma once
#include <optional>
#include <string>

#include "platform/field_rules.h"
#include "simulator/editor/nc_passes.h"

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
std::optional<plat::FieldError> read_sequence_values(const SequenceDialogValues& values, SequenceNumbering& out);

}  // namespace sim
