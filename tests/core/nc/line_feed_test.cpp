// The NC line feed over an in-memory text: a clean start every run, whole lines, bad words skipped.
#include "core/nc/line_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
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

}  // namespace
}  // namespace core
