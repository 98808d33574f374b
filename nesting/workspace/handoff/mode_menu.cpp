// Reading "KLoma.mnu" and building the items of the mode popup.
#include "nesting/workspace/handoff/mode_menu.h"

#include "core/support/menu_lines.h"
#include "core/support/switches.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// Every stored text goes through plat::cp950_cut, so each field keeps within its byte limit.
std::string cut(std::string_view text, std::size_t max_bytes) { return std::string(plat::cp950_cut(text, max_bytes)); }

// A decimal number as the kind is written: blanks, an optional sign, the leading digits.
int to_int(std::string_view text) {
  // pos starts after the blanks, so read_switch_int reads the sign and digits from there.
  std::size_t pos = core::skip_blanks(text, 0);
  return core::read_switch_int(text, pos);
}

std::string_view skip_leading_blanks(std::string_view text) {
  // std::min keeps the removed prefix within the view, so an all-blank value becomes empty.
  text.remove_prefix(std::min(core::skip_blanks(text, 0), text.size()));
  return text;
}

}  // namespace

ModeMenuTable& mode_menu_table() { return plat::state<ModeMenuTable>(); }

ModeEntry parse_mode_entry(std::string_view line) {
  ModeEntry entry;
  // Only the first -n and the first -i count. -f and -m use their has_ flags for the same rule.
  // -e, -w and -d only set a flag, so repeating them has the same effect.
  bool seen_n = false, seen_i = false;
  for (const core::MenuOption& option : core::menu_options(line)) {
    switch (option.letter) {
      case 'n':
        if (seen_n) break;
        seen_n = true;
        // The text needs its closing ','; the last option of a line has none once it is trimmed.
        entry.has_text = option.comma_follows;
        // Without the comma, has_text stays false and build_mode_menu_items gives the entry no
        // item.
        if (entry.has_text) entry.text = cut(option.value, kModeTextMax);
        break;
      case 'i':
        if (seen_i) break;
        seen_i = true;
        entry.has_kind = true;
        entry.kind = to_int(option.value);
        break;
      case 'f':
        if (entry.has_program) break;
        entry.has_program = true;
        // Leading blanks are dropped before the cut, so the 260-byte limit counts from the first
        // non-blank byte.
        entry.program = cut(skip_leading_blanks(option.value), kModeProgramMax);
        break;
      case 'm':
        if (entry.has_m) break;
        entry.has_m = true;
        entry.m_value = cut(skip_leading_blanks(option.value), kModeMValueMax);
        break;
      case 'e':
        entry.argument_file = true;
        break;
      case 'w':
        entry.work_folder = true;
        break;
      case 'd':
        entry.data = true;
        break;
      default:
        break;
    }
  }
  return entry;
}

int read_mode_menu_bytes(std::string_view bytes, ModeMenuTable& table) {
  // The table is emptied first, so a 0 return never leaves lines from an earlier read.
  table.lines.clear();
  core::MenuLineRules rules;
  rules.line_max = kModeLineMax;
  rules.skip_leading_blanks = true;
  rules.semicolon_comments = true;
  rules.end_at_eof_mark = true;
  rules.trim_trailing = true;
  auto lines = core::menu_file_lines(bytes, rules);
  if (!lines) return 0;
  for (auto& line : *lines) {
    // Reading stops at kMaxModeEntries and still returns 1, so a longer file is accepted with its
    // first entries.
    if (static_cast<int>(table.lines.size()) >= kMaxModeEntries) break;
    table.lines.push_back(std::move(line));
  }
  return 1;
}

int read_mode_menu_file(const std::string& path) {
  ModeMenuTable& table = mode_menu_table();
  // The table is cleared before the file check, so a missing or unreadable file leaves it empty
  // and returns 0.
  table.lines.clear();
  std::string bytes;
  // Only a plain file: a device or a pipe named here would never end.
  if (!plat::file_exists(path) || !plat::read_file(path, bytes)) return 0;
  return read_mode_menu_bytes(bytes, table);
}

std::vector<ModeMenuItem> build_mode_menu_items(const ModeMenuTable& table) {
  std::vector<ModeMenuItem> items;
  // k counts every line, including lines that give no item, so an id stays tied to its line. For
  // example, line k = 4 gets 32867 + 4 = 32871 even when earlier lines were skipped.
  // mode_entry_of_command maps 32871 back to entry 5, which is table.lines[4].
  for (std::size_t k = 0; k < table.lines.size(); ++k) {
    const ModeEntry entry = parse_mode_entry(table.lines[k]);
    if (!entry.has_text || !entry.has_kind) continue;
    ModeMenuItem item;
    item.text = entry.text;
    switch (entry.kind) {
      case 0: item.command_id = kCmdExit; break;
      case 1:
      case 2: item.command_id = kCmdModeFirst + static_cast<int>(k); break;
      case 3: item.command_id = kCmdModeNothing; break;
      // Command id 0 with empty text marks a separator.
      case 99: item.command_id = 0; item.text.clear(); break;
      default: item.command_id = entry.kind; break;
    }
    items.push_back(std::move(item));
  }
  return items;
}

int mode_entry_of_command(int command_id) {
  // The entry is the id minus kCmdModeBase: 32867 gives 1 and 32886 gives 20.
  if (command_id >= kCmdModeFirst && command_id < kCmdModeFirst + kMaxModeEntries) return command_id - kCmdModeBase;
  if (command_id == kCmdModeButton1) return 1;
  if (command_id == kCmdModeButton2) return 2;
  return 0;
}

}  // namespace nest
