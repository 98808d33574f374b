// Saving big jobs into another folder, and the heap their parts' folder takes, each against a
// baseline measured in the same repetition.
// "save_as_over_in_place": 另存新檔 of a job of 65,535 parts (each its own drawing in ../parts)
// against a save in place of the same job: into a folder two below the job's, beside a folder
// "parts" that holds none of the drawings (each named by its path from there). Goal at most 2: the
// drawings' names were once looked up on disk part by part.
// "other_project_over_in_place": into another project whose parts folder holds other drawings of
// the same names, of another size (each named by its path to the job's own): the two files' sizes
// are asked once a drawing.
// "copy_over_in_place_and_reading": into a copy of the project (each keeps its name, its copy's
// bytes compared with the drawing's) against a save in place plus one read of both files of every
// drawing, which the comparison cannot do without. Goal at most 1.5: each drawing's two files are
// read once.
// "heap_long_over_short": the heap a read of 10^6 parts takes from a folder of 223 characters
// against one of 9 (goal at most 1.1: each part once kept its own copy of the folder);
// "bytes_per_part" the short folder's heap a part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/heap_peak.h"
#include "bench/measure_time.h"
#include "bench/numbered_parts_job.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// A plan of n parts, each named by its own drawing "..\parts\p<i>.grp", one empty sheet.
std::string plan_of(int n) { return bench_support::numbered_parts_job(n, "..\\parts\\p%07d.grp").bytes(); }

// Reads the job into the program's lists from the folder, its parts' names taken from there.
bool read_job(const std::string& bytes, const fs::path& folder) {
  plat::reset_all_state();
  nest::reset_sheet_list();
  plat::change_dir(folder.string());
  return nest::read_nest_bytes(nest::sheet_list(), nest::plan(), bytes, (folder / "job.kpf").string()) == 1;
}

// The job as a save in place wrote it.
std::string bytes_saved_in_place(const fs::path& job) {
  std::string bytes;
  return plat::read_file((job / "nests" / "job.kpf").string(), bytes) ? bytes : std::string();
}

// A copy of the project's folders whose drawings are others of the same names.
void make_other_project(const fs::path& at, int parts) {
  fs::create_directories(at / "nests");
  fs::create_directories(at / "parts");
  char name[40];
  for (int i = 0; i < parts; ++i) {
    std::snprintf(name, sizeof name, "p%07d.grp", i);
    fixtures::write_file((at / "parts" / name).string(), "OTHER");
  }
}

// Reads every drawing of the two parts folders once.
double read_seconds(const fs::path& a, const fs::path& b, int parts) {
  const auto t0 = clock_type::now();
  char name[40];
  std::string bytes;
  std::size_t read = 0;
  for (int i = 0; i < parts; ++i) {
    std::snprintf(name, sizeof name, "p%07d.grp", i);
    for (const fs::path* folder : {&a, &b}) read += plat::read_file((*folder / name).string(), bytes) ? 1 : 0;
  }
  const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
  return read == 2 * static_cast<std::size_t>(parts) ? seconds : -1;
}

double save_seconds(const fs::path& file) {
  const auto t0 = clock_type::now();
  const int result = nest::write_nest_file(file.string());
  const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
  return result == 1 ? seconds : -1;
}

void BM_SaveAsOverSaveInPlace(benchmark::State& state) {
  plat::ScopedScriptedUi ui;
  const std::string here = plat::current_dir();
  const int parts = bench_support::measure_count(65535);
  const fs::path job = fs::temp_directory_path() / "bench_nest_saving" / "job";
  fs::remove_all(job.parent_path());
  fs::create_directories(job / "nests");
  fs::create_directories(job / "other" / "deep");
  fs::create_directories(job / "other" / "parts");
  fs::create_directories(job / "parts");
  char name[40];
  for (int i = 0; i < parts; ++i) {
    std::snprintf(name, sizeof name, "p%07d.grp", i);
    fixtures::write_file((job / "parts" / name).string(), "GRP");
  }
  const fs::path copy = job.parent_path() / "copy";
  fs::copy(job, copy, fs::copy_options::recursive);
  const fs::path other = job.parent_path() / "other";
  make_other_project(other, parts);
  const std::string bytes = plan_of(parts);
  double in_place = 0, deeper = 0, elsewhere = 0, copied = 0, reading = 0;
  bool named = true;
  for (auto _ : state) {
    if (!read_job(bytes, job / "nests")) {
      state.SkipWithError("the job did not read");
      break;
    }
    ui.boxes.clear();  // the job's sheet names no material of the benchmark's empty list
    const double a = save_seconds(job / "nests" / "job.kpf");
    const double b = save_seconds(job / "other" / "deep" / "job.kpf");
    const double c = save_seconds(other / "nests" / "job.kpf");
    const double d = save_seconds(copy / "nests" / "job.kpf");
    const double r = read_seconds(job / "parts", copy / "parts", parts);
    if (a < 0 || b < 0 || c < 0 || d < 0 || r < 0) {
      state.SkipWithError("a save or a read failed");
      break;
    }
    in_place += a;
    deeper += b;
    elsewhere += c;
    copied += d;
    reading += r;
    std::string saved, saved_elsewhere, saved_in_copy;
    named = named && ui.boxes.empty() && plat::read_file((job / "other" / "deep" / "job.kpf").string(), saved) &&
            saved.find("..\\..\\parts\\p0000000.grp") != std::string::npos &&
            plat::read_file((other / "nests" / "job.kpf").string(), saved_elsewhere) &&
            saved_elsewhere.find("..\\..\\job\\parts\\p0000000.grp") != std::string::npos &&
            plat::read_file((copy / "nests" / "job.kpf").string(), saved_in_copy) &&
            saved_in_copy == bytes_saved_in_place(job);
  }
  plat::change_dir(here);
  plat::reset_all_state();
  fs::remove_all(job.parent_path());
  if (!named) state.SkipWithError("the job saved elsewhere does not name its own drawings from there");
  if (in_place > 0) {
    state.counters["save_as_over_in_place"] = deeper / in_place;
    state.counters["other_project_over_in_place"] = elsewhere / in_place;
    state.counters["copy_over_in_place_and_reading"] = copied / (in_place + reading);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["in_place_ms"] = 1000 * in_place / n;
  state.counters["deeper_ms"] = 1000 * deeper / n;
  state.counters["other_project_ms"] = 1000 * elsewhere / n;
  state.counters["copy_ms"] = 1000 * copied / n;
  state.counters["reading_ms"] = 1000 * reading / n;
}
BENCHMARK(BM_SaveAsOverSaveInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

// The heap the read of the job takes from the folder, above what was held before it.
std::size_t read_heap(const std::string& bytes, const fs::path& folder, double& seconds) {
  std::size_t peak = 0;
  const bool read = bench_support::measured_call([&] { return read_job(bytes, folder); }, seconds, peak);
  plat::reset_all_state();
  return read ? peak : 0;
}

void BM_ReadHeapFromALongFolderOverAShortOne(benchmark::State& state) {
  plat::ScopedScriptedUi ui;
  const std::string here = plat::current_dir();
  const int parts = bench_support::measure_count(1000000);
  const fs::path short_folder = fs::temp_directory_path() / "nsvs";  // "/tmp/nsvs": 9 characters
  const fs::path base = fs::temp_directory_path() / "nsvl";
  fs::remove_all(short_folder);
  fs::remove_all(base);
  fs::path long_folder = base;
  while (long_folder.string().size() + 10 <= 223) long_folder /= "folder123";
  long_folder /= std::string(223 - long_folder.string().size() - 1, 'x');
  fs::create_directories(short_folder);
  fs::create_directories(long_folder);
  const std::string bytes = plan_of(parts);
  std::size_t short_heap = 0, long_heap = 0;
  double seconds = 0;
  for (auto _ : state) {
    const std::size_t a = read_heap(bytes, short_folder, seconds);
    const std::size_t b = read_heap(bytes, long_folder, seconds);
    if (a == 0 || b == 0) {
      state.SkipWithError("the job did not read");
      break;
    }
    short_heap = std::max(short_heap, a);
    long_heap = std::max(long_heap, b);
  }
  plat::change_dir(here);
  fs::remove_all(short_folder);
  fs::remove_all(base);
  if (short_heap > 0) state.counters["heap_long_over_short"] = static_cast<double>(long_heap) / static_cast<double>(short_heap);
  state.counters["bytes_per_part"] = static_cast<double>(short_heap) / parts;
  state.counters["short_folder_chars"] = static_cast<double>(short_folder.string().size());
  state.counters["long_folder_chars"] = static_cast<double>(long_folder.string().size());
}
BENCHMARK(BM_ReadHeapFromALongFolderOverAShortOne)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
