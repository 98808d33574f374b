// The simulator's command line: the argument list (or the -E response file) and the switches it
// acts on at start-up (-W data folder, -LNAME: program to open, -C launch code).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/switches.h"

namespace sim {

using core::kMaxArguments;
using core::ProgramArguments;
using core::program_arguments;

// Builds program_arguments() from main's argv and returns the count (core::read_command_line):
// argument-file lines are kept whole; an empty argv gives the program's name alone.
int read_command_line(const std::vector<std::string>& argv);
int read_command_line(int argc, const char* const* argv);

// The mode commands are enabled when there are two or more arguments and entry 1 begins with '-'.
bool mode_commands_enabled();

// What the switches of an argument list say; a switch counts only at the start of a word.
struct SwitchValues {
  std::optional<std::string> data_folder;  // -W, the last one counts
  std::optional<std::string> lname;        // -LNAME:
  std::optional<int> launch_code;          // -C
};
SwitchValues parse_switches(const std::vector<std::string>& args);

struct SwitchHooks {
  std::function<void()> clear_modified;                       // the editor's modified flag
  std::function<int(const std::string& host_path)> open_document;  // as File Open does
};

// CRundApp::ProcessSwitches, run at the end of start-up when there are two or more arguments:
// -C becomes the launch code; -W (when that folder exists) the working data folder and the
// current folder; the modified flag is cleared; an -LNAME: name opens "<data folder>/<name>.<ext>"
// (the extension of the remembered NC filter) when that file exists. Nothing is reported.
void process_switches(const SwitchHooks& hooks);

}  // namespace sim
