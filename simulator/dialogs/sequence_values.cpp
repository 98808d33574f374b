// The sequence-number dialog's kept values and rules.
#include "simulator/dialogs/sequence_values.h"

#include "platform/global_state.h"

namespace sim {
namespace {

struct SequenceDialogState {
  SequenceNumbering kept;  // the defaults of SequenceNumbering are the start-up values
};

}  // namespace

SequenceNumbering& kept_sequence_numbering() { return plat::state<SequenceDialogState>().kept; }

SequenceDialogValues sequence_dialog_values(const SequenceNumbering& kept) {
  SequenceDialogValues v;
  v.mode = kept.mode == 1 ? 1 : 0;
  v.start = std::to_string(kept.start);
  v.increment = std::to_string(kept.increment);
  v.digits = std::to_string(kept.digits);
  return v;
}

bool sequence_edits_enabled(int mode) { return mode != 1; }

std::optional<plat::FieldError> read_sequence_values(const SequenceDialogValues& values, SequenceNumbering& out) {
  SequenceNumbering n;
  n.mode = values.mode == 1 ? 1 : 0;
  // In the order of the dialog's data exchange.
  if (auto e = plat::read_int_field(kIdcSequenceStart, values.start, 1, 1000000, n.start)) return e;
  if (auto e = plat::read_int_field(kIdcSequenceIncrement, values.increment, 1, 1000000, n.increment)) return e;
  if (auto e = plat::read_int_field(kIdcSequenceDigits, values.digits, 1, 6, n.digits)) return e;
  out = n;
  return std::nullopt;
}

}  // namespace sim
