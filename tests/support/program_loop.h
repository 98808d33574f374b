// A program's own event loop in a test: what closes it runs once the loop is up, and a loop that
// goes on with nothing to do is stopped by the test after a number of idle rounds, never by a clock.
#pragma once
#include <QApplication>
#include <QTimer>

#include <functional>

namespace test_support {

// What QApplication::exec answers when the test stopped a loop that went on without its window.
constexpr int kLoopLeftRunning = 99;

// The loop with `close` run once it is up: what exec returns, or kLoopLeftRunning after
// idle_rounds_allowed rounds with nothing left to do.
inline int run_loop_with(const std::function<void()>& close, int idle_rounds_allowed = 2000) {
  QTimer::singleShot(0, close);
  int idle_rounds = 0;
  QTimer guard;
  guard.setInterval(0);
  QObject::connect(&guard, &QTimer::timeout, [&idle_rounds, idle_rounds_allowed] {
    if (++idle_rounds > idle_rounds_allowed) QCoreApplication::exit(kLoopLeftRunning);
  });
  guard.start();
  return QApplication::exec();
}

}  // namespace test_support
