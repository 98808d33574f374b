// Arc sweep, length and box, the text helpers, the folder test, the boxes and the cursors.
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "nesting/engine/geometry/arc_geometry.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "tests/nesting/engine/nest_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using nest_test::NestTest;
constexpr double kPi = std::numbers::pi;

// Arc ends and centre with a direction code; in the cases below, kind 3 goes counter-clockwise and
// kind 2 clockwise, as their captions name them.
struct Arc {
  int kind;
  double sx, sy, ex, ey, cx, cy;
};

// Each case gives the swept angle in radians and the length as radius times sweep. The quarter of
// radius 10 sweeps pi/2, so 10 * pi/2 = 5 pi. The clockwise arc with the same ends takes the other
// 3 pi/2, giving 15 pi.
TEST(ArcGeometryTest, SweepAndLength) {
  struct Case {
    const char* caption;
    Arc arc;
    double sweep;
    double length;
  };
  // When start and end coincide the sweep is a whole turn, never zero, in either direction. The
  // last case keeps that whole sweep, yet its length is 0 although its start lies 1 from the
  // centre.
  const std::vector<Case> cases = {
      {"ccw quarter", {3, 10, 0, 0, 10, 0, 0}, kPi / 2, 5 * kPi},
      {"cw with the same ends: three quarters", {2, 10, 0, 0, 10, 0, 0}, 3 * kPi / 2, 15 * kPi},
      {"start and end coincide: whole circle", {3, 0, 5, 0, 5, 0, 0}, 2 * kPi, 10 * kPi},
      {"cw start and end coincide", {2, 0, 5, 0, 5, 0, 0}, 2 * kPi, 10 * kPi},
      {"ccw across the zero angle", {3, 0, -4, 0, 4, 0, 0}, kPi, 4 * kPi},
      {"end on the centre: whole sweep, no length", {3, 1, 0, 0, 0, 0, 0}, 2 * kPi, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const Arc& a = c.arc;
    EXPECT_NEAR(nest::arc_sweep(a.kind, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy), c.sweep, 1e-12);
    EXPECT_NEAR(nest::arc_length(a.kind, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy), c.length, 1e-9);
  }
  // det2 is the 2 x 2 determinant ad - bc: 1*4 - 2*3 = -2.
  EXPECT_EQ(nest::det2(1, 2, 3, 4), -2);
}

// arc_extents writes the box into the four outputs. It returns 1 for an arc, -1 when the radius is
// below 1e-8 and -2 when the end sits on the centre; in both refusals the box is the box of the
// two ends.
TEST(ArcGeometryTest, ArcBoxes) {
  struct Case {
    const char* caption;
    Arc arc;
    int result;
    double x0, y0, x1, y1;
  };
  // r2 is the coordinate of a point at 45 degrees on a circle of radius 10, so the 45 and 135
  // degree ends lie at (±r2, r2).
  const double r2 = 10 / std::sqrt(2.0);
  // A box takes an axis extreme only where the sweep passes it: the ccw quarter from 0 to pi/2
  // stops at x 0 and y 0. The nearly closed arc around (2, 3) of radius 3 spans -1..5 by 0..6. In
  // the last case the end lies 1e-6 from the centre and still counts as on it.
  const std::vector<Case> cases = {
      {"ccw quarter 0 to pi/2", {3, 10, 0, 0, 10, 0, 0}, 1, 0, 0, 10, 10},
      {"cw with the same ends covers three quadrants", {2, 10, 0, 0, 10, 0, 0}, 1, -10, -10, 10, 10},
      {"ends closer than 1e-5: whole circle", {3, 5, 3, 5, 3.000001, 2, 3}, 1, -1, 0, 5, 6},
      {"ccw from 45 to 135 degrees crosses the top", {3, r2, r2, -r2, r2, 0, 0}, 1, -r2, r2, r2, 10},
      {"cw from 135 to 45 degrees: the same top", {2, -r2, r2, r2, r2, 0, 0}, 1, -r2, r2, r2, 10},
      {"ccw from 135 to 45 degrees: all but the top", {3, -r2, r2, r2, r2, 0, 0}, 1, -10, -10, 10, r2},
      {"radius below 1e-8: box of the ends", {3, 1, 1, 4, 5, 1, 1}, -1, 1, 1, 4, 5},
      {"end on the centre", {3, 2, 0, 0, 0.000001, 0, 0}, -2, 0, 0, 2, 0.000001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const Arc& a = c.arc;
    // The outputs start uninitialised, so every case, the refused ones too, relies on arc_extents
    // writing all four.
    double x0, y0, x1, y1;
    EXPECT_EQ(nest::arc_extents(a.kind, a.sx, a.sy, a.ex, a.ey, a.cx, a.cy, x0, y0, x1, y1), c.result);
    EXPECT_NEAR(x0, c.x0, 1e-9);
    EXPECT_NEAR(y0, c.y0, 1e-9);
    EXPECT_NEAR(x1, c.x1, 1e-9);
    EXPECT_NEAR(y1, c.y1, 1e-9);
  }
}

TEST(ArcGeometryTest, EndToleranceIsTheNestingPrograms) {
  // 0.05 mm from the start: an end point for the simulator (squared 0.0025 < 0.01), not here.
  EXPECT_EQ(core::point_on_segment(0.05, 0, 0, 0, 10, 0), 1);
  EXPECT_EQ(nest::point_on_segment(0.05, 0, 0, 0, 10, 0), 3);
  // 1e-6 off the start lies within the nesting program's own tolerance, so it is the end point
  // again.
  EXPECT_EQ(nest::point_on_segment(1e-6, 0, 0, 0, 10, 0), 1);
  // The arc test also gives 3 for a point 0.05 from (10, 0).
  EXPECT_EQ(nest::point_on_arc(10, 0.05, 3, 10, 0, 0, 10), 3);
}

// trim_trailing_zeros edits the string in place. Text with a point loses its trailing zeros and
// then a point left at the end; text without a point, such as 100, keeps its zeros; empty text
// stays empty.
TEST(TextUtilsTest, TrimTrailingZeros) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"12.500", "12.5"}, {"12.000", "12"}, {"1.0", "1"},   {"5.", "5"},     {"100", "100"},
      {"0.0", "0"},       {"100.0", "100"}, {".50", ".5"},  {"-0.250", "-0.25"}, {"", ""},
      {"1.05", "1.05"},   {"1.2.00", "1.2"},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    nest::trim_trailing_zeros(text);
    EXPECT_EQ(text, out) << in;
  }
}

// is_number_text checks the characters only, not the form: digits, minus signs and points pass in
// any order and count, so 1-2.3. gives 1, and empty text passes too. The remaining cases give -1.
TEST(TextUtilsTest, NumberTexts) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 1}, {"12", 1}, {"-1.5", 1}, {"1-2.3.", 1}, {"1e5", -1}, {"12 ", -1}, {"+3", -1}, {"\xA4\x40", -1},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(nest::is_number_text(text), expected) << text;
}

// same_name_nocase folds ASCII letters only and compares every other byte exactly, so a trailing
// blank makes two names differ.
TEST(TextUtilsTest, NamesFoldAsciiLettersOnly) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"SPCC", "spcc", true},
      {"Sus304", "SUS304", true},
      {"SPCC", "SPCC ", false},
      {"\xA4\x61", "\xA4\x41", false},           // trail bytes 0x61 and 0x41 are different characters
      {"\xB0\x7A" "a", "\xB0\x7A" "A", true},    // ASCII after a two-byte character still folds
      {"\xA4\x61", "\xA4\x61", true},
      {"a\xA4", "A\xA4", true},                  // a lone lead byte at the end stands for itself
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(nest::same_name_nocase(c.a, c.b), c.same) << c.a << " / " << c.b;

  // The text must be at least as long as the suffix, which must also start on a character
  // boundary, as the last two checks show.
  EXPECT_TRUE(nest::ends_with_nocase("JOB1.KPF", ".kpf"));
  EXPECT_TRUE(nest::ends_with_nocase("\xA4\x40.kpf", ".KPF"));
  EXPECT_FALSE(nest::ends_with_nocase("job1.kpx", ".kpf"));
  EXPECT_FALSE(nest::ends_with_nocase("kpf", ".kpf"));
  // "\xA4\x2E" is no character (0x2E is no trail byte), so ".kpf" starts on one here...
  EXPECT_TRUE(nest::ends_with_nocase("\xA4.kpf", ".kpf"));
  // ...but the trail byte 0x4B ('K') of "\xA4\x4B" belongs to the character before it.
  EXPECT_FALSE(nest::ends_with_nocase("\xA4Kpf", "Kpf"));
}

// folder_exists returns 1 or 0. The process's current folder is compared before and after, for an
// existing folder, a missing one and an empty path, so the call must leave it where it was.
TEST(TextUtilsTest, FolderExistsKeepsTheCurrentFolder) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("kloma_folder_"));
  const std::string here = plat::current_dir();
  EXPECT_EQ(nest::folder_exists(dir.path()), 1);
  EXPECT_EQ(plat::current_dir(), here);
  EXPECT_EQ(nest::folder_exists(dir.path() + "/no such folder"), 0);
  EXPECT_EQ(nest::folder_exists(""), 0);
  EXPECT_EQ(plat::current_dir(), here);
}

// ui_.box_answers holds one answer for each of the two boxes that a case opens.
TEST_F(NestTest, BoxesAnswerAndLookAsTheProgramWants) {
  struct Case {
    const char* caption;
    int answer;
    int yes_no_cancel;
    int ok_cancel;
  };
  // ask_yes_no_cancel maps yes to 1, no to 2, and cancel or OK to -1. ask_ok_cancel gives 2 only
  // for OK and 1 for every other answer.
  const std::vector<Case> cases = {
      {"yes / OK", plat::IDYES, 1, 1},
      {"no", plat::IDNO, 2, 1},
      {"cancel", plat::IDCANCEL, -1, 1},
      {"OK", plat::IDOK, -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ui_.box_answers = {c.answer, c.answer};
    EXPECT_EQ(nest::ask_yes_no_cancel("Q", "text"), c.yes_no_cancel);
    EXPECT_EQ(nest::ask_ok_cancel("Q", "text"), c.ok_cancel);
  }
  // Four cases of two boxes each. The first pair shows the yes/no/cancel buttons with the question
  // icon, then the OK/cancel buttons.
  ASSERT_EQ(ui_.boxes.size(), 8u);
  EXPECT_EQ(ui_.boxes[0].buttons, plat::Buttons::YesNoCancel);
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Question);
  EXPECT_EQ(ui_.boxes[1].buttons, plat::Buttons::OkCancel);

  // Clearing the list lets the six message boxes below be indexed from 0.
  ui_.boxes.clear();
  nest::show_out_of_memory();
  nest::show_no_nest();
  nest::show_joined_message("Summary", {"one", "two", "three"});
  // A path of over 300 characters checks that show_cannot_open puts the whole path into the text.
  const std::string long_path = "C:\\" + std::string(300, 'd') + "\\\xA4\x40.grp";
  nest::show_cannot_open(long_path);
  nest::show_file_not_found("a.grp");
  nest::show_wrong_file("b.kpf");
  ASSERT_EQ(ui_.boxes.size(), 6u);
  // The texts are the message table's rows: 40104 here, 40131 for the second box, and 40117, 40118
  // and 40119 placed before the file name.
  EXPECT_EQ(ui_.boxes[0].text, "記億體不足");
  EXPECT_EQ(ui_.boxes[0].title, "錯誤");
  EXPECT_EQ(ui_.boxes[0].icon, plat::Icon::Error);
  EXPECT_EQ(ui_.boxes[1].text, "無排版");
  EXPECT_EQ(ui_.boxes[2].text, "one\ntwo\nthree");
  EXPECT_EQ(ui_.boxes[2].buttons, plat::Buttons::Ok);
  EXPECT_EQ(ui_.boxes[3].text, "無法打開檔案 C:\\" + std::string(300, 'd') + "\\一.grp") << "no length cap";
  EXPECT_EQ(ui_.boxes[4].text, "找不到檔案 a.grp");
  EXPECT_EQ(ui_.boxes[5].text, "錯誤檔案 b.kpf");
  // Every box but the joined one has row 40106 as its title; the joined one takes the title it was
  // given.
  for (const auto& b : ui_.boxes) EXPECT_EQ(b.title, b.text == "one\ntwo\nthree" ? "Summary" : "錯誤");
  EXPECT_TRUE(ui_.beeps.empty()) << "boxes do not beep";
  nest::beep();
  ASSERT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(ui_.beeps[0], std::make_pair(440, 150));
}

// nest_message_files lists the tables. Across all of them, each id appears once, lies in
// 40100..40300 and has non-empty text.
TEST(NestMessagesTest, TableRowsAndQuotedTexts) {
  std::set<int> ids;
  for (const auto& file : nest::nest_message_files()) {
    for (const auto& row : file.rows) {
      SCOPED_TRACE(std::string(file.name) + " " + std::to_string(row.id));
      EXPECT_TRUE(ids.insert(row.id).second) << "one row per id";
      EXPECT_GE(row.id, 40100);
      EXPECT_LE(row.id, 40300);
      EXPECT_NE(std::string(row.text), "");
    }
  }
  const std::vector<std::pair<int, std::string>> quoted = {
      {40104, "記億體不足"}, {40106, "錯誤"},         {40117, "無法打開檔案"}, {40118, "找不到檔案"},
      {40119, "錯誤檔案"},   {40120, "不認識之圖元"}, {40131, "無排版"},       {40121, "忙祿,指令正在處理中..."},
  };
  // nest_text looks an id up across the tables and gives empty text for an id found in none, such
  // as 40099 just below the range.
  for (const auto& [id, text] : quoted) EXPECT_EQ(nest::nest_text(id), text) << id;
  EXPECT_EQ(nest::nest_text(40099), "");
  EXPECT_EQ(nest::nest_text(33750), "") << "the simulator's texts are not the nesting program's";
}

// set_cursor_shape records a cursor on the frame only when the code changes. An unknown code such
// as 9 records nothing and returns the current cursor's resource, yet cursor_shape then reports 9.
TEST_F(NestTest, CursorShapes) {
  plat::ScopedRecordingFrame frame;
  EXPECT_EQ(nest::set_cursor_shape(1), nest::kCursorResourcePickBox);
  EXPECT_EQ(nest::set_cursor_shape(1), nest::kCursorResourcePickBox);
  EXPECT_EQ(frame.cursors, std::vector<int>{134}) << "the current code again does nothing";
  EXPECT_EQ(nest::set_cursor_shape(0), nest::kCursorResourceBlank);
  EXPECT_EQ(nest::set_cursor_shape(2), nest::kCursorResourceNestedSquares);
  EXPECT_EQ(nest::set_cursor_shape(9), nest::kCursorResourceNestedSquares) << "other codes keep the cursor";
  EXPECT_EQ(nest::cursor_shape(), 9);
  // show_wait_cursor records the wait cursor, and restore_cursor records again the one shown
  // before it, 132 from the shape-2 call.
  nest::show_wait_cursor();
  nest::restore_cursor();
  EXPECT_EQ(frame.cursors, (std::vector<int>{134, 133, 132, nest::kCursorResourceWait, 132}));
}

}  // namespace
