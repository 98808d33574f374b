// The look chosen by the marker files of the start folder, and the colours of "Funny.bin".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>

#include "platform/files.h"
#include "platform/skins/skin_choice.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace plat::skins {
namespace {

// A short name for the colour that Funny.bin leaves on the pairs it does not set.
constexpr Color Y = kSkinYellow;

TEST(SkinChoiceTest, MarkerFilesInTheirOrder) {
  struct Case {
    const char* caption;
    std::map<std::string, std::string> files;  // name -> content
    Look look;
    std::string image;  // the marker the image look reads, if any
  } cases[] = {
      {"no marker: the default look", {}, Look::Default, ""},
      {"XP.bin alone", {{"XP.bin", ""}}, Look::Xp, ""},
      {"Xp.bin in another letter case", {{"Xp.bin", "x"}}, Look::Xp, ""},
      {"Image.bin alone", {{"Image.bin", "BM"}}, Look::Image, "Image.bin"},
      {"image.BIN found whatever its case", {{"image.BIN", "BM"}}, Look::Image, "image.BIN"},
      {"Funny.bin alone", {{"Funny.bin", "1,2,3,4,5,6\n"}}, Look::Gradient, ""},
      {"Mac.bin alone", {{"Mac.bin", ""}}, Look::Mac, ""},
      {"XP.bin beats Mac.bin", {{"XP.bin", ""}, {"Mac.bin", ""}}, Look::Xp, ""},
      {"Image.bin beats Funny.bin", {{"Image.bin", "BM"}, {"Funny.bin", "1,2,3,4,5,6"}}, Look::Image, "Image.bin"},
      {"Funny.bin beats Mac.bin", {{"Funny.bin", "1,2,3,4,5,6"}, {"Mac.bin", ""}}, Look::Gradient, ""},
      {"invalid Funny.bin: the default look even with Mac.bin", {{"Funny.bin", "1,2,3,4,5\n"}, {"Mac.bin", ""}},
       Look::Default, ""},
      {"a folder named like a marker is no marker", {{"XP.bin/", ""}, {"Mac.bin", ""}}, Look::Mac, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // A fresh folder for each case keeps one case's markers out of the next.
    test_support::TempDir dir;
    ASSERT_TRUE(dir.create("skins"));
    for (const auto& [name, content] : c.files) {
      // A name ending in '/' is made as a folder of that name, without the slash, instead of a
      // file.
      if (name.back() == '/') ASSERT_EQ(::mkdir(join_path(dir.path(), name.substr(0, name.size() - 1)).c_str(), 0755), 0);
      else ASSERT_TRUE(fixtures::write_file(join_path(dir.path(), name), content));
    }
    SkinColours colours{};
    const SkinChoice choice = choose_skin(dir.path(), colours);
    EXPECT_EQ(choice.look, c.look);
    // The image path joins the folder with the name as it is on disk, so "image.BIN" keeps its
    // letter case.
    EXPECT_EQ(choice.image_path, c.image.empty() ? std::string() : join_path(dir.path(), c.image));
  }
}

// Each line gives six numbers, which make two colours; up to three lines fill three pairs, and
// pairs not read stay yellow. Each value keeps its low byte: 256 → 0, 257 → 1, -1 → 255, 511 →
// 255, -256 → 0, 1000 → 232. A bad later line is skipped, but five numbers, a blank before a comma
// or an empty file make the whole file invalid.
TEST(SkinChoiceTest, FunnyBinColours) {
  struct Case {
    const char* caption;
    std::string text;
    bool valid;
    SkinColours expected;
  } cases[] = {
      {"one line: pairs 2 and 3 yellow", "10,20,30,40,50,60\r\n", true,
       {rgb(10, 20, 30), rgb(40, 50, 60), Y, Y, Y, Y}},
      {"three lines", "1,2,3,4,5,6\n7,8,9,10,11,12\n13,14,15,16,17,18", true,
       {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12), rgb(13, 14, 15), rgb(16, 17, 18)}},
      {"a bad second line keeps pair 2 yellow", "1,2,3,4,5,6\nx\n13,14,15,16,17,18\n", true,
       {rgb(1, 2, 3), rgb(4, 5, 6), Y, Y, rgb(13, 14, 15), rgb(16, 17, 18)}},
      {"values taken & 0xFF, negative ones too", "256,257,-1,511,-256,1000\n", true,
       {rgb(0, 1, 255), rgb(255, 0, 232), Y, Y, Y, Y}},
      {"blanks before numbers, text after the sixth", " 1, 2,\t3,4,5,6 ignored\n", true,
       {rgb(1, 2, 3), rgb(4, 5, 6), Y, Y, Y, Y}},
      {"a huge number does not overflow", "99999999999999999999,0,0,0,0,0\n", true,
       {rgb(0, 0, 0), rgb(0, 0, 0), Y, Y, Y, Y}},
      {"five numbers", "1,2,3,4,5\n", false, {}},
      {"a blank before a comma", "1 ,2,3,4,5,6\n", false, {}},
      {"empty file", "", false, {}},
      {"binary bytes", std::string("\x00\xff\x01,2", 5), false, {}},
      // A first line longer than 79 characters is read in pieces: the rest counts as line 2.
      {"long first line", "1,2,3,4,5,6" + std::string(68, ' ') + "7,8,9,10,11,12\n", true,
       {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(10, 11, 12), Y, Y}},
  };
  // In the long-line case, "1,2,3,4,5,6" plus 68 blanks is exactly 79 characters, so
  // "7,8,9,10,11,12" is read as the second pair.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    SkinColours colours{};
    EXPECT_EQ(read_funny_bin(c.text, colours), c.valid);
    // An invalid file must leave colours equal to the zero-filled value they started from.
    EXPECT_EQ(colours, c.valid ? c.expected : SkinColours{});
  }
}

// kloma's and harlen's variant: its own defaults, pairs that keep them, blank lines skipped.
TEST(SkinChoiceTest, NestGradientColours) {
  // Colours start from these defaults, so every pair that ParseColors does not set keeps its
  // default.
  constexpr SkinColours D = kNestGradientDefaults;
  const Color a1 = rgb(1, 2, 3), a2 = rgb(4, 5, 6), b1 = rgb(7, 8, 9), b2 = rgb(10, 11, 12);
  const struct {
    const char* caption;
    std::string text;
    int pairs;
    SkinColours expected;
  } cases[] = {
      {"one line: pairs 2 and 3 keep their defaults", "1,2,3,4,5,6\r\n", 1, {a1, a2, D[2], D[3], D[4], D[5]}},
      {"CR LF lines with empty lines between", "1,2,3,4,5,6\r\n\r\n\r\n7,8,9,10,11,12\r\n", 2,
       {a1, a2, b1, b2, D[4], D[5]}},
      {"blank lines before the first numbers do not read a line twice", "\n\n1,2,3,4,5,6\n7,8,9,10,11,12", 2,
       {a1, a2, b1, b2, D[4], D[5]}},
      {"a bad second line stops the reading", "1,2,3,4,5,6\nx\n7,8,9,10,11,12\n", 1, {a1, a2, D[2], D[3], D[4], D[5]}},
      {"256 gives 0 in its channel", "256,1,1,1,1,1", 1, {rgb(0, 1, 1), rgb(1, 1, 1), D[2], D[3], D[4], D[5]}},
      {"five numbers: nothing", "1,2,3,4,5\n", 0, D},
      {"no line end after the third line is needed", "1,2,3,4,5,6\n1,2,3,4,5,6\n7,8,9,10,11,12", 3,
       {a1, a2, a1, a2, b1, b2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SkinColours colours = D;
    // ParseColors returns the number of pairs it read. Unlike read_funny_bin, it skips empty
    // lines, stops at the first bad line instead of skipping it, and needs no line end after the
    // last line.
    EXPECT_EQ(ParseColors(c.text, colours), c.pairs);
    EXPECT_EQ(colours, c.expected);
  }
}

// In the nest variant, Xp.bin wins and Funny.bin is then not read, so colours[0] stays 0. A
// Funny.bin without six numbers gives the default look even beside Mac.bin. 505 blanks plus
// "1,2,3,4,5,6" make 516 bytes, so the first 510 bytes hold only "1,2,3" and the file counts as
// invalid.
TEST(SkinChoiceTest, NestMarkerFilesInTheirOrder) {
  const struct {
    const char* caption;
    std::map<std::string, std::string> files;
    Look look;
    Color pair1_from;
  } cases[] = {
      {"no marker: the default look", {}, Look::Default, 0},
      {"Xp.bin and Funny.bin: the XP look, Funny.bin not read", {{"Xp.bin", ""}, {"Funny.bin", "1,2,3,4,5,6"}},
       Look::Xp, 0},
      {"Funny.bin beats Mac.bin", {{"Funny.bin", "1,2,3,4,5,6"}, {"Mac.bin", ""}}, Look::NestGradient, rgb(1, 2, 3)},
      {"Funny.bin with five numbers: the default look", {{"Funny.bin", "1,2,3,4,5"}, {"Mac.bin", ""}}, Look::Default,
       0},
      {"only the first 510 bytes are read", {{"Funny.bin", std::string(505, ' ') + "1,2,3,4,5,6"}}, Look::Default, 0},
      {"Mac.bin alone", {{"Mac.bin", ""}}, Look::Mac, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    test_support::TempDir dir;
    ASSERT_TRUE(dir.create("nest_skins"));
    for (const auto& [name, content] : c.files) ASSERT_TRUE(fixtures::write_file(join_path(dir.path(), name), content));
    SkinColours colours{};
    EXPECT_EQ(choose_nest_skin(dir.path(), colours).look, c.look);
    EXPECT_EQ(colours[0], c.pair1_from);
    // Colours began at zero, so finding a default in pair 2 shows that choose_nest_skin fills
    // unread pairs from kNestGradientDefaults itself.
    if (c.look == Look::NestGradient) {
      EXPECT_EQ(colours[3], kNestGradientDefaults[3]);
    }
  }
}

// Style numbers map 0 to the XP look, 1 to the gradient, 2 to Mac and 3 to the image look. -1
// gives no choice at all and 7 gives the default look.
TEST(SkinChoiceTest, StyleNumbersOfTheAppearanceDialog) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("skins"));
  EXPECT_FALSE(visual_style_choice(-1, dir.path()).has_value());
  EXPECT_EQ(visual_style_choice(0, dir.path())->look, Look::Xp);
  EXPECT_EQ(visual_style_choice(1, dir.path())->look, Look::Gradient);
  EXPECT_EQ(visual_style_choice(2, dir.path())->look, Look::Mac);
  EXPECT_EQ(visual_style_choice(7, dir.path())->look, Look::Default);
  // Style 3 reads "Image.bmp", not the start-up marker "Image.bin".
  ASSERT_TRUE(fixtures::write_file(join_path(dir.path(), "Image.bin"), "BM"));
  // Without Image.bmp, style 3 falls back to the default look.
  EXPECT_EQ(visual_style_choice(3, dir.path())->look, Look::Default);
  ASSERT_TRUE(fixtures::write_file(join_path(dir.path(), "Image.bmp"), "BM"));
  const auto image = visual_style_choice(3, dir.path());
  EXPECT_EQ(image->look, Look::Image);
  EXPECT_EQ(image->image_path, join_path(dir.path(), "Image.bmp"));
}

}  // namespace
}  // namespace plat::skins
