// The nesting view's own records and the plain rules behind its input: start-up data, the
// cursor, rubber band, pan and wheel records, the coordinate read-out text, the zoom windows and
// the check marks and enabling of the commands the view decides.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/workspace/commands/view_history.h"

namespace nest {

// Scroll sizes of the view, in device units: total, page and line.
constexpr int kScrollTotalX = 24000;
constexpr int kScrollTotalY = 16000;
constexpr int kScrollPageX = 240;
constexpr int kScrollPageY = 160;
constexpr int kScrollLineX = 48;
constexpr int kScrollLineY = 32;

// Two middle presses closer than this are a double press (zoom to the nests' extent).
constexpr std::int64_t kMiddleDoubleMs = 500;
// Wheel notches closer than this to the one before push no view of their own.
constexpr std::int64_t kWheelGroupMs = 1000;
// A zoom step whose window is narrower or lower than the first, or wider or higher than the second,
// is refused.
constexpr double kZoomMinSize = 0.001;
constexpr double kZoomMaxSize = 10000000.0;

// The status pane the coordinate read-out is written to.
constexpr int kPaneCoordinates = 0;

// Virtual-key codes the commands receive as the last key.
enum ViewKey : int {
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
};

enum RubberBandMode : int { kRubberNone = 0, kRubberLine = 1, kRubberBox = 2 };

struct NestViewRecord {
  // The view's drawing context: device window, world window, pen, pick tolerance and cursor.
  NestDrawContext screen;
  bool coordinate_readout = true;
  plat::IPoint cursor_point;      // latest mouse point, device units
  plat::IPoint cross_hair_point;  // where the cross-hair is drawn
  int rubber_mode = kRubberNone;
  plat::IPoint rubber_start, rubber_end;
  bool panning = false;
  plat::IPoint pan_point;         // screen position at the last pan step
  std::optional<std::int64_t> last_middle_click;  // event time, ms; none after a double press
  std::optional<std::int64_t> last_wheel;
  // The last input point of the running command, from which the read-out measures.
  double last_point_x = 0, last_point_y = 0;
  int screen_width = 1920, screen_height = 1080;
  bool view_ready = false;
  bool scroll_sizes_set = false;  // the initial update has run
  // Start-up data.
  int code_switch = -1;           // the number after -C; -1 without one
  std::string program_folder;     // host path where the program's own files live
};
NestViewRecord& nest_view_record();

// The input point the read-out measures from; the command's last point becomes valid.
void set_last_input_point(double x, double y);
// The view's drawing context on the device a command event carries.
NestDrawContext& command_draw_context(plat::DeviceContext& dc);
// The cursor's world point as the view last saw it, rounded to the snap step while snapping.
core::Point2D cursor_world();
// A command event's point: the typed text (EV_TEXT; relative forms from the last input point) or
// the cursor's world point. 1 with the point, 0 for an empty text, -1 when the text is no point.
int command_input_point(int event, core::Point2D& p);
// Rubber band for the view to drag from the start point to the cursor: a command sets it.
void set_rubber_band(int mode, const plat::IPoint& start);

// Rewrites the active command's prompt: add the placement prompt, delete in its nest pick mode and
// move and copy in theirs the selection prompt, the others what they registered; nothing for a
// command without one. The view installs it as the workspace host's refresh_prompt.
void refresh_command_prompt();

// Start-up, before the window exists: the program folder is the current folder, where the
// settings, material list and hand-over file live. args as main gives them, argument 0 the
// program's own path.
void view_start_up(const std::vector<std::string>& args, int screen_width, int screen_height);
// Background and figure colours from the settings; a figure colour equal to the background
// becomes black, or white on a black background.
void settle_view_colours();
// The whole sheet with its margin as the base view, on the device window of the given size; the
// history emptied. Returns the base window.
ViewWindow show_base_view(int client_width, int client_height);
// Shows a window: fit, centre and pick tolerance.
void show_view_window(const ViewWindow& w);
// The view's current world window.
ViewWindow current_view_window();

// The read-out text for the cursor's world point.
std::string coordinate_readout_text(double x, double y);

// The wheel's new window about the world point: zoom in (factor 0.5) for a positive delta, out
// (2.0) otherwise; none when its width or height falls outside 0.001 .. 10000000.
std::optional<ViewWindow> wheel_zoom_window(const ViewWindow& current, double x, double y, int delta);
// F3's window: centred on the point, a quarter of the current width and height.
ViewWindow quick_zoom_window(const ViewWindow& current, double x, double y);

// Check mark and enabling of the view's commands; handled false for an id without a rule.
struct ViewCommandRule {
  bool handled = false;  // false: the view has no rule for the id
  bool enabled = true;
  bool checked = false;
};
ViewCommandRule view_command_rule(int id);

}  // namespace nest
