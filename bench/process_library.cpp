// The process-name library read at start-up from "vexlor.psl" at its largest: as many names as the
// library takes, every text full (the file at its byte limit). The baseline in the same iteration
// is the bare read of the same file's bytes; "ratio" = library read / bare read. "read_ms" is the
// start-up's share (the goal: well under a second). "refused_ms" times a file of the same size
// holding one-letter names, which the reader refuses once it has passed the most it takes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/library/process_library.h"
#include "sheets/settings/sheet_settings.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/harlen_files.h"

namespace {

// A library of the given entries, each with the four texts given, no larger than the byte limit.
std::string library_file(int entries, const std::string& text) {
  fixtures::TaggedBytes one;
  fixtures::psl_entry(one, {text, text, text, text});
  const std::string entry = one.str();
  std::string b = fixtures::psl_header();
  for (int i = 0; i < entries && b.size() + sheets::kMaxLibraryEntryBytes <= sheets::kMaxLibraryBytes; ++i) b += entry;
  return b;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_LibraryAtItsLargest(benchmark::State& state) {
  char dir[] = "/tmp/bench_psl_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string full = std::string(dir) + "/full", tiny = std::string(dir) + "/tiny";
  std::filesystem::create_directories(full);
  std::filesystem::create_directories(tiny);
  fixtures::write_file(full + "/vexlor.psl", library_file(sheets::kMaxLibraryEntries, std::string(79, 'x')));
  fixtures::write_file(tiny + "/vexlor.psl", library_file(1 << 30, "n"));
  plat::ScopedScriptedUi ui;
  double read_s = 0, bare_s = 0, refused_s = 0;
  int entries = 0;
  for (auto _ : state) {
    plat::reset_all_state();
    sheets::sheet_settings().start_folder = full;
    auto t = std::chrono::steady_clock::now();
    sheets::read_process_library();
    read_s += seconds_since(t);
    entries = sheets::process_library().count;
    t = std::chrono::steady_clock::now();
    std::string bytes;
    plat::read_file(full + "/vexlor.psl", bytes);
    benchmark::DoNotOptimize(bytes.data());
    bare_s += seconds_since(t);
    sheets::sheet_settings().start_folder = tiny;
    t = std::chrono::steady_clock::now();
    sheets::read_process_library();
    refused_s += seconds_since(t);
  }
  plat::reset_all_state();
  std::filesystem::remove_all(dir);
  const double n = static_cast<double>(state.iterations());
  state.counters["entries"] = entries;
  state.counters["read_ms"] = 1000 * read_s / n;
  state.counters["bare_read_ms"] = 1000 * bare_s / n;
  state.counters["refused_ms"] = 1000 * refused_s / n;
  state.counters["ratio"] = read_s / bare_s;
}
BENCHMARK(BM_LibraryAtItsLargest)->Unit(benchmark::kMillisecond);

}  // namespace
