// Enable and check states of the main window's commands.
#include "simulator/app/command_states.h"

#include "simulator/ids/command_ids.h"

namespace sim {
namespace {

bool in_range(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

bool is_editor_command(int id) {
  switch (id) {
    case cmd::kEditUndo:
    case cmd::kEditCut:
    case cmd::kEditCopy:
    case cmd::kEditPaste:
    case cmd::kEditClear:
    case cmd::kEditSelectAll:
    case cmd::kEditFind:
    case cmd::kEditRepeat:
    case cmd::kEditReplace:
    case cmd::kSequenceNumber:
    case cmd::kGoToLine:
    case cmd::kMark:
    case cmd::kSyntaxCheck:
    case cmd::kFindNextError:
    case cmd::kFont:
      return true;
    default:
      return false;
  }
}

bool command_available(int id) {
  // View navigation and the query commands; 32805 and 32809 have no command.
  if (in_range(id, cmd::kZoomWindow, cmd::kRefresh)) return true;
  if (in_range(id, cmd::kMeasureDistance, cmd::kMeasureDistanceAlias)) return true;
  return !in_range(id, cmd::kViewRangeFirst, cmd::kViewRangeLast);
}

CommandState command_state(int id, const CommandContext& c) {
  CommandState s;
  if (!command_available(id)) return s;
  if (id == cmd::kToolbarSystem || id == cmd::kToolbarSnap) {
    s.enabled = true;
    s.checked = c.toolbar_visible && c.toolbar_visible(id);
    return s;
  }
  if (in_range(id, cmd::kUserToolbarFirst, cmd::kUserToolbarLast)) {
    s.enabled = c.toolbar_exists && c.toolbar_exists(id);
    s.checked = s.enabled && c.toolbar_visible && c.toolbar_visible(id);
    return s;
  }
  if (in_range(id, cmd::kSnapFirst, cmd::kSnapLast)) {
    s.enabled = c.snap_command_active;
    return s;
  }
  if (in_range(id, cmd::kModeFirst, cmd::kModeLast)) {
    s.enabled = c.mode_commands_enabled;
    return s;
  }
  if (in_range(id, cmd::kFileMru1, cmd::kFileMru1 + cmd::kRecentFileCount - 1)) {
    s.enabled = id - cmd::kFileMru1 < c.recent_file_count;
    return s;
  }
  if (is_editor_command(id)) {
    // The font changes the editor's look: not while the editor shows the run.
    if (id == cmd::kFont && c.simulating) return s;
    s.enabled = c.editor_can_do && c.editor_can_do(id);
    return s;
  }
  switch (id) {
    case cmd::kLocateHit:
      // Locate picks hits of the simulated program: only while a simulation is on.
      s.enabled = c.simulating;
      return s;
    case cmd::kFilePrint:
    case cmd::kFilePrintDirect:
    case cmd::kFilePrintPreview:
      // A run is never printed half drawn, nor its view taken over by a preview.
      s.enabled = !c.run_active;
      return s;
    case cmd::kFilePrintSetup:
      s.enabled = !c.run_active;
      return s;
    default:
      s.enabled = true;
      return s;
  }
}

}  // namespace sim
