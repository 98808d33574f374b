// The zoom window and the previous view.
#include "nesting/workspace/commands/view_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/framework/router.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

constexpr const char* kFirstPointText = "第一點";
// A window smaller than this in device units zooms nothing.
constexpr int kZoomWindowMin = 3;

// The rubber box off the screen and out of the view's hands; the cursor free again.
void drop_box(NestDrawContext& c) {
  CommandView& v = command_view();
  if (command_state().step == kZoomSecondCorner && v.rubber_mode == kRubberBox) rubber_box(v.rubber_start, v.rubber_end, c);
  v.rubber_mode = kRubberNone;
  release_cursor_clip();
}

// The end of the zoom window: the command it suspended comes back at once, or with the repaint the
// view is about to make.
void end_zoom_window(plat::DeviceContext& dc, bool resume_now) {
  end_transparent_command(dc, resume_now);
  // Whatever came back runs on; only a zoom that ends alone shows the status line.
  if (command_state().active == 0) show_status_line();
}

void zoom_corner(const plat::IPoint& d, plat::DeviceContext& dc) {
  CommandState& s = command_state();
  CommandView& v = command_view();
  NestDrawContext& c = command_draw_context(dc);
  if (s.step == kZoomFirstCorner) {
    set_rubber_band(kRubberBox, d);
    rubber_box(d, d, c);
    s.step = kZoomSecondCorner;
    prompt_zoom_window();
    clip_cursor_to_view();
    return;
  }
  drop_box(c);
  const plat::IPoint a = v.rubber_start;
  v.rubber_end = d;
  if (std::abs(a.x - d.x) < kZoomWindowMin || std::abs(a.y - d.y) < kZoomWindowMin) {
    end_zoom_window(dc, true);
    return;
  }
  const GridRounding grid = nest_grid_rounding();
  const int left = std::min(a.x, d.x), right = std::max(a.x, d.x);
  const int top = std::min(a.y, d.y), bottom = std::max(a.y, d.y);
  const ViewWindow w{device_to_world_grid_x(left, c.view, grid), device_to_world_grid_y(bottom, c.view, grid),
                     device_to_world_grid_x(right, c.view, grid), device_to_world_grid_y(top, c.view, grid)};
  push_view_window(w);
  WorkspaceHost& view = workspace_host();
  view.show_window(w);
  view.repaint();
  // The repaint brings the suspended command back.
  end_zoom_window(dc, false);
}

}  // namespace

void prompt_zoom_window() {
  std::string text;
  menu_text_of_command(text, ID_DISPLAY_ZOOMIN);
  const std::string point = command_state().step == kZoomFirstCorner ? std::string(kFirstPointText) : nest_text(kMsgSecondPoint);
  set_prompt_utf8(text + " " + point + ": ");
  command_state().typed_input = true;
}

void cmd_display_zoomin(const CommandEvent& e) {
  CommandState& s = command_state();
  switch (e.code) {
    case EV_START:
      set_cursor_shape(kCursorCrossHair);
      s.step = kZoomFirstCorner;
      prompt_zoom_window();
      return;
    case EV_LBUTTON:
      zoom_corner(command_view().cursor_point, e.device);
      return;
    case EV_TEXT: {
      core::Point2D p;
      if (e.input_point(p) != 1) {
        beep();
        prompt_zoom_window();
        return;
      }
      const core::ViewTransform& v = command_view().screen.view;
      zoom_corner({core::world_to_device_x(p.x, v), core::world_to_device_y(p.y, v)}, e.device);
      return;
    }
    case EV_RBUTTON:
    case EV_ESCAPE:
      drop_box(e.context);
      end_zoom_window(e.device, true);
      return;
    case EV_SUSPEND:
      // The view repaints next, and the repaint resumes the command this one suspended.
      drop_box(e.context);
      end_zoom_window(e.device, false);
      return;
    case EV_END:
      // Another command starts: the suspended one ends as well, not only this one.
      drop_box(e.context);
      end_zoom_window(e.device, true);
      if (command_state().active != 0) dispatch_command_event(EV_END, e.device);
      return;
    default:
      return;
  }
}

void cmd_display_zoomout(const CommandEvent& e) {
  if (e.code == EV_START) zoom_previous_view(e.device, workspace_host());
}

}  // namespace nest
