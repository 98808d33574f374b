// View-window fits of a drawing context against its device.
#include "core/geometry/draw_context.h"

#include <algorithm>
#include <cmath>

namespace core {

void set_view_window(double x0, double y0, double x1, double y1, DrawContext& dc) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  ViewTransform& v = dc.view;
  fit_view_scale(x0, y0, x1, y1, v);
  // The device window is stored after the scale fit and before the aspect fit, so the aspect fit
  // works on the current clip box.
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

ViewTransform printer_page_view(const plat::DeviceCaps& caps) {
  ViewTransform v;
  // The 3-pixel margins take 6 pixels, and at least 1 pixel is kept. At 600 dpi a pixel is 25.4 /
  // 600, about 0.0423 mm, so a 4800-pixel-wide page gives w 4794 and x1 about 202.9 mm.
  const int w = std::max(1, caps.width_px - 6);
  const int h = std::max(1, caps.height_px - 6);
  v.left = 3;
  v.top = 3;
  v.right = 3 + w;
  v.bottom = 3 + h;
  v.device_width = w;
  v.device_height = h;
  // Taking the max with 1 keeps a zero resolution from dividing by zero.
  v.scale_x = 25.4 / std::max(caps.dpi_x, 1);
  v.scale_y = 25.4 / std::max(caps.dpi_y, 1);
  v.x0 = 0;
  v.y0 = 0;
  v.x1 = w * v.scale_x;
  v.y1 = h * v.scale_y;
  v.pixel_aspect = v.scale_y / v.scale_x;
  v.pick_small = 6 * v.scale_x;
  v.pick_large = 8 * v.scale_x;
  return v;
}

plat::IRect printer_page_clip(const plat::DeviceCaps& caps) {
  const int w = std::max(1, caps.width_px - 6);
  const int h = std::max(1, caps.height_px - 6);
  return {2, 2, w + 4, h + 4};
}

}  // namespace core
