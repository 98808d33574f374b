// Drawing the current sheet: background, grid, outline, clamps, placed parts (nests) in their
// drawing states, division lines and sequence numbers, on the screen, a printer or a plotter.
#pragma once
#include <vector>

#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/graphics/sheet_drawing.h"
#include "nesting/engine/graphics/view_window.h"
#include "nesting/engine/model/sheets.h"

namespace nest {

// The nest drawing's switches: sequence numbers shown (the view's command toggles it) and the
// plotter flag of the print drawing.
struct NestDrawingState {
  bool sequence_numbers = false;
  bool plotter = false;
};
NestDrawingState& nest_drawing_state();

// The six drawing colours of the settings.
NestColours nest_colours();
// Snap rounding as the settings and the cursor shape give it.
GridRounding nest_grid_rounding();
// The sheet as a world rectangle: the settings' origin and the sheet's size.
core::WorldRect sheet_rectangle(const SheetRecord& sheet);

// The whole current sheet: on a printing device the print drawing, else the screen drawing.
void draw_all(NestDrawContext& c);
// Grid dots of the settings' step; 0 after the "格點太密" box when the step is below 3 pixels.
int draw_grid(int mode, NestDrawContext& c);
void draw_sheet_outline(NestDrawContext& c);
void draw_sheet_clamps(NestDrawContext& c);
int draw_division_lines(NestDrawContext& c);
// type 0 erase, 1 draw, 2 XOR dotted in the drag colour, other types keep the pen.
int draw_division_polyline(int type, const DivisionPolyline& line, NestDrawContext& c);
// The label of every nest without the other-torch mark, numbered in list order. Returns 1.
int draw_sequence_numbers(NestDrawContext& c);
// Rescales the line types, then every nest whose box may meet the window.
void draw_nests(NestDrawContext& c);
// The nest in its drawing state; 0 when a drag drawing gave way to the mouse, else 1.
int draw_nest(NestRecord& nest, NestDrawContext& c);
// Appends a copy of the template to the current sheet (add_nest) and draws it: 1, or 0 when none
// was added.
int add_nest(const NestRecord& templ, NestDrawContext& c);

// A nest through a further mapping of its sheet (a printed sheet picture, maybe turned): picture
// takes the sheet's points onto the page, scale is its enlargement (circle radii and text heights
// follow it). Each contour in its colour for the device and its line type; the line type ends
// continuous.
void draw_nest_mapped(const NestRecord& nest, const core::Affine2D& picture, double scale, NestDrawContext& c);

// The XOR drag image of several nests as one drawing (a selection's working copies): drag colour,
// solid; texts as their boxes, points and Beziers left out. Interruptible, the cursor check counts
// the entities across all the nests, so the drawing that erases an interrupted one stops where it
// stopped. 0 when the drawing gave way to the mouse, else 1.
int draw_drag_image(const std::vector<NestRecord*>& nests, bool interruptible, NestDrawContext& c);

// The print drawing's parts.
void draw_nests_print(NestDrawContext& c);
void draw_sequence_numbers_print(NestDrawContext& c);

}  // namespace nest
