// The pitch search of dense nesting for a group of 20 selected nests of one part, a row of ellipses
// whose outline has 200 lines, beside the same search for a part of 2,000 lines in the same
// iteration. Counters: the time of the 200-line search, the bisection steps, the time per step of
// each, and "ratio" = time per step at 2,000 lines / at 200 (the goal: at most 12 for 10 times the
// lines). The straight grid and rows of pairs at 60 degrees are timed apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "nesting/engine/parts/clearance.h"
#include "nesting/workspace/commands/pattern_nest.h"
#include "platform/global_state.h"

namespace {

constexpr int kGroup = 20;
constexpr double kGap = 5;

// An ellipse 100 x 50 as a closed outline of n lines.
std::unique_ptr<nest::PartRecord> ellipse_part(int n) {
  auto part = std::make_unique<nest::PartRecord>();
  nest::ContourNode* c = nest::new_contour();
  c->flags = nest::kContourOuter;
  const auto at = [n](int i) {
    const double t = 2 * std::numbers::pi * i / n;
    return core::Point2D{50 + 50 * std::cos(t), 25 + 25 * std::sin(t)};
  };
  for (int i = 0; i < n; ++i) {
    const core::Point2D a = at(i), b = at(i + 1);
    nest::EntityNode* e = nest::new_entity(nest::kEntityLine);
    e->data = core::LineData{a.x, a.y, b.x, b.y};
    nest::append_entity(*c, e);
  }
  nest::append_contour(*part, c);
  part->flags |= nest::kPartGeometryLoaded;
  return part;
}

struct Group {
  std::unique_ptr<nest::PartRecord> part;
  std::vector<nest::NestRecord> nests, working, saved;

  explicit Group(int lines) : part(ellipse_part(lines)), nests(kGroup), working(kGroup), saved(kGroup) {
    for (int i = 0; i < kGroup; ++i) {
      nests[i].part = part.get();
      nests[i].placement.e = 110.0 * i;
      nest::nest_extents(nests[i]);
      working[i] = saved[i] = nests[i];
    }
  }
  nest::PatternGroup view() {
    nest::PatternGroup g;
    for (int i = 0; i < kGroup; ++i) {
      g.nests.push_back(&nests[i]);
      g.working.push_back(&working[i]);
      g.saved.push_back(&saved[i]);
    }
    return g;
  }
};

struct Timed {
  double seconds = 0;
  int steps = 0;
};

Timed search_once(Group& group, int angle) {
  nest::PatternGroup g = group.view();
  nest::OutlineClearance clearance(kGap);
  const auto start = std::chrono::steady_clock::now();
  const nest::PatternPitches p = nest::pattern_pitches(
      g, nest::PatternSetup{kGap, angle, 2, 3},
      [&](const nest::NestRecord& a, const nest::NestRecord& b) { return clearance.keeps_gap(a, b); });
  const auto stop = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(p.column_pitch);
  return {std::chrono::duration<double>(stop - start).count(), p.steps};
}

void run(benchmark::State& state, int angle) {
  plat::reset_all_state();
  Group small(200), large(2000);
  double small_seconds = 0, large_seconds = 0;
  int small_steps = 0, large_steps = 0;
  for (auto _ : state) {
    const Timed s = search_once(small, angle);
    const Timed l = search_once(large, angle);
    small_seconds += s.seconds;
    large_seconds += l.seconds;
    small_steps += s.steps;
    large_steps += l.steps;
  }
  const double n = static_cast<double>(state.iterations());
  const double small_step = small_seconds / std::max(1, small_steps);
  const double large_step = large_seconds / std::max(1, large_steps);
  state.counters["search_200_ms"] = 1000 * small_seconds / n;
  state.counters["steps"] = small_steps / n;
  state.counters["step_200_us"] = 1e6 * small_step;
  state.counters["step_2000_us"] = 1e6 * large_step;
  state.counters["ratio"] = large_step / small_step;
  plat::reset_all_state();
}

void BM_DensePitchGrid(benchmark::State& state) { run(state, 0); }
void BM_DensePitchPairs60(benchmark::State& state) { run(state, 60); }

BENCHMARK(BM_DensePitchGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensePitchPairs60)->Unit(benchmark::kMillisecond);

}  // namespace
