// Affine2D: the 2 x 3 matrix that moves, turns, mirrors and scales hits, previews and placements.
#pragma once

#include "core/geometry/geom2d.h"

namespace core {

// x' = a x + c y + e, y' = b x + d y + f. (a, b), (c, d), (e, f) are the images of the unit
// vectors and of the origin. The operations change the matrix in place.
struct Affine2D {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

void matrix_identity(Affine2D& m);
void matrix_copy(Affine2D& dst, const Affine2D& src);
void matrix_translate(double dx, double dy, Affine2D& m);
// Rotation about the origin applied after m.
void matrix_rotate(double angle, Affine2D& m);
void matrix_rotate_about(double px, double py, double angle, Affine2D& m);
// y' = -y applied after m.
void matrix_mirror_x(Affine2D& m);
// x' = -x applied after m.
void matrix_mirror_y(Affine2D& m);
// A point mirror through the origin applied after m.
void matrix_negate(Affine2D& m);
// A point mirror through (px, py) applied after m.
void matrix_mirror_point(double px, double py, Affine2D& m);
// Mirror about the line a x + b y + c = 0 applied after m; 0 when |a| + |b| < 1e-6.
int matrix_mirror_line(double a, double b, double c, Affine2D& m);
// m1 becomes m1 followed by m2.
void matrix_multiply(Affine2D& m1, const Affine2D& m2);
void matrix_apply(double x, double y, const Affine2D& m, Point2D& out);

}  // namespace core
