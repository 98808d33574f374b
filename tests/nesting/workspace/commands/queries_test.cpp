// The queries through the dispatcher: the distance dialog's values (table), two points typed or
// clicked with the orthogonal mode, F1 to the nest mode with the clearance or "排版重疊" on the prompt
// line, the nest query's box and a division line's spacings, the point box; nothing changes on the
// sheet and the XOR layer is empty after each.
#include "nesting/workspace/commands/queries.h"

#include <gtest/gtest.h>

#include "core/support/linked_list.h"
#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/dialogs/distance_rules.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

// Each case turns two points into DistanceValues and compares the eight formatted texts in row
// order. For (0,0) to (3,4), the distance is 5 and the angle is atan2(4, 3) = 53.1301 degrees,
// both printed to four decimals.
TEST(DistanceValues, Rows) {
  const struct {
    const char* caption;
    core::Point2D a, b;
    std::vector<std::string> texts;
  } cases[] = {
      {"a 3-4-5 triangle", {0, 0}, {3, 4},
       {"0.0000", "0.0000", "3.0000", "4.0000", "5.0000", "53.1301", "3.0000", "4.0000"}},
      {"straight to the left is 180 degrees", {0, 0}, {-1, 0},
       {"0.0000", "0.0000", "-1.0000", "0.0000", "1.0000", "180.0000", "-1.0000", "0.0000"}},
      {"two equal points give angle 0", {2, 2}, {2, 2},
       {"2.0000", "2.0000", "2.0000", "2.0000", "0.0000", "0.0000", "0.0000", "0.0000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    std::vector<std::string> texts;
    // Only the second member of each row (its text) is kept, so the row captions are not checked
    // here.
    for (const auto& row : distance_rows(distance_values(c.a, c.b))) texts.push_back(row.second);
    EXPECT_EQ(texts, c.texts);
  }
}

// Replaces the distance dialog by recording each DistanceValues it is given, so a test can read
// the second point the command settled on.
class RecordingDistanceDialog : public NestDialogs {
 public:
  std::vector<DistanceValues> shown;
  void distance(const DistanceValues& v) override { shown.push_back(v); }
};

class QueriesTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The recorder lives in the fixture and SetUp runs again for each case, so earlier calls are
    // cleared here.
    dialogs_.shown.clear();
    previous_ = set_nest_dialogs(&dialogs_);
    register_edit_commands();
    // Each square is 50 wide, so a spans 100 to 150; b then starts 5 to its right and c overlaps
    // a.
    square_ = square_part("square", 50, 7);
    a_ = place(square_, 100, 100);
    b_ = place(square_, 155, 100);  // 5 to the right of a
    c_ = place(square_, 120, 120);  // overlaps a
  }
  void TearDown() override {
    set_nest_dialogs(previous_);
    EditTest::TearDown();
  }
  RecordingDistanceDialog dialogs_;
  NestDialogs* previous_ = nullptr;
  PartRecord* square_ = nullptr;
  NestRecord *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
};

TEST_F(QueriesTest, DistanceBetweenTwoPoints) {
  const struct {
    const char* caption;
    bool ortho;
    std::string first, second;
    double x2, y2;
  } cases[] = {
      {"typed points", false, "0,0", "3,4", 3, 4},
      {"with the orthogonal mode the second point keeps to the first one's line", true, "0,0", "10,3", 10, 0},
      {"relative to the first point", false, "10,10", "@5,0", 15, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // SetUp is re-run so each case starts with a fresh fixture and an empty recorder.
    SetUp();
    settings().orthogonal_mode = c.ortho ? 1 : 0;
    start(ID_DISPLAY_DISTANCE);
    EXPECT_EQ(frame_.last_prompt(), "距離 第一點:");
    type(c.first);
    EXPECT_EQ(frame_.last_prompt(), "距離 第二點:");
    // The cursor is moved far away, yet the expected values follow the typed text, so the typed
    // second point decides the result.
    move(400, 400);
    type(c.second);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(dialogs_.shown[0].x2, c.x2);
    EXPECT_DOUBLE_EQ(dialogs_.shown[0].y2, c.y2);
    EXPECT_EQ(command_state().active, 0);
    // rfind with position 0 is a prefix test: the prompt must start with "NEST-1/1" once the
    // command has ended.
    EXPECT_EQ(frame_.last_prompt().rfind("NEST-1/1", 0), 0u);
    expect_xor_layer_empty();
  }
  // A click snaps in the point snap mode: the end point of the square's corner.
  SetUp();
  command_state().point_snap = ID_SNAP_NONE + 2;
  start(ID_DISPLAY_DISTANCE);
  EXPECT_EQ(frame_.last_prompt(), "距離 第一點: 端點");
  EXPECT_FALSE(command_state().typed_input);
  // The click at (102,148) is near a's corner at (100,150), and the snapped current point becomes
  // that corner.
  click(102, 148);
  EXPECT_EQ(selection_pick().current.x, 100);
  EXPECT_EQ(selection_pick().current.y, 150);
  send(EV_ESCAPE);
  expect_xor_layer_empty();
}

TEST_F(QueriesTest, DistanceBetweenTwoNests) {
  const struct {
    const char* caption;
    double x1, y1, x2, y2;
    std::string prompt;
  } cases[] = {
      {"two nests 5 apart", 100, 125, 205, 125, "距離= 5.0000"},
      {"overlapping nests", 100, 125, 120, 160, "排版重疊"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    start(ID_DISPLAY_DISTANCE);
    // F1 turns the distance command from two points to two nests.
    send(EV_F1);
    EXPECT_EQ(command_state().distance_mode, ID_DISTANCE_NESTS);
    EXPECT_EQ(frame_.last_prompt(), "距離 選取排版: ");
    // (c.x1, c.y1) lies on a's left edge, and the second click lies on b's right edge (155 + 50 =
    // 205) or on c's left edge. The gap between a's right edge at 150 and b at 155 is 5.
    click(c.x1, c.y1);
    EXPECT_EQ(nest_draw_state(*a_), kDrawSelected);
    click(c.x2, c.y2);
    EXPECT_EQ(frame_.last_prompt(), c.prompt) << "the result stays on the prompt line";
    EXPECT_EQ(command_state().active, 0);
    // Once the result is shown, the first pick goes back to the normal draw state.
    EXPECT_EQ(nest_draw_state(*a_), kDrawNormal);
    expect_xor_layer_empty();
  }
}

TEST_F(QueriesTest, NestQueryAndDivisionSpacings) {
  // The menu text set here is expected both at the start of the prompt and as the box's title.
  frame_.menu[ID_DISPLAY_OBJECTLIST] = "排版查詢";
  start(ID_DISPLAY_OBJECTLIST);
  EXPECT_EQ(frame_.last_prompt(), "排版查詢 選取排版: ");
  click(300, 300);
  EXPECT_EQ(ui_.beeps.size(), 1u) << "nothing there";
  // With nested set to 3, the box shows 完成 : 3 beside the quantity of 7 given to square_part.
  square_->nested = 3;
  click(100, 110);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].title, "排版查詢");
  EXPECT_EQ(ui_.boxes[0].text, "  square\n  數量 : 7  \n  完成 : 3\n  旋轉 : 1");
  EXPECT_EQ(command_state().active, ID_DISPLAY_OBJECTLIST) << "the query waits for the next pick";
  // A division polyline of 20 horizontal segments 10 apart lists 15 spacings, numbered 2 to 16.
  auto* line = new DivisionPolyline;
  // The lines lie at y 400, 410, ... 590, so every spacing between neighbours is 10.
  for (int i = 0; i < 20; ++i) line->segments.push_back({600, 400.0 + 10 * i, 900, 400.0 + 10 * i});
  core::link_at_tail(current_sheet()->division_lines, line);
  type("700,450");
  ASSERT_EQ(ui_.boxes.size(), 2u);
  const std::string& text = ui_.boxes[1].text;
  // The first nine characters hold the first spacing's number and value; the text after the last
  // newline is the last spacing.
  EXPECT_EQ(text.substr(0, 9), "2: 10.000");
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "16: 10.000");
  // A right click ends the query; until then each pick opens another box.
  right_click(0, 0);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(corners().size(), 3u);
  expect_xor_layer_empty();
}

TEST_F(QueriesTest, PointBox) {
  start(ID_DISPLAY_POINT);
  EXPECT_EQ(frame_.last_prompt(), "點座標:");
  // Text that is not a point only beeps, and the command keeps waiting for a point.
  type("twelve");
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(command_state().active, ID_DISPLAY_POINT);
  type("12.5,7");
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // Both coordinates are printed to four decimals.
  EXPECT_EQ(ui_.boxes[0].text, "X= 12.5000\nY= 7.0000");
  EXPECT_EQ(ui_.boxes[0].title, "點座標");
  EXPECT_EQ(command_state().active, 0);
  // The end point snap takes the square's corner near the click.
  command_state().point_snap = ID_SNAP_NONE + 2;
  start(ID_DISPLAY_POINT);
  // The click near (100,150) snaps to that corner of square a.
  click(102, 146);
  ASSERT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(ui_.boxes[1].text, "X= 100.0000\nY= 150.0000");
  expect_xor_layer_empty();
}

}  // namespace
}  // namespace nest
