// Headless runs of the automatic nesting on seeded schedules of rectangle parts: sheets used against
// the area bound with a check of every layout, and the time per placed nest at two job sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "nesting/engine/autonest/nest_driver.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"

namespace {

constexpr double kSheetX = 2400, kSheetY = 1200;

// Parts named "R<w>x<h>" are rectangles of that size.
int read_rectangle(nest::PartRecord& part, std::string_view name) {
  double w = 0, h = 0;
  if (std::sscanf(std::string(name).c_str(), "R%lfx%lf", &w, &h) != 2) return 0;
  nest::ContourNode* c = nest::new_contour();
  const double xs[5] = {0, 0, w, w, 0}, ys[5] = {0, h, h, 0, 0};
  for (int i = 0; i < 4; ++i) {
    nest::EntityNode* e = nest::new_entity(nest::kEntityLine);
    *e->as<core::LineData>() = {xs[i], ys[i], xs[i + 1], ys[i + 1]};
    nest::append_entity(*c, e);
  }
  c->flags |= nest::kContourOuter;
  nest::append_contour(part, c);
  part.flags |= nest::kPartGeometryLoaded;
  part.width = w;
  part.height = h;
  part.area = part.envelope_area = w * h;
  part.centroid_x = w / 2;
  part.centroid_y = h / 2;
  return 1;
}

struct PartType {
  double w, h;
  int quantity;
};

struct RunFigures {
  int sheets = 0;          // copies counted
  int bound = 0;           // area bound
  std::int64_t nested = 0;
  bool sound = true;       // inside the sheet, apart, within quantities
};

// One job through the real driver, with the workspace's host and gaps 0 on 2400 x 1200 sheets.
RunFigures run_job(const std::vector<PartType>& types) {
  plat::reset_all_state();
  nest::WorkspaceNestHost host;
  nest::NestHost* previous = nest::set_nest_host(&host);
  nest::set_part_geometry_reader(&read_rectangle);
  nest::NestSettings& s = nest::settings();
  s.sheet_size_x = kSheetX;
  s.sheet_size_y = kSheetY;
  s.auto_mode = 1;
  s.auto_start = 1;
  nest::reset_sheet_list();
  double area = 0;
  for (const PartType& t : types) {
    nest::PartRecord templ;
    templ.name = "R" + std::to_string(t.w) + "x" + std::to_string(t.h);
    templ.quantity = t.quantity;
    nest::insert_part(nest::plan().tail, templ);
    area += t.w * t.h * t.quantity;
  }
  nest::build_nest_candidates(nullptr);
  nest::run_nest_sheet_loop(nullptr);

  RunFigures f;
  f.bound = static_cast<int>(std::ceil(area / (kSheetX * kSheetY) - 1e-9));
  for (const nest::SheetRecord* sh = nest::sheet_list().head; sh; sh = sh->next) {
    if (sh->nest_count() == 0) continue;
    f.sheets += sh->copies;
    for (const nest::NestRecord* a = sh->nests.head; a; a = a->next) {
      f.nested += sh->copies;
      if (a->xmin < -1e-6 || a->ymin < -1e-6 || a->xmax > kSheetX + 1e-6 || a->ymax > kSheetY + 1e-6) f.sound = false;
      for (const nest::NestRecord* b = a->next; b; b = b->next)
        if (a->xmin < b->xmax - 1e-6 && b->xmin < a->xmax - 1e-6 && a->ymin < b->ymax - 1e-6 && b->ymin < a->ymax - 1e-6)
          f.sound = false;
    }
  }
  for (const nest::PartRecord* p = nest::plan().head; p; p = p->next)
    if (p->nested > p->quantity) f.sound = false;
  nest::set_nest_host(previous);
  return f;
}

std::vector<PartType> seeded_types(unsigned seed, int count, int min_q, int max_q, double max_w, double max_h) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> w(40, max_w), h(30, max_h);
  std::uniform_int_distribution<int> q(min_q, max_q);
  std::vector<PartType> types;
  for (int i = 0; i < count; ++i) types.push_back({std::round(w(rng)), std::round(h(rng)), q(rng)});
  return types;
}

// Quality: 20 jobs of 15 rectangle types; sheets used at most 1.05 times the summed area bound.
void BM_QualityRectangleJobs(benchmark::State& state) {
  for (auto _ : state) {
    int sheets = 0, bound = 0;
    bool sound = true;
    for (unsigned seed = 1; seed <= 20; ++seed) {
      const RunFigures f = run_job(seeded_types(seed, 15, 5, 60, 700, 450));
      sheets += f.sheets;
      bound += f.bound;
      sound = sound && f.sound;
    }
    state.counters["sheets"] = sheets;
    state.counters["area_bound"] = bound;
    state.counters["ratio"] = static_cast<double>(sheets) / bound;
    state.counters["goal_met"] = sound && sheets <= 1.05 * bound ? 1 : 0;
    if (!sound) state.SkipWithError("a layout left the sheet, overlapped or exceeded a quantity");
  }
}
BENCHMARK(BM_QualityRectangleJobs)->Unit(benchmark::kMillisecond)->Iterations(1);

// Speed: 100 part types; the time per placed nest at 10^5 copies against 10^3.
void BM_TimePerNest(benchmark::State& state) {
  const auto per_nest = [](int copies) {
    std::vector<PartType> types = seeded_types(7, 100, 1, 1, 120, 90);
    for (PartType& t : types) t.quantity = copies / 100;
    const auto t0 = std::chrono::steady_clock::now();
    const RunFigures f = run_job(types);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return std::pair<double, bool>(seconds / static_cast<double>(std::max<std::int64_t>(f.nested, 1)), f.sound);
  };
  for (auto _ : state) {
    const auto small = per_nest(1'000);
    const auto large = per_nest(100'000);
    state.counters["us_per_nest_1e3"] = small.first * 1e6;
    state.counters["us_per_nest_1e5"] = large.first * 1e6;
    state.counters["ratio"] = large.first / small.first;
    state.counters["goal_met"] = small.second && large.second && large.first <= 1.5 * small.first ? 1 : 0;
  }
}
BENCHMARK(BM_TimePerNest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
