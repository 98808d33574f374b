// The schedule dialog through its values: rows of the plan, Add, Delete, Disable, the Update walk,
// and OK and Cancel settling the provisional marks.
#include "nesting/workspace/dialogs/schedule_rules.h"
#include "nesting/workspace/dialogs/add_parts_rules.h"
#include "nesting/workspace/framework/part_view_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/document/nest_document.h"
#include "platform/files.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/nesting/engine/nest_fixture.h"
#include "tests/support/part_sources.h"
#include "tests/support/temp_dir.h"

namespace {

using Snapshot = std::vector<std::tuple<std::string, int, double, double, int, int, std::uint32_t>>;

// Records what the dialogs may touch on each plan part, in plan order, so two snapshots compare
// equal only when nothing changed.
Snapshot plan_snapshot() {
  Snapshot s;
  for (const nest::PartRecord* p = nest::plan().head; p; p = p->next)
    s.emplace_back(p->name, p->quantity, p->gap_x, p->gap_y, p->rotate, p->disabled, p->flags);
  return s;
}

// Each row as "number:name", e.g. "2:C".
std::vector<std::string> row_names(const nest::ScheduleValues& v) {
  std::vector<std::string> names;
  for (const auto& r : v.rows) names.push_back(r.cells[nest::kColNumber] + ":" + r.cells[nest::kColName]);
  return names;
}

// Rows and plan agree: row n holds the (n + 1)-th part not marked deleted.
void expect_rows_follow_plan(const nest::ScheduleValues& v) {
  std::size_t i = 0;
  for (nest::PartRecord* p = nest::plan().head; p; p = p->next) {
    // Parts marked unusable are deleted ones and have no row.
    if (p->flags & nest::kPartUnusable) continue;
    ASSERT_LT(i, v.rows.size());
    EXPECT_EQ(v.rows[i].part, p) << "row " << i;
    ++i;
  }
  // No row is left over once every live part has been matched.
  EXPECT_EQ(i, v.rows.size());
}

// Fixture with parts A, B and C (quantities 5, 6 and 7), all confirmed, and the dialog values
// opened on them with gaps 2.5 and 3.
class ScheduleRules : public nest_test::NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    cwd_ = plat::current_dir();
    a_ = plan_part("/shop/parts/A.grp", 5);
    b_ = plan_part("/shop/parts/B.grp", 6);
    c_ = plan_part("/shop/parts/C.grp", 7);
    for (nest::PartRecord* p = nest::plan().head; p; p = p->next) p->flags &= ~nest::kPartUnconfirmed;
    nest::ScheduleDialogSetup setup;
    setup.x_gap = 2.5;
    setup.y_gap = 3;
    nest::schedule_open(v_, setup);
    // Cleared after the setup so the tests see only their own plan changes.
    nest::part_view_marks().plan_changed = false;
  }
  void TearDown() override {
    plat::change_dir(cwd_);
    NestTest::TearDown();
  }

  std::string cwd_;
  nest::PartRecord *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  nest::ScheduleValues v_;
};

TEST_F(ScheduleRules, OpeningListsThePlanWithoutDeletedParts) {
  nest::PartRecord* kind1 = plan_part("/shop/parts/multi.grp", 3);
  // A part of a multi-part drawing shows its part number after its name, as "multi(2)".
  kind1->flags = nest::with_field_10_12(kind1->flags, nest::kPartOfMultiPartFile);
  kind1->part_number = 2;
  kind1->gap_x = 2.5;
  kind1->gap_y = 3;
  kind1->rotate = 0;
  kind1->disabled = 1;
  // B is marked deleted, so C moves up to number 2.
  b_->flags |= nest::kPartUnusable;
  nest::schedule_open(v_, {});
  EXPECT_EQ(row_names(v_), (std::vector<std::string>{"1:A", "2:C", "3:multi(2)"}));
  const auto& cells = v_.rows[2].cells;
  EXPECT_EQ(cells[nest::kColQuantity], "3");
  EXPECT_EQ(cells[nest::kColNested], "0");
  EXPECT_EQ(cells[nest::kColGapX], "2.5");
  EXPECT_EQ(cells[nest::kColGapY], "3");
  // Rotation 0 shows as "N".
  EXPECT_EQ(cells[nest::kColRotate], "N");
  // Only the disabled part carries an icon.
  EXPECT_TRUE(v_.rows[2].icon);
  EXPECT_FALSE(v_.rows[0].icon);
  // A fresh open selects nothing, keeps the row buttons off, and the file line shows its label
  // alone.
  EXPECT_EQ(v_.selected, -1);
  EXPECT_FALSE(v_.row_buttons);
  EXPECT_EQ(v_.file_line, "檔案名稱:");

  // With the plan emptied the list is empty.
  nest::free_part_list(nest::plan());
  nest::schedule_open(v_, {});
  EXPECT_TRUE(v_.rows.empty());
  EXPECT_FALSE(v_.row_buttons);
  // Without a row, Update, Disable and Delete change nothing.
  v_.focus = nest::ScheduleFocus::kOther;
  nest::schedule_update(v_);
  nest::schedule_disable(v_);
  EXPECT_EQ(nest::schedule_delete(v_), 0);
  EXPECT_TRUE(v_.rows.empty());
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(ScheduleRules, SelectingARowFillsTheEditsAndLabels) {
  b_->disabled = 1;
  b_->rotate = 0;
  b_->width = 12.5;
  b_->height = 40;
  nest::schedule_open(v_, {});
  // Preview on, as the dialog would be when the size line is shown.
  v_.preview = true;
  nest::schedule_select_row(v_, 1);
  EXPECT_EQ(v_.selected, 1);
  EXPECT_EQ(v_.file_line, "檔案名稱: /shop/parts/B.grp");
  EXPECT_EQ(v_.quantity, "6");
  EXPECT_EQ(v_.rotate, 0);
  EXPECT_TRUE(v_.row_buttons);
  // A disabled part's toggle button offers the enable label.
  EXPECT_EQ(v_.disable_text, "致能(&E)");
  // The size shows width and height without trailing zeros: 12.5 and 40.
  EXPECT_EQ(v_.size_line, "12.5 x 40");
}

// A part's name shows as the reader takes it: a host path (UTF-8, as 排程計劃 picks it) as it
// stands, a name of the files (CP950) as CP950, in the list, its path line and dialog 加入's list.
TEST_F(ScheduleRules, PartNamesShowAsTheReaderTakesThem) {
  const std::string xuke = "\xB3\x5C\xA5\x69";                              // 許可 in CP950
  const std::string folder = "/shop/\xE9\x9B\xB6\xE4\xBB\xB6/";              // /shop/零件/ in UTF-8
  struct Case {
    const char* caption;
    std::string name;
    std::string cell;
    std::string line;  // "" where the name's folder reads as CP950 too
  } cases[] = {
      {"a host path in Chinese", folder + "\xE6\x96\xB9\xE6\x9D\xBF.grp", "方板", "/shop/零件/方板.grp"},
      {"a CP950 name whose first character ends in a backslash byte", "..\\parts\\" + xuke + ".grp", "許可",
       "..\\parts\\許可.grp"},
      {"a UTF-8 folder and a CP950 file name", folder + xuke + ".grp", "許可", ""},
  };
  // The plan is emptied so row i holds case i.
  nest::free_part_list(nest::plan());
  for (const Case& c : cases) plan_part(c.name);
  nest::schedule_open(v_, {});
  nest::AddPartsValues added;
  // The add dialog's list is filled from the same plan, so both lists are checked row by row.
  nest::add_parts_open(added, false);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].caption);
    EXPECT_EQ(v_.rows[i].cells[nest::kColName], cases[i].cell);
    EXPECT_EQ(added.rows[i].cells[1], cases[i].cell);
    nest::schedule_select_row(v_, static_cast<int>(i));
    // The third case has no path line to check.
    if (!cases[i].line.empty()) {
      EXPECT_EQ(v_.file_line, "檔案名稱: " + cases[i].line);
    }
  }
}

TEST_F(ScheduleRules, AddPlacesFilesAfterTheSelectionOrAtTheEnd) {
  struct Case {
    const char* caption;
    int selected;
    std::string quantity;
    std::vector<std::string> files;
    std::vector<std::string> rows;
    int selected_after;
    int new_quantity;
    int boxes;
  };
  // With no selection the files are appended; with row 2 selected each file goes just after it, so
  // the last file ends nearest (z, y, x) and the selection moves to row 3; a quantity of 0 or text
  // gives 1; a path matching B in any letter case is a duplicate; an unreadable file gets a box
  // while the others are still added.
  const std::vector<Case> cases = {
      {"no selection: appended in order", -1, "4", {"/p/x.grp", "/p/y.grp", "/p/z.grp"},
       {"1:A", "2:B", "3:C", "4:x", "5:y", "6:z"}, -1, 4, 0},
      {"row 2 selected: rows 3-5 in reverse, selection on row 3", 1, "4", {"/p/x.grp", "/p/y.grp", "/p/z.grp"},
       {"1:A", "2:B", "3:z", "4:y", "5:x", "6:C"}, 2, 4, 0},
      {"quantity 0 gives 1", -1, "0", {"/p/x.grp"}, {"1:A", "2:B", "3:C", "4:x"}, -1, 1, 0},
      {"quantity text gives 1", -1, "abc", {"/p/x.grp"}, {"1:A", "2:B", "3:C", "4:x"}, -1, 1, 0},
      {"duplicate, any letter case: box, skipped", -1, "2", {"/shop/parts/b.GRP", "/p/x.grp"},
       {"1:A", "2:B", "3:C", "4:x"}, -1, 2, 1},
      {"unreadable file: box, the others go on", -1, "2", {"missing.grp", "/p/x.grp"},
       {"1:A", "2:B", "3:C", "4:x"}, -1, 2, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    ui_.boxes.clear();
    // Reopened per case on the three fixture parts, since the Cancel at each case's end takes the
    // added files out again.
    nest::schedule_open(v_, {});
    nest::schedule_select_row(v_, k.selected);
    // The quantity and X gap edits supply the values of the new parts.
    v_.quantity = k.quantity;
    v_.gap_x = "2.5";
    nest::GrpOpenChoice choice;
    choice.paths = k.files;
    nest::schedule_add(v_, choice);
    EXPECT_EQ(row_names(v_), k.rows);
    expect_rows_follow_plan(v_);
    EXPECT_EQ(v_.selected, k.selected_after);
    EXPECT_EQ(static_cast<int>(ui_.boxes.size()), k.boxes);
    for (const auto& r : v_.rows) {
      // Only the rows added here are still unconfirmed.
      if (r.part->flags & nest::kPartUnconfirmed) {
        EXPECT_EQ(r.part->quantity, k.new_quantity);
        EXPECT_DOUBLE_EQ(r.part->gap_x, 2.5);
        EXPECT_EQ(r.cells[nest::kColNested], "0");
      }
    }
    nest::schedule_cancel(v_);
    EXPECT_EQ(nest::plan().count, 3);
  }
}

// A duplicate is told at once; the files that could not be added are named together after the last.
TEST_F(ScheduleRules, DuplicateAndRefusedBoxesNameThePath) {
  nest::GrpOpenChoice choice;
  // A duplicate of A, a missing file, and a 300-character name.
  choice.paths = {"/shop/parts/A.grp", "missing.grp", std::string(300, 'x') + ".grp"};
  // Returns 2: the duplicate is not counted, the two refused files are.
  EXPECT_EQ(nest::schedule_add(v_, choice), 2);
  ASSERT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(ui_.boxes[0].text, "零件重覆輸入: /shop/parts/A.grp");
  // Checked only up to the start of the long name.
  EXPECT_TRUE(ui_.boxes[1].text.starts_with("下列零件圖檔無法使用:\n不能輸入空檔案: missing.grp\n不能輸入空檔案: xxx"))
      << ui_.boxes[1].text;
  // The problems are told in boxes only, with no beep.
  EXPECT_TRUE(ui_.beeps.empty());
  EXPECT_EQ(nest::plan().count, 3);
}

TEST_F(ScheduleRules, DeleteIsRefusedForANestedPart) {
  // A part that has been nested cannot be deleted: an error box, the row stays, and no delete
  // mark.
  b_->nested = 2;
  nest::schedule_select_row(v_, 1);
  EXPECT_EQ(nest::schedule_delete(v_), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "不能刪除已排版檔");
  EXPECT_EQ(ui_.boxes[0].title, "錯誤");
  EXPECT_EQ(v_.rows.size(), 3u);
  EXPECT_EQ(b_->flags & nest::kPartUnusable, 0u);

  // C can be deleted: its row goes, the selection and row buttons are cleared, and the part is
  // only marked.
  nest::schedule_select_row(v_, 2);
  EXPECT_EQ(nest::schedule_delete(v_), 1);
  EXPECT_EQ(row_names(v_), (std::vector<std::string>{"1:A", "2:B"}));
  EXPECT_EQ(v_.selected, -1);
  EXPECT_FALSE(v_.row_buttons);
  EXPECT_EQ(nest::plan().count, 3);  // still there, marked, until OK
  EXPECT_NE(c_->flags & nest::kPartUnusable, 0u);
}

TEST_F(ScheduleRules, DeletedAndAddedAgainAreTwoRecordsUntilOk) {
  nest::schedule_select_row(v_, 0);
  // A is marked deleted and the same path is added again without being called a duplicate.
  ASSERT_EQ(nest::schedule_delete(v_), 1);
  nest::GrpOpenChoice choice;
  choice.paths = {"/shop/parts/A.grp"};
  EXPECT_EQ(nest::schedule_add(v_, choice), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  // Until OK the deleted record and the new one are both in the plan.
  EXPECT_EQ(nest::plan().count, 4);
  ASSERT_TRUE(nest::schedule_ok(v_));
  // OK drops the deleted record; the new A sits at the end, and no part keeps a provisional flag.
  EXPECT_EQ(nest::plan().count, 3);
  EXPECT_EQ(row_names(v_), (std::vector<std::string>{"1:B", "2:C", "3:A"}));
  for (const nest::PartRecord* p = nest::plan().head; p; p = p->next)
    EXPECT_EQ(p->flags & (nest::kPartUnconfirmed | nest::kPartUnusable), 0u) << p->name;
  EXPECT_TRUE(nest::job().modified);
  EXPECT_TRUE(nest::part_view_marks().plan_changed);
}

TEST_F(ScheduleRules, DisableMarksTheRowAndReachesThePartAtOk) {
  // Disable toggles only the row's icon and the button text; the part itself changes at OK, after
  // three toggles leave it disabled.
  nest::schedule_select_row(v_, 1);
  nest::schedule_disable(v_);
  EXPECT_TRUE(v_.rows[1].icon);
  EXPECT_EQ(v_.disable_text, "致能(&E)");
  EXPECT_EQ(b_->disabled, 0);
  nest::schedule_disable(v_);
  EXPECT_FALSE(v_.rows[1].icon);
  EXPECT_EQ(v_.disable_text, "失能(&D)");
  nest::schedule_disable(v_);
  ASSERT_TRUE(nest::schedule_ok(v_));
  EXPECT_EQ(b_->disabled, 1);
  EXPECT_EQ(a_->disabled, 0);
}

TEST_F(ScheduleRules, UpdateWalksTheEditsThenCommitsAndStepsOn) {
  struct Case {
    const char* caption;
    std::string quantity, gap_x, gap_y;
    int rotate;
    std::vector<std::string> cells;  // quantity, X gap, Y gap, rotate of the row afterwards
  };
  // "2.50000" and "3.000" lose their trailing zeros; a quantity of 0 or text leaves all four cells
  // as C's row had them, while the walk and the step to the next row still happen.
  const std::vector<Case> cases = {
      {"committed, zeros cut", "9", "2.50000", "3.000", 0, {"9", "2.5", "3", "N"}},
      {"quantity 0 changes no cell", "0", "8", "8", 0, {"7", "0", "0", "Y"}},
      {"quantity text changes no cell", "many", "8", "8", 0, {"7", "0", "0", "Y"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    // Reopened with a default setup, so C's gaps show as 0.
    nest::schedule_open(v_, {});
    nest::schedule_select_row(v_, 2);
    // The walk starts at the quantity edit.
    v_.focus = nest::ScheduleFocus::kQuantity;
    v_.quantity = k.quantity;
    nest::schedule_update(v_);
    EXPECT_EQ(v_.focus, nest::ScheduleFocus::kGapX);
    EXPECT_EQ(v_.selected, 2);
    v_.gap_x = k.gap_x;
    nest::schedule_update(v_);
    EXPECT_EQ(v_.focus, nest::ScheduleFocus::kGapY);
    v_.gap_y = k.gap_y;
    v_.rotate = k.rotate;
    nest::schedule_update(v_);
    const auto& cells = v_.rows[2].cells;
    EXPECT_EQ((std::vector<std::string>{cells[nest::kColQuantity], cells[nest::kColGapX], cells[nest::kColGapY],
                                        cells[nest::kColRotate]}),
              k.cells);
    // From the last row the selection goes round to the first, and the quantity edit is next.
    EXPECT_EQ(v_.selected, 0);
    EXPECT_EQ(v_.scroll_to, 0);
    EXPECT_EQ(v_.focus, nest::ScheduleFocus::kQuantity);
    // The quantity edit is refilled from part A's 5.
    EXPECT_EQ(v_.quantity, "5");
    EXPECT_EQ(c_->quantity, 7);  // the part changes at OK only
  }
}

TEST_F(ScheduleRules, CancelLeavesThePlanAsBefore) {
  const Snapshot before = plan_snapshot();
  nest::schedule_select_row(v_, 0);
  // Update, Disable, Delete of row 0 and Add of two files all run before the Cancel.
  v_.focus = nest::ScheduleFocus::kOther;
  v_.quantity = "40";
  v_.gap_x = "9";
  nest::schedule_update(v_);
  nest::schedule_disable(v_);
  ASSERT_EQ(nest::schedule_delete(v_), 1);
  nest::GrpOpenChoice choice;
  choice.paths = {"/p/x.grp", "/p/y.grp"};
  nest::schedule_add(v_, choice);
  // Three parts plus two new ones; the deleted one is still there, marked.
  EXPECT_EQ(nest::plan().count, 5);
  nest::schedule_cancel(v_);
  // Cancel restores every part and flag, and neither modified nor plan_changed is left set.
  EXPECT_EQ(plan_snapshot(), before);
  EXPECT_FALSE(nest::job().modified);
  EXPECT_FALSE(nest::part_view_marks().plan_changed);
}

// A value out of range refuses OK before anything changes: the marks stay provisional and Cancel
// still undoes the whole run.
TEST_F(ScheduleRules, ARefusedOkLeavesThePlanUnchanged) {
  struct Case {
    const char* caption;
    std::string quantity, gap_x, gap_y;
    bool bad_cell;
    nest::ScheduleFocus focus;
  };
  // Gaps must be numbers from 0 to 1e10 and the quantity a whole number not below 0; a bad row
  // cell is found too.
  const std::vector<Case> cases = {
      {"negative X gap", "1", "-1", "0", false, nest::ScheduleFocus::kGapX},
      {"Y gap above 1e10", "1", "0", "2e10", false, nest::ScheduleFocus::kGapY},
      {"gap not a number", "1", "abc", "0", false, nest::ScheduleFocus::kGapX},
      {"quantity not a whole number", "1.5", "0", "0", false, nest::ScheduleFocus::kQuantity},
      {"quantity negative", "-3", "0", "0", false, nest::ScheduleFocus::kQuantity},
      {"a row's gap cell out of range", "1", "0", "0", true, nest::ScheduleFocus::kQuantity},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    ui_.boxes.clear();
    const Snapshot original = plan_snapshot();
    nest::schedule_open(v_, {});
    nest::schedule_select_row(v_, 1);
    // Delete, Add and Disable run first, so the refused OK is seen to leave every kind of
    // provisional mark in place.
    ASSERT_EQ(nest::schedule_delete(v_), 1);
    nest::GrpOpenChoice choice;
    choice.paths = {"/p/x.grp"};
    nest::schedule_add(v_, choice);
    nest::schedule_select_row(v_, 0);
    nest::schedule_disable(v_);
    // After B's delete and x's add the rows are A, C, x: this spoils C's Y gap cell.
    if (k.bad_cell) v_.rows[1].cells[nest::kColGapY] = "-4";
    v_.quantity = k.quantity;
    v_.gap_x = k.gap_x;
    v_.gap_y = k.gap_y;
    v_.focus = nest::ScheduleFocus::kOther;
    const Snapshot before_ok = plan_snapshot();
    EXPECT_FALSE(nest::schedule_ok(v_));
    EXPECT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(plan_snapshot(), before_ok);
    if (k.bad_cell) {
      // A bad row cell selects its row; a bad edit gets the focus instead.
      EXPECT_EQ(v_.selected, 1);
    } else {
      EXPECT_EQ(v_.focus, k.focus);
    }
    EXPECT_FALSE(nest::job().modified);
    nest::schedule_cancel(v_);
    EXPECT_EQ(plan_snapshot(), original);
  }
}

TEST_F(ScheduleRules, PreviewChoiceOutlivesACancel) {
  nest::settings().part_dialog_preview = 0;
  // Toggling the preview writes the setting at once.
  nest::schedule_toggle_preview(v_);
  EXPECT_TRUE(v_.preview);
  nest::schedule_cancel(v_);
  // Cancel does not undo that setting.
  EXPECT_EQ(nest::settings().part_dialog_preview, 1);
  nest::schedule_toggle_preview(v_);
  EXPECT_EQ(nest::settings().part_dialog_preview, 0);
}

TEST_F(ScheduleRules, AddAllTakesTheFolderGrpFilesWithoutBoxes) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("schedule"));
  // Three drawings, one with an upper-case extension, and a text file that add-all must skip.
  for (const char* name : {"A.grp", "d.grp", "e.GRP", "notes.txt"})
    ASSERT_TRUE(fixtures::write_file(dir.path() + "/" + name, "x"));
  struct Case {
    const char* caption;
    std::vector<std::string> already;  // names of the folder already in the plan
    std::vector<std::string> added;
  };
  const std::vector<Case> cases = {
      {"all new", {}, {"A", "d", "e"}},
      {"some in the plan: skipped", {"d.grp"}, {"A", "e"}},
      {"all in the plan: nothing, no box", {"A.grp", "d.grp", "e.GRP"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    nest::free_part_list(nest::plan());
    for (const std::string& name : k.already) plan_part(dir.path() + "/" + name);
    nest::schedule_open(v_, {});
    // Set elsewhere to see whether add-all changes the work folder.
    nest::settings().work_folder = "/elsewhere";
    nest::GrpOpenChoice choice;
    choice.add_all = true;
    choice.add_all_folder = dir.path();
    const int attempts = nest::schedule_add(v_, choice);
    std::vector<std::string> added;
    // Rows past the ones already in the plan, still unconfirmed and never nested, are the ones
    // added here; the index test leaves out the parts plan_part put in, which keep the unconfirmed
    // flag.
    for (const auto& r : v_.rows)
      if (r.part->flags & nest::kPartUnconfirmed && r.cells[nest::kColNested] == "0" &&
          static_cast<int>(&r - v_.rows.data()) >= static_cast<int>(k.already.size()))
        added.push_back(r.cells[nest::kColName]);
    EXPECT_EQ(added, k.added);
    // Here the return equals the number of files added.
    EXPECT_EQ(attempts, static_cast<int>(k.added.size()));
    EXPECT_TRUE(ui_.boxes.empty());
    if (k.added.empty()) {
      // With nothing added, the work folder stays as set.
      EXPECT_EQ(nest::settings().work_folder, "/elsewhere");
    } else {
      EXPECT_EQ(nest::work_folder(), plat::current_dir());
    }
    nest::schedule_cancel(v_);
  }
}

// The add-all scan goes past every file it cannot add and names them in one box at its end.
TEST_F(ScheduleRules, AddAllGoesPastFilesItCannotAddAndNamesThemInOneBox) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("addall"));
  for (const char* name : {"a_bad.grp", "b.grp", "c_bad.grp", "d.grp"})
    ASSERT_TRUE(fixtures::write_file(dir.path() + "/" + name, "x"));
  // Fails for any name with "_bad" and reads the others as a fake part.
  test_support::FunctionPartSource some_bad([](nest::PartRecord& part, std::string_view name) {
    return name.find("_bad") == std::string_view::npos ? nest_test::fake_reader(part, "part") : 0;
  });
  // The previous source is kept and put back at the end.
  nest::PartSource* const before = nest::set_part_source(&some_bad);
  nest::GrpOpenChoice choice;
  choice.add_all = true;
  choice.add_all_folder = dir.path();
  // All four files are tried; b and d are added, and one box names both failures in scan order.
  EXPECT_EQ(nest::schedule_add(v_, choice), 4);
  EXPECT_EQ(row_names(v_), (std::vector<std::string>{"1:A", "2:B", "3:C", "4:b", "5:d"}));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "下列零件圖檔無法使用:\n不能輸入空檔案: " + dir.path() + "/a_bad.grp\n不能輸入空檔案: " +
                                   dir.path() + "/c_bad.grp");
  nest::set_part_source(before);
  nest::schedule_cancel(v_);
}

// The real drawings of the sample home folder: a drawing of three parts adds each of them, numbered
// in the drawing, and an add-all of the folder adds every part of every drawing.
TEST_F(ScheduleRules, AMultiPartDrawingAddsEachOfItsParts) {
  // Installs the real drawing reader and keeps the previous source.
  nest::PartSource* const before = nest::install_grp_part_source();
  const std::string parts = std::string(SUITE_DATA) + "/parts";
  nest::GrpOpenChoice choice;
  choice.paths = {parts + "/multi_part.grp"};
  EXPECT_EQ(nest::schedule_add(v_, choice), 1);
  // One drawing of three parts gives three rows, numbered 1 to 3 after the name.
  EXPECT_EQ(row_names(v_), (std::vector<std::string>{"1:A", "2:B", "3:C", "4:multi_part(1)", "5:multi_part(2)",
                                                     "6:multi_part(3)"}));
  expect_rows_follow_plan(v_);
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
  int number = 0;
  for (std::size_t i = 3; i < v_.rows.size(); ++i) {
    const nest::PartRecord& p = *v_.rows[i].part;
    EXPECT_EQ(nest::part_kind(p), nest::kPartOfMultiPartFile);
    EXPECT_EQ(p.part_number, ++number);
    // All three share the drawing's file index.
    EXPECT_EQ(p.file_index, v_.rows[3].part->file_index);
    EXPECT_GT(p.width, 0);
  }
  // Chosen again: a duplicate.
  EXPECT_EQ(nest::schedule_add(v_, choice), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "零件重覆輸入: " + parts + "/multi_part.grp");
  nest::schedule_cancel(v_);

  ui_.boxes.clear();
  nest::schedule_open(v_, {});
  nest::GrpOpenChoice all;
  all.add_all = true;
  all.add_all_folder = parts;
  // Six drawings are tried; five add one part each and one adds three.
  EXPECT_EQ(nest::schedule_add(v_, all), 6);
  EXPECT_EQ(v_.rows.size(), 3u + 5u + 3u) << "five drawings of one part, one of three";
  EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
  nest::schedule_cancel(v_);
  nest::set_part_source(before);
}

}  // namespace
