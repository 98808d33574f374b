// In-place mapping of lines, arcs, circles and contours through an Affine2D.
#include "core/geometry/element_transform.h"

#include <cmath>

#include "core/geometry/extents.h"

namespace core {
namespace {

// The point goes through a temporary, so y is computed from the unmapped x.
void map_point(double& x, double& y, const Affine2D& m) {
  Point2D p;
  matrix_apply(x, y, m, p);
  x = p.x;
  y = p.y;
}

void map_line(LineData& d, const Affine2D& m) {
  map_point(d.x1, d.y1, m);
  map_point(d.x2, d.y2, m);
}

void map_arc(ArcData& d, const Affine2D& m) {
  map_point(d.sx, d.sy, m);
  map_point(d.ex, d.ey, m);
  map_point(d.cx, d.cy, m);
}

void map_circle(CircleData& d, const Affine2D& m) {
  // The rim point is taken before the centre is mapped, since it needs the original centre.
  // Scaling by 2 takes r 5 to 10, while a rotation keeps 5 up to rounding, so r stays. Only the x
  // direction is measured.
  double rim_x = d.cx + d.r, rim_y = d.cy;
  map_point(d.cx, d.cy, m);
  map_point(rim_x, rim_y, m);
  const double r = vector_length(rim_x - d.cx, rim_y - d.cy);
  if (std::fabs(r - d.r) > 1e-6) d.r = r;
}

}  // namespace

int transform_element(ElementNode* node, const Affine2D& matrix) {
  if (!node) return 1;
  // The switch picks by type and as<> checks the data, so a node whose data does not match its
  // type is left alone.
  switch (node->type) {
    case kElemLine:
      if (LineData* d = node->as<LineData>()) map_line(*d, matrix);
      break;
    case kElemArcCw:
    case kElemArcCcw:
      if (ArcData* d = node->as<ArcData>()) map_arc(*d, matrix);
      break;
    case kElemCircle:
      if (CircleData* d = node->as<CircleData>()) map_circle(*d, matrix);
      break;
    case kElemContour:
      if (ContourData* d = node->as<ContourData>()) transform_contour_element(*d, matrix);
      break;
    default:
      break;
  }
  return 0;
}

void transform_contour_element(ContourData& contour, const Affine2D& matrix) {
  // The extents start afresh so the box covers only this contour.
  reset_extents();
  map_point(contour.sx, contour.sy, matrix);
  extend_extents_point(contour.sx, contour.sy);
  // Each member runs from where the previous one ended, whatever start it stores.
  double px = contour.sx, py = contour.sy;
  ElementNode* m = contour.members.head;
  for (int i = 0; i < contour.members.count && m; ++i, m = m->next) {
    if (LineData* l = m->as<LineData>()) {
      map_line(*l, matrix);
      extend_extents_point(l->x1, l->y1);
      extend_extents_point(l->x2, l->y2);
      px = l->x2;
      py = l->y2;
    } else if (ArcData* a = m->as<ArcData>()) {
      map_arc(*a, matrix);
      // The arc's bounds are taken from the previous member's end, not from its mapped start, so
      // they follow the drawn path.
      extend_extents_arc(m->type, px, py, a->ex, a->ey, a->cx, a->cy);
      px = a->ex;
      py = a->ey;
    }
  }
  const ExtentsBox& box = running_extents();
  contour.xmin = box.xmin;
  contour.xmax = box.xmax;
  contour.ymin = box.ymin;
  contour.ymax = box.ymax;
}

}  // namespace core
