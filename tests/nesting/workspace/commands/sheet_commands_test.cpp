// The sheet commands on a job of three sheets: the page keys, the sheet manager's New, Delete,
// Cancel, OK and material for all, and the clear of every sheet or the later ones.
#include "nesting/workspace/commands/sheet_commands.h"

#include <gtest/gtest.h>

#include "nesting/workspace/commands/edit_commands.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/nest_host.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/dialogs/sheet_manager_rules.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/view/view_state.h"
#include "platform/device_context.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace nest {
namespace {

// The dialogs play the test's script on the form, as clicks on the buttons would.
class ScriptedDialogs : public NestDialogs {
 public:
  // The script that stands in for the sheet manager's clicks; while it is unset, sheet_manager
  // returns IDCANCEL, as if the dialog were closed at once.
  std::function<int(SheetManagerForm&)> manager;
  // Handed back unchanged by clear_nests; in the Clear test 0 means every sheet, 1 the later
  // sheets, and nullopt the Cancel button.
  std::optional<int> clear_answer;
  // Each initial choice the clear command offers is appended here, so a test can check which
  // option the dialog opened on.
  std::vector<int> clear_initials;
  int sheet_manager(SheetManagerForm& form) override { return manager ? manager(form) : plat::IDCANCEL; }
  // Records the offered choice before it answers, so the record holds the choice even when the
  // answer is Cancel.
  std::optional<int> clear_nests(int initial) override {
    clear_initials.push_back(initial);
    return clear_answer;
  }
};

// Counts the view repaints the commands ask for, so a test can tell whether a change redrew the
// view and how often.
class CountingHost : public NestHost {
 public:
  int repaints = 0;
  void repaint_view() override { ++repaints; }
};

class SheetCommandsTest : public ::testing::Test {
 protected:
  // Global state is reset before the scripted dialogs and host are installed, and the ones they
  // replace are kept for TearDown to put back.
  void SetUp() override {
    plat::reset_all_state();
    previous_dialogs_ = set_nest_dialogs(&dialogs_);
    previous_host_ = set_nest_host(&host_);
    // The MaterialForAll test expects this same caption as the title of the sheet manager's
    // question box.
    frame_.menu[ID_NEST_SHEET] = "版料管理";
    // Two materials, in the order the manager's material list shows them: SPCC at index 0 and
    // SUS304 at index 1; the MaterialForAll test expects thickness 2.0 once SUS304 is current,
    // which is the last field on its line.
    read_material_text("SPCC,1,1.6\r\nSUS304,2,2.0\r\n");
    NestSettings& s = settings();
    s.material = "SPCC";
    s.thickness = 1.6;
    register_edit_commands();
    // The view's device window: 400 x 300 pixels.
    core::ViewTransform& t = command_view().screen.view;
    t.left = 0;
    t.top = 0;
    t.right = 400;
    t.bottom = 300;
    build_job();
  }
  // The sheets are freed while the test's host and dialogs are still installed; the previous host
  // and dialogs are then restored in the reverse order of SetUp.
  void TearDown() override {
    reset_sheet_list();
    set_nest_host(previous_host_);
    set_nest_dialogs(previous_dialogs_);
    plat::reset_all_state();
  }

  // Three sheets of 1000 x 500, 1200 x 600 and 1500 x 700, named P1-P3; sheet 1 has a clamp and
  // two nests of part A, sheet 2 (two copies) one of A and one of B, sheet 3 one of B.
  void build_job() {
    // Both parts get the same nonzero areas, so the area sums the Clear test expects at zero have
    // something to lose.
    for (auto* p : {&a_, &b_}) {
      p->quantity = 20;
      p->area = 10;
      p->envelope_area = 12;
    }
    NestSettings& s = settings();
    // These sizes are set before reset_sheet_list, which must leave exactly one sheet behind; an
    // ASSERT failure here returns only from build_job.
    s.sheet_size_x = 1000;
    s.sheet_size_y = 500;
    ASSERT_EQ(reset_sheet_list(), 1);
    SheetRecord* s1 = sheet_list().head;
    SheetRecord* s2 = new_sheet(sheet_list());
    SheetRecord* s3 = new_sheet(sheet_list());
    // The ++i inside the name runs after sizes[i] is read: the first pass takes sizes[0] and is
    // named P1, then i becomes 1 for the second sheet.
    const double sizes[3][2] = {{1000, 500}, {1200, 600}, {1500, 700}};
    int i = 0;
    for (SheetRecord* sh : {s1, s2, s3}) {
      sh->size_x = sizes[i][0];
      sh->size_y = sizes[i][1];
      sh->program_name = "P" + std::to_string(++i);
      sh->material = "SPCC";
    }
    // The total is kept by hand to match the copies, 1 + 2 + 1 = 4; the page prompt's "(4)" and
    // the SheetManager test's sum check rely on it.
    s2->copies = 2;
    sheet_list().total_copies = 4;
    // A single clamp, linked as both head and tail with a count of 1, lets the Clear test see the
    // first sheet keep it.
    auto* clamp = new ClampRecord{0, 0, 100, 30, 180, nullptr, nullptr};
    s1->clamps.head = s1->clamps.tail = clamp;
    s1->clamps.count = 1;
    // The tests later set the nested counts to 4 and 3. These are the nests counted once per copy:
    // A is 2×1 + 1×2 = 4 and B is 1×2 + 1×1 = 3.
    place(s1, &a_, 2);
    place(s2, &a_, 1);
    place(s2, &b_, 1);
    place(s3, &b_, 1);
    // Placing nests moved the current sheet, so sheet 1 is made current again, and the modified
    // flag is cleared so that only a command's changes show.
    job().current = s1;
    job().modified = false;
  }
  // add_nest places on the current sheet, which is why the sheet is made current first; each call
  // must report one nest added.
  void place(SheetRecord* sheet, PartRecord* part, int count) {
    job().current = sheet;
    NestRecord templ;
    templ.part = part;
    for (int k = 0; k < count; ++k) ASSERT_EQ(add_nest(templ), 1);
  }
  // Follows i links from the head and returns nullptr once the list runs out.
  static SheetRecord* sheet_at(int i) {
    SheetRecord* s = sheet_list().head;
    while (s && i-- > 0) s = s->next;
    return s;
  }
  // Returns -1 when the current sheet is not in the list, which fails any index check.
  static int index_of_current() {
    int i = 0;
    for (SheetRecord* s = sheet_list().head; s; s = s->next, ++i)
      if (s == current_sheet()) return i;
    return -1;
  }
  static std::vector<std::string> program_names() {
    std::vector<std::string> out;
    for (SheetRecord* s = sheet_list().head; s; s = s->next) out.push_back(s->program_name);
    return out;
  }
  // An undo step on the current sheet, so that a test sees whether the records were freed.
  static void one_undo_step() {
    // A nonzero step number before the push gives the current sheet an undo record, so a test can
    // see whether a command freed it.
    job().undo_step = 1;
    ASSERT_NE(push_undo_record(kUndoAdded), nullptr);
  }

  ScriptedDialogs dialogs_;
  CountingHost host_;
  plat::ScopedScriptedUi ui_;
  plat::ScopedRecordingFrame frame_;
  plat::RecordingDC dc_;
  PartRecord a_, b_;

 private:
  NestDialogs* previous_dialogs_ = nullptr;
  NestHost* previous_host_ = nullptr;
};

// Each case sets up a running move command and an undo step. This shows whether a page key ends
// the move and frees the undo records, or leaves both untouched when it is refused.
TEST_F(SheetCommandsTest, PageKeys) {
  const struct {
    const char* caption;
    int from;
    int key;
    int to;  // -1: refused with a beep
  } cases[] = {
      {"Page Down goes to the next sheet", 0, kKeyPageDown, 1},
      {"Page Down on the last sheet beeps", 2, kKeyPageDown, -1},
      {"Page Up goes to the previous sheet", 2, kKeyPageUp, 1},
      {"Page Up on the first sheet beeps", 0, kKeyPageUp, -1},
      {"Home goes to the first sheet", 2, kKeyHome, 0},
      {"Home on the first sheet beeps", 0, kKeyHome, -1},
      {"End goes to the last sheet", 0, kKeyEnd, 2},
      {"End on the last sheet beeps", 2, kKeyEnd, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    job().current = sheet_at(c.from);
    // Size 1 matches no sheet, so the size checks further down pass only if change_sheet copied
    // the new sheet's size into the settings.
    settings().sheet_size_x = settings().sheet_size_y = 1;
    settings().material = "SPCC";
    one_undo_step();
    ui_.beeps.clear();
    std::vector<int> events;
    register_command(ID_NEST_MOVE, [&events](int event, plat::DeviceContext& dc) {
      events.push_back(event);
      if (event == EV_END) end_command(dc);
    });
    start_command(ID_NEST_MOVE, dc_);
    const int repaints = host_.repaints;
    const int changed = change_sheet(c.key, dc_);
    // A refused key leaves the move running and the undo record in place; the move is ended by
    // hand so the next case starts with no command active.
    if (c.to < 0) {
      EXPECT_EQ(changed, 0);
      EXPECT_EQ(ui_.beeps.size(), 1u);
      EXPECT_EQ(index_of_current(), c.from);
      EXPECT_NE(undo_state().newest, nullptr);
      EXPECT_EQ(command_state().active, ID_NEST_MOVE);
      end_command(dc_);
      continue;
    }
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(ui_.beeps.empty());
    EXPECT_EQ(index_of_current(), c.to);
    // The move ended first; nothing is left to undo on the new sheet.
    EXPECT_EQ(events.back(), EV_END);
    EXPECT_EQ(command_state().active, 0);
    EXPECT_EQ(undo_state().newest, nullptr);
    // The sheet's size is current and the view shows the sheet whole; the material stays.
    EXPECT_EQ(settings().sheet_size_x, current_sheet()->size_x);
    EXPECT_EQ(settings().sheet_size_y, current_sheet()->size_y);
    EXPECT_EQ(settings().material, "SPCC");
    const core::ViewTransform& t = command_view().screen.view;
    // With a 400-pixel-wide window, fitting the sheet whole means the visible x range starts at or
    // before 0 and reaches at least the sheet's width.
    EXPECT_LE(t.x0, 0.0);
    EXPECT_GE(t.x1, current_sheet()->size_x);
    EXPECT_EQ(host_.repaints, repaints + 1);
    // The prompt reads "NEST-<1-based index>/<sheets>(<total copies>)": going to index 1 gives
    // "NEST-2/3(4)".
    EXPECT_NE(frame_.last_prompt().find("NEST-" + std::to_string(c.to + 1) + "/3(4)"), std::string::npos);
  }
}

// One click on the dialog, as its button runs it.
struct Click {
  enum Kind { kSelect, kNew, kDelete, kName, kMaterial, kMaterialForAll };
  // The value is read only by kSelect and kMaterial, and the text only by kName.
  Click(Kind k, int v = 0, std::string t = {}) : kind(k), value(v), text(std::move(t)) {}
  Kind kind;
  int value;
  std::string text;
};

TEST_F(SheetCommandsTest, SheetManager) {
  // Only the 78 single bytes are expected to survive, so the trailing two-byte character is
  // dropped whole and never split.
  const std::string long_name = std::string(78, 'N') + "\xA4\xA4";  // 78 bytes and a two-byte character
  const struct {
    const char* caption;
    std::vector<Click> clicks;
    bool ok;
    std::vector<std::string> names;  // program names of the sheets afterwards
    int current;                     // index of the current sheet afterwards
    bool modified;
    bool undo_freed;
    // The starting counts of 4 and 3 are the nests counted per copy. Deleting sheet 1 takes off
    // its two A nests (4 → 2), and deleting sheet 3 takes off its one B (3 → 2).
    int nested_a, nested_b;          // the parts' nested counts afterwards (before: 4 and 3)
  } cases[] = {
      {"delete sheet 2, Cancel: all three stay, nothing changed",
       {{Click::kSelect, 1}, {Click::kDelete}}, false, {"P1", "P2", "P3"}, 0, false, false, 4, 3},
      {"a name changed, then Cancel: the name stays and the job is modified",
       {{Click::kSelect, 1}, {Click::kName, 0, "Q2"}, {Click::kSelect, 2}, {Click::kDelete}}, false,
       {"P1", "Q2", "P3"}, 0, true, false, 4, 3},
      {"New twice, Cancel: the three sheets alone again",
       {{Click::kNew}, {Click::kNew}}, false, {"P1", "P2", "P3"}, 0, false, false, 4, 3},
      {"New twice, line 4 deleted, OK: the second new sheet is last",
       {{Click::kName, 0, "N1"}, {Click::kNew}, {Click::kName, 0, "N2"}, {Click::kNew}, {Click::kSelect, 3},
        {Click::kDelete}, {Click::kSelect, 0}, {Click::kName, 0, "P1"}},
       true, {"P1", "P2", "P3", "N2"}, 0, true, false, 4, 3},
      {"the current sheet deleted, OK: the selected sheet becomes current, nests go back",
       {{Click::kDelete}}, true, {"P2", "P3"}, 0, true, true, 2, 3},
      {"every sheet deleted, OK: one new empty sheet with the edit's name",
       {{Click::kDelete}, {Click::kDelete}, {Click::kDelete}, {Click::kName, 0, "NEW"}}, true, {"NEW"}, 0, true, true,
       0, 0},
      {"a sheet with nests deleted and one made, names alike: still modified",
       {{Click::kSelect, 2}, {Click::kDelete}, {Click::kNew}, {Click::kSelect, 2}, {Click::kName, 0, "P3"},
        {Click::kSelect, 0}},
       true, {"P1", "P2", "P3"}, 0, true, false, 4, 2},
      {"another sheet chosen, OK: it becomes current and the undo records go",
       {{Click::kSelect, 2}}, true, {"P1", "P2", "P3"}, 2, false, true, 4, 3},
      {"a long program name is cut before a two-byte character",
       {{Click::kName, 0, long_name}}, true, {std::string(78, 'N'), "P2", "P3"}, 0, true, false, 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each case rebuilds the job, because the previous case deleted, renamed or added sheets.
    reset_sheet_list();
    build_job();
    one_undo_step();
    a_.nested = 4;
    b_.nested = 3;
    // The script runs inside start_command. It captures the case by reference, which holds because
    // the case outlives the call.
    dialogs_.manager = [&c](SheetManagerForm& form) {
      for (const Click& k : c.clicks) {
        switch (k.kind) {
          case Click::kSelect: sheet_manager_select(form, k.value); break;
          case Click::kNew: sheet_manager_new(form); break;
          case Click::kDelete: sheet_manager_delete(form); break;
          // The name is written straight into the form's field, as typing would. Case 2 shows the
          // edit landing on the sheet selected when it was made: P2 becomes Q2.
          case Click::kName: form.program_name = k.text; break;
          case Click::kMaterial: form.material_index = k.value; break;
          case Click::kMaterialForAll: sheet_manager_material_for_all(form); break;
        }
      }
      // The return value stands for the button that closed the dialog; Cancel must undo deletions
      // and new sheets but, as case 2 shows, not a name already taken.
      return c.ok ? plat::IDOK : plat::IDCANCEL;
    };
    start_command(ID_NEST_SHEET, dc_);
    // The sheet manager finishes within the start, so no command is left active.
    EXPECT_EQ(command_state().active, 0);
    EXPECT_EQ(program_names(), c.names);
    EXPECT_EQ(sheet_list().count, static_cast<int>(c.names.size()));
    int copies = 0;
    for (SheetRecord* s = sheet_list().head; s; s = s->next) {
      copies += s->copies;
      // Delete only marks sheets while the dialog is open, so every flag must be clear again
      // whichever button closed it.
      EXPECT_EQ(s->flags, 0u);
    }
    // After deletions and new sheets the total must equal the sum of the remaining copies, e.g. 1
    // + 1 = 2 once sheet 1 is deleted.
    EXPECT_EQ(sheet_list().total_copies, copies);
    EXPECT_EQ(index_of_current(), c.current);
    EXPECT_EQ(settings().sheet_size_x, current_sheet()->size_x);
    EXPECT_EQ(job().modified, c.modified);
    // The undo records are expected to go only when the current sheet changes, which includes the
    // current sheet being deleted.
    EXPECT_EQ(undo_state().newest == nullptr, c.undo_freed);
    EXPECT_EQ(a_.nested, c.nested_a);
    EXPECT_EQ(b_.nested, c.nested_b);
  }
}

TEST_F(SheetCommandsTest, SheetManagerLines) {
  // The manager opens on the current sheet; each line shows the sheet's 1-based number and its
  // copies, so sheet 2's line ends in "(x2)".
  SheetManagerForm form = sheet_manager_init();
  EXPECT_EQ(form.lines, (std::vector<std::string>{"NEST-1(x1)", "NEST-2(x2)", "NEST-3(x1)"}));
  EXPECT_EQ(form.selected_index, 0);
  EXPECT_EQ(form.materials, (std::vector<std::string>{"SPCC", "SUS304"}));
  EXPECT_EQ(form.material_index, 0);
  EXPECT_EQ(form.program_name, "P1");
  // A new sheet is added as the last line with one copy.
  sheet_manager_new(form);
  EXPECT_EQ(form.lines.back(), "NEST-4(x1)");
  sheet_manager_select(form, 1);
  // Deleting row 1, the two-copy sheet, only marks it: the lines are renumbered and the sheet that
  // was P3 now sits in row 1 as NEST-2.
  sheet_manager_delete(form);
  // Renumbered without the marked sheet; the line at the same place is shown.
  EXPECT_EQ(form.lines, (std::vector<std::string>{"NEST-1(x1)", "NEST-2(x1)", "NEST-3(x1)"}));
  EXPECT_EQ(form.selected_index, 1);
  EXPECT_EQ(form.selected_sheet, sheet_at(2));
  EXPECT_EQ(form.program_name, "P3");
  // List rows skip marked sheets, so row 1 maps to the third sheet in the linked list.
  EXPECT_EQ(sheet_at_list_index(1), sheet_at(2));
  sheet_manager_select(form, 2);
  sheet_manager_delete(form);
  // Past the end: the last line.
  EXPECT_EQ(form.selected_index, 1);
  EXPECT_EQ(sheet_at_list_index(5), sheet_at(3));
  // Cancel takes back both the marks and the added sheet, leaving the three built sheets.
  sheet_manager_cancel(form);
  EXPECT_EQ(sheet_list().count, 3);
}

TEST_F(SheetCommandsTest, MaterialForAll) {
  // A material index of -1 means no material is chosen; index 1 is SUS304, the second entry in the
  // list read in SetUp.
  const struct {
    const char* caption;
    int material_index;
    int answer;
    bool ok;
    std::vector<std::string> materials;
    std::vector<std::string> boxes;
    std::string current_material;
    bool modified;
  } cases[] = {
      {"no material chosen: the error box", -1, plat::IDOK, true, {"SPCC", "SPCC", "SPCC"}, {"請先選取欲重設之材質"},
       "SPCC", false},
      {"the question answered OK: every sheet, and it stays after Cancel", 1, plat::IDOK, false,
       {"SUS304", "SUS304", "SUS304"}, {"所有排版之材質重設為: SUS304"}, "SPCC", true},
      {"the question cancelled, OK: only the chosen sheet takes the material", 1, plat::IDCANCEL, true,
       {"SUS304", "SPCC", "SPCC"}, {"所有排版之材質重設為: SUS304"}, "SUS304", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    reset_sheet_list();
    build_job();
    ui_.boxes.clear();
    // This is the one scripted answer, for the question about setting every sheet's material.
    ui_.box_answers = {c.answer};
    settings().material = "SPCC";
    settings().thickness = 1.6;
    dialogs_.manager = [&c](SheetManagerForm& form) {
      form.material_index = c.material_index;
      sheet_manager_material_for_all(form);
      return c.ok ? plat::IDOK : plat::IDCANCEL;
    };
    start_command(ID_NEST_SHEET, dc_);
    std::vector<std::string> materials, boxes;
    for (SheetRecord* s = sheet_list().head; s; s = s->next) materials.push_back(s->material);
    for (const auto& b : ui_.boxes) boxes.push_back(b.text);
    EXPECT_EQ(materials, c.materials);
    EXPECT_EQ(boxes, c.boxes);
    // The case with no material chosen checks only the text of its error box, not the title.
    if (c.material_index >= 0) {
      EXPECT_EQ(ui_.boxes.front().title, "版料管理");
    }
    EXPECT_EQ(settings().material, c.current_material);
    // The thickness follows the material that ends up current: 2.0 for SUS304 and 1.6 for SPCC.
    EXPECT_EQ(settings().thickness, c.current_material == "SUS304" ? 2.0 : 1.6);
    EXPECT_EQ(job().modified, c.modified);
  }
}

TEST_F(SheetCommandsTest, Clear) {
  // The answer is 0 for every sheet, 1 for the later sheets, and nullopt for Cancel. Copies drop
  // by what is removed: clearing after sheet 2 removes sheet 3, so 4 − 1 = 3 copies are left and B
  // goes from 3 to 2.
  const struct {
    const char* caption;
    int current;
    std::optional<int> answer;
    std::vector<std::string> names;
    int current_after;
    int total_copies;
    int nested_a, nested_b;
    int repaints;
  } cases[] = {
      {"Cancel: nothing", 1, std::nullopt, {"P1", "P2", "P3"}, 1, 4, 4, 3, 0},
      {"every sheet: the first stays, emptied, with its clamps and name", 1, 0, {"P1"}, 0, 1, 0, 0, 1},
      {"the later sheets of sheet 2", 1, 1, {"P1", "P2"}, 1, 3, 4, 2, 0},
      {"the later sheets of the last sheet: none", 2, 1, {"P1", "P2", "P3"}, 2, 4, 4, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    reset_sheet_list();
    build_job();
    a_.nested = 4;
    b_.nested = 3;
    job().current = sheet_at(c.current);
    settings().sheet_size_x = sheet_at(c.current)->size_x;
    one_undo_step();
    ui_.beeps.clear();
    dialogs_.clear_answer = c.answer;
    dialogs_.clear_initials.clear();
    // The mark and the repaint count are reset, so the checks below see only what this clear set.
    part_view_marks().plan_changed = false;
    host_.repaints = 0;
    start_command(ID_NEST_CLEAR, dc_);
    // The command beeps once on start in every case, Cancel included.
    EXPECT_EQ(ui_.beeps.size(), 1u);
    // Whichever sheet is current, the dialog opens on choice 0.
    EXPECT_EQ(dialogs_.clear_initials, std::vector<int>{0});
    EXPECT_EQ(program_names(), c.names);
    EXPECT_EQ(index_of_current(), c.current_after);
    EXPECT_EQ(sheet_list().count, static_cast<int>(c.names.size()));
    EXPECT_EQ(sheet_list().total_copies, c.total_copies);
    EXPECT_EQ(a_.nested, c.nested_a);
    EXPECT_EQ(b_.nested, c.nested_b);
    // In these cases only clearing every sheet redraws the view.
    EXPECT_EQ(host_.repaints, c.repaints);
    const bool cleared = c.answer.has_value();
    EXPECT_EQ(job().modified, cleared);
    // Any answer other than Cancel marks the job modified and frees the undo records, even when
    // the last sheet has no later sheets to remove.
    EXPECT_EQ(undo_state().newest == nullptr, cleared);
    EXPECT_EQ(part_view_marks().plan_changed, cleared);
    // The current sheet's size is the settings' one.
    EXPECT_EQ(settings().sheet_size_x, current_sheet()->size_x);
  }
  // After clearing every sheet the first keeps its clamp.
  EXPECT_EQ(sheet_list().head->clamps.count, 1);
  reset_sheet_list();
  build_job();
  // clear_sheets is called directly with the last sheet current, to check the emptied first
  // sheet's own fields.
  job().current = sheet_at(2);
  clear_sheets(kClearAllSheets);
  const SheetRecord* first = sheet_list().head;
  EXPECT_EQ(first->clamps.count, 1);
  EXPECT_EQ(first->nest_count(), 0);
  EXPECT_EQ(first->copies, 1);
  EXPECT_EQ(first->part_area_sum, 0);
  EXPECT_EQ(first->envelope_area_sum, 0);
}

}  // namespace
}  // namespace nest
