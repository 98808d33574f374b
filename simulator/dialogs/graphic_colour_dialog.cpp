// The graphic colour dialog.
#include "core/geometry/colours.h"
#include "core/machine/settings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"
#include "platform/qt_access.h"
#include "simulator/dialogs/graphic_colour_dialog.h"

namespace sim {
namespace {

// Splits the platform colour into red, green and blue components for Qt.
QColor to_q(plat::Color c) { return QColor(plat::red_of(c), plat::green_of(c), plat::blue_of(c)); }

void paint_swatch(QLabel* swatch, plat::Color c) {
  // Without automatic fill, a QLabel does not paint its palette's Window colour, and the swatch
  // would stay blank.
  swatch->setAutoFillBackground(true);
  QPalette p = swatch->palette();
  p.setColor(QPalette::Window, to_q(c));
  swatch->setPalette(p);
}

using plat::to_irect;

}  // namespace

// Draws the 16 palette colours in cells and puts a dotted frame around the selected one; left
// clicks go to the dialog. Being nested, it reads dialog_->values_ directly.
class CGraphicColorDlg::PaletteFrame : public QWidget {
 public:
  PaletteFrame(CGraphicColorDlg* dialog) : QWidget(dialog), dialog_(dialog) {
    plat::set_control_id(this, kIdcPaletteFrame);
    // The size is fixed, and palette_cell and palette_index_at both receive this rect, so drawing
    // and hit-testing share the same cell geometry.
    setFixedSize(84, 164);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const plat::IRect frame = to_irect(rect());
    for (int i = 0; i < 16; ++i) {
      const plat::IRect c = palette_cell(frame, i);
      // Each cell is filled and outlined one pixel smaller than its rect, so the borders of
      // neighbouring cells do not overlap.
      const QRect r(c.left, c.top, c.width() - 1, c.height() - 1);
      p.fillRect(r, to_q(core::color_index_to_rgb(static_cast<std::int16_t>(i))));
      p.setPen(Qt::black);
      p.drawRect(r);
    }
    // The dotted selection frame sits one pixel outside the selected cell's border.
    const plat::IRect s = palette_cell(frame, dialog_->values_.selected);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(QRect(s.left - 1, s.top - 1, s.width() + 1, s.height() + 1));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Only the left button selects. The click position is converted to integer widget coordinates
    // for the hit test.
    if (event->button() == Qt::LeftButton) dialog_->OnPaletteClick(event->position().toPoint().x(), event->position().toPoint().y());
  }

 private:
  CGraphicColorDlg* dialog_;
};

// values_ is a copy that the dialog edits while open. The caller reads the result through values()
// after exec.
CGraphicColorDlg::CGraphicColorDlg(const GraphicColourValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
  setWindowTitle(QStringLiteral("圖形顏色"));
  static const char* const kLabels[8] = {"刀具路徑顏色", "快速移動顏色", "夾爪顏色", "壓板顏色",
                                         "危險區顏色",   "邊界顏色",     "工作區顏色", "圖形顏色"};
  auto* layout = new QHBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 8; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kLabels[i]), this);
    plat::set_control_id(button, kIdcColourButtons[i]);
    // Each button captures its slot i from 0 to 7, the same index used for kLabels, swatches_ and
    // values_.colours.
    connect(button, &QPushButton::clicked, this, [this, i] { OnColourButton(i); });
    auto* swatch = new QLabel(this);
    plat::set_control_id(swatch, kIdcColourSwatches[i]);
    swatch->setFixedSize(40, 20);
    swatch->setFrameShape(QFrame::Box);
    swatches_[static_cast<std::size_t>(i)] = swatch;
    grid->addWidget(button, i, 0);
    grid->addWidget(swatch, i, 1);
  }
  layout->addLayout(grid);
  palette_ = new PaletteFrame(this);
  layout->addWidget(palette_, 0, Qt::AlignTop);
  auto* buttons = plat::ok_cancel_buttons(this, Qt::Vertical);
  layout->addWidget(buttons);
  update_swatches();
}

void CGraphicColorDlg::update_swatches() {
  for (std::size_t i = 0; i < 8; ++i) paint_swatch(swatches_[i], values_.colours[i]);
}

// A click outside every cell, where the hit test returns a negative index, is ignored. The index
// is written through kept_palette_index() at once, so it stays written even if the dialog is then
// cancelled.
void CGraphicColorDlg::OnPaletteClick(int x, int y) {
  const int index = palette_index_at(to_irect(palette_->rect()), x, y);
  if (index < 0) return;
  values_.selected = index;
  kept_palette_index() = index;
  palette_->update();
}

// take_palette_colour changes values_ for that slot, and then all eight swatches are repainted.
void CGraphicColorDlg::OnColourButton(int slot) {
  take_palette_colour(values_, slot);
  update_swatches();
}

// Cancel changes nothing and returns 0. OK stores the colours into the shared settings and
// view_background, passes the effects to after when it is set, and then writes the configuration
// file.
int run_graphic_color_dialog(QWidget* parent, plat::Color& view_background,
                             const std::function<void(const ColourEffects&)>& after) {
  core::EnvSettings& env = core::env_settings();
  CGraphicColorDlg dialog(graphic_colour_values(env), parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  const ColourEffects fx = apply_graphic_colours(dialog.values(), env, view_background);
  if (after) after(fx);
  core::write_rundenv_cfg();
  return 1;
}
}  // namespace sim
