// The print-format dialog's values and rules.
#include "simulator/printing/print_format.h"

#include <cstdio>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/tooling/turret_dialog.h"

namespace sim {
namespace {

// The limits match the numbers written into the refusal messages.
constexpr double kRatioMin = 1e-6;
constexpr double kRatioMax = 1000000;
constexpr double kPenWidthMax = 1000000;

std::string shown(double v) {
  char text[64];
  // Up to 15 significant digits with no trailing zeros, so 0.5 shows as "0.5" and 1.0 as "1".
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// A number within min..max, or the message that asks for one.
bool read_number(const std::string& text, double min, double max, const char* min_text, double& value) {
  double v = 0;
  // Text that does not parse and a number out of range each get their own message. value is
  // written only on success.
  if (!core::parse_dialog_number(text, v)) {
    core::show_error("請輸入一個數字");
    return false;
  }
  if (v < min || v > max) {
    core::show_error(std::string("請輸入介於 ") + min_text + " 和 1000000 之間的數字");
    return false;
  }
  value = v;
  return true;
}

}  // namespace

PrintFormatValues print_format_values(const core::EnvSettings& s) {
  PrintFormatValues v;
  // Any non-zero flag becomes 1, and any mode but 1 becomes 0, the fill mode.
  v.report_flag = s.report_flag != 0 ? 1 : 0;
  v.scale_mode = s.print_scale_mode == 1 ? 1 : 0;
  v.numerator = shown(s.ratio_numerator);
  v.denominator = shown(s.ratio_denominator);
  v.pen_width = shown(s.pen_width);
  return v;
}

bool ratio_edits_enabled(int scale_mode) { return scale_mode == 1; }

PrintFormatField apply_print_format(const PrintFormatValues& values, core::EnvSettings& s) {
  double numerator = 0, denominator = 0, pen_width = 0;
  // The fields are checked in dialog order. The first refusal returns before anything is stored,
  // so the settings stay untouched.
  if (!read_number(values.numerator, kRatioMin, kRatioMax, "0.000001", numerator)) return PrintFormatField::Numerator;
  if (!read_number(values.denominator, kRatioMin, kRatioMax, "0.000001", denominator))
    return PrintFormatField::Denominator;
  if (!read_number(values.pen_width, 0, kPenWidthMax, "0", pen_width)) return PrintFormatField::PenWidth;
  s.report_flag = values.report_flag != 0 ? 1 : 0;
  s.print_scale_mode = values.scale_mode == 1 ? 1 : 0;
  s.pen_width = pen_width;
  // Both parts of the ratio go to set_print_ratio, which derives the scale factor from them.
  core::set_print_ratio(s, numerator, denominator);
  return PrintFormatField::None;
}

}  // namespace sim
