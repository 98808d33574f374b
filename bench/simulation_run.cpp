// The simulation at delay 0 in the real graphic view (offscreen): a run over a program of punch hits
// with rapid moves across the sheet, beside a static redraw of the same program into the same view
// in the same repetition. "ratio" is run / redraw; the goal is at most 3.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/qt_application.h"
#include "core/geometry/draw_context.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/paint_view.h"
#include "simulator/view/view_drawing.h"
#include "simulator/view/view_state.h"

namespace {

constexpr double kSheetWidth = 2500, kSheetHeight = 1250;

QApplication& application() { return bench_support::application("bench_simulation_run"); }

// Round and square tools T1..T8 in their own colours; the machine takes the whole sheet with no
// clamps, so every node passes its checks and the run never stops.
void set_up_machine() {
  core::create_tool_lists();
  core::create_path_lists();
  for (int t = 1; t <= 8; ++t) {
    core::ToolRecord* rec = core::new_tool_record();
    core::set_tool_name(*rec, std::to_string(t));
    core::set_tool_type_text(*rec, t % 2 ? "RO" : "SQ");
    rec->length = 4 + t;
    rec->colour = 0x203040u * static_cast<unsigned>(t) & 0xFFFFFF;
    core::append_tool(*core::turret_list(), rec);
  }
  core::MachineTable& m = core::machine_table();
  m.x_travel_min = -1000;
  m.x_travel_max = kSheetWidth + 1000;
  for (int r = 0; r < 3; ++r) {
    m.y_travel_min[r] = -1000;
    m.y_travel_max[r] = kSheetHeight + 1000;
  }
  m.origin_y = kSheetHeight + 1000;
  core::EnvSettings& env = core::env_settings();
  env.clamp_positions = {0, 0, 0, 0};
  env.sheet_width = kSheetWidth;
  env.sheet_height = kSheetHeight;
}

// Hits in parts of 50 on a small grid each; every part starts across the sheet from the last, so a
// long rapid move leads to each part.
void build_program(int hits) {
  core::PathList* main = core::path_store().main.get();
  for (int i = 0; i < hits; ++i) {
    const int part = i / 50, in_part = i % 50;
    const double base_x = part % 2 ? kSheetWidth - 300 : 100;
    const double base_y = 100 + (part * 37) % static_cast<int>(kSheetHeight - 300);
    const double x = base_x + (part * 53) % 150 + 20 * (in_part % 10);
    const double y = base_y + 20 * (in_part / 10);
    if (core::PathNode* n = core::add_hit_node(main, x, y, 1 + part % 8)) n->hit()->code = 100;
  }
}

double seconds_of(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// state.range(0): the number of hits.
void BM_SimulationRunAtDelayZero(benchmark::State& state) {
  application();
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;  // start-up boxes of a missing home folder are answered, not shown
  const int hits = static_cast<int>(state.range(0));
  auto view = std::make_unique<sim::CPaintView>(std::vector<std::string>{"rund"});
  view->resize(1600, 1000);
  view->show();
  QCoreApplication::processEvents();
  set_up_machine();
  view->FirstPaint(sim::FirstPaintSteps{});
  view->ResetSheetWindow();
  build_program(hits);
  QCoreApplication::processEvents();
  sim::SimulationState& s = sim::simulation_state();
  const core::PathNode* first = core::path_store().main->head;

  double run_seconds = 0, redraw_seconds = 0;
  for (auto _ : state) {
    // The static redraw: what a paint shows of the whole program, brought to the screen.
    s.simulating = 0;
    redraw_seconds += seconds_of([&] {
      core::DrawContext& screen = view->screen();
      sim::erase_view_background(screen);
      sim::render_view(screen, false);
      view->repaint();
    });
    // The run at delay 0 over the same program, to the picture on the screen.
    s.simulating = 1;
    s.run_requested = 1;
    s.single_step = 0;
    s.delay = 0;
    s.show_rapid_path = 1;
    s.cursor_shown = 0;
    s.previous_point = {first->hit()->x, first->hit()->y};
    sim::paint_view_state().run_scheduled = 0;
    run_seconds += seconds_of([&] {
      core::DrawContext& screen = view->screen();
      sim::erase_view_background(screen);
      sim::draw_sheet(screen);
      sim::run_simulation(screen);
      view->repaint();
    });
    if (s.steps_done != hits) state.SkipWithError("the run stopped early");
  }
  s.simulating = 0;
  view.reset();
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = run_seconds / redraw_seconds;
  state.counters["run_ms"] = benchmark::Counter(1000 * run_seconds / n);
  state.counters["redraw_ms"] = benchmark::Counter(1000 * redraw_seconds / n);
  state.counters["nodes_per_s"] = benchmark::Counter(hits * n / run_seconds);
}

BENCHMARK(BM_SimulationRunAtDelayZero)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
