// Arc sweep, length and box.
#include "nesting/engine/geometry/arc_geometry.h"

#include <cmath>
#include <numbers>

#include "core/geometry/angles.h"
#include "core/geometry/extents.h"

namespace nest {

double det2(double a, double b, double c, double d) { return a * d - b * c; }

double arc_sweep(int kind, double sx, double sy, double ex, double ey, double cx, double cy) {
  const double a_e = core::angle_0_2pi(ey - cy, ex - cx);
  const double a_s = core::angle_0_2pi(sy - cy, sx - cx);
  // Clockwise travel lowers the angle, so its sweep is start minus end; counter-clockwise from
  // 350° to 10° gives 10 − 350 = −340, which the wrap below turns into 20°.
  double sweep = kind == kArcClockwise ? a_s - a_e : a_e - a_s;
  // Equal end angles, within 1e-8, are read as a full turn and never as a zero sweep.
  if (std::fabs(sweep) < 1e-8) return core::kTwoPi;
  if (sweep < 0) sweep += core::kTwoPi;
  return sweep;
}

double arc_length(int kind, double sx, double sy, double ex, double ey, double cx, double cy) {
  const double r = core::vector_length(ex - cx, ey - cy);
  if (r < 0.00001) return 0;
  return r * arc_sweep(kind, sx, sy, ex, ey, cx, cy);
}

int arc_extents(int kind, double sx, double sy, double ex, double ey, double cx, double cy, double& xmin,
                double& ymin, double& xmax, double& ymax) {
  core::ExtentsBox box;
  const core::ArcBoxResult r = core::widen_box_by_arc(kind, sx, sy, ex, ey, cx, cy, core::kArcBoxRulesKloma, box);
  xmin = box.xmin;
  ymin = box.ymin;
  xmax = box.xmax;
  ymax = box.ymax;
  // The box is copied out before the result is checked, so the caller gets it in the failure cases
  // too.
  switch (r) {
    case core::ArcBoxResult::tiny_radius: return -1;
    case core::ArcBoxResult::end_on_centre: return -2;
    default: return 1;
  }
}

}  // namespace nest
