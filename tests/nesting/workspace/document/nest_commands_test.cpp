// Tests of the schedule and automatic nesting commands: the schedule dialog's set-up, the refusals,
// cancelling "開始執行", and a whole run on sample parts through the dispatcher.
#include <algorithm>
#include <cmath>

#include "core/support/linked_list.h"
#include "nesting/engine/autonest/block_nesting.h"
#include "nesting/engine/autonest/nest_driver.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/prompt_line.h"
#include "nesting/workspace/commands/undo.h"
#include "nesting/workspace/dialogs/schedule_rules.h"
#include "tests/nesting/workspace/document/document_fixture.h"
#include "tests/support/view_setup.h"

namespace {

using document_test::DocumentTest;

// A part of the plan as the nest reader leaves it: named, geometry not read yet.
nest::PartRecord* unloaded_part(const std::string& path, int quantity, int nested = 0, int disabled = 0) {
  auto* p = new nest::PartRecord;
  nest::set_part_name(*p, path);
  p->quantity = quantity;
  p->nested = nested;
  p->rotate = 1;
  p->disabled = static_cast<std::uint8_t>(disabled);
  core::link_at_tail(nest::plan(), p);
  return p;
}

TEST_F(DocumentTest, DocumentScheduleDialogSetUp) {
  struct Case {
    const char* caption;
    int separate;
    int preview;
    double x_gap, y_gap;
  };
  const Case cases[] = {
      {"one gap for both", 0, 0, 2, 2},
      {"separate gaps: horizontal as X, vertical as Y", 1, 1, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    dialogs_.schedules.clear();
    dialogs_.schedule_folders.clear();
    nest::NestSettings& s = nest::settings();
    s.separate_gaps = c.separate;
    s.gap_x = 5;
    s.gap_y = 7;
    s.part_dialog_preview = static_cast<std::int16_t>(c.preview);
    nest::register_nest_commands();
    nest::start_command(nest::ID_NEST_BUILD, dc_);
    ASSERT_EQ(dialogs_.schedules.size(), 1u);
    EXPECT_EQ(dialogs_.schedules[0].x_gap, c.x_gap);
    EXPECT_EQ(dialogs_.schedules[0].y_gap, c.y_gap);
    EXPECT_EQ(dialogs_.schedules[0].selected_row, -1);
    EXPECT_EQ(dialogs_.schedules[0].preview, c.preview != 0);
    EXPECT_EQ(dialogs_.schedule_folders[0], home_ + "/work");
    EXPECT_EQ(nest::command_state().active, 0) << "one-shot: nothing left running";
  }
}

TEST_F(DocumentTest, DocumentNestingRefusals) {
  struct Case {
    const char* caption;
    std::vector<std::tuple<int, int, int>> parts;  // quantity, nested, disabled
    const char* box;
  };
  const Case cases[] = {
      {"empty plan", {}, "無排程計劃"},
      {"every part disabled", {{4, 0, 1}, {2, 0, 1}}, "全部零件已經排完"},
      {"every part placed", {{4, 4, 0}, {2, 3, 0}}, "全部零件已經排完"},
      {"the only parts left are disabled", {{4, 4, 0}, {2, 0, 1}}, "全部零件已經排完"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::reset_sheet_list();
    nest::free_part_list(nest::plan());
    ui_.boxes.clear();
    dialogs_.starts.clear();
    for (const auto& [q, n, d] : c.parts) unloaded_part(part_path("rect_holes.grp"), q, n, d);
    EXPECT_EQ(nest::cmd_nest_execute(nest::EV_START, dc_), 0);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, c.box);
    EXPECT_EQ(ui_.boxes[0].title, "錯誤");
    EXPECT_TRUE(dialogs_.starts.empty()) << "refused before the dialog";
    EXPECT_EQ(nest::current_sheet()->nest_count(), 0);
  }
}

TEST_F(DocumentTest, DocumentCancellingNestStartChangesNothing) {
  nest::PartRecord* p = unloaded_part(part_path("rect_holes.grp"), 4);
  nest::NestSettings& s = nest::settings();
  s.auto_mode = 0;
  s.auto_start = 1;
  s.time_limit = 2.5;
  s.show_progress = 1;
  const nest::NestSettings before = s;
  dialogs_.start_answer = std::nullopt;
  EXPECT_EQ(nest::cmd_nest_execute(nest::EV_START, dc_), 0);
  ASSERT_EQ(dialogs_.starts.size(), 1u);
  EXPECT_EQ(dialogs_.starts[0], (nest::NestStartValues{0, 1, 2.5, 1})) << "the dialog opens on the settings";
  EXPECT_EQ(s.auto_mode, before.auto_mode);
  EXPECT_EQ(s.auto_start, before.auto_start);
  EXPECT_EQ(s.time_limit, before.time_limit);
  EXPECT_EQ(s.show_progress, before.show_progress);
  EXPECT_EQ(sheet_count(), 1);
  EXPECT_EQ(nest::current_sheet()->nest_count(), 0);
  EXPECT_EQ(p->nested, 0);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(frame_.prompts.empty()) << "no busy line for a cancelled run";
  EXPECT_FALSE(nest::job().modified);
}

// A whole run on a 1000 x 500 sheet: the parts' geometry is read from their drawings, a missing
// drawing is left out with its reader's box, the dialog's values are kept, every copy is placed
// inside the sheet, and the run's gaps and lists are put back.
TEST_F(DocumentTest, DocumentAutomaticNestingEndToEnd) {
  nest::PartRecord* rect = unloaded_part(part_path("rect_holes.grp"), 6);
  nest::PartRecord* ell = unloaded_part(part_path("l_shape.grp"), 5);
  nest::PartRecord* missing = unloaded_part(part_path("missing.grp"), 3);
  nest::PartRecord* off = unloaded_part(part_path("arcs_slot.grp"), 2, 0, 1);
  dialogs_.start_answer = nest::NestStartValues{1, 0, 0, 0};
  nest::set_cursor_shape(nest::kCursorCrossHair);
  nest::register_nest_commands();
  nest::start_command(nest::ID_NEST_EXECUTE, dc_);

  EXPECT_EQ(nest::command_state().active, 0);
  const nest::NestSettings& s = nest::settings();
  EXPECT_EQ(s.auto_mode, 1);
  EXPECT_EQ(s.auto_start, 0);
  EXPECT_EQ(s.nest_gap, 2);
  EXPECT_EQ(s.half_gap, 1);
  EXPECT_EQ(rect->nested, 6);
  EXPECT_EQ(ell->nested, 5);
  EXPECT_NE(missing->flags & nest::kPartUnusable, 0u);
  EXPECT_EQ(missing->nested, 0);
  EXPECT_EQ(off->flags & nest::kPartGeometryLoaded, 0u) << "a disabled part is not read";
  EXPECT_EQ(off->nested, 0);
  int placed = 0;
  for (nest::SheetRecord* sh = nest::sheet_list().head; sh; sh = sh->next) {
    for (const nest::NestRecord* n = sh->nests.head; n; n = n->next) {
      ++placed;
      EXPECT_GE(n->xmin, -1e-6);
      EXPECT_GE(n->ymin, -1e-6);
      EXPECT_LE(n->xmax, 1000 + 1e-6);
      EXPECT_LE(n->ymax, 500 + 1e-6);
    }
  }
  EXPECT_EQ(placed, 11) << "one sheet holds them all";
  EXPECT_EQ(nest::job().undo_step, 0);
  EXPECT_TRUE(nest::job().modified);
  // The busy line, the wait cursor while it ran, the cursor back, the summary last.
  ASSERT_FALSE(frame_.prompts.empty());
  EXPECT_EQ(frame_.prompts.front(), "忙祿,指令正在處理中...");
  ASSERT_GE(frame_.cursors.size(), 3u);
  EXPECT_EQ(frame_.cursors[frame_.cursors.size() - 2], nest::kCursorResourceWait);
  EXPECT_EQ(frame_.cursors.back(), frame_.cursors.front()) << "the view's cursor again";
  const std::vector<std::string> boxes = box_texts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("missing.grp"), std::string::npos) << "the reader's own box";
  EXPECT_EQ(boxes[1],
            "本次排版之版數 : 1 \n排入之工件數量 : 11 \n剩餘之工件數量 : 5 \n總共花費時間 : 00:00:00 ");
}

// With the progress display on, the run draws each block through the view's drawing context and
// shows the sheet's line; with it off nothing is drawn while it runs.
TEST_F(DocumentTest, DocumentNestingProgressDrawsThroughTheView) {
  for (int progress : {1, 0}) {
    SCOPED_TRACE(progress ? "progress shown" : "progress off");
    nest::reset_sheet_list();
    nest::free_part_list(nest::plan());
    unloaded_part(part_path("rect_holes.grp"), 3);
    plat::RecordingDC device;
    nest::NestDrawContext context(device, test_support::unit_view(1000, 500));
    host_.draw = &context;
    frame_.prompts.clear();
    dialogs_.start_answer = nest::NestStartValues{0, 0, 0, progress};
    nest::cmd_nest_execute(nest::EV_START, dc_);
    EXPECT_EQ(nest::plan().head->nested, 3);
    EXPECT_EQ(device.calls.empty(), progress == 0) << "blocks drawn as they are placed";
    bool progress_line = false;
    for (const auto& p : frame_.prompts) progress_line |= p.starts_with("NEST-1/1:  排版=3(x1)");
    EXPECT_EQ(progress_line, progress == 1);
  }
  host_.draw = nullptr;
}

// Bars drawn at 45 degrees (250 x 50) added through the schedule with rotation allowed are turned
// upright by their principal axis, as those read with the byte already set are: one 2400 x 1200
// sheet holds over 200 of them in upright boxes. Rotation cleared at the schedule's OK drops the
// axis again, and the bars keep the drawing's angle.
TEST_F(DocumentTest, DocumentScheduledDiagonalBarsStandUpright) {
  struct Case {
    const char* caption;
    bool rotation;
    int least, most;  // bars on the sheet
    bool upright;
  };
  const Case cases[] = {
      {"rotation allowed", true, 201, 230, true},
      {"rotation cleared at OK", false, 1, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    nest::NestSettings& s = nest::settings();
    s.sheet_size_x = 2400;
    s.sheet_size_y = 1200;
    // The sheets go first: their nests name the parts.
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::free_part_list(nest::plan());
    nest::ScheduleValues v;
    nest::schedule_open(v, {});
    v.quantity = "230";
    nest::GrpOpenChoice choice;
    choice.paths = {part_path("long_diagonal.grp")};
    ASSERT_EQ(nest::schedule_add(v, choice), 1);
    if (!c.rotation) {
      nest::schedule_select_row(v, 0);
      nest::schedule_toggle_rotate(v);
      v.focus = nest::ScheduleFocus::kOther;
      nest::schedule_update(v);
    }
    ASSERT_TRUE(nest::schedule_ok(v));
    const nest::PartRecord* bar = nest::plan().head;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rotate, c.rotation ? 1 : 0);
    // The part's box follows its axis: the bar's own size, or the drawn square around it.
    EXPECT_NEAR(std::max(bar->width, bar->height), c.upright ? 250 : 212.13, 0.5);
    EXPECT_NEAR(std::min(bar->width, bar->height), c.upright ? 50 : 212.13, 0.5);

    dialogs_.start_answer = nest::NestStartValues{0, 0, 0, 0};
    nest::register_nest_commands();
    nest::start_command(nest::ID_NEST_EXECUTE, dc_);
    const nest::SheetRecord* sheet = nest::sheet_list().head;
    ASSERT_NE(sheet, nullptr);
    int bars = 0, upright = 0;
    for (const nest::NestRecord* n = sheet->nests.head; n; n = n->next) {
      ++bars;
      const double w = n->xmax - n->xmin, h = n->ymax - n->ymin;
      const double long_side = std::max(w, h), short_side = std::min(w, h);
      if (std::fabs(long_side - 250) < 0.01 && std::fabs(short_side - 50) < 0.01) ++upright;
    }
    RecordProperty(c.rotation ? "bars_turned" : "bars_as_drawn", bars);
    EXPECT_GE(bars, c.least);
    EXPECT_LE(bars, c.most);
    EXPECT_EQ(upright, c.upright ? bars : 0);
  }
}

}  // namespace
