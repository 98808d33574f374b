// Window and crossing picks of placed parts (nests): whether a nest lies inside a world rectangle
// or its outline touches it, tested on the device grid as the user sees it, with the segment and
// arc tests behind them.
#pragma once
#include <cstdint>

#include "core/geometry/geom2d.h"
#include "core/geometry/view_transform.h"
#include "nesting/engine/model/sheets.h"
#include "platform/types.h"

namespace nest {

// A pick rectangle in world units, normalised: x0 <= x1, y0 <= y1. A window dragged from right to
// left is a crossing pick.
struct PickBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool crossing = false;
};
// The two corners as the user gave them: swapped where needed, crossing when p1 lies right of p2.
PickBox pick_box(const core::Point2D& p1, const core::Point2D& p2);

// Directions of arc_meets_rect.
constexpr int kArcCwDirection = 2;
constexpr int kArcCcwDirection = 3;

// 1 when the segment touches the device rectangle (bounds included), else 0. Coordinates are held
// in 64 bits and their products in 128, so a segment far off the screen at deep zoom still clips
// right.
int segment_meets_rect(const plat::IRect& r, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
// 1 when a chord of the arc (2 clockwise, 3 counter-clockwise; equal ends a full turn) touches the
// device rectangle. The arc is walked in about one chord per two pixels of radius plus twelve, at
// least 12 and at most 360 chords.
int arc_meets_rect(const plat::IRect& r, int direction, const core::Point2D& start, const core::Point2D& end,
                   const core::Point2D& centre, const core::ViewTransform& v);
// The chord count arc_meets_rect walks an arc of the sweep and radius in.
int arc_pick_chords(double sweep, double radius, const core::ViewTransform& v);

// 1 when the nest's box lies inside the rectangle.
int nest_inside_box(const NestRecord& nest, const PickBox& box);
// 1 when a line, arc or circle of the nest touches the rectangle; points, Beziers and texts are not
// tested.
int nest_crosses_box(const NestRecord& nest, const PickBox& box, const core::ViewTransform& v);
// What a window or crossing pick takes: inside, or for a crossing pick touching.
int nest_taken_by_box(const NestRecord& nest, const PickBox& box, const core::ViewTransform& v);

}  // namespace nest
