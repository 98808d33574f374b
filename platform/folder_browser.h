// The folder dialog of the layer: a folder tree that opens at a given folder, with a status line
// under it that shows the path of the folder highlighted as the selection moves.
#pragma once
#include <QFileDialog>
#include <QString>

#include <string>

class QLabel;

namespace plat {

class FolderBrowser : public QFileDialog {
 public:
  // title: the dialog's title line; initial: the host folder to open at (ignored when missing).
  FolderBrowser(const std::string& title, const std::string& initial, QWidget* parent = nullptr);

  // The status line's text: the highlighted folder's path.
  QString status_text() const;
  // The chosen folder after OK (host path).
  std::string chosen() const;

 private:
  void show_highlighted(const QString& path);

  QLabel* status_ = nullptr;
};

}  // namespace plat
