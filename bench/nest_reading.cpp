// Reading big jobs and adding big folders, each against a baseline timed in the same repetition.
// "last_over_first": a nest file of 65,535 parts with 10^4 nests of its last part against the same
// file with 10^4 nests of its first part (goal at most 2; placed parts once found their part by
// walking the list from its head). "per_file_20000_over_2000": "全部加入" on a folder of 20,000
// drawings against one of 2,000, time per file (goal at most 2; each file was once compared with
// the whole plan).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/measure_time.h"
#include "bench/numbered_parts_job.h"
#include "bench/rectangle_part.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/workspace/dialogs/schedule_rules.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/grp_writer.h"
#include "tests/fixtures/nest_file_bytes.h"
#include "tests/support/part_sources.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int kParts = 65535;
constexpr int kNests = 10000;

// Every part of the jobs is a 10 x 10 square, whatever its name: no drawing is read.
int read_square(nest::PartRecord& part, std::string_view) {
  bench_support::load_rectangle(part, 10, 10);
  return 1;
}

// 65,535 parts, one sheet, 10^4 nests of the part at the index.
std::string job_with_nests_of(int index) {
  fixtures::NestFileBytes f = bench_support::numbered_parts_job(kParts, "p%05d.grp");
  for (int i = 0; i < kNests; ++i) f.nest(index, 0, 0, 0, 0, 0, 10, 10);
  return f.bytes();
}

double read_seconds(const std::string& bytes) {
  plat::reset_all_state();
  static test_support::FunctionPartSource squares(&read_square);
  nest::set_part_source(&squares);
  nest::reset_sheet_list();
  const auto t0 = clock_type::now();
  const int result = nest::read_nest_bytes(nest::sheet_list(), nest::plan(), bytes, "job.kpf");
  const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
  if (result != 1 || nest::sheet_list().tail->nest_count() != kNests) return -1;
  return seconds;
}

void BM_OpenNestsOfTheLastPartOverTheFirst(benchmark::State& state) {
  plat::ScopedScriptedUi ui;
  const std::string first = job_with_nests_of(0);
  const std::string last = job_with_nests_of(kParts - 1);
  double first_time = 0, last_time = 0;
  for (auto _ : state) {
    const double a = read_seconds(first);
    const double b = read_seconds(last);
    if (a < 0 || b < 0) {
      state.SkipWithError("the job did not read whole");
      break;
    }
    first_time += a;
    last_time += b;
  }
  plat::reset_all_state();
  if (first_time > 0) state.counters["last_over_first"] = last_time / first_time;
  state.counters["first_ms"] = 1000 * first_time / static_cast<double>(state.iterations());
  state.counters["last_ms"] = 1000 * last_time / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenNestsOfTheLastPartOverTheFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

// A folder of n small drawings (a square each, "d00000.grp" on).
fs::path drawing_folder(int n) {
  const fs::path folder = fs::temp_directory_path() / ("bench_add_all_" + std::to_string(n));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fixtures::GrpWriter w(360);
  w.begin_section();
  w.group(3, {0, 10, 0, 10});
  w.line(0, 0, 0, 10).line(0, 10, 10, 10).line(10, 10, 10, 0).line(10, 0, 0, 0);
  w.group_end();
  w.end_section();
  w.end();
  char name[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "d%05d.grp", i);
    fixtures::write_file((folder / name).string(), w.bytes());
  }
  return folder;
}

double add_all_seconds_per_file(const fs::path& folder, int n) {
  plat::reset_all_state();
  nest::install_grp_part_source();
  nest::ScheduleValues v;
  nest::schedule_open(v, {});
  nest::GrpOpenChoice choice;
  choice.add_all = true;
  choice.add_all_folder = folder.string();
  const auto t0 = clock_type::now();
  const int attempts = nest::schedule_add(v, choice);
  const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
  const bool whole = attempts == n && static_cast<int>(v.rows.size()) == n;
  nest::schedule_cancel(v);
  return whole ? seconds / n : -1;
}

void BM_AddAllPerFileAt20000OverAt2000(benchmark::State& state) {
  plat::ScopedScriptedUi ui;
  const std::string here = plat::current_dir();
  const int small_count = bench_support::measure_count(2000), big_count = bench_support::measure_count(20000);
  const fs::path small = drawing_folder(small_count);
  const fs::path big = drawing_folder(big_count);
  double small_time = 0, big_time = 0;
  for (auto _ : state) {
    const double a = add_all_seconds_per_file(small, small_count);
    const double b = add_all_seconds_per_file(big, big_count);
    if (a < 0 || b < 0) {
      state.SkipWithError("a folder was not added whole");
      break;
    }
    small_time += a;
    big_time += b;
  }
  plat::change_dir(here);
  plat::reset_all_state();
  fs::remove_all(small);
  fs::remove_all(big);
  if (small_time > 0) state.counters["per_file_20000_over_2000"] = big_time / small_time;
  state.counters["us_per_file_2000"] = 1e6 * small_time / static_cast<double>(state.iterations());
  state.counters["us_per_file_20000"] = 1e6 * big_time / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AddAllPerFileAt20000OverAt2000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
