// The folder picker: a folder tree with an edit box for typing a path; OK checks the typed path
// and offers to create a missing folder, keeping the picker open when the path is refused.
#pragma once
#include <QDialog>

#include <optional>
#include <string>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace sim {

constexpr int kIdcFolderEdit = 14148;
constexpr int kIdcFolderTree = 14145;

class CFolderPicker : public QDialog {
  Q_OBJECT

 public:
  CFolderPicker(const QString& caption, const QString& prompt, const std::string& initial, QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  QPushButton* ok_button() const { return ok_; }
  // The folder confirmed by OK (host path).
  const std::string& chosen() const { return chosen_; }
  // Selects a folder in the tree as a click does.
  void SelectFolder(const std::string& host_path);
  void accept() override;

 private:
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::string chosen_;
};

// Runs the picker from an initial folder (the current folder when empty); the confirmed folder,
// or none.
std::optional<std::string> run_folder_picker(const std::string& initial, QWidget* parent);

}  // namespace sim
