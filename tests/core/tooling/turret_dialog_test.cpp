// Turret dialog rules: row texts, display orders, Edit, Clear, tool parameters, Load and the report.
#include "core/tooling/turret_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "tests/support/home_folder_test.h"

namespace {

namespace fs = std::filesystem;
using test_support::box_texts;

// A null list gives an empty vector.
std::vector<std::string> texts(const core::ToolTextList* list) {
  std::vector<std::string> out;
  for (const core::ToolTextNode* n = list ? list->first : nullptr; n; n = n->next) out.push_back(n->text);
  return out;
}

std::vector<std::string> names(const core::ToolList& list) {
  std::vector<std::string> out;
  for (const core::ToolRecord* t = list.first; t; t = t->next) out.push_back(t->name);
  return out;
}

class TurretDialog : public test_support::HomeFolderTest {
 protected:
  TurretDialog() : HomeFolderTest("turret_dialog_") {}
  // The message table is loaded so message boxes carry their real texts. The tol folder is set to
  // a fresh folder under the test home, so the file tests read and write only there.
  void SetUp() override {
    HomeFolderTest::SetUp();
    core::load_message_table();
    fs::create_directory(home_ + "/tol");
    core::env_settings().tol_folder = home_ + "/tol";
    ASSERT_EQ(core::create_tool_lists(), 1);
  }
  core::ToolList& turret() { return *core::turret_list(); }
  // Appends a tool: name, type text, size letter, length, width.
  core::ToolRecord& add(const std::string& name, const std::string& type, const std::string& size, double length,
                        double width = 0) {
    core::ToolRecord* t = core::new_tool_record();
    core::set_tool_name(*t, name);
    core::set_tool_type_text(*t, type);
    core::set_tool_size_text(*t, size);
    t->length = length;
    t->width = width;
    // Auto-index off is set on every added tool, so its rows show a blank auto-index column unless
    // a test replaces the flags.
    t->flags = core::kToolAutoIndexOff;
    core::append_tool(turret(), t);
    return *t;
  }
  static void add_line(core::ToolTextList& list, const std::string& text) {
    core::ToolTextNode* n = core::new_tool_text();
    core::set_tool_text(*n, text);
    core::append_tool_text(list, n);
  }
  // Replaces the global range table with one entry per key, each with minimum 0 and the given
  // maximum.
  void set_ranges(std::initializer_list<std::pair<const char*, double>> ranges) {
    core::StationRangeTable& table = core::station_range_table();
    table.count = 0;
    for (const auto& [key, max] : ranges) table.entries[static_cast<std::size_t>(table.count++)] = {key, 0.0, max};
  }
  plat::ScopedScriptedUi ui_;
};

TEST_F(TurretDialog, RowTextsShowMarkersFlagsAndFirstStartLine) {
  core::ToolRecord& t = add("12", "RE", "B", 20, 10);
  t.radius = 1.5;
  t.angle = 90;
  t.clearance = 0.25;
  add_line(*t.start_lines, "M12");
  add_line(*t.start_lines, "M13");
  // This duplicate in the used list drives the '+' marker. Renaming it to 99 hides it from the
  // name match without removing it.
  core::ToolRecord* used = core::dup_tool(t);
  core::append_tool(*core::used_tool_list(), used);

  struct Case {
    const char* caption;
    std::uint8_t flags;
    bool in_used_list;
    std::array<std::string, 12> row;
  };
  // Columns are: markers and name padded to 5, type, size, length, width, radius, angle prefixed
  // with A, clearance, auto-index, key, air blow, and only the first start line. '+' marks a tool
  // named in the used list and '*' a selected one. Auto-index shows " Y" only when its off flag is
  // clear.
  const Case cases[] = {
      {"auto-index off, nothing else", core::kToolAutoIndexOff, false,
       {"   12", "RE", "B", "20.00", "10.00", "1.50", "A90.00", "0.25", "", "", "", "M12"}},
      {"used, selected, keyed, air, auto-index on", core::kToolSelect | core::kToolKeyed | core::kToolAirBlow, true,
       {"+* 12", "RE", "B", "20.00", "10.00", "1.50", "A90.00", "0.25", " Y", " K", " Y", "M12"}},
  };
  for (const Case& c : cases) {
    t.flags = c.flags;
    core::set_tool_name(*used, c.in_used_list ? "12" : "99");
    EXPECT_EQ(core::turret_row_texts(t, core::used_tool_list()), c.row) << c.caption;
  }
  // row_tool_name strips the marker prefix and padding to recover the name.
  EXPECT_EQ(core::row_tool_name("+* 12"), "12");
}

TEST_F(TurretDialog, DisplayOrdersKeepTurretOrderForEqualTools) {
  set_ranges({{"A", 12.7}, {"B", 31.7}});
  add("1", "RE", "B", 20, 10);
  add("2", "", "A", 0);
  add("3", "RO", "B", 20);
  add("4", "RO", "A", 10);
  add("5", "", "A", 0);
  add("6", "RO", "A", 5);
  add("7", "RE", "A", 8, 4);
  struct Case {
    int mode;
    std::vector<std::string> order;
  };
  // By type: RO tools 6 (A, 5), 4 (A, 10) and 3 (B, 20), then RE 7 (A) and 1 (B), then shapeless 2
  // and 5. By station: letter A gives shapeless 2 and 5 first, then RO 6 and 4 by length, then RE
  // 7; letter B gives RO 3 before RE 1.
  const Case cases[] = {
      {core::kSortTurretOrder, {"1", "2", "3", "4", "5", "6", "7"}},
      // Code, then size letter, then length; shapeless tools last in turret order.
      {core::kSortByType, {"6", "4", "3", "7", "1", "2", "5"}},
      // Station letter, then (for the same letter) code and length.
      {core::kSortByStation, {"2", "5", "6", "4", "7", "3", "1"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(core::build_display_list(turret(), *core::display_list(), c.mode), 1);
    EXPECT_EQ(names(*core::display_list()), c.order) << "mode " << c.mode;
    // Building a display order must not reorder the turret itself.
    EXPECT_EQ(names(turret()), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  }
}

TEST_F(TurretDialog, MarkMovesToOneTool) {
  add("1", "RO", "A", 5);
  add("2", "RO", "A", 6);
  ASSERT_NE(core::mark_tool("1"), nullptr);
  // Marking the second tool moves the mark off the first, so only one record carries it.
  ASSERT_NE(core::mark_tool("2"), nullptr);
  EXPECT_EQ(core::marked_tool_index(&turret()), 1);
  EXPECT_FALSE(core::tool_at(&turret(), 0)->flags & core::kToolDialogMark);
  // An unknown name returns null and leaves the existing mark where it was.
  EXPECT_EQ(core::mark_tool("9"), nullptr);
  EXPECT_EQ(core::marked_tool_index(&turret()), 1);
}

TEST_F(TurretDialog, EditAppliesKeyAndStationRules) {
  struct Case {
    const char* caption;
    bool keyed;
    bool ranges;
    core::ToolShapeChoice choice;
    int result;
    std::string message;
    int code;
    std::string type;
    double length, width, radius, angle;
  };
  const std::string too_big = "尺寸太大超出範圍";
  const std::string no_key = "沒有鍵,只能設定 RO 型式";
  // Every case starts from an SQ tool of 5 by 5 at 45 degrees in station A (maximum 12.7). A
  // rejected choice returns 0, shows one box and leaves those values unchanged.
  const Case cases[] = {
      {"RO into station A", false, true, {core::kShapeRO, 10, 0, 0, 0, ""}, 1, "", core::kShapeRO, "RO", 10, 0, 0, 0},
      {"RO too big for A", false, true, {core::kShapeRO, 12.71, 0, 0, 0, ""}, 0, too_big, core::kShapeSQ, "SQ", 5, 5, 0, 45},
      {"RE without key", false, true, {core::kShapeRE, 8, 4, 0, 0, ""}, 0, no_key, core::kShapeSQ, "SQ", 5, 5, 0, 45},
      {"RE keyed, diagonal 10 fits", true, true, {core::kShapeRE, 8, 6, 0, 30, ""}, 1, "", core::kShapeRE, "RE", 8, 6, 0, 30},
      {"RE keyed, no range table", true, false, {core::kShapeRE, 8, 6, 0, 30, ""}, 0, too_big, core::kShapeSQ, "SQ", 5, 5, 0, 45},
      {"special shape always fits", true, false, {core::kShapeSP, 40, 30, 0, 15, "FLAG1"}, 1, "", core::kShapeSP, "FLAG1", 40, 30, 0, 15},
      {"CP without sizes", true, true, {core::kShapeCP, 0, 0, 0, 0, ""}, 1, "", core::kShapeCP, "CP", 0, 0, 0, 0},
      {"RO of length 0 has no shape", false, true, {core::kShapeRO, 0, 0, 0, 0, ""}, 1, "", core::kShapeNone, "", 0, 0, 0, 0},
  };
  // Worked cases: keyed RE 8 by 6 has diagonal 10, under 12.7, so it fits. Without the key only RO
  // is allowed. With no range table even that keyed RE is refused as too big. SP fits without a
  // table and takes its text from the choice. RO of length 0 leaves the tool shapeless with an
  // empty type.
  for (const Case& c : cases) {
    turret().clear();
    set_ranges({{"A", 12.7}});
    // Emptying the table after set_ranges gives a station setup with no ranges at all.
    if (!c.ranges) core::station_range_table().count = 0;
    core::ToolRecord& t = add("1", "SQ", "A", 5, 5);
    t.angle = 45;
    if (c.keyed) t.flags |= core::kToolKeyed;
    ui_.boxes.clear();
    EXPECT_EQ(core::apply_tool_shape(t, c.choice), c.result) << c.caption;
    EXPECT_EQ(box_texts(ui_), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.caption;
    EXPECT_EQ(t.shape_code, c.code) << c.caption;
    EXPECT_EQ(t.type_text, c.type) << c.caption;
    // The stored type text must map back to the stored code; for SP the free text maps to 11.
    EXPECT_EQ(core::shape_code_of(t.type_text), c.code == core::kShapeSP ? 11 : c.code) << c.caption;
    EXPECT_DOUBLE_EQ(t.length, c.length) << c.caption;
    EXPECT_DOUBLE_EQ(t.width, c.width) << c.caption;
    EXPECT_DOUBLE_EQ(t.radius, c.radius) << c.caption;
    EXPECT_DOUBLE_EQ(t.angle, c.angle) << c.caption;
  }
}

TEST_F(TurretDialog, ClearKeepsNameSizeAndOtherBits) {
  core::ToolRecord& t = add("7", "RR", "C", 30, 20);
  t.radius = 2;
  t.clearance = 0.3;
  t.flags = core::kToolKeyed | core::kToolAirBlow | core::kToolSelect | core::kToolDialogMark | 0x20;
  t.colour = 0x123456;
  add_line(*t.start_lines, "M12");
  add_line(*t.end_lines, "M13");
  // clear_tool zeroes the shape, the numbers and both line lists. It keeps the name, size letter,
  // colour, and the key, dialog-mark and 0x20 bits; air blow and select are cleared.
  core::clear_tool(t);
  EXPECT_EQ(t.name, "7");
  EXPECT_EQ(t.size_text, "C");
  EXPECT_EQ(t.type_text, "");
  EXPECT_EQ(t.shape_code, 0);
  EXPECT_EQ(t.length + t.width + t.radius + t.angle + t.clearance, 0.0);
  EXPECT_EQ(t.flags, core::kToolKeyed | core::kToolDialogMark | 0x20);
  EXPECT_EQ(t.colour, 0x123456u);
  EXPECT_EQ(t.start_lines->count + t.end_lines->count, 0);
}

TEST_F(TurretDialog, ToolParametersValidateBeforeChangingTheLists) {
  core::ToolRecord& t = add("1", "RO", "A", 5);
  t.clearance = 0.15;
  add_line(*t.start_lines, "M12");
  add_line(*t.end_lines, "M13");
  // tool_param_values renders the record for the dialog, with clearance 0.15 shown as "0.15".
  const core::ToolParamValues shown = core::tool_param_values(t);
  EXPECT_EQ(shown.start_lines, "M12");
  EXPECT_EQ(shown.clearance, "0.15");

  struct Case {
    const char* caption;
    core::ToolParamValues values;
    int result;
    std::vector<std::string> start, end;
    double clearance;
  };
  const std::string long_line(50, 'M');
  // A clearance that is not wholly a number, or is blank, is rejected before either line list
  // changes. In the accepted case, CRLF and LF both split lines, the empty line is dropped, the
  // 50-character line is cut to 39, the empty end text empties the end lines, and the spaces
  // around 0.25 are accepted.
  const Case cases[] = {
      {"clearance no number: nothing changes", {"M20\r\nM21", "M22", "0.2x"}, 0, {"M12"}, {"M13"}, 0.15},
      {"empty clearance: nothing changes", {"M20", "", "  "}, 0, {"M12"}, {"M13"}, 0.15},
      {"lines replaced, empty lines dropped, long cut to 39",
       {"M20\r\n\r\nM21\n" + long_line, "", " 0.25 "}, 1, {"M20", "M21", long_line.substr(0, 39)}, {}, 0.25},
  };
  for (const Case& c : cases) {
    ui_.boxes.clear();
    EXPECT_EQ(core::apply_tool_params(t, c.values), c.result) << c.caption;
    EXPECT_EQ(texts(t.start_lines.get()), c.start) << c.caption;
    EXPECT_EQ(texts(t.end_lines.get()), c.end) << c.caption;
    EXPECT_DOUBLE_EQ(t.clearance, c.clearance) << c.caption;
    // A rejected case shows exactly one message box; success shows none.
    EXPECT_EQ(ui_.boxes.size(), c.result ? 0u : 1u) << c.caption;
  }
}

TEST_F(TurretDialog, LoadFailureKeepsTheTurretAndSuccessRewritesTheCurrentFile) {
  put("tol/vexlor.tol", "/VEXLOR-PUNCH-100/OLD\r\nname=1\r\ntype=RO\r\nsize=A\r\n");
  // The current file is read first, so a failed load has a turret, a name and a file to preserve.
  ASSERT_EQ(core::read_tol_file(core::current_tol_path()), 1);
  const std::string before = get("tol/vexlor.tol");

  // A missing file shows one box holding the unreadable-file message and changes nothing: the
  // turret, its name, the set-aside list and the current file's bytes all stay as before.
  EXPECT_EQ(core::load_turret_file(home_ + "/tol/missing.tol"), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_NE(ui_.boxes[0].text.find("檔案無法讀取"), std::string::npos);
  EXPECT_EQ(names(turret()), std::vector<std::string>{"1"});
  EXPECT_EQ(core::turret_name(), "OLD");
  EXPECT_EQ(core::set_aside_list()->count, 0);
  EXPECT_EQ(get("tol/vexlor.tol"), before);

  put("tol/t24.tol", "/VEXLOR-PUNCH-100/T24\r\nname=5\r\ntype=SQ\r\nsize=B\r\nname=6\r\n");
  // A successful load replaces the turret with the file's tools, takes the name from the header
  // line and rewrites the current tol file with that header.
  EXPECT_EQ(core::load_turret_file(home_ + "/tol/t24.tol"), 1);
  EXPECT_EQ(names(turret()), (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(core::turret_name(), "T24");
  EXPECT_EQ(core::set_aside_list()->count, 0);
  EXPECT_EQ(get("tol/vexlor.tol").substr(0, 23), "/VEXLOR-PUNCH-100/T24\r\n");

  // Saving to another path writes a header whose name is that file's stem, "copy".
  EXPECT_EQ(core::save_turret_file(home_ + "/tol/copy.tol"), 1);
  EXPECT_EQ(get("tol/copy.tol").substr(0, 24), "/VEXLOR-PUNCH-100/copy\r\n");
}

TEST_F(TurretDialog, ReportColumnsAlignByDisplayWidthAndStayInside) {
  core::ToolRecord& a = add("1", "RO", "A", 10);
  a.clearance = 0.15;
  a.flags = core::kToolSelect | core::kToolAirBlow;  // auto-index on
  add_line(*a.start_lines, "M12");
  add_line(*a.start_lines, "M13");
  core::ToolRecord& b = add("22", "RR", "B", 30, 20);
  b.radius = 2.5;
  b.angle = 90;
  b.flags |= core::kToolKeyed;
  add_line(*b.start_lines, "M100 P12345678901234567890");
  // A special shape with a Chinese name longer than its column, and an M-code line in Chinese.
  core::ToolRecord& c = add("333", plat::utf8_to_cp950("特殊模具A"), "D", 1234.5, 1000000);
  c.angle = -180;
  add_line(*c.start_lines, plat::utf8_to_cp950("換刀確認吹氣程序"));
  add("4", "", "A", 0);

  // The range 0 to 99 covers every tool. Numbers keep two decimals until the column is too narrow:
  // 1234.5 and -180.0 drop a decimal, and 1000000 becomes ######. The Chinese type and M-code
  // texts are cut at a whole character to fit their column and the line width. Row 4 ends after
  // its clearance, because its later columns are blank.
  const std::vector<std::string> lines = core::turret_report_lines(turret(), "T24", 0, 99);
  const std::vector<std::string> expected = {
      "------------------------------ 刀塔名稱: T24 ------------------------------",
      " 名稱  類別  大小   長度   寬度   半徑   角度  間隙  自轉  鍵  吹氣  M碼",
      "*1     RO    A     10.00   0.00   0.00   0.00  0.15     Y         Y  M12",
      " 22    RR    B     30.00  20.00   2.50  90.00  0.00         K        M100 P12345",
      " 333   特殊  D    1234.5 ######   0.00 -180.0  0.00                  換刀確認吹",
      " 4           A      0.00   0.00   0.00   0.00  0.00",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    // The header line is left out of the width check.
    if (i > 0) {
      EXPECT_LE(core::display_width(lines[i]), core::kReportLineWidth) << "line " << i;
    }
  }
  // The page range: tools 1..2 only.
  const std::vector<std::string> page = core::turret_report_lines(turret(), "T24", 1, 3);
  // The result is two header lines plus rows for the tools at positions 1 and 2, so the range end
  // 3 is exclusive.
  ASSERT_EQ(page.size(), 4u);
  EXPECT_EQ(page[2].substr(0, 4), " 22 ");
  EXPECT_EQ(page[3].substr(0, 5), " 333 ");
}

}  // namespace
