// The die library and tool shape dialogs: shape buttons, preview, die list and fields over the rules
// of core/tooling/die_dialogs.
#include "simulator/dialogs/die_library_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/tooling/special_shapes.h"
#include "platform/qt_access.h"
#include "platform/qt_text.h"
#include "platform/text_codec.h"
#include "simulator/dialogs/shape_pictures.h"

namespace sim {
namespace {

// The preview label is 4 pixels wider and taller than the picture, to leave room for its sunken
// frame.
constexpr int kPreviewSize = 99;
constexpr int kButtonIcon = 28;

using plat::qt_text::to_qstring;
using plat::qt_text::cp950_to_qstring;

// The picture is painted on an offscreen DC filled with the background; copy() gives the pixmap an
// image of its own, apart from dc, which ends with this call.
QPixmap shape_pixmap(int code, int size, const core::ShapeHead* special, const ShapePictureColours& colours) {
  plat::ImageDC dc(size, size, colours.background);
  paint_shape_picture(dc, code, special, colours);
  return QPixmap::fromImage(plat::qimage(dc).copy());
}

// The preview takes the graphic view's colours; a pen that would vanish on the work area is
// turned into its complement.
ShapePictureColours preview_colours() {
  const auto& c = core::env_settings().colours;
  ShapePictureColours colours{c[core::kColourToolPath], c[core::kColourWorkArea]};
  // Only the low 24 bits are compared: a 0x000000 pen on a 0x000000 work area becomes 0xFFFFFF.
  if ((colours.pen & 0xFFFFFF) == (colours.background & 0xFFFFFF)) colours.pen = ~colours.background & 0xFFFFFF;
  return colours;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared layout

CShapeDialogBase::CShapeDialogBase(core::ShapeDialogKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {}

void CShapeDialogBase::build(QWidget* side) {
  auto* buttons = new QGridLayout;
  buttons->setSpacing(2);
  // Button icons are drawn black on white, whatever the view's colours are.
  const ShapePictureColours icon_colours{0x000000, 0xFFFFFF};
  // Codes 1..11 are laid out six to a row, so code 7 sits at row 1, column 0; buttons_ is indexed
  // by code - 1.
  for (int code = 1; code <= 11; ++code) {
    auto* b = new QToolButton(this);
    b->setCheckable(true);
    // Auto-exclusive means checking one button unchecks the others, as PressShape relies on.
    b->setAutoExclusive(true);
    b->setIcon(QIcon(shape_pixmap(code, kButtonIcon, nullptr, icon_colours)));
    b->setIconSize(QSize(kButtonIcon, kButtonIcon));
    b->setToolTip(code == core::kShapeSP ? QStringLiteral("特殊模具") : to_qstring(core::shape_text(code)));
    // The object names run "S1".."S11".
    b->setObjectName(QStringLiteral("S%1").arg(code));
    connect(b, &QToolButton::clicked, this, [this, code] { PressShape(code); });
    buttons->addWidget(b, (code - 1) / 6, (code - 1) % 6);
    buttons_[static_cast<std::size_t>(code - 1)] = b;
  }

  preview_ = new QLabel(this);
  preview_->setFixedSize(kPreviewSize + 4, kPreviewSize + 4);
  preview_->setFrameShape(QFrame::Panel);
  preview_->setFrameShadow(QFrame::Sunken);

  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAllColumnsShowFocus(true);
  const int ids[5] = {34149, 34151, 34152, 34153, 34154};
  QStringList titles;
  for (int id : ids) titles << to_qstring(core::message_text(id));
  list_->setHeaderLabels(titles);
  const bool library = kind_ == core::ShapeDialogKind::DieLibrary;
  // The die library gets a wider first column (80) with 60 for the rest; the tool shape dialog
  // uses 64 for every column.
  for (int i = 0; i < 5; ++i) list_->setColumnWidth(i, library ? (i == 0 ? 80 : 60) : 64);
  list_->setMinimumWidth(330);

  auto* fields = new QHBoxLayout;
  const char* labels[4] = {"X=", "Y=", "R=", "A="};
  for (int i = 0; i < 4; ++i) {
    fields->addWidget(new QLabel(QString::fromLatin1(labels[i]), this));
    auto* edit = new QLineEdit(this);
    // The object names are the letters X, Y, R and A.
    edit->setObjectName(QString::fromLatin1(labels[i]).left(1));
    edit->setMaximumWidth(80);
    // The filter watches focus-in so that last_field_ records which field the user is in.
    edit->installEventFilter(this);
    fields->addWidget(edit);
    fields_[static_cast<std::size_t>(i)] = edit;
  }

  auto* left = new QVBoxLayout;
  left->addLayout(buttons);
  auto* preview_row = new QHBoxLayout;
  preview_row->addWidget(preview_);
  preview_row->addStretch();
  left->addLayout(preview_row);
  left->addStretch();

  auto* middle = new QVBoxLayout;
  middle->addWidget(list_);
  middle->addLayout(fields);

  auto* top = new QHBoxLayout(this);
  top->addLayout(left);
  top->addLayout(middle, 1);
  top->addWidget(side);

  const core::ShapeDialogState& st = core::shape_dialog_state();
  // The stored shape index is 0-based while PressShape takes a 1-based code; PressShape also
  // replaces an out-of-range code.
  PressShape(st.shape_index + 1);
}

// last_field_ becomes 1..4 for X..A on focus-in; OnAdd passes it to die_add_step.
bool CShapeDialogBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    for (int i = 0; i < 4; ++i)
      if (watched == fields_[static_cast<std::size_t>(i)]) last_field_ = i + 1;
  return QDialog::eventFilter(watched, event);
}

namespace {

// The first column's raw bytes are also kept under UserRole, so a special shape's name comes back
// without going through the cp950 conversion; columns 1..4 are right-aligned.
void add_list_rows(const std::vector<std::array<std::string, 5>>& rows, QTreeWidget* list) {
  for (const auto& row : rows) {
    auto* item = new QTreeWidgetItem(list);
    for (int i = 0; i < 5; ++i) item->setText(i, cp950_to_qstring(row[static_cast<std::size_t>(i)]));
    item->setData(0, Qt::UserRole, QByteArray::fromStdString(row[0]));
    for (int i = 1; i < 5; ++i) item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
  }
}

}  // namespace

void fill_die_list_view(int code, QTreeWidget* list) { add_list_rows(core::die_list_rows(code), list); }

void fill_special_shape_list_view(QTreeWidget* list) { add_list_rows(core::special_shape_list_rows(), list); }

void CShapeDialogBase::fill_list() {
  // Signals are blocked so that clearing and refilling the list does not set off the dialogs'
  // currentItemChanged handlers.
  const QSignalBlocker block(list_);
  list_->clear();
  if (code_ == core::kShapeSP)
    fill_special_shape_list_view(list_);
  else
    fill_die_list_view(code_, list_);
}

void CShapeDialogBase::PressShape(int code) {
  // An out-of-range code, such as 0 or 12, falls back to kShapeRO.
  if (code < core::kShapeRO || code > core::kShapeSP) code = core::kShapeRO;
  code_ = code;
  shape_button(code)->setChecked(true);
  fill_list();
  // The core rules give each field's text and enabled state for this shape and dialog kind.
  const auto fields = core::shape_button_fields(code, kind_);
  for (std::size_t i = 0; i < 4; ++i) {
    fields_[i]->setText(to_qstring(fields[i].text));
    fields_[i]->setEnabled(fields[i].enabled);
  }
  // The tool shape dialog forgets the last special row, so ChooseRow's same-row check cannot skip
  // the first row chosen after this press.
  if (code == core::kShapeSP && kind_ == core::ShapeDialogKind::ToolShape) core::shape_dialog_state().last_special_row = -1;
  // A special shape's preview stays blank until a row is chosen.
  show_special_ = false;
  update_preview();
}

void CShapeDialogBase::ChooseRow(int row) {
  // An out-of-range row, such as the -1 that indexOfTopLevelItem gives for an unknown item, is
  // ignored.
  if (row < 0 || row >= list_->topLevelItemCount()) return;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  core::ShapeDialogState& st = core::shape_dialog_state();
  if (code_ == core::kShapeSP) {
    // Choosing the row already shown does nothing; the fields are not refilled either.
    if (row == st.last_special_row && show_special_) return;
    const std::string name = item->data(0, Qt::UserRole).toByteArray().toStdString();
    if (!core::choose_special_shape(name, kind_)) {
      // Refused: the shape is not taken, and the list does not pretend it was.
      const QSignalBlocker block(list_);
      list_->setCurrentItem(nullptr);
      list_->clearSelection();
      return;
    }
    st.last_special_row = row;
    show_special_ = true;
    update_preview();
    // The choice stands even when the shape is not found: the preview has just gone blank, and
    // then the error is shown.
    if (!core::find_special_shape(name)) core::show_error("file " + name + " not found");
  }
  // The four fields take columns 1..4 of the row; column 0 holds the name.
  for (int i = 0; i < 4; ++i) fields_[static_cast<std::size_t>(i)]->setText(item->text(i + 1));
}

void CShapeDialogBase::update_preview() {
  const core::ShapeHead* special = nullptr;
  if (code_ == core::kShapeSP && show_special_) special = core::find_special_shape(core::current_special_shape_name());
  // Without a shape, the preview is a blank square in the preview's background colour.
  if (code_ == core::kShapeSP && !special) {
    // No shape chosen yet, or a name without a shape: the preview stays empty.
    QPixmap blank(kPreviewSize, kPreviewSize);
    blank.fill(plat::qt_text::to_qcolor(preview_colours().background));
    preview_->setPixmap(blank);
    return;
  }
  preview_->setPixmap(shape_pixmap(code_, kPreviewSize, special, preview_colours()));
}

std::array<std::string, 4> CShapeDialogBase::field_texts() const {
  std::array<std::string, 4> texts;
  // The field texts go back to cp950, the encoding the core rules take.
  for (std::size_t i = 0; i < 4; ++i) texts[i] = plat::qt_text::qstring_to_cp950(fields_[i]->text());
  return texts;
}

// ---------------------------------------------------------------------------------------------
// Die library "設定模具資料庫"

CDieLibraryDlg::CDieLibraryDlg(QWidget* parent) : CShapeDialogBase(core::ShapeDialogKind::DieLibrary, parent) {
  setWindowTitle(QStringLiteral("設定模具資料庫"));
  auto* side = new QWidget(this);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  // Each button gets an object name and a slot on this dialog.
  auto make = [&](const char* text, const char* name, void (CDieLibraryDlg::*slot)()) {
    auto* b = new QPushButton(QString::fromUtf8(text), side);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, slot);
    column->addWidget(b);
    return b;
  };
  QPushButton* add = make("加入", "add", &CDieLibraryDlg::OnAdd);
  add->setDefault(true);
  make("消除", "delete", &CDieLibraryDlg::OnDelete);
  make("載入", "load", &CDieLibraryDlg::OnLoad);
  make("儲存", "save", &CDieLibraryDlg::OnSave);
  auto* leave = new QPushButton(QStringLiteral("離開"), side);
  leave->setObjectName(QStringLiteral("leave"));
  leave->setAutoDefault(false);
  connect(leave, &QPushButton::clicked, this, &QDialog::accept);
  column->addWidget(leave);
  column->addStretch();
  // Only "加入" stays auto-default, so Enter in a field runs OnAdd rather than another button.
  for (QPushButton* b : side->findChildren<QPushButton*>())
    if (b != add) b->setAutoDefault(false);
  build(side);
  // The row is remembered after ChooseRow; OnDelete acts on selected_row_.
  connect(list(), &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const int row = list()->indexOfTopLevelItem(item);
    ChooseRow(row);
    selected_row_ = row;
  });
  // A null current item (the list was cleared, or the selection went while signals were live)
  // means no row is selected.
  connect(list(), &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) selected_row_ = -1;
  });
}

// Signals are blocked so that moving the current item does not call the dialogs' list handlers; a
// negative row clears the selection.
void CDieLibraryDlg::select_row(int row) {
  selected_row_ = row;
  const QSignalBlocker block(list());
  if (row < 0) {
    list()->clearSelection();
    return;
  }
  list()->setCurrentItem(list()->topLevelItem(row));
}

void CDieLibraryDlg::OnAdd() {
  // last_field_ is set here at once, without waiting for the focus-in event.
  const auto focus = [this](int i) {
    field(i)->setFocus();
    field(i)->selectAll();
    last_field_ = i + 1;
  };
  // die_add_step picks the next step from the shape and the last field: move the focus to a field,
  // add the die, or nothing.
  switch (core::die_add_step(code_, last_field_)) {
    case core::AddStep::FocusX:
      focus(0);
      return;
    case core::AddStep::FocusY:
      focus(1);
      return;
    case core::AddStep::FocusR:
      focus(2);
      return;
    case core::AddStep::FocusA:
      focus(3);
      return;
    case core::AddStep::Add:
      // After an add, the list is refilled with no row selected and the focus goes back to X,
      // ready for the next die.
      core::add_die(code_, field_texts());
      fill_list();
      select_row(-1);
      focus(0);
      return;
    case core::AddStep::Nothing:
      list()->setFocus();
      return;
  }
}

void CDieLibraryDlg::OnDelete() {
  if (selected_row_ < 0) return;
  // When the core refuses the delete, the row stays in both the library and the list.
  if (!core::delete_shape_row(code_, selected_row_)) {
    list()->setFocus();
    return;
  }
  {
    const QSignalBlocker block(list());
    // Signals stay blocked while the item is taken out, so the currentItemChanged handler cannot
    // reset selected_row_ before it is used below.
    delete list()->takeTopLevelItem(selected_row_);
  }
  const int rows = list()->topLevelItemCount();
  // The next row takes the deleted row's place: deleting row 2 of 3 leaves 2 rows and selects row
  // 1; deleting the only row gives -1.
  int row = selected_row_ >= rows ? rows - 1 : selected_row_;
  // For special shapes, the row that now stands there becomes the chosen shape and is previewed;
  // with no rows left, the preview goes blank.
  if (code_ == core::kShapeSP) {
    show_special_ = false;
    if (row >= 0) {
      core::choose_special_shape(list()->topLevelItem(row)->data(0, Qt::UserRole).toByteArray().toStdString(), kind_);
      core::shape_dialog_state().last_special_row = row;
      show_special_ = true;
    }
    update_preview();
  }
  select_row(row);
  list()->setFocus();
}

void CDieLibraryDlg::OnLoad() {
  // Reloading invalidates every row, so no row stays selected and a special shape's preview goes
  // blank.
  core::reload_die_libraries();
  fill_list();
  select_row(-1);
  if (code_ == core::kShapeSP) {
    show_special_ = false;
    update_preview();
  }
  list()->setFocus();
}

void CDieLibraryDlg::OnSave() {
  core::save_die_libraries();
  list()->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Tool shape "模具圖形"

CToolShapeDlg::CToolShapeDlg(QWidget* parent) : CShapeDialogBase(core::ShapeDialogKind::ToolShape, parent) {
  setWindowTitle(QStringLiteral("模具圖形"));
  auto* side = new QWidget(this);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  auto_corner_ = new QCheckBox(QStringLiteral("自動轉角"), side);
  // The check box starts from the stored setting; accept writes it back.
  auto_corner_->setChecked(core::shape_dialog_state().auto_corner != 0);
  auto* ok = new QPushButton(QStringLiteral("確認"), side);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), side);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  // Connected to the override, so the values are checked before the dialog can close.
  connect(ok, &QPushButton::clicked, this, &CToolShapeDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  column->addWidget(auto_corner_);
  column->addWidget(ok);
  column->addWidget(cancel);
  column->addStretch();
  build(side);
  // Unlike the die library, which follows clicks, this dialog takes a row whenever the current
  // item changes, arrow keys included.
  connect(list(), &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) ChooseRow(list()->indexOfTopLevelItem(item));
  });
  // code_ was set by build through PressShape, so the checked shape button gets the focus.
  shape_button(code_)->setFocus();
}

void CToolShapeDlg::accept() {
  // When tool_shape_ok rejects the values, the dialog stays open and auto_corner keeps its old
  // value.
  if (!core::tool_shape_ok(code_, field_texts())) return;
  core::shape_dialog_state().auto_corner = auto_corner_->isChecked() ? 1 : 0;
  QDialog::accept();
}

void run_die_library_dialog(QWidget* parent) {
  CDieLibraryDlg dialog(parent);
  dialog.exec();
}

std::optional<core::ToolShapeChoice> run_tool_shape_dialog(QWidget* parent) {
  CToolShapeDlg dialog(parent);
  // A cancelled dialog gives no choice.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const core::ShapeDialogState& st = core::shape_dialog_state();
  core::ToolShapeChoice choice;
  choice.code = dialog.current_code();
  // The values come from shape_dialog_state().current rather than from the field texts.
  choice.x = st.current[0];
  choice.y = st.current[1];
  choice.r = st.current[2];
  choice.a = st.current[3];
  // Only a special shape carries a name.
  if (choice.code == core::kShapeSP) choice.special_name = core::current_special_shape_name();
  return choice;
}

}  // namespace sim
