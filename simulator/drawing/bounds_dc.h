// A device context that draws nothing and keeps the box of every pixel drawing would reach: the
// extents of what a path or a node draws.
#pragma once
#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device_context.h"

namespace sim {

// Draw into it, then read box(). empty() says whether any point was added, since box() is {0, 0,
// 0, 0} until then. Only the points passed to drawing calls count: pen width, text size and the
// clip never change the box.
class BoundsDC : public plat::DeviceContext {
 public:
  // The clip is only what clip_box() reports; drawing calls outside it are still counted.
  BoundsDC(const plat::IRect& clip, const plat::DeviceCaps& caps) : clip_(clip), caps_(caps) {}

  bool empty() const { return !any_; }
  plat::IRect box() const { return {left_, top_, right_, bottom_}; }

  plat::Pen select_pen(const plat::Pen& pen) override { return std::exchange(pen_, pen); }
  plat::Brush select_brush(const plat::Brush& brush) override { return std::exchange(brush_, brush); }
  plat::RasterMode set_raster_mode(plat::RasterMode mode) override { return std::exchange(mode_, mode); }
  plat::Pen pen() const override { return pen_; }
  plat::Brush brush() const override { return brush_; }
  plat::RasterMode raster_mode() const override { return mode_; }
  // A move adds nothing by itself; a following line_to counts the start point, so a lone move_to
  // leaves the box as it was.
  void move_to(int x, int y) override { pos_ = {x, y}; }
  void line_to(int x, int y) override {
    add(pos_.x, pos_.y);
    add(x, y);
    pos_ = {x, y};
  }
  plat::IPoint current_position() const override { return pos_; }
  // Only the vertices count; an empty span adds nothing.
  void polyline(std::span<const plat::IPoint> points) override {
    for (const auto& p : points) add(p.x, p.y);
  }
  void polygon(std::span<const plat::IPoint> points) override {
    for (const auto& p : points) add(p.x, p.y);
  }
  void rectangle(const plat::IRect& r) override {
    add(r.left, r.top);
    add(r.right, r.bottom);
  }
  // An ellipse counts the two corners of its rectangle, so its box is that rectangle.
  void ellipse(const plat::IRect& r) override {
    add(r.left, r.top);
    add(r.right, r.bottom);
  }
  void fill_rect(const plat::IRect& r, plat::Color) override {
    add(r.left, r.top);
    add(r.right, r.bottom);
  }
  void set_pixel(int x, int y, plat::Color) override { add(x, y); }
  // Text adds only its reference point, but callers still restore the state they changed.
  plat::Font set_font(const plat::Font& font) override { return std::exchange(font_, font); }
  plat::Color set_text_color(plat::Color color) override { return std::exchange(text_color_, color); }
  int set_text_align(int align) override { return std::exchange(text_align_, align); }
  plat::Font font() const override { return font_; }
  plat::Color text_color() const override { return text_color_; }
  int text_align() const override { return text_align_; }
  void text_out(int x, int y, std::string_view) override { add(x, y); }
  // A zero extent means callers that align text by its size see no offset, and only the reference
  // point enters the box.
  plat::IPoint text_extent(std::string_view) override { return {0, 0}; }
  plat::IRect clip_box() const override { return clip_; }
  // The box stays that of every pixel drawing would reach: a clip only narrows clip_box.
  void begin_clip(const plat::IRect& box) override {
    clips_.push_back(clip_);
    clip_ = plat::intersect(box, clip_);
  }
  // An end_clip without a matching begin_clip leaves the clip as it is.
  void end_clip() override {
    if (clips_.empty()) return;
    clip_ = clips_.back();
    clips_.pop_back();
  }
  plat::DeviceCaps caps() const override { return caps_; }

 private:
  // The first point sets all four sides; after that each side only moves outward. Example: (5,2)
  // then (1,7) give left 1, top 2, right 5, bottom 7.
  void add(int x, int y) {
    if (!any_) {
      left_ = right_ = x;
      top_ = bottom_ = y;
      any_ = true;
      return;
    }
    left_ = std::min(left_, x);
    right_ = std::max(right_, x);
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y);
  }

  plat::IRect clip_;
  std::vector<plat::IRect> clips_;
  plat::DeviceCaps caps_;
  plat::Pen pen_;
  plat::Brush brush_;
  plat::RasterMode mode_ = plat::RasterMode::Copy;
  plat::IPoint pos_;
  plat::Font font_;
  plat::Color text_color_ = 0;
  int text_align_ = 0;
  bool any_ = false;
  // These sides mean something only once any_ is true.
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace sim
