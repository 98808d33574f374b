// The nesting program's only view: it shows the current sheet from a back buffer, turns mouse,
// wheel and key input into command events, edits the prompt line, shows the cursor's coordinates,
// pans and zooms.
#pragma once
// The model before Qt: Qt's keyword macros must not meet it.
#include "nesting/workspace/view/view_state.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class DeviceContext;
class ImageDC;
}

namespace nest {

class NestDrawContext;
class CPartViewPanel;
class ViewWorkspaceHost;

// Check mark and enabling of a menu item or button the view decides.
using ViewCommandState = ViewCommandRule;

// What the view reaches in the program around it; an empty hook does nothing.
struct NestViewServices {
  std::function<void(int key)> sheet_key;           // Page Up 33, Page Down 34, End 35, Home 36
  std::function<void(int id)> settings_dialog;      // 32801, 32803-32805, 32865
  std::function<void()> function_key_dialog;        // 32887
  std::function<void(int entry)> launch_mode;       // a mode-menu entry, from 1
  std::function<void()> refresh_commands;           // check marks changed (a toggle, a pick mode)
  std::function<void(const std::string& path)> add_recent_file;  // Open and Save As name their file
};

class COvrinView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit COvrinView(QWidget* parent = nullptr);
  ~COvrinView() override;

  // The start-up work done when the view is created: settings, command line, folders, sheet list,
  // line types. args are the program's arguments, argument 0 its own path.
  void start_up(const std::vector<std::string>& args);
  // The initial update once the window has its size: device and view windows, the -W switch.
  void initial_update();
  bool view_ready() const;

  // The device context over the back buffer; every command event carries it.
  plat::DeviceContext& dc();
  // The view's drawing context (world window, pen, cursor) on the back buffer.
  NestDrawContext& screen();
  // Marks the model picture stale: the sheet is drawn again at the next paint, then a suspended
  // command resumes.
  void repaint_model();
  // The screen shows the back buffer now, as it is: a long run draws a block, then flushes.
  void flush();
  // The current sheet whole, as after a sheet change or an opened file: base view, history
  // emptied, redrawn at the next paint.
  void show_whole_sheet();

  // The update rules of the view's commands (toggles, pick and distance modes, mode programs).
  ViewCommandState command_state(int id) const;
  // A command of 32771-32899 chosen from a menu or toolbar.
  void on_command(int id);

  // A function key F1-F9 as the keyboard gives it (the frame's status panes send F7, F8, F9).
  void press_function_key(int number);

  void set_services(NestViewServices services);

  // The part view panel (F2 and 32796 open and close it); null while closed.
  void toggle_part_view();
  // F2 brings it up in front; opened again at the start (beside), it leaves the keyboard with the
  // main window.
  void open_part_view(bool beside = false);
  // Hides the panel with the frame at its close; the shown setting is kept.
  void hide_part_view();
  // A close of the program that the frame refused: the panel it hid, still on, shows again.
  void show_part_view_again();
  CPartViewPanel* part_view() const { return panel_.get(); }
  // The cursor resource the view shows (the frame passes plat::FrameHost::set_cursor_shape on):
  // -1 the system cross, 133 none (the drawn cross-hair), 134 pick box, 132 nested squares, 32514
  // the hourglass.
  void set_view_cursor(int resource);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void redraw_model();
  void ensure_buffer();
  void set_scroll_ranges();
  void center_scroll_position();
  void scroll_view(int dx, int dy);
  void move_cursor_to(int x, int y);
  void mouse_moved(int x, int y);
  void show_coordinates();
  void middle_pressed(std::int64_t time, int screen_x, int screen_y);
  void middle_released();
  void wheel_zoom(std::int64_t time, int x, int y, int delta);
  void resized();
  void control_pressed();
  void arrow_key(int key_code);
  void typed_bytes(const std::string& cp950, bool shift);
  void quick_zoom();
  void previous_view();
  void toggle_grid();
  void capture_mouse();
  void release_mouse();
  void after_input();

  void destroy_part_view();
  void serve_part_view_marks(bool redraw);

  std::unique_ptr<plat::ImageDC> buffer_;
  std::unique_ptr<CPartViewPanel> panel_;
  // What the commands and the document reach of the view: installed while the view lives.
  std::unique_ptr<ViewWorkspaceHost> host_;
  friend class ViewWorkspaceHost;
  NestViewServices services_;
  bool stale_ = true;
  bool flushing_ = false;
  bool quiet_scroll_ = false;
  bool grabbed_ = false;
  int wheel_rest_ = 0;  // wheel turn short of a notch
  int client_width_ = 0, client_height_ = 0;
};

}  // namespace nest
