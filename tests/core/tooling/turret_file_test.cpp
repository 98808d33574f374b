// Turret files: reading fixtures and line cases, byte-exact round trips, header modes, failures.
#include "core/tooling/turret_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/tooling/tool_data.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;

using test_support::fixture;
using test_support::lf_only;

// Walks an M-code list from first along next and copies each text in order. A null list gives an
// empty vector, just as an empty list does, so a check cannot tell the two apart.
std::vector<std::string> tool_texts(const core::ToolTextList* list) {
  std::vector<std::string> out;
  for (const core::ToolTextNode* n = list ? list->first : nullptr; n; n = n->next) out.push_back(n->text);
  return out;
}

// Fresh state, tool lists, and a home folder with a "tol" folder.
class TurretFile : public test_support::HomeFolderTest {
 protected:
  TurretFile() : HomeFolderTest("turret_file_") {}
  // The base setup must run first because it makes home_. The tol folder is then created inside it
  // and set in the environment settings before the tool lists exist, so later reads of
  // current_tol_path() and of the relative tol/ paths find the files that put() writes. A result
  // other than 1 from create_tool_lists stops the test.
  void SetUp() override {
    HomeFolderTest::SetUp();
    fs::create_directory(home_ + "/tol");
    core::env_settings().tol_folder = home_ + "/tol";
    ASSERT_EQ(core::create_tool_lists(), 1);
  }
  // Dereferences turret_list() without a check, relying on SetUp having created the lists.
  core::ToolList& turret() { return *core::turret_list(); }
  // Records message boxes instead of showing them. Tests check ui_.boxes to prove that a failure
  // showed exactly one box, or that a tolerated input showed none.
  plat::ScopedScriptedUi ui_;
};

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(TurretFile, GoodFileGivesToolsTablesAndName) {
  // Stored under the name that current_tol_path() resolves to, so the read below goes through the
  // configured tol folder rather than an explicit path.
  put("tol/VEXLOR.TOL", fixture("turret_good.tol"));
  ASSERT_EQ(core::read_tol_file(core::current_tol_path()), 1);
  // The header "/vexlor-punch-100/T24" sets the name to T24, the text after the last slash, even
  // though the maker prefix is in lower case here.
  EXPECT_EQ(core::turret_name(), "T24");
  EXPECT_EQ(core::turret_identity().header_line, "/vexlor-punch-100/T24");

  // Three range entries are expected; the second, keyed B, runs from 12.71 to 31.75.
  const core::StationRangeTable& ranges = core::station_range_table();
  ASSERT_EQ(ranges.count, 3);
  EXPECT_EQ(ranges.entries[1].key, "B");
  EXPECT_DOUBLE_EQ(ranges.entries[1].min_size, 12.71);
  EXPECT_DOUBLE_EQ(ranges.entries[1].max_size, 31.75);
  ASSERT_EQ(core::dead_zone_table().count, 1);
  EXPECT_DOUBLE_EQ(core::dead_zone_table().entries[0].value, 40.0);

  // The "type=RO" line before the first tool opened nothing.
  ASSERT_EQ(turret().count, 4);
  // The tools keep file order, so index 0 is the first "name=" block that follows the header and
  // tables.
  const core::ToolRecord* t1 = core::tool_at(&turret(), 0);
  EXPECT_EQ(t1->name, "1");
  EXPECT_EQ(t1->type_text, "RO");
  EXPECT_EQ(t1->shape_code, core::kShapeRO);
  EXPECT_EQ(t1->size_text, "A");
  EXPECT_DOUBLE_EQ(t1->length, 10.0);
  EXPECT_DOUBLE_EQ(t1->clearance, 0.15);
  EXPECT_EQ(t1->flags, core::kToolAutoIndexOff | core::kToolAirBlow | core::kToolSelect | 0x60);
  EXPECT_EQ(t1->track(), 3);  // track 1 and track 2 together
  EXPECT_EQ(tool_texts(t1->start_lines.get()), (std::vector<std::string>{"M12", "M13"}));
  EXPECT_EQ(tool_texts(t1->end_lines.get()), (std::vector<std::string>{"M14"}));

  const core::ToolRecord* t2 = core::tool_at(&turret(), 1);
  EXPECT_EQ(t2->shape_code, core::kShapeSQ);
  EXPECT_DOUBLE_EQ(t2->angle, 45.0);
  EXPECT_DOUBLE_EQ(t2->clearance, 0.0);  // four values: the clearance stays
  EXPECT_EQ(t2->flags, core::kToolKeyed | core::kToolFreeze);  // "ai=on" and "select=ON"

  const core::ToolRecord* t3 = core::tool_at(&turret(), 2);
  EXPECT_EQ(t3->type_text, "STAR20");
  EXPECT_EQ(t3->shape_code, core::kShapeSP);
  EXPECT_DOUBLE_EQ(t3->width, 18.0);
  EXPECT_DOUBLE_EQ(t3->radius, 0.0);

  // No type and no size: nothing carried over from the tool before.
  const core::ToolRecord* t4 = core::tool_at(&turret(), 3);
  EXPECT_EQ(t4->type_text, "");
  EXPECT_EQ(t4->shape_code, core::kShapeNone);
  EXPECT_EQ(t4->size_text, "");
  EXPECT_DOUBLE_EQ(t4->length, 5.5);
  EXPECT_EQ(t4->flags, core::kToolAutoIndexOff);
  EXPECT_TRUE(ui_.boxes.empty());
}

// Header mode 0 writes the header line exactly as it was read. Any change to field order, number
// format or CR LF line ends in the writer makes these bytes differ.
TEST_F(TurretFile, CanonicalFileRoundTripsByteForByte) {
  const std::string canonical = fixture("turret_canonical.tol");
  put("tol/in.tol", canonical);
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/in.tol"), 1);
  ASSERT_EQ(core::write_tol_file(home_ + "/tol/out.tol", 0), 1);
  EXPECT_EQ(get("tol/out.tol"), canonical);

  // LF-only line ends read the same turret; written back it has CR LF again.
  core::free_tooldatahead(&turret());
  // The list is freed first so the second read starts empty instead of appending four more tools
  // to the four already there.
  put("tol/lf.tol", lf_only(canonical));
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/lf.tol"), 1);
  ASSERT_EQ(core::write_tol_file(home_ + "/tol/out.tol", 0), 1);
  EXPECT_EQ(get("tol/out.tol"), canonical);
}

// A damaged file is not a read failure. Each case below returns 1 and shows no box, and the checks
// look at what survived the parse.
TEST_F(TurretFile, DamagedFiles) {
  struct Case {
    const char* caption;
    std::string text;
    std::function<void(const core::ToolList&)> check;
  };
  const std::vector<Case> cases = {
      {"cut inside a begin block", fixture("turret_truncated.tol"),
       [](const core::ToolList& t) {
         ASSERT_EQ(t.count, 1);
         EXPECT_EQ(tool_texts(core::tool_at(&t, 0)->start_lines.get()), (std::vector<std::string>{"M12", "M13"}));
         EXPECT_EQ(core::turret_name(), "CUT");
       }},
      {"foreign header keeps the turret name", fixture("turret_bad_header.tol"),
       [](const core::ToolList& t) {
         EXPECT_EQ(core::turret_name(), "OLD");
         EXPECT_EQ(core::turret_identity().header_line, "/OTHER-MAKER-100/XYZ");
         ASSERT_EQ(t.count, 1);
         const core::ToolRecord* tool = core::tool_at(&t, 0);
         EXPECT_DOUBLE_EQ(tool->length, 0.0);  // "abc"
         EXPECT_DOUBLE_EQ(tool->width, 1.0);   // "1x"
         EXPECT_DOUBLE_EQ(tool->radius, 0.0);  // "--2"
         EXPECT_DOUBLE_EQ(tool->angle, 0.0);   // "inf" is no size
         EXPECT_DOUBLE_EQ(tool->clearance, 0.0);
       }},
      {"empty file", "", [](const core::ToolList& t) { EXPECT_EQ(t.count, 0); }},
      {"binary noise", std::string("\0\x01\xff{}=,\r\r\n}\n{", 13),
       [](const core::ToolList& t) { EXPECT_EQ(t.count, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Freeing the list and resetting the name before each case means a check sees only that file's
    // tools. A name still reading "OLD" shows that the file set none.
    core::free_tooldatahead(&turret());
    core::turret_name() = "OLD";
    put("tol/case.tol", c.text);
    ASSERT_EQ(core::read_tol_file(home_ + "/tol/case.tol"), 1);
    c.check(turret());
  }
  // No damaged case may show a box; only the missing file in the next test does.
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(TurretFile, MissingFileShowsItsBoxAndKeepsTheTurret) {
  // Reading a known one-tool turret first gives values to compare after the failed read: one tool,
  // one range entry, and name ONE.
  put("tol/one.tol", "/VEXLOR-PUNCH-100/ONE\r\nrange\r\n{\r\nA=0,12.7\r\n}\r\nname=5\r\n");
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/one.tol"), 1);
  const std::string missing = home_ + "/tol/none.tol";
  EXPECT_EQ(core::read_tol_file(missing), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // The box text is the full path, a blank, then a fixed message.
  EXPECT_EQ(ui_.boxes[0].text, missing + " 檔案無法讀取");
  EXPECT_EQ(turret().count, 1);
  EXPECT_EQ(core::station_range_table().count, 1);
  EXPECT_EQ(core::turret_name(), "ONE");
}

// ---------------------------------------------------------------------------------------------
// Line rules, one table

TEST_F(TurretFile, LineCases) {
  struct Case {
    const char* caption;
    std::string text;
    std::function<void(const core::ToolList&)> check;
  };
  const std::vector<Case> cases = {
      {"header only: empty turret with its name", "/VEXLOR-PUNCH-100/T24\r\n",
       [](const core::ToolList& t) {
         EXPECT_EQ(t.count, 0);
         EXPECT_EQ(core::turret_name(), "T24");
       }},
      {"no header keeps the previous name and header", "name=1\r\n",
       [](const core::ToolList&) {
         // "name=1" with no header line leaves both the name and the header line exactly as they
         // were set before the parse.
         EXPECT_EQ(core::turret_name(), "OLD");
         EXPECT_EQ(core::turret_identity().header_line, "/OLD-HEADER");
       }},
      {"header name loses only line end and trailing blanks", "/VEXLOR-PUNCH-100/T 24  \r\n",
       [](const core::ToolList&) { EXPECT_EQ(core::turret_name(), "T 24"); }},
      {"header as the last line without line end keeps its last character", "name=1\r\n/VEXLOR-PUNCH-100/T24",
       [](const core::ToolList&) { EXPECT_EQ(core::turret_name(), "T24"); }},
      {"track 4 is masked: no dialog mark", "name=1\r\ntrack=4\r\n",
       [](const core::ToolList& t) { EXPECT_EQ(t.first->flags, core::kToolAutoIndexOff); }},
      {"track 7 gives rail 3 only", "name=1\r\ntrack=7\r\n",
       [](const core::ToolList& t) {
         // With track=7 the track reads back as 3, and the dialog mark bit stays clear.
         EXPECT_EQ(t.first->track(), 3);
         EXPECT_EQ(t.first->flags & core::kToolDialogMark, 0);
       }},
      {"select ON clears, on sets", "name=1\r\nselect=on\r\nname=2\r\nselect=on\r\nselect=ON\r\n",
       [](const core::ToolList& t) {
         // The first tool has a single "select=on", which sets the bit. The second has "select=on"
         // then "select=ON"; the later line wins and clears it.
         EXPECT_TRUE(t.first->flags & core::kToolSelect);
         EXPECT_FALSE(t.last->flags & core::kToolSelect);
       }},
      {"ai=off keeps auto-index off, any other value too", "name=1\r\nai=on\r\nai=yes\r\n",
       [](const core::ToolList& t) { EXPECT_EQ(t.first->flags, core::kToolAutoIndexOff); }},
      {"key ai is an ai line, key airflow an air line", "name=1\r\nai=on\r\nairflow=on\r\n",
       [](const core::ToolList& t) { EXPECT_EQ(t.first->flags, core::kToolAirBlow); }},
      {"a key shorter than its word matches nothing", "name=1\r\nnam=2\r\ntyp=SQ\r\n",
       [](const core::ToolList& t) {
         // Neither "nam" nor "typ" is a key, so "nam=2" opens no second tool and "typ=SQ" sets no
         // type.
         EXPECT_EQ(t.count, 1);
         EXPECT_EQ(t.first->type_text, "");
       }},
      {"texts cut to their fields", "name=1234\r\ntype=ABCDEFGHIJKLMNOPQ\r\nsize=ABCD\r\n",
       [](const core::ToolList& t) {
         // The name keeps 3 characters, the type text 15 and the size 3. An unrecognised type text
         // maps to kShapeSP, as "STAR20" did in the good fixture.
         EXPECT_EQ(t.first->name, "123");
         EXPECT_EQ(t.first->type_text, "ABCDEFGHIJKLMNO");
         EXPECT_EQ(t.first->shape_code, core::kShapeSP);
         EXPECT_EQ(t.first->size_text, "ABC");
       }},
      {"type beginning with a blank stays empty", "name=1\r\ntype= RO\r\n",
       [](const core::ToolList& t) { EXPECT_EQ(t.first->shape_code, core::kShapeNone); }},
      {"short data line reads 0 for the missing values", "name=1\r\ndata=7,,9\r\n",
       [](const core::ToolList& t) {
         EXPECT_DOUBLE_EQ(t.first->length, 7.0);
         EXPECT_DOUBLE_EQ(t.first->width, 0.0);
         EXPECT_DOUBLE_EQ(t.first->radius, 0.0);
       }},
      {"twelve range entries keep the first nine",
       "range\r\n{\r\nA=0,1\r\nB=0,2\r\nC=0,3\r\nD=0,4\r\nE=0,5\r\nF=0,6\r\nG=0,7\r\nH=0,8\r\nI=0,9\r\nJ=0,10\r\nK=0,11\r\n"
       "L=0,12\r\n}\r\n",
       [](const core::ToolList&) {
         // The table has nine slots, so J, K and L are dropped and the ninth entry is I.
         EXPECT_EQ(core::station_range_table().count, 9);
         EXPECT_EQ(core::station_range_table().entries[8].key, "I");
       }},
      {"range entry with one value and a long key", "range\r\n{\r\nABCD=5\r\n}\r\n",
       [](const core::ToolList&) {
         // The key "ABCD" is cut to "ABC". With only one value given, the maximum reads 0.
         EXPECT_EQ(core::station_range_table().entries[0].key, "ABC");
         EXPECT_DOUBLE_EQ(core::station_range_table().entries[0].min_size, 5.0);
         EXPECT_DOUBLE_EQ(core::station_range_table().entries[0].max_size, 0.0);
       }},
      {"block lines before the '{' are skipped", "name=1\r\nbegin\r\nM99\r\n{\r\nM12\r\n}\r\n",
       [](const core::ToolList& t) { EXPECT_EQ(tool_texts(t.first->start_lines.get()), std::vector<std::string>{"M12"}); }},
      {"begin before the first tool is ignored with its lines", "begin\r\n{\r\nM12\r\n}\r\nname=1\r\n",
       [](const core::ToolList& t) {
         // A begin block before any tool has no tool to attach to, so the tool opened afterwards
         // starts with no start lines.
         ASSERT_EQ(t.count, 1);
         EXPECT_EQ(t.first->start_lines->count, 0);
       }},
      {"a tool block closes at '}' and the tool goes on", "name=1\r\nend\r\n{\r\nM14\r\n}\r\nkey=on\r\n",
       [](const core::ToolList& t) { EXPECT_TRUE(t.first->flags & core::kToolKeyed); }},
      {"a long M-code line keeps 39 bytes", "name=1\r\nbegin\r\n{\r\n" + std::string(50, 'M') + "\r\n}\r\n",
       [](const core::ToolList& t) { EXPECT_EQ(t.first->start_lines->first->text, std::string(39, 'M')); }},
      {"a line past 79 bytes is cut, not split into a new key",
       "name=1\r\n;" + std::string(78, 'x') + "name=2\r\n",
       [](const core::ToolList& t) { EXPECT_EQ(t.count, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::free_tooldatahead(&turret());
    // The identity is assigned as a pair: name first, then header line.
    core::turret_identity() = {"OLD", "/OLD-HEADER"};
    core::parse_tol_text(c.text, turret());
    c.check(turret());
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(TurretFile, ModeOneNamesTheTurretAfterTheFile) {
  // Header mode 1 builds the header from the output file's base name. Writing T24.tol gives the
  // header "/VEXLOR-PUNCH-100/T24", and reading it back restores that name and all four tools.
  put("tol/in.tol", fixture("turret_canonical.tol"));
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/in.tol"), 1);
  ASSERT_EQ(core::write_tol_file(home_ + "/tol/T24.tol", 1), 1);
  std::string written = get("tol/T24.tol");
  // Takes everything up to and including the first LF, so the CR LF of the header line is compared
  // too.
  EXPECT_EQ(written.substr(0, written.find('\n') + 1), "/VEXLOR-PUNCH-100/T24\r\n");
  core::free_tooldatahead(&turret());
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/T24.tol"), 1);
  EXPECT_EQ(core::turret_name(), "T24");
  EXPECT_EQ(turret().count, 4);
}

TEST_F(TurretFile, WrittenToolKeepsItsFieldsButNotFreezeOrMark) {
  // Builds one tool in memory with every field set, including the freeze and dialog mark bits.
  // After a write and read-back those two bits are gone and everything else must survive.
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_name(*t, "7");
  core::set_tool_type_text(*t, "RR");
  core::set_tool_size_text(*t, "C");
  // The comma operator sets all five sizes in one statement.
  t->length = 40.125, t->width = 20.5, t->radius = 5.25, t->angle = -45.0, t->clearance = 0.2;
  t->flags = core::kToolKeyed | core::kToolAirBlow | core::kToolSelect | core::kToolFreeze | core::kToolDialogMark;
  t->set_track(1);
  core::ToolTextNode* line = core::new_tool_text();
  core::set_tool_text(*line, "M21");
  core::append_tool_text(*t->end_lines, line);
  core::append_tool(turret(), t);

  // Mode 1 names the header after x.tol. The tool's own fields don't depend on the header mode.
  ASSERT_EQ(core::write_tol_file(home_ + "/tol/x.tol", 1), 1);
  core::free_tooldatahead(&turret());
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/x.tol"), 1);
  ASSERT_EQ(turret().count, 1);
  const core::ToolRecord* r = turret().first;
  EXPECT_EQ(r->name, "7");
  EXPECT_EQ(r->type_text, "RR");
  EXPECT_EQ(r->shape_code, core::kShapeRR);
  EXPECT_EQ(r->size_text, "C");
  EXPECT_DOUBLE_EQ(r->length, 40.125);
  EXPECT_DOUBLE_EQ(r->width, 20.5);
  EXPECT_DOUBLE_EQ(r->radius, 5.25);
  EXPECT_DOUBLE_EQ(r->angle, -45.0);
  EXPECT_DOUBLE_EQ(r->clearance, 0.2);
  EXPECT_EQ(r->flags, core::kToolKeyed | core::kToolAirBlow | core::kToolSelect | 0x20);  // auto-index on
  EXPECT_EQ(r->start_lines->count, 0);
  EXPECT_EQ(tool_texts(r->end_lines.get()), std::vector<std::string>{"M21"});
}

TEST_F(TurretFile, StationRangesKeepTheirPrecisionThroughSaveAndLoad) {
  // A 12.7 round punch must not fit a station that ends at 12.69, before or after a round trip.
  core::parse_tol_text("range\r\n{\r\nA=1.605,12.69\r\n}\r\nspdeadzone\r\n{\r\nD=40.125\r\n}\r\n", turret());
  // Returns 0: a round punch of size 12.7 is larger than the 12.69 maximum of station A.
  EXPECT_EQ(core::tool_fits_station("A", 12.7, 0, core::kShapeRO), 0);
  ASSERT_EQ(core::write_tol_file(home_ + "/tol/r.tol", 1), 1);
  // The writer prints three decimals, so 12.69 becomes "12.690" and 1.605 stays "1.605". Neither
  // loses precision.
  EXPECT_NE(get("tol/r.tol").find("A=1.605,12.690\r\n"), std::string::npos);
  // Emptying the range table forces the read below to fill it again from the file alone.
  core::station_range_table().count = 0;
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/r.tol"), 1);
  EXPECT_DOUBLE_EQ(core::station_range_table().entries[0].max_size, 12.69);
  EXPECT_DOUBLE_EQ(core::dead_zone_table().entries[0].value, 40.125);
  EXPECT_EQ(core::tool_fits_station("A", 12.7, 0, core::kShapeRO), 0);
}

TEST_F(TurretFile, SavedHeaderAlwaysEndsItsLine) {
  // A header longer than a line buffer is cut; written back it still ends with CR LF, so the
  // record after it survives the next read.
  const std::string header = "/VEXLOR-PUNCH-100/" + std::string(80, 'N');
  core::parse_tol_text(header + "\r\nrange\r\n{\r\nA=0,12.7\r\n}\r\nname=1\r\n", turret());
  // The 80 extra N's push the header past the line limit, so the stored header line is exactly
  // kTolLineMax bytes long.
  EXPECT_EQ(core::turret_identity().header_line.size(), core::kTolLineMax);
  ASSERT_EQ(core::write_tol_file(home_ + "/tol/h.tol", 0), 1);
  // The file's first kTolLineMax + 2 bytes must be the cut header followed by CR LF. Without that
  // line end, the "range" line would join the header.
  EXPECT_EQ(get("tol/h.tol").substr(0, core::kTolLineMax + 2), header.substr(0, core::kTolLineMax) + "\r\n");
  core::free_tooldatahead(&turret());
  core::station_range_table().count = 0;
  ASSERT_EQ(core::read_tol_file(home_ + "/tol/h.tol"), 1);
  // Finding the range entry and the tool again proves the line after the header was read as its
  // own line.
  EXPECT_EQ(core::station_range_table().count, 1);
  EXPECT_EQ(turret().count, 1);
}

TEST_F(TurretFile, FailedWriteShowsItsBoxAndKeepsTheTurret) {
  // Gives two tools and the name T9, the values that each failed write must leave in place.
  core::parse_tol_text("/VEXLOR-PUNCH-100/T9\r\nname=1\r\nname=2\r\n", turret());
  struct Case {
    const char* caption;
    std::string path;
  };
  const Case cases[] = {
      {"a folder where the file should be", home_ + "/tol/blocked.tol"},
      {"a folder that does not exist", home_ + "/none/x.tol"},
  };
  // A folder at the target path makes opening it as a file fail. The other case fails because its
  // parent folder does not exist.
  fs::create_directory(home_ + "/tol/blocked.tol");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Cleared for each case so the size check counts only the box from this write.
    ui_.boxes.clear();
    EXPECT_EQ(core::write_tol_file(c.path, 0), 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, c.path + " 檔案無法寫入");
    EXPECT_EQ(turret().count, 2);
    EXPECT_EQ(core::turret_name(), "T9");
  }
  // A failed write must not remove or replace the folder that blocked it.
  EXPECT_TRUE(fs::is_directory(home_ + "/tol/blocked.tol"));
}

// ---------------------------------------------------------------------------------------------
// Sample turret

TEST_F(TurretFile, SampleTurretFitsItsStationsAndRoundTrips) {
  // SUITE_DATA is a build-time macro giving the folder of shipped test data; the sample is read
  // there, not copied into home_.
  const std::string sample = std::string(SUITE_DATA) + "/tol/vexlor.tol";
  ASSERT_EQ(core::read_tol_file(sample), 1);
  EXPECT_EQ(core::turret_name(), "T32");
  ASSERT_EQ(turret().count, 32);
  std::vector<std::string> names;
  int specials = 0;
  for (const core::ToolRecord* t = turret().first; t; t = t->next) {
    SCOPED_TRACE(t->name);
    // Each tool must fit its station according to the range table read from the same file.
    EXPECT_EQ(core::tool_fits_station(t->size_text, t->length, t->width, t->shape_code), 1);
    EXPECT_NE(t->shape_code, core::kShapeNone);
    if (t->shape_code == core::kShapeSP) ++specials;
    // Counts earlier tools with the same name, so any duplicate name fails at its second
    // occurrence.
    EXPECT_EQ(std::count(names.begin(), names.end(), t->name), 0);
    names.push_back(t->name);
  }
  EXPECT_GE(specials, 1);
  // Writing in mode 0 must reproduce the shipped sample byte for byte. This ties the writer's
  // format to a real turret as well as to the fixture.
  ASSERT_EQ(core::write_tol_file(home_ + "/tol/copy.tol", 0), 1);
  std::string original;
  ASSERT_TRUE(plat::read_file(sample, original));
  EXPECT_EQ(get("tol/copy.tol"), original);
}

}  // namespace
