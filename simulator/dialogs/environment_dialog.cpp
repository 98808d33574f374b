// The work environment dialog.
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "simulator/dialogs/folder_picker.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"
#include "simulator/dialogs/environment_dialog.h"

namespace sim {

// The picker is moved into picker_ for OnBrowse; an empty picker makes "..." do nothing. No
// control is kept as a member: values() and OnBrowse find each one again by its control id, so
// every box and edit built here must carry the id those lookups use.
CEnvironmentDlg::CEnvironmentDlg(const EnvironmentValues& v, FolderPicker picker, QWidget* parent)
    : QDialog(parent), picker_(std::move(picker)) {
  setWindowTitle(QStringLiteral("作業環境"));
  auto* layout = new QVBoxLayout(this);
  // Makes a check box owned by the dialog, tags it with its control id and sets its starting
  // state; the caller places it in the grid.
  auto add_check = [&](int id, const char* text, bool on) {
    auto* box = new QCheckBox(QString::fromUtf8(text), this);
    plat::set_control_id(box, id);
    box->setChecked(on);
    return box;
  };
  // A width of 0 leaves the edit unbounded; the data folder row relies on this, with stretch
  // factor 1, so the path edit takes the spare room.
  auto add_edit = [&](int id, const std::string& text, int width) {
    auto* e = new QLineEdit(plat::qs(text), this);
    plat::set_control_id(e, id);
    if (width > 0) e->setMaximumWidth(width);
    return e;
  };

  // Two columns of flags, each placed by an explicit row and column.
  auto* options = new QGridLayout;
  options->addWidget(add_check(kIdcIgnoreSlash, "' / '程式忽略", v.ignore_slash), 0, 0);
  options->addWidget(add_check(kIdcDangerZone, "危險區顯示", v.danger_zone_display), 0, 1);
  options->addWidget(add_check(kIdcOnlineCheck, "線上語法檢查", v.online_check), 1, 0);
  options->addWidget(add_check(kIdcOnlineHelp, "線上說明", v.online_help), 1, 1);
  options->addWidget(add_check(kIdcGraphicDisplay, "圖形顯示", v.graphic_display), 2, 0);
  layout->addLayout(options);

  auto* clamps = new QHBoxLayout;
  clamps->addWidget(new QLabel(QStringLiteral("夾爪位置:"), this));
  // The clamp edits take their ids from kIdcClampIds in index order, so edit i shows v.clamps[i],
  // and values() reads it back into the same index.
  for (std::size_t i = 0; i < 4; ++i) clamps->addWidget(add_edit(kIdcClampIds[i], v.clamps[i], 80));
  layout->addLayout(clamps);

  auto* sheet = new QHBoxLayout;
  sheet->addWidget(new QLabel(QStringLiteral("材料尺寸:"), this));
  // Width comes first, then "X", then height. values() finds both edits by id, so the order they
  // are read in does not depend on this layout.
  sheet->addWidget(add_edit(kIdcSheetWidth, v.sheet_width, 100));
  sheet->addWidget(new QLabel(QStringLiteral("X"), this));
  sheet->addWidget(add_edit(kIdcSheetHeight, v.sheet_height, 100));
  sheet->addStretch(1);
  layout->addLayout(sheet);

  auto* folder = new QHBoxLayout;
  folder->addWidget(new QLabel(QStringLiteral("資料路徑: "), this));
  folder->addWidget(add_edit(kIdcDataFolder, v.data_folder, 0), 1);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  plat::set_control_id(browse, kIdcBrowseFolder);
  browse->setMaximumWidth(32);
  connect(browse, &QPushButton::clicked, this, &CEnvironmentDlg::OnBrowse);
  folder->addWidget(browse);
  layout->addLayout(folder);

  auto* buttons = plat::ok_cancel_buttons(this);
  layout->addWidget(buttons);
}

// values() and OnBrowse dereference these lookups without a check, so each id must name a control
// of that type built in the constructor.
QCheckBox* CEnvironmentDlg::check(int id) const { return plat::find_control<QCheckBox>(this, id); }
QLineEdit* CEnvironmentDlg::edit(int id) const { return plat::find_control<QLineEdit>(this, id); }

// Every control is read back as raw text or a flag. Numbers stay strings here; they are parsed and
// range-checked only in accept.
EnvironmentValues CEnvironmentDlg::values() const {
  EnvironmentValues v;
  v.ignore_slash = check(kIdcIgnoreSlash)->isChecked();
  for (std::size_t i = 0; i < 4; ++i) v.clamps[i] = plat::to_utf8(edit(kIdcClampIds[i])->text());
  v.danger_zone_display = check(kIdcDangerZone)->isChecked();
  v.sheet_height = plat::to_utf8(edit(kIdcSheetHeight)->text());
  v.sheet_width = plat::to_utf8(edit(kIdcSheetWidth)->text());
  v.online_check = check(kIdcOnlineCheck)->isChecked();
  v.data_folder = plat::to_utf8(edit(kIdcDataFolder)->text());
  v.online_help = check(kIdcOnlineHelp)->isChecked();
  v.graphic_display = check(kIdcGraphicDisplay)->isChecked();
  return v;
}

// read_environment_values writes choice_ only when every field passes. When report_field_error
// returns false for the result, the dialog stays open and choice_ keeps its earlier contents.
// After Accepted, choice_ therefore holds the fully parsed values.
void CEnvironmentDlg::accept() {
  if (!plat::report_field_error(this, read_environment_values(values(), choice_), "CNC模擬器")) return;
  QDialog::accept();
}

// The picker starts at the folder currently typed. The edit changes only when the picker returns a
// folder, so cancelling the picker keeps what was typed.
void CEnvironmentDlg::OnBrowse() {
  if (!picker_) return;
  const std::string initial = plat::to_utf8(edit(kIdcDataFolder)->text());
  if (const auto chosen = picker_(initial)) edit(kIdcDataFolder)->setText(plat::qs(*chosen));
}

// The dialog opens on the current shared settings. The picker lambda captures parent so the picker
// window has the same parent. Cancel leaves every setting untouched and returns 0.
int run_environment_dialog(QWidget* parent, const EnvironmentHooks& hooks) {
  core::EnvSettings& env = core::env_settings();
  CEnvironmentDlg dialog(environment_values(env),
                         [parent](const std::string& initial) { return run_folder_picker(initial, parent); }, parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  // Only an accepted choice reaches the shared settings. apply_environment_choice stores it and
  // reports which follow-up steps are needed.
  const EnvironmentEffects fx = apply_environment_choice(dialog.choice(), env);
  // A refused data folder keeps the old folder, but the flags, sheet and clamps stored just before
  // still stand. The message shows the text the user typed.
  if (fx.folder != DataFolderResult::Set) core::show_error(data_folder_error_text(dialog.choice().data_folder, fx.folder));
  // Each hook runs only when it is set. flags_changed runs on every OK because the flags are
  // always stored. The configuration file is written on every OK, even when nothing changed, and
  // before any redraw.
  if (fx.sheet_changed && hooks.sheet_changed) hooks.sheet_changed();
  if (hooks.flags_changed) hooks.flags_changed();
  core::write_rundenv_cfg();
  if (fx.redraw && hooks.redraw) hooks.redraw();
  return 1;
}
}  // namespace sim
