// The folder dialog with its status line.
#include "platform/folder_browser.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>

namespace plat {

FolderBrowser::FolderBrowser(const std::string& title, const std::string& initial, QWidget* parent)
    : QFileDialog(parent, QString::fromStdString(title)) {
  setObjectName(QStringLiteral("folder_browser"));
  // Without the native dialog, Qt builds its own widgets on a grid layout, which the status line
  // joins below.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::ShowDirsOnly);
  setFileMode(QFileDialog::Directory);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The non-native dialog lays itself out on a grid: the status line goes under everything.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(status_, grid->rowCount(), 0, 1, grid->columnCount());
  // The status line follows both signals: currentChanged as the highlight moves, and
  // directoryEntered when a folder is opened.
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { show_highlighted(path); });
  connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) { show_highlighted(path); });
  // The host path is decoded with the file-name encoding, and chosen() encodes it back the same
  // way, so non-ASCII folder names survive the round trip.
  if (!initial.empty()) setDirectory(QFile::decodeName(QByteArray::fromStdString(initial)));
  // This fills the status line at the start, before any signal has fired.
  show_highlighted(directory().absolutePath());
}

QString FolderBrowser::status_text() const { return status_->text(); }

std::string FolderBrowser::chosen() const {
  const QStringList files = selectedFiles();
  // Returns an empty string when nothing is selected.
  return files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString();
}

void FolderBrowser::show_highlighted(const QString& path) { status_->setText(path); }

}  // namespace plat
