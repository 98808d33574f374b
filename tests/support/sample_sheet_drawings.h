// The sample sheet P100's three drawings as data/ ships them: its 2D GRP drawing, its NC program's
// picture and its 3D DXF drawing, read into a sheet for the printing tests.
#pragma once
#include <string>

#include "sheets/drawing/grp_drawing.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/support/suite_paths.h"

namespace test_support {

// True when each of the three was read and has entities.
inline bool load_sample_sheet_drawings(sheets::SheetState& s) {
  const std::string data = SUITE_DATA;
  sheets::load_part_drawing(s.drawing_2d, data + "/drawings/P100.grp");
  sheets::load_part_drawing(s.nc_picture, data + "/samples/P100.gpv");
  sheets::load_part_drawing(s.drawing_3d, data + "/drawings/P100.dxf");
  return s.drawing_2d.first && s.nc_picture.first && s.drawing_3d.first;
}

}  // namespace test_support
