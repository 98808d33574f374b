// Node pens, the XOR tool cursor and the animated rapid move.
#include "simulator/simulation/pens_and_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "simulator/simulation/simulation_host.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/simulation/travel_checks.h"

namespace sim {
namespace {

constexpr int kCursorArm = 10;
// A rapid move at delay 0 asks for a display frame once per this many pixels: reading the clock at
// every pixel would cost more than the pixel.
constexpr std::int64_t kPixelsPerFrameQuestion = 32;

plat::IRect unite(const plat::IRect& a, const plat::IRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool overlaps(const plat::IRect& a, const plat::IRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The view's device window as a box whose right and bottom lie outside it.
plat::IRect device_window(const core::ViewTransform& v) {
  return {v.left, v.top, v.right, v.bottom};
}

// Outcode of a device point: 1 left, 2 right, 4 above (top), 8 below (bottom).
int outcode(double x, double y, double xmin, double ymin, double xmax, double ymax) {
  int code = 0;
  if (x < xmin) code |= 1;
  else if (x > xmax) code |= 2;
  if (y < ymin) code |= 4;
  else if (y > ymax) code |= 8;
  return code;
}

// Cohen-Sutherland on doubles against [xmin, xmax] x [ymin, ymax]; false when nothing is visible.
bool clip_to_window(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin, double xmax,
                    double ymax) {
  int c0 = outcode(x0, y0, xmin, ymin, xmax, ymax);
  int c1 = outcode(x1, y1, xmin, ymin, xmax, ymax);
  for (int guard = 0; guard < 8; ++guard) {
    if ((c0 | c1) == 0) return true;
    if (c0 & c1) return false;
    const int out = c0 ? c0 : c1;
    double x = 0, y = 0;
    if (out & 1) {
      y = y0 + (y1 - y0) * (xmin - x0) / (x1 - x0);
      x = xmin;
    } else if (out & 2) {
      y = y0 + (y1 - y0) * (xmax - x0) / (x1 - x0);
      x = xmax;
    } else if (out & 4) {
      x = x0 + (x1 - x0) * (ymin - y0) / (y1 - y0);
      y = ymin;
    } else {
      x = x0 + (x1 - x0) * (ymax - y0) / (y1 - y0);
      y = ymax;
    }
    if (out == c0) {
      x0 = x;
      y0 = y;
      c0 = outcode(x0, y0, xmin, ymin, xmax, ymax);
    } else {
      x1 = x;
      y1 = y;
      c1 = outcode(x1, y1, xmin, ymin, xmax, ymax);
    }
  }
  return (c0 | c1) == 0;
}

}  // namespace

void set_station_pen(int tool_number, core::DrawContext& dc) {
  const core::ToolRecord* tool = turret_tool(tool_number);
  plat::Color colour = tool ? tool->colour : core::env_settings().colours[core::kColourToolPath];
  // A tool in the work-area colour would punch invisible hits: it draws in the XOR colour instead.
  const plat::Color work_area = dc.pen.background_colour & 0xFFFFFF;
  if ((colour & 0xFFFFFF) == work_area) colour = ~work_area & 0xFFFFFF;
  dc.pen.pen_colour = colour;
}

void set_station_pen(const core::PathNode& node, core::DrawContext& dc) { set_station_pen(node.tool, dc); }

void set_tool_path_pen(core::DrawContext& dc) { dc.pen.pen_colour = core::env_settings().colours[core::kColourToolPath]; }

plat::IRect cursor_box(int x, int y) {
  return {x - kCursorArm, y - kCursorArm, x + kCursorArm + 1, y + kCursorArm + 1};
}

void draw_cursor_cross(int x, int y, core::DrawContext& dc) {
  plat::DcToolSaver saver(dc.device());
  core::set_xor_raster_mode(dc);
  dc.device().select_pen(plat::Pen{plat::PenStyle::Solid, 1, core::env_settings().xor_colour & 0xFFFFFF});
  dc.device().move_to(x - kCursorArm, y - kCursorArm);
  dc.device().line_to(x + kCursorArm, y + kCursorArm);
  dc.device().move_to(x + kCursorArm, y - kCursorArm);
  dc.device().line_to(x - kCursorArm, y + kCursorArm);
}

void show_tool_cursor(int x, int y, core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  if (s.cursor_shown) return;
  // The arms reach 10 pixels; a cross wholly outside the window is left undrawn.
  const plat::IRect window = device_window(dc.view);
  const plat::IRect reach{window.left - kCursorArm, window.top - kCursorArm, window.right + kCursorArm,
                          window.bottom + kCursorArm};
  if (!reach.contains(x, y)) return;
  s.cursor_x = x;
  s.cursor_y = y;
  draw_cursor_cross(x, y, dc);
  s.cursor_shown = 1;
}

void hide_tool_cursor(core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  if (!s.cursor_shown) return;
  draw_cursor_cross(s.cursor_x, s.cursor_y, dc);
  s.cursor_shown = 0;
}

void draw_move_end(double x, double y, core::DrawContext& dc) {
  hide_tool_cursor(dc);
  show_tool_cursor(core::world_to_device_x(x, dc.view), core::world_to_device_y(y, dc.view), dc);
}

void clip_rapid_move(double x0, double y0, double x1, double y1, core::DrawContext& dc) {
  double dx0 = core::world_to_device_x(x0, dc.view), dy0 = core::world_to_device_y(y0, dc.view);
  double dx1 = core::world_to_device_x(x1, dc.view), dy1 = core::world_to_device_y(y1, dc.view);
  const plat::IRect w = device_window(dc.view);
  if (w.empty()) return;
  if (!clip_to_window(dx0, dy0, dx1, dy1, w.left, w.top, w.right - 1, w.bottom - 1)) return;
  animate_rapid_move(static_cast<int>(dx0), static_cast<int>(dy0), static_cast<int>(dx1), static_cast<int>(dy1), dc);
}

void flush_frame(core::DrawContext& dc) {
  const plat::IRect window = device_window(dc.view);
  if (!window.empty()) simulation_host().flush_view(window);
}

// The pixels of a rapid move from one end to the other, one step along the longer axis at a time
// (Bresenham), in 64 bits so that far ends never overflow.
namespace {
struct PixelWalk {
  PixelWalk(int x0, int y0, int x1, int y1) : x(x0), y(y0) {
    const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
    sx = dx < 0 ? -1 : 1;
    sy = dy < 0 ? -1 : 1;
    const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    x_major = adx >= ady;
    major = x_major ? adx : ady;
    minor = x_major ? ady : adx;
    half = major >> 1;
  }
  void step() {
    error += minor;
    if (x_major) x += sx;
    else y += sy;
    if (error > half) {
      error -= major;
      if (x_major) y += sy;
      else x += sx;
    }
  }
  int x, y;
  int sx = 1, sy = 1;
  bool x_major = true;
  std::int64_t major = 0, minor = 0, half = 0, error = 0;
};
}  // namespace

// The rapid move at delay 0: the same trail pixels into the back buffer, but the cursor is shown
// and the screen brought up to date only when a display frame is due; no eye sees the rest. The
// move leaves the cursor hidden: the run shows it at the node when the next frame comes.
void sweep_rapid_move(int x0, int y0, int x1, int y1, core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  SimulationHost& host = simulation_host();
  PixelWalk walk(x0, y0, x1, y1);
  const plat::Color rapid = core::env_settings().colours[core::kColourRapidMove];
  hide_tool_cursor(dc);
  if (s.show_rapid_path == 1) dc.pen.pen_colour = rapid;
  for (std::int64_t i = 0; i <= walk.major; ++i) {
    if (s.show_rapid_path == 1) {
      dc.device().set_raster_mode(plat::RasterMode::Copy);
      dc.device().set_pixel(walk.x, walk.y, rapid);
    }
    if (i == walk.major) break;
    if (i % kPixelsPerFrameQuestion == kPixelsPerFrameQuestion - 1 && host.frame_due()) {
      show_tool_cursor(walk.x, walk.y, dc);
      flush_frame(dc);
      hide_tool_cursor(dc);
      s.frame_pump_owed = 1;
    }
    walk.step();
  }
}

void animate_rapid_move(int x0, int y0, int x1, int y1, core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  if (s.delay <= 0) {
    sweep_rapid_move(x0, y0, x1, y1, dc);
    return;
  }
  SimulationHost& host = simulation_host();
  PixelWalk walk(x0, y0, x1, y1);
  const plat::Color rapid = core::env_settings().colours[core::kColourRapidMove];
  for (std::int64_t i = 0; i <= walk.major; ++i) {
    plat::IRect changed = cursor_box(walk.x, walk.y);
    if (s.cursor_shown) changed = unite(changed, cursor_box(s.cursor_x, s.cursor_y));
    hide_tool_cursor(dc);
    if (s.show_rapid_path == 1) {
      dc.device().set_raster_mode(plat::RasterMode::Copy);
      dc.pen.pen_colour = rapid;
      dc.device().set_pixel(walk.x, walk.y, rapid);
    }
    show_tool_cursor(walk.x, walk.y, dc);
    if (overlaps(changed, device_window(dc.view))) host.flush_view(changed);
    delay_loop(s.delay);
    walk.step();
  }
}

void delay_loop(int n) {
  if (n <= 0) return;
  simulation_host().wait_on_clock(std::min(n, kDelayMax) * kDelayUnitMicroseconds);
}

void speed_up_rapid_moves() {
  SimulationState& s = simulation_state();
  if (!s.simulating) return;
  s.delay = s.delay < 6 ? 0 : s.delay - kDelayStep;
}

void slow_down_rapid_moves() {
  SimulationState& s = simulation_state();
  if (!s.simulating) return;
  if (s.delay < kDelayMax) s.delay += kDelayStep;
}

}  // namespace sim
