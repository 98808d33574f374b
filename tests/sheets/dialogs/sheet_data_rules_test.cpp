// The rules of the sheet data dialog and the process dialog: column titles and widths, list rows,
// the process list operations with their button states and refusal beeps, the name library's
// updates, quantity ranges, the dates stored on OK and the backup restored by Cancel.
#include "sheets/dialogs/sheet_data_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/library/process_library.h"
#include "tests/fixtures/harlen_files.h"

namespace {

using namespace sheets;
using fixtures::big5;

// Every test starts and ends with plat::reset_all_state, so the global sheet state, settings and
// process library one test leaves never reach the next; ui_ records the boxes and beeps the code
// under test raises.
class SheetDataRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }

  // A live list of processes with these names; the current one by index (-1: none).
  void make_list(const std::vector<std::string>& names, int current) {
    // Each name is appended at the tail, so the list keeps the order given; current indexes the
    // rows that process_rows returns, which leave out marked nodes, and must be below their
    // number.
    SheetState& s = sheet_state();
    for (const auto& n : names) {
      ProcessRecord r;
      r.name = n;
      insert_process_node(s.processes, s.processes.tail, r);
    }
    s.current = current >= 0 ? process_rows(s.processes)[current] : nullptr;
  }
  // Every name used in these tests is one character, so the length of the joined string equals the
  // node count; the check against processes.count below depends on that.
  static std::string names() {
    std::string out;
    for (const ProcessNode* n = sheet_state().processes.head; n; n = n->next) out += n->name;
    // Walking back from the tail must give the same order reversed.
    std::string back;
    for (const ProcessNode* n = sheet_state().processes.tail; n; n = n->prev) back.insert(0, n->name);
    EXPECT_EQ(out, back);
    EXPECT_EQ(static_cast<std::size_t>(sheet_state().processes.count), out.size());
    return out;
  }
  // The dash stands for no current process, as the case tables write it.
  static std::string current() { return sheet_state().current ? sheet_state().current->name : "-"; }

  plat::ScopedScriptedUi ui_;
};

TEST_F(SheetDataRulesTest, BlanksDatesAndTitles) {
  struct Case { std::string in, out; } blanks[] = {
      {big5("生 產 工 序 說 明"), big5("生產工序說明")},
      {"Air Blow", "AirBlow"},
      {"", ""},
      // 0xA4 0x20 is one character whose trail byte is not a blank.
      {std::string("\xA4\x20 x"), std::string("\xA4\x20x")},
  };
  // c is a copy, so remove_blanks can change it in place without touching the table.
  for (auto c : blanks) {
    remove_blanks(c.in);
    EXPECT_EQ(c.in, c.out);
  }
  // set counts the parts parse_date fills; parts it does not fill keep the -1 they start with. For
  // example, "2026/7" returns 1 and fills only the year, and "99/1/2/3" stops after three parts.
  struct DateCase { const char* text; int set, y, m, d; } dates[] = {
      {"2026/12/15", 3, 2026, 12, 15}, {"2026/7", 1, 2026, -1, -1}, {"", 0, -1, -1, -1},
      {"20261215", 0, -1, -1, -1},     {"99/1/2/3", 3, 99, 1, 2},
  };
  for (const auto& c : dates) {
    int y = -1, m = -1, d = -1;
    EXPECT_EQ(parse_date(c.text, y, m, d), c.set) << c.text;
    EXPECT_EQ(y, c.y) << c.text;
    EXPECT_EQ(m, c.m) << c.text;
    EXPECT_EQ(d, c.d) << c.text;
  }
  // The titles come out with their blanks removed, as remove_blanks above shows: "Air Blow"
  // becomes "AirBlow".
  EXPECT_EQ(process_column_titles()[0], "生產工序說明");
  EXPECT_EQ(process_column_titles()[6], "作業者");  // 32016 is left out
  EXPECT_EQ(tool_column_titles()[8], "AirBlow");
}

TEST_F(SheetDataRulesTest, ColumnWidthsStoredOrComputed) {
  SheetSettings s;
  // With no stored widths they are computed from the list width; for 1000 the seven columns come
  // to 950, and for 999 the first drops to 159.
  EXPECT_EQ(process_column_widths(s, 1000), (std::array<int, 7>{160, 110, 110, 110, 240, 110, 110}));
  s.process_widths = {2, 50, 50, 50, 50, 50, 50};  // 2 or less: computed
  EXPECT_EQ(process_column_widths(s, 999)[0], 159);
  s.process_widths = {3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(process_column_widths(s, 999), (std::array<int, 7>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(tool_column_widths(s, 1000)[0], 50);
  EXPECT_EQ(tool_column_widths(s, 1000)[10], 90);
  // Once the first tool width is above 0 the stored widths are used as they are, so the untouched
  // second column comes back 0 instead of a computed width.
  s.tool_widths[0] = 1;  // above 0: stored
  EXPECT_EQ(tool_column_widths(s, 1000)[0], 1);
  EXPECT_EQ(tool_column_widths(s, 1000)[1], 0);
}

TEST_F(SheetDataRulesTest, RowTexts) {
  ProcessRecord p;
  p.name = big5("折彎");
  p.quantity = 25;
  p.processing_time = "2h";
  p.finish_date = "2026/12/20";
  p.operator_name = "Lin";
  // The first column puts the 1-based row number before the name: index 2 gives "3 ", and fields
  // left unset are empty.
  EXPECT_EQ(process_row_texts(2, p),
            (std::array<std::string, 7>{"3 " + big5("折彎"), "25", "2h", "2026/12/20", "", "", "Lin"}));
  ToolEntry t;
  t.ty = {'A', 0};
  t.t_number = {'1', '0', '1', 0};
  // Sizes are shown with one decimal, so 10.04 becomes "10.0".
  t.x_size = 10.04;
  t.y_size = 0.01;  // not above 0.01: empty
  t.r_size = 0.02;
  t.mounting_angle = 0;
  t.die_clearance = 0;
  t.m_code = {'M', '1', '2', 0, 0, 0};
  EXPECT_EQ(tool_row_texts(t), (std::array<std::string, 11>{"A", "101", "", "10.0", "", "0.0", "0.0", "", "", "",
                                                             "M12"}));
}

// Each row: the list before, the current process, an operation, then the list, the current
// process, the buttons after the refill, the beeps and the modified flag.
TEST_F(SheetDataRulesTest, ProcessListOperations) {
  // Each case rebuilds its list from one-letter names, resets all state and clears the beeps,
  // because make_list appends to the list already held. Add puts the new process after the current
  // one and makes it current, so "abc" with a current of 0 becomes "aNbc". A move that cannot
  // happen beeps once and leaves modified at 0.
  enum Op { Add, Delete, Up, Down, Click0, ClickLast, ClickBeside };
  struct Case {
    const char* list;
    int current;
    Op op;
    const char* after;
    const char* now;
    ProcessButtons buttons;
    std::size_t beeps;
    int modified;
  } cases[] = {
      {"", -1, Add, "N", "N", {0, true, true, false, false}, 0, 1},
      {"abc", 2, Add, "abcN", "N", {3, true, true, true, false}, 0, 1},
      {"abc", 0, Add, "aNbc", "N", {1, true, true, true, true}, 0, 1},
      {"abc", 1, Delete, "ac", "c", {1, true, true, true, false}, 0, 1},
      {"abc", 2, Delete, "ab", "b", {1, true, true, true, false}, 0, 1},
      {"a", 0, Delete, "", "-", {-1, false, false, false, false}, 0, 1},
      {"abc", 1, Up, "bac", "b", {0, true, true, false, true}, 0, 1},
      {"abc", 0, Up, "abc", "a", {0, true, true, false, true}, 1, 0},
      {"abc", 1, Down, "acb", "b", {2, true, true, true, false}, 0, 1},
      {"abc", 2, Down, "abc", "c", {2, true, true, true, false}, 1, 0},
      {"ab", 1, Down, "ab", "b", {1, true, true, true, false}, 1, 0},
      {"abc", 1, Click0, "abc", "a", {0, true, true, false, true}, 0, 0},
      {"abc", 0, ClickLast, "abc", "c", {2, true, true, true, false}, 0, 0},
      {"abc", 1, ClickBeside, "abc", "b", {1, true, true, true, true}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " op " + std::to_string(c.op));
    plat::reset_all_state();
    ui_.beeps.clear();
    std::vector<std::string> start;
    for (const char* p = c.list; *p; ++p) start.emplace_back(1, *p);
    make_list(start, c.current);
    SheetState& s = sheet_state();
    SheetSettings& settings = sheet_settings();
    switch (c.op) {
      case Add: {
        ProcessDialogValues v;
        v.name = "N";
        add_process(s, settings, v, 1);
        break;
      }
      case Delete: delete_process(s); break;
      case Up: move_process_up(s); break;
      case Down: move_process_down(s); break;
      case Click0: click_process_row(s, 0); break;
      case ClickLast: click_process_row(s, s.processes.count - 1); break;
      // An index equal to the row count lies beside the rows: the click is refused and the current
      // process stays.
      case ClickBeside: EXPECT_FALSE(click_process_row(s, s.processes.count)); break;
    }
    EXPECT_EQ(names(), c.after);
    EXPECT_EQ(current(), c.now);
    EXPECT_EQ(process_buttons(s.processes, s.current), c.buttons);
    EXPECT_EQ(ui_.beeps.size(), c.beeps);
    if (c.beeps) {
      // Only the first beep's pitch and length are checked: 440 and 150.
      EXPECT_EQ(ui_.beeps[0], (std::pair<int, int>{440, 150}));
    }
    EXPECT_EQ(s.modified, c.modified);
  }
}

TEST_F(SheetDataRulesTest, MarkedBackupNodesAreNoRows) {
  make_list({"a", "b", "c"}, 1);
  // Marking b hides it from the rows, so a becomes row 0 of a two-row list: up is off and down is
  // on, because c is the next row.
  sheet_state().processes.head->next->flags |= kProcessMark;  // b
  sheet_state().current = sheet_state().processes.head;
  EXPECT_EQ(process_rows(sheet_state().processes).size(), 2u);
  EXPECT_EQ(process_buttons(sheet_state().processes, sheet_state().current),
            (ProcessButtons{0, true, true, false, true}));
}

TEST_F(SheetDataRulesTest, AddAndModifyFillAndStore) {
  SheetState& s = sheet_state();
  SheetSettings& settings = sheet_settings();
  settings.last_quantity = 7;
  settings.last_time = "1h";
  settings.last_date = "2026/1/2";
  make_list({}, -1);
  // The new dialog takes its quantity and time from the last values used; the date is not among
  // its texts.
  ProcessDialogValues v = add_dialog_values(s, settings);
  EXPECT_EQ(v, (ProcessDialogValues{"", "7", "1h", "", "", ""}));
  v.name = "雷射";
  v.quantity = "12";
  v.description = "切割";
  std::int32_t q = 0;
  // read_process_quantity returns an error only on failure, so an empty result means q now holds
  // 12.
  ASSERT_FALSE(read_process_quantity(v, q));
  ASSERT_TRUE(add_process(s, settings, v, q));
  ASSERT_TRUE(s.current);
  EXPECT_EQ(s.current->name, big5("雷射"));
  EXPECT_EQ(s.current->quantity, 12);
  EXPECT_EQ(s.current->finish_date, "2026/1/2");
  EXPECT_EQ(settings.last_quantity, 12);

  // Add pre-fills the texts of the current process.
  EXPECT_EQ(add_dialog_values(s, settings).description, "切割");

  // Modify: the last date becomes the process's date even when the dialog is then cancelled.
  s.current->finish_date = "2027/3/4";
  // Opening the modify dialog copies the process's date into last_date right away, before any OK
  // or Cancel.
  ProcessDialogValues m = modify_dialog_values(s, settings);
  EXPECT_EQ(m.quantity, "12");
  EXPECT_EQ(settings.last_date, "2027/3/4");
  m.time = "3h";
  // modify_process stores the date set here, 2027/5/6, not the one the dialog opened with.
  store_last_date(settings, 2027, 5, 6);
  ASSERT_TRUE(modify_process(s, settings, m, 5));
  EXPECT_EQ(s.current->processing_time, "3h");
  EXPECT_EQ(s.current->finish_date, "2027/5/6");
  EXPECT_EQ(s.processes.count, 1);

  // A text longer than its field is cut to 79 bytes.
  m.description = std::string(100, 'x');
  modify_process(s, settings, m, 5);
  EXPECT_EQ(s.current->description.size(), 79u);
}

TEST_F(SheetDataRulesTest, QuantitiesAreZeroToIntMax) {
  struct Case { const char* text; bool ok; std::int32_t value; } cases[] = {
      {"0", true, 0}, {"2147483647", true, 2147483647}, {"2147483648", false, 0},
      {"4294967295", false, 0}, {"-1", false, 0}, {"12a", false, 0}, {"", false, 0},
  };
  for (const auto& c : cases) {
    ProcessDialogValues v;
    v.quantity = c.text;
    std::int32_t q = -5;
    // q is checked only on success; on failure the error names the quantity control.
    const auto e = read_process_quantity(v, q);
    EXPECT_EQ(!e, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(q, c.value) << c.text;
    }
    if (e) {
      EXPECT_EQ(e->control_id, kIdcProcessQuantity);
    }

    SheetDialogValues h = sheet_dialog_values(sheet_state());
    // fields[0] is the customer, as the check below shows. The header is copied all or nothing, so
    // a bad quantity leaves the fresh sheet's customer empty and modified at 0.
    h.fields[7] = c.text;  // production quantity
    h.fields[0] = "changed";
    SheetState sheet;
    const auto he = copy_back_sheet_header(h, sheet);
    EXPECT_EQ(!he, c.ok) << c.text;
    EXPECT_EQ(sheet.header.customer, c.ok ? "changed" : "") << "nothing copied on an error";
    EXPECT_EQ(sheet.modified, c.ok ? 1 : 0);
    if (he) {
      EXPECT_EQ(he->control_id, kIdcProductionQuantity);
    }
  }
}

TEST_F(SheetDataRulesTest, LibraryUpdates) {
  ProcessNameRecord r;
  r.name = "Laser";
  r.operator_name = "Wu";
  insert_process_name(r, true);
  // Clearing changed lets the next checks see only what add_process does to the library.
  process_library().changed = 0;
  SheetState& s = sheet_state();
  SheetSettings& settings = sheet_settings();

  ProcessDialogValues v;
  // Library names are matched without regard to letter case, so "LASER" finds Laser, and
  // fill_from_library("laser") below finds it too.
  v.name = "LASER";  // another letter case: nothing added
  add_process(s, settings, v, 1);
  EXPECT_EQ(process_library().count, 1);
  EXPECT_EQ(process_library().changed, 0);

  v.name = "";  // an empty name enters the library
  add_process(s, settings, v, 1);
  v.name = "Bend";
  v.subcontractor = "Chen";
  add_process(s, settings, v, 1);
  // library_names gives the names in sorted order here, with the empty name first.
  EXPECT_EQ(library_names(), (std::vector<std::string>{"", "Bend", "Laser"}));
  EXPECT_EQ(process_library().changed, 1);

  ProcessDialogValues chosen;
  ASSERT_TRUE(fill_from_library("laser", chosen));
  EXPECT_EQ(chosen.operator_name, "Wu");
  EXPECT_FALSE(fill_from_library("Weld", chosen));

  // Delete then Cancel keeps the name; delete then OK removes it.
  process_library().changed = 0;
  // Neither the empty name nor a name the library lacks can be marked.
  EXPECT_FALSE(mark_library_name(""));
  EXPECT_FALSE(mark_library_name("Weld"));
  // A marked name drops out of library_names at once. Cancel brings it back without setting
  // changed, while confirm removes it for good, lowers the count and sets changed.
  ASSERT_TRUE(mark_library_name("Bend"));
  EXPECT_EQ(library_names(), (std::vector<std::string>{"", "Laser"}));
  cancel_library_marks();
  EXPECT_EQ(library_names(), (std::vector<std::string>{"", "Bend", "Laser"}));
  EXPECT_EQ(process_library().changed, 0);
  ASSERT_TRUE(mark_library_name("Bend"));
  confirm_library_marks();
  EXPECT_EQ(library_names(), (std::vector<std::string>{"", "Laser"}));
  EXPECT_EQ(process_library().count, 2);
  EXPECT_EQ(process_library().changed, 1);
}

TEST_F(SheetDataRulesTest, CaptionFromButton) {
  // caption_suffix drops the button's "(&N)" ending.
  EXPECT_EQ(caption_suffix("新增(&N)"), "新增");
  EXPECT_EQ(caption_suffix("修改(&M)"), "修改");
  EXPECT_EQ(process_dialog_caption("生產工序", "新增"), "生產工序 - 新增");
  // The first part is cut to 40 bytes before " - " and the suffix are added.
  EXPECT_EQ(process_dialog_caption(std::string(45, 'c'), "x"), std::string(40, 'c') + " - x");
}

TEST_F(SheetDataRulesTest, OkStoresDatesAndWidths) {
  SheetState& s = sheet_state();
  s.header.finish_date = "2026/12/31";
  // An empty open date takes the picker's date and marks the sheet.
  store_sheet_dates(s, "2026/12/15", "2026/12/31");
  EXPECT_EQ(s.header.open_date, "2026/12/15");
  EXPECT_EQ(s.modified, 1);
  s.modified = 0;
  // A second store with the same dates leaves modified at 0, so only an actual change marks the
  // sheet.
  store_sheet_dates(s, "2026/12/15", "2026/12/31");
  EXPECT_EQ(s.modified, 0);
  SheetSettings& settings = sheet_settings();
  // The first process width, 31, is above 2, so the stored widths are used from then on.
  store_sheet_dialog_widths(settings, {31, 2, 3, 4, 5, 6, 7}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(process_column_widths(settings, 500)[6], 7);
  EXPECT_EQ(tool_column_widths(settings, 500)[0], 11);
}

// Command 31002's Cancel: the list as it was before the dialog, with its current process.
TEST_F(SheetDataRulesTest, CancelRestoresListAndCurrent) {
  make_list({"a", "b", "c"}, 1);
  SheetState& s = sheet_state();
  ProcessList backup;
  backup_process_list(s, backup);
  EXPECT_EQ(current(), "b");
  // Deleting b makes c current, moving it up gives "ca", and the add then puts x after c, which is
  // why the list reads "cxa".
  delete_process(s);
  move_process_up(s);
  ProcessDialogValues v;
  v.name = "x";
  add_process(s, sheet_settings(), v, 1);
  EXPECT_EQ(names(), "cxa");
  restore_process_list(s, backup);
  EXPECT_EQ(names(), "abc");
  EXPECT_EQ(current(), "b");
  // The restore takes the nodes out of backup, leaving it empty, and clears their flags, so no
  // node stays hidden from the rows.
  EXPECT_EQ(backup.count, 0);
  for (const ProcessNode* n = s.processes.head; n; n = n->next) EXPECT_EQ(n->flags, 0u);

  // A list that was empty comes back empty with no current process.
  free_process_list(s.processes);
  backup_process_list(s, backup);
  add_process(s, sheet_settings(), v, 1);
  restore_process_list(s, backup);
  EXPECT_EQ(names(), "");
  EXPECT_EQ(current(), "-");
}

}  // namespace
