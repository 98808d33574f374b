// The part view panel "零件展示": a modeless window of its own with a thumbnail of every part of the
// plan and the quantity still to place; a click on a part with quantity left starts adding it. Its
// placement is kept in the settings; closing it tells the view through a queued call.
#pragma once
#include "nesting/workspace/view/part_view_layout.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {
class ImageDC;
}

namespace nest {

struct PartRecord;

// What the panel asks of the view.
struct PartViewHost {
  // The running command ends now (EV_END on the view's device context), before anything else.
  std::function<void()> end_running_command;
  // The main window becomes the active one.
  std::function<void()> activate_frame;
  // Adding the part starts at the cursor; false when it cannot be prepared.
  std::function<bool(PartRecord*)> start_adding;
  // The panel was closed: the view lets it go (called queued, never inside the panel's handler).
  std::function<void()> closed;
};

class CPartViewPanel : public QAbstractScrollArea {
 public:
  explicit CPartViewPanel(PartViewHost host);
  ~CPartViewPanel() override;

  // With rebuild the cells are made again for the plan; then laid out, scroll positions 0, redrawn.
  void Refresh(bool rebuild);
  // Redraws the cells whose remaining quantity changed.
  void UpdateCounts();
  // Stores the placement, frees the cells, tells the view, turns the shown setting off.
  void close_panel();

  const PartViewLayout& layout() const { return layout_; }
  int first() const { return first_; }
  int cell_count() const { return static_cast<int>(cells_.size()); }
  // The cell's rectangle on the screen now (scrolled), inclusive bounds.
  plat::IRect shown_cell(int index) const;
  // The panel's click, also for tests and pictures.
  void click_at(int x, int y);
  void scroll(PanelScroll how, bool vertical, int thumb = 0);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct Cell {
    PartRecord* part = nullptr;
    int remaining = 0;
  };
  void build_cells();
  // The cells hold parts of the plan as it was: built again when a part was freed since.
  void ensure_current();
  void lay_out();
  // Where the panel stands now, as the placement record keeps it.
  PanelGeometry panel_geometry() const;
  void store_placement();
  // A move or size change: stored once something moved the panel from where the window system
  // first showed it. Being put there is no move: the stored place then stays as it was.
  void note_moved();
  void draw_cell(int index, plat::ImageDC& dc);
  void set_bars();

  PartViewHost host_;
  std::vector<Cell> cells_;
  PartViewLayout layout_;
  int first_ = 0;
  bool relayout_ = false;
  bool minimized_ = false;
  bool closing_ = false;
  bool quiet_bars_ = false;
  std::optional<PanelGeometry> placed_;  // where it stood when first painted
  bool moved_ = false;
  std::uint64_t built_at_ = 0;
  std::unique_ptr<plat::ImageDC> buffer_;
};

}  // namespace nest
