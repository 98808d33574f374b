// Every sample program of the home folder run to its end through the main window, on the folder as
// shipped (no settings file: the black default work area) and as scripts/run.sh prepares it (the
// light sample settings): each tool's hits show in a colour of its own, no node is marked but in the
// failure demonstration, and the macro recalls land at their offsets. The runs' clocks are the
// test's: a run at delay 0 leaves the picture of a run at delay 5 whether a display frame is due at
// every question, at none or at random ones, so what the user sees never depends on how fast the
// machine is.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "simulator/document/nc_document.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/simulation/travel_checks.h"
#include "tests/simulator/app/main_window_fixture.h"

namespace sim::testing {
namespace {

// The sample that shows the failure marking, and the flags its nodes get.
constexpr const char* kFailureSample = "failure_marking.cnc";
const std::vector<std::uint32_t> kFailureFlags = {0, 0, kFlagDangerZone, kFlagXAbove, 0, 0};

std::vector<std::string> sample_programs() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(SUITE_DATA) / "samples"))
    if (entry.path().extension() == ".cnc") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The colour a tool's hits are drawn in on the current work area.
plat::Color drawn_colour(const core::ToolRecord& tool) {
  const plat::Color work_area = core::env_settings().colours[core::kColourWorkArea] & 0xFFFFFF;
  const plat::Color colour = tool.colour & 0xFFFFFF;
  return colour == work_area ? (~work_area & 0xFFFFFF) : colour;
}

class SampleRunsTest : public MainWindowTest {
 protected:
  static const core::ViewTransform& screen_view() { return paint_view_state().screen.view; }

  // True when a pixel of the colour lies within radius millimetres (at least 2 pixels) of (x, y).
  bool in_view(double x, double y) {
    const plat::ImageDC& image = view()->buffer();
    const int cx = core::world_to_device_x(x, screen_view()), cy = core::world_to_device_y(y, screen_view());
    return cx >= 0 && cy >= 0 && cx < image.width() && cy < image.height();
  }

  bool colour_near(double x, double y, double radius, plat::Color colour) {
    const plat::ImageDC& image = view()->buffer();
    const int cx = core::world_to_device_x(x, screen_view()), cy = core::world_to_device_y(y, screen_view());
    const int r = std::max(2, std::abs(core::world_to_device_x(x + radius, screen_view()) - cx) + 1);
    for (int py = std::max(0, cy - r); py <= std::min(image.height() - 1, cy + r); ++py)
      for (int px = std::max(0, cx - r); px <= std::min(image.width() - 1, cx + r); ++px)
        if ((image.pixel(px, py) & 0xFFFFFF) == colour) return true;
    return false;
  }

  int pixels_of(plat::Color colour) {
    const plat::ImageDC& image = view()->buffer();
    int n = 0;
    for (int py = 0; py < image.height(); ++py)
      for (int px = 0; px < image.width(); ++px) n += (image.pixel(px, py) & 0xFFFFFF) == colour;
    return n;
  }

  // The back buffer's pixels once the events after the run have been handled.
  std::vector<plat::Color> picture() {
    process_events();
    const plat::ImageDC& image = view()->buffer();
    std::vector<plat::Color> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int py = 0; py < image.height(); ++py)
      for (int px = 0; px < image.width(); ++px) pixels.push_back(image.pixel(px, py) & 0xFFFFFF);
    return pixels;
  }

  // Runs the open program continuously to its end (C after each failure stop) at the delay, with a
  // frame clock that answers as given and waits take no time; the tool starts where the machine
  // starts. The picture it leaves.
  std::vector<plat::Color> run_with_clock(bool failure_demo, int delay, std::function<bool()> frame_due) {
    SimulationState& s = simulation_state();
    if (s.simulating == 1) frame()->OnCommand(32792);
    s.previous_point = {};
    s.delay = delay;
    s.single_step = 0;
    int waited_us = 0;
    view()->set_run_clock({std::move(frame_due), [&waited_us](int us) { waited_us += us; }});
    std::vector<RunStep> steps;
    if (failure_demo)
      for (int i = 0; i < 2; ++i) steps.push_back({[this] { send_key(view(), Qt::Key_C, kC); }});
    RunScript script(view(), steps);
    run_simulation_with(script);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.unscripted_waits, 0);
    EXPECT_EQ(s.run_finished, 1);
    EXPECT_EQ(s.simulating, 1);
    std::vector<plat::Color> pixels = picture();
    view()->set_run_clock({});
    if (delay > 0) {
      EXPECT_GT(waited_us, 0);
    }
    return pixels;
  }

  static std::string first_difference(const std::vector<plat::Color>& a, const std::vector<plat::Color>& b, int width) {
    if (a.size() != b.size()) return "pictures of different sizes";
    std::size_t count = 0, first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) {
        if (first == a.size()) first = i;
        ++count;
      }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first % width) + "," +
           std::to_string(first / width);
  }

  // Opens the sample, runs it at delay 5 and at delay 0 under three frame clocks, and checks what
  // the view shows.
  void run_sample(const std::string& name) {
    SCOPED_TRACE(name);
    ui_.boxes.clear();
    open_program(path_in_home("samples/" + name));
    ASSERT_EQ(document_path(), path_in_home("samples/" + name));
    EXPECT_TRUE(ui_.boxes.empty()) << ui_.boxes.front().text;
    SimulationState& s = simulation_state();
    const bool failure_demo = name == kFailureSample;
    const std::vector<plat::Color> animated = run_with_clock(failure_demo, 5, [] { return true; });
    std::mt19937 random(20261214);
    const struct {
      const char* caption;
      std::function<bool()> frame_due;
    } kClocks[] = {
        {"a frame due at every question", [] { return true; }},
        {"no frame ever due", [] { return false; }},
        {"frames due at random", [&random] { return random() % 4 == 0; }},
    };
    for (const auto& clock : kClocks) {
      SCOPED_TRACE(clock.caption);
      const std::vector<plat::Color> fast = run_with_clock(failure_demo, 0, clock.frame_due);
      EXPECT_EQ(first_difference(animated, fast, view()->buffer().width()), "");
    }
    ASSERT_EQ(s.run_finished, 1);
    ASSERT_EQ(s.simulating, 1);

    const core::PathList* main = core::path_store().main.get();
    ASSERT_TRUE(main && main->count > 0);
    std::vector<std::uint32_t> flags;
    for (const core::PathNode* n = main->head; n; n = n->next) flags.push_back(n->flags & kCheckFlagsMask);
    if (failure_demo) EXPECT_EQ(flags, kFailureFlags);
    else EXPECT_EQ(flags, std::vector<std::uint32_t>(flags.size(), 0)) << "a node is marked";

    // Each tool the program calls has a colour of its own that shows on the work area.
    const plat::Color work_area = core::env_settings().colours[core::kColourWorkArea] & 0xFFFFFF;
    std::map<int, plat::Color> colours;
    std::set<plat::Color> distinct;
    for (const core::ToolRecord* t = core::used_tool_list()->first; t; t = t->next) {
      const core::ToolRecord* tool = core::find_tool_by_number(core::turret_list(), std::stoi(t->name));
      ASSERT_NE(tool, nullptr) << "T" << t->name;
      const plat::Color c = drawn_colour(*tool);
      EXPECT_NE(c, work_area) << "T" << t->name;
      EXPECT_GT(pixels_of(c), 0) << "no hit of T" << t->name << " shows";
      colours[std::stoi(t->name)] = c;
      distinct.insert(c);
    }
    EXPECT_EQ(distinct.size(), colours.size()) << "two tools share a colour";

    // The single hits show their tool's colour at their centres.
    for (const core::PathNode* n = main->head; n; n = n->next) {
      const core::HitData* h = n->hit();
      if (!h || h->code != 100 || !colours.count(n->tool) || !in_view(h->x, h->y)) continue;
      EXPECT_TRUE(colour_near(h->x, h->y, 6, colours[n->tool])) << "T" << n->tool << " at " << h->x << "," << h->y;
    }

    if (name == "macro_repositioning.cnc") {
      // The bracket holes of macro 2 (X150. Y150., X250. Y150., X200. Y230.) recalled 400 and 800
      // along X, and mirrored about X750.
      const double kHoles[][2] = {{150, 150}, {250, 150}, {200, 230}};
      for (const auto& hole : kHoles) {
        for (double shift : {400.0, 800.0})
          EXPECT_TRUE(colour_near(hole[0] + shift, hole[1], 6, colours[14])) << "recall at +" << shift;
        EXPECT_TRUE(colour_near(1500 - hole[0], hole[1], 6, colours[14])) << "mirrored copy";
      }
    }
    frame()->OnCommand(32792);
    EXPECT_EQ(s.simulating, 0);
  }

  void run_every_sample() {
    const std::vector<std::string> names = sample_programs();
    ASSERT_GE(names.size(), 8u);
    for (const std::string& name : names) run_sample(name);
  }
};

// The main window resized while a run draws (here at its first pump, after a display frame came in
// the first rapid move; no frame comes after it): the picture is drawn again in the new size at
// once and the run goes on over it, so every hit of every tool shows when the run has ended.
TEST_F(SampleRunsTest, AResizeDuringARunKeepsEveryHit) {
  fs::remove(path_in_home("rundenv.cfg"));
  start();
  open_program(path_in_home("samples/grid_g36_g37.cnc"));
  SimulationState& s = simulation_state();
  s.delay = 0;
  s.single_step = 0;
  int questions = 0;
  view()->set_run_clock({[&questions] { return questions++ == 0; }, [](int) {}});
  const int height = view()->height();
  RunScript script(view(), {{[this] { frame()->resize(1500, 900); }, false}});
  run_simulation_with(script);
  EXPECT_TRUE(script.done());
  ASSERT_EQ(s.run_finished, 1);
  EXPECT_NE(view()->height(), height);
  view()->set_run_clock({});
  // Read at once: nothing waits for a paint to put the picture right.
  for (const core::ToolRecord* t = core::used_tool_list()->first; t; t = t->next) {
    const core::ToolRecord* tool = core::find_tool_by_number(core::turret_list(), std::stoi(t->name));
    EXPECT_GT(pixels_of(drawn_colour(*tool)), 0) << "no hit of T" << t->name << " shows";
  }
  for (const core::PathNode* n = core::path_store().main->head; n; n = n->next)
    if (const core::HitData* h = n->hit(); h && h->code == 100) {
      EXPECT_TRUE(colour_near(h->x, h->y, 6, drawn_colour(*turret_tool(n->tool)))) << h->x << "," << h->y;
    }
}

TEST_F(SampleRunsTest, EverySampleShowsItsToolsOnTheFolderAsShipped) {
  fs::remove(path_in_home("rundenv.cfg"));
  start();
  ASSERT_EQ(core::env_settings().colours[core::kColourWorkArea], 0u);
  run_every_sample();
}

TEST_F(SampleRunsTest, EverySampleShowsItsToolsWithTheSampleSettings) {
  start();
  ASSERT_EQ(core::env_settings().colours[core::kColourWorkArea], plat::rgb(255, 255, 255));
  run_every_sample();
}

}  // namespace
}  // namespace sim::testing
