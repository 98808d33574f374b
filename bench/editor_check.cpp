// The NC editor over a 100,000-block program: its full syntax check against the same check on the
// plain in-memory text in the same run (the ratio is the editor's overhead), its load against a bare
// document, and its width changes against those of a short program.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/nc_program_gen.h"
#include "bench/qt_application.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "simulator/editor/nc_editor_view.h"
#include "simulator/editor/nc_passes.h"

namespace {

constexpr int kBlocks = 100000;

// Valid blocks: tools, hits, patterns and Big5 comments, with CR LF line ends.
std::string generate_program() {
  std::string text = "%\r\nO1000 (\xb4\xfa\xb8\xd5\xb5\x7b\xa6\xa1)\r\nG92 X2440. Y1270.\r\nT1\r\n";
  int blocks = 4;
  bench_nc::BlockRandom rnd(4711);
  char line[128];
  while (blocks < kBlocks) {
    switch (rnd(10)) {
      case 0:
        std::snprintf(line, sizeof line, "T%d C%d.", 1 + rnd(16), rnd(4) * 90);
        break;
      case 1:
        std::snprintf(line, sizeof line, "G26 I%d.5 J0. K%d", 20 + rnd(60), 3 + rnd(10));
        break;
      case 2:
        std::snprintf(line, sizeof line, "X%d. Y%d. (\xa4\xd5\xa4\xd5 %d)", rnd(2400), rnd(1200), blocks);
        break;
      default:
        std::snprintf(line, sizeof line, "N%d X%d.%d Y%d.%02d", blocks, rnd(2400), rnd(10), rnd(1200), rnd(100));
        break;
    }
    text += line;
    text += "\r\n";
    ++blocks;
  }
  text += "G50\r\n%\r\n";
  return text;
}

const std::string& program() {
  static const std::string text = generate_program();
  return text;
}

QApplication& application() { return bench_support::application("bench_editor_check"); }

// Runs the check and fails the benchmark when the program does not check clean.
bool check_clean(core::NcText& text, benchmark::State& state) {
  if (sim::on_syntax_check(text, {}) == 0) return true;
  state.SkipWithError("the generated program does not check clean");
  return false;
}

void BM_PlainTextCheck(benchmark::State& state) {
  bench_nc::set_up_turret(16);
  bench_nc::SimulatingHooks hooks;
  core::set_program_hooks(&hooks);
  core::MemoryNcText text(program());
  for (auto _ : state)
    if (!check_clean(text, state)) break;
  core::set_program_hooks(nullptr);
  state.counters["lines"] = text.line_count();
}
BENCHMARK(BM_PlainTextCheck)->Unit(benchmark::kMillisecond);

void BM_EditorCheck(benchmark::State& state) {
  application();
  bench_nc::set_up_turret(16);
  bench_nc::SimulatingHooks hooks;
  core::set_program_hooks(&hooks);
  sim::CRundView view;
  view.set_text_bytes(program());
  for (auto _ : state)
    if (!check_clean(view, state)) break;
  core::set_program_hooks(nullptr);
  state.counters["lines"] = view.line_count();
}
BENCHMARK(BM_EditorCheck)->Unit(benchmark::kMillisecond);

void BM_EditorLoad(benchmark::State& state) {
  application();
  sim::CRundView view;
  for (auto _ : state) {
    view.set_text_bytes(program());
    benchmark::DoNotOptimize(view.line_count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(program().size()));
}
BENCHMARK(BM_EditorLoad)->Unit(benchmark::kMillisecond);

// Both checks in each iteration; "editor_over_plain" is the goal's ratio (at most 3).
void BM_EditorOverPlainRatio(benchmark::State& state) {
  application();
  bench_nc::set_up_turret(16);
  bench_nc::SimulatingHooks hooks;
  core::set_program_hooks(&hooks);
  core::MemoryNcText plain(program());
  sim::CRundView view;
  view.set_text_bytes(program());
  using clock = std::chrono::steady_clock;
  clock::duration plain_time{}, editor_time{};
  for (auto _ : state) {
    const auto t0 = clock::now();
    if (!check_clean(plain, state)) break;
    const auto t1 = clock::now();
    if (!check_clean(view, state)) break;
    editor_time += clock::now() - t1;
    plain_time += t1 - t0;
  }
  core::set_program_hooks(nullptr);
  if (plain_time.count() > 0)
    state.counters["editor_over_plain"] =
        std::chrono::duration<double>(editor_time).count() / std::chrono::duration<double>(plain_time).count();
}
BENCHMARK(BM_EditorOverPlainRatio)->Unit(benchmark::kMillisecond);

// Heap bytes in use, from the allocator: what a loaded text holds.
std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Loading the program into a fresh editor, beside loading the same text (decoded from its bytes)
// into a bare plain-text document with its plain layout: the floor of an editor built on one. Both
// are timed in each repetition and their heap kept while loaded is measured. "time_ratio" (goal at
// most 1.5) and "memory_ratio" (goal at most 1.3) compare editor with document; the bytes per byte
// of text are reported for both.
void BM_EditorLoadOverBareDocument(benchmark::State& state) {
  application();
  using clock = std::chrono::steady_clock;
  clock::duration editor_time{}, bare_time{};
  double editor_bytes = 0, bare_bytes = 0;
  const double text_bytes = static_cast<double>(program().size());
  for (auto _ : state) {
    {
      const std::size_t before = heap_in_use();
      const auto t0 = clock::now();
      QTextDocument document;
      document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
      document.setPlainText(QString::fromUtf8(plat::cp950_to_utf8(program())));
      benchmark::DoNotOptimize(document.blockCount());
      bare_time += clock::now() - t0;
      bare_bytes = static_cast<double>(heap_in_use() - before);
    }
    {
      const std::size_t before = heap_in_use();
      const auto t0 = clock::now();
      sim::CRundView view;
      view.set_text_bytes(program());
      benchmark::DoNotOptimize(view.line_count());
      editor_time += clock::now() - t0;
      editor_bytes = static_cast<double>(heap_in_use() - before);
    }
  }
  const double seconds = std::chrono::duration<double>(editor_time).count();
  const double bare_seconds = std::chrono::duration<double>(bare_time).count();
  if (bare_seconds > 0) state.counters["time_ratio"] = seconds / bare_seconds;
  if (bare_bytes > 0) state.counters["memory_ratio"] = editor_bytes / bare_bytes;
  state.counters["editor_bytes_per_byte"] = editor_bytes / text_bytes;
  state.counters["document_bytes_per_byte"] = bare_bytes / text_bytes;
  state.counters["editor_ms"] = 1000 * seconds / static_cast<double>(state.iterations());
  state.counters["document_ms"] = 1000 * bare_seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EditorLoadOverBareDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

// Width changes of a shown editor holding the 100,000-block program, beside the same changes of a
// shown editor holding its first 100 lines, timed in each repetition. Lines never wrap, so a width
// change has nothing to lay out again: "time_ratio" near 1 says a resize does not walk the whole
// document. "heap_grown_mb" is what showing and resizing both added to the heap (the windows'
// backing stores take about 1.3 MB each), "shown_over_loaded" the long program's heap shown over
// loaded.
void BM_EditorResizeLongOverShort(benchmark::State& state) {
  application();
  std::size_t cut = 0;
  for (int i = 0; i < 100; ++i) cut = program().find('\n', cut) + 1;
  const std::string head = program().substr(0, cut);
  sim::CRundView long_view, short_view;
  short_view.set_text_bytes(head);
  const std::size_t before = heap_in_use();
  long_view.set_text_bytes(program());
  const std::size_t loaded = heap_in_use();
  for (sim::CRundView* v : {&long_view, &short_view}) {
    v->resize(640, 480);
    v->show();
  }
  QApplication::processEvents();
  using clock = std::chrono::steady_clock;
  clock::duration long_time{}, short_time{};
  int width = 640;
  for (auto _ : state) {
    width = width == 640 ? 700 : 640;
    const auto t0 = clock::now();
    short_view.resize(width, 480);
    QApplication::processEvents();
    const auto t1 = clock::now();
    long_view.resize(width, 480);
    QApplication::processEvents();
    long_time += clock::now() - t1;
    short_time += t1 - t0;
  }
  const double grown = static_cast<double>(heap_in_use()) - static_cast<double>(loaded);
  state.counters["shown_over_loaded"] = static_cast<double>(heap_in_use() - before) / static_cast<double>(loaded - before);
  if (short_time.count() > 0)
    state.counters["time_ratio"] =
        std::chrono::duration<double>(long_time).count() / std::chrono::duration<double>(short_time).count();
  state.counters["heap_grown_mb"] = grown / 1e6;
  state.counters["long_ms"] = 1000 * std::chrono::duration<double>(long_time).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EditorResizeLongOverShort)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
