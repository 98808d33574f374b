// Tests that drive a command opening a modal window: the window is handled once it is up, from the
// event loop the command runs.
#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace test_support {

// Runs action on the modal window the next command opens, once it is up; seen tells whether it was
// a Dialog. Any other modal window is closed.
template <class Dialog>
void when_shown(std::function<void(Dialog*)> action, bool* seen) {
  QTimer::singleShot(0, [action, seen] {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    *seen = dialog != nullptr;
    if (dialog) action(dialog);
    else if (QWidget* other = QApplication::activeModalWidget()) other->close();
  });
}

}  // namespace test_support
