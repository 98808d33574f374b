// Die library and tool shape dialog rules: fields per shape button, the tool shape OK, the Enter
// walk, Add, Delete, special-shape choice, Load and Save.
#include "core/tooling/die_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/messages/messages.h"
#include "core/tooling/die_library.h"
#include "core/tooling/special_shapes.h"
#include "platform/ui.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;
using core::AddStep;
using core::ShapeDialogKind;

// Fixture that, after the home-folder setup, loads the message table and creates the die and tool
// lists. create_tool_lists must return 1 or the test stops. ui_ collects message boxes in boxes,
// which the tests count and read.
class DieDialogs : public test_support::HomeFolderTest {
 protected:
  DieDialogs() : HomeFolderTest("die_dialogs_") {}
  void SetUp() override {
    HomeFolderTest::SetUp();
    core::load_message_table();
    core::create_die_lists();
    ASSERT_EQ(core::create_tool_lists(), 1);
  }
  // Appends a special shape with only a name, width and height to the special-shape list.
  void add_shape(const std::string& name, double width, double height) {
    auto shape = core::new_shape_head();
    core::set_special_shape_name(*shape, name);
    shape->width = width;
    shape->height = height;
    core::append_shape_head(core::special_shapes(), std::move(shape));
  }
  // Joins the first two columns of each row with a blank. kShapeSP lists the special shapes and
  // any other code lists that shape's dies, so a square die of 10 shows as "SQ 10.00".
  std::vector<std::string> row_names(int code) {
    std::vector<std::string> out;
    const auto rows = code == core::kShapeSP ? core::special_shape_list_rows() : core::die_list_rows(code);
    for (const auto& row : rows) out.push_back(row[0] + " " + row[1]);
    return out;
  }
  plat::ScopedScriptedUi ui_;
};

TEST_F(DieDialogs, ShapeButtonsShowRememberedValuesAndEnableTheShapesFields) {
  // Codes 1 to 11 remember X 10, Y 20, R 3 and A 45, so each expected field shows which remembered
  // value a button copies in. A field the shape does not use shows 0.
  for (int code = 1; code <= 11; ++code) core::shape_dialog_state().remembered[code] = {10, 20, 3, 45};
  struct Case {
    int code;
    std::array<const char*, 4> die_library;  // shown text, "-" marks a disabled field
    std::array<const char*, 4> tool_shape;
  };
  // "x" is the text and enabled; "x-" the text and disabled.
  const Case cases[] = {
      {core::kShapeRO, {"10", "0-", "0-", "0-"}, {"10", "0-", "0-", "0-"}},
      {core::kShapeSQ, {"10", "0-", "0-", "45"}, {"10", "0-", "0-", "45"}},
      {core::kShapeRE, {"10", "20", "0-", "45"}, {"10", "20", "0-", "45"}},
      {core::kShapeRR, {"10", "20", "3", "45"}, {"10", "20", "3", "45"}},
      {core::kShapeTR, {"10", "20", "0-", "0-"}, {"10", "20", "0-", "0"}},
      {core::kShapeCR, {"10", "0-", "3", "0-"}, {"10", "0-", "3", "0"}},
      {core::kShapeCP, {"0-", "0-", "0-", "0-"}, {"0-", "0-", "0-", "0-"}},
      {core::kShapeSP, {"0-", "0-", "0-", "0-"}, {"0-", "0-", "0-", "45"}},
  };
  // The two dialog kinds differ only in the angle field. The tool shape dialog enables it for TR,
  // CR and SP, where the die library keeps it disabled, and for SP it shows 45.
  for (const Case& c : cases) {
    for (const auto& [kind, expected] : {std::pair{ShapeDialogKind::DieLibrary, c.die_library},
                                         std::pair{ShapeDialogKind::ToolShape, c.tool_shape}}) {
      const auto fields = core::shape_button_fields(c.code, kind);
      for (std::size_t i = 0; i < 4; ++i) {
        std::string want = expected[i];
        // A trailing '-' in the expectation marks the field as disabled and is stripped before the
        // text is compared.
        const bool enabled = want.back() != '-';
        if (!enabled) want.pop_back();
        EXPECT_EQ(fields[i].text, want) << "code " << c.code << " field " << i;
        EXPECT_EQ(fields[i].enabled, enabled) << "code " << c.code << " field " << i;
      }
    }
  }
}

TEST_F(DieDialogs, ToolShapeOkTakesOnlyTheShapesValuesAndRemembersThem) {
  // OK with RE keeps X, Y and A but stores R as 0, because RE uses no radius. shape_index becomes
  // the code minus one, and the die library buttons then show these values as RE's remembered
  // ones.
  EXPECT_EQ(core::tool_shape_ok(core::kShapeRE, {"20", "10", "5", "30"}), 1);
  const core::ShapeDialogState& s = core::shape_dialog_state();
  EXPECT_EQ(s.current, (std::array<double, 4>{20, 10, 0, 30}));
  EXPECT_EQ(s.shape_index, core::kShapeRE - 1);
  const auto fields = core::shape_button_fields(core::kShapeRE, ShapeDialogKind::DieLibrary);
  EXPECT_EQ(fields[0].text + "," + fields[1].text + "," + fields[2].text + "," + fields[3].text, "20,10,0,30");

  // A field that is no number refuses OK and keeps everything.
  EXPECT_EQ(core::tool_shape_ok(core::kShapeCR, {"8", "0", "x", "0"}), 0);
  // The refused OK shows exactly one box, and current and shape_index still hold the RE values.
  EXPECT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(s.current, (std::array<double, 4>{20, 10, 0, 30}));
  EXPECT_EQ(s.shape_index, core::kShapeRE - 1);

  // CP uses no field, so all four stored values become 0 even though the fields held numbers.
  EXPECT_EQ(core::tool_shape_ok(core::kShapeCP, {"8", "9", "1", "2"}), 1);
  EXPECT_EQ(s.current, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(core::shape_index_for_tool(core::kShapeNone), 0);
  EXPECT_EQ(core::shape_index_for_tool(core::kShapeSP), 10);
}

// Field 0 means no field yet; 1 to 4 are X, Y, R and A. Enter moves to the next field the shape
// uses, or adds once the last one is left, so SQ goes X, A, Add. For RO, Enter from Y, R or A
// returns to X; CP and SP do nothing.
TEST_F(DieDialogs, EnterWalksThroughTheFieldsTheShapeUses) {
  struct Case {
    int code;
    std::array<AddStep, 5> from;  // no field yet, X, Y, R, A
  };
  using S = AddStep;
  const Case cases[] = {
      {core::kShapeRO, {S::FocusX, S::Add, S::FocusX, S::FocusX, S::FocusX}},
      {core::kShapeSQ, {S::FocusX, S::FocusA, S::Add, S::Add, S::Add}},
      {core::kShapeOB, {S::FocusX, S::FocusY, S::FocusA, S::Add, S::Add}},
      {core::kShapeRR, {S::FocusX, S::FocusY, S::FocusR, S::FocusA, S::Add}},
      {core::kShapeTR, {S::FocusX, S::FocusY, S::Add, S::Add, S::Add}},
      {core::kShapeCR, {S::FocusX, S::FocusR, S::Add, S::Add, S::Add}},
      {core::kShapeCP, {S::Nothing, S::Nothing, S::Nothing, S::Nothing, S::Nothing}},
      {core::kShapeSP, {S::Nothing, S::Nothing, S::Nothing, S::Nothing, S::Nothing}},
  };
  for (const Case& c : cases)
    for (int field = 0; field <= 4; ++field)
      EXPECT_EQ(core::die_add_step(c.code, field), c.from[static_cast<std::size_t>(field)])
          << "code " << c.code << " from field " << field;
}

// Each field is read as a number, and text that is no number reads 0. CP is refused, and none of
// these calls shows a box. SQ 20 with other Y and R counts as a duplicate of SQ 20, so for SQ only
// size and angle decide.
TEST_F(DieDialogs, AddSortsDropsDuplicatesAndDeleteRemovesTheRowsDie) {
  EXPECT_EQ(core::add_die(core::kShapeSQ, {"20", "0", "0", "0"}), core::kDieInserted);
  EXPECT_EQ(core::add_die(core::kShapeSQ, {"10", "0", "0", "45"}), core::kDieInserted);
  EXPECT_EQ(core::add_die(core::kShapeSQ, {"20", "7", "7", "0"}), core::kDieDuplicate);
  EXPECT_EQ(core::add_die(core::kShapeRO, {"abc", "0", "0", "0"}), core::kDieInserted);  // no number reads 0
  EXPECT_EQ(core::add_die(core::kShapeCP, {"5", "0", "0", "0"}), core::kDieRefused);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(row_names(core::kShapeSQ), (std::vector<std::string>{"SQ 10.00", "SQ 20.00"}));
  EXPECT_EQ(row_names(core::kShapeRO), (std::vector<std::string>{"RO 0.00"}));
  EXPECT_TRUE(core::die_list_rows(core::kShapeCP).empty());
  EXPECT_TRUE(core::die_list_rows(core::kShapeSP).empty());
  // die_of_shape_at counts rows within one shape's dies. Row 1 of SQ is the 20 die, and row 2 lies
  // past the end.
  EXPECT_EQ(core::die_of_shape_at(core::kShapeSQ, 1)->x, 20);
  EXPECT_EQ(core::die_of_shape_at(core::kShapeSQ, 2), nullptr);

  // Deleting row 1 removes SQ 20, and a second delete of row 1 then finds no row and returns 0. SQ
  // 10 and RO 0 remain, so the count is 2.
  EXPECT_EQ(core::delete_shape_row(core::kShapeSQ, 1), 1);
  EXPECT_EQ(row_names(core::kShapeSQ), (std::vector<std::string>{"SQ 10.00"}));
  EXPECT_EQ(core::delete_shape_row(core::kShapeSQ, 1), 0);
  EXPECT_EQ(core::die_library()->count, 2);
}

// A special shape named as a turret tool's type text cannot be deleted: the call returns 0 and
// shows one fixed message. The shape no tool names is removed. Rows follow the list's order.
TEST_F(DieDialogs, SpecialShapesDeleteOnlyWhenNoToolNamesThem) {
  add_shape("FLAG1", 40, 30);
  add_shape("LOUVER", 60, 10);
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_type_text(*t, "LOUVER");
  core::append_tool(*core::turret_list(), t);
  EXPECT_EQ(row_names(core::kShapeSP), (std::vector<std::string>{"FLAG1 40.00", "LOUVER 60.00"}));
  EXPECT_EQ(core::special_shape_list_rows()[1][3], "0.0");

  EXPECT_EQ(core::delete_shape_row(core::kShapeSP, 1), 0);
  EXPECT_EQ(test_support::box_texts(ui_), std::vector<std::string>{"模具已被使用,不能刪除"});
  EXPECT_EQ(core::delete_shape_row(core::kShapeSP, 0), 1);
  EXPECT_EQ(row_names(core::kShapeSP), (std::vector<std::string>{"LOUVER 60.00"}));
}

// In the tool shape dialog a 16-character name is refused with one box and the previous current
// name stays, while 15 characters are accepted. The die library kind accepts the longer name.
TEST_F(DieDialogs, ToolShapeDialogRefusesNamesATypeTextCannotKeep) {
  const std::string fifteen(15, 'S'), sixteen(16, 'S');
  struct Case {
    std::string name;
    ShapeDialogKind kind;
    int result;
    std::string current;  // the current name afterwards
  };
  const Case cases[] = {
      {fifteen, ShapeDialogKind::ToolShape, 1, fifteen},
      {sixteen, ShapeDialogKind::ToolShape, 0, fifteen},
      // The die library lists and deletes shapes; it fits no tool.
      {sixteen, ShapeDialogKind::DieLibrary, 1, sixteen},
  };
  for (const Case& c : cases) {
    // Boxes are cleared per case so each case counts only its own message.
    ui_.boxes.clear();
    EXPECT_EQ(core::choose_special_shape(c.name, c.kind), c.result) << c.name;
    EXPECT_EQ(ui_.boxes.size(), c.result ? 0u : 1u) << c.name;
    EXPECT_EQ(core::current_special_shape_name(), c.current) << c.name;
  }
}

// Saving writes punch.shp, one line per die with three decimals and CRLF, and also creates
// special.shp. Reloading reads both back and replaces the dies in memory.
TEST_F(DieDialogs, LoadAndSaveGoThroughTheFilesAndKeepShapesWhenTheirFileIsBad) {
  add_shape("FLAG1", 40, 30);
  ASSERT_EQ(core::add_die(core::kShapeRO, {"10", "0", "0", "0"}), core::kDieInserted);
  EXPECT_EQ(core::save_die_libraries(), 1);
  EXPECT_EQ(get("punch.shp"), "RO,10.000,0.000,0.000,0.000\r\n");
  ASSERT_TRUE(fs::exists(home_ + "/special.shp"));

  // Load reads both again: the die added since is gone, the shape comes back from its file.
  ASSERT_EQ(core::add_die(core::kShapeRO, {"12", "0", "0", "0"}), core::kDieInserted);
  core::reload_die_libraries();
  EXPECT_EQ(row_names(core::kShapeRO), (std::vector<std::string>{"RO 10.00"}));
  EXPECT_EQ(row_names(core::kShapeSP), (std::vector<std::string>{"FLAG1 40.00"}));

  // A damaged "special.shp" is reported and the shapes in memory stay, so Save cannot lose them.
  put("special.shp", "garbage");
  // A damaged special.shp shows at least one box on reload, while the shapes in memory stay as
  // they were.
  ui_.boxes.clear();
  core::reload_die_libraries();
  EXPECT_FALSE(ui_.boxes.empty());
  EXPECT_EQ(row_names(core::kShapeSP), (std::vector<std::string>{"FLAG1 40.00"}));

  // A save that cannot write "punch.shp" says so and keeps the old file.
  fs::remove(home_ + "/special.shp");
  fs::create_directory(home_ + "/special.shp");
  ui_.boxes.clear();
  EXPECT_EQ(core::save_die_libraries(), 0);
  EXPECT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("檔案無法寫入"), std::string::npos);
  EXPECT_EQ(get("punch.shp"), "RO,10.000,0.000,0.000,0.000\r\n");
}

}  // namespace
