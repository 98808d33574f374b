// The part view panel.
// The program's headers come before Qt's: Qt's keyword macros must not meet the model.
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/previews/dialog_previews.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/view/qt_part_view_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWindowStateChangeEvent>

#include <algorithm>

#include "platform/qt_access.h"

namespace nest {
namespace {

// A part not yet placed counts its whole quantity; a null part counts 0.
int remaining_of(const PartRecord* part) { return part ? part->quantity - part->nested : 0; }

}  // namespace

// The 1 x 1 white buffer is a placeholder; paintEvent resizes it to the viewport.
CPartViewPanel::CPartViewPanel(PartViewHost host)
    : QAbstractScrollArea(nullptr), host_(std::move(host)), buffer_(std::make_unique<plat::ImageDC>(1, 1, 0xFFFFFF)) {
  setWindowTitle(QString::fromUtf8("零件展示"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Each paint fills the whole buffer, so Qt need not clear the viewport first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Template 163: 62 x 132 dialog units.
  resize(124, 264);
  // Bar actions go to scroll(), which computes the first cell. quiet_bars_ drops the actions that
  // set_bars and scroll cause themselves.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    if (quiet_bars_) return;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: scroll(PanelScroll::LineUp, true); break;
      case QAbstractSlider::SliderSingleStepAdd: scroll(PanelScroll::LineDown, true); break;
      case QAbstractSlider::SliderPageStepSub: scroll(PanelScroll::PageUp, true); break;
      case QAbstractSlider::SliderPageStepAdd: scroll(PanelScroll::PageDown, true); break;
      case QAbstractSlider::SliderMove: scroll(PanelScroll::Thumb, true, verticalScrollBar()->sliderPosition()); break;
      default: break;
    }
  });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    if (quiet_bars_) return;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: scroll(PanelScroll::LineUp, false); break;
      case QAbstractSlider::SliderSingleStepAdd: scroll(PanelScroll::LineDown, false); break;
      case QAbstractSlider::SliderPageStepSub: scroll(PanelScroll::PageUp, false); break;
      case QAbstractSlider::SliderPageStepAdd: scroll(PanelScroll::PageDown, false); break;
      case QAbstractSlider::SliderMove:
        scroll(PanelScroll::Thumb, false, horizontalScrollBar()->sliderPosition());
        break;
      default: break;
    }
  });
  relayout_ = true;
  // Moving and resizing to the stored place happen under relayout_, so they neither lay out nor
  // count as a move.
  if (const auto g = panel_of_placement(settings().part_view_placement)) {
    move(g->x, g->y);
    resize(g->width, g->height);
  }
  build_cells();
  lay_out();
  relayout_ = false;
}

CPartViewPanel::~CPartViewPanel() = default;

void CPartViewPanel::build_cells() {
  cells_.clear();
  // Walks the plan's linked list; built_at_ keeps the free count so ensure_current can see parts
  // freed since.
  for (PartRecord* p = plan().head; p; p = p->next) cells_.push_back({p, remaining_of(p)});
  built_at_ = part_free_count();
}

void CPartViewPanel::ensure_current() {
  // The cells hold raw part pointers, so a freed part or a changed part count forces a rebuild
  // before any use.
  if (built_at_ != part_free_count() || static_cast<int>(cells_.size()) != plan().count) Refresh(true);
}

void CPartViewPanel::set_bars() {
  quiet_bars_ = true;
  verticalScrollBar()->setRange(0, layout_.vrange);
  horizontalScrollBar()->setRange(0, layout_.hrange);
  // A page is the visible rows or columns, in lines, as the bars count.
  verticalScrollBar()->setPageStep(std::max(1, layout_.rows));
  horizontalScrollBar()->setPageStep(std::max(1, layout_.cols));
  // Both bars start at 0, matching first_ reset in lay_out.
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  quiet_bars_ = false;
}

void CPartViewPanel::lay_out() {
  PartViewLayoutInput in;
  in.client_width = viewport()->width();
  in.client_height = viewport()->height();
  in.parts = static_cast<int>(cells_.size());
  const EnvValues& env = settings().env;
  in.cell_width = env.width_of_parts_view;
  in.cell_height = env.height_of_parts_view;
  in.least_partial = env.minimum_size_of_parts_view;
  in.vbar_width = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  in.hbar_height = in.vbar_width;
  // Whether each bar had range in the last layout decides whether layout_part_view_cells takes its
  // width off.
  in.vbar_has_range = verticalScrollBar()->maximum() > 0;
  in.hbar_has_range = horizontalScrollBar()->maximum() > 0;
  layout_ = layout_part_view_cells(in);
  for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i].remaining = remaining_of(cells_[i].part);
  first_ = 0;
  set_bars();
}

void CPartViewPanel::Refresh(bool rebuild) {
  // Sets relayout_ so resize events raised by the bars do not re-enter; the old value is restored,
  // so a call made while laying out leaves the flag set.
  const bool was = relayout_;
  relayout_ = true;
  if (rebuild) build_cells();
  lay_out();
  relayout_ = was;
  viewport()->update();
}

void CPartViewPanel::UpdateCounts() {
  ensure_current();
  bool changed = false;
  for (Cell& c : cells_) {
    if (c.remaining == remaining_of(c.part)) continue;
    c.remaining = remaining_of(c.part);
    changed = true;
  }
  // An empty panel is repainted anyway, to clear cells drawn before.
  if (changed || cells_.empty()) viewport()->update();
}

plat::IRect CPartViewPanel::shown_cell(int index) const {
  plat::IRect r = layout_.cells[static_cast<std::size_t>(index)];
  // Example: first_ 4, line_step 2 is 2 lines; a tall panel with 60-pixel cells moves the cell up
  // 120 pixels.
  const int lines = first_ / std::max(1, layout_.line_step);
  const EnvValues& env = settings().env;
  if (layout_.tall) {
    r.top -= lines * env.height_of_parts_view;
    r.bottom -= lines * env.height_of_parts_view;
  } else {
    r.left -= lines * env.width_of_parts_view;
    r.right -= lines * env.width_of_parts_view;
  }
  return r;
}

void CPartViewPanel::scroll(PanelScroll how, bool vertical, int thumb) {
  // Only the bar along the fill direction scrolls; actions on the other bar are ignored.
  if (vertical != layout_.tall) return;
  first_ = part_view_scroll(first_, layout_, static_cast<int>(cells_.size()), how, thumb);
  quiet_bars_ = true;
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  // The bar is set back to first_ in lines. This covers a scroll that moved less or not at all,
  // and quiet_bars_ stops the new value from re-entering.
  const int position = first_ / std::max(1, layout_.line_step);
  bar->setSliderPosition(position);
  bar->setValue(position);
  quiet_bars_ = false;
  viewport()->update();
}

void CPartViewPanel::scrollContentsBy(int, int) {
  // The bars' own moves are taken over by scroll(): nothing scrolls behind its back.
}

void CPartViewPanel::draw_cell(int index, plat::ImageDC& dc) {
  const Cell& cell = cells_[static_cast<std::size_t>(index)];
  const plat::IRect r = shown_cell(index);
  // The preview box is exclusive on the right and bottom, unlike the cell.
  const plat::IRect box{r.left, r.top, r.right + 1, r.bottom + 1};
  draw_part_preview(cell.part, box, 1, dc);
  dc.set_text_color(nest_colours().remaining);
  dc.set_text_align(plat::kAlignRight | plat::kAlignTop);
  // The remaining quantity is right-aligned at the cell's top-right corner.
  dc.text_out(r.right, r.top, std::to_string(cell.remaining));
}

void CPartViewPanel::paintEvent(QPaintEvent*) {
  ensure_current();
  const int w = std::max(1, viewport()->width()), h = std::max(1, viewport()->height());
  if (buffer_->width() != w || buffer_->height() != h) buffer_->resize(w, h, 0xFFFFFF);
  fill_preview_background({0, 0, w, h}, *buffer_);
  // Starts at the first visible part; cells wholly outside the viewport are skipped.
  for (int i = first_; i < static_cast<int>(cells_.size()); ++i) {
    const plat::IRect r = shown_cell(i);
    if (r.right < 0 || r.bottom < 0 || r.left >= w || r.top >= h) continue;
    draw_cell(i, *buffer_);
  }
  QPainter painter(viewport());
  painter.drawImage(0, 0, plat::qimage(*buffer_));
  // The first paint records where the window system placed the panel; note_moved compares against
  // it.
  if (!placed_) placed_ = panel_geometry();
}

PanelGeometry CPartViewPanel::panel_geometry() const {
  // The size comes from the normal geometry when there is one, so a minimised or maximised panel
  // keeps its normal size; the position comes from pos().
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  return {pos().x(), pos().y(), g.width(), g.height(), minimized_};
}

void CPartViewPanel::store_placement() {
  // Once closed with its cells freed, later events store nothing. close_panel stores before it
  // sets closing_.
  if (cells_.empty() && closing_) return;
  settings().part_view_placement = placement_of_panel(panel_geometry());
}

void CPartViewPanel::note_moved() {
  // Nothing is stored before the first paint, or while the panel still stands where it was first
  // shown; after the first real move every change is stored.
  if (!placed_ || (!moved_ && panel_geometry() == *placed_)) return;
  moved_ = true;
  store_placement();
}

void CPartViewPanel::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Resizes during a layout or while minimised are not laid out or stored.
  if (relayout_ || minimized_) return;
  if (viewport()->width() > 0 && viewport()->height() > 0) {
    Refresh(false);
    note_moved();
  }
}

void CPartViewPanel::moveEvent(QMoveEvent* event) {
  QAbstractScrollArea::moveEvent(event);
  // Moves during a layout, such as restoring the stored place, are not moves.
  if (!relayout_) note_moved();
}

void CPartViewPanel::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    minimized_ = true;
    return;
  }
  // The restore after a minimise only clears the mark.
  if (minimized_) {
    minimized_ = false;
    return;
  }
  // A maximised panel is neither laid out again nor stored.
  if (!isMaximized()) {
    Refresh(false);
    note_moved();
  }
}

void CPartViewPanel::click_at(int x, int y) {
  ensure_current();
  for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
    const plat::IRect r = shown_cell(i);
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
    PartRecord* part = cells_[static_cast<std::size_t>(i)].part;
    // Clicking a part with nothing left stops the search and beeps, like a click on empty space.
    if (remaining_of(part) < 1) break;
    // The running command ends before the frame is activated: activation is not synchronous.
    if (host_.end_running_command) host_.end_running_command();
    if (host_.activate_frame) host_.activate_frame();
    if (host_.start_adding) host_.start_adding(part);
    return;
  }
  beep();
}

void CPartViewPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The viewport's events reach the scroll area in the viewport's coordinates.
  const QPoint p = event->position().toPoint();
  click_at(p.x(), p.y());
}

void CPartViewPanel::close_panel() {
  // Runs once; the closeEvent and Escape paths both come here.
  if (closing_) return;
  store_placement();
  closing_ = true;
  // Clearing the cells makes later stores a no-op (see store_placement).
  cells_.clear();
  settings().part_view_shown = 0;
  hide();
  // Queued, so the view can destroy the panel after this handler has returned.
  if (host_.closed) QMetaObject::invokeMethod(qApp, host_.closed, Qt::QueuedConnection);
}

void CPartViewPanel::closeEvent(QCloseEvent* event) {
  // Only the window system's close of this window (its close box) is the panel's own. Any other
  // close is the program's: the application closing its windows, in an order of its own, takes the
  // panel with them as the main window's close does, its setting kept for the next start.
  if (!event->spontaneous()) {
    // A close that the program itself starts is accepted and the shown setting stays on.
    event->accept();
    return;
  }
  // The close box does not close the window; close_panel hides it and turns the setting off.
  event->ignore();
  close_panel();
}

void CPartViewPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close_panel();
    return;
  }
  // Other keys go on to the scroll area.
  QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace nest
