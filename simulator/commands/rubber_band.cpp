// The measuring command's rubber-band line.
#include "simulator/commands/rubber_band.h"

#include "core/geometry/primitives.h"
#include "core/machine/settings.h"

namespace sim {
namespace {

void draw_band(const RubberBand& band, core::DrawContext& dc) {
  // A pen of its own: the caller's pen stays as it was.
  core::DrawContext pen(dc.device(), dc.view, dc.pen);
  pen.pen.pen_colour = core::env_settings().xor_colour;
  pen.pen.pen_style = plat::PenStyle::Solid;
  core::draw_xor_line(band.anchor, band.end, pen);
}

}  // namespace

void rubber_band_line(RubberBand& band, core::DrawContext& dc) {
  draw_band(band, dc);
  band.drawn = 1;
}

void erase_rubber_band_line(RubberBand& band, core::DrawContext& dc) {
  if (!band.drawn) return;
  draw_band(band, dc);
  band.drawn = 0;
}

}  // namespace sim
