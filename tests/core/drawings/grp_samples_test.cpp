// The sample drawings of data/drawings/: they match their generator and read into the drawing the
// generator describes, special-shape hit and patterns included.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/drawings/grp_reader.h"
#include "core/geometry/drawing_model.h"
#include "core/tooling/special_shapes.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/core/drawings/element_dump.h"
#include "tests/fixtures/grp_samples.h"
#include "tests/fixtures/shapes_gen.h"

namespace {

// On a failed read, a test failure is recorded and an empty string is returned, so the caller
// fails on the content rather than crashing.
std::string data_file(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/drawings/" + name, bytes)) << name;
  return bytes;
}

TEST(GrpSamples, DataFilesMatchTheGenerator) {
  // Each file in data/drawings must match, byte for byte, what the generator produces now.
  for (const auto& [name, bytes] : fixtures::sample_drawings())
    EXPECT_EQ(data_file(name), bytes) << name << ": run tests/fixtures/gen_grp_drawings to rebuild";
}

// Reads a sample with the sample special-shape library loaded; returns the drawing's lines.
std::vector<std::string> read_sample(const std::string& name, int& result) {
  // Clears the drawing and the special-shape library, so each sample reads into an empty drawing.
  plat::reset_all_state();
  // The sample library must be loaded before the read. Otherwise a special-shape hit would build
  // no outline and show a prompt.
  core::parse_special_shp(fixtures::sample_special_shp(), core::special_shapes(), "special.shp");
  result = core::read_grp_bytes(data_file(name));
  return testdump::dump(core::current_part_drawing());
}

TEST(GrpSamples, SamplesReadWithoutMessages) {
  // The scripted UI collects message boxes, so any warning during a sample read fails the test.
  plat::ScopedScriptedUi ui;
  for (const auto& [name, bytes] : fixtures::sample_drawings()) {
    int result = 0;
    read_sample(name, result);
    EXPECT_EQ(result, 2) << name;
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(GrpSamples, PlateHoles) {
  plat::ScopedScriptedUi ui;
  int result = 0;
  const std::vector<std::string> d = read_sample("plate_holes.grp", result);
  ASSERT_EQ(d.size(), 12u);
  EXPECT_EQ(d[0],
            "K closed 5,0 [L 5,0 195,0 A3 195,0 200,5 c195,5 L 200,5 200,95 A3 200,95 195,100 c195,95 "
            "L 195,100 5,100 A3 5,100 0,95 c5,95 L 0,95 0,5 A3 0,5 5,0 c5,5] box 0,200 0,100");
  // The five holes come right after the outline. The hits that stand at those hole positions
  // follow from index 6.
  EXPECT_EQ(d[1], "C 20,20 r5");
  EXPECT_EQ(d[6], "H 1 \"\" 20,20 box 15,15 25,25 [C 20,20 r5]");
  // Shape 7 is the oblong hit: 30 by 10 about (100,50), with straight sides from x 90 to 110.
  EXPECT_EQ(d[10],
            "H 7 \"\" 100,50 box 85,45 115,55 [K closed 90,45 [L 90,45 110,45 A3 110,45 110,55 c110,50 "
            "L 110,55 90,55 A3 90,55 90,45 c90,50] box 85,115 45,55]");
  EXPECT_EQ(d[11], "T 1 \"PLATE-01\" [L 10,110 10,120 L 10,120 15,120 L 15,120 10,115]");
}

TEST(GrpSamples, BracketWithSpecialShapeAndPatterns) {
  plat::ScopedScriptedUi ui;
  int result = 0;
  const std::vector<std::string> d = read_sample("bracket_special.grp", result);
  ASSERT_EQ(d.size(), 5u);
  // KEY12 is 12 wide and 18 high about its centre; the hit stands at (30, 90).
  EXPECT_EQ(d[1].substr(0, 42), "H 11 \"KEY12\" 30,90 box 24,81 36,99 [K clos") << d[1];
  EXPECT_EQ(d[2], "W 2 \"\" 20,20 hits 4");
  EXPECT_EQ(d[3], "W 4 \"\" 100,15 hits 8");
  EXPECT_EQ(d[4].substr(0, 20), "D 0 l0,-10>160,-10 l");
}

TEST(GrpSamples, OldFormFlange) {
  plat::ScopedScriptedUi ui;
  int result = 0;
  const std::vector<std::string> d = read_sample("flange_v250.grp", result);
  ASSERT_EQ(d.size(), 4u);
  // The four A3 arcs run round the circle of radius 60 and close at (60,0), so they form a single
  // closed contour.
  EXPECT_EQ(d[0],
            "K closed 60,0 [A3 60,0 0,60 c0,0 A3 0,60 -60,0 c0,0 A3 -60,0 0,-60 c0,0 A3 0,-60 60,0 c0,0] "
            "box -60,60 -60,60");
  EXPECT_EQ(d[2], "H 1 \"\" 0,0 box -20,-20 20,20 [C 0,0 r20]");
  EXPECT_EQ(d[3], "W 1 \"\" 0,0 hits 6");
}

}  // namespace
