// Reading "rund.mnu" and starting the suite's other programs from the mode menu.
#include "simulator/app/mode_menu.h"

#include <filesystem>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/menu_lines.h"
#include "core/support/switches.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "simulator/app/command_line.h"
#include "simulator/document/nc_document.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"

namespace sim {
namespace {

constexpr const char* kNotFound = "找不到";

using core::is_blank;

int to_int(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000) value = value * 10 + (text[i++] - '0');
  return static_cast<int>(negative ? -value : value);
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string cut(std::string_view text, std::size_t max_bytes) { return std::string(plat::cp950_cut(text, max_bytes)); }

// One entry line; true when it had a menu text. Only these options take a value; the scan goes on
// right after any other.
bool parse_entry_line(std::string_view line, ModeMenuEntry& entry) {
  bool named = false;
  for (const core::MenuOption& option : core::menu_options(line, std::string_view("nifpmde"))) {
    switch (option.letter) {
      case 'n':
        entry.name = cut(option.value, kModeNameMax);
        named = true;
        break;
      case 'i':
        entry.action = to_int(option.value);
        break;
      case 'f':
        entry.program = cut(trim_blanks(option.value), kModeProgramMax);
        break;
      case 'p':
        entry.path = cut(trim_blanks(option.value), kModeProgramMax);
        entry.flags |= kModeFlagP;
        break;
      case 'm': {
        const int m = to_int(option.value);
        if (m >= 1 && m <= 15) entry.flags = (entry.flags & ~0xF0) | (m << 4);
        break;
      }
      case 'w':
        entry.flags |= kModeFlagW;
        break;
      case 'd':
        entry.flags |= kModeFlagD;
        break;
      case 'g':
        entry.flags |= kModeFlagG;
        break;
      case 'e':
        entry.flags |= kModeFlagE;
        break;
      default:
        break;
    }
  }
  return named;
}

// The document's file name without folder and extension.
std::string document_name() {
  const DocumentState& doc = document_state();
  if (!doc.has_file || doc.path.empty()) return "untitle";
  return std::filesystem::path(doc.path).stem().string();
}

}  // namespace

ModeMenu& mode_menu() { return plat::state<ModeMenu>(); }

int read_mode_menu_bytes(std::string_view bytes, ModeMenu& menu) {
  menu.entries.clear();
  // rund takes every line as it stands: no comments, no end mark, no trimming.
  const auto lines = core::menu_file_lines(bytes, core::MenuLineRules{});
  if (!lines) return 0;
  for (const std::string& line : *lines) {
    if (static_cast<int>(menu.entries.size()) >= kMaxModeEntries) break;
    ModeMenuEntry entry;
    if (parse_entry_line(line, entry)) menu.entries.push_back(std::move(entry));
  }
  return static_cast<int>(menu.entries.size());
}

int read_mode_menu(const std::string& path) {
  ModeMenu& menu = mode_menu();
  menu.entries.clear();
  std::string bytes;
  if (!plat::read_file(plat::map_path(path), bytes)) return 0;
  return read_mode_menu_bytes(bytes, menu);
}

std::vector<ModeMenuItem> mode_menu_items() {
  std::vector<ModeMenuItem> items;
  const auto& entries = mode_menu().entries;
  for (std::size_t i = 0; i < entries.size() && static_cast<int>(i) < kModeCommandCount; ++i) {
    ModeMenuItem item;
    item.separator = entries[i].action == kModeActionSeparator;
    item.command_id = kCmdModeFirst + static_cast<int>(i);
    if (!item.separator) item.text = plat::cp950_to_utf8(entries[i].name);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<std::string> build_mode_arguments(const ModeMenuEntry& entry) {
  const core::EnvSettings& env = core::env_settings();
  std::vector<std::string> args;
  args.push_back("-F" + plat::join_path(core::home_folder(), "rund"));
  if (entry.flags & kModeFlagW) args.push_back("-W" + env.data_folder);
  if (entry.m_value() != 0) args.push_back("-M" + std::to_string(entry.m_value()));
  if (entry.flags & kModeFlagP) args.push_back("-P" + plat::cp950_to_utf8(entry.path));
  args.push_back("-LNAME:" + document_name());
  args.push_back("-C" + std::to_string(program_arguments().launch_code));
  return args;
}

int launch_mode_program(int index, const std::function<bool()>& close_main_window) {
  if (simulation_state().simulating == 1) {
    end_simulation();
    core::beep_tone();
    return 0;
  }
  const auto& entries = mode_menu().entries;
  if (index < 0 || index >= static_cast<int>(entries.size())) return 0;
  const ModeMenuEntry& entry = entries[index];
  if (entry.action == kModeActionClose) return close_main_window && close_main_window() ? 1 : 0;
  if (entry.action != kModeActionLaunch) return 0;

  // Program paths in the menu are relative to the home folder, written the old way or the new.
  const std::string written = plat::cp950_to_utf8(entry.program);
  const std::string program = written.empty() ? std::string() : plat::map_path(written, core::home_folder());
  if (program.empty() || !plat::file_exists(program)) {
    core::show_error(std::string(kNotFound) + " " + written);
    return 0;
  }
  plat::ProcessRequest request;
  request.program = program;
  request.args = build_mode_arguments(entry);
  // The program runs in the home folder this one runs in, where the suite's files are.
  request.working_dir = core::home_folder();
  if (!close_main_window || !close_main_window()) return 0;
  // The window is gone by now; a start that fails is still told, with the same box.
  if (!plat::start_detached(request)) core::show_error(std::string(kNotFound) + " " + written);
  return 1;
}

}  // namespace sim
