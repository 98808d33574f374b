// Dialogs 101 and 130 as Qt windows; every change of the list goes through sheet_data_rules.
#include "sheets/dialogs/qt_sheet_dialogs.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"
#include "platform/qt_preview_box.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/dialogs/drawing_file_dialog.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

QLineEdit* new_edit(QWidget* parent, int id, const std::string& text) {
  auto* e = new QLineEdit(plat::qs(text), parent);
  plat::set_control_id(e, id);
  return e;
}

// Clearing auto-default keeps Enter from pressing this button while it has focus, so Enter goes to
// the dialog's default button instead.
QPushButton* new_button(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  plat::set_control_id(b, id);
  b->setAutoDefault(false);
  return b;
}

// A picker set from a stored "y/m/d"; a date that does not parse leaves it at today.
QDateEdit* new_picker(QWidget* parent, int id, const std::string& stored) {
  // The picker starts at today, so any stored text that is rejected below leaves today showing.
  auto* d = new QDateEdit(QDate::currentDate(), parent);
  plat::set_control_id(d, id);
  d->setCalendarPopup(true);
  // Only the display follows the locale's short format; the saved text always comes from
  // picker_text as "y/m/d", so changing the display format does not change what is stored.
  d->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  int y = 0, m = 0, day = 0;
  // Only a three-part parse whose numbers also form a real calendar day replaces today. Text with
  // one slash such as "a/b" returns 1 and is ignored, and so is a day that does not exist in its
  // month.
  if (parse_date(stored, y, m, day) == 3 && QDate(y, m, day).isValid()) d->setDate(QDate(y, m, day));
  return d;
}

// date_text writes no zero padding, giving the same "y/m/d" shape that new_picker and parse_date
// read back.
std::string picker_text(const QDateEdit* d) {
  const QDate date = d->date();
  return date_text(date.year(), date.month(), date.day());
}

// One column is made per title in any iterable of strings. With no root decoration and single
// selection, the tree works as a flat report list.
QTreeWidget* new_report_list(QWidget* parent, int id, const auto& titles) {
  auto* list = new QTreeWidget(parent);
  plat::set_control_id(list, id);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QStringList labels;
  for (const auto& t : titles) labels << plat::qs(t);
  list->setHeaderLabels(labels);
  return list;
}

// Row `row` of a report list takes the texts (CP950), the rows before it made when missing.
template <std::size_t N>
void set_report_row(QTreeWidget& list, int row, const std::array<std::string, N>& texts) {
  while (list.topLevelItemCount() <= row) new QTreeWidgetItem(&list);
  // The loop before this line guarantees the item exists; for example, row 3 on an empty list
  // first creates items 0 to 3. Each text is converted from CP950 to UTF-8 before it is shown.
  QTreeWidgetItem* item = list.topLevelItem(row);
  for (std::size_t i = 0; i < N; ++i) item->setText(static_cast<int>(i), plat::qs(plat::cp950_to_utf8(texts[i])));
}

// OK and Cancel of dialogs 101 and 130, with their mnemonics.
QDialogButtonBox* sheet_dialog_buttons(QDialog* dialog) {
  // Both buttons are found by the object names "ok" and "cancel" and relabelled; the & in each
  // label marks its mnemonic letter.
  QDialogButtonBox* buttons = plat::ok_cancel_buttons(dialog);
  buttons->findChild<QPushButton*>(QStringLiteral("ok"))->setText(QStringLiteral("確定(&O)"));
  buttons->findChild<QPushButton*>(QStringLiteral("cancel"))->setText(QStringLiteral("取消(&X)"));
  return buttons;
}

}  // namespace

// The row index is passed on, so the first column numbers the process as row + 1.
void set_process_row(QTreeWidget& list, int row, const ProcessRecord& process) {
  set_report_row(list, row, process_row_texts(row, process));
}

void set_tool_row(QTreeWidget& list, int row, const ToolEntry& tool) {
  set_report_row(list, row, tool_row_texts(tool));
}

CProcessDlg::CProcessDlg(const ProcessDialogValues& values, const std::string& caption_suffix, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(plat::qs(process_dialog_caption("生產工序", caption_suffix)));
  name_ = new QComboBox(this);
  plat::set_control_id(name_, kIdcProcessName);
  // The name box is editable with NoInsert, so a typed name is never added to the list. Index -1
  // is set before the edit text, so no library entry starts selected and the passed name shows as
  // typed.
  name_->setEditable(true);
  name_->setInsertPolicy(QComboBox::NoInsert);
  for (const auto& n : library_names()) name_->addItem(plat::qs(n));
  name_->setCurrentIndex(-1);
  name_->setEditText(plat::qs(values.name));
  // activated fires only when the user picks an entry, not when setCurrentIndex is called from
  // code, so building the dialog does not trigger a library fill.
  connect(name_, &QComboBox::activated, this, [this](int) { OnSelchangeName(); });
  auto* remove = new_button(this, kIdcDeleteName, "刪除");
  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteName(); });

  // The date comes from the settings' last_date, not from values. modify_dialog_values sets that
  // value before this dialog is built, and accept writes the picker back to it.
  date_ = new_picker(this, kIdcProcessDate, sheet_settings().last_date);
  auto* grid = new QGridLayout;
  int row = 0;
  // Each call places a label in column 0, the widget in column 1 and an optional extra widget in
  // column 2, then moves to the next grid row through the captured row counter.
  auto add = [&](const char* label, QWidget* w, QWidget* extra = nullptr) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    grid->addWidget(w, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };
  add("生產工序:", name_, remove);
  add("生產數量:", new_edit(this, kIdcProcessQuantity, values.quantity));
  add("加工時間:", new_edit(this, kIdcProcessTime, values.time));
  add("完工日期:", date_);
  add("作業內容說明:", new_edit(this, kIdcProcessDescription, values.description));
  add("協力廠商:", new_edit(this, kIdcProcessSubcontractor, values.subcontractor));
  add("作業者:", new_edit(this, kIdcProcessOperator, values.operator_name));
  grid->setColumnStretch(1, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(sheet_dialog_buttons(this));
  setMinimumWidth(420);
}

QLineEdit* CProcessDlg::edit(int id) const { return plat::find_control<QLineEdit>(this, id); }

// The order must match ProcessDialogValues: name, quantity, time, description, subcontractor,
// operator. The name is the combo box's current text, so a typed name counts as well as a picked
// one.
ProcessDialogValues CProcessDlg::values() const {
  return {plat::to_utf8(name_->currentText()),          plat::to_utf8(edit(kIdcProcessQuantity)->text()),
          plat::to_utf8(edit(kIdcProcessTime)->text()), plat::to_utf8(edit(kIdcProcessDescription)->text()),
          plat::to_utf8(edit(kIdcProcessSubcontractor)->text()),
          plat::to_utf8(edit(kIdcProcessOperator)->text())};
}

// Library marks are confirmed and the date is stored before the quantity check, so both have
// already taken effect even when a bad quantity keeps the dialog open.
void CProcessDlg::accept() {
  confirm_library_marks();
  const QDate d = date_->date();
  store_last_date(sheet_settings(), d.year(), d.month(), d.day());
  // quantity_ is written only when the field reads as a number in 0..INT_MAX. Otherwise the error
  // is reported under the application title and the dialog stays open.
  if (!plat::report_field_error(this, read_process_quantity(values(), quantity_), sheet_text(kMsgAppTitle))) return;
  QDialog::accept();
}

// Clearing the marks makes names deleted during this session appear again the next time the dialog
// opens.
void CProcessDlg::reject() {
  cancel_library_marks();
  QDialog::reject();
}

void CProcessDlg::OnSelchangeName() {
  // An index below 0 means the text was typed rather than picked, so there is no library entry to
  // copy from.
  if (name_->currentIndex() < 0) {
    plat::beep(440, 150);
    return;
  }
  ProcessDialogValues v = values();
  // Only description, subcontractor and operator are overwritten; the quantity and time the user
  // entered stay. An unknown name leaves every field untouched.
  if (!fill_from_library(plat::to_utf8(name_->currentText()), v)) return;
  edit(kIdcProcessDescription)->setText(plat::qs(v.description));
  edit(kIdcProcessSubcontractor)->setText(plat::qs(v.subcontractor));
  edit(kIdcProcessOperator)->setText(plat::qs(v.operator_name));
}

void CProcessDlg::OnDeleteName() {
  const int index = name_->currentIndex();
  if (index < 0) {
    plat::beep(440, 150);
    return;
  }
  // The entry leaves the combo box only when a mark was actually set. The library entry itself
  // stays until OK confirms the marks.
  if (mark_library_name(plat::to_utf8(name_->itemText(index)))) name_->removeItem(index);
}

CSheetDataDlg::CSheetDataDlg(SheetState& sheet, QWidget* parent) : QDialog(parent), sheet_(sheet) {
  setWindowTitle(QStringLiteral("作業指示書"));
  const SheetDialogValues v = sheet_dialog_values(sheet);
  auto* grid = new QGridLayout;
  int cell = 0;
  // Each cell places a label and widget pair, three pairs per grid row: cell n goes to row n/3
  // with the label in column (n%3)*2. For example, cell 7 lands on row 2 in columns 2 and 3.
  auto place = [&](const QString& label, QWidget* w) {
    grid->addWidget(new QLabel(label, this), cell / 3, (cell % 3) * 2);
    grid->addWidget(w, cell / 3, (cell % 3) * 2 + 1);
    ++cell;
  };
  for (int i = 0; i < 16; ++i) {
    const HeaderField& f = kHeaderFields[i];
    const QString label = QString::fromUtf8(f.label) + ":";
    QWidget* w = nullptr;
    // The two dates get pickers read from the raw header strings; every other field gets a line
    // edit whose id comes from header_control.
    if (f.tag == kTagOpenDate) w = open_date_ = new_picker(this, kIdcOpenDate, sheet.header.open_date);
    else if (f.tag == kTagFinishDate) w = finish_date_ = new_picker(this, kIdcFinishDate, sheet.header.finish_date);
    else w = new_edit(this, header_control(i), v.fields[i]);
    // The expanded size is shown but disabled, and copy_back_sheet_header skips it as well.
    if (f.tag == kTagExpandedSize) w->setEnabled(false);
    place(label, w);
  }
  // The sheet name and NC folder take cells 16 and 17, which is row 5, columns 2 to 5. Both are
  // read-only.
  auto* name = new_edit(this, kIdcSheetNameField, v.sheet_name);
  name->setEnabled(false);
  place(QStringLiteral("程式號碼:"), name);
  auto* nc = new_edit(this, kIdcNcFolderField, v.nc_folder);
  nc->setEnabled(false);
  place(QStringLiteral("程式路徑:"), nc);

  processes_ = new_report_list(this, kIdcProcessList, process_column_titles());
  // The clicked item is turned into its row index. That index counts only unmarked nodes, because
  // the rows come from process_rows.
  connect(processes_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { OnClickProcessList(processes_->indexOfTopLevelItem(item)); });
  auto* buttons = new QVBoxLayout;
  // Each entry pairs a control id and label with a member function. The loop below connects each
  // button through a lambda that calls that member function.
  struct B { int id; const char* text; void (CSheetDataDlg::*slot)(); } kButtons[] = {
      {kIdcAddProcess, "新增(&N)", &CSheetDataDlg::OnAddProcess},
      {kIdcModifyProcess, "修改(&M)", &CSheetDataDlg::OnModifyProcess},
      {kIdcDeleteProcess, "刪除(&E)", &CSheetDataDlg::OnDeleteProcess},
      {kIdcProcessUp, "向上(&U)", &CSheetDataDlg::OnMoveProcessUp},
      {kIdcProcessDown, "向下(&D)", &CSheetDataDlg::OnMoveProcessDown},
  };
  for (const B& b : kButtons) {
    auto* button = new_button(this, b.id, b.text);
    connect(button, &QPushButton::clicked, this, [this, slot = b.slot] { (this->*slot)(); });
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* process_row = new QHBoxLayout;
  process_row->addWidget(processes_, 1);
  process_row->addLayout(buttons);

  tools_ = new_report_list(this, kIdcToolList, tool_column_titles());
  // The tool list is display only: it allows no selection and is filled once from drawing_state's
  // tool chain.
  tools_->setSelectionMode(QAbstractItemView::NoSelection);
  int tool_rows = 0;
  for (const ToolEntry* t = drawing_state().tools.head; t; t = t->next) set_tool_row(*tools_, tool_rows++, *t);
  auto* preview = new plat::PreviewBox(this);
  plat::set_control_id(preview, kIdcDrawingPreview);
  preview->setMinimumSize(200, 150);
  preview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // Nothing is painted until the sheet's 2D drawing has a first element.
  preview->set_painter([this](plat::DeviceContext& dc, const plat::IRect& box) {
    if (sheet_.drawing_2d.first) paint_drawing_in_box(sheet_.drawing_2d, box, dc);
  });
  auto* tool_row = new QHBoxLayout;
  auto* tool_column = new QVBoxLayout;
  tool_column->addWidget(new QLabel(QStringLiteral("刀具資料:"), this));
  tool_column->addWidget(tools_, 1);
  tool_row->addLayout(tool_column, 1);
  tool_row->addWidget(preview);

  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addLayout(process_row, 1);
  column->addLayout(tool_row, 1);
  column->addWidget(sheet_dialog_buttons(this));
  resize(900, 640);

  // Before the dialog is shown, the viewport width may not match the layout yet, so a width of 100
  // or less falls back to 860. Stored widths still take priority over this width.
  const int w = processes_->viewport()->width() > 100 ? processes_->viewport()->width() : 860;
  const auto pw = process_column_widths(sheet_settings(), w);
  for (int i = 0; i < kProcessColumns; ++i) processes_->header()->resizeSection(i, pw[i]);
  const auto tw = tool_column_widths(sheet_settings(), w);
  for (int i = 0; i < kToolColumns; ++i) tools_->header()->resizeSection(i, tw[i]);

  // When no process is current, the head becomes current so Modify and Delete start enabled on a
  // list that is not empty.
  if (!sheet_.current) sheet_.current = sheet_.processes.head;
  FillProcessList();
}

QPushButton* CSheetDataDlg::button(int id) const { return plat::find_control<QPushButton>(this, id); }

// The values start from the sheet, so sheet_name and nc_folder always come from the sheet. Fields
// that have a line edit are replaced with its text, and slots 4 and 5 are then taken from the two
// pickers.
SheetDialogValues CSheetDataDlg::values() const {
  SheetDialogValues v = sheet_dialog_values(sheet_);
  for (int i = 0; i < 16; ++i)
    if (auto* e = plat::find_control<QLineEdit>(this, header_control(i))) v.fields[i] = plat::to_utf8(e->text());
  v.fields[4] = picker_text(open_date_);
  v.fields[5] = picker_text(finish_date_);
  return v;
}

// The list is rebuilt from scratch: one row per unmarked node, the selection following
// sheet_.current, and the four buttons enabled as process_buttons decides. It is called after
// every change the rules report.
void CSheetDataDlg::FillProcessList() {
  processes_->clear();
  const auto rows = process_rows(sheet_.processes);
  for (std::size_t i = 0; i < rows.size(); ++i) set_process_row(*processes_, static_cast<int>(i), *rows[i]);
  const ProcessButtons b = process_buttons(sheet_.processes, sheet_.current);
  if (b.selected_row >= 0) {
    QTreeWidgetItem* item = processes_->topLevelItem(b.selected_row);
    processes_->setCurrentItem(item);
    processes_->scrollToItem(item);
  }
  button(kIdcModifyProcess)->setEnabled(b.modify);
  button(kIdcDeleteProcess)->setEnabled(b.remove);
  button(kIdcProcessUp)->setEnabled(b.up);
  button(kIdcProcessDown)->setEnabled(b.down);
}

// A click only moves sheet_.current. Rows outside the unmarked nodes are ignored by
// click_process_row.
void CSheetDataDlg::OnClickProcessList(int row) { click_process_row(sheet_, row); }

void CSheetDataDlg::run_process(bool modify) {
  // The caption suffix comes from the pressed button's text; for example, "修改(&M)" becomes "修改".
  QPushButton* from = button(modify ? kIdcModifyProcess : kIdcAddProcess);
  // Modify starts from the current node's values. Add takes the name and text fields from the
  // current node, and the quantity and time last used from the settings.
  const ProcessDialogValues start =
      modify ? modify_dialog_values(sheet_, sheet_settings()) : add_dialog_values(sheet_, sheet_settings());
  CProcessDlg dialog(start, caption_suffix(plat::to_utf8(from->text())), this);
  // A refused dialog changes nothing in the list. The dialog's own accept and reject have already
  // handled library marks and last_date.
  if (!run_process_dialog(dialog)) return;
  if (modify) modify_process(sheet_, sheet_settings(), dialog.values(), dialog.quantity());
  else add_process(sheet_, sheet_settings(), dialog.values(), dialog.quantity());
  FillProcessList();
}

void CSheetDataDlg::OnAddProcess() { run_process(false); }
void CSheetDataDlg::OnModifyProcess() {
  if (sheet_.current) run_process(true);
}
void CSheetDataDlg::OnDeleteProcess() {
  if (delete_process(sheet_)) FillProcessList();
}
void CSheetDataDlg::OnMoveProcessUp() {
  if (move_process_up(sheet_)) FillProcessList();
}
void CSheetDataDlg::OnMoveProcessDown() {
  if (move_process_down(sheet_)) FillProcessList();
}

void CSheetDataDlg::accept() {
  std::array<int, kProcessColumns> pw{};
  for (int i = 0; i < kProcessColumns; ++i) pw[i] = processes_->header()->sectionSize(i);
  std::array<int, kToolColumns> tw{};
  for (int i = 0; i < kToolColumns; ++i) tw[i] = tools_->header()->sectionSize(i);
  store_sheet_dialog_widths(sheet_settings(), pw, tw);
  // Column widths and both dates are stored before the quantity check, so they persist even when
  // the dialog stays open. Header text is copied only later, by run_sheet_data_command.
  store_sheet_dates(sheet_, picker_text(open_date_), picker_text(finish_date_));
  if (!plat::report_field_error(this, check_sheet_quantities(values()), sheet_text(kMsgAppTitle))) return;
  QDialog::accept();
}

// The dialog edits the live process list directly. A backup is taken first: if run returns false,
// the backup replaces the list; if it returns true, the backup is freed and the header fields are
// copied back.
bool run_sheet_data_command(SheetState& sheet, QWidget* parent, const std::function<bool(CSheetDataDlg&)>& run) {
  ProcessList backup;
  backup_process_list(sheet, backup);
  CSheetDataDlg dialog(sheet, parent);
  if (!run(dialog)) {
    restore_process_list(sheet, backup);
    return false;
  }
  // sheet.current is saved before the backup is freed and written back afterwards, so freeing
  // cannot leave it changed.
  ProcessNode* const current = sheet.current;
  free_process_list(backup);
  sheet.current = current;
  copy_back_sheet_header(dialog.values(), sheet);
  return true;
}

}  // namespace sheets
