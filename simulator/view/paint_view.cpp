// The graphic simulation view: back buffer, start-up, queued run, run host, mouse and keys.
// The program's headers come before Qt's: Qt's keyword macros must not meet the path model.
#include "core/geometry/primitives.h"
#include "core/geometry/draw_context.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "simulator/ids/command_ids.h"
#include "simulator/dialogs/simulation_param_dialog.h"
#include "simulator/editor/nc_editor_view.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/pens_and_cursor.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/paint_view.h"
#include "simulator/commands/snap_dispatcher.h"
#include "simulator/drawing/path_entities.h"
#include "simulator/view/view_drawing.h"
#include "simulator/view/view_navigation.h"
#include "simulator/view/view_state.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>

#include <chrono>
#include <thread>

#include "platform/qt_access.h"
#include "simulator/app/app_icons.h"

namespace sim {
namespace {

QSize screen_size() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

}  // namespace

CPaintView::CPaintView(const std::vector<std::string>& argv, QWidget* parent)
    : QWidget(parent), dc_(std::make_unique<plat::ImageDC>(1, 1, 0)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  const QSize size = screen_size();
  load_startup_data(argv, size.width(), size.height());
  dc_->resize(1, 1, paint_view_state().screen.pen.background_colour);
  screen();
  previous_host_ = set_simulation_host(this);
  install_view_commands();
  install_snap_dispatcher();
  previous_extents_ = install_path_node_extents();
}

CPaintView::~CPaintView() {
  if (waiter_) waiter_->exit(0);
  set_simulation_host(previous_host_);
  install_node_extents(previous_extents_);
}

void CPaintView::set_services(PaintViewServices services) {
  services_ = std::move(services);
  // The snap menu of the middle button, at the cursor. The menu takes the button's release, so
  // the panning it started ends here.
  paint_view_state().popup_menu = [this](int menu_id) {
    paint_view_state().panning = 0;
    if (!services_.popup_menu) return;
    const QPoint at = QCursor::pos();
    services_.popup_menu(menu_id, at.x(), at.y());
  };
}

plat::IRect CPaintView::client_box() const { return {0, 0, std::max(1, width()), std::max(1, height())}; }

bool CPaintView::FirstPaint(const FirstPaintSteps& steps) {
  const plat::IRect box = client_box();
  if (dc_->width() != box.right || dc_->height() != box.bottom)
    dc_->resize(box.right, box.bottom, paint_view_state().screen.pen.background_colour);
  if (!first_paint(screen(), steps)) return false;
  paint_view_state().scroll_position = {kScrollTotalX / 2, kScrollTotalY / 2};
  Invalidate();
  return true;
}

core::DrawContext& CPaintView::screen() {
  // Attached on every use: a fresh view record (tests reset the records) has no device yet.
  core::DrawContext& s = paint_view_state().screen;
  s.attach(*dc_);
  return s;
}

void CPaintView::Invalidate() {
  dirty_ = true;
  update();
}

void CPaintView::ResetSheetWindow() {
  const core::EnvSettings& env = core::env_settings();
  core::DrawContext& view = screen();
  view.view.sheet_width = env.sheet_width;
  view.view.sheet_height = env.sheet_height;
  core::set_sheet_window(paint_view_state().history, view.view);
  core::init_view(view);
  Invalidate();
}

void CPaintView::refresh_commands() {
  if (services_.refresh_commands) services_.refresh_commands();
}

void CPaintView::send_command_event(int event) {
  const auto snap_aware = [] {
    const PaintViewState& v = paint_view_state();
    return v.snap_command != 0 && v.active_command != 0;
  };
  const bool before = snap_aware();
  send_view_event(event);
  // A query command that ended (or started) with this event takes the snap menu with it.
  if (snap_aware() != before) refresh_commands();
}

// ---- Painting ----

CPaintView::PictureKey CPaintView::picture_key() {
  const core::DrawContext& view = screen();
  const core::ViewTransform& t = view.view;
  return {t.x0, t.y0, t.x1, t.y1, t.left, t.top, t.right, t.bottom, dc_->width(), dc_->height(),
          view.pen.background_colour};
}

void CPaintView::render() {
  dirty_ = false;
  const plat::IRect box = client_box();
  const bool run_active = simulation_state().loop_active != 0;
  if (dc_->width() != box.right || dc_->height() != box.bottom) {
    dc_->resize(box.right, box.bottom, paint_view_state().screen.pen.background_colour);
  }
  // The buffer holds everything the run drew, rapid trails and the node in progress included; a
  // picture drawn again would lose some of it. Only a picture of another size or window is.
  if (run_active && picture_key() == drawn_key_) {
    redraw_after_run_ = true;
    return;
  }
  drawn_key_ = picture_key();
  PaintViewState& v = paint_view_state();
  // A paint inside the run's pumps draws with a pen of its own: the run's pen stays as it was.
  core::DrawContext& view = screen();
  core::DrawContext own = view;
  core::DrawContext& paint = run_active ? own : view;
  if (v.colour_changed && simulation_state().simulating != 1 && services_.editor) {
    services_.editor->ApplySettings();
    v.colour_changed = 0;
  }
  erase_view_background(paint);
  if (render_view(paint, false) == PaintResult::StartRun)
    QMetaObject::invokeMethod(this, [this] { start_queued_run(); }, Qt::QueuedConnection);
}

void CPaintView::paintEvent(QPaintEvent* event) {
  // A flush inside a rapid move only copies: the run is drawing into the buffer right now.
  if (dirty_ && !flushing_) render();
  QPainter painter(this);
  const QImage& image = plat::qimage(*dc_);
  const QRect area = event->rect();
  painter.fillRect(area, palette().window());
  painter.drawImage(area.topLeft(), image, area);
}

void CPaintView::start_queued_run() {
  PaintViewState& v = paint_view_state();
  if (!v.run_scheduled) return;
  if (dirty_) render();
  v.run_scheduled = 0;
  simulation_state().cursor_shown = 0;
  refresh_commands();
  drawn_key_ = picture_key();
  redraw_after_run_ = false;
  run_simulation(screen());
  // What was asked for while the run drew (an End, new colours) is drawn now.
  if (redraw_after_run_) {
    redraw_after_run_ = false;
    Invalidate();
  }
  update();
  refresh_commands();
}

void CPaintView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!paint_view_state().first_paint) return;
  const plat::IRect box = client_box();
  if (box.empty()) return;
  paint_view_state().scroll_position = {kScrollTotalX / 2, kScrollTotalY / 2};
  dc_->resize(box.right, box.bottom, paint_view_state().screen.pen.background_colour);
  drawn_key_ = {};  // the buffer is blank: whatever it showed must be drawn again
  core::DrawContext& view = screen();
  core::ViewTransform& t = view.view;
  t.device_width = box.width();
  t.device_height = box.height();
  const double x0 = t.x0, y0 = t.y0, x1 = t.x1, y1 = t.y1;
  core::set_view_window(x0, y0, x1, y1, view);
  // A run draws into the buffer as it goes: what it has drawn is drawn again at once in the new
  // size, so that the run never goes on over a blank buffer whose picture waits for a paint.
  if (simulation_state().loop_active) {
    render();
    update();
  } else {
    Invalidate();
  }
}

// ---- Commands ----

bool CPaintView::OnCommand(int id) {
  SimulationState& s = simulation_state();
  switch (id) {
    case cmd::kStartSimulation:
      cancel_active_command();
      if (services_.editor) {
        CRundView& editor = *services_.editor;
        start_simulation(editor, [&editor](core::NcText& program) {
          return on_syntax_check(program, editor.pass_hooks());
        });
      }
      refresh_commands();
      return true;
    case cmd::kRestartSimulation:
      if (s.simulating == 1) restart_simulation();
      else core::beep_tone();
      refresh_commands();
      return true;
    case cmd::kEndSimulation:
      if (s.simulating == 1) {
        cancel_active_command();
        end_simulation();
      } else {
        core::beep_tone();
      }
      refresh_commands();
      return true;
    case cmd::kSimulationParameters:
      run_simulation_param_dialog(this, [this] { Invalidate(); });
      return true;
    case cmd::kLocateHit:
      start_query_command(id);
      update();
      return true;
    default:
      break;
  }
  if (id >= cmd::kViewRangeFirst && id <= cmd::kViewRangeLast) {
    on_view_range_command(id);
    return true;
  }
  if (id >= cmd::kSnapFirst && id <= cmd::kSnapLast) {
    on_snap_command(id);
    return true;
  }
  return false;
}

void CPaintView::MarkLineHits(int nc_line) {
  mark_line_hits(nc_line, screen());
  update();
}

// ---- Keys ----

void CPaintView::character_typed(char key) {
  if (simulation_state().simulating == 1) simulation_key_typed(key);
  if (key == kKeyEnter) send_command_event(cmd::kEventEnter);
  else if (key == kKeyEsc) send_command_event(cmd::kEventCancel);
}

void CPaintView::EscapeFromEditor() { character_typed(kKeyEsc); }

void CPaintView::KeyFromEditor(int qt_key) {
  if (qt_key == Qt::Key_F5 || qt_key == Qt::Key_F6) {
    if (qt_key == Qt::Key_F5)
      zoom_in_at_cursor(screen());
    else
      key_previous_view(screen());
    update();
    return;
  }
  if (simulation_state().simulating != 1) return;
  if (qt_key == Qt::Key_F11) speed_up_rapid_moves();
  else if (qt_key == Qt::Key_F12) slow_down_rapid_moves();
}

void CPaintView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      character_typed(kKeyEsc);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      character_typed(kKeyEnter);
      return;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F11:
    case Qt::Key_F12:
      KeyFromEditor(event->key());
      return;
    default:
      break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() < 0x80) {
    character_typed(static_cast<char>(text[0].unicode()));
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- Mouse ----

void CPaintView::SetCursorShape(int cursor_id) {
  cursor_id_ = cursor_id;
  setCursor(view_cursor(cursor_id));
}

void CPaintView::mouseMoveEvent(QMouseEvent* event) {
  PaintViewState& v = paint_view_state();
  const QPoint global = event->globalPosition().toPoint();
  if (v.panning) {
    if (global.x() == v.last_screen.x && global.y() == v.last_screen.y) return;
    const int dx = v.last_screen.x - global.x();
    const int dy = v.last_screen.y - global.y();
    v.last_screen = {global.x(), global.y()};
    if (scroll_view_by(dx, dy, client_box())) Invalidate();
    return;
  }
  const QPoint p = event->position().toPoint();
  v.mouse_point = {p.x(), p.y()};
  setCursor(view_cursor(cursor_id_));
  show_cursor_position(p.x(), p.y());
  send_view_event(cmd::kEventMouseMoved);
  // A rubber band drawn into the buffer shows at the next copy.
  update();
}

void CPaintView::mousePressEvent(QMouseEvent* event) {
  PaintViewState& v = paint_view_state();
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    v.mouse_point = {p.x(), p.y()};
    send_command_event(cmd::kEventLeftClick);
    update();
    return;
  }
  if (event->button() == Qt::MiddleButton) {
    const QPoint global = event->globalPosition().toPoint();
    v.panning = 1;
    v.last_screen = {global.x(), global.y()};
    send_command_event(cmd::kEventMiddleDown);
    return;
  }
  QWidget::mousePressEvent(event);
}

void CPaintView::mouseReleaseEvent(QMouseEvent* event) {
  PaintViewState& v = paint_view_state();
  if (event->button() == Qt::MiddleButton) {
    v.panning = 0;
    // The view commands see the release, whatever handles the active command's other events.
    if (v.active_command != 0 && v.view_command) {
      ViewEventHandler handler = v.view_command;
      handler(v.active_command, cmd::kEventMiddleUp);
    }
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void CPaintView::wheelEvent(QWheelEvent* event) {
  // The wheel zooms about where it turns.
  const QPoint p = event->position().toPoint();
  paint_view_state().mouse_point = {p.x(), p.y()};
  if (event->angleDelta().y() < 0)
    wheel_zoom_out(screen());
  else
    wheel_zoom_in(screen());
  event->accept();
}

void CPaintView::contextMenuEvent(QContextMenuEvent* event) {
  if (services_.popup_menu) services_.popup_menu(cmd::kViewContextMenu, event->globalPos().x(), event->globalPos().y());
}

// ---- The run's host ----

void CPaintView::pump_pending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int CPaintView::wait_for_key() {
  QEventLoop loop;
  QEventLoop* outer = waiter_;
  waiter_ = &loop;
  const int result = loop.exec();
  waiter_ = outer;
  return result == kKeyEnter ? kKeyEnter : 0;
}

void CPaintView::wake_waiter() {
  if (waiter_) waiter_->exit(kKeyEnter);
}

void CPaintView::flush_view(const plat::IRect& rect) {
  flushing_ = true;
  repaint(QRect(rect.left, rect.top, rect.width(), rect.height()));
  flushing_ = false;
}

bool CPaintView::frame_due() {
  if (run_clock_.frame_due) return run_clock_.frame_due();
  if (!frame_clock_.isValid()) {
    // The screen's refresh rate, 60 Hz where the platform does not say.
    const QScreen* shown_on = QWidget::screen();
    const double rate = shown_on && shown_on->refreshRate() >= 10 ? shown_on->refreshRate() : 60.0;
    frame_interval_ns_ = static_cast<std::int64_t>(1e9 / rate);
    frame_clock_.start();
    last_frame_ns_ = frame_clock_.nsecsElapsed();
    return true;
  }
  const std::int64_t now = frame_clock_.nsecsElapsed();
  if (now - last_frame_ns_ < frame_interval_ns_) return false;
  last_frame_ns_ = now;
  return true;
}

void CPaintView::wait_on_clock(int microseconds) {
  if (run_clock_.wait) {
    run_clock_.wait(microseconds);
    return;
  }
  if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void CPaintView::mark_line(int nc_line) {
  if (services_.editor) services_.editor->ShowLine(nc_line);
}

void CPaintView::clear_line_mark() {
  if (services_.editor) services_.editor->ClearMark();
}

void CPaintView::set_editor_readonly(bool readonly) {
  if (services_.editor) {
    if (readonly) services_.editor->SetReadOnly();
    else services_.editor->SetWritable();
  }
  refresh_commands();
}

void CPaintView::activate_view() { setFocus(Qt::OtherFocusReason); }

void CPaintView::post_main_close() {
  if (services_.post_main_close) services_.post_main_close();
}

}  // namespace sim
