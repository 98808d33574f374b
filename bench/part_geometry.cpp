// Loading and analysing nesting parts: an outline of 1,000 against one of 10,000 segments (each
// with 20 holes) timed in the same repetition, reported as the ratio of their times per segment;
// the whole analysis of plates with 10 to 1,000 holes, and their classification alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/contour_analysis.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/global_state.h"
#include "tests/fixtures/grp_writer.h"

namespace {

// A round plate of radius 1000 whose outline zigzags through `segments` points (so no two chords
// merge), with `holes` square holes of 10 x 10 on a grid inside.
std::string plate(int segments, int holes) {
  fixtures::GrpWriter w(360);
  w.begin_section();
  w.group(3);
  const auto point = [&](int i) {
    const double t = -2 * std::numbers::pi * i / segments;  // clockwise
    const double r = 1000 + (i % 2 ? 0.3 : 0);
    return std::pair{r * std::cos(t), r * std::sin(t)};
  };
  for (int i = 0; i < segments; ++i) {
    const auto [x1, y1] = point(i);
    const auto [x2, y2] = point((i + 1) % segments);
    w.line(x1, y1, x2, y2);
  }
  w.group_end();
  const int per_row = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes))));
  const double pitch = 1200.0 / per_row;
  for (int k = 0; k < holes; ++k) {
    const double x = -600 + pitch * (k % per_row + 0.5), y = -600 + pitch * (k / per_row + 0.5);
    w.group(3);
    w.line(x, y, x, y + 10).line(x, y + 10, x + 10, y + 10).line(x + 10, y + 10, x + 10, y).line(x + 10, y, x, y);
    w.group_end();
  }
  w.end_section().end();
  return w.bytes();
}

double load_seconds(const std::string& bytes) {
  nest::PartRecord part;
  part.rotate = 1;
  const auto t0 = std::chrono::steady_clock::now();
  const int r = nest::read_grp_part_bytes(part, bytes, "plate.grp");
  const auto t1 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(r);
  benchmark::DoNotOptimize(part.envelope_area);
  return std::chrono::duration<double>(t1 - t0).count();
}

void setup() {
  plat::reset_all_state();
  nest::settings().nest_gap = 2;
}

// Per-segment time at 10,000 segments over that at 1,000; the goal is at most 3.
void BM_OutlineSegmentsRatio(benchmark::State& state) {
  setup();
  const std::string small = plate(1000, 20), large = plate(10000, 20);
  double t_small = 0, t_large = 0;
  for (auto _ : state) {
    t_small += load_seconds(small);
    t_large += load_seconds(large);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_per_segment_1k"] = t_small / n / 1000 * 1e6;
  state.counters["us_per_segment_10k"] = t_large / n / 10000 * 1e6;
  state.counters["ratio_10k_to_1k"] = (t_large / 10000) / (t_small / 1000);
}
BENCHMARK(BM_OutlineSegmentsRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

// A plate of 400 outline segments with a growing number of holes.
void BM_PlateHoles(benchmark::State& state) {
  setup();
  const std::string bytes = plate(400, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(load_seconds(bytes));
}
BENCHMARK(BM_PlateHoles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The outer-contour and hole classification alone on such plates.
void BM_ClassifyHoles(benchmark::State& state) {
  setup();
  const std::string bytes = plate(400, static_cast<int>(state.range(0)));
  nest::PartRecord part;
  if (!nest::read_grp_part_bytes(part, bytes, "plate.grp")) state.SkipWithError("plate not read");
  for (auto _ : state) {
    nest::classify_contours(part);
    benchmark::DoNotOptimize(part.flags);
  }
}
BENCHMARK(BM_ClassifyHoles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
