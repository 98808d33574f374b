// Programs run through the real window offscreen on a copy of the home folder: the picture, the
// geometry and the travel checks put every copy of a macro recorded at a G93 offset where the run
// punches it; after a clamp repositioning the clamps and their danger zones are drawn where they
// are; an obround tool is drawn as a slot along its longer size at every angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/geometry/view_transform.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/files.h"
#include "simulator/document/nc_document.h"
#include "simulator/drawing/path_entities.h"
#include "simulator/ids/command_ids.h"
#include "simulator/simulation/travel_checks.h"
#include "tests/simulator/app/main_window_fixture.h"

namespace sim::testing {
namespace {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class RunPicturesTest : public MainWindowTest {
 protected:
  // Writes the program into the home folder, opens it and runs it continuously to its end.
  void run_program(const std::string& name, const std::string& text) {
    write_file(name, text);
    open_program(path_in_home(name));
    ASSERT_EQ(document_path(), path_in_home(name));
    SimulationState& s = simulation_state();
    s.delay = 0;
    s.single_step = 0;
    RunScript script(view(), {});
    run_simulation_with(script);
    ASSERT_EQ(script.unscripted_waits, 0) << "the run stopped at a failure";
    ASSERT_EQ(s.run_finished, 1);
    ASSERT_EQ(s.simulating, 1);
    process_events();
  }

  static const core::ViewTransform& screen_view() { return paint_view_state().screen.view; }

  // The colours of the buffer's pixels within `pixels` of a world point.
  int pixels_near(double x, double y, int pixels, plat::Color colour) {
    const plat::ImageDC& image = view()->buffer();
    const int cx = core::world_to_device_x(x, screen_view()), cy = core::world_to_device_y(y, screen_view());
    int n = 0;
    for (int py = std::max(0, cy - pixels); py <= std::min(image.height() - 1, cy + pixels); ++py)
      for (int px = std::max(0, cx - pixels); px <= std::min(image.width() - 1, cx + pixels); ++px)
        n += (image.pixel(px, py) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  }

  // The world box of the pixels of a colour within a world box around a point.
  Box drawn_box(double x, double y, double reach, plat::Color colour) {
    const plat::ImageDC& image = view()->buffer();
    const core::ViewTransform& v = screen_view();
    const int left = std::max(0, core::world_to_device_x(x - reach, v));
    const int right = std::min(image.width() - 1, core::world_to_device_x(x + reach, v));
    const int top = std::max(0, core::world_to_device_y(y + reach, v));
    const int bottom = std::min(image.height() - 1, core::world_to_device_y(y - reach, v));
    int l = right + 1, r = left - 1, t = bottom + 1, b = top - 1;
    for (int py = top; py <= bottom; ++py)
      for (int px = left; px <= right; ++px)
        if ((image.pixel(px, py) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
          l = std::min(l, px);
          r = std::max(r, px);
          t = std::min(t, py);
          b = std::max(b, py);
        }
    if (r < l) return {};
    return {core::device_to_world_x(l, v), core::device_to_world_y(b, v), core::device_to_world_x(r, v),
            core::device_to_world_y(t, v)};
  }

  static std::vector<std::uint32_t> node_flags() {
    std::vector<std::uint32_t> flags;
    for (const core::PathNode* n = core::path_store().main->head; n; n = n->next) flags.push_back(n->flags & kCheckFlagsMask);
    return flags;
  }

  static plat::Color tool_colour(int t) { return core::find_tool_by_number(core::turret_list(), t)->colour; }
};

// Macro 2 is recorded at G93 X1000. (its hole punched at X1100. when V2 closes it) and mirrored
// about the middle of a 400 wide copy at the offset 0: the copy's hole is at X300. Macro 3 is
// recorded at G93 X3000. after G98 (only recorded) and laid out from the G98 origin (0, 500) twice
// 300 apart: its holes are at (100, 600) and (400, 600). With the recording offset counted once
// more, the mirrored hole would fall at X-700. and the layout's at X3100. and X3400., beyond the
// X travel.
TEST_F(RunPicturesTest, CopiesOfAMacroRecordedAtAnOffsetGoWhereTheRunPunchesThem) {
  start();
  run_program("offset_copies.cnc",
              "%\r\nO0100\r\nG92 X2440. Y1270.\r\nT5\r\nG93 X1000. Y0.\r\nU2\r\nX100. Y300.\r\nV2\r\n"
              "G93 X0. Y0.\r\nG73 W2 Q2 X400. Y0.\r\nG98 X0. Y500. I300. J0. P1 K0\r\nG93 X3000. Y0.\r\n"
              "U3\r\nX100. Y100.\r\nV3\r\nG93 X0. Y0.\r\nG75 W3 Q1\r\nG50\r\n%\r\n");
  for (std::uint32_t f : node_flags()) EXPECT_EQ(f, 0u) << "a copy failed the travel check";
  // The drawing: the tool's colour at every hole.
  const plat::Color t5 = tool_colour(5);
  for (const auto& hole : {core::Point2D{1100, 300}, core::Point2D{300, 300}, core::Point2D{100, 600},
                           core::Point2D{400, 600}})
    EXPECT_GT(pixels_near(hole.x, hole.y, 2, t5), 0) << hole.x << "," << hole.y;
  // The geometry: the program's extents are those holes' (round 10).
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_EQ(path_list_extents(core::path_store().main.get(), x0, y0, x1, y1), 1);
  EXPECT_NEAR(x0, 95, 1e-6);
  EXPECT_NEAR(y0, 295, 1e-6);
  EXPECT_NEAR(x1, 1105, 1e-6);
  EXPECT_NEAR(y1, 605, 1e-6);
  // Picking: locate on the mirrored hole and on the second layout hole marks their lines.
  for (const auto& [x, y, line] : {std::tuple{300.0, 300.0, 10}, std::tuple{400.0, 600.0, 17}}) {
    frame()->OnCommand(cmd::kLocateHit);
    click(x + 5, y);
    EXPECT_EQ(editor()->marked_line(), line - 1) << x << "," << y;
    send_key(view(), Qt::Key_Escape, QStringLiteral("\x1b"));
  }
}

// The G27 sample moves the clamps at X300. and X1000. by 200: after the run, and in the picture
// drawn again, the clamps and their five danger zones stand at X500. and X1200. and nothing of them
// is left at the old places; on the light sample settings and on the black work area as shipped.
TEST_F(RunPicturesTest, ClampsAndDangerZonesAreDrawnWhereTheClampsAreAfterARepositioning) {
  for (const bool shipped : {false, true}) {
    SCOPED_TRACE(shipped ? "as shipped, zones shown" : "sample settings");
    if (shipped) {
      stop();
      fs::remove(path_in_home("rundenv.cfg"));
    }
    start();
    core::EnvSettings& env = core::env_settings();
    env.danger_zone_display = 1;  // the work environment's "危險區顯示"
    std::string program;
    ASSERT_TRUE(plat::read_file(path_in_home("samples/clamp_repositioning_g27.cnc"), program));
    run_program("g27.cnc", program);
    const core::MachineTable& m = core::machine_table();
    const plat::Color zone = env.colours[core::kColourDangerZone];
    const plat::Color clamp = env.colours[core::kColourClamp];
    for (const char* picture : {"after the run", "drawn again"}) {
      SCOPED_TRACE(picture);
      for (const double at : {300.0, 1000.0}) {
        for (double size : kDangerZoneSizes) {
          const double top = m.clamp_zone_depth + size / 2;
          EXPECT_GT(pixels_near(at + 200, top, 1, zone), 0) << "zone " << size << " of the clamp at " << at + 200;
          EXPECT_EQ(pixels_near(at, top, 1, zone), 0) << "zone " << size << " left at " << at;
        }
        EXPECT_GT(pixels_near(at + 200, m.clamp_depth, 1, clamp), 0) << "clamp at " << at + 200;
        EXPECT_EQ(pixels_near(at, m.clamp_depth, 1, clamp), 0) << "clamp left at " << at;
      }
      frame()->OnCommand(cmd::kRefresh);
      process_events();
    }
    frame()->OnCommand(cmd::kEndSimulation);
  }
}

// T10 (6 x 20) and T19 (made 30 x 10 here) with their auto-index on, punched at C0., C30., C90. and
// C135.: each hit's drawing and geometry take the box of a slot along the longer size at the hit
// angle, whichever of length and width is the longer.
TEST_F(RunPicturesTest, ObroundToolsAreSlotsForEitherOrientationAndEveryAngle) {
  std::string tol;
  ASSERT_TRUE(plat::read_file(path_in_home("tol/vexlor.tol"), tol));
  const auto set_station = [&tol](const std::string& name, const std::string& data) {
    const std::size_t at = tol.find("name=" + name + "\r\n");
    ASSERT_NE(at, std::string::npos);
    const std::size_t d = tol.find("data=", at), ai = tol.find("ai=off", at);
    tol.replace(ai, 6, "ai=on");
    tol.replace(d, tol.find('\r', d) - d, "data=" + data);
  };
  set_station("10", "6.000,20.000,0.000,0.000,0.200");
  set_station("19", "30.000,10.000,0.000,0.000,0.250");
  write_file("tol/vexlor.tol", tol);
  start();
  const double angles[] = {0, 30, 90, 135};
  std::string program = "%\r\nO0101\r\nG92 X2440. Y1270.\r\n";
  for (const auto& [tool, y] : {std::pair{10, 100.0}, std::pair{19, 200.0}}) {
    program += "T" + std::to_string(tool) + "\r\n";
    for (int i = 0; i < 4; ++i)
      program += "X" + std::to_string(100 + 60 * i) + ". Y" + std::to_string(static_cast<int>(y)) + ". C" +
                 std::to_string(static_cast<int>(angles[i])) + ".\r\n";
  }
  program += "G50\r\n%\r\n";
  run_program("obround.cnc", program);
  frame()->OnCommand(cmd::kZoomExtents);
  process_events();
  ASSERT_LT(screen_view().scale_x, 0.5) << "the hits are large enough on screen";
  const double pixel = screen_view().scale_x;

  const core::PathNode* n = core::path_store().main->head;
  for (const auto& [tool, y] : {std::pair{10, 100.0}, std::pair{19, 200.0}}) {
    const core::ToolRecord* t = core::find_tool_by_number(core::turret_list(), tool);
    ASSERT_NE(t, nullptr);
    const double hx = t->length / 2, hy = t->width / 2, r = std::min(hx, hy), reach = std::max(hx, hy) - r;
    for (int i = 0; i < 4; ++i, n = n->next) {
      while (n && (!n->hit() || n->hit()->code != 100)) n = n->next;
      ASSERT_NE(n, nullptr);
      const double x = 100 + 60 * i;
      SCOPED_TRACE("T" + std::to_string(tool) + " at C" + std::to_string(static_cast<int>(angles[i])));
      // The slot's long axis turns with the hit: along X at 0 when the length is the longer.
      const double axis = (angles[i] + (hx >= hy ? 0 : 90)) * std::numbers::pi / 180;
      const double ex = std::fabs(reach * std::cos(axis)) + r, ey = std::fabs(reach * std::sin(axis)) + r;
      const Box drawn = drawn_box(x, y, 25, t->colour);
      EXPECT_NEAR(drawn.x0, x - ex, 2 * pixel);
      EXPECT_NEAR(drawn.x1, x + ex, 2 * pixel);
      EXPECT_NEAR(drawn.y0, y - ey, 2 * pixel);
      EXPECT_NEAR(drawn.y1, y + ey, 2 * pixel);
      core::PathList one;
      core::append_path_node(&one, core::copy_path_node(n));
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      ASSERT_EQ(path_list_extents(&one, x0, y0, x1, y1), 1);
      EXPECT_NEAR(x0, x - ex, 1e-6);
      EXPECT_NEAR(x1, x + ex, 1e-6);
      EXPECT_NEAR(y0, y - ey, 1e-6);
      EXPECT_NEAR(y1, y + ey, 1e-6);
    }
  }
}

}  // namespace
}  // namespace sim::testing
