// The G-code table checked against itself, the word reader, the block check and the builders: the
// lists that used to be written out one per step must stay one.
#include "core/nc/g_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/interpreter.h"
#include "core/nc/path_model.h"
#include "core/nc/word_reader.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"

namespace core {
namespace {

class GCodeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    load_message_table();
    create_tool_lists();
    env_settings().clamp_positions = {300, 1000, 0, 0};
    reset_nc_interpreter();
  }
  void TearDown() override { plat::reset_all_state(); }

  // Reads the line's words; the first result that is not 1 or the block check's result.
  static int read_and_check(const std::string& line) {
    reset_block_words();
    std::string word;
    int pos = 0, next = 0;
    for (;;) {
      const int r = read_nc_word(line, word, pos, next);
      if (r < 0) break;
      if (r != kNcWordOk) return r;
      pos = next;
    }
    return check_block_words(0);
  }

  // A block of the code with every word its row requires (X and Y for "X or Y"), each with a
  // value every rule of the code accepts.
  static std::string minimal_block(const GCodeRow& row) {
    char g[8];
    std::snprintf(g, sizeof g, "G%02d", row.code);
    std::string line = g;
    std::uint32_t words = row.required | (row.any_of_xy ? nc_letter_bit('X') | nc_letter_bit('Y') : 0);
    for (char letter : std::string("XYIJKPQDW")) {
      if (!(words & nc_letter_bit(letter))) continue;
      line += ' ';
      line += letter;
      line += letter == 'W' ? "1" : letter == 'K' ? "2." : "10.";
    }
    return line;
  }
};

TEST_F(GCodeTableTest, CodesAreUniqueAndTheReaderKnowsExactlyTheGroupedOnes) {
  std::set<int> codes;
  for (const GCodeRow& row : g_code_table()) EXPECT_TRUE(codes.insert(row.code).second) << row.code;
  for (int code = 0; code < 100; ++code) {
    SCOPED_TRACE(code);
    char word[8];
    std::snprintf(word, sizeof word, "G%02d", code);
    const GCodeRow* row = find_g_code_row(code);
    EXPECT_EQ(find_g_code(word), row && row->group != GGroup::None ? code : -1);
    EXPECT_EQ(is_valid_g_code(code), row ? 1 : 0);
  }
}

TEST_F(GCodeTableTest, RowsAgreeWithThemselves) {
  for (const GCodeRow& row : g_code_table()) {
    SCOPED_TRACE(row.code);
    // A word the code needs or allows must get past the reader.
    const std::uint32_t wanted = (row.required | row.allowed) & kNcActionLetters;
    EXPECT_EQ(row.reader_letters & wanted, wanted);
    EXPECT_EQ(row.reader_letters & ~kNcActionLetters, 0u);
    // Only actions have rules, builders and patterns; only patterns mirror.
    if (row.group != GGroup::Action) {
      EXPECT_EQ(row.build, nullptr);
      EXPECT_EQ(row.reader_letters, 0u);
      EXPECT_FALSE(row.pattern);
    }
    if (row.pattern) {
      EXPECT_NE(row.build, nullptr);
    } else {
      EXPECT_EQ(row.mirror, MirrorRule::None);
    }
    EXPECT_EQ(row.required & ~kNcRuleWords, 0u);
    EXPECT_EQ(row.allowed & ~kNcRuleWords, 0u);
  }
}

// Every action's minimal block passes the reader and the check, and a pattern code's builder
// makes a pattern node of that code.
TEST_F(GCodeTableTest, MinimalBlocksPassAndPatternsBuildTheirNode) {
  for (const GCodeRow& row : g_code_table()) {
    if (row.group != GGroup::Action || row.code == 73 || row.code == 75 || row.code == 76) continue;
    // (The layouts need a macro to copy; their own tests cover them.)
    const std::string line = minimal_block(row);
    SCOPED_TRACE(line);
    SetUp();
    ASSERT_EQ(read_and_check(line), kNcWordOk);
    create_path_lists();
    dispatch_nc_block();
    const PathList* main = path_store().main.get();
    const PatternData* p = main && main->tail ? main->tail->pattern() : nullptr;
    if (row.pattern) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->code, row.code);
    } else if (p) {
      EXPECT_EQ(p->code, 98) << "only the layout origin is a pattern node without an expander";
    }
  }
}

}  // namespace
}  // namespace core
