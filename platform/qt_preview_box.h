// A dialog's preview area: a widget over a back buffer of its own that a drawing function fills,
// given the widget's whole rectangle as the preview box. Before the drawing function runs, the
// buffer holds the window's own background colour.
#pragma once
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/device_context.h"

namespace plat {

class PreviewBox : public QWidget {
 public:
  static constexpr const char* kObjectName = "previewBox";
  using Painter = std::function<void(DeviceContext& dc, const IRect& box)>;
  explicit PreviewBox(QWidget* parent = nullptr);
  ~PreviewBox() override;
  void set_painter(Painter painter);
  // Draws the picture again at the next paint.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Painter painter_;
  std::unique_ptr<ImageDC> buffer_;
};

}  // namespace plat
