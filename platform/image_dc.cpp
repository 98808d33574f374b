// The device context over a 32-bit QImage: our own rasterizers for the GDI pixel rules and the
// bitwise raster modes, Qt for wide strokes (through a coverage mask) and for text.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/device_context.h"
#include "platform/qt_access.h"
#include "platform/qt_text.h"

namespace plat {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr i64 kNever = std::numeric_limits<i64>::max() / 4;

// What a primitive does to each pixel it covers: Copy stores the colour, XOR and NOT-XOR flip bits
// (NOT-XOR is XOR with the inverted colour), so drawing twice in either gives the image back.
struct PixelOp {
  std::uint32_t value = 0;
  bool set = true;
  void apply(std::uint32_t* p) const {
    if (set) *p = value;
    else *p ^= value;
  }
};

std::uint32_t to_argb(Color c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(red_of(c)) << 16) |
         (static_cast<std::uint32_t>(green_of(c)) << 8) | static_cast<std::uint32_t>(blue_of(c));
}

Color from_argb(std::uint32_t p) { return rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

PixelOp make_op(Color c, RasterMode mode) {
  const std::uint32_t rgb24 = to_argb(c) & 0x00FFFFFFu;
  switch (mode) {
    case RasterMode::Copy: return {to_argb(c), true};
    case RasterMode::Xor: return {rgb24, false};
    case RasterMode::NotXor: return {rgb24 ^ 0x00FFFFFFu, false};
  }
  return {to_argb(c), true};
}

IRect normalized(const IRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// Cosmetic dash patterns as the screen shows them: on/off runs in pixels. A pen wider than one
// pixel draws solid whatever its style, as on the original platform.
struct DashPattern {
  std::array<bool, 24> on{};
  int period = 1;
};

DashPattern make_pattern(std::initializer_list<int> runs) {
  DashPattern p;
  int pos = 0;
  bool draw = true;
  for (int run : runs) {
    for (int k = 0; k < run; ++k) p.on[static_cast<std::size_t>(pos++)] = draw;
    draw = !draw;
  }
  p.period = pos;
  return p;
}

const DashPattern* pattern_of(const Pen& pen) {
  static const DashPattern dash = make_pattern({18, 6});
  static const DashPattern dot = make_pattern({3, 3});
  static const DashPattern dash_dot = make_pattern({9, 6, 3, 6});
  if (pen.width > 1) return nullptr;
  switch (pen.style) {
    case PenStyle::Dash: return &dash;
    case PenStyle::Dot: return &dot;
    case PenStyle::DashDot: return &dash_dot;
    default: return nullptr;
  }
}

i64 ceil_div(i128 a, i128 b) {  // b > 0; far beyond any line's step count it answers kNever
  i128 q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q > kNever ? kNever : static_cast<i64>(q);
}

// The first step i >= 0 of a line whose minor coordinate has moved by at least m: the minor
// offset after i steps is floor((2*i*dmin + dmaj) / (2*dmaj)).
i64 first_step_reaching(i64 m, i64 dmaj, i64 dmin) {
  if (m <= 0) return 0;
  if (dmin == 0) return kNever;
  return ceil_div(static_cast<i128>(2) * dmaj * m - dmaj, static_cast<i128>(2) * dmin);
}

// Walks the pixels of a line from (x0,y0) towards (x1,y1) without its end pixel, inside the clip,
// calling plot(x, y, step). Only the steps inside the clip are visited, so a line far outside costs
// nothing, and each step lands where it would on the unclipped line.
template <class Plot>
i64 walk_line(int x0, int y0, int x1, int y1, const IRect& clip, Plot&& plot) {
  const i64 dx = std::abs(static_cast<i64>(x1) - x0);
  const i64 dy = std::abs(static_cast<i64>(y1) - y0);
  const int sx = x1 >= x0 ? 1 : -1;
  const int sy = y1 >= y0 ? 1 : -1;
  const bool x_major = dx >= dy;
  const i64 n = x_major ? dx : dy;
  if (n == 0 || clip.empty()) return n;
  const i64 dmaj = x_major ? dx : dy, dmin = x_major ? dy : dx;
  const i64 maj0 = x_major ? x0 : y0, min0 = x_major ? y0 : x0;
  const int smaj = x_major ? sx : sy, smin = x_major ? sy : sx;
  const i64 maj_lo = x_major ? clip.left : clip.top, maj_hi = x_major ? clip.right : clip.bottom;
  const i64 min_lo = x_major ? clip.top : clip.left, min_hi = x_major ? clip.bottom : clip.right;

  i64 first = 0, last = n;  // steps [first, last)
  if (smaj > 0) {
    first = std::max(first, maj_lo - maj0);
    last = std::min(last, maj_hi - maj0);
  } else {
    first = std::max(first, maj0 - maj_hi + 1);
    last = std::min(last, maj0 - maj_lo + 1);
  }
  if (smin > 0) {
    first = std::max(first, first_step_reaching(min_lo - min0, dmaj, dmin));
    last = std::min(last, first_step_reaching(min_hi - min0, dmaj, dmin));
  } else {
    first = std::max(first, first_step_reaching(min0 - min_hi + 1, dmaj, dmin));
    last = std::min(last, first_step_reaching(min0 - min_lo + 1, dmaj, dmin));
  }
  if (first >= last) return n;

  const i64 den = 2 * dmaj;
  const i128 num = static_cast<i128>(2) * first * dmin + dmaj;
  i64 q = static_cast<i64>(num / den);
  i64 r = static_cast<i64>(num % den);
  i64 maj = maj0 + smaj * first;
  i64 min = min0 + smin * q;
  for (i64 i = first; i < last; ++i) {
    if (x_major) plot(static_cast<int>(maj), static_cast<int>(min), i);
    else plot(static_cast<int>(min), static_cast<int>(maj), i);
    maj += smaj;
    r += 2 * dmin;
    if (r >= den) {
      r -= den;
      min += smin;
    }
  }
  return n;
}

// Spans of a filled ellipse row by row, in pixel-index coordinates: the curve passes through the
// centres of the box's outermost pixels, and a row takes the pixels nearest to it.
struct EllipseSpans {
  double cx = 0, cy = 0, a = 0, b = 0;
  bool valid = false;
  // Box of pixel centres [l, r] x [t, b] grown (or shrunk) by `grow` on every side.
  EllipseSpans(i64 l, i64 t, i64 r, i64 bt, double grow) {
    cx = (static_cast<double>(l) + static_cast<double>(r)) / 2;
    cy = (static_cast<double>(t) + static_cast<double>(bt)) / 2;
    a = (static_cast<double>(r) - static_cast<double>(l)) / 2 + grow;
    b = (static_cast<double>(bt) - static_cast<double>(t)) / 2 + grow;
    valid = a >= 0 && b >= 0;
  }
  // Half-width of the curve at a vertical distance d from the centre.
  double half_width(double d) const { return b > 0 ? a * std::sqrt(std::max(0.0, 1.0 - (d / b) * (d / b))) : a; }
  // A row takes each pixel nearest to the curve along the row (the steep parts) or along its column
  // (the flat parts), so the top and the sides end in short flat runs, not single pixels.
  bool row(i64 y, i64& left, i64& right) const {
    if (!valid) return false;
    const double dy = std::abs(static_cast<double>(y) - cy);
    if (dy > b + 1e-9) return false;
    const double reach = std::max(half_width(dy) + 0.5, half_width(std::max(0.0, dy - 0.5)));
    left = static_cast<i64>(std::ceil(cx - reach - 1e-9));
    right = static_cast<i64>(std::floor(cx + reach + 1e-9));
    return left <= right;
  }
};

// Edges of a polygon for the scanline fill: a row y meets an edge when ya <= y < yb (pixel
// centres), and the crossing's first pixel to the right is ceil(x - 0.5) at y + 0.5, exactly.
struct FillEdge {
  i64 xa, ya, xb, yb;  // ya < yb
};

template <class Int>
i64 crossing_pixel(const FillEdge& e, i64 y) {
  const Int dy = static_cast<Int>(e.yb - e.ya);
  const Int num = (2 * static_cast<Int>(e.xa) - 1) * dy + (2 * static_cast<Int>(y) + 1 - 2 * static_cast<Int>(e.ya)) *
                                                              static_cast<Int>(e.xb - e.xa);
  const Int den = 2 * dy;
  Int q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return static_cast<i64>(q);
}

}  // namespace

struct ImageDC::Impl {
  QImage image;
  std::uint32_t* bits = nullptr;
  qsizetype stride = 0;  // pixels per row
  QPainter painter;      // text; begun on first use, ended before the image is handed out

  // Coverage mask the size of the image for wide strokes and pen-over-brush shapes; all zero
  // between calls.
  std::vector<uchar> mask;
  qsizetype mask_stride = 0;
  QImage mask_image;
  QPainter mask_painter;

  bool has_clip = false;
  IRect clip_set;
  IRect clip;  // effective: the set clip within the image, or the whole image
  std::vector<std::pair<bool, IRect>> scopes;  // has_clip and clip_set before each open clip scope

  Pen pen;
  Brush brush;
  RasterMode mode = RasterMode::Copy;
  IPoint pos;
  i64 style_phase = 0;  // where a dashed pen's pattern continues along consecutive line_to calls
  Font font;
  bool font_dirty = true;
  QFont qfont;
  std::optional<QFontMetrics> metrics;
  std::optional<qt_text::CadText> cad;  // a font that is not plain
  Color text_color = 0;
  int text_align = 0;
  std::optional<DeviceCaps> caps;

  std::vector<FillEdge> edges;
  std::vector<std::size_t> active;
  std::vector<i64> crossings;

  void create(int width, int height, Color fill) {
    end_painters();
    mask.clear();
    mask_image = QImage();
    image = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image.fill(QColor(red_of(fill), green_of(fill), blue_of(fill)));
    bits = image.isNull() ? nullptr : reinterpret_cast<std::uint32_t*>(image.bits());
    stride = image.isNull() ? 0 : image.bytesPerLine() / 4;
    has_clip = false;
    scopes.clear();
    update_clip();
  }

  void end_painters() {
    if (painter.isActive()) painter.end();
    if (mask_painter.isActive()) mask_painter.end();
  }

  IRect image_rect() const { return {0, 0, image.width(), image.height()}; }

  void update_clip() {
    clip = has_clip ? intersect(clip_set, image_rect()) : image_rect();
    const QRect q(clip.left, clip.top, clip.width(), clip.height());
    if (painter.isActive()) painter.setClipRect(q);
    if (mask_painter.isActive()) mask_painter.setClipRect(q);
  }

  std::uint32_t* at(i64 x, i64 y) { return bits + y * stride + x; }

  // A copy handed out through qimage() shares the pixels; before writing, take them back so the
  // copy keeps what it saw (and the text painter is restarted on the new buffer).
  void own_pixels() {
    if (image.isNull() || image.isDetached()) return;
    if (painter.isActive()) painter.end();
    bits = reinterpret_cast<std::uint32_t*>(image.bits());
  }

  void span(i64 y, i64 x0, i64 x1, const PixelOp& op) {  // [x0, x1), clipped
    if (y < clip.top || y >= clip.bottom) return;
    x0 = std::max<i64>(x0, clip.left);
    x1 = std::min<i64>(x1, clip.right);
    if (x0 >= x1) return;
    std::uint32_t* p = at(x0, y);
    std::uint32_t* end = p + (x1 - x0);
    if (op.set) std::fill(p, end, op.value);
    else
      for (; p != end; ++p) *p ^= op.value;
  }

  void box(i64 l, i64 t, i64 r, i64 b, const PixelOp& op) {  // [l, r) x [t, b)
    t = std::max<i64>(t, clip.top);
    b = std::min<i64>(b, clip.bottom);
    for (i64 y = t; y < b; ++y) span(y, l, r, op);
  }

  // A one-pixel pen line without its end pixel; a dashed pen leaves its gaps untouched.
  void thin_line(int x0, int y0, int x1, int y1, const PixelOp& op) {
    const DashPattern* pattern = pattern_of(pen);
    i64 n;
    if (!pattern) {
      n = walk_line(x0, y0, x1, y1, clip, [&](int x, int y, i64) { op.apply(at(x, y)); });
    } else {
      const i64 phase = style_phase;
      n = walk_line(x0, y0, x1, y1, clip, [&](int x, int y, i64 i) {
        if (pattern->on[static_cast<std::size_t>((phase + i) % pattern->period)]) op.apply(at(x, y));
      });
      style_phase = (phase + n % pattern->period) % pattern->period;
    }
  }

  bool pen_visible() const { return pen.style != PenStyle::Null; }
  bool wide() const { return pen.width > 1; }

  // --- coverage mask ---
  void ensure_mask() {
    if (!mask.empty() || image.isNull()) return;
    mask_stride = (image.width() + 3) & ~3;
    mask.assign(static_cast<std::size_t>(mask_stride) * image.height(), 0);
    mask_image = QImage(mask.data(), image.width(), image.height(), mask_stride, QImage::Format_Grayscale8);
  }

  QPainter& stroke_painter() {
    ensure_mask();
    if (!mask_painter.isActive()) {
      mask_painter.begin(&mask_image);
      mask_painter.setRenderHint(QPainter::Antialiasing, false);
      mask_painter.setBrush(Qt::NoBrush);
      mask_painter.setClipRect(QRect(clip.left, clip.top, clip.width(), clip.height()));
    }
    QPen qpen(QColor(255, 255, 255));
    qpen.setWidth(pen.width);
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    mask_painter.setPen(qpen);
    return mask_painter;
  }

  // A wide segment into the mask, cut to the clip grown by the pen width first so that far-away
  // coordinates never reach Qt's fixed-point rasterizer.
  void mask_wide_segment(IPoint a, IPoint b) {
    const double m = pen.width + 2.0;
    double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    const double lo_x = clip.left - m, hi_x = clip.right + m, lo_y = clip.top - m, hi_y = clip.bottom + m;
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
    for (int k = 0; k < 4; ++k) {
      if (p[k] == 0) {
        if (q[k] < 0) return;
      } else {
        const double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
      }
    }
    if (t0 > t1) return;
    const QPointF from(x0 + t0 * dx, y0 + t0 * dy), to(x0 + t1 * dx, y0 + t1 * dy);
    QPainter& mp = stroke_painter();
    if (from == to) mp.drawPoint(from);
    else mp.drawLine(from, to);
  }

  void mask_thin_line(IPoint a, IPoint b) {
    const DashPattern* pattern = pattern_of(pen);
    const i64 phase = style_phase;
    const i64 n = walk_line(a.x, a.y, b.x, b.y, clip, [&](int x, int y, i64 i) {
      if (!pattern || pattern->on[static_cast<std::size_t>((phase + i) % pattern->period)])
        mask[static_cast<std::size_t>(y * mask_stride + x)] = 1;
    });
    if (pattern) style_phase = (phase + n % pattern->period) % pattern->period;
  }

  // Applies the pen to every marked pixel of the box and clears the marks.
  void apply_mask(IRect area, const PixelOp& op) {
    area = intersect(area, clip);
    for (int y = area.top; y < area.bottom; ++y) {
      uchar* m = mask.data() + static_cast<qsizetype>(y) * mask_stride;
      std::uint32_t* row = at(0, y);
      for (int x = area.left; x < area.right; ++x) {
        if (m[x]) {
          op.apply(row + x);
          m[x] = 0;
        }
      }
    }
  }

  // Fills [x0, x1) on row y except the marked pixels (the pen draws those).
  void span_unmasked(i64 y, i64 x0, i64 x1, const PixelOp& op) {
    if (y < clip.top || y >= clip.bottom) return;
    x0 = std::max<i64>(x0, clip.left);
    x1 = std::min<i64>(x1, clip.right);
    const uchar* m = mask.data() + y * mask_stride;
    for (i64 x = x0; x < x1; ++x)
      if (!m[x]) op.apply(at(x, y));
  }

  // Bounding box of points grown by a margin, as a device rectangle.
  static IRect bounds(std::span<const IPoint> points, int margin) {
    i64 l = points[0].x, t = points[0].y, r = l, b = t;
    for (const auto& p : points) {
      l = std::min<i64>(l, p.x), r = std::max<i64>(r, p.x);
      t = std::min<i64>(t, p.y), b = std::max<i64>(b, p.y);
    }
    auto c = [](i64 v) {
      return static_cast<int>(std::clamp<i64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return {c(l - margin), c(t - margin), c(r + margin + 1), c(b + margin + 1)};
  }

  // Outline of a polyline (closed: back to the first point) into the mask.
  void mask_outline(std::span<const IPoint> points, bool closed) {
    ensure_mask();
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const IPoint a = points[i], b = points[(i + 1) % n];
      if (wide()) mask_wide_segment(a, b);
      else mask_thin_line(a, b);
    }
  }

  void draw_outline(std::span<const IPoint> points, bool closed) {
    if (!pen_visible() || points.size() < 2) return;
    const PixelOp op = make_op(pen.color, mode);
    if (wide()) {
      mask_outline(points, closed);
      apply_mask(bounds(points, pen.width + 2), op);
      return;
    }
    style_phase = 0;
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const IPoint a = points[i], b = points[(i + 1) % n];
      thin_line(a.x, a.y, b.x, b.y, op);
    }
  }

  // Alternate (even-odd) fill at pixel centres; span(y, x0, x1) gets each run [x0, x1).
  template <class Int, class Span>
  void fill_polygon_rows(std::span<const IPoint> points, Span&& span_fn) {
    edges.clear();
    i64 top = std::numeric_limits<i64>::max(), bottom = std::numeric_limits<i64>::min();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const IPoint a = points[i], b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      FillEdge e = a.y < b.y ? FillEdge{a.x, a.y, b.x, b.y} : FillEdge{b.x, b.y, a.x, a.y};
      edges.push_back(e);
      top = std::min(top, e.ya);
      bottom = std::max(bottom, e.yb);
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const FillEdge& a, const FillEdge& b) { return a.ya < b.ya; });
    const i64 y_begin = std::max<i64>(top, clip.top), y_end = std::min<i64>(bottom, clip.bottom);
    std::size_t next = 0;
    active.clear();
    while (next < edges.size() && edges[next].yb <= y_begin) ++next;
    for (i64 y = y_begin; y < y_end; ++y) {
      while (next < edges.size() && edges[next].ya <= y) active.push_back(next++);
      crossings.clear();
      std::size_t keep = 0;
      for (std::size_t k = 0; k < active.size(); ++k) {
        const FillEdge& e = edges[active[k]];
        if (e.yb <= y) continue;
        active[keep++] = active[k];
        if (e.ya <= y) crossings.push_back(crossing_pixel<Int>(e, y));
      }
      active.resize(keep);
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
        if (crossings[k] < crossings[k + 1]) span_fn(y, crossings[k], crossings[k + 1]);
    }
  }

  template <class Span>
  void fill_polygon(std::span<const IPoint> points, Span&& span_fn) {
    // Exact in 64 bits while every product stays below 2^62; far-out coordinates take 128 bits.
    bool small = true;
    for (const auto& p : points)
      if (std::abs(static_cast<i64>(p.x)) > (1 << 29) || std::abs(static_cast<i64>(p.y)) > (1 << 29)) small = false;
    if (small) fill_polygon_rows<i64>(points, span_fn);
    else fill_polygon_rows<i128>(points, span_fn);
  }

  void ensure_font() {
    if (!font_dirty) return;
    ensure_gui();
    qfont = qt_text::to_qfont(font);
    metrics.emplace(qfont);
    if (qt_text::plain_font(font)) cad.reset();
    else cad.emplace(font, nullptr);
    font_dirty = false;
    if (painter.isActive()) painter.setFont(qfont);
  }

  QPainter& text_painter() {
    ensure_font();
    if (!painter.isActive()) {
      own_pixels();
      painter.begin(&image);
      painter.setClipRect(QRect(clip.left, clip.top, clip.width(), clip.height()));
      painter.setFont(qfont);
    }
    return painter;
  }

  // Fonts need a GUI application object; a tool or test that draws text without one gets one.
  static void ensure_gui() {
    if (QCoreApplication::instance()) return;
    // Without a display (a build machine, a batch tool) draw offscreen rather than abort.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "suite";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
  }
};

ImageDC::ImageDC(int width, int height, Color fill) : impl_(std::make_unique<Impl>()) {
  impl_->create(width, height, fill);
}

ImageDC::~ImageDC() { impl_->end_painters(); }

ImageDC::Impl& ImageDC::impl() { return *impl_; }

int ImageDC::width() const { return impl_->image.width(); }
int ImageDC::height() const { return impl_->image.height(); }

Color ImageDC::pixel(int x, int y) const {
  if (!impl_->image_rect().contains(x, y)) return 0xFFFFFFFFu;  // outside the image, as the platform says
  return from_argb(*impl_->at(x, y));
}

void ImageDC::resize(int width, int height, Color fill) { impl_->create(width, height, fill); }

void ImageDC::set_clip(const IRect& box) {
  impl_->has_clip = !box.empty();
  impl_->clip_set = box;
  impl_->update_clip();
}

void ImageDC::set_caps(const DeviceCaps& caps) { impl_->caps = caps; }

Pen ImageDC::select_pen(const Pen& pen) {
  Pen previous = impl_->pen;
  impl_->pen = pen;
  impl_->style_phase = 0;
  return previous;
}

Brush ImageDC::select_brush(const Brush& brush) {
  Brush previous = impl_->brush;
  impl_->brush = brush;
  return previous;
}

RasterMode ImageDC::set_raster_mode(RasterMode mode) {
  RasterMode previous = impl_->mode;
  impl_->mode = mode;
  return previous;
}

Pen ImageDC::pen() const { return impl_->pen; }
Brush ImageDC::brush() const { return impl_->brush; }
RasterMode ImageDC::raster_mode() const { return impl_->mode; }

void ImageDC::move_to(int x, int y) {
  impl_->pos = {x, y};
  impl_->style_phase = 0;
}

void ImageDC::line_to(int x, int y) {
  Impl& d = *impl_;
  d.own_pixels();
  const IPoint from = d.pos;
  d.pos = {x, y};
  if (!d.pen_visible() || from == d.pos) return;
  const PixelOp op = make_op(d.pen.color, d.mode);
  if (d.wide()) {
    const IPoint pts[2] = {from, d.pos};
    d.mask_outline(pts, false);
    d.apply_mask(Impl::bounds(pts, d.pen.width + 2), op);
  } else {
    d.thin_line(from.x, from.y, x, y, op);
  }
}

IPoint ImageDC::current_position() const { return impl_->pos; }

void ImageDC::polyline(std::span<const IPoint> points) {
  impl_->own_pixels();
  impl_->draw_outline(points, false);
}

void ImageDC::polygon(std::span<const IPoint> points) {
  Impl& d = *impl_;
  d.own_pixels();
  if (points.size() < 2) return;
  const bool fill = !d.brush.null;
  const PixelOp fill_op = make_op(d.brush.color, d.mode);
  if (!fill) {
    d.draw_outline(points, true);
    return;
  }
  if (!d.pen_visible() || d.mode == RasterMode::Copy) {
    // Copy: the pen simply paints over the fill's edge pixels.
    d.fill_polygon(points, [&](i64 y, i64 x0, i64 x1) { d.span(y, x0, x1, fill_op); });
    d.draw_outline(points, true);
    return;
  }
  // XOR modes: a pixel of both the fill and the outline takes the pen only, once.
  d.style_phase = 0;
  d.mask_outline(points, true);
  d.fill_polygon(points, [&](i64 y, i64 x0, i64 x1) { d.span_unmasked(y, x0, x1, fill_op); });
  d.apply_mask(Impl::bounds(points, d.pen.width + 2), make_op(d.pen.color, d.mode));
}

void ImageDC::rectangle(const IRect& r) {
  Impl& d = *impl_;
  d.own_pixels();
  const IRect box = normalized(r);
  if (box.empty()) return;
  const i64 l = box.left, t = box.top, rr = box.right, b = box.bottom;
  const PixelOp fill_op = make_op(d.brush.color, d.mode);
  if (!d.pen_visible()) {
    // Without a pen the filled area loses its right column and bottom row.
    if (!d.brush.null) d.box(l, t, rr - 1, b - 1, fill_op);
    return;
  }
  const PixelOp pen_op = make_op(d.pen.color, d.mode);
  if (!d.wide()) {
    if (rr - l == 1 || b - t == 1) {  // a box one pixel across is all border
      const PixelOp op = pen_op;
      if (pattern_of(d.pen)) {
        d.style_phase = 0;
        if (rr - l == 1) d.thin_line(box.left, box.top, box.left, box.bottom, op);
        else d.thin_line(box.left, box.top, box.right, box.top, op);
      } else {
        d.box(l, t, rr, b, op);
      }
      return;
    }
    const IPoint corners[4] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                               {box.left, box.bottom - 1}};
    d.draw_outline(corners, true);
    if (!d.brush.null) d.box(l + 1, t + 1, rr - 1, b - 1, fill_op);
    return;
  }
  // A wide pen: a frame of bands. Inside-frame keeps the whole pen in the box; a solid pen is
  // centred on the border pixels.
  const i64 w = d.pen.width;
  i64 ol, ot, orr, ob;
  if (d.pen.style == PenStyle::InsideFrame) {
    ol = l, ot = t, orr = rr, ob = b;
  } else {
    ol = l - w / 2, ot = t - w / 2, orr = rr - 1 - w / 2 + w, ob = b - 1 - w / 2 + w;
  }
  const i64 il = ol + w, it = ot + w, ir = orr - w, ib = ob - w;
  if (il >= ir || it >= ib) {
    d.box(ol, ot, orr, ob, pen_op);
    return;
  }
  d.box(ol, ot, orr, it, pen_op);
  d.box(ol, ib, orr, ob, pen_op);
  d.box(ol, it, il, ib, pen_op);
  d.box(ir, it, orr, ib, pen_op);
  if (!d.brush.null) d.box(il, it, ir, ib, fill_op);
}

void ImageDC::ellipse(const IRect& r) {
  Impl& d = *impl_;
  d.own_pixels();
  const IRect box = normalized(r);
  if (box.empty()) return;
  const PixelOp fill_op = make_op(d.brush.color, d.mode);
  const i64 l = box.left, t = box.top, rr = box.right - 1, b = box.bottom - 1;  // outermost pixel centres
  const i64 row_lo = std::max<i64>(t - d.pen.width, d.clip.top);
  const i64 row_hi = std::min<i64>(b + d.pen.width + 1, d.clip.bottom);
  if (row_lo >= row_hi || l - d.pen.width >= d.clip.right || rr + d.pen.width < d.clip.left) return;

  if (!d.pen_visible()) {
    if (d.brush.null || rr - 1 < l || b - 1 < t) return;
    const EllipseSpans fill(l, t, rr - 1, b - 1, 0);  // one pixel less across and down, as a pen-less box
    for (i64 y = row_lo; y < row_hi; ++y) {
      i64 x0, x1;
      if (fill.row(y, x0, x1)) d.span(y, x0, x1 + 1, fill_op);
    }
    return;
  }
  const PixelOp pen_op = make_op(d.pen.color, d.mode);

  if (!d.wide()) {
    // The outline is each row's ends plus whatever the rows above and below do not cover, so it is
    // closed and no pixel is drawn twice; the rest of the row is the inside.
    const EllipseSpans curve(l, t, rr, b, 0);
    struct Row {
      bool on;
      i64 x0, x1;
    };
    auto row_at = [&](i64 y) {
      Row r{};
      r.on = curve.row(y, r.x0, r.x1);
      return r;
    };
    Row above = row_at(row_lo - 1), here = row_at(row_lo);
    for (i64 y = row_lo; y < row_hi; ++y) {
      const Row below = row_at(y + 1);
      if (here.on) {
        i64 in0 = here.x0 + 1, in1 = here.x1 - 1;  // inside, inclusive
        if (above.on && below.on) {
          in0 = std::max({in0, above.x0, below.x0});
          in1 = std::min({in1, above.x1, below.x1});
        } else {
          in1 = in0 - 1;
        }
        if (in0 > in1) {
          d.span(y, here.x0, here.x1 + 1, pen_op);
        } else {
          d.span(y, here.x0, in0, pen_op);
          d.span(y, in1 + 1, here.x1 + 1, pen_op);
          if (!d.brush.null) d.span(y, in0, in1 + 1, fill_op);
        }
      }
      above = here;
      here = below;
    }
    return;
  }

  // A wide pen: the ring between an outer and an inner ellipse, w pixels apart.
  const double w = d.pen.width;
  const bool inside = d.pen.style == PenStyle::InsideFrame;
  const EllipseSpans outer(l, t, rr, b, inside ? 0.0 : (w - 1) / 2);
  const EllipseSpans inner(l, t, rr, b, inside ? -w : -(w + 1) / 2);
  for (i64 y = row_lo; y < row_hi; ++y) {
    i64 x0, x1, i0, i1;
    if (!outer.row(y, x0, x1)) continue;
    if (!inner.row(y, i0, i1)) {
      d.span(y, x0, x1 + 1, pen_op);
      continue;
    }
    d.span(y, x0, i0, pen_op);
    d.span(y, i1 + 1, x1 + 1, pen_op);
    if (!d.brush.null) d.span(y, i0, i1 + 1, fill_op);
  }
}

void ImageDC::fill_rect(const IRect& r, Color color) {
  const IRect box = normalized(r);
  impl_->own_pixels();
  impl_->box(box.left, box.top, box.right, box.bottom, make_op(color, RasterMode::Copy));
}

void ImageDC::set_pixel(int x, int y, Color color) {
  Impl& d = *impl_;
  d.own_pixels();
  if (!d.clip.contains(x, y)) return;
  make_op(color, d.mode).apply(d.at(x, y));
}

Font ImageDC::set_font(const Font& font) {
  if (font == impl_->font && !impl_->font_dirty) return font;
  impl_->font_dirty = true;
  return std::exchange(impl_->font, font);
}

Color ImageDC::set_text_color(Color color) { return std::exchange(impl_->text_color, color); }

int ImageDC::set_text_align(int align) { return std::exchange(impl_->text_align, align); }

Font ImageDC::font() const { return impl_->font; }

Color ImageDC::text_color() const { return impl_->text_color; }

int ImageDC::text_align() const { return impl_->text_align; }

void ImageDC::text_out(int x, int y, std::string_view utf8) {
  Impl& d = *impl_;
  if (utf8.empty() || d.clip.empty()) return;
  QPainter& p = d.text_painter();
  p.setPen(qt_text::to_qcolor(d.text_color));
  if (d.cad) d.cad->draw(p, x, y, d.text_align, qt_text::to_qstring(utf8));
  else qt_text::draw_aligned(p, *d.metrics, x, y, d.text_align, d.font.escapement, qt_text::to_qstring(utf8));
}

IPoint ImageDC::text_extent(std::string_view utf8) {
  impl_->ensure_font();
  if (impl_->cad) return impl_->cad->extent(qt_text::to_qstring(utf8));
  return qt_text::extent(*impl_->metrics, qt_text::to_qstring(utf8));
}

IRect ImageDC::clip_box() const { return impl_->clip; }

void ImageDC::begin_clip(const IRect& box) {
  Impl& d = *impl_;
  d.scopes.emplace_back(d.has_clip, d.clip_set);
  d.has_clip = true;  // an empty box too: then nothing is drawn
  d.clip_set = intersect(box, d.clip);
  d.update_clip();
}

void ImageDC::end_clip() {
  Impl& d = *impl_;
  if (d.scopes.empty()) return;
  std::tie(d.has_clip, d.clip_set) = d.scopes.back();
  d.scopes.pop_back();
  d.update_clip();
}

DeviceCaps ImageDC::caps() const {
  DeviceCaps c;
  if (impl_->caps) c = *impl_->caps;
  else {
    c.dpi_x = c.dpi_y = 96;
    c.width_mm = width() * 25.4 / 96;
    c.height_mm = height() * 25.4 / 96;
  }
  if (c.width_px == 0) c.width_px = width();
  if (c.height_px == 0) c.height_px = height();
  return c;
}

const QImage& qimage(ImageDC& dc) {
  dc.impl().end_painters();
  return dc.impl().image;
}

void paint_on(ImageDC& dc, const std::function<void(QPainter&)>& paint) {
  ImageDC::Impl& d = dc.impl();
  if (d.image.isNull()) return;
  d.end_painters();
  d.own_pixels();
  QPainter painter(&d.image);
  painter.setClipRect(QRect(d.clip.left, d.clip.top, d.clip.width(), d.clip.height()));
  paint(painter);
}

}  // namespace plat
