// The part view panel: its cell grid and scroll ranges (tables with the edge cases of the row and
// column counts), scrolling by line and page, the placement record mapped to and from a window
// geometry, and the window offscreen: a click ends the running command before anything else and
// starts adding, a part with nothing left beeps, a freed part is never read, and closing tells
// the view through a queued call; the place is stored only when something moved the panel.
#include "nesting/workspace/view/qt_part_view_panel.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/model/plan.h"
#include "nesting/workspace/settings/env_file.h"
#include "nesting/workspace/view/part_view_layout.h"
#include "platform/files.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

TEST(PartViewLayout, RowsColumnsAndRanges) {
  const struct {
    const char* caption;
    int width, height, parts;
    bool vbar_has_range;
    int rows, cols, vrange, hrange, line_step;
  } cases[] = {
      // Client sizes are the inner size plus one: the layout takes a pixel off every side.
      {"an inner width of 80 gives one column, 300 high five rows", 81, 301, 3, false, 5, 1, 0, 0, 1},
      {"330 high gives six rows: the partial 30 counts", 81, 331, 3, false, 6, 1, 0, 0, 1},
      {"329 high gives five", 81, 330, 3, false, 5, 1, 0, 0, 1},
      {"12 parts in one column of five rows scroll 0..7 after the bar took its width", 97, 301, 12, false, 5, 1, 7, 0,
       1},
      {"a bar that has its range already takes nothing more", 161, 301, 12, true, 5, 2, 1, 0, 2},
      {"a wide panel fills columns and scrolls sideways", 241, 81, 9, false, 1, 3, 0, 6, 1},
      {"an empty plan scrolls nothing", 81, 301, 0, false, 5, 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    PartViewLayoutInput in;
    in.client_width = c.width;
    in.client_height = c.height;
    in.parts = c.parts;
    in.vbar_has_range = c.vbar_has_range;
    const PartViewLayout l = layout_part_view_cells(in);
    EXPECT_EQ(l.rows, c.rows);
    EXPECT_EQ(l.cols, c.cols);
    EXPECT_EQ(l.vrange, c.vrange);
    EXPECT_EQ(l.hrange, c.hrange);
    EXPECT_EQ(l.line_step, c.line_step);
    EXPECT_EQ(static_cast<int>(l.cells.size()), c.parts);
  }
  // Cells of a tall panel of two columns: left to right, then down.
  PartViewLayoutInput in;
  in.client_width = 161;
  in.client_height = 301;
  in.parts = 3;
  const PartViewLayout l = layout_part_view_cells(in);
  EXPECT_EQ(l.cells[1], (plat::IRect{81, 1, 160, 60}));
  EXPECT_EQ(l.cells[2], (plat::IRect{1, 61, 80, 120}));
}

TEST(PartViewLayout, Scrolling) {
  PartViewLayout one_column;  // 12 parts, five rows of one column
  one_column.rows = 5;
  one_column.cols = 1;
  one_column.per_page = 5;
  one_column.line_step = 1;
  const struct {
    const char* caption;
    int first;
    PanelScroll how;
    int thumb;
    int after;
  } cases[] = {
      {"line up at the top does nothing", 0, PanelScroll::LineUp, 0, 0},
      {"line down", 0, PanelScroll::LineDown, 0, 1},
      {"line down at the end does nothing", 7, PanelScroll::LineDown, 0, 7},
      {"page down", 0, PanelScroll::PageDown, 0, 5},
      {"page down near the end shows exactly the last page", 5, PanelScroll::PageDown, 0, 7},
      {"page up not below the top", 3, PanelScroll::PageUp, 0, 0},
      {"the thumb", 0, PanelScroll::Thumb, 4, 4},
      {"other codes do nothing", 2, PanelScroll::Other, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(part_view_scroll(c.first, one_column, 12, c.how, c.thumb), c.after);
  }
}

TEST(PartViewLayout, PlacementRecord) {
  const PanelGeometry g{300, 200, 180, 320, false};
  const WindowPlacement p = placement_of_panel(g);
  EXPECT_EQ(p.length, 44u);
  EXPECT_EQ(p.show_cmd, 1u);
  EXPECT_EQ(p.left, 300);
  EXPECT_EQ(p.bottom, 520);
  EXPECT_EQ(panel_of_placement(p), g);
  EXPECT_EQ(placement_of_panel({0, 0, 10, 10, true}).show_cmd, 2u);
  EXPECT_FALSE(panel_of_placement(WindowPlacement{})) << "nothing stored";
}

class PanelTest : public edit_test::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    first_ = square_part("first", 50, 2);
    done_ = square_part("done", 20, 1);
    done_->nested = 1;
    third_ = square_part("third", 30, 4);
    settings().part_view_placement = {};
    PartViewHost host;
    host.end_running_command = [this] { log_.push_back("end"); };
    host.activate_frame = [this] { log_.push_back("activate"); };
    host.start_adding = [this](PartRecord* p) {
      log_.push_back("add " + p->name);
      return true;
    };
    host.closed = [this] { log_.push_back("closed"); };
    panel_ = std::make_unique<CPartViewPanel>(host);
    panel_->resize(200, 330);
    panel_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    panel_.reset();
    EditTest::TearDown();
  }
  // The centre of a cell as shown.
  std::pair<int, int> centre(int cell) const {
    const plat::IRect r = panel_->shown_cell(cell);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  std::unique_ptr<CPartViewPanel> panel_;
  std::vector<std::string> log_;
  PartRecord *first_ = nullptr, *done_ = nullptr, *third_ = nullptr;
};

TEST_F(PanelTest, ClicksCountsFreedPartsAndClose) {
  ASSERT_EQ(panel_->cell_count(), 3);
  // A click ends the running command first, then the frame is activated, then adding starts.
  auto [x, y] = centre(2);
  panel_->click_at(x, y);
  EXPECT_EQ(log_, (std::vector<std::string>{"end", "activate", "add third"}));
  // Nothing left of the second part: a beep, nothing started.
  log_.clear();
  std::tie(x, y) = centre(1);
  panel_->click_at(x, y);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(ui_.beeps.size(), 1u);
  // Beside the cells: a beep.
  panel_->click_at(190, 320);
  EXPECT_EQ(ui_.beeps.size(), 2u);
  // The picture shows each cell's remaining quantity in the remaining-count colour.
  const QImage picture = panel_->viewport()->grab().toImage();
  // As shipped the count is purple (0x800080): smoothed text keeps its hue, not its depth.
  ASSERT_EQ(nest_colours().remaining, 0x800080u);
  int marked = 0;
  for (int py = 0; py < picture.height(); ++py)
    for (int px = 0; px < picture.width(); ++px) {
      const QColor q = picture.pixelColor(px, py);
      marked += q.green() + 30 < q.red() && q.green() + 30 < q.blue();
    }
  EXPECT_GT(marked, 0);
  // A part freed under the panel (the schedule dialog deletes it): the cells are built again
  // before anything reads them.
  delete_part(first_);
  panel_->UpdateCounts();
  EXPECT_EQ(panel_->cell_count(), 2);
  log_.clear();
  std::tie(x, y) = centre(1);
  panel_->click_at(x, y);
  EXPECT_EQ(log_.back(), "add third");
  // Closing stores the placement, turns the setting off and tells the view only later, queued.
  settings().part_view_shown = 1;
  log_.clear();
  panel_->close_panel();
  EXPECT_EQ(settings().part_view_shown, 0);
  EXPECT_EQ(settings().part_view_placement.length, 44u);
  EXPECT_TRUE(log_.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(log_, std::vector<std::string>{"closed"});
}

// Where the window system first shows the panel is no move: the stored place stays as it was, both
// when none was stored and when the panel was put at a stored one. A move afterwards is stored,
// also a move back to the first place.
TEST_F(PanelTest, PlaceIsStoredOnlyWhenSomethingMovesThePanel) {
  QCoreApplication::processEvents();
  EXPECT_EQ(settings().part_view_placement.length, 0u);
  const QPoint first = panel_->pos();
  panel_->move(first + QPoint(30, 40));
  QCoreApplication::processEvents();
  std::optional<PanelGeometry> stored = panel_of_placement(settings().part_view_placement);
  ASSERT_TRUE(stored);
  EXPECT_EQ(QPoint(stored->x, stored->y), first + QPoint(30, 40));
  panel_->move(first);
  QCoreApplication::processEvents();
  stored = panel_of_placement(settings().part_view_placement);
  ASSERT_TRUE(stored);
  EXPECT_EQ(QPoint(stored->x, stored->y), first);
  EXPECT_EQ(QSize(stored->width, stored->height), panel_->size());

  panel_.reset();
  const WindowPlacement kept = placement_of_panel({100, 120, 150, 250, false});
  settings().part_view_placement = kept;
  panel_ = std::make_unique<CPartViewPanel>(PartViewHost{});
  panel_->show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(settings().part_view_placement, kept);
  panel_->resize(panel_->width() + 20, panel_->height());
  QCoreApplication::processEvents();
  stored = panel_of_placement(settings().part_view_placement);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->width, panel_->width());
}

// The panel as shipped, placed and sized by data/KLoma.cfg with the cells of data/KLoma.env, shows
// two whole columns of the sample job's seven parts, and of twenty beside their scroll bar.
TEST_F(PanelTest, ShippedPanelShowsTwoWholeColumns) {
  panel_.reset();
  read_env_file(std::string(SUITE_DATA) + "/KLoma.env");
  std::string cfg;
  ASSERT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/KLoma.cfg", cfg));
  ASSERT_EQ(read_cfg_bytes(cfg, settings()), 1);
  ASSERT_EQ(settings().env.width_of_parts_view, 80);
  for (const int parts : {7, 20}) {
    SCOPED_TRACE(parts);
    while (plan().count < parts) square_part("more", 10, 1);
    CPartViewPanel panel{PartViewHost{}};
    panel.show();
    QCoreApplication::processEvents();
    const PartViewLayout& l = panel.layout();
    EXPECT_TRUE(l.tall);
    EXPECT_EQ(l.cols, 2);
    EXPECT_EQ(panel.verticalScrollBar()->isVisible(), parts > l.per_page);
    // Both columns end inside the client area, a pixel before its edge.
    EXPECT_LT(panel.shown_cell(1).right, panel.viewport()->width() - 1);
    EXPECT_EQ(panel.shown_cell(1).right - panel.shown_cell(1).left + 1, 80);
  }
}

}  // namespace
}  // namespace nest
