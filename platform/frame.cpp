// The installed frame host and the silent one used when no window is there.
#include "platform/frame.h"

#include "platform/installed_host.h"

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

InstalledHost<FrameHost, SilentFrame>& installed_frame() {
  static InstalledHost<FrameHost, SilentFrame> host;
  return host;
}

}  // namespace

FrameHost& frame() { return installed_frame().get(); }

FrameHost* set_frame_host(FrameHost* host) { return installed_frame().install(host); }

}  // namespace plat
