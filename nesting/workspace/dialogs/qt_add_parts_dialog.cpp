// Dialog "加入".
#include "nesting/engine/previews/dialog_previews.h"
#include "nesting/workspace/dialogs/qt_add_parts_dialog.h"
#include "nesting/workspace/dialogs/qt_dialog_layout.h"
#include "nesting/workspace/dialogs/qt_preview_box.h"
#include "nesting/workspace/dialogs/qt_schedule_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nest {
namespace {

// Converts a UTF-8 std::string cell or size line into a QString for the widgets.
QString qs(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

}  // namespace

// add_parts_open fills values_ first, because the list below is built from values_.rows and the
// preview check from values_.preview.
CAddPartsDlg::CAddPartsDlg(QWidget* parent, bool preview) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("加入"));
  add_parts_open(values_, preview);

  QStringList headers;
  for (const char* h : kAddPartsHeaders) headers << QString::fromUtf8(h);
  // Column widths are the kAddPartsColumnPercent shares of the list's visible width, with 380
  // pixels as the list's minimum width.
  list_ = part_rows_list(this, headers, {kAddPartsColumnPercent.begin(), kAddPartsColumnPercent.end()}, 380);
  const QIcon disabled = disabled_part_icon();
  for (const AddPartsRow& row : values_.rows) {
    auto* item = new QTreeWidgetItem(list_);
    // Each row gives kAddPartsColumns cells, read by column index; a disabled row also gets the
    // red-cross icon in its first column.
    for (int c = 0; c < kAddPartsColumns; ++c) item->setText(c, qs(row.cells[static_cast<std::size_t>(c)]));
    if (row.disabled) item->setIcon(0, disabled);
  }

  // The preview box takes the frame's spare height (stretch 1), and the size line of the previewed
  // part sits under it.
  auto* frame = new QGroupBox(this);
  auto* frame_column = new QVBoxLayout(frame);
  box_ = new CPreviewBox(frame);
  box_->setMinimumSize(200, 160);
  size_line_ = new QLabel(frame);
  frame_column->addWidget(box_, 1);
  frame_column->addWidget(size_line_);
  preview_ = new QCheckBox(QString::fromUtf8("預視"), this);
  auto* ok = new QPushButton(QString::fromUtf8("確定"), this);
  auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
  ok->setDefault(true);
  // Cancel does not become the default when it has focus, so Enter keeps going to OK.
  cancel->setAutoDefault(false);

  auto* right = new QVBoxLayout;
  right->addWidget(frame, 1);
  right->addWidget(preview_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  right->addLayout(buttons);
  auto* top = new QHBoxLayout(this);
  // The list and the preview column share the width 3 to 2.
  top->addWidget(list_, 3);
  top->addLayout(right, 2);

  // Nothing beyond the background is drawn when add_parts_previewed returns null, for example with
  // the preview check off or no part to show.
  box_->set_painter([this](plat::DeviceContext& dc, const plat::IRect& r) {
    fill_preview_background(r, dc);
    if (PartRecord* part = add_parts_previewed(values_)) draw_part_preview(part, r, 0, dc);
  });
  // item is null when the list loses its current item; only a real row is passed on, as its
  // top-level index.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (item) choose_row(list_->indexOfTopLevelItem(item));
  });
  // A double click accepts with the row that currentItemChanged last passed to choose_row.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { accept(); });
  // clicked fires only on a user click, not on the setChecked in show_values, so the toggle is not
  // run twice; show_values then sets the check back from values_.preview.
  connect(preview_, &QCheckBox::clicked, this, [this] { toggle_preview(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  show_values();
}

// The rules record the chosen row, and show_values redraws the preview and size line for it.
void CAddPartsDlg::choose_row(int row) {
  add_parts_choose(values_, row);
  show_values();
}

void CAddPartsDlg::toggle_preview() {
  add_parts_toggle_preview(values_);
  show_values();
}

// Every change goes through values_ and back out here, so the check, the size line and the box
// always show the rules' state.
void CAddPartsDlg::show_values() {
  preview_->setChecked(values_.preview);
  size_line_->setText(qs(values_.size_line));
  box_->refresh();
}

}  // namespace nest
