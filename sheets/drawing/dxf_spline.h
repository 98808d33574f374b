// A DXF spline (a B-spline of any knot multiplicities, rational or not) as the cubic Bezier pieces
// the drawing keeps: exact where the spline is a polynomial of degree 3 or less, else cubic pieces
// within a tolerance of its size. Nothing here knows dxflib.
#pragma once
#include <cstddef>
#include <vector>

#include "sheets/drawing/dxf_convert.h"

namespace sheets {

// The highest degree drawn as a curve, as high as CAD programs commonly write their splines: the
// work per span grows with the square of the degree, and a file may hold millions of spans.
constexpr int kDxfMostSplineDegree = 11;
// A rational spline, or one above degree 3, is drawn in at most this many pieces per control
// point (as an arc out of round is), so that its records and the time it takes stay in proportion
// to the file.
constexpr std::size_t kDxfSplinePiecesPerControlPoint = 4;
// How far an approximated piece may stray from the curve: this many mm, or this part of the
// spline's size when that is more.
constexpr double kDxfSplineLeastTolerance = 0.01;
constexpr double kDxfSplineToleranceOfSize = 0.001;

// The spline of this degree, knot vector, control points and weights (one per control point, or
// none for all 1) as Bezier pieces on its domain, one or more per span of non-zero length; degree
// 1 pieces have their inner points on the chord. Empty when the counts do not fit, a knot falls
// behind the one before it, a value is not a number, a weight is not positive, or the degree is
// beyond kDxfMostSplineDegree.
std::vector<DxfBezier> spline_beziers(int degree, const std::vector<double>& knots,
                                      const std::vector<DxfPoint>& control, const std::vector<double>& weights);

}  // namespace sheets
