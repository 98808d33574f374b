// The argument list, the -E response file and the start-up switches -W, -LNAME: and -C.
#include "simulator/app/command_line.h"

#include <climits>
#include <cstdint>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "simulator/document/nc_document.h"

namespace sim {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view s, std::size_t pos) {
  while (pos < s.size() && is_blank(s[pos])) ++pos;
  return pos;
}

std::size_t next_blank(std::string_view s, std::size_t pos) {
  while (pos < s.size() && !is_blank(s[pos])) ++pos;
  return pos;
}

// A text value at pos: between a pair of double quotes (the scan goes on after the closing one),
// or, unquoted, the rest of the argument, since each switch is an argument of its own. An opening
// quote that never closes takes the rest without it.
std::string read_text_value(std::string_view arg, std::size_t& pos) {
  if (pos < arg.size() && arg[pos] == '"') {
    const std::size_t close = arg.find('"', pos + 1);
    if (close == std::string_view::npos) {
      std::string value(arg.substr(pos + 1));
      pos = arg.size();
      return value;
    }
    std::string value(arg.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    return value;
  }
  std::string value(arg.substr(pos));
  pos = arg.size();
  return value;
}

// A decimal integer with an optional sign (saturated to 32 bits); the rest of its word is skipped.
int read_int_value(std::string_view arg, std::size_t& pos) {
  bool negative = false;
  if (pos < arg.size() && (arg[pos] == '-' || arg[pos] == '+')) negative = arg[pos++] == '-';
  std::int64_t value = 0;
  while (pos < arg.size() && arg[pos] >= '0' && arg[pos] <= '9') {
    value = value * 10 + (arg[pos++] - '0');
    if (value > INT_MAX) value = static_cast<std::int64_t>(INT_MAX) + 1;
  }
  pos = next_blank(arg, pos);
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

// Acts on the switches of one argument. A '-' opens a switch only at the start of a word; a word
// that is no switch ends the argument, as a bare word always did.
void scan_argument(std::string_view arg, SwitchValues& values) {
  std::size_t pos = 0;
  for (;;) {
    pos = skip_blanks(arg, pos);
    if (pos >= arg.size()) return;
    if (arg[pos] != '-' || pos + 1 >= arg.size()) return;
    const char letter = arg[pos + 1];
    pos += 2;
    switch (letter) {
      case 'W':
        values.data_folder = read_text_value(arg, pos);
        break;
      case 'L':
        if (arg.substr(pos, 5) == "NAME:") {
          pos += 5;
          values.lname = read_text_value(arg, pos);
        } else {
          pos = next_blank(arg, pos);
        }
        break;
      case 'C':
        values.launch_code = read_int_value(arg, pos);
        break;
      case 'D':
      case 'F':
      case 'P':
      case 'E':
        read_text_value(arg, pos);
        break;
      case 'N':
      case 'M':
      case 'S':
        read_int_value(arg, pos);
        break;
      default:
        pos = next_blank(arg, pos);
        break;
    }
  }
}

// The response file named by an -E argument, or none.
std::optional<std::string> response_file_name(const std::vector<std::string>& argv) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    std::string_view arg = argv[i];
    std::size_t pos = skip_blanks(arg, 0);
    if (arg.substr(pos, 2) != "-E") continue;
    pos += 2;
    return read_text_value(arg, pos);
  }
  return std::nullopt;
}

}  // namespace

ProgramArguments& program_arguments() { return plat::state<ProgramArguments>(); }

int read_command_line(const std::vector<std::string>& argv) {
  ProgramArguments& pa = program_arguments();
  pa.args.clear();
  const std::string program = argv.empty() ? std::string("rund") : argv[0];
  if (const auto name = response_file_name(argv)) {
    // Only a plain file: a device or a pipe named here would never end.
    std::string bytes;
    const std::string host = name->empty() ? std::string() : plat::map_path(*name);
    if (host.empty() || !plat::file_exists(host) || !plat::read_file(host, bytes)) return 0;
    pa.args.push_back(program);
    std::size_t start = 0;
    while (start < bytes.size() && pa.count() < kMaxArguments) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(start, end - start);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      if (!line.empty()) pa.args.push_back(std::move(line));
      start = end + 1;
    }
    return pa.count();
  }
  for (const auto& arg : argv) {
    if (pa.count() >= kMaxArguments) break;
    pa.args.push_back(arg);
  }
  if (pa.args.empty()) pa.args.push_back(program);
  return pa.count();
}

int read_command_line(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return read_command_line(args);
}

bool mode_commands_enabled() {
  const ProgramArguments& pa = program_arguments();
  return pa.count() >= 2 && !pa.args[1].empty() && pa.args[1][0] == '-';
}

SwitchValues parse_switches(const std::vector<std::string>& args) {
  SwitchValues values;
  for (std::size_t i = 1; i < args.size(); ++i) scan_argument(args[i], values);
  return values;
}

void process_switches(const SwitchHooks& hooks) {
  ProgramArguments& pa = program_arguments();
  const SwitchValues values = parse_switches(pa.args);
  if (values.launch_code) pa.launch_code = *values.launch_code;
  core::EnvSettings& env = core::env_settings();
  if (values.data_folder && !values.data_folder->empty()) {
    // A folder that is not there would leave every later save failing: the old one stays.
    const std::string host = plat::map_path(*values.data_folder);
    if (plat::dir_exists(host) && core::change_directory(host) == 0) env.data_folder = host;
  }
  if (hooks.clear_modified) hooks.clear_modified();
  if (values.lname && !values.lname->empty()) {
    const std::string name = *values.lname + "." + get_nc_extension(env.nc_filter_index);
    const std::string path = plat::map_path(name, env.data_folder);
    if (plat::file_exists(path) && hooks.open_document) hooks.open_document(path);
  }
}

}  // namespace sim
