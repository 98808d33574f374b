// The Qt event pump for long loops, and a program's Qt handlers installed for its lifetime.
#include <QCoreApplication>
#include <QEventLoop>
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

ScopedQtHandlers::ScopedQtHandlers()
    : previous_ui_(set_ui_handler(&ui_)), previous_pump_(set_event_pump(&pump_)) {}

ScopedQtHandlers::~ScopedQtHandlers() {
  set_ui_handler(previous_ui_);
  set_event_pump(previous_pump_);
}

}  // namespace plat
