// The sheet copy.
#include "nesting/workspace/commands/sheet_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/command_texts.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/commands/sheet_nests_check.h"
#include "nesting/workspace/commands/part_view_marks.h"
#include "nesting/workspace/commands/prompt_line.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// The proposal that the prompt shows and that Enter, a right click or typed text applies.
// plat::state hands every caller the same instance.
struct SheetCopyState {
  int proposed = 0;
};
SheetCopyState& sheet_copy_state() { return plat::state<SheetCopyState>(); }

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Keeps a nested count inside 0..INT_MAX. For example, a part nested 2 on a sheet that goes from 3
// copies to 1 gets 2 + (1 - 3) = 0, and any negative sum is held at 0.
int held_int(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, kIntMax)); }

// Sets the copies from the proposal before the command ends, then shows the status line again.
void apply_and_end(plat::DeviceContext& dc) {
  set_sheet_copies(sheet_copy_state().proposed);
  end_command(dc);
  show_status_line();
}

}  // namespace

int set_sheet_copies(int count) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return 0;
  const int before = sheet->copies;
  // A sheet of several copies takes any count from 1 up that differs from its own, so it can go
  // back to one copy; 0 or less beeps. A sheet of 1 copy or fewer changes only to 2 or more.
  if (before > 1) {
    if (count <= 0) {
      beep();
      return 0;
    }
    if (count == before) return 0;
  } else if (count <= 1) {
    return 0;
  }
  // Worked in 64 bits so count minus before cannot overflow. Going from 5 copies to 2 subtracts 3
  // from each nest's part.
  const std::int64_t change = static_cast<std::int64_t>(count) - before;
  // The change is added once per nest, so a part with two nests on this sheet gets it twice.
  for (NestRecord* n = sheet->nests.head; n; n = n->next)
    if (n->part) n->part->nested = held_int(n->part->nested + change);
  set_copies_of_sheet(sheet_list(), *sheet, count);
  mark_counts_changed();
  job().modified = true;
  return 1;
}

int typed_copy_count(const char* text) {
  std::int64_t n = 0;
  // Reads digits only up to the first non-digit: "12ab" gives 12 and a leading non-digit gives 0.
  // min holds n at INT_MAX, so n * 10 always fits in 64 bits.
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) n = std::min(n * 10 + (*p - '0'), kIntMax);
  return static_cast<int>(n);
}

void prompt_sheet_copy() {
  std::string text;
  menu_text_of_command(text, ID_NEST_SHEETCOPY);
  char line[300];
  // snprintf cuts the prompt at 299 bytes when the menu text is long.
  std::snprintf(line, sizeof line, "%s %s<%d>:", text.c_str(), "複製之版數", sheet_copy_state().proposed);
  set_prompt_utf8(line);
  command_state().typed_input = true;
}

void cmd_nest_sheetcopy(int event, plat::DeviceContext& dc) {
  SheetCopyState& st = sheet_copy_state();
  const CommandState& s = command_state();
  switch (event) {
    case EV_START: {
      if (!current_sheet_has_nests(dc)) return;
      // max_sheet_copies supplies the proposal; a negative result beeps and ends the command with
      // no prompt.
      st.proposed = max_sheet_copies();
      if (st.proposed < 0) {
        beep();
        end_command(dc);
        return;
      }
      prompt_sheet_copy();
      return;
    }
    case EV_TEXT:
      // Empty text keeps the proposal. Any other text replaces it, and text without leading digits
      // gives 0.
      if (!s.typed_text.empty()) st.proposed = typed_copy_count(s.typed_text.c_str());
      apply_and_end(dc);
      return;
    case EV_RBUTTON:
      // A right click takes the proposal, as an empty Enter does.
      apply_and_end(dc);
      return;
    case EV_END:
    case EV_ESCAPE:
      end_command(dc);
      show_status_line();
      return;
    // A suspend leaves the proposal in the shared state, so the resume prompts again with the same
    // number.
    case EV_SUSPEND:
      remember_last_command();
      return;
    case EV_RESUME:
      prompt_sheet_copy();
      return;
    default:
      return;
  }
}

}  // namespace nest
