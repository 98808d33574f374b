// The appearance dialog.
#include "platform/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "simulator/dialogs/appearance_dialog.h"
#include "platform/dialog_widgets.h"

namespace sim {

// The control ids are not consecutive (the image button is 1425), so the mapping is spelled out:
// 1425 gives 3, and the swatch id 1423 gives -1.
int appearance_button_style(int id) {
  switch (id) {
    case kIdcStyleXp: return 0;
    case kIdcStyleGradient: return 1;
    case kIdcStyleMac: return 2;
    case kIdcStyleImage: return 3;
    default: return -1;
  }
}

CAppearanceDlg::CAppearanceDlg(std::function<void(int)> set_style, QWidget* parent)
    : QDialog(parent), set_style_(std::move(set_style)) {
  setWindowTitle(QStringLiteral("外觀設定"));
  auto* layout = new QVBoxLayout(this);
  auto* styles = new QGridLayout;
  const struct {
    int id;
    const char* text;
  } kButtons[] = {{kIdcStyleXp, "Xp "}, {kIdcStyleGradient, "彩色"}, {kIdcStyleMac, "Mac"}, {kIdcStyleImage, "影像"}};
  int column = 0;
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    plat::set_control_id(button, b.id);
    // The id is copied into a local so that each lambda captures its own value.
    const int id = b.id;
    connect(button, &QPushButton::clicked, this, [this, id] { OnStyleButton(id); });
    styles->addWidget(button, 0, column++);
  }
  layout->addLayout(styles);

  auto* colours = new QGridLayout;
  // Each row has a button that opens the colour dialog and a label that holds the control id and
  // shows the colour as its filled background; the label is returned for from_ and to_.
  auto add_swatch = [&](int id, const char* text, int row) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    connect(button, &QPushButton::clicked, this, [this, id] { OnColourSwatch(id); });
    auto* swatch = new QLabel(this);
    plat::set_control_id(swatch, id);
    swatch->setFixedSize(60, 20);
    swatch->setFrameShape(QFrame::Box);
    swatch->setAutoFillBackground(true);
    colours->addWidget(button, row, 0);
    colours->addWidget(swatch, row, 1);
    return swatch;
  };
  from_ = add_swatch(kIdcGradientFrom, "自 ", 0);
  to_ = add_swatch(kIdcGradientTo, "到 ", 1);
  layout->addLayout(colours);

  auto* close = new QPushButton(QStringLiteral("離開"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  // The swatches get their colours before the dialog is first shown.
  update_swatches();
}

void CAppearanceDlg::update_swatches() {
  const plat::skins::SkinColours& c = plat::skins::skin_state().colours;
  // from_ shows colours[0] and to_ shows colours[1], the same pair that OnColourSwatch edits.
  for (auto [label, colour] : {std::pair{from_, c[0]}, std::pair{to_, c[1]}}) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(plat::red_of(colour), plat::green_of(colour), plat::blue_of(colour)));
    label->setPalette(p);
    label->update();
  }
}

void CAppearanceDlg::OnStyleButton(int id) {
  const int style = appearance_button_style(id);
  if (style < 0) return;
  // The style is stored before it is applied, so run_appearance_dialog can apply it again once the
  // dialog closes.
  plat::skins::skin_state().chosen_style = style;
  if (set_style_) set_style_(style);
}

void CAppearanceDlg::OnColourSwatch(int id) {
  plat::skins::SkinColours& c = plat::skins::skin_state().colours;
  // Any id other than kIdcGradientTo edits the "from" colour.
  plat::Color& colour = id == kIdcGradientTo ? c[1] : c[0];
  // An empty result (the colour dialog was cancelled) leaves the colour and the swatches as they
  // were.
  if (const auto chosen = plat::ui().color_dialog(colour)) {
    colour = *chosen;
    update_swatches();
  }
}

void run_appearance_dialog(QWidget* parent, const std::function<void(int)>& set_style) {
  CAppearanceDlg dialog(set_style, parent);
  dialog.exec();
  // Applied however the dialog closed, so colours changed without a style button press still take
  // effect.
  if (set_style) set_style(plat::skins::skin_state().chosen_style);
}

}  // namespace sim
