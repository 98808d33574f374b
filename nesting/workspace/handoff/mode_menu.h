// "KLoma.mnu": the nesting program's mode menu, its entry lines and the items of "模式(&M)".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_ids.h"

namespace nest {

constexpr std::string_view kModeMenuFileName = "KLoma.mnu";

// Entry n (from 1) belongs to command 32866 + n; only 32867-32886 exist, so 20 entries are read
// and any further ones are ignored.
constexpr int kCmdModeBase = 32866;
constexpr int kCmdModeFirst = 32867;
constexpr int kMaxModeEntries = 20;
constexpr int kCmdExit = plat::cmd::kAppExit;  // "結束"
constexpr int kCmdModeNothing = 32866; // kind 3: an item that does nothing
constexpr int kCmdModeButton1 = 32897; // "圖形編輯": entry 1
constexpr int kCmdModeButton2 = 32898; // "排刀加工": entry 2
constexpr int kMsgModeMenu = 40100;    // "模式(&M)"

constexpr std::size_t kModeLineMax = 159;
constexpr std::size_t kModeTextMax = 79;
constexpr std::size_t kModeProgramMax = 260;
constexpr std::size_t kModeMValueMax = 67;

// The trimmed entry lines in file order (CP950 bytes).
struct ModeMenuTable {
  std::vector<std::string> lines;
};
ModeMenuTable& mode_menu_table();

// One entry's options as the hand-off reads them; an option counts only at an item's start and
// the first of each letter counts.
struct ModeEntry {
  bool has_text = false;     // "-n" followed by a ','
  std::string text;          // at most 79 bytes
  bool has_kind = false;     // "-i"
  int kind = 0;
  bool has_program = false;  // "-f"
  std::string program;       // at most 260 bytes, as written
  bool argument_file = false;  // "-e"
  bool work_folder = false;    // "-w"
  bool has_m = false;          // "-m"
  std::string m_value;         // at most 67 bytes
  bool data = false;           // "-d"
};
ModeEntry parse_mode_entry(std::string_view line);

// Reads the file (host path) into mode_menu_table(): 1 when the header matched (entries may be
// none), 0 when the file is missing or its first line is no header.
int read_mode_menu_file(const std::string& path);
// The same over the file's bytes.
int read_mode_menu_bytes(std::string_view bytes, ModeMenuTable& table);

// An item of the mode popup; command id 0 is a separator.
struct ModeMenuItem {
  int command_id = 0;
  std::string text;  // CP950 bytes as the file gives them
};
// The items, in entry order: kind 0 the exit command, 1 and 2 the entry's own id 32867 + k
// (k its place among all entries), 3 an id that does nothing, 99 a separator, any other kind
// that command id. An entry without "-n" text or "-i" gets no item; its place still counts.
std::vector<ModeMenuItem> build_mode_menu_items(const ModeMenuTable& table);

// The entry a mode command starts (1-based), or 0: 32867-32886 give their own entry, the mode
// toolbar's buttons entries 1 and 2.
int mode_entry_of_command(int command_id);

}  // namespace nest
