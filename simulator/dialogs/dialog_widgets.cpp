// Showing a dialog field's range error and putting the focus back into the field.
#include "platform/ui.h"

#include "simulator/dialogs/dialog_widgets.h"

namespace sim {

bool report_field_error(const QWidget* dialog, const std::optional<FieldError>& error) {
  if (!error) return true;
  plat::message_box(error->message, "CNC模擬器", plat::Buttons::Ok, plat::Icon::Warning);
  if (auto* edit = find_control<QLineEdit>(dialog, error->control_id)) {
    edit->setFocus();
    edit->selectAll();
  }
  return false;
}

}  // namespace sim
