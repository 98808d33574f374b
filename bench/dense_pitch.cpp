// The pitch search of dense nesting for a group of 20 selected nests of one part, a row of ellipses
// whose outline has 200 lines, beside the same search for a part of 2,000 lines in the same
// iteration. Counters: the time of the 200-line search, the bisection steps, the time per step of
// each, and "ratio" = time per step at 2,000 lines / at 200 (the goal: at most 12 for 10 times the
// lines). The straight grid and rows of pairs at 60 degrees are timed apart.
//
// The search checks every neighbour its pitches bring within reach of the group; the search that
// checked only the next copy along the row and the copies above is timed beside it on the 200-line
// group, and on one L whose partners reach into the notch of the next pair, as the baseline:
// "vs_listed_pairs" = time per step / the baseline's (the goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "core/geometry/affine.h"
#include "nesting/engine/parts/clearance.h"
#include "nesting/workspace/commands/pattern_nest.h"
#include "platform/global_state.h"

namespace {

constexpr int kGroup = 20;
constexpr double kGap = 5;

// A part of one closed outline through the corners, in order.
std::unique_ptr<nest::PartRecord> outline_part(const std::vector<core::Point2D>& corners) {
  auto part = std::make_unique<nest::PartRecord>();
  nest::ContourNode* c = nest::new_contour();
  c->flags = nest::kContourOuter;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const core::Point2D a = corners[i], b = corners[(i + 1) % corners.size()];
    nest::EntityNode* e = nest::new_entity(nest::kEntityLine);
    e->data = core::LineData{a.x, a.y, b.x, b.y};
    nest::append_entity(*c, e);
  }
  nest::append_contour(*part, c);
  part->flags |= nest::kPartGeometryLoaded;
  return part;
}

// An ellipse 100 x 50 as a closed outline of n lines.
std::unique_ptr<nest::PartRecord> ellipse_part(int n) {
  std::vector<core::Point2D> corners;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    corners.push_back({50 + 50 * std::cos(t), 25 + 25 * std::sin(t)});
  }
  return outline_part(corners);
}

// An L 80 wide and 120 high with legs 30 wide, whose partners reach into the notch of the next pair.
std::unique_ptr<nest::PartRecord> l_part() {
  return outline_part({{0, 0}, {0, 120}, {30, 120}, {30, 30}, {80, 30}, {80, 0}});
}

struct Group {
  std::unique_ptr<nest::PartRecord> part;
  std::vector<nest::NestRecord> nests, working, saved;

  explicit Group(int lines) : Group(ellipse_part(lines), kGroup) {}
  Group(std::unique_ptr<nest::PartRecord> p, int count) : part(std::move(p)), nests(count), working(count), saved(count) {
    for (int i = 0; i < count; ++i) {
      nests[i].part = part.get();
      nests[i].placement.e = 110.0 * i;
      nest::nest_extents(nests[i]);
      working[i] = saved[i] = nests[i];
    }
  }
  nest::PatternGroup view() {
    nest::PatternGroup g;
    for (std::size_t i = 0; i < nests.size(); ++i) {
      g.nests.push_back(&nests[i]);
      g.working.push_back(&working[i]);
      g.saved.push_back(&saved[i]);
    }
    return g;
  }
};

// The baseline: the search over the listed pairs of each step only (the next copy along the row
// against the group and its partner, the copy above against the group and its partner).
namespace listed_pairs {

enum Axis { kAlongX, kAlongY };
using NestPairs = std::vector<std::pair<const nest::NestRecord*, const nest::NestRecord*>>;

double along(const nest::NestRecord& n, Axis axis) { return axis == kAlongX ? n.placement.e : n.placement.f; }

void move_to_offset(std::vector<nest::NestRecord*>& copies, const std::vector<nest::NestRecord*>& nests, Axis axis,
                    double offset) {
  for (std::size_t k = 0; k < copies.size(); ++k) {
    const double by = along(*nests[k], axis) + offset - along(*copies[k], axis);
    if (axis == kAlongX) nest::shift_nest_x(*copies[k], by);
    else nest::shift_nest_y(*copies[k], by);
  }
}

void take_placements(std::vector<nest::NestRecord*>& copies, const std::vector<nest::NestRecord*>& nests) {
  for (std::size_t k = 0; k < copies.size(); ++k) {
    copies[k]->placement = nests[k]->placement;
    nest::nest_extents(*copies[k]);
  }
}

nest::ExtentsRect box_of(const std::vector<nest::NestRecord*>& list) {
  nest::ExtentsRect r;
  for (nest::NestRecord* n : list) {
    nest::nest_extents(*n);
    r.xmin = std::min(r.xmin, n->xmin);
    r.ymin = std::min(r.ymin, n->ymin);
    r.xmax = std::max(r.xmax, n->xmax);
    r.ymax = std::max(r.ymax, n->ymax);
  }
  return r;
}

void turn(std::vector<nest::NestRecord*>& list, double cx, double cy, double radians) {
  for (nest::NestRecord* n : list) {
    core::matrix_rotate_about(cx, cy, radians, n->placement);
    nest::nest_extents(*n);
  }
}

void add_pairs(NestPairs& pairs, const std::vector<nest::NestRecord*>& first,
               const std::vector<nest::NestRecord*>& second) {
  for (const nest::NestRecord* a : first)
    for (const nest::NestRecord* b : second) pairs.emplace_back(a, b);
}

struct Searcher {
  double gap = 0;
  double tolerance = 0;
  const nest::GapTest& keeps_gap;
  int steps = 0;

  double run(std::vector<nest::NestRecord*>& copies, const std::vector<nest::NestRecord*>& nests, Axis axis,
             double sigma, double extent, const NestPairs& pairs) {
    const double accepted = sigma * (extent + gap);
    move_to_offset(copies, nests, axis, accepted);
    const nest::SearchResult r = nest::search_offset(accepted, sigma * 2 * gap, tolerance, [&](double offset) {
      move_to_offset(copies, nests, axis, offset);
      for (const auto& [a, b] : pairs)
        if (!keeps_gap(*a, *b)) return false;
      return true;
    });
    move_to_offset(copies, nests, axis, r.offset);
    steps += r.steps;
    return r.offset;
  }
};

double width(const nest::ExtentsRect& r) { return r.xmax - r.xmin; }
double height(const nest::ExtentsRect& r) { return r.ymax - r.ymin; }

nest::PatternPitches pitches(nest::PatternGroup& group, const nest::PatternSetup& setup,
                             const nest::GapTest& keeps_gap) {
  nest::PatternPitches p;
  Searcher search{setup.gap, std::max(setup.gap * 0.01, 0.001), keeps_gap};
  std::vector<nest::NestRecord*>& nests = group.nests;
  if (setup.angle < 1) {
    p.b0 = box_of(nests);
    take_placements(group.working, nests);
    NestPairs across;
    add_pairs(across, nests, group.working);
    p.column_pitch = search.run(group.working, nests, kAlongX, setup.h == 1 ? -1 : 1, width(p.b0), across);
    take_placements(group.saved, nests);
    NestPairs up;
    add_pairs(up, group.saved, nests);
    add_pairs(up, group.saved, group.working);
    p.row_pitch = search.run(group.saved, nests, kAlongY, setup.v == 4 ? -1 : 1, height(p.b0), up);
    p.steps = search.steps;
    return p;
  }
  p.mode = nest::kPatternPairs;
  const double radians = setup.angle * std::numbers::pi / 180;
  std::vector<nest::NestRecord> snapshot;
  for (nest::NestRecord* n : nests) snapshot.push_back(*n);
  p.b0 = box_of(nests);
  const double cx = (p.b0.xmin + p.b0.xmax) / 2, cy = (p.b0.ymin + p.b0.ymax) / 2;
  turn(nests, cx, cy, -radians);
  p.b0 = box_of(nests);
  take_placements(group.working, nests);
  NestPairs beside;
  add_pairs(beside, nests, group.working);
  search.run(group.working, nests, kAlongX, 1, width(p.b0), beside);
  for (std::size_t k = 0; k < nests.size(); ++k) {
    nests[k]->placement = snapshot[k].placement;
    nest::nest_extents(*nests[k]);
  }
  p.b0 = box_of(nests);
  turn(group.working, cx, cy, radians);
  p.b1 = box_of(group.working);
  take_placements(group.saved, nests);
  NestPairs next;
  add_pairs(next, nests, group.saved);
  add_pairs(next, group.working, group.saved);
  p.column_pitch = group.working[0]->placement.e - nests[0]->placement.e;
  p.partner_y = group.working[0]->placement.f - nests[0]->placement.f;
  p.pair_pitch = search.run(group.saved, nests, kAlongX, 1, p.b1.xmax - p.b0.xmin, next);
  take_placements(group.saved, nests);
  NestPairs up;
  add_pairs(up, group.saved, nests);
  add_pairs(up, group.saved, group.working);
  p.pair_row_pitch = search.run(group.saved, nests, kAlongY, 1, p.b1.ymax - p.b0.ymin, up);
  p.steps = search.steps;
  return p;
}

}  // namespace listed_pairs

struct Timed {
  double seconds = 0;
  int steps = 0;
};

using Search = nest::PatternPitches (*)(nest::PatternGroup&, const nest::PatternSetup&, const nest::GapTest&);

Timed search_once(Group& group, int angle, Search search = &nest::dense_nest_pitch) {
  nest::PatternGroup g = group.view();
  nest::OutlineClearance clearance(kGap);
  const auto start = std::chrono::steady_clock::now();
  const nest::PatternPitches p = search(
      g, nest::PatternSetup{kGap, angle, 2, 3},
      [&](const nest::NestRecord& a, const nest::NestRecord& b) { return clearance.keeps_gap(a, b); });
  const auto stop = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(p.column_pitch);
  return {std::chrono::duration<double>(stop - start).count(), p.steps};
}

void run(benchmark::State& state, int angle) {
  plat::reset_all_state();
  Group small(200), large(2000);
  double small_seconds = 0, large_seconds = 0, listed_seconds = 0;
  int small_steps = 0, large_steps = 0, listed_steps = 0;
  for (auto _ : state) {
    const Timed s = search_once(small, angle);
    const Timed l = search_once(large, angle);
    const Timed b = search_once(small, angle, &listed_pairs::pitches);
    small_seconds += s.seconds;
    large_seconds += l.seconds;
    listed_seconds += b.seconds;
    small_steps += s.steps;
    large_steps += l.steps;
    listed_steps += b.steps;
  }
  const double n = static_cast<double>(state.iterations());
  const double small_step = small_seconds / std::max(1, small_steps);
  const double large_step = large_seconds / std::max(1, large_steps);
  state.counters["search_200_ms"] = 1000 * small_seconds / n;
  state.counters["steps"] = small_steps / n;
  state.counters["step_200_us"] = 1e6 * small_step;
  state.counters["step_2000_us"] = 1e6 * large_step;
  state.counters["ratio"] = large_step / small_step;
  const double listed_step = listed_seconds / std::max(1, listed_steps);
  state.counters["listed_step_200_us"] = 1e6 * listed_step;
  state.counters["vs_listed_pairs"] = small_step / listed_step;
  plat::reset_all_state();
}

// One L at 45 degrees, its search beside the baseline's.
void BM_DensePitchPairsL45(benchmark::State& state) {
  plat::reset_all_state();
  Group l(l_part(), 1);
  double seconds = 0, listed_seconds = 0;
  int steps = 0, listed_steps = 0;
  for (auto _ : state) {
    const Timed s = search_once(l, 45);
    const Timed b = search_once(l, 45, &listed_pairs::pitches);
    seconds += s.seconds;
    listed_seconds += b.seconds;
    steps += s.steps;
    listed_steps += b.steps;
  }
  const double step = seconds / std::max(1, steps), listed_step = listed_seconds / std::max(1, listed_steps);
  state.counters["steps"] = steps / static_cast<double>(state.iterations());
  state.counters["step_us"] = 1e6 * step;
  state.counters["listed_step_us"] = 1e6 * listed_step;
  state.counters["vs_listed_pairs"] = step / listed_step;
  plat::reset_all_state();
}

void BM_DensePitchGrid(benchmark::State& state) { run(state, 0); }
void BM_DensePitchPairs60(benchmark::State& state) { run(state, 60); }

BENCHMARK(BM_DensePitchGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensePitchPairs60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensePitchPairsL45)->Unit(benchmark::kMillisecond);

}  // namespace
