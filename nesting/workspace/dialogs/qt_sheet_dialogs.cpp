// The sheet dialogs in Qt.
#include "nesting/workspace/dialogs/qt_sheet_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "nesting/workspace/dialogs/qt_dialog_layout.h"
#include "nesting/workspace/dialogs/qt_preview_box.h"
#include "nesting/workspace/dialogs/sheet_manager_rules.h"
#include "platform/dialog_widgets.h"
#include "platform/qt_text.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

using plat::qt_text::cp950_to_qstring;
using plat::qt_text::qstring_to_cp950;

// Creates a push button from UTF-8 text and tags it with its control id. Auto-default is off so
// that focusing a button does not make it answer Enter; only the button given setDefault does.
QPushButton* button(const char* text, int control_id, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  plat::set_control_id(b, control_id);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// Lays out the sheet list on the left, the preview and the two fields in the middle, and the
// button column on the right, then fills every control from the form through show_form.
CSheetManagerDlg::CSheetManagerDlg(QWidget* parent, SheetManagerForm& form) : QDialog(parent), form_(form) {
  setWindowTitle(QString::fromUtf8("版料管理"));
  list_ = new QListWidget(this);
  plat::set_control_id(list_, 1114);
  list_->setMinimumWidth(110);
  list_->setMaximumWidth(140);
  auto* frame = new QGroupBox(this);
  plat::set_control_id(frame, 1068);
  auto* frame_layout = new QVBoxLayout(frame);
  frame_layout->setContentsMargins(2, 2, 2, 2);
  preview_ = new CPreviewBox(frame);
  preview_->setMinimumSize(200, 120);
  frame_layout->addWidget(preview_);

  program_name_ = new QLineEdit(this);
  plat::set_control_id(program_name_, 1141);
  material_ = new QComboBox(this);
  plat::set_control_id(material_, 1143);
  auto* for_all = button("...", 1144, this);
  for_all->setFixedWidth(28);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QString::fromUtf8("程式名稱:"), this), 0, 0);
  fields->addWidget(program_name_, 0, 1, 1, 2);
  fields->addWidget(new QLabel(QString::fromUtf8("材料:"), this), 1, 0);
  fields->addWidget(material_, 1, 1);
  fields->addWidget(for_all, 1, 2);

  auto* middle = new QVBoxLayout;
  middle->addWidget(frame, 1);
  middle->addLayout(fields);

  auto* ok = button("確定", 1, this);
  ok->setDefault(true);
  auto* cancel = button("取消", 2, this);
  auto* add = button("新增", 3, this);
  auto* remove = button("刪除", 4, this);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addSpacing(12);
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch(1);

  auto* top = new QHBoxLayout(this);
  top->addWidget(list_);
  top->addLayout(middle, 1);
  top->addLayout(buttons);

  // The materials are loaded before show_form, because setCurrentIndex can only select an index
  // whose item already exists.
  for (const std::string& m : form_.materials) material_->addItem(cp950_to_qstring(m));
  // The painter reads form_.selected_index each time it paints. After a rule moves the selection,
  // the refresh in show_form draws the new sheet.
  preview_->set_painter([this](plat::DeviceContext& dc, const plat::IRect& box) {
    draw_sheet_at_list_index(form_.selected_index, box, dc);
  });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { OnSelchangeList(row); });
  // A double-click on a sheet accepts the dialog the same way OK does.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
  connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(for_all, &QPushButton::clicked, this, [this] { OnMaterialButton(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  show_form();
}

// Each handler calls this first, so the rule it runs sees the typed name (converted back to CP950)
// and the chosen material index. The rebuild in show_form then does not throw those edits away.
void CSheetManagerDlg::read_controls() {
  form_.program_name = qstring_to_cp950(program_name_->text());
  form_.material_index = material_->currentIndex();
}

void CSheetManagerDlg::show_form() {
  // Clearing and refilling the list emits currentRowChanged. Without these blockers, the rebuild
  // would re-enter OnSelchangeList and run a selection rule partway through.
  const QSignalBlocker block_list(list_);
  const QSignalBlocker block_material(material_);
  list_->clear();
  // The list lines are taken as UTF-8, unlike the name and materials, which go through the CP950
  // conversion.
  for (const std::string& line : form_.lines) list_->addItem(QString::fromStdString(line));
  list_->setCurrentRow(form_.selected_index);
  material_->setCurrentIndex(form_.material_index);
  program_name_->setText(cp950_to_qstring(form_.program_name));
  preview_->refresh();
}

// The rule receives the new row while the form still holds the edits typed before the change.
void CSheetManagerDlg::OnSelchangeList(int row) {
  read_controls();
  sheet_manager_select(form_, row);
  show_form();
}

void CSheetManagerDlg::OnNew() {
  read_controls();
  sheet_manager_new(form_);
  show_form();
}

void CSheetManagerDlg::OnDelete() {
  read_controls();
  sheet_manager_delete(form_);
  show_form();
}

void CSheetManagerDlg::OnMaterialButton() {
  read_controls();
  sheet_manager_material_for_all(form_);
  show_form();
}

// No rule runs here. The edits stay in the form for the caller to settle after accept.
void CSheetManagerDlg::OnOK() {
  read_controls();
  accept();
}

// The button group makes the two choices exclusive. An initial value of 1 checks the second
// choice, and any other value checks the first.
CClearNestsDlg::CClearNestsDlg(QWidget* parent, int initial) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("全部清除"));
  choice_[0] = new QRadioButton(QString::fromUtf8("全部排版"), this);
  plat::set_control_id(choice_[0], 1103);
  choice_[1] = new QRadioButton(QString::fromUtf8("後面之排版"), this);
  plat::set_control_id(choice_[1], 1104);
  auto* group = new QButtonGroup(this);
  group->addButton(choice_[0], 0);
  group->addButton(choice_[1], 1);
  choice_[initial == 1 ? 1 : 0]->setChecked(true);
  auto* choices = new QVBoxLayout;
  choices->addWidget(choice_[0]);
  choices->addWidget(choice_[1]);
  choices->addStretch(1);
  // The shared layout places the choices beside a button column and is given accept as that
  // column's action.
  body_and_button_column(this, choices, [this] { accept(); });
}

// Returns 1 only when the second choice is checked, otherwise 0.
int CClearNestsDlg::value() const { return choice_[1]->isChecked() ? 1 : 0; }

}  // namespace nest
