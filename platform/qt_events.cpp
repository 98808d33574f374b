// The Qt event pump for long loops, and a program's Qt handlers installed for its lifetime.
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/qt_access.h"

namespace plat {

QtEventPump::QtEventPump() { clock_.start(); }

void QtEventPump::pump_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

std::int64_t QtEventPump::now_ms() { return clock_.elapsed(); }

void QtEventPump::wait_ms(int milliseconds) {
  if (milliseconds <= 0) {
    pump_events();
    return;
  }
  // A local loop sleeps in the event dispatcher instead of spinning, and still handles input.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

namespace {

// The modal window on top, if any: the box or dialog that takes the program's input now.
QWindow* modal_window() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::modalWindow() : nullptr;
}

}  // namespace

class EscapeWatch::Filter : public QObject {
 public:
  bool pressed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A box or dialog opened while the work runs (a question, an error of the work itself) takes
    // input as any box does; Qt keeps that input from the windows behind it.
    if (opened_meanwhile()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) pressed = true;
    // The work under way is not entered again: no key, click or close reaches a window meanwhile.
    if (event->isInputEvent() || event->type() == QEvent::Close || event->type() == QEvent::Shortcut ||
        event->type() == QEvent::ShortcutOverride)
      return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  bool opened_meanwhile() const {
    QWindow* modal = modal_window();
    return modal && modal != modal_at_start_;
  }

  // A dialog the work was started from stays under the watch like the main window.
  QPointer<QWindow> modal_at_start_ = modal_window();
};

EscapeWatch::EscapeWatch() : filter_(std::make_unique<Filter>()) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter_.get());
}

EscapeWatch::~EscapeWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(filter_.get());
}

bool EscapeWatch::pressed() const { return filter_->pressed; }

ScopedQtHandlers::ScopedQtHandlers()
    : previous_ui_(set_ui_handler(&ui_)), previous_pump_(set_event_pump(&pump_)) {}

ScopedQtHandlers::~ScopedQtHandlers() {
  set_ui_handler(previous_ui_);
  set_event_pump(previous_pump_);
}

}  // namespace plat
