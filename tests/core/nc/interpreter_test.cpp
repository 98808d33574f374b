// The NC block interpreter: path nodes built for positioning, offsets, incremental mode, C angles,
// macros, slots, layouts, copies and clamp repositioning, and the current point after patterns.
#include "core/nc/interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "core/nc/word_reader.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/core/nc/path_dump.h"

namespace core {
namespace {

using testing_dump::dump;

// fresh() loads the message table that the boxes take their texts from, creates the tool lists,
// sets the clamp positions to 300 and 1000 and resets the interpreter. TearDown restores the
// default node limit, which some tests lower.
class NcInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override {
    plat::reset_all_state();
    set_path_node_limit(kDefaultPathNodeLimit);
  }
  // Static so the table-driven tests can restart the whole state between cases within one test.
  static void fresh() {
    plat::reset_all_state();
    load_message_table();
    create_tool_lists();
    env_settings().clamp_positions = {300, 1000, 0, 0};
    reset_nc_interpreter();
  }
  // Reads and interprets each line in order, as the run feed does.
  static void run(const std::vector<std::string>& lines) {
    std::string word;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Lines are numbered from 1 before each block, and this number is the L value each node
      // carries in the dumps.
      nc_machine_state().current_line = static_cast<int>(i) + 1;
      reset_block_words();
      int pos = 0, next = 0;
      while (read_nc_word(lines[i], word, pos, next) > 0) pos = next;
      dispatch_nc_block();
    }
  }
};

struct ProgramCase {
  const char* caption;
  std::vector<std::string> lines;
  std::string main;
  // A value of -1 means no macro slot is compared; otherwise slot_dump is the expected dump of
  // that slot's list.
  int slot = -1;  // a macro slot to compare too
  std::string slot_dump{};
};

TEST_F(NcInterpreterTest, BuildsThePathNodesOfEachProgram) {
  // Dumps list the main list's nodes, with their line number as L. For example, "G92 X100. Y50."
  // then "G91 X10." moves from 100 to 110. With clamps at (300, 1000), G25 X100. shifts them to
  // 400 and 1100, and G27 X-50. then takes them to 350 and 1050, starting from where G25 left
  // them.
  const ProgramCase cases[] = {
      {"incremental move after G92", {"G92 X100. Y50.", "G91 X10."}, "U92 100,50 L1; U100 110,50 L2"},
      {"G93 offset added again in incremental mode", {"G93 X5. Y5.", "G91 X10. Y0."}, "U93 5,5 L1; U100 15,5 L2"},
      {"absent Y keeps the current Y", {"G93 X5. Y5.", "G91 X10."}, "U93 5,5 L1; U100 15,0 L2"},
      {"G90 with X is a punch hit", {"G90 X10."}, "U100 10,0 L1"},
      {"positioning codes",
       {"G70 X5. Y6.", "G72 X7.", "G50", "G04 X2.5"},
       "U70 5,6 L1; U72 7,6 L2; U50 0,0 L3; U4 2.5,0 L4"},
      {"tool and C angle; only some patterns pass the C flag",
       {"T3 C45.", "X1. Y1.", "G26 I10. J0. K3 C30.", "G28 I1. J0. K2 C10."},
       "U100 1,1 L2 T3 C45; W26 1,1 ijpkqd=10,0,0,3,0,0 cgiven L3 T3 C30; W28 1,1 ijpkqd=1,0,0,2,0,0 L4 T3 C10"},
      {"macro punched where it is defined",
       {"U1", "X10. Y10.", "V1"},
       "U100 10,10 L3",
       1,
       "U100 10,10 L2"},
      {"G98 suppresses the copies; definitions ignore the origin; G75 lays them out",
       {"G98 X50. Y20. I100. J80. P2 K1", "U1", "X10. Y10.", "V1", "X1. Y1.", "G75 W1 Q1"},
       "W98 50,20 ijpkqd=100,80,2,1,0,0 L1; U100 51,21 L5; Z75 50,20 n2x1 s100,80 v1 {U100 10,10 L3} L6"},
      {"G76 takes the layout too",
       {"G98 X0. Y0. I10. J20. P3 K4", "U2", "X1. Y1.", "V2", "G76 W2 Q2"},
       "W98 0,0 ijpkqd=10,20,3,4,0,0 L1; Z76 0,0 n3x4 s10,20 v2 {U100 1,1 L3} L5"},
      {"slot store on an empty list, recall of an empty slot", {"A1", "B3"}, ""},
      {"pattern stored by A and recalled at the current point",
       {"T1", "G26 I10. J0. K3 A2.", "X100. Y100.", "B2"},
       "W26 0,0 ijpkqd=10,0,0,3,0,0 L2 T1; U100 100,100 L3 T1; W26 100,100 ijpkqd=10,0,0,3,0,0 L4 T1"},
      {"hit recalled at the current point",
       {"X5. Y5.", "A1", "X20. Y30.", "B1"},
       "U100 5,5 L1; U100 20,30 L3; U100 20,30 L4"},
      {"G06 A is no slot store", {"X5. Y5.", "G06 A1 B2.", "B1"}, "U100 5,5 L1"},
      {"inner short macro inside a long one is not defined",
       {"U95", "U5", "X1. Y1.", "V5", "V95"},
       "",
       95,
       "U100 1,1 L3"},
      {"long definition leaves slot 5 empty", {"U95", "U5", "X1. Y1.", "V5", "V95"}, "", 5, ""},
      {"clamp repositioning",
       {"X10. Y5.", "G25 X100.", "G27 X-50."},
       "U100 10,5 L1; _25 10,5 m100 c400,1100,0,0 L2; _27 10,5 m-50 c350,1050,0,0 L3"},
      {"G73 copy at the program origin",
       {"U1", "X10. Y10.", "V1", "G93 X5. Y5.", "G73 W1 Q2 X100."},
       "U100 10,10 L3; U93 5,5 L4; \\1 5,5 v2 100,0 {U100 10,10 L2} L5"},
      {"W recall at the program origin",
       {"U1", "X10. Y0.", "V1", "G93 X20. Y0.", "W1"},
       "U100 10,0 L3; U93 20,0 L4; [1 20,0 {U100 10,0 L2} L5"},
      {"W recall keeps the offset the macro was recorded at",
       {"G93 X100. Y0.", "U1", "X10. Y0.", "V1", "G93 X500. Y0.", "W1"},
       "U93 100,0 L1; U100 110,0 L4; U93 500,0 L5; [1 500,0 def 100,0 {U100 110,0 L3} L6"},
      {"a macro recorded inside a G98 layout keeps the offset without the origin",
       {"G93 X5. Y0.", "G98 X50. Y20. I100. J80. P2 K1", "U1", "X10. Y10.", "V1", "W1"},
       "U93 5,0 L1; W98 50,20 ijpkqd=100,80,2,1,0,0 L2; [1 55,20 def 5,0 {U100 15,10 L4} L6"},
      {"V without a definition keeps the origin and offset of the program it takes",
       {"G93 X7. Y0.", "X1. Y1.", "V3", "W3"},
       "U93 7,0 L3; U100 8,1 L3; [3 7,0 def 7,0 {U93 7,0 L1; U100 8,1 L2} L4"},
      {"W recall in incremental mode adds the current point",
       {"G92 X100. Y100.", "G91", "W2"},
       "U92 100,100 L1; [2 100,100 {} L3"},
      {"a second short U discards what was saved",
       {"X1. Y1.", "U1", "X2. Y2.", "U2", "X3. Y3.", "V2"},
       "U100 2,2 L3; U100 3,3 L6"},
      {"V without a definition moves the program into the slot", {"X1. Y1.", "V3"}, "U100 1,1 L2", 3,
       "U100 1,1 L1"},
      {"macros from 60 up are not punched at V", {"U60", "X1. Y1.", "V60"}, "", 60, "U100 1,1 L2"},
      {"huge G98 counts saturate",
       {"G98 X0. Y0. I1. J1. P99999999999999. K-99999999999999.", "G75 W1 Q1"},
       "W98 0,0 ijpkqd=1,1,1e+14,-1e+14,0,0 L1; Z75 0,0 n2147483647x-2147483648 s1,1 v1 {} L2"},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each case restarts from a clean state, since all cases share one test.
    fresh();
    run(c.lines);
    EXPECT_EQ(dump(path_store().main.get()), c.main);
    if (c.slot >= 0) {
      EXPECT_EQ(dump(path_store().macros[c.slot].get()), c.slot_dump);
    }
  }
}

// Every pattern starts from (5, 5). Some leave the current point there (G26, G67) and others move
// it, as G36 I10. J5. P3 K2 does to (35, 15). The 1e-9 tolerance covers points reached through
// angles, such as G28 with J90.
TEST_F(NcInterpreterTest, CurrentPointAfterPatterns) {
  struct Case {
    const char* line;
    double x, y;
  } cases[] = {
      {"G26 I10. J0. K3", 5, 5},           {"G28 I10. J90. K3", 5, 35},     {"G29 I10. J0. P90. K1", 5, 15},
      {"G36 I10. J5. P3 K2", 35, 15},      {"G37 I10. J5. P3 K2", 35, 15},  {"G66 I10. J0. P3", 15, 5},
      {"G67 I10. J0. P3", 5, 5},           {"G68 I10. J0. K90. P5 Q2", 5, 15}, {"G69 I10. J180. P1 Q1", -5, 5},
      {"G78 I10. J0. K90. P5 Q2 D1", 5, 15}, {"G79 I10. J90. P1 Q1 D1", 5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fresh();
    run({"X5. Y5.", c.line});
    EXPECT_NEAR(nc_machine_state().current_x, c.x, 1e-9);
    EXPECT_NEAR(nc_machine_state().current_y, c.y, 1e-9);
  }
}

// Only positive positions before the first zero are used: 300 shifts by 10 to 310, while 900,
// which comes after the zero, is left out and shows as 0.
TEST_F(NcInterpreterTest, OnlyLeadingPositiveClampsAreConfigured) {
  env_settings().clamp_positions = {300, 0, 900, 0};
  run({"G25 X10."});
  EXPECT_EQ(dump(path_store().main.get()), "_25 0,0 m10 c310,0,0,0 L1");
}

TEST_F(NcInterpreterTest, ResetStartsCleanAndFreesTheSavedNodes) {
  // The saved list gathers the G93, G98 and hit nodes ahead of the U7 definition. Reset must free
  // them and clear the incremental mode, the open definition, the G98 suppression, and the X
  // point, offset, origin and count.
  run({"G91", "G93 X1. Y1.", "G98 X5. Y5. I1. J1. P1 K1", "X1. Y1.", "U7", "X2. Y2."});
  EXPECT_EQ(path_store().saved->count, 3);  // the G93, G98 and hit nodes before U7
  reset_nc_interpreter();
  const NcMachineState& ms = nc_machine_state();
  EXPECT_EQ(path_store().saved->count, 0);
  EXPECT_EQ(ms.absolute, 1);
  EXPECT_EQ(ms.macro_definition, 0);
  EXPECT_EQ(ms.copy_suppress, 0);
  EXPECT_EQ(ms.current_x, 0);
  EXPECT_EQ(ms.offset_x, 0);
  EXPECT_EQ(ms.origin_x, 0);
  EXPECT_EQ(ms.count_x, 0);
}

TEST_F(NcInterpreterTest, MacrosCopiedIntoMacrosStayWithinTheNodeLimit) {
  plat::ScopedScriptedUi ui;
  // Allows 5000 nodes beyond those already live. Each macro holds two recalls of the one before,
  // so 40 levels would need far more, and the interpreter must stop inside the limit with exactly
  // one box.
  set_path_node_limit(live_path_nodes() + 5000);
  // Each macro holds two recalls of the one before: doubling on every line group.
  std::vector<std::string> lines = {"U1", "X1. Y1.", "V1"};
  for (int m = 2; m <= 40; ++m) {
    lines.push_back("U" + std::to_string(m));
    lines.push_back("W" + std::to_string(m - 1));
    lines.push_back("W" + std::to_string(m - 1));
    lines.push_back("V" + std::to_string(m));
  }
  run(lines);
  EXPECT_LE(live_path_nodes(), path_node_limit());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "記憶體不足");
}

TEST_F(NcInterpreterTest, CopyAndFreeLoopsStopAtTheWorkBudget) {
  plat::ScopedScriptedUi ui;
  // The live count stays low in this test, so the single box must come from the work budget. Slot
  // 60 keeps its 300 hits and slot 61 holds at most one node. After reset_nc_interpreter a node
  // can be allocated again, and the test frees it itself.
  set_path_node_limit(live_path_nodes() + 1000);
  // Slot 60 holds 300 hits; each U61 W60 V61 frees the old copy and makes a new one, so the live
  // count stays low while the work grows with every cycle.
  std::vector<std::string> lines = {"U60"};
  lines.insert(lines.end(), 300, "X1. Y1.");
  lines.push_back("V60");
  for (int i = 0; i < 50; ++i) lines.insert(lines.end(), {"U61", "W60", "V61"});
  run(lines);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "記憶體不足");
  EXPECT_EQ(path_store().macros[60]->count, 300);
  EXPECT_LE(path_store().macros[61]->count, 1);
  // A new run starts with the full budget again.
  reset_nc_interpreter();
  PathNode* node = new_path_node();
  EXPECT_NE(node, nullptr);
  delete node;
}

TEST_F(NcInterpreterTest, AlternatingMacroRecallsStayWithinTheNestingBound) {
  plat::ScopedScriptedUi ui;
  std::vector<std::string> lines = {"U1", "X1. Y1.", "V1"};
  // Two hundred definitions swapping between slots 1 and 2 would nest recalls ever deeper. The
  // slot must stay within kMaxPathNesting plus one, and the main list, which takes the punched
  // macros, may go one level more.
  for (int i = 0; i < 100; ++i) {
    lines.insert(lines.end(), {"U2", "W1", "V2", "U1", "W2", "V1"});
  }
  run(lines);
  EXPECT_LE(path_list_nesting(path_store().macros[1].get()), kMaxPathNesting + 1);
  EXPECT_LE(path_list_nesting(path_store().main.get()), kMaxPathNesting + 2);
}

// Truncates toward zero, clamps to the int range at both ends and gives 0 for NaN. This is how the
// huge G98 counts in the program cases become 2147483647 and -2147483648.
TEST_F(NcInterpreterTest, TruncationSaturates) {
  EXPECT_EQ(truncate_to_int(2.9), 2);
  EXPECT_EQ(truncate_to_int(-2.9), -2);
  EXPECT_EQ(truncate_to_int(1e300), 2147483647);
  EXPECT_EQ(truncate_to_int(-1e300), -2147483647 - 1);
  EXPECT_EQ(truncate_to_int(std::nan("")), 0);
}

}  // namespace
}  // namespace core
