// Message boxes, beep and the common dialogs as Qt windows.
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "platform/folder_browser.h"
#include "platform/qt_access.h"
#include "platform/qt_text.h"

namespace plat {
namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
QString q_path(const std::string& host) { return QFile::decodeName(QByteArray::fromStdString(host)); }
std::string host_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

QMessageBox::Icon to_qicon(Icon icon) {
  switch (icon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

struct BoxButtons {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton first;   // the default button
  QMessageBox::StandardButton escape;  // NoButton: Esc does nothing, as on a Yes/No box
};

BoxButtons to_qbuttons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    case Buttons::OkCancel: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
    case Buttons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoButton};
    case Buttons::YesNoCancel:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel};
    case Buttons::RetryCancel:
      return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
}

int to_result(int button) {
  switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Ignore: return IDIGNORE;
    default: return IDCANCEL;
  }
}

// A widget that holds the mouse (the nesting view keeps it while a part is dragged) would take the
// clicks meant for a box opened meanwhile (a drop that asks whether to accept it): the grab is let go
// while the box is up and taken again after it.
class MouseGrabPause {
 public:
  MouseGrabPause() : grabber_(QWidget::mouseGrabber()) {
    if (grabber_) grabber_->releaseMouse();
  }
  ~MouseGrabPause() {
    if (grabber_ && grabber_->isVisible()) grabber_->grabMouse();
  }
  MouseGrabPause(const MouseGrabPause&) = delete;
  MouseGrabPause& operator=(const MouseGrabPause&) = delete;

 private:
  QPointer<QWidget> grabber_;
};

// A path holds no space where a box could wrap it, and the box's label cuts a line it cannot wrap
// at its edge, the file name with it: a zero-width space after each separator of a long run of
// characters without a space lets the line break there.
QString wrappable_text(const QString& text) {
  constexpr int kLongRun = 48;
  QString out;
  out.reserve(text.size() + text.size() / 8);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const bool long_run = end - start >= kLongRun;
    for (qsizetype i = start; i < end; ++i) {
      out += text[i];
      if (long_run && i + 1 < end && (text[i] == QLatin1Char('/') || text[i] == QLatin1Char('\\')))
        out += QChar(0x200B);
    }
    while (end < text.size() && text[end].isSpace()) out += text[end++];
    start = end;
  }
  return out;
}

}  // namespace

QString qt_filter_text(const FileFilter& filter) {
  QString patterns = q(filter.patterns);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return q(filter.name) + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
}

int QtUi::message_box(const MessageBoxRequest& request) {
  BoxButtons b = to_qbuttons(request.buttons);
  if (request.default_no && (b.buttons & QMessageBox::No)) {
    b.first = QMessageBox::No;
    if (b.escape == QMessageBox::NoButton) b.escape = QMessageBox::No;
  }
  QMessageBox box(to_qicon(request.icon), q(request.title), wrappable_text(q(request.text)), b.buttons,
                  QApplication::activeWindow());
  box.setDefaultButton(b.first);
  if (b.escape != QMessageBox::NoButton) box.setEscapeButton(b.escape);
  if (request.system_modal) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  const MouseGrabPause pause;
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) return to_result(b.escape != QMessageBox::NoButton ? b.escape : b.first);
  return to_result(box.standardButton(clicked));
}

void QtUi::beep(int, int) { QApplication::beep(); }

std::optional<FileDialogResult> QtUi::file_dialog(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), q(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.overwrite_prompt) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList filters;
  for (const auto& f : request.filters) filters << qt_filter_text(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (request.filter_index >= 0 && request.filter_index < filters.size())
      dialog.selectNameFilter(filters[request.filter_index]);
  }
  if (!request.default_ext.empty()) dialog.setDefaultSuffix(q(request.default_ext));
  if (!request.initial_dir.empty()) dialog.setDirectory(q_path(request.initial_dir));
  // A name with wildcards ("*.cnc") only narrows the list, it is no file to propose.
  if (!request.initial_name.empty() && request.initial_name.find_first_of("*?") == std::string::npos)
    dialog.selectFile(q_path(request.initial_name));
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // With the patterns hidden the dialog reports the name part only.
  const QString selected = dialog.selectedNameFilter();
  int ended = request.filter_index;
  for (qsizetype i = 0; i < filters.size(); ++i) {
    if (selected == filters[i] || selected == q(request.filters[static_cast<std::size_t>(i)].name).trimmed()) {
      ended = static_cast<int>(i);
      break;
    }
  }
  if (request.ended_filter) *request.ended_filter = ended;
  if (!accepted) return std::nullopt;
  FileDialogResult result;
  result.path = host_path(dialog.selectedFiles().first());
  result.filter_index = ended;
  return result;
}

std::optional<std::string> QtUi::folder_dialog(const std::string& title, const std::string& initial) {
  FolderBrowser browser(title, initial, QApplication::activeWindow());
  if (browser.exec() != QDialog::Accepted) return std::nullopt;
  const std::string chosen = browser.chosen();
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

std::optional<Color> QtUi::color_dialog(Color initial) {
  const QColor chosen = QColorDialog::getColor(qt_text::to_qcolor(initial), QApplication::activeWindow());
  if (!chosen.isValid()) return std::nullopt;
  return rgb(chosen.red(), chosen.green(), chosen.blue());
}

std::optional<FontChoice> QtUi::font_dialog(const FontChoice& initial) {
  const QFont font = qt_text::font_for_font_dialog(q(initial.face), initial.point_tenths / 10.0, initial.weight,
                                                   initial.italic);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
  if (!ok) return std::nullopt;
  FontChoice result = initial;  // the colour is not the font dialog's business here
  result.face = chosen.family().toStdString();
  result.point_tenths = static_cast<int>(chosen.pointSizeF() * 10 + 0.5);
  result.weight = chosen.weight();
  result.italic = chosen.italic();
  return result;
}

}  // namespace plat
