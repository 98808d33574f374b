// The transparent view commands: the zoom to a window given by two corners, and the previous view.
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;

enum ZoomWindowStep : int { kZoomFirstCorner = 1, kZoomSecondCorner = 2 };

// Handler of 32790 "細部觀察". A window narrower or lower than 3 device units zooms nothing. Esc,
// a right click or a suspend give the command it suspended back at once (a suspend through the
// repaint that follows it), and the last command stays what it was.
void cmd_display_zoomin(const CommandEvent& e);
void prompt_zoom_window();
// Handler of 32791 "前次視窗": zoom_previous_view on the workspace host.
void cmd_display_zoomout(const CommandEvent& e);

}  // namespace nest
