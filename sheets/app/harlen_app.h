// The instruction-sheet program's application CHarlenApp: start-up in its fixed order over the Qt
// application object (registry section, handlers, the main window with its view), the first idle
// moment, and the clean-up at exit.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace plat {
class ScopedQtHandlers;
}  // namespace plat

namespace sheets {

class CMainFrame;

class CHarlenApp {
 public:
  struct Options {
    // The Qt message boxes, dialogs and event pump; tests keep their scripted ones.
    bool install_platform_handlers = true;
  };

  CHarlenApp();
  explicit CHarlenApp(Options options);
  ~CHarlenApp();
  CHarlenApp(const CHarlenApp&) = delete;
  CHarlenApp& operator=(const CHarlenApp&) = delete;

  // Needs the Qt application object. Registry section "Ostrel", the main window (whose view reads
  // the command line, settings and library), shown; the main title; the first idle moment queued.
  bool InitInstance(const std::vector<std::string>& argv);
  // The first idle moment, once: the -LNAME: open.
  void OnIdle();
  // After the message loop: the window, the look and the handlers go.
  int ExitInstance();

  CMainFrame* main_frame() const { return frame_.get(); }

 private:
  Options options_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<plat::ScopedQtHandlers> qt_handlers_;
};

}  // namespace sheets
