// The work environment, graphic colour, function-key and version dialogs.
#include "core/geometry/colours.h"
#include "core/geometry/primitives.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "simulator/dialogs/folder_picker.h"
#include "simulator/view/view_startup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "simulator/dialogs/dialog_widgets.h"
#include "simulator/dialogs/folder_paths.h"
#include "simulator/dialogs/settings_dialogs.h"

namespace sim {
namespace {

// Maps the dialog's eight slots, in label order, to entries of env.colours. Slot 6 is the work
// area, and kWorkAreaSlot must match that position.
constexpr int kColourIndices[8] = {core::kColourToolPath,   core::kColourRapidMove, core::kColourClamp,
                                   core::kColourHoldDown,   core::kColourDangerZone, core::kColourBoundary,
                                   core::kColourWorkArea,   core::kColourGraphic};
constexpr int kWorkAreaSlot = 6;

// Run-wide state holding the palette selection, so it survives closing and reopening the colour
// dialog.
struct ColourDialogState {
  int palette_index = 0;
};

// %g keeps at most six significant digits. For example, 12.5 prints "12.5", 1234.5678 prints
// "1234.57" and 1234567 prints "1.23457e+06".
std::string number_text(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// The text must parse as a number greater than 0 and no more than kSheetSizeMax. For example, "0"
// and "10000.5" fail while "10000" passes. The negated test also rejects NaN, which a plain <= 0
// test would let through.
std::optional<FieldError> read_sheet_size(int id, const std::string& text, double& out) {
  const std::optional<double> v = parse_double_text(text);
  if (!v) return FieldError{id, not_a_number_message()};
  if (!(*v > 0) || *v > kSheetSizeMax)
    return FieldError{id, "材料尺寸必須大於 0 且不大於 " + number_text(kSheetSizeMax) + "。"};
  out = *v;
  return std::nullopt;
}

QColor to_q(plat::Color c) { return QColor(plat::red_of(c), plat::green_of(c), plat::blue_of(c)); }

// Without autoFillBackground the label would not paint the Window colour set in its palette.
void paint_swatch(QLabel* swatch, plat::Color c) {
  swatch->setAutoFillBackground(true);
  QPalette p = swatch->palette();
  p.setColor(QPalette::Window, to_q(c));
  swatch->setPalette(p);
}

// QRect's right and bottom are inclusive, so one is added to each. An 84 x 164 widget, with QRect
// (0,0)-(83,163), becomes {0, 0, 84, 164}.
plat::IRect to_irect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

// ---- Work environment: values and rules ----

EnvironmentValues environment_values(const core::EnvSettings& env) {
  // The int flags of EnvSettings become bools, where any nonzero value means true. The folder edit
  // shows saved_data_folder, not data_folder.
  EnvironmentValues v;
  v.ignore_slash = env.ignore_slash != 0;
  for (int i = 0; i < 4; ++i) v.clamps[static_cast<std::size_t>(i)] = number_text(env.clamp_positions[static_cast<std::size_t>(i)]);
  v.danger_zone_display = env.danger_zone_display != 0;
  v.sheet_height = number_text(env.sheet_height);
  v.sheet_width = number_text(env.sheet_width);
  v.online_check = env.online_check != 0;
  v.data_folder = env.saved_data_folder;
  v.online_help = env.online_help != 0;
  v.graphic_display = env.graphic_display != 0;
  return v;
}

// Reads the fields in exchange order: the four clamps, then height before width. It returns the
// first failing field, so the caller sees only one error. out is assigned only after every field
// passes.
std::optional<FieldError> read_environment_values(const EnvironmentValues& values, EnvironmentChoice& out) {
  EnvironmentChoice c;
  c.ignore_slash = values.ignore_slash;
  for (std::size_t i = 0; i < 4; ++i)
    if (auto e = read_double_field(kIdcClampIds[i], values.clamps[i], 0, kClampPositionMax, c.clamps[i])) return e;
  c.danger_zone_display = values.danger_zone_display;
  if (auto e = read_sheet_size(kIdcSheetHeight, values.sheet_height, c.sheet_height)) return e;
  if (auto e = read_sheet_size(kIdcSheetWidth, values.sheet_width, c.sheet_width)) return e;
  c.online_check = values.online_check;
  c.data_folder = values.data_folder;
  c.online_help = values.online_help;
  c.graphic_display = values.graphic_display;
  out = c;
  return std::nullopt;
}

EnvironmentEffects apply_environment_choice(const EnvironmentChoice& c, core::EnvSettings& env) {
  EnvironmentEffects fx;
  env.ignore_slash = c.ignore_slash ? 1 : 0;
  env.online_check = c.online_check ? 1 : 0;
  env.online_help = c.online_help ? 1 : 0;
  const int danger = c.danger_zone_display ? 1 : 0;
  const int graphic = c.graphic_display ? 1 : 0;
  if (env.danger_zone_display != danger || env.graphic_display != graphic) fx.redraw = true;
  env.danger_zone_display = danger;
  env.graphic_display = graphic;
  if (env.sheet_width != c.sheet_width || env.sheet_height != c.sheet_height) {
    env.sheet_width = c.sheet_width;
    env.sheet_height = c.sheet_height;
    fx.sheet_changed = true;
    fx.redraw = true;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    if (env.clamp_positions[i] != c.clamps[i]) {
      env.clamp_positions[i] = c.clamps[i];
      fx.redraw = true;
    }
  }

  // The length check comes first, so a path over the limit is never passed to test_directory.
  if (c.data_folder.size() > folder_path_limit()) {
    fx.folder = DataFolderResult::TooLong;
  } else if (core::test_directory(c.data_folder) != 0) {
    fx.folder = DataFolderResult::Missing;
  } else {
    // A folder given relative to the current one is kept as the full path: the current folder
    // changes with the data folder.
    std::string folder = plat::map_path(c.data_folder);
    // A mapped path that is empty or lacks a leading '/' is joined onto plat::current_dir(). This
    // happens before change_directory, so a relative path is resolved against the folder that was
    // current when OK was pressed.
    if (folder.empty() || folder[0] != '/') folder = plat::join_path(plat::current_dir(), folder);
    env.data_folder = folder;
    env.saved_data_folder = folder;
    core::change_directory(folder);
  }
  return fx;
}

// A refused path longer than 200 bytes is cut to its first 200 bytes, followed by "... " and the
// byte limit.
std::string data_folder_error_text(const std::string& typed, DataFolderResult result) {
  if (result == DataFolderResult::TooLong) {
    return typed.substr(0, 200) + "... " + "路徑太長 (最多 " + std::to_string(folder_path_limit()) + " 位元組) !";
  }
  return typed + " 不存在 !";
}

// ---- Work environment: window ----

CEnvironmentDlg::CEnvironmentDlg(const EnvironmentValues& v, FolderPicker picker, QWidget* parent)
    : QDialog(parent), picker_(std::move(picker)) {
  // The controls are tagged with control ids and found again through check() and edit(), so the
  // dialog keeps no member pointers to them.
  setWindowTitle(QStringLiteral("作業環境"));
  auto* layout = new QVBoxLayout(this);
  auto add_check = [&](int id, const char* text, bool on) {
    auto* box = new QCheckBox(QString::fromUtf8(text), this);
    set_control_id(box, id);
    box->setChecked(on);
    return box;
  };
  // A width of 0 sets no maximum width, which lets the data-folder edit take the stretch of its
  // row.
  auto add_edit = [&](int id, const std::string& text, int width) {
    auto* e = new QLineEdit(qs(text), this);
    set_control_id(e, id);
    if (width > 0) e->setMaximumWidth(width);
    return e;
  };

  auto* options = new QGridLayout;
  options->addWidget(add_check(kIdcIgnoreSlash, "' / '程式忽略", v.ignore_slash), 0, 0);
  options->addWidget(add_check(kIdcDangerZone, "危險區顯示", v.danger_zone_display), 0, 1);
  options->addWidget(add_check(kIdcOnlineCheck, "線上語法檢查", v.online_check), 1, 0);
  options->addWidget(add_check(kIdcOnlineHelp, "線上說明", v.online_help), 1, 1);
  options->addWidget(add_check(kIdcGraphicDisplay, "圖形顯示", v.graphic_display), 2, 0);
  layout->addLayout(options);

  auto* clamps = new QHBoxLayout;
  clamps->addWidget(new QLabel(QStringLiteral("夾爪位置:"), this));
  for (std::size_t i = 0; i < 4; ++i) clamps->addWidget(add_edit(kIdcClampIds[i], v.clamps[i], 80));
  layout->addLayout(clamps);

  auto* sheet = new QHBoxLayout;
  sheet->addWidget(new QLabel(QStringLiteral("材料尺寸:"), this));
  sheet->addWidget(add_edit(kIdcSheetWidth, v.sheet_width, 100));
  sheet->addWidget(new QLabel(QStringLiteral("X"), this));
  sheet->addWidget(add_edit(kIdcSheetHeight, v.sheet_height, 100));
  sheet->addStretch(1);
  layout->addLayout(sheet);

  auto* folder = new QHBoxLayout;
  folder->addWidget(new QLabel(QStringLiteral("資料路徑: "), this));
  folder->addWidget(add_edit(kIdcDataFolder, v.data_folder, 0), 1);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  set_control_id(browse, kIdcBrowseFolder);
  browse->setMaximumWidth(32);
  connect(browse, &QPushButton::clicked, this, &CEnvironmentDlg::OnBrowse);
  folder->addWidget(browse);
  layout->addLayout(folder);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("確認"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QCheckBox* CEnvironmentDlg::check(int id) const { return find_control<QCheckBox>(this, id); }
QLineEdit* CEnvironmentDlg::edit(int id) const { return find_control<QLineEdit>(this, id); }

EnvironmentValues CEnvironmentDlg::values() const {
  EnvironmentValues v;
  v.ignore_slash = check(kIdcIgnoreSlash)->isChecked();
  for (std::size_t i = 0; i < 4; ++i) v.clamps[i] = to_utf8(edit(kIdcClampIds[i])->text());
  v.danger_zone_display = check(kIdcDangerZone)->isChecked();
  v.sheet_height = to_utf8(edit(kIdcSheetHeight)->text());
  v.sheet_width = to_utf8(edit(kIdcSheetWidth)->text());
  v.online_check = check(kIdcOnlineCheck)->isChecked();
  v.data_folder = to_utf8(edit(kIdcDataFolder)->text());
  v.online_help = check(kIdcOnlineHelp)->isChecked();
  v.graphic_display = check(kIdcGraphicDisplay)->isChecked();
  return v;
}

// A field that fails keeps the dialog open and leaves choice_ unchanged.
void CEnvironmentDlg::accept() {
  if (!report_field_error(this, read_environment_values(values(), choice_))) return;
  QDialog::accept();
}

// With no picker the button does nothing. A picker that returns nothing leaves the typed folder as
// it was.
void CEnvironmentDlg::OnBrowse() {
  if (!picker_) return;
  const std::string initial = to_utf8(edit(kIdcDataFolder)->text());
  if (const auto chosen = picker_(initial)) edit(kIdcDataFolder)->setText(qs(*chosen));
}

// After OK, the steps run in this order: apply the choice, report a refused folder, call the sheet
// hook, always call flags_changed, write the config file and redraw last. The file is written and
// 1 returned even when the folder was refused.
int run_environment_dialog(QWidget* parent, const EnvironmentHooks& hooks) {
  core::EnvSettings& env = core::env_settings();
  CEnvironmentDlg dialog(environment_values(env),
                         [parent](const std::string& initial) { return run_folder_picker(initial, parent); }, parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  const EnvironmentEffects fx = apply_environment_choice(dialog.choice(), env);
  if (fx.folder != DataFolderResult::Set) core::show_error(data_folder_error_text(dialog.choice().data_folder, fx.folder));
  if (fx.sheet_changed && hooks.sheet_changed) hooks.sheet_changed();
  if (hooks.flags_changed) hooks.flags_changed();
  core::write_rundenv_cfg();
  if (fx.redraw && hooks.redraw) hooks.redraw();
  return 1;
}

// ---- Graphic colours: values and rules ----

int& kept_palette_index() { return plat::state<ColourDialogState>().palette_index; }

// The eight colours come from env, but the selection comes from the kept palette index.
GraphicColourValues graphic_colour_values(const core::EnvSettings& env) {
  GraphicColourValues v;
  for (std::size_t i = 0; i < 8; ++i) v.colours[i] = env.colours[static_cast<std::size_t>(kColourIndices[i])];
  v.selected = kept_palette_index();
  return v;
}

// Cells form 2 columns by 8 rows: indices 0..7 fill the left column and 8..15 the right. For an 84
// x 164 frame the inner area is {2,2,82,162}, so index 9 (column 1, row 1) gives {42,22,82,42}.
plat::IRect palette_cell(const plat::IRect& frame, int index) {
  const plat::IRect inner{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
  const int column = index / 8, row = index % 8;
  const int w = inner.width(), h = inner.height();
  return {inner.left + column * w / 2, inner.top + row * h / 8, inner.left + (column + 1) * w / 2,
          inner.top + (row + 1) * h / 8};
}

// This is the inverse of palette_cell. For an 84 x 164 frame, point (50,30) gives column 48*2/80 =
// 1 and row 28*8/160 = 1, which is index 9. Points on the 2-pixel border are clamped into the
// nearest cell; for example x = 83 gives 2, which is clamped to 1.
int palette_index_at(const plat::IRect& frame, int x, int y) {
  if (!frame.contains(x, y)) return -1;
  const plat::IRect inner{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
  if (inner.empty()) return -1;
  const int column = std::clamp((x - inner.left) * 2 / inner.width(), 0, 1);
  const int row = std::clamp((y - inner.top) * 8 / inner.height(), 0, 7);
  return row + column * 8;
}

// A slot outside 0..7 is ignored. Otherwise the slot takes the palette colour of the selected
// index and marks the values changed, so OK redraws.
void take_palette_colour(GraphicColourValues& values, int slot) {
  if (slot < 0 || slot >= 8) return;
  values.colours[static_cast<std::size_t>(slot)] = core::color_index_to_rgb(static_cast<std::int16_t>(values.selected));
  values.changed = true;
}

// The work-area colour is compared before the table is overwritten. The XOR colour is recomputed
// on every OK, even when the work area is unchanged.
ColourEffects apply_graphic_colours(const GraphicColourValues& values, core::EnvSettings& env) {
  ColourEffects fx;
  const plat::Color work_area = values.colours[kWorkAreaSlot];
  if (work_area != env.colours[core::kColourWorkArea]) {
    fx.work_area_changed = true;
    core::draw_state().background_colour = work_area;
  }
  env.xor_colour = xor_colour_of(work_area);
  for (std::size_t i = 0; i < 8; ++i) env.colours[static_cast<std::size_t>(kColourIndices[i])] = values.colours[i];
  // The graphic colour must stay visible on the work area.
  if (env.colours[core::kColourGraphic] == work_area) env.colours[core::kColourGraphic] = env.xor_colour;
  fx.redraw = values.changed;
  return fx;
}

// ---- Graphic colours: window ----

class CGraphicColorDlg::PaletteFrame : public QWidget {
 public:
  // The fixed 84 x 164 size leaves an 80 x 160 inner area, which gives cells of 40 x 20.
  PaletteFrame(CGraphicColorDlg* dialog) : QWidget(dialog), dialog_(dialog) {
    set_control_id(this, kIdcPaletteFrame);
    setFixedSize(84, 164);
  }

 protected:
  // Each cell is filled and outlined one pixel smaller than its slot. The selection gets a dotted
  // rectangle one pixel outside its cell.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const plat::IRect frame = to_irect(rect());
    for (int i = 0; i < 16; ++i) {
      const plat::IRect c = palette_cell(frame, i);
      const QRect r(c.left, c.top, c.width() - 1, c.height() - 1);
      p.fillRect(r, to_q(core::color_index_to_rgb(static_cast<std::int16_t>(i))));
      p.setPen(Qt::black);
      p.drawRect(r);
    }
    const plat::IRect s = palette_cell(frame, dialog_->values_.selected);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(QRect(s.left - 1, s.top - 1, s.width() + 1, s.height() + 1));
  }
  // event->position() is already in the frame's own coordinates, which is what OnPaletteClick
  // expects.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dialog_->OnPaletteClick(event->position().toPoint().x(), event->position().toPoint().y());
  }

 private:
  CGraphicColorDlg* dialog_;
};

// Each button's lambda captures its slot index i. The swatch labels are kept in swatches_ so
// update_swatches can repaint them, and the last call paints the starting colours.
CGraphicColorDlg::CGraphicColorDlg(const GraphicColourValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
  setWindowTitle(QStringLiteral("圖形顏色"));
  static const char* const kLabels[8] = {"刀具路徑顏色", "快速移動顏色", "夾爪顏色", "壓板顏色",
                                         "危險區顏色",   "邊界顏色",     "工作區顏色", "圖形顏色"};
  auto* layout = new QHBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 8; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kLabels[i]), this);
    set_control_id(button, kIdcColourButtons[i]);
    connect(button, &QPushButton::clicked, this, [this, i] { OnColourButton(i); });
    auto* swatch = new QLabel(this);
    set_control_id(swatch, kIdcColourSwatches[i]);
    swatch->setFixedSize(40, 20);
    swatch->setFrameShape(QFrame::Box);
    swatches_[static_cast<std::size_t>(i)] = swatch;
    grid->addWidget(button, i, 0);
    grid->addWidget(swatch, i, 1);
  }
  layout->addLayout(grid);
  palette_ = new PaletteFrame(this);
  layout->addWidget(palette_, 0, Qt::AlignTop);
  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  buttons->addButton(QStringLiteral("確認"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  update_swatches();
}

void CGraphicColorDlg::update_swatches() {
  for (std::size_t i = 0; i < 8; ++i) paint_swatch(swatches_[i], values_.colours[i]);
}

// Clicks that fall outside the frame are ignored. The selection goes both into values_ and into
// the kept index at once, so it persists even if the dialog is then cancelled. update() repaints
// the dotted outline.
void CGraphicColorDlg::OnPaletteClick(int x, int y) {
  const int index = palette_index_at(to_irect(palette_->rect()), x, y);
  if (index < 0) return;
  values_.selected = index;
  kept_palette_index() = index;
  palette_->update();
}

void CGraphicColorDlg::OnColourButton(int slot) {
  take_palette_colour(values_, slot);
  update_swatches();
}

// Returns 0 on Cancel without touching env. On OK the colours are applied, the after callback sees
// their effects, and only then is the config file written.
int run_graphic_color_dialog(QWidget* parent, const std::function<void(const ColourEffects&)>& after) {
  core::EnvSettings& env = core::env_settings();
  CGraphicColorDlg dialog(graphic_colour_values(env), parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  const ColourEffects fx = apply_graphic_colours(dialog.values(), env);
  if (after) after(fx);
  core::write_rundenv_cfg();
  return 1;
}

// ---- Function keys and version ----

std::vector<std::string> function_key_lines() {
  // F6 goes back to the previous view.
  return {"F1: 指令說明",   "F2: 找下一個錯誤",   "F3: 找下一個字串", "F4: 轉換為大寫碼",
          "F5: 放大觀察",   "F6: 前次觀察",       "F7  : 線上語法檢查", "F8  : 線上指令說明",
          "F9  : ",         "F10: ",              "F11: 加快模擬速度", "F12: 減慢模擬速度"};
}

std::string version_line() { return std::string("Simulation Version ") + kVersionText; }

CFunctionKeyDlg::CFunctionKeyDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("功能鍵"));
  auto* layout = new QVBoxLayout(this);
  for (const std::string& line : function_key_lines()) layout->addWidget(new QLabel(qs(line), this));
  auto* close = new QPushButton(QStringLiteral("離開"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

CVersionDlg::CVersionDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("關於本版"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(qs(version_line()), this);
  set_control_id(text, 1057);
  layout->addWidget(text);
  auto* ok = new QPushButton(QStringLiteral("確定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// Both the function-key and version dialogs close only through accept, and their exec() result is
// not used.
void run_function_key_dialog(QWidget* parent) {
  CFunctionKeyDlg dialog(parent);
  dialog.exec();
}

void run_version_dialog(QWidget* parent) {
  CVersionDlg dialog(parent);
  dialog.exec();
}

}  // namespace sim
