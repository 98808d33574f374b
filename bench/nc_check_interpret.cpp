// Full syntax check plus run feed of a generated 100,000-block NC program, against a baseline timed
// in the same repetition that only scans the same text and converts every number with strtod.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench/nc_program_gen.h"
#include "core/machine/settings.h"
#include "core/nc/line_feed.h"
#include "core/nc/path_model.h"
#include "core/program_hooks.h"
#include "platform/global_state.h"
#include "simulator/editor/nc_passes.h"

namespace {

constexpr int kBlocks = 100000;

const std::string& program() {
  static const std::string text = bench_nc::generate_program(kBlocks);
  return text;
}

void set_up_turret() {
  bench_nc::set_up_turret(32);
  core::env_settings().clamp_positions = {300, 1000, 0, 0};
}

// The irreducible cost: walk the bytes and convert every number run with strtod.
double scan_with_strtod(const std::string& text) {
  double sum = 0;
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end) {
    char c = *p;
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      char* after = nullptr;
      sum += std::strtod(p, &after);
      p = after > p ? after : p + 1;
    } else {
      ++p;
    }
  }
  return sum;
}

double seconds_of(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The passes and the baseline timed in each repetition, so a busy machine slows both alike.
// "ratio" is passes / baseline (goal at most 2); bytes_per_second is the passes' (goal 100 MB/s).
void BM_CheckAndInterpret(benchmark::State& state) {
  set_up_turret();
  bench_nc::SimulatingHooks hooks;
  core::set_program_hooks(&hooks);
  core::MemoryNcText text(program());
  int errors = 0;
  std::int64_t nodes = 0;
  double passes_seconds = 0, baseline_seconds = 0;
  for (auto _ : state) {
    const double passes = seconds_of([&] {
      errors = sim::on_syntax_check(text, {});
      core::interpret_program(text);
      nodes = core::path_store().main->count;
    });
    benchmark::DoNotOptimize(nodes);
    passes_seconds += passes;
    baseline_seconds += seconds_of([&] { benchmark::DoNotOptimize(scan_with_strtod(program())); });
    state.SetIterationTime(passes);
  }
  core::set_program_hooks(nullptr);
  if (errors != 0) state.SkipWithError("the generated program does not check clean");
  const double n = static_cast<double>(state.iterations());
  const double bytes = static_cast<double>(program().size());
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["ratio"] = passes_seconds / baseline_seconds;
  state.counters["baseline_MB_per_s"] = bytes * n / baseline_seconds / 1e6;
  state.counters["MB_per_s"] = bytes * n / passes_seconds / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(program().size()));
  plat::reset_all_state();
}
BENCHMARK(BM_CheckAndInterpret)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
