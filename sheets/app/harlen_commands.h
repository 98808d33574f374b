// The instruction-sheet program's commands in one table: each id with its menu text, the popup of
// menu 128 that offers it, its place on toolbar 128 and its key; and the ids of its bars.
#pragma once
#include <string>
#include <vector>

#include "platform/command_ids.h"

namespace sheets {

constexpr int kCmdSheetDrawing = 31001;    // a new sheet from a 2D drawing
constexpr int kCmdSheetProcesses = 31002;  // the sheet data dialog
constexpr int kCmdSheetSettings = 31003;   // the settings, behind the password
constexpr int kCmdCustomize = 31101;
constexpr int kCmdUserToolbarFirst = 31102;
constexpr int kCmdUserToolbarLast = 31111;
constexpr int kToolbarMain = 128;          // also the command that shows or hides it (menu 131)

struct HarlenCommand {
  int id = 0;
  std::string text;      // UTF-8: '&' marks the mnemonic, a tab the key text
  std::string popup;     // popup of menu 128; empty: none
  bool separator_before = false;
  std::string shortcut;  // "Ctrl+O"; empty: none
  bool checkable = false;
};

// Every command of the main window, in menu order.
const std::vector<HarlenCommand>& harlen_commands();
const HarlenCommand* find_harlen_command(int id);
// Popups of menu 128 in menu-bar order.
std::vector<std::string> harlen_menu_popups();
// The buttons of toolbar 128 in order (0 a separator).
const std::vector<int>& main_toolbar_buttons();
// The text of a command without its mnemonic mark and key text (menu_label_text of its item), for
// tooltips and the customisation lists.
std::string plain_command_text(int id);

}  // namespace sheets
