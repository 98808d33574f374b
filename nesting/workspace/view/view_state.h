// The nesting view's own records and the plain rules behind its input: start-up data, the
// cross-hair, pan and wheel records, the coordinate read-out text, the zoom windows and the check
// marks and enabling of the commands the view decides. What the view shares with its commands (its
// drawing context, the cursor, the rubber band) is the command framework's CommandView.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/view_history.h"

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

// The view's own records; what it shares with its commands (the drawing context, the cursor, the
// rubber band, the last input point) is the command framework's CommandView.
struct NestViewRecord {
  bool coordinate_readout = true;
  plat::IPoint cross_hair_point;  // where the cross-hair is drawn
  bool panning = false;
  plat::IPoint pan_point;         // screen position at the last pan step
  std::optional<std::int64_t> last_middle_click;  // event time, ms; none after a double press
  std::optional<std::int64_t> last_wheel;
  int screen_width = 1920, screen_height = 1080;
  bool view_ready = false;
  bool scroll_sizes_set = false;  // the initial update has run
  // Start-up data.
  int code_switch = -1;           // the number after -C; -1 without one
  std::string program_folder;     // host path where the program's own files live
};
NestViewRecord& nest_view_record();

// Rewrites the active command's prompt: add the placement prompt, delete in its nest pick mode and
// move and copy in theirs the selection prompt, the others what they registered; nothing for a
// command without one. The view installs it as the workspace host's refresh_prompt.
void refresh_command_prompt();

// Start-up, before the window exists: the program folder is the current folder, where the
// settings, material list and hand-over file live. args as main gives them, argument 0 the
// program's own path.
void view_start_up(const std::vector<std::string>& args, int screen_width, int screen_height);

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
