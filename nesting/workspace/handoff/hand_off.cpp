// The switches of a hand-off, the argument file and the start of the other program.
#include "nesting/workspace/handoff/hand_off.h"

#include <filesystem>

#include "nesting/engine/support/nest_messages.h"
#include "platform/files.h"
#include "platform/process.h"

namespace nest {
namespace {

bool can_quote(std::string_view value) { return value.find_first_of("\"\r\n") == std::string_view::npos; }

std::string in_quotes(std::string_view value) {
  std::string quoted = "\"";
  quoted += value;
  quoted += '"';
  return quoted;
}

}  // namespace

std::optional<std::vector<std::string>> build_hand_off_switches(const ModeEntry& entry, const HandOffContext& context) {
  const bool with_data = context.own_code == 0 && context.sheet_nest_count > 0 && entry.data;
  const std::string nest_path = temp_nest_path(context.program_folder);
  if (!can_quote(context.document_name)) return std::nullopt;
  if (entry.work_folder && !can_quote(context.work_folder)) return std::nullopt;
  if (with_data && !can_quote(nest_path)) return std::nullopt;
  // -M is handed over bare: a line end in it would split the argument file's line.
  if (entry.has_m && entry.m_value.find_first_of("\r\n") != std::string::npos) return std::nullopt;

  std::vector<std::string> switches;
  if (entry.work_folder) switches.push_back("-W" + in_quotes(context.work_folder));
  if (entry.has_m) switches.push_back("-M" + entry.m_value);
  if (!context.document_name.empty()) switches.push_back("-LNAME:" + in_quotes(context.document_name));
  if (with_data) {
    switches.push_back("-D" + in_quotes(nest_path));
    switches.push_back("-S" + std::to_string(context.sheet_index));
  }
  switches.push_back("-C" + std::to_string(context.own_code));
  return switches;
}

std::string argument_file_text(const std::vector<std::string>& switches) {
  std::string text;
  for (const auto& s : switches)
    if (s.rfind("-LNAME:", 0) == 0) text += s + "\n";
  for (const auto& s : switches)
    if (s.rfind("-LNAME:", 0) != 0) text += s + "\n";
  return text;
}

std::string temp_nest_path(const std::string& program_folder) {
  return plat::join_path(program_folder, kTempNestName);
}

int launch_mode_program(int n, const HandOffContext& context, const HandOffHooks& hooks) {
  const ModeMenuTable& table = mode_menu_table();
  if (n < 1 || n > static_cast<int>(table.lines.size())) {
    beep();
    return 0;
  }
  const ModeEntry entry = parse_mode_entry(table.lines[n - 1]);
  if (!entry.has_program) return 0;
  // Program paths in the menu are relative to the program folder, written the old way or the new.
  const std::string program =
      entry.program.empty() ? std::string() : plat::map_path(entry.program, context.program_folder);
  if (program.empty() || !plat::file_exists(program)) {
    show_file_not_found(entry.program);
    return 0;
  }

  HandOffContext own = context;
  if (entry.work_folder) {
    // A work folder that is not there any more hands over the program folder.
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(context.work_folder, ec);
    own.work_folder = ec || !plat::dir_exists(canonical.string()) ? context.program_folder : canonical.string();
  }
  const auto switches = build_hand_off_switches(entry, own);
  if (!switches) {
    beep();
    return 0;
  }
  std::vector<std::string> args = *switches;
  if (entry.argument_file) {
    const std::string arg_path = plat::join_path(context.program_folder, kArgumentFileName);
    if (!can_quote(arg_path) || !plat::write_file_atomic(arg_path, argument_file_text(*switches))) return 0;
    args = {"-E" + in_quotes(arg_path)};
  }

  if (!hooks.close_for_hand_off || !hooks.close_for_hand_off()) return 0;
  plat::ProcessRequest request;
  request.program = program;
  request.args = std::move(args);
  // The program runs in the home folder this one runs in, where the suite's files are.
  request.working_dir = context.program_folder;
  // The window is gone: a start that fails has nobody left to tell.
  return plat::start_detached(request) ? 1 : 0;
}

}  // namespace nest
