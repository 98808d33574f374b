// The instruction-sheet program's texts by string id and its message boxes.
#pragma once
#include <string>
#include <vector>

#include "core/messages/message_texts.h"

namespace sheets {

constexpr int kMsgErrorCaption = 32001;  // "錯誤"
constexpr int kMsgOutOfMemory = 32002;   // "記憶體不足"
constexpr int kMsgFolderBrowserTitle = 32006;  // "目前選取資料夾:"
constexpr int kMsgNewPassword = 32007;         // the password dialog's text when a new one is set
constexpr int kMsgWrongPassword = 32008;       // "密碼錯誤!"
constexpr int kMsgDocTemplate = 128;           // the document template: "作業指示書\n\nHarlen..."
constexpr int kMsgAppTitle = 57344;            // "Harlen": the message boxes' caption
// The program's own texts on its files.
constexpr int kMsgSettingsDamaged = 32160;  // "設定檔損壞或無法讀取:", the file's path follows
constexpr int kMsgSettingsKept = 32161;     // the defaults run, the file stays as it is
constexpr int kMsgSettingsClosed = 32162;   // the settings stay closed until the file is mended
// At the close, for a settings file or process-name library that cannot be read whole.
constexpr int kMsgSettingsChangesLost = 32170;  // the file stays as it is, this run's changes are not kept
constexpr int kMsgLibraryDamaged = 32171;       // "製程名稱庫損壞或無法讀取:", the file's path follows
constexpr int kMsgLibraryNamesLost = 32172;     // the file stays as it is, this run's names are not kept
constexpr int kMsgSheetCut = 32163;         // "作業指示書檔案不完整:", the file's path follows
constexpr int kMsgSheetCutShown = 32164;    // what was read is shown
constexpr int kMsgSheetCutSave = 32165;     // why a save asks: the sheet was read from a cut file
constexpr int kMsgSaveAnywayTo = 32166;     // "仍要儲存至:", the path written follows
constexpr int kMsgSheetReplaceSave = 32167; // why a save asks: it replaces a file the sheet was not read from

// The text of a string id (UTF-8); empty for an id the program does not have.
const std::string& sheet_text(int id);
// The built-in rows, topic file by topic file.
const std::vector<core::MessageTextFile>& sheet_message_files();

// The main window's title: the document template's first field, "作業指示書".
std::string main_title_text();

// An OK box with the text and no caption, as the drawing readers report a fault; the box's answer.
int show_ok_message(const std::string& text);
// An error box titled "錯誤" with its OK button; the box's answer.
int show_sheet_error(const std::string& text);

}  // namespace sheets
