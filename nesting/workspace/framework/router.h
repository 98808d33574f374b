// The view's command router for the ids 32771-32899: commands it starts, and the view settings,
// dialogs, snap modes and mode programs it runs at once through the workspace host.
#pragma once
#include "nesting/workspace/framework/view_history.h"

namespace plat {
class DeviceContext;
}

namespace nest {

class WorkspaceHost;

// OnCommandRange: ids outside 32771-32898 and those it does not list do nothing.
void on_command_range(int id, plat::DeviceContext& dc, WorkspaceHost& host);

// The nests' extent with its margin pushed on the view history and shown, the scroll bars centred:
// 1, or 0 (nothing changed) for a sheet without nests.
int zoom_extent(WorkspaceHost& view);
// The previous view: with a window pushed, the history steps back, its top is shown and the view
// repainted (a suspended command comes back there); with none nothing. No active command either way.
void zoom_previous_view(plat::DeviceContext& dc, WorkspaceHost& view);

}  // namespace nest
