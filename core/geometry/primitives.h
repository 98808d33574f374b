// Drawing primitives in world coordinates: markers, clipped lines, circles, arcs as chords, filled
// shapes, XOR rubber bands, and an element list fitted into a device rectangle.
//
// Pixel conventions are those of the original platform's device context, which our device
// contexts reproduce: a line leaves out its end pixel, and the bounding box of an ellipse or a
// rectangle leaves out its right and bottom edges. A circle of R pixels about (px, py) is the
// ellipse in the box (px - R, py - R, px + R, py + R).
#pragma once
#include <span>

#include "core/geometry/affine.h"
#include "core/geometry/elements.h"
#include "core/geometry/geom2d.h"
#include "core/geometry/view_transform.h"
#include "platform/device_context.h"

namespace core {

// The pen and colours every primitive reads.
struct DrawState {
  plat::Color pen_colour = 0;
  double pen_width = 0.0;  // world millimetres
  plat::PenStyle pen_style = plat::PenStyle::Solid;
  plat::Color background_colour = 0xFFFFFF;  // work area
  plat::Color marker_colour = 0;
  int printer_dpi = 600;  // set when printing starts
  bool no_clip = false;   // lines are drawn unclipped (fitted previews)
};
DrawState& draw_state();

// The pen width in device pixels: on a printer by its resolution, on the screen by the view.
int pen_width_pixels(const plat::DeviceContext& dc);
// NOT-XOR on a non-black background, XOR on black.
void set_xor_raster_mode(plat::DeviceContext& dc);

void draw_marker(double x, double y, plat::DeviceContext& dc);
void draw_x_marker(double x, double y, plat::DeviceContext& dc);
void draw_marker_xor(double x, double y, plat::DeviceContext& dc);
int draw_clipped_line(double x1, double y1, double x2, double y2, plat::DeviceContext& dc);
int draw_circle(double cx, double cy, double r, plat::DeviceContext& dc);
int draw_filled_circle(double cx, double cy, double r, plat::DeviceContext& dc);
void draw_filled_polygon(std::span<const Point2D> points, plat::DeviceContext& dc);
void draw_filled_quad(const Point2D& p1, const Point2D& p2, const Point2D& p3, const Point2D& p4,
                      plat::DeviceContext& dc);
// 0 when culled or drawn as a straight line, else 1.
int draw_arc(double sx, double sy, double ex, double ey, double cx, double cy, int type,
             plat::DeviceContext& dc);
void draw_rect_outline(double x1, double y1, double x2, double y2, plat::DeviceContext& dc);

// Rubber bands; the raster mode stays set afterwards, as the callers expect.
void draw_xor_rect(int left, int top, int right, int bottom, plat::DeviceContext& dc);
void draw_xor_line(const plat::IPoint& p1, const plat::IPoint& p2, plat::DeviceContext& dc);
void draw_xor_world_line(double x1, double y1, double x2, double y2, plat::DeviceContext& dc);
void draw_xor_selection_box(const plat::IPoint& p1, const plat::IPoint& p2, plat::DeviceContext& dc);

// Draws the list scaled and centred into the device rectangle (inset by 4 pixels). The caller
// passes the list's extents and sets the pen colour. A box of one point is drawn unscaled at the
// rectangle's centre.
void draw_elements_fitted(const plat::IRect& rect, const ElementList& list, double xmin,
                          double ymin, double xmax, double ymax, plat::DeviceContext& dc);
// Lines, arcs, circles, points and contours through the matrix; other types are not drawn.
int draw_element_transformed(const ElementNode& node, const Affine2D& m, plat::DeviceContext& dc);

}  // namespace core
