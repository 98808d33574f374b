// Drawing primitives in world coordinates, through a drawing context's view and pen: markers, clipped lines, circles, arcs as chords, filled
// shapes, XOR rubber bands, and an element list fitted into a device rectangle.
//
// Pixel conventions are those of the original platform's device context, which our device
// contexts reproduce: a line leaves out its end pixel, and the bounding box of an ellipse or a
// rectangle leaves out its right and bottom edges. A circle of R pixels about (px, py) is the
// ellipse in the box (px - R, py - R, px + R, py + R).
#pragma once
#include <span>
#include <string_view>

#include "core/geometry/affine.h"
#include "core/geometry/elements.h"
#include "core/geometry/geom2d.h"
#include "core/geometry/draw_context.h"
#include "core/geometry/view_transform.h"
#include "platform/device_context.h"

namespace core {

// The pen width in device pixels: on a printer by printer_dpi, cut to whole pixels; on the screen,
// and on a printer when the pen asks for it (pen_by_view), by the view, rounded.
int pen_width_pixels(const DrawContext& dc);
// NOT-XOR on a non-black background, XOR on black.
plat::RasterMode xor_raster_mode(plat::Color background);
void set_xor_raster_mode(DrawContext& dc);
// Arm length of a marker in pixels: 3, or 5 on a device wider than 640 mm.
int marker_size(const plat::DeviceContext& dc);

void draw_marker(double x, double y, DrawContext& dc);
void draw_x_marker(double x, double y, DrawContext& dc);
void draw_marker_xor(double x, double y, DrawContext& dc);
int draw_clipped_line(double x1, double y1, double x2, double y2, DrawContext& dc);
int draw_circle(double cx, double cy, double r, DrawContext& dc);
int draw_filled_circle(double cx, double cy, double r, DrawContext& dc);
void draw_filled_polygon(std::span<const Point2D> points, DrawContext& dc);
void draw_filled_quad(const Point2D& p1, const Point2D& p2, const Point2D& p3, const Point2D& p4,
                      DrawContext& dc);
// 0 when culled or drawn as a straight line, else 1.
int draw_arc(double sx, double sy, double ex, double ey, double cx, double cy, int type,
             DrawContext& dc);
void draw_rect_outline(double x1, double y1, double x2, double y2, DrawContext& dc);
// A printed text at world (x, y): its top edge at the point, the device context's own horizontal
// alignment kept (the vertical one is set to top). Returns 1.
int print_text_at(std::string_view text, double x, double y, DrawContext& dc);

// Rubber bands; the raster mode stays set afterwards, as the callers expect.
void draw_xor_rect(int left, int top, int right, int bottom, DrawContext& dc);
void draw_xor_line(const plat::IPoint& p1, const plat::IPoint& p2, DrawContext& dc);
void draw_xor_world_line(double x1, double y1, double x2, double y2, DrawContext& dc);
void draw_xor_selection_box(const plat::IPoint& p1, const plat::IPoint& p2, DrawContext& dc);

// Draws the list scaled and centred into the device rectangle (inset by 4 pixels), through a
// context of its own (unclipped, solid) built from dc: dc's view and pen are left as they were.
// The caller passes the list's extents and sets the pen colour. A box of one point is drawn unscaled at the
// rectangle's centre.
void draw_elements_fitted(const plat::IRect& rect, const ElementList& list, double xmin,
                          double ymin, double xmax, double ymax, DrawContext& dc);
// Lines, arcs, circles, points and contours through the matrix; other types are not drawn.
int draw_element_transformed(const ElementNode& node, const Affine2D& m, DrawContext& dc);

}  // namespace core
