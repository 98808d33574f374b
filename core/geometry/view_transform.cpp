// The view transform: world <-> device conversions, world clipping and the view-window fit.
#include "core/geometry/view_transform.h"

#include <cmath>
#include <cstdint>

namespace core {
namespace {

// Used by both fits, which leave the view untouched when any corner is NaN or infinite.
bool finite_rect(double x0, double y0, double x1, double y1) {
  return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
}

}  // namespace

// The comparisons are strict, so a point on an edge counts as inside, and a NaN coordinate sets no
// bit; clip_segment_to_window rejects NaN before it gets here.
int window_outcode(double x, double y, const ViewTransform& v) {
  int code = 0;
  if (x < v.x0) code |= 8;
  if (x > v.x1) code |= 4;
  if (y < v.y0) code |= 2;
  if (y > v.y1) code |= 1;
  return code;
}

// The slope comes from s-e, not from p, so both ends of one segment clip against the same line.
// Side edges are tried only for a line that is not near-vertical (|dx| >= 1e-6) and accept a y on
// the edge's corners; top and bottom accept only an x strictly inside. A near-vertical line keeps
// k = 1e30, so its top or bottom crossing lands at about p.x. Example: window 0..10 x 0..10, p =
// (-5, 5), e = (5, 5) gives k = 0 and out = (0, 5).
int clip_line_to_window(const Point2D& p, const Point2D& s, const Point2D& e, Point2D& out,
                        const ViewTransform& v) {
  const double dx = e.x - s.x;
  double k = 1e30;
  if (std::fabs(dx) >= 1e-6) {
    k = (e.y - s.y) / dx;
    if (p.x <= v.x0) {
      const double y = p.y + k * (v.x0 - p.x);
      if (y >= v.y0 && y <= v.y1) {
        out = {v.x0, y};
        return 1;
      }
    }
    if (p.x >= v.x1) {
      const double y = p.y + k * (v.x1 - p.x);
      if (y >= v.y0 && y <= v.y1) {
        out = {v.x1, y};
        return 1;
      }
    }
  }
  // A near-horizontal line that met neither side edge cannot cross the top or bottom either.
  if (std::fabs(k) < 1e-6) return -1;
  if (p.y > v.y1) {
    const double x = p.x + (v.y1 - p.y) / k;
    if (x > v.x0 && x < v.x1) {
      out = {x, v.y1};
      return 1;
    }
  }
  const double x = p.x + (v.y0 - p.y) / k;
  if (x > v.x0 && x < v.x1) {
    out = {x, v.y0};
    return 1;
  }
  return -1;
}

int clip_segment_to_window(const Point2D& p1, const Point2D& p2, Point2D& out1, Point2D& out2,
                           const ViewTransform& v) {
  // Checked first because NaN would give outcode 0 and pass as inside.
  if (std::isnan(p1.x) || std::isnan(p1.y) || std::isnan(p2.x) || std::isnan(p2.y)) return -1;
  const int c1 = window_outcode(p1.x, p1.y, v);
  const int c2 = window_outcode(p2.x, p2.y, v);
  out1 = p1;
  out2 = p2;
  if (c1 == 0 && c2 == 0) return 0;
  // Both ends beyond the same edge: the segment cannot enter the window.
  if (c1 & c2) return -1;
  if (c1 != 0 && clip_line_to_window(p1, p1, p2, out1, v) == -1) return -1;
  if (c2 != 0 && clip_line_to_window(p2, p1, p2, out2, v) == -1) return -1;
  return 1;
}

// The axis whose world span per pixel is larger sets the scale, and the other side of the window
// is extended so the device box is filled. Example: window 0..2000 x 0..1000 on a 1000 x 1000
// device with aspect 1 gives rx = 2 against 1, so scale_x = scale_y = 2 and y1 becomes 2000.
void fit_view_scale(double x0, double y0, double x1, double y1, ViewTransform& v) {
  if (!finite_rect(x0, y0, x1, y1)) return;
  // A window of no size would give a zero scale: widen it about its centre instead.
  if (x1 - x0 < kMinViewWindow && y1 - y0 < kMinViewWindow) {
    const double cx = (x0 + x1) / 2;
    const double cy = (y0 + y1) / 2;
    x0 = cx - kMinViewWindow / 2;
    x1 = cx + kMinViewWindow / 2;
    y0 = cy - kMinViewWindow / 2;
    y1 = cy + kMinViewWindow / 2;
  }
  // A device size of zero or less, or an unusable aspect, counts as 1 so the divisions stay
  // finite.
  const double w = v.device_width > 0 ? v.device_width : 1;
  const double h = v.device_height > 0 ? v.device_height : 1;
  const double k = v.pixel_aspect > 0 && std::isfinite(v.pixel_aspect) ? v.pixel_aspect : 1.0;
  const double rx = (x1 - x0) / w;
  v.x0 = x0;
  v.y0 = y0;
  if (rx > (y1 - y0) / (h * k)) {
    v.scale_x = rx;
    v.scale_y = k * rx;
    v.x1 = x1;
    v.y1 = y0 + k * rx * h;
  } else {
    v.scale_y = (y1 - y0) / h;
    v.scale_x = v.scale_y / k;
    v.y1 = y1;
    v.x1 = x0 + v.scale_y * w / k;
  }
  // The pick tolerances follow the scale as 6 and 8 pixels in world units, floored at 1e-6 so they
  // are never zero.
  v.pick_small = 6 * v.scale_x;
  v.pick_large = 8 * v.scale_x;
  if (v.pick_small < 1e-6) v.pick_small = 1e-6;
  if (v.pick_large < 1e-6) v.pick_large = 1e-6;
}

void fit_window_aspect(double x0, double y0, double x1, double y1, ViewTransform& v) {
  if (!finite_rect(x0, y0, x1, y1)) return;
  const double dx = (x0 + x1) / 2 - (v.x0 + v.x1) / 2;
  const double dy = (y0 + y1) / 2 - (v.y0 + v.y1) / 2;
  v.x0 += dx;
  v.x1 += dx;
  v.y0 += dy;
  v.y1 += dy;
}

// Example: margin 0.05 on a 1000-wide sheet at x 0 gives x from -50 to 1050.
WorldRect sheet_window_rect(const ViewTransform& v, double margin) {
  const double mx = margin * v.sheet_width;
  const double my = margin * v.sheet_height;
  return {v.sheet_x - mx, v.sheet_y - my, v.sheet_x + v.sheet_width + mx,
          v.sheet_y + v.sheet_height + my};
}

WorldRect set_sheet_window(ViewHistory& history, const ViewTransform& v) {
  const WorldRect r = sheet_window_rect(v);
  history.slot[0] = r;
  // bottom too: a ring that had wrapped would otherwise walk back into windows of before.
  history.top = 0;
  history.bottom = 0;
  return r;
}

// Example: top 8 and bottom 0 moves top to 0; it meets bottom, so bottom moves to 1 and the oldest
// window is dropped.
void push_view(ViewHistory& history, const WorldRect& window) {
  history.top = (history.top + 1) % ViewHistory::kSlots;
  if (history.top == history.bottom) history.bottom = (history.bottom + 1) % ViewHistory::kSlots;
  history.slot[static_cast<std::size_t>(history.top)] = window;
}

// Bottom never moves here, so the window in slot[bottom] is never returned; after set_sheet_window
// that slot is the sheet window.
bool pop_view(ViewHistory& history, WorldRect& window) {
  if (history.top == history.bottom) return false;
  window = history.slot[static_cast<std::size_t>(history.top)];
  history.top = (history.top + ViewHistory::kSlots - 1) % ViewHistory::kSlots;
  return true;
}

}  // namespace core
