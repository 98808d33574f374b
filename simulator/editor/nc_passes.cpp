// The NC program passes: full and on-line syntax checks with their error lists, the run feed, and
// the renumbering of the N words.
#include "simulator/editor/nc_passes.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "core/messages/messages.h"
#include "core/nc/interpreter.h"
#include "core/nc/path_model.h"
#include "core/nc/word_reader.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace sim {
namespace {

// Checks the NC program text and renumbers its N words, reaching the lines, red error runs, caret
// and hidden selection only through core::NcText. The full check walks every line: it clears the
// line's old red runs and reads its words, and it tests each T number against the turret and each
// G code. When every word passed and the reader reached the line end, it then applies the block
// rules. Failures go to the check list and raise error_count. The on-line check does the same for
// one line into the on-line list. Each record takes its message from the shared state's
// error_code, so a report sets the code before adding the record.
CNcErrorRecord make_record(int line, std::string_view text) {
  CNcErrorRecord r;
  r.nc_line = line;
  r.nc_text = std::string(plat::cp950_cut(text, kErrorRecordTextMax));
  r.message = core::message_text(core::kMsgNcErrorBase + nc_pass_state().error_code);
  return r;
}

enum class CheckKind { Full, Online };

// A turret tool whose shape is set, or none.
const core::ToolRecord* usable_tool(int number) {
  // Tools whose shape_code is 0 or less count as unusable, just as a missing number does.
  const core::ToolRecord* tool = core::find_tool_by_number(core::turret_list(), number);
  return tool && tool->shape_code > 0 ? tool : nullptr;
}

// The turret's tools by T number for one full check: a program names its few tools again and again,
// so each T word finds its tool without walking the list. The first tool of a number wins, as in
// the list's own search; each tool goes to the used list once.
class TurretLookup {
 public:
  TurretLookup() {
    const core::ToolList* list = core::turret_list();
    if (!list) return;
    int walked = 0;
    // The walk stops at the list's count as well as at a null next, so at most count records are
    // indexed.
    for (const core::ToolRecord* r = list->first; r && walked < list->count; r = r->next, ++walked)
      by_number_.try_emplace(std::atoi(r->name.c_str()), r);
  }
  const core::ToolRecord* usable(int number) const {
    const auto found = by_number_.find(number);
    return found != by_number_.end() && found->second->shape_code > 0 ? found->second : nullptr;
  }
  // True only the first time a tool is seen during this lookup's life, so a full check copies each
  // tool to the used list at most once.
  bool first_use(const core::ToolRecord* tool) { return used_.insert(tool).second; }

 private:
  std::unordered_map<int, const core::ToolRecord*> by_number_;
  std::unordered_set<const core::ToolRecord*> used_;
};

void add_to_used_tools(const core::ToolRecord& tool) {
  core::ToolList* used = core::used_tool_list();
  // A tool whose name is already in the used list is not copied again.
  if (!used || core::find_tool_by_name(used, tool.name) != 0) return;
  if (core::ToolRecord* copy = core::dup_tool(tool)) core::append_tool(*used, copy);
}

// Reads and checks the words of one line, colouring and recording each failing word. Returns true
// when the line failed; last is the reader's last result.
bool check_words(NcPassState& ps, core::NcText& text, int index, std::string_view line, CheckKind kind, int& last,
                 TurretLookup* tools) {
  core::NcBlockState& bs = core::nc_block_state();
  // The block words and error_code start fresh for each line, so an earlier line's words or code
  // cannot leak into this one.
  core::reset_block_words();
  ps.error_code = 0;
  bool failed = false;
  core::NcWord word;
  // Sets error_code before adding the record because make_record reads it for the message. The
  // record keeps the word just read, not the whole line.
  auto report = [&](int code, int begin, int end) {
    text.mark_error(index, begin, end);
    ps.error_code = code;
    if (kind == CheckKind::Full)
      add_check_error(index + 1, word.str());
    else
      add_online_error(index + 1, word.str());
    failed = true;
  };
  int pos = 0;
  for (;;) {
    int next = pos, start = pos;
    last = core::read_nc_word(line, word, pos, next, &start);
    // A result of zero or less ends the line: the line end, the block end, or a stop. It also
    // leaves that result in last for check_line.
    if (last <= 0) break;
    if (last != core::kNcWordOk) {
      report(last, start, next);
    } else if (word.text[0] == 'T') {
      // The T number comes from the block state that the reader just filled, not from the word
      // text.
      const int number = bs.int_value('T');
      // Without a lookup, as in the on-line check, each T word searches the turret list directly.
      const core::ToolRecord* tool = tools ? tools->usable(number) : usable_tool(number);
      if (!tool)
        report(core::kNcBadTool, start, next);
      else if (kind == CheckKind::Full && (!tools || tools->first_use(tool)))
        add_to_used_tools(*tool);
    } else if (word.text[0] == 'G') {
      // The word just read decides, not the block's other G word.
      if (!core::is_valid_g_code(core::find_g_code(word.text))) report(core::kNcBadGCode, start, next);
    }
    pos = next;
  }
  return failed;
}

// The block rules of a line whose words all passed and that ran to its end.
bool check_rules(NcPassState& ps, core::NcText& text, int index, std::string_view line, CheckKind kind) {
  // The flag passed to the block check is 1 for the full check and 0 for the on-line one.
  int r = core::check_block_words(kind == CheckKind::Full ? 1 : 0);
  if (r == core::kNcWordOk) return false;
  // Block-rule errors colour the whole line and record the whole line's text.
  text.mark_error(index, 0, static_cast<int>(line.size()));
  ps.error_code = r;
  if (kind == CheckKind::Full)
    add_check_error(index + 1, line);
  else
    add_online_error(index + 1, line);
  return true;
}

bool check_line(NcPassState& ps, core::NcText& text, int index, std::string_view line, CheckKind kind,
                TurretLookup* tools = nullptr) {
  int last = 0;
  if (check_words(ps, text, index, line, kind, last, tools)) return true;
  // Block rules run only when every word passed and the reader stopped at kNcLineEnd. A line cut
  // short by another result is not checked further.
  return last == core::kNcLineEnd && check_rules(ps, text, index, line, kind);
}

}  // namespace

NcPassState& nc_pass_state() { return plat::state<NcPassState>(); }

void clear_check_errors() { nc_pass_state().check_errors.clear(); }
void clear_online_errors() { nc_pass_state().online_errors.clear(); }

void clear_nc_error_lists() {
  clear_check_errors();
  clear_online_errors();
}

void add_check_error(int line, std::string_view text) { nc_pass_state().check_errors.push_back(make_record(line, text)); }
void add_online_error(int line, std::string_view text) {
  nc_pass_state().online_errors.push_back(make_record(line, text));
}

int on_syntax_check(core::NcText& text, const NcPassHooks& hooks) {
  NcPassState& ps = nc_pass_state();
  if (hooks.close_help_window) hooks.close_help_window();
  const bool simulating = core::hooks().simulating();
  // While a simulation runs, the used tool list is kept rather than freed.
  if (!simulating && core::used_tool_list()) core::free_tooldatahead(core::used_tool_list());
  clear_check_errors();
  core::nc_machine_state().current_tool = 0;
  ps.error_count = 0;

  TurretLookup tools;
  const int lines = text.line_count();
  // The caret goes to the last line's start before the selection is hidden, and back to the first
  // line once the pass ends.
  text.set_caret(lines > 0 ? lines - 1 : 0, 0);
  text.hide_selection(true);
  std::string scratch;
  for (int i = 0; i < lines; ++i) {
    const std::string_view line = text.line_view(i, scratch);
    // Old red runs are removed before the check, so a line that now passes shows no colour.
    text.clear_errors(i);
    if (check_line(ps, text, i, line, CheckKind::Full, &tools)) ++ps.error_count;
  }
  text.hide_selection(false);
  text.set_caret(0, 0);

  // While simulating, the count message appears only when there are errors. Otherwise even " 0
  // line error !" is shown.
  if (!simulating || ps.error_count > 0) {
    char message[48];
    std::snprintf(message, sizeof message, " %d line error !", ps.error_count);
    core::show_error(message);
  }
  return ps.error_count;
}

int check_current_line(core::NcText& text, const NcPassHooks& hooks) {
  NcPassState& ps = nc_pass_state();
  clear_online_errors();
  ps.error_count = 0;
  ps.error_code = 0;
  const int index = text.caret_line() - 1;
  if (index < 0 || index >= text.line_count()) return 0;
  std::string line;
  text.read_line(index, line);
  text.select_line(index);
  text.clear_errors(index);
  if (check_line(ps, text, index, line, CheckKind::Online)) ps.error_count = 1;
  if (ps.error_count == 0) {
    // A passing line puts the caret at the start of the next line. A failing one opens the error
    // list if that hook exists.
    text.set_caret(index + 1, 0);
  } else if (hooks.show_online_errors) {
    hooks.show_online_errors();
  }
  return ps.error_count;
}

void renumber_sequence(core::NcText& text, const SequenceNumbering& choice) {
  text.hide_selection(true);
  const int lines = text.line_count();
  std::string line, word;
  for (int i = 0; i < lines; ++i) {
    text.read_line(i, line);
    // The first pass strips an existing leading N word and the blanks after it, so "N0010 G01 X5"
    // becomes "G01 X5".
    if (line.empty() || line[0] != 'N') continue;
    core::reset_block_words();
    int next = 0;
    int r = core::read_nc_word(line, word, 0, next);
    // A line holding only the N word is left unchanged.
    if (r == core::kNcLineEnd || r == core::kNcBlockEnd) continue;
    int p = next;
    while (p < static_cast<int>(line.size()) && (line[p] == ' ' || line[p] == '\t')) ++p;
    text.replace_line(i, std::string_view(line).substr(p));
  }
  if (choice.mode != 1) {
    long long number = choice.start;
    // Digits are clamped to 0..20, so the zero-padded number fits the 48-byte buffer.
    const int digits = choice.digits < 0 ? 0 : choice.digits > 20 ? 20 : choice.digits;
    char prefix[48];
    for (int i = 0; i < lines; ++i) {
      text.read_line(i, line);
      // Empty lines, '%' lines, comment lines starting '(' and 'O' program-number lines get no
      // number and do not advance the count.
      if (line.empty() || line[0] == '%' || line[0] == '(' || line[0] == 'O') continue;
      // With start 10, increment 10 and 4 digits, the numbered lines get "N0010 ", then "N0020 ",
      // and so on.
      std::snprintf(prefix, sizeof prefix, "N%0*lld ", digits, number);
      text.replace_line(i, prefix + line);
      number += choice.increment;
    }
  }
  core::reset_block_words();
  text.hide_selection(false);
}

int on_sequence_number(core::NcText& text, const NcPassHooks& hooks) {
  // Returns 0 without changing the text while simulating, when no dialog hook is set, or on
  // Cancel.
  if (core::hooks().simulating()) return 0;
  if (!hooks.sequence_dialog) return 0;
  std::optional<SequenceNumbering> choice = hooks.sequence_dialog();
  if (!choice) return 0;
  renumber_sequence(text, *choice);
  return 1;
}

}  // namespace sim
