// The error list, go-to-line, command reference and on-line help windows.
#include "core/messages/messages.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

#include "platform/dialog_widgets.h"
#include "simulator/dialogs/nc_help_dialogs.h"

namespace sim {
namespace {

// Starts at 10 and changes only when go-to-line is accepted.
struct GotoLineState {
  int line = 10;
};

// A list view in report mode with the given columns.
QTreeWidget* make_report_list(QWidget* parent, int control_id, const std::vector<std::pair<QString, int>>& columns) {
  // Rows are flat, with no root decoration. Column titles and widths come from the pairs in order,
  // so column i has width columns[i].second.
  auto* list = new QTreeWidget(parent);
  plat::set_control_id(list, control_id);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (const auto& c : columns) titles << c.first;
  list->setHeaderLabels(titles);
  for (std::size_t i = 0; i < columns.size(); ++i) list->setColumnWidth(static_cast<int>(i), columns[i].second);
  return list;
}

// The list is cleared first, so each call replaces the whole content rather than appending to it.
void fill_lines(QTreeWidget* list, const std::vector<std::string>& lines) {
  list->clear();
  for (const std::string& line : lines) list->addTopLevelItem(new QTreeWidgetItem(QStringList{plat::qs(line)}));
}

}  // namespace

// The line number is zero-padded to three digits: 7 gives "007", while 1234 stays "1234". The NC
// text is converted from CP950 to UTF-8, and the message is used as it stands.
std::vector<std::string> error_list_row(const CNcErrorRecord& record) {
  char line[16];
  std::snprintf(line, sizeof line, "%03d", record.nc_line);
  return {line, plat::cp950_to_utf8(record.nc_text), record.message};
}

// ---- Error list ----

CErrorListDlg::CErrorListDlg(const std::vector<CNcErrorRecord>& records, QWidget* parent)
    : QDialog(parent), records_(records) {
  setWindowTitle(QStringLiteral("顯示錯誤"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The three column titles come from the message table.
  list_ = make_report_list(this, kIdcErrorList,
                           {{plat::qs(core::message_text(33713)), 60},
                            {plat::qs(core::message_text(33714)), 180},
                            {plat::qs(core::message_text(33715)), 250}});
  layout->addWidget(list_);
  resize(520, 260);
}

// filled_ makes the rows be added only on the first show. Showing the dialog again would otherwise
// duplicate every row.
void CErrorListDlg::showEvent(QShowEvent* event) {
  // The rows come with the first paint, in list order.
  if (!filled_) {
    filled_ = true;
    for (const CNcErrorRecord& r : records_) {
      QStringList cells;
      for (const std::string& cell : error_list_row(r)) cells << plat::qs(cell);
      list_->addTopLevelItem(new QTreeWidgetItem(cells));
    }
  }
  QDialog::showEvent(event);
}

void run_error_list_dialog(QWidget* parent) {
  // The records of the last full check are copied into the dialog.
  CErrorListDlg dialog(nc_pass_state().check_errors, parent);
  dialog.exec();
}

void run_line_error_dialog(QWidget* parent) {
  // The same dialog, over the records of the last on-line check.
  CErrorListDlg dialog(nc_pass_state().online_errors, parent);
  dialog.exec();
}

// ---- Go to line ----

int& kept_goto_line() { return plat::state<GotoLineState>().line; }

CGotoLineDlg::CGotoLineDlg(int line, QWidget* parent) : QDialog(parent), line_(line) {
  setWindowTitle(QStringLiteral("到達行數"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("到達行數: "), this));
  // The edit starts at the kept number, and selectAll lets typing replace it outright.
  edit_ = new QLineEdit(QString::number(line), this);
  plat::set_control_id(edit_, kIdcGoToLine);
  edit_->selectAll();
  row->addWidget(edit_);
  layout->addLayout(row);
  auto* buttons = plat::ok_cancel_buttons(this);
  layout->addWidget(buttons);
}

void CGotoLineDlg::accept() {
  int line = 0;
  // Accepts only a whole number from 1 to 100000. When report_field_error gives false, the dialog
  // stays open and line_ keeps its old value.
  if (!plat::report_field_error(this, plat::read_int_field(kIdcGoToLine, plat::to_utf8(edit_->text()), 1, 100000, line), "CNC模擬器")) return;
  line_ = line;
  QDialog::accept();
}

// Cancel leaves the kept number untouched. OK stores it, so the next opening starts there.
std::optional<int> run_goto_line_dialog(QWidget* parent) {
  CGotoLineDlg dialog(kept_goto_line(), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  kept_goto_line() = dialog.line();
  return dialog.line();
}

// ---- Command reference ----

CCommandRefDlg::CCommandRefDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("指令說明"));
  auto* layout = new QHBoxLayout(this);
  commands_ = make_report_list(this, kIdcCommandList, {{QStringLiteral("指令說明"), 250}});
  contents_ = make_report_list(this, kIdcCommandText, {{QStringLiteral("指令內容"), 500}});
  // The command list is filled once, one row per entry of the command reference table.
  for (int row = 0; row < core::kCommandReferenceRows; ++row)
    commands_->addTopLevelItem(new QTreeWidgetItem(QStringList{plat::qs(core::command_reference_row(row))}));
  commands_->setMinimumWidth(260);
  contents_->setMinimumWidth(420);
  layout->addWidget(commands_);
  layout->addWidget(contents_, 1);
  // The clicked item is turned back into its row index for OnClickCommand.
  connect(commands_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { OnClickCommand(commands_->indexOfTopLevelItem(item)); });
  resize(760, 420);
}

void CCommandRefDlg::OnClickCommand(int row) {
  if (row < 0 || row >= core::kCommandReferenceRows) return;
  const int code = core::command_reference_code(row);
  // A negative code marks a row without help text. fill_lines then gets an empty vector, which
  // just clears the contents list.
  fill_lines(contents_, code < 0 ? std::vector<std::string>{} : core::nc_help_lines(code, core::HelpUse::Reference));
}

void run_command_reference_dialog(QWidget* parent) {
  CCommandRefDlg dialog(parent);
  dialog.exec();
}

// ---- On-line help ----

COnlineHelpDlg::COnlineHelpDlg(QWidget* editor) : editor_(editor) {}

// Destroying the object also closes its window if one exists.
COnlineHelpDlg::~COnlineHelpDlg() { DestroyWindow(); }

// QPointer becomes null once the window is deleted, including the delete-on-close after the user
// closes it. IsOpen then reports false and the next known code builds a new window.
bool COnlineHelpDlg::IsOpen() const { return !window_.isNull(); }

QWidget* COnlineHelpDlg::window() const { return window_.data(); }

void COnlineHelpDlg::create() {
  // The window is owned by the editor's top-level window, or by no window if the editor is gone.
  QWidget* owner = editor_ ? editor_->window() : nullptr;
  auto* w = new QDialog(owner);
  // A tool window that is shown without being activated: typing goes on in the editor.
  w->setWindowFlags(Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  // Closing the window by hand deletes it. window_, a QPointer, then goes null.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setFocusPolicy(Qt::NoFocus);
  w->setWindowTitle(QStringLiteral("線上說明"));
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = make_report_list(w, kIdcOnlineHelpList, {{QStringLiteral("指令說明"), 500}});
  list_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(list_);
  // Should the desktop activate it all the same (a click on it), the main window takes the
  // activation back: typing belongs to the editor.
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, w, [w, owner](QWindow* focus) {
    if (!owner || !focus || focus != w->windowHandle()) return;
    QPointer<QWidget> main = owner;
    // Reactivation is deferred by a zero timer, so it runs after the current focus change is done.
    // The QPointer skips it if the main window was deleted in the meantime.
    QTimer::singleShot(0, main, [main] {
      if (main) main->activateWindow();
    });
  });
  // The window's outer rectangle starts at (600, 0); 300 x 166 as the list needs it.
  w->resize(300, 166);
  w->move(600, 0);
  window_ = w;
}

// typed_ builds the code from the digits typed so far. Codes without a template change nothing, so
// an open window keeps its last content. The first known code creates the window, and it is shown
// without activation.
void COnlineHelpDlg::AddTypedChar(char digit) {
  const std::int64_t code = typed_.add_digit(digit);
  if (!core::has_nc_template(code)) return;
  if (!IsOpen()) create();
  fill_lines(list_, core::nc_help_lines(code, core::HelpUse::Online));
  if (!window_->isVisible()) window_->show();
}

// window_ is cleared before hiding, so IsOpen is false at once. deleteLater leaves the actual
// deletion to the event loop. list_ is dropped because it is a child of that window.
void COnlineHelpDlg::DestroyWindow() {
  if (!window_) return;
  list_->clear();
  QDialog* w = window_.data();
  window_.clear();
  list_ = nullptr;
  w->hide();
  w->deleteLater();
}

// Returns column 0 of each row as UTF-8, or an empty vector when no window exists.
std::vector<std::string> COnlineHelpDlg::lines() const {
  std::vector<std::string> out;
  if (!window_ || !list_) return out;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) out.push_back(plat::to_utf8(list_->topLevelItem(i)->text(0)));
  return out;
}

}  // namespace sim
