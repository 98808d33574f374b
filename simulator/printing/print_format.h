// The print-format dialog's values and rules without its window: report flag, fill or ratio, the
// ratio and the pen width, checked as typed and stored in the settings.
#pragma once
#include <string>

namespace core {
struct EnvSettings;
}

namespace sim {

struct PrintFormatValues {
  int report_flag = 0;  // "材料和刀具資料報表"
  int scale_mode = -1;  // 0 fill "充滿", 1 ratio "比例"
  std::string numerator;    // the ratio's two edits, as typed
  std::string denominator;
  std::string pen_width;    // "筆寬 :" ... "MM"
  friend bool operator==(const PrintFormatValues&, const PrintFormatValues&) = default;
};

// The fields a check can refuse, for the dialog to put the caret back.
enum class PrintFormatField { None, Numerator, Denominator, PenWidth };

// The settings' values as the dialog shows them.
PrintFormatValues print_format_values(const core::EnvSettings& settings);
// The ratio edits are open to typing only in ratio mode.
bool ratio_edits_enabled(int scale_mode);
// OK: each number is checked (the ratio within 0.000001 .. 1000000, the pen width within
// 0 .. 1000000); the first refused one shows its message, nothing is stored and its field is
// returned. Otherwise the five values are stored, the scale factor derived, and None returned.
PrintFormatField apply_print_format(const PrintFormatValues& values, core::EnvSettings& settings);

}  // namespace sim
