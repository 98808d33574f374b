// The editing and view commands' rows of the dispatcher's table.
#include "nesting/workspace/commands/edit_commands.h"

#include "nesting/workspace/commands/add_parts.h"
#include "nesting/workspace/commands/array_copy.h"
#include "nesting/workspace/commands/bump_direction.h"
#include "nesting/workspace/commands/clamp_command.h"
#include "nesting/workspace/commands/move_copy.h"
#include "nesting/workspace/commands/multitorch.h"
#include "nesting/workspace/commands/nest_delete.h"
#include "nesting/workspace/commands/pattern_nest.h"
#include "nesting/workspace/commands/queries.h"
#include "nesting/workspace/commands/resequence.h"
#include "nesting/workspace/commands/sheet_commands.h"
#include "nesting/workspace/commands/sheet_copy.h"
#include "nesting/workspace/commands/view_commands.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/undo.h"

namespace nest {

// Each id gets the handler its events are sent to. Commands without the third argument stay active
// after EV_START until something ends them.
void register_edit_commands() {
  register_command(ID_NEST_ADD, cmd_nest_add);
  // Move and copy share one handler, which tells them apart by the active id.
  register_command(ID_NEST_MOVE, cmd_nest_move_copy);
  register_command(ID_NEST_COPY, cmd_nest_move_copy);
  register_command(ID_DISPLAY_OBJECTLIST, cmd_display_objectlist);
  register_command(ID_DISPLAY_DISTANCE, cmd_display_distance);
  register_command(ID_DISPLAY_POINT, cmd_display_point);
  // The prompt callbacks are added to entries that already hold their handlers. Registering the
  // handler again later would keep them.
  register_prompt_refresh(ID_DISPLAY_DISTANCE, prompt_display_distance);
  register_prompt_refresh(ID_DISPLAY_POINT, prompt_display_point);
  register_command(ID_DISPLAY_ZOOMIN, cmd_display_zoomin);
  register_command(ID_DISPLAY_ZOOMOUT, cmd_display_zoomout);
  register_command(ID_NEST_DELETE, cmd_nest_delete);
  register_command(ID_NEST_SHEETCOPY, cmd_nest_sheetcopy);
  register_command(ID_NEST_ARRAYCOPY, cmd_nest_arraycopy);
  register_command(ID_NEST_DENSENEST, cmd_nest_dense);
  register_command(ID_NEST_MULTIPLENEST, cmd_nest_multiple);
  register_command(ID_BUMP_DIRECTION, cmd_bump_direction);
  register_command(ID_SET_CLAMP, cmd_set_clamp);
  register_command(ID_NEST_RESEQUENCE, cmd_nest_resequence);
  register_command(ID_NEST_MULTITORCH, cmd_nest_multitorch);
  register_prompt_refresh(ID_NEST_MULTITORCH, prompt_multitorch);
  // Sheet and clear are one-shot: the dispatcher clears the active id after their first event,
  // unless that event started another command.
  register_command(ID_NEST_SHEET, cmd_nest_sheet, true);
  register_command(ID_NEST_CLEAR, cmd_nest_clear, true);
  // Undo acts only on EV_START and ignores later events. It is not one-shot, so it stays the
  // active command until something ends it.
  register_command(ID_NEST_UNDO, [](int event, plat::DeviceContext& dc) {
    if (event == EV_START) undo_last_step(event, dc);
  });
}

}  // namespace nest
