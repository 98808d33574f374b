// The nesting program's typed-value evaluator: + - * / ^ and parentheses over decimal numbers.
#pragma once
#include <cstddef>
#include <string_view>

namespace nest {

// Capacity of the postfix queue, the operator stack and the value stack.
constexpr std::size_t kExpressionStack = 20;
// The longest number (digits and point) the evaluator reads.
constexpr std::size_t kExpressionNumberMax = 77;

// 1 with the value when the text is one valid expression, 0 otherwise (value then unusable). An
// empty text is 0.0. Every operator is left-associative ("2^3^2" is 64); a sign is allowed only
// where nothing has been read yet ("-5", "(-5)", not "2*-3"). Division by zero is not refused.
int eval_nest_expression(std::string_view text, double& value);

}  // namespace nest
