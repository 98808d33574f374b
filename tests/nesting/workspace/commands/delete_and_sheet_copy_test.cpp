// Delete and sheet copy: picks and windows that highlight, the right click that removes them as
// one undo step, Escape, division lines, and the copies of the current sheet with their proposal.
#include <gtest/gtest.h>

#include "nesting/workspace/commands/edit_commands.h"

#include <climits>
#include <string>
#include <vector>

#include "core/support/linked_list.h"
#include "nesting/workspace/commands/nest_delete.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/commands/sheet_copy.h"
#include "nesting/workspace/status/status_line.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

// Tests the delete and sheet copy commands through the dispatcher. layout() puts three squares 50
// wide at X 100, 300 and 500 (Y 100), then clears undo records, draw calls, beeps and the modified
// flag, so each delete case starts from the same sheet. xs() lists the X of the nests left, in
// list order. Delete cases check what is left, beeps, prompt, the part's nested count, the
// modified flag, draw states, the pick count and the XOR layer. Sheet copy cases check the copy
// counts on the sheet and the sheet list, and each part's nested count.
class DeleteTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The sheet copy prompts in the tests below begin with this menu name.
    frame_.menu[ID_NEST_SHEETCOPY] = "整版複製";
    register_edit_commands();
    square_ = square_part("square", 50);
  }
  void layout() {
    current_sheet()->nests.clear();
    // The nested count and area sums are reset with the nests, so after the three placements the
    // part counts exactly three.
    square_->nested = 0;
    current_sheet()->part_area_sum = current_sheet()->envelope_area_sum = 0;
    for (double x : {100.0, 300.0, 500.0}) place(square_, x, 100);
    free_undo_records();
    dc_.clear();
    ui_.beeps.clear();
    job().modified = false;
  }
  std::vector<double> xs() const {
    std::vector<double> out;
    for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next) out.push_back(n->xmin);
    return out;
  }
  PartRecord* square_ = nullptr;
};

TEST_F(DeleteTest, PicksWindowsAndTheRightClick) {
  struct Step {
    Step(char w, double px = 0, double py = 0, std::string t = {}) : what(w), x(px), y(py), text(std::move(t)) {}
    char what;  // 'c' click, 'k' key, 'r' right click, 't' typed text, 'e' Escape
    double x, y;
    std::string text;
  };
  const struct {
    const char* caption;
    std::vector<Step> steps;
    std::vector<double> left;  // the nests' X after the steps
    bool ended;
    int beeps;
    std::string prompt;
  } cases[] = {
      {"two picked, one taken back with R, right click: only the other goes",
       {{'c', 100, 125}, {'c', 300, 125}, {'k', 0, 0, "R"}, {'c', 100, 125}, {'r'}}, {100, 500}, false, 0,
       "消除 剔除排版/加入(A)/剔除(R)<0>: "},
      {"a second right click ends", {{'c', 100, 125}, {'r'}, {'r'}}, {300, 500}, true, 0, ""},
      {"a window from left to right takes only nests wholly inside", {{'c', 90, 90}, {'c', 320, 160}, {'r'}},
       {300, 500}, false, 0, "消除 選取排版/加入(A)/剔除(R)<0>: "},
      {"the same window from right to left takes the outline it crosses", {{'c', 320, 180}, {'c', 90, 90}, {'r'}},
       {500}, false, 0, "消除 選取排版/加入(A)/剔除(R)<0>: "},
      {"a window that takes nothing beeps", {{'c', 700, 700}, {'c', 800, 800}}, {100, 300, 500}, false, 1,
       "消除 選取排版/加入(A)/剔除(R)<0>: "},
      {"Escape leaves every nest in its own colours", {{'c', 100, 125}, {'c', 500, 125}, {'e'}}, {100, 300, 500},
       true, 0, ""},
      {"an empty Enter deletes as a right click does", {{'c', 500, 125}, {'t'}}, {100, 300}, false, 0,
       "消除 選取排版/加入(A)/剔除(R)<0>: "},
      {"a typed text that is no point beeps", {{'t', 0, 0, "abc"}}, {100, 300, 500}, false, 1,
       "消除 選取排版/加入(A)/剔除(R)<0>: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    layout();
    start(ID_NEST_DELETE);
    for (const Step& s : c.steps) {
      switch (s.what) {
        case 'c': click(s.x, s.y); break;
        case 'k': key(s.text[0]); break;
        case 'r': send(EV_RBUTTON); break;
        case 't': type(s.text); break;
        case 'e': send(EV_ESCAPE); break;
      }
    }
    EXPECT_EQ(xs(), c.left);
    EXPECT_EQ(command_state().active == 0, c.ended);
    EXPECT_EQ(ui_.beeps.size(), static_cast<std::size_t>(c.beeps));
    if (!c.ended) {
      EXPECT_EQ(frame_.last_prompt(), c.prompt);
    }
    EXPECT_EQ(square_->nested, static_cast<int>(c.left.size()));
    // The job counts as modified exactly when something was deleted, that is when fewer than the
    // three nests are left.
    EXPECT_EQ(job().modified, c.left.size() < 3);
    if (!c.ended) send(EV_ESCAPE);
    for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next) EXPECT_EQ(nest_draw_state(*n), kDrawNormal);
    // After every run nothing may stay highlighted or counted as picked for deletion.
    EXPECT_EQ(selection_pick().delete_count, 0);
    expect_xor_layer_empty();
  }
}

TEST_F(DeleteTest, PromptCountsAndUndo) {
  layout();
  const std::string before = status_line_text();
  start(ID_NEST_DELETE);
  click(100, 125);
  EXPECT_EQ(frame_.last_prompt(), "消除 選取排版/加入(A)/剔除(R)<1>: ");
  click(90, 90);
  // A click on empty space starts a window, and the prompt asks for its second corner.
  EXPECT_EQ(frame_.last_prompt(), "消除 選取排版: 第二點: ");
  click(560, 160);
  // The window from (90, 90) to (560, 160) holds all three squares; the one already picked is
  // counted once, giving 3.
  EXPECT_EQ(frame_.last_prompt(), "消除 選取排版/加入(A)/剔除(R)<3>: ");
  send(EV_RBUTTON);
  EXPECT_TRUE(xs().empty());
  EXPECT_EQ(square_->nested, 0);
  EXPECT_EQ(current_sheet()->part_area_sum, 0);
  // A right click with nothing highlighted ends the command.
  click(700, 700);
  click(800, 800);
  send(EV_RBUTTON);
  send(EV_RBUTTON);
  EXPECT_EQ(command_state().active, 0);
  start(ID_NEST_UNDO);
  // A single undo brings back all three nests and the part's count, and the status line returns to
  // its earlier text.
  EXPECT_EQ(xs(), (std::vector<double>{100, 300, 500}));
  EXPECT_EQ(square_->nested, 3);
  EXPECT_EQ(status_line_text(), before);
  expect_xor_layer_empty();
}

TEST_F(DeleteTest, DivisionLinesGoAtOnceWithoutUndo) {
  layout();
  for (double y : {200.0, 400.0}) {
    // Two horizontal division lines across X 0 to 1000 at Y 200 and 400, linked in that order.
    auto* line = new DivisionPolyline;
    line->segments = {{0, y, 1000, y}};
    core::link_at_tail(current_sheet()->division_lines, line);
  }
  command_state().delete_pick_mode = ID_DELETE_PICK_SECOND;
  start(ID_NEST_DELETE);
  // In this pick mode a click on a division line removes it at once and marks the job modified;
  // the line at 400 goes and the one at 200 stays.
  click(700, 400);
  ASSERT_EQ(current_sheet()->division_lines.count, 1);
  EXPECT_EQ(current_sheet()->division_lines.head->segments[0].y1, 200);
  EXPECT_TRUE(job().modified);
  click(700, 300);
  EXPECT_EQ(ui_.beeps.size(), 1u);
  // Nests are not picked in this mode, and A and R do nothing.
  click(100, 125);
  EXPECT_EQ(selection_pick().delete_count, 0);
  send(EV_RBUTTON);
  EXPECT_EQ(command_state().active, 0);
  // Division lines leave no undo record.
  EXPECT_EQ(undo_state().newest, nullptr);
  EXPECT_EQ(xs(), (std::vector<double>{100, 300, 500}));
  expect_xor_layer_empty();
}

// Per copy the sheet holds two A and one B, with quantities 10 and 4. At 1 copy with A at 2 and B
// at 1, B has 3 left, which is three more copies, so the proposal is 4; A would allow (10 - 2) / 2
// = 4 more. At 4 copies A is at 8 and B at 4.
TEST_F(DeleteTest, SheetCopies) {
  PartRecord* a = square_part("A", 50, 10);
  PartRecord* b = square_part("B", 50, 4);
  const struct {
    const char* caption;
    int copies_before;
    int a_nested, b_nested;  // before, the sheet's own nests included
    std::string entry;       // "R" a right click, "L" a left click first, else typed
    std::string prompt;
    int copies_after;
    int a_after, b_after;
    int beeps;
  } cases[] = {
      {"B runs out after three more: the proposal is 4, an empty Enter takes it", 1, 2, 1, "", "整版複製 複製之版數<4>:",
       4, 8, 4, 0},
      {"a right click takes the proposal too", 1, 2, 1, "R", "整版複製 複製之版數<4>:", 4, 8, 4, 0},
      {"a left click does nothing, the proposal follows", 1, 2, 1, "L", "整版複製 複製之版數<4>:", 4, 8, 4, 0},
      {"nothing left to place proposes 0; Enter changes nothing", 1, 10, 4, "", "整版複製 複製之版數<0>:", 1, 10, 4,
       0},
      {"a typed count above the proposal is taken", 1, 2, 1, "6", "整版複製 複製之版數<4>:", 6, 12, 6, 0},
      {"a sheet of 3 copies proposes 3; 1 gives 2 copies back a nest", 3, 6, 3, "1", "整版複製 複製之版數<3>:", 1, 2, 1,
       0},
      {"0 for a sheet of 3 copies beeps and keeps 3", 3, 6, 3, "0", "整版複製 複製之版數<3>:", 3, 6, 3, 1},
      {"a count with letters after its digits", 1, 2, 1, "2x", "整版複製 複製之版數<4>:", 2, 4, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SheetRecord* sheet = current_sheet();
    sheet->nests.clear();
    sheet->copies = c.copies_before;
    sheet_list().total_copies = c.copies_before;
    place(a, 100, 100);
    place(a, 300, 100);
    place(b, 500, 100);
    // The nested counts are set after placing, so they stand for all copies of the sheet and not
    // only the nests placed here.
    a->nested = c.a_nested;
    b->nested = c.b_nested;
    ui_.beeps.clear();
    start(ID_NEST_SHEETCOPY);
    EXPECT_EQ(frame_.last_prompt(), c.prompt);
    if (c.entry == "R") {
      send(EV_RBUTTON);
    } else if (c.entry == "L") {
      // The left click and the key '5' are not taken as a count: the command stays active and the
      // empty Enter then takes the proposal of 4.
      click(10, 10);
      key('5');
      EXPECT_EQ(command_state().active, ID_NEST_SHEETCOPY);
      type("");
    } else {
      type(c.entry);
    }
    EXPECT_EQ(command_state().active, 0);
    EXPECT_EQ(sheet->copies, c.copies_after);
    EXPECT_EQ(sheet_list().total_copies, c.copies_after);
    EXPECT_EQ(a->nested, c.a_after);
    EXPECT_EQ(b->nested, c.b_after);
    EXPECT_EQ(ui_.beeps.size(), static_cast<std::size_t>(c.beeps));
    EXPECT_NE(frame_.last_prompt().find("NEST-1/1"), std::string::npos) << "the status line";
  }
  // An empty sheet: the no-nest box.
  current_sheet()->nests.clear();
  start(ID_NEST_SHEETCOPY);
  ASSERT_FALSE(ui_.boxes.empty());
  EXPECT_EQ(ui_.boxes.back().text, "無排版");
  EXPECT_EQ(command_state().active, 0);
  // An overflowing count saturates at INT_MAX, and text without leading digits reads as 0.
  EXPECT_EQ(typed_copy_count("99999999999999999999"), INT_MAX);
  EXPECT_EQ(typed_copy_count("abc"), 0);
}

// Two sheets each copied to the largest count a sheet keeps: the job's total keeps them both in 64
// bits, as the nest file's reader counts it, and the status line shows that total.
TEST_F(DeleteTest, TotalCopiesOfTwoSheetsAtTheLargestCount) {
  // Part A's quantity is INT_MAX, one nest of it on each sheet, and the second sheet is made
  // current so the second placement lands on it.
  PartRecord* a = square_part("A", 50, INT_MAX);
  place(a, 100, 100);
  SheetRecord* second = new_sheet(sheet_list());
  ASSERT_NE(second, nullptr);
  job().current = second;
  place(a, 100, 100);
  const struct {
    SheetRecord* sheet;
    long long total;
    const char* status;
  } steps[] = {
      {sheet_list().head, 1LL * INT_MAX + 1, "NEST-1/2(2147483648)"},
      {second, 2LL * INT_MAX, "NEST-2/2(4294967294)"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.status);
    job().current = step.sheet;
    start(ID_NEST_SHEETCOPY);
    type("99999999999999999999");
    EXPECT_EQ(step.sheet->copies, INT_MAX);
    // When the first sheet is at INT_MAX the second still has one copy, so the total is INT_MAX +
    // 1, beyond what an int holds.
    EXPECT_EQ(sheet_list().total_copies, step.total);
    EXPECT_EQ(frame_.last_prompt().rfind(step.status, 0), 0u) << frame_.last_prompt();
  }
  // Back to one copy: the total falls by exactly what the sheet gave up.
  start(ID_NEST_SHEETCOPY);
  type("1");
  EXPECT_EQ(sheet_list().total_copies, 1LL * INT_MAX + 1);
}

}  // namespace
}  // namespace nest
