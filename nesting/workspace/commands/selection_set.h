// The selection set the editing commands work on: picking nests one by one or with a window or
// crossing pick, their highlight, the working copies dragged as one XOR image, the selection
// prompt, and the selection phase that move, copy, array copy, dense and multiple nesting share.
#pragma once
#include "core/geometry/geom2d.h"
#include "nesting/engine/drawing/box_picks.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/model/sheets.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;
// Selection modes: the pick filter of nest_at_point as well.
constexpr int kSelectAdd = 0;
constexpr int kSelectRemove = 1;

// What copy_selection makes (the bits of selection_extents).
constexpr int kCopyWorking = 2;
constexpr int kCopySaved = 4;

struct SelectionPick {
  int mode = kSelectAdd;
  core::Point2D current;        // the point the command works from; the snap reference
  core::Point2D corner;         // the moving corner of a pick window
  bool pick_window = false;     // a window dragged right to left shows dotted
  bool window_shown = false;    // the pick window is on the screen
  int delete_count = 0;         // the delete command's own count, shown in its prompt
};
SelectionPick& selection_pick();

// A node for the nest at the tail; 1, or 0 after the out-of-memory box.
int select_add(NestRecord* nest);
// Unlinks and frees the nest's node (not the nest); 1, or 0 when the nest is not selected.
int select_remove(NestRecord* nest);
// For every node a copy of its nest as its working and/or saved copy; 1, or 0 after the
// out-of-memory box (the copies made so far stay).
int copy_selection(int what);
// Frees every node with its copies.
void free_selection();

// A nest shown selected: erased, then drawn in the drag colour over the background.
void highlight_nest(NestRecord& nest, NestDrawContext& c);
// A nest back in its own colours.
void unhighlight_nest(NestRecord& nest, NestDrawContext& c);
// Every selected nest back in its own colours.
void unhighlight_selection(NestDrawContext& c);

// The XOR drag image of the working copies; drawing it twice removes it, so every call shows or
// removes it. Interruptible, it gives way to the mouse and the next drawing erases only what was
// drawn. 0 when it stopped early (gave way, or erased such a drawing), else 1.
int draw_selection(int interruptible, NestDrawContext& c);
// The centre of the working copies' boxes becomes the current point and the last input point, and
// the mouse cursor goes there.
void selection_box(NestDrawContext& c);
// Puts the mouse cursor on the world point; the view reports it as the cursor from now on.
void move_cursor_to_point(double x, double y, NestDrawContext& c);

// Window or crossing pick of the current sheet's nests filtered by the selection mode: add mode
// takes nests not selected, remove mode selected ones; with keep 1 their nodes are added or
// removed, with keep 0 only the highlight changes. Returns the number of nests changed.
int select_nests_in_box(int keep, const core::Point2D& p1, const core::Point2D& p2, NestDrawContext& c);
// The multi-torch window: mark_mode 1 sets the other-torch mark of each nest taken, 0 clears it;
// each changed nest is drawn. Returns the number changed.
int torch_mark_nests_in_box(int mark_mode, const core::Point2D& p1, const core::Point2D& p2, NestDrawContext& c);

// The selection prompt of the active command's step (picking, window, placing), typed
// input on; the count is the selection's, the delete command's own while it runs.
void prompt_nest_delete();
// The placement prompt of add, move and copy.
void prompt_nest_move();

// The steps of the selection phase, and the step after it in which add, move and copy place.
enum SelectionStep : int {
  kSelectPickNests = 1,   // nests picked one by one, or a pick window's first corner
  kSelectPickWindow = 2,  // the pick window's second corner
  kSelectPlace = 3,       // after the phase: the nests hang at the cursor to be placed
};

// The selection phase (kSelectPickNests and kSelectPickWindow).
// EV_START of a selecting command: add mode, pick window on, kSelectPickNests, the prompt.
void start_selection_phase();
enum class SelectionOutcome {
  Going,     // the event was taken; the phase goes on
  Selected,  // an empty Enter or a right click ended it with a selection; the window is erased
  Ended,     // the command ended (Esc, EV_END, nothing selected, out of memory)
  Other,     // not an event of the phase: the command's own
};
SelectionOutcome selection_phase_event(const CommandEvent& e);
// The end of a selecting command in any step: the window erased when shown, the selection
// unhighlighted and freed, the command ended, the status line, pick window off.
void end_selection_command(plat::DeviceContext& dc);
// The pick window on the screen, or off it.
void draw_pick_window(NestDrawContext& c);
void erase_pick_window(NestDrawContext& c);

}  // namespace nest
