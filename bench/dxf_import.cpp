// A generated DXF drawing of 50,000 entities (lines, arcs, circles, light polylines with bulges and
// texts) read through the guard, dxflib and the conversion into the reader's records, beside
// dxflib's bare parse of the same file in the same iteration. Counters: the read's and the parse's
// time, "ratio" = read / parse (the goal: at most 1.5); and the whole import into a drawing (the
// read, then one drawing entity made per segment) with "import_ratio" = import / parse.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/drawing/dxf_import.h"
#include "tests/fixtures/fixture_files.h"

namespace {

constexpr int kEntities = 50000;

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

std::string generated_dxf() {
  std::string s = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
  for (int l = 0; l < 8; ++l) s += "0\nLAYER\n2\nL" + std::to_string(l) + "\n70\n0\n62\n" + std::to_string(l + 1) + "\n";
  s += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < kEntities; ++i) {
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

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_DxfImport50000(benchmark::State& state) {
  char dir[] = "/tmp/bench_dxf_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(dir) + "/drawing.dxf";
  fixtures::write_file(path, generated_dxf());
  plat::ScopedScriptedUi ui;
  double read_s = 0, import_s = 0, parse_s = 0;
  for (auto _ : state) {
    plat::reset_all_state();
    auto t = std::chrono::steady_clock::now();
    {
      const auto reader = sheets::make_dxflib_reader();
      double extents[4];
      if (reader->read(path, extents) != 0) state.SkipWithError("read failed");
    }
    read_s += seconds_since(t);
    t = std::chrono::steady_clock::now();
    {
      sheets::PartDrawing d;
      benchmark::DoNotOptimize(sheets::import_dxf_file(d, path));
    }
    import_s += seconds_since(t);
    t = std::chrono::steady_clock::now();
    {
      DL_CreationAdapter bare;
      DL_Dxf dxf;
      benchmark::DoNotOptimize(dxf.in(path, &bare));
    }
    parse_s += seconds_since(t);
  }
  if (!ui.boxes.empty()) state.SkipWithError(ui.boxes[0].text.c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = 1000 * read_s / n;
  state.counters["parse_ms"] = 1000 * parse_s / n;
  state.counters["ratio"] = read_s / parse_s;
  state.counters["import_ms"] = 1000 * import_s / n;
  state.counters["import_ratio"] = import_s / parse_s;
  plat::remove_file(path);
  ::rmdir(dir);
  plat::reset_all_state();
}

BENCHMARK(BM_DxfImport50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
