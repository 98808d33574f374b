// Move and copy through the dispatcher on a sheet of three squares: the drag from the selection's
// centre, put-downs by click, typed point, Enter and right click, copies as undo steps, the
// placement keys and typed angles (kernel table too), the refused bump's question, and the
// division-line mode; after every run the XOR layer is empty.
#include "nesting/workspace/commands/move_copy.h"

#include <gtest/gtest.h>

#include "core/support/linked_list.h"
#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/commands/placement_keys.h"
#include "nesting/workspace/commands/selection_set.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

using Corners = std::vector<std::pair<double, double>>;

TEST(PlacementKeys, Transforms) {
  const core::Point2D about{10, 0};
  const struct {
    const char* caption;
    std::vector<int> keys;
    double step;
    core::Point2D image;  // where the point (20, 0) lands
    bool mirrored;
  } cases[] = {
      {"Left turns a step counter-clockwise about the point", {37}, 90, {10, 10}, false},
      {"'%' arrives as Left", {'%'}, 90, {10, 10}, false},
      {"Right turns clockwise", {39}, 90, {10, -10}, false},
      {"Up turns ten steps", {38}, 9, {10, 10}, false},
      {"Down with a step of 90 turns 900 degrees clockwise: a half turn", {40}, 90, {0, 0}, false},
      {"S mirrors through the point", {'s'}, 90, {0, 0}, false},
      {"Y mirrors in the vertical line through the point", {'Y'}, 90, {0, 0}, true},
      {"X twice gives the placement back with the mirrored bit as it was", {'X', 'x'}, 90, {20, 0}, false},
      {"other keys do nothing", {'Q', 46}, 90, {20, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    core::Affine2D m;
    std::uint32_t flags = 0;
    for (int k : c.keys) apply_placement_key(k, c.step, about, m, flags);
    core::Point2D p;
    core::matrix_apply(20, 0, m, p);
    EXPECT_NEAR(p.x, c.image.x, 1e-9);
    EXPECT_NEAR(p.y, c.image.y, 1e-9);
    EXPECT_EQ((flags & kNestMirrored) != 0, c.mirrored);
  }
}

class MoveCopyTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    register_edit_commands();
    square_ = square_part("square", 50);
    bar_ = plan_part("bar", {nest_test::rect_cw(0, 0, 100, 20)});
    a_ = place(square_, 100, 100);
    b_ = place(square_, 300, 100);
    c_ = place(square_, 500, 100);
  }
  // Starts the command and picks the nests on their left edges, then ends the selection.
  void select(int command, const std::vector<double>& left_edges) {
    start(command);
    for (double x : left_edges) click(x, 125);
    right_click(900, 900);
  }
  int steps() const { return undo_state().steps_held; }

  PartRecord* square_ = nullptr;
  PartRecord* bar_ = nullptr;
  NestRecord *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
};

TEST_F(MoveCopyTest, Move) {
  settings().auto_bump = 0;
  select(ID_NEST_MOVE, {100, 300});
  EXPECT_EQ(command_state().step, kSelectPlace);
  EXPECT_EQ(frame_.last_prompt(), "移動 至/對稱(S)/X-鏡射(X)/Y-鏡射(Y)/角度(->=CW,<-=CCW): ");
  // The drag starts at the centre of the selection, where the cursor is put.
  ASSERT_FALSE(frame_.warps.empty());
  EXPECT_EQ(frame_.warps.back(), device(225, 125));
  EXPECT_TRUE(command_state().mouse_captured);
  move(300, 300);
  click(325, 525);  // 100 to the right of and 400 above the centre
  EXPECT_EQ(corners(), (Corners{{200, 500}, {400, 500}, {500, 100}}));
  EXPECT_EQ(current_sheet()->nest_count(), 3);
  EXPECT_EQ(square_->nested, 3) << "a move changes no count";
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(command_state().step, kSelectPickNests) << "a new selection can be made";
  EXPECT_EQ(frame_.last_prompt(), "移動 選取排版/加入(A)/剔除(R)<0>: ");
  EXPECT_FALSE(command_state().mouse_captured);
  EXPECT_TRUE(job().modified);
  send(EV_ESCAPE);
  expect_xor_layer_empty();
  // Undo puts the moved nests back at the end of the list, the others keep their order.
  start(ID_NEST_UNDO);
  EXPECT_EQ(corners(), (Corners{{500, 100}, {100, 100}, {300, 100}}));
  expect_xor_layer_empty();
}

TEST_F(MoveCopyTest, PutDowns) {
  enum Put { kTypedRelative, kTypedAbsolute, kEnter, kTypedAngleThenEnter, kNonsense };
  const struct {
    const char* caption;
    Put put;
    Corners after;
    int beeps;
  } cases[] = {
      {"a typed point relative to the drag's start", kTypedRelative, {{200, 150}, {300, 100}, {500, 100}}, 0},
      {"a typed absolute point", kTypedAbsolute, {{675, 775}, {300, 100}, {500, 100}}, 0},
      {"Enter with nothing typed puts it down where it is", kEnter, {{100, 100}, {300, 100}, {500, 100}}, 0},
      {"a typed angle turns the bar upright about its centre", kTypedAngleThenEnter,
       {{140, 60}, {300, 100}, {500, 100}}, 0},
      {"a text that is neither beeps and keeps dragging", kNonsense, {{100, 100}, {300, 100}, {500, 100}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    ui_.beeps.clear();
    settings().auto_bump = 0;
    if (c.put == kTypedAngleThenEnter) {
      // The first nest is a 100 x 20 bar: the drag starts at its centre (150, 110).
      a_->part = bar_;
      nest_extents(*a_);
    }
    select(ID_NEST_MOVE, {100});
    switch (c.put) {
      case kTypedRelative: type("@100,50"); break;
      case kTypedAbsolute: type("700,800"); break;
      case kEnter: type(""); break;
      case kTypedAngleThenEnter:
        type("90");
        type("");
        break;
      case kNonsense:
        type("up a bit");
        EXPECT_EQ(command_state().step, kSelectPlace);
        send(EV_ESCAPE);
        break;
    }
    EXPECT_EQ(corners(), c.after);
    EXPECT_EQ(ui_.beeps.size(), static_cast<std::size_t>(c.beeps));
    send(EV_ESCAPE);
    expect_xor_layer_empty();
  }
}

TEST_F(MoveCopyTest, CopiesAreOneStepEach) {
  settings().auto_bump = 0;
  select(ID_NEST_COPY, {100});
  click(125, 425);
  click(125, 625);
  click(325, 625);
  EXPECT_EQ(command_state().step, kSelectPlace) << "the next click puts down the next copy";
  EXPECT_EQ(corners(), (Corners{{100, 100}, {300, 100}, {500, 100}, {100, 400}, {100, 600}, {300, 600}}));
  EXPECT_EQ(square_->nested, 6);
  EXPECT_EQ(steps(), 3);
  send(EV_ESCAPE);
  EXPECT_EQ(current_sheet()->nest_count(), 6) << "Esc keeps the copies put down";
  expect_xor_layer_empty();
  start(ID_NEST_UNDO);
  EXPECT_EQ(current_sheet()->nest_count(), 5);
  EXPECT_EQ(square_->nested, 5);
}

TEST_F(MoveCopyTest, AutoBumpAndItsRefusal) {
  // As shipped: auto-bump on, first to the left, then down; the gap between nests is 3.
  ASSERT_EQ(settings().auto_bump, 1);
  const struct {
    const char* caption;
    bool right_click;
    double to_x, to_y;
    std::vector<int> answers;  // the box's buttons
    Corners after;
    int boxes;
    int step_after;
  } cases[] = {
      {"a drop in free room bumps left, then down, to the sheet's corner less the gap", false, 425, 325, {},
       {{300, 100}, {500, 100}, {3, 3}}, 0, kSelectPickNests},
      {"a right click puts it down where it is", true, 425, 325, {}, {{300, 100}, {500, 100}, {400, 300}}, 0, kSelectPickNests},
      {"a drop on another nest asks; Cancel keeps dragging", false, 325, 125, {plat::IDCANCEL}, {{100, 100}, {300, 100}, {500, 100}},
       1, kSelectPlace},
      {"a drop on another nest asks; OK puts it down there", false, 325, 125, {plat::IDOK},
       {{300, 100}, {500, 100}, {300, 100}}, 1, kSelectPickNests},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    ui_.boxes.clear();
    ui_.box_answers = c.answers;
    select(ID_NEST_MOVE, {100});
    if (c.right_click)
      right_click(c.to_x, c.to_y);
    else
      click(c.to_x, c.to_y);
    // A moved nest takes its place in the list; sort by list order of the survivors.
    Corners after = corners();
    if (c.step_after == kSelectPickNests) {
      // The moved nest stands first in the list: compare it last.
      std::rotate(after.begin(), after.begin() + 1, after.end());
    }
    EXPECT_EQ(after, c.after);
    ASSERT_EQ(ui_.boxes.size(), static_cast<std::size_t>(c.boxes));
    if (c.boxes) {
      EXPECT_EQ(ui_.boxes[0].text, "無法排入,接受 ?");
      EXPECT_EQ(ui_.boxes[0].title, "移動");
    }
    EXPECT_EQ(command_state().step, c.step_after);
    send(EV_ESCAPE);
    expect_xor_layer_empty();
  }
}

TEST_F(MoveCopyTest, KeysSuspendAndResume) {
  settings().auto_bump = 0;
  a_->part = bar_;
  nest_extents(*a_);
  select(ID_NEST_MOVE, {100});
  key(37);  // a quarter turn counter-clockwise about the cursor (150, 110)
  key('X');
  EXPECT_EQ(frame_.last_prompt(), "移動 至/對稱(S)/X-鏡射(X)/Y-鏡射(Y)/角度(->=CW,<-=CCW): ");
  // A scroll suspends the drag; the repaint brings it back at the cursor.
  send(EV_SUSPEND);
  EXPECT_FALSE(command_state().mouse_captured);
  set_cursor(600, 600);
  dc_.calls.clear();  // the repaint cleared the screen
  resume_after_paint(dc_);
  EXPECT_TRUE(command_state().mouse_captured);
  type("");
  EXPECT_EQ(corners().front(), (std::pair<double, double>{590, 550}));
  EXPECT_TRUE(current_sheet()->nests.head->flags & kNestMirrored);
  send(EV_ESCAPE);
  expect_xor_layer_empty();
}

TEST_F(MoveCopyTest, DivisionLineSegment) {
  auto* line = new DivisionPolyline;
  line->segments = {{0, 300, 1000, 300}, {0, 600, 1000, 600}};
  core::link_at_tail(current_sheet()->division_lines, line);
  command_state().move_pick_mode = ID_MOVE_PICK_SECOND;
  start(ID_NEST_MOVE);
  click(400, 900);  // no line there
  EXPECT_EQ(ui_.beeps.size(), 1u);
  click(400, 602);
  EXPECT_EQ(command_state().step, kDivisionDragSegment);
  EXPECT_EQ(frame_.warps.back(), device(400, 600)) << "the cursor goes to the foot on the segment";
  move(420, 650);
  click(420, 700);
  EXPECT_EQ(line->segments[1].y1, 700);
  EXPECT_EQ(line->segments[1].y2, 700);
  EXPECT_EQ(line->segments[0].y1, 300);
  EXPECT_EQ(steps(), 0) << "no undo step";
  EXPECT_EQ(command_state().step, kDivisionPickSegment);
  send(EV_ESCAPE);
  EXPECT_EQ(command_state().active, 0);
  expect_xor_layer_empty();
}

}  // namespace
}  // namespace nest
