// DXF splines into cubic Bezier pieces.
#include "sheets/drawing/dxf_spline.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "core/geometry/bezier.h"

namespace sheets {
namespace {

// More control points than any file the reader takes can hold; the knot arithmetic stays in int.
constexpr std::size_t kMostSplinePoints = std::size_t{1} << 28;
// The points inside an approximated piece where it is held against the curve.
constexpr int kErrorSamples = 7;

// A control point in homogeneous form: x w, y w, w.
using Weighted = std::array<double, 3>;

Weighted mixed(const Weighted& a, const Weighted& b, double t) {
  const double s = 1 - t;
  return {s * a[0] + t * b[0], s * a[1] + t * b[1], s * a[2] + t * b[2]};
}

DxfPoint point_along(const DxfPoint& a, const DxfPoint& b, double t) {
  return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
}

DxfPoint unweighted(const Weighted& q) { return {q[0] / q[2], q[1] / q[2]}; }

double squared_distance(const DxfPoint& a, const DxfPoint& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

// The larger of two distances, not a number when either is not.
double worse(double e, double d) { return d > e || std::isnan(d) ? d : e; }

// A polynomial of degree 3 or less is drawn exactly.
bool drawn_exactly(int p, const std::vector<double>& w) {
  return p <= 3 && std::all_of(w.begin(), w.end(), [&](double x) { return x == w.front(); });
}

// Whether the values make a spline: counts that fit the degree, knots in order, numbers throughout,
// positive weights.
bool well_formed(int p, const std::vector<double>& U, const std::vector<DxfPoint>& P, const std::vector<double>& W) {
  // The degree and the counts come from the file: checked before they are added.
  if (p < 1 || p > kDxfMostSplineDegree || P.size() <= static_cast<std::size_t>(p) || P.size() > kMostSplinePoints ||
      U.size() != P.size() + static_cast<std::size_t>(p) + 1 || (!W.empty() && W.size() != P.size()))
    return false;
  for (std::size_t i = 0; i < U.size(); ++i)
    if (!std::isfinite(U[i]) || (i > 0 && U[i] < U[i - 1])) return false;
  if (!std::isfinite(U.back() - U.front())) return false;  // no knot difference goes beyond numbers
  for (const DxfPoint& q : P)
    if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return false;
  for (const double w : W)
    if (!std::isfinite(w) || !(w > 0)) return false;
  // Weights within the range of numbers of the largest: no point of the curve divides by zero.
  const double most = W.empty() ? 1.0 : *std::max_element(W.begin(), W.end());
  return std::all_of(W.begin(), W.end(), [&](double w) { return w / most >= DBL_MIN; });
}

// The Bezier form of the span between the knots u[p - 1] < u[p] of a degree-p spline: d holds the
// span's p + 1 control points on entry and its Bezier points on return, u the 2p knots around the
// span. The knots left of the span are blossomed into its start, then those right of it into its
// end, so that any multiplicity takes the same steps.
void span_bezier(int p, const double* u, std::vector<Weighted>& d) {
  const double a = u[p - 1], b = u[p];
  for (int r = 1; r <= p; ++r)
    for (int j = 0; j <= p - r; ++j) d[j] = mixed(d[j], d[j + 1], (a - u[j + r - 1]) / (u[j + p] - u[j + r - 1]));
  for (int r = 1; r <= p; ++r)
    for (int i = p; i >= r; --i) d[i] = mixed(d[i - 1], d[i], (b - a) / (u[i + p - r] - a));
}

// Calls visit() with the Bezier form in q of each span of non-zero length, in order.
template <class Visit>
void each_span(int p, const std::vector<double>& U, const std::vector<Weighted>& P, std::vector<Weighted>& q,
               Visit visit) {
  const int m = static_cast<int>(U.size()) - 1;
  q.resize(static_cast<std::size_t>(p) + 1);
  for (int k = p; k < m - p; ++k) {
    if (!(U[k] < U[k + 1])) continue;
    std::copy(P.begin() + (k - p), P.begin() + (k + 1), q.begin());
    span_bezier(p, &U[static_cast<std::size_t>(k - p + 1)], q);
    visit();
  }
}

// A span of a polynomial of degree 1 to 3 raised to a cubic (the weights are all 1).
DxfBezier raised_to_cubic(int p, const std::vector<Weighted>& q) {
  const DxfPoint q0 = {q[0][0], q[0][1]}, q1 = {q[1][0], q[1][1]};
  if (p == 1) return {q0, point_along(q0, q1, 1.0 / 3), point_along(q0, q1, 2.0 / 3), q1};
  const DxfPoint q2 = {q[2][0], q[2][1]};
  if (p == 2) return {q0, point_along(q0, q1, 2.0 / 3), point_along(q2, q1, 2.0 / 3), q2};
  return {q0, q1, q2, {q[3][0], q[3][1]}};
}

struct CurvePoint {
  DxfPoint at, tangent;  // the tangent by the span's parameter
};

// One span as a rational Bezier curve of its parameter 0 to 1.
class SpanCurve {
 public:
  explicit SpanCurve(const std::vector<Weighted>& q) : q_(q) {}

  CurvePoint at(double s) const {
    std::array<Weighted, kDxfMostSplineDegree + 1> work;
    const std::size_t p = q_.size() - 1;
    std::copy(q_.begin(), q_.end(), work.begin());
    for (std::size_t level = p; level > 1; --level)
      for (std::size_t i = 0; i < level; ++i) work[i] = mixed(work[i], work[i + 1], s);
    const Weighted h = mixed(work[0], work[1], s);
    const double n = static_cast<double>(p);
    const Weighted d = {n * (work[1][0] - work[0][0]), n * (work[1][1] - work[0][1]), n * (work[1][2] - work[0][2])};
    const DxfPoint c = unweighted(h);
    return {c, {(d[0] - d[2] * c[0]) / h[2], (d[1] - d[2] * c[1]) / h[2]}};
  }

 private:
  const std::vector<Weighted>& q_;
};

struct SplinePiece {
  double s0, s1;
  CurvePoint a, b;
  DxfBezier cubic;
  double error;  // the square of the farthest it strays from the curve at the samples
};

// The cubic through the piece's ends with the curve's tangents there, or its chord unless the cubic
// keeps closer to the curve (tangents beyond measure, where a weight near zero bends it sharply).
SplinePiece fit_piece(const SpanCurve& curve, double s0, double s1, const CurvePoint& a, const CurvePoint& b) {
  const double h = (s1 - s0) / 3;
  const DxfBezier hermite = {a.at,
                             {a.at[0] + h * a.tangent[0], a.at[1] + h * a.tangent[1]},
                             {b.at[0] - h * b.tangent[0], b.at[1] - h * b.tangent[1]},
                             b.at};
  double off_hermite = 0, off_chord = 0;
  for (int k = 1; k <= kErrorSamples; ++k) {
    const double t = static_cast<double>(k) / (kErrorSamples + 1);
    const DxfPoint c = curve.at(s0 + (s1 - s0) * t).at;
    const DxfPoint on_hermite = core::bezier_point(hermite.p0, hermite.p1, hermite.p2, hermite.p3, t);
    const DxfPoint on_chord = point_along(a.at, b.at, t);
    off_hermite = worse(off_hermite, squared_distance(on_hermite, c));
    off_chord = worse(off_chord, squared_distance(on_chord, c));
  }
  if (off_hermite < off_chord) return {s0, s1, a, b, hermite, off_hermite};
  return {s0, s1, a, b, {a.at, point_along(a.at, b.at, 1.0 / 3), point_along(a.at, b.at, 2.0 / 3), b.at}, off_chord};
}

// The span's pieces, each halved round by round while it strays beyond the tolerance and the span
// may have more.
void approximate_span(const SpanCurve& curve, double tolerance, std::size_t allowed, std::vector<SplinePiece>& pieces,
                      std::vector<SplinePiece>& next) {
  pieces.assign(1, fit_piece(curve, 0, 1, curve.at(0), curve.at(1)));
  for (bool halved = true; halved && pieces.size() < allowed;) {
    halved = false;
    next.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const SplinePiece& c = pieces[i];
      const double mid = (c.s0 + c.s1) / 2;
      const std::size_t after = pieces.size() - i - 1;
      if (c.error <= tolerance * tolerance || next.size() + 2 + after > allowed || !(c.s0 < mid && mid < c.s1)) {
        next.push_back(c);
        continue;
      }
      const CurvePoint m = curve.at(mid);
      next.push_back(fit_piece(curve, c.s0, mid, c.a, m));
      next.push_back(fit_piece(curve, mid, c.s1, m, c.b));
      halved = true;
    }
    pieces.swap(next);
  }
}

// A rational spline, or one above degree 3, as cubic pieces within the tolerance of its size (the
// box of its spans' ends, which lie on the curve), each span taking its share of what is left of
// the pieces allowed.
void approximate(int p, const std::vector<double>& U, const std::vector<Weighted>& P, std::vector<DxfBezier>& out) {
  std::vector<Weighted> q;
  double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  std::size_t spans = 0;
  each_span(p, U, P, q, [&] {
    for (const DxfPoint& e : {unweighted(q.front()), unweighted(q.back())}) {
      box[0] = std::min(box[0], e[0]);
      box[1] = std::min(box[1], e[1]);
      box[2] = std::max(box[2], e[0]);
      box[3] = std::max(box[3], e[1]);
    }
    ++spans;
  });
  if (spans == 0) return;
  const double tolerance =
      std::max(kDxfSplineLeastTolerance, kDxfSplineToleranceOfSize * std::max(box[2] - box[0], box[3] - box[1]));
  std::size_t left = kDxfSplinePiecesPerControlPoint * P.size();
  SpanCurve curve(q);
  std::vector<SplinePiece> pieces, next;
  each_span(p, U, P, q, [&] {
    approximate_span(curve, tolerance, left / spans, pieces, next);
    for (const SplinePiece& piece : pieces) out.push_back(piece.cubic);
    left -= pieces.size();
    --spans;
  });
}

}  // namespace

std::vector<DxfBezier> spline_beziers(int p, const std::vector<double>& U, const std::vector<DxfPoint>& P,
                                      const std::vector<double>& W) {
  std::vector<DxfBezier> out;
  if (!well_formed(p, U, P, W)) return out;
  // Homogeneous points with the largest weight 1: a weight of any size keeps them in range.
  const double most = W.empty() ? 1.0 : *std::max_element(W.begin(), W.end());
  std::vector<Weighted> points(P.size());
  for (std::size_t i = 0; i < P.size(); ++i) {
    const double w = W.empty() ? 1.0 : W[i] / most;
    points[i] = {P[i][0] * w, P[i][1] * w, w};
  }
  if (drawn_exactly(p, W)) {
    std::vector<Weighted> q;
    each_span(p, U, points, q, [&] { out.push_back(raised_to_cubic(p, q)); });
  } else {
    approximate(p, U, points, out);
  }
  return out;
}

}  // namespace sheets
