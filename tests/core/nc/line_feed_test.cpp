// The NC line feed over an in-memory text: a clean start every run, whole lines, bad words skipped.
#include "core/nc/line_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/core/nc/path_dump.h"

namespace core {
namespace {

using testing_dump::dump;

class LineFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    load_message_table();
    create_tool_lists();
  }
  void TearDown() override { plat::reset_all_state(); }
};

TEST_F(LineFeedTest, RunFeedGivesTheSamePathListEveryRun) {
  // Ends in incremental mode inside an open definition, after a G98 and with a recall.
  MemoryNcText text(
      "T1 C30.\r\nU1\r\nX5. Y5.\r\nV1\r\nG98 X100. Y0. I50. J50. P2 K2\r\nG91\r\nX10. Y0.\r\nW1\r\nU3\r\nX1. Y1.\r\n");
  interpret_program(text);
  const std::string first = dump(path_store().main.get());
  const std::int64_t nodes = live_path_nodes();
  interpret_program(text);
  EXPECT_EQ(dump(path_store().main.get()), first);
  EXPECT_EQ(live_path_nodes(), nodes);
  EXPECT_EQ(first, "U100 116,6 L10 T1 C30");
  EXPECT_FALSE(text.selection_hidden());
}

TEST_F(LineFeedTest, RunFeedReadsWholeLinesAndSkipsBadWords) {
  MemoryNcText text("T1" + std::string(120, ' ') + "X1234.5 Y1.\r\nX1. Y2. E5 X3.\r\nG26 I10. J0. K3 ; rest\r\n");
  interpret_program(text);
  EXPECT_EQ(dump(path_store().main.get()),
            "U100 1234.5,1 L1 T1; U100 1,2 L2 T1; W26 1,2 ijpkqd=10,0,0,3,0,0 L3 T1");
}

// At the node limit the feed stops where the program was cut and its box names that line; a
// program within the limit is whole and a later feed starts clean.
TEST_F(LineFeedTest, NodeLimitNamesTheLineWhereTheProgramWasCut) {
  struct Case {
    const char* caption;
    int hits;          // X/Y lines after the T line
    int limit_extra;   // nodes allowed beyond those already live
    int result;
    int cut_line;
    std::string box;   // "" when no box
  };
  const Case cases[] = {
      {"within the limit the program is whole", 5, 5, 1, 0, ""},
      {"the sixth hit is the first past the limit", 8, 5, 0, 7, "記憶體不足 line 7"},
      {"one node allowed: the second hit line is cut", 3, 1, 0, 3, "記憶體不足 line 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::ScopedScriptedUi ui;
    std::string program = "T1\r\n";
    for (int i = 0; i < c.hits; ++i) program += "X" + std::to_string(i + 1) + ". Y1.\r\n";
    MemoryNcText text(program);
    clear_path_lists();
    set_path_node_limit(live_path_nodes() + c.limit_extra);
    EXPECT_EQ(interpret_program(text), c.result);
    set_path_node_limit(kDefaultPathNodeLimit);
    EXPECT_EQ(path_store().cut_line, c.cut_line);
    EXPECT_FALSE(path_store().feeding);
    ASSERT_EQ(ui.boxes.size(), c.box.empty() ? 0u : 1u);
    if (!c.box.empty()) {
      EXPECT_EQ(ui.boxes[0].text, c.box);
    }
    // The list holds the nodes built before the cut, never a node of a later line.
    for (const PathNode* n = path_store().main->head; n && c.cut_line; n = n->next) {
      EXPECT_LT(n->nc_line, c.cut_line);
    }
    // The same program fed again with room enough is whole.
    EXPECT_EQ(interpret_program(text), 1);
    EXPECT_EQ(path_store().cut_line, 0);
    EXPECT_EQ(path_store().main->count, c.hits);
  }
}

}  // namespace
}  // namespace core
