// The view's command router.
#include "nesting/workspace/framework/router.h"

#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "nesting/workspace/handoff/mode_menu.h"

namespace nest {
namespace {

// The view changes under the command: it is suspended and comes back after the paint.
void suspend_and_clear(plat::DeviceContext& dc) {
  // The command is saved for the resume after the paint; clearing active keeps view events away
  // from it until then.
  suspend_active_command(dc);
  command_state().active = 0;
}

}  // namespace

int zoom_extent(WorkspaceHost& view) {
  // push_extent_window has already put the window on the history, so the host only centres and
  // shows it.
  const auto window = push_extent_window();
  if (!window) return 0;
  view.center_scroll_position();
  view.show_window(*window);
  return 1;
}

void zoom_previous_view(plat::DeviceContext&, WorkspaceHost& view) {
  if (const auto window = pop_previous_view()) {
    view.show_window(*window);
    view.repaint();
  }
  // Active is cleared even when nothing was popped, so the previous-view command never stays
  // active.
  command_state().active = 0;
}

void on_command_range(int id, plat::DeviceContext& dc, WorkspaceHost& host) {
  // Ids outside the range return at once. route_command gets the first chance, then the snap
  // modes, then the mode programs, and the switch comes last.
  if (id < ID_FILE_IMPORT || id > kCmdModeButton2) return;
  if (route_command(id, dc)) return;
  if (id >= ID_SNAP_NONE && id <= ID_SNAP_PERPENDICULAR) {
    choose_snap_mode(id);
    return;
  }
  if (const int entry = mode_entry_of_command(id)) {
    host.launch_mode(entry);
    return;
  }
  switch (id) {
    case ID_DISPLAY_ZOOMALL: {
      suspend_and_clear(dc);
      host.center_scroll_position();
      // Zoom all resets the history: the whole-sheet view becomes the base with nothing pushed.
      const ViewWindow base = host.sheet_view();
      set_base_view(base);
      host.show_window(base);
      host.repaint();
      return;
    }
    case ID_DISPLAY_ZOOMEXTENT: {
      // For a sheet without nests nothing changes, and the running command is left as it was.
      if (!zoom_extent(host)) return;
      // The running command is suspended before the repaint, and end_command then ends whatever is
      // active.
      suspend_active_command(dc);
      host.repaint();
      end_command(dc);
      return;
    }
    case ID_DISPLAY_REDAW:
      suspend_and_clear(dc);
      host.repaint();
      return;
    case ID_DISPLAY_COORDINATE:
      host.toggle_coordinates();
      return;
    case ID_DISPLAY_PARTVIEW:
      host.toggle_part_view();
      return;
    case ID_DISPLAY_SEQUENCE:
      host.toggle_sequence();
      return;
    case ID_SET_ENVIRONMENT:
    case ID_SET_AUTOBUMP:
    case ID_SET_MATERIAL:
    case ID_SET_COLOR:
    case ID_FILE_PRINT_SCALE:
      // These five ids share the host's settings dialog, which is handed the id.
      host.settings_dialog(id);
      return;
    case ID_DISPLAY_FUNCTIONKEY:
      host.function_key_dialog();
      return;
    default:
      return;
  }
}

}  // namespace nest
