// Drawing the imported part drawing element by element, the outline sub-lists of its tool-hit and
// hit-pattern elements, Bezier curves, filled triangles and one element of a special punch shape.
#pragma once
#include <array>

#include "core/geometry/affine.h"
#include "core/geometry/draw_context.h"
#include "core/geometry/elements.h"

namespace sim {

// Which part drawing the view shows: the frame sets show_backup while the import dialog has the
// current drawing moved aside, so the view keeps showing the previous one underneath.
struct PartDrawingView {
  bool show_backup = false;
};
PartDrawingView& part_drawing_view();

// The current part drawing (or the backup, above) in the part-drawing colour with a solid pen,
// when the graphic display flag of the settings is on. White prints as black.
void draw_part_drawing(core::DrawContext& dc);
// One element of a part drawing with the current colour and style.
void draw_part_element(const core::ElementNode& node, core::DrawContext& dc);

// The outline sub-lists of a tool-hit (type 15) and a hit-pattern (type 16) element.
void draw_hit_outline(const core::ElementNode& node, core::DrawContext& dc);
void draw_pattern_outline(const core::ElementNode& node, core::DrawContext& dc);

// 4 to 24 chords; 0 when the curve lies wholly outside the view's world window, else 1.
int draw_bezier_curve(const std::array<double, 2>& p0, const std::array<double, 2>& p1,
                      const std::array<double, 2>& p2, const std::array<double, 2>& p3,
                      core::DrawContext& dc);

// A triangle filled with the current colour (no brush on a plotter).
void draw_triangle_element(const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                           const std::array<double, 2>& p3, core::DrawContext& dc);

// One element of a special shape through the hit's transform m, filled when the tool body display
// flag is on: lines, circles and contours; 0 when drawn, 1 for any other element type.
int draw_special_shape(const core::ElementNode& node, const core::Affine2D& m,
                       core::DrawContext& dc);

}  // namespace sim
