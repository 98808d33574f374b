// Small drawing services of the run: the pen of a path node, the XOR tool cursor, and the animated
// rapid move (clipped to the view, stepped pixel by pixel, paced on the host's clock).
#pragma once

#include "core/geometry/draw_context.h"
#include "core/nc/path_model.h"

namespace sim {

// Pen colour := the colour of the node's turret tool, or the tool-path colour without one; a colour
// equal to the context's work area is replaced by the XOR colour (the complement of the work area).
void set_station_pen(const core::PathNode& node, core::DrawContext& dc);
void set_station_pen(int tool_number, core::DrawContext& dc);
void set_tool_path_pen(core::DrawContext& dc);

// The cursor: two 21-pixel diagonals through (x, y) in the XOR colour (NOT-XOR on a non-black work
// area, XOR on black), so drawing it twice restores the screen. The device context's pen and mode
// are put back afterwards.
void draw_cursor_cross(int x, int y, core::DrawContext& dc);
// Draws the cursor when it is not shown. A cursor wholly outside the view's device window is not
// drawn (and stays not shown), so far positions never wrap onto the screen.
void show_tool_cursor(int x, int y, core::DrawContext& dc);
void hide_tool_cursor(core::DrawContext& dc);
// Hides the cursor and shows it again at the world point.
void draw_move_end(double x, double y, core::DrawContext& dc);
// The device box the cursor covers at (x, y).
plat::IRect cursor_box(int x, int y);

// The rapid move between two world points: both ends to device pixels, clipped to the view's
// device window (Cohen-Sutherland), then animate_rapid_move. Wholly outside: nothing at all.
void clip_rapid_move(double x0, double y0, double x1, double y1, core::DrawContext& dc);
// Bresenham from the first pixel to the second, both included: at each pixel the cursor moves
// there, the trail pixel is set when show_rapid_path is 1, the host flushes the changed box to the
// screen and the move waits delay_loop(delay). At delay 0 the trail is the same, but the cursor is
// drawn and the whole view flushed only when the host says a display frame is due, and the move
// ends with the cursor hidden (the run shows it at the node at its next frame).
void animate_rapid_move(int x0, int y0, int x1, int y1, core::DrawContext& dc);
// The view's whole device window to the screen.
void flush_frame(core::DrawContext& dc);
// Waits n delay units on the host's clock (100 microseconds each, n at most 200); nothing for n <= 0.
void delay_loop(int n);
constexpr int kDelayUnitMicroseconds = 100;

// F11 / F12 while simulating: faster (delay - 5, 0 below 6) and slower (delay + 5 up to 200).
void speed_up_rapid_moves();
void slow_down_rapid_moves();

}  // namespace sim
