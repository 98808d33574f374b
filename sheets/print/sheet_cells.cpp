// The printed sheet's shared cell routines.
#include "sheets/print/sheet_cells.h"

#include <algorithm>

#include "core/geometry/primitives.h"
#include "platform/text_codec.h"

namespace sheets {

// Counts characters, not bytes: each step takes one whole Big5 character, so n = 3 over "AB" and
// then a two-byte character ends at byte 4. It stops at the text's end, so a large n leaves rest
// empty and an n of 0 or less leaves first empty.
void split_big5_text(std::string_view text, int n, std::string& first, std::string& rest) {
  std::size_t i = 0;
  for (int taken = 0; taken < n && i < text.size(); ++taken) i += plat::lead_byte_char_len(text, i);
  first.assign(text.substr(0, i));
  rest.assign(text.substr(i));
}

void draw_print_box(bool shaded, double x1, double y1, double x2, double y2, core::DrawContext& dc) {
  plat::DeviceContext& device = dc.device();
  // The previous pen and brush are kept and selected back at the end, so the caller's tools are
  // unchanged.
  const plat::Pen old_pen = device.select_pen(
      {plat::PenStyle::Solid, core::pen_width_pixels(dc), 0x000000});
  const plat::Brush old_brush = device.select_brush({false, shaded ? kShadedBoxColour : 0xFFFFFFu});
  // The corners may come in any order: min and max give the device left and right, and the larger
  // y, being up, gives the device top.
  const int left = core::world_to_device_x(std::min(x1, x2), dc.view);
  const int right = core::world_to_device_x(std::max(x1, x2), dc.view);
  const int top = core::world_to_device_y(std::max(y1, y2), dc.view);
  const int bottom = core::world_to_device_y(std::min(y1, y2), dc.view);
  device.rectangle({left, top, right, bottom});
  device.select_brush(old_brush);
  device.select_pen(old_pen);
}

plat::Font sheet_font(double height_mm, const core::DrawContext& dc) {
  plat::Font font;
  font.face = "Arial";
  // At least one device unit, so a tiny height never gives a font of zero height.
  font.height = std::max(1, core::world_to_device_length(height_mm, dc.view));
  font.weight = 400;
  font.cell_height = true;  // page texts give the cell's height; drawing texts the characters'
  return font;
}

namespace {

double text_width_mm(std::string_view cp950, const core::DrawContext& dc) {
  return core::device_to_world_length(dc.device().text_extent(plat::cp950_to_utf8(cp950)).x, dc.view);
}

void text_at(std::string_view cp950, double x, double y, core::DrawContext& dc) {
  core::print_text_at(plat::cp950_to_utf8(cp950), x, y, dc);
}

}  // namespace

int draw_text_in_box(std::string_view text, double x, double y, core::DrawContext& dc,
                     plat::Font& font, double h, double w, double e) {
  if (w <= 0) return 1;  // a cell squeezed to nothing by a narrow page
  const double tw = text_width_mm(text, dc);
  bool changed = false, two_lines = false;
  // Example: a 51 mm text in a 17 mm cell gives factor 1/3 on one line; with a band (e > 0.01) it
  // gives 2/3 and two lines. The width was measured in the font selected on entry.
  if (tw > w) {
    double factor = w / tw;
    if (e > 0.01) {
      factor = std::min(2 * w / tw, 1.0);
      two_lines = true;
    }
    font = sheet_font(factor * h, dc);
    dc.device().set_font(font);
    changed = true;
  }
  if (!two_lines) {
    text_at(text, x, y, dc);
  } else {
    // The longest first line that fits: bisection over character counts.
    std::string first, rest;
    // hi counts bytes, an upper bound on characters, since the split stops at the text's end
    // anyway. A first line narrower than w by under 1 mm is taken, and 64 rounds bound the search.
    int lo = 0, hi = static_cast<int>(text.size());
    for (int guard = 0; guard < 64; ++guard) {
      const int n = (lo + hi) / 2;
      split_big5_text(text, n, first, rest);
      const double m = text_width_mm(first, dc);
      if (m >= w) {
        hi = n;
      } else if (lo + 1 == hi || w - m < 1) {
        break;
      } else {
        lo = n;
      }
      if (hi <= lo) break;
    }
    // The second line sits half the band below the first, e.g. 3.5 mm lower for a 7 mm band.
    text_at(first, x, y + 1, dc);
    text_at(rest, x, y + 1 - e / 2, dc);
  }
  if (changed) {
    // The font is rebuilt at h and selected again, so the next cell starts from the full height.
    font = sheet_font(h, dc);
    dc.device().set_font(font);
  }
  return 1;
}

}  // namespace sheets
