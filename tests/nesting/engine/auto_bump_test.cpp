// Auto-bump of one part and of a group: tables of drops on a sheet, with the box each bump ends in or its refusal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/autonest/auto_bump.h"
#include "nesting/engine/model/nest_settings.h"
#include "tests/nesting/engine/nest_fixture.h"
#include "tests/nesting/engine/part_geometry_fixture.h"

namespace {

using nest_test::rect_cw;

// Runs nest::auto_bump_nest and nest::auto_bump_selection over tables of parts dropped on a 1000 x
// 500 sheet. Each case checks the resulting lower-left box corner against an accepted range, or,
// when nothing may move, checks that the corner is unchanged. Five part outlines are built once
// per test in shapes_; placed() turns a translation into a nest record with its box. Every case
// resets the sheet list and the shared global settings, and afterwards checks that no candidate
// flag is left on any nest. The last test changes the sheet between two identical drops, so that
// any state kept from the first bump would show in the second.
enum Shape { kSquare10, kSquare20, kSquare200, kFrame100, kRamp };

// A part placed by translation only; placed() turns it into a nest record whose box starts at the
// translation.
struct Drop {
  Shape shape;
  double x, y;  // placement translation; every shape's box starts at its origin
};

// The accepted range runs from xmin to xmin + tol, and likewise for y, with 1e-9 of slack at both
// ends.
struct Expect {
  double xmin, ymin;  // lower ends of the accepted box corner
  double tol;         // the bisection's accuracy: the corner may lie this much beyond
};

// Members are given by position in the table, so the initialisers must follow this order. first
// and second take the kBump direction constants, result is the expected return of auto_bump_nest
// (the cases use 1 for accepted and 0 for refused), and separate switches from nest_gap to gap_x
// and gap_y.
struct BumpCase {
  const char* caption;
  int first, second;
  double nest_gap;
  int separate = 0;
  double gap_x = 0, gap_y = 0;
  double margin_left = 0, margin_bottom = 0;
  std::vector<Drop> obstacles;
  Drop moving;
  int result;
  std::optional<Expect> expect;  // none: the part must not have moved
  double origin_x = 0, origin_y = 0;  // where the sheet is drawn from
};

class AutoBump : public nest_test::NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    // Each square is one outer contour from the origin with the given side. The frame gets a
    // second contour, the 20..80 square that the cases treat as its hole.
    add_outer(shapes_[kSquare10], 10);
    add_outer(shapes_[kSquare20], 20);
    add_outer(shapes_[kSquare200], 200);
    add_outer(shapes_[kFrame100], 100);
    nest::append_contour(shapes_[kFrame100], rect_cw(20, 20, 80, 80));
    // A long low triangle rising to its right-hand tip: its box reaches far above its outline.
    nest::append_contour(shapes_[kRamp], nest_test::polygon_contour({{0, 0}, {120, 30}, {120, 0}}, nest::kContourOuter));
    shapes_[kRamp].flags |= nest::kPartGeometryLoaded;
  }
  static void add_outer(nest::PartRecord& part, double size) {
    nest::append_contour(part, rect_cw(0, 0, size, size, nest::kContourOuter));
    part.flags |= nest::kPartGeometryLoaded;
  }
  // Only e and f of the placement are set, so no shape is ever rotated; nest_extents then fills
  // the box, which makes xmin equal x for every shape.
  nest::NestRecord placed(const Drop& d) {
    nest::NestRecord n;
    n.part = &shapes_[d.shape];
    n.placement.e = d.x;
    n.placement.f = d.y;
    nest::nest_extents(n);
    return n;
  }
  // The sheet 1000 x 500 without margins, parts 2 apart, bumped first and second as given.
  static nest::NestSettings& sheet_settings(int first, int second) {
    // These are global settings shared by every case, so each case must set every field it depends
    // on. DropsOnASheet overwrites the gaps, margins and origin after this call.
    nest::NestSettings& s = nest::settings();
    s.sheet_size_x = 1000;
    s.sheet_size_y = 500;
    s.nest_gap = 2;
    s.separate_gaps = 0;
    s.margin_left = s.margin_bottom = s.margin_right = s.margin_top = 0;
    s.bump_first = static_cast<std::int16_t>(first);
    s.bump_second = static_cast<std::int16_t>(second);
    return s;
  }
  // Indexed by Shape, so the enum's order and this array's size of five must agree.
  nest::PartRecord shapes_[5];
};

TEST_F(AutoBump, DropsOnASheet) {
  using nest::kBumpDown, nest::kBumpLeft, nest::kBumpNone, nest::kBumpRight, nest::kBumpUp;
  // The usable rectangle is the sheet shrunk by margin plus gap. With gap 2, a 10 square goes left
  // and down to 2, 2, and right and up to 1000 - 2 - 10 = 988 and 500 - 2 - 10 = 488. Margins of
  // 10 and 5 give 12 and 7, and an origin of 100, 50 shifts everything by that much. A neighbour
  // spanning 100..110 stops a left bump at 112, while the right neighbour case's range ends at 688
  // because the bisection approaches from the right.
  const std::vector<BumpCase> cases = {
      {"empty sheet: left then down to the usable corner", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {},
       {kSquare10, 500, 200}, 1, Expect{2, 2, 0}},
      {"empty sheet with margins", kBumpLeft, kBumpDown, 2, 0, 0, 0, 10, 5, {}, {kSquare10, 500, 200}, 1,
       Expect{12, 7, 0}},
      {"empty sheet: right then up", kBumpRight, kBumpUp, 2, 0, 0, 0, 0, 0, {}, {kSquare10, 500, 200}, 1,
       Expect{988, 488, 0}},
      {"equal directions: one step only", kBumpLeft, kBumpLeft, 2, 0, 0, 0, 0, 0, {}, {kSquare10, 500, 200}, 1,
       Expect{2, 200, 0}},
      {"first direction none: nothing moves", kBumpNone, kBumpDown, 2, 0, 0, 0, 0, 0, {}, {kSquare10, 500, 200}, 1,
       std::nullopt},
      {"second direction none: one step", kBumpDown, kBumpNone, 2, 0, 0, 0, 0, 0, {}, {kSquare10, 500, 200}, 1,
       Expect{500, 2, 0}},
      {"left neighbour: stops at the gap", kBumpLeft, kBumpNone, 2, 0, 0, 0, 0, 0, {{kSquare10, 100, 200}},
       {kSquare10, 500, 203}, 1, Expect{112, 203, 0.2}},
      {"right neighbour: stops at the gap", kBumpRight, kBumpNone, 2, 0, 0, 0, 0, 0, {{kSquare10, 700, 200}},
       {kSquare10, 500, 195}, 1, Expect{688 - 0.2, 195, 0.2}},
      {"neighbour passed below: alternation reaches the corner", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0,
       {{kSquare10, 100, 200}}, {kSquare10, 500, 203}, 1, Expect{2, 2, 0}},
      {"separate gaps: 5 across, 2 down", kBumpLeft, kBumpDown, 3, 1, 5, 2, 0, 0,
       {{kSquare10, 100, 200}, {kSquare10, 113, 150}}, {kSquare10, 500, 200}, 1, Expect{115, 162, 0.5}},
      {"separate gaps: a single pass of each direction", kBumpLeft, kBumpDown, 3, 1, 5, 2, 0, 0,
       {{kSquare10, 5, 300}}, {kSquare10, 500, 200}, 1, Expect{5, 2, 0}},
      {"gap 0: the usable rectangle reaches the sheet", kBumpLeft, kBumpDown, 0, 0, 0, 0, 0, 0, {},
       {kSquare10, 500, 200}, 1, Expect{0, 0, 0}},
      {"gap 0: contacts keep 0.01", kBumpLeft, kBumpNone, 0, 0, 0, 0, 0, 0, {{kSquare10, 100, 200}},
       {kSquare10, 500, 200}, 1, Expect{110.01, 200, 0.001}},
      {"refused: partly left of the usable rectangle", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {},
       {kSquare10, 1, 200}, 0, std::nullopt},
      {"refused: partly right of the usable rectangle", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {},
       {kSquare10, 989, 200}, 0, std::nullopt},
      {"refused: overlapping a part", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {{kSquare10, 100, 200}},
       {kSquare10, 105, 205}, 0, std::nullopt},
      {"refused: closer than the gap", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {{kSquare10, 100, 200}},
       {kSquare10, 111, 200}, 0, std::nullopt},
      {"hole: bumped to the hole's lower-left wall", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {{kFrame100, 300, 100}},
       {kSquare10, 345, 145}, 1, Expect{322, 122, 0.2}},
      {"hole: a part inside the hole stops the bump", kBumpLeft, kBumpNone, 2, 0, 0, 0, 0, 0,
       {{kFrame100, 300, 100}, {kSquare10, 325, 145}}, {kSquare10, 360, 145}, 1, Expect{337, 145, 0.2}},
      {"hole: refused when closer than the gap to the wall", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0,
       {{kFrame100, 300, 100}}, {kSquare10, 321, 145}, 0, std::nullopt},
      {"swallowed on the way: a big part stops before a small one", kBumpLeft, kBumpNone, 2, 0, 0, 0, 0, 0,
       {{kSquare20, 300, 290}}, {kSquare200, 600, 200}, 1, Expect{322, 200, 0.2}},
      {"swallowed at the start: the moving part covers a small one", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0,
       {{kSquare20, 300, 290}}, {kSquare200, 250, 200}, 0, std::nullopt},
      {"swallowed at the start: dropped on a bigger part's material", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0,
       {{kSquare200, 250, 200}}, {kSquare10, 300, 300}, 0, std::nullopt},
      {"swallowed at the start: dropped on a frame's rim", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0,
       {{kFrame100, 300, 100}}, {kSquare10, 304, 104}, 0, std::nullopt},
      {"sheet drawn from 100, 50: left then down to its usable corner", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {},
       {kSquare10, 500, 200}, 1, Expect{102, 52, 0}, 100, 50},
      {"sheet drawn from -100, -50: right then up to its usable corner", kBumpRight, kBumpUp, 2, 0, 0, 0, 0, 0, {},
       {kSquare10, 500, 200}, 1, Expect{888, 438, 0}, -100, -50},
      {"sheet drawn from -100, -50 with margins: left then down", kBumpLeft, kBumpDown, 2, 0, 0, 0, 10, 5, {},
       {kSquare10, 500, 200}, 1, Expect{-88, -43, 0}, -100, -50},
      {"refused: left of a sheet drawn from 100, 50", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {},
       {kSquare10, 50, 200}, 0, std::nullopt, 100, 50},
      {"a drop left of 0 on a sheet drawn from -100, -50", kBumpLeft, kBumpDown, 2, 0, 0, 0, 0, 0, {},
       {kSquare10, -50, 100}, 1, Expect{-98, -48, 0}, -100, -50},
  };
  // reset_sheet_list must report one sheet, so every case starts on an empty current sheet; x0 and
  // y0 are taken before the bump so the unmoved cases can be checked.
  for (const BumpCase& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::NestSettings& s = sheet_settings(c.first, c.second);
    s.nest_gap = c.nest_gap;
    s.separate_gaps = c.separate;
    s.gap_x = c.gap_x;
    s.gap_y = c.gap_y;
    s.margin_left = c.margin_left;
    s.margin_bottom = c.margin_bottom;
    s.sheet_origin_x = c.origin_x;
    s.sheet_origin_y = c.origin_y;
    for (const Drop& d : c.obstacles) ASSERT_EQ(nest::add_nest(placed(d)), 1);
    nest::NestRecord moving = placed(c.moving);
    const double x0 = moving.xmin, y0 = moving.ymin;

    EXPECT_EQ(nest::auto_bump_nest(moving), c.result);

    if (c.expect) {
      // The lower bound is exact; the upper bound allows the bisection's tolerance.
      EXPECT_GE(moving.xmin, c.expect->xmin - 1e-9);
      EXPECT_LE(moving.xmin, c.expect->xmin + c.expect->tol + 1e-9);
      EXPECT_GE(moving.ymin, c.expect->ymin - 1e-9);
      EXPECT_LE(moving.ymin, c.expect->ymin + c.expect->tol + 1e-9);
    } else {
      EXPECT_EQ(moving.xmin, x0);
      EXPECT_EQ(moving.ymin, y0);
    }
    // The box follows the placement.
    EXPECT_NEAR(moving.xmin, moving.placement.e, 1e-9);
    EXPECT_NEAR(moving.ymin, moving.placement.f, 1e-9);
    // The moving record is a local copy never passed to add_nest, so this loop compares it against
    // each obstacle on the sheet.
    for (nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next) {
      EXPECT_EQ(n->flags & nest::kNestBumpCandidate, 0u) << "a candidate mark outlived the bump";
      if (c.result == 1) {
        // A jump puts the part at the gap exactly, up to rounding.
        EXPECT_TRUE(nest::nests_keep_gap(moving, *n, 0.01 - 1e-9)) << "ends on another part";
      }
    }
  }
}

// The overlap test behind every bump: crossing, nearness and containment either way, holes excepted.
TEST_F(AutoBump, KeepGapCountsContainment) {
  // q is the clearance passed to nests_keep_gap. With two 10 squares, the one at 15 leaves 5
  // between the boxes and keeps gap 2, while the one at 11 leaves 1 and does not.
  struct Case {
    const char* caption;
    Drop a, b;
    double q;
    bool keeps;
  };
  const std::vector<Case> cases = {
      {"apart by 5", {kSquare10, 0, 0}, {kSquare10, 15, 0}, 2, true},
      {"apart by 1, gap 2", {kSquare10, 0, 0}, {kSquare10, 11, 0}, 2, false},
      {"crossing", {kSquare10, 0, 0}, {kSquare10, 5, 5}, 2, false},
      {"small wholly inside big", {kSquare200, 0, 0}, {kSquare10, 50, 50}, 2, false},
      {"big around small, either order", {kSquare10, 50, 50}, {kSquare200, 0, 0}, 2, false},
      {"small inside a frame's hole", {kFrame100, 0, 0}, {kSquare10, 45, 45}, 2, true},
      {"small on a frame's rim", {kFrame100, 0, 0}, {kSquare10, 5, 5}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(nest::nests_keep_gap(placed(c.a), placed(c.b), c.q), c.keeps);
  }
}

// The expected box is the group's, meaning the least xmin and ymin over all its copies.
struct GroupCase {
  const char* caption;
  int first, second;
  std::vector<Drop> obstacles;
  std::vector<Drop> group;  // the working copies; their originals lie in the selected state beneath
  int result;
  std::optional<Expect> expect;  // of the group box; none: no copy may have moved
};

TEST_F(AutoBump, GroupsOnASheet) {
  using nest::kBumpDown, nest::kBumpLeft, nest::kBumpNone;
  const std::vector<GroupCase> cases = {
      {"empty sheet: the group slides to the usable corner, its originals no obstacle", kBumpLeft, kBumpDown, {},
       {{kSquare10, 500, 200}, {kSquare20, 520, 205}}, 1, Expect{2, 2, 0}},
      {"left neighbour: the group stops at the gap", kBumpLeft, kBumpNone, {{kSquare10, 100, 200}},
       {{kSquare10, 500, 200}, {kSquare20, 520, 205}}, 1, Expect{112, 200, 0.2}},
      {"a search keeps a gap to the usable edge as well", kBumpLeft, kBumpNone, {{kRamp, 3, 173}},
       {{kSquare10, 20, 204}, {kSquare20, 30, 204}}, 1, Expect{4, 204, 0.2}},
      {"refused: a copy overlaps a part", kBumpLeft, kBumpDown, {{kSquare10, 100, 200}},
       {{kSquare10, 500, 200}, {kSquare20, 95, 195}}, 0, std::nullopt},
      {"refused: a copy swallows a part", kBumpLeft, kBumpDown, {{kSquare10, 100, 200}},
       {{kSquare10, 500, 200}, {kSquare200, 50, 150}}, 0, std::nullopt},
      {"hole: the group bumped to the hole's lower-left wall", kBumpLeft, kBumpDown, {{kFrame100, 300, 100}},
       {{kSquare10, 340, 140}, {kSquare10, 355, 140}}, 1, Expect{322, 122, 0.2}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::selection_set().clear();
    sheet_settings(c.first, c.second);
    for (const Drop& d : c.obstacles) ASSERT_EQ(nest::add_nest(placed(d)), 1);
    std::vector<nest::NestRecord*> copies;
    // Each drop is added to the sheet as an original, marked selected and appended to the
    // selection, and then given a separate working copy in the same place. auto_bump_selection
    // moves the copies, and the first case requires the originals not to block them.
    for (const Drop& d : c.group) {
      ASSERT_EQ(nest::add_nest(placed(d)), 1);
      nest::NestRecord* original = nest::current_sheet()->nests.tail;
      nest::set_nest_draw_state(*original, nest::kDrawSelected);
      nest::SelectionNode* node = nest::append_selection(original);
      ASSERT_NE(node, nullptr);
      node->working_copy = std::make_unique<nest::NestRecord>(placed(d));
      copies.push_back(node->working_copy.get());
    }

    EXPECT_EQ(nest::auto_bump_selection(), c.result);

    // 1e20 starts above any sheet coordinate, so the first copy sets both minima.
    double xmin = 1e20, ymin = 1e20;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      xmin = std::min(xmin, copies[i]->xmin);
      ymin = std::min(ymin, copies[i]->ymin);
      // The copies move together.
      EXPECT_NEAR(copies[i]->xmin - copies[0]->xmin, c.group[i].x - c.group[0].x, 1e-9);
      EXPECT_NEAR(copies[i]->ymin - copies[0]->ymin, c.group[i].y - c.group[0].y, 1e-9);
      EXPECT_NEAR(copies[i]->xmin, copies[i]->placement.e, 1e-9);
    }
    if (c.expect) {
      EXPECT_GE(xmin, c.expect->xmin - 1e-9);
      EXPECT_LE(xmin, c.expect->xmin + c.expect->tol + 1e-9);
      EXPECT_GE(ymin, c.expect->ymin - 1e-9);
      EXPECT_LE(ymin, c.expect->ymin + c.expect->tol + 1e-9);
    } else {
      // When nothing may move, the first copy must still sit at its drop translation, which equals
      // its box corner for these shapes.
      EXPECT_EQ(copies[0]->xmin, c.group[0].x);
      EXPECT_EQ(copies[0]->ymin, c.group[0].y);
    }
    for (nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next)
      EXPECT_EQ(n->flags & nest::kNestBumpCandidate, 0u) << "a candidate mark outlived the bump";
    // Clears the selection so its working copies do not carry over into the next case.
    nest::selection_set().clear();
  }
}

// The sheet's nests change between two drops of the same part; the second drop must see the sheet as
// it is now, however it changed: through the model, by hand-linking, by selection or by a bump of one
// of the sheet's own nests.
TEST_F(AutoBump, SecondDropSeesTheChangedSheet) {
  struct ChangeCase {
    const char* caption;
    // Changes the sheet after the first drop; returns the nest the second drop must stop at (null:
    // the usable edge).
    std::function<const nest::NestRecord*(std::vector<nest::NestRecord*>& row)> change;
  };
  // Reads the sheet's tail right after add_nest, taking it as the nest just appended.
  const auto add = [this](const Drop& d) {
    EXPECT_EQ(nest::add_nest(placed(d)), 1);
    return nest::current_sheet()->nests.tail;
  };
  // row holds squares at 100, 300 and 420, 400. The drop at 500, 203 spans y 203..213, so the
  // third square lies outside its band until it is moved to 420, 198, after which the drop stops
  // near 432. Shifting the second square by 50 moves its right end to 360, so the drop stops near
  // 362. Removing or selecting that square leaves the first one, which stops the drop near 112.
  const std::vector<ChangeCase> cases = {
      {"a nest added in the way", [&](auto&) { return add({kSquare10, 400, 200}); }},
      {"the stopping nest removed",
       [&](auto& row) {
         nest::remove_nest(row[1]);
         return row[0];
       }},
      {"the stopping nest shifted",
       [&](auto& row) {
         nest::shift_nest_x(*row[1], 50);
         return row[1];
       }},
      {"a nest from outside the band given a new placement",
       [&](auto& row) {
         row[2]->placement.e = 420;
         row[2]->placement.f = 198;
         nest::nest_extents(*row[2]);
         return row[2];
       }},
      {"the stopping nest selected",
       [&](auto& row) {
         nest::set_nest_draw_state(*row[1], nest::kDrawSelected);
         return row[0];
       }},
      {"a nest linked by hand at the end of the list",
       [&](auto&) {
         // Box set by hand as well: nothing but the list tells of the change.
         auto* n = new nest::NestRecord;
         n->part = &shapes_[kSquare10];
         n->placement.e = n->xmin = 450;
         n->placement.f = n->ymin = 205;
         n->xmax = 460;
         n->ymax = 215;
         nest::SheetRecord* sheet = nest::current_sheet();
         n->prev = sheet->nests.tail;
         sheet->nests.tail->next = n;
         sheet->nests.tail = n;
         ++sheet->nests.count;
         return n;
       }},
      {"another sheet made current",
       [&](auto&) {
         // The new sheet becomes current, so the second drop must ignore the first sheet's row and
         // stop at this sheet's lone square, near 212.
         nest::job().current = nest::new_sheet(nest::sheet_list());
         return add({kSquare10, 200, 195});
       }},
      {"a selected nest of the sheet bumped onto its neighbour, then let go",
       [&](auto& row) {
         nest::set_nest_draw_state(*row[1], nest::kDrawSelected);
         // The sheet's own nest is bumped while selected, then set back to normal so it counts as
         // an obstacle again for the second drop.
         EXPECT_EQ(nest::auto_bump_nest(*row[1]), 1);
         nest::set_nest_draw_state(*row[1], nest::kDrawNormal);
         EXPECT_LT(row[1]->xmin, 200);
         return row[1];
       }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    sheet_settings(nest::kBumpLeft, nest::kBumpNone);
    std::vector<nest::NestRecord*> row = {add({kSquare10, 100, 200}), add({kSquare10, 300, 200}),
                                          add({kSquare10, 420, 400})};
    // The same drop every time: a 10 square at 500, 203, bumped left only; returns its final left
    // edge.
    const auto drop = [this] {
      nest::NestRecord moving = placed({kSquare10, 500, 203});
      EXPECT_EQ(nest::auto_bump_nest(moving), 1);
      return moving.xmin;
    };
    const double first = drop();
    // The first drop stops just right of the second square: 310 + 2, up to 0.2 beyond.
    EXPECT_GE(first, row[1]->xmax + 2 - 1e-9);
    EXPECT_LE(first, row[1]->xmax + 2.2 + 1e-9);

    const nest::NestRecord* stop = c.change(row);
    // A null stop means the usable edge, which is at 2 with gap 2.
    const double want = stop ? stop->xmax + 2 : 2;
    const double second = drop();
    EXPECT_GE(second, want - 1e-9);
    EXPECT_LE(second, want + 0.2 + 1e-9);
  }
}

}  // namespace
