// The view's command router.
#include "nesting/workspace/commands/router.h"

#include "nesting/workspace/commands/command_ids.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/handoff/mode_menu.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// Calls a hook only when the view installed one; an empty std::function would throw
// std::bad_function_call, so a missing hook makes its command do nothing instead.
template <class F, class... Args>
void call(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

// The view changes under the command: it is suspended and comes back after the paint.
void suspend_and_clear(plat::DeviceContext& dc) {
  suspend_active_command(dc);
  command_state().active = 0;
}

}  // namespace

// The same hooks object on every call, held in the platform's global state, so the view installs
// them once and every caller sees them.
RouterHooks& view_hooks() { return plat::state<RouterHooks>(); }

int zoom_extent(const RouterHooks& view) {
  // An empty result means a sheet without nests: nothing is scrolled or shown and 0 goes back.
  const auto window = push_extent_window();
  if (!window) return 0;
  call(view.center_scroll_position);
  call(view.show_window, *window);
  return 1;
}

void zoom_previous_view(plat::DeviceContext&, const RouterHooks& view) {
  if (const auto window = pop_previous_view()) {
    call(view.show_window, *window);
    call(view.repaint);
  }
  command_state().active = 0;
}

void on_command_range(int id, plat::DeviceContext& dc, const RouterHooks& hooks) {
  if (id < ID_FILE_IMPORT || id > kCmdModeButton2) return;
  // Ids that route_command starts as commands stop here; only the ids it declines reach the snap
  // modes, mode entries and switch below, so this order decides which handler wins for an id.
  if (route_command(id, dc)) return;
  if (id >= ID_SNAP_NONE && id <= ID_SNAP_PERPENDICULAR) {
    choose_snap_mode(id);
    return;
  }
  // A 0 entry means the id is no mode-menu command, so only a nonzero entry launches a mode.
  if (const int entry = mode_entry_of_command(id)) {
    call(hooks.launch_mode, entry);
    return;
  }
  switch (id) {
    case ID_DISPLAY_ZOOMALL: {
      suspend_and_clear(dc);
      call(hooks.center_scroll_position);
      // Without a sheet_view hook, the history's first entry is taken as the base view.
      const ViewWindow base = hooks.sheet_view ? hooks.sheet_view() : view_history().entries[0];
      set_base_view(base);
      call(hooks.show_window, base);
      call(hooks.repaint);
      return;
    }
    case ID_DISPLAY_ZOOMEXTENT: {
      // When there is no extent, the running command is left alone; only after a new window was
      // shown is it suspended, the view repainted and the command ended.
      if (!zoom_extent(hooks)) return;
      suspend_active_command(dc);
      call(hooks.repaint);
      end_command(dc);
      return;
    }
    case ID_DISPLAY_REDAW:
      suspend_and_clear(dc);
      call(hooks.repaint);
      return;
    case ID_DISPLAY_COORDINATE:
      call(hooks.toggle_coordinates);
      return;
    case ID_DISPLAY_PARTVIEW:
      call(hooks.toggle_part_view);
      return;
    case ID_DISPLAY_SEQUENCE:
      call(hooks.toggle_sequence);
      return;
    case ID_SET_ENVIRONMENT:
    case ID_SET_AUTOBUMP:
    case ID_SET_MATERIAL:
    case ID_SET_COLOR:
    case ID_FILE_PRINT_SCALE:
      call(hooks.settings_dialog, id);
      return;
    case ID_DISPLAY_FUNCTIONKEY:
      call(hooks.function_key_dialog);
      return;
    default:
      return;
  }
}

}  // namespace nest
