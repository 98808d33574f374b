// Fuzz target for the prompt line's typed entry: the bytes as a typed point and as a typed value,
// through the nesting program's evaluator.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/support/typed_entry.h"
#include "nesting/engine/graphics/nest_expression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double x = 0, y = 0, v = 0;
  core::parse_typed_point(text, {10, 20}, nest::eval_nest_expression, x, y);
  core::parse_typed_value(text, nest::eval_nest_expression, v);
  return 0;
}
