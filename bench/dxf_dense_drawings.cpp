// DXF drawings as CAD programs write them, dense for what they draw, at a shop drawing's size and
// ten times it, each imported into a drawing against dxflib's bare parse of the same file in the
// same iteration: a perforated panel of NURBS-circle holes (20,000; ten times would be 116 MB, over
// the reader's 64 MB, so 100,000, 58 MB, the most of that writer's round numbers under it), compact
// R12 labels with 1,000 lines (45,000 and 450,000), one light polyline on whole millimetres (250,000
// and 2,500,000 vertices) and short R12 texts with handles (45,000 and 450,000). Beside them bare
// TEXT pairs, which no CAD program writes: 3 MB drawn within the floor of 512 MB a read may keep,
// 10.5 MB refused when what it keeps passes 64 times the file.
//
// Drawings made with blocks at a sheet's size: perforated panels of 210,000 holes (a whole sheet
// of 3 mm perforation) whose hole is a block, a NURBS circle one INSERT a hole (19.6 MB), in MINSERT
// rows (64 KB) and as an associative array, an obround slot one INSERT a hole in compact R12 and in
// MINSERT rows, a circle in MINSERT rows, and a symbol of 30 entities inserted 60,000 times. Beside
// them array inserts of a few bytes, refused before they are drawn: a MINSERT of 2,147,483,647
// columns and rows, and a block arraying a point 1,000 x 1,000 arrayed 1,000 x 1,000.
//
// Counters: "import_ms" and "parse_ms" (the thread's CPU time), "import_ratio" = import / parse;
// "peak_mb", the most heap the import held at once above what was held before it (counted at the
// allocator calls of this binary), and "peak_per_file_byte" = peak / the file's size (the goal: far
// under 64, the bound of what a read keeps, for the drawings of entities; the most here, some 24, is
// the long polyline's, whose vertex array has just doubled; drawings made with blocks keep far more
// than their file, within the bound's floor of 512 MB); "file_mb" and the "entities" drawn. A
// drawing not drawn (or, for the 10.5 MB of bare pairs and the arrays of a few bytes, not refused
// with one box) fails the case. The smoke run imports each drawing once: at the shop's size, where
// a budget of one record per 16 bytes refused all four kinds, the ten-times cases and the block
// drawings at a tenth of theirs, the bare pairs and the arrays of a few bytes as they are.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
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

struct Kind {
  std::string (*make)(int size);
  int shop_size;
  int most_size;  // what the reader's 64 MB hold of it
  bool drawn;
  bool at_a_sheets_size = false;  // a drawing made with blocks: a tenth in the smoke run
};

constexpr int kAny = 1 << 30;
std::string bare_texts(int bytes) { return fixtures::dxf_bare_texts(static_cast<std::size_t>(bytes)); }
const Kind kNurbsPanel{fixtures::dxf_nurbs_panel, 20000, 100000, true};
const Kind kR12Labels{[](int labels) { return fixtures::dxf_r12_labels(labels, 1000); }, 45000, kAny, true};
const Kind kLongPolyline{fixtures::dxf_whole_mm_polyline, 250000, kAny, true};
const Kind kR12Texts{fixtures::dxf_r12_texts, 45000, kAny, true};
const Kind kBareTexts{bare_texts, 3000000, kAny, true};
const Kind kMoreBareTexts{bare_texts, 10500000, kAny, false};

using fixtures::DxfHoleBlock;
using fixtures::DxfHolePlacing;
template <DxfHoleBlock block, DxfHolePlacing placing>
std::string panel(int holes) {
  return fixtures::dxf_block_panel(block, placing, holes);
}
constexpr int kSheet = 210000;  // holes of 3 mm on a 5 mm staggered pitch in a 3,000 x 1,500 mm sheet
const Kind kNurbsInserts{panel<DxfHoleBlock::nurbs, DxfHolePlacing::insert>, kSheet, kAny, true, true};
const Kind kNurbsMinserts{panel<DxfHoleBlock::nurbs, DxfHolePlacing::minsert>, kSheet, kAny, true, true};
const Kind kNurbsArray{panel<DxfHoleBlock::nurbs, DxfHolePlacing::associative>, kSheet, kAny, true, true};
const Kind kObroundR12Inserts{panel<DxfHoleBlock::obround, DxfHolePlacing::insert_r12>, kSheet, kAny, true, true};
const Kind kObroundMinserts{panel<DxfHoleBlock::obround, DxfHolePlacing::minsert>, kSheet, kAny, true, true};
const Kind kCircleMinserts{panel<DxfHoleBlock::circle, DxfHolePlacing::minsert>, kSheet, kAny, true, true};
const Kind kSymbols{fixtures::dxf_symbol_inserts, 60000, kAny, true, true};

using fixtures::dxf_arrayed_point;
const Kind kWidestArray{[](int) { return dxf_arrayed_point(2147483647, 2147483647); }, 1, kAny, false};
const Kind kNestedArrays{[](int) { return dxf_arrayed_point(1000, 1000, 0, true); }, 1, kAny, false};

// range(0): how many times the shop's size, as far as the reader's limit lets it.
int drawing_size(const Kind& kind, int times) {
  if (bench_support::smoke_run()) return times == 1 && !kind.at_a_sheets_size ? kind.shop_size : kind.shop_size / 10;
  return std::min(kind.shop_size * times, kind.most_size);
}

void BM_DxfDenseDrawing(benchmark::State& state, const Kind& kind) {
  const int size = drawing_size(kind, static_cast<int>(state.range(0)));
  std::size_t file_bytes = 0;
  const bench_support::DrawingFile file("dense.dxf", [&] {
    std::string bytes = kind.make(size);
    file_bytes = bytes.size();
    return bytes;
  }());
  if (file.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  plat::ScopedScriptedUi ui;
  double parse_s = 0, import_s = 0, entities = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    plat::reset_all_state();
    const double t = bench_support::thread_cpu_seconds();
    {
      DL_CreationAdapter bare;
      DL_Dxf dxf;
      benchmark::DoNotOptimize(dxf.in(file.path(), &bare));
    }
    parse_s += bench_support::thread_cpu_seconds() - t;
    ui.boxes.clear();
    const int result = bench_support::measured_call(
        [&] {
          sheets::PartDrawing d;
          const int read = sheets::import_dxf_file(d, file.path());
          entities = 0;
          for (const sheets::DrawingEntity* e = d.first; e; e = e->next) ++entities;
          return read;
        },
        import_s, peak);
    if (kind.drawn && (result != 1 || !ui.boxes.empty()))
      state.SkipWithError(ui.boxes.empty() ? "the drawing was not drawn" : ui.boxes[0].text.c_str());
    if (!kind.drawn && (result != 0 || ui.boxes.size() != 1))
      state.SkipWithError("the drawing was not refused with one box");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = 1000 * parse_s / n;
  state.counters["import_ms"] = 1000 * import_s / n;
  state.counters["import_ratio"] = import_s / parse_s;
  state.counters["peak_mb"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["peak_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(file_bytes);
  state.counters["file_mb"] = static_cast<double>(file_bytes) / (1024.0 * 1024.0);
  state.counters["entities"] = entities;
  plat::reset_all_state();
}

const int kIterations = bench_support::smoke_run() ? 1 : 2;

// Each case by name, at the shop's size and ten times it.
#define DENSE_DRAWING(name, kind) \
  BENCHMARK_CAPTURE(BM_DxfDenseDrawing, name, kind)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(kIterations)
DENSE_DRAWING(nurbs_panel, kNurbsPanel);
DENSE_DRAWING(r12_labels, kR12Labels);
DENSE_DRAWING(long_polyline, kLongPolyline);
DENSE_DRAWING(r12_texts, kR12Texts);
BENCHMARK_CAPTURE(BM_DxfDenseDrawing, bare_texts, kBareTexts)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kIterations);
BENCHMARK_CAPTURE(BM_DxfDenseDrawing, more_bare_texts, kMoreBareTexts)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

// The drawings made with blocks at a sheet's size, and the arrays of a few bytes.
#define ONCE(name, kind) \
  BENCHMARK_CAPTURE(BM_DxfDenseDrawing, name, kind)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(kIterations)
ONCE(nurbs_inserts, kNurbsInserts);
ONCE(nurbs_minserts, kNurbsMinserts);
ONCE(nurbs_array, kNurbsArray);
ONCE(obround_r12_inserts, kObroundR12Inserts);
ONCE(obround_minserts, kObroundMinserts);
ONCE(circle_minserts, kCircleMinserts);
ONCE(symbols, kSymbols);
ONCE(widest_array, kWidestArray);
ONCE(nested_arrays, kNestedArrays);

}  // namespace
