// The typed-value evaluator: precedence, associativity, signs, parentheses, numbers and limits.
#include "nesting/engine/graphics/nest_expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// result is what eval_nest_expression returns, 1 when it accepts the text and 0 when it refuses
// it; value is checked only for accepted texts.
struct Case {
  const char* caption;
  std::string text;
  int result;
  double value;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Product binds tighter than sum and power tighter than product, but power groups from the left:
// 2^3^2 is (2^3)^2 = 64. A sign is taken only before the text's first number, even inside a
// parenthesis, so 1-(-2) and 2*-3 are refused. The limits are 20 nested parentheses, ten operands
// and numbers of 77 characters.
TEST(NestExpression, TableOfTexts) {
  const Case cases[] = {
      {"subtraction before multiplication", "8-2*3-1", 1, 1},
      {"mixed precedence", "1-2*3+4", 1, -1},
      {"power is left-associative", "2^3^2", 1, 64},
      {"power binds tighter than product", "2*3^2", 1, 18},
      {"division left to right", "8/4/2", 1, 1},
      {"leading minus", "-5", 1, -5},
      {"leading plus", "+5", 1, 5},
      {"sign before parenthesis", "-(2+3)", 1, -5},
      {"sign inside a first parenthesis", "(-5)*2", 1, -10},
      {"sign after an operator", "2*-3", 0, 0},
      {"sign after a first number", "1-(-2)", 0, 0},
      {"point first", ".5", 1, 0.5},
      {"point last", "5.", 1, 5},
      {"two points", "1.2.3", 0, 0},
      {"open parenthesis left", "(1+2", 0, 0},
      {"close without open", "1+2)", 0, 0},
      {"blanks", "1 + 2", 0, 0},
      {"letter", "2x", 0, 0},
      {"comma", "1,5", 0, 0},
      {"missing operand", "1+", 0, 0},
      {"operator alone", "*", 0, 0},
      {"empty parentheses", "()", 0, 0},
      {"empty text", "", 1, 0},
      {"number before parenthesis leaves two values", "2(3)", 0, 0},
      {"nested parentheses", "((1+2)*(3+4))", 1, 21},
      {"twenty nested parentheses", repeat("(", 20) + "7" + repeat(")", 20), 1, 7},
      {"twenty-one nested parentheses", repeat("(", 21) + "7" + repeat(")", 21), 0, 0},
      {"eleven operands and ten operators overflow the queue", repeat("1+", 10) + "1", 0, 0},
      {"ten operands and nine operators fit", repeat("1+", 9) + "1", 1, 10},
      {"number of 77 characters", "1" + std::string(76, '0'), 1, 1e76},
      {"number of 78 characters", "1" + std::string(77, '0'), 0, 0},
      {"embedded zero byte", std::string("1\0" "2", 3), 0, 0},
  };
  for (const Case& c : cases) {
    // -12345 marks a value the evaluator never wrote.
    double v = -12345;
    EXPECT_EQ(nest::eval_nest_expression(c.text, v), c.result) << c.caption;
    if (c.result == 1) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.caption;
    }
  }
}

// Division by zero and a fractional power of a negative base are both accepted with result 1,
// giving infinity and NaN.
TEST(NestExpression, DivisionByZeroIsNotRefused) {
  double v = 0;
  ASSERT_EQ(nest::eval_nest_expression("1/0", v), 1);
  EXPECT_TRUE(std::isinf(v));
  ASSERT_EQ(nest::eval_nest_expression("(0-1)^.5", v), 1);
  EXPECT_TRUE(std::isnan(v));
}

}  // namespace
