// The nest drawing of a full sheet (2,000 nests of a 200-entity part) into a 1920 x 1080 back
// buffer with draw_all, against a baseline in the same iteration that draws the same device calls
// (the chords, diamonds, ellipses and pixels draw_all produced) straight on the device context.
// The "ratio" counter is draw_all / baseline; the dashed run uses a line type on every contour.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "nesting/engine/drawing/nest_drawing.h"
#include "core/geometry/line_types.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "tests/fixtures/nest_parts.h"

namespace {

// With 50 nests to a row, the 2,000 nests fill 40 rows, so the sheet is 50 * 42 = 2100 wide and 40
// * 42 = 1680 high.
constexpr int kNests = 2000;
constexpr int kEntities = 200;
constexpr int kWidth = 1920, kHeight = 1080;

// One recorded device call, replayed as it was made.
struct DeviceCall {
  // Other marks a logged line whose verb parse_calls does not know; such calls are dropped and
  // never replayed.
  enum Kind { Pen, Brush, Mode, Move, Line, Polyline, Ellipse, Pixel, Fill, Other } kind = Other;
  // Holds one point for Move, Line and Pixel, and every vertex for Polyline.
  std::vector<plat::IPoint> points;
  plat::IRect box;
  plat::Pen pen;
  plat::Brush brush;
  plat::RasterMode mode = plat::RasterMode::Copy;
  // Read for Pixel and Fill, and set for Ellipse only when its line carries a colour; otherwise it
  // stays 0.
  plat::Color colour = 0;
};

// A token such as "12,34" gives the point (12, 34).
plat::IPoint parse_point(const std::string& s) {
  plat::IPoint p;
  std::sscanf(s.c_str(), "%d,%d", &p.x, &p.y);
  return p;
}

// Each logged line starts with a verb that picks the kind, followed by its operands in the order
// the device call took them; colours are hex, so "pen dot 1 ff0000" gives a dotted pen of width 1
// and colour 0xff0000. A malformed number throws out of std::stoi or std::stoul.
std::vector<DeviceCall> parse_calls(const std::vector<std::string>& lines) {
  std::vector<DeviceCall> out;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string verb, a, b, c;
    in >> verb;
    DeviceCall call;
    if (verb == "pen") {
      in >> a >> b >> c;
      call.kind = DeviceCall::Pen;
      // Any style word other than "dot" or "null" is read as solid.
      call.pen.style = a == "dot" ? plat::PenStyle::Dot : a == "null" ? plat::PenStyle::Null : plat::PenStyle::Solid;
      call.pen.width = std::stoi(b);
      call.pen.color = static_cast<plat::Color>(std::stoul(c, nullptr, 16));
    } else if (verb == "brush") {
      in >> a;
      call.kind = DeviceCall::Brush;
      // The word "null" selects no brush; any other word is the brush's hex colour.
      call.brush.null = a == "null";
      if (!call.brush.null) call.brush.color = static_cast<plat::Color>(std::stoul(a, nullptr, 16));
    } else if (verb == "mode") {
      in >> a;
      call.kind = DeviceCall::Mode;
      // Any word other than "xor" or "notxor" is read as Copy.
      call.mode = a == "xor" ? plat::RasterMode::Xor : a == "notxor" ? plat::RasterMode::NotXor : plat::RasterMode::Copy;
    } else if (verb == "move_to" || verb == "line_to") {
      in >> a;
      call.kind = verb == "move_to" ? DeviceCall::Move : DeviceCall::Line;
      call.points = {parse_point(a)};
    } else if (verb == "polyline") {
      call.kind = DeviceCall::Polyline;
      while (in >> a) call.points.push_back(parse_point(a));
    } else if (verb == "ellipse" || verb == "fill_rect") {
      in >> a;
      call.kind = verb == "ellipse" ? DeviceCall::Ellipse : DeviceCall::Fill;
      std::sscanf(a.c_str(), "%d,%d,%d,%d", &call.box.left, &call.box.top, &call.box.right, &call.box.bottom);
      if (in >> b) call.colour = static_cast<plat::Color>(std::stoul(b, nullptr, 16));
    } else if (verb == "set_pixel") {
      in >> a >> b;
      call.kind = DeviceCall::Pixel;
      call.points = {parse_point(a)};
      call.colour = static_cast<plat::Color>(std::stoul(b, nullptr, 16));
    }
    // Only recognised verbs are kept, so replay issues nothing the recording did not draw.
    if (call.kind != DeviceCall::Other) out.push_back(std::move(call));
  }
  return out;
}

// Calls are issued in recorded order because the pen, brush and raster mode chosen earlier apply
// to every drawing call after them; an XOR line replayed before its mode call would draw
// differently.
void replay(const std::vector<DeviceCall>& calls, plat::DeviceContext& dc) {
  for (const DeviceCall& c : calls) {
    switch (c.kind) {
      case DeviceCall::Pen: dc.select_pen(c.pen); break;
      case DeviceCall::Brush: dc.select_brush(c.brush); break;
      case DeviceCall::Mode: dc.set_raster_mode(c.mode); break;
      case DeviceCall::Move: dc.move_to(c.points[0].x, c.points[0].y); break;
      case DeviceCall::Line: dc.line_to(c.points[0].x, c.points[0].y); break;
      case DeviceCall::Polyline: dc.polyline(c.points); break;
      case DeviceCall::Ellipse: dc.ellipse(c.box); break;
      case DeviceCall::Pixel: dc.set_pixel(c.points[0].x, c.points[0].y, c.colour); break;
      case DeviceCall::Fill: dc.fill_rect(c.box, c.colour); break;
      case DeviceCall::Other: break;
    }
  }
}

// The sheet: 50 columns of nests 42 mm apart, the view fitted to it as the program fits it.
struct Sheet {
  std::unique_ptr<nest::PartRecord> part;
  core::ViewTransform view;
};

// Global state and the sheet list are reset first, so both runs build the same sheet from empty; a
// dashed sheet sets line type 1 on every contour of the shared part.
Sheet make_sheet(bool dashed) {
  plat::reset_all_state();
  nest::reset_sheet_list();
  nest::set_cursor_shape(nest::kCursorCrossHair);
  core::init_line_types();
  core::LineTypeDefinition dash = core::solid_line_type();
  dash.name = "Dash";
  dash.dash_lengths = {6, -3};
  core::line_type_tables().main.push_back(core::make_line_type(dash, core::ViewTransform{}));
  Sheet s;
  s.part = nest_fixture::busy_part(kEntities);
  if (dashed)
    for (nest::ContourNode* k = s.part->contour_head; k; k = k->next) k->line_type = 1;
  // Nest i goes to column i % 50 and row i / 50; nest 123 lands at (23 * 42, 2 * 42) = (966, 84).
  for (int i = 0; i < kNests; ++i) nest_fixture::place(*s.part, (i % 50) * 42.0, (i / 50) * 42.0);
  nest::current_sheet()->size_x = 50 * 42;
  nest::current_sheet()->size_y = (kNests / 50) * 42;
  s.view.device_width = kWidth;
  s.view.device_height = kHeight;
  s.view.right = kWidth;
  s.view.bottom = kHeight;
  s.view.sheet_width = nest::current_sheet()->size_x;
  s.view.sheet_height = nest::current_sheet()->size_y;
  nest::NestViewState view_state;
  // The extents depend on the sheet size and device size set above, so those must be filled in
  // before this call.
  const core::WorldRect r = nest::sheet_view_extents(s.view, view_state);
  nest::set_nest_view_window(r.x0, r.y0, r.x1, r.y1, s.view, view_state);
  return s;
}

void run(benchmark::State& state, bool dashed) {
  Sheet sheet = make_sheet(dashed);
  plat::RecordingDC recorder({kWidth, kHeight, 508, 286, 96, 96, false, false});
  nest::NestDrawContext record(recorder, sheet.view);
  // Recorded once, before timing, so the baseline replays exactly the calls draw_all makes for
  // this sheet and view.
  nest::draw_all(record);
  const std::vector<DeviceCall> calls = parse_calls(recorder.calls);

  // Both timed drawings go to this one image, so they pay the same pixel costs.
  plat::ImageDC image(kWidth, kHeight);
  nest::NestDrawContext c(image, sheet.view);
  using clock = std::chrono::steady_clock;
  double nest_seconds = 0, baseline_seconds = 0;
  // draw_all and its replay run back to back in each iteration, so a busy machine slows both
  // alike.
  for (auto _ : state) {
    const auto t0 = clock::now();
    nest::draw_all(c);
    const auto t1 = clock::now();
    replay(calls, image);
    const auto t2 = clock::now();
    nest_seconds += std::chrono::duration<double>(t1 - t0).count();
    baseline_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["draw_all_ms"] = 1000 * nest_seconds / n;
  state.counters["baseline_ms"] = 1000 * baseline_seconds / n;
  state.counters["ratio"] = nest_seconds / baseline_seconds;
  state.counters["device_calls"] = static_cast<double>(calls.size());
  // Clears the nests and global state so the next benchmark starts from nothing.
  nest::reset_sheet_list();
  plat::reset_all_state();
}

void BM_DrawAllSolid(benchmark::State& state) { run(state, false); }
void BM_DrawAllDashed(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_DrawAllSolid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAllDashed)->Unit(benchmark::kMillisecond);

}  // namespace
