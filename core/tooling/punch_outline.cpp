// Punch outlines of the shape codes 2-9 as edges in punch coordinates.
#include "core/tooling/punch_outline.h"

#include <initializer_list>

#include "core/geometry/elements.h"
#include "core/tooling/tool_data.h"

namespace core {
namespace {

class OutlineBuilder {
 public:
  explicit OutlineBuilder(PunchOutline& out) : out_(out) { out_.count = 0; }
  void line(const Point2D& s, const Point2D& e) { add({kElemLine, s, e, {}}); }
  void arc(int type, const Point2D& s, const Point2D& e, const Point2D& c) { add({type, s, e, c}); }
  // Lines through the points in order, closing back to the first.
  void polygon(std::initializer_list<Point2D> points) {
    const Point2D* p = points.begin();
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) line(p[i], p[(i + 1) % n]);
  }

 private:
  void add(const PunchEdge& edge) {
    if (out_.count < static_cast<int>(out_.edges.size())) out_.edges[static_cast<std::size_t>(out_.count++)] = edge;
  }
  PunchOutline& out_;
};

// Where a horizontal flat y = fy cuts the circle of radius r about the origin: the two points,
// smaller x first; false when it misses or only touches.
bool flat_points(double fy, double r, Point2D& left, Point2D& right) {
  Point2D p1, p2;
  if (intersect_line_circle(0, 1, -fy, 0, 0, r, p1, p2) != 2) return false;
  left = p1.x <= p2.x ? p1 : p2;
  right = p1.x <= p2.x ? p2 : p1;
  return true;
}

}  // namespace

bool build_punch_outline(int shape_code, double length, double width, double radius, PunchOutline& out) {
  out.count = 0;
  const double hx = length / 2, hy = width / 2, r = radius;
  OutlineBuilder o(out);
  switch (shape_code) {
    case kShapeSQ:
      o.polygon({{-hx, -hx}, {hx, -hx}, {hx, hx}, {-hx, hx}});
      return true;
    case kShapeSD: {
      // One flat, `width` above the bottom of the circle.
      Point2D p1, p2;
      if (!flat_points(width - hx, hx, p1, p2)) return false;
      o.line(p1, p2);
      o.arc(kElemArcCw, p2, p1, {0, 0});
      return true;
    }
    case kShapeDD: {
      Point2D t1, t2, b1, b2;
      if (!flat_points(hy, hx, t1, t2) || !flat_points(-hy, hx, b1, b2)) return false;
      o.arc(kElemArcCcw, t1, b1, {0, 0});
      o.line(b1, b2);
      o.arc(kElemArcCcw, b2, t2, {0, 0});
      o.line(t2, t1);
      return true;
    }
    case kShapeRE:
      o.polygon({{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}});
      return true;
    case kShapeRR:
      o.arc(kElemArcCcw, {-hx, -hy + r}, {-hx + r, -hy}, {-hx + r, -hy + r});
      o.line({-hx + r, -hy}, {hx - r, -hy});
      o.arc(kElemArcCcw, {hx - r, -hy}, {hx, -hy + r}, {hx - r, -hy + r});
      o.line({hx, -hy + r}, {hx, hy - r});
      o.arc(kElemArcCcw, {hx, hy - r}, {hx - r, hy}, {hx - r, hy - r});
      o.line({hx - r, hy}, {-hx + r, hy});
      o.arc(kElemArcCcw, {-hx + r, hy}, {-hx, hy - r}, {-hx + r, hy - r});
      o.line({-hx, hy - r}, {-hx, -hy + r});
      return true;
    case kShapeOB: {
      // A slot: two half circles whose diameter is the shorter size on the ends of a straight
      // middle along the longer one. Tools give either size as the longer: a width larger than the
      // length puts the slot along Y.
      if (hx >= hy) {
        const Point2D a{hy - hx, -hy}, b{hx - hy, -hy}, c{hx - hy, hy}, d{hy - hx, hy};
        o.line(a, b);
        o.arc(kElemArcCcw, b, c, {hx - hy, 0});
        o.line(c, d);
        o.arc(kElemArcCcw, d, a, {hy - hx, 0});
      } else {
        const Point2D a{hx, hx - hy}, b{hx, hy - hx}, c{-hx, hy - hx}, d{-hx, hx - hy};
        o.line(a, b);
        o.arc(kElemArcCcw, b, c, {0, hy - hx});
        o.line(c, d);
        o.arc(kElemArcCcw, d, a, {0, hx - hy});
      }
      return true;
    }
    case kShapeTR:
      o.polygon({{-hx, -hy}, {hx, 0}, {-hx, hy}});
      return true;
    case kShapeCR:
      // A rectangle with its corners cut by arcs about the corners themselves.
      o.arc(kElemArcCw, {-hx, -hy + r}, {-hx + r, -hy}, {-hx, -hy});
      o.line({-hx + r, -hy}, {hx - r, -hy});
      o.arc(kElemArcCw, {hx - r, -hy}, {hx, -hy + r}, {hx, -hy});
      o.line({hx, -hy + r}, {hx, hy - r});
      o.arc(kElemArcCw, {hx, hy - r}, {hx - r, hy}, {hx, hy});
      o.line({hx - r, hy}, {-hx + r, hy});
      o.arc(kElemArcCw, {-hx + r, hy}, {-hx, hy - r}, {-hx, hy});
      o.line({-hx, hy - r}, {-hx, -hy + r});
      return true;
    default:
      return false;
  }
}

}  // namespace core
