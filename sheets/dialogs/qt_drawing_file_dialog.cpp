// The drawing-file open dialog in Qt: the controls feed the preview rules.
#include "sheets/dialogs/qt_drawing_file_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt_file_preview.h"
#include "platform/qt_preview_box.h"
#include "sheets/support/command_label.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

constexpr int kDrawingCommand = 31001;  // a new sheet from a 2D drawing
// The line under a preview not read beside the open sheet: of a drawing that opens alone, or of
// one whose own bound the reader could not tell.
constexpr int kMsgNotShownBeside = 32119;
constexpr int kMsgNotShownBesideUntold = 32121;

// QString::toStdString gives UTF-8, so the host paths passed on are UTF-8.
std::string host(const QString& path) { return path.toStdString(); }

}  // namespace

CDrawingFileDlg::CDrawingFileDlg(QWidget* parent, const DrawingFileSetup& setup) : QFileDialog(parent) {
  preview_.beside = setup.beside;
  std::string title = setup.title;
  // A given title wins. Otherwise command 31001's label is used, and the fixed title only if that
  // lookup fails.
  if (title.empty() && !command_label(title, kDrawingCommand)) title = "作業圖檔";
  setWindowTitle(QString::fromStdString(title));
  // Qt's own dialog widgets are needed, since the preview frame is added as a column beside them.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ReadOnly, true);  // no read-only choice is offered
  setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile accepts a single existing file, so selectedFiles holds that one on accept.
  setFileMode(QFileDialog::ExistingFile);
  setNameFilters({"Drawing Files (*.dxf *.grp)"});
  setLabelText(QFileDialog::Accept, QString::fromUtf8("開啟(&O)"));
  setLabelText(QFileDialog::Reject, QString::fromUtf8("取消"));
  plat::label_file_dialog(*this);
  if (!setup.folder.empty()) setDirectory(QString::fromStdString(setup.folder));

  auto* frame = new QGroupBox(this);
  frame->setObjectName("previewFrame");
  auto* column = new QVBoxLayout(frame);
  box_ = new plat::PreviewBox(frame);
  box_->setMinimumSize(240, 220);
  // The box paints straight from preview_ whenever it refreshes; a preview without entities paints
  // nothing.
  box_->set_painter([this](plat::DeviceContext& dc, const plat::IRect& r) { paint_drawing_preview(preview_, r, dc); });
  column->addWidget(box_, 1);
  not_beside_ = new QLabel(QString::fromStdString(sheet_text(kMsgNotShownBeside)), frame);
  not_beside_->setObjectName("notShownBeside");
  not_beside_->setWordWrap(true);
  not_beside_->setMaximumWidth(240);
  // The line stays hidden until a loaded file is found not to fit beside the open sheet.
  not_beside_->hide();
  column->addWidget(not_beside_);
  plat::add_file_dialog_column(*this, frame);
  // Name and folder changes from the dialog feed the preview rules through OnFileNameChange and
  // OnFolderChange.
  plat::follow_file_dialog(
      *this, [this](const QString& path) { OnFileNameChange(path); }, [this](const QString& dir) { OnFolderChange(dir); });
}

CDrawingFileDlg::~CDrawingFileDlg() = default;

void CDrawingFileDlg::OnFileNameChange(const QString& path) {
  // When the rules load nothing, the line and the box keep showing the previous file.
  if (!drawing_preview_file_name_change(preview_, host(path))) return;
  // The text is chosen by opens_alone, and the line is shown only when this load set not_beside.
  not_beside_->setText(
      QString::fromStdString(sheet_text(preview_.opens_alone ? kMsgNotShownBeside : kMsgNotShownBesideUntold)));
  not_beside_->setVisible(preview_.not_beside);
  box_->refresh();
}

void CDrawingFileDlg::OnFolderChange(const QString&) { drawing_preview_folder_change(preview_); }

std::optional<std::string> choose_drawing_file(QWidget* parent, const std::string& initial_dir,
                                               const std::string& title, const DxfHeldBeside& beside) {
  DrawingState& state = drawing_state();
  // The preview flag is saved and restored around the dialog, so previews leave the sheet alone
  // and the caller's earlier setting survives.
  const bool was_preview = state.preview;
  state.preview = true;
  std::optional<std::string> chosen;
  {
    // The dialog lives in this inner block, so it is destroyed before the flag is restored.
    CDrawingFileDlg dialog(parent, {initial_dir, title, beside});
    // An accepted dialog with a selection gives its first selected file; Cancel gives none.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = host(dialog.selectedFiles().front());
    // The preview drawing is freed whether the dialog was accepted or cancelled, while the dialog
    // still exists.
    drop_drawing_preview(dialog.preview());
  }
  state.preview = was_preview;
  return chosen;
}

}  // namespace sheets
