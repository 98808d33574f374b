// The editing and view commands' rows of the dispatcher's table.
#include "nesting/workspace/commands/edit_commands.h"

#include "nesting/workspace/commands/command_ids.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/commands/move_copy.h"
#include "nesting/workspace/commands/undo.h"
#include "nesting/workspace/commands/view_commands.h"

namespace nest {

void register_edit_commands() {
  register_command(ID_NEST_MOVE, cmd_nest_move_copy);
  register_command(ID_NEST_COPY, cmd_nest_move_copy);
  register_command(ID_DISPLAY_ZOOMIN, cmd_display_zoomin);
  register_command(ID_DISPLAY_ZOOMOUT, cmd_display_zoomout);
  register_command(ID_NEST_UNDO, [](int event, plat::DeviceContext& dc) {
    if (event == EV_START) undo_last_step(event, dc);
  });
}

}  // namespace nest
