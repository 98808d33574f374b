// Generated DXF drawings of 50,000 and 500,000 entities (lines, arcs, circles, light polylines with
// bulges and texts), each read three ways in the same iteration: dxflib's bare parse of the file
// (the baseline), the guarded read (the file's bytes, the guard, dxflib over the bytes and the
// conversion into the reader's records) and the whole import into a drawing (the read, the layer
// merge, one drawing entity made per segment). Counters: the times (the thread's CPU time) and
// "ratio" = read / parse (the goal: at most 1.3), "import_ratio" = import / parse (the goal: at most
// 2). The minor page faults of each way are counted too ("parse_faults", "read_faults",
// "import_faults"), and "entity_bytes" is the size of one drawing entity.
//
// Generated drawings of splines read the same three ways: 20,000 of them (rational quadratic
// circles, cubic holes whose inner knots repeat 4 times, degree 5 and degree 11 curves), and one
// cubic spline of 250,000 control points whose weights, near zero, 1 and huge in turn, bend it
// more sharply than its spans' pieces can follow. "entities" counts what the import drew;
// "entities_per_control" = entities / control points (at most 4, the pieces' bound). The smoke run
// reads them once at sizes where a budget of records that counted each rational spline's bound of
// pieces (200,000 at least) refused them: 5,000 splines and 60,000 control points.
//
// A drawing of 100,000 layers imported twice, as a sheet's 2D and 3D drawing are: the second import
// finds the 32,767 layers of the full table again. "second_ratio" = second / first import (the goal:
// about 1; a lookup that walks the table per name makes it grow with the table).
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sys/resource.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

std::string weight(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

std::string spline_pairs(int degree, const std::vector<double>& knots, const std::vector<std::array<double, 2>>& points,
                         const std::vector<double>& weights) {
  std::string s = "0\nSPLINE\n8\n0\n70\n" + std::string(weights.empty() ? "8" : "12") + "\n71\n" +
                  std::to_string(degree) + "\n72\n" + std::to_string(knots.size()) + "\n73\n" +
                  std::to_string(points.size()) + "\n";
  for (const double k : knots) s += "40\n" + num(k) + "\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    s += "10\n" + num(points[i][0]) + "\n20\n" + num(points[i][1]) + "\n";
    if (!weights.empty()) s += "41\n" + weight(weights[i]) + "\n";
  }
  return s;
}

// Clamped knots of a spline of this degree and number of control points, the inner ones 1, 2, ...
std::vector<double> clamped_knots(int degree, int points) {
  std::vector<double> knots(static_cast<std::size_t>(degree) + 1, 0.0);
  for (int i = 1; i < points - degree; ++i) knots.push_back(i);
  knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, points - degree);
  return knots;
}

std::string splines_dxf(int splines) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  const double h = std::sqrt(0.5), k = 10 * 4.0 / 3.0 * std::tan(std::atan(1.0) / 2);
  for (int i = 0; i < splines; ++i) {
    const double x = (i % 100) * 30.0, y = (i / 100) * 30.0;
    std::vector<std::array<double, 2>> p;
    switch (i % 4) {
      case 0:
        p = {{10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 0}, {-10, -10}, {0, -10}, {10, -10}, {10, 0}};
        for (auto& q : p) q = {q[0] + x, q[1] + y};
        s += spline_pairs(2, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, p, {1, h, 1, h, 1, h, 1, h, 1});
        break;
      case 1: {
        const std::array<double, 2> quarter[4] = {{10, 0}, {10, k}, {k, 10}, {0, 10}};
        for (int turn = 0; turn < 4; ++turn)
          for (const auto& q : quarter) {
            const double c = turn == 0 ? 1 : turn == 2 ? -1 : 0, sn = turn == 1 ? 1 : turn == 3 ? -1 : 0;
            p.push_back({x + c * q[0] - sn * q[1], y + sn * q[0] + c * q[1]});
          }
        s += spline_pairs(3, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}, p, {});
        break;
      }
      case 2:
        for (int j = 0; j < 9; ++j) p.push_back({x + 3 * j, y + (j % 2 ? 10 : 0)});
        s += spline_pairs(5, {0, 0, 0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3}, p, {});
        break;
      default:
        for (int j = 0; j < 24; ++j) p.push_back({x + j, y + (j % 2 ? 10 : 0)});
        s += spline_pairs(11, clamped_knots(11, 24), p, {});
        break;
    }
  }
  return s + "0\nENDSEC\n0\nEOF\n";
}

std::string sharp_spline_dxf(int points) {
  std::vector<std::array<double, 2>> p;
  std::vector<double> w;
  for (int j = 0; j < points; ++j) {
    p.push_back({j * 1e-4, j % 2 ? 10.0 : 0.0});
    w.push_back(j % 3 == 0 ? 1e-150 : j % 3 == 1 ? 1.0 : 1e150);
  }
  return "0\nSECTION\n2\nENTITIES\n" + spline_pairs(3, clamped_knots(3, points), p, w) + "0\nENDSEC\n0\nEOF\n";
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

// The bare parse, the guarded read and the whole import of the drawing, timed in turn; "entities"
// is what the import drew.
void time_three_ways(benchmark::State& state, const std::string& bytes) {
  const bench_support::DrawingFile file("drawing.dxf", bytes);
  if (file.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string& path = file.path();
  plat::ScopedScriptedUi ui;
  double read_s = 0, import_s = 0, parse_s = 0;
  double parse_faults = 0, read_faults = 0, import_faults = 0;
  double entities = 0;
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
      const long long result = reader->read(path, extents);
      if (result != 0) state.SkipWithError(sheets::dxf_read_message(result, path, reader->refusal_detail()).c_str());
    }
    read_s += bench_support::thread_cpu_seconds() - t;
    read_faults += faults_now() - f;
    f = faults_now();
    t = bench_support::thread_cpu_seconds();
    {
      sheets::PartDrawing d;
      benchmark::DoNotOptimize(sheets::import_dxf_file(d, path));
      entities = 0;
      for (const sheets::DrawingEntity* e = d.first; e; e = e->next) ++entities;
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
  state.counters["entities"] = entities;
  state.counters["entity_bytes"] = sizeof(sheets::DrawingEntity);
  plat::reset_all_state();
}

void BM_DxfImport(benchmark::State& state) {
  time_three_ways(state, generated_dxf(bench_support::smoke_run() ? 2000 : static_cast<int>(state.range(0))));
}

BENCHMARK(BM_DxfImport)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfSplineImport(benchmark::State& state) {
  time_three_ways(state, splines_dxf(bench_support::smoke_run() ? 5000 : 20000));
}

BENCHMARK(BM_DxfSplineImport)->Unit(benchmark::kMillisecond)->Iterations(bench_support::smoke_run() ? 1 : 3);

void BM_DxfSharpSplineImport(benchmark::State& state) {
  const int points = bench_support::smoke_run() ? 60000 : 250000;
  time_three_ways(state, sharp_spline_dxf(points));
  state.counters["entities_per_control"] = state.counters["entities"] / points;
}

BENCHMARK(BM_DxfSharpSplineImport)->Unit(benchmark::kMillisecond)->Iterations(bench_support::smoke_run() ? 1 : 3);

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
