// The graphic simulation view CPaintView: the right pane of the main window. It draws into its back
// buffer (the paint event only copies it), loads the program's data when it is created, finishes
// the start-up at the first paint, runs the simulation as a queued call and is the run's host.
#pragma once
#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "simulator/simulation/simulation_host.h"
#include "simulator/view/view_startup.h"

class QEventLoop;

namespace sim {

class CRundView;
class NodeExtents;

// The run's clock: whether a display frame is due (a run at delay 0 shows the picture and handles
// events only then) and the wait of a rapid move's delay. The view's own reads the screen's
// refresh rate and the system clock; tests drive theirs.
struct RunClock {
  std::function<bool()> frame_due;
  std::function<void(int microseconds)> wait;
};

// What the view reaches in the frame around it.
struct PaintViewServices {
  CRundView* editor = nullptr;
  std::function<void()> refresh_commands;   // enable states: a run started or ended
  std::function<void()> post_main_close;    // the deferred close after a run
  std::function<void(int menu_id, int global_x, int global_y)> popup_menu;
};

class CPaintView : public QWidget, public SimulationHost {
  Q_OBJECT

 public:
  // Loads the program's data in the start-up order; installs itself as the run's host.
  explicit CPaintView(const std::vector<std::string>& argv, QWidget* parent = nullptr);
  ~CPaintView() override;

  void set_services(PaintViewServices services);

  // The back buffer: what the screen shows once painted.
  plat::ImageDC& buffer() { return *dc_; }
  // The view's drawing context (its world window and pen) on the back buffer.
  core::DrawContext& screen();
  // The first-paint work on the buffer; false when it had run.
  bool FirstPaint(const FirstPaintSteps& steps);
  // Erase and draw again at the next paint.
  void Invalidate();
  // The view window of the sheet after its size changed: the sheet plus 5 % on every side.
  void ResetSheetWindow();
  // Commands 32790-32794, 32800-32809 and 32900-32908; false for any other id.
  bool OnCommand(int command_id);
  void MarkLineHits(int nc_line);
  // Keys the editor passes on: Esc as a character, F5/F6/F11/F12 as keys.
  void EscapeFromEditor();
  void KeyFromEditor(int qt_key);
  // The graphic cursor: 0 the cross, else a cursor resource id.
  void SetCursorShape(int cursor_id);
  // True while a single step waits for its key.
  bool waiting_for_key() const { return waiter_ != nullptr; }
  // Another clock for the runs; an empty one puts the view's own back.
  void set_run_clock(RunClock clock) { run_clock_ = std::move(clock); }

  // SimulationHost.
  void pump_pending() override;
  int wait_for_key() override;
  void wake_waiter() override;
  void flush_view(const plat::IRect& rect) override;
  void wait_on_clock(int microseconds) override;
  bool frame_due() override;
  void mark_line(int nc_line) override;
  void clear_line_mark() override;
  void set_editor_readonly(bool readonly) override;
  void invalidate_view() override { Invalidate(); }
  void activate_view() override;
  void post_main_close() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void render();
  // Where and how big the picture in the buffer is drawn: a paint during a run draws it again only
  // when this changed (a resize or a zoom), else the buffer holds all the run drew.
  struct PictureKey {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int width = 0, height = 0;
    plat::Color background = 0;
    bool operator==(const PictureKey&) const = default;
  };
  PictureKey picture_key();
  void start_queued_run();
  void character_typed(char key);
  void refresh_commands();
  // An event to the active command; the menus follow when it ends a snap-aware command.
  void send_command_event(int event);
  plat::IRect client_box() const;

  std::unique_ptr<plat::ImageDC> dc_;
  PaintViewServices services_;
  SimulationHost* previous_host_ = nullptr;
  NodeExtents* previous_extents_ = nullptr;
  QEventLoop* waiter_ = nullptr;
  int cursor_id_ = 0;
  bool dirty_ = true;
  bool flushing_ = false;
  PictureKey drawn_key_;
  // A paint during the run left the buffer as the run drew it: the picture is drawn again after it.
  bool redraw_after_run_ = false;
  RunClock run_clock_;
  QElapsedTimer frame_clock_;       // the run's display frames at delay 0
  std::int64_t last_frame_ns_ = 0;
  std::int64_t frame_interval_ns_ = 0;
};

}  // namespace sim
