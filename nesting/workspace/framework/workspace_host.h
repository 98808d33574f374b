// The places where kloma's commands and document call into the windows around them: the view's
// mouse capture, the prompt after a snap-mode choice, what the router and the view commands do to
// the view (repaint, scroll, windows, toggles, dialogs, mode programs), the recent-file list and the
// whole sheet after a sheet change. The view installs its implementation; the defaults do nothing,
// so commands and the document run alone in tests.
#pragma once
#include <string>

#include "nesting/workspace/framework/view_history.h"

namespace nest {

class WorkspaceHost {
 public:
  virtual ~WorkspaceHost() = default;
  // The mouse is captured and the cursor kept in the view while a command drags; then released.
  virtual void capture_cursor() {}
  virtual void release_capture() {}
  // The active command's prompt is written again (a snap mode was chosen).
  virtual void refresh_prompt() {}
  // The picture is drawn again at the next paint (a suspended command resumes after it).
  virtual void repaint() {}
  // The scroll bars go to the middle of their range.
  virtual void center_scroll_position() {}
  // The whole sheet with its margin; without a view the view history's base window.
  virtual ViewWindow sheet_view();
  // The view window := this window.
  virtual void show_window(const ViewWindow& /*window*/) {}
  virtual void toggle_coordinates() {}  // 32795
  virtual void toggle_part_view() {}    // 32796
  virtual void toggle_sequence() {}     // 32800
  virtual void settings_dialog(int /*id*/) {}  // 32801, 32803-32805, 32865
  virtual void function_key_dialog() {}        // 32887
  virtual void launch_mode(int /*entry*/) {}   // a mode-menu entry, from 1
  // A path enters the recent-file list (Open, Save As).
  virtual void add_recent_file(const std::string& /*path*/) {}
  // The view window := the current sheet, as a sheet change does.
  virtual void show_whole_sheet() {}
};

WorkspaceHost& workspace_host();
WorkspaceHost* set_workspace_host(WorkspaceHost* host);  // not owned; nullptr restores the defaults

}  // namespace nest
