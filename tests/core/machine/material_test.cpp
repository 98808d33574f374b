// "material.dat": the fields of a line, the line index with blank lines, look-up by name, missing file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/machine/material.h"
#include "core/machine/settings.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_lines.h"
#include "tests/support/home_folder_test.h"

namespace {

// Fixture whose tests read material.dat from the home folder made by the base class;
// write_material_file replaces that file's bytes before a load.
class MaterialTest : public test_support::HomeFolderTest {
 protected:
  MaterialTest() : HomeFolderTest("mattest") {}
  void write_material_file(const std::string& bytes) { put("material.dat", bytes); }
};

// Builds an expected record. The last two values default to 0, which is what a line with only five
// fields leaves in them.
core::CurrentMaterial material(std::string name, int code, double t, double v4, double v5, double v6 = 0,
                               double v7 = 0) {
  return core::CurrentMaterial{std::move(name), code, t, v4, v5, v6, v7};
}

// Each case pairs one line of text with the record parse_material_line must give. In the blank
// case the name ends at the blank and the following digits are read as the code, so "SUS
// 304,3,1.0,0,0" gives code 304, thickness 3 and 1.0 as the fourth value. In the long-name case
// only the first 79 of the 90 name bytes are kept.
TEST_F(MaterialTest, LineFields) {
  struct Case {
    const char* caption;
    std::string line;
    core::CurrentMaterial expected;
  };
  const std::vector<Case> cases = {
      {"five fields", "SPCC,1,1.0,0.0,0.0", material("SPCC", 1, 1.0, 0, 0)},
      {"seven fields", "SUS304,3,1.5,2.5,3.5,4.5,5.5", material("SUS304", 3, 1.5, 2.5, 3.5, 4.5, 5.5)},
      {"CR LF and trailing blanks go, the last digit stays", "AL,4,2.0,0.0,12  \r\n", material("AL", 4, 2.0, 0, 12)},
      {"LF only keeps the last digit", "AL,4,2.0,0.0,12\n", material("AL", 4, 2.0, 0, 12)},
      {"a blank ends the name", "SUS 304,3,1.0,0,0", material("SUS", 304, 3, 1.0, 0, 0)},
      {"fewer fields read as 0", "SECC,2,1.2", material("SECC", 2, 1.2, 0, 0)},
      {"an empty field cuts the rest off", "SECC,2,,7,8", material("SECC", 2, 0, 0, 0)},
      {"blank line: empty name and zeros", "", material("", 0, 0, 0, 0)},
      {"name cut to 79 bytes", std::string(90, 'N') + ",1,1,0,0", material(std::string(79, 'N'), 1, 1, 0, 0)},
      {"CP950 name kept as bytes", "\xA4\xA4\xBF\xFB,1,0.8,0,0", material("\xA4\xA4\xBF\xFB", 1, 0.8, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(core::parse_material_line(c.line), c.expected);
  }
}

// The file has four lines: a blank one at index 1, and no line end after the last. An index
// outside 0..3 returns 0 and leaves the built-in name SPCC1.0 in place.
TEST_F(MaterialTest, LoadCountsBlankLinesAndKeepsTheLastLine) {
  write_material_file("SPCC,1,1.0,0,0\r\n\r\nSECC,2,1.2,0,0\r\nAL,4,2.0,0.5,16");
  struct Case {
    int index;
    int result;
    std::string name;
    double value5;
  };
  const Case cases[] = {
      {0, 1, "SPCC", 0},
      {1, 1, "", 0},  // the blank line is line 1
      {2, 1, "SECC", 0},
      {3, 1, "AL", 16},  // no line end: the 6 of 16 is not lost
      {4, 0, "SPCC1.0", 0},
      {-1, 0, "SPCC1.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // State is reset before every load so the checked name comes from this load alone. The home
    // folder is set again after the reset so the load finds the file.
    plat::reset_all_state();
    core::set_home_folder(home_);
    EXPECT_EQ(core::load_material(c.index), c.result);
    EXPECT_EQ(core::current_material().name, c.name);
    EXPECT_EQ(core::current_material().value5, c.value5);
  }
}

// No material.dat is written here. The load returns 0, the current record equals a
// default-constructed one named SPCC1.0, and the look-up also gives 0.
TEST_F(MaterialTest, MissingFileLeavesTheBuiltInMaterial) {
  EXPECT_EQ(core::load_material(0), 0);
  EXPECT_EQ(core::current_material(), core::CurrentMaterial{});
  EXPECT_EQ(core::current_material().name, "SPCC1.0");
  EXPECT_EQ(core::find_material("SPCC"), 0);
}

TEST_F(MaterialTest, FindByFirstField) {
  write_material_file("SPCC,1,1.0,0,0\r\n\r\nSECC,2,1.2,0,0\r\nSECC,2,2.0,0,0\r\nAL\r\n");
  struct Case {
    const char* name;
    int index;
  };
  const Case cases[] = {{"SPCC", 0}, {"SECC", 2}, {"AL", 4}, {"secc", 0}, {"SEC", 0}, {"NONE", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::find_material(c.name), c.index);
  }
}

TEST_F(MaterialTest, LoadedNameFindsItsOwnLine) {
  // A name longer than its field is kept cut; the look-up must not take the cut name for the next
  // line that holds exactly the cut text.
  const std::string cut(core::kMaterialNameMax, 'A');
  const std::string bytes = cut + "AAAAAA,1,12.0,0,0\r\n" + cut + ",2,3.0,0,0\r\nSPCC,3,1.0,0,0\r\n";
  write_material_file(bytes);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(core::load_material(i), 1);
    EXPECT_LE(core::find_material(core::current_material().name), i);
  }
  EXPECT_EQ(core::find_material(cut), 0);
}

TEST_F(MaterialTest, SampleFileReadsTheSameInBothPrograms) {
  // Every line has five or seven fields, a name without blanks and a thickness, so the nesting
  // program's reader (name before the first ',', thickness after the second) agrees with ours.
  std::string bytes;
  ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/material.dat", bytes));
  ASSERT_NE(bytes.find("\r\n"), std::string::npos);
  const std::vector<std::string> lines = plat::split_lines(bytes);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 79u);
    const core::CurrentMaterial m = core::parse_material_line(line);
    // The whole text before the first comma must come out as the name, so no sample name may hold
    // a blank or be long enough to be cut.
    EXPECT_EQ(line.substr(0, line.find(',')), m.name);
    EXPECT_GT(m.thickness, 0);
    const auto commas = std::count(line.begin(), line.end(), ',');
    // Four or six commas mean five or seven fields.
    EXPECT_TRUE(commas == 4 || commas == 6);
  }
}

}  // namespace
