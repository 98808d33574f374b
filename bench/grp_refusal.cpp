// The simulator's GRP reader refusing a small drawing whose pattern of 98,000 hits comes before a
// damaged record, against its read of the sample sheet's drawing data/drawings/P100.grp in the
// same iteration, both from files. Counters: the thread's CPU time of each ("refusal_us",
// "read_us") and "time_ratio" = refusal / read (the goal: at most 5); the most heap each held at
// once above what was held before it ("refusal_peak_kb", "read_peak_kb", counted at the allocator
// calls of this binary) and "peak_over_read_mb" = refusal's - read's (the goal: at most 10). A
// reader that built a pattern's hits before it had seen the whole file took a second and 200 MB.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench/heap_peak.h"
#include "bench/measure_time.h"
#include "core/drawings/grp_reader.h"
#include "core/geometry/drawing_model.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/grp_samples.h"
#include "tests/fixtures/sheet_drawings.h"

namespace {

// A temporary folder with the two drawings, written plainly, removed at the end.
class DrawingFiles {
 public:
  DrawingFiles() {
    if (!mkdtemp(dir_)) return;
    sample_ = std::string(dir_) + "/P100.grp";
    damaged_ = std::string(dir_) + "/damaged.grp";
    std::ofstream(sample_, std::ios::binary) << fixtures::sample_p100_grp();
    std::ofstream(damaged_, std::ios::binary) << fixtures::pattern_before_damage(98000);
  }
  ~DrawingFiles() {
    if (sample_.empty()) return;
    plat::remove_file(sample_);
    plat::remove_file(damaged_);
    ::rmdir(dir_);
  }
  DrawingFiles(const DrawingFiles&) = delete;
  DrawingFiles& operator=(const DrawingFiles&) = delete;
  const std::string& sample() const { return sample_; }
  const std::string& damaged() const { return damaged_; }

 private:
  char dir_[32] = "/tmp/bench_grp_XXXXXX";
  std::string sample_, damaged_;
};

// One read into an empty drawing: its result, and its time and peak heap added to the sums.
int timed_read(const std::string& path, double& seconds, std::size_t& peak) {
  core::free_element_list(core::current_part_drawing());
  const int result = bench_support::measured_call([&path] { return core::read_grp_file(path); }, seconds, peak);
  core::free_element_list(core::current_part_drawing());
  return result;
}

void BM_GrpRefusalAgainstARead(benchmark::State& state) {
  const DrawingFiles files;
  if (files.sample().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  double read_s = 0, refusal_s = 0;
  std::size_t read_peak = 0, refusal_peak = 0;
  for (auto _ : state) {
    // The sample sheet's drawing holds a record 72 of the sheet program: the simulator reads the
    // drawing before it and says so in a box.
    if (timed_read(files.sample(), read_s, read_peak) != 2) state.SkipWithError("P100.grp was not read");
    ui.boxes.clear();
    ui.beeps.clear();
    if (timed_read(files.damaged(), refusal_s, refusal_peak) != 0 || ui.boxes.size() != 1)
      state.SkipWithError("the damaged drawing was not refused with one box");
    ui.boxes.clear();
    ui.beeps.clear();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_us"] = 1e6 * read_s / n;
  state.counters["refusal_us"] = 1e6 * refusal_s / n;
  state.counters["time_ratio"] = refusal_s / read_s;
  state.counters["read_peak_kb"] = static_cast<double>(read_peak) / 1024;
  state.counters["refusal_peak_kb"] = static_cast<double>(refusal_peak) / 1024;
  state.counters["peak_over_read_mb"] =
      (static_cast<double>(refusal_peak) - static_cast<double>(read_peak)) / (1024.0 * 1024.0);
  plat::reset_all_state();
}

BENCHMARK(BM_GrpRefusalAgainstARead)->Unit(benchmark::kMicrosecond)->MinTime(bench_support::measure_seconds(1.0));

}  // namespace
