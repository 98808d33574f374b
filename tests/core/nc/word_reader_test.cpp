// The NC word reader (results, word texts, values, options) and the block rules per G code.
#include "core/nc/word_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>

#include <string>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"

namespace core {
namespace {

class NcWordReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    load_message_table();
    create_tool_lists();
  }
  void TearDown() override { plat::reset_all_state(); }

  static void add_used_tool() {
    ToolRecord* t = new_tool_record();
    set_tool_name(*t, "1");
    set_tool_type_text(*t, "RO");
    append_tool(*used_tool_list(), t);
  }
};

// Reads a whole line the way the passes do: "result:word" per word, then the closing result.
std::string read_all(std::string_view line) {
  reset_block_words();
  std::string out, word;
  int pos = 0;
  for (;;) {
    int next = -99;
    int r = read_nc_word(line, word, pos, next);
    if (!out.empty()) out += '|';
    if (r <= 0) {
      out += std::to_string(r);
      return out;
    }
    out += std::to_string(r) + ":" + word;
    pos = next;
  }
}

struct NcReadCase {
  const char* caption;
  std::string line;
  bool decimal_check;
  bool block_skip;
  std::string expected;
};

TEST_F(NcWordReaderTest, ReadsWordsWithTheirResults) {
  const std::string big5_trail_x = "\xA4X10.";  // a lead byte whose trail byte is 'X'
  const NcReadCase cases[] = {
      {"missing point with the check on", "X10", true, false, "11:X10|-1"},
      {"missing point appended with the check off", "X10", false, false, "1:X10.|-1"},
      {"N word alone ends at the line end", "N10", true, false, "1:N10|-1"},
      {"I before its G word is not allowed", "I5. G26 J3. K4", true, false, "2:I5.|1:G26|1:J3.|1:K4.|-1"},
      {"missing point wins over not allowed", "I5 G26", true, false, "11:I5|1:G26|-1"},
      {"Q not allowed with G26", "G26 I5. J0. K4 Q1", true, false, "1:G26|1:I5.|1:J0.|1:K4.|2:Q1.|-1"},
      {"repeated W", "W1 W2", true, false, "1:W1|9:W2|-1"},
      {"comment ends the block", "X10. (comment)", true, false, "1:X10.|-2"},
      {"slash then blanks ends the block", "X10. / ", true, false, "1:X10.|-2"},
      {"slash as last character", "X10. /", true, false, "1:X10.|-1"},
      {"slash is stepped over with block skip off", "X10. / Y5.", true, false, "1:X10.|1:Y5.|-1"},
      {"slash ends the block with block skip on", "X10. / Y5.", true, true, "1:X10.|-2"},
      {"leading slash with block skip on", "/X10.", true, true, "-2"},
      {"A out of 1..5 without a G word", "A7", true, false, "3:A7.|-1"},
      {"A and B are free after G06", "G06 A7 B1.5", true, false, "1:G06|1:A7.|1:B1.5|-1"},
      {"A below 1 without a G word", "A0.5", true, false, "3:A0.5|-1"},
      {"lower-case letter", "x10", true, false, "2:x10|-1"},
      {"unknown letter", "E5", true, false, "2:E5|-1"},
      {"number without a letter", "12.5 X1.", true, false, "2:12.5|1:X1.|-1"},
      {"G00 is read, as code -1", "G00 X10.", true, false, "1:G00|1:X10.|-1"},
      {"second G90/G91 word", "G90 G91", true, false, "1:G90|4:G91|-1"},
      {"second action G word", "G26 G28", true, false, "1:G26|4:G28|-1"},
      {"an unknown G word holds the action group", "G00 G26", true, false, "1:G00|4:G26|-1"},
      {"letter without a value", "X Y1.", true, false, "3:X|1:Y1.|-1"},
      {"G without a value", "G", true, false, "3:G|-1"},
      {"F outside 1..4", "F5 F2", true, false, "3:F5|1:F2|-1"},
      {"U zero, U 100, V 99", "U0 U100 V99", true, false, "3:U0|3:U100|1:V99|-1"},
      {"W beyond the 32-bit range cannot wrap into 1..99", "W4294967297", true, false, "3:W4294967297|-1"},
      {"T beyond the 32-bit range", "T99999999999", true, false, "3:T99999999999|-1"},
      {"N at both 32-bit limits", "N2147483647", true, false, "1:N2147483647|-1"},
      {"N past the 32-bit limit", "N2147483648", true, false, "3:N2147483648|-1"},
      {"two points in X", "X1.2.3", true, false, "3:X1.2.3|-1"},
      {"repeated C before its point rule", "C5. C6", true, false, "1:C5.|9:C6|-1"},
      {"repeated X after its point rule", "X5. X6", true, false, "1:X5.|11:X6|-1"},
      {"failed word leaves the letter free", "X6 X5.", true, false, "11:X6|1:X5.|-1"},
      {"D not allowed without a G word", "D0", true, false, "2:D0.|-1"},
      {"D zero with G66", "G66 D0", true, false, "1:G66|3:D0.|-1"},
      {"words without blanks", "X10.Y20.T1", true, false, "1:X10.|1:Y20.|1:T1|-1"},
      {"tabs separate words", "X1.\tY2.", true, false, "1:X1.|1:Y2.|-1"},
      {"program number ends the block", "O1234", true, false, "-2"},
      {"semicolon", "X1. ; rest", true, false, "1:X1.|-2"},
      {"percent", "%", true, false, "-2"},
      {"empty line", "", true, false, "-2"},
      {"blanks only", "   ", true, false, "-2"},
      {"G05 takes I and J", "G05 I1. J2.", true, false, "1:G05|1:I1.|1:J2.|-1"},
      {"P without a G word", "P3", true, false, "2:P3.|-1"},
      {"two-byte character is one bad word", big5_trail_x, true, false, "2:\xA4X10.|-1"},
      {"real beyond the double range", "X" + std::string(400, '9') + ".", true, false, "3:X" + std::string(kNcWordMax - 1, '9') + "|-1"},
  };
  for (const NcReadCase& c : cases) {
    SCOPED_TRACE(c.caption);
    env_settings().check_decimal_point = c.decimal_check;
    env_settings().ignore_slash = c.block_skip;
    EXPECT_EQ(read_all(c.line), c.expected);
  }
}

TEST_F(NcWordReaderTest, StoresTheLeadingNumberOfTheRun) {
  struct Case {
    const char* line;
    char letter;
    double value;
  } cases[] = {
      {"X1-2.", 'X', 1},     {"X+-5.", 'X', 0},   {"X-.5", 'X', -0.5}, {"X+12.25", 'X', 12.25},
      {"T012", 'T', 12},     {"N+", 'N', 0},      {"N-2147483648", 'N', -2147483648.0},
      {"G26 K4", 'K', 4},    {"A1.9", 'A', 1.9},  {"C-30.", 'C', -30}, {"Y.", 'Y', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string result = read_all(c.line);
    const NcBlockState& bs = nc_block_state();
    ASSERT_TRUE(bs.has(c.letter)) << result;
    double v = c.letter == 'T' || c.letter == 'N' ? bs.int_value(c.letter) : bs.value(c.letter);
    EXPECT_DOUBLE_EQ(v, c.value);
  }
}

// Values convert exactly: the same double as strtod for whole numbers, short and long fractions,
// and runs past the 15 digits one division keeps exact.
TEST_F(NcWordReaderTest, ValuesEqualStrtodBitForBit) {
  const char* runs[] = {"2440.",   "0.1",      "0.3",        "1234.5678",          "-999999.999999",
                        "12.",     "7.000001", ".000000001", "123456789012345.6", "1234567890.12345678",
                        "-0.",     "3.14159265358979323846", "99999999999999999999.",
                        // Signs, runs that go on past the value, the 15-digit edge, leading zeros.
                        "+5.25", "-.5", "5.5-3", "5.5+", "-12.5-", "999999999999999.", "9999999999999999.",
                        "0.000000000000001", "000000000000000000012.5", "100000000000000.5", "4503599627370497.5"};
  for (const char* run : runs) {
    SCOPED_TRACE(run);
    read_all(std::string("X") + run);
    ASSERT_TRUE(nc_block_state().has('X'));
    const double expected = std::strtod(run, nullptr);
    const double got = nc_block_state().value('X');
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got) == 0 || (got == 0 && expected == 0), true)
        << got << " != " << expected;
  }
}

TEST_F(NcWordReaderTest, ReportsWhereEachWordStartsAndEnds) {
  std::string word;
  int next = 0, start = -1;
  reset_block_words();
  EXPECT_EQ(read_nc_word("  X10. / Y5.", word, 6, next, &start), 1);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(next, 12);
  EXPECT_EQ(word, "Y5.");
  std::string long_word = "X1" + std::string(200, '0') + ".";
  reset_block_words();
  EXPECT_EQ(read_nc_word(long_word, word, 0, next), 1);
  EXPECT_EQ(word.size(), static_cast<std::size_t>(kNcWordMax));
  EXPECT_EQ(next, static_cast<int>(long_word.size()));
}

TEST_F(NcWordReaderTest, ScannersAndTables) {
  EXPECT_EQ(skip_blanks(" \tX", 0), 2);
  EXPECT_EQ(skip_blanks("  ", 0), -1);
  EXPECT_EQ(scan_integer("N10.5", 1), 3);
  EXPECT_EQ(scan_real("X10.5 ", 1), 5);
  EXPECT_EQ(scan_real("XA", 1), 0);
  EXPECT_EQ(scan_real("X", 1), -1);
  EXPECT_EQ(count_dots("1..2."), 3);
  struct G {
    const char* word;
    int code;
  } g[] = {{"G04", 4}, {"G98", 98}, {"G73", 73}, {"G08", 8}, {"G4", -1}, {"G004", -1},
           {"G+04", -1}, {"G00", -1}, {"G20", -1}, {"g04", -1}};
  for (const G& c : g) EXPECT_EQ(find_g_code(c.word), c.code) << c.word;
  EXPECT_EQ(is_valid_g_code(0), 1);
  EXPECT_EQ(is_valid_g_code(21), 1);
  EXPECT_EQ(is_valid_g_code(-1), 0);
  EXPECT_EQ(is_valid_g_code(1), 0);
}

// True when the line read to its end with result 1 for every word.
bool every_word_accepted(const std::string& read) {
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = read.find('|', start);
    std::string item = read.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (bar == std::string::npos) return item == "-1";
    if (item.rfind("1:", 0) != 0) return false;
    start = bar + 1;
  }
}

struct RuleCase {
  const char* caption;
  const char* line;
  bool tools;
  int strict;
  int expected;
};

TEST_F(NcWordReaderTest, BlockRulesPerGCode) {
  const RuleCase cases[] = {
      {"G90 with a hit has no tool test", "G90 X10.", false, 1, 1},
      {"N alone", "N10", true, 1, 2},
      {"unknown G word", "G00 X10.", true, 1, 2},
      {"G70 with a forbidden W", "G70 X10. W5", true, 1, 2},
      {"G70 without X and Y", "G70 T1", true, 1, 2},
      {"G70 with Y only", "G70 Y5.", false, 1, 1},
      {"G93 with X", "G93 X5.", false, 1, 1},
      {"G92 without Y", "G92 X0.", true, 1, 2},
      {"G92 with X and Y", "G92 X0. Y0.", false, 1, 1},
      {"G04 with a forbidden Y", "G04 X1. Y1.", true, 1, 2},
      {"G25 with X", "G25 X500.", false, 1, 1},
      {"G05 with I and J", "G05 I1. J1.", false, 1, 1},
      {"G05 without J", "G05 I1.", false, 1, 2},
      {"G06 with material values", "G06 A7. B1.5 C1.", false, 1, 1},
      {"G06 with a forbidden X", "G06 X1.", true, 1, 2},
      {"G50 passes any words", "G50 X1. Y2. W3", false, 1, 1},
      {"G08 passes any words", "G08 X1.", false, 1, 1},
      {"G26 without K", "G26 I10. J0.", true, 1, 5},
      {"G26 complete", "G26 I10. J0. K3", true, 1, 1},
      {"G26 complete without tools, strict", "G26 I10. J0. K3", false, 1, 10},
      {"G26 complete without tools, on-line", "G26 I10. J0. K3", false, 0, 1},
      {"G28 with K 0", "G28 I10. J0. K0", true, 1, 5},
      {"G28 with K 3", "G28 I10. J0. K3", true, 1, 1},
      {"G29", "G29 I10. J0. P15. K4", true, 1, 1},
      {"G36 without K", "G36 I10. J10. P3", true, 1, 5},
      {"G37", "G37 I10. J10. P3 K2", true, 1, 1},
      {"G66 with P and Q of opposite signs", "G66 I10. J0. P3 Q-2", true, 1, 5},
      {"G66 without Q", "G66 I10. J0. P3", true, 1, 1},
      {"G66 without tools, strict", "G66 I10. J0. P3", false, 1, 10},
      {"G66 with K and D", "G66 I10. J0. P3 Q2 K1 D5.", true, 1, 1},
      {"G67 with a K it does not allow", "G67 I1. J1. P1 K2", true, 1, 2},
      {"G67 with Q", "G67 I1. J1. P1 Q2", true, 1, 1},
      {"G68", "G68 I10. J0. K10. P5 Q2", true, 1, 1},
      {"G69 with opposite signs", "G69 I1. J0. P-1 Q1", true, 1, 5},
      {"G69 with a zero P", "G69 I1. J0. P0 Q-1", true, 1, 1},
      {"G78", "G78 I1. J1. K1 P1 Q1 D1", true, 1, 1},
      {"G79 without D", "G79 I1. J1. P1 Q1", true, 1, 5},
      {"G73 with X and Y", "G73 W1 Q1 X1. Y1.", false, 1, 1},
      {"G73 without Q", "G73 W1", false, 1, 2},
      {"G75", "G75 W1 Q1", false, 1, 1},
      {"G75 with a forbidden X", "G75 W1 Q1 X1.", false, 1, 2},
      {"G98 layout", "G98 X0. Y0. I100. J100. P2 K1", false, 1, 1},
      {"G98 without Y", "G98 X0.", false, 1, 5},
      {"G90 alone", "G90", false, 1, 1},
      {"hit with tools", "X10. Y10.", true, 1, 1},
      {"hit without tools, strict", "X10. Y10.", false, 1, 10},
      {"hit without tools, on-line", "X10. Y10.", false, 0, 1},
      {"hit with a forbidden U", "X10. Y10. U1", true, 1, 2},
      {"X alone does not test the other words", "X10. U1", true, 1, 1},
      {"Y alone without tools", "Y10.", false, 1, 10},
      {"macro open alone", "U1", false, 1, 1},
      {"tool change alone", "T1", false, 1, 1},
      {"M code alone", "M12", false, 1, 1},
      {"slot store alone", "A1", false, 1, 1},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    create_tool_lists();
    if (c.tools) add_used_tool();
    std::string read = read_all(c.line);
    ASSERT_TRUE(every_word_accepted(read)) << read;
    EXPECT_EQ(check_block_words(c.strict), c.expected) << read;
  }
}

}  // namespace
}  // namespace core
