// Resequencing: the zone lines and strip counts, the sweep order from each corner with each
// priority, the automatic order of a sheet (marked nests keep their slots), manual picks put first,
// last or after a base, the dialog's Cancel, and an empty XOR layer after every run.
#include "nesting/workspace/commands/resequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/dialogs/settings_runner.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

using Lines = std::vector<std::pair<double, double>>;  // (x1, y1) of each line

Lines starts(const std::vector<DivisionSegment>& lines) {
  Lines out;
  for (const DivisionSegment& l : lines) out.emplace_back(l.x1, l.y1);
  return out;
}

TEST(ZoneLines, StripCountsAndLinesByCornerAndPriority) {
  EXPECT_EQ(zone_strip_count(1200, 500), 2);   // remainder 200 <= 220
  EXPECT_EQ(zone_strip_count(1200, 480), 3);   // remainder 240 > 211.2
  EXPECT_EQ(zone_strip_count(1200, 0), 0);
  EXPECT_EQ(zone_strip_count(1200, 0.009), 0);
  EXPECT_EQ(zone_strip_count(1200, 5000), 0);  // a remainder of 1200 is not more than 0.44 x 5000
  struct Case {
    int corner, priority;
    double size;
    Lines expected;
  };
  const Case cases[] = {
      {kCornerTopLeft, kHorizontalFirst, 500, {{0, 700}}},
      {kCornerBottomRight, kHorizontalFirst, 500, {{0, 500}}},
      {kCornerTopRight, kHorizontalFirst, 480, {{0, 720}, {0, 240}}},
      {kCornerBottomLeft, kHorizontalFirst, 480, {{0, 480}, {0, 960}}},
      {kCornerTopLeft, kVerticalFirst, 1000, {{1000, 0}}},  // remainder 400 <= 440: two strips
      {kCornerBottomRight, kVerticalFirst, 700, {{1700, 0}, {1000, 0}}},  // remainder 300 < 308: three strips
      {kCornerTopLeft, kHorizontalFirst, 0, {}},
      {kCornerTopLeft, kHorizontalFirst, 2000, {}},  // one strip
  };
  for (const Case& c : cases) {
    const auto lines = build_zone_lines(2400, 1200, c.corner, c.priority, c.size);
    EXPECT_EQ(starts(lines), c.expected) << c.corner << " " << c.priority << " " << c.size;
    for (const DivisionSegment& l : lines) {
      // Across the whole sheet.
      if (c.priority == kHorizontalFirst) EXPECT_EQ(l.x2, 2400);
      else EXPECT_EQ(l.y2, 1200);
    }
  }
  // The sweep turns at each strip; the table of corners and priorities.
  EXPECT_EQ(first_sweep(kCornerTopLeft, kHorizontalFirst), 1);
  EXPECT_EQ(next_sweep(kCornerTopLeft, kHorizontalFirst, 0), 3);
  EXPECT_EQ(next_sweep(kCornerTopLeft, kHorizontalFirst, 1), 1);
  EXPECT_EQ(first_sweep(kCornerTopRight, kHorizontalFirst), 3);
  EXPECT_EQ(first_sweep(kCornerTopRight, kVerticalFirst), 4);
  EXPECT_EQ(next_sweep(kCornerTopRight, kVerticalFirst, 0), 2);
  EXPECT_EQ(first_sweep(kCornerBottomLeft, kVerticalFirst), 2);
  EXPECT_EQ(first_sweep(kCornerBottomRight, kHorizontalFirst), 3);
  EXPECT_EQ(next_sweep(kCornerBottomRight, kHorizontalFirst, 2), 1);
}

class ReseqDialogs : public SettingsDialogs {
 public:
  std::optional<ResequenceForm> answer;
  int shown = 0;
  std::optional<ResequenceForm> resequence(const ResequenceForm& form) override {
    ++shown;
    if (!answer) return std::nullopt;
    ResequenceForm f = *answer;
    return f;
    (void)form;
  }
};

class ResequenceTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    frame_.menu[ID_NEST_RESEQUENCE] = "順序調整";
    register_edit_commands();
    previous_ = set_settings_dialogs(&dialogs_);
    part_ = square_part("sq.grp", 40);
  }
  void TearDown() override {
    set_settings_dialogs(previous_);
    EditTest::TearDown();
  }
  // A grid of cols x rows nests 100 apart from (30, 30), row by row from the bottom; named by place.
  std::vector<NestRecord*> grid(int cols, int rows) {
    std::vector<NestRecord*> out;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) out.push_back(place(part_, 30 + c * 100.0, 30 + r * 100.0));
    return out;
  }
  // The sheet's nests as (column, row) of the grid, in list order.
  std::vector<std::pair<int, int>> order() const {
    std::vector<std::pair<int, int>> out;
    for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next)
      out.emplace_back(static_cast<int>((n->xmin - 30) / 100 + 0.5), static_cast<int>((n->ymin - 30) / 100 + 0.5));
    return out;
  }
  void automatic(int corner, int priority, double zone) {
    dialogs_.answer = ResequenceForm{corner, priority, std::to_string(zone)};
    start(ID_NEST_RESEQUENCE);
    key('A');
    right_click(500, 500);
    // With zone lines the sheet is ordered at the next right click.
    if (command_state().step == 2) right_click(500, 500);
  }

  ReseqDialogs dialogs_;
  SettingsDialogs* previous_ = nullptr;
  PartRecord* part_ = nullptr;
};

TEST_F(ResequenceTest, AutomaticOrderSweepsStripsFromTheCorner) {
  struct Case {
    const char* caption;
    int corner, priority;
    double zone;
    std::vector<std::pair<int, int>> expected;
  };
  // A 3 x 2 grid: row 0 at y 30-70, row 1 at y 130-170; a zone of 100 cuts the sheet (1000 high)
  // into 10 strips, the line at 900 from the top ... the rows fall into two strips.
  const Case cases[] = {
      {"top-left, horizontal, strips: top row left to right, then the bottom row right to left", kCornerTopLeft,
       kHorizontalFirst, 100, {{0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {"top-right, horizontal: the top row from the right, the next from the left", kCornerTopRight,
       kHorizontalFirst, 100, {{2, 1}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}},
      {"bottom-left, vertical: columns, up then down", kCornerBottomLeft, kVerticalFirst, 100,
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}},
      {"no zones: one strip swept towards +X, nests left behind first", kCornerBottomLeft, kHorizontalFirst, 0,
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    reset_sheet_list();
    current_sheet()->size_x = current_sheet()->size_y = edit_test::kViewSize;
    grid(3, 2);
    automatic(c.corner, c.priority, c.zone);
    EXPECT_EQ(order(), c.expected);
    EXPECT_EQ(command_state().active, 0);
    EXPECT_EQ(selection_set().count, 0);
    EXPECT_TRUE(job().modified);
    expect_xor_layer_empty();
  }
  EXPECT_EQ(settings().reseq_mode, 1);
  EXPECT_EQ(settings().reseq_corner, kCornerBottomLeft);
}

TEST_F(ResequenceTest, MarkedNestsKeepTheirSlotsAndStraddlersGoToTheLaterStrip) {
  std::vector<NestRecord*> g = grid(3, 1);
  // The middle one is marked for another torch: it stays second.
  g[1]->flags |= kNestOtherTorch;
  automatic(kCornerTopRight, kHorizontalFirst, 0);
  EXPECT_EQ(order(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {0, 0}}));
  reset_sheet_list();
  current_sheet()->size_x = current_sheet()->size_y = edit_test::kViewSize;
  g = grid(3, 1);
  g[1]->flags |= kNestOtherTorch;
  // Swept from the left the marked one still keeps its slot, 2nd.
  automatic(kCornerTopLeft, kHorizontalFirst, 0);
  EXPECT_EQ(current_sheet()->nests.head->next, g[1]);

  // A nest across the zone line (at y 500 from the bottom) is not in the first strip: it is ordered
  // with the last one (in the first it would come before `low`, being nearer the corner).
  reset_sheet_list();
  current_sheet()->size_x = current_sheet()->size_y = edit_test::kViewSize;
  NestRecord* low = place(part_, 600, 30);
  NestRecord* across = place(part_, 30, 480);
  NestRecord* high = place(part_, 30, 600);
  automatic(kCornerBottomLeft, kHorizontalFirst, 500);
  std::vector<NestRecord*> got;
  for (NestRecord* n = current_sheet()->nests.head; n; n = n->next) got.push_back(n);
  EXPECT_EQ(got, (std::vector<NestRecord*>{low, across, high}));
  expect_xor_layer_empty();
}

TEST_F(ResequenceTest, AutomaticZoneLinesCanBeMovedOrDeletedAndCancelChangesNothing) {
  std::vector<NestRecord*> g = grid(3, 2);
  const auto before = order();
  dialogs_.answer.reset();
  start(ID_NEST_RESEQUENCE);
  key('A');
  right_click(500, 500);  // the dialog is cancelled
  EXPECT_EQ(dialogs_.shown, 1);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(order(), before);
  expect_xor_layer_empty();

  // Zone 400 from the bottom: lines at 400 and 800; the first is dragged up to 120 and deleted.
  dialogs_.answer = ResequenceForm{kCornerBottomLeft, kHorizontalFirst, "400"};
  start(ID_NEST_RESEQUENCE);
  right_click(500, 500);
  EXPECT_EQ(command_state().step, kReseqPick);
  EXPECT_EQ(starts(zone_lines()), (Lines{{0, 400}, {0, 800}}));
  click(300, 401);
  EXPECT_EQ(command_state().step, kReseqDrag);
  move(300, 120);
  click(300, 120);
  EXPECT_EQ(starts(zone_lines()), (Lines{{0, 120}, {0, 800}}));
  click(300, 120);
  key(46);  // Delete
  EXPECT_EQ(starts(zone_lines()), (Lines{{0, 800}}));
  click(10, 10);  // beside every line: a beep
  EXPECT_FALSE(ui_.beeps.empty());
  right_click(500, 500);
  // Both rows lie under the line left at 800: one strip swept towards +X.
  EXPECT_EQ(order(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}));
  expect_xor_layer_empty();
}

TEST_F(ResequenceTest, ManualPicksGoFirstLastOrAfterABase) {
  enum Finish { kFirst, kLast, kEnter, kBase };
  struct Case {
    const char* caption;
    Finish finish;
    std::vector<int> expected;  // grid indexes in list order
  };
  const Case cases[] = {
      {"F: the picks first", kFirst, {4, 2, 0, 1, 3, 5}},
      {"L: the picks last", kLast, {1, 3, 5, 4, 2, 0}},
      {"Enter: as L", kEnter, {1, 3, 5, 4, 2, 0}},
      {"a base nest: after it", kBase, {1, 4, 2, 0, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    reset_sheet_list();
    current_sheet()->size_x = current_sheet()->size_y = edit_test::kViewSize;
    std::vector<NestRecord*> g = grid(6, 1);
    settings().reseq_mode = 0;
    start(ID_NEST_RESEQUENCE);
    right_click(900, 900);  // manual, step 2
    click(430, 50);
    click(230, 50);
    click(30, 50);
    click(230, 50);  // picked already: a window starts, and stops at the next click
    click(231, 51);
    EXPECT_EQ(selection_set().count, 3);
    right_click(900, 900);
    EXPECT_EQ(command_state().step, kReseqBase);
    switch (c.finish) {
      case kFirst: key('F'); break;
      case kLast: key('L'); break;
      case kEnter: type(""); break;
      case kBase: click(130, 50); break;
    }
    std::vector<int> got;
    for (NestRecord* n = current_sheet()->nests.head; n; n = n->next)
      got.push_back(static_cast<int>(std::find(g.begin(), g.end(), n) - g.begin()));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(command_state().active, 0);
    EXPECT_FALSE(nest_drawing_state().sequence_numbers);
    expect_xor_layer_empty();
  }
}

TEST_F(ResequenceTest, ManualWindowOrdersByNearestAndEscTakesPicksBack) {
  std::vector<NestRecord*> g = grid(4, 1);
  settings().reseq_mode = 0;
  settings().reseq_ref_x = 1000;
  settings().reseq_ref_y = 0;
  start(ID_NEST_RESEQUENCE);
  right_click(900, 900);
  // A window over all four from the start point (1000, 0): nearest first, so right to left.
  click(5, 5);
  click(995, 300);
  EXPECT_EQ(selection_set().count, 4);
  // Every nest picked: Enter needs no base.
  std::vector<NestRecord*> picked;
  for (SelectionNode* s = selection_set().head; s; s = s->next) picked.push_back(s->nest);
  EXPECT_EQ(picked, (std::vector<NestRecord*>{g[3], g[2], g[1], g[0]}));
  // Esc takes the last one back, then Enter puts the three picked first.
  send(EV_ESCAPE);
  EXPECT_EQ(selection_set().count, 3);
  type("");
  EXPECT_EQ(command_state().step, kReseqBase);
  key('F');
  std::vector<NestRecord*> got;
  for (NestRecord* n = current_sheet()->nests.head; n; n = n->next) got.push_back(n);
  EXPECT_EQ(got, (std::vector<NestRecord*>{g[3], g[2], g[1], g[0]}));
  expect_xor_layer_empty();

  // An empty sheet: "無排版" and no command.
  reset_sheet_list();
  ui_.boxes.clear();
  start(ID_NEST_RESEQUENCE);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "無排版");
  EXPECT_EQ(command_state().active, 0);
}

}  // namespace
}  // namespace nest
