// What the printed sheet's sections share: shaded boxes, a text fitted into a cell (shrunk, or
// split over two lines where the cell has room), and the Big5-safe split of a text.
#pragma once

#include <string>
#include <string_view>

#include "core/geometry/draw_context.h"
#include "platform/device_context.h"

namespace sheets {

constexpr plat::Color kShadedBoxColour = 0xEEEEEE;

// Splits a CP950 text after n characters (a byte of 0xA1 or more takes the next byte with it).
void split_big5_text(std::string_view text, int n, std::string& first, std::string& rest);

// A rectangle between two corners (mm) in a solid black pen of the current width, filled light
// grey when shaded, else white.
void draw_print_box(bool shaded, double x1, double y1, double x2, double y2, core::DrawContext& dc);

// The page font "Arial" whose character cell is the height in mm, as the sheet prints its texts.
plat::Font sheet_font(double height_mm, const core::DrawContext& dc);

// A CP950 text with its top-left at (x, y) mm fitted into a cell of width w: a text wider than
// the cell is drawn smaller, on one line, or, when the band height e leaves room for a second
// line (e > 0.01), at up to half the shrink and split over two lines. h is the cell's text
// height; font is the selected font, recreated at the smaller height and back again. A cell of
// no width draws nothing. Returns 1.
int draw_text_in_box(std::string_view text, double x, double y, core::DrawContext& dc,
                     plat::Font& font, double h, double w, double e);

}  // namespace sheets
