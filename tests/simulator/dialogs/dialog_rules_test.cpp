// The rules of the simulator's dialogs, without windows: typed numbers, the sequence dialog's
// values, the work environment's ranges and OK, folder checks and creation, the colour palette.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/geometry/colours.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "platform/field_rules.h"
#include "simulator/dialogs/folder_paths.h"
#include "simulator/dialogs/sequence_values.h"
#include "simulator/dialogs/environment_values.h"
#include "simulator/dialogs/graphic_colours.h"
#include "simulator/dialogs/info_dialogs.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Each test gets fresh global state and a new temporary folder. That folder is the home folder,
// where settings files are written.
class DialogRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
    // The working folder is saved because apply_environment_choice and the folder checks change
    // it. TearDown changes back so later tests find the folder they started in.
    saved_dir_ = plat::current_dir();
    ASSERT_TRUE(dir_.create("dialog_rules"));
    core::set_home_folder(dir_.path());
  }
  void TearDown() override {
    plat::change_dir(saved_dir_);
    plat::reset_all_state();
  }
  std::string in_dir(const std::string& rel) const { return plat::join_path(dir_.path(), rel); }

  plat::ScopedScriptedUi ui_;
  test_support::TempDir dir_;
  std::string saved_dir_;
};

TEST_F(DialogRulesTest, SequenceValuesAndEnableStates) {
  struct Case {
    const char* caption;
    SequenceDialogValues values;
    // A value of 0 means the values are accepted. Any other value is the control the error must
    // name, which is the first one that fails in the order the fields are read.
    int failing_control;  // 0: accepted
    SequenceNumbering expected;
  } cases[] = {
      {"start-up values", {0, "10", "10", "4"}, 0, {0, 10, 10, 4}},
      {"delete mode keeps its numbers", {1, "5", "2", "6"}, 0, {1, 5, 2, 6}},
      {"limits accepted", {0, "1000000", "1", "1"}, 0, {0, 1000000, 1, 1}},
      {"increment 0 refused", {0, "10", "0", "4"}, kIdcSequenceIncrement, {}},
      {"seven digits refused", {0, "10", "10", "7"}, kIdcSequenceDigits, {}},
      {"start above the limit", {0, "1000001", "10", "4"}, kIdcSequenceStart, {}},
      {"no number", {0, "ten", "10", "4"}, kIdcSequenceStart, {}},
      {"first failure in exchange order", {0, "0", "0", "0"}, kIdcSequenceStart, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // out starts at -1 so a refused read can be seen to leave it untouched. Only start is checked,
    // as the first field read.
    SequenceNumbering out{-1, -1, -1, -1};
    const auto error = read_sequence_values(c.values, out);
    if (c.failing_control == 0) {
      ASSERT_FALSE(error.has_value());
      EXPECT_EQ(out.mode, c.expected.mode);
      EXPECT_EQ(out.start, c.expected.start);
      EXPECT_EQ(out.increment, c.expected.increment);
      EXPECT_EQ(out.digits, c.expected.digits);
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->control_id, c.failing_control);
      EXPECT_FALSE(error->message.empty());
      EXPECT_EQ(out.start, -1) << "nothing taken from a refused exchange";
    }
  }
  // The number edits are enabled only for mode 0. Mode 1, the delete mode, greys them out.
  EXPECT_TRUE(sequence_edits_enabled(0));
  EXPECT_FALSE(sequence_edits_enabled(1));
  // Two accepted cases above read other numbers, yet the kept numbering still holds the start-up
  // values. read_sequence_values therefore fills only its out parameter and never stores into the
  // kept numbering.
  const SequenceNumbering& kept = kept_sequence_numbering();
  EXPECT_EQ(kept.mode, 0);
  EXPECT_EQ(kept.start, 10);
  EXPECT_EQ(kept.increment, 10);
  EXPECT_EQ(kept.digits, 4);
}

TEST_F(DialogRulesTest, EnvironmentRanges) {
  core::EnvSettings env;
  env.sheet_width = 1219;
  env.sheet_height = 2438;
  env.saved_data_folder = "/data";
  // environment_values turns the numeric settings into the dialog's text fields. A read of those
  // unchanged texts must pass, which is the first case.
  const EnvironmentValues start = environment_values(env);
  EXPECT_EQ(start.sheet_width, "1219");
  EXPECT_EQ(start.sheet_height, "2438");
  EXPECT_EQ(start.data_folder, "/data");

  struct Case {
    const char* caption;
    void (*change)(EnvironmentValues&);
    int failing_control;
  } cases[] = {
      {"unchanged values pass", [](EnvironmentValues&) {}, 0},
      {"clamp at 10000 passes", [](EnvironmentValues& v) { v.clamps[3] = "10000"; }, 0},
      {"clamp above 10000", [](EnvironmentValues& v) { v.clamps[1] = "10000.5"; }, kIdcClampIds[1]},
      {"negative clamp", [](EnvironmentValues& v) { v.clamps[0] = "-1"; }, kIdcClampIds[0]},
      {"clamp not a number", [](EnvironmentValues& v) { v.clamps[2] = "x"; }, kIdcClampIds[2]},
      {"sheet width 0", [](EnvironmentValues& v) { v.sheet_width = "0"; }, kIdcSheetWidth},
      {"negative sheet height", [](EnvironmentValues& v) { v.sheet_height = "-5"; }, kIdcSheetHeight},
      {"sheet beyond the maximum", [](EnvironmentValues& v) { v.sheet_width = "10001"; }, kIdcSheetWidth},
      {"sheet at the maximum", [](EnvironmentValues& v) { v.sheet_height = "10000"; }, 0},
      {"the height is read before the width", [](EnvironmentValues& v) { v.sheet_width = v.sheet_height = "0"; },
       kIdcSheetHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EnvironmentValues v = start;
    c.change(v);
    EnvironmentChoice out;
    const auto error = read_environment_values(v, out);
    if (c.failing_control == 0) {
      EXPECT_FALSE(error.has_value());
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->control_id, c.failing_control);
    }
  }
}

TEST_F(DialogRulesTest, EnvironmentOk) {
  // data/sub has to exist for the cases that set an existing folder, both the absolute one and the
  // relative "data".
  ASSERT_TRUE(fs::create_directories(in_dir("data/sub")));
  auto base_env = [&] {
    core::EnvSettings env;
    env.sheet_width = 1000;
    env.sheet_height = 500;
    env.clamp_positions = {100, 400, 0, 0};
    env.data_folder = env.saved_data_folder = dir_.path();
    return env;
  };
  // choice_of starts each case from values that read back without error, so any later difference
  // comes only from that case's change.
  auto choice_of = [](const core::EnvSettings& env) {
    EnvironmentChoice c;
    EXPECT_FALSE(read_environment_values(environment_values(env), c).has_value());
    return c;
  };
  struct Case {
    const char* caption;
    void (*change)(EnvironmentChoice&, const std::string& dir);
    bool redraw, sheet_changed;
    DataFolderResult folder;
    std::string data_folder;  // relative to the test folder; "" = unchanged
  } cases[] = {
      {"only the on-line help flag: no redraw", [](EnvironmentChoice& c, const std::string&) { c.online_help = true; },
       false, false, DataFolderResult::Set, ""},
      {"danger-zone display redraws", [](EnvironmentChoice& c, const std::string&) { c.danger_zone_display = true; },
       true, false, DataFolderResult::Set, ""},
      {"a clamp moved redraws", [](EnvironmentChoice& c, const std::string&) { c.clamps[2] = 800; }, true, false,
       DataFolderResult::Set, ""},
      {"a new sheet size sets the sheet window", [](EnvironmentChoice& c, const std::string&) { c.sheet_width = 1500; },
       true, true, DataFolderResult::Set, ""},
      {"a missing folder is refused", [](EnvironmentChoice& c, const std::string& d) { c.data_folder = d + "/nowhere"; },
       false, false, DataFolderResult::Missing, ""},
      {"an existing folder becomes the data folder",
       [](EnvironmentChoice& c, const std::string& d) { c.data_folder = d + "/data/sub"; }, false, false,
       DataFolderResult::Set, "data/sub"},
      {"a relative folder is taken from the current folder",
       [](EnvironmentChoice& c, const std::string&) { c.data_folder = "data"; }, false, false, DataFolderResult::Set,
       "data"},
      {"a folder beyond the system's limit is refused",
       [](EnvironmentChoice& c, const std::string& d) { c.data_folder = d + "/" + std::string(5000, 'a'); }, false,
       false, DataFolderResult::TooLong, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Every case starts in the test folder. A Set result moves the current folder, and the
    // relative case resolves "data" against whatever the current folder is.
    ASSERT_TRUE(plat::change_dir(dir_.path()));
    core::EnvSettings env = base_env();
    EnvironmentChoice choice = choice_of(env);
    // The data folder is reset to the test folder itself, so a case that does not touch it counts
    // as unchanged and the expected folder is dir_.path().
    choice.data_folder = dir_.path();
    c.change(choice, dir_.path());
    const EnvironmentEffects fx = apply_environment_choice(choice, env);
    EXPECT_EQ(fx.redraw, c.redraw);
    EXPECT_EQ(fx.sheet_changed, c.sheet_changed);
    EXPECT_EQ(fx.folder, c.folder);
    const std::string expected_folder = c.data_folder.empty() ? dir_.path() : in_dir(c.data_folder);
    // A Missing or TooLong folder leaves both folder settings as they were. The other checks show
    // the remaining choices are applied anyway.
    EXPECT_EQ(env.data_folder, expected_folder);
    EXPECT_EQ(env.saved_data_folder, expected_folder);
    EXPECT_EQ(env.online_help, choice.online_help ? 1 : 0);
    EXPECT_EQ(env.sheet_width, choice.sheet_width);
    EXPECT_EQ(env.clamp_positions, choice.clamps);
    if (c.folder == DataFolderResult::Set) {
      EXPECT_EQ(plat::current_dir(), expected_folder);
    }
  }
  EXPECT_NE(data_folder_error_text("/x", DataFolderResult::Missing).find("不存在"), std::string::npos);
  // An error for a 9000-character path is still kept under 400 characters of text, so the path is
  // cut before it is shown.
  EXPECT_LT(data_folder_error_text(std::string(9000, 'a'), DataFolderResult::TooLong).size(), 400u);
}

TEST_F(DialogRulesTest, FolderValidationAndCreation) {
  ASSERT_TRUE(fs::create_directories(in_dir("have")));
  ASSERT_TRUE(fixtures::write_file(in_dir("file"), "x"));
  struct Case {
    const char* caption;
    std::string path;  // "@" stands for the test folder
    std::vector<int> answers;
    // 0 means valid or created, 1 means a malformed path (the box says so), -1 means the user
    // answered No to creating it, and 2 means creation failed.
    int result;
    const char* box;     // a text the last box holds, "" for no box
    const char* created;  // a folder that exists afterwards, relative
    const char* absent;   // a folder that does not
  } cases[] = {
      {"an existing folder", "@/have", {}, 0, "", "have", ""},
      {"the root", "/", {}, 0, "", "", ""},
      {"a relative path is malformed", "have/x", {}, 1, "是無效的資料夾", "", "have/x"},
      {"an empty path is malformed", "", {}, 1, "是無效的資料夾", "", ""},
      {"a path past the system's limit", "@/" + std::string(5000, 'a'), {}, 1, "是無效的資料夾", "", ""},
      {"a name past the system's limit", "@/" + std::string(300, 'b'), {}, 1, "是無效的資料夾", "", ""},
      {"three levels created after Yes", "@/have/one/two/three", {plat::IDYES}, 0, "建立新的資料夾", "have/one/two/three",
       ""},
      {"No creates nothing", "@/have/no/more", {plat::IDNO}, -1, "建立新的資料夾", "", "have/no"},
      {"a file in the way", "@/file/sub", {plat::IDYES}, 2, "無法建立資料夾", "", "file/sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Boxes are cleared for each case, and the scripted answers feed Yes or No to the create
    // question in order.
    ui_.boxes.clear();
    ui_.box_answers = c.answers;
    std::string path = c.path;
    if (!path.empty() && path[0] == '@') path = dir_.path() + path.substr(1);
    EXPECT_EQ(validate_folder_path(path), c.result);
    if (*c.box) {
      ASSERT_FALSE(ui_.boxes.empty());
      EXPECT_NE(ui_.boxes.back().text.find(c.box), std::string::npos) << ui_.boxes.back().text;
      EXPECT_LT(ui_.boxes.back().text.size(), 400u) << "the box shows a cut path";
    } else {
      EXPECT_TRUE(ui_.boxes.empty());
    }
    // For Yes all three missing levels are created. For No the first missing level, have/no, must
    // still be absent.
    if (*c.created) {
      EXPECT_TRUE(plat::dir_exists(in_dir(c.created)));
    }
    if (*c.absent) {
      EXPECT_FALSE(plat::dir_exists(in_dir(c.absent)));
    }
  }
  // Check mode never creates.
  EXPECT_EQ(create_folder_path(in_dir("check/only"), true), 0);
  EXPECT_FALSE(plat::dir_exists(in_dir("check")));
}

TEST_F(DialogRulesTest, FolderNamesAndJoins) {
  struct Case {
    const char* name;
    int ok;
  } names[] = {{"data", 1}, {"", 0}, {" data", 0}, {"data.", 0}, {"\tx", 0}, {"a*b", 0},
               {"a/b", 0},  {"a:b", 0}, {"a|b", 0}, {"a\\b", 0}, {"資料", 1}, {"a.b", 1}};
  for (const Case& c : names) EXPECT_EQ(check_folder_name(c.name), c.ok) << c.name;
  std::string folder = "/";
  // join_path appends with a single separator even after the root. On an empty folder it returns 1
  // and leaves the string empty.
  EXPECT_EQ(join_path(folder, "x"), 0);
  EXPECT_EQ(folder, "/x");
  EXPECT_EQ(join_path(folder, "y"), 0);
  EXPECT_EQ(folder, "/x/y");
  std::string empty;
  EXPECT_EQ(join_path(empty, "y"), 1);
  EXPECT_EQ(empty, "");
}

TEST_F(DialogRulesTest, ColourPaletteAndOk) {
  // The frame is 84 by 164, and the cells fill it after a 2-pixel border. Index i sits in column i
  // / 8 and row i % 8, so index 7 is at top 2 + 7 × 20 = 142 and index 8 starts the second column
  // at left 42.
  const plat::IRect frame{0, 0, 84, 164};
  // Cells of 40 x 20 inside the 2-pixel border, two columns of eight.
  EXPECT_EQ(palette_cell(frame, 0), (plat::IRect{2, 2, 42, 22}));
  EXPECT_EQ(palette_cell(frame, 7), (plat::IRect{2, 142, 42, 162}));
  EXPECT_EQ(palette_cell(frame, 8), (plat::IRect{42, 2, 82, 22}));
  // Each cell's centre maps back to its own index, for all 16 cells.
  for (int i = 0; i < 16; ++i) {
    const plat::IRect c = palette_cell(frame, i);
    EXPECT_EQ(palette_index_at(frame, c.left + c.width() / 2, c.top + c.height() / 2), i);
  }
  // x = 84 lies at the frame's right edge, just outside the cells, and x = -1 lies left of them.
  // Both give -1.
  EXPECT_EQ(palette_index_at(frame, 84, 10), -1);
  EXPECT_EQ(palette_index_at(frame, -1, 10), -1);

  core::EnvSettings env;
  // Every colour slot gets a different grey, so a slot read from the wrong place would not match.
  for (int i = 0; i < core::kColourCount; ++i) env.colours[static_cast<std::size_t>(i)] = plat::rgb(i, i, i);
  GraphicColourValues v = graphic_colour_values(env);
  EXPECT_EQ(v.colours[0], env.colours[core::kColourToolPath]);
  EXPECT_FALSE(v.changed);

  // Only the on-line selection moved: nothing changes.
  plat::Color view_background = 0x123456;
  // Values that were never changed produce no effects, and the background colour passed by
  // reference stays as it was.
  ColourEffects fx = apply_graphic_colours(v, env, view_background);
  EXPECT_FALSE(fx.redraw);
  EXPECT_FALSE(fx.work_area_changed);
  EXPECT_EQ(view_background, 0x123456u);

  // The work area takes palette colour 15, the graphic colour is picked equal to it.
  v.selected = 15;
  // take_palette_colour gives the selected palette colour 15 to button 6 and then to button 7,
  // which are the work area and the graphic colour, and sets changed.
  take_palette_colour(v, 6);
  take_palette_colour(v, 7);
  EXPECT_TRUE(v.changed);
  const plat::Color white = core::color_index_to_rgb(15);
  fx = apply_graphic_colours(v, env, view_background);
  EXPECT_TRUE(fx.redraw);
  EXPECT_TRUE(fx.work_area_changed);
  EXPECT_EQ(env.colours[core::kColourWorkArea], white);
  EXPECT_EQ(view_background, white);
  // The XOR colour is the complement of the work area in the low 24 bits. For the work-area colour
  // used here that is 0, so the graphic colour is moved to that same value rather than left equal
  // to the background.
  EXPECT_EQ(env.xor_colour, ~white & 0xFFFFFFu);
  // The graphic colour stays visible: it takes the XOR colour, as after the first paint.
  EXPECT_EQ(env.colours[core::kColourGraphic], env.xor_colour);
  // The kept palette index still holds its reset value of 0, so apply_graphic_colours does not
  // store the selection. The dialog window test shows the run function storing it.
  EXPECT_EQ(kept_palette_index(), 0) << "the rules leave the kept selection to the window";
}

TEST_F(DialogRulesTest, FunctionKeysAndVersion) {
  // There is one line for each of the 12 function keys, each starting with the key name.
  const std::vector<std::string> lines = function_key_lines();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "F1: 指令說明");
  EXPECT_EQ(lines[5], "F6: 前次觀察") << "F6 goes back to the previous view";
  EXPECT_EQ(lines[11], "F12: 減慢模擬速度");
  EXPECT_EQ(version_line(), "Simulation Version 2.1.03(2007-11-1)");
}

}  // namespace
}  // namespace sim
