// The installed frame host and the silent one used when no window is there.
#include "platform/frame.h"

namespace plat {
namespace {

class SilentFrame : public FrameHost {
 public:
  void set_prompt_text(std::string_view) override {}
  void set_status_pane(int, std::string_view) override {}
  void set_cursor_shape(int) override {}
  void set_window_title(std::string_view) override {}
  std::optional<std::string> menu_text(int) override { return std::nullopt; }
};

SilentFrame& silent_frame() {
  static SilentFrame silent;
  return silent;
}

FrameHost*& installed_frame() {
  static FrameHost* host = nullptr;
  return host;
}

}  // namespace

FrameHost& frame() {
  FrameHost* host = installed_frame();
  return host ? *host : silent_frame();
}

FrameHost* set_frame_host(FrameHost* host) {
  FrameHost* previous = installed_frame();
  installed_frame() = host;
  return previous;
}

}  // namespace plat
