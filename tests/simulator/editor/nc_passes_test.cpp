// The NC program passes over an in-memory text: full check, on-line check, renumbering.
#include "simulator/editor/nc_passes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/interpreter.h"
#include "core/nc/path_model.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/core/nc/path_dump.h"

namespace sim {
namespace {

using core::testing_dump::dump;

// Test double for the program hooks, so a test can choose whether the code under test sees a
// running simulation.
struct TestHooks : core::ProgramHooks {
  bool sim = false;
  // Reports the flag each test sets: full-check cases copy their simulating column into it, and
  // the sequence test toggles it to get the command refused.
  bool simulating() override { return sim; }
  // Forwards to clear_nc_error_lists; the clear_path_lists test below expects both error lists to
  // end up empty.
  void clear_error_lists() override { clear_nc_error_lists(); }
};

// Builds one tool record named name with type text type and length 10, and appends it to list.
void add_tool(core::ToolList& list, const char* name, const char* type) {
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_name(*t, name);
  core::set_tool_type_text(*t, type);
  t->length = 10;
  core::append_tool(list, t);
}

std::vector<std::string> tool_names(const core::ToolList* list) {
  std::vector<std::string> names;
  // A null list yields no names; otherwise names are gathered in list order, so expectations also
  // check the order in which tools were appended.
  for (const core::ToolRecord* t = list ? list->first : nullptr; t; t = t->next) names.push_back(t->name);
  return names;
}

std::vector<std::string> records(const std::vector<CNcErrorRecord>& list) {
  std::vector<std::string> out;
  // Flattens a record as "line|text|message"; the line is 1-based, so an error on the second line
  // reads "2|...".
  for (const auto& r : list) out.push_back(std::to_string(r.nc_line) + "|" + r.nc_text + "|" + r.message);
  return out;
}

std::vector<std::string> box_texts(const plat::ScriptedUi& ui) {
  std::vector<std::string> out;
  for (const auto& b : ui.boxes) out.push_back(b.text);
  return out;
}

// Fixture for the NC passes, which keep their error lists, counts and tool lists in global state,
// so each test starts from a reset.
class NcPassesTest : public ::testing::Test {
 protected:
  // Tool lists must be created before add_tool fills the turret, and the hooks are registered last
  // so every pass sees hooks_.
  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
    core::create_tool_lists();
    // A turret with a round and a square punch, and a station whose tool has no shape.
    add_tool(*core::turret_list(), "1", "RO");
    add_tool(*core::turret_list(), "2", "SQ");
    add_tool(*core::turret_list(), "9", "");
    core::set_program_hooks(&hooks_);
  }
  // Unregisters hooks_ before the reset, because hooks_ is destroyed with the fixture and must not
  // stay registered.
  void TearDown() override {
    core::set_program_hooks(nullptr);
    plat::reset_all_state();
  }
  TestHooks hooks_;
  // Scripted UI that collects message boxes into boxes instead of showing them, read back by
  // box_texts.
  plat::ScopedScriptedUi ui_;
};

struct CheckCase {
  const char* caption;
  std::string text;
  bool simulating;
  int count;
  std::vector<std::string> records;               // "line|word or line|message"
  std::map<int, std::vector<core::NcErrorRange>> marks;  // 0-based line -> red ranges
  std::vector<std::string> boxes;
  std::vector<std::string> used;
  // Copied into ignore_slash; only the last case sets it, so its "/X1. Y1." line is skipped and
  // counts no error.
  bool block_skip = false;
};

TEST_F(NcPassesTest, FullCheckRecordsColoursAndCounts) {
  const std::vector<CheckCase> cases = {
      {"empty program from the menu", "", false, 0, {}, {}, {" 0 line error !"}, {}},
      {"three bad words make one error line",
       "T1\r\nx1 E2 Z3\r\n",
       false,
       1,
       {"2|x1|無效位址", "2|E2|無效位址", "2|Z3|無效位址"},
       {{1, {{0, 2}, {3, 5}, {6, 8}}}},
       {" 1 line error !"},
       {"1"}},
      {"an unknown tool is reported on every line, a hit without tools fails",
       "T5\r\nX1. Y1.\r\nT5\r\n",
       false,
       3,
       {"1|T5|不正確的刀具名稱", "2|X1. Y1.|缺少刀具", "3|T5|不正確的刀具名稱"},
       {{0, {{0, 2}}}, {1, {{0, 7}}}, {2, {{0, 2}}}},
       {" 3 line error !"},
       {}},
      {"a turret tool without a shape", "T9\r\n", false, 1, {"1|T9|不正確的刀具名稱"}, {{0, {{0, 2}}}},
       {" 1 line error !"}, {}},
      {"a line ended by a comment is not rule-checked", "X10. Y10. (comment)\r\n", false, 0, {}, {},
       {" 0 line error !"}, {}},
      {"only the invalid G word is marked, not the G90 beside it",
       "T1\r\nG00 G90 X10.\r\n",
       false,
       1,
       {"2|G00|無效G碼"},
       {{1, {{0, 3}}}},
       {" 1 line error !"},
       {"1"}},
      {"a block rule marks the whole line",
       "T1\r\nG66 I10. J0. P3 Q-2\r\n",
       false,
       1,
       {"2|G66 I10. J0. P3 Q-2|G碼參數錯誤或缺失(I,J,P,K,Q,D ...)"},
       {{1, {{0, 19}}}},
       {" 1 line error !"},
       {"1"}},
      {"a forbidden word in a block", "T1\r\nG70 X1. W5\r\n", false, 1, {"2|G70 X1. W5|無效位址"},
       {{1, {{0, 10}}}}, {" 1 line error !"}, {"1"}},
      {"a missing point", "T1\r\nX10 Y5.\r\n", false, 1, {"2|X10|缺少小數點"}, {{1, {{0, 3}}}},
       {" 1 line error !"}, {"1"}},
      {"tools are collected once each", "T1\r\nX1. Y1.\r\nT2 X2. Y2.\r\nT1\r\n", false, 0, {}, {},
       {" 0 line error !"}, {"1", "2"}},
      {"a clean check from the simulation start shows no box", "T1\r\nX1. Y1.\r\n", true, 0, {}, {}, {}, {"1"}},
      {"a failed check from the simulation start shows the count", "X1. Y1.\r\n", true, 1,
       {"1|X1. Y1.|缺少刀具"}, {{0, {{0, 7}}}}, {" 1 line error !"}, {}},
      {"a skipped block is not checked", "/X1. Y1.\r\n", false, 0, {}, {}, {" 0 line error !"}, {}, true},
  };
  // The passes share global state, so each case clears the scripted boxes and the used tool list
  // and sets the simulating flag and slash handling before it runs.
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.boxes.clear();
    core::free_tooldatahead(core::used_tool_list());
    hooks_.sim = c.simulating;
    core::env_settings().ignore_slash = c.block_skip;
    core::MemoryNcText text(c.text);
    EXPECT_EQ(on_syntax_check(text, {}), c.count);
    EXPECT_EQ(nc_pass_state().error_count, c.count);
    EXPECT_EQ(records(nc_pass_state().check_errors), c.records);
    // Every line is checked, not only the expected ones, so a stray red range on a clean line
    // fails the case.
    for (int i = 0; i < text.line_count(); ++i) {
      auto it = c.marks.find(i);
      EXPECT_EQ(text.errors(i), it == c.marks.end() ? std::vector<core::NcErrorRange>{} : it->second) << "line " << i;
    }
    EXPECT_EQ(box_texts(ui_), c.boxes);
    EXPECT_EQ(tool_names(core::used_tool_list()), c.used);
    // After a full check the selection is shown again and the caret sits on the first line.
    EXPECT_FALSE(text.selection_hidden());
    EXPECT_EQ(text.caret_line(), 0);
  }
}

TEST_F(NcPassesTest, FullCheckResetsOldMarksAndKeepsUsedToolsWhileSimulating) {
  core::MemoryNcText text("T1\r\nX1. Y1. Z9\r\n");
  // Marks left from an earlier check, two on the second line.
  text.mark_error(0, 0, 2);
  text.mark_error(1, 0, 3);
  text.mark_error(1, 8, 10);
  // Tool 2 is already in the used list before the check; the check runs while simulating, so this
  // entry should survive.
  add_tool(*core::used_tool_list(), "2", "SQ");
  hooks_.sim = true;
  EXPECT_EQ(on_syntax_check(text, {}), 1);
  EXPECT_TRUE(text.errors(0).empty());
  // The stale 0..3 range is gone and only Z9's range remains. "X1. Y1. Z9" puts Z9 at columns
  // 8..10, and that range appears once, not twice.
  EXPECT_EQ(text.errors(1), (std::vector<core::NcErrorRange>{{8, 10}}));
  // The existing "2" is kept and "1" from the text is appended after it.
  EXPECT_EQ(tool_names(core::used_tool_list()), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(core::nc_machine_state().current_tool, 0);
}

// The help window callback must run exactly once per full check.
TEST_F(NcPassesTest, FullCheckClosesTheHelpWindowFirst) {
  core::MemoryNcText text("T1\r\n");
  int closed = 0;
  NcPassHooks hooks;
  hooks.close_help_window = [&] { ++closed; };
  on_syntax_check(text, hooks);
  EXPECT_EQ(closed, 1);
}

TEST_F(NcPassesTest, OnlineCheckOfTheLineAboveTheCaret) {
  struct Case {
    const char* caption;
    std::string text;
    int caret_line;
    int count;
    std::vector<std::string> records;
    std::vector<core::NcErrorRange> marks;  // on the checked line
    // How often show_online_errors should be called: once when the checked line has errors, never
    // otherwise.
    int dialogs;
    int caret_after;  // -1: not tested
  } cases[] = {
      {"bad words open the error list", "T1\r\nx1 X10\r\n\r\n", 2, 1, {"2|x1|無效位址", "2|X10|缺少小數點"},
       {{0, 2}, {3, 6}}, 1, -1},
      {"no tool test on-line; the caret goes to the next line", "X10. Y10.\r\n\r\n", 1, 0, {}, {}, 0, 1},
      {"a block rule error colours the line", "G26 I1. J1.\r\n\r\n", 1, 1,
       {"1|G26 I1. J1.|G碼參數錯誤或缺失(I,J,P,K,Q,D ...)"}, {{0, 11}}, 1, -1},
      {"an unknown tool", "T5\r\n\r\n", 1, 1, {"1|T5|不正確的刀具名稱"}, {{0, 2}}, 1, -1},
      {"caret on the first line checks nothing", "x1\r\n", 0, 0, {}, {}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // A sentinel record in the full check's list shows that the on-line check leaves that list
    // alone.
    nc_pass_state().check_errors = {CNcErrorRecord{7, "kept", "kept"}};
    core::MemoryNcText text(c.text);
    // Columns 0..1 are pre-marked on the line to be checked; the expected marks replace it, and an
    // empty expectation proves the stale mark was cleared.
    if (c.caret_line > 0) text.mark_error(c.caret_line - 1, 0, 1);  // a stale mark
    text.set_caret(c.caret_line, 0);
    int dialogs = 0;
    NcPassHooks hooks;
    hooks.show_online_errors = [&] { ++dialogs; };
    EXPECT_EQ(check_current_line(text, hooks), c.count);
    EXPECT_EQ(records(nc_pass_state().online_errors), c.records);
    if (c.caret_line > 0) {
      EXPECT_EQ(text.errors(c.caret_line - 1), c.marks);
    }
    EXPECT_EQ(dialogs, c.dialogs);
    if (c.caret_after >= 0) {
      EXPECT_EQ(text.caret_line(), c.caret_after);
      EXPECT_EQ(text.caret_column(), 0);
    }
    // Still only the sentinel, so the on-line pass wrote only to online_errors.
    EXPECT_EQ(nc_pass_state().check_errors.size(), 1u);  // the full check's list is not touched
    // The used tool list is never freed between these cases, so it stays empty only if the on-line
    // pass adds no tools.
    EXPECT_TRUE(core::used_tool_list()->count == 0);     // valid tools are not collected on-line
  }
}

TEST_F(NcPassesTest, ClearingThePathListsEmptiesBothErrorLists) {
  core::MemoryNcText text("x1\r\n\r\n");
  on_syntax_check(text, {});
  text.set_caret(1, 0);
  check_current_line(text, {});
  // Both lists must hold the "x1" error before clearing, otherwise the emptiness checks below
  // prove nothing.
  ASSERT_EQ(nc_pass_state().check_errors.size(), 1u);
  ASSERT_EQ(nc_pass_state().online_errors.size(), 1u);
  core::clear_path_lists();
  EXPECT_TRUE(nc_pass_state().check_errors.empty());
  EXPECT_TRUE(nc_pass_state().online_errors.empty());
}

struct RenumberCase {
  const char* caption;
  std::vector<std::string> before;
  SequenceNumbering choice;
  std::vector<std::string> after;
};

// A choice is given as {mode, start, step, digits}: mode 0 renumbers, mode 1 only deletes numbers.
// Lines "%", "", "(part)" and "O100" get no number. The bare "N10" becomes empty, and "N7  \tX2."
// loses its number and the following blanks.
TEST_F(NcPassesTest, Renumbering) {
  const std::vector<std::string> program = {"N5 G92 X0. Y0.", "%",   "X1. Y1.", "",
                                            "(part)",         "O100", "N10",     "N7  \tX2."};
  // A line over 300 characters, to show renumbering does not cut long text.
  const std::string long_line = "X1. " + std::string(300, ';');
  const RenumberCase cases[] = {
      {"renumber from 10 by 10 with 4 digits",
       program,
       {0, 10, 10, 4},
       {"N0010 G92 X0. Y0.", "%", "N0020 X1. Y1.", "", "(part)", "O100", "", "N0030 X2."}},
      {"delete the numbers only",
       program,
       {1, 10, 10, 4},
       {"G92 X0. Y0.", "%", "X1. Y1.", "", "(part)", "O100", "", "X2."}},
      {"a long line keeps all its text", {"N1 " + long_line}, {0, 1, 1, 1}, {"N1 " + long_line}},
      {"numbers longer than the digits", {"X1.", "Y1."}, {0, 123, 877, 2}, {"N123 X1.", "N1000 Y1."}},
      {"a lone N letter is removed", {"N X1."}, {0, 5, 5, 3}, {"N005 X1."}},
  };
  for (const RenumberCase& c : cases) {
    SCOPED_TRACE(c.caption);
    core::MemoryNcText text(c.before);
    renumber_sequence(text, c.choice);
    EXPECT_EQ(text.lines(), c.after);
    EXPECT_FALSE(text.selection_hidden());
  }
}

// Start 1000000 and step 1000000 over 3000 lines end at 1000000 + 2999 * 1000000 = 3000000000,
// above the signed 32-bit maximum of 2147483647.
TEST_F(NcPassesTest, RenumberingCountsPastTheThirtyTwoBitRange) {
  core::MemoryNcText text(std::vector<std::string>(3000, "X1."));
  renumber_sequence(text, {0, 1000000, 1000000, 6});
  EXPECT_EQ(text.lines().front(), "N1000000 X1.");
  EXPECT_EQ(text.lines().back(), "N3000000000 X1.");
}

// The sequence dialog's answer is an optional: an empty answer means Cancel.
TEST_F(NcPassesTest, SequenceCommandAsksTheDialogAndIsRefusedWhileSimulating) {
  int asked = 0;
  std::optional<SequenceNumbering> answer;
  NcPassHooks hooks;
  hooks.sequence_dialog = [&] {
    ++asked;
    return answer;
  };
  core::MemoryNcText text(std::vector<std::string>{"N3 X1."});
  // While simulating the command returns 0 without asking the dialog.
  hooks_.sim = true;
  EXPECT_EQ(on_sequence_number(text, hooks), 0);
  EXPECT_EQ(asked, 0);
  hooks_.sim = false;
  EXPECT_EQ(on_sequence_number(text, hooks), 0);  // Cancel
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(text.lines()[0], "N3 X1.");
  // {0, 100, 10, 3} renumbers from 100, and 100 already fills the 3 digits, so the line becomes
  // "N100 X1.".
  answer = SequenceNumbering{0, 100, 10, 3};
  EXPECT_EQ(on_sequence_number(text, hooks), 1);
  EXPECT_EQ(text.lines()[0], "N100 X1.");
}

TEST_F(NcPassesTest, TextModelSplitsEveryLineEnd) {
  // CRLF, LF and a lone CR each end a line, and the last line needs no line end.
  core::MemoryNcText text(std::string("X1.\r\nX2.\nX3.\rX4."));
  EXPECT_EQ(text.lines(), (std::vector<std::string>{"X1.", "X2.", "X3.", "X4."}));
}

}  // namespace
}  // namespace sim
