// Object snap on a large program: one end-point snap (mode 2) on a 100,000-hit program, against a
// baseline in the same run that walks the same nodes and measures the distance to each node's end
// point. The cursor lies on the last hit, so the snap passes every node before it finds one. The
// "ratio" counter is snap / baseline; the goal is at most 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/measure_time.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "simulator/commands/path_search.h"
#include "simulator/commands/snap_modes.h"

namespace {

constexpr int kNodes = 100000;
constexpr int kColumns = 400;

void add_tool(const char* name, const char* type, double length, double width) {
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_name(*t, name);
  core::set_tool_type_text(*t, type);
  t->length = length;
  t->width = width;
  core::append_tool(*core::turret_list(), t);
}

// Hits of three tools in runs of ten, on a 400-column grid 12 mm apart, every fifth one turned.
void build_program() {
  plat::reset_all_state();
  core::create_tool_lists();
  core::create_path_lists();
  add_tool("1", "RO", 10, 0);
  add_tool("2", "SQ", 8, 8);
  add_tool("3", "RE", 10, 4);
  core::PathList* list = core::path_store().main.get();
  for (int i = 0; i < kNodes; ++i) {
    core::PathNode* n = core::add_hit_node(list, 12.0 * (i % kColumns), 12.0 * (i / kColumns), 1 + (i / 10) % 3);
    n->hit()->code = 100;
    n->c_angle = i % 5 == 0 ? 45 : 0;
  }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plain loop: every node's end point and its distance to the cursor, the nearest kept.
double nearest_end_point(double x, double y) {
  double best = 1e30;
  for (const core::PathNode* n = core::path_store().main->head; n; n = n->next) {
    if (const core::HitData* h = n->hit()) best = std::min(best, std::hypot(x - h->x, y - h->y));
  }
  return best;
}

void BM_EndPointSnap(benchmark::State& state) {
  build_program();
  const core::PathNode* last = core::path_store().main->tail;
  const double x = last->hit()->x + 4.5, y = last->hit()->y + 4.5;  // the last RE or SQ corner area
  core::ViewTransform view;
  view.pick_large = 8;
  sim::ViewCommandState& v = sim::view_command_state();
  v.snap_mode = core::kSnapEnd;
  v.command_mode = sim::kCommandModeSnapNext;
  double snap_seconds = 0, baseline_seconds = 0;
  int found = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    core::Point2D out;
    found += sim::find_snap_point(x, y, out, view);
    benchmark::DoNotOptimize(out);
    const double snapped = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(nearest_end_point(x, y));
    baseline_seconds += seconds_since(t0);
    snap_seconds += snapped;
    state.SetIterationTime(snapped);
  }
  if (found != static_cast<int>(state.iterations())) state.SkipWithError("the snap found nothing");
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = benchmark::Counter(1000 * baseline_seconds / n);
  state.counters["ratio"] = snap_seconds / baseline_seconds;
}

BENCHMARK(BM_EndPointSnap)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(1.0));

}  // namespace
