// Dialog "開始執行": fields to values and back.
#include "nesting/workspace/dialogs/nest_start_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "nesting/engine/support/text_utils.h"
#include "nesting/workspace/framework/command_texts.h"
#include "platform/ui.h"

namespace nest {
namespace {
// Warning shown by nest_start_values in a message box, under the program's title, when the time
// limit edit does not parse as a finite number.
constexpr const char* kNumberText = "請輸入數值。";
}

// Any mode or start_sheet other than 1 shows as the first radio button (0), so a stray value such
// as 2 still leaves one button of each group checked.
NestStartForm nest_start_form(const NestStartValues& values) {
  NestStartForm form;
  form.mode = values.mode == 1 ? 1 : 0;
  form.start_sheet = values.start_sheet == 1 ? 1 : 0;
  char text[64];
  // A NaN or infinite limit is shown as 0, since that text would fail the finite check when it is
  // read back; a finite limit is printed with six decimals, for example 2.5 as "2.500000", before
  // trim_trailing_zeros.
  std::snprintf(text, sizeof text, "%.6f", std::isfinite(values.time_limit) ? values.time_limit : 0.0);
  form.time_limit = text;
  trim_trailing_zeros(form.time_limit);
  form.show_progress = values.show_progress != 0;
  return form;
}

std::optional<NestStartValues> nest_start_values(const NestStartForm& form) {
  // Only spaces and tabs are trimmed at both ends; an all-blank edit gives an empty text, which is
  // rejected below.
  const std::size_t first = form.time_limit.find_first_not_of(" \t");
  const std::size_t last = form.time_limit.find_last_not_of(" \t");
  const std::string text = first == std::string::npos ? std::string{} : form.time_limit.substr(first, last - first + 1);
  char* end = nullptr;
  const double minutes = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
  // strtod must use up the whole trimmed text: "5 min" stops at the space and is rejected, "" is
  // rejected, and "inf" parses but fails isfinite; on any of these the box is shown and the dialog
  // gets nullopt.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(minutes)) {
    plat::message_box(kNumberText, document_names().app_title, plat::Buttons::Ok, plat::Icon::Warning);
    return std::nullopt;
  }
  NestStartValues values;
  // mode and start_sheet are passed on as the form holds them, without the 0/1 folding that
  // nest_start_form applies.
  values.mode = form.mode;
  values.start_sheet = form.start_sheet;
  values.time_limit = minutes;
  values.show_progress = form.show_progress ? 1 : 0;
  return values;
}

}  // namespace nest
