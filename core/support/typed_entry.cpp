// Typed point and value entry: splits a point text into its parts and evaluates each.
#include "core/support/typed_entry.h"

#include <cmath>

namespace core {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// One part of a point text through the evaluator; a part too long for the entry's buffer is
// refused rather than cut.
bool eval_part(std::string_view part, ExpressionEvaluator eval, double& value) {
  if (part.size() > kTypedPartMax) return false;
  return eval(part, value) != 0;
}

}  // namespace

int parse_typed_point(std::string_view text, const Point2D& reference, ExpressionEvaluator eval,
                      double& x, double& y) {
  if (text.empty() || text.front() != '@') {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return -1;
    double px = 0, py = 0;
    if (!eval_part(text.substr(0, comma), eval, px) || !eval_part(text.substr(comma + 1), eval, py))
      return -1;
    x = px;
    y = py;
    return 1;
  }
  const std::string_view rest = text.substr(1);
  if (const std::size_t lt = rest.find('<'); lt != std::string_view::npos) {
    double d = 0, a = 0;
    if (!eval_part(rest.substr(0, lt), eval, d) || !eval_part(rest.substr(lt + 1), eval, a))
      return -1;
    if (a > 360.0 || a < -360.0) return -1;
    x = reference.x + d * std::cos(a * kDegreesToRadians);
    y = reference.y + d * std::sin(a * kDegreesToRadians);
    return 1;
  }
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) {
    double d = 0;
    if (!eval_part(rest, eval, d)) return -1;
    x = reference.x + d;
    y = reference.y;
    return 1;
  }
  double dx = 0, dy = 0;
  if (!eval_part(rest.substr(0, comma), eval, dx) || !eval_part(rest.substr(comma + 1), eval, dy))
    return -1;
  x = reference.x + dx;
  y = reference.y + dy;
  return 1;
}

int parse_typed_value(std::string_view text, ExpressionEvaluator eval, double& value) {
  if (text.empty()) {
    value = 0.0;
    return 2;
  }
  return eval(text, value) != 0 ? 1 : -1;
}

}  // namespace core
