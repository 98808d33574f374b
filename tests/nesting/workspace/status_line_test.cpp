// Tests of the status line and the sheet-copy count.
#include "nesting/workspace/status/status_line.h"

#include <algorithm>
#include <string>

#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "tests/nesting/engine/nest_fixture.h"

namespace {

using nest_test::NestTest;

class StatusTest : public NestTest {
 protected:
  void SetUp() override {
    NestTest::SetUp();
    ASSERT_EQ(nest::reset_sheet_list(), 1);
  }
  void place(nest::PartRecord* part, int times) {
    nest::NestRecord templ;
    templ.part = part;
    for (int i = 0; i < times; ++i) ASSERT_EQ(nest::add_nest(templ), 1);
  }
};

TEST_F(StatusTest, StatusLineOfSheets) {
  plat::ScopedRecordingFrame frame;
  nest::settings().sheet_size_x = 100;
  nest::settings().sheet_size_y = 50;
  nest::PartRecord* p = plan_part("a.grp", 10);
  place(p, 2);  // envelope 169 and area 100 each
  // An empty second sheet standing for 2 copies, a third of 1: 4 copies in all.
  nest::SheetRecord* second = nest::new_sheet(nest::sheet_list());
  second->copies = 2;
  nest::sheet_list().total_copies += 1;
  nest::new_sheet(nest::sheet_list());
  ASSERT_EQ(nest::sheet_list().total_copies, 4);

  nest::show_status_line();
  EXPECT_EQ(frame.last_prompt(), "NEST-1/3(4):  排版=2(x1)  效率=6.8  淨效率=4.0");
  nest::job().current = second;
  nest::show_status_line();
  EXPECT_EQ(frame.last_prompt(), "NEST-2/3(4):  排版=0(x2)  效率=0.0  淨效率=0.0");
  // A sheet size of 0 in the settings gives figures of 0, not "inf".
  nest::job().current = nest::sheet_list().head;
  nest::settings().sheet_size_x = 0;
  nest::show_status_line();
  EXPECT_EQ(frame.last_prompt(), "NEST-1/3(4):  排版=2(x1)  效率=0.0  淨效率=0.0");
  nest::job().current = nullptr;
  nest::show_status_line();
  EXPECT_EQ(frame.last_prompt(), "");
}

TEST_F(StatusTest, MaxSheetCopies) {
  struct Case {
    const char* caption;
    int quantity_a, nested_a, on_sheet_a;  // nested before the sheet's own nests are added
    int quantity_b, nested_b, on_sheet_b;  // on_sheet_b 0: part b is not on the sheet
    int expected;
  };
  const Case cases[] = {
      {"one nest, quantity 10, 2 nested with the sheet: the sheet and 8 more", 10, 1, 1, 0, 0, 0, 9},
      {"the part used up by the sheet itself", 3, 0, 3, 0, 0, 0, 0},
      {"exactly one more copy fits", 6, 0, 3, 0, 0, 0, 2},
      {"the scarcer part decides", 100, 0, 2, 7, 0, 3, 2},
      {"a part already over its quantity", 5, 4, 2, 100, 0, 1, 0},
      {"quantities near the int limit give no overflow", 2147483647, 0, 1, 0, 0, 0, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::PartRecord* a = plan_part("a.grp", c.quantity_a);
    a->nested = c.nested_a;
    place(a, c.on_sheet_a);
    if (c.on_sheet_b > 0) {
      nest::PartRecord* b = plan_part("b.grp", c.quantity_b);
      b->nested = c.nested_b;
      place(b, c.on_sheet_b);
    }
    EXPECT_EQ(nest::max_sheet_copies(), c.expected);
  }
  // A sheet that already stands for several copies answers its copies.
  nest::current_sheet()->copies = 5;
  EXPECT_EQ(nest::max_sheet_copies(), 5);
  // The nested counts are left as they were.
  EXPECT_EQ(nest::plan().head->nested, 1);
}

TEST_F(StatusTest, SequenceLabelCentredOnTheCentroidUnlessOutOfView) {
  // World 0..640 x 0..480 at one unit a pixel: world (x, y) is device (x, 480 - y).
  core::ViewTransform view;
  view.x1 = 640;
  view.y1 = 480;
  view.scale_x = view.scale_y = 1;
  view.right = 640;
  view.bottom = 480;
  // A 10 mm snap must not shrink the label's box to nothing.
  nest::settings().snap_step = 10;
  nest::settings().snap_to_grid = 1;
  nest::set_cursor_shape(nest::kCursorCrossHair);
  nest::PartRecord* p = plan_part("a.grp", 10);
  p->centroid_x = 5;
  p->centroid_y = 4;
  struct Case {
    const char* caption;
    double at_x, at_y;  // where the nest's placement moves the part's origin
    const char* text_out;  // "" when nothing is drawn
  };
  // The recording device measures "7" as 6 x 12 pixels.
  const Case cases[] = {
      {"inside the window", 95, 96, "text_out 100,386 7"},
      {"box over the left edge", -7.9, 96, "text_out -3,386 7"},
      {"box wholly left of the window", -8.5, 96, ""},
      {"box wholly above the window", 95, 482.5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::RecordingDC dc;
    nest::NestDrawContext context(dc, view);
    nest::NestRecord n;
    n.part = p;
    core::matrix_translate(c.at_x, c.at_y, n.placement);
    nest::WorkspaceNestHost host;
    host.draw_sequence_label(n, 7, context);
    std::string drawn;
    for (const std::string& call : dc.calls)
      if (call.starts_with("text_out")) drawn = call;
    EXPECT_EQ(drawn, c.text_out);
    if (*c.text_out) {
      EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "text_align 14"), dc.calls.end());
    }
  }
}

}  // namespace
