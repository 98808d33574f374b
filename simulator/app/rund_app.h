// The application CRundApp: start-up in its fixed order over the Qt application object, the first
// idle moment, File Open with the NC file dialog, the About box and the clean-up at exit.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace core {
class ProgramHooks;
}
namespace plat {
class ScopedQtHandlers;
}  // namespace plat

namespace sim {

class CMainFrame;

// The registry section of the program, as QSettings organisation and application.
constexpr const char* kRegistryCompany = "Tovik";
constexpr const char* kRegistryProgram = "Rund20";

struct AppState {
  int started = 0;  // 1 from the first idle moment on
};
AppState& app_state();

class CRundApp {
 public:
  struct Options {
    // The Qt message boxes, dialogs and event pump; tests keep their scripted ones.
    bool install_platform_handlers = true;
  };

  CRundApp();
  explicit CRundApp(Options options);
  ~CRundApp();
  CRundApp(const CRundApp&) = delete;
  CRundApp& operator=(const CRundApp&) = delete;

  // Needs the Qt application object. Reads "rund.mnu", sets the registry section, creates the main
  // window (whose graphic view loads the data), shows it and queues the first idle moment.
  bool InitInstance(const std::vector<std::string>& argv);
  // After the message loop: the window and the handlers go.
  int ExitInstance();
  // The first idle moment: the started flag, the first-paint work, a program named as a plain
  // argument opened; later calls do nothing.
  void OnIdle();

  CMainFrame* main_frame() const { return frame_.get(); }

  // 57601: ends a running simulation with a beep and stops; else the NC file dialog, then the
  // program is opened (after the save prompt) and its folder becomes the data folder.
  void OnFileOpen();
  // 57664: the About box.
  void OnAppAbout();
  // The NC file dialog: five filters, the remembered filter (1..4, anything else 1) with its
  // extension, the data folder. The filter it ended with is remembered. 1 for OK with a path.
  int PromptNcFileName(std::string& path, const std::string& title, bool open);
  // The switches of the argument list at the first paint (-W, -LNAME:, -C).
  void ProcessSwitches();
  // Switches the look: 0 XP, 1 colour gradient, 2 grey rounded, 3 the bitmap "Image.bmp"; a
  // negative style only beeps.
  void SetVisualStyle(int style);
  // 32829: the appearance dialog.
  void RunAppearanceDialog();

 private:
  void open_shell_file();

  Options options_;
  std::vector<std::string> argv_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<plat::ScopedQtHandlers> qt_handlers_;
  std::unique_ptr<core::ProgramHooks> hooks_;
};

}  // namespace sim
