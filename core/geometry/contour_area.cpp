// Contour and polygon area and centroid.
#include "core/geometry/contour_area.h"

#include <cmath>
#include <vector>

namespace core {

int contour_area_centroid(const ElementNode& contour, double& cx, double& cy) {
  const ContourData* d = contour.as<ContourData>();
  if (!d) return 0;
  constexpr int kMaxMembers = 99;  // 1 + 99 x 4 = 397 vertices
  std::vector<Point2D> v;
  v.reserve(1 + 4 * kMaxMembers);
  // The start point is the first vertex, and each member adds only its end, since it begins at the
  // previous vertex.
  v.push_back({d->sx, d->sy});
  const ElementNode* m = d->members.head;
  for (int i = 0; i < d->members.count && i < kMaxMembers && m; ++i, m = m->next) {
    if (const LineData* l = m->as<LineData>()) {
      v.push_back({l->x2, l->y2});
    } else if (const ArcData* a = m->as<ArcData>()) {
      // The arc starts at the last vertex, not at its stored start. If any midpoint fails, only
      // the end is added and the arc becomes a chord.
      const Point2D s = v.back();
      const Point2D e{a->ex, a->ey};
      const Point2D c{a->cx, a->cy};
      Point2D mid, q1, q3;
      if (arc_mid_point(m->type, s, e, c, mid) && arc_mid_point(m->type, s, mid, c, q1) &&
          arc_mid_point(m->type, mid, e, c, q3)) {
        v.push_back(q1);
        v.push_back(mid);
        v.push_back(q3);
      }
      v.push_back(e);
    }
  }
  double area = 0;
  // The centroid is only meaningful when the polygon has an area.
  if (polygon_area_centroid(v, cx, cy, area) != 0) return 0;
  return 1;
}

int polygon_area_centroid(std::span<const Point2D> vertices, double& cx, double& cy, double& area) {
  const std::size_t n = vertices.size();
  if (n < 3) return 1;
  double a2 = 0, sx = 0, sy = 0;
  // Shoelace sum over each edge from the previous vertex, wrapping at i = 0; a2 is twice the
  // signed area. A counterclockwise unit square gives a2 2, sx and sy 3, so the centroid is (0.5,
  // 0.5). Clockwise order flips every sign and leaves the centroid the same.
  for (std::size_t i = 0; i < n; ++i) {
    const Point2D& pj = vertices[i == 0 ? n - 1 : i - 1];
    const Point2D& pi = vertices[i];
    const double k = pj.x * pi.y - pj.y * pi.x;
    a2 += k;
    sx += k * (pj.x + pi.x);
    sy += k * (pi.y + pj.y);
  }
  if (a2 == 0) {
    area = 0;
    return 2;
  }
  area = std::fabs(a2 / 2);
  cx = sx / (3 * a2);
  cy = sy / (3 * a2);
  return 0;
}

}  // namespace core
