// What the programs' file dialogs with a preview column share: the dialog's captions in the
// suite's language, the column beside the dialog's own controls, and the notifications a preview
// follows.
#pragma once
#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

namespace plat {

// The captions of the look-in line and the name and type lines; the name and type captions'
// mnemonics (Alt+N, Alt+T) go to their fields.
void label_file_dialog(QFileDialog& dialog);
// Puts column to the right of the dialog's own controls, over all their rows.
void add_file_dialog_column(QFileDialog& dialog, QWidget* column);
// name_changed gets the full path of the selected name whenever it changes, a typed name included
// (a relative one taken in the folder shown); folder_changed the folder entered.
void follow_file_dialog(QFileDialog& dialog, std::function<void(const QString&)> name_changed,
                        std::function<void(const QString&)> folder_changed);

}  // namespace plat
