// The Qt event pump for long loops, and a program's Qt handlers installed for its lifetime.
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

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

class EscapeWatch::Filter : public QObject {
 public:
  bool pressed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) pressed = true;
    // The work under way is not entered again: no key, click or close reaches a window meanwhile.
    if (event->isInputEvent() || event->type() == QEvent::Close || event->type() == QEvent::Shortcut ||
        event->type() == QEvent::ShortcutOverride)
      return true;
    return QObject::eventFilter(watched, event);
  }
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
