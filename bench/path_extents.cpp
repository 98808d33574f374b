// Zoom extents of a 1,000,000-node program: path_list_extents over every node with each hit taken
// as its tool's outline, against a baseline in the same run that loops over the same nodes and
// takes only their end points. The "ratio" counter is extents / baseline; the goal is at most 3.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/measure_time.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "simulator/drawing/path_entities.h"

namespace {

constexpr int kNodes = 1'000'000;

void add_tool(int number, const char* type, double length, double width, double angle) {
  core::ToolRecord* t = core::new_tool_record();
  core::set_tool_name(*t, std::to_string(number));
  core::set_tool_type_text(*t, type);
  t->length = length;
  t->width = width;
  t->radius = 2;
  t->angle = angle;
  core::append_tool(*core::turret_list(), t);
}

// A turret of 32 tools of every outline kind, and a program that punches with one tool for a
// while before it changes, as programs do: hits on a grid, every 100th node a small pattern.
void build_program() {
  core::create_tool_lists();
  core::create_path_lists();
  const char* types[] = {"RO", "SQ", "RE", "OB", "RR", "DD", "TR", "CR"};
  for (int t = 1; t <= 32; ++t) add_tool(t, types[t % 8], 10 + t, 6 + t / 4, (t % 4) * 15);
  core::PathList* list = core::path_store().main.get();
  int tool = 1;
  for (int i = 0; i < kNodes; ++i) {
    if (i % 500 == 0) tool = 1 + (i / 500) % 32;
    const double x = (i % 1000) * 2.5, y = (i / 1000) * 1.3;
    core::PathNode* n = nullptr;
    if (i % 100 == 99)
      n = core::add_pattern_node(list, x, y, 28, 0, 3, 45, 0, 3, 0, 0, tool);
    else
      n = core::add_hit_node(list, x, y, tool);
    if (core::HitData* h = n->hit()) h->code = 100;
    n->c_angle = (i % 4) * 90;
  }
}

// The plain loop: every node's end point into a box.
int end_point_extents(const core::PathList* list, double& x0, double& y0, double& x1, double& y1) {
  x0 = y0 = 1e30;
  x1 = y1 = -1e30;
  for (const core::PathNode* n = list->head; n; n = n->next) {
    double x, y;
    if (const core::HitData* h = n->hit()) {
      x = h->x;
      y = h->y;
    } else if (const core::PatternData* p = n->pattern()) {
      x = p->start_x;
      y = p->start_y;
    } else {
      continue;
    }
    x0 = x < x0 ? x : x0;
    y0 = y < y0 ? y : y0;
    x1 = x > x1 ? x : x1;
    y1 = y > y1 ? y : y1;
  }
  return x0 <= x1 ? 1 : -1;
}

template <class F>
double timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ZoomExtentsOfAMillionNodes(benchmark::State& state) {
  plat::reset_all_state();
  build_program();
  const core::PathList* list = core::path_store().main.get();
  double extents_seconds = 0, baseline_seconds = 0;
  double box[4], plain[4];
  for (auto _ : state) {
    const double took = timed([&] { sim::path_list_extents(list, box[0], box[1], box[2], box[3]); });
    baseline_seconds += timed([&] { end_point_extents(list, plain[0], plain[1], plain[2], plain[3]); });
    benchmark::DoNotOptimize(box);
    benchmark::DoNotOptimize(plain);
    extents_seconds += took;
    state.SetIterationTime(took);
  }
  // The outlines reach past the end points on every side.
  if (!(box[0] < plain[0] && box[2] > plain[2])) state.SkipWithError("the outline box is not the wider one");
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = benchmark::Counter(1000 * baseline_seconds / n);
  state.counters["ratio"] = extents_seconds / baseline_seconds;
  state.counters["nodes_per_s"] = benchmark::Counter(kNodes * n / extents_seconds);
  plat::reset_all_state();
}

BENCHMARK(BM_ZoomExtentsOfAMillionNodes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(2.0));

}  // namespace
