// What the graphic view draws: the sheet with its clamps and danger zones, the paint body (part
// drawing and path, or the pending run), the cursor position and the hits of one NC line.
#pragma once

#include "core/geometry/draw_context.h"
#include "simulator/simulation/travel_checks.h"

namespace sim {

// The sheet outline in the boundary colour, the clamps and, when the option is on, their zones.
void draw_sheet(core::DrawContext& dc);
// Each clamp counted from the leading positive positions: a closed rectangle of the machine's
// clamp size along the sheet's lower edge, moved by x_offset.
void draw_clamps(double x_offset, plat::Color colour, core::DrawContext& dc);
// For each clamp and zone size: an open outline (left side, top, right side) around the clamp.
void draw_clamp_danger_zones(double x_offset, plat::Color colour, core::DrawContext& dc);

enum class PaintResult {
  Drawn,     // the picture is complete
  StartRun,  // a run was requested: the caller queues it (run_scheduled is now 1)
};

// The paint body on an erased surface: nothing before the first paint; the sheet (not on a
// printer); while simulating the part drawing and then the pending run, the executed nodes with the
// tool cursor during a run, or the executed nodes; else the part drawing and the whole path. A
// suspended command is resumed at the end, except while a run is pending or running.
PaintResult render_view(core::DrawContext& dc, bool printing);

// The clip box filled with the background colour.
void erase_view_background(core::DrawContext& dc);

// " X=%.2f  Y=%.2f" of a device point in status pane 0.
void show_cursor_position(int x, int y);

// CPaintView::MarkLineHits: selected nodes drawn normally and deselected, the selection box
// erased; the first node of the NC line (1-based) selected, drawn dotted and boxed.
void mark_line_hits(int nc_line, core::DrawContext& dc);

}  // namespace sim
