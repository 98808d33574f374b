// Dialog "夾具": fields to values and back.
#include "nesting/workspace/dialogs/clamp_dialog_rules.h"

#include "nesting/engine/support/text_utils.h"

#include <cmath>
#include <cstdio>

namespace nest {
namespace {

// Prints with six decimals, then trim_trailing_zeros shortens the text. A NaN or infinite value is
// printed as 0.
std::string number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", std::isfinite(value) ? value : 0.0);
  std::string out = text;
  trim_trailing_zeros(out);
  return out;
}

// Any edge outside 0..3 becomes 0, in both directions of the form.
int valid_edge(int edge) { return edge >= 0 && edge <= 3 ? edge : 0; }

}  // namespace

ClampForm clamp_form(const ClampDialogValues& values) {
  ClampForm form;
  form.width = number_text(values.width);
  form.depth = number_text(values.depth);
  form.edge = valid_edge(values.edge);
  return form;
}

// Reads into a local copy, so out changes only when both sizes pass. The width is checked first,
// so its error wins when both fields are bad.
std::optional<plat::FieldError> clamp_dialog_values(const ClampForm& form, ClampDialogValues& out) {
  ClampDialogValues v;
  if (auto e = plat::read_double_field(kIdcClampWidth, form.width, kClampSizeMin, kClampSizeMax, v.width)) return e;
  if (auto e = plat::read_double_field(kIdcClampDepth, form.depth, kClampSizeMin, kClampSizeMax, v.depth)) return e;
  v.edge = valid_edge(form.edge);
  out = v;
  return std::nullopt;
}

}  // namespace nest
