// The menu resources, toolbar layouts, the mode-popup rebuild and the menu-text lookup.
#include "simulator/app/menu_resources.h"

#include "simulator/ids/command_ids.h"

namespace sim {
namespace {

using K = MenuItem::Kind;

// Wraps MenuItem::command so the long item lists below stay short; the text is kept exactly as
// written, mnemonic and key text included.
MenuItem cmd_item(int id, const char* text) { return MenuItem::command(id, text); }
MenuItem sep() { return MenuItem::separator(); }

// Shared by the main menu's View popup and the view context menu 187, so both start with the same
// seven commands and one separator in this order.
std::vector<MenuItem> view_commands() {
  return {cmd_item(cmd::kZoomWindow, "視窗觀察"),      cmd_item(cmd::kPreviousView, "前次觀察"),
          cmd_item(cmd::kZoomAll, "全部觀察"),         cmd_item(cmd::kZoomExtents, "極限觀察"),
          cmd_item(cmd::kRefresh, "畫面更新"),         sep(),
          cmd_item(cmd::kMeasureDistance, "距離量測"), cmd_item(cmd::kPointCoordinates, "點座標")};
}

// kNames is indexed by the offset from kSnapFirst, so the snap id range must span exactly nine ids
// for each name to land on its command.
std::vector<MenuItem> snap_commands() {
  static const char* const kNames[] = {"鎖定解除", "中心點", "端點",     "中間點",    "最近點",
                                       "單點",     "象限點", "延伸交點", "圖樣基準點"};
  std::vector<MenuItem> items;
  for (int i = 0; i <= cmd::kSnapLast - cmd::kSnapFirst; ++i) items.push_back(cmd_item(cmd::kSnapFirst + i, kNames[i]));
  return items;
}

// Only commands in the mode id range count; separators never do, so the rebuild's erase leaves any
// separators of the mode popup in place.
bool is_mode_item(const MenuItem& item) {
  return item.kind == K::Command && item.id >= cmd::kModeFirst && item.id <= cmd::kModeCreatedLast;
}

// Depth first, first match wins. Popups are matched only through their children, so their id of 0
// is never found.
const MenuItem* find_item(const std::vector<MenuItem>& items, int id) {
  for (const MenuItem& item : items) {
    if (item.kind == K::Command && item.id == id) return &item;
    if (item.kind == K::Popup)
      if (const MenuItem* found = find_item(item.items, id)) return found;
  }
  return nullptr;
}

}  // namespace

// Seven popups in the order File, Edit, Simulation, View, Settings, Mode, Help. rebuild_mode_menu
// relies on Mode being second-last, and "mode1" is only the placeholder it replaces.
MenuResource main_menu_resource() {
  MenuResource m;
  m.popups.push_back(MenuItem::popup(
      "檔案(&F)", {cmd_item(cmd::kFileNew, "開啟新檔(&N)\tCtrl+N"), cmd_item(cmd::kFileOpen, "開啟舊檔(&O)...\tCtrl+O"),
                   cmd_item(cmd::kFileSave, "儲存檔案(&S)\tCtrl+S"), cmd_item(cmd::kFileSaveAs, "另存新檔(&A)..."), sep(),
                   cmd_item(cmd::kImportFile, "輸入檔案"), sep(), cmd_item(cmd::kPrintFormat, "列印格式"),
                   cmd_item(cmd::kFilePrintPreview, "預覽列印(&V)"), cmd_item(cmd::kFilePrint, "列印(&P)...\tCtrl+P"),
                   cmd_item(cmd::kFilePrintDirect, "直接列印(&D)"), sep(),
                   cmd_item(cmd::kFileMru1, "最近使用的檔案"), sep(), cmd_item(cmd::kAppExit, "結束(&X)")}));
  m.popups.push_back(MenuItem::popup(
      "編輯(&E)",
      {cmd_item(cmd::kEditUndo, "復原(&U)\tCtrl+Z"), sep(), cmd_item(cmd::kEditCut, "剪下(&T)\tCtrl+X"),
       cmd_item(cmd::kEditCopy, "複製(&C)\tCtrl+C"), cmd_item(cmd::kEditPaste, "貼上(&P)\tCtrl+V"),
       cmd_item(cmd::kEditClear, "刪除(&D)\tDel"), cmd_item(cmd::kEditSelectAll, "全選(&L)\tCtrl+A"), sep(),
       cmd_item(cmd::kEditFind, "尋找(&F)..."), cmd_item(cmd::kEditRepeat, "找下一個(&N)\tF3"),
       cmd_item(cmd::kEditReplace, "取代(&E)..."), sep(), cmd_item(cmd::kGoToLine, "到達行數"),
       cmd_item(cmd::kSequenceNumber, "序號編輯"), cmd_item(cmd::kSyntaxCheck, "語法檢查"),
       cmd_item(cmd::kFindNextError, "找下一個錯誤"), cmd_item(cmd::kMark, "標記")}));
  m.popups.push_back(MenuItem::popup(
      "模擬(&S)", {cmd_item(cmd::kStartSimulation, "模擬開始"), cmd_item(cmd::kRestartSimulation, "重新模擬"),
                   cmd_item(cmd::kEndSimulation, "模擬結束"), sep(), cmd_item(cmd::kSimulationParameters, "模擬參數"),
                   cmd_item(cmd::kLocateHit, "圖形定位")}));
  // View reuses view_commands, then adds its own items and a toolbar submenu that holds only the
  // kToolbarPlaceholder command.
  std::vector<MenuItem> view = view_commands();
  view.push_back(sep());
  view.push_back(cmd_item(cmd::kShowErrors, "顯示錯誤"));
  view.push_back(cmd_item(cmd::kFunctionKeys, "功能鍵"));
  view.push_back(sep());
  view.push_back(MenuItem::popup("&工具列", {cmd_item(cmd::kToolbarPlaceholder, "&工具列")}));
  m.popups.push_back(MenuItem::popup("檢視(&V)", std::move(view)));
  m.popups.push_back(MenuItem::popup(
      "設定(&O)", {cmd_item(cmd::kWorkEnvironment, "作業環境"), cmd_item(cmd::kMachineParameters, "機器參數"),
                   cmd_item(cmd::kTurretTools, "轉盤刀具"), cmd_item(cmd::kDieLibrary, "模具資料庫"), sep(),
                   cmd_item(cmd::kFont, "字型"), cmd_item(cmd::kColours, "顏色"), sep(),
                   cmd_item(cmd::kAppearance, "外觀")}));
  m.popups.push_back(MenuItem::popup("模式(&M)", {cmd_item(cmd::kModeFirst, "mode1")}));
  m.popups.push_back(MenuItem::popup("說明(&H)", {cmd_item(cmd::kVersion, "關於本版...")}));
  return m;
}

MenuResource view_context_menu_resource() {
  std::vector<MenuItem> items = view_commands();
  items.push_back(sep());
  items.push_back(cmd_item(cmd::kLocateHit, "圖形定位"));
  MenuResource m;
  m.popups.push_back(MenuItem::popup("檢視", std::move(items)));
  return m;
}

MenuResource snap_popup_menu_resource() {
  MenuResource m;
  m.popups.push_back(MenuItem::popup("目標鎖定", snap_commands()));
  return m;
}

MenuResource toolbar_context_menu_resource() {
  MenuResource m;
  m.popups.push_back(MenuItem::popup(
      "工具列", {cmd_item(cmd::kToolbarSystem, "系統"), cmd_item(cmd::kToolbarSnap, "目標鎖定"), sep(),
                 cmd_item(cmd::kCustomize, "自定...")}));
  return m;
}

// Example: on a fresh main menu the mode popup holds just "mode1", so separators=0, mode_items=1,
// others=0. With three entries, "mode1" is erased and three items are appended. With none, nothing
// is erased and the popup is removed, which leaves six popups.
void rebuild_mode_menu(MenuResource& menu, const std::vector<ModeMenuItem>& entries) {
  if (menu.popups.size() <= 3) return;
  // Counted from the end, so this finds Mode only while Help is still the last popup.
  const std::size_t mode_index = menu.popups.size() - 2;
  MenuItem& popup = menu.popups[mode_index];
  int separators = 0, mode_items = 0;
  for (const MenuItem& item : popup.items) {
    if (item.kind == K::Separator) ++separators;
    else if (is_mode_item(item)) ++mode_items;
  }
  const int others = static_cast<int>(popup.items.size()) - separators - mode_items;
  // Mode items are dropped only when something will remain, meaning new entries or other items. An
  // empty popup instead goes whole at the end.
  if (mode_items > 0 && (!entries.empty() || others > 0))
    std::erase_if(popup.items, [](const MenuItem& item) { return is_mode_item(item); });
  for (const ModeMenuItem& entry : entries)
    popup.items.push_back(entry.separator ? sep() : cmd_item(entry.command_id, entry.text.c_str()));
  // After this erase Help becomes second-last, so a second call on the same resource would work on
  // Settings. The rebuild is meant for a freshly built menu.
  if (entries.empty() && others == 0) menu.popups.erase(menu.popups.begin() + static_cast<std::ptrdiff_t>(mode_index));
}

// The text comes back raw, with '&' and '\t' in it; plain_command_text strips them.
std::optional<std::string> find_menu_text(const MenuResource& menu, int command_id) {
  const MenuItem* item = find_item(menu.popups, command_id);
  if (!item) return std::nullopt;
  return item->text;
}

// The main menu is rebuilt here so the mode commands carry their "rund.mnu" names. The search then
// runs 128, 187, 191, 212, and the first hit wins; for kLocateHit, which is in both 128 and 187,
// the main menu's text is returned.
std::optional<std::string> program_menu_text(int command_id) {
  MenuResource main = main_menu_resource();
  rebuild_mode_menu(main, mode_menu_items());
  for (const MenuResource& m : {main, view_context_menu_resource(), snap_popup_menu_resource(),
                                toolbar_context_menu_resource()})
    if (auto text = find_menu_text(m, command_id)) return text;
  return std::nullopt;
}

// Any id other than the two toolbars gives an empty list. The system layout holds 15 buttons and 4
// separators (the zeros).
std::vector<int> toolbar_buttons(int toolbar_id) {
  if (toolbar_id == cmd::kToolbarSnap) {
    std::vector<int> ids;
    for (int id = cmd::kSnapFirst; id <= cmd::kSnapLast; ++id) ids.push_back(id);
    return ids;
  }
  if (toolbar_id != cmd::kToolbarSystem) return {};
  return {cmd::kFileNew,          cmd::kFileOpen,        cmd::kFileSave,           0,
          cmd::kEditCut,          cmd::kEditCopy,        cmd::kEditPaste,          0,
          cmd::kFilePrint,        0,                     cmd::kStartSimulation,    cmd::kRestartSimulation,
          cmd::kEndSimulation,    0,                     cmd::kZoomWindow,         cmd::kPreviousView,
          cmd::kZoomAll,          cmd::kZoomExtents,     cmd::kRefresh};
}

// Example: "開啟舊檔(&O)...\tCtrl+O" is cut at the tab, loses "(&O)", then loses "...", giving "開啟舊檔".
// For "&工具列", only the '&' goes. An unknown id gives an empty string.
std::string plain_command_text(int command_id) {
  std::string text = program_menu_text(command_id).value_or(std::string());
  if (const auto tab = text.find('\t'); tab != std::string::npos) text.erase(tab);
  // Only the first "(&x)" group is removed, and only when its ')' follows it.
  if (const auto open = text.find("(&"); open != std::string::npos) {
    const auto close = text.find(')', open);
    if (close != std::string::npos) text.erase(open, close - open + 1);
  }
  std::erase(text, '&');
  while (text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0) text.erase(text.size() - 3);
  return text;
}

}  // namespace sim
