// Affine2D operations.
#include "core/geometry/affine.h"

#include <cmath>

namespace core {

// The whole matrix is replaced, so any earlier moves, turns or mirrors held in m are lost.
void matrix_identity(Affine2D& m) { m = Affine2D{1, 0, 0, 1, 0, 0}; }

void matrix_copy(Affine2D& dst, const Affine2D& src) { dst = src; }

// Only the translation column changes, so the shift comes after whatever m already does.
void matrix_translate(double dx, double dy, Affine2D& m) {
  m.e += dx;
  m.f += dy;
}

// Every column pair, translation included, is turned; this puts the rotation after m.
void matrix_rotate(double angle, Affine2D& m) {
  const double cs = std::cos(angle);
  const double sn = std::sin(angle);
  const auto turn = [&](double& x, double& y) {
    const double nx = cs * x - sn * y;
    const double ny = sn * x + cs * y;
    x = nx;
    y = ny;
  };
  turn(m.a, m.b);
  turn(m.c, m.d);
  turn(m.e, m.f);
}

// Shifting the pivot to the origin, rotating and shifting back must run in this order, and the
// pivot then maps to itself.
void matrix_rotate_about(double px, double py, double angle, Affine2D& m) {
  m.e -= px;
  m.f -= py;
  matrix_rotate(angle, m);
  m.e += px;
  m.f += py;
}

void matrix_mirror_x(Affine2D& m) {
  m.b = -m.b;
  m.d = -m.d;
  m.f = -m.f;
}

void matrix_mirror_y(Affine2D& m) {
  m.a = -m.a;
  m.c = -m.c;
  m.e = -m.e;
}

void matrix_negate(Affine2D& m) {
  m.a = -m.a;
  m.b = -m.b;
  m.c = -m.c;
  m.d = -m.d;
  m.e = -m.e;
  m.f = -m.f;
}

void matrix_mirror_point(double px, double py, Affine2D& m) {
  matrix_translate(-px, -py, m);
  matrix_negate(m);
  matrix_translate(px, py, m);
}

// The rotation angle is that of the line's direction (-b, a). The point on the line divides by the
// larger of |a| and |b|. For x - 2 = 0 (a 1, b 0, c -2), theta is pi/2 and the point is (2, 0), so
// x maps to 4 - x.
int matrix_mirror_line(double a, double b, double c, Affine2D& m) {
  if (std::fabs(a) + std::fabs(b) < 1e-6) return 0;
  const double theta = std::atan2(a, -b);
  const double px = std::fabs(b) <= std::fabs(a) ? -c / a : 0.0;
  const double py = std::fabs(b) <= std::fabs(a) ? 0.0 : -c / b;
  matrix_translate(-px, -py, m);
  matrix_rotate(-theta, m);
  matrix_mirror_x(m);
  matrix_rotate(theta, m);
  matrix_translate(px, py, m);
  return 1;
}

void matrix_multiply(Affine2D& m1, const Affine2D& m2) {
  const auto map = [&](double& x, double& y) {
    const double nx = m2.a * x + m2.c * y;
    const double ny = m2.b * x + m2.d * y;
    x = nx;
    y = ny;
  };
  map(m1.a, m1.b);
  map(m1.c, m1.d);
  map(m1.e, m1.f);
  m1.e += m2.e;
  m1.f += m2.f;
}

void matrix_apply(double x, double y, const Affine2D& m, Point2D& out) {
  out = {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

}  // namespace core
