// The machine parameter dialog over the rules of core/machine/machine_dialog.
#include "simulator/dialogs/machine_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "platform/qt_text.h"
#include "simulator/document/nc_document.h"

namespace sim {
namespace {

using plat::qt_text::to_qstring;

}  // namespace

CMachineDlg::CMachineDlg(QWidget* parent) : QDialog(parent), model_(core::open_machine_dialog()) {
  setWindowTitle(QStringLiteral("機器參數"));
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("目標機器"), this));
  list_ = new QListWidget(this);
  list_->setMinimumWidth(140);
  // The real file name stays with its entry; users see it upper-cased.
  for (const core::MachineListEntry& e : model_.entries) {
    auto* item = new QListWidgetItem(to_qstring(e.shown), list_);
    item->setData(Qt::UserRole, QByteArray::fromStdString(e.file_name));
  }
  if (model_.selected >= 0) {
    const QSignalBlocker block(list_);
    list_->setCurrentRow(model_.selected);
  }
  left->addWidget(list_);

  auto* grid = new QGridLayout;
  const char* labels[] = {"機器名稱 =", "機器原點 =", "X軸移動範圍 =", "Y軸移動範圍(內軌) = ",
                          "Y軸移動範圍(中軌) = ", "Y軸移動範圍(外軌) = "};
  for (int r = 0; r < 6; ++r) grid->addWidget(new QLabel(QString::fromUtf8(labels[r]), this), r, 0);
  for (int i = 0; i < core::kMachineValueCount; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("value%1").arg(i));
    label->setMinimumWidth(80);
    if (i == 0) {
      grid->addWidget(label, 0, 1, 1, 2);
    } else {
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(label, 1 + (i - 1) / 2, 1 + (i - 1) % 2);
    }
    values_[static_cast<std::size_t>(i)] = label;
  }
  grid->setRowStretch(6, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("確認"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CMachineDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMachineDlg::reject);

  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(grid, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(top);
  column->addWidget(buttons);

  // A machine is chosen by selecting its entry (a click, or the arrow keys on a selected list).
  // The list's current entry alone chooses nothing: the list makes its first entry current when it
  // gets the focus, and that must not switch the machine under the user.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    if (!chosen.isEmpty()) OnSelchangeMachine(list_->row(chosen.front()));
  });
  show_values();
}

void CMachineDlg::show_values() {
  const auto texts = core::machine_value_texts(core::machine_table(), model_.title);
  for (std::size_t i = 0; i < texts.size(); ++i) values_[i]->setText(to_qstring(texts[i]));
}

void CMachineDlg::OnSelchangeMachine(int row) {
  if (row < 0) return;
  core::select_machine(model_, row);
  show_values();
}

void CMachineDlg::accept() {
  core::accept_machine_dialog(model_);
  QDialog::accept();
}

void CMachineDlg::reject() {
  core::cancel_machine_dialog(model_);
  QDialog::reject();
}

void run_machine_dialog(QWidget* parent) {
  // The run reads the travel limits of the machine in force: no other machine while it is on.
  if (core::hooks().simulating()) {
    core::beep_tone();
    return;
  }
  CMachineDlg dialog(parent);
  if (dialog.exec() == QDialog::Accepted) set_document_window_title(document_path());
}

}  // namespace sim
