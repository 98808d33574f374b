// The New command.
#include "nesting/workspace/commands/file_new.h"

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/command_texts.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/commands/prompt_line.h"
#include "nesting/workspace/commands/undo.h"

namespace nest {

constexpr int kMsgWarningCaption = 40114;  // "警告"

// An empty plan only beeps and returns 0 without asking. Otherwise the warning box shows the menu
// text plus "?", and only an answer of 2 goes on. The reset callback runs only if one was given,
// and the undo records, prompt, title and modified flag are cleared after it. The result is 1 only
// after the reset.
int new_document(plat::DeviceContext&, const std::function<void()>& reset_document) {
  if (plan().count == 0) {
    beep();
    return 0;
  }
  std::string text;
  menu_text_of_command(text, plat::cmd::kFileNew);
  if (ask_ok_cancel(nest_text(kMsgWarningCaption), text + "?") != 2) return 0;
  if (reset_document) reset_document();
  free_undo_records();
  clear_prompt_text();
  set_document_title({});
  job().modified = false;
  return 1;
}

// The handler is one-shot, so the dispatcher clears the active id once EV_START has run.
void register_file_new(std::function<void()> reset_document) {
  register_command(
      plat::cmd::kFileNew,
      [reset = std::move(reset_document)](int event, plat::DeviceContext& dc) {
        if (event == EV_START) new_document(dc, reset);
      },
      true);
}

}  // namespace nest
