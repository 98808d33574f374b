// Dialog 123 "外觀設定": style buttons that switch the look at once, and the two colours of the
// gradient look's bars.
#pragma once
#include <QDialog>

#include <functional>

#include "platform/skins/skin_choice.h"

class QLabel;

namespace sim {

constexpr int kIdcStyleXp = 1420;
constexpr int kIdcStyleGradient = 1421;
constexpr int kIdcStyleMac = 1422;
constexpr int kIdcStyleImage = 1425;
constexpr int kIdcGradientFrom = 1423;
constexpr int kIdcGradientTo = 1424;

// The style number of a style button (0 XP, 1 gradient, 2 grey rounded, 3 bitmap), -1 for others.
int appearance_button_style(int control_id);

class CAppearanceDlg : public QDialog {
  Q_OBJECT

 public:
  // set_style switches the look (the application's SetVisualStyle).
  CAppearanceDlg(std::function<void(int style)> set_style, QWidget* parent = nullptr);

  void OnStyleButton(int control_id);
  // 1423 or 1424: the colour dialog from pair 1's "from" or "to".
  void OnColourSwatch(int control_id);

 private:
  void update_swatches();

  std::function<void(int)> set_style_;
  QLabel* from_ = nullptr;
  QLabel* to_ = nullptr;
};

// Command 32829: the dialog, then the chosen style is applied (so changed colours take effect);
// with no style button pressed in this run that style is 0.
void run_appearance_dialog(QWidget* parent, const std::function<void(int style)>& set_style);

}  // namespace sim
