// The drawing-file open dialog in Qt: the controls feed the preview rules.
#include "sheets/dialogs/qt_drawing_file_dialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt_preview_box.h"
#include "sheets/support/command_label.h"

namespace sheets {
namespace {

constexpr int kDrawingCommand = 31001;  // a new sheet from a 2D drawing

std::string host(const QString& path) { return path.toStdString(); }

}  // namespace

CDrawingFileDlg::CDrawingFileDlg(QWidget* parent, const DrawingFileSetup& setup) : QFileDialog(parent) {
  std::string title = setup.title;
  if (title.empty() && !command_label(title, kDrawingCommand)) title = "作業圖檔";
  setWindowTitle(QString::fromStdString(title));
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ReadOnly, true);  // no read-only choice is offered
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  setNameFilters({"Drawing Files (*.dxf *.grp)"});
  setLabelText(QFileDialog::LookIn, QString::fromUtf8("查詢:"));
  setLabelText(QFileDialog::FileName, QString::fromUtf8("檔案名稱(&N):"));
  setLabelText(QFileDialog::FileType, QString::fromUtf8("檔案類型(&T):"));
  setLabelText(QFileDialog::Accept, QString::fromUtf8("開啟(&O)"));
  setLabelText(QFileDialog::Reject, QString::fromUtf8("取消"));
  if (!setup.folder.empty()) setDirectory(QString::fromStdString(setup.folder));

  auto* frame = new QGroupBox(this);
  frame->setObjectName("previewFrame");
  auto* column = new QVBoxLayout(frame);
  box_ = new plat::PreviewBox(frame);
  box_->setMinimumSize(240, 220);
  box_->set_painter([this](plat::DeviceContext& dc, const plat::IRect& r) { paint_drawing_preview(preview_, r, dc); });
  column->addWidget(box_, 1);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(frame, 0, grid->columnCount(), grid->rowCount(), 1);

  connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { OnFileNameChange(path); });
  connect(this, &QFileDialog::directoryEntered, this, [this](const QString& dir) { OnFolderChange(dir); });
  if (auto* name_edit = findChild<QLineEdit*>("fileNameEdit")) {
    connect(name_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
      OnFileNameChange(QFileInfo(text).isAbsolute() ? text : directory().absoluteFilePath(text));
    });
  }
}

CDrawingFileDlg::~CDrawingFileDlg() = default;

void CDrawingFileDlg::OnFileNameChange(const QString& path) {
  if (drawing_preview_file_name_change(preview_, host(path))) box_->refresh();
}

void CDrawingFileDlg::OnFolderChange(const QString&) { drawing_preview_folder_change(preview_); }

std::optional<std::string> choose_drawing_file(QWidget* parent, const std::string& initial_dir,
                                               const std::string& title) {
  DrawingState& state = drawing_state();
  const bool was_preview = state.preview;
  state.preview = true;
  std::optional<std::string> chosen;
  {
    CDrawingFileDlg dialog(parent, {initial_dir, title});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = host(dialog.selectedFiles().front());
    drop_drawing_preview(dialog.preview());
  }
  state.preview = was_preview;
  return chosen;
}

}  // namespace sheets
