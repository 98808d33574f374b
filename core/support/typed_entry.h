// Typed point and value entry at the prompt line: absolute "x,y", relative "@dx,dy" or "@dx",
// polar "@d<a", each number an expression of the program's own evaluator.
#pragma once
#include <cstddef>
#include <string_view>

#include "core/geometry/geom2d.h"

namespace core {

// The program's expression evaluator: non-zero with the value when the whole text is one valid
// expression, 0 otherwise.
using ExpressionEvaluator = int (*)(std::string_view text, double& value);

// The longest part of a point text (the text between its separators) that is evaluated; a longer
// one refuses the point.
constexpr std::size_t kTypedPartMax = 79;

// 1 with the point, -1 when the text is no valid point. Relative and polar forms start from the
// reference point (the last point the command took).
int parse_typed_point(std::string_view text, const Point2D& reference, ExpressionEvaluator eval,
                      double& x, double& y);
// 1 with the value; 2 with 0.0 for an empty text (the caller's default); -1 when the evaluator
// refuses the text.
int parse_typed_value(std::string_view text, ExpressionEvaluator eval, double& value);

}  // namespace core
