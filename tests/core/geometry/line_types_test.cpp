// Line-type tables and the dashed line walk, checked on the recording device.
#include "core/geometry/line_types.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/global_state.h"

namespace {

using Calls = std::vector<std::string>;

// A dash pattern in pixels. A non-negative element is drawn and a negative one is skipped; each
// lasts its absolute value in major-axis steps, and 0 lasts one step.
struct DashCase {
  const char* caption;
  std::vector<int> pattern;
  int x0, y0;
  std::vector<plat::IPoint> to;  // line_to targets after the move
  Calls calls;                   // after the first move_to
};

// With {4, -2} over 10 pixels, the walk draws to x = 4, moves to 6, and draws on to 10, where the
// line ends. A walk that ends inside a dash still draws to the end point, and one ending in a gap
// adds nothing. The place in the pattern carries from one line_to into the next: 3 pixels of the
// first dash on the first line leave 1 pixel for the second line.
TEST(DashLineWriter, Walks) {
  const DashCase cases[] = {
      {"no pattern draws plain lines", {}, 0, 0, {{10, 0}, {10, 5}}, {"line_to 10,0", "line_to 10,5"}},
      {"dash 4 gap 2 over 10 pixels", {4, -2}, 0, 0, {{10, 0}},
       {"line_to 4,0", "move_to 6,0", "line_to 10,0"}},
      {"leftwards", {4, -2}, 10, 0, {{0, 0}}, {"line_to 6,0", "move_to 4,0", "line_to 0,0"}},
      {"an element of 0 pixels lasts one step", {0, -2, 3}, 0, 0, {{8, 0}},
       {"line_to 1,0", "move_to 3,0", "line_to 6,0", "line_to 7,0"}},
      {"diagonal draws its first 5 steps and skips 5", {5, -5}, 0, 0, {{10, 10}},
       {"line_to 5,5", "move_to 10,10"}},
      {"steep line follows the integer line rule", {3, -1}, 0, 0, {{2, 7}},
       {"line_to 0,3", "move_to 1,4", "line_to 2,7"}},
      {"a dash in progress is finished at the end", {4, -2}, 0, 0, {{3, 0}}, {"line_to 3,0"}},
      {"a gap in progress draws nothing more", {2, -6}, 0, 0, {{5, 0}}, {"line_to 2,0"}},
      {"the phase carries across line_to", {4, -2}, 0, 0, {{3, 0}, {3, 4}},
       {"line_to 3,0", "line_to 3,1", "move_to 3,3", "line_to 3,4"}},
      {"a zero-length line on a dash", {4, -2}, 5, 5, {{5, 5}}, {"line_to 5,5"}},
  };
  for (const DashCase& c : cases) {
    plat::RecordingDC dc;
    core::DashLineWriter w(dc, c.pattern);
    w.move_to(c.x0, c.y0);
    for (const plat::IPoint& p : c.to) w.line_to(p.x, p.y);
    // The ASSERT guards front() below against an empty call list.
    ASSERT_FALSE(dc.calls.empty()) << c.caption;
    EXPECT_EQ(dc.calls.front(), "move_to " + std::to_string(c.x0) + "," + std::to_string(c.y0))
        << c.caption;
    EXPECT_EQ(Calls(dc.calls.begin() + 1, dc.calls.end()), c.calls) << c.caption;
  }
}

// The element jumps must give exactly what a walk of one pixel at a time gives.
Calls pixel_walk(const std::vector<int>& pattern, int x0, int y0, int x1, int y1) {
  Calls out;
  auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  // Steps run along the major axis with an error term. err starts at major, loses minor each step,
  // and the minor coordinate moves when err drops to 0 or below. For (0, 0) to (2, 7), err runs 5,
  // 3, 1, then -1 at y = 4, where x moves to 1. It then runs 4, 2, and 0 at y = 7, where x reaches
  // 2, matching the steep case above.
  const int dx = x1 - x0, dy = y1 - y0;
  const bool xm = std::abs(dx) >= std::abs(dy);
  const int major = std::abs(xm ? dx : dy), minor = std::abs(xm ? dy : dx);
  const int smaj = (xm ? dx : dy) >= 0 ? 1 : -1, smin = (xm ? dy : dx) >= 0 ? 1 : -1;
  int x = x0, y = y0, err = major, pos = 0, left = std::abs(pattern[0]);
  const int n = static_cast<int>(pattern.size());
  for (int step = 1; step <= major; ++step) {
    (xm ? x : y) += smaj;
    err -= minor;
    if (err <= 0) {
      (xm ? y : x) += smin;
      err += major;
    }
    // left counts the steps remaining in the current element. An element of 0 starts with left at
    // 0, so it ends on the very next step.
    if (left > 0) --left;
    if (left == 0) {
      out.push_back((pattern[pos] >= 0 ? "line_to " : "move_to ") + at(x, y));
      pos = (pos + 1) % n;
      left = std::abs(pattern[pos]);
      // An element that ends exactly on the last step has already emitted the end point, so
      // nothing more is added.
      if (step == major) return out;
    }
  }
  // After the loop, the line has ended partway through an element: a dash is drawn to the end, and
  // a gap emits nothing.
  if (pattern[pos] >= 0) out.push_back("line_to " + at(x1, y1));
  return out;
}

// Compares the writer with pixel_walk for every pattern and end. This covers horizontal, vertical
// and 45-degree lines in several directions, and patterns containing elements of 0.
TEST(DashLineWriter, MatchesAPixelWalk) {
  const std::vector<std::vector<int>> patterns = {{4, -2}, {1, -1}, {0, -3, 7, 0}, {13, -5, 2, -2}};
  const plat::IPoint ends[] = {{37, 11}, {-23, 40}, {5, -61}, {-50, -50}, {0, 29}, {-71, 0}};
  for (const auto& pattern : patterns)
    for (const plat::IPoint& e : ends) {
      plat::RecordingDC dc;
      core::DashLineWriter w(dc, pattern);
      w.move_to(3, 4);
      w.line_to(3 + e.x, 4 + e.y);
      EXPECT_EQ(Calls(dc.calls.begin() + 1, dc.calls.end()), pixel_walk(pattern, 3, 4, 3 + e.x, 4 + e.y))
          << "to " << e.x << "," << e.y << " with " << pattern.size() << " elements";
    }
}

// Builds a line-type record with the given id, name and dash lengths in millimetres. Every record
// gets the description "-- --" and a pattern_length of 6.
core::GrpLineType grp_line_type(int id, const char* name, std::vector<double> dashes) {
  core::GrpLineType t;
  t.id = id;
  std::strncpy(t.name.data(), name, t.name.size() - 1);
  std::strncpy(t.description.data(), "-- --", t.description.size() - 1);
  t.dashes = std::move(dashes);
  t.pattern_length = 6;
  return t;
}

// The line-type tables are initialised afresh for each test, after the global reset.
class LineTypeTables : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::init_line_types();
    view_.scale_x = view_.scale_y = 0.5;  // two pixels a millimetre
  }
  void TearDown() override { plat::reset_all_state(); }
  core::ViewTransform view_;
};

TEST_F(LineTypeTables, StartWithSolid) {
  for (const core::LineTypeTable* t : {&core::line_type_tables().main, &core::line_type_tables().preview}) {
    ASSERT_EQ(t->size(), 1u);
    EXPECT_EQ(t->front().definition.name, "Solid");
    EXPECT_EQ(t->front().definition.description, "Solid ------------------------------ ");
    EXPECT_TRUE(t->front().pixel_pattern.empty());
  }
  std::vector<int> p{1};
  EXPECT_EQ(core::line_type_pattern(core::active_line_types(false), 0, p), 1);
  EXPECT_TRUE(p.empty());
}

// replace_line_types converts millimetres to pixels through the view. At scale 0.5, a 4 mm dash
// becomes 8 pixels and a -1.5 mm gap becomes -3. line_type_pattern copies an entry's pixel
// pattern: an index past the end gives the last entry's pattern, and -1 gives an empty one. After
// scale_x changes to 0.25, rescale_line_types turns the 4 mm dash into 16 pixels.
TEST_F(LineTypeTables, ReplaceLookUpAndRescale) {
  core::LineTypeTable& main = core::active_line_types(false);
  core::replace_line_types(main, {grp_line_type(0, "Solid", {}), grp_line_type(3, "Dash", {4, -2}),
                                  grp_line_type(4, "Dot", {0, -1.5})},
                           view_);
  ASSERT_EQ(main.size(), 3u);
  EXPECT_EQ(main[1].definition.name, "Dash");
  EXPECT_EQ(main[1].pixel_pattern, (std::vector<int>{8, -4}));
  EXPECT_EQ(main[2].pixel_pattern, (std::vector<int>{0, -3}));
  EXPECT_EQ(core::line_type_tables().preview.size(), 1u) << "the preview table is untouched";

  std::vector<int> p;
  const struct {
    int index;
    std::vector<int> pattern;
  } lookups[] = {{1, {8, -4}}, {2, {0, -3}}, {3, {0, -3}}, {200, {0, -3}}, {-1, {}}};
  for (const auto& l : lookups) {
    core::line_type_pattern(main, l.index, p);
    EXPECT_EQ(p, l.pattern) << "index " << l.index;
  }

  view_.scale_x = 0.25;
  core::rescale_line_types(main, view_);
  EXPECT_EQ(main[1].pixel_pattern, (std::vector<int>{16, -8}));

  // A drawing with fewer line types than the table leaves the table as it is.
  core::replace_line_types(main, {grp_line_type(9, "Other", {1, -1})}, view_);
  EXPECT_EQ(main.size(), 3u);
  EXPECT_EQ(main[1].definition.name, "Dash");
}

// The 40 dash lengths alternate between 2 mm and -1 mm. Only the first kMaxDashes are kept, in
// both the definition and the pixel pattern. Element 24 has an even index, so it is a 2 mm dash: 4
// pixels at two pixels a millimetre.
TEST_F(LineTypeTables, ALongPatternKeepsItsFirst25Dashes) {
  std::vector<double> dashes;
  for (int i = 0; i < 40; ++i) dashes.push_back(i % 2 ? -1.0 : 2.0);
  core::GrpLineType t = grp_line_type(7, "Long", dashes);
  std::memset(t.name.data(), 'N', t.name.size());  // no terminator: the name stops at 32 bytes
  core::LineTypeTable& main = core::active_line_types(false);
  core::replace_line_types(main, {t}, view_);
  ASSERT_EQ(main.size(), 1u);
  EXPECT_EQ(main[0].definition.dash_lengths.size(), core::kMaxDashes);
  EXPECT_EQ(main[0].pixel_pattern.size(), core::kMaxDashes);
  EXPECT_EQ(main[0].pixel_pattern[24], 4);
  EXPECT_EQ(main[0].definition.name, std::string(32, 'N'));
}

}  // namespace
