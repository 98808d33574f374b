// The Qt event pump for long loops.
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

}  // namespace plat
