// Tool-hit outlines and hit-pattern expansion of part drawings, against coordinates worked out by
// hand from each shape's dimensions, position and angle.
#include "core/drawings/hit_outlines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/tooling/special_shapes.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "tests/core/drawings/element_dump.h"

namespace {

using testdump::num;
using testdump::pt;

// The library holds TAB (a line and a circle) and EMPTY (no elements).
void load_test_shapes() {
  // TAB gives special-shape hits a line and a circle to copy and turn. EMPTY checks that a shape
  // with no elements keeps the record's box.
  auto tab = core::new_shape_head();
  core::set_special_shape_name(*tab, "TAB");
  core::add_line_element(tab->outline, 0, 0, 4, 0);
  core::add_circle_element(tab->outline, 0, 0, 1);
  core::append_shape_head(core::special_shapes(), std::move(tab));
  auto empty = core::new_shape_head();
  core::set_special_shape_name(*empty, "EMPTY");
  core::append_shape_head(core::special_shapes(), std::move(empty));
}

struct HitCase {
  const char* caption;
  int code;
  const char* name;
  // w, h and r are the tool sizes and corner radius, and angle is in degrees.
  double x, y, w, h, r, angle;
  std::string expected;
  // Compared with the last prompt of the recording frame after the outline is built.
  std::string prompt;  // what the prompt line shows, empty for nothing
};

TEST(HitOutlines, ToolHitOutlineAndBoxByShape) {
  // The worked sizes: the SD flat sits at -5 + 8 = 3, where the radius-5 circle has half-chord
  // sqrt(25 - 9) = 4. Flats at ±3 give the DD its ±4 ends, and an oblong 20 by 10 has straight
  // sides of length 20 - 10.
  const HitCase cases[] = {
      {"RO: a circle of half the width, not turned; box of the circle", 1, "", 5, 5, 10, 0, 0, 30,
       "H 1 \"\" 5,5 box 0,0 10,10 [C 5,5 r5]", ""},
      {"SQ: the width squared, lines from the lower left corner", 2, "", 0, 0, 10, 99, 0, 0,
       "H 2 \"\" 0,0 box -5,-5 5,5 [K closed -5,-5 [L -5,-5 5,-5 L 5,-5 5,5 L 5,5 -5,5 L -5,5 -5,-5] "
       "box -5,5 -5,5]",
       ""},
      {"SQ turned by 90 degrees and moved to (100, 50)", 2, "", 100, 50, 10, 0, 0, 90,
       "H 2 \"\" 100,50 box 95,45 105,55 [K closed 105,45 [L 105,45 105,55 L 105,55 95,55 "
       "L 95,55 95,45 L 95,45 105,45] box 95,105 45,55]",
       ""},
      {"SD 10 by 8: the flat 3 above the centre, the arc round the bottom", 3, "", 0, 0, 10, 8, 0, 0,
       "H 3 \"\" 0,0 box -5,-5 5,3 [K closed -4,3 [L -4,3 4,3 A2 4,3 -4,3 c0,0] box -5,5 -5,3]", ""},
      {"DD 10 across, 6 between the flats", 4, "", 0, 0, 10, 6, 0, 0,
       "H 4 \"\" 0,0 box -5,-3 5,3 [K closed -4,3 [A3 -4,3 -4,-3 c0,0 L -4,-3 4,-3 A3 4,-3 4,3 c0,0 "
       "L 4,3 -4,3] box -5,5 -3,3]",
       ""},
      {"RE 20 by 10 turned by 90 degrees stands upright", 5, "", 0, 0, 20, 10, 0, 90,
       "H 5 \"\" 0,0 box -5,-10 5,10 [K closed 5,-10 [L 5,-10 5,10 L 5,10 -5,10 L -5,10 -5,-10 "
       "L -5,-10 5,-10] box -5,5 -10,10]",
       ""},
      {"RR 20 by 10 with corners of radius 2", 6, "", 0, 0, 20, 10, 2, 0,
       "H 6 \"\" 0,0 box -10,-5 10,5 [K closed -10,-3 [A3 -10,-3 -8,-5 c-8,-3 L -8,-5 8,-5 "
       "A3 8,-5 10,-3 c8,-3 L 10,-3 10,3 A3 10,3 8,5 c8,3 L 8,5 -8,5 A3 -8,5 -10,3 c-8,3 "
       "L -10,3 -10,-3] box -10,10 -5,5]",
       ""},
      {"OB 20 by 10: straight sides from -5 to 5", 7, "", 0, 0, 20, 10, 0, 0,
       "H 7 \"\" 0,0 box -10,-5 10,5 [K closed -5,-5 [L -5,-5 5,-5 A3 5,-5 5,5 c5,0 L 5,5 -5,5 "
       "A3 -5,5 -5,-5 c-5,0] box -10,10 -5,5]",
       ""},
      {"TR 10 by 6 points along X", 8, "", 0, 0, 10, 6, 0, 0,
       "H 8 \"\" 0,0 box -5,-3 5,3 [K closed -5,-3 [L -5,-3 5,0 L 5,0 -5,3 L -5,3 -5,-3] box -5,5 -3,3]",
       ""},
      {"CR: corners cut by clockwise arcs about the corners themselves", 9, "", 0, 0, 10, 10, 2, 0,
       "H 9 \"\" 0,0 box -5,-5 5,5 [K closed -5,-3 [A2 -5,-3 -3,-5 c-5,-5 L -3,-5 3,-5 "
       "A2 3,-5 5,-3 c5,-5 L 5,-3 5,3 A2 5,3 3,5 c5,5 L 3,5 -3,5 A2 -3,5 -5,3 c-5,5 "
       "L -5,3 -5,-3] box -5,5 -5,5]",
       ""},
      {"CP: a point at the hit", 10, "", 3, 4, 0, 0, 0, 45, "H 10 \"\" 3,4 box 3,4 3,4 [P 3,4]", ""},
      {"SD whose flat lies above the circle is the plain circle", 3, "", 1, 1, 10, 12, 0, 0,
       "H 3 \"\" 1,1 box -4,-4 6,6 [C 1,1 r5]", ""},
      {"SD whose flat only touches the circle is the plain circle", 3, "", 0, 0, 10, 10, 0, 0,
       "H 3 \"\" 0,0 box -5,-5 5,5 [C 0,0 r5]", ""},
      {"DD whose flats miss the circle is the plain circle", 4, "", 0, 0, 10, 12, 0, 0,
       "H 4 \"\" 0,0 box -5,-5 5,5 [C 0,0 r5]", ""},
      {"an unknown shape code builds nothing and keeps the record's box", 12, "", 0, 0, 10, 10, 0, 0,
       "H 12 \"\" 0,0 box 1,2 3,4 []", ""},
      {"a special shape is copied, turned and moved; the box is the copies'", 11, "TAB", 10, 0, 0, 0,
       0, 90, "H 11 \"TAB\" 10,0 box 9,-1 11,4 [L 10,0 10,4 C 10,0 r1]", ""},
      {"a special shape not in the library builds nothing, keeps the box, says so", 11, "NOPE", 0, 0,
       0, 0, 0, 0, "H 11 \"NOPE\" 0,0 box 1,2 3,4 []", "Special shape NOPE not found"},
      {"names are compared exactly", 11, "tab", 0, 0, 0, 0, 0, 0, "H 11 \"tab\" 0,0 box 1,2 3,4 []",
       "Special shape tab not found"},
      {"a special shape without elements keeps the record's box", 11, "EMPTY", 0, 0, 0, 0, 0, 0,
       "H 11 \"EMPTY\" 0,0 box 1,2 3,4 []", ""},
  };
  for (const HitCase& c : cases) {
    // The state is reset for each case, so the library holds only the test shapes and the prompt
    // starts empty.
    plat::reset_all_state();
    plat::ScopedRecordingFrame frame;
    load_test_shapes();
    core::ToolHitData d;
    d.shape_code = static_cast<std::int16_t>(c.code);
    core::copy_name_field(d.name, c.name);
    d.x = c.x, d.y = c.y, d.width = c.w, d.height = c.h, d.radius = c.r, d.angle = c.angle;
    // Box 1,2 to 3,4 can never be built from any shape. A case whose box still reads 1,2 3,4 shows
    // that building left the record's box untouched.
    d.box_xmin = 1, d.box_ymin = 2, d.box_xmax = 3, d.box_ymax = 4;
    core::ElementNodePtr node = core::new_tool_hit_node(std::move(d));
    core::build_tool_hit_outline(*node);
    EXPECT_EQ(testdump::dump_node(*node), c.expected) << c.caption;
    EXPECT_EQ(frame.last_prompt(), c.prompt) << c.caption;
  }
}

// Pattern outlines: circles by centre, contours by start point and their own box.
std::vector<std::string> pattern_hits(const core::ElementList& outline) {
  std::vector<std::string> out;
  const core::ElementNode* n = outline.head;
  // Counting against outline.count and checking n at once stops the walk on whichever ends first.
  for (int i = 0; i < outline.count && n; ++i, n = n->next) {
    // A contour is summed up by its start point and box, which show where the hit stands and how
    // far it is turned.
    if (const core::ContourData* k = n->as<core::ContourData>())
      out.push_back("K " + pt(k->sx, k->sy) + " box " + pt(k->xmin, k->xmax) + " " + pt(k->ymin, k->ymax));
    else
      out.push_back(testdump::dump_node(*n));
  }
  return out;
}

struct PatternCase {
  const char* caption;
  int code;
  const char* name;
  double tool_angle;  // degrees
  int kind, flags, code2;
  // x0 and y0 are the pattern's base point.
  double x0, y0;
  std::vector<double> params;
  std::vector<std::string> expected;
};

// RO hits of width 4 show positions; RE hits of 4 by 2 show the angle each hit is turned by.
TEST(HitOutlines, PatternExpansionPositionsAndAngles) {
  // Circle {10,0,4} means radius 10, start angle 0 and four hits, 90 degrees apart. Grid
  // {10,5,2,1,0} means steps 10 and 5, then 2 and 1 steps beyond the base, so 3 columns by 2 rows.
  // Turned by 90, the grid's x step becomes (0,10) and its y step (-5,0), which gives (2,13) and
  // (-3,3) from base (2,3).
  const PatternCase cases[] = {
      {"circle of four from angle 0", 1, "", 0, 1, 0, 0, 0, 0, {10, 0, 4},
       {"C 10,0 r2", "C 0,10 r2", "C -10,0 r2", "C 0,-10 r2"}},
      {"circle: each hit turned by its position angle plus the tool angle (90)", 5, "", 90, 1, 0, 0, 0,
       0, {10, 0, 4},
       {"K 11,-2 box 9,11 -2,2", "K 2,11 box -2,2 9,11", "K -11,2 box -11,-9 -2,2",
        "K -2,-11 box -2,2 -11,-9"}},
      {"circle of no hits", 1, "", 0, 1, 0, 0, 0, 0, {10, 0, 0.9}, {}},
      {"line of three steps gives four hits with the base point", 1, "", 0, 2, 0, 0, 1, 1, {5, 0, 3},
       {"C 1,1 r2", "C 6,1 r2", "C 11,1 r2", "C 16,1 r2"}},
      {"line with flag 4 leaves the base point out", 1, "", 0, 2, 4, 0, 1, 1, {5, 0, 3},
       {"C 6,1 r2", "C 11,1 r2", "C 16,1 r2"}},
      {"line at 30 degrees with flag 2 turns its hits by 210 degrees", 5, "", 0, 2, 2, 0, 0, 0,
       {10, 30, 0}, {"K 1.232051,1.866025 box -2.232051,2.232051 -1.866025,1.866025"}},
      {"line with flag 1 turns every hit by the tool angle alone", 5, "", 90, 2, 1, 0, 0, 0, {10, 30, 1},
       {"K 1,-2 box -1,1 -2,2", "K 9.660254,3 box 7.660254,9.660254 3,7"}},
      {"flag 1 in the second pattern code does the same", 5, "", 90, 2, 0, 1, 0, 0, {10, 30, 0},
       {"K 1,-2 box -1,1 -2,2"}},
      {"arc of three hits, 45 degrees apart", 1, "", 0, 3, 0, 0, 0, 0, {20, 0, 45, 3},
       {"C 20,0 r2", "C 14.142136,14.142136 r2", "C 0,20 r2"}},
      {"arc with flag 2: position angle less the tool angle plus half a turn", 5, "", 30, 3, 2, 0, 0, 0,
       {20, 0, 45, 1}, {"K 22.232051,-0.133975 box 17.767949,22.232051 -1.866025,1.866025"}},
      {"grid by rows: three columns, two rows", 1, "", 0, 4, 0, 0, 0, 0, {10, 5, 2, 1, 0},
       {"C 0,0 r2", "C 10,0 r2", "C 20,0 r2", "C 0,5 r2", "C 10,5 r2", "C 20,5 r2"}},
      {"grid by columns: the same points column by column", 1, "", 0, 5, 0, 0, 0, 0, {10, 5, 2, 1, 0},
       {"C 0,0 r2", "C 0,5 r2", "C 10,0 r2", "C 10,5 r2", "C 20,0 r2", "C 20,5 r2"}},
      {"grid with flag 4 leaves the base point out", 1, "", 0, 4, 4, 0, 0, 0, {10, 5, 2, 1, 0},
       {"C 10,0 r2", "C 20,0 r2", "C 0,5 r2", "C 10,5 r2", "C 20,5 r2"}},
      {"grid turned by 90 degrees about its base point", 1, "", 0, 4, 0, 0, 2, 3, {10, 5, 1, 1, 90},
       {"C 2,3 r2", "C 2,13 r2", "C -3,3 r2", "C -3,13 r2"}},
      {"grid by rows with a negative row count builds nothing", 1, "", 0, 4, 0, 0, 0, 0,
       {10, 5, 2, -1, 0}, {}},
      {"grid by columns with a negative column count builds nothing", 1, "", 0, 5, 0, 0, 0, 0,
       {10, 5, -1, 2, 0}, {}},
      {"an unknown pattern kind builds nothing", 1, "", 0, 9, 0, 0, 0, 0, {10, 5, 2, 1, 0}, {}},
      {"special shapes take no half turn: flag 2 at 90 degrees stays at 90", 11, "TAB", 0, 2, 2, 0, 0,
       0, {10, 90, 0}, {"L 0,0 0,4", "C 0,0 r1"}},
      {"a special shape not in the library adds nothing", 11, "NOPE", 0, 2, 0, 0, 0, 0, {10, 0, 2}, {}},
  };
  for (const PatternCase& c : cases) {
    plat::reset_all_state();
    plat::ScopedRecordingFrame frame;
    load_test_shapes();
    core::HitPatternData d;
    d.shape_code = static_cast<std::int16_t>(c.code);
    core::copy_name_field(d.name, c.name);
    // Width 4 and height 2, so RO hits have radius 2 and RE hits show their turn. The fourth value
    // is the tool angle.
    d.tool_sizes = {4, 2, 0, c.tool_angle};
    d.pattern_kind = static_cast<std::int16_t>(c.kind);
    d.flags = static_cast<std::int16_t>(c.flags);
    d.pattern_code2 = static_cast<std::int16_t>(c.code2);
    d.x = c.x0, d.y = c.y0;
    // params is a byte array. Each double is copied into its own 8-byte slot, in order.
    for (std::size_t i = 0; i < c.params.size(); ++i) std::memcpy(&d.params[i * 8], &c.params[i], 8);
    core::ElementNodePtr node = core::new_hit_pattern_node(std::move(d));
    // Expansion reports 1 even for kinds, counts or shapes that build no hits.
    EXPECT_EQ(core::expand_hit_pattern(*node), 1) << c.caption;
    EXPECT_EQ(pattern_hits(node->as<core::HitPatternData>()->outline), c.expected) << c.caption;
    // A pattern whose special shape is missing adds nothing and shows no prompt, unlike a single
    // tool hit with the same name.
    EXPECT_TRUE(frame.prompts.empty()) << c.caption;
  }
}

TEST(HitOutlines, PatternsBeyondTheHitLimitBuildNothing) {
  struct Row {
    const char* caption;
    int kind;
    std::vector<double> params;
    std::int64_t count;
  };
  // A line counts its steps plus the base. A grid of kind 4 with 999 steps each way gives 1000 ×
  // 1000. The endless column count still yields a finite count, 1000000000001.
  const Row rows[] = {
      {"circle of a billion", 1, {10, 0, 1e9}, 1000000000},
      {"line of a billion steps and the base", 2, {10, 0, 1e9}, 1000000001},
      {"grid of 1000 by 1000 points", 4, {1, 1, 999, 999, 0}, 1000000},
      {"grid with an endless column count", 5, {1, 1, 1e300, 0, 0}, 1000000000001},
      {"the limit itself is allowed", 2, {1, 0, 99999}, 100000},
  };
  for (const Row& r : rows) {
    core::HitPatternData d;
    d.shape_code = 1;
    d.tool_sizes = {1, 1, 0, 0};
    d.pattern_kind = static_cast<std::int16_t>(r.kind);
    for (std::size_t i = 0; i < r.params.size(); ++i) std::memcpy(&d.params[i * 8], &r.params[i], 8);
    // count_pattern_hits computes the total from the parameters alone, before any hit is built.
    EXPECT_EQ(core::count_pattern_hits(d), r.count) << r.caption;
    core::ElementNodePtr node = core::new_hit_pattern_node(std::move(d));
    // The case of exactly 100000 hits must be allowed, so the limit is reached only when the count
    // is greater than kMaxPatternHits.
    const bool allowed = r.count <= core::kMaxPatternHits;
    EXPECT_EQ(core::expand_hit_pattern(*node), allowed ? 1 : 0) << r.caption;
    // A pattern over the limit builds no hits at all. Otherwise every counted hit is in the
    // outline.
    EXPECT_EQ(node->as<core::HitPatternData>()->outline.count, allowed ? r.count : 0) << r.caption;
  }
}

}  // namespace
