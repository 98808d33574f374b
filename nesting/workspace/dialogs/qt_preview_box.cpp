// The preview area of the nesting dialogs.
#include "nesting/workspace/dialogs/qt_preview_box.h"

#include <QPainter>

#include "nesting/engine/previews/dialog_previews.h"
#include "platform/qt_access.h"

namespace nest {

CPreviewBox::CPreviewBox(QWidget* parent) : QWidget(parent) {
  setObjectName(kObjectName);
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CPreviewBox::~CPreviewBox() = default;

void CPreviewBox::set_painter(Painter painter) {
  painter_ = std::move(painter);
  refresh();
}

void CPreviewBox::refresh() { update(); }

void CPreviewBox::paintEvent(QPaintEvent*) {
  const int w = std::max(width(), 1), h = std::max(height(), 1);
  if (!buffer_)
    buffer_ = std::make_unique<plat::ImageDC>(w, h);
  else if (buffer_->width() != w || buffer_->height() != h)
    buffer_->resize(w, h, 0xFFFFFF);
  const plat::IRect box{0, 0, w, h};
  fill_preview_background(box, *buffer_);
  if (painter_) painter_(*buffer_, box);
  QPainter p(this);
  p.drawImage(0, 0, plat::qimage(*buffer_));
}

}  // namespace nest
