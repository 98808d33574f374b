// The preview area of the nesting dialogs.
#include "nesting/workspace/dialogs/qt_preview_box.h"

#include "nesting/engine/previews/dialog_previews.h"

namespace nest {

CPreviewBox::CPreviewBox(QWidget* parent) : plat::PreviewBox(parent) { set_painter(nullptr); }

void CPreviewBox::set_painter(Painter painter) {
  plat::PreviewBox::set_painter([painter = std::move(painter)](plat::DeviceContext& dc, const plat::IRect& box) {
    fill_preview_background(box, dc);
    if (painter) painter(dc, box);
  });
}

}  // namespace nest
