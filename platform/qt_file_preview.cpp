// The file dialogs' shared preview pieces.
#include "platform/qt_file_preview.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace plat {

void label_file_dialog(QFileDialog& dialog) {
  dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("查詢:"));
  dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("檔案名稱(&N):"));
  dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("檔案類型(&T):"));
  // Qt's dialog gives the type's label no buddy, and a label without one shows its "&" as it
  // stands: with the list as its buddy the T is its mnemonic, as the name's N is.
  if (auto* type_label = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel")))
    type_label->setBuddy(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")));
}

void add_file_dialog_column(QFileDialog& dialog, QWidget* column) {
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(column, 0, grid->columnCount(), grid->rowCount(), 1);
}

void follow_file_dialog(QFileDialog& dialog, std::function<void(const QString&)> name_changed,
                        std::function<void(const QString&)> folder_changed) {
  QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, name_changed);
  QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, std::move(folder_changed));
  // Typing a name changes no selection: the edit reports it.
  if (auto* name_edit = dialog.findChild<QLineEdit*>("fileNameEdit")) {
    QObject::connect(name_edit, &QLineEdit::textEdited, &dialog, [&dialog, name_changed](const QString& text) {
      name_changed(QFileInfo(text).isAbsolute() ? text : dialog.directory().absoluteFilePath(text));
    });
  }
}

}  // namespace plat
