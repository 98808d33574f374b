// The instruction-sheet program's entry point: the Qt application object, then the program's
// start-up and loop.
#include <QApplication>

#include <string>
#include <vector>

#include "platform/files.h"
#include "sheets/app/harlen_app.h"

int main(int argc, char** argv) {
  plat::ignore_file_size_signal();
  QApplication qt(argc, argv);
  // Qt has taken its own options out of argv by now.
  const std::vector<std::string> args(argv, argv + argc);
  sheets::CHarlenApp app;
  if (!app.InitInstance(args)) return 1;
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
