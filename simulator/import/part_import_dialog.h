// The part import file dialog CPartImportFileDlg: a file-open dialog with a preview box beside the
// file list that draws the selected GRP, GBK or PPF drawing, and the check box "預視".
#pragma once
#include <QFileDialog>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/geometry/draw_context.h"
#include "platform/device_context.h"
#include "simulator/import/part_import.h"

class QCheckBox;
class QGroupBox;

namespace sim {

// The preview box's picture: an image the size of the box, drawn by the preview functions and
// copied to the screen on paint.
class CPreviewCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit CPreviewCanvas(QWidget* parent = nullptr);
  ~CPreviewCanvas() override;

  plat::ImageDC& dc() { return *dc_; }
  plat::IRect preview_rect() const { return {0, 0, width(), height()}; }
  // Called after the canvas changed size, with the new picture still to draw.
  std::function<void()> on_resized;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<plat::ImageDC> dc_;
};

class CPartImportFileDlg : public QFileDialog {
  Q_OBJECT

 public:
  CPartImportFileDlg(const PartImportRequest& request, QWidget* parent = nullptr);
  ~CPartImportFileDlg() override;

  const PartImportValues& values() const { return values_; }
  CPreviewCanvas* preview() const { return canvas_; }
  QCheckBox* preview_check() const { return check_; }
  // The values the import command takes when the dialog has ended.
  PartImportOutcome outcome(bool ok) const;

  // Notifications of the file dialog, connected to its signals.
  void OnFileNameChange(const QString& path);
  void OnFolderChange(const QString& folder);
  void OnFileNameOK(const QString& path);
  void OnPreviewClicked();

 private:
  void add_preview_box();
  void apply(PreviewStep step);
  void draw_preview_box();

  PartImportValues values_;
  core::DrawState colours_;
  core::DrawContext ctx_;  // the preview's own, over the canvas's picture
  QGroupBox* frame_ = nullptr;
  CPreviewCanvas* canvas_ = nullptr;
  QCheckBox* check_ = nullptr;
};

// Runs the dialog for the import command: modally, unless tests install a driver that works the
// dialog as a user would and returns its result.
class ImportDialogDriver {
 public:
  virtual ~ImportDialogDriver() = default;
  virtual int run(CPartImportFileDlg& dialog);
};
// Installs the driver (not owned; nullptr puts the modal run back); returns the previous one,
// nullptr when the modal run was in place.
ImportDialogDriver* install_import_dialog_driver(ImportDialogDriver* driver);
PartImportOutcome run_part_import_dialog(const PartImportRequest& request, QWidget* parent);

}  // namespace sim
