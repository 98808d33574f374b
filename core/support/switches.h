// Reading the suite's command lines: the argument list (or the argument file named by -E), switches
// at a word's start, quoted and plain values. Each program applies its own rules on top.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
std::size_t skip_blanks(std::string_view s, std::size_t pos);
std::size_t next_blank(std::string_view s, std::size_t pos);

// The text after the switch, or none: leading blanks and tabs of the argument are skipped and it
// must then begin with the switch text (letter case counts).
std::optional<std::string_view> find_switch(std::string_view arg, std::string_view switch_text);

// The length of the text between the first and the second double quote, copied into out (cut at
// max_bytes, never inside a two-byte character); 0 with out untouched when there are fewer than two.
std::size_t quoted_value(std::string_view text, std::string& out, std::size_t max_bytes = 255);

// A switch's text value at pos: between a pair of double quotes (pos goes on after the closing
// one), or unquoted the rest of the argument, since each switch is an argument of its own. An
// opening quote that never closes takes the rest without it.
std::string read_switch_value(std::string_view arg, std::size_t& pos);

// The value of the first argument from index first on that begins with the switch (after blanks),
// quotes removed; none when no argument does.
std::optional<std::string> switch_value(const std::vector<std::string>& args, std::size_t first,
                                        std::string_view switch_text);
// The -LNAME: value, looked for from argument 0 on.
std::optional<std::string> parse_lname_switch(const std::vector<std::string>& args);

// A decimal integer with an optional sign, saturated to 32 bits; pos goes on to the next blank.
int read_switch_int(std::string_view arg, std::size_t& pos);

// The argument file named by the first argument after argv[0] that begins with -E (its value,
// quoted or plain); none when no argument does. " -E" inside another value never counts.
std::optional<std::string> argument_file_name(const std::vector<std::string>& argv);

// The arguments an argument file holds: each line ending in LF, its trailing CR and LF removed,
// empty lines skipped, at most max_args lines. A line longer than max_line bytes is cut there
// (never inside a two-byte character) so that its rest can never pose as a switch of its own.
std::vector<std::string> argument_file_lines(std::string_view bytes, std::size_t max_args,
                                             std::size_t max_line = std::string_view::npos);

constexpr int kMaxArguments = 20;

// The arguments the program runs with, one record per process. Argument 0 is the program's own
// name; each switch is one argument (-W/shop/data, or -W"/a b" with the value quoted inside it).
struct ProgramArguments {
  std::vector<std::string> args;  // at most kMaxArguments
  int launch_code = 0;            // -C, as the program's start-up read it
  int count() const { return static_cast<int>(args.size()); }
};
ProgramArguments& program_arguments();

// What differs between the programs' command lines.
struct CommandLineRules {
  std::size_t max_line = std::string_view::npos;  // an argument-file line is cut there
  std::string_view own_name = {};  // argument 0 when argv is empty; empty: no arguments at all
};

// Builds program_arguments() from main's argv and returns the count; arguments beyond
// kMaxArguments are ignored. An argument after argv[0] that begins with -E names the argument
// file: its lines (argument_file_lines) become the arguments after argument 0; a file that cannot
// be read, or is no plain file, gives no arguments at all.
int read_command_line(const std::vector<std::string>& argv, const CommandLineRules& rules);

}  // namespace core
