// The instruction-sheet program's command table.
#include "sheets/app/harlen_commands.h"

#include "sheets/support/command_label.h"

namespace sheets {

namespace cmd = plat::cmd;
namespace {

// Each command's popup must equal one of these strings exactly; harlen_menu_popups returns them in
// menu-bar order.
constexpr const char* kFile = "檔案(&F)";
constexpr const char* kSheet = "作業指示書(&O)";
constexpr const char* kView = "檢視(&V)";
constexpr const char* kHelp = "說明(&H)";

// Shortens the table rows: by default a command has no separator before it, no shortcut and no
// check mark.
HarlenCommand c(int id, const char* text, const char* popup, bool sep = false, const char* key = "",
                bool checkable = false) {
  return HarlenCommand{id, text, popup, sep, key, checkable};
}

std::vector<HarlenCommand> make_table() {
  std::vector<HarlenCommand> t = {
      c(cmd::kFileOpen, "開啟舊檔(&O)...\tCtrl+O", kFile, false, "Ctrl+O"),
      c(cmd::kFileSave, "儲存檔案(&S)\tCtrl+S", kFile, false, "Ctrl+S"),
      c(cmd::kFilePrint, "列印(&P)...\tCtrl+P", kFile, true, "Ctrl+P"),
      c(cmd::kFilePrintPreview, "預覽列印(&V)", kFile),
      c(cmd::kFilePrintSetup, "列印設定(&R)...", kFile),
  };
  // One entry per recent file, with consecutive ids from kFileMru1; only the first gets a
  // separator, setting the list apart from the print commands above it.
  for (int i = 0; i < cmd::kRecentFileCount; ++i) t.push_back(c(cmd::kFileMru1 + i, "最近使用檔案", kFile, i == 0));
  t.push_back(c(cmd::kAppExit, "結束(&X)", kFile, true));
  t.push_back(c(kCmdSheetDrawing, "作業圖檔(&D)", kSheet));
  t.push_back(c(kCmdSheetProcesses, "生產工序(&R)", kSheet));
  t.push_back(c(kCmdSheetSettings, "參數設定(&P)", kSheet));
  t.push_back(c(cmd::kViewToolbar, "工具列(&T)", kView, false, "", true));
  t.push_back(c(cmd::kViewStatusBar, "狀態列(&S)", kView, false, "", true));
  t.push_back(c(cmd::kAppAbout, "關於作業指示書(&A)...", kHelp));
  // Reached through menu 131 (the toolbar context menu) and the bars, not through menu 128.
  t.push_back(c(cmd::kFilePrintDirect, "列印(&P)", ""));
  // Id 128 serves as both the toolbar's id and its show/hide command; an empty popup keeps it off
  // menu 128.
  t.push_back(c(kToolbarMain, "工具列", "", false, "", true));
  t.push_back(c(kCmdCustomize, "自訂...", ""));
  // The bounds are inclusive, so ids 31102 to 31111 give ten checkable entries with empty text.
  for (int id = kCmdUserToolbarFirst; id <= kCmdUserToolbarLast; ++id) t.push_back(c(id, "", "", false, "", true));
  return t;
}

}  // namespace

const std::vector<HarlenCommand>& harlen_commands() {
  // Built once, on the first call; the returned references and pointers stay valid for the rest of
  // the run.
  static const std::vector<HarlenCommand> table = make_table();
  return table;
}

const HarlenCommand* find_harlen_command(int id) {
  // A linear search that returns the first entry with this id, or nullptr for an id the table
  // lacks.
  for (const HarlenCommand& h : harlen_commands())
    if (h.id == id) return &h;
  return nullptr;
}

std::vector<std::string> harlen_menu_popups() { return {kFile, kSheet, kView, kHelp}; }

const std::vector<int>& main_toolbar_buttons() {
  static const std::vector<int> buttons = {cmd::kFileOpen,     cmd::kFileSave,         0, kCmdSheetDrawing,
                                           kCmdSheetProcesses, kCmdSheetSettings,      0, cmd::kFilePrint,
                                           cmd::kFilePrintPreview, 0, cmd::kAppAbout};
  return buttons;
}

std::string plain_command_text(int id) {
  const HarlenCommand* h = find_harlen_command(id);
  std::string out;
  // An unknown id leaves the text empty.
  if (h) menu_label_text(out, h->text);
  return out;
}

}  // namespace sheets
