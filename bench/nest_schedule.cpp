// Headless runs of the automatic nesting on seeded schedules of rectangle parts: sheets used against
// the area bound with a check of every layout, the time per placed nest at two job sizes, and the
// time of a bump on a full sheet against a sheet holding only the nests in its band.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/rectangle_part.h"
#include "bench/support/run_benchmarks.h"
#include "nesting/engine/autonest/auto_bump.h"
#include "nesting/engine/autonest/nest_driver.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/autonest/nest_run.h"
#include "nesting/engine/nest_host.h"
#include "platform/global_state.h"
#include "tests/support/part_sources.h"

namespace {

constexpr double kSheetX = 2400, kSheetY = 1200;

// Parts named "R<w>x<h>" are rectangles of that size.
int read_rectangle(nest::PartRecord& part, std::string_view name) {
  double w = 0, h = 0;
  if (std::sscanf(std::string(name).c_str(), "R%lfx%lf", &w, &h) != 2) return 0;
  bench_support::load_rectangle(part, w, h);
  part.centroid_x = w / 2;
  part.centroid_y = h / 2;
  return 1;
}

test_support::FunctionPartSource g_rectangles(&read_rectangle);

struct PartType {
  double w, h;
  int quantity;
};

struct RunFigures {
  int sheets = 0;          // copies counted
  int bound = 0;           // area bound
  std::int64_t nested = 0;
  bool sound = true;       // inside the sheet, apart, within quantities
  double seconds = 0;
  double area_sheets = 0;  // the parts' area in sheets, before rounding up
  std::string fills;       // each sheet's net fill in percent, "xN" for copies
};

// Set by --jobs: one line of figures per job.
bool g_print_jobs = false;

// One job through the engine's driver alone, with a host that shows nothing and gaps 0 on
// 2400 x 1200 sheets.
RunFigures run_job(const std::vector<PartType>& types) {
  plat::reset_all_state();
  nest::NestHost host;
  nest::set_part_source(&g_rectangles);
  nest::NestSettings& s = nest::settings();
  s.sheet_size_x = kSheetX;
  s.sheet_size_y = kSheetY;
  s.auto_mode = 1;
  s.auto_start = 1;
  nest::reset_sheet_list();
  double area = 0;
  for (const PartType& t : types) {
    nest::PartRecord templ;
    templ.name = "R";
    templ.name += std::to_string(t.w);
    templ.name += 'x';
    templ.name += std::to_string(t.h);
    templ.quantity = t.quantity;
    nest::insert_part(nest::plan().tail, templ);
    area += t.w * t.h * t.quantity;
  }
  const auto t0 = std::chrono::steady_clock::now();
  nest::NestRun run(s, nest::job(), host);
  nest::build_nest_candidates(run);
  nest::run_nest_sheet_loop(run);

  RunFigures f;
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  f.area_sheets = area / (kSheetX * kSheetY);
  f.bound = static_cast<int>(std::ceil(f.area_sheets - 1e-9));
  for (const nest::SheetRecord* sh = nest::sheet_list().head; sh; sh = sh->next) {
    if (sh->nest_count() == 0) continue;
    f.sheets += sh->copies;
    char fill[32];
    std::snprintf(fill, sizeof fill, " %.1f", 100 * sh->part_area_sum / (kSheetX * kSheetY));
    f.fills += fill;
    if (sh->copies > 1) {
      f.fills += 'x';
      f.fills += std::to_string(sh->copies);
    }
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
    double area_sheets = 0;
    bool sound = true;
    for (unsigned seed = 1; seed <= 20; ++seed) {
      const RunFigures f = run_job(seeded_types(seed, 15, 5, 60, 700, 450));
      sheets += f.sheets;
      bound += f.bound;
      area_sheets += f.area_sheets;
      sound = sound && f.sound;
      if (g_print_jobs)
        std::printf("job %2u: sheets %3d  bound %3d  area %6.2f  %.2f ms  net fill %%%s\n", seed, f.sheets, f.bound,
                    f.area_sheets, f.seconds * 1e3, f.fills.c_str());
    }
    state.counters["sheets"] = sheets;
    state.counters["area_bound"] = bound;
    state.counters["area_sheets"] = area_sheets;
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

// Bump: a 10 x 10 part bumped left in row 12 of a 40 x 25 grid of 30 x 30 squares (1,000 nests),
// against the same bump on a sheet holding only that row's nests; both must end at one position.
void BM_BumpBand(benchmark::State& state) {
  constexpr int kColumns = 40, kRows = 25, kRow = 12, kRepeats = 4'000, kBatches = 8;
  const auto bump_time = [](bool band_only, double& end_x) {
    plat::reset_all_state();
    nest::set_part_source(&g_rectangles);
    nest::NestSettings& s = nest::settings();
    s.sheet_size_x = kSheetX;
    s.sheet_size_y = kSheetY;
    s.nest_gap = 2;
    s.bump_first = nest::kBumpLeft;
    s.bump_second = nest::kBumpNone;
    nest::reset_sheet_list();
    nest::PartRecord templ;
    templ.name = "R30x30";
    nest::insert_part(nest::plan().tail, templ);
    templ.name = "R10x10";
    nest::insert_part(nest::plan().tail, templ);
    nest::PartRecord* square = nest::plan().head;
    nest::PartRecord* small = nest::plan().tail;
    nest::ensure_part_geometry(*square);
    nest::ensure_part_geometry(*small);
    for (int j = 0; j < kRows; ++j)
      for (int i = 0; i < kColumns; ++i) {
        if (band_only && j != kRow) continue;
        nest::NestRecord n;
        n.part = square;
        n.placement.e = 10 + 60.0 * i;
        n.placement.f = 10 + 48.0 * j;
        nest::add_nest(n);
      }
    nest::NestRecord moving;
    moving.part = small;
    // The best of several batches, so that other load on shared cores weighs on neither side.
    double best = 1e100;
    for (int batch = 0; batch < kBatches; ++batch) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int r = 0; r < kRepeats; ++r) {
        moving.placement.e = 10 + 60.0 * 20 + 45;
        moving.placement.f = 10 + 48.0 * kRow + 4;
        if (nest::auto_bump_nest(moving) != 1) return -1.0;
      }
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRepeats);
    }
    end_x = moving.xmin;
    return best;
  };
  for (auto _ : state) {
    double full_x = 0, band_x = 0;
    const double band = bump_time(true, band_x);
    const double full = bump_time(false, full_x);
    state.counters["us_per_bump_band"] = band * 1e6;
    state.counters["us_per_bump_1000"] = full * 1e6;
    state.counters["ratio"] = full / band;
    state.counters["goal_met"] = band > 0 && full > 0 && full_x == band_x && full <= 1.5 * band ? 1 : 0;
  }
}
BENCHMARK(BM_BumpBand)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Our own flag leaves the list before the benchmark library reads it.
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string_view(argv[i]) == "--jobs") {
      g_print_jobs = true;
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  return bench_support::run_benchmarks(argc, argv);
}
