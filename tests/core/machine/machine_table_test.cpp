// Machine tables: the ".TBL" reader on fixtures and item cases, title, machine list, file copy and
// the NC number format.
#include "core/machine/machine_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;

using test_support::fixture;
using test_support::lf_only;

// A fresh home folder with a "tbl" folder, removed afterwards.
class MachineTableFiles : public test_support::HomeFolderTest {
 protected:
  MachineTableFiles() : HomeFolderTest("machine_table_") {}
  // The base SetUp runs first so home_ exists before the tbl folder is made in it.
  void SetUp() override {
    HomeFolderTest::SetUp();
    fs::create_directory(home_ + "/tbl");
  }
  // Message boxes raised by the code under test are collected in boxes, which the tests check for
  // count, title and text.
  plat::ScopedScriptedUi ui_;
};

// ---------------------------------------------------------------------------------------------
// Whole files

TEST_F(MachineTableFiles, GoodFileGivesEveryItem) {
  // Stored upper-case: the reader finds "vexlor.tbl" whatever the letter case on disk.
  put("tbl/VEXLOR.TBL", fixture("machine_good.tbl"));
  // read_machine_table fills the shared table behind machine_table() and returns 1 on success.
  ASSERT_EQ(core::read_machine_table(), 1);
  const core::MachineTable& t = core::machine_table();
  EXPECT_DOUBLE_EQ(t.origin_x, 1830.5);
  EXPECT_DOUBLE_EQ(t.origin_y, 1270.25);
  EXPECT_DOUBLE_EQ(t.x_travel_min, -25.0);
  EXPECT_DOUBLE_EQ(t.x_travel_max, 2525.0);
  EXPECT_DOUBLE_EQ(t.y_travel_min[0], -20.0);
  EXPECT_DOUBLE_EQ(t.y_travel_max[0], 1270.0);
  EXPECT_DOUBLE_EQ(t.y_travel_min[1], -21.5);
  EXPECT_DOUBLE_EQ(t.y_travel_max[1], 1290.0);
  EXPECT_DOUBLE_EQ(t.y_travel_min[2], -22.0);
  EXPECT_DOUBLE_EQ(t.y_travel_max[2], 1310.0);
  EXPECT_DOUBLE_EQ(t.clamp_zone_width, 110.0);
  EXPECT_DOUBLE_EQ(t.clamp_zone_depth, 25.0);
  EXPECT_DOUBLE_EQ(t.item9_value, 32.5);
  EXPECT_EQ(t.item10_flag, 1);
  EXPECT_DOUBLE_EQ(t.item12_value, 900.0);
  EXPECT_DOUBLE_EQ(t.item13_value, 1200.5);
  EXPECT_DOUBLE_EQ(t.clamp_width, 85.0);
  EXPECT_DOUBLE_EQ(t.clamp_depth, 12.0);
  EXPECT_DOUBLE_EQ(t.plate_diameter, 60.0);
  EXPECT_DOUBLE_EQ(t.plate_offset1, -210.0);
  EXPECT_DOUBLE_EQ(t.plate_offset2, 210.0);
  // "43+lt, kept characters": the text item ends at the ',' and keeps its last real character.
  EXPECT_EQ(t.number_format, (core::NcNumberFormat{7, 8, 3, 0, 0}));
  EXPECT_EQ(t.machine_name, "VX-2512");
  // A clean read raises no message box.
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(MachineTableFiles, LfOnlyLineEndsReadTheSame) {
  core::MachineTable crlf, lf;
  // The same fixture with CR LF and with LF-only line ends must give matching fields.
  ASSERT_TRUE(core::parse_machine_table(fixture("machine_good.tbl"), crlf));
  ASSERT_TRUE(core::parse_machine_table(lf_only(fixture("machine_good.tbl")), lf));
  EXPECT_EQ(lf.item10_flag, 1);
  EXPECT_EQ(lf.machine_name, crlf.machine_name);
  EXPECT_EQ(lf.number_format, crlf.number_format);
  EXPECT_DOUBLE_EQ(lf.y_travel_max[2], crlf.y_travel_max[2]);
  EXPECT_DOUBLE_EQ(lf.plate_offset2, crlf.plate_offset2);
}

TEST_F(MachineTableFiles, FailuresShowTheirBoxAndChangeNothing) {
  struct Case {
    const char* caption;
    const char* fixture;  // nullptr: no file at all
    const char* text;
  };
  // Each failure returns 0 and raises one error box whose text is the path, a blank and the case's
  // message.
  const Case cases[] = {
      {"missing file", nullptr, "檔案不存在"},
      {"wrong first line", "machine_bad_header.tbl", "檔案格式錯誤"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    fs::remove(home_ + "/tbl/vexlor.tbl");
    if (c.fixture) put("tbl/vexlor.tbl", fixture(c.fixture));
    core::MachineTable& t = core::machine_table();
    // Marker values: a failed read that touched the table would change them.
    t.origin_x = 5.0;
    t.clamp_width = 80.0;
    ui_.boxes.clear();
    EXPECT_EQ(core::read_machine_table(), 0);
    EXPECT_DOUBLE_EQ(t.origin_x, 5.0);
    EXPECT_DOUBLE_EQ(t.clamp_width, 80.0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].title, "錯誤");
    EXPECT_EQ(ui_.boxes[0].text, home_ + "/tbl/vexlor.tbl " + c.text);
  }
}

TEST_F(MachineTableFiles, TruncatedAndBadNumbersKeepWhatWasRead) {
  core::MachineTable t;
  // The fixture ends before these rails, so the preset values must survive.
  t.y_travel_min[1] = 7.0;  // the cut-off rails keep their values
  t.y_travel_max[2] = 8.0;
  ASSERT_TRUE(core::parse_machine_table(fixture("machine_truncated.tbl"), t));
  EXPECT_DOUBLE_EQ(t.origin_y, 200.0);
  EXPECT_DOUBLE_EQ(t.x_travel_max, 3000.0);
  EXPECT_DOUBLE_EQ(t.y_travel_min[0], -5.0);
  EXPECT_DOUBLE_EQ(t.y_travel_max[0], 1500.0);
  EXPECT_DOUBLE_EQ(t.y_travel_min[1], 7.0);
  EXPECT_DOUBLE_EQ(t.y_travel_max[2], 8.0);

  core::MachineTable b;
  // Preset so the test can see item 9 replaced by 0.
  b.item9_value = 3.0;
  ASSERT_TRUE(core::parse_machine_table(fixture("machine_bad_numbers.tbl"), b));
  EXPECT_DOUBLE_EQ(b.origin_x, 0.0);
  EXPECT_DOUBLE_EQ(b.origin_y, 12.0);
  EXPECT_DOUBLE_EQ(b.x_travel_min, 0.0);  // no infinite travel from "1e999" or "-inf"
  EXPECT_DOUBLE_EQ(b.x_travel_max, 0.0);
  EXPECT_DOUBLE_EQ(b.item9_value, 0.0);
  EXPECT_DOUBLE_EQ(b.plate_diameter, 0.5);
}

// ---------------------------------------------------------------------------------------------
// Item rules, one table

TEST(MachineTableItems, ItemCases) {
  // Every case shares this header line; only the body after it differs.
  const std::string head = "/VEXLOR-PUNCH-TBL Items\r\n";
  struct Case {
    const char* caption;
    std::string body;
    std::function<void(const core::MachineTable&)> check;
  };
  // A pair item with one number fills both halves; an item code outside 0..9999, an unclosed
  // parenthesis or a missing ':' stops the read, so later items keep the -1 sentinels.
  const std::vector<Case> cases = {
      {"pair line with one number gives it twice", "(3) origin :\r\n  250.5\r\n",
       [](const core::MachineTable& t) {
         EXPECT_DOUBLE_EQ(t.origin_x, 250.5);
         EXPECT_DOUBLE_EQ(t.origin_y, 250.5);
       }},
      {"letters in the parentheses are item 0, skipped", "(ab) note :\r\n(9) stroke : 4\r\n",
       [](const core::MachineTable& t) { EXPECT_DOUBLE_EQ(t.item9_value, 4.0); }},
      {"item 10000 ends the read", "(9) stroke : 4\r\n(10000) x : 1\r\n(17) plate : 9\r\n",
       [](const core::MachineTable& t) {
         EXPECT_DOUBLE_EQ(t.item9_value, 4.0);
         // Item 10000 ended the read, so item 17 never set the plate and the sentinel remains.
         EXPECT_DOUBLE_EQ(t.plate_diameter, -1.0);
       }},
      {"item -3 ends the read", "(-3) x : 1\r\n(17) plate : 9\r\n",
       [](const core::MachineTable& t) { EXPECT_DOUBLE_EQ(t.plate_diameter, -1.0); }},
      {"no closing parenthesis ends the read", "(17 plate : 9\r\n(9) stroke : 4\r\n",
       [](const core::MachineTable& t) { EXPECT_DOUBLE_EQ(t.item9_value, -1.0); }},
      {"pair item without ':' ends the read", "(3) origin\r\n  1,2\r\n(9) stroke : 4\r\n",
       [](const core::MachineTable& t) {
         EXPECT_DOUBLE_EQ(t.origin_x, -1.0);
         EXPECT_DOUBLE_EQ(t.item9_value, -1.0);
       }},
      {"number item without ':' ends the read", "(9) stroke 4\r\n(17) plate : 9\r\n",
       [](const core::MachineTable& t) {
         // The missing ':' ends the read on this very item, so neither item 9 nor item 17 is set.
         EXPECT_DOUBLE_EQ(t.item9_value, -1.0);
         EXPECT_DOUBLE_EQ(t.plate_diameter, -1.0);
       }},
      {"lower-case y sets item 10", "(10) index : y\r\n",
       [](const core::MachineTable& t) { EXPECT_EQ(t.item10_flag, 1); }},
      {"N clears item 10", "(10) index : No\r\n",
       [](const core::MachineTable& t) { EXPECT_EQ(t.item10_flag, 0); }},
      {"empty value clears item 10", "(10) index :\r\n",
       [](const core::MachineTable& t) { EXPECT_EQ(t.item10_flag, 0); }},
      {"item 11 is read and dropped", "(11) stations : 30\r\n(9) stroke : 4\r\n",
       [](const core::MachineTable& t) { EXPECT_DOUBLE_EQ(t.item9_value, 4.0); }},
      {"unquoted machine name keeps every character", "(101) name : MC1  \r\n",
       [](const core::MachineTable& t) { EXPECT_EQ(t.machine_name, "MC1"); }},
      {"quoted machine name loses only its quotes", "(101) name : \"MC 2\"\r\n",
       [](const core::MachineTable& t) { EXPECT_EQ(t.machine_name, "MC 2"); }},
      {"value lines that no item consumed are skipped", "  1,2\r\n(9) stroke : 4\r\n",
       [](const core::MachineTable& t) { EXPECT_DOUBLE_EQ(t.item9_value, 4.0); }},
      {"items 6 and 16 missing keep the clamp sizes", "(9) stroke : 4\r\n",
       [](const core::MachineTable& t) {
         // Items 6 and 16 are absent, so all four clamp sizes keep the values preset before the
         // parse.
         EXPECT_DOUBLE_EQ(t.clamp_zone_width, 100.0);
         EXPECT_DOUBLE_EQ(t.clamp_zone_depth, 20.0);
         EXPECT_DOUBLE_EQ(t.clamp_width, 80.0);
         EXPECT_DOUBLE_EQ(t.clamp_depth, 10.0);
       }},
      {"end of file inside item 5 keeps the rails read", "(5) rails :\r\n 1,2\r\n",
       [](const core::MachineTable& t) {
         EXPECT_DOUBLE_EQ(t.y_travel_max[0], 2.0);
         // Only the first rail pair came before the end of the file; the second keeps its
         // sentinel.
         EXPECT_DOUBLE_EQ(t.y_travel_max[1], -1.0);
       }},
      {"a line past 159 bytes is cut, not split into a new item",
       "(9) stroke : 4" + std::string(145, ' ') + "(17) plate : 9\r\n",
       [](const core::MachineTable& t) {
         // "(9) stroke : 4" is 14 bytes and 145 blanks bring the line to 159, so "(17)" starts
         // past the cut and is dropped with the rest of the line.
         EXPECT_DOUBLE_EQ(t.item9_value, 4.0);
         EXPECT_DOUBLE_EQ(t.plate_diameter, -1.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::MachineTable t;
    // The -1 values and the preset clamp sizes show which fields a case set; item10_flag starts at
    // 1 so a clearing case is visible.
    t.clamp_zone_width = 100.0, t.clamp_zone_depth = 20.0;
    t.clamp_width = 80.0, t.clamp_depth = 10.0;
    t.origin_x = t.item9_value = t.plate_diameter = -1.0;
    t.y_travel_max[1] = -1.0;
    t.item10_flag = 1;
    ASSERT_TRUE(core::parse_machine_table(head + c.body, t));
    c.check(t);
  }
}

TEST(MachineTableItems, ParseTblCode) {
  // Codes run 0..9999 and letters read as 0; out of range, negative, overflowing or unclosed gives
  // -1; a line that does not start with '(', an empty one or one with a leading blank included,
  // gives -2; blanks inside the parentheses are allowed.
  const std::pair<const char*, int> cases[] = {
      {"(3) origin", 3}, {"(0100) fmt", 100}, {"( 9) x", 9}, {"(x) note", 0}, {"(9999) x", 9999},
      {"(10000) x", -1}, {"(-3) x", -1},      {"(12 no close", -1}, {"3) x", -2}, {"", -2},
      {" (3) x", -2},    {"(99999999999999999999) x", -1},
  };
  for (const auto& [line, code] : cases) EXPECT_EQ(core::parse_tbl_code(line), code) << line;
}

TEST(MachineTableItems, ValueListStopsBeforeTheNextItem) {
  // Values end at ';' outside quotes; quoted values keep their quotes, an inner ';' and an escaped
  // quote; empty fields between commas, a blank line and a comment-only line add nothing.
  core::TblFile file(
      "(7) list : first; note\r\n  \"a;b\" ; tail\r\n,, \"q\\\"; x\"\r\n\r\n;only comment\r\n(9) stroke : 4\r\n");
  std::string line;
  // The item line is read first; read_tbl_value_list takes its value part and reads further lines
  // from the same file.
  ASSERT_TRUE(file.read_line(line));
  int status = 0;
  std::vector<std::string> values = core::read_tbl_value_list(line, file, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(values, (std::vector<std::string>{"first", "\"a;b\"", "\"q\\\"; x\""}));
  ASSERT_TRUE(file.read_line(line));
  EXPECT_EQ(line, "(9) stroke : 4");  // pushed back for the caller

  // With the file at its end and nothing read, status turns 1 and the list comes back empty.
  core::TblFile none("");
  status = 0;
  EXPECT_TRUE(core::read_tbl_value_list("(7) list", none, status).empty());
  EXPECT_EQ(status, 1);
}

// ---------------------------------------------------------------------------------------------
// Title, machine list, copy

TEST_F(MachineTableFiles, TitleFromTheNineteenthCharacter) {
  // The title is the first line from its nineteenth character, after the 17-byte header and a
  // blank, without the line end; a header with nothing after it gives an empty title.
  const std::pair<const char*, const char*> cases[] = {
      {"/VEXLOR-PUNCH-TBL VX-2512 Test Press\r\n(3) x :\r\n", "VX-2512 Test Press"},
      {"/VEXLOR-PUNCH-TBL\r\n", ""},  // shorter than the title field: an empty title
      {"/VEXLOR-PUNCH-TBL T\r\n", "T"},
      {"/VEXLOR-PUNCH-TBL Last Line Without End", "Last Line Without End"},
  };
  for (const auto& [text, title] : cases) {
    SCOPED_TRACE(text);
    put("tbl/Title.TBL", text);
    std::string got = "old";
    // Asked for title.tbl, the reader finds Title.TBL, so the name match ignores letter case.
    EXPECT_EQ(core::read_tbl_title("title.tbl", got), 1);
    EXPECT_EQ(got, title);
  }
  put("tbl/long.tbl", "/VEXLOR-PUNCH-TBL " + std::string(100, 'x') + "\r\n");
  std::string got;
  core::read_tbl_title("long.tbl", got);
  // A 100-character title is cut to kTblTitleMax characters.
  EXPECT_EQ(got, std::string(core::kTblTitleMax, 'x'));

  std::string kept = "kept";
  // An absent file returns 0 and leaves the output string as it was.
  EXPECT_EQ(core::read_tbl_title("absent.tbl", kept), 0);
  EXPECT_EQ(kept, "kept");
}

TEST_F(MachineTableFiles, MachineListSkipsTheCurrentTableAndKeepsRealNames) {
  put("tbl/Vexlor.Tbl", "/VEXLOR-PUNCH-TBL current\r\n");
  put("tbl/mach1.tbl", "/vexlor-punch-tbl lower-case header\r\n(3) origin :\r\n 11,12\r\n");
  put("tbl/ZETA.TBL", "/VEXLOR-PUNCH-TBL zeta\r\n");
  put("tbl/alpha.Tbl", "/VEXLOR-PUNCH-TBL alpha\r\n");
  put("tbl/bad.tbl", "; no header\r\n");
  put("tbl/notes.txt", "/VEXLOR-PUNCH-TBL not a table file\r\n");

  int selected = -2;
  // The list leaves out the current table in any letter case, files without a valid header and
  // files not ending in .tbl, though a lower-case header still counts. Entries are sorted by their
  // upper-case shown name, file_name keeps the name on disk, and Mach1.TBL selects mach1.tbl
  // despite the case.
  std::vector<core::MachineListEntry> list = core::list_machine_tables("Mach1.TBL", &selected);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].shown, "ALPHA.TBL");
  EXPECT_EQ(list[1].shown, "MACH1.TBL");
  EXPECT_EQ(list[2].shown, "ZETA.TBL");
  EXPECT_EQ(list[1].file_name, "mach1.tbl");
  EXPECT_EQ(selected, 1);

  // The real name reads the table on a case-sensitive file system.
  ASSERT_EQ(core::read_named_machine_table(list[1].file_name), 1);
  EXPECT_DOUBLE_EQ(core::machine_table().origin_y, 12.0);

  // A name with no entry sets selected to -1.
  core::list_machine_tables("other.tbl", &selected);
  EXPECT_EQ(selected, -1);
}

TEST_F(MachineTableFiles, CopyTextFileWritesCrLfAndReportsFailures) {
  put("tbl/src.tbl", "/VEXLOR-PUNCH-TBL a\n(9) x : 1\nlast");
  put("tbl/vexlor.tbl", "old\r\n");
  // LF line ends become CR LF, and the last line, which had no end, gets one.
  EXPECT_EQ(core::copy_text_file(home_ + "/tbl/vexlor.tbl", home_ + "/tbl/src.tbl"), 1);
  std::string copied;
  ASSERT_TRUE(plat::read_file(home_ + "/tbl/vexlor.tbl", copied));
  EXPECT_EQ(copied, "/VEXLOR-PUNCH-TBL a\r\n(9) x : 1\r\nlast\r\n");

  // A CR LF file copies byte for byte.
  const std::string good = fixture("machine_good.tbl");
  put("tbl/good.tbl", good);
  EXPECT_EQ(core::copy_text_file(home_ + "/tbl/vexlor.tbl", home_ + "/tbl/good.tbl"), 1);
  ASSERT_TRUE(plat::read_file(home_ + "/tbl/vexlor.tbl", copied));
  EXPECT_EQ(copied, good);

  // A missing source returns 0 without a box and leaves the destination untouched.
  EXPECT_EQ(core::copy_text_file(home_ + "/tbl/vexlor.tbl", home_ + "/tbl/none.tbl"), 0);
  EXPECT_TRUE(ui_.boxes.empty());
  ASSERT_TRUE(plat::read_file(home_ + "/tbl/vexlor.tbl", copied));
  EXPECT_EQ(copied, good);

  const std::string unwritable = home_ + "/no-such-folder/vexlor.tbl";
  // An unwritable destination returns -1 and reports the path with its message in a box.
  EXPECT_EQ(core::copy_text_file(unwritable, home_ + "/tbl/src.tbl"), -1);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, unwritable + " 檔案無法寫入");
}

// ---------------------------------------------------------------------------------------------
// NC number format

TEST(NcNumberFormat, ParseSpecs) {
  struct Case {
    const char* spec;
    core::NcNumberFormat format;
  };
  // The second field is both digits plus one when there are decimals: "43" gives 4 + 3 + 1 = 8,
  // "40" gives 4, "99" gives 19. The third is the decimal count, the fourth the separator, the
  // fifth the third digit, and the letters "+lt" together give 7 in the first.
  const Case cases[] = {
      {"43+lt", {7, 8, 3, 0, 0}},
      {"52.", {0, 8, 2, '.', 0}},
      {"40", {0, 4, 0, 0, 0}},     // a '0' second digit sets no decimals
      {"5 3 2 9", {0, 9, 3, 0, 2}},  // blanks ignored, the fourth digit too
      {"4,3.", {0, 8, 3, '.', 0}},   // the last separator counts
      {"99", {0, 19, 9, 0, 0}},      // wider than one digit character could hold
      {"", {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Filled with other values first so any field the parser leaves unset would show.
    core::NcNumberFormat f{99, 99, 99, 'x', 99};
    core::parse_number_format(f, c.spec);
    EXPECT_EQ(f, c.format) << c.spec;
  }
}

TEST(NcNumberFormat, FormatValues) {
  struct Case {
    const char* caption;
    const char* spec;
    double value;
    const char* text;
  };
  // With "43+l", 12.5 is laid out as 0012.500; dropping trailing zeros and the implied point gives
  // 00125, and the plus sign +00125. A third digit is a rounding step in the last decimal: with
  // "325.t" 1.23 goes to 1.25 and 1.22 to 1.20, and with "335.t" 9.998 carries to 10.000.
  const Case cases[] = {
      {"separator, trailing zeros kept", "52.t", 12.5, "12.50"},
      {"trailing zeros removed", "52.", 12.5, "12.5"},
      {"implied decimal point", "52t", 12.5, "1250"},
      {"plus and leading zeros", "43+l", 12.5, "+00125"},
      {"plus, leading and trailing zeros", "43+lt", 12.5, "+0012500"},
      {"negative value", "43.", -12.5, "-12.5"},
      {"comma separator", "43,t", 12.5, "12,500"},
      {"field wider than 9", "54.t", 12.5, "12.5000"},
      {"zero keeps its integer digits", "43+l", 0.0, "+0000"},
      {"zero is never empty", "43", 0.0, "0"},
      {"zero with a separator", "43.", 0.0, "0."},
      {"integer format keeps its zeros", "3", 100.0, "100"},
      {"whole number with a point", "52.", 12.0, "12."},
      {"rounded to zero has no minus", "43.", -0.0001, "0."},
      {"no integer digits drops the 0", "03t", 0.5, "500"},
      {"no integer digits, leading zeros", "03.lt", 0.5, "0.500"},
      {"no integer digits, value zero", "03", 0.0, "0"},
      {"step rounds up from half", "325.t", 1.23, "1.25"},
      {"step rounds down below half", "325.t", 1.22, "1.20"},
      {"step on a multiple stays", "325.t", 1.25, "1.25"},
      {"step carry into the integer part", "335.t", 0.998, "1.000"},
      {"step carry adds a digit", "335.t", 9.998, "10.000"},
      {"step carry with leading zeros", "235+lt", 9.998, "+10000"},
  };
  for (const Case& c : cases) {
    core::NcNumberFormat f;
    core::parse_number_format(f, c.spec);
    EXPECT_EQ(core::format_nc_number(c.value, f), c.text) << c.caption << " (" << c.spec << ")";
  }
}

// ---------------------------------------------------------------------------------------------
// Sample home folder

TEST(MachineTableSamples, SampleTablesReadCleanly) {
  // With no fixture here, state is reset by hand on both sides.
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  // The sample home folder named by SUITE_DATA is read.
  core::set_home_folder(SUITE_DATA);
  int selected = -1;
  // vexlor.tbl stays out of the list, so three sample machines remain and vx2512.tbl is the middle
  // one.
  std::vector<core::MachineListEntry> list = core::list_machine_tables("vx2512.tbl", &selected);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].shown, "VX1250.TBL");
  EXPECT_EQ(list[2].shown, "VX3015.TBL");
  EXPECT_EQ(list[2].file_name, "vx3015.tbl");
  EXPECT_EQ(selected, 1);

  for (const std::string name : {"vexlor.tbl", "VX1250.TBL", "vx2512.tbl", "VX3015.TBL"}) {
    SCOPED_TRACE(name);
    core::MachineTable t;
    ASSERT_EQ(core::read_machine_table_file(core::tbl_file_path(name), t), 1);
    EXPECT_LT(t.x_travel_min, t.x_travel_max);
    EXPECT_LT(t.y_travel_min[0], t.y_travel_max[0]);
    EXPECT_GT(t.clamp_zone_width, t.clamp_width);  // the danger zone surrounds the clamp
    EXPECT_GT(t.clamp_zone_depth, t.clamp_depth);
    EXPECT_FALSE(t.machine_name.empty());
    std::string title;
    ASSERT_EQ(core::read_tbl_title(name, title), 1);
    // Each title contains its table's machine name.
    EXPECT_NE(title.find(t.machine_name), std::string::npos);
  }
  EXPECT_TRUE(ui.boxes.empty());
  plat::reset_all_state();
}

}  // namespace
