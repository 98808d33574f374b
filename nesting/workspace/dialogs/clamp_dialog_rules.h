// Dialog "夾具" (145) without widgets: the clamp size and edge as the controls show them, and the
// check that takes them back.
#pragma once
#include <optional>
#include <string>

#include "platform/field_rules.h"

namespace nest {

struct ClampDialogValues {
  double width = 0;  // along the edge
  double depth = 0;  // into the sheet
  int edge = 0;      // 0 左, 1 右, 2 上, 3 下
  friend bool operator==(const ClampDialogValues&, const ClampDialogValues&) = default;
};

constexpr int kIdcClampWidth = 1044;
constexpr int kIdcClampDepth = 1045;
constexpr int kIdcClampLeft = 1039;  // the edges' radio buttons 1039-1042

struct ClampForm {
  std::string width;
  std::string depth;
  int edge = 0;
};

// Sizes from 1 to 500.
constexpr double kClampSizeMin = 1;
constexpr double kClampSizeMax = 500;

ClampForm clamp_form(const ClampDialogValues& values);
// The form's values into out; the first size that is no number from 1 to 500 gives its field's
// error instead (the dialog stays open on it).
std::optional<plat::FieldError> clamp_dialog_values(const ClampForm& form, ClampDialogValues& out);

}  // namespace nest
