// Zoom extents through the main window on every sample program after it ran: every hit the picture
// draws (single hits, pattern hits, layout, recall and mirrored copies) lies inside the view with
// its punch, the program fills the view, the picture shows it, F6 has no window to go back to and
// zoom all shows the sheet again. Set SUITE_VIEW_PICTURES to a folder to keep each picture as a PNG.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "core/nc/path_model.h"
#include "platform/qt_access.h"
#include "simulator/drawing/path_entities.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/view/view_navigation.h"
#include "tests/simulator/app/main_window_fixture.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace sim::testing {
namespace {

// Where the picture draws each hit, and the punch's reach about it.
class HitPlaces : public PatternHost {
 public:
  struct Place {
    double x, y;
    const core::ToolRecord* tool;
    double angle;
  };
  std::vector<Place> at;
  void draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext&) override {
    at.push_back({x, y, tool, angle});
  }
};

class ZoomExtentsSamplesTest : public MainWindowTest {};

void device_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button,
                type == QEvent::MouseButtonRelease || button == Qt::NoButton ? Qt::NoButton : button, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST_F(ZoomExtentsSamplesTest, EveryHitOfEverySampleIsInTheView) {
  start();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(SUITE_DATA) / "samples"))
    if (entry.path().extension() == ".cnc") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 8u);
  const char* pictures = std::getenv("SUITE_VIEW_PICTURES");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    open_program(path_in_home("samples/" + name));
    // The path exists while a simulation is on: run it to its end (C after each failure stop).
    const core::WorldRect sheet_view = current_window(paint_view_state().screen);
    SimulationState& s = simulation_state();
    s.delay = 0;
    s.single_step = 0;
    std::vector<RunStep> steps;
    if (name == "failure_marking.cnc")
      for (int i = 0; i < 2; ++i) steps.push_back({[this] { send_key(view(), Qt::Key_C, QStringLiteral("C")); }});
    RunScript script(view(), steps);
    run_simulation_with(script);
    ASSERT_EQ(s.run_finished, 1);
    const core::PathList* main = core::path_store().main.get();
    ASSERT_TRUE(main && main->count > 0);
    frame()->OnCommand(32803);
    view()->repaint();
    process_events();
    const core::ViewTransform& t = paint_view_state().screen.view;
    const core::WorldRect w = current_window(paint_view_state().screen);
    EXPECT_GT(t.scale_x, 0);

    // Every hit the picture draws, with its punch's box.
    HitPlaces places;
    plat::RecordingDC scratch;
    core::DrawContext dc(scratch, t, paint_view_state().screen.pen);
    for (const core::PathNode* n = main->head; n; n = n->next) {
      switch (n->kind) {
        case core::kNodeHit: draw_hit_node(*n, dc, places); break;
        case core::kNodePattern: draw_pattern_hits(*n, dc, places); break;
        case core::kNodeMultiPart: draw_multi_part(*n, dc, places); break;
        case core::kNodeMacroCall: draw_macro_recall(*n, dc, places); break;
        case core::kNodeMirror: draw_mirrored_copies(*n, dc, places); break;
        default: break;
      }
    }
    ASSERT_FALSE(places.at.empty());
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (const auto& p : places.at) {
      ExtentsSink punch;
      hit_to_sink(p.x, p.y, p.tool, p.angle, punch);
      ASSERT_FALSE(punch.empty());
      EXPECT_GE(punch.box().xmin, w.x0) << p.x << "," << p.y;
      EXPECT_LE(punch.box().xmax, w.x1) << p.x << "," << p.y;
      EXPECT_GE(punch.box().ymin, w.y0) << p.x << "," << p.y;
      EXPECT_LE(punch.box().ymax, w.y1) << p.x << "," << p.y;
      x0 = std::min(x0, punch.box().xmin);
      y0 = std::min(y0, punch.box().ymin);
      x1 = std::max(x1, punch.box().xmax);
      y1 = std::max(y1, punch.box().ymax);
    }
    // Fitted: the drawn hits span the view's width or height, less the 5 % margins.
    const double fill = std::max((x1 - x0) / (w.x1 - w.x0), (y1 - y0) / (w.y1 - w.y0));
    EXPECT_NEAR(fill, 1 / 1.1, 0.01);
    // The picture shows the program, not an empty corner of the sheet.
    plat::ImageDC& image = view()->buffer();
    const plat::Color work_area = core::env_settings().colours[core::kColourWorkArea] & 0xFFFFFF;
    int drawn = 0;
    for (int py = 0; py < image.height(); ++py)
      for (int px = 0; px < image.width(); ++px) drawn += (image.pixel(px, py) & 0xFFFFFF) != work_area;
    EXPECT_GT(drawn, 1000);
    if (pictures) plat::qimage(image).save(QString::fromStdString((fs::path(pictures) / (name + ".png")).string()));
    // Zoom extents puts nothing into the ring, which zoom all emptied: F6 beeps.
    const std::size_t beeps = ui_.beeps.size();
    view()->KeyFromEditor(Qt::Key_F6);
    EXPECT_EQ(ui_.beeps.size(), beeps + 1);
    // Zoom all brings the sheet back.
    frame()->OnCommand(32802);
    const core::WorldRect back = current_window(paint_view_state().screen);
    EXPECT_NEAR(back.x0, sheet_view.x0, 1e-6);
    EXPECT_NEAR(back.x1, sheet_view.x1, 1e-6);
    frame()->OnCommand(32792);
  }
}

// The menu commands are enabled and reach the view; F5, F6 and the wheel work on the widget.
TEST_F(ZoomExtentsSamplesTest, MenuKeysAndWheelReachTheView) {
  start();
  for (int id = 32800; id <= 32804; ++id) {
    ASSERT_NE(frame()->action(id), nullptr) << id;
    EXPECT_TRUE(frame()->action(id)->isEnabled()) << id;
  }
  const core::WorldRect sheet = current_window(paint_view_state().screen);
  const double width = sheet.x1 - sheet.x0;
  const QPoint centre(view()->width() / 2, view()->height() / 2);
  // The cursor in the middle of the view: F5 zooms in by 4 about it.
  device_mouse(view(), QEvent::MouseMove, centre, Qt::NoButton);
  send_key(view(), Qt::Key_F5, QString());
  const core::WorldRect in = current_window(paint_view_state().screen);
  EXPECT_NEAR(in.x1 - in.x0, width / 4, width * 1e-9);
  // The wheel turned towards the user zooms out by 2.
  QWheelEvent wheel(QPointF(centre), QPointF(view()->mapToGlobal(centre)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view(), &wheel);
  const core::WorldRect out = current_window(paint_view_state().screen);
  EXPECT_NEAR(out.x1 - out.x0, width / 2, width * 1e-9);
  // F6 goes back to the window before F5; the wheel kept none.
  send_key(view(), Qt::Key_F6, QString());
  const core::WorldRect back = current_window(paint_view_state().screen);
  EXPECT_NEAR(back.x0, sheet.x0, 1e-6);
  EXPECT_NEAR(back.x1, sheet.x1, 1e-6);
  // Zoom window from the menu: two clicks on the view.
  frame()->action(32800)->trigger();
  for (const QPoint corner : {QPoint(10, 10), QPoint(110, 60)}) {
    device_mouse(view(), QEvent::MouseMove, corner, Qt::NoButton);
    device_mouse(view(), QEvent::MouseButtonPress, corner, Qt::LeftButton);
    device_mouse(view(), QEvent::MouseButtonRelease, corner, Qt::LeftButton);
  }
  const core::WorldRect zoomed = current_window(paint_view_state().screen);
  EXPECT_LT(zoomed.x1 - zoomed.x0, width / 5);
  EXPECT_EQ(paint_view_state().active_command, 0);
}

}  // namespace
}  // namespace sim::testing
