// A dialog's preview area: a widget over a back buffer of its own that a drawing function fills
// with the widget's whole rectangle as the preview box.
#pragma once
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/device_context.h"

namespace nest {

class CPreviewBox : public QWidget {
 public:
  static constexpr const char* kObjectName = "previewBox";
  using Painter = std::function<void(plat::DeviceContext& dc, const plat::IRect& box)>;
  explicit CPreviewBox(QWidget* parent = nullptr);
  ~CPreviewBox() override;
  void set_painter(Painter painter);
  // Draws the picture again at the next paint.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Painter painter_;
  std::unique_ptr<plat::ImageDC> buffer_;
};

}  // namespace nest
