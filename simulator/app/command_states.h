// Enable and check states of the main window's commands, computed from the program's state; the
// frame asks for them when a menu opens, after each command and when a run starts or ends.
#pragma once
#include <functional>

namespace sim {

struct CommandContext {
  bool simulating = false;          // a simulation is on
  bool run_active = false;          // a run loop is running or queued to start
  bool mode_commands_enabled = false;
  bool snap_command_active = false;  // a snap-aware drawing command is running
  int recent_file_count = 0;
  std::function<bool(int)> editor_can_do;    // the editor's own rule for its commands
  std::function<bool(int)> toolbar_visible;  // 128, 200 or a user toolbar
  std::function<bool(int)> toolbar_exists;   // a user toolbar 33301-33310
};

struct CommandState {
  bool enabled = false;
  bool checked = false;
};

// False for the ids of the view's range that have no command (32805, 32809): they stay disabled.
bool command_available(int command_id);

CommandState command_state(int command_id, const CommandContext& context);

// The editor's own commands (undo, clipboard, find, marks, syntax check, font).
bool is_editor_command(int command_id);

}  // namespace sim
