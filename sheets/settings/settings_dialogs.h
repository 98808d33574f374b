// The settings command (31003) and the rules of its two dialogs: the password dialog 103, in check
// mode before the settings open and in new-password mode from the settings dialog, and the
// settings dialog 131 (company name, margins, the four folders, printing of the 2D drawing). The
// windows only move these values in and out; the program installs them behind SheetSettingsDialogs.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/field_rules.h"
#include "sheets/settings/sheet_settings.h"

namespace sheets {

// Dialog 103's controls and mode.
constexpr int kIdcPasswordText = 1016;
constexpr int kIdcPasswordEdit = 1033;
enum class PasswordMode { Check, NewPassword };
// The dialog's text in check mode (its resource text); new-password mode shows string 32007.
constexpr const char* kPasswordCheckText = "輸入正確的密碼才可修改參數。\n若您是非授權使用者，請按 [取消鍵] 離開。";
std::string password_dialog_text(PasswordMode mode);

// Dialog 131's controls.
constexpr int kIdcCompany = 1011;
constexpr int kIdcMarginTop = 1029, kIdcMarginBottom = 1030, kIdcMarginLeft = 1031, kIdcMarginRight = 1032;
constexpr int kIdcSheetFolder = 1010, kIdcFolder2d = 1012, kIdcFolder3d = 1013, kIdcFolderNc = 1014;
constexpr int kIdcBrowseSheetFolder = 1015, kIdcBrowse2d = 1016, kIdcBrowse3d = 1017, kIdcBrowseNc = 1018;
constexpr int kIdcPrint2d = 1019;
constexpr int kIdcResetPassword = 3;

// What dialog 131 shows and edits, as text (UTF-8). The folders are the stored folders as shown.
struct SettingsDialogValues {
  std::string company;
  std::array<std::string, 4> margins;  // top, bottom, left, right
  std::string sheet_folder, folder_2d, folder_3d, folder_nc;
  bool print_2d = false;

  friend bool operator==(const SettingsDialogValues&, const SettingsDialogValues&) = default;
};

// The margins' controls in the order of SettingsDialogValues::margins.
constexpr std::array<int, 4> kIdcMargins = {kIdcMarginTop, kIdcMarginBottom, kIdcMarginLeft, kIdcMarginRight};

// A margin as the dialog shows it: the shortest decimal form that reads back the same.
std::string margin_text(double mm);
// Dialog 131 filled from the settings and the sheet.
SettingsDialogValues settings_dialog_values(const SheetSettings& settings, const SheetState& sheet);
// The margins of the values in mm, or the first that is not a number, or lies beyond kMaxMargin
// either way, with the message that keeps the dialog open.
std::optional<plat::FieldError> read_settings_margins(const SettingsDialogValues& values, std::array<double, 4>& mm);
// OK of dialog 131: the company name, margins, folders and the print check box back into the
// settings and the sheet, texts cut to their fields (79 bytes for the company, 259 for a folder).
// False, with nothing copied, while a margin is not a number.
bool copy_back_settings(const SettingsDialogValues& values, SheetSettings& settings, SheetState& sheet);

// A "..." button of dialog 131: the folder browser titled "目前選取資料夾:" from the field's
// folder; the field takes the chosen folder (in its stored form) only when that folder can be made
// the current folder, which stays as it is. True when the field changed.
bool browse_settings_folder(std::string& field);

// Button 3 of dialog 131 after dialog 103 closed with OK: the entry (UTF-8) becomes the password
// at once, in its stored form; an empty entry removes it.
void reset_settings_password(const std::string& entry);

// The windows of the command, replaced in tests.
class SheetSettingsDialogs {
 public:
  virtual ~SheetSettingsDialogs() = default;
  // Dialog 103: the text entered (UTF-8) on OK, none on Cancel.
  virtual std::optional<std::string> run_password_dialog(PasswordMode mode) = 0;
  // Dialog 131 over the values; true on OK, the values then holding what was entered.
  virtual bool run_settings_dialog(SettingsDialogValues& values) = 0;
};

// Command 31003: the password asked and checked ("密碼錯誤!" on a wrong one), then dialog 131 over
// the settings; its OK copies the values back. Nothing is written to disk here, the settings file
// being written at exit. While a settings file that could not be used is kept, the settings stay
// closed: the box of the start names the file again and no dialog opens. 1 when dialog 131 was
// confirmed, else 0.
int on_sheet_settings(SheetSettingsDialogs& dialogs);

}  // namespace sheets
