// The folder picker window.
#include "platform/files.h"
#include "simulator/dialogs/folder_paths.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"
#include "simulator/dialogs/folder_picker.h"

namespace sim {
namespace {

// Host paths are byte strings. decodeName and encodeName convert them to and from QString using
// Qt's local file name encoding, so a typed path goes back to the same bytes.
QString q_path(const std::string& host) { return QFile::decodeName(QByteArray::fromStdString(host)); }
std::string host_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

CFolderPicker::CFolderPicker(const QString& caption, const QString& prompt, const std::string& initial,
                             QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(prompt, this));
  edit_ = new QLineEdit(this);
  plat::set_control_id(edit_, kIdcFolderEdit);
  layout->addWidget(edit_);
  model_ = new QFileSystemModel(this);
  // Only folders are listed, without "." and "..". The model is rooted at "/" so the whole tree
  // can be browsed.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QStringLiteral("/"));
  tree_ = new QTreeView(this);
  plat::set_control_id(tree_, kIdcFolderTree);
  tree_->setModel(model_);
  // Only the name column stays visible, and the header is hidden.
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->header()->hide();
  layout->addWidget(tree_, 1);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("確認"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Moving the tree's current item writes that folder's full path into the edit. The edit's
  // textChanged then enables or disables OK.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            edit_->setText(current.isValid() ? model_->filePath(current) : QString());
          });
  // OK only with something typed.
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
  SelectFolder(initial.empty() ? plat::current_dir() : initial);
  // OK is set here as well, because setText emits textChanged only when the text actually changes.
  ok_->setEnabled(!edit_->text().isEmpty());
  resize(420, 460);
}

// When the model has no index for the path, for example when the path does not exist, the tree is
// left alone and only the edit shows the path.
void CFolderPicker::SelectFolder(const std::string& host) {
  const QModelIndex index = model_->index(q_path(host));
  if (index.isValid()) {
    // setCurrentIndex fires currentChanged, which writes the model's path into the edit. The
    // setText below then puts the given text back.
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
  }
  edit_->setText(q_path(host));
}

// validate_folder_path may ask to create the folder and then create it. Any nonzero result,
// including the user declining, keeps the picker open with focus in the edit and leaves chosen_
// unchanged.
void CFolderPicker::accept() {
  const std::string typed = host_path(edit_->text());
  if (validate_folder_path(typed) != 0) {
    edit_->setFocus();
    return;
  }
  chosen_ = typed;
  QDialog::accept();
}

std::optional<std::string> run_folder_picker(const std::string& initial, QWidget* parent) {
  CFolderPicker picker(QStringLiteral("瀏覽資料夾"), QStringLiteral("選擇資料路徑:"), initial, parent);
  // A cancelled picker returns nothing, so the caller keeps its own text.
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.chosen();
}

}  // namespace sim
