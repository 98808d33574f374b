// The previous-view history: the base view and the last nine windows.
#include "nesting/workspace/framework/view_history.h"

#include <gtest/gtest.h>

#include "nesting/engine/model/sheets.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// Each index gives its own square of side 10 with its corner at (i, i), so window(0) can serve as
// the base and every pushed window compares unequal to the others.
ViewWindow window(int i) { return {double(i), double(i), double(i + 10), double(i + 10)}; }

// Each entry of back is one pop_previous_view call, checked in order against the window it should
// return.
TEST(ViewHistoryTest, PushAndStepBack) {
  const struct {
    const char* caption;
    int pushes;
    std::vector<int> back;  // windows shown stepping back, -1 when nothing happens
  } cases[] = {
      {"nothing pushed: nothing to go back to", 0, {-1}},
      {"one window: back to the base", 1, {0, -1}},
      {"ten windows: the base and the last nine", 10, {9, 8, 7, 6, 5, 4, 3, 2, 0, -1}},
  };
  // The global state is reset for each case so one case's history cannot leak into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    set_base_view(window(0));
    for (int i = 1; i <= c.pushes; ++i) push_view_window(window(i));
    // With ten pushes, window 1 never comes back: the history holds nine windows above the base,
    // the base is returned last, and one more pop returns nothing.
    for (int expected : c.back) {
      const auto shown = pop_previous_view();
      if (expected < 0) {
        EXPECT_FALSE(shown.has_value());
      } else {
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, window(expected));
      }
    }
  }
}

// With no nests on the sheet no window is pushed and the count stays 0; once nests exist, the
// window spans both boxes.
TEST(ViewHistoryTest, ExtentOfTheSheetsNests) {
  plat::reset_all_state();
  ASSERT_EQ(reset_sheet_list(), 1);
  set_base_view(window(0));
  EXPECT_FALSE(push_extent_window().has_value());
  EXPECT_EQ(view_history().count, 0);
  for (const ViewWindow& box : {ViewWindow{10, 20, 50, 40}, ViewWindow{30, 0, 110, 30}}) {
    ASSERT_EQ(add_nest(NestRecord{}), 1);
    NestRecord& n = *current_sheet()->nests.tail;
    n.xmin = box.xmin, n.ymin = box.ymin, n.xmax = box.xmax, n.ymax = box.ymax;
  }
  // The expected window is the union of the two boxes widened by 5 on each side across and by 2
  // above and below.
  const ViewWindow expected{10 - 5, 0 - 2, 110 + 5, 40 + 2};
  EXPECT_EQ(push_extent_window(), expected);
  EXPECT_EQ(view_history().count, 1);
  // The first pushed window sits at entries[1].
  EXPECT_EQ(view_history().entries[1], expected);
}

}  // namespace
}  // namespace nest
