// The nesting program's command line: its argument list (or "KLoma.arg" named by -E) and the
// start-up switches -W, -LNAME:, -D and -C.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/support/switches.h"

namespace nest {

using core::kMaxArguments;
using core::ProgramArguments;
using core::program_arguments;

// Builds program_arguments() from main's argv and returns the count (core::read_command_line):
// argument-file lines are cut at 254 bytes; an empty argv gives no arguments.
int read_command_line(const std::vector<std::string>& argv);

// The work folder of the first -W from argument 1 on whose value is not empty and names an
// existing folder (host path); none otherwise.
std::optional<std::string> parse_work_folder_switch(const std::vector<std::string>& args);
// The value of the first -LNAME: from argument 0 on (shared with harlen).
using core::parse_lname_switch;
// The value of the first -D from argument 1 on, when it is not empty.
std::optional<std::string> parse_file_switch(const std::vector<std::string>& args);
// The number after the first -C from argument 1 on (no digits give 0); -1 without one.
int parse_code_switch(const std::vector<std::string>& args);

}  // namespace nest
