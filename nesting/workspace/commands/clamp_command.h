// The clamps command "夾具": clamps placed along the chosen sheet edge with a rubber clamp that
// follows the cursor, removed by picking their outline, and their size and edge set in a dialog.
#pragma once
#include <string>

#include "nesting/engine/model/sheets.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;
class NestDrawContext;

enum ClampMode : int { kClampAdd = 0, kClampRemove = 1 };

// The command's state for the whole run: the mode it had when it last ended, and where the rubber
// clamp stands.
struct ClampCommandState {
  int mode = kClampAdd;
  double x = 0, y = 0;
};
ClampCommandState& clamp_command_state();

struct ClampRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const ClampRect&, const ClampRect&) = default;
};
// The clamp at a position along the edge (0 left, 1 right, 2 top, 3 bottom) of a sheet of size X
// by Y whose origin is 0, 0: `width` along the edge, `depth` into the sheet. The position is held
// within the edge (a negative one counts as 0); the rectangle may reach beyond the sheet.
ClampRect clamp_rectangle(int edge, double position, double width, double depth, double sheet_x, double sheet_y);

// Appends a clamp at the position along the current edge to the current sheet and draws it; the
// job is modified. 1, or 0 after the out-of-memory box.
int new_clamp(double position, NestDrawContext& c);
// The rubber clamp for the point (its Y on the left and right edges, its X on the others), NOT-XOR
// in a black one-pixel pen: drawing it twice removes it.
void draw_rubber_clamp(double x, double y, NestDrawContext& c);
// The first clamp of the current sheet with a side under the point (left, top, right, bottom side
// in turn); null when none.
ClampRecord* clamp_at_point(double x, double y, double tolerance);
// Takes the clamp off the current sheet, erases and frees it; the job is modified.
void delete_clamp(ClampRecord* clamp, NestDrawContext& c);
// Dialog 145 over the clamp settings: 1 OK, 0 Cancel.
int run_clamp_dialog(NestDrawContext& c);
void prompt_clamp();

void cmd_set_clamp(const CommandEvent& e);

}  // namespace nest
