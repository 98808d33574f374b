// The settings command and the rules of the password and settings dialogs.
#include "sheets/settings/settings_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/settings/folder_browser.h"
#include "sheets/settings/settings_password.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {

std::string password_dialog_text(PasswordMode mode) {
  return mode == PasswordMode::Check ? std::string(kPasswordCheckText) : sheet_text(kMsgNewPassword);
}

// Prints with the fewest significant digits, from 6 up, that read back to exactly the same double;
// for example, 10.0 gives "10" and 0.1 gives "0.1" at 6 digits. If no shorter form matches, the
// 17-digit form is kept.
std::string margin_text(double mm) {
  char buffer[64];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, mm);
    if (std::strtod(buffer, nullptr) == mm) break;
  }
  return buffer;
}

// The stored cp950 texts are turned into UTF-8 for the dialog, and the integer print_2d flag
// becomes a bool.
SettingsDialogValues settings_dialog_values(const SheetSettings& c, const SheetState& s) {
  SettingsDialogValues v;
  v.company = plat::cp950_to_utf8(c.company);
  v.margins = {margin_text(c.margin_top), margin_text(c.margin_bottom), margin_text(c.margin_left),
               margin_text(c.margin_right)};
  v.sheet_folder = plat::cp950_to_utf8(s.sheet_folder);
  v.folder_2d = plat::cp950_to_utf8(s.folder_2d);
  v.folder_3d = plat::cp950_to_utf8(s.folder_3d);
  v.folder_nc = plat::cp950_to_utf8(s.folder_nc);
  v.print_2d = c.print_2d != 0;
  return v;
}

// Checks the margins in the order top, bottom, left, right and stops at the first one that fails,
// returning its error with that field's id; mm entries after it are left unchanged.
std::optional<plat::FieldError> read_settings_margins(const SettingsDialogValues& values, std::array<double, 4>& mm) {
  for (std::size_t i = 0; i < 4; ++i)
    if (auto e = plat::read_double_field(kIdcMargins[i], values.margins[i], -kMaxMargin, kMaxMargin, mm[i])) return e;
  return std::nullopt;
}

// Nothing is written unless all four margins parse, so a failure changes neither the settings nor
// the state; the texts go back to cp950 and field_text fits them to their fields.
bool copy_back_settings(const SettingsDialogValues& v, SheetSettings& c, SheetState& s) {
  std::array<double, 4> mm{};
  if (read_settings_margins(v, mm)) return false;
  c.company = field_text(plat::utf8_to_cp950(v.company), kSheetTextField);
  c.margin_top = mm[0];
  c.margin_bottom = mm[1];
  c.margin_left = mm[2];
  c.margin_right = mm[3];
  s.sheet_folder = field_text(plat::utf8_to_cp950(v.sheet_folder), kFolderField);
  s.folder_2d = field_text(plat::utf8_to_cp950(v.folder_2d), kFolderField);
  s.folder_3d = field_text(plat::utf8_to_cp950(v.folder_3d), kFolderField);
  s.folder_nc = field_text(plat::utf8_to_cp950(v.folder_nc), kFolderField);
  c.print_2d = v.print_2d ? 1 : 0;
  return true;
}

// The UTF-8 field is converted to cp950 to find the folder the browser opens at; false leaves the
// field unchanged on a cancel, a folder that cannot be entered, or an empty stored form.
bool browse_settings_folder(std::string& field) {
  std::string chosen;
  if (!browse_folder(folder_host_path(plat::utf8_to_cp950(field)), chosen, sheet_text(kMsgFolderBrowserTitle)))
    return false;
  // Making the folder current would move every relative path of the run; asking whether it could
  // be is enough.
  if (!plat::dir_enterable(chosen)) return false;
  const std::string stored = stored_folder(chosen);
  if (stored.empty()) return false;
  field = plat::cp950_to_utf8(stored);
  return true;
}

// Writes straight into the global settings and marks the password as set; nothing here saves them.
void reset_settings_password(const std::string& entry) {
  SheetSettings& c = sheet_settings();
  c.password = stored_password(plat::utf8_to_cp950(entry));
  c.password_set = true;
}

// Returns 1 only after the password check, an accepted dialog and a successful copy-back; every
// earlier exit returns 0 and changes nothing.
int on_sheet_settings(SheetSettingsDialogs& dialogs) {
  SheetSettings& c = sheet_settings();
  if (!c.kept_file.empty()) {
    // No entry can be checked against a password that is not known.
    show_sheet_error(settings_damaged_text(c.kept_file));
    return 0;
  }
  const std::optional<std::string> entry = dialogs.run_password_dialog(PasswordMode::Check);
  if (!entry) return 0;
  // The entry is converted to cp950 before it is compared with the current password.
  if (!check_settings_password(settings_password_now(), plat::utf8_to_cp950(*entry))) {
    plat::message_box(sheet_text(kMsgWrongPassword), sheet_text(kMsgAppTitle), plat::Buttons::Ok, plat::Icon::Error);
    return 0;
  }
  SheetState& s = sheet_state();
  SettingsDialogValues values = settings_dialog_values(c, s);
  // The dialog starts from values built from the current settings; a cancel discards edits, though
  // a password reset made inside it is already stored.
  if (!dialogs.run_settings_dialog(values)) return 0;
  return copy_back_settings(values, c, s) ? 1 : 0;
}

}  // namespace sheets
