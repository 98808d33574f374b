// The nesting program's command line: its argument list (or "KLoma.arg" named by -E) and the
// start-up switches -W, -LNAME:, -D and -C.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/support/switches.h"

namespace nest {

constexpr int kMaxArguments = 20;

// Argument 0 is the program's own name; each switch is one argument (-W/shop/data or -W"/a b").
struct ProgramArguments {
  std::vector<std::string> args;  // at most 20
  int count() const { return static_cast<int>(args.size()); }
};
ProgramArguments& program_arguments();

// Builds program_arguments() from main's argv and returns the count. An argument after the
// program's own that begins with -E names the argument file: its lines (LF ends one, trailing CR
// and LF dropped, empty lines skipped, at most 254 bytes) become the arguments after argument 0;
// a file that cannot be read gives none at all. Arguments beyond 20 are ignored.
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
