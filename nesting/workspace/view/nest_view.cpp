// The nesting view: back buffer, start-up, paint cycle, mouse, wheel, keys and the command states.
// The program's headers come before Qt's: Qt's keyword macros must not meet the model.
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/add_parts.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/framework/router.h"
#include "nesting/workspace/framework/view_history.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "nesting/workspace/handoff/command_line.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/view/qt_part_view_panel.h"
#include "nesting/workspace/view/view_state.h"
#include "platform/frame.h"
#include "platform/qt_text.h"
#include "platform/text_codec.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "platform/qt_access.h"

namespace nest {
namespace {

// A cursor picture of squares centred on the hot spot: one for the pick box, two for the nested
// squares.
QCursor square_cursor(bool nested) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(Qt::black);
  p.drawRect(11, 11, 10, 10);
  if (nested) p.drawRect(7, 7, 18, 18);
  p.setPen(Qt::white);
  p.drawRect(12, 12, 8, 8);
  p.end();
  return QCursor(picture, 16, 16);
}

QCursor cursor_of_resource(int resource) {
  switch (resource) {
    case kCursorResourceBlank:
      return QCursor(Qt::BlankCursor);
    case kCursorResourcePickBox:
      return square_cursor(false);
    case kCursorResourceNestedSquares:
      return square_cursor(true);
    case kCursorResourceWait:
      return QCursor(Qt::WaitCursor);
    default:
      return QCursor(Qt::CrossCursor);
  }
}

constexpr int kWheelNotch = 120;

// The device point of a world point through the view's transform.
plat::IPoint device_point(double x, double y, const core::ViewTransform& t) {
  return {core::world_to_device_x(x, t), core::world_to_device_y(y, t)};
}

}  // namespace

// The view as the workspace host: the commands' capture and prompt, the router's view actions,
// and through the frame's services the dialogs, mode programs and recent files.
class ViewWorkspaceHost : public WorkspaceHost {
 public:
  explicit ViewWorkspaceHost(COvrinView& view) : view_(view) {}
  void capture_cursor() override { view_.capture_mouse(); }
  void release_capture() override { view_.release_mouse(); }
  void refresh_prompt() override { refresh_command_prompt(); }
  void repaint() override { view_.repaint_model(); }
  void center_scroll_position() override { view_.center_scroll_position(); }
  ViewWindow sheet_view() override {
    return show_base_view(std::max(1, view_.viewport()->width()), std::max(1, view_.viewport()->height()));
  }
  void show_window(const ViewWindow& w) override { show_view_window(w); }
  void toggle_coordinates() override {
    NestViewRecord& v = nest_view_record();
    v.coordinate_readout = !v.coordinate_readout;
  }
  void toggle_part_view() override { view_.toggle_part_view(); }
  void toggle_sequence() override {
    NestDrawingState& d = nest_drawing_state();
    d.sequence_numbers = !d.sequence_numbers;
    // On: the numbers are drawn over the picture at once; off: the picture is drawn again.
    if (d.sequence_numbers)
      draw_sequence_numbers(view_.screen());
    else
      view_.repaint_model();
  }
  void settings_dialog(int id) override {
    if (view_.services_.settings_dialog) view_.services_.settings_dialog(id);
  }
  void function_key_dialog() override {
    if (view_.services_.function_key_dialog) view_.services_.function_key_dialog();
  }
  void launch_mode(int entry) override {
    if (view_.services_.launch_mode) view_.services_.launch_mode(entry);
  }
  void add_recent_file(const std::string& path) override {
    if (view_.services_.add_recent_file) view_.services_.add_recent_file(path);
  }
  void show_whole_sheet() override { view_.show_whole_sheet(); }

 private:
  COvrinView& view_;
};

COvrinView::COvrinView(QWidget* parent)
    : QAbstractScrollArea(parent), buffer_(std::make_unique<plat::ImageDC>(1, 1, 0xFFFFFF)) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  screen();
  host_ = std::make_unique<ViewWorkspaceHost>(*this);
  set_workspace_host(host_.get());
}

COvrinView::~COvrinView() {
  panel_.reset();
  if (&workspace_host() == host_.get()) set_workspace_host(nullptr);
}

void COvrinView::set_services(NestViewServices services) { services_ = std::move(services); }


// ---- Start-up ----

void COvrinView::start_up(const std::vector<std::string>& args) {
  const QScreen* shown_on = QGuiApplication::primaryScreen();
  const QSize size = shown_on ? shown_on->size() : QSize(1024, 768);
  view_start_up(args, size.width(), size.height());
  settings().screen_width = size.width();
  settings().screen_height = size.height();
  screen();
  buffer_->resize(std::max(1, viewport()->width()), std::max(1, viewport()->height()),
                  command_view().screen.pen.background_colour);
}

void COvrinView::initial_update() {
  NestViewRecord& v = nest_view_record();
  v.scroll_sizes_set = true;
  client_width_ = std::max(1, viewport()->width());
  client_height_ = std::max(1, viewport()->height());
  set_scroll_ranges();
  center_scroll_position();
  ensure_buffer();
  show_base_view(client_width_, client_height_);
  if (auto folder = parse_work_folder_switch(program_arguments().args)) set_work_folder(*folder);
  v.view_ready = true;
  // Typed text goes to the prompt line from the start.
  setFocus(Qt::OtherFocusReason);
  repaint_model();
}

bool COvrinView::view_ready() const { return nest_view_record().view_ready; }

// ---- Buffer and paint cycle ----

plat::DeviceContext& COvrinView::dc() { return *buffer_; }

NestDrawContext& COvrinView::screen() {
  // Attached on every use: a fresh record (tests reset the records) has no device yet.
  NestDrawContext& c = command_view().screen;
  c.attach(*buffer_);
  return c;
}

void COvrinView::ensure_buffer() {
  const int w = std::max(1, viewport()->width()), h = std::max(1, viewport()->height());
  if (buffer_->width() != w || buffer_->height() != h)
    buffer_->resize(w, h, command_view().screen.pen.background_colour);
}

void COvrinView::repaint_model() {
  stale_ = true;
  viewport()->update();
}

void COvrinView::flush() {
  flushing_ = true;
  viewport()->repaint();
  flushing_ = false;
}

void COvrinView::show_whole_sheet() {
  show_base_view(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
  repaint_model();
}

void COvrinView::redraw_model() {
  stale_ = false;
  ensure_buffer();
  NestDrawContext& c = screen();
  if (buffer_->clip_box().empty()) return;
  // The panel opens at the first redraw when it was open at the last exit.
  if (!panel_ && settings().part_view_shown && view_ready()) open_part_view(true);
  serve_part_view_marks(true);
  draw_all(c);
  // Only a model redraw brings a suspended command back: a bare expose must not.
  resume_after_paint(dc());
}

void COvrinView::paintEvent(QPaintEvent* event) {
  if (stale_ && !flushing_) redraw_model();
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.fillRect(area, palette().window());
  painter.drawImage(area.topLeft(), plat::qimage(*buffer_), area);
}

void COvrinView::after_input() {
  // Whatever the command drew into the buffer shows at the next copy.
  viewport()->update();
}

// ---- Scrolling ----

void COvrinView::set_scroll_ranges() {
  quiet_scroll_ = true;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, kScrollTotalX - viewport()->width()));
  v->setRange(0, std::max(0, kScrollTotalY - viewport()->height()));
  h->setPageStep(kScrollPageX);
  v->setPageStep(kScrollPageY);
  h->setSingleStep(kScrollLineX);
  v->setSingleStep(kScrollLineY);
  quiet_scroll_ = false;
}

void COvrinView::center_scroll_position() {
  // The picture stays where it is: only the scroll bars move to the middle of their range.
  quiet_scroll_ = true;
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    if (bar->maximum() != bar->minimum()) bar->setValue((bar->minimum() + bar->maximum()) / 2);
  quiet_scroll_ = false;
}

void COvrinView::scroll_view(int dx, int dy) {
  // The bars clamp the step; scrollContentsBy sees what really moved.
  if (dx) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
  if (dy) verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void COvrinView::scrollContentsBy(int dx, int dy) {
  if (quiet_scroll_ || (dx == 0 && dy == 0)) return;
  // Qt gives the contents' move; the view window moves the other way by as many pixels.
  suspend_active_command(dc());
  core::ViewTransform& t = screen().view;
  const double wx = -dx * t.scale_x, wy = dy * t.scale_y;
  t.x0 += wx;
  t.x1 += wx;
  t.y0 += wy;
  t.y1 += wy;
  repaint_model();
}

// ---- Size ----

void COvrinView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  resized();
}

void COvrinView::resized() {
  const int w = viewport()->width(), h = viewport()->height();
  if (w <= 0 || h <= 0 || (w == client_width_ && h == client_height_)) return;
  client_width_ = w;
  client_height_ = h;
  NestViewRecord& v = nest_view_record();
  if (!v.scroll_sizes_set) return;
  set_scroll_ranges();
  suspend_active_command(dc());
  v.screen_width = w;
  v.screen_height = h;
  ensure_buffer();
  screen();
  show_base_view(w, h);
  repaint_model();
}

// ---- Mouse ----

void COvrinView::capture_mouse() {
  if (grabbed_) return;
  grabbed_ = true;
  if (viewport()->isVisible()) viewport()->grabMouse();
}

void COvrinView::release_mouse() {
  if (!grabbed_) return;
  grabbed_ = false;
  if (viewport()->isVisible()) viewport()->releaseMouse();
}

void COvrinView::set_view_cursor(int resource) {
  viewport()->setCursor(cursor_of_resource(resource));
}

void COvrinView::move_cursor_to(int x, int y) {
  // While the mouse is captured it stays inside the view.
  if (grabbed_) {
    x = std::clamp(x, 0, std::max(0, viewport()->width() - 1));
    y = std::clamp(y, 0, std::max(0, viewport()->height() - 1));
  }
  command_view().cursor_point = {x, y};
}

void COvrinView::show_coordinates() {
  CommandView& v = command_view();
  NestDrawContext& c = screen();
  const GridRounding grid = nest_grid_rounding();
  const double x = device_to_world_grid_x(v.cursor_point.x, c.view, grid);
  const double y = device_to_world_grid_y(v.cursor_point.y, c.view, grid);
  // The cross-hair jumps from grid point to grid point while it snaps.
  if (cursor_shape() == kCursorCrossHair && settings().snap_to_grid) v.cursor_point = device_point(x, y, c.view);
  plat::frame().set_status_pane(kPaneCoordinates, coordinate_readout_text(x, y));
}

void COvrinView::mouse_moved(int x, int y) {
  NestViewRecord& v = nest_view_record();
  serve_part_view_marks(false);
  move_cursor_to(x, y);
  CommandView& cv = command_view();
  if (v.coordinate_readout) show_coordinates();
  NestDrawContext& c = screen();
  const int shape = cursor_shape();
  c.view_state.cursor_shape = shape;
  c.view_state.big_cursor = settings().big_cursor != 0;
  if (shape > 0 && cross_hair_state().shown) erase_cross_hair(v.cross_hair_point, c);
  set_view_cursor(set_cursor_shape(shape));
  if (shape == kCursorCrossHair) {
    erase_cross_hair(v.cross_hair_point, c);
    draw_cross_hair(cv.cursor_point, c);
  }
  v.cross_hair_point = cv.cursor_point;
  c.view_state.cursor = cv.cursor_point;
  if (cv.rubber_mode == kRubberLine || cv.rubber_mode == kRubberBox) {
    clip_cursor_to_view();
    if (cv.rubber_mode == kRubberLine) {
      rubber_line(cv.rubber_start, cv.rubber_end, c);
      rubber_line(cv.rubber_start, cv.cursor_point, c);
    } else {
      rubber_box(cv.rubber_start, cv.rubber_end, c);
      rubber_box(cv.rubber_start, cv.cursor_point, c);
    }
    cv.rubber_end = cv.cursor_point;
  }
  dispatch_command_event(EV_MOUSE_MOVE, dc());
}

void COvrinView::mouseMoveEvent(QMouseEvent* event) {
  NestViewRecord& v = nest_view_record();
  if (v.panning) {
    const QPoint at = event->globalPosition().toPoint();
    if (at.x() != v.pan_point.x || at.y() != v.pan_point.y) {
      const int dx = v.pan_point.x - at.x(), dy = v.pan_point.y - at.y();
      v.pan_point = {at.x(), at.y()};
      scroll_view(dx, dy);
    }
    return;
  }
  const QPoint p = event->position().toPoint();
  mouse_moved(p.x(), p.y());
  after_input();
}

void COvrinView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const NestViewRecord& v = nest_view_record();
  // A press where no move was reported first moves the cursor there, as the system would.
  const plat::IPoint& cursor = command_view().cursor_point;
  if (!v.panning && event->button() != Qt::MiddleButton && (p.x() != cursor.x || p.y() != cursor.y))
    mouse_moved(p.x(), p.y());
  switch (event->button()) {
    case Qt::LeftButton:
      dispatch_command_event(EV_LBUTTON, dc());
      break;
    case Qt::RightButton:
      if (nest::command_state().active != 0)
        dispatch_command_event(EV_RBUTTON, dc());
      else
        repeat_last_command(dc());
      break;
    case Qt::MiddleButton: {
      const QPoint at = event->globalPosition().toPoint();
      middle_pressed(static_cast<std::int64_t>(event->timestamp()), at.x(), at.y());
      break;
    }
    default:
      return;
  }
  after_input();
}

void COvrinView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    middle_released();
    after_input();
  }
}

void COvrinView::middle_pressed(std::int64_t time, int screen_x, int screen_y) {
  NestViewRecord& v = nest_view_record();
  if (v.last_middle_click && time - *v.last_middle_click < kMiddleDoubleMs) {
    // A double press: the nests' extent; a third press starts a pan again.
    v.last_middle_click.reset();
    on_command(ID_DISPLAY_ZOOMEXTENT);
    return;
  }
  v.last_middle_click = time;
  v.panning = true;
  v.pan_point = {screen_x, screen_y};
  suspend_active_command(dc());
  capture_mouse();
}

void COvrinView::middle_released() {
  NestViewRecord& v = nest_view_record();
  // A release that ends no pan (the second press of a double press) has nothing to finish.
  if (!v.panning) return;
  v.panning = false;
  if (nest::command_state().active != 0) dispatch_command_event(EV_RESUME, dc());
  push_view_window(current_view_window());
  release_mouse();
}

void COvrinView::wheelEvent(QWheelEvent* event) {
  // A notch is 120; touchpads and fine wheels send parts of one, which add up to a notch. A
  // sideways turn zooms nothing.
  wheel_rest_ += event->angleDelta().y();
  const QPoint p = event->position().toPoint();
  const auto time = static_cast<std::int64_t>(event->timestamp());
  while (wheel_rest_ >= kWheelNotch || wheel_rest_ <= -kWheelNotch) {
    const int delta = wheel_rest_ > 0 ? kWheelNotch : -kWheelNotch;
    wheel_rest_ -= delta;
    wheel_zoom(time, p.x(), p.y(), delta);
  }
  event->accept();
}

void COvrinView::wheel_zoom(std::int64_t time, int x, int y, int delta) {
  NestViewRecord& v = nest_view_record();
  NestDrawContext& c = screen();
  const double wx = core::device_to_world_x(x, c.view), wy = core::device_to_world_y(y, c.view);
  const ViewWindow current = current_view_window();
  const auto next = wheel_zoom_window(current, wx, wy, delta);
  if (!next) {
    beep();
    return;
  }
  // Notches in quick succession make one step of the view history.
  if (!v.last_wheel || time - *v.last_wheel > kWheelGroupMs) push_view_window(current);
  v.last_wheel = time;
  suspend_active_command(dc());
  fit_view_window(next->xmin, next->ymin, next->xmax, next->ymax, c.view);
  cursor_box_size(c.view, c.view_state);
  repaint_model();
}

void COvrinView::contextMenuEvent(QContextMenuEvent* event) {
  // The right button belongs to the commands.
  event->accept();
}

// ---- Keys ----

bool COvrinView::event(QEvent* event) {
  // Tab and Shift+Tab go to the command, not to the focus chain.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void COvrinView::control_pressed() {
  CommandState& s = nest::command_state();
  if (s.active != ID_NEST_ADD && s.active != ID_NEST_MOVE && s.active != ID_NEST_COPY) return;
  // The bump direction needs its command; until it is there the add, move or copy runs on.
  if (!command_available(ID_BUMP_DIRECTION)) return;
  dispatch_command_event(EV_SUSPEND, dc());
  s.active = ID_BUMP_DIRECTION;
  dispatch_command_event(EV_START, dc());
}

void COvrinView::arrow_key(int key_code) {
  nest::command_state().last_key = key_code;
  dispatch_command_event(EV_KEY, dc());
}

void COvrinView::typed_bytes(const std::string& cp950, bool shift) {
  for (const char byte : cp950) handle_typed_char(static_cast<unsigned char>(byte), shift, dc());
}

void COvrinView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (key) {
    case Qt::Key_Control:
      if (!event->isAutoRepeat()) control_pressed();
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home: {
      const int code = key == Qt::Key_PageUp ? kKeyPageUp
                       : key == Qt::Key_PageDown ? kKeyPageDown
                       : key == Qt::Key_End      ? kKeyEnd
                                                 : kKeyHome;
      if (services_.sheet_key) services_.sheet_key(code);
      break;
    }
    case Qt::Key_Left:
      arrow_key(kKeyLeft);
      break;
    case Qt::Key_Up:
      arrow_key(kKeyUp);
      break;
    case Qt::Key_Right:
      arrow_key(kKeyRight);
      break;
    case Qt::Key_Down:
      arrow_key(kKeyDown);
      break;
    case Qt::Key_Delete:
      // Its text (0x7F) is no typed character.
      arrow_key(kKeyDelete);
      break;
    case Qt::Key_Backspace:
      typed_bytes("\b", shift);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      typed_bytes("\r", shift);
      break;
    case Qt::Key_Escape:
      typed_bytes("\x1b", shift);
      break;
    case Qt::Key_Tab:
      typed_bytes("\t", shift);
      break;
    case Qt::Key_Backtab:
      typed_bytes("\t", true);
      break;
    default:
      if (key >= Qt::Key_F1 && key <= Qt::Key_F9) {
        press_function_key(key - Qt::Key_F1 + 1);
        break;
      }
      if (!event->text().isEmpty()) {
        typed_bytes(plat::qt_text::qstring_to_cp950(event->text()), shift);
      } else if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Ctrl+letter as the control character it types.
        typed_bytes(std::string(1, static_cast<char>(key - Qt::Key_A + 1)), shift);
      } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
      }
      break;
  }
  after_input();
}

void COvrinView::inputMethodEvent(QInputMethodEvent* event) {
  const QString text = event->commitString();
  if (!text.isEmpty()) {
    typed_bytes(plat::qt_text::qstring_to_cp950(text), false);
    after_input();
  }
  event->accept();
}

void COvrinView::quick_zoom() {
  const CommandView& v = command_view();
  NestDrawContext& c = screen();
  const GridRounding grid = nest_grid_rounding();
  const double x = device_to_world_grid_x(v.cursor_point.x, c.view, grid);
  const double y = device_to_world_grid_y(v.cursor_point.y, c.view, grid);
  const ViewWindow w = quick_zoom_window(current_view_window(), x, y);
  push_view_window(w);
  suspend_active_command(dc());
  show_view_window(w);
  repaint_model();
  end_command(dc());
}

void COvrinView::previous_view() {
  if (view_history().count == 0) {
    beep();
    return;
  }
  suspend_active_command(dc());
  show_view_window(*pop_previous_view());
  repaint_model();
  end_command(dc());
}

void COvrinView::toggle_grid() {
  NestSettings& s = settings();
  s.grid_shown = s.grid_shown ? 0 : 1;
  // Drawn or erased at once, in the figure colour or the background.
  draw_grid(s.grid_shown ? 1 : 0, screen());
}

void COvrinView::press_function_key(int number) {
  NestViewRecord& v = nest_view_record();
  NestSettings& s = settings();
  switch (number) {
    case 1:
      dispatch_command_event(EV_F1, dc());
      break;
    case 2:
      on_command(ID_DISPLAY_PARTVIEW);
      break;
    case 3:
      quick_zoom();
      break;
    case 4:
      previous_view();
      break;
    case 5:
      on_command(ID_DISPLAY_ZOOMEXTENT);
      break;
    case 6:
      v.coordinate_readout = !v.coordinate_readout;
      break;
    case 7:
      toggle_grid();
      break;
    case 8:
      s.orthogonal_mode = s.orthogonal_mode ? 0 : 1;
      break;
    case 9:
      s.snap_to_grid = s.snap_to_grid ? 0 : 1;
      break;
    default:
      return;
  }
  if (services_.refresh_commands) services_.refresh_commands();
  after_input();
}

// ---- Commands ----

void COvrinView::on_command(int id) {
  on_command_range(id, dc(), *host_);
  // The plan may have changed under the panel (schedule, clear, import); an undo changed counts.
  if (panel_ && (id == ID_FILE_IMPORT || id == ID_NEST_BUILD || id == ID_NEST_CLEAR) &&
      part_view_marks().plan_changed) {
    part_view_marks().plan_changed = false;
    panel_->Refresh(true);
  }
  if (panel_ && id == ID_NEST_UNDO) panel_->UpdateCounts();
  if (services_.refresh_commands) services_.refresh_commands();
  after_input();
}

ViewCommandState COvrinView::command_state(int id) const { return view_command_rule(id); }

// ---- Part view panel ----

void COvrinView::toggle_part_view() {
  if (panel_ && panel_->isVisible()) {
    panel_->close_panel();
    return;
  }
  open_part_view();
}

void COvrinView::open_part_view(bool beside) {
  if (panel_ && panel_->isVisible()) return;
  panel_.reset();
  PartViewHost host;
  host.end_running_command = [this] {
    if (nest::command_state().active != 0) dispatch_command_event(EV_END, dc());
  };
  host.activate_frame = [this] {
    window()->raise();
    window()->activateWindow();
  };
  host.start_adding = [this](PartRecord* part) {
    const bool started = start_adding_part(part, dc()) == 1;
    after_input();
    if (services_.refresh_commands) services_.refresh_commands();
    return started;
  };
  host.closed = [view = QPointer<COvrinView>(this)] {
    if (view) view->destroy_part_view();
  };
  panel_ = std::make_unique<CPartViewPanel>(std::move(host));
  settings().part_view_shown = 1;
  // At the start the main window keeps the keyboard: its sheet keys and the prompt line's typing
  // work before anything was clicked.
  panel_->setAttribute(Qt::WA_ShowWithoutActivating, beside);
  panel_->show();
  if (beside && window()->isVisible()) window()->activateWindow();
  if (services_.refresh_commands) services_.refresh_commands();
}

void COvrinView::hide_part_view() {
  if (panel_) panel_->hide();
}

void COvrinView::show_part_view_again() {
  if (!panel_ || panel_->isVisible() || !settings().part_view_shown) return;
  panel_->setAttribute(Qt::WA_ShowWithoutActivating);
  panel_->show();
}

void COvrinView::destroy_part_view() {
  // Reopened since it was closed: the open one stays.
  if (panel_ && panel_->isVisible()) return;
  panel_.reset();
  if (services_.refresh_commands) services_.refresh_commands();
}

void COvrinView::serve_part_view_marks(bool redraw) {
  PartViewMarks& marks = part_view_marks();
  if (redraw && marks.plan_changed) {
    marks.plan_changed = false;
    if (panel_ && panel_->isVisible()) panel_->Refresh(true);
  }
  if (!redraw && marks.counts_changed) {
    marks.counts_changed = false;
    if (panel_ && panel_->isVisible()) panel_->UpdateCounts();
  }
}

}  // namespace nest
