// Dialog "開始執行" without widgets: its fields as the controls show them and the check that
// turns them back into the automatic nesting's values.
#pragma once
#include <string>

#include "nesting/workspace/dialogs/nest_dialogs.h"

namespace nest {

struct NestStartForm {
  int mode = 0;               // radio group: 單板暫停, 多板連續
  int start_sheet = 0;        // radio group: 繼續此板, 取用新板
  std::string time_limit;     // the edit, minutes
  bool show_progress = false;
};

NestStartForm nest_start_form(const NestStartValues& values);
// The form's values; nullopt after the number box when the time limit is not a number (the dialog
// stays open).
std::optional<NestStartValues> nest_start_values(const NestStartForm& form);

}  // namespace nest
