// The argument list, the -E response file and the start-up switches -W, -LNAME: and -C.
#include "simulator/app/command_line.h"

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/switches.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "simulator/document/nc_document.h"

namespace sim {
namespace {

using core::next_blank;
using core::skip_blanks;
constexpr auto read_text_value = core::read_switch_value;
constexpr auto read_int_value = core::read_switch_int;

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

}  // namespace

int read_command_line(const std::vector<std::string>& argv) {
  return core::read_command_line(argv, {.own_name = "rund"});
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
