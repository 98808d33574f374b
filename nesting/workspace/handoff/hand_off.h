// Handing the current work to another program of the suite: the switches it receives, the
// argument file "KLoma.arg" and the start after the nesting program has closed.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nesting/workspace/handoff/mode_menu.h"

namespace nest {

constexpr std::string_view kArgumentFileName = "KLoma.arg";
constexpr std::string_view kTempNestName = "########.kpf";

// What a hand-off passes on besides the entry's own options.
struct HandOffContext {
  std::string document_name;  // CP950 bytes; empty: no -LNAME:
  std::string work_folder;    // host path, as the running program keeps it
  std::string program_folder; // host path of the nesting program's folder
  int own_code = -1;          // this program's own -C, -1 without one
  int sheet_nest_count = 0;   // nests on the current sheet
  int sheet_index = 0;        // the current sheet's place in the sheet list, from 0
};

// The switches in the command line's order: -W"work folder" (-w), -M<text> (-m),
// -LNAME:"name" (a name), -D"temporary nest" and -S<sheet> (own code 0, nests on the sheet and
// -d), -C<own code>. None when a quoted value holds a double quote, a CR or an LF: the receiving
// program would read the rest as switches of its own.
std::optional<std::vector<std::string>> build_hand_off_switches(const ModeEntry& entry, const HandOffContext& context);

// The argument file's bytes: the same switches, -LNAME: first, each on a line ended by LF.
std::string argument_file_text(const std::vector<std::string>& switches);

// The temporary nest file the hand-off writes: "########.kpf" in the program folder.
std::string temp_nest_path(const std::string& program_folder);

struct HandOffHooks {
  // Sends the close with the hand-off pending (the close writes the temporary nest file and asks
  // nothing); true when the window closed.
  std::function<bool()> close_for_hand_off;
};

// Starts the program of mode-menu entry n (from 1). No such entry: a beep. No "-f": nothing. A
// program that does not exist: "找不到檔案 <path>". A value that cannot be handed over: a beep and
// nothing closes. With "-e" the switches go to "KLoma.arg" (written whole or not at all; a failed
// write does nothing more) and the program receives -E"<its path>". Then the window closes; only
// when it did, the program starts detached in the home folder with one argument per switch.
// Returns 1 when the program was started, 0 otherwise.
int launch_mode_program(int n, const HandOffContext& context, const HandOffHooks& hooks);

}  // namespace nest
