// The settings dialogs through their runner with scripted answers: what OK stores and redraws, what
// Cancel leaves, the fields each check refuses, and the built-in message.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/dialogs/settings_runner.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/view/view_state.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace nest {
namespace {

// Answers each dialog by editing the form it was given, or cancels when no edit is set.
class ScriptedSettings : public SettingsDialogs {
 public:
  // An edit left empty makes that dialog answer as Cancel; a set edit runs on a copy of the form
  // the runner passed in, and that edited copy comes back as OK.
  std::function<void(EnvironmentForm&)> environment_edit;
  std::function<void(AutoBumpForm&)> auto_bump_edit;
  std::function<void(MaterialForm&)> material_edit;
  std::function<void(PrintFormatForm&)> print_format_edit;
  // Each (slot, colour) pair is fed in order to the runner's live change callback before colours()
  // returns colours_ok, so the runner sees the edits even when the answer is Cancel.
  std::vector<std::pair<int, plat::Color>> colour_changes;
  bool colours_ok = false;
  // Holds the last form the runner passed in, even on Cancel, so a test can check what the dialog
  // would have displayed, such as the rotation step or the preselected material.
  std::optional<EnvironmentForm> environment_shown;
  std::optional<MaterialForm> material_shown;

  std::optional<EnvironmentForm> environment(const EnvironmentForm& form) override {
    environment_shown = form;
    return answer(form, environment_edit);
  }
  std::optional<AutoBumpForm> auto_bump(const AutoBumpForm& form) override { return answer(form, auto_bump_edit); }
  std::optional<MaterialForm> material(const MaterialForm& form) override {
    material_shown = form;
    return answer(form, material_edit);
  }
  std::optional<PrintFormatForm> print_format(const PrintFormatForm& form) override {
    return answer(form, print_format_edit);
  }
  // The DialogColours argument is not looked at; only the scripted changes and the OK flag reach
  // the runner.
  bool colours(const DialogColours&, const std::function<void(int, plat::Color)>& change) override {
    for (const auto& [slot, colour] : colour_changes) change(slot, colour);
    return colours_ok;
  }

 private:
  template <class Form>
  static std::optional<Form> answer(Form form, const std::function<void(Form&)>& edit) {
    if (!edit) return std::nullopt;
    edit(form);
    return form;
  }
};

class SettingsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous handler is kept for TearDown, and dialogs_ is installed before fresh() so every
    // run in a test goes through the scripted answers.
    previous_ = set_settings_dialogs(&dialogs_);
    fresh();
  }
  // A fresh program: one 2400 x 1200 sheet, nothing redrawn yet.
  void fresh() {
    reset_sheet_list();
    plat::reset_all_state();
    reset_sheet_list();
    // The counters and recorded drawing calls are cleared here because the table tests call
    // fresh() again for each case, and each case must count from zero.
    whole_sheet_ = repaints_ = parts_changed_ = 0;
    rec_.clear();
    NestSettings& s = settings();
    s.sheet_size_x = 2400;
    s.sheet_size_y = 1200;
    s.grid_step = 10;
    s.snap_step = 10;
    s.nest_gap = 3;
    // The size goes both to settings and to the current sheet, so a case can check that a stored
    // size is copied to the sheet and a refused one is not.
    current_sheet()->size_x = 2400;
    current_sheet()->size_y = 1200;
    settle_view_colours();
    // The view callbacks only count calls, so each test reads whole_sheet_, repaints_ and
    // parts_changed_ to see which redraw the runner asked for.
    view_.screen = [this] { return &screen_; };
    view_.show_whole_sheet = [this] { ++whole_sheet_; };
    view_.repaint = [this] { ++repaints_; };
    view_.parts_changed = [this] { ++parts_changed_; };
    // The screen is a 640 x 480 device whose view spans the same extent.
    screen_.view.right = screen_.view.device_width = 640;
    screen_.view.bottom = screen_.view.device_height = 480;
    screen_.view.x1 = 640;
    screen_.view.y1 = 480;
  }
  void TearDown() override {
    set_settings_dialogs(previous_);
    reset_sheet_list();
    plat::reset_all_state();
  }

  ScriptedSettings dialogs_;
  SettingsDialogs* previous_ = nullptr;
  // Message boxes shown during a test collect in ui_.boxes; the built-in message test reads them.
  plat::ScopedScriptedUi ui_;
  plat::RecordingDC rec_;
  // Whatever the runner draws on the screen lands in rec_.calls; a non-empty list is how the grid
  // case sees the dots drawn.
  NestDrawContext screen_{rec_, core::ViewTransform{}};
  SettingsView view_;
  int whole_sheet_ = 0, repaints_ = 0, parts_changed_ = 0;
};

TEST_F(SettingsDialogsTest, EnvironmentStoresSizesGapsAndGridAndRedrawsWhatChanged) {
  struct Case {
    const char* caption;
    std::function<void(EnvironmentForm&)> edit;
    double sheet_x, nest_gap;
    int whole_sheet;
    bool grid_drawn;
  };
  // Going by these cases: "2400.005" is 0.005 off 2400 and is not stored, with no whole-sheet
  // call; "2400.02" is stored in both places with one call; "-2" is stored as a gap of 0; turning
  // the grid on draws without a whole-sheet call.
  const Case cases[] = {
      {"a size changed by 0.005 is not stored", [](EnvironmentForm& f) { f.sheet_x = "2400.005"; }, 2400, 3, 0, false},
      {"a size changed by 0.02 is stored, the sheet takes it, the window starts from the base view",
       [](EnvironmentForm& f) { f.sheet_x = "2400.02"; }, 2400.02, 3, 1, false},
      {"a negative gap is stored as 0", [](EnvironmentForm& f) { f.nest_gap = "-2"; }, 2400, 0, 0, false},
      {"turning the grid on draws its dots at once", [](EnvironmentForm& f) { f.grid_shown = true; }, 2400, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    fresh();
    dialogs_.environment_edit = c.edit;
    run_settings_dialog(ID_SET_ENVIRONMENT, view_);
    EXPECT_DOUBLE_EQ(settings().sheet_size_x, c.sheet_x);
    EXPECT_DOUBLE_EQ(current_sheet()->size_x, c.sheet_x);
    EXPECT_DOUBLE_EQ(settings().nest_gap, c.nest_gap);
    EXPECT_EQ(whole_sheet_, c.whole_sheet);
    EXPECT_EQ(!rec_.calls.empty(), c.grid_drawn);
  }

  // Grid off, or its step changed while shown: the whole window again.
  for (const auto& edit : std::vector<std::function<void(EnvironmentForm&)>>{
           [](EnvironmentForm& f) { f.grid_shown = false; }, [](EnvironmentForm& f) { f.grid_step = "20"; }}) {
    fresh();
    // The grid starts shown, so turning it off or changing its step from 10 to 20 both differ from
    // what is stored; each is expected to cause exactly one whole-sheet redraw.
    settings().grid_shown = 1;
    dialogs_.environment_edit = edit;
    run_settings_dialog(ID_SET_ENVIRONMENT, view_);
    EXPECT_EQ(whole_sheet_, 1);
  }
}

TEST_F(SettingsDialogsTest, EnvironmentChecksItsFieldsAndKeepsARotationStepOfOne) {
  // The form is built once from the fixture's valid settings; each case edits a copy, so only one
  // field differs.
  EnvironmentForm form = environment_form(settings());
  struct Case {
    const char* caption;
    std::function<void(EnvironmentForm&)> edit;
    int refused;  // control id, 0 accepted
  };
  // A sheet size of 0.01 is refused and 0.011 accepted; a rotation step of 0 is refused and 1
  // accepted.
  const Case cases[] = {
      {"grid step too small", [](EnvironmentForm& f) { f.grid_step = "0.000001"; }, kCtlGridStep},
      {"snap step too large", [](EnvironmentForm& f) { f.snap_step = "10001"; }, kCtlSnapStep},
      {"a sheet size of 0.01", [](EnvironmentForm& f) { f.sheet_x = "0.01"; }, kCtlSheetX},
      {"a sheet size just above", [](EnvironmentForm& f) { f.sheet_y = "0.011"; }, 0},
      {"a negative sheet size", [](EnvironmentForm& f) { f.sheet_y = "-5"; }, kCtlSheetY},
      {"a rotation step of 0", [](EnvironmentForm& f) { f.rotation_step = "0"; }, kCtlRotationStep},
      {"a rotation step of 1", [](EnvironmentForm& f) { f.rotation_step = "1"; }, 0},
      {"letters in a margin", [](EnvironmentForm& f) { f.margin_left = "abc"; }, kCtlMarginLeft},
  };
  for (const Case& c : cases) {
    EnvironmentForm f = form;
    c.edit(f);
    EnvironmentValues values;
    // The returned error, if any, names the control to refuse; no error is mapped to 0 so it can
    // be compared with the table.
    const auto error = check_environment(f, values);
    EXPECT_EQ(error ? error->control_id : 0, c.refused) << c.caption;
  }

  // A stored rotation step of 0 shows as 1 and stays 1 after Cancel.
  settings().rotation_step = 0;
  // No environment edit is set here, so the dialog is cancelled; the form was still shown with
  // "1", and the stored step reads 1 afterwards.
  run_settings_dialog(ID_SET_ENVIRONMENT, view_);
  ASSERT_TRUE(dialogs_.environment_shown);
  EXPECT_EQ(dialogs_.environment_shown->rotation_step, "1");
  EXPECT_EQ(settings().rotation_step, 1);
}

TEST_F(SettingsDialogsTest, TheMarginsOfTheBuiltInMessageShowItAndStoreNothing) {
  dialogs_.environment_edit = [](EnvironmentForm& f) {
    f.margin_top = "6.52417";
    f.margin_right = "4.730655";
    f.sheet_x = "1000";
    f.nest_gap = "9";
  };
  // With these margin values the runner is expected to show one box and keep none of the four
  // edits: the size stays 2400, the gap 3 and the top margin 0.
  run_settings_dialog(ID_SET_ENVIRONMENT, view_);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // The expected text comes from unscramble_message itself, not from a literal; the next two
  // checks require a real line feed and no "\n" pair left in it.
  EXPECT_EQ(ui_.boxes[0].text, unscramble_message(hidden_message_scrambled()));
  EXPECT_NE(ui_.boxes[0].text.find('\n'), std::string::npos);
  EXPECT_EQ(ui_.boxes[0].text.find("\\n"), std::string::npos);
  EXPECT_DOUBLE_EQ(settings().sheet_size_x, 2400);
  EXPECT_DOUBLE_EQ(settings().nest_gap, 3);
  EXPECT_DOUBLE_EQ(settings().margin_top, 0);

  // Each stored byte turned right by one bit; "\" and "n" make a line feed; the zero byte ends it.
  auto scramble = [](const std::string& plain) {
    std::string out;
    for (char c : plain) {
      const auto b = static_cast<unsigned char>(c);
      out.push_back(static_cast<char>(((b << 1) | (b >> 7)) & 0xFF));
    }
    return out;
  };
  // The "\" "n" pair becomes one line feed, and the scrambled "zz" after the zero byte is dropped.
  EXPECT_EQ(unscramble_message(scramble("ab\\ncd") + std::string(1, '\0') + scramble("zz")), "ab\ncd");
  // A backslash with nothing after it stays a backslash, and bytes with the high bit set come back
  // unchanged.
  EXPECT_EQ(unscramble_message(scramble("\xE4\xB8\xAD\\")), "\xE4\xB8\xAD\\");
}

TEST_F(SettingsDialogsTest, AutoBumpDirectionsAndGaps) {
  struct Case {
    int first, second;
    int stored_second, auto_bump;
  };
  // Going by these rows: a second direction equal to or opposite the first is stored as none, a
  // first of none turns auto bump off but keeps the second, and left then down keeps both.
  const Case cases[] = {
      {kBumpLeft, kBumpRight, kBumpNone, 1}, {kBumpUp, kBumpUp, kBumpNone, 1}, {kBumpNone, kBumpDown, kBumpDown, 0},
      {kBumpLeft, kBumpDown, kBumpDown, 1},  {kBumpDown, kBumpUp, kBumpNone, 1},
  };
  for (const Case& c : cases) {
    dialogs_.auto_bump_edit = [&c](AutoBumpForm& f) {
      f.first = c.first;
      f.second = c.second;
    };
    run_settings_dialog(ID_SET_AUTOBUMP, view_);
    EXPECT_EQ(settings().bump_first, c.first);
    EXPECT_EQ(settings().bump_second, c.stored_second) << c.first << " " << c.second;
    EXPECT_EQ(settings().auto_bump, c.auto_bump);
  }
  // With the box off the gap edits are closed and the gaps keep their values.
  settings().gap_x = 3;
  settings().gap_y = 4;
  AutoBumpForm off = auto_bump_form(settings());
  EXPECT_FALSE(auto_bump_gaps_enabled(off));
  dialogs_.auto_bump_edit = [](AutoBumpForm& f) {
    f.gap_horizontal = "7";
    f.gap_vertical = "junk";
  };
  run_settings_dialog(ID_SET_AUTOBUMP, view_);
  EXPECT_DOUBLE_EQ(settings().gap_x, 3);
  EXPECT_DOUBLE_EQ(settings().gap_y, 4);
  dialogs_.auto_bump_edit = [](AutoBumpForm& f) {
    // Opening separate gaps makes the gap edits count, so 7 and 8 are stored.
    f.separate_gaps = true;
    f.gap_horizontal = "7";
    f.gap_vertical = "8";
  };
  run_settings_dialog(ID_SET_AUTOBUMP, view_);
  EXPECT_EQ(settings().separate_gaps, 1);
  EXPECT_DOUBLE_EQ(settings().gap_x, 7);
  EXPECT_DOUBLE_EQ(settings().gap_y, 8);
  // Built after the last run, this form has separate gaps on, so a non-number in the vertical gap
  // is refused.
  AutoBumpForm bad = auto_bump_form(settings());
  bad.gap_vertical = "x";
  EXPECT_EQ(check_auto_bump(bad)->control_id, kCtlGapVertical);
}

TEST_F(SettingsDialogsTest, ColoursEditLiveAndCancelPutsThemBack) {
  // A copy of every colour slot, to compare against after Cancel.
  const auto before = settings().colours;
  // Cancel after changes: all six back.
  dialogs_.colour_changes = {{0, 0x112233}, {5, 0x000000}, {1, 0x445566}};
  dialogs_.colours_ok = false;
  run_settings_dialog(ID_SET_COLOR, view_);
  EXPECT_EQ(settings().colours, before);
  // Cancel restores the slots the live changes touched and asks for no repaint.
  EXPECT_EQ(repaints_, 0);

  // Only the border: a repaint, the background untouched.
  dialogs_.colour_changes = {{1, 0x445566}};
  dialogs_.colours_ok = true;
  run_settings_dialog(ID_SET_COLOR, view_);
  // Slot 1 is the border slot; changing only it repaints once, does not report the parts changed
  // and leaves the screen background as it was.
  EXPECT_EQ(settings().colours[kColourBorder], 0x445566u);
  EXPECT_EQ(repaints_, 1);
  EXPECT_EQ(parts_changed_, 0);
  EXPECT_EQ(command_view().screen.pen.background_colour, before[kColourWorkArea]);

  // Nothing changed: nothing happens.
  dialogs_.colour_changes = {};
  run_settings_dialog(ID_SET_COLOR, view_);
  // OK with no changes leaves the repaint count at 1.
  EXPECT_EQ(repaints_, 1);

  // A work area equal to the figure colour: the background changes and the figure turns black,
  // or white on a black work area.
  struct Case {
    plat::Color work_area, figure_after;
  };
  // The figure colour is first set equal to the new work-area colour in slot 5; the runner then
  // makes the figure 0x000000, or 0xFFFFFF when the work area is 0x000000, and reports the parts
  // changed each time, 2 in all.
  for (const Case c : {Case{0x00FF00, 0x000000}, Case{0x000000, 0xFFFFFF}}) {
    settings().colours[kColourFigure] = c.work_area;
    dialogs_.colour_changes = {{5, c.work_area}};
    run_settings_dialog(ID_SET_COLOR, view_);
    EXPECT_EQ(command_view().screen.pen.background_colour, c.work_area);
    EXPECT_EQ(settings().colours[kColourFigure], c.figure_after);
  }
  EXPECT_EQ(parts_changed_, 2);
}

TEST_F(SettingsDialogsTest, MaterialStoresThePlainNameAndKeepsItWithoutAChoice) {
  // The three entries are shown sorted by name, so SUS304 sits at index 2.
  ASSERT_EQ(read_material_text("SPCC,1,1.0\r\nSUS304,3,1.5\r\nAL5052,4,2.0\r\n"), 1);
  // The stored material is a path; only its file-name part, "sus304", is matched against the list,
  // ignoring letter case, which gives index 2.
  settings().material = "C:\\mat\\sus304.kbf";
  run_settings_dialog(ID_SET_MATERIAL, view_);
  ASSERT_TRUE(dialogs_.material_shown);
  EXPECT_EQ(dialogs_.material_shown->names, (std::vector<std::string>{"AL5052", "SPCC", "SUS304"}));
  EXPECT_EQ(dialogs_.material_shown->selected, 2);  // the file-name part, letters in any case

  dialogs_.material_edit = [](MaterialForm& f) {
    f.selected = 1;
    f.thickness = "2.5";
  };
  run_settings_dialog(ID_SET_MATERIAL, view_);
  // Index 1 of the sorted list is SPCC; only the plain name is stored, and it is a name
  // material_exists accepts.
  EXPECT_EQ(settings().material, "SPCC");
  EXPECT_DOUBLE_EQ(settings().thickness, 2.5);
  EXPECT_EQ(material_exists(settings().material), 1);
  // Opened again, the dialog chooses it.
  dialogs_.material_edit = nullptr;
  run_settings_dialog(ID_SET_MATERIAL, view_);
  EXPECT_EQ(dialogs_.material_shown->selected, 1);

  // OK without a chosen entry keeps the material.
  dialogs_.material_edit = [](MaterialForm& f) { f.selected = -1; };
  run_settings_dialog(ID_SET_MATERIAL, view_);
  EXPECT_EQ(settings().material, "SPCC");
}

TEST_F(SettingsDialogsTest, PrintFormatChecksThePenWidthAndCutsTheCustomerName) {
  PrintFormatForm f = print_format_form(settings());
  // Going by these cases: 0, 0.000001, 1e11 and "x" are refused, while 0.00001 below is accepted.
  for (const char* bad : {"0", "0.000001", "1e11", "x"}) {
    f.pen_width = bad;
    EXPECT_EQ(check_print_format(f)->control_id, kCtlPenWidth) << bad;
  }
  f.pen_width = "0.00001";
  EXPECT_FALSE(check_print_format(f));

  // 200 two-byte characters: cut to 127 of them (254 bytes), never inside one.
  std::string name;
  for (int i = 0; i < 200; ++i) name += "測";
  dialogs_.print_format_edit = [&name](PrintFormatForm& p) {
    p.listing = false;
    p.full_pages = true;
    p.customer = name;
    p.pen_width = "0.35";
  };
  run_settings_dialog(ID_FILE_PRINT_SCALE, view_);
  EXPECT_EQ(settings().print_listing, 0);
  EXPECT_EQ(settings().print_full_pages, 1);
  EXPECT_DOUBLE_EQ(settings().print_pen_width, 0.35);
  // 254 bytes is 127 two-byte characters; converted to UTF-8 they give 127 × 3 bytes, which shows
  // no character was split.
  EXPECT_EQ(settings().customer.size(), 254u);
  EXPECT_EQ(plat::cp950_to_utf8(settings().customer).size(), 127u * 3);
}

}  // namespace
}  // namespace nest
