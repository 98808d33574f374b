// The multi-torch division: the division lines over the picked nests, the marks by line 1 (shifted
// or not), marks by hand with the A and R keys, the stored polyline, the ends that store nothing,
// and an empty XOR layer after every run.
#include "nesting/workspace/commands/multitorch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/commands/resequence.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/dialogs/settings_runner.h"
#include "platform/text_codec.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

class TorchDialogs : public SettingsDialogs {
 public:
  std::optional<MultiTorchForm> answer;
  int shown = 0;
  std::optional<MultiTorchForm> multitorch(const MultiTorchForm&) override {
    ++shown;
    return answer;
  }
};

using Segs = std::vector<std::array<double, 4>>;

Segs segs(const std::vector<DivisionSegment>& lines) {
  Segs out;
  for (const DivisionSegment& l : lines) out.push_back({l.x1, l.y1, l.x2, l.y2});
  return out;
}

class MultiTorchTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    frame_.menu[ID_NEST_MULTITORCH] = "多火嘴";
    register_edit_commands();
    previous_ = set_settings_dialogs(&dialogs_);
    part_ = square_part("sq.grp", 40);
    // Three nests spanning X 20-500 and Y 0-300: centres at Y 20, 150 and 280.
    low_ = place(part_, 20, 0);
    mid_ = place(part_, 240, 130);
    high_ = place(part_, 460, 260);
    job().modified = false;
  }
  void TearDown() override {
    set_settings_dialogs(previous_);
    EditTest::TearDown();
  }
  static bool marked(const NestRecord* n) { return (n->flags & kNestOtherTorch) != 0; }
  // Starts the command and picks the three nests by a window.
  void pick_all() {
    start(ID_NEST_MULTITORCH);
    click(5, 700);
    click(700, -5);
    ASSERT_EQ(selection_set().count, 3);
  }

  TorchDialogs dialogs_;
  SettingsDialogs* previous_ = nullptr;
  PartRecord* part_ = nullptr;
  NestRecord* low_ = nullptr;
  NestRecord* mid_ = nullptr;
  NestRecord* high_ = nullptr;
};

TEST_F(MultiTorchTest, LinesMarksAndTheStoredPolyline) {
  dialogs_.answer = MultiTorchForm{0, "3"};
  pick_all();
  right_click(900, 900);
  EXPECT_EQ(command_state().step, kTorchPickLine);
  EXPECT_EQ(settings().torch_count, 3);
  EXPECT_EQ(segs(zone_lines()), (Segs{{20, 0, 500, 0}, {20, 100, 500, 100}, {20, 200, 500, 200}}));
  right_click(900, 900);
  EXPECT_EQ(command_state().step, kTorchMarkNests);
  EXPECT_FALSE(marked(low_));
  EXPECT_TRUE(marked(mid_));
  EXPECT_TRUE(marked(high_));
  // Marks by hand: A clears (finds marked nests only), R sets.
  key('A');
  click(240, 150);  // on mid's left side
  EXPECT_FALSE(marked(mid_));
  key('R');
  click(20, 20);
  EXPECT_TRUE(marked(low_));
  right_click(900, 900);
  EXPECT_EQ(command_state().active, 0);
  ASSERT_EQ(current_sheet()->division_lines.count, 1);
  EXPECT_EQ(segs(current_sheet()->division_lines.head->segments),
            (Segs{{20, 0, 500, 0}, {20, 100, 500, 100}, {20, 200, 500, 200}}));
  EXPECT_TRUE(zone_lines().empty());
  EXPECT_TRUE(job().modified);
  EXPECT_EQ(selection_set().count, 0);
  expect_xor_layer_empty();
}

TEST_F(MultiTorchTest, ShiftingLineOneDecidesTheMarksAndLinesMoveAlongOneAxis) {
  dialogs_.answer = MultiTorchForm{0, "3"};
  pick_all();
  right_click(900, 900);
  // Line 1 taken at X 300 and dragged up to Y 160 (the cursor's X does not move it sideways).
  click(300, 100);
  EXPECT_EQ(command_state().step, kTorchMoveLine);
  move(350, 160);
  click(350, 160);
  EXPECT_EQ(segs(zone_lines())[1], (std::array<double, 4>{20, 160, 500, 160}));
  right_click(900, 900);
  EXPECT_FALSE(marked(low_));
  EXPECT_FALSE(marked(mid_));  // centre 150 is no longer beyond it
  EXPECT_TRUE(marked(high_));
  // Esc in step 5 stores nothing and keeps the marks.
  send(EV_ESCAPE);
  EXPECT_EQ(current_sheet()->division_lines.count, 0);
  EXPECT_TRUE(marked(high_));
  expect_xor_layer_empty();

  // Direction 1: vertical lines; line 2 shifted sideways does not decide marks.
  dialogs_.answer = MultiTorchForm{1, "2"};
  pick_all();
  right_click(900, 900);
  EXPECT_EQ(segs(zone_lines()), (Segs{{20, 0, 20, 300}, {260, 0, 260, 300}}));
  click(260, 50);
  move(100, 80);
  click(100, 80);
  EXPECT_EQ(segs(zone_lines())[1], (std::array<double, 4>{100, 0, 100, 300}));
  right_click(900, 900);
  EXPECT_FALSE(marked(low_));
  EXPECT_TRUE(marked(mid_));
  EXPECT_TRUE(marked(high_));
  right_click(900, 900);
  EXPECT_EQ(current_sheet()->division_lines.count, 1);
  expect_xor_layer_empty();
}

TEST_F(MultiTorchTest, EndsWithoutStoring) {
  // A right click before any pick: no dialog, no change.
  start(ID_NEST_MULTITORCH);
  right_click(900, 900);
  EXPECT_EQ(dialogs_.shown, 0);
  EXPECT_EQ(command_state().active, 0);

  // Torch count 1: the picked nests lose their marks, nothing is stored.
  mid_->flags |= kNestOtherTorch;
  dialogs_.answer = MultiTorchForm{0, "1"};
  pick_all();
  right_click(900, 900);
  EXPECT_FALSE(marked(mid_));
  EXPECT_EQ(command_state().active, 0);
  EXPECT_TRUE(zone_lines().empty());

  // Cancel: nothing changes.
  dialogs_.answer.reset();
  pick_all();
  right_click(900, 900);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(selection_set().count, 0);

  // One picked nest: lines are made, the right click in step 3 changes no mark.
  dialogs_.answer = MultiTorchForm{0, "2"};
  start(ID_NEST_MULTITORCH);
  click(460, 280);
  ASSERT_EQ(selection_set().count, 1);
  right_click(900, 900);
  EXPECT_EQ(zone_lines().size(), 2u);
  right_click(900, 900);
  EXPECT_FALSE(marked(high_));
  send(EV_END);
  EXPECT_EQ(current_sheet()->division_lines.count, 0);
  expect_xor_layer_empty();
  EXPECT_EQ(settings().torch_count, 2);
}

TEST_F(MultiTorchTest, KeysArriveThroughItsOwnPrompt) {
  start(ID_NEST_MULTITORCH);
  // The command writes a prompt with typed input on, so the view hands it A and R.
  EXPECT_TRUE(command_state().typed_input);
  EXPECT_NE(plat::cp950_to_utf8(prompt_line().text).find("多火嘴"), std::string::npos);
  key('R');
  EXPECT_EQ(selection_pick().mode, kSelectRemove);
  key('a');
  EXPECT_EQ(selection_pick().mode, kSelectAdd);
  // A typed point picks as a click does.
  type("20,20");
  EXPECT_EQ(selection_set().count, 1);
  type("junk");
  EXPECT_FALSE(ui_.beeps.empty());
  send(EV_END);
  expect_xor_layer_empty();
}

}  // namespace
}  // namespace nest
