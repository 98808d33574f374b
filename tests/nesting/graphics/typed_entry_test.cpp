// Typed points and values through the nesting program's evaluator.
#include "core/support/typed_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "nesting/engine/graphics/nest_expression.h"

namespace {

struct PointCase {
  const char* caption;
  std::string text;
  int result;
  double x, y;
};

TEST(TypedEntry, Points) {
  // The last point (100, 50) is the base for relative and polar entries: "@10,-5" gives 100+10,
  // 50-5 = 110, 45, and "@10<90" gives 100 + 10·cos 90° = 100 and 50 + 10·sin 90° = 60.
  const core::Point2D last{100, 50};
  const PointCase cases[] = {
      {"absolute", "10,20", 1, 10, 20},
      {"absolute expressions", "2*5,(1+1)*10", 1, 10, 20},
      {"absolute without comma", "10", -1, 0, 0},
      {"absolute, three numbers", "1,2,3", -1, 0, 0},
      {"absolute, bad X", "1x,2", -1, 0, 0},
      {"at sign later is still absolute", "5,@3", -1, 0, 0},
      {"angle mark later is still absolute", "5,3<4", -1, 0, 0},
      {"relative", "@10,-5", 1, 110, 45},
      {"relative along X only", "@10", 1, 110, 50},
      {"relative, bad part", "@10,a", -1, 0, 0},
      {"polar 90 degrees", "@10<90", 1, 100, 60},
      {"polar 360 accepted", "@10<360", 1, 110, 50},
      {"polar -360 accepted", "@10<-360", 1, 110, 50},
      {"polar 361 refused", "@10<361", -1, 0, 0},
      {"polar -361 refused", "@10<-361", -1, 0, 0},
      {"polar angle expression", "@2*5<45*2", 1, 100, 60},
      {"empty text is no point", "", -1, 0, 0},
  };
  for (const PointCase& c : cases) {
    // Starting at -1 means a success that never writes x or y fails its check, unless the expected
    // value is -1.
    double x = -1, y = -1;
    EXPECT_EQ(core::parse_typed_point(c.text, last, nest::eval_nest_expression, x, y), c.result)
        << c.caption;
    if (c.result == 1) {
      EXPECT_NEAR(x, c.x, 1e-9) << c.caption;
      EXPECT_NEAR(y, c.y, 1e-9) << c.caption;
    }
  }
}

// A part of a point text holds at most 79 bytes; a longer one is refused, never cut. The parts
// below are valid expressions (the evaluator reads numbers of up to 77 characters), so only their
// length decides.
TEST(TypedEntry, PartLongerThan79BytesIsRefused) {
  // "(1" plus 76 zeros plus ")" is 79 bytes and evaluates to 1e76. A unary "+" makes the same
  // value in 80 bytes. The angle parts are built the same way and evaluate to 5.
  const std::string part79 = "(1" + std::string(76, '0') + ")";
  const std::string part80 = "+" + part79;
  const std::string angle79 = "(" + std::string(76, '0') + "5)";
  const std::string angle80 = "+" + angle79;
  ASSERT_EQ(part79.size(), 79u);
  ASSERT_EQ(angle79.size(), 79u);
  double v = 0;
  // The 80-byte part is a valid value on its own, so any refusal below comes from the per-part
  // length limit and not from the expression.
  ASSERT_EQ(core::parse_typed_value(part80, nest::eval_nest_expression, v), 1);
  EXPECT_DOUBLE_EQ(v, 1e76);

  const struct {
    std::string text;
    int result;
  } cases[] = {
      {part79 + ",2", 1},        {part80 + ",2", -1},       {"2," + part79, 1},
      {"2," + part80, -1},       {"@" + part79, 1},         {"@" + part80, -1},
      {"@" + part79 + ",1", 1},  {"@1," + part80, -1},      {"@" + part80 + "<5", -1},
      {"@1<" + angle79, 1},      {"@1<" + angle80, -1},
  };
  for (const auto& c : cases) {
    double x = 0, y = 0;
    // The base point is default-constructed because only the return code is checked here.
    EXPECT_EQ(core::parse_typed_point(c.text, {}, nest::eval_nest_expression, x, y), c.result)
        << c.text.size() << " bytes: " << c.text.substr(0, 6);
  }
}

TEST(TypedEntry, Values) {
  struct Case {
    const char* text;
    int result;
    double value;
  } cases[] = {{"", 2, 0.0}, {"10", 1, 10}, {"2^3^2", 1, 64}, {"10,20", -1, 0}, {"2*-3", -1, 0}};
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(core::parse_typed_value(c.text, nest::eval_nest_expression, v), c.result) << c.text;
    if (c.result != -1) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
