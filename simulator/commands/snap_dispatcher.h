// The graphic view's snap dispatcher: while a snap-aware command has set a command mode, the view's
// clicks, moves, Enter, Esc and middle button come here; a click is snapped (or runs the two-click
// extension snap) before it goes on, by command mode, to the path picking or to the active view
// command. Also the path picking of the locate command and the selection helpers around it.
#pragma once
#include "core/geometry/draw_context.h"
#include "core/nc/path_model.h"

namespace sim {

// The dispatcher for events 513, 519, 16, 39174, 39175, 39178 and 39179; other codes (39169
// among them) are ignored. 1 when the event was taken.
int snap_command_event(int event, core::DrawContext& dc);
// Routes an event by command mode: 12 to the path picking, any other to the active view command.
int command_mode_dispatch(int event, core::DrawContext& dc);
// The intersection of the two figures' lines: 1 with the point as the snap result and the view's
// current point, marked on dc; 0 when the lines are parallel or a figure has no length.
int snap_extension_intersection(core::DrawContext& dc);
// The snap menu (191) at the cursor.
void snap_popup_menu();

// The picking state of the locate command (command mode 12): 39169 starts it, the dispatcher
// sends it the events of mode 12.
int pick_path_node(int event, core::DrawContext& dc);
// Picks the first unselected node of the main list under (x, y) within the view's small pick
// tolerance: it gets its pick mark and becomes the last picked node. 1, or 0 when none.
int pick_path_node_at(double x, double y, const core::ViewTransform& view);
// The node picked last (null before any pick); the locate command reads it right after the pick,
// while the path list it points into stands.
core::PathNode* last_picked_node();

// Draws every selected node of the list again in the mode (1 normal, 2 highlighted with its box;
// mode 1 takes the box away); the list's node count.
int redraw_selected_nodes(core::PathList* list, int mode, core::DrawContext& dc);
void deselect_path_nodes(core::PathList* list);
// The selected nodes back to normal and deselected, then the view command ends.
void cancel_path_selection(core::DrawContext& dc);

// Installs the dispatcher and the snap-mode choice on the view's record.
void install_snap_dispatcher();

}  // namespace sim
