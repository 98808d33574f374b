// The view's command router for the ids 32771-32899: commands it starts, and the view settings,
// dialogs, snap modes and mode programs it runs at once through what the view installs.
#pragma once
#include <functional>

#include "nesting/workspace/commands/view_history.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct RouterHooks {
  std::function<void()> repaint;                       // mark the picture for a redraw at the next paint
  std::function<void()> center_scroll_position;        // scroll bars to the middle of their range
  std::function<ViewWindow()> sheet_view;              // the whole sheet with its margin
  std::function<void(const ViewWindow&)> show_window;  // the view window := this window
  std::function<void()> toggle_coordinates;            // 32795
  std::function<void()> toggle_part_view;              // 32796
  std::function<void()> toggle_sequence;               // 32800
  std::function<void(int id)> settings_dialog;         // 32801, 32803-32805, 32865
  std::function<void()> function_key_dialog;           // 32887
  std::function<void(int entry)> launch_mode;          // mode-menu entry from 1
};

// The hooks the view installs once; the router and the view commands (zoom window, previous view)
// act through them.
RouterHooks& view_hooks();

// OnCommandRange: ids outside 32771-32898 and those it does not list do nothing.
void on_command_range(int id, plat::DeviceContext& dc, const RouterHooks& hooks);

// The nests' extent with its margin pushed on the view history and shown, the scroll bars centred:
// 1, or 0 (nothing changed) for a sheet without nests.
int zoom_extent(const RouterHooks& view);
// The previous view: with a window pushed, the history steps back, its top is shown and the view
// repainted (a suspended command comes back there); with none nothing. No active command either way.
void zoom_previous_view(plat::DeviceContext& dc, const RouterHooks& view);

}  // namespace nest
