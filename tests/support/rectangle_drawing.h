// A drawing of one rectangle from the origin, its extents set as a reader sets them: the plainest
// drawing a box or a page can print, for the printing tests.
#pragma once
#include <utility>

#include "sheets/drawing/drawing_model.h"

namespace test_support {

inline void add_rectangle(sheets::PartDrawing& d, double w, double h) {
  const double corners[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    auto e = sheets::new_drawing_entity(sheets::kEntityLine);
    e->data = core::LineData{corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]};
    sheets::append_drawing_entity(d, std::move(e));
  }
  d.min_x = d.min_y = 0;
  d.max_x = w;
  d.max_y = h;
}

}  // namespace test_support
