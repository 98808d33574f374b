// The nesting program's application COvrinApp: start-up in its fixed order over the Qt
// application object (handlers, registry section, command line, the engine's host, the main
// window), the first idle moment, and the clean-up at exit.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nesting/workspace/document/nest_document.h"

namespace plat {
class ScopedQtHandlers;
}  // namespace plat

namespace nest {

class CMainFrame;
class NestHost;

struct AppState {
  int first_idle_done = 0;    // 1 once the first idle moment's work has run
  std::string program_folder; // host path: the folder current at start, where the program's files live
};
AppState& app_state();

// The version the About box shows.
constexpr const char* kVersionText = "V4.3.5(2004-10-11)";

// What the frame asks of the document at the first idle moment, for a recent file and at the
// close; tests put recorders in their place.
struct DocumentCalls {
  std::function<void(const std::vector<std::string>&)> first_idle = nest::first_idle;
  std::function<void(const std::string&, plat::DeviceContext&)> open_recent = nest::open_recent_file;
  std::function<bool(bool)> close_document = nest::close_nest_document;
};

class COvrinApp {
 public:
  struct Options {
    // The Qt message boxes, dialogs and event pump; tests keep their scripted ones.
    bool install_platform_handlers = true;
    DocumentCalls document;
  };

  COvrinApp();
  explicit COvrinApp(Options options);
  ~COvrinApp();
  COvrinApp(const COvrinApp&) = delete;
  COvrinApp& operator=(const COvrinApp&) = delete;

  // Needs the Qt application object. Registry section "Ostrel", the command line, the engine's
  // host and readers, the main window (whose view loads the settings), the nesting commands; shows
  // the window and queues the first idle moment.
  bool InitInstance(const std::vector<std::string>& argv);
  // The first idle moment, once: the view's initial update, then the start-up nest.
  void OnIdle();
  // After the message loop: the window, the look and the handlers go.
  int ExitInstance();

  CMainFrame* main_frame() const { return frame_.get(); }
  const std::string& program_folder() const;
  const DocumentCalls& document() const { return options_.document; }

 private:
  Options options_;
  std::vector<std::string> argv_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<NestHost> host_;
  std::unique_ptr<plat::ScopedQtHandlers> qt_handlers_;
  NestHost* previous_host_ = nullptr;
};

}  // namespace nest
