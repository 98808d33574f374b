// The main window's commands in one table: each id with its menu text, the popup and toolbar that
// offer it, its key and how its enabling is decided; and the update rule applied to one entry.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "nesting/workspace/commands/command_ids.h"
#include "platform/command_ids.h"

namespace nest {

// Ids of the frame's own commands, bars and panes.
constexpr int kCmdCustomize = 33000;
constexpr int kCmdUserToolbarFirst = 33001;
constexpr int kCmdUserToolbarLast = 33010;
constexpr int kCmdToolbarPlaceholder = 33011;
constexpr int kCmdModeAuto = 32899;  // "自動排版": does nothing
constexpr int kToolbarFile = 171;
constexpr int kToolbarNest = 172;
constexpr int kToolbarDisplay = 173;
constexpr int kToolbarSnap = 174;
constexpr int kToolbarMode = 175;
constexpr int kPaneReadout = 0;
constexpr int kPaneSnap = 32901;
constexpr int kPaneGrid = 32902;
constexpr int kPaneOrthogonal = 32903;

// How a command's enabling is decided.
enum class CommandKind {
  Frame,     // the frame runs it: always enabled
  Dispatch,  // a command of the dispatcher: enabled while a handler is registered for `starts`
  View,      // the view's own action (zooms, toggles, snap modes, settings dialogs): the view's rule, else enabled
  Mode,      // a mode-menu entry or button: enabled when the program was started with -C
  Toolbar,   // shows or hides toolbar `id`: checked while it is visible
  Recent,    // a recent file: shown while the list holds it
};

struct FrameCommand {
  int id = 0;
  std::string text;       // UTF-8: '&' marks the mnemonic, a tab the key text
  std::string popup;      // top-level popup of the menu bar; empty: none
  std::string submenu;    // a submenu inside that popup; empty: the popup itself
  bool separator_before = false;
  int toolbar = 0;        // 171-175, 0 none
  std::string shortcut;   // a key sequence ("Ctrl+N"); function keys never are one
  CommandKind kind = CommandKind::Frame;
  int starts = 0;         // Dispatch: the command it starts (0: its own id)
  bool checkable = false;
};

// Every command the main window offers, in menu order (the popups in the order of first use).
const std::vector<FrameCommand>& frame_commands();
const FrameCommand* find_frame_command(int id);
// The buttons of toolbar 171-175 in order (0 is a separator).
std::vector<int> toolbar_buttons(int toolbar_id);
// The toolbars' titles (string resources 40203-40206 and 40217).
std::string toolbar_title(int toolbar_id);
// Top-level popups in menu-bar order.
std::vector<std::string> menu_popups();
// The text without mnemonic marks and key text, for tooltips and the customisation lists.
std::string plain_command_text(int id);

// What the update rule reads.
struct CommandContext {
  std::function<bool(int)> command_available;        // the dispatcher has a handler
  struct ViewState {
    bool handled = false;
    bool enabled = true;
    bool checked = false;
  };
  std::function<ViewState(int)> view_state;          // the view's rule for an id
  std::function<bool(int)> toolbar_visible;          // 171-175 and user toolbars
  std::function<bool(int)> user_toolbar_exists;
  bool started_with_code = false;                     // the program's -C switch was given
};

struct CommandUpdate {
  bool enabled = true;
  bool checked = false;
};
CommandUpdate frame_command_state(int id, const CommandContext& context);

}  // namespace nest
