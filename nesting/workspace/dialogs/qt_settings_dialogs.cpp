// The settings dialogs in Qt.
#include "nesting/workspace/dialogs/qt_dialog_layout.h"
#include "nesting/workspace/dialogs/qt_settings_dialogs.h"
#include "nesting/workspace/framework/command_texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"
#include "platform/ui.h"

namespace nest {
namespace {

// Dialog texts are UTF-8 literals, so they go through fromUtf8; a plain QString conversion from
// const char* is not used here.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }
// Passes the byte count explicitly, so the whole std::string is converted rather than stopping at
// a terminator.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
// Returns the edit's text as UTF-8, unparsed; each check_* rule does the parsing and range checks.
std::string text_of(const QLineEdit* e) { return e->text().toStdString(); }

// The index of each entry is the button id in the "自動碰撞" direction groups and the value stored in
// AutoBumpForm::first/second. Index 0 is "無".
constexpr const char* kDirections[] = {"無", "左", "右", "上", "下"};

// Returns the first checked button of the array, or 0 when none is checked, so an empty group
// reads as its first choice. Example: corners_ with only index 2 checked gives 2.
int checked_index(const QRadioButton* const* buttons, int count) {
  for (int i = 0; i < count; ++i)
    if (buttons[i]->isChecked()) return i;
  return 0;
}

}  // namespace

// ---- the base ----

SettingsDialogBase::SettingsDialogBase(QWidget* parent, const char* title) : QDialog(parent) {
  setWindowTitle(q(title));
}

// The map slot is taken by reference, so the new edit is stored in edits_ on first use. Later
// calls with the same id return the same widget, as CMaterialDlg does for kCtlThickness. The
// control id is set so the platform error report can find the field again.
QLineEdit* SettingsDialogBase::edit(int control_id) {
  QLineEdit*& e = edits_[control_id];
  if (!e) {
    e = new QLineEdit(this);
    plat::set_control_id(e, control_id);
  }
  return e;
}

// OK is wired to the virtual on_ok, so each derived dialog runs its own check before it accepts.
void SettingsDialogBase::finish_layout(QLayout* body) {
  body_and_button_column(this, body, [this] { on_ok(); });
}

// report_field_error gets the application title for its message. The result is false while there
// is an error, so on_ok returns and the dialog stays open.
bool SettingsDialogBase::accept_check(const std::optional<plat::FieldError>& error) {
  return plat::report_field_error(this, error, document_names().app_title);
}

// ---- "作業環境" ----

CNestEnvironmentDlg::CNestEnvironmentDlg(QWidget* parent, const EnvironmentForm& form)
    : SettingsDialogBase(parent, "作業環境") {
  // Every edit is created through edit() while the layout is built. form() later uses field(),
  // which calls at() and would throw for an id that was never created.
  auto* body = new QVBoxLayout;
  auto* steps = new QGridLayout;
  grid_ = new QCheckBox(q("格點"), this);
  snap_ = new QCheckBox(q("鎖點"), this);
  ortho_ = new QCheckBox(q("正交"), this);
  big_cursor_ = new QCheckBox(q("大游標"), this);
  steps->addWidget(grid_, 0, 0);
  steps->addWidget(edit(kCtlGridStep), 0, 1);
  steps->addWidget(snap_, 1, 0);
  steps->addWidget(edit(kCtlSnapStep), 1, 1);
  steps->addWidget(ortho_, 0, 2);
  steps->addWidget(big_cursor_, 1, 2);
  body->addLayout(steps);

  auto* coordinates = new QHBoxLayout;
  coordinates->addWidget(new QLabel(q("座標系統"), this));
  // Button ids 0 and 1 match EnvironmentForm::coordinate_system. The QButtonGroup makes the two
  // buttons exclusive.
  coordinates_[0] = new QRadioButton(q("增量座標"), this);
  coordinates_[1] = new QRadioButton(q("極座標"), this);
  auto* coordinate_group = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    coordinate_group->addButton(coordinates_[i], i);
    coordinates->addWidget(coordinates_[i]);
  }
  coordinates->addStretch(1);
  body->addLayout(coordinates);

  auto* groups = new QHBoxLayout;
  auto* start = new QGroupBox(q("自動排版開始位置"), this);
  auto* start_grid = new QGridLayout(start);
  auto* corner_group = new QButtonGroup(this);
  // The order is the start_corner index. Row i % 2 and column i / 2 put 左-上 at (0,0), 左-下 at
  // (1,0), 右-上 at (0,1) and 右-下 at (1,1).
  const char* corners[] = {"左-上", "左-下", "右-上", "右-下"};
  for (int i = 0; i < 4; ++i) {
    corners_[i] = new QRadioButton(q(corners[i]), start);
    corner_group->addButton(corners_[i], i);
    start_grid->addWidget(corners_[i], i % 2, i / 2);
  }
  groups->addWidget(start);
  auto* reserved = new QGroupBox(q("保留區域"), this);
  auto* reserved_grid = new QGridLayout(reserved);
  // Two fields per row: the label goes in column 0 or 2 and its edit in the next column. So 上 and
  // 下 share row 0, and 左 and 右 share row 1.
  const std::pair<const char*, int> margins[] = {
      {"上", kCtlMarginTop}, {"下", kCtlMarginBottom}, {"左", kCtlMarginLeft}, {"右", kCtlMarginRight}};
  for (int i = 0; i < 4; ++i) {
    reserved_grid->addWidget(new QLabel(q(margins[i].first), reserved), i / 2, (i % 2) * 2);
    reserved_grid->addWidget(edit(margins[i].second), i / 2, (i % 2) * 2 + 1);
  }
  groups->addWidget(reserved);
  body->addLayout(groups);

  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel(q("材料尺寸"), this), 0, 0);
  sizes->addWidget(edit(kCtlSheetX), 0, 1);
  sizes->addWidget(new QLabel(q("x"), this), 0, 2);
  sizes->addWidget(edit(kCtlSheetY), 0, 3);
  sizes->addWidget(new QLabel(q("排版間隙"), this), 1, 0);
  sizes->addWidget(edit(kCtlNestGap), 1, 1);
  sizes->addWidget(new QLabel(q("旋轉角增量"), this), 2, 0);
  sizes->addWidget(edit(kCtlRotationStep), 2, 1);
  body->addLayout(sizes);
  finish_layout(body);
  // Runs after the layout, so every edit it fills already exists.
  set_form(form);
}

// Builds a fresh form from the controls, with all numeric fields still as text.
EnvironmentForm CNestEnvironmentDlg::form() const {
  EnvironmentForm f;
  f.grid_shown = grid_->isChecked();
  f.grid_step = text_of(field(kCtlGridStep));
  f.snap_to_grid = snap_->isChecked();
  f.snap_step = text_of(field(kCtlSnapStep));
  f.orthogonal = ortho_->isChecked();
  f.big_cursor = big_cursor_->isChecked();
  f.coordinate_system = checked_index(coordinates_, 2);
  f.start_corner = checked_index(corners_, 4);
  f.margin_top = text_of(field(kCtlMarginTop));
  f.margin_bottom = text_of(field(kCtlMarginBottom));
  f.margin_left = text_of(field(kCtlMarginLeft));
  f.margin_right = text_of(field(kCtlMarginRight));
  f.sheet_x = text_of(field(kCtlSheetX));
  f.sheet_y = text_of(field(kCtlSheetY));
  f.nest_gap = text_of(field(kCtlNestGap));
  f.rotation_step = text_of(field(kCtlRotationStep));
  return f;
}

void CNestEnvironmentDlg::set_form(const EnvironmentForm& f) {
  grid_->setChecked(f.grid_shown);
  edit(kCtlGridStep)->setText(q(f.grid_step));
  snap_->setChecked(f.snap_to_grid);
  edit(kCtlSnapStep)->setText(q(f.snap_step));
  ortho_->setChecked(f.orthogonal);
  big_cursor_->setChecked(f.big_cursor);
  // Any coordinate_system other than 1 shows as 增量座標. start_corner is clamped, so 7 shows as
  // corner 3 and -1 as corner 0.
  coordinates_[f.coordinate_system == 1 ? 1 : 0]->setChecked(true);
  corners_[std::clamp(f.start_corner, 0, 3)]->setChecked(true);
  edit(kCtlMarginTop)->setText(q(f.margin_top));
  edit(kCtlMarginBottom)->setText(q(f.margin_bottom));
  edit(kCtlMarginLeft)->setText(q(f.margin_left));
  edit(kCtlMarginRight)->setText(q(f.margin_right));
  edit(kCtlSheetX)->setText(q(f.sheet_x));
  edit(kCtlSheetY)->setText(q(f.sheet_y));
  edit(kCtlNestGap)->setText(q(f.nest_gap));
  edit(kCtlRotationStep)->setText(q(f.rotation_step));
}

// check_environment fills values, but this dialog keeps only the form strings. result_ is set only
// after the check passes; a cancel leaves it empty, and the runner then returns no form.
void CNestEnvironmentDlg::on_ok() {
  const EnvironmentForm f = form();
  EnvironmentValues values;
  if (!accept_check(check_environment(f, values))) return;
  result_ = f;
  accept();
}

// ---- "自動碰撞" ----

CAutoBumpDlg::CAutoBumpDlg(QWidget* parent, const AutoBumpForm& form) : SettingsDialogBase(parent, "自動碰撞") {
  auto* body = new QVBoxLayout;
  // Builds one group box with five exclusive buttons. Ids 0 to 4 follow kDirections, and the
  // buttons are stored in the given array for form() and set_form().
  auto direction_group = [this, body](const char* title, QRadioButton** buttons) {
    auto* box = new QGroupBox(q(title), this);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 5; ++i) {
      buttons[i] = new QRadioButton(q(kDirections[i]), box);
      group->addButton(buttons[i], i);
      row->addWidget(buttons[i]);
    }
    body->addWidget(box);
  };
  direction_group("第一次碰撞方向", first_);
  direction_group("第二次碰撞方向", second_);
  separate_ = new QCheckBox(q("水平垂直不等間隙碰撞"), this);
  body->addWidget(separate_);
  auto* gaps = new QGridLayout;
  gaps->addWidget(new QLabel(q("垂直間隙"), this), 0, 0);
  gaps->addWidget(edit(kCtlGapVertical), 0, 1);
  gaps->addWidget(new QLabel(q("水平間隙"), this), 1, 0);
  gaps->addWidget(edit(kCtlGapHorizontal), 1, 1);
  body->addLayout(gaps);
  finish_layout(body);
  // Connected before set_form, so a loaded form that turns the box on also updates the edits.
  connect(separate_, &QCheckBox::toggled, this, [this] { enable_gaps(); });
  set_form(form);
}

// The two gap edits are enabled only while 水平垂直不等間隙碰撞 is checked.
void CAutoBumpDlg::enable_gaps() {
  const bool on = separate_->isChecked();
  edit(kCtlGapVertical)->setEnabled(on);
  edit(kCtlGapHorizontal)->setEnabled(on);
}

AutoBumpForm CAutoBumpDlg::form() const {
  AutoBumpForm f;
  f.first = checked_index(first_, 5);
  f.second = checked_index(second_, 5);
  f.separate_gaps = separate_->isChecked();
  f.gap_vertical = text_of(field(kCtlGapVertical));
  f.gap_horizontal = text_of(field(kCtlGapHorizontal));
  return f;
}

void CAutoBumpDlg::set_form(const AutoBumpForm& f) {
  // Out-of-range directions are clamped into 0..4. Example: 9 shows as 下 (4).
  first_[std::clamp(f.first, 0, 4)]->setChecked(true);
  second_[std::clamp(f.second, 0, 4)]->setChecked(true);
  separate_->setChecked(f.separate_gaps);
  edit(kCtlGapVertical)->setText(q(f.gap_vertical));
  edit(kCtlGapHorizontal)->setText(q(f.gap_horizontal));
  // Called explicitly because toggled fires only on a change. If separate_gaps stays false, no
  // signal arrives, and the edits would otherwise keep their default enabled state.
  enable_gaps();
}

void CAutoBumpDlg::on_ok() {
  const AutoBumpForm f = form();
  if (!accept_check(check_auto_bump(f))) return;
  result_ = f;
  accept();
}

// ---- "材料" ----

CMaterialDlg::CMaterialDlg(QWidget* parent, const MaterialForm& form)
    : SettingsDialogBase(parent, "材料"), shown_(form) {
  auto* body = new QVBoxLayout;
  list_ = new QListWidget(this);
  // The list gets a fixed control id, like the colour buttons.
  plat::set_control_id(list_, 1032);
  for (const std::string& name : form.names) list_->addItem(q(name));
  // A selected index outside the list shows no current row. Example: selected 5 with three names
  // gives -1.
  if (form.selected >= 0 && form.selected < list_->count()) list_->setCurrentRow(form.selected);
  else list_->setCurrentRow(-1);
  body->addWidget(list_, 1);
  auto* thickness = new QHBoxLayout;
  thickness->addWidget(new QLabel(q("材料厚度"), this));
  thickness->addWidget(edit(kCtlThickness));
  edit(kCtlThickness)->setText(q(form.thickness));
  body->addLayout(thickness);
  finish_layout(body);
}

MaterialForm CMaterialDlg::form() const {
  // Starts from the form as shown, so the names and any other fields pass through unchanged.
  // selected comes from the list's selection, not its current row, and is -1 when nothing is
  // selected.
  MaterialForm f = shown_;
  const QList<QListWidgetItem*> chosen = list_->selectedItems();
  f.selected = chosen.isEmpty() ? -1 : list_->row(chosen.front());
  f.thickness = text_of(field(kCtlThickness));
  return f;
}

void CMaterialDlg::on_ok() {
  const MaterialForm f = form();
  if (!accept_check(check_material(f))) return;
  result_ = f;
  accept();
}

// ---- "顏色" ----

CColorsDlg::CColorsDlg(QWidget* parent, const DialogColours& colours, std::function<void(int, plat::Color)> change)
    : SettingsDialogBase(parent, "顏色"), colours_(colours), change_(std::move(change)) {
  // labels[i] and ids[i] belong to the same button, and i is also the slot in colours_ and in
  // change_.
  const char* labels[] = {"圖形", "邊界", "拖曳圖形", "順序", "剩餘零件數量", "工作區"};
  const int ids[] = {1036, 1039, 1041, 1043, 1049, 1051};
  auto* body = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    auto* button = new QPushButton(q(labels[i]), this);
    plat::set_control_id(button, ids[i]);
    // With autoDefault off, Enter does not open a colour dialog and goes to the dialog's default
    // button.
    button->setAutoDefault(false);
    auto* swatch = new QLabel(this);
    swatch->setFrameShape(QFrame::Box);
    // The fixed size lets fill_swatch paint a 46x18 pixmap inside a 48x20 frame.
    swatch->setFixedSize(48, 20);
    body->addWidget(button, i, 0);
    body->addWidget(swatch, i, 1);
    buttons_[static_cast<std::size_t>(i)] = button;
    swatches_[static_cast<std::size_t>(i)] = swatch;
    // i is captured by value, so each button opens its own slot.
    connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
    // Runs after the swatch is stored in swatches_, which fill_swatch reads.
    fill_swatch(i);
  }
  finish_layout(body);
}

void CColorsDlg::fill_swatch(int slot) {
  QLabel* swatch = swatches_[static_cast<std::size_t>(slot)];
  const plat::Color c = colours_[static_cast<std::size_t>(slot)];
  // One pixel of the frame stays round the colour.
  QPixmap fill(swatch->width() - 2, swatch->height() - 2);
  // Only the red, green and blue parts of the platform colour are used.
  fill.fill(QColor(plat::red_of(c), plat::green_of(c), plat::blue_of(c)));
  swatch->setPixmap(fill);
}

void CColorsDlg::choose(int slot) {
  const auto i = static_cast<std::size_t>(slot);
  // A cancelled colour dialog gives no value. Picking the colour already shown is also ignored, so
  // change_ is not called for it.
  const std::optional<plat::Color> chosen = plat::ui().color_dialog(colours_[i]);
  if (!chosen || *chosen == colours_[i]) return;
  colours_[i] = *chosen;
  // The new colour is reported at once, before OK. Nothing in this dialog reverts it if the dialog
  // is then cancelled.
  if (change_) change_(slot, *chosen);
  fill_swatch(slot);
}

// ---- "列印格式" ----

CNestPrintFormatDlg::CNestPrintFormatDlg(QWidget* parent, const PrintFormatForm& form)
    : SettingsDialogBase(parent, "列印格式") {
  auto* body = new QVBoxLayout;
  listing_ = new QCheckBox(q("排版總資料 / 排版詳細資料"), this);
  merge_ = new QCheckBox(q("合併列印"), this);
  // Hidden, but form() and set_form() still read and write it, so the merge flag passes through
  // unchanged.
  merge_->setVisible(false);
  full_ = new QCheckBox(q("滿版列印"), this);
  body->addWidget(listing_);
  body->addWidget(merge_);
  body->addWidget(full_);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(q("客戶名稱"), this), 0, 0);
  // Control id 1135 is given as a literal, and the customer edit spans two columns.
  fields->addWidget(edit(1135), 0, 1, 1, 2);
  fields->addWidget(new QLabel(q("筆寬"), this), 1, 0);
  fields->addWidget(edit(kCtlPenWidth), 1, 1);
  fields->addWidget(new QLabel(q("(MM)"), this), 1, 2);
  body->addLayout(fields);
  finish_layout(body);
  set_form(form);
}

PrintFormatForm CNestPrintFormatDlg::form() const {
  PrintFormatForm f;
  f.listing = listing_->isChecked();
  f.merge = merge_->isChecked();
  f.full_pages = full_->isChecked();
  f.customer = text_of(field(1135));
  f.pen_width = text_of(field(kCtlPenWidth));
  return f;
}

void CNestPrintFormatDlg::set_form(const PrintFormatForm& f) {
  listing_->setChecked(f.listing);
  merge_->setChecked(f.merge);
  full_->setChecked(f.full_pages);
  edit(1135)->setText(q(f.customer));
  edit(kCtlPenWidth)->setText(q(f.pen_width));
}

void CNestPrintFormatDlg::on_ok() {
  const PrintFormatForm f = form();
  if (!accept_check(check_print_format(f))) return;
  result_ = f;
  accept();
}

// ---- "順序調整" ----

CResequenceDlg::CResequenceDlg(QWidget* parent, const ResequenceForm& form) : SettingsDialogBase(parent, "順序調整") {
  auto* body = new QVBoxLayout;
  auto* base = new QGroupBox(q("基準點"), this);
  auto* base_grid = new QGridLayout(base);
  auto* corner_group = new QButtonGroup(base);
  const char* corners[] = {"左上", "右上", "左下", "右下"};
  for (int i = 0; i < 4; ++i) {
    // The order is the ResequenceForm::corner index. Row i / 2 and column i % 2 put 左上 and 右上 on
    // the first row. This is not the column-first order of the environment corners.
    corners_[i] = new QRadioButton(q(corners[i]), base);
    corner_group->addButton(corners_[i], i);
    base_grid->addWidget(corners_[i], i / 2, i % 2);
  }
  body->addWidget(base);
  auto* direction = new QGroupBox(q("方向"), this);
  auto* direction_row = new QHBoxLayout(direction);
  auto* priority_group = new QButtonGroup(direction);
  const char* priorities[] = {"水平優先", "垂直優先"};
  for (int i = 0; i < 2; ++i) {
    priorities_[i] = new QRadioButton(q(priorities[i]), direction);
    priority_group->addButton(priorities_[i], i);
    direction_row->addWidget(priorities_[i]);
  }
  body->addWidget(direction);
  auto* size = new QHBoxLayout;
  size->addWidget(new QLabel(q("分割區域大小"), this));
  size->addWidget(edit(kCtlZoneSize));
  size->addWidget(new QLabel(q("(0=不要)"), this));
  body->addLayout(size);
  finish_layout(body);
  set_form(form);
}

ResequenceForm CResequenceDlg::form() const {
  ResequenceForm f;
  f.corner = checked_index(corners_, 4);
  f.priority = checked_index(priorities_, 2);
  f.zone_size = text_of(field(kCtlZoneSize));
  return f;
}

void CResequenceDlg::set_form(const ResequenceForm& f) {
  corners_[std::clamp(f.corner, 0, 3)]->setChecked(true);
  // Any priority other than 1 shows as 水平優先. A corner outside 0..3 is clamped.
  priorities_[f.priority == 1 ? 1 : 0]->setChecked(true);
  edit(kCtlZoneSize)->setText(q(f.zone_size));
}

void CResequenceDlg::on_ok() {
  const ResequenceForm f = form();
  if (!accept_check(check_resequence(f))) return;
  result_ = f;
  accept();
}

// ---- "多火嘴" ----

CMultiTorchDlg::CMultiTorchDlg(QWidget* parent, const MultiTorchForm& form) : SettingsDialogBase(parent, "多火嘴") {
  auto* body = new QGridLayout;
  body->addWidget(new QLabel(q("方向"), this), 0, 0);
  auto* group = new QButtonGroup(this);
  const char* directions[] = {"左->右", "下->上"};
  for (int i = 0; i < 2; ++i) {
    // Ids 0 and 1 follow MultiTorchForm::direction. set_form shows any value other than 1 as 左->右.
    directions_[i] = new QRadioButton(q(directions[i]), this);
    group->addButton(directions_[i], i);
    body->addWidget(directions_[i], 0, i + 1);
  }
  body->addWidget(new QLabel(q("火嘴數"), this), 1, 0);
  body->addWidget(edit(kCtlTorchCount), 1, 1);
  body->addWidget(new QLabel(q("(1=取消多火嘴狀態)"), this), 1, 2);
  finish_layout(body);
  set_form(form);
}

MultiTorchForm CMultiTorchDlg::form() const {
  MultiTorchForm f;
  f.direction = checked_index(directions_, 2);
  f.count = text_of(field(kCtlTorchCount));
  return f;
}

void CMultiTorchDlg::set_form(const MultiTorchForm& f) {
  directions_[f.direction == 1 ? 1 : 0]->setChecked(true);
  edit(kCtlTorchCount)->setText(q(f.count));
}

void CMultiTorchDlg::on_ok() {
  const MultiTorchForm f = form();
  if (!accept_check(check_multitorch(f))) return;
  result_ = f;
  accept();
}

// ---- "功能鍵" ----

CNestFunctionKeyDlg::CNestFunctionKeyDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(q("功能鍵"));
  struct Row {
    const char* key;
    const char* text;
    bool toggles;
  };
  // F6 keeps its row with an empty text, so the keys stay in order. Only rows with toggles set get
  // the "開/關" column.
  const Row rows[] = {{"F1", "副指令", true},       {"F2", "群組展示", true},
                      {"F3", "快速細部觀察", false}, {"F4", "快速前次視窗", false},
                      {"F5", "極限觀察", false},     {"F6", "", false},
                      {"F7", "格點", true},         {"F8", "正交", true},
                      {"F9", "鎖點", true},         {"Ctrl", "自動碰撞方向快速設定", false},
                      {"Home", "第一版", false},     {"End", "最後一版", false},
                      {"PgUp", "上一版", false},     {"PgDn", "下一版", false}};
  auto* grid = new QGridLayout;
  int r = 0;
  for (const Row& row : rows) {
    grid->addWidget(new QLabel(q(row.key), this), r, 0);
    grid->addWidget(new QLabel(q(row.text), this), r, 1);
    if (row.toggles) grid->addWidget(new QLabel(q("開/關"), this), r, 2);
    ++r;
  }
  auto* leave = new QPushButton(q("離開"), this);
  leave->setDefault(true);
  // 離開 is the only button and rejects, so exec never reports Accepted here. function_keys ignores
  // the result.
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(leave, 0, Qt::AlignRight);
}

// ---- the installed dialogs ----

QtSettingsDialogs::QtSettingsDialogs(QWidget* parent) : parent_(parent), previous_(set_settings_dialogs(this)) {}

// Puts back the dialogs that were installed before this object. Objects that are nested must
// therefore be destroyed in the reverse order of their creation.
QtSettingsDialogs::~QtSettingsDialogs() { set_settings_dialogs(previous_); }

// Each call runs a new modal dialog on the stack. The result holds a form only when OK passed the
// check, so Cancel or closing the window gives no form.
std::optional<EnvironmentForm> QtSettingsDialogs::environment(const EnvironmentForm& form) {
  CNestEnvironmentDlg dialog(parent_, form);
  dialog.exec();
  return dialog.result();
}

std::optional<AutoBumpForm> QtSettingsDialogs::auto_bump(const AutoBumpForm& form) {
  CAutoBumpDlg dialog(parent_, form);
  dialog.exec();
  return dialog.result();
}

std::optional<MaterialForm> QtSettingsDialogs::material(const MaterialForm& form) {
  CMaterialDlg dialog(parent_, form);
  dialog.exec();
  return dialog.result();
}

std::optional<PrintFormatForm> QtSettingsDialogs::print_format(const PrintFormatForm& form) {
  CNestPrintFormatDlg dialog(parent_, form);
  dialog.exec();
  return dialog.result();
}

std::optional<ResequenceForm> QtSettingsDialogs::resequence(const ResequenceForm& form) {
  CResequenceDlg dialog(parent_, form);
  dialog.exec();
  return dialog.result();
}

std::optional<MultiTorchForm> QtSettingsDialogs::multitorch(const MultiTorchForm& form) {
  CMultiTorchDlg dialog(parent_, form);
  dialog.exec();
  return dialog.result();
}

// True only when the dialog was accepted. Colour changes have already gone through change either
// way.
bool QtSettingsDialogs::colours(const DialogColours& shown, const std::function<void(int, plat::Color)>& change) {
  CColorsDlg dialog(parent_, shown, change);
  return dialog.exec() == QDialog::Accepted;
}

// Shows the legend modally; it returns nothing.
void QtSettingsDialogs::function_keys() {
  CNestFunctionKeyDlg dialog(parent_);
  dialog.exec();
}

}  // namespace nest
