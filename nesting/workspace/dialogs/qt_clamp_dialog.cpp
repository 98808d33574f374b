// Dialog "夾具" in Qt.
#include "nesting/workspace/dialogs/qt_clamp_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "nesting/workspace/dialogs/qt_dialog_layout.h"
#include "nesting/workspace/framework/command_texts.h"
#include "platform/dialog_widgets.h"

namespace nest {

// The controls are built and laid out first, then filled from clamp_form(current); OK goes through
// on_ok, which checks the texts before the dialog closes.
CClampDlg::CClampDlg(QWidget* parent, const ClampDialogValues& current) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("夾具"));
  width_ = new QLineEdit(this);
  // Each control gets its dialog control id, so the platform helpers can address it by id.
  plat::set_control_id(width_, kIdcClampWidth);
  depth_ = new QLineEdit(this);
  plat::set_control_id(depth_, kIdcClampDepth);
  // Both size edits are held to 70 pixels wide so the "x" and the two numbers stay on one line.
  for (QLineEdit* e : {width_, depth_}) e->setMaximumWidth(70);
  auto* size = new QHBoxLayout;
  size->addWidget(new QLabel(QString::fromUtf8("夾具尺寸"), this));
  size->addWidget(width_);
  size->addWidget(new QLabel(QStringLiteral("x"), this));
  size->addWidget(depth_);
  size->addStretch(1);

  auto* edges = new QGroupBox(QString::fromUtf8("夾具邊"), this);
  auto* edge_layout = new QHBoxLayout(edges);
  // The button group makes the four edge buttons exclusive and gives them ids 0 to 3 in the order
  // of kEdgeTexts (left, right, top, bottom).
  auto* group = new QButtonGroup(this);
  static const char* const kEdgeTexts[] = {"左", "右", "上", "下"};
  for (int i = 0; i < 4; ++i) {
    edge_[i] = new QRadioButton(QString::fromUtf8(kEdgeTexts[i]), edges);
    // The edge ids are taken as consecutive from kIdcClampLeft, in the same order as kEdgeTexts.
    plat::set_control_id(edge_[i], kIdcClampLeft + i);
    group->addButton(edge_[i], i);
    edge_layout->addWidget(edge_[i]);
  }

  auto* fields = new QVBoxLayout;
  fields->addLayout(size);
  fields->addWidget(edges);
  // OK runs on_ok instead of accepting, so a bad size keeps the dialog open.
  body_and_button_column(this, fields, [this] { on_ok(); });

  const ClampForm f = clamp_form(current);
  width_->setText(QString::fromStdString(f.width));
  depth_->setText(QString::fromStdString(f.depth));
  // clamp_form must give an edge from 0 to 3, since it indexes the four buttons directly.
  edge_[f.edge]->setChecked(true);
}

// Reads the controls back as text; the edge is the index of the checked button, and it keeps
// ClampForm's default if none is checked.
ClampForm CClampDlg::form() const {
  ClampForm f;
  f.width = width_->text().toStdString();
  f.depth = depth_->text().toStdString();
  for (int i = 0; i < 4; ++i)
    if (edge_[i]->isChecked()) f.edge = i;
  return f;
}

void CClampDlg::on_ok() {
  ClampDialogValues values;
  // report_field_error gets the outcome of clamp_dialog_values; when it returns false the dialog
  // stays open and result_ stays empty.
  if (!plat::report_field_error(this, clamp_dialog_values(form(), values), document_names().app_title)) return;
  // result_ is set only on success, so after Cancel result() is still nullopt.
  result_ = values;
  accept();
}

}  // namespace nest
