// The launcher's entry point: the Qt application, the splash window, the lock and the real services.
#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/splash_window.h"
#include "platform/files.h"
#include "platform/lock_file.h"

int main(int argc, char** argv) {
  plat::ignore_file_size_signal();
  // Every argument belongs to the program started: Qt sees only the launcher's own name, so none of
  // them ("-style", "-reverse", ...) is taken out or acted on here.
  const std::vector<std::string> args(argv, argv + argc);
  char own_name[] = "launcher";
  char* qt_argv[] = {argc > 0 ? argv[0] : own_name, nullptr};
  int qt_argc = 1;
  QApplication qt(qt_argc, qt_argv);
  launcher::CSplashWnd::prepare_application();

  plat::LockFile lock(launcher::splash_lock_path(std::getenv("XDG_RUNTIME_DIR")));
  launcher::CSplashWnd splash(launcher::CSplashWnd::splash_picture());
  const int splash_ms = launcher::splash_time_ms(std::getenv(launcher::kSplashTimeVariable));

  launcher::LauncherServices services = launcher::host_services(std::cout, std::cerr);
  services.try_lock_splash = [&lock] { return lock.try_lock(); };
  services.show_splash = [&splash, splash_ms] {
    if (!splash.has_picture()) return false;
    splash.show_for(splash_ms);
    return true;
  };
  return launcher::run_launcher(args, services);
}
