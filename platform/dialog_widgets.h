// Small Qt helpers the programs' dialogs share: control ids on widgets (so the frame and tests
// find a control by the id the program has always used), the OK and Cancel buttons, and showing a
// field's range error.
#pragma once
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

#include "platform/field_rules.h"

namespace plat {

inline QString control_name(int control_id) { return QStringLiteral("ctl%1").arg(control_id); }

inline void set_control_id(QWidget* widget, int control_id) { widget->setObjectName(control_name(control_id)); }

template <class T>
T* find_control(const QWidget* dialog, int control_id) {
  return dialog->findChild<T*>(control_name(control_id));
}

inline QString qs(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string to_utf8(const QString& text) { return text.toStdString(); }

// The dialog's 確認 (the default button, named "ok") and 取消 ("cancel") buttons, wired to accept
// and reject; the caller places the box.
QDialogButtonBox* ok_cancel_buttons(QDialog* dialog, Qt::Orientation orientation = Qt::Horizontal);

// The range message in a box over the dialog, under the program's caption, then the field gets the
// focus with its text selected, as the dialogs' data exchange has always done. False when there was
// an error.
bool report_field_error(const QWidget* dialog, const std::optional<FieldError>& error, const std::string& caption);

}  // namespace plat
