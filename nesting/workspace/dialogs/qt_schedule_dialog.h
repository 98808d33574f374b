// The schedule dialog "排程計劃" and its GRP open dialog with the part preview and "全部加入",
// as Qt dialogs over the rules of schedule_rules.h and file_preview_rules.h.
#pragma once
#include <QDialog>
#include <QFileDialog>

#include <optional>

#include "nesting/workspace/dialogs/file_preview_rules.h"
#include "nesting/workspace/dialogs/schedule_rules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace nest {

class CPreviewBox;

// The file dialog that adds parts: several GRP files at once, a preview of the one under the
// cursor, OK reads "加入", Cancel "離開", and "全部加入" closes it as Cancel with the folder kept.
class CGrpOpenDlg : public QFileDialog {
 public:
  CGrpOpenDlg(QWidget* parent, const QString& folder);
  // Runs it; the files chosen, the add-all folder, or a cancel (neither). The folder the files
  // came from becomes the current folder.
  GrpOpenChoice run();
  // What the file-name box reports, as the dialog's notifications give it.
  void file_name_changed(const QString& path);
  void folder_changed(const QString& folder);
  const GrpOpenPreview& preview() const { return preview_; }

 private:
  GrpOpenPreview preview_;
  CPreviewBox* box_ = nullptr;
  bool add_all_ = false;
  QString add_all_folder_;
};

class CScheduleDlg : public QDialog {
 public:
  CScheduleDlg(QWidget* parent, const ScheduleDialogSetup& setup);
  ScheduleValues& values() { return values_; }
  // Shows the values in the controls again (after a rule changed them).
  void show_values();
  // The buttons' handlers, also for tests and pictures.
  void on_update();
  void on_disable();
  void on_add();
  void on_delete();
  void on_ok();
  void select_row(int row);

  void reject() override;

 private:
  void take_edits();

  ScheduleValues values_;
  bool filling_ = false;
  QTreeWidget* list_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLineEdit* gap_x_ = nullptr;
  QLineEdit* gap_y_ = nullptr;
  QCheckBox* rotate_ = nullptr;
  QCheckBox* preview_ = nullptr;
  QPushButton* update_ = nullptr;
  QPushButton* disable_ = nullptr;
  QPushButton* delete_ = nullptr;
  QLabel* file_line_ = nullptr;
  QLabel* size_line_ = nullptr;
  CPreviewBox* box_ = nullptr;
};

// The disabled mark of the list: a red disc with a white cross.
QIcon disabled_part_icon();

}  // namespace nest
