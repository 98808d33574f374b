// The part import file dialog: a non-native file dialog with the preview box and "預視" added.
#include "simulator/import/part_import_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <filesystem>
#include <vector>

#include "platform/installed_host.h"
#include "platform/qt_access.h"
#include "simulator/import/part_preview.h"

namespace sim {
namespace {

// Used to fill the picture when it is created and after each resize, so a freshly sized box starts
// grey until something is drawn into it.
constexpr plat::Color kCanvasGrey = 0xC0C0C0;

// GBK files are GRP drawings under another name; the first filter lists both.
const std::vector<plat::FileFilter>& import_filters() {
  // The entry order is the index order: request.filter_index, the default suffix and outcome() all
  // treat entry 1 as PPF and any other index as GRP.
  static const std::vector<plat::FileFilter> filters{{"GRP files (*.grp)", "*.grp;*.gbk"},
                                                     {"PPF files (*.ppf)", "*.ppf"}};
  return filters;
}

// Built on first use and shared by every dialog run. run_part_import_dialog asks it for the driver
// on each call, so an installed driver stays in effect until another install call replaces it.
plat::InstalledHost<ImportDialogDriver>& import_dialog_driver() {
  static plat::InstalledHost<ImportDialogDriver> host;
  return host;
}

// Paths cross between Qt and the host through QFile's file-name encoding. The strings stored in
// PartImportValues are therefore the same bytes that is_file and the readers use.
std::string host(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString qpath(const std::string& host) { return QFile::decodeName(QByteArray::fromStdString(host)); }

// False for an empty path, a folder or a missing name. Errors go into ec, so a path the file
// system refuses gives false instead of throwing.
bool is_file(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// ---- Preview canvas ----

CPreviewCanvas::CPreviewCanvas(QWidget* parent)
    : QWidget(parent), dc_(std::make_unique<plat::ImageDC>(1, 1, kCanvasGrey)) {
  setMinimumSize(200, 200);
}

CPreviewCanvas::~CPreviewCanvas() = default;

void CPreviewCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Copies only the damaged part of the picture. resizeEvent keeps the picture at the widget's own
  // size, so the source and target rectangles line up.
  painter.drawImage(event->rect().topLeft(), plat::qimage(*dc_), event->rect());
}

void CPreviewCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture is kept at least 1x1 even when Qt reports a zero size. A resize passes kCanvasGrey
  // as the fill, so any earlier drawing stays off the screen until on_resized draws again.
  dc_->resize(std::max(1, width()), std::max(1, height()), kCanvasGrey);
  if (on_resized) on_resized();
}

// ---- Dialog ----

CPartImportFileDlg::CPartImportFileDlg(const PartImportRequest& request, QWidget* parent)
    : QFileDialog(parent, QString::fromStdString(request.title)), colours_(request.pen) {
  // add_preview_box inserts the box into the dialog's own grid layout. Only the Qt-drawn dialog
  // has that layout.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::HideNameFilterDetails, true);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  QStringList filters;
  for (const plat::FileFilter& f : import_filters()) filters << plat::qt_filter_text(f);
  setNameFilters(filters);
  // Any filter_index other than 1 picks the GRP entry, the same clamp import_part_drawing applies
  // to the stored setting.
  selectNameFilter(filters[request.filter_index == 1 ? 1 : 0]);
  setDefaultSuffix(request.filter_index == 1 ? QStringLiteral("ppf") : QStringLiteral("grp"));
  if (!request.folder.empty()) setDirectory(qpath(request.folder));
  // The import command switches the preview on.
  values_.preview_on = 1;
  // preview_on is set first because add_preview_box reads it to set the check box state.
  on_import_dialog_init(values_);
  add_preview_box();

  // currentChanged also fires for folders. is_file gives false for them, so on_import_selection
  // leaves the values unchanged.
  connect(this, &QFileDialog::currentChanged, this, &CPartImportFileDlg::OnFileNameChange);
  connect(this, &QFileDialog::directoryEntered, this, &CPartImportFileDlg::OnFolderChange);
  connect(this, &QFileDialog::fileSelected, this, &CPartImportFileDlg::OnFileNameOK);
  connect(check_, &QCheckBox::clicked, this, &CPartImportFileDlg::OnPreviewClicked);
  // A name typed without extension takes the extension of the filter shown.
  connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
    // nameFilters() holds the text made by qt_filter_text. With HideNameFilterDetails the signal
    // may carry the bare name instead, so both forms are compared.
    const bool ppf = filter == nameFilters()[1] || filter == QString::fromStdString(import_filters()[1].name);
    setDefaultSuffix(ppf ? QStringLiteral("ppf") : QStringLiteral("grp"));
  });
}

CPartImportFileDlg::~CPartImportFileDlg() = default;

void CPartImportFileDlg::add_preview_box() {
  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("preview1032"));
  auto* inner = new QVBoxLayout(frame_);
  canvas_ = new CPreviewCanvas(frame_);
  inner->addWidget(canvas_, 1);
  check_ = new QCheckBox(QStringLiteral("預視"), frame_);
  check_->setObjectName(QStringLiteral("preview1038"));
  check_->setChecked(values_.preview_on != 0);
  inner->addWidget(check_);
  // ctx_ is made once over the canvas's picture object. A resize changes that picture's size in
  // place and does not replace it.
  ctx_ = preview_context(canvas_->dc(), colours_);
  // Set only after ctx_ exists. A resize before this point finds on_resized empty and draws
  // nothing.
  canvas_->on_resized = [this] { draw_preview_box(); };
  // The non-native dialog lays its controls out in a grid: the box goes in a column of its own.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(frame_, 0, grid->columnCount(), grid->rowCount(), 1);
}

// A new picture after a resize: the drawing in memory when the preview is on, else the grey box.
void CPartImportFileDlg::draw_preview_box() {
  // Resizes can arrive before add_preview_box has attached ctx_.
  if (!ctx_.attached()) return;  // still being built
  const plat::IRect rect = canvas_->preview_rect();
  // The first resize counts as the first paint.
  values_.first_paint_pending = 0;
  // The drawing in memory is drawn again without re-reading the file. After a folder change that
  // drawing is empty, so only the background shows.
  if (values_.preview_on)
    redraw_preview(rect, ctx_);
  else
    clear_preview_rect(rect, ctx_);
  canvas_->update();
}

void CPartImportFileDlg::apply(PreviewStep step) {
  if (step == PreviewStep::none) return;
  const plat::IRect rect = canvas_->preview_rect();
  // Both steps grey the box first. clear_and_read then reads current_file into
  // current_part_drawing and records it as loaded_file only when the reader took it, which lets
  // the import command skip a second read.
  clear_preview_rect(rect, ctx_);
  if (step == PreviewStep::clear_and_read) {
    const int taken = preview_part_file(values_.current_file, rect, ctx_);
    on_import_preview_read(values_, values_.current_file, taken);
  }
  canvas_->update();
}

void CPartImportFileDlg::OnFileNameChange(const QString& path) {
  // Encoded once, so the bytes tested for existence are the ones stored.
  const std::string p = host(path);
  apply(on_import_selection(values_, p, is_file(p)));
}

void CPartImportFileDlg::OnFolderChange(const QString&) {
  on_import_folder_change(values_);
  // on_import_folder_change has freed the drawing, so drawing again replaces the old part with the
  // empty background. With the preview off the box is already grey.
  if (values_.preview_on) draw_preview_box();
}

void CPartImportFileDlg::OnFileNameOK(const QString& path) { on_import_ok(values_, host(path)); }

void CPartImportFileDlg::OnPreviewClicked() {
  apply(on_import_preview_toggle(values_, is_file(values_.current_file)));
  // The rule decides the state, and the widget is set to match it.
  check_->setChecked(values_.preview_on != 0);
}

PartImportOutcome CPartImportFileDlg::outcome(bool ok) const {
  PartImportOutcome out;
  out.ok = ok;
  // With the patterns hidden the dialog may report the name part only.
  const QString selected = selectedNameFilter();
  const plat::FileFilter& ppf = import_filters()[1];
  out.filter_index = selected == nameFilters()[1] || selected == QString::fromStdString(ppf.name) ? 1 : 0;
  // Taken even on cancel; import_part_drawing stores the folder either way.
  out.folder = host(directory().absolutePath());
  out.values = values_;
  return out;
}

int ImportDialogDriver::run(CPartImportFileDlg& dialog) { return dialog.exec(); }

ImportDialogDriver* install_import_dialog_driver(ImportDialogDriver* driver) {
  return import_dialog_driver().install(driver);
}

PartImportOutcome run_part_import_dialog(const PartImportRequest& request, QWidget* parent) {
  CPartImportFileDlg dialog(request, parent);
  // The dialog lives on this stack frame. outcome copies values_ after the run and before the
  // dialog is destroyed.
  const int result = import_dialog_driver().get().run(dialog);
  return dialog.outcome(result == QDialog::Accepted);
}

}  // namespace sim
