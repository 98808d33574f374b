// Test set-up for drawing nests: a fresh program state with one empty sheet, the cross-hair cursor
// and the line types, one of them dashed; a part with a label.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/geometry/line_types.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/global_state.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/support/view_setup.h"

namespace test_support {

// One empty sheet of the given size; line type 1 is "Dash", 4 on and 2 off at one unit a pixel.
inline void reset_nest_drawing(double sheet_x, double sheet_y) {
  plat::reset_all_state();
  nest::reset_sheet_list();
  nest::set_cursor_shape(nest::kCursorCrossHair);
  nest::current_sheet()->size_x = sheet_x;
  nest::current_sheet()->size_y = sheet_y;
  core::init_line_types();
  core::LineTypeDefinition dash = core::solid_line_type();
  dash.name = "Dash";
  dash.dash_lengths = {4, -2};
  core::line_type_tables().main.push_back(core::make_line_type(dash, unit_view()));
}

// The sheets go before the rest of the state.
inline void clear_nest_drawing() {
  nest::reset_sheet_list();
  plat::reset_all_state();
}

// A part read from its drawing with a label "AB" at (10, 20), 6 mm high, at the given angle, whose
// stored measured size is 12 x 6.
inline std::unique_ptr<nest::PartRecord> labelled_part(double angle) {
  fixtures::GrpTextFields label;
  label.kind = 2;
  label.x = 10;
  label.y = 20;
  label.height = 6;
  label.angle = angle;
  label.text = "AB";
  label.measured_width = 12;
  label.measured_height = 6;
  label.face = "Arial";
  auto part = std::make_unique<nest::PartRecord>();
  EXPECT_EQ(nest::read_grp_part_bytes(*part, fixtures::part_labelled(label), "label.grp"), 1);
  return part;
}

}  // namespace test_support
