// Full syntax check plus run feed of a generated 100,000-block NC program, against a baseline that
// only scans the same text and converts every number with strtod.
#include <benchmark/benchmark.h>

#include <cstdlib>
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

void BM_CheckAndInterpret(benchmark::State& state) {
  set_up_turret();
  bench_nc::SimulatingHooks hooks;
  core::set_program_hooks(&hooks);
  core::MemoryNcText text(program());
  int errors = 0;
  std::int64_t nodes = 0;
  for (auto _ : state) {
    errors = sim::on_syntax_check(text, {});
    core::interpret_program(text);
    nodes = core::path_store().main->count;
    benchmark::DoNotOptimize(nodes);
  }
  core::set_program_hooks(nullptr);
  if (errors != 0) state.SkipWithError("the generated program does not check clean");
  state.counters["nodes"] = static_cast<double>(nodes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(program().size()));
  plat::reset_all_state();
}
BENCHMARK(BM_CheckAndInterpret)->Unit(benchmark::kMillisecond);

// The irreducible cost: walk the bytes and convert every number run with strtod.
void BM_BaselineScanStrtod(benchmark::State& state) {
  const std::string& text = program();
  for (auto _ : state) {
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
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BaselineScanStrtod)->Unit(benchmark::kMillisecond);

}  // namespace
