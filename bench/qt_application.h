// The Qt application of a benchmark that drives widgets, offscreen unless told otherwise.
#pragma once
#include <QApplication>

namespace bench_support {

// Lives to the end of the process: destroyed among the other statics at exit it would outlive the
// state it refers to (the input devices it owns crash there once a widget was shown).
inline QApplication& application(const char* program) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(program), nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace bench_support
