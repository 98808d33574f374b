// What the stamp of a document's file adds to a save, on an NC program of 8 MB (far beyond what a
// shop's programs reach): the look before the write, with a stamp too recent for the file's times to
// prove anything (the bytes are read back and digested, as at the save after a save), and the new
// stamp after it (a digest of the bytes written). The baseline in the same iteration is the save's
// own atomic write of the same bytes; "ratio" = (look + stamp) / write. "settled_look_us" times the
// look on a stamp old enough for the times alone to tell.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/measure_time.h"
#include "platform/file_stamp.h"
#include "platform/files.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// NC blocks of the usual shape up to the size.
std::string nc_program(std::size_t size) {
  std::string b = "%\r\nO0001\r\nG92 X2500. Y1250.\r\n";
  for (int i = 0; b.size() < size; ++i) {
    b += 'X';
    b += std::to_string(100 + i % 2000);
    b += ".5 Y";
    b += std::to_string(50 + i % 1000);
    b += ".25 T";
    b += std::to_string(1 + i % 40);
    b += "\r\n";
  }
  b += "G50\r\n%\r\n";
  return b;
}

void BM_StampAroundASave(benchmark::State& state) {
  char dir[] = "/tmp/bench_stamp_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(dir) + "/big.cnc";
  const std::string bytes = nc_program(bench_support::smoke_run() ? (1u << 20) : (8u << 20));
  if (!plat::write_file_atomic(path, bytes)) {
    state.SkipWithError("cannot write the program");
    std::filesystem::remove_all(dir);
    return;
  }
  plat::FileStamp stamp = plat::stamp_file(path, bytes);
  double write_s = 0, look_s = 0, stamp_s = 0, settled_s = 0;
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    const plat::FileChange change = plat::file_change(stamp);
    look_s += seconds_since(t);
    if (change != plat::FileChange::Unchanged) {
      state.SkipWithError("the program's own file counted as changed");
      break;
    }
    t = std::chrono::steady_clock::now();
    const bool written = plat::write_file_atomic(path, bytes);
    write_s += seconds_since(t);
    if (!written) {
      state.SkipWithError("the write failed");
      break;
    }
    t = std::chrono::steady_clock::now();
    stamp = plat::stamp_file(path, bytes);
    stamp_s += seconds_since(t);
    plat::FileStamp settled = stamp;
    settled.taken_ns += plat::kFileTimeSlackNs;
    t = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(plat::file_change(settled));
    settled_s += seconds_since(t);
  }
  std::filesystem::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
  state.counters["write_ms"] = 1000 * write_s / n;
  state.counters["look_ms"] = 1000 * look_s / n;
  state.counters["stamp_ms"] = 1000 * stamp_s / n;
  state.counters["settled_look_us"] = 1e6 * settled_s / n;
  state.counters["ratio"] = (look_s + stamp_s) / write_s;
}
BENCHMARK(BM_StampAroundASave)->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(2.0));

}  // namespace
