// DXF drawings whose texts name many text styles (as drawings pasted together from many others do),
// each read against the same texts in fewer styles in the same iteration, with the fonts of a GUI
// application, as harlen reads them:
//  - 10,000 texts, each in a style of its own, against the 10,000 in one style;
//  - 20,000 Chinese texts (a CP950 drawing, Chinese style names) over 65 styles in turn, against
//    the same over 64.
// Both drawings of a pair hold the same STYLE table, each style a CAD program's own font (txt.shx),
// installed nowhere. Each read's style names are new to the run, so that it meets them for the first
// time, as opening a drawing does. Both drawings are then drawn as harlen shows and prints them: into
// a preview's image and onto a PDF page.
//
// Counters (the thread's CPU time): "styled_ms" and "plain_ms" the reads, "ratio" = styled / plain
// (the goal: about 1, a read's time growing with its texts, not with the styles they name);
// "image_ratio" and "pdf_ratio" the same for the drawing, beside "image_ms" and "pdf_ms" (the many
// styles' drawings). The smoke run reads a tenth of the texts.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <string>

#include "bench/drawing_file.h"
#include "bench/measure_time.h"
#include "bench/qt_application.h"
#include "core/geometry/view_transform.h"
#include "platform/global_state.h"
#include "platform/qt_access.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/drawing/dxf_import.h"
#include "sheets/drawing/sheet_primitives.h"

namespace {

std::string pair(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }

// A drawing of `texts` TEXT entities on a grid, the i-th in style style_of(i % used), with a STYLE
// table of `styles` styles as a CAD program writes it; CP950 names and texts where `chinese`.
template <class StyleOf>
std::string styled_texts(int texts, int styles, int used, bool chinese, StyleOf&& style_of) {
  std::string d = pair(0, "SECTION") + pair(2, "HEADER") + pair(9, "$ACADVER") + pair(1, "AC1015") +
                  pair(9, "$DWGCODEPAGE") + pair(3, chinese ? "ANSI_950" : "ANSI_1252") + pair(0, "ENDSEC") +
                  pair(0, "SECTION") + pair(2, "TABLES") + pair(0, "TABLE") + pair(2, "STYLE") +
                  pair(70, std::to_string(styles));
  for (int s = 0; s < styles; ++s)
    d += pair(0, "STYLE") + pair(2, style_of(s)) + pair(70, "0") + pair(40, "0") + pair(41, "1") + pair(50, "0") +
         pair(71, "0") + pair(42, "20") + pair(3, "txt.shx") + pair(4, chinese ? "chineset.shx" : "");
  d += pair(0, "ENDTAB") + pair(0, "ENDSEC") + pair(0, "SECTION") + pair(2, "ENTITIES");
  const std::string chinese_text = plat::utf8_to_cp950("鋁板厚度");
  for (int i = 0; i < texts; ++i) {
    const std::string text = (chinese ? chinese_text : std::string("PART-")) + std::to_string(i % 1000);
    d += pair(0, "TEXT") + pair(8, "0") + pair(7, style_of(i % used)) + pair(10, std::to_string((i % 100) * 100)) +
         pair(20, std::to_string((i / 100) * 30)) + pair(40, "20") + pair(1, text);
  }
  return d + pair(0, "ENDSEC") + pair(0, "EOF");
}

struct Measured {
  double read_s = 0, image_s = 0, pdf_s = 0;
};

// Reads the drawing into an empty drawing on a fresh state, then draws it into a preview's image
// and onto a PDF page; false unless it read.
bool read_and_draw(const std::string& bytes, Measured& m) {
  const bench_support::DrawingFile file("styles.dxf", bytes);
  if (file.path().empty()) return false;
  plat::reset_all_state();
  sheets::PartDrawing d;
  double t = bench_support::thread_cpu_seconds();
  const int read = sheets::import_dxf_file(d, file.path());
  m.read_s += bench_support::thread_cpu_seconds() - t;
  if (read != 1) return false;
  {
    plat::ImageDC image(1600, 1200);
    core::ViewTransform v;
    core::set_unit_view(v, 0, 0, 1600, 1200);
    sheets::SheetDrawContext c(image, v);
    t = bench_support::thread_cpu_seconds();
    sheets::draw_drawing_in_rect(d, {0, 0, 1599, 1199}, c);
    m.image_s += bench_support::thread_cpu_seconds() - t;
  }
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QPdfWriter writer(&pdf);
  writer.setResolution(600);
  QPainter painter(&writer);
  plat::PainterDC dc(painter);
  core::ViewTransform v;
  core::set_unit_view(v, 0, 0, writer.width(), writer.height());
  sheets::SheetDrawContext c(dc, v);
  t = bench_support::thread_cpu_seconds();
  sheets::draw_drawing_in_rect(d, {0, 0, writer.width() - 1, writer.height() - 1}, c);
  painter.end();
  m.pdf_s += bench_support::thread_cpu_seconds() - t;
  return true;
}

// range(0): texts; range(1): the styles the styled drawing names; range(2): the plain one; range(3):
// Chinese texts and style names.
void BM_DxfTextStyles(benchmark::State& state) {
  bench_support::application("bench_dxf_text_styles");
  const int texts = bench_support::measure_count(static_cast<int>(state.range(0)));
  const int styles = std::min(texts, static_cast<int>(state.range(1)));
  const int plain_styles = static_cast<int>(state.range(2));
  const bool chinese = state.range(3) != 0;
  plat::ScopedScriptedUi ui;
  static int run = 0;  // each read's style names new to the run
  // Both drawings hold the same STYLE table, of the styled drawing's styles: only the styles the
  // texts name differ.
  const auto drawing = [&](int used) {
    const std::string prefix = (chinese ? plat::utf8_to_cp950("仿宋") : std::string("SHX")) + std::to_string(++run) + "_";
    return styled_texts(texts, styles, used, chinese, [&](int s) { return prefix + std::to_string(s); });
  };
  Measured styled, plain, first;
  // The application's first read and drawing find its fonts and the texts' characters: measured by
  // neither.
  read_and_draw(drawing(plain_styles), first);
  for (auto _ : state) {
    if (!read_and_draw(drawing(plain_styles), plain) || !read_and_draw(drawing(styles), styled))
      state.SkipWithError("a drawing was not read");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["styled_ms"] = 1000 * styled.read_s / n;
  state.counters["plain_ms"] = 1000 * plain.read_s / n;
  state.counters["ratio"] = styled.read_s / plain.read_s;
  state.counters["image_ms"] = 1000 * styled.image_s / n;
  state.counters["image_ratio"] = styled.image_s / plain.image_s;
  state.counters["pdf_ms"] = 1000 * styled.pdf_s / n;
  state.counters["pdf_ratio"] = styled.pdf_s / plain.pdf_s;
  plat::reset_all_state();
}

// Once for the styles of their own (a read of 10,000 styles took seconds), five times for the
// styles in turn.
BENCHMARK(BM_DxfTextStyles)
    ->ArgNames({"texts", "styles", "plain_styles", "chinese"})
    ->Args({10000, 10000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_DxfTextStyles)
    ->ArgNames({"texts", "styles", "plain_styles", "chinese"})
    ->Args({20000, 65, 64, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::smoke_run() ? 1 : 5);

}  // namespace
