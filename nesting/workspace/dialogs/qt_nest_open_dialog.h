// The nest-file open dialog: the file dialog with a sheet preview beside it, a scroll bar paging
// through the file's sheets and the page line "NEST-%d/%d".
#pragma once
#include <QFileDialog>

#include "nesting/workspace/dialogs/file_preview_rules.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"

class QCheckBox;
class QLabel;
class QScrollBar;

namespace nest {

class CPreviewBox;

class CNestFileOpenDlg : public QFileDialog {
 public:
  CNestFileOpenDlg(QWidget* parent, const NestOpenSetup& setup);
  // Runs it; the chosen file (its folder becomes the current folder) and the preview check.
  NestOpenChoice run();
  // The dialog's notifications, also for tests and pictures.
  void file_name_changed(const QString& path);
  void folder_changed(const QString& folder);
  void toggle_preview();
  void scroll(PreviewScroll code, int thumb = 0);
  const NestOpenPreview& preview() const { return preview_; }

 private:
  void show_state();

  NestOpenPreview preview_;
  CPreviewBox* box_ = nullptr;
  QScrollBar* pages_ = nullptr;
  QCheckBox* check_ = nullptr;
  QLabel* page_line_ = nullptr;
  bool filling_ = false;
};

}  // namespace nest
