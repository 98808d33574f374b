// Redrawing punch hits into a 1920 x 1080 back buffer: 100,000 hits of every shape code (outlined
// with centre crosses, and filled) through draw_tool_hit, against a baseline in the same run that
// draws the same world outlines straight through the primitives. The "ratio" counter is hits /
// baseline; the goal is at most 1.5. Below them, a whole path list of 100,000 nodes redrawn and
// run continuously.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bench/measure_time.h"
#include "core/geometry/affine.h"
#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/nc/path_model.h"
#include "core/tooling/special_shapes.h"
#include "core/tooling/tool_data.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "platform/qt_access.h"
#include "simulator/drawing/hit_drawing.h"
#include "simulator/drawing/pattern_expansion.h"
#include "simulator/drawing/point_buffer.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/simulation/travel_checks.h"

#include <QImage>

namespace {

using core::Point2D;
constexpr int kHits = 100000;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kSheetWidth = 3000, kSheetHeight = 1700;

struct Hit {
  double x, y, angle;
  const core::ToolRecord* tool;
};

// World shapes of the baseline, already placed and turned.
struct Line { Point2D a, b; };
struct Arc { Point2D s, e, c; int type; };
struct Circle { Point2D c; double r; bool filled; };
struct Polygon { std::vector<Point2D> points; };
struct Marker { Point2D p; };
struct Shape {
  std::variant<Line, Arc, Circle, Polygon, Marker> shape;
  plat::Color colour;
};

// One tool of every shape code and a three-element special shape.
struct Turret {
  std::vector<std::unique_ptr<core::ToolRecord>> tools;

  Turret() {
    struct Size { int code; double l, w, r; const char* type; plat::Color colour; };
    const Size sizes[] = {
        {1, 10, 0, 0, "RO", 0x0000FF}, {2, 10, 0, 0, "SQ", 0x00FF00}, {3, 10, 8, 0, "SD", 0xFF0000},
        {4, 10, 6, 0, "DD", 0x808000}, {5, 20, 10, 0, "RE", 0x008080}, {6, 20, 10, 2, "RR", 0x800080},
        {7, 20, 10, 0, "OB", 0x000000}, {8, 10, 6, 0, "TR", 0x404040}, {9, 20, 0, 4, "CR", 0x0080FF},
        {10, 5, 0, 0, "CP", 0xFF8000}, {11, 12, 12, 0, "STAR", 0x80FF00}};
    for (const Size& s : sizes) {
      auto t = std::make_unique<core::ToolRecord>();
      t->shape_code = static_cast<std::uint8_t>(s.code);
      t->length = s.l;
      t->width = s.w;
      t->radius = s.r;
      t->type_text = s.type;
      t->colour = s.colour;
      tools.push_back(std::move(t));
    }
    auto shape = core::new_shape_head();
    core::set_special_shape_name(*shape, "STAR");
    core::add_line_element(shape->outline, -6, 0, 6, 0);
    core::add_circle_element(shape->outline, 0, 3, 2);
    core::ElementNode* contour = core::add_contour_element(shape->outline, -5, -5, 1);
    auto& members = contour->as<core::ContourData>()->members;
    core::add_contour_line(members, 5, -5);
    core::add_contour_arc(members, -5, -5, 0, -5, core::kElemArcCcw);
    core::append_shape_head(core::special_shapes(), std::move(shape));
  }
};

std::vector<Hit> make_hits(const Turret& turret) {
  std::vector<Hit> hits;
  hits.reserve(kHits);
  unsigned seed = 77;
  const auto rnd = [&seed](double lo, double hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((seed >> 8) / 16777216.0);
  };
  for (int i = 0; i < kHits; ++i)
    hits.push_back({rnd(-20, kSheetWidth + 20), rnd(-20, kSheetHeight + 20), rnd(-360, 360),
                    turret.tools[static_cast<std::size_t>(i % 11)].get()});
  return hits;
}

Point2D map(const core::Affine2D& m, double x, double y) {
  Point2D p;
  core::matrix_apply(x, y, m, p);
  return p;
}

// The whole sheet on the back buffer.
void set_up_view(core::DrawContext& dc) {
  auto& v = dc.view;
  v.device_width = kWidth;
  v.device_height = kHeight;
  core::set_view_window(0, 0, kSheetWidth, kSheetHeight, dc);
}

// The outline of one hit as world shapes, written out shape by shape.
void outline_shapes(const Hit& h, std::vector<Shape>& out, const core::ViewTransform& view) {
  const core::ToolRecord& t = *h.tool;
  const plat::Color c = t.colour;
  const double hx = t.length / 2, hy = t.width / 2, R = t.radius;
  const core::Affine2D m = sim::hit_transform(h.x, h.y, h.angle);
  const auto P = [&](double x, double y) { return map(m, x, y); };
  const auto line = [&](Point2D a, Point2D b) { out.push_back({Line{a, b}, c}); };
  const auto arc = [&](Point2D s, Point2D e, Point2D ctr, int type) { out.push_back({Arc{s, e, ctr, type}, c}); };
  const Point2D centre{h.x, h.y};
  const double len8 = 8 * view.scale_x, len4 = 4 * view.scale_x;
  core::Affine2D cross = m;
  switch (t.shape_code) {
    case 1:
      out.push_back({Circle{centre, hx, false}, c});
      core::matrix_identity(cross);
      cross.e = h.x;
      cross.f = h.y;
      break;
    case 2:
      line(P(-hx, -hx), P(hx, -hx)), line(P(hx, -hx), P(hx, hx)), line(P(hx, hx), P(-hx, hx)),
          line(P(-hx, hx), P(-hx, -hx));
      break;
    case 3: {
      const double fy = t.width - hx, fx = std::sqrt(hx * hx - fy * fy);
      line(P(-fx, fy), P(fx, fy));
      arc(P(fx, fy), P(-fx, fy), centre, 2);
      break;
    }
    case 4: {
      const double fx = std::sqrt(hx * hx - hy * hy);
      arc(P(-fx, hy), P(-fx, -hy), centre, 3);
      line(P(-fx, -hy), P(fx, -hy));
      arc(P(fx, -hy), P(fx, hy), centre, 3);
      line(P(fx, hy), P(-fx, hy));
      break;
    }
    case 5:
      line(P(-hx, -hy), P(hx, -hy)), line(P(hx, -hy), P(hx, hy)), line(P(hx, hy), P(-hx, hy)),
          line(P(-hx, hy), P(-hx, -hy));
      break;
    case 6:
      arc(P(-hx, -hy + R), P(-hx + R, -hy), P(-hx + R, -hy + R), 3);
      line(P(-hx + R, -hy), P(hx - R, -hy));
      arc(P(hx - R, -hy), P(hx, -hy + R), P(hx - R, -hy + R), 3);
      line(P(hx, -hy + R), P(hx, hy - R));
      arc(P(hx, hy - R), P(hx - R, hy), P(hx - R, hy - R), 3);
      line(P(hx - R, hy), P(-hx + R, hy));
      arc(P(-hx + R, hy), P(-hx, hy - R), P(-hx + R, hy - R), 3);
      line(P(-hx, hy - R), P(-hx, -hy + R));
      break;
    case 7:
      line(P(hy - hx, -hy), P(hx - hy, -hy));
      arc(P(hx - hy, -hy), P(hx - hy, hy), P(hx - hy, 0), 3);
      line(P(hx - hy, hy), P(hy - hx, hy));
      arc(P(hy - hx, hy), P(hy - hx, -hy), P(hy - hx, 0), 3);
      break;
    case 8:
      line(P(-hx, -hy), P(hx, 0)), line(P(hx, 0), P(-hx, hy)), line(P(-hx, hy), P(-hx, -hy));
      break;
    case 9:
      arc(P(-hx, -hx + R), P(-hx + R, -hx), P(-hx, -hx), 2);
      line(P(-hx + R, -hx), P(hx - R, -hx));
      arc(P(hx - R, -hx), P(hx, -hx + R), P(hx, -hx), 2);
      line(P(hx, -hx + R), P(hx, hx - R));
      arc(P(hx, hx - R), P(hx - R, hx), P(hx, hx), 2);
      line(P(hx - R, hx), P(-hx + R, hx));
      arc(P(-hx + R, hx), P(-hx, hx - R), P(-hx, hx), 2);
      line(P(-hx, hx - R), P(-hx, -hx + R));
      break;
    case 10:
      out.push_back({Marker{centre}, c});
      return;
    case 11:
      line(P(-6, 0), P(6, 0));
      out.push_back({Circle{P(0, 3), 2, false}, c});
      line(P(-5, -5), P(5, -5));
      arc(P(5, -5), P(-5, -5), P(0, -5), 3);
      break;
    default:
      return;
  }
  line(map(cross, -len8, 0), map(cross, len8, 0));
  line(map(cross, 0, -len4), map(cross, 0, len4));
}

// The filled punch of one hit as world shapes; the polygons of outlines with arcs are taken from
// the point buffer the hit drawing fills.
void solid_shapes(const Hit& h, std::vector<Shape>& out, core::DrawContext& scratch) {
  const core::ToolRecord& t = *h.tool;
  const plat::Color c = t.colour;
  const double hx = t.length / 2, hy = t.width / 2;
  const core::Affine2D m = sim::hit_transform(h.x, h.y, h.angle);
  const auto P = [&](double x, double y) { return map(m, x, y); };
  const auto captured = [&]() {
    sim::draw_tool_hit(h.x, h.y, h.tool, h.angle, scratch);
    const auto used = sim::point_buffer().used();
    return Polygon{std::vector<Point2D>(used.begin(), used.end())};
  };
  switch (t.shape_code) {
    case 1: out.push_back({Circle{{h.x, h.y}, hx, true}, c}); break;
    case 2: out.push_back({Polygon{{P(-hx, -hx), P(hx, -hx), P(hx, hx), P(-hx, hx)}}, c}); break;
    case 5: out.push_back({Polygon{{P(-hx, -hy), P(hx, -hy), P(hx, hy), P(-hx, hy)}}, c}); break;
    case 8: out.push_back({Polygon{{P(-hx, -hy), P(hx, 0), P(-hx, hy), P(-hx, -hy)}}, c}); break;
    case 10: out.push_back({Marker{{h.x, h.y}}, c}); break;
    case 11:
      out.push_back({Line{P(-6, 0), P(6, 0)}, c});
      out.push_back({Circle{P(0, 3), 2, true}, c});
      out.push_back({captured(), c});
      break;
    default: out.push_back({captured(), c}); break;
  }
}

void draw_shapes(const std::vector<Shape>& shapes, core::DrawContext& dc) {
  auto& s = dc.pen;
  for (const Shape& w : shapes) {
    s.pen_colour = w.colour;
    if (const auto* l = std::get_if<Line>(&w.shape)) {
      core::draw_clipped_line(l->a.x, l->a.y, l->b.x, l->b.y, dc);
    } else if (const auto* a = std::get_if<Arc>(&w.shape)) {
      core::draw_arc(a->s.x, a->s.y, a->e.x, a->e.y, a->c.x, a->c.y, a->type, dc);
    } else if (const auto* c = std::get_if<Circle>(&w.shape)) {
      if (c->filled)
        core::draw_filled_circle(c->c.x, c->c.y, c->r, dc);
      else
        core::draw_circle(c->c.x, c->c.y, c->r, dc);
    } else if (const auto* p = std::get_if<Polygon>(&w.shape)) {
      core::draw_filled_polygon(p->points, dc);
    } else if (const auto* m = std::get_if<Marker>(&w.shape)) {
      core::draw_marker(m->p.x, m->p.y, dc);
    }
  }
}

// Seconds one drawing takes on the cleared back buffer; the image is read afterwards so the drawing
// cannot be left out.
template <class Draw>
double timed_draw(core::DrawContext& dc, Draw&& draw) {
  dc.device().fill_rect({0, 0, kWidth, kHeight}, 0xFFFFFF);
  const auto t0 = std::chrono::steady_clock::now();
  draw();
  benchmark::DoNotOptimize(plat::qimage(static_cast<plat::ImageDC&>(dc.device())).constBits());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void draw_hits(const std::vector<Hit>& hits, core::DrawContext& dc) {
  auto& s = dc.pen;
  for (const Hit& h : hits) {
    s.pen_colour = h.tool->colour;
    sim::draw_tool_hit(h.x, h.y, h.tool, h.angle, dc);
  }
}

// state.range(0): 0 outlines with crosses, 1 filled punches.
void BM_ToolHitRedraw(benchmark::State& state) {
  plat::reset_all_state();
  const bool solid = state.range(0) != 0;
  plat::ImageDC image(kWidth, kHeight, 0xFFFFFF);
  core::DrawContext dc(image);
  set_up_view(dc);
  core::env_settings().tool_body_display = solid ? 1 : 0;
  const Turret turret;
  const std::vector<Hit> hits = make_hits(turret);

  std::vector<Shape> baseline;
  baseline.reserve(static_cast<std::size_t>(kHits) * 8);
  plat::RecordingDC scratch_device({kWidth, kHeight, 508.0, 285.8, 96, 96, false, false});
  core::DrawContext scratch(scratch_device, dc.view, dc.pen);
  for (const Hit& h : hits) {
    if (solid)
      solid_shapes(h, baseline, scratch);
    else
      outline_shapes(h, baseline, dc.view);
  }

  double hit_seconds = 0, baseline_seconds = 0;
  for (auto _ : state) {
    const double drawn = timed_draw(dc, [&] { draw_hits(hits, dc); });
    hit_seconds += drawn;
    baseline_seconds += timed_draw(dc, [&] { draw_shapes(baseline, dc); });
    state.SetIterationTime(drawn);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = benchmark::Counter(1000 * baseline_seconds / n);
  state.counters["ratio"] = hit_seconds / baseline_seconds;
  state.counters["hits_per_s"] = benchmark::Counter(kHits * n / hit_seconds);
  state.counters["world_shapes"] = static_cast<double>(baseline.size());
}

BENCHMARK(BM_ToolHitRedraw)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(2.0));

}  // namespace

// ---- A whole path list: static redraw and a continuous run ----
//
// 100,000 path nodes (single hits of every shape code, and every fifteenth node a pattern of one
// of the eleven pattern codes) laid out along a serpentine over the sheet, redrawn with
// redraw_path_list beside a baseline that draws the same hit outlines straight through the
// primitives. "ratio" is redraw / baseline (goal at most 1.5); "walk_ratio" compares the redraw
// with drawing the same hits through draw_tool_hit alone. The continuous run executes the
// same list with run_simulation at delay 0 and reports "nodes_per_s".

namespace {

constexpr int kNodes = 100000;

// Collects the hits a pattern would draw.
class CapturingHost : public sim::PatternHost {
 public:
  std::vector<Hit>* hits = nullptr;
  void draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext&) override {
    hits->push_back({x, y, angle, tool});
  }
};

// The turret list gets the benchmark's tools as T1..T11; the machine takes the whole sheet and
// no clamps, so every node passes its checks and a run never stops.
void set_up_machine(const Turret& turret) {
  core::create_tool_lists();
  core::create_path_lists();
  for (std::size_t i = 0; i < turret.tools.size(); ++i) {
    core::ToolRecord* t = core::dup_tool(*turret.tools[i]);
    core::set_tool_name(*t, std::to_string(i + 1));
    core::append_tool(*core::turret_list(), t);
  }
  core::MachineTable& m = core::machine_table();
  m.x_travel_min = -1000;
  m.x_travel_max = kSheetWidth + 1000;
  for (int r = 0; r < 3; ++r) {
    m.y_travel_min[r] = -1000;
    m.y_travel_max[r] = kSheetHeight + 1000;
  }
  m.origin_y = kSheetHeight + 1000;
  core::env_settings().clamp_positions = {0, 0, 0, 0};
}

// Hits and patterns on a serpentine of 400 columns: the moves between nodes are a few pixels long.
void build_path_list() {
  core::PathList* main = core::path_store().main.get();
  constexpr int kColumns = 400;
  const double pitch_x = (kSheetWidth - 100) / kColumns;
  const double pitch_y = (kSheetHeight - 100) / (kNodes / kColumns);
  for (int i = 0; i < kNodes; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    const double x = 50 + pitch_x * (row % 2 == 0 ? column : kColumns - 1 - column);
    const double y = 50 + pitch_y * row;
    const int tool = 1 + i % 11;
    if (i % 15 == 14) {
      struct Words { int code; double i, j, p, k, q, d; };
      static constexpr Words kPatterns[] = {
          {26, 8, 0, 0, 6, 0, 0},   {28, 3, 30, 0, 4, 0, 0},  {29, 8, 0, 30, 4, 0, 0},  {36, 3, 3, 2, 1, 0, 0},
          {37, 3, 3, 2, 1, 0, 0},   {66, 20, 0, 6, 0, 6, 0},  {67, 12, 8, 0, 0, 0, 0},  {68, 8, 0, 180, 0, 4, 0},
          {69, 20, 0, 0, 0, 5, 0},  {78, 8, 0, 90, 0, 4, 1},  {79, 20, 0, 0, 0, 5, 1}};
      const Words& w = kPatterns[(i / 15) % 11];
      core::add_pattern_node(main, x, y, w.code, 0, w.i, w.j, w.p, w.k, w.q, w.d, 1 + (i / 15) % 9);
    } else if (core::PathNode* n = core::add_hit_node(main, x, y, tool)) {
      n->hit()->code = 100;
      n->c_angle = (i * 37) % 360;
    }
  }
}

// Every hit the list draws, in order, with its tool and angle.
std::vector<Hit> hits_of_list(core::DrawContext& scratch) {
  std::vector<Hit> hits;
  CapturingHost capture;
  capture.hits = &hits;
  for (const core::PathNode* n = core::path_store().main->head; n; n = n->next) {
    const core::ToolRecord* tool = sim::turret_tool(n->tool);
    if (const core::HitData* h = n->hit())
      hits.push_back({h->x, h->y, sim::hit_angle(tool, n->c_angle), tool});
    else
      sim::draw_pattern_hits(*n, scratch, capture);
  }
  return hits;
}

// The baseline's world shapes: those hits outlined (or filled) by hand.
std::vector<Shape> baseline_of_hits(const std::vector<Hit>& hits, bool solid, core::DrawContext& scratch) {
  std::vector<Shape> shapes;
  shapes.reserve(hits.size() * 8);
  for (const Hit& h : hits) {
    if (solid)
      solid_shapes(h, shapes, scratch);
    else
      outline_shapes(h, shapes, scratch.view);
  }
  return shapes;
}

// state.range(0): 0 outlines with crosses, 1 filled punches.
void BM_PathListRedraw(benchmark::State& state) {
  plat::reset_all_state();
  const bool solid = state.range(0) != 0;
  plat::ImageDC image(kWidth, kHeight, 0xFFFFFF);
  core::DrawContext dc(image);
  set_up_view(dc);
  core::env_settings().tool_body_display = solid ? 1 : 0;
  const Turret turret;
  set_up_machine(turret);
  build_path_list();
  plat::RecordingDC scratch_device({kWidth, kHeight, 508.0, 285.8, 96, 96, false, false});
  core::DrawContext scratch(scratch_device, dc.view, dc.pen);
  const std::vector<Hit> hits = hits_of_list(scratch);
  const std::vector<Shape> baseline = baseline_of_hits(hits, solid, scratch);
  sim::SimulationState& s = sim::simulation_state();
  s.simulating = 1;
  s.steps_done = core::path_store().main->count;

  double redraw_seconds = 0, baseline_seconds = 0, hits_seconds = 0;
  for (auto _ : state) {
    // The same hits through draw_tool_hit without the path walk: what the walk itself costs.
    hits_seconds += timed_draw(dc, [&] { draw_hits(hits, dc); });
    const double drawn = timed_draw(dc, [&] { sim::redraw_path_list(dc); });
    redraw_seconds += drawn;
    baseline_seconds += timed_draw(dc, [&] { draw_shapes(baseline, dc); });
    state.SetIterationTime(drawn);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = benchmark::Counter(1000 * baseline_seconds / n);
  state.counters["ratio"] = redraw_seconds / baseline_seconds;
  state.counters["walk_ratio"] = redraw_seconds / hits_seconds;
  state.counters["nodes_per_s"] = benchmark::Counter(kNodes * n / redraw_seconds);
  state.counters["hits"] = static_cast<double>(hits.size());
}

// A continuous run at delay 0 with the rapid trail on, through the silent host (no window).
void BM_PathListContinuousRun(benchmark::State& state) {
  plat::reset_all_state();
  plat::ImageDC image(kWidth, kHeight, 0xFFFFFF);
  core::DrawContext dc(image);
  set_up_view(dc);
  const Turret turret;
  set_up_machine(turret);
  build_path_list();
  sim::SimulationState& s = sim::simulation_state();
  const core::PathNode* first = core::path_store().main->head;
  for (auto _ : state) {
    image.fill_rect({0, 0, kWidth, kHeight}, 0xFFFFFF);
    s.simulating = 1;
    s.run_requested = 1;
    s.single_step = 0;
    s.delay = 0;
    s.show_rapid_path = 1;
    s.cursor_shown = 0;
    s.previous_point = {first->hit()->x, first->hit()->y};
    sim::run_simulation(dc);
    benchmark::DoNotOptimize(plat::qimage(image).constBits());
  }
  if (s.steps_done != kNodes) state.SkipWithError("the run stopped early");
  state.counters["nodes_per_s"] =
      benchmark::Counter(static_cast<double>(kNodes) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PathListRedraw)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(2.0));
BENCHMARK(BM_PathListContinuousRun)->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(2.0));

}  // namespace
