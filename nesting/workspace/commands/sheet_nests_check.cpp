// The current sheet's nests at a command's start.
#include "nesting/workspace/commands/sheet_nests_check.h"

#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/framework/dispatcher.h"

namespace nest {

bool current_sheet_has_nests(plat::DeviceContext& dc) {
  const SheetRecord* sheet = current_sheet();
  if (sheet && sheet->nest_count() > 0) return true;
  show_no_nest();
  end_command(dc);
  return false;
}

}  // namespace nest
