// Array copy and bump direction: the offsets and counts as tables, the array copy's steps through
// the dispatcher (counts, a dragged or typed cell, right click for the counts again, refused
// counts, undo), and the bump-direction drag that gives the interrupted command back.
#include "nesting/workspace/commands/array_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nesting/workspace/commands/bump_direction.h"
#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/commands/selection_set.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

// Tests the array copy and bump direction commands. The pure helpers array_offsets, whole_count
// and bump_directions_of_drag are checked as tables of inputs against expected results.
// ArrayCopyTest then drives ID_NEST_ARRAYCOPY through the dispatcher with scripted typing, clicks,
// moves and right clicks; each case first uses select_square_at to leave one selected square at
// (400, 100) and the command asking for rows. BumpDirectionTest suspends a scripted ID_NEST_MOVE
// command, runs the bump direction command over it, and records which events the move command gets
// back.
TEST(ArrayOffsets, RowsUpColumnsAlong) {
  using P = std::vector<std::pair<double, double>>;
  const struct {
    const char* caption;
    int rows, columns;
    double px, py;
    P expected;
  } cases[] = {
      {"3 rows, 2 columns, a 50 x 20 cell", 3, 2, 50, 20, {{50, 0}, {0, 20}, {50, 20}, {0, 40}, {50, 40}}},
      {"a cell dragged left and down grows left and down", 2, 2, -50, -20, {{-50, 0}, {0, -20}, {-50, -20}}},
      {"one row", 1, 3, 30, 99, {{30, 0}, {60, 0}}},
      {"one row and one column: nothing", 1, 1, 30, 30, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    P got;
    // Offsets run along a row first and then up, and the original cell at (0, 0) is never listed,
    // so a 3 x 2 array with a 50 x 20 cell gives 3 * 2 - 1 = 5 offsets.
    for (const core::Point2D& p : array_offsets(c.rows, c.columns, c.px, c.py)) got.push_back({p.x, p.y});
    EXPECT_EQ(got, c.expected);
  }
}

TEST(WholeCount, RangeChecked) {
  const struct {
    double value;
    int limit;
    int expected;
  } cases[] = {
      {3.9, 100, 3}, {-2, 100, 0}, {0.5, 100, 0}, {250, 100, 100}, {1e300, 100, 100},
      {std::numeric_limits<double>::infinity(), 100, -1}, {std::nan(""), 100, -1},
  };
  // The table shows the rules: truncation toward zero (3.9 gives 3, 0.5 gives 0), negatives held
  // at 0, finite values above the limit held at it (250 and 1e300 both give 100), and -1 for
  // infinity and NaN rather than the limit.
  for (const auto& c : cases) EXPECT_EQ(whole_count(c.value, c.limit), c.expected) << c.value;
}

TEST(BumpDirections, OfADrag) {
  const struct {
    double dx, dy;
    BumpDirections expected;
  } cases[] = {
      {10, -3, {kBumpRight, kBumpDown}}, {10, 0, {kBumpRight, kBumpNone}}, {5, 5, {kBumpUp, kBumpRight}},
      {0, 0, {kBumpDown, kBumpNone}},    {-7, 2, {kBumpLeft, kBumpUp}},    {0.000001, -4, {kBumpDown, kBumpNone}},
  };
  // From the table: the larger axis comes first, so (10, -3) is right then down; a tie like (5, 5)
  // puts up first; no drag gives down alone; and a dx of 0.000001 against dy -4 counts as no
  // horizontal part.
  for (const auto& c : cases) EXPECT_EQ(bump_directions_of_drag(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

class ArrayCopyTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    register_edit_commands();
    square_ = square_part("square", 50, 100);
  }
  // Resets nests, the part's nested count and the area sums so place() starts from a clean sheet,
  // and frees undo records so a later undo reverses only the copies. The click at Y 125 lands
  // inside the 50-high square placed at Y 100, and the right click ends the pick, leaving the
  // command at kArrayRows.
  void select_square_at(double x) {
    current_sheet()->nests.clear();
    square_->nested = 0;
    current_sheet()->part_area_sum = current_sheet()->envelope_area_sum = 0;
    place(square_, x, 100);
    free_undo_records();
    start(ID_NEST_ARRAYCOPY);
    click(x, 125);
    send(EV_RBUTTON);
  }
  PartRecord* square_ = nullptr;
};

TEST_F(ArrayCopyTest, Steps) {
  using P = std::vector<std::pair<double, double>>;
  struct Step {
    Step(char w, std::string t = {}, double px = 0, double py = 0) : what(w), text(std::move(t)), x(px), y(py) {}
    char what;  // 't' typed, 'c' click, 'm' move, 'r' right click, 'e' Escape
    std::string text;
    double x, y;
  };
  // In the first case the cell dragged from (0, 0) to (50, 20) sets a pitch of 50 along X and 20
  // along Y, so 3 rows and 2 columns put nests at X 400 and 450 and Y 100, 120 and 140; the move
  // to (30, 30) does not change the cell.
  const struct {
    const char* caption;
    std::vector<Step> steps;
    P corners;  // of the sheet's nests afterwards
    int beeps;
    bool ended;
    std::string prompt;
  } cases[] = {
      {"3 rows, 2 columns, a cell dragged from (0, 0) to (50, 20)",
       {{'t', "3"}, {'t', "2"}, {'c', "", 0, 0}, {'m', "", 30, 30}, {'c', "", 50, 20}},
       {{400, 100}, {450, 100}, {400, 120}, {450, 120}, {400, 140}, {450, 140}}, 0, true, ""},
      {"a cell dragged left and down: the array grows left and down",
       {{'t', "2"}, {'t', "2"}, {'c', "", 900, 900}, {'c', "", 840, 830}},
       {{400, 100}, {340, 100}, {400, 30}, {340, 30}}, 0, true, ""},
      {"typed 30 then 40: pitch Y 30, pitch X 40", {{'t', "2"}, {'t', "2"}, {'t', "30"}, {'t', "40"}},
       {{400, 100}, {440, 100}, {400, 130}, {440, 130}}, 0, true, ""},
      {"an empty horizontal distance copies along Y only", {{'t', "3"}, {'t', "1"}, {'t', "25"}, {'t', ""}},
       {{400, 100}, {400, 125}, {400, 150}}, 0, true, ""},
      {"rows 1 and columns 1 end without copying", {{'t', "1"}, {'t', "1"}}, {{400, 100}}, 0, true, ""},
      {"a count of 0 ends without copying", {{'t', "0"}}, {{400, 100}}, 0, true, ""},
      {"counts beyond what one command may add beep and end", {{'t', "100000"}, {'t', "100000"}}, {{400, 100}}, 1,
       true, ""},
      {"a cell entry that is neither a point nor a value beeps", {{'t', "2"}, {'t', "2"}, {'t', "abc"}}, {{400, 100}},
       1, false, "矩陣複製 單位格/垂直方向距離(---): "},
      {"a right click at the horizontal distance asks for the rows again",
       {{'t', "2"}, {'t', "2"}, {'t', "30"}, {'r'}}, {{400, 100}}, 0, false, "矩陣複製 垂直方向數量(---): "},
      {"a right click on the second corner erases the cell and asks again",
       {{'t', "2"}, {'t', "2"}, {'c', "", 0, 0}, {'m', "", 20, 20}, {'r'}, {'t', "1"}, {'t', "3"}, {'t', "0"},
        {'t', "60"}},
       {{400, 100}, {460, 100}, {520, 100}}, 0, true, ""},
      {"both pitches zero: nothing is added", {{'t', "2"}, {'t', "2"}, {'t', "0"}, {'t', "0"}}, {{400, 100}}, 0, true,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Turned on before each run so the test can see the command switch it off while it runs and
    // give it back afterwards.
    settings().orthogonal_mode = 1;
    dc_.clear();
    ui_.beeps.clear();
    select_square_at(400);
    ASSERT_EQ(command_state().step, kArrayRows);
    EXPECT_EQ(settings().orthogonal_mode, 0) << "off while the command runs";
    EXPECT_EQ(frame_.last_prompt(), "矩陣複製 垂直方向數量(---): ");
    for (const Step& s : c.steps) {
      switch (s.what) {
        case 't': type(s.text); break;
        case 'c': click(s.x, s.y); break;
        case 'm': move(s.x, s.y); break;
        case 'r': send(EV_RBUTTON); break;
      }
    }
    EXPECT_EQ(corners(), c.corners);
    // Each copy adds one to the part's nested count, so the count equals the number of nests on
    // the sheet, the original included.
    EXPECT_EQ(square_->nested, static_cast<int>(c.corners.size()));
    EXPECT_EQ(ui_.beeps.size(), static_cast<std::size_t>(c.beeps));
    EXPECT_EQ(command_state().active == 0, c.ended);
    // Cases left running have their prompt checked and are then ended with Escape, so the checks
    // below and the next case start with no command active.
    if (!c.ended) {
      EXPECT_EQ(frame_.last_prompt(), c.prompt);
      send(EV_ESCAPE);
    }
    EXPECT_EQ(settings().orthogonal_mode, 1);
    EXPECT_EQ(selection_set().count, 0);
    // The selection highlight must be gone from every nest, whether the command ended by itself or
    // by Escape.
    for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next) EXPECT_EQ(nest_draw_state(*n), kDrawNormal);
    expect_xor_layer_empty();
    // The copies are one undo step.
    if (c.corners.size() > 1) {
      // One undo takes the sheet back to the original alone, whatever the number of copies.
      start(ID_NEST_UNDO);
      EXPECT_EQ(corners(), (P{{400, 100}}));
    }
  }
}

TEST_F(ArrayCopyTest, EmptySheetAndSelectionEnded) {
  start(ID_NEST_ARRAYCOPY);
  // With no nest on the sheet the command shows its box and ends at once, without waiting for a
  // pick.
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "無排版");
  EXPECT_EQ(command_state().active, 0);
  // Nothing picked: the right click ends the command and gives the orthogonal mode back.
  place(square_, 100, 100);
  settings().orthogonal_mode = 1;
  start(ID_NEST_ARRAYCOPY);
  send(EV_RBUTTON);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(settings().orthogonal_mode, 1);
}

// SetUp leaves ID_BUMP_DIRECTION active over a suspended ID_NEST_MOVE, with the directions left
// then down and auto bump off. It then clears the recorded events, so each test sees only what the
// move command receives afterwards.
class BumpDirectionTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    register_edit_commands();
    // A command that the bump direction interrupts, as Ctrl does it in the view.
    register_command(ID_NEST_MOVE, [this](int event, plat::DeviceContext& dc) {
      events_.push_back(event);
      // Remembering the command on suspend fills command_state().last, which the bump direction
      // command uses to hand control back.
      if (event == EV_SUSPEND) remember_last_command();
      if (event == EV_END || event == EV_ESCAPE) end_command(dc);
    });
    settings().bump_first = kBumpLeft;
    settings().bump_second = kBumpDown;
    settings().auto_bump = 0;
    start(ID_NEST_MOVE);
    send(EV_SUSPEND);
    command_state().active = ID_BUMP_DIRECTION;
    send(EV_START);
    events_.clear();
  }
  std::vector<int> events_;
};

TEST_F(BumpDirectionTest, DragSetsTheDirectionsAndGivesTheCommandBack) {
  EXPECT_EQ(frame_.last_prompt(), "自動碰撞方向 第一點");
  // Typed texts and keys are not the command's.
  type("10,10");
  key('a');
  EXPECT_EQ(command_state().active, ID_BUMP_DIRECTION);
  click(100, 100);
  EXPECT_EQ(frame_.last_prompt(), "自動碰撞方向 第二點");
  move(150, 150);
  // The second click is what counts: from (100, 100) to (110, 97) is dx 10 and dy -3, the first
  // row of the drag table, so right then down. The move to (150, 150) before it is ignored.
  click(110, 97);
  EXPECT_EQ(settings().bump_first, kBumpRight);
  EXPECT_EQ(settings().bump_second, kBumpDown);
  EXPECT_EQ(settings().auto_bump, 0) << "the directions only";
  EXPECT_EQ(command_state().active, ID_NEST_MOVE);
  EXPECT_EQ(command_state().last, ID_NEST_MOVE);
  // Control comes back with a single EV_RESUME; the move command is not started again.
  EXPECT_EQ(events_, std::vector<int>{EV_RESUME});
  expect_xor_layer_empty();
}

TEST_F(BumpDirectionTest, EscapeKeepsTheDirections) {
  click(100, 100);
  move(300, 120);
  // Escape during the drag keeps the directions from SetUp and still resumes the move command.
  send(EV_ESCAPE);
  EXPECT_EQ(settings().bump_first, kBumpLeft);
  EXPECT_EQ(settings().bump_second, kBumpDown);
  EXPECT_EQ(command_state().active, ID_NEST_MOVE);
  EXPECT_EQ(events_, std::vector<int>{EV_RESUME});
  expect_xor_layer_empty();
}

TEST_F(BumpDirectionTest, AnotherCommandEndsTheInterruptedOneToo) {
  click(100, 100);
  // Starting another command during the drag resumes the interrupted move command and ends it at
  // once, so no resume is left pending for later.
  start(ID_NEST_DELETE);
  EXPECT_EQ(events_, (std::vector<int>{EV_RESUME, EV_END}));
  EXPECT_EQ(command_state().active, ID_NEST_DELETE);
  EXPECT_FALSE(command_state().resume_pending);
  send(EV_ESCAPE);
  expect_xor_layer_empty();
}

}  // namespace
}  // namespace nest
