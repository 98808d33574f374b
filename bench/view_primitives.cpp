// 100,000 mixed world primitives (lines, arcs, circles, filled polygons) through the view
// transform into a 1920 x 1080 back buffer, against a baseline in the same run that draws the same
// device-space shapes straight with QPainter on a QImage. The "ratio" counter is view / baseline.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>

#include <chrono>
#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "bench/measure_time.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "platform/qt_access.h"

namespace {

constexpr int kPrimitives = 100000;
constexpr int kWidth = 1920, kHeight = 1080;

// Coordinates are in sheet millimetres; the view transform in draw_through_view maps them to
// device pixels.
struct WorldLine { double x1, y1, x2, y2; };
// type is the element code handed to core::draw_arc; make_world_shapes gives 2 to odd indices and
// 3 to even ones, so both occur.
struct WorldArc { double sx, sy, ex, ey, cx, cy; int type; };
struct WorldCircle { double cx, cy, r; };
struct WorldPolygon { std::vector<core::Point2D> points; };
// The colour is set as the pen colour just before this shape is drawn.
struct WorldShape {
  std::variant<WorldLine, WorldArc, WorldCircle, WorldPolygon> shape;
  plat::Color colour;
};

// A sheet of 3000 x 1700 mm with shapes of every kind, some reaching past the edges.
std::vector<WorldShape> make_world_shapes() {
  std::vector<WorldShape> shapes;
  shapes.reserve(kPrimitives);
  // A fixed start seed makes every run build the same shapes, so timings compare across runs.
  unsigned seed = 2024;
  const auto rnd = [&seed](double lo, double hi) {
    // One 32-bit linear congruential step, wrapping by unsigned arithmetic; the top 24 bits over
    // 2^24 give a fraction in [0, 1), scaled into [lo, hi).
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((seed >> 8) / 16777216.0);
  };
  const plat::Color palette[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808000, 0x008080, 0x800080, 0x000000, 0x404040};
  for (int i = 0; i < kPrimitives; ++i) {
    const plat::Color colour = palette[i % 8];
    // Positions reach 100 mm past every edge of the 3000 x 1700 window, so some shapes are
    // clipped.
    const double x = rnd(-100, 3100), y = rnd(-100, 1800);
    // i % 5 sets the mix: two in five are lines, one in five each arcs, circles and polygons; for
    // example, i = 7 gives case 2, an arc.
    switch (i % 5) {
      case 0:
      case 1:
        shapes.push_back({WorldLine{x, y, x + rnd(-300, 300), y + rnd(-300, 300)}, colour});
        break;
      case 2: {
        // b lies 0.2 to 5.5 radians past a, so a sweep never closes the circle; start and end both
        // sit on radius r around the centre (x, y).
        const double r = rnd(2, 80), a = rnd(0, 6.28), b = a + rnd(0.2, 5.5);
        shapes.push_back({WorldArc{x + r * std::cos(a), y + r * std::sin(a), x + r * std::cos(b),
                                   y + r * std::sin(b), x, y, i % 2 ? 2 : 3},
                          colour});
        break;
      }
      case 3:
        shapes.push_back({WorldCircle{x, y, rnd(0.5, 60)}, colour});
        break;
      default: {
        WorldPolygon p;
        // rnd(0, 4) stays below 4, so the cast yields 0 to 3 and a polygon has 3 to 6 vertices.
        const int n = 3 + static_cast<int>(rnd(0, 4));
        const double r = rnd(3, 30);
        for (int k = 0; k < n; ++k) {
          const double t = 2 * std::numbers::pi * k / n;
          p.points.push_back({x + r * std::cos(t), y + r * std::sin(t)});
        }
        shapes.push_back({std::move(p), colour});
      }
    }
  }
  return shapes;
}

// The platform state is reset before the device size and window are set, then the 3000 x 1700 mm
// window is mapped onto the 1920 x 1080 device.
void set_up_view(core::DrawContext& dc) {
  plat::reset_all_state();
  auto& v = dc.view;
  v.device_width = kWidth;
  v.device_height = kHeight;
  core::set_view_window(0, 0, 3000, 1700, dc);
}

void draw_through_view(const std::vector<WorldShape>& shapes, core::DrawContext& dc) {
  auto& s = dc.pen;
  for (const WorldShape& w : shapes) {
    s.pen_colour = w.colour;
    if (const auto* l = std::get_if<WorldLine>(&w.shape)) {
      core::draw_clipped_line(l->x1, l->y1, l->x2, l->y2, dc);
    } else if (const auto* a = std::get_if<WorldArc>(&w.shape)) {
      core::draw_arc(a->sx, a->sy, a->ex, a->ey, a->cx, a->cy, a->type, dc);
    } else if (const auto* c = std::get_if<WorldCircle>(&w.shape)) {
      core::draw_circle(c->cx, c->cy, c->r, dc);
    } else if (const auto* p = std::get_if<WorldPolygon>(&w.shape)) {
      core::draw_filled_polygon(p->points, dc);
    }
  }
}

// The device-space shapes the primitives produce, captured once, for the baseline to replay.
struct DeviceShape {
  // Kind picks the QPainter call that replays the shape in draw_baseline.
  enum Kind { Line, Polyline, Ellipse, FilledEllipse, Polygon, Pixel } kind;
  QColor colour;
  QPolygon points;
  QRect box;
};

// Records each drawing call as a DeviceShape in device pixels, with the pen colour current at the
// call; calls it does not override are not captured.
class CaptureDC : public plat::RecordingDC {
 public:
  explicit CaptureDC(const plat::DeviceCaps& caps) : plat::RecordingDC(caps) {}
  std::vector<DeviceShape> shapes;
  // move_to only remembers the point; each line_to emits one segment from it and advances it, so a
  // chain of line_to calls becomes consecutive segments.
  void move_to(int x, int y) override { at_ = {x, y}; }
  void line_to(int x, int y) override {
    shapes.push_back({DeviceShape::Line, colour(), QPolygon({QPoint(at_.x, at_.y), QPoint(x, y)}), {}});
    at_ = {x, y};
  }
  void polyline(std::span<const plat::IPoint> pts) override { shapes.push_back({DeviceShape::Polyline, colour(), to_polygon(pts), {}}); }
  void polygon(std::span<const plat::IPoint> pts) override { shapes.push_back({DeviceShape::Polygon, colour(), to_polygon(pts), {}}); }
  // A null brush means an outline. The rect's right and bottom are taken as one past the box,
  // while QRect's corners are inclusive; for example, {10, 10, 20, 20} becomes (10, 10) to (19,
  // 19).
  void ellipse(const plat::IRect& r) override {
    shapes.push_back({brush().null ? DeviceShape::Ellipse : DeviceShape::FilledEllipse, colour(), {},
                      QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1))});
  }
  // Pixels carry their own colour, not the pen's.
  void set_pixel(int x, int y, plat::Color c) override {
    shapes.push_back({DeviceShape::Pixel, to_qcolor(c), QPolygon({QPoint(x, y)}), {}});
  }

 private:
  static QColor to_qcolor(plat::Color c) { return QColor(plat::red_of(c), plat::green_of(c), plat::blue_of(c)); }
  QColor colour() const { return to_qcolor(pen().color); }
  static QPolygon to_polygon(std::span<const plat::IPoint> pts) {
    QPolygon q;
    for (const auto& p : pts) q << QPoint(p.x, p.y);
    return q;
  }
  plat::IPoint at_;
};

void draw_baseline(const std::vector<DeviceShape>& shapes, QImage& image) {
  QPainter painter(&image);
  painter.setClipRect(0, 0, kWidth, kHeight);
  for (const DeviceShape& s : shapes) {
    // Width 0 is Qt's cosmetic one-pixel pen.
    painter.setPen(QPen(s.colour, 0));
    switch (s.kind) {
      case DeviceShape::Line: painter.drawLine(s.points[0], s.points[1]); break;
      case DeviceShape::Polyline: painter.drawPolyline(s.points); break;
      case DeviceShape::Ellipse:
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(s.box);
        break;
      case DeviceShape::FilledEllipse:
        painter.setBrush(s.colour);
        painter.drawEllipse(s.box);
        break;
      case DeviceShape::Polygon:
        painter.setBrush(s.colour);
        painter.drawPolygon(s.points, Qt::OddEvenFill);
        break;
      case DeviceShape::Pixel: painter.drawPoint(s.points[0]); break;
    }
  }
}

void BM_ViewPrimitives(benchmark::State& state) {
  // The shapes are built once, outside the timed loop.
  const std::vector<WorldShape> world = make_world_shapes();
  plat::ImageDC image(kWidth, kHeight, 0xFFFFFF);
  core::DrawContext dc(image);
  set_up_view(dc);

  CaptureDC capture({kWidth, kHeight, 508.0, 285.8, 96, 96, false, false});
  // Takes dc's view and pen settings, so the captured shapes come from the same transform the
  // timed loop uses.
  core::DrawContext capture_dc(capture, dc.view, dc.pen);
  // Captured once; each iteration's baseline replays these device shapes and does no view work.
  draw_through_view(world, capture_dc);
  QImage baseline(kWidth, kHeight, QImage::Format_RGB32);

  using Clock = std::chrono::steady_clock;
  double view_seconds = 0, baseline_seconds = 0;
  for (auto _ : state) {
    // The back buffer is cleared before t0, so clearing is not timed.
    image.fill_rect({0, 0, kWidth, kHeight}, 0xFFFFFF);
    const auto t0 = Clock::now();
    draw_through_view(world, dc);
    // Touching the pixels keeps the drawing from being optimised away.
    benchmark::DoNotOptimize(plat::qimage(image).constBits());
    const auto t1 = Clock::now();
    baseline.fill(Qt::white);
    const auto t2 = Clock::now();
    draw_baseline(capture.shapes, baseline);
    benchmark::DoNotOptimize(baseline.constBits());
    const auto t3 = Clock::now();
    const double view = std::chrono::duration<double>(t1 - t0).count();
    view_seconds += view;
    baseline_seconds += std::chrono::duration<double>(t3 - t2).count();
    // Only the view time is reported as the iteration time (UseManualTime); the baseline time
    // feeds the counters alone.
    state.SetIterationTime(view);
  }
  state.counters["baseline_ms"] = benchmark::Counter(1000 * baseline_seconds / static_cast<double>(state.iterations()));
  // A ratio of totals: for example, 30 ms of view time against 20 ms of baseline gives 1.5.
  state.counters["ratio"] = view_seconds / baseline_seconds;
  state.counters["device_shapes"] = static_cast<double>(capture.shapes.size());
}

BENCHMARK(BM_ViewPrimitives)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(2.0));

}  // namespace
