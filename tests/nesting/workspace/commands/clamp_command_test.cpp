// The clamps command: the clamp rectangle by edge, clamps added by click and typed position and
// removed by their outline, the mode kept between runs, the dialog moving the rubber clamp, and
// the modified mark; the rubber clamp never stays on the screen.
#include "nesting/workspace/commands/clamp_command.h"

#include <gtest/gtest.h>

#include "nesting/workspace/commands/edit_commands.h"

#include <optional>
#include <vector>

#include "nesting/engine/parts/part_envelope.h"
#include "nesting/workspace/dialogs/clamp_dialog_rules.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

// Tests the clamps command and its dialog rules. clamp_rectangle is checked per edge as a pure
// function. ClampTest drives ID_SET_CLAMP through the dispatcher and swaps in ClampDialogs, which
// records the values each dialog call is given and returns a preset answer. Add and remove mode is
// held in clamp_command_state() between runs, so each table case sets it back to add, clears the
// sheet's clamps and resets the modified flag. The last tests check the dialog's field ranges and
// that part envelopes are rebuilt with the gap.
TEST(ClampRectangle, ByEdge) {
  const struct {
    const char* caption;
    int edge;
    double position;
    ClampRect expected;
  } cases[] = {
      {"left edge near the top: the centre stays on the edge, the clamp reaches beyond", kClampLeft, 1190,
       {0, 1150, 30, 1230}},
      {"left edge beyond the sheet: held at its end", kClampLeft, 5000, {0, 1160, 30, 1240}},
      {"a negative position counts as 0", kClampLeft, -50, {0, -40, 30, 40}},
      {"right edge", kClampRight, 600, {2370, 560, 2400, 640}},
      {"top edge, along X", kClampTop, 100, {60, 1170, 140, 1200}},
      {"top edge beyond the sheet's width", kClampTop, 3000, {2360, 1170, 2440, 1200}},
      {"bottom edge", kClampBottom, 1200, {1160, 0, 1240, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The arguments are a size of 80 along the edge, 30 deep, on a 2400 x 1200 sheet. On the left
    // edge at 1190 the clamp is centred there (1150 to 1230) and may reach past the sheet. A
    // position of 5000 is held at the edge's end 1200, giving 1160 to 1240, and -50 becomes 0,
    // giving -40 to 40.
    EXPECT_EQ(clamp_rectangle(c.edge, c.position, 80, 30, 2400, 1200), c.expected);
  }
}

// An answer left empty, as it is by default, is what the tests treat as Cancel.
class ClampDialogs : public NestDialogs {
 public:
  std::optional<ClampDialogValues> answer;
  std::vector<ClampDialogValues> shown;
  std::optional<ClampDialogValues> clamp(const ClampDialogValues& current) override {
    shown.push_back(current);
    return answer;
  }
};

class ClampTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The menu name is set before the commands are registered; the command's prompts all begin
    // with it.
    frame_.menu[ID_SET_CLAMP] = "夾具";
    register_edit_commands();
    previous_ = set_nest_dialogs(&dialogs_);
    NestSettings& s = settings();
    s.clamp_side = kClampLeft;
    s.clamp_size_1 = 80;
    s.clamp_size_2 = 30;
    job().modified = false;
  }
  void TearDown() override {
    set_nest_dialogs(previous_);
    EditTest::TearDown();
  }
  // Walks the sheet's clamp list from its head, so expectations list clamps in the order they were
  // added.
  static std::vector<ClampRect> clamps() {
    std::vector<ClampRect> out;
    for (const ClampRecord* k = current_sheet()->clamps.head; k; k = k->next) out.push_back({k->x0, k->y0, k->x1, k->y1});
    return out;
  }

  ClampDialogs dialogs_;
  NestDialogs* previous_ = nullptr;
};

TEST_F(ClampTest, AddAndRemove) {
  // Events: 'c' click at (x, y), 't' typed text, 'k' key, 'r' right click, 'm' move.
  struct Step {
    Step(char w, double px = 0, double py = 0, std::string t = {}) : what(w), x(px), y(py), text(std::move(t)) {}
    char what;
    double x, y;
    std::string text;
  };
  const struct {
    const char* caption;
    int edge;
    std::vector<Step> steps;
    std::vector<ClampRect> clamps;
    int beeps;
    bool ended;
    std::string prompt;  // after the last step
  } cases[] = {
      {"a click on the left edge's clamp line takes the cursor's Y", kClampLeft,
       {{'m', 300, 400}, {'c', 500, 990}}, {{0, 950, 30, 1030}}, 0, false, "夾具(加入) 位置/加入(A)/剔除(R)/參數(P): "},
      {"a typed position on the bottom edge; an empty entry is position 0", kClampBottom,
       {{'t', 0, 0, "250"}, {'t', 0, 0, ""}}, {{210, 0, 290, 30}, {-40, 0, 40, 30}}, 0, false,
       "夾具(加入) 位置/加入(A)/剔除(R)/參數(P): "},
      {"a typed point is no position: a beep, nothing added", kClampBottom, {{'t', 0, 0, "10,20"}}, {}, 1, false,
       "夾具(加入) 位置/加入(A)/剔除(R)/參數(P): "},
      {"R, then a click on a side removes the clamp", kClampBottom,
       {{'c', 500, 5}, {'k', 0, 0, "R"}, {'c', 540, 15}}, {}, 0, false, "夾具(剔除) 選取夾具/加入(A)/剔除(R): "},
      {"a click inside the clamp away from its sides picks nothing", kClampBottom,
       {{'t', 0, 0, "500"}, {'k', 0, 0, "r"}, {'c', 500, 15}}, {{460, 0, 540, 30}}, 1, false,
       "夾具(剔除) 選取夾具/加入(A)/剔除(R): "},
      {"a typed point picks in remove mode; an empty entry ends", kClampBottom,
       {{'t', 0, 0, "500"}, {'k', 0, 0, "R"}, {'t', 0, 0, "460,10"}, {'t', 0, 0, ""}}, {}, 0, true, ""},
      {"A goes back to adding at the cursor", kClampLeft,
       {{'k', 0, 0, "R"}, {'m', 10, 100}, {'k', 0, 0, "A"}, {'m', 10, 200}, {'c', 10, 300}}, {{0, 260, 30, 340}}, 0,
       false, "夾具(加入) 位置/加入(A)/剔除(R)/參數(P): "},
      {"a right click ends and clears the prompt", kClampLeft, {{'c', 10, 500}, {'r', 10, 500}}, {{0, 460, 30, 540}},
       0, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    current_sheet()->clamps.clear();
    clamp_command_state().mode = kClampAdd;
    settings().clamp_side = static_cast<std::int16_t>(c.edge);
    ui_.beeps.clear();
    dc_.clear();
    job().modified = false;
    // Each run starts from the same cursor, because the first case's expected clamp depends only
    // on the later click.
    set_cursor(100, 100);
    start(ID_SET_CLAMP);
    for (const Step& s : c.steps) {
      switch (s.what) {
        case 'm': move(s.x, s.y); break;
        case 'c': click(s.x, s.y); break;
        case 'r': right_click(s.x, s.y); break;
        case 't': type(s.text); break;
        case 'k': key(s.text[0]); break;
      }
    }
    EXPECT_EQ(clamps(), c.clamps);
    EXPECT_EQ(ui_.beeps.size(), static_cast<std::size_t>(c.beeps));
    EXPECT_EQ(command_state().active == 0, c.ended);
    EXPECT_EQ(frame_.last_prompt(), c.prompt);
    // Adding and removing clamps changes what is saved.
    EXPECT_EQ(job().modified, c.steps.front().what != 't' || c.steps.front().text != "10,20");
    // Running cases are ended with Escape, so every case must finish with no command active and no
    // rubber clamp left in XOR.
    if (!c.ended) send(EV_ESCAPE);
    EXPECT_EQ(command_state().active, 0);
    expect_xor_layer_empty();
  }
}

TEST_F(ClampTest, ModeKeptAndDialogMovesTheRubberClamp) {
  start(ID_SET_CLAMP);
  key('R');
  send(EV_ESCAPE);
  start(ID_SET_CLAMP);
  // The remove mode chosen with R outlived the Escape and is shown in the prompt at the next
  // start.
  EXPECT_EQ(clamp_command_state().mode, kClampRemove);
  EXPECT_EQ(frame_.last_prompt(), "夾具(剔除) 選取夾具/加入(A)/剔除(R): ");
  key('A');
  // The left edge takes the click's Y, so 300 gives a clamp from 260 to 340, 30 wide.
  click(10, 300);
  ASSERT_EQ(clamps().size(), 1u);
  // P: the dialog starts with the settings; Cancel changes nothing.
  key('P');
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0], (ClampDialogValues{80, 30, kClampLeft}));
  // F1 with a new size and edge: the settings take them, the clamp placed keeps its rectangle.
  dialogs_.answer = ClampDialogValues{40, 20, kClampTop};
  send(EV_F1);
  EXPECT_EQ(settings().clamp_side, kClampTop);
  EXPECT_EQ(settings().clamp_size_1, 40);
  EXPECT_EQ(clamps(), (std::vector<ClampRect>{{0, 260, 30, 340}}));
  click(300, 600);
  // The new settings apply only to clamps added afterwards: width 40 centred on X 300 gives 280 to
  // 320, and depth 20 along the top edge.
  EXPECT_EQ(clamps().back(), (ClampRect{280, 980, 320, 1000}));
  // A suspend takes the rubber clamp off the screen; the resume puts it back.
  send(EV_SUSPEND);
  // The rubber clamp is removed on suspend and redrawn on resume; the empty XOR layer after EV_END
  // shows each drawing was matched by an erase.
  resume_after_paint(dc_);
  EXPECT_EQ(command_state().active, ID_SET_CLAMP);
  send(EV_END);
  expect_xor_layer_empty();
}

TEST_F(ClampTest, SizesBelowAHundredthStartAtThirty) {
  settings().clamp_size_1 = 0;
  settings().clamp_size_2 = 0.001;
  start(ID_SET_CLAMP);
  // Both sizes are below 0.01, so each is replaced by 30 when the command starts.
  EXPECT_EQ(settings().clamp_size_1, 30);
  EXPECT_EQ(settings().clamp_size_2, 30);
  send(EV_ESCAPE);
}

TEST(ClampDialogRules, RangeAndEdges) {
  const struct {
    const char* caption;
    ClampForm form;
    std::optional<ClampDialogValues> values;
    int wrong_field;
  } cases[] = {
      {"in range", {"80", "30", 2}, ClampDialogValues{80, 30, 2}, 0},
      {"the limits themselves", {"1", "500", 3}, ClampDialogValues{1, 500, 3}, 0},
      {"a width below 1", {"0.5", "30", 0}, std::nullopt, kIdcClampWidth},
      {"a depth above 500", {"80", "501", 0}, std::nullopt, kIdcClampDepth},
      {"no number", {"80", "x", 0}, std::nullopt, kIdcClampDepth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ClampDialogValues v;
    // On failure the error names the control to fix and v is not compared. Width and depth must
    // each lie in 1 to 500 inclusive, and text that is no number fails on its own field.
    const std::optional<plat::FieldError> e = clamp_dialog_values(c.form, v);
    EXPECT_EQ(e.has_value(), !c.values.has_value());
    if (e) {
      EXPECT_EQ(e->control_id, c.wrong_field);
    } else {
      EXPECT_EQ(v, *c.values);
    }
  }
  // clamp_form writes values back as text: 80 without a decimal part and 12.5 as it is.
  const ClampForm shown = clamp_form({80, 12.5, 1});
  EXPECT_EQ(shown.width, "80");
  EXPECT_EQ(shown.depth, "12.5");
  EXPECT_EQ(shown.edge, 1);
}

TEST_F(ClampTest, EnvelopesRebuiltForANewGap) {
  PartRecord* part = square_part("square", 50);
  settings().nest_gap = 2;
  rebuild_part_envelopes();
  const double before = part->envelope_width;
  settings().nest_gap = 10;
  rebuild_part_envelopes();
  // Raising the gap from 2 to 10 widens the envelope by the change, 10 - 2 = 8.
  EXPECT_NEAR(part->envelope_width - before, 8, 1e-6);
}

}  // namespace
}  // namespace nest
