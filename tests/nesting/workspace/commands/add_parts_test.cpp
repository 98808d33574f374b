// Add parts through the dispatcher with dialog "加入" answered by the test: the template hanging at
// the cursor, one nest and one undo step per click until the quantity is reached, a right click
// without bump, the refused bump answered with Cancel (nothing added, no step, the template drawn
// once) or OK, the dialog's rows and preview rules; the XOR layer empty after every run.
#include "nesting/workspace/commands/add_parts.h"

#include <gtest/gtest.h>

#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/dialogs/add_parts_rules.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

using Corners = std::vector<std::pair<double, double>>;

class ScriptedAddDialog : public NestDialogs {
 public:
  AddPartsChoice answer{true, -1, false};
  std::vector<bool> previews_given;
  AddPartsChoice add_parts(bool preview) override {
    previews_given.push_back(preview);
    return answer;
  }
};

class AddPartsTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    previous_ = set_nest_dialogs(&dialogs_);
    register_edit_commands();
    first_ = square_part("first", 50, 3);
    second_ = square_part("second", 20, 1);
    first_->nested = 1;
    place(first_, 500, 0);  // an obstacle
    first_->nested = 1;
  }
  void TearDown() override {
    set_nest_dialogs(previous_);
    EditTest::TearDown();
  }

  ScriptedAddDialog dialogs_;
  NestDialogs* previous_ = nullptr;
  PartRecord* first_ = nullptr;
  PartRecord* second_ = nullptr;
};

TEST_F(AddPartsTest, OneNestAndOneStepPerClickUntilTheQuantity) {
  settings().auto_bump = 0;
  set_cursor(200, 200);
  start(ID_NEST_ADD);
  EXPECT_EQ(command_state().active, ID_NEST_ADD) << "OK without a row takes the plan's first part";
  EXPECT_EQ(new_nest_template().part, first_);
  EXPECT_EQ(frame_.last_prompt(), "加入 至/對稱(S)/X-鏡射(X)/Y-鏡射(Y)/角度(->=CW,<-=CCW): ");
  // The template's box is centred on the cursor.
  EXPECT_DOUBLE_EQ(new_nest_template().xmin, 175);
  EXPECT_DOUBLE_EQ(new_nest_template().ymin, 175);
  click(125, 125);
  EXPECT_EQ(command_state().active, ID_NEST_ADD);
  click(125, 325);
  EXPECT_EQ(command_state().active, 0) << "quantity 3, nested 1: two clicks and the command ends";
  EXPECT_EQ(corners(), (Corners{{500, 0}, {100, 100}, {100, 300}}));
  EXPECT_EQ(first_->nested, 3);
  EXPECT_EQ(undo_state().steps_held, 2);
  EXPECT_EQ(frame_.last_prompt().rfind("NEST-1/1", 0), 0u);
  expect_xor_layer_empty();
  // A part already complete can be chosen: its first click adds one nest and ends the command.
  start(ID_NEST_ADD);
  click(700, 700);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(first_->nested, 4);
  start(ID_NEST_UNDO);
  EXPECT_EQ(first_->nested, 3);
  expect_xor_layer_empty();
}

TEST_F(AddPartsTest, BumpRefusalAndRightClick) {
  ASSERT_EQ(settings().auto_bump, 1);  // as shipped
  const struct {
    const char* caption;
    bool right;
    double x, y;
    std::vector<int> answers;
    Corners after;
    int steps;
    bool adding;
    double origin_x = 0, origin_y = 0;  // where the sheet is drawn from
  } cases[] = {
      {"a click bumps left and down into the sheet's corner", false, 300, 300, {}, {{500, 0}, {3, 3}}, 1, false},
      {"a right click puts it down at the cursor", true, 300, 300, {}, {{500, 0}, {290, 290}}, 1, false},
      {"a drop on a nest asks; Cancel adds nothing and makes no step", false, 510, 10, {plat::IDCANCEL},
       {{500, 0}}, 0, true},
      {"a drop on a nest asks; OK adds it there", false, 510, 10, {plat::IDOK}, {{500, 0}, {500, 0}}, 1, false},
      {"on a sheet drawn from 100, 50 a click bumps into its corner", false, 300, 300, {}, {{500, 0}, {103, 53}}, 1,
       false, 100, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    dialogs_.answer = {true, 1, false};  // the second part, quantity 1
    ui_.box_answers = c.answers;
    ui_.boxes.clear();
    settings().sheet_origin_x = c.origin_x;
    settings().sheet_origin_y = c.origin_y;
    start(ID_NEST_ADD);
    ASSERT_EQ(new_nest_template().part, second_);
    if (c.right)
      right_click(c.x, c.y);
    else
      click(c.x, c.y);
    EXPECT_EQ(corners(), c.after);
    EXPECT_EQ(undo_state().steps_held, c.steps);
    EXPECT_EQ(command_state().active != 0, c.adding);
    if (c.adding) {
      // The template is on the screen once: exactly its four sides are left in XOR.
      EXPECT_EQ(test_support::xor_leftovers(dc_.calls).size(), 4u);
      send(EV_ESCAPE);
    }
    expect_xor_layer_empty();
  }
}

TEST_F(AddPartsTest, DialogCancelAndThePreviewSetting) {
  dialogs_.answer = {false, 0, true};
  settings().part_dialog_preview = 0;
  start(ID_NEST_ADD);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(dialogs_.previews_given, std::vector<bool>{false});
  EXPECT_EQ(settings().part_dialog_preview, 1) << "the check box is the setting, also after Cancel";
  EXPECT_EQ(current_sheet()->nest_count(), 1);
  expect_xor_layer_empty();
}

TEST_F(AddPartsTest, DialogRows) {
  second_->disabled = 1;
  AddPartsValues v;
  add_parts_open(v, false);
  ASSERT_EQ(v.rows.size(), 2u);
  EXPECT_EQ(v.rows[0].cells, (std::array<std::string, 5>{"1", "first", "3", "1", "1"}));
  EXPECT_TRUE(v.rows[1].disabled);
  EXPECT_EQ(add_parts_result(v), first_) << "no row chosen: the first part";
  add_parts_choose(v, 1);
  EXPECT_EQ(v.size_line, "") << "no size while the preview is off";
  add_parts_toggle_preview(v);
  EXPECT_EQ(v.size_line, "20 x 20") << "turning the preview on shows the chosen part again";
  EXPECT_EQ(add_parts_previewed(v), second_);
  add_parts_choose(v, 7);
  EXPECT_EQ(v.size_line, "");
  EXPECT_EQ(add_parts_result(v), first_);
}

}  // namespace
}  // namespace nest
