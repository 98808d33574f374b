// Generated DXF drawings of 50,000 and 500,000 entities (lines, arcs, circles, light polylines with
// bulges and texts), each read three ways in the same iteration: dxflib's bare parse of the file
// (the baseline), the guarded read (the file's bytes, the guard, dxflib over the bytes and the
// conversion into the reader's records) and the whole import into a drawing (the read, the layer
// merge, one drawing entity made per segment). Counters: the times (the thread's CPU time) and
// "ratio" = read / parse (the goal: at most 1.3), "import_ratio" = import / parse (the goal: at most
// 2). The minor page faults of each way are counted too ("parse_faults", "read_faults",
// "import_faults"), and "entity_bytes" is the size of one drawing entity.
//
// A drawing of 100,000 layers imported twice, as a sheet's 2D and 3D drawing are: the second import
// finds the 32,767 layers of the full table again. "second_ratio" = second / first import (the goal:
// about 1; a lookup that walks the table per name makes it grow with the table).
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "bench/drawing_file.h"
#include "bench/measure_time.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/drawing/dxf_import.h"

namespace {

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

std::string generated_dxf(int entities) {
  std::string s = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  for (int l = 0; l < 8; ++l) s += "0\nLAYER\n2\nL" + std::to_string(l) + "\n70\n0\n62\n" + std::to_string(l + 1) + "\n";
  s += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < entities; ++i) {
    const double x = (i % 250) * 4.0, y = (i / 250) * 4.0;
    const std::string layer = "8\nL" + std::to_string(i % 8) + "\n";
    switch (i % 5) {
      case 0:
        s += "0\nLINE\n" + layer + "10\n" + num(x) + "\n20\n" + num(y) + "\n11\n" + num(x + 3) + "\n21\n" + num(y + 1) + "\n";
        break;
      case 1:
        s += "0\nARC\n" + layer + "10\n" + num(x) + "\n20\n" + num(y) + "\n40\n1.5\n50\n30\n51\n250\n";
        break;
      case 2:
        s += "0\nCIRCLE\n" + layer + "62\n3\n10\n" + num(x) + "\n20\n" + num(y) + "\n40\n1\n";
        break;
      case 3:
        s += "0\nLWPOLYLINE\n" + layer + "90\n4\n70\n1\n10\n" + num(x) + "\n20\n" + num(y) + "\n42\n0.4\n10\n" +
             num(x + 3) + "\n20\n" + num(y) + "\n10\n" + num(x + 3) + "\n20\n" + num(y + 3) + "\n42\n-1\n10\n" +
             num(x) + "\n20\n" + num(y + 3) + "\n";
        break;
      default:
        s += "0\nTEXT\n" + layer + "10\n" + num(x) + "\n20\n" + num(y) + "\n40\n1.2\n1\nP" + std::to_string(i) + "\n";
        break;
    }
  }
  return s + "0\nENDSEC\n0\nEOF\n";
}

std::string many_layers_dxf(int layers) {
  std::string s = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  for (int l = 0; l < layers; ++l) s += "0\nLAYER\n2\nLAYER" + std::to_string(l) + "\n70\n0\n62\n" + std::to_string(l % 255 + 1) + "\n";
  s += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int l = 0; l < layers; l += 97) s += "0\nPOINT\n8\nLAYER" + std::to_string(l) + "\n10\n1\n20\n1\n";
  return s + "0\nENDSEC\n0\nEOF\n";
}

// The thread's minor page faults so far: memory touched for the first time costs more than the
// instructions on a loaded machine, and the count does not vary with the load.
double faults_now() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<double>(u.ru_minflt);
}

void BM_DxfImport(benchmark::State& state) {
  const int entities = bench_support::smoke_run() ? 2000 : static_cast<int>(state.range(0));
  const bench_support::DrawingFile file("drawing.dxf", generated_dxf(entities));
  if (file.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string& path = file.path();
  plat::ScopedScriptedUi ui;
  double read_s = 0, import_s = 0, parse_s = 0;
  double parse_faults = 0, read_faults = 0, import_faults = 0;
  for (auto _ : state) {
    plat::reset_all_state();
    double f = faults_now();
    double t = bench_support::thread_cpu_seconds();
    {
      DL_CreationAdapter bare;
      DL_Dxf dxf;
      benchmark::DoNotOptimize(dxf.in(path, &bare));
    }
    parse_s += bench_support::thread_cpu_seconds() - t;
    parse_faults += faults_now() - f;
    f = faults_now();
    t = bench_support::thread_cpu_seconds();
    {
      const auto reader = sheets::make_dxflib_reader();
      double extents[4];
      if (reader->read(path, extents) != 0) state.SkipWithError("read failed");
    }
    read_s += bench_support::thread_cpu_seconds() - t;
    read_faults += faults_now() - f;
    f = faults_now();
    t = bench_support::thread_cpu_seconds();
    {
      sheets::PartDrawing d;
      benchmark::DoNotOptimize(sheets::import_dxf_file(d, path));
    }
    import_s += bench_support::thread_cpu_seconds() - t;
    import_faults += faults_now() - f;
  }
  if (!ui.boxes.empty()) state.SkipWithError(ui.boxes[0].text.c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = 1000 * parse_s / n;
  state.counters["read_ms"] = 1000 * read_s / n;
  state.counters["ratio"] = read_s / parse_s;
  state.counters["import_ms"] = 1000 * import_s / n;
  state.counters["import_ratio"] = import_s / parse_s;
  state.counters["parse_faults"] = parse_faults / n;
  state.counters["read_faults"] = read_faults / n;
  state.counters["import_faults"] = import_faults / n;
  state.counters["entity_bytes"] = sizeof(sheets::DrawingEntity);
  plat::reset_all_state();
}

BENCHMARK(BM_DxfImport)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfSecondImportOfManyLayers(benchmark::State& state) {
  const bench_support::DrawingFile file("drawing.dxf", many_layers_dxf(bench_support::smoke_run() ? 2000 : 100000));
  if (file.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  plat::ScopedScriptedUi ui;
  double first_s = 0, second_s = 0;
  for (auto _ : state) {
    plat::reset_all_state();
    for (double* sum : {&first_s, &second_s}) {
      const double t = bench_support::thread_cpu_seconds();
      sheets::PartDrawing d;
      benchmark::DoNotOptimize(sheets::import_dxf_file(d, file.path()));
      *sum += bench_support::thread_cpu_seconds() - t;
    }
  }
  if (!ui.boxes.empty()) state.SkipWithError(ui.boxes[0].text.c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = 1000 * first_s / n;
  state.counters["second_ms"] = 1000 * second_s / n;
  state.counters["second_ratio"] = second_s / first_s;
  plat::reset_all_state();
}

BENCHMARK(BM_DxfSecondImportOfManyLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
