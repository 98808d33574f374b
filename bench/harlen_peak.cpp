// harlen's own peak memory (VmHWM) with the largest drawings it takes, each in a process of its own
// (tests/harlen_peak) on a copy of data/ with the settings as shipped, which read a sheet's drawing as
// its 2D and 3D drawing, or with a 3D folder of its own holding another drawing: after 作業圖檔's
// open (whose dialog previews the drawing first), in 預覽列印 and after a print into a PDF file,
// against what one import of each drawing weighs against the reader's bound (the baseline, measured
// in the same run), on a machine of 8 GB and of 4 GB.
//
// Counters, in MB: "import_mb" (the imports' weight), "open_mb", "preview_mb", "print_mb" (harlen's
// peak so far after each step) and "peak_ratio" = harlen's peak / the imports' weight; the tests'
// bound is 1.5 times the weight and 256 MB. "refused" counts the drawings refused with a box (a
// refused 2D drawing weighs 0). The smoke run takes each drawing at a hundredth of its size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/measure_time.h"
#include "bench/qt_application.h"
#include "tests/fixtures/dxf_samples.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/data_home.h"
#include "tests/support/harlen_peak_run.h"

namespace {

namespace fs = std::filesystem;
using fixtures::DxfHoleBlock;
using fixtures::DxfHolePlacing;

struct Drawing {
  std::string (*make)(int size);
  int size;
  std::string (*make_3d)(int size) = nullptr;  // a 3D drawing of its own; none: the 2D drawing's file
  int size_3d = 0;
};

std::string point_array(int side) { return fixtures::dxf_arrayed_point(side, side, 1.0); }
std::string nurbs_minserts(int holes) {
  return fixtures::dxf_block_panel(DxfHoleBlock::nurbs, DxfHolePlacing::minsert, holes);
}
std::string nurbs_inserts(int holes) { return fixtures::dxf_block_panel(DxfHoleBlock::nurbs, DxfHolePlacing::insert, holes); }

// 193 bytes of 2.89 million points; 60,000 symbols of 30 entities (6.3 MB); a sheet of 210,000
// NURBS holes in MINSERT rows (66 KB) and one INSERT a hole (19.6 MB); on 4 GB the most symbols its
// bound admits (20.5 MB).
const Drawing kPointArray{point_array, 1700};
const Drawing kSymbols{fixtures::dxf_symbol_inserts, 60000};
const Drawing kNurbsMinserts{nurbs_minserts, 210000};
const Drawing kNurbsInserts{nurbs_inserts, 210000};
const Drawing kMostSymbolsOn4GB{fixtures::dxf_symbol_inserts, 194517};

// range(0): the machine's memory in MB.
void BM_HarlenPeak(benchmark::State& state, const Drawing& drawing) {
  bench_support::application("bench_harlen_peak");
  const bool smoke = bench_support::smoke_run();
  // A point array's side at a tenth, the others at a hundredth: each a hundredth of the entities.
  const int size = smoke ? (drawing.make == point_array ? drawing.size / 10 : drawing.size / 100) : drawing.size;
  test_support::TempDir dir;
  if (!dir.create("bench_harlen_peak_")) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path home = fs::path(dir.path()) / "data";
  test_support::copy_shipped_data(home);
  const std::string path = (home / "drawings/HX.dxf").string();
  test_support::HarlenPeakRun how;
  how.machine_mb = state.range(0);
  bool written = fixtures::write_file(path, drawing.make(size));
  if (drawing.make_3d) {
    const int size_3d = smoke ? (drawing.make_3d == point_array ? drawing.size_3d / 10 : drawing.size_3d / 100)
                              : drawing.size_3d;
    how.folder_3d = "drawings3d";
    fs::create_directories(home / how.folder_3d);
    written = written && fixtures::write_file((home / "drawings3d/HX.dxf").string(), drawing.make_3d(size_3d));
  }
  if (!written) {
    state.SkipWithError("the drawing could not be written");
    return;
  }
  test_support::HarlenPeaks peaks;
  for (auto _ : state) peaks = test_support::run_harlen_peak(home.string(), path, dir.path() + "/HX.pdf", how);
  if (!peaks.ran) {
    state.SkipWithError(("harlen_peak did not run to its end: " + peaks.output).c_str());
    return;
  }
  const double mb = 1024.0 * 1024.0;
  const long long most = peaks.most_bytes(), weight = peaks.weight + peaks.weight_3d;
  state.counters["import_mb"] = static_cast<double>(weight) / mb;
  state.counters["open_mb"] = static_cast<double>(peaks.open_kb) / 1024.0;
  state.counters["preview_mb"] = static_cast<double>(peaks.preview_kb) / 1024.0;
  state.counters["print_mb"] = static_cast<double>(peaks.print_kb) / 1024.0;
  state.counters["peak_ratio"] = weight > 0 ? static_cast<double>(most) / static_cast<double>(weight) : 0;
  state.counters["refused"] = static_cast<double>(peaks.boxes.size());
}

#define PEAK(name, drawing, ...) \
  BENCHMARK_CAPTURE(BM_HarlenPeak, name, drawing)->Args({__VA_ARGS__})->Unit(benchmark::kMillisecond)->Iterations(1)
PEAK(point_array_8GB, kPointArray, 8192);
PEAK(point_array_4GB, kPointArray, 4096);
PEAK(symbols_8GB, kSymbols, 8192);
PEAK(symbols_4GB, kSymbols, 4096);
PEAK(nurbs_minserts_8GB, kNurbsMinserts, 8192);
PEAK(nurbs_minserts_4GB, kNurbsMinserts, 4096);
PEAK(nurbs_inserts_8GB, kNurbsInserts, 8192);
PEAK(nurbs_inserts_4GB, kNurbsInserts, 4096);
PEAK(most_symbols_4GB, kMostSymbolsOn4GB, 4096);
// Sheets of two different drawings, the 3D drawing in a folder of its own.
const Drawing kTwoNurbsSheets{nurbs_minserts, 210000, nurbs_minserts, 200000};
const Drawing kMostSymbolsBesidePoints{fixtures::dxf_symbol_inserts, 194517, point_array, 1700};
const Drawing kSymbolsBesidePoints{fixtures::dxf_symbol_inserts, 60000, point_array, 1700};
PEAK(two_nurbs_sheets_8GB, kTwoNurbsSheets, 8192);
PEAK(two_nurbs_sheets_4GB, kTwoNurbsSheets, 4096);
PEAK(symbols_beside_points_4GB, kSymbolsBesidePoints, 4096);
PEAK(most_symbols_beside_points_4GB, kMostSymbolsBesidePoints, 4096);

}  // namespace
