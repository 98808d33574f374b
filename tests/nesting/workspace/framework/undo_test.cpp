// Undo on a small sheet: steps as the editing commands make them, the eight-step window, a move
// undone as one step, and the records freed with the sheet.
#include "nesting/workspace/framework/undo.h"

#include <gtest/gtest.h>

#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace nest {
namespace {

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_EQ(reset_sheet_list(), 1);
    part_.nested = 0;
    part_.area = 10;
    part_.envelope_area = 12;
  }
  void TearDown() override { plat::reset_all_state(); }

  // Add: the nest carries the step, one kind-1 record, the counter goes up.
  void add(double x) {
    NestRecord templ;
    templ.part = &part_;
    templ.placement.e = x;
    ASSERT_EQ(add_nest(templ), 1);
    ASSERT_NE(push_undo_record(kUndoAdded), nullptr);
    ++job().undo_step;
  }
  // Move: the nest goes into a kind-0 record, its moved copy is added, one step for both.
  void move(double from, double to) {
    NestRecord* n = find(from);
    ASSERT_NE(n, nullptr);
    UndoRecord* removed = push_undo_record(kUndoRemoved);
    ASSERT_NE(removed, nullptr);
    NestRecord moved = *n;
    moved.placement.e = to;
    remove_nest_to_undo(*removed, n);
    ASSERT_EQ(add_nest(moved), 1);
    ASSERT_NE(push_undo_record(kUndoAdded), nullptr);
    ++job().undo_step;
  }
  // Delete: one kind-0 record.
  void erase(double at) {
    NestRecord* n = find(at);
    ASSERT_NE(n, nullptr);
    UndoRecord* removed = push_undo_record(kUndoRemoved);
    ASSERT_NE(removed, nullptr);
    remove_nest_to_undo(*removed, n);
    ++job().undo_step;
  }
  NestRecord* find(double x) {
    for (NestRecord* n = current_sheet()->nests.head; n; n = n->next)
      if (n->placement.e == x) return n;
    return nullptr;
  }
  std::vector<double> sheet() {
    std::vector<double> xs;
    for (NestRecord* n = current_sheet()->nests.head; n; n = n->next) xs.push_back(n->placement.e);
    return xs;
  }

  PartRecord part_;
  plat::RecordingDC dc_;
  plat::ScopedScriptedUi ui_;
};

enum Op { kAdd, kMove, kDelete, kUndo };
struct Action {
  Op op;
  double a = 0, b = 0;
};

TEST_F(UndoTest, Steps) {
  std::vector<Action> nine_adds;
  for (int i = 1; i <= 9; ++i) nine_adds.push_back({kAdd, double(i)});
  std::vector<Action> nine_then_undo_all = nine_adds;
  for (int i = 0; i < 9; ++i) nine_then_undo_all.push_back({kUndo});
  const struct {
    const char* caption;
    std::vector<Action> actions;
    std::vector<double> sheet;
    int steps_held;
    int beeps;
  } cases[] = {
      {"undo of an add removes it", {{kAdd, 1}, {kAdd, 2}, {kUndo}}, {1}, 1, 0},
      {"a move is undone as one step", {{kAdd, 1}, {kMove, 1, 5}, {kUndo}}, {1}, 1, 0},
      {"a delete comes back at the sheet's end", {{kAdd, 1}, {kAdd, 2}, {kDelete, 1}, {kUndo}}, {2, 1}, 2, 0},
      {"nothing to undo beeps", {{kUndo}}, {}, 0, 1},
      {"eight steps are held", nine_adds, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, 0},
      {"of nine steps the first can no longer be undone", nine_then_undo_all, {1}, 0, 1},
      {"steps after an undo reuse the step number", {{kAdd, 1}, {kUndo}, {kAdd, 2}, {kAdd, 3}, {kUndo}}, {2}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    ui_.beeps.clear();
    for (const Action& a : c.actions) {
      switch (a.op) {
        case kAdd: add(a.a); break;
        case kMove: move(a.a, a.b); break;
        case kDelete: erase(a.a); break;
        case kUndo: undo_last_step(EV_START, dc_); break;
      }
    }
    EXPECT_EQ(sheet(), c.sheet);
    EXPECT_EQ(undo_state().steps_held, c.steps_held);
    EXPECT_EQ(static_cast<int>(ui_.beeps.size()), c.beeps);
    // The part's count and the sheet's sums follow the nests on the sheet.
    EXPECT_EQ(part_.nested, static_cast<int>(c.sheet.size()));
    EXPECT_DOUBLE_EQ(current_sheet()->part_area_sum, 10.0 * c.sheet.size());
    EXPECT_DOUBLE_EQ(current_sheet()->envelope_area_sum, 12.0 * c.sheet.size());
  }
}

TEST_F(UndoTest, UndoEndsTheCommandAndMarksTheJob) {
  add(1);
  job().modified = false;
  command_state().active = ID_NEST_UNDO;
  EXPECT_EQ(undo_last_step(EV_START, dc_), 1);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(command_state().last, ID_NEST_UNDO);
  EXPECT_TRUE(job().modified);
  EXPECT_EQ(job().undo_step, 0);
}

TEST_F(UndoTest, FreedWithTheSheetAndWithAPart) {
  add(1);
  erase(1);
  PartRecord other;
  NestRecord templ;
  templ.part = &other;
  ASSERT_EQ(add_nest(templ), 1);
  UndoRecord* r = push_undo_record(kUndoRemoved);
  remove_nest_to_undo(*r, current_sheet()->nests.tail);
  ++job().undo_step;
  // The part leaves the plan: its saved nests go, the other part's stay.
  drop_undo_part(&other);
  EXPECT_EQ(undo_last_step(EV_START, dc_), 1);
  EXPECT_TRUE(sheet().empty());
  EXPECT_EQ(undo_last_step(EV_START, dc_), 1);
  EXPECT_EQ(sheet(), std::vector<double>{1});
  // A sheet change frees the records: nothing left to undo.
  add(2);
  free_undo_records();
  EXPECT_EQ(undo_state().count, 0);
  EXPECT_EQ(job().undo_step, 0);
  ui_.beeps.clear();
  EXPECT_EQ(undo_last_step(EV_START, dc_), 0);
  EXPECT_EQ(ui_.beeps.size(), 1u);
}

}  // namespace
}  // namespace nest
