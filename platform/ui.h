// Message boxes, beeps and the common dialogs, through one replaceable handler: the programs install
// the Qt one, tests install a ScriptedUi that answers as the test says and never blocks.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace plat {

// Box results keep the values the suite's code compares against.
enum BoxResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Error, Warning, Information, Question };

struct MessageBoxRequest {
  std::string text;   // UTF-8
  std::string title;  // UTF-8
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  bool system_modal = false;
  // Yes would replace what another program, window or document wrote: No is the default button,
  // and Enter, Esc and the box's close all answer No.
  bool default_no = false;
};

struct FileFilter {
  std::string name;      // "NC files (*.cnc)"
  std::string patterns;  // "*.cnc;*.nc"
};

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::vector<FileFilter> filters;
  int filter_index = 0;        // 0-based
  std::string initial_dir;     // host path
  std::string initial_name;
  std::string default_ext;     // without the dot
  bool overwrite_prompt = true;
  // Where the dialog reports the filter (0-based) it ended with, whether OK or Cancel closed it.
  int* ended_filter = nullptr;
};

struct FileDialogResult {
  std::string path;            // host path
  int filter_index = 0;
};

struct FontChoice {
  std::string face;
  int point_tenths = 100;      // size in tenths of a point
  int weight = 400;
  bool italic = false;
  Color color = 0;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

class UiHandler {
 public:
  virtual ~UiHandler() = default;
  virtual int message_box(const MessageBoxRequest& request) = 0;
  virtual void beep(int frequency_hz, int duration_ms) = 0;
  virtual std::optional<FileDialogResult> file_dialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> folder_dialog(const std::string& title, const std::string& initial) = 0;
  virtual std::optional<Color> color_dialog(Color initial) = 0;
  virtual std::optional<FontChoice> font_dialog(const FontChoice& initial) = 0;
};

// The installed handler; without one, a silent handler answers every box with its first button.
UiHandler& ui();
// Installs a handler (not owned); nullptr goes back to the silent one. Returns the previous one.
UiHandler* set_ui_handler(UiHandler* handler);

int message_box(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                bool system_modal = false);
void beep(int frequency_hz, int duration_ms);

// A Yes/No warning before something replaces a file that another program, window or document wrote:
// true only when Yes is chosen; Enter, Esc and the box's close keep the file.
bool ask_before_replacing(const std::string& text, const std::string& title);

// Records every box, beep and dialog, and answers from queues the test fills; an empty queue gives
// the default answer (a box's default button, a cancelled dialog).
class ScriptedUi : public UiHandler {
 public:
  std::vector<MessageBoxRequest> boxes;
  std::vector<std::pair<int, int>> beeps;       // (frequency, duration)
  std::vector<FileDialogRequest> file_requests;
  std::vector<std::pair<std::string, std::string>> folder_requests;  // (title, initial folder)
  std::vector<Color> color_requests;            // initial colour of each colour dialog
  std::vector<FontChoice> font_requests;        // initial choice of each font dialog

  std::vector<int> box_answers;                 // consumed front to back
  std::vector<std::optional<FileDialogResult>> file_answers;
  std::vector<int> cancelled_filters;           // filter a cancelled file dialog ended with
  std::vector<std::optional<std::string>> folder_answers;
  std::vector<std::optional<Color>> color_answers;
  std::vector<std::optional<FontChoice>> font_answers;

  int message_box(const MessageBoxRequest& request) override;
  void beep(int frequency_hz, int duration_ms) override;
  std::optional<FileDialogResult> file_dialog(const FileDialogRequest& request) override;
  std::optional<std::string> folder_dialog(const std::string& title, const std::string& initial) override;
  std::optional<Color> color_dialog(Color initial) override;
  std::optional<FontChoice> font_dialog(const FontChoice& initial) override;
};

// Installs a ScriptedUi for the lifetime of a test scope.
class ScopedScriptedUi : public ScriptedUi {
 public:
  ScopedScriptedUi() : previous_(set_ui_handler(this)) {}
  ~ScopedScriptedUi() override { set_ui_handler(previous_); }
  ScopedScriptedUi(const ScopedScriptedUi&) = delete;
  ScopedScriptedUi& operator=(const ScopedScriptedUi&) = delete;

 private:
  UiHandler* previous_;
};

}  // namespace plat
