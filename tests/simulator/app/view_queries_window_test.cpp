// The query commands through the real window offscreen: after a sample ran, locate picks a hit with
// a click and the editor shows its line, distance measuring snaps to two hole centres chosen from
// the snap toolbar with its rubber band on the buffer, the middle button's snap menu switches the
// mode, and point coordinates reports a snapped point.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>

#include <string>

#include "core/nc/path_model.h"
#include "platform/qt_access.h"
#include "simulator/commands/query_reports.h"
#include "simulator/commands/snap_modes.h"
#include "simulator/ids/command_ids.h"
#include "simulator/view/view_navigation.h"
#include "tests/simulator/app/main_window_fixture.h"

namespace sim::testing {
namespace {

class ViewQueriesWindowTest : public MainWindowTest {
 protected:
  // plate_hits.cnc run to its end: T5 round 10 holes at (100, 100), (400, 100), ...
  void run_plate() {
    start();
    open_program(path_in_home("samples/plate_hits.cnc"));
    SimulationState& s = simulation_state();
    s.delay = 0;
    s.single_step = 0;
    RunScript script(view(), {});
    run_simulation_with(script);
    ASSERT_EQ(s.run_finished, 1);
    ASSERT_EQ(s.simulating, 1);
    process_events();
  }

  static const core::PathNode* hit_at(double x, double y) {
    for (const core::PathNode* n = core::path_store().main->head; n; n = n->next)
      if (const core::HitData* h = n->hit(); h && h->code == 100 && h->x == x && h->y == y) return n;
    return nullptr;
  }
};

TEST_F(ViewQueriesWindowTest, LocateMeasureAndPointCoordinatesWithScriptedClicks) {
  run_plate();
  ASSERT_TRUE(frame()->action(cmd::kLocateHit)->isEnabled()) << "locate while the simulation is on";

  // Locate: a click on the rim of the hole at (400, 100) selects it and marks its NC line.
  const core::PathNode* hole = hit_at(400, 100);
  ASSERT_NE(hole, nullptr);
  frame()->OnCommand(cmd::kLocateHit);
  EXPECT_EQ(frame()->prompt_text(), "圖形定位 選取路徑: ");
  click(405, 100);
  EXPECT_EQ(hole->flags & core::kNodeSelected, core::kNodeSelected);
  EXPECT_EQ(editor()->marked_line(), hole->nc_line - 1);
  EXPECT_EQ(editor()->textCursor().blockNumber(), hole->nc_line - 1) << "the caret is on the hit's line";
  send_key(view(), Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(hole->flags & core::kNodeSelected, 0u);
  EXPECT_EQ(paint_view_state().active_command, 0);

  // Distance: the snap toolbar is off until a snap-aware command runs, then "中心點" from it.
  QAction* centre = frame()->action(cmd::kSnapFirst + core::kSnapCentre);
  ASSERT_NE(centre, nullptr);
  EXPECT_FALSE(centre->isEnabled());
  frame()->OnCommand(cmd::kMeasureDistance);
  frame()->RefreshCommandStates();
  ASSERT_TRUE(centre->isEnabled());
  ASSERT_NE(frame()->toolbar(cmd::kToolbarSnap), nullptr);
  centre->trigger();
  EXPECT_EQ(frame()->prompt_text(), "距離量測 起始點: 中心點");
  click(104, 103);
  EXPECT_EQ(frame()->prompt_text(), "距離量測 到達點: ");
  mouse(QEvent::MouseMove, Qt::NoButton, 300, 300);
  EXPECT_EQ(view_command_state().band.drawn, 1);
  view()->repaint();
  const std::string shot = "/tmp/rund_measuring_band.png";
  plat::qimage(view()->buffer()).save(QString::fromStdString(shot));

  // The middle button brings the snap menu: its "端點" switches the mode for the second point.
  QTimer::singleShot(0, [] {
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
      if (a->text() == QStringLiteral("端點")) a->trigger();
    menu->close();
  });
  mouse(QEvent::MouseButtonPress, Qt::MiddleButton, 300, 300);
  mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, 300, 300);
  EXPECT_EQ(view_command_state().snap_mode, core::kSnapEnd);
  EXPECT_EQ(paint_view_state().panning, 0) << "the menu took the release";
  ui_.boxes.clear();
  click(404, 99);  // the right end (405, 100) of the round hole
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].title, "距離量測");
  EXPECT_EQ(ui_.boxes[0].text, distance_report_text({100, 100}, {405, 100}));

  // Point coordinates with the end-point mode still in force.
  ui_.boxes.clear();
  frame()->OnCommand(cmd::kPointCoordinates);
  EXPECT_EQ(frame()->prompt_text(), "點座標 位置: 端點");
  click(96, 499);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, " X=95.00          Y=500.00");
  EXPECT_EQ(paint_view_state().active_command, 0);
}

}  // namespace
}  // namespace sim::testing
