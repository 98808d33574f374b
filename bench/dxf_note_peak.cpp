// A drawing of 2 MB of lines and a note of 61.5 MB (a megabyte in the smoke run; the file within
// the 64 MB a drawing may have), the note written as
// a multi-line attribute of an insert (as CAD programs write one since 2018: the note after the
// attribute's "101 / Embedded Object") and, in the same iteration, as a note of the drawing
// (MTEXT), each read twice by one reader on a machine of 2 GB, whose bound for the file is 512 MB.
//
// Counters: the most heap a read held at once above what was held before it, in MB, counted at the
// allocator calls of this binary ("attribute_peak_mb", "mtext_peak_mb"), "peak_ratio" = attribute
// / MTEXT (the goal: 1, the note held once either way), "bound_mb" and "attribute_over_bound" = the
// attribute's peak / the bound (the goal: under 1).
//
// Beside it, what only a hostile file holds: an attribute of 5 million pairs of distinct codes (60
// MB; 600 KB in the smoke run), against the same pairs in a LINE, which nothing reads again
// ("many_codes_ratio" = the attribute's peak / the line's; the goal: 1).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/drawing_file.h"
#include "bench/heap_peak.h"
#include "bench/measure_time.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/drawing/dxf_import.h"
#include "sheets/drawing/dxf_reader.h"

namespace {

constexpr long long kMachine = 2LL << 30;

// The note's pairs, some note_bytes of the file: chunks of 250 bytes (group 3) of words, the last
// part (group 1), its height.
std::string note_pairs(std::size_t note_bytes) {
  std::string chunk;
  while (chunk.size() < 250) chunk += "WORD ";
  chunk.resize(250);
  std::string out = " 10\n0\n 20\n0\n 40\n2.5\n 41\n0\n 71\n1\n 72\n5\n";
  out.reserve(note_bytes + note_bytes / 50 + 64);
  while (out.size() + chunk.size() + 5 < note_bytes) out += "  3\n" + chunk + "\n";
  return out + "  1\nEND\n";
}

// The lines, then the note as an MTEXT or as an insert's multi-line attribute.
std::string drawing(std::size_t line_bytes, std::size_t note_bytes, bool as_attribute) {
  std::string out = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n  0\nENDBLK\n  8\n0\n"
                    "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; out.size() < line_bytes; ++i) {
    const std::string x = std::to_string(i % 1000), y = std::to_string(i / 1000);
    out += "  0\nLINE\n  8\n0\n 10\n" + x + "\n 20\n" + y + "\n 11\n" + x + ".5\n 21\n" + y + ".5\n";
  }
  if (as_attribute) {
    out += "  0\nINSERT\n  8\n0\n 66\n1\n  2\nB\n 10\n0\n 20\n0\n  0\nATTRIB\n  8\n0\n100\nAcDbText\n 10\n0\n 20\n0\n"
           " 40\n2.5\n  1\nWORD\n100\nAcDbAttribute\n280\n0\n  2\nNOTE\n 70\n0\n 71\n2\n 72\n0\n"
           "101\nEmbedded Object\n" +
           note_pairs(note_bytes) + "  0\nSEQEND\n  8\n0\n";
  } else {
    out += "  0\nMTEXT\n  8\n0\n" + note_pairs(note_bytes);
  }
  return out + "  0\nENDSEC\n  0\nEOF\n";
}

// Two reads of the file by one reader, each into an empty drawing; the most heap either held above
// what was held before it. result: the second read's.
std::size_t peak_of_two_reads(const std::string& path, int& result) {
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine);
  std::size_t peak = 0;
  double seconds = 0;
  for (int read = 0; read < 2; ++read) {
    plat::reset_all_state();
    result = bench_support::measured_call(
        [&] {
          sheets::PartDrawing d;
          return sheets::import_dxf_file(d, path, *reader);
        },
        seconds, peak);
  }
  return peak;
}

// An insert's attribute, or a line, of pairs of distinct codes that nothing reads, some `bytes` of
// the file.
std::string many_codes(std::size_t bytes, bool as_attribute) {
  std::string out = "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n 66\n1\n  2\nB\n 10\n0\n 20\n0\n";
  out += as_attribute ? "  0\nATTRIB\n  8\n0\n100\nAcDbText\n 10\n0\n 20\n0\n 40\n2\n  1\nV\n100\nAcDbAttribute\n  2\nT\n"
                      : "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n";
  out.reserve(bytes + 64);
  for (int code = -2000; out.size() < bytes; --code) out += std::to_string(code) + "\nx\n";
  return out + "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n";
}

// Two drawings, each read twice by one reader in every iteration: their most heap, and their last
// results. False, the run told, when they could not be written.
struct TwoPeaks {
  std::size_t first = 0, second = 0;
  int first_result = 0, second_result = 0;
};
bool two_peaks(benchmark::State& state, const std::string& first, const std::string& second, TwoPeaks& p) {
  const bench_support::DrawingFile a("first.dxf", first), b("second.dxf", second);
  if (a.path().empty() || b.path().empty()) {
    state.SkipWithError("no temporary folder");
    return false;
  }
  plat::ScopedScriptedUi ui;
  for (auto _ : state) {
    p.first = std::max(p.first, peak_of_two_reads(a.path(), p.first_result));
    p.second = std::max(p.second, peak_of_two_reads(b.path(), p.second_result));
  }
  return true;
}

double ratio(std::size_t a, std::size_t b) { return b ? static_cast<double>(a) / static_cast<double>(b) : 0; }

void BM_DxfAttributeOfManyCodesPeak(benchmark::State& state) {
  const std::size_t bytes = bench_support::smoke_run() ? 600000 : 60000000;
  TwoPeaks p;
  if (!two_peaks(state, many_codes(bytes, true), many_codes(bytes, false), p)) return;
  if (p.first_result != 1 || p.second_result != 1) state.SkipWithError("a drawing was not read");
  state.counters["many_codes_ratio"] = ratio(p.first, p.second);
  plat::reset_all_state();
}
BENCHMARK(BM_DxfAttributeOfManyCodesPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): the note's bytes in kB (a hundredth in the smoke run).
void BM_DxfNotePeak(benchmark::State& state) {
  const bool smoke = bench_support::smoke_run();
  const std::size_t share = smoke ? 100 : 1;
  const std::size_t lines = (2u << 20) / share, note = static_cast<std::size_t>(state.range(0)) * 1024 / share;
  TwoPeaks p;
  if (!two_peaks(state, drawing(lines, note, true), drawing(lines, note, false), p)) return;
  if (p.first_result != p.second_result) state.SkipWithError("the note read otherwise as an attribute than as an MTEXT");
  constexpr double kMB = 1024.0 * 1024.0;
  const double bound = static_cast<double>(sheets::dxf_held_byte_budget(note + lines, kMachine));
  state.counters["drawn"] = p.first_result == 1;
  state.counters["attribute_peak_mb"] = static_cast<double>(p.first) / kMB;
  state.counters["mtext_peak_mb"] = static_cast<double>(p.second) / kMB;
  state.counters["peak_ratio"] = ratio(p.first, p.second);
  state.counters["bound_mb"] = bound / kMB;
  state.counters["attribute_over_bound"] = static_cast<double>(p.first) / bound;
  plat::reset_all_state();
}

// A note the bound refuses (61.5 MB, its file within the 64 MB a drawing may have) and one it draws.
BENCHMARK(BM_DxfNotePeak)->Arg(61 * 1024 + 512)->Arg(20 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
