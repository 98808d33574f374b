// The drawing context: a device context together with the view transform and pen it is drawn
// with, and the view-window fits that need the device's size.
#pragma once

#include "core/geometry/view_transform.h"
#include "platform/device_context.h"

namespace core {

// The pen and colours the primitives draw with.
struct DrawState {
  plat::Color pen_colour = 0;
  double pen_width = 0.0;  // world millimetres
  plat::PenStyle pen_style = plat::PenStyle::Solid;
  plat::Color background_colour = 0xFFFFFF;  // work area
  plat::Color marker_colour = 0;
  int printer_dpi = 600;  // set when printing starts
  // A printer's pen in pixels through the view (the page's mapping: the device's own resolution),
  // rounded, instead of by printer_dpi cut to whole pixels.
  bool pen_by_view = false;
  bool no_clip = false;   // lines are drawn unclipped (fitted previews)
};

// One picture being drawn: the graphic view, a print page, a dialog preview or a thumbnail each
// has its own, so several pictures with different views can be drawn at once. The context owns
// its view and pen; the device context is not owned and must outlive the drawing.
//
// Every drawing function takes the context as its last argument, where a device context would
// otherwise go, and reads the view and pen only from it.
class DrawContext {
 public:
  // Not attached to a device yet (a view's context before its back buffer exists): attach one
  // before drawing.
  DrawContext() = default;
  explicit DrawContext(plat::DeviceContext& device) : device_(&device) {}
  DrawContext(plat::DeviceContext& device, const ViewTransform& view, const DrawState& pen)
      : view(view), pen(pen), device_(&device) {}

  bool attached() const { return device_ != nullptr; }
  plat::DeviceContext& device() const { return *device_; }
  // Draws on another surface from now on (a back buffer that was replaced), same view and pen.
  void attach(plat::DeviceContext& device) { device_ = &device; }

  ViewTransform view;
  DrawState pen;

 private:
  plat::DeviceContext* device_ = nullptr;
};

// Fits the rectangle into the device keeping its aspect, takes the device window from the
// device's clip box, centres the window on the rectangle and sets the pick tolerances. A rectangle
// with a NaN or infinite side leaves the view as it was.
void set_view_window(double x0, double y0, double x1, double y1, DrawContext& dc);
// First paint: set_view_window with the sheet window.
void init_view(DrawContext& dc);

// A printer page's mapping, as every program prints: one world unit a millimetre (25.4 / dots per
// inch a pixel), the device window the printable area less 3 pixels on every side, world (0, 0) at
// its lower left.
ViewTransform printer_page_view(const plat::DeviceCaps& caps);
// The clip of a printed page: 2 pixels in from its edges.
plat::IRect printer_page_clip(const plat::DeviceCaps& caps);

}  // namespace core
