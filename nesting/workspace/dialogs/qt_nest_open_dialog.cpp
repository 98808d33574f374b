// The nest-file open dialog in Qt.
#include "nesting/workspace/dialogs/qt_nest_open_dialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/previews/dialog_previews.h"
#include "nesting/workspace/commands/command_ids.h"
#include "nesting/workspace/commands/command_texts.h"
#include "nesting/workspace/dialogs/qt_preview_box.h"
#include "nesting/workspace/dialogs/qt_schedule_dialog.h"
#include "platform/files.h"
#include "platform/qt_file_preview.h"

namespace nest {
namespace {

// Converts a Qt path to the std::string the platform and rules use, through QString::toStdString
// (UTF-8).
std::string host(const QString& path) { return path.toStdString(); }

}  // namespace

CNestFileOpenDlg::CNestFileOpenDlg(QWidget* parent, const NestOpenSetup& setup) : QFileDialog(parent) {
  std::string title;
  // The title is the File Open command's menu text, or "開啟舊檔" when that command has no menu text.
  if (!menu_text_of_command(title, plat::cmd::kFileOpen)) title = "開啟舊檔";
  setWindowTitle(QString::fromStdString(title));
  // The Qt widget dialog is required so add_file_dialog_column can place the preview column inside
  // its layout.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptOpen);
  // Only one existing file can be chosen.
  setFileMode(QFileDialog::ExistingFile);
  setNameFilters({"KPF files (*.kpf)", "OVF files (*.ovf)"});
  setDefaultSuffix("kpf");
  setLabelText(QFileDialog::Accept, QString::fromUtf8("開啟(&O)"));
  setLabelText(QFileDialog::Reject, QString::fromUtf8("取消"));
  plat::label_file_dialog(*this);
  // With no folder in the setup, the dialog keeps the folder QFileDialog chose.
  if (!setup.folder.empty()) setDirectory(QString::fromStdString(setup.folder));
  // preview_ is set up from the saved preview flag before any control reads it.
  nest_open_start(preview_, setup.preview);

  auto* group = new QGroupBox(this);
  auto* column = new QVBoxLayout(group);
  box_ = new CPreviewBox(group);
  box_->setMinimumSize(360, 220);
  box_->set_painter([this](plat::DeviceContext& dc, const plat::IRect& r) {
    // The sheet at preview_.index is drawn only when nest_open_shows_sheet allows it; otherwise
    // only the background shows.
    if (nest_open_shows_sheet(preview_)) draw_nth_sheet_preview(preview_.sheets, r, preview_.index, dc);
  });
  pages_ = new QScrollBar(Qt::Horizontal, group);
  // The range stays 0 to 0 until show_state sets it from preview_.scroll_max.
  pages_->setRange(0, 0);
  pages_->setPageStep(1);
  page_line_ = new QLabel(group);
  column->addWidget(box_, 1);
  column->addWidget(pages_);
  column->addWidget(page_line_);
  check_ = new QCheckBox(QString::fromUtf8("預視"), this);
  auto* right = new QWidget(this);
  auto* right_column = new QVBoxLayout(right);
  right_column->setContentsMargins(0, 0, 0, 0);
  right_column->addWidget(group, 1);
  right_column->addWidget(check_);
  plat::add_file_dialog_column(*this, right);

  plat::follow_file_dialog(
      *this, [this](const QString& path) { file_name_changed(path); }, [this](const QString& dir) { folder_changed(dir); });
  connect(check_, &QCheckBox::clicked, this, [this] { toggle_preview(); });
  // The bar's own move is not used: each user action becomes a PreviewScroll code for
  // nest_open_scroll, and show_state then sets the bar to preview_.index.
  connect(pages_, &QScrollBar::actionTriggered, this, [this](int action) {
    // Actions that arrive while show_state is filling the controls are ignored, so the rules see
    // only the user's actions.
    if (filling_) return;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: scroll(PreviewScroll::kLineLeft); break;
      case QAbstractSlider::SliderSingleStepAdd: scroll(PreviewScroll::kLineRight); break;
      case QAbstractSlider::SliderPageStepSub: scroll(PreviewScroll::kPageLeft); break;
      case QAbstractSlider::SliderPageStepAdd: scroll(PreviewScroll::kPageRight); break;
      // When actionTriggered fires, sliderPosition already holds the dragged position, while the
      // value is still the old one.
      case QAbstractSlider::SliderMove: scroll(PreviewScroll::kThumb, pages_->sliderPosition()); break;
      default: scroll(PreviewScroll::kOther); break;
    }
  });
  // A proposed file name is preselected in the dialog.
  if (!setup.proposed_name.empty()) selectFile(QString::fromStdString(setup.proposed_name));
  show_state();
}

// filling_ stays set while the controls are written, so the signals they raise do not feed back
// into the rules.
void CNestFileOpenDlg::show_state() {
  filling_ = true;
  check_->setChecked(preview_.preview);
  pages_->setRange(0, preview_.scroll_max);
  // The range is set before the value, so an index above the old maximum is not clamped.
  pages_->setValue(preview_.index);
  page_line_->setText(QString::fromStdString(preview_.page_line));
  box_->refresh();
  filling_ = false;
}

void CNestFileOpenDlg::file_name_changed(const QString& path) {
  // The box is redrawn only when the rules report that the preview changed.
  if (nest_open_file_name_change(preview_, host(path))) show_state();
}

void CNestFileOpenDlg::folder_changed(const QString& folder) {
  // Part paths that moved are looked up in the current folder, as the shown folder.
  plat::change_dir(host(folder));
  // The rules' folder change runs after the current folder has moved to the shown one; the empty
  // file name then clears the selection in the preview.
  nest_open_folder_change(preview_);
  file_name_changed(QString());
}

void CNestFileOpenDlg::toggle_preview() {
  nest_open_toggle_preview(preview_);
  show_state();
}

void CNestFileOpenDlg::scroll(PreviewScroll code, int thumb) {
  nest_open_scroll(preview_, code, thumb);
  show_state();
}

// While the dialog runs, the part reader is in preview mode; its earlier mode is restored right
// after exec, before the choice is built.
NestOpenChoice CNestFileOpenDlg::run() {
  PartReaderState& reader = part_reader_state();
  const bool was_preview = reader.preview_mode;
  reader.preview_mode = true;
  // The current folder starts as the dialog's folder, so relative part paths resolve there during
  // preview.
  if (!directory().absolutePath().isEmpty()) plat::change_dir(host(directory().absolutePath()));
  const int result = exec();
  reader.preview_mode = was_preview;
  NestOpenChoice choice;
  // The preview flag is read before nest_open_drop releases the preview data.
  choice.preview = preview_.preview;
  nest_open_drop(preview_);
  // A path is returned only when the dialog was accepted with a file; the file's folder then
  // becomes the current folder.
  if (result == QDialog::Accepted && !selectedFiles().isEmpty()) {
    const QString file = selectedFiles().front();
    choice.path = host(file);
    plat::change_dir(host(QFileInfo(file).absolutePath()));
  }
  return choice;
}

}  // namespace nest
