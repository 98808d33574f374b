// The dialogs' OK and Cancel buttons, and showing a field's range error with the focus back in it.
#include "platform/dialog_widgets.h"

#include <QPushButton>

#include "platform/ui.h"

namespace plat {

QDialogButtonBox* ok_cancel_buttons(QDialog* dialog, Qt::Orientation orientation) {
  auto* buttons = new QDialogButtonBox(orientation, dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("確認"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

bool report_field_error(const QWidget* dialog, const std::optional<FieldError>& error, const std::string& caption) {
  if (!error) return true;
  message_box(error->message, caption, Buttons::Ok, Icon::Warning);
  if (auto* edit = find_control<QLineEdit>(dialog, error->control_id)) {
    edit->setFocus();
    edit->selectAll();
  }
  return false;
}

}  // namespace plat
