// The toolbar customisation dialog: lists of the user toolbars, the commands and the buttons.
#include "platform/bars/customize_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/qt_text.h"

namespace plat::bars {
namespace {

// Each button is owned by the dialog, so Qt deletes it with the dialog; the label is read as
// UTF-8.
QPushButton* button(const char* text, QWidget* parent) { return new QPushButton(QString::fromUtf8(text), parent); }

}  // namespace

// Id 0 shows as "----", the separator's entry; without a text callback the decimal id is shown (42
// gives "42"). The id goes into the item's UserRole data, where current_command reads it back.
QListWidgetItem* CCustomizeDialog::command_item(int id) const {
  auto* item = new QListWidgetItem(id == 0 ? QStringLiteral("----") : qt_text::to_qstring(labels_.text ? labels_.text(id) : std::to_string(id)));
  if (labels_.icon) item->setIcon(labels_.icon(id));
  item->setData(Qt::UserRole, id);
  return item;
}

// The dialog works on its own copies of the setup, the labels and the toolbars, and value() hands
// the edited copy out. It builds a four-row grid: list titles, the three lists, each list's
// buttons, then OK and Cancel. The first toolbar, if any, starts out selected.
CCustomizeDialog::CCustomizeDialog(UserToolbarSetup setup, CommandLabels labels, const UserToolbars& bars, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), labels_(std::move(labels)), bars_(bars) {
  setWindowTitle(QStringLiteral("Customize"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Toolbars:"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Commands:"), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Buttons:"), this), 0, 2);
  toolbars_ = new QListWidget(this);
  commands_ = new QListWidget(this);
  buttons_ = new QListWidget(this);
  grid->addWidget(toolbars_, 1, 0);
  grid->addWidget(commands_, 1, 1);
  grid->addWidget(buttons_, 1, 2);
  // The command list is filled only here and stays the same while the dialog is open.
  for (int id : setup_.commands) commands_->addItem(command_item(id));

  auto* toolbar_buttons = new QVBoxLayout;
  name_ = new QLineEdit(this);
  // The field mark of the settings text and line ends cannot be typed into a name.
  name_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|\\r\\n]*")), name_));
  QPushButton* make = button("New", this);
  QPushButton* rename = button("Rename", this);
  QPushButton* remove_bar = button("Delete", this);
  toolbar_buttons->addWidget(name_);
  toolbar_buttons->addWidget(make);
  toolbar_buttons->addWidget(rename);
  toolbar_buttons->addWidget(remove_bar);
  grid->addLayout(toolbar_buttons, 2, 0);

  auto* command_buttons = new QVBoxLayout;
  QPushButton* add = button("Add", this);
  QPushButton* separator = button("Separator", this);
  command_buttons->addWidget(add);
  command_buttons->addWidget(separator);
  grid->addLayout(command_buttons, 2, 1);

  auto* button_buttons = new QVBoxLayout;
  QPushButton* up = button("Up", this);
  QPushButton* down = button("Down", this);
  QPushButton* remove = button("Remove", this);
  button_buttons->addWidget(up);
  button_buttons->addWidget(down);
  button_buttons->addWidget(remove);
  grid->addLayout(button_buttons, 2, 2);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(box, 3, 0, 1, 3);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Rows match bars_.bars because fill_toolbars adds one item per toolbar in that order. The range
  // check drops row -1, which means no current row.
  connect(toolbars_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < static_cast<int>(bars_.bars.size())) select_toolbar(bars_.bars[static_cast<std::size_t>(row)].id);
  });
  connect(make, &QPushButton::clicked, this, [this] { new_toolbar(); });
  connect(rename, &QPushButton::clicked, this, [this] { rename_toolbar(name_->text()); });
  connect(remove_bar, &QPushButton::clicked, this, [this] { delete_toolbar(); });
  // With no current command, current_command gives -1, which add_command refuses.
  connect(add, &QPushButton::clicked, this, [this] { add_command(current_command()); });
  connect(commands_, &QListWidget::itemDoubleClicked, this, [this] { add_command(current_command()); });
  // Id 0 is stored as a separator.
  connect(separator, &QPushButton::clicked, this, [this] { add_command(0); });
  // With no button selected, currentRow is -1, which move_button and remove_button refuse.
  connect(up, &QPushButton::clicked, this, [this] { move_button(buttons_->currentRow(), -1); });
  connect(down, &QPushButton::clicked, this, [this] { move_button(buttons_->currentRow(), 1); });
  connect(remove, &QPushButton::clicked, this, [this] { remove_button(buttons_->currentRow()); });

  // With no toolbars, selected_ keeps its 0.
  if (!bars_.bars.empty()) selected_ = bars_.bars.front().id;
  fill_toolbars();
}

int CCustomizeDialog::current_command() const {
  const QListWidgetItem* item = commands_->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

// The blocker is needed because setCurrentRow would otherwise raise currentRowChanged, calling
// select_toolbar and this method again. The whole list, the name field and the button list are
// rebuilt from bars_, and the name field is emptied when the selected id is not found.
void CCustomizeDialog::fill_toolbars() {
  const QSignalBlocker block(toolbars_);
  toolbars_->clear();
  for (const UserToolbar& b : bars_.bars) {
    toolbars_->addItem(qt_text::to_qstring(b.name));
    if (b.id == selected_) toolbars_->setCurrentRow(toolbars_->count() - 1);
  }
  const UserToolbar* bar = find_user_toolbar(bars_, selected_);
  name_->setText(bar ? qt_text::to_qstring(bar->name) : QString());
  fill_buttons();
}

// The buttons are listed in their stored order, and the list stays empty when the selected toolbar
// is not found.
void CCustomizeDialog::fill_buttons() {
  buttons_->clear();
  if (const UserToolbar* bar = find_user_toolbar(bars_, selected_))
    for (int id : bar->buttons) buttons_->addItem(command_item(id));
}

// An unknown id leaves the selection as it is.
void CCustomizeDialog::select_toolbar(int id) {
  if (!find_user_toolbar(bars_, id)) return;
  selected_ = id;
  fill_toolbars();
}

// The selection moves only when add_user_toolbar gives a non-zero id. The id is returned either
// way, so the caller can tell whether a toolbar was made.
int CCustomizeDialog::new_toolbar() {
  const int id = add_user_toolbar(setup_, bars_);
  if (id != 0) selected_ = id;
  fill_toolbars();
  return id;
}

// After a deletion the first remaining toolbar is selected, or 0 when none is left.
void CCustomizeDialog::delete_toolbar() {
  if (!remove_user_toolbar(bars_, selected_)) return;
  selected_ = bars_.bars.empty() ? 0 : bars_.bars.front().id;
  fill_toolbars();
}

// The list is refreshed only when the rename is accepted; the name goes over as UTF-8.
void CCustomizeDialog::rename_toolbar(const QString& name) {
  if (rename_user_toolbar(bars_, selected_, name.toStdString())) fill_toolbars();
}

// Negative ids are refused before the toolbar set is touched. After a successful add the last row
// is made current.
bool CCustomizeDialog::add_command(int command_id) {
  if (command_id < 0 || !add_toolbar_button(setup_, bars_, selected_, command_id)) return false;
  fill_buttons();
  buttons_->setCurrentRow(buttons_->count() - 1);
  return true;
}

// Index -1 (no current row) is refused.
void CCustomizeDialog::remove_button(int index) {
  if (index < 0 || !remove_toolbar_button(bars_, selected_, static_cast<std::size_t>(index))) return;
  fill_buttons();
}

void CCustomizeDialog::move_button(int index, int step) {
  if (index < 0 || !move_toolbar_button(bars_, selected_, static_cast<std::size_t>(index), step)) return;
  fill_buttons();
  // The selection follows the moved button: index 2 with step -1 makes row 1 current.
  buttons_->setCurrentRow(index + step);
}

}  // namespace plat::bars
