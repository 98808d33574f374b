// The turret tool dialog, the tool-parameter dialog and the clear dialog over the rules of
// core/tooling/turret_dialog.
#include "simulator/dialogs/turret_tool_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "core/tooling/turret_file.h"
#include "platform/qt_text.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "simulator/dialogs/die_library_dialog.h"
#include "simulator/document/nc_document.h"

namespace sim {
namespace {

using plat::qt_text::to_qstring;
using plat::qt_text::cp950_to_qstring;
using plat::qt_text::qstring_to_cp950;

// Column widths of the list, in pixels.
constexpr int kColumnWidths[core::kTurretColumnCount] = {50, 88, 44, 56, 56, 58, 56, 48, 44, 40, 44, 48};
// Upper bound on the go-to box's length; QLineEdit counts it in characters, before the text is
// turned into CP950 bytes.
constexpr std::size_t kGotoNameMax = 19;

// Builds a top-row button with auto-default off, so Enter while it has focus still goes to the
// dialog's default button. The object name lets code find it by name.
QPushButton* push(const char* text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// One request serves both load and save; only the save flag and title differ, and both start in
// the tool folder with the .tol filter.
plat::FileDialogRequest tol_file_request(bool save) {
  plat::FileDialogRequest r;
  r.save = save;
  r.title = save ? "儲存轉盤" : "載入轉盤";
  r.filters = {{"TOOL files (*.tol)", "*.tol"}};
  r.initial_dir = core::tool_folder();
  r.initial_name = "*.tol";
  r.default_ext = "tol";
  r.overwrite_prompt = true;
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// "刀具參數"

CToolParamDlg::CToolParamDlg(core::ToolRecord& tool, QWidget* parent) : QDialog(parent), tool_(tool) {
  setWindowTitle(QStringLiteral("刀具參數"));
  const core::ToolParamValues values = core::tool_param_values(tool);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("刀具選取開始M碼"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("刀具選取結束M碼"), this), 0, 1);
  // The edits keep lines apart with '\n'; OK takes either line end.
  start_ = new QPlainTextEdit(cp950_to_qstring(values.start_lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  end_ = new QPlainTextEdit(cp950_to_qstring(values.end_lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  start_->setObjectName(QStringLiteral("start"));
  end_->setObjectName(QStringLiteral("end"));
  // With Tab changing focus, Tab moves between the fields instead of inserting a tab into the
  // M-code lines.
  for (QPlainTextEdit* e : {start_, end_}) {
    e->setTabChangesFocus(true);
    e->setMinimumSize(140, 110);
  }
  grid->addWidget(start_, 1, 0);
  grid->addWidget(end_, 1, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("刀具間隙:"), this));
  clearance_ = new QLineEdit(cp950_to_qstring(values.clearance), this);
  clearance_->setObjectName(QStringLiteral("clearance"));
  row->addWidget(clearance_);
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("確認"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  // OK is the default button, so Enter in the clearance box runs accept.
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  row->addWidget(ok);
  row->addWidget(cancel);
  grid->addLayout(row, 2, 0, 1, 2);
  // Connected to the overriding accept, so apply_tool_params checks the input before the dialog
  // can close.
  connect(ok, &QPushButton::clicked, this, &CToolParamDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  start_->setFocus();
}

// The three fields go back to CP950 before apply_tool_params checks and stores them. When it
// returns false, the dialog stays open with the clearance text selected for retyping.
void CToolParamDlg::accept() {
  core::ToolParamValues values{qstring_to_cp950(start_->toPlainText()), qstring_to_cp950(end_->toPlainText()),
                               qstring_to_cp950(clearance_->text())};
  if (!core::apply_tool_params(tool_, values)) {
    clearance_->setFocus();
    clearance_->selectAll();
    return;
  }
  // Only this path closes with Accepted, which the tool_param_dialog function turns into true.
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------
// "清除"

CClearToolsDlg::CClearToolsDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("清除"));
  auto* column = new QVBoxLayout(this);
  clear_all_ = new QCheckBox(QStringLiteral("清除全部資料"), this);
  column->addWidget(clear_all_);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("確認"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---------------------------------------------------------------------------------------------
// "轉盤刀具"

CTurretToolDlg::CTurretToolDlg(QWidget* parent) : QDialog(parent) {
  // These are the default nested dialogs, each a public function object that can be replaced
  // before exec. The handlers treat an empty one like a cancelled dialog.
  shape_dialog = [this] { return run_tool_shape_dialog(this); };
  tool_param_dialog = [this](core::ToolRecord& tool) {
    CToolParamDlg dialog(tool, this);
    return dialog.exec() == QDialog::Accepted;
  };
  // Returns nullopt on Cancel; otherwise it returns the checkbox state, which
  // run_clear_tools_dialog stores as the clear-all choice.
  clear_dialog = [this]() -> std::optional<bool> {
    CClearToolsDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.clear_all()->isChecked();
  };
  die_library_dialog = [this] { run_die_library_dialog(this); };

  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  QPushButton* load = push("載入", "load", this);
  QPushButton* save = push("儲存", "save", this);
  QPushButton* edit = push("編修", "edit", this);
  QPushButton* clear = push("清除", "clear", this);
  print_ = push("列印", "print", this);
  QPushButton* leave = push("離開", "leave", this);
  QPushButton* dies = push("模具資料庫", "dies", this);
  // Edit is the default button, so Enter in the go-to box or the list runs OnEdit.
  edit->setDefault(true);
  edit->setAutoDefault(true);
  for (QPushButton* b : {load, save, edit, clear, print_, leave, dies}) top->addWidget(b);
  top->addStretch();
  goto_ = new QLineEdit(this);
  goto_->setObjectName(QStringLiteral("goto"));
  goto_->setMaxLength(static_cast<int>(kGotoNameMax));
  goto_->setFixedWidth(90);
  goto_->setToolTip(QStringLiteral("名稱"));
  top->addWidget(goto_);
  column->addLayout(top);

  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAllColumnsShowFocus(true);
  list_->setUniformRowHeights(true);
  QStringList titles;
  for (const std::string& t : core::turret_column_titles()) titles << to_qstring(t);
  list_->setHeaderLabels(titles);
  list_->header()->setSectionsClickable(true);
  list_->header()->setStretchLastSection(true);
  for (int i = 0; i < core::kTurretColumnCount; ++i) list_->setColumnWidth(i, kColumnWidths[i] + 10);
  list_->setMinimumSize(840, 380);
  column->addWidget(list_);

  connect(load, &QPushButton::clicked, this, &CTurretToolDlg::OnLoad);
  connect(save, &QPushButton::clicked, this, &CTurretToolDlg::OnSave);
  connect(edit, &QPushButton::clicked, this, &CTurretToolDlg::OnEdit);
  connect(clear, &QPushButton::clicked, this, &CTurretToolDlg::OnClear);
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  connect(dies, &QPushButton::clicked, this, [this] {
    if (die_library_dialog) die_library_dialog();
    list_->setFocus();
  });
  connect(print_, &QPushButton::clicked, this, [this] {
    if (print_report_) print_report_();
    list_->setFocus();
  });
  connect(list_->header(), &QHeaderView::sectionClicked, this, &CTurretToolDlg::OnColumnClick);
  // Moving the current row marks that row's tool by the name stored in column 0. The edit, clear
  // and column handlers read this mark through find_marked_tool; a null item marks nothing.
  connect(list_, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* item) {
    if (item) core::mark_tool(item->data(0, Qt::UserRole).toByteArray().toStdString());
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { OnDoubleClick(list_->indexOfTopLevelItem(item)); });
  // Print starts disabled because there is no printer yet; run_turret_dialog supplies one after
  // construction.
  set_report_printer({});

  set_caption();
  FillList();
  goto_->setFocus();
}

void CTurretToolDlg::set_report_printer(std::function<void()> print) {
  print_report_ = std::move(print);
  print_->setEnabled(static_cast<bool>(print_report_));
}

void CTurretToolDlg::set_caption() {
  setWindowTitle(QStringLiteral("轉盤刀具-") + cp950_to_qstring(core::turret_name()));
}

// A row of -1, which row_of returns for an unknown name, has no item, so the call does nothing.
// The name stored under Qt::UserRole is the key for row_of, tool_of_row and marking.
void CTurretToolDlg::write_row(int row, const core::ToolRecord& tool) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (!item) return;
  const auto texts = core::turret_row_texts(tool, core::used_tool_list());
  for (int i = 0; i < core::kTurretColumnCount; ++i) item->setText(i, cp950_to_qstring(texts[static_cast<std::size_t>(i)]));
  for (int i = 3; i <= 7; ++i) item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
  item->setData(0, Qt::UserRole, QByteArray::fromStdString(tool.name));
}

void CTurretToolDlg::FillList() {
  core::ToolList* turret = core::turret_list();
  core::ToolList* display = core::display_list();
  // The blocker holds until the function returns. Neither clearing nor the setCurrentItem below
  // emits currentItemChanged, so the marked tool stays the one found in the turret list.
  const QSignalBlocker block(list_);
  list_->clear();
  if (!turret || !display) return;
  // The display list holds the turret's tools in the current sort order. The walk stops at a null
  // link or after count records, whichever comes first, and walked doubles as each new item's row.
  core::build_display_list(*turret, *display, core::turret_dialog_state().sort_mode);
  int walked = 0;
  for (const core::ToolRecord* t = display->first; t && walked < display->count; t = t->next, ++walked) {
    new QTreeWidgetItem(list_);
    write_row(walked, *t);
  }
  if (const core::ToolRecord* marked = core::find_marked_tool(turret)) {
    const int row = row_of(marked->name);
    if (row >= 0) {
      list_->setCurrentItem(list_->topLevelItem(row));
      list_->scrollToItem(list_->topLevelItem(row));
    }
  }
}

// Linear search of column 0's stored name, byte for byte; the first matching row wins.
int CTurretToolDlg::row_of(std::string_view name) const {
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->data(0, Qt::UserRole).toByteArray().toStdString() == name) return i;
  return -1;
}

// The row's name is looked up in the turret list, not the display list, so this returns the record
// that the edit and clear steps change.
core::ToolRecord* CTurretToolDlg::tool_of_row(int row) const {
  const QTreeWidgetItem* item = list_->topLevelItem(row);
  if (!item) return nullptr;
  return core::find_tool_record(core::turret_list(), item->data(0, Qt::UserRole).toByteArray().toStdString());
}

void CTurretToolDlg::select_row(int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (!item) return;
  list_->setCurrentItem(item);  // marks the row's tool
  list_->scrollToItem(item);
}

// With no current row, indexOfTopLevelItem gives -1, so the first row is selected; on the last row
// nothing changes.
void CTurretToolDlg::select_next_row() {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  if (row + 1 < list_->topLevelItemCount()) select_row(row + 1);
}

// The same button does two jobs: a typed name jumps to that tool's row; otherwise the marked
// tool's shape is edited.
void CTurretToolDlg::OnEdit() {
  const QString typed = goto_->text().trimmed();
  if (!typed.isEmpty()) {
    const std::string name = qstring_to_cp950(typed);
    const int row = row_of(name);
    goto_->clear();
    if (row < 0) {
      core::beep_tone();
      goto_->setFocus();
      return;
    }
    select_row(row);
    // Marked explicitly because setCurrentItem emits no change signal when the row was already
    // current.
    core::mark_tool(name);
    list_->setFocus();
    return;
  }
  core::ToolRecord* tool = core::find_marked_tool(core::turret_list());
  if (!tool) return;
  // The shape dialog opens on the shape that matches the tool's current code.
  core::shape_dialog_state().shape_index = core::shape_index_for_tool(tool->shape_code);
  const std::optional<core::ToolShapeChoice> choice = shape_dialog ? shape_dialog() : std::nullopt;
  if (choice && core::apply_tool_shape(*tool, *choice)) {
    write_row(row_of(tool->name), *tool);
    // After a change the next row is selected, so repeated Enter walks down the list; a cancelled
    // or rejected shape leaves the selection where it was.
    select_next_row();
  }
  list_->setFocus();
}

int CTurretToolDlg::run_tool_param_dialog() {
  core::ToolRecord* tool = core::find_marked_tool(core::turret_list());
  if (!tool) {
    core::beep_tone();
    return 0;
  }
  // && binds tighter than ?:, so an empty tool_param_dialog gives 0, just like Cancel.
  return tool_param_dialog && tool_param_dialog(*tool) ? 1 : 0;
}

int CTurretToolDlg::run_clear_tools_dialog() {
  const std::optional<bool> all = clear_dialog ? clear_dialog() : std::nullopt;
  if (!all) return 0;
  // The choice goes into the shared dialog state, where OnClear reads it right after this returns
  // 1.
  core::turret_dialog_state().clear_all = *all ? 1 : 0;
  return 1;
}

void CTurretToolDlg::OnClear() {
  if (!run_clear_tools_dialog()) return;
  core::ToolList* turret = core::turret_list();
  if (core::turret_dialog_state().clear_all) {
    int walked = 0;
    // Every turret record is cleared and its row rewritten by name; the walk is bounded by count
    // as well as by the links.
    for (core::ToolRecord* t = turret ? turret->first : nullptr; t && walked < turret->count; t = t->next, ++walked) {
      core::clear_tool(*t);
      write_row(row_of(t->name), *t);
    }
    // The last row is selected afterwards; with an empty list the row is -1 and select_row does
    // nothing.
    select_row(list_->topLevelItemCount() - 1);
  } else {
    core::ToolRecord* tool = core::find_marked_tool(turret);
    if (!tool) return;
    core::clear_tool(*tool);
    write_row(row_of(tool->name), *tool);
    select_next_row();
  }
  list_->setFocus();
}

void CTurretToolDlg::OnLoad() {
  // Loading during a simulation ends the run and beeps instead of showing the file dialog.
  if (core::hooks().simulating()) {
    core::hooks().end_simulation();
    core::beep_tone();
    return;
  }
  const std::optional<plat::FileDialogResult> chosen = plat::ui().file_dialog(tol_file_request(false));
  if (chosen) {
    // The caption changes only when the load succeeded, but the list is refilled either way.
    if (core::load_turret_file(chosen->path)) set_caption();
    FillList();
  }
  list_->setFocus();
}

void CTurretToolDlg::OnSave() {
  const std::optional<plat::FileDialogResult> chosen = plat::ui().file_dialog(tol_file_request(true));
  if (chosen) core::save_turret_file(chosen->path);
  list_->setFocus();
}

void CTurretToolDlg::OnColumnClick(int column) {
  core::TurretDialogState& st = core::turret_dialog_state();
  // Header columns 0, 1 and 2 choose turret order, type and station sorting; clicking the column
  // already in force does not refill.
  const int modes[3] = {core::kSortTurretOrder, core::kSortByType, core::kSortByStation};
  if (column >= 0 && column <= 2) {
    if (st.sort_mode != modes[column]) {
      st.sort_mode = modes[column];
      FillList();
    }
  } else if (column == 7 || column == 11 || column == 10) {
    // Columns 7 and 11 open the tool-parameter dialog for the marked tool and stop on Cancel or
    // when no tool is marked; column 10 toggles air without a dialog. Other columns only return
    // focus.
    if (column != 10 && !run_tool_param_dialog()) return;
    core::ToolRecord* tool = core::find_marked_tool(core::turret_list());
    if (!tool) return;
    if (column == 10) core::toggle_tool_air(*tool);
    write_row(row_of(tool->name), *tool);
    select_next_row();
  }
  list_->setFocus();
}

// A double-click toggles the row's select state and rewrites only that row; the current row does
// not move.
void CTurretToolDlg::OnDoubleClick(int row) {
  core::ToolRecord* tool = tool_of_row(row);
  if (!tool) return;
  core::toggle_tool_select(*tool);
  write_row(row, *tool);
}

void run_turret_dialog(QWidget* parent, std::function<void()> print_report) {
  if (core::hooks().simulating()) {
    core::hooks().end_simulation();
    core::beep_tone();
    return;
  }
  {
    CTurretToolDlg dialog(parent);
    dialog.set_report_printer(std::move(print_report));
    dialog.exec();
  }
  set_document_window_title(document_path());
}

}  // namespace sim
