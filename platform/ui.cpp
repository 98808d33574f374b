// The installed UI handler, the silent default and the scripted recorder for tests.
#include "platform/ui.h"

#include "platform/installed_host.h"

namespace plat {
namespace {

// Picks the answer a box gets when nobody chooses, such as an OkCancel box giving IDOK. default_no
// only counts for the Yes/No kinds: a YesNoCancel box with it gives IDNO, an OkCancel box with it
// still gives IDOK.
int default_button(const MessageBoxRequest& request) {
  if (request.default_no && (request.buttons == Buttons::YesNo || request.buttons == Buttons::YesNoCancel))
    return IDNO;
  switch (request.buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
      return IDOK;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
      return IDYES;
    case Buttons::RetryCancel:
      return IDRETRY;
  }
  return IDOK;
}

// Runs without a window (command-line tools, a program before its frame exists): boxes take their
// default button, dialogs are cancelled, nothing blocks.
class SilentUi : public UiHandler {
 public:
  int message_box(const MessageBoxRequest& request) override { return default_button(request); }
  void beep(int, int) override {}
  std::optional<FileDialogResult> file_dialog(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> folder_dialog(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<Color> color_dialog(Color) override { return std::nullopt; }
  std::optional<FontChoice> font_dialog(const FontChoice&) override { return std::nullopt; }
};

// A function-local static, built on the first call of ui() or set_ui_handler, so either works
// without any set-up step.
InstalledHost<UiHandler, SilentUi>& installed_ui() {
  static InstalledHost<UiHandler, SilentUi> handler;
  return handler;
}

// Takes the front answer of a queue, or the default when the test gave none.
template <class T>
T take_front(std::vector<T>& queue, T fallback) {
  // Erasing the front shifts the rest, so answers come out in the order the test pushed them.
  if (queue.empty()) return fallback;
  T front = std::move(queue.front());
  queue.erase(queue.begin());
  return front;
}

}  // namespace

UiHandler& ui() { return installed_ui().get(); }

UiHandler* set_ui_handler(UiHandler* handler) { return installed_ui().install(handler); }

// default_no stays false here, so Yes, OK or Retry is the default button of every box made this
// way.
int message_box(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                bool system_modal) {
  MessageBoxRequest request;
  request.text = text;
  request.title = title;
  request.buttons = buttons;
  request.icon = icon;
  request.system_modal = system_modal;
  return ui().message_box(request);
}

void beep(int frequency_hz, int duration_ms) { ui().beep(frequency_hz, duration_ms); }

bool ask_before_replacing(const std::string& text, const std::string& title) {
  MessageBoxRequest request;
  request.text = text;
  request.title = title;
  request.buttons = Buttons::YesNo;
  request.icon = Icon::Warning;
  // With default_no, a handler that falls back on default_button answers IDNO, so this returns
  // false unless Yes is answered.
  request.default_no = true;
  return ui().message_box(request) == IDYES;
}

int ScriptedUi::message_box(const MessageBoxRequest& request) {
  // The request is kept before answering, so boxes also lists the boxes that got their default
  // answer.
  boxes.push_back(request);
  return take_front(box_answers, default_button(request));
}

void ScriptedUi::beep(int frequency_hz, int duration_ms) { beeps.emplace_back(frequency_hz, duration_ms); }

std::optional<FileDialogResult> ScriptedUi::file_dialog(const FileDialogRequest& request) {
  file_requests.push_back(request);
  auto answer = take_front(file_answers, std::optional<FileDialogResult>());
  // Only when the caller asked for it. An answer reports its own filter_index. A cancel takes the
  // next queued cancelled filter, and with none queued the caller's int keeps its value.
  if (request.ended_filter) {
    if (answer) *request.ended_filter = answer->filter_index;
    else if (!cancelled_filters.empty()) *request.ended_filter = take_front(cancelled_filters, 0);
  }
  return answer;
}

std::optional<std::string> ScriptedUi::folder_dialog(const std::string& title, const std::string& initial) {
  folder_requests.emplace_back(title, initial);
  return take_front(folder_answers, std::optional<std::string>());
}

std::optional<Color> ScriptedUi::color_dialog(Color initial) {
  color_requests.push_back(initial);
  return take_front(color_answers, std::optional<Color>());
}

std::optional<FontChoice> ScriptedUi::font_dialog(const FontChoice& initial) {
  font_requests.push_back(initial);
  return take_front(font_answers, std::optional<FontChoice>());
}

}  // namespace plat
