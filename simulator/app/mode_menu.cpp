// Reading "rund.mnu" and starting the suite's other programs from the mode menu.
#include "simulator/app/mode_menu.h"

#include <filesystem>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"
#include "simulator/app/command_line.h"
#include "simulator/document/nc_document.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"

namespace sim {
namespace {

constexpr const char* kNotFound = "找不到";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A value runs to the next ',' or the line end (lines never hold their CR or LF here).
std::string_view read_value(std::string_view line, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < line.size() && line[pos] != ',') ++pos;
  return line.substr(start, pos - start);
}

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

// One entry line; true when it had a menu text. An option counts only at the start of a word
// (the line start, or after ',' or a blank), so a '-' inside a word or a comment opens nothing.
bool parse_entry_line(std::string_view line, ModeMenuEntry& entry) {
  bool named = false;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const bool word_start = pos == 0 || line[pos - 1] == ',' || is_blank(line[pos - 1]);
    if (line[pos] != '-' || !word_start || pos + 1 >= line.size()) {
      ++pos;
      continue;
    }
    const char letter = line[pos + 1];
    pos += 2;
    switch (letter) {
      case 'n':
        entry.name = cut(read_value(line, pos), kModeNameMax);
        named = true;
        break;
      case 'i':
        entry.action = to_int(read_value(line, pos));
        break;
      case 'f':
        entry.program = cut(trim_blanks(read_value(line, pos)), kModeProgramMax);
        break;
      case 'p':
        entry.path = cut(trim_blanks(read_value(line, pos)), kModeProgramMax);
        entry.flags |= kModeFlagP;
        break;
      case 'm': {
        const int m = to_int(read_value(line, pos));
        if (m >= 1 && m <= 15) entry.flags = (entry.flags & ~0xF0) | (m << 4);
        break;
      }
      case 'w':
        entry.flags |= kModeFlagW;
        break;
      case 'd':
        read_value(line, pos);
        entry.flags |= kModeFlagD;
        break;
      case 'g':
        entry.flags |= kModeFlagG;
        break;
      case 'e':
        read_value(line, pos);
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
  plat::LineReader reader{std::string(bytes)};
  std::string line;
  if (!reader.next(line) || line.compare(0, kModeMenuHeader.size(), kModeMenuHeader) != 0) return 0;
  while (static_cast<int>(menu.entries.size()) < kMaxModeEntries && reader.next(line)) {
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
  request.working_dir = std::filesystem::path(program).parent_path().string();
  if (!close_main_window || !close_main_window()) return 0;
  // The window is gone by now; a start that fails is still told, with the same box.
  if (!plat::start_detached(request)) core::show_error(std::string(kNotFound) + " " + written);
  return 1;
}

}  // namespace sim
