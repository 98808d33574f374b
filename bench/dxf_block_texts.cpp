// A DXF drawing of a few hundred bytes whose one block holds a text, drawn many times by one array
// insert, imported into a drawing against the same file with the block inserted once, in the same
// iteration: a text of 95 bytes (what one record holds) 316 x 316 times (99,856 texts), and one of
// 1,000 bytes 60 x 50 times (3,000 texts, each kept whole as 11 records one after the other). Both
// are drawn. Counters: the most heap each import held at once above what was held before it
// ("arrayed_peak_mb", "single_peak_kb", counted at the allocator calls of this binary),
// "peak_over_single_mb" = arrayed - single (the goal: well under the 512 MB a read of so small a file
// may keep) and "arrayed_us", "single_us" (the thread's CPU time).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/drawing_file.h"
#include "bench/heap_peak.h"
#include "bench/measure_time.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/drawing/dxf_import.h"
#include "tests/fixtures/dxf_samples.h"

namespace {

// One import into an empty drawing on a fresh state: its result, and its time and peak heap added
// to the sums.
int measured_import(const std::string& path, double& seconds, std::size_t& peak) {
  plat::reset_all_state();
  return bench_support::measured_call(
      [&path] {
        sheets::PartDrawing d;
        return sheets::import_dxf_file(d, path);
      },
      seconds, peak);
}

void BM_DxfArrayedBlockTexts(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const int text_bytes = static_cast<int>(state.range(2)), drawn = static_cast<int>(state.range(3));
  const bench_support::DrawingFile arrayed("arrayed.dxf", fixtures::dxf_arrayed_text_block(columns, rows, text_bytes));
  const bench_support::DrawingFile single("single.dxf", fixtures::dxf_arrayed_text_block(1, 1, text_bytes));
  if (arrayed.path().empty() || single.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  plat::ScopedScriptedUi ui;
  double arrayed_s = 0, single_s = 0;
  std::size_t arrayed_peak = 0, single_peak = 0;
  for (auto _ : state) {
    if (measured_import(single.path(), single_s, single_peak) != 1) state.SkipWithError("the single insert was not drawn");
    ui.boxes.clear();
    if (measured_import(arrayed.path(), arrayed_s, arrayed_peak) != drawn || ui.boxes.size() != (drawn ? 0u : 1u))
      state.SkipWithError(drawn ? "the arrayed texts were not drawn" : "the arrayed texts were not refused with one box");
    ui.boxes.clear();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["arrayed_us"] = 1e6 * arrayed_s / n;
  state.counters["single_us"] = 1e6 * single_s / n;
  state.counters["arrayed_peak_mb"] = static_cast<double>(arrayed_peak) / (1024.0 * 1024.0);
  state.counters["single_peak_kb"] = static_cast<double>(single_peak) / 1024;
  state.counters["peak_over_single_mb"] =
      (static_cast<double>(arrayed_peak) - static_cast<double>(single_peak)) / (1024.0 * 1024.0);
  plat::reset_all_state();
}

// Columns, rows, the text's bytes, and whether the texts are drawn.
BENCHMARK(BM_DxfArrayedBlockTexts)
    ->Args({316, 316, 95, 1})
    ->Args({60, 50, 1000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(bench_support::measure_seconds(0.5));

}  // namespace
