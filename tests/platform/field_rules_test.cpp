// Typed numbers of dialog fields as the dialogs' data exchange reads them.
#include "platform/field_rules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each text is expected to read as an integer only if it is a whole number, with no hex and no
// decimal point, and as a double only if it is finite. So "inf", "nan" and the overflowing "1e999"
// give nothing, while "99999999999", refused as an int, still reads as a double.
TEST(FieldRules, TypedNumbers) {
  struct Case {
    const char* text;
    // nullopt marks a text that must be refused, such as "1.5" as an integer or "12x" by both
    // parsers.
    std::optional<int> integer;
    std::optional<double> number;
  } cases[] = {
      {"12", 12, 12.0},      {" -7 ", -7, -7.0},          {"+3", 3, 3.0},       {"1.5", std::nullopt, 1.5},
      {"1e3", std::nullopt, 1000.0},                      {"", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},                {"12x", std::nullopt, std::nullopt},
      {"99999999999", std::nullopt, 99999999999.0},      {"inf", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},                {"0x10", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},              {"-", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // Both expectations share one loop, so the trace names the failing text.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(plat::parse_int_text(c.text), c.integer);
    EXPECT_EQ(plat::parse_double_text(c.text), c.number);
  }
}

}  // namespace
