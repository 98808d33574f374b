// The simulation parameter and print-format dialogs: their rules as tables, and each dialog driven
// through its widgets offscreen, on a copy of the sample home folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/app/command_states.h"
#include "simulator/dialogs/print_format_dialog.h"
#include "simulator/dialogs/simulation_param_dialog.h"
#include "simulator/ids/command_ids.h"
#include "simulator/simulation/simulation_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/data_home.h"

namespace {

namespace fs = std::filesystem;

// Fresh state over a copy of data/: messages, the sample turret, and three used tools: "5" and
// "14" of the turret and "77", which the turret lacks.
class PrintSettingsDialogs : public ::testing::Test {
 protected:
  // Order matters here: global state is reset before anything else, then the home folder is
  // created, filled with the shipped data and set. Only after that are the tool folder and message
  // table pointed at it and loaded. create_tool_lists must report 1 before read_tol_file can fill
  // the turret list, and both must succeed before "5" and "14" can be found in the turret and
  // appended to the used list as duplicated records.
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(home_dir_.create("print_settings_"));
    home_ = home_dir_.path();
    test_support::copy_shipped_data(home_);
    core::set_home_folder(home_);
    core::env_settings().tol_folder = home_ + "/tol";
    core::load_message_table();
    ASSERT_EQ(core::create_tool_lists(), 1);
    ASSERT_EQ(core::read_tol_file(core::current_tol_path()), 1);
    for (const char* name : {"5", "14"}) {
      const core::ToolRecord* t = core::find_tool_record(core::turret_list(), name);
      ASSERT_NE(t, nullptr) << name;
      core::append_tool(*core::used_tool_list(), core::dup_tool(*t));
    }
    // "77" is built from a fresh record rather than taken from the turret, so the used list ends
    // as index 0 "5", index 1 "14" and index 2 "77". Its colour rgb(1, 2, 3) is a known value the
    // colour tests can compare against.
    core::ToolRecord* stray = core::new_tool_record();
    core::set_tool_name(*stray, "77");
    stray->colour = plat::rgb(1, 2, 3);
    core::append_tool(*core::used_tool_list(), stray);
  }
  // The temporary home is removed before the reset, so the next test starts from no files and no
  // leftover global state.
  void TearDown() override {
    home_dir_.remove();
    plat::reset_all_state();
  }

  // Saves a picture of a dialog where SUITE_SCREENSHOTS points, for a look by eye.
  static void screenshot(QWidget& w, const char* name) {
    // Without the variable set, nothing is written and the test is unaffected; adjustSize runs
    // first so the grab has the dialog's laid-out size.
    const char* dir = std::getenv("SUITE_SCREENSHOTS");
    if (!dir) return;
    w.adjustSize();
    w.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  }

  // Owns the temporary home folder for the test's lifetime; home_ keeps its path for building file
  // names.
  test_support::TempDir home_dir_;
  std::string home_;
  // Scripted UI: it records colour requests, message boxes and beeps, and it answers colour
  // requests from the queued color_answers.
  plat::ScopedScriptedUi ui_;
};

// With an empty context every command listed here is enabled; only the run_active flag is varied
// to show the print commands being refused.
TEST_F(PrintSettingsDialogs, CommandsAreOffered) {
  for (int id : {sim::cmd::kSimulationParameters, sim::cmd::kPrintFormat})
    EXPECT_TRUE(sim::command_state(id, {}).enabled) << id;
  // Printing never takes a run's picture half drawn.
  sim::CommandContext running;
  running.run_active = true;
  for (int id : {sim::cmd::kFilePrint, sim::cmd::kFilePrintDirect, sim::cmd::kFilePrintPreview}) {
    EXPECT_TRUE(sim::command_state(id, {}).enabled) << id;
    EXPECT_FALSE(sim::command_state(id, running).enabled) << id;
  }
}

// The cases run in sequence on the same global state, so each apply overwrites the last. The delay
// is clamped to 0..200: -5 becomes 0 and 2000000000 becomes 200.
TEST_F(PrintSettingsDialogs, SimulationParametersApplied) {
  struct Case {
    const char* caption;
    sim::SimulationParamValues in;
    int delay;  // in force afterwards
  };
  const std::vector<Case> cases = {
      {"single step, trail, solid tools", {1, 1, 35, 1}, 35},
      {"continuous, no trail, outlines", {0, 0, 0, 0}, 0},
      {"a negative delay is no delay", {1, 0, -5, 0}, 0},
      {"a delay beyond F12's bound is kept to it", {1, 1, 2000000000, 1}, 200},
  };
  // Each case checks the same values twice, once in the simulation state the run reads and once in
  // the environment settings that are saved.
  for (const Case& c : cases) {
    sim::apply_simulation_params(c.in);
    const sim::SimulationState& s = sim::simulation_state();
    const core::EnvSettings& env = core::env_settings();
    EXPECT_EQ(s.show_rapid_path, c.in.show_rapid_path) << c.caption;
    EXPECT_EQ(s.single_step, c.in.mode) << c.caption;
    EXPECT_EQ(s.delay, c.delay) << c.caption;
    // The settings file keeps what the run uses.
    EXPECT_EQ(env.show_rapid_path, c.in.show_rapid_path) << c.caption;
    EXPECT_EQ(env.simulation_mode, c.in.mode) << c.caption;
    EXPECT_EQ(env.rapid_delay, c.delay) << c.caption;
    EXPECT_EQ(env.tool_body_display, c.in.show_tool_solid) << c.caption;
    // Reading the values back gives the input with only the delay replaced by its clamped value.
    sim::SimulationParamValues shown = c.in;
    shown.delay = c.delay;
    EXPECT_EQ(sim::simulation_param_values(), shown) << c.caption;
  }
}

TEST_F(PrintSettingsDialogs, ToolColourByDoubleClick) {
  const plat::IRect row{0, 20, 200, 40};  // the swatch is x 148..187, y 22..37
  EXPECT_EQ(sim::colour_swatch_rect(row), (plat::IRect{148, 22, 188, 38}));
  const plat::Color red = plat::rgb(255, 0, 0);
  struct Case {
    const char* caption;
    int index;
    int x, y;
    bool dialog;   // the colour dialog opens
    bool chosen;   // and a colour is chosen
  };
  // The swatch rectangle's right and bottom are exclusive, so x 188 misses and y 40, the row's
  // bottom, misses too. Index 2 is "77", which has no turret record.
  const std::vector<Case> cases = {
      {"on the name: nothing opens", 0, 20, 30, false, false},
      {"swatch's left edge", 0, 148, 30, true, true},
      {"just right of the swatch", 0, 188, 30, false, false},
      {"swatch, dialog cancelled", 1, 160, 30, true, false},
      {"swatch of a tool the turret lacks", 2, 187, 25, true, true},
      {"below the row", 0, 160, 40, false, false},
  };
  for (const Case& c : cases) {
    core::ToolRecord* used = core::tool_at(core::used_tool_list(), c.index);
    core::ToolRecord* in_turret = core::find_tool_record(core::turret_list(), used->name);
    const plat::Color before = used->colour;
    // 0 is only a placeholder for a tool with no turret record; it is read only when in_turret is
    // set.
    const plat::Color turret_before = in_turret ? in_turret->colour : 0;
    // Each case clears the recorded requests and queues exactly one answer: red for a chosen
    // colour, or nullopt for a cancelled dialog.
    ui_.color_requests.clear();
    ui_.color_answers = {c.chosen ? std::optional<plat::Color>(red) : std::nullopt};
    // The call returns 1 only when a colour was chosen. A miss or a cancel returns 0 and leaves
    // both the used record and the turret record as they were.
    EXPECT_EQ(sim::tool_colour_double_click(c.index, row, c.x, c.y), c.chosen ? 1 : 0) << c.caption;
    EXPECT_EQ(ui_.color_requests.size(), c.dialog ? 1u : 0u) << c.caption;
    if (c.dialog) {
      // The colour dialog opens seeded with the tool's current colour.
      EXPECT_EQ(ui_.color_requests[0], before) << c.caption;
    }
    EXPECT_EQ(used->colour, c.chosen ? red : before) << c.caption;
    if (in_turret) {
      EXPECT_EQ(in_turret->colour, c.chosen ? red : turret_before) << c.caption;
    }
  }
  // The tool the turret lacks changed in the used list only: no turret tool took its name.
  EXPECT_EQ(core::find_tool_record(core::turret_list(), "77"), nullptr);
}

// The numerator, denominator and pen width are checked as text. Surrounding blanks are ignored, so
// " 3 " over "\t2" gives 3 / 2 = 1.5. The ratio must lie between 0.000001 and 1000000, and the pen
// width must not be negative. A refusal names the field, shows one box and stores nothing.
TEST_F(PrintSettingsDialogs, PrintFormatChecked) {
  struct Case {
    const char* caption;
    sim::PrintFormatValues in;
    sim::PrintFormatField refused;
    const char* message;  // the box shown, when refused
    double scale;         // the scale factor in force afterwards
  };
  const std::vector<Case> cases = {
      {"1 : 2 is half size", {1, 1, "1", "2", "0.25"}, sim::PrintFormatField::None, "", 0.5},
      {"blanks around numbers", {0, 0, " 3 ", "\t2", " 0 "}, sim::PrintFormatField::None, "", 1.5},
      {"no number", {1, 1, "abc", "1", "0.25"}, sim::PrintFormatField::Numerator, "請輸入一個數字", 1.0},
      {"empty denominator", {1, 1, "1", "", "0.25"}, sim::PrintFormatField::Denominator, "請輸入一個數字", 1.0},
      {"a zero ratio", {1, 1, "1", "0", "0.25"}, sim::PrintFormatField::Denominator,
       "請輸入介於 0.000001 和 1000000 之間的數字", 1.0},
      {"a ratio too large", {1, 1, "2000000", "1", "0.25"}, sim::PrintFormatField::Numerator,
       "請輸入介於 0.000001 和 1000000 之間的數字", 1.0},
      {"a negative pen", {1, 1, "1", "1", "-0.1"}, sim::PrintFormatField::PenWidth,
       "請輸入介於 0 和 1000000 之間的數字", 1.0},
      {"checked in fill mode too", {1, 0, "x", "1", "0.25"}, sim::PrintFormatField::Numerator, "請輸入一個數字", 1.0},
  };
  for (const Case& c : cases) {
    // A fresh settings object per case gives the defaults a refusal must leave: scale 1.0, report
    // flag 1, scale mode 0 and pen width 0.25.
    core::EnvSettings s;
    ui_.boxes.clear();
    EXPECT_EQ(sim::apply_print_format(c.in, s), c.refused) << c.caption;
    EXPECT_DOUBLE_EQ(s.scale_factor, c.scale) << c.caption;
    if (c.refused == sim::PrintFormatField::None) {
      EXPECT_TRUE(ui_.boxes.empty()) << c.caption;
      EXPECT_EQ(s.report_flag, c.in.report_flag) << c.caption;
      EXPECT_EQ(s.print_scale_mode, c.in.scale_mode) << c.caption;
      // The numerator is stored trimmed, so " 3 " reads back as "3" while the other cases read
      // back unchanged.
      EXPECT_EQ(sim::print_format_values(s).numerator, c.in.numerator == " 3 " ? "3" : c.in.numerator) << c.caption;
    } else {
      ASSERT_EQ(ui_.boxes.size(), 1u) << c.caption;
      EXPECT_EQ(ui_.boxes[0].text, c.message) << c.caption;
      // Nothing stored: the defaults stand.
      EXPECT_EQ(s.report_flag, 1) << c.caption;
      EXPECT_EQ(s.print_scale_mode, 0) << c.caption;
      EXPECT_DOUBLE_EQ(s.pen_width, 0.25) << c.caption;
    }
  }
}

TEST_F(PrintSettingsDialogs, SimulationParameterDialogThroughItsWidgets) {
  // The dialog is seeded from the values in force after this apply, so its widgets start checked
  // or unchecked as they were applied.
  sim::apply_simulation_params({1, 1, 40, 0});
  sim::CSimulationParamDlg dialog(sim::simulation_param_values());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "模擬參數");
  EXPECT_TRUE(dialog.show_rapid_path()->isChecked());
  EXPECT_TRUE(dialog.single_step()->isChecked());
  EXPECT_FALSE(dialog.continuous()->isChecked());
  EXPECT_EQ(dialog.delay()->value(), 40);
  EXPECT_FALSE(dialog.show_tool_solid()->isChecked());
  // The spin box range of 0..200 matches the clamp in apply_simulation_params.
  EXPECT_EQ(dialog.delay()->maximum(), 200);
  EXPECT_EQ(dialog.delay()->minimum(), 0);

  // One row per used tool, in order; a double-click on a row's swatch recolours that tool.
  dialog.resize(420, 260);
  dialog.show();
  sim::CToolColorListBox* list = dialog.tool_list();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text().toStdString(), "14");
  const QRect row = list->visualItemRect(list->item(1));
  EXPECT_EQ(row.height(), sim::kToolColourItemHeight);
  const plat::Color green = plat::rgb(0, 200, 0);
  ui_.color_answers = {green};
  // A point 4 px into the row lies on the tool name, so no colour dialog is requested.
  list->OnToolListDblClk(QPoint(row.left() + 4, row.center().y()));  // on the name
  EXPECT_TRUE(ui_.color_requests.empty());
  // A point 30 px in from the row's right edge lies inside the swatch at this width. It recolours
  // tool "14" in both the used list and the turret.
  list->OnToolListDblClk(QPoint(row.right() - 30, row.center().y()));
  ASSERT_EQ(ui_.color_requests.size(), 1u);
  EXPECT_EQ(core::tool_at(core::used_tool_list(), 1)->colour, green);
  EXPECT_EQ(core::find_tool_record(core::turret_list(), "14")->colour, green);
  // The swatch shows the new colour.
  const QImage shown = list->viewport()->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(row.right() - 30, row.center().y())), QColor(0, 200, 0));
  screenshot(dialog, "simulation_parameters");

  dialog.continuous()->setChecked(true);
  // 500 is above the spin box maximum, so the box holds 200, which values() then reports.
  dialog.delay()->setValue(500);  // the box keeps it to its range
  dialog.show_tool_solid()->setChecked(true);
  dialog.show_rapid_path()->setChecked(false);
  EXPECT_EQ(dialog.values(), (sim::SimulationParamValues{0, 0, 200, 1}));
}

TEST_F(PrintSettingsDialogs, PrintFormatDialogThroughItsWidgets) {
  // The dialog is seeded from the global settings and accept writes back into them, so env is
  // checked directly afterwards.
  core::EnvSettings& env = core::env_settings();
  env.report_flag = 1;
  env.print_scale_mode = 0;
  core::set_print_ratio(env, 1, 1);
  env.pen_width = 0.25;
  sim::CPrintFormatDlg dialog(sim::print_format_values(env));
  EXPECT_EQ(dialog.windowTitle().toStdString(), "列印格式");
  EXPECT_TRUE(dialog.report()->isChecked());
  EXPECT_TRUE(dialog.fill()->isChecked());
  EXPECT_EQ(dialog.numerator()->text().toStdString(), "1");
  EXPECT_EQ(dialog.pen_width()->text().toStdString(), "0.25");
  // In fill mode the ratio stays closed until "比例" is chosen.
  EXPECT_FALSE(dialog.numerator()->isEnabled());
  EXPECT_FALSE(dialog.denominator()->isEnabled());
  dialog.show();
  screenshot(dialog, "print_format");
  // Choosing either radio button switches the ratio fields on or off in place, before any accept.
  dialog.ratio()->click();
  EXPECT_TRUE(dialog.numerator()->isEnabled());
  EXPECT_TRUE(dialog.denominator()->isEnabled());
  dialog.fill()->click();
  EXPECT_FALSE(dialog.numerator()->isEnabled());
  dialog.ratio()->click();

  // A refused number keeps the dialog open, the settings and the file as they were.
  const std::string cfg = home_ + "/rundenv.cfg";
  dialog.denominator()->setText(QStringLiteral("zwei"));
  // When a number is refused, accept leaves the result Rejected and the dialog visible. Exactly
  // one box is shown and the scale mode set by the ratio click is not stored.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isHidden());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(env.print_scale_mode, 0);
  EXPECT_FALSE(plat::file_exists(cfg));

  // Accepted: stored, the scale derived, and "rundenv.cfg" written with them.
  dialog.numerator()->setText(QStringLiteral("1"));
  dialog.denominator()->setText(QStringLiteral("2"));
  dialog.pen_width()->setText(QStringLiteral("0.5"));
  dialog.report()->setChecked(false);
  // This accept stores every field and derives the scale from the ratio, 1 / 2 = 0.5. It then
  // writes the settings file, which is read back and parsed (0 expected) to check each stored
  // value.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(env.print_scale_mode, 1);
  EXPECT_EQ(env.report_flag, 0);
  EXPECT_DOUBLE_EQ(env.scale_factor, 0.5);
  EXPECT_DOUBLE_EQ(env.pen_width, 0.5);
  std::string bytes;
  ASSERT_TRUE(plat::read_file(cfg, bytes));
  core::EnvSettings read;
  EXPECT_EQ(core::read_rundenv_cfg_bytes(bytes, read), 0);
  EXPECT_EQ(read.print_scale_mode, 1);
  EXPECT_EQ(read.report_flag, 0);
  EXPECT_DOUBLE_EQ(read.ratio_numerator, 1);
  EXPECT_DOUBLE_EQ(read.ratio_denominator, 2);
  EXPECT_DOUBLE_EQ(read.scale_factor, 0.5);
  EXPECT_DOUBLE_EQ(read.pen_width, 0.5);
}

}  // namespace
