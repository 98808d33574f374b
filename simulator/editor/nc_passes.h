// The passes over the NC program text: the full syntax check, the on-line check of one line and
// the renumbering of the N words; with the two error lists. (The run feed is core::interpret_program.)
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/nc/nc_text.h"

namespace sim {

constexpr std::size_t kErrorRecordTextMax = 127;

struct CNcErrorRecord {
  int nc_line = 0;      // 1-based editor line
  std::string nc_text;  // the offending word, or the whole line for a block-rule error (CP950)
  std::string message;  // the error text of the code (UTF-8)
};

struct NcPassState {
  std::vector<CNcErrorRecord> check_errors;   // the full check's list
  std::vector<CNcErrorRecord> online_errors;  // the on-line check's list
  int error_code = 0;                         // of the last reported error
  int error_count = 0;                        // failing lines of the last pass
};
NcPassState& nc_pass_state();

void clear_check_errors();
void clear_online_errors();
// Both lists; the program's core::ProgramHooks::clear_error_lists calls this.
void clear_nc_error_lists();
// Append a record with the text of the current error code.
void add_check_error(int line, std::string_view text);
void add_online_error(int line, std::string_view text);

// What the renumbering does: mode 0 renumber, 1 only delete the numbers.
struct SequenceNumbering {
  int mode = 0;
  int start = 10;
  int increment = 10;
  int digits = 4;
};

// The dialogs and windows the passes reach, given by the editor view.
struct NcPassHooks {
  std::function<void()> close_help_window;        // the on-line help window, when open
  std::function<void()> show_online_errors;       // the error-list dialog of the on-line list
  std::function<std::optional<SequenceNumbering>()> sequence_dialog;  // none on Cancel
};

// The full check (command "語法檢查", also run by the simulation start). Returns the error count.
int on_syntax_check(core::NcText& text, const NcPassHooks& hooks);
// The on-line check of the line above the caret line (after Enter). Returns the error count.
int check_current_line(core::NcText& text, const NcPassHooks& hooks);
// Renumbering with the given choices.
void renumber_sequence(core::NcText& text, const SequenceNumbering& choice);
// Command "序號編輯": refused while simulating; asks the dialog, then renumbers. 1 when it ran.
int on_sequence_number(core::NcText& text, const NcPassHooks& hooks);

}  // namespace sim
