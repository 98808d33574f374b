// Fuzz target: the NC word reader, block checker and interpreter, and the passes over them, on any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/interpreter.h"
#include "core/nc/line_feed.h"
#include "core/nc/path_model.h"
#include "core/nc/word_reader.h"
#include "core/tooling/tool_data.h"
#include "simulator/editor/nc_passes.h"

namespace {

void set_up_once() {
  core::load_message_table();
  core::create_tool_lists();
  const char* types[] = {"RO", "SQ", "RE", "OB", ""};
  for (int t = 1; t <= 5; ++t) {
    core::ToolRecord* rec = core::new_tool_record();
    core::set_tool_name(*rec, std::to_string(t));
    core::set_tool_type_text(*rec, types[t - 1]);
    core::append_tool(*core::turret_list(), rec);
  }
  core::env_settings().clamp_positions = {300, 1000, 0, 0};
  // Small enough that a macro bomb ends quickly, large enough for real programs in the seeds.
  core::set_path_node_limit(20000);
}

// Every word must move the position forward and stay inside the line.
void read_line_checked(std::string_view line) {
  core::reset_block_words();
  std::string word;
  int pos = 0;
  for (;;) {
    int next = -1, start = -1;
    int r = core::read_nc_word(line, word, pos, next, &start);
    if (r <= 0) break;
    if (next <= pos || next > static_cast<int>(line.size()) || start < pos || start >= next) std::abort();
    if (word.size() > static_cast<std::size_t>(core::kNcWordMax)) std::abort();
    pos = next;
  }
  int strict = core::check_block_words(1);
  int loose = core::check_block_words(0);
  if (strict < 1 || strict > 11 || loose < 1 || loose > 11) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (set_up_once(), true);
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first byte picks the reader's two options.
  if (!text.empty()) {
    core::env_settings().check_decimal_point = text[0] & 1;
    core::env_settings().ignore_slash = (text[0] >> 1) & 1;
  }
  core::MemoryNcText nc(text);
  std::string line;
  for (int i = 0; i < nc.line_count(); ++i) {
    nc.read_line(i, line);
    read_line_checked(line);
  }
  sim::on_syntax_check(nc, {});
  core::interpret_program(nc);
  if (core::live_path_nodes() > core::path_node_limit()) std::abort();
  nc.set_caret(nc.line_count() > 1 ? 1 : 0, 0);
  sim::check_current_line(nc, {});
  sim::renumber_sequence(nc, {0, 10, 10, 4});
  core::clear_path_lists();
  core::reset_nc_interpreter();
  return 0;
}
