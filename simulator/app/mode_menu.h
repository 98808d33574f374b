// The mode menu: the entries of "rund.mnu" and the launching of the suite's other programs from
// the mode commands 33000-33009.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/menu_lines.h"
#include "platform/process.h"

namespace sim {

constexpr const char* kModeMenuFile = "rund.mnu";
constexpr std::string_view kModeMenuHeader = core::kMenuFileHeader;

// The mode commands the frame routes; an entry whose command would lie beyond them is not read.
constexpr int kCmdModeFirst = 33000;
constexpr int kModeCommandCount = 10;
constexpr int kMaxModeEntries = kModeCommandCount;

constexpr std::size_t kModeNameMax = 49;     // bytes of a menu text
constexpr std::size_t kModeProgramMax = 79;  // bytes of a program path or -p text

// -i values.
constexpr int kModeActionClose = 0;
constexpr int kModeActionLaunch = 1;
constexpr int kModeActionSeparator = 99;

// Flag bits.
constexpr std::int32_t kModeFlagD = 0x1;
constexpr std::int32_t kModeFlagG = 0x2;
constexpr std::int32_t kModeFlagW = 0x4;
constexpr std::int32_t kModeFlagP = 0x8;
constexpr std::int32_t kModeFlagE = 0x100;

struct ModeMenuEntry {
  std::int32_t action = 0;   // -i
  std::int32_t flags = 0;    // -d -g -w -p -e, and the -m value in bits 4-7
  std::string name;          // -n, CP950 bytes, at most 49
  std::string program;       // -f, at most 79 bytes, as written (backslashes and all)
  std::string path;          // -p, at most 79 bytes
  int m_value() const { return (flags >> 4) & 0xF; }
};

struct ModeMenu {
  std::vector<ModeMenuEntry> entries;
};
ModeMenu& mode_menu();

// Reads "rund.mnu" (a host path; relative to the current folder) into mode_menu(): the number of
// entries. A missing file or a first line that does not begin with the header gives none.
int read_mode_menu(const std::string& path = kModeMenuFile);
// The same over a file's bytes.
int read_mode_menu_bytes(std::string_view bytes, ModeMenu& menu);

// One item of the mode popup, in entry order: a separator, or command 33000 + entry index.
struct ModeMenuItem {
  bool separator = false;
  int command_id = 0;
  std::string text;  // UTF-8
};
std::vector<ModeMenuItem> mode_menu_items();

// The switches a launch passes, one argument each: -F<home>/rund, -W<data folder> (-w),
// -M<m> (m not 0), -P<path> (-p), -LNAME:<document name> ("untitle" for an untitled document),
// -C<launch code>.
std::vector<std::string> build_mode_arguments(const ModeMenuEntry& entry);

// Mode command 33000 + entry: while a simulation is on it is ended with a beep and nothing else
// happens. Action 0 closes the main window through close_main_window (its normal close, with the
// save prompt). Action 1: a program that does not exist gives the error box "找不到 <path>" and
// nothing closes; otherwise close_main_window runs and, only when the window really closed (it
// returns true), the program starts detached in the home folder with build_mode_arguments.
// Returns 1 when the window was closed, 0 otherwise.
int launch_mode_program(int entry, const std::function<bool()>& close_main_window);

}  // namespace sim
