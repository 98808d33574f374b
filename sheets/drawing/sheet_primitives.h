// The sheet program's drawing primitives in world coordinates (millimetres, Y up): the two segment
// clippers, the point marker, clipped lines, circles and arcs as chords, texts, each honouring the
// current line type; one entity under a fit transform, a whole drawing fitted into a device
// rectangle, and a preview's background.
#pragma once
#include <vector>

#include "core/geometry/draw_context.h"
#include "platform/device_context.h"
#include "sheets/drawing/drawing_model.h"

namespace sheets {

// One picture of the sheet program: the shared context (device, view, pen colour and style,
// background) with the clip rectangle, the pen width, and the current line type with its pattern.
// The screen previews and every printed page each build their own.
class SheetDrawContext : public core::DrawContext {
 public:
  SheetDrawContext(plat::DeviceContext& device, const core::ViewTransform& view)
      : core::DrawContext(device, view, core::DrawState{}) {}

  plat::IRect clip;          // device; all four bounds inclusive
  int pen_width = 1;         // pixels
  int line_type = 0;         // 0 solid; else drawn through a dash writer with pattern
  std::vector<int> pattern;  // pixels, fetched when the line type changes
};

// A clipper gives up correcting after this many passes: rounding at a corner could otherwise move
// an end back and forth for ever. The ends then lie within rounding of the rectangle.
constexpr int kClipPasses = 4;

// Cohen-Sutherland on doubles, in place: 1 with the clipped segment, 0 when it lies outside or an
// end is no number. Kept apart from kloma's clip_line: an end is moved along the segment only when
// the segment is no steeper or flatter than the slope limit, and an endless end on a horizontal or
// vertical line is cut to the side (tests/clippers compares the clippers).
int clip_segment(double min_x, double min_y, double max_x, double max_y, double& x1, double& y1,
                 double& x2, double& y2);
// The same on ints, device bounds inclusive, each product formed before its truncating division.
int clip_segment_int(int left, int top, int right, int bottom, int& x1, int& y1, int& x2, int& y2);

// Each gives 1 when drawn, 0 when it lies outside the clip rectangle. A circle or arc too small for
// a dozen dashes of its line type round its whole circle is drawn solid: its dashes would break it
// into a few pieces.
int mark_world_point(double x, double y, SheetDrawContext& c);
int draw_world_line(double x1, double y1, double x2, double y2, SheetDrawContext& c);
int draw_world_circle(double cx, double cy, double r, SheetDrawContext& c);
int draw_world_arc(double sx, double sy, double ex, double ey, double cx, double cy, int clockwise,
                   SheetDrawContext& c);
// A text of its record (a working copy in world units): fills the measured size. 0 when it maps
// below 2 pixels: a dot is set at its insertion point instead.
int draw_text_entity(TextRecord& text, SheetDrawContext& c);
// A cubic curve as up to 50 straight pieces.
void draw_bezier(const core::Point2D& p0, const core::Point2D& p1, const core::Point2D& p2,
                 const core::Point2D& p3, SheetDrawContext& c);

// The number of chords a circle of radius r (L pixels) and an arc are drawn with.
int circle_chord_count(double r, int pixels, const core::ViewTransform& v);
int arc_chord_count(double sweep, double r, int pixels, const core::ViewTransform& v);

// One entity, each point (x, y) drawn at (origin x + scale x (x - min x), origin y + scale y
// (y - min y)). Records 72/73 are not drawn.
void draw_entity(const DrawingEntity& entity, double origin_x, double origin_y, double scale_x,
                 double scale_y, double min_x, double min_y, SheetDrawContext& c);
// The drawing fitted into the rectangle inset by 2 pixels, its minimum at the box's bottom-left
// corner, not centred; the clip rectangle becomes the rectangle. Returns 1.
int draw_drawing_in_rect(const PartDrawing& drawing, const plat::IRect& rect, SheetDrawContext& c);
// The rectangle filled and outlined in the background colour.
void fill_preview_background(const plat::IRect& rect, SheetDrawContext& c);

}  // namespace sheets
