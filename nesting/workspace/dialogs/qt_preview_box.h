// The nesting dialogs' preview area: the platform's preview box on the work-area colour.
#pragma once
#include "platform/qt_preview_box.h"

namespace nest {

class CPreviewBox : public plat::PreviewBox {
 public:
  explicit CPreviewBox(QWidget* parent = nullptr);
  // The painter draws over the work-area colour.
  void set_painter(Painter painter);
};

}  // namespace nest
