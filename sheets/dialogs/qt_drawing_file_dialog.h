// The drawing-file open dialog of command 31001: the file dialog with a preview frame beside its
// own controls, drawing the file under the cursor.
#pragma once
#include <QFileDialog>

#include <optional>
#include <string>

#include "sheets/dialogs/drawing_file_dialog.h"

class QGroupBox;
class QLabel;

namespace plat {
class PreviewBox;
}

namespace sheets {

class CDrawingFileDlg : public QFileDialog {
 public:
  CDrawingFileDlg(QWidget* parent, const DrawingFileSetup& setup);
  ~CDrawingFileDlg() override;
  // The dialog's notifications, also for tests and pictures.
  void OnFileNameChange(const QString& path);
  void OnFolderChange(const QString& folder);
  const DrawingFilePreview& preview() const { return preview_; }
  DrawingFilePreview& preview() { return preview_; }
  plat::PreviewBox* preview_box() const { return box_; }
  // The line under the preview saying that the file is not shown beside the open sheet.
  QLabel* not_beside_line() const { return not_beside_; }

 private:
  DrawingFilePreview preview_;
  plat::PreviewBox* box_ = nullptr;
  QLabel* not_beside_ = nullptr;
};

// Command 31001's chooser: runs the drawing-file open dialog modally in the host folder with the
// preview flag set, frees its preview drawing afterwards and gives the chosen file's host path;
// none on Cancel. The title is command 31001's label unless one is given; the preview is read
// within what the machine's share leaves beside the drawings given.
std::optional<std::string> choose_drawing_file(QWidget* parent, const std::string& initial_dir,
                                               const std::string& title = {}, const DxfHeldBeside& beside = {});

}  // namespace sheets
