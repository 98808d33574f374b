// Fuzz target for "KLoma.mnu": any bytes as the file, then the popup's items and, for each entry,
// the switches a hand-off would build.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nesting/workspace/handoff/hand_off.h"
#include "nesting/workspace/handoff/mode_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  nest::ModeMenuTable table;
  nest::read_mode_menu_bytes(bytes, table);
  // The table may hold at most kMaxModeEntries lines, and each popup item's text at most
  // kModeTextMax characters.
  if (table.lines.size() > static_cast<std::size_t>(nest::kMaxModeEntries)) __builtin_trap();
  const auto items = nest::build_mode_menu_items(table);
  for (const auto& item : items)
    if (item.text.size() > nest::kModeTextMax) __builtin_trap();
  // A fixed hand-off context, so the switches built depend only on the fuzzed entry.
  nest::HandOffContext context;
  context.document_name = "PART1";
  context.work_folder = "/shop/work";
  context.program_folder = "/opt/kloma";
  context.own_code = 0;
  context.sheet_nest_count = 1;
  for (const auto& line : table.lines) {
    const nest::ModeEntry entry = nest::parse_mode_entry(line);
    // The parsed program and M value of each entry must stay within their maximum lengths.
    if (entry.program.size() > nest::kModeProgramMax || entry.m_value.size() > nest::kModeMValueMax) __builtin_trap();
    // An entry that yields no switches is skipped; otherwise its switches are also turned into
    // argument-file text.
    if (const auto switches = nest::build_hand_off_switches(entry, context))
      nest::argument_file_text(*switches);
  }
  return 0;
}
