// The graphic colour dialog 115 "圖形顏色" and its command.
#pragma once
#include <QDialog>

#include <array>
#include <functional>

#include "simulator/dialogs/graphic_colours.h"

class QLabel;

namespace sim {

class CGraphicColorDlg : public QDialog {
  Q_OBJECT

 public:
  CGraphicColorDlg(const GraphicColourValues& values, QWidget* parent = nullptr);
  const GraphicColourValues& values() const { return values_; }
  // A left click in the palette frame at a point of the frame's own coordinates.
  void OnPaletteClick(int x, int y);
  void OnColourButton(int slot);
  QWidget* palette_frame() const { return palette_; }

 private:
  class PaletteFrame;
  void update_swatches();

  GraphicColourValues values_;
  std::array<QLabel*, 8> swatches_{};
  QWidget* palette_ = nullptr;
};

// 32824: runs the dialog; OK applies the colours and writes "rundenv.cfg". 1 for OK.
int run_graphic_color_dialog(QWidget* parent, plat::Color& view_background,
                             const std::function<void(const ColourEffects&)>& after);

}  // namespace sim
