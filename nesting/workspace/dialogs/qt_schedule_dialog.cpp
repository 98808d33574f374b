// The schedule dialog and the GRP open dialog in Qt: the controls move values in and out, the
// rules decide.
#include "nesting/workspace/dialogs/qt_schedule_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/previews/dialog_previews.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/dialogs/qt_dialog_layout.h"
#include "nesting/workspace/dialogs/qt_preview_box.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/settings/work_folders.h"
#include "platform/files.h"
#include "platform/qt_file_preview.h"

namespace nest {
namespace {

// Helpers that move UTF-8 text and host paths between std::string and QString.
QString qstring_of(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string host_of(const QString& path) { return path.toStdString(); }

}  // namespace

// Draws a 16×16 red disc with a white cross on a transparent ground, for rows marked disabled; it
// is built anew on each call.
QIcon disabled_part_icon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 0, 0));
  // The disc runs from 1 to 15, leaving a one-pixel margin inside the 16-pixel square.
  p.drawEllipse(1, 1, 14, 14);
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(5, 5, 11, 11);
  p.drawLine(11, 5, 5, 11);
  return QIcon(pm);
}

// ---------------------------------------------------------------------------------------------
// The GRP open dialog.

CGrpOpenDlg::CGrpOpenDlg(QWidget* parent, const QString& folder) : QFileDialog(parent) {
  // The title is the menu text of kMsgAddParts, or that message's own text when the command has no
  // menu text.
  std::string title;
  if (!menu_text_of_command(title, kMsgAddParts)) title = nest_text(kMsgAddParts);
  setWindowTitle(qstring_of(title));
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptOpen);
  // Several GRP files can be chosen at once; the Qt widget dialog lets the preview column be
  // added.
  setFileMode(QFileDialog::ExistingFiles);
  setNameFilter("GRP files (*.grp)");
  setDefaultSuffix("grp");
  setDirectory(folder);
  setLabelText(QFileDialog::Accept, qstring_of(nest_text(kMsgAddParts)));
  setLabelText(QFileDialog::Reject, qstring_of(nest_text(kMsgLeave)));
  plat::label_file_dialog(*this);

  auto* group = new QGroupBox(this);
  auto* column = new QVBoxLayout(group);
  box_ = new CPreviewBox(group);
  box_->setMinimumSize(260, 200);
  box_->set_painter([this](plat::DeviceContext& dc, const plat::IRect& r) {
    // The part loaded by grp_open_file_name_change is drawn; nothing is drawn while none is
    // loaded.
    if (preview_.part) draw_part_preview(preview_.part.get(), r, 0, dc);
  });
  column->addWidget(box_, 1);
  auto* add_all = new QPushButton(QString::fromUtf8("全部加入"), group);
  // "全部加入" does not take Enter from the dialog's open button.
  add_all->setAutoDefault(false);
  column->addWidget(add_all);
  plat::add_file_dialog_column(*this, group);

  plat::follow_file_dialog(
      *this, [this](const QString& path) { file_name_changed(path); }, [this](const QString& dir) { folder_changed(dir); });
  // Add all records the shown folder and closes the dialog as rejected; run then reports add_all
  // instead of paths.
  connect(add_all, &QPushButton::clicked, this, [this] {
    add_all_folder_ = directory().absolutePath();
    add_all_ = true;
    QFileDialog::reject();
  });
}

// The box is redrawn only when the rules report that the previewed part changed.
void CGrpOpenDlg::file_name_changed(const QString& path) {
  if (grp_open_file_name_change(preview_, host_of(path))) box_->refresh();
}

// Here the rules run first, the preview is cleared with an empty name, and only then does the
// current folder move.
void CGrpOpenDlg::folder_changed(const QString& folder) {
  grp_open_folder_change(preview_);
  file_name_changed(QString());
  plat::change_dir(host_of(folder));
}

// Preview mode is on only during exec; the previewed part is released before the choice is built.
GrpOpenChoice CGrpOpenDlg::run() {
  GrpOpenChoice choice;
  PartReaderState& reader = part_reader_state();
  const bool was_preview = reader.preview_mode;
  reader.preview_mode = true;
  const int result = exec();
  reader.preview_mode = was_preview;
  preview_.part.reset();
  // Accepted: every selected file is returned and the folder becomes current. Rejected through Add
  // all: only the folder. A plain cancel returns an empty choice.
  if (result == QDialog::Accepted) {
    for (const QString& f : selectedFiles()) choice.paths.push_back(host_of(f));
    // The files' folder is the current folder, as the work folder is taken from it.
    plat::change_dir(host_of(directory().absolutePath()));
  } else if (add_all_) {
    choice.add_all = true;
    choice.add_all_folder = host_of(add_all_folder_);
  }
  return choice;
}

// ---------------------------------------------------------------------------------------------
// The schedule dialog.

CScheduleDlg::CScheduleDlg(QWidget* parent, const ScheduleDialogSetup& setup) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("排程計劃"));
  // schedule_open fills values_, from which show_values builds the list and the fields.
  schedule_open(values_, setup);

  file_line_ = new QLabel(this);
  QStringList headers;
  for (int id : kScheduleColumnTexts) headers << qstring_of(nest_text(id));
  // Column headers come from message texts; the widths are the kScheduleColumnShares of the list's
  // width, with 480 pixels as its minimum.
  list_ = part_rows_list(this, headers, {kScheduleColumnShares.begin(), kScheduleColumnShares.end()}, 480);

  quantity_ = new QLineEdit(this);
  gap_x_ = new QLineEdit(this);
  gap_y_ = new QLineEdit(this);
  rotate_ = new QCheckBox(qstring_of(nest_text(40135)), this);
  update_ = new QPushButton(QString::fromUtf8("更新(&U)"), this);
  disable_ = new QPushButton(this);
  auto* add = new QPushButton(QString::fromUtf8("加入(&A)"), this);
  delete_ = new QPushButton(QString::fromUtf8("刪除(&R)"), this);
  auto* ok = new QPushButton(QString::fromUtf8("確定"), this);
  auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
  // Update is the default button, so Enter in a field updates the row; the other buttons never
  // become default.
  update_->setDefault(true);
  for (QPushButton* b : {disable_, add, delete_, ok, cancel}) b->setAutoDefault(false);

  auto* fields = new QFormLayout;
  fields->addRow(qstring_of(nest_text(40133)), quantity_);
  fields->addRow(qstring_of(nest_text(40209)), gap_x_);
  fields->addRow(qstring_of(nest_text(40210)), gap_y_);
  auto* middle = new QVBoxLayout;
  middle->addLayout(fields);
  middle->addWidget(rotate_);
  for (QPushButton* b : {update_, disable_, add, delete_}) middle->addWidget(b);
  middle->addStretch(1);
  middle->addWidget(ok);
  middle->addWidget(cancel);

  auto* frame = new QGroupBox(this);
  auto* frame_column = new QVBoxLayout(frame);
  box_ = new CPreviewBox(frame);
  box_->setMinimumSize(220, 180);
  size_line_ = new QLabel(frame);
  frame_column->addWidget(box_, 1);
  frame_column->addWidget(size_line_);
  preview_ = new QCheckBox(QString::fromUtf8("預視"), this);
  auto* right = new QVBoxLayout;
  right->addWidget(frame, 1);
  right->addWidget(preview_);

  auto* left = new QVBoxLayout;
  left->addWidget(file_line_);
  left->addWidget(list_, 1);
  // The list column takes width 3 and the preview column 2, while the middle column keeps its
  // natural width.
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 3);
  top->addLayout(middle);
  top->addLayout(right, 2);

  box_->set_painter([this](plat::DeviceContext& dc, const plat::IRect& r) {
    // The part is drawn only with the preview on and a selected row inside the rows.
    const int row = values_.selected;
    if (values_.preview && row >= 0 && row < static_cast<int>(values_.rows.size()))
      draw_part_preview(values_.rows[static_cast<std::size_t>(row)].part, r, 0, dc);
  });

  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    // show_values clears and refills the list, which raises this signal; filling_ keeps that from
    // calling select_row again.
    if (filling_ || !item) return;
    select_row(list_->indexOfTopLevelItem(item));
  });
  // A click on the row that is already current raises no currentItemChanged, so clicks are also
  // passed to select_row.
  connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    if (!filling_ && item) select_row(list_->indexOfTopLevelItem(item));
  });
  connect(update_, &QPushButton::clicked, this, [this] { on_update(); });
  connect(disable_, &QPushButton::clicked, this, [this] { on_disable(); });
  connect(add, &QPushButton::clicked, this, [this] { on_add(); });
  connect(delete_, &QPushButton::clicked, this, [this] { on_delete(); });
  connect(ok, &QPushButton::clicked, this, [this] { on_ok(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // The edit texts are taken before each toggle, since show_values rewrites the edits from
  // values_.
  connect(rotate_, &QCheckBox::clicked, this, [this] {
    take_edits();
    schedule_toggle_rotate(values_);
    show_values();
  });
  connect(preview_, &QCheckBox::clicked, this, [this] {
    take_edits();
    schedule_toggle_preview(values_);
    show_values();
  });
  // Opens at 960×400 with the cursor in the quantity field.
  resize(960, 400);
  show_values();
  quantity_->setFocus();
}

// Copies the three edits into values_ and records which of them has focus, so the rules and
// show_values can return focus there.
void CScheduleDlg::take_edits() {
  values_.quantity = quantity_->text().toStdString();
  values_.gap_x = gap_x_->text().toStdString();
  values_.gap_y = gap_y_->text().toStdString();
  const QWidget* focus = QApplication::focusWidget();
  values_.focus = focus == quantity_ ? ScheduleFocus::kQuantity
                  : focus == gap_x_  ? ScheduleFocus::kGapX
                  : focus == gap_y_  ? ScheduleFocus::kGapY
                                     : ScheduleFocus::kOther;
  // Cleared here; a rule sets it again when it wants a field's text selected.
  values_.select_focus_text = false;
}

// The whole list is rebuilt from values_ on each call, so row texts, icons and selection always
// match the rules' state.
void CScheduleDlg::show_values() {
  filling_ = true;
  // The scroll position is saved before clear resets it, and restored after the refill.
  const int scrolled = list_->verticalScrollBar()->value();
  list_->clear();
  const QIcon icon = disabled_part_icon();
  for (const ScheduleRow& r : values_.rows) {
    QStringList cells;
    for (const std::string& c : r.cells) cells << qstring_of(c);
    auto* item = new QTreeWidgetItem(list_, cells);
    if (r.icon) item->setIcon(0, icon);
  }
  if (values_.selected >= 0 && values_.selected < list_->topLevelItemCount()) {
    QTreeWidgetItem* item = list_->topLevelItem(values_.selected);
    list_->setCurrentItem(item);
    item->setSelected(true);
  }
  list_->verticalScrollBar()->setValue(scrolled);
  // scroll_to is honoured once and then reset to -1; an index outside the rows is ignored.
  if (values_.scroll_to >= 0 && values_.scroll_to < list_->topLevelItemCount())
    list_->scrollToItem(list_->topLevelItem(values_.scroll_to));
  values_.scroll_to = -1;
  quantity_->setText(qstring_of(values_.quantity));
  gap_x_->setText(qstring_of(values_.gap_x));
  gap_y_->setText(qstring_of(values_.gap_y));
  rotate_->setChecked(values_.rotate != 0);
  preview_->setChecked(values_.preview);
  file_line_->setText(qstring_of(values_.file_line));
  size_line_->setText(qstring_of(values_.size_line));
  disable_->setText(qstring_of(values_.disable_text));
  // Update, disable and delete act on a row, so they follow row_buttons; Add, OK and Cancel stay
  // enabled.
  for (QPushButton* b : {update_, disable_, delete_}) b->setEnabled(values_.row_buttons);
  if (values_.select_focus_text) {
    // A focus other than the two gap fields (kQuantity or kOther) selects the quantity field.
    QLineEdit* edit = values_.focus == ScheduleFocus::kGapX   ? gap_x_
                      : values_.focus == ScheduleFocus::kGapY ? gap_y_
                                                              : quantity_;
    edit->setFocus();
    edit->selectAll();
    values_.select_focus_text = false;
  }
  box_->refresh();
  filling_ = false;
}

// Every action takes the edits, calls its rule on values_, then redisplays; select_row passes the
// clicked row index.
void CScheduleDlg::select_row(int row) {
  take_edits();
  schedule_select_row(values_, row);
  show_values();
}

void CScheduleDlg::on_update() {
  take_edits();
  schedule_update(values_);
  show_values();
}

void CScheduleDlg::on_disable() {
  take_edits();
  schedule_disable(values_);
  show_values();
}

void CScheduleDlg::on_delete() {
  take_edits();
  schedule_delete(values_);
  show_values();
}

void CScheduleDlg::on_add() {
  take_edits();
  // The GRP dialog opens in the work folder.
  CGrpOpenDlg dlg(this, qstring_of(work_folder()));
  const GrpOpenChoice choice = dlg.run();
  // When the GRP dialog returns no files and no add-all, schedule_add is not called; rotate is set
  // to 1 and the fields are redisplayed.
  if (choice.paths.empty() && !choice.add_all) {
    values_.rotate = 1;
    show_values();
    return;
  }
  schedule_add(values_, choice);
  show_values();
}

void CScheduleDlg::on_ok() {
  take_edits();
  // schedule_ok decides; on failure the dialog stays open and show_values shows what the rule set,
  // such as a field to select.
  if (schedule_ok(values_)) {
    QDialog::accept();
    return;
  }
  show_values();
}

// As a virtual override this also runs for Esc and the title bar's close, so schedule_cancel
// always runs before the dialog closes.
void CScheduleDlg::reject() {
  schedule_cancel(values_);
  QDialog::reject();
}

}  // namespace nest
