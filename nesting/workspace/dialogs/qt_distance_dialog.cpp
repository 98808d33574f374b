// Dialog "距離".
#include "nesting/workspace/dialogs/qt_distance_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace nest {

// One grid row per label and text pair from distance_rows, with the label at the left and the
// value at the right; the OK button goes in the row after the last pair.
CDistanceDlg::CDistanceDlg(QWidget* parent, const DistanceValues& values) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("距離"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const auto& [label, text] : distance_rows(values)) {
    grid->addWidget(new QLabel(QString::fromUtf8(label.c_str()), this), row, 0);
    auto* value = new QLabel(QString::fromUtf8(text.c_str()), this);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    value->setMinimumWidth(110);
    // Values can be selected and copied with the mouse but not edited.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 1);
    ++row;
  }
  auto* ok = new QPushButton(QString::fromUtf8("確定"), this);
  ok->setDefault(true);
  // OK spans both columns and is centred under the rows.
  grid->addWidget(ok, row, 0, 1, 2, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace nest
