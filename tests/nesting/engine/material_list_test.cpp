// "material.dat" as the nesting program reads it: which lines become materials and which material
// becomes current.
#include <string>
#include <vector>

#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "platform/files.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/nesting/engine/nest_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using nest_test::NestTest;

// Pairs a record's name and thickness so a whole list compares in one EXPECT_EQ; the defaulted ==
// compares both fields, the thickness exactly.
struct Material {
  std::string name;
  double thickness;
  friend bool operator==(const Material&, const Material&) = default;
};

// Follows next links from head, so the vector keeps the list's order; an empty list gives an empty
// vector.
std::vector<Material> materials() {
  std::vector<Material> out;
  for (const nest::MaterialRecord* m = nest::material_list().head; m; m = m->next)
    out.push_back({m->name, m->thickness});
  return out;
}

TEST_F(NestTest, MaterialLines) {
  struct Case {
    const char* caption;
    std::string text;
    std::vector<Material> expected;
  };
  // 100 bytes, more than the 79 kept, so the case shows the cut.
  const std::string long_name(100, 'M');
  std::string cjk_name;
  // A cut at 79 bytes would split the 40th pair, so the expected name keeps 39 whole pairs, 78
  // bytes.
  for (int i = 0; i < 45; ++i) cjk_name += "\xA4\x40";  // 90 bytes of two-byte characters
  const std::vector<Case> cases = {
      {"name and thickness", "SPCC, 1, 1.2, 0\r\n", {{"SPCC", 1.2}}},
      {"one comma only is skipped", "SPCC,1.2\n", {}},
      {"leading blanks and tabs skipped", " \t SUS304,3,1.5,0,0\n", {{"SUS304", 1.5}}},
      {"the second field is not used", "AL,x,2.0\n", {{"AL", 2.0}}},
      {"no number after the second comma", "AL,4,\n", {{"AL", 0}}},
      {"0x1A ends the file", "A,1,1\n\x1A" "B,1,2\nC,1,3\n", {{"A", 1}}},
      {"blank lines and a last line without its end", "\n\nA,1,1\nB,2,2", {{"A", 1}, {"B", 2}}},
      {"name cut to 79 bytes", long_name + ",1,1\n", {{std::string(79, 'M'), 1}}},
      {"CP950 name cut on a character boundary", cjk_name + ",1,1\n", {{cjk_name.substr(0, 78), 1}}},
      {"file order kept", "B,1,2\nA,1,1\n", {{"B", 2}, {"A", 1}}},
  };
  // Each case reads into the same list; the skipped-line case expecting nothing after an earlier
  // SPCC shows a read replaces the list, never adds to it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::read_material_text(c.text);
    EXPECT_EQ(materials(), c.expected);
    // The count field is checked apart from the walk, so it must agree with the linked records.
    EXPECT_EQ(nest::material_list().count, static_cast<int>(c.expected.size()));
  }
}

TEST_F(NestTest, CurrentMaterialAfterReading) {
  struct Case {
    const char* caption;
    std::string current;
    double current_thickness;
    std::string text;
    int result;
    std::string name_after;
    double thickness_after;
  };
  const std::vector<Case> cases = {
      {"same name in other letter case takes its thickness", "spcc", 9, "SECC,2,1.0\nSPCC,1,1.6\n", 1, "spcc", 1.6},
      {"unknown name: the first record", "XYZ", 9, "SECC,2,1.0\nSPCC,1,1.6\n", 1, "SECC", 1.0},
      {"all lines skipped: the current material stays", "XYZ", 9, "no commas\nSPCC,1\n", 0, "XYZ", 9},
      {"empty file", "XYZ", 9, "", 0, "XYZ", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Set before each read, since a read may change both settings.
    nest::settings().material = c.current;
    nest::settings().thickness = c.current_thickness;
    // The result is 1 once a record is read and 0 when none is; only then does the current
    // material change.
    EXPECT_EQ(nest::read_material_text(c.text), c.result);
    EXPECT_EQ(nest::settings().material, c.name_after);
    EXPECT_EQ(nest::settings().thickness, c.thickness_after);
  }
  nest::read_material_text("SPCC,1,1\nSUS304,3,1.5\n");
  // Matching ignores letter case but needs the whole name: "SUS30", a prefix, is not found.
  EXPECT_EQ(nest::material_exists("sus304"), 1);
  EXPECT_EQ(nest::material_exists("SUS30"), 0);
  // After freeing, the count is zero and no name is found.
  nest::free_material_list();
  EXPECT_EQ(nest::material_list().count, 0);
  EXPECT_EQ(nest::material_exists("SPCC"), 0);
}

// The program folder holds "material.dat"; the current folder is not changed by reading it.
class ProgramFolderHost : public nest::NestHost {
 public:
  std::string folder;
  // Hands the temporary folder to the reader as the program folder.
  std::string program_folder() override { return folder; }
};

TEST_F(NestTest, MaterialFileOfTheProgramFolder) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("kloma_material_"));
  ProgramFolderHost host;
  host.folder = dir.path();
  // set_nest_host returns the host it replaced, so the test can put it back when done.
  nest::NestHost* previous = nest::set_nest_host(&host);
  // Kept to check that reading the file leaves the current folder as it was.
  const std::string here = plat::current_dir();

  nest::settings().material = "keep";
  nest::settings().thickness = 3;
  // With no file the read returns 0 and leaves the current material and the empty list alone.
  EXPECT_EQ(nest::read_material_file(), 0) << "no file";
  EXPECT_EQ(nest::settings().material, "keep");
  EXPECT_EQ(nest::material_list().count, 0);

  // Written in capitals while the reader finds it all the same.
  ASSERT_TRUE(fixtures::write_file(plat::join_path(dir.path(), "MATERIAL.DAT"), "SPCC,1,1.0\r\nSECC,2,2.0\r\n"));
  EXPECT_EQ(nest::read_material_file(), 1) << "the name is looked up without regard to letter case";
  EXPECT_EQ(nest::material_list().count, 2);
  // "keep" names no record, so the first record, SPCC, becomes current.
  EXPECT_EQ(nest::settings().material, "SPCC");
  EXPECT_EQ(plat::current_dir(), here);

  // The sample home folder's file.
  host.folder = SUITE_DATA;
  EXPECT_EQ(nest::read_material_file(), 1);
  EXPECT_GT(nest::material_list().count, 3);
  nest::set_nest_host(previous);
}

}  // namespace
