// The Qt application of the fuzz targets that draw or edit text: one offscreen application for the
// life of the process, made before the first input.
#pragma once
#include <QApplication>

#include <cstdlib>

// Fontconfig keeps each fallback font it looks up (a new character brings a new one) where no
// pointer reaches it; the leak checker would blame that on the input. Nothing of ours is hidden:
// only allocations made inside fontconfig itself are passed over.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzz_support {

inline void make_offscreen_app() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
  (void)app;
}

}  // namespace fuzz_support
