// The Qt dialogs of the nesting commands, installed as the program's NestDialogs.
#pragma once

class QWidget;

namespace nest {

// Installs the Qt dialogs, opened over parent (the main window), for the program's lifetime.
void install_qt_nest_dialogs(QWidget* parent);

}  // namespace nest
