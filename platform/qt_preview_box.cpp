// The preview area of the programs' dialogs.
#include "platform/qt_preview_box.h"

#include <QPainter>

#include "platform/qt_access.h"

namespace plat {

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent) {
  setObjectName(kObjectName);
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PreviewBox::~PreviewBox() = default;

void PreviewBox::set_painter(Painter painter) {
  painter_ = std::move(painter);
  refresh();
}

void PreviewBox::refresh() { update(); }

void PreviewBox::paintEvent(QPaintEvent*) {
  // At least one pixel each way, so the buffer is never empty.
  const int w = std::max(width(), 1), h = std::max(height(), 1);
  const QColor window = palette().color(QPalette::Window);
  // Packs red into the low byte, then green, then blue, as Color keeps them.
  const Color background = static_cast<Color>(window.red() | window.green() << 8 | window.blue() << 16);
  // Remade only when the size changes; otherwise cleared to the background, so each paint starts
  // from it.
  if (!buffer_ || buffer_->width() != w || buffer_->height() != h)
    buffer_ = std::make_unique<ImageDC>(w, h, background);
  else
    buffer_->fill_rect({0, 0, w, h}, background);
  // Without a painter only the background shows.
  if (painter_) painter_(*buffer_, {0, 0, w, h});
  QPainter p(this);
  p.drawImage(0, 0, qimage(*buffer_));
}

}  // namespace plat
