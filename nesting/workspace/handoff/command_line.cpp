// Reading the nesting program's arguments and its start-up switches.
#include "nesting/workspace/handoff/command_line.h"

#include "core/support/switches.h"
#include "platform/files.h"

namespace nest {
namespace {

constexpr std::size_t kArgumentLineMax = 254;

using core::switch_value;

}  // namespace

// Argument-file lines are cut at kArgumentLineMax bytes; everything else about the argument list
// is left to core::read_command_line.
int read_command_line(const std::vector<std::string>& argv) {
  return core::read_command_line(argv, {.max_line = kArgumentLineMax});
}

std::optional<std::string> parse_work_folder_switch(const std::vector<std::string>& args) {
  const auto value = switch_value(args, 1, "-W");
  if (!value || value->empty()) return std::nullopt;
  // The value is mapped to a host path before the folder check, so the check and the returned
  // folder both use the mapped form.
  const std::string host = plat::map_path(*value);
  if (!plat::dir_exists(host)) return std::nullopt;
  return host;
}

std::optional<std::string> parse_file_switch(const std::vector<std::string>& args) {
  auto value = switch_value(args, 1, "-D");
  if (!value || value->empty()) return std::nullopt;
  return value;
}

int parse_code_switch(const std::vector<std::string>& args) {
  // Argument 0 is skipped. The first argument in which core::find_switch finds -C decides the
  // result, and later arguments are not looked at.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const auto rest = core::find_switch(args[i], "-C");
    if (!rest) continue;
    std::size_t pos = 0;
    return core::read_switch_int(*rest, pos);
  }
  // -1 means no -C was given. It is kept apart from a -C whose number reads as 0.
  return -1;
}

}  // namespace nest
