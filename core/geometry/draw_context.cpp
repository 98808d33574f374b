// View-window fits of a drawing context against its device.
#include "core/geometry/draw_context.h"

#include <cmath>

namespace core {

void set_view_window(double x0, double y0, double x1, double y1, DrawContext& dc) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  ViewTransform& v = dc.view;
  fit_view_scale(x0, y0, x1, y1, v);
  const plat::IRect clip = dc.device().clip_box();
  v.left = clip.left;
  v.top = clip.top;
  v.right = clip.right;
  v.bottom = clip.bottom;
  fit_window_aspect(x0, y0, x1, y1, v);
}

void init_view(DrawContext& dc) {
  const WorldRect r = sheet_window_rect(dc.view);
  set_view_window(r.x0, r.y0, r.x1, r.y1, dc);
}

}  // namespace core
