// The main window's command table and its update rule.
#include "nesting/workspace/app/frame_commands.h"

#include <algorithm>

#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/command_ids.h"
#include "nesting/workspace/handoff/mode_menu.h"

namespace nest {
namespace {

// These popup and submenu names also serve as grouping keys. menu_popups and the submenu field
// match entries by this exact text, so entries share a popup only when they use the same string.
constexpr const char* kFile = "檔案(&F)";
constexpr const char* kNest = "排版(&N)";
constexpr const char* kView = "顯示(&V)";
constexpr const char* kSet = "設定(&S)";
constexpr const char* kHelp = "說明(&H)";
constexpr const char* kToolbarsSub = "工具列顯示(&T)";
constexpr const char* kSnapSub = "目標鎖定(&O)";
constexpr const char* kPickSub = "選取方式(&P)";
constexpr const char* kDistanceSub = "距離方式(&D)";

using K = CommandKind;

// The arguments after kind are positional with defaults: toolbar, separator, shortcut, starts,
// checkable, submenu. An int in the bool separator slot still compiles, so keep this order when
// adding entries.
FrameCommand c(int id, const char* text, const char* popup, K kind, int toolbar = 0, bool sep = false,
               const char* shortcut = "", int starts = 0, bool checkable = false, const char* submenu = "") {
  FrameCommand f;
  f.id = id;
  f.text = text;
  f.popup = popup;
  f.submenu = submenu;
  f.separator_before = sep;
  f.toolbar = toolbar;
  f.shortcut = shortcut;
  f.kind = kind;
  f.starts = starts;
  f.checkable = checkable;
  return f;
}

std::vector<FrameCommand> make_table() {
  // The table order is the menu order and the toolbar button order. Through first use, it is also
  // the popup order.
  std::vector<FrameCommand> t = {
      // File.
      c(plat::cmd::kFileNew, "新檔案\tCtrl+N", kFile, K::Frame, kToolbarFile, false, "Ctrl+N"),
      c(plat::cmd::kFileOpen, "開啟舊檔...\tCtrl+O", kFile, K::Frame, kToolbarFile, false, "Ctrl+O"),
      c(plat::cmd::kFileSave, "儲存檔案\tCtrl+S", kFile, K::Frame, kToolbarFile, false, "Ctrl+S"),
      c(plat::cmd::kFileSaveAs, "另存新檔...", kFile, K::Frame),
      c(ID_FILE_IMPORT, "輸入", kFile, K::Dispatch, 0, true),
      c(ID_FILE_EXPORT, "輸出", kFile, K::Dispatch),
      c(ID_FILE_POST, "後處理", kFile, K::Dispatch),
      c(plat::cmd::kFilePrintPreview, "預覽列印", kFile, K::Frame, kToolbarFile, true),
      c(plat::cmd::kFilePrint, "列印...\tCtrl+P", kFile, K::Frame, kToolbarFile, false, "Ctrl+P"),
      c(plat::cmd::kFilePrintSetup, "列印設定...", kFile, K::Frame),
      c(ID_FILE_PRINT_SCALE, "列印格式", kFile, K::View),
  };
  // Adds kRecentFileCount consecutive ids starting at kFileMru1; only the first one begins a new
  // group.
  for (int i = 0; i < plat::cmd::kRecentFileCount; ++i)
    t.push_back(c(plat::cmd::kFileMru1 + i, "最近檔案", kFile, K::Recent, 0, i == 0));
  t.push_back(c(plat::cmd::kAppExit, "結束", kFile, K::Frame, 0, true));

  // Nesting.
  const std::vector<FrameCommand> nest = {
      c(ID_NEST_BUILD, "排程計劃", kNest, K::Dispatch, kToolbarNest),
      c(ID_NEST_EXECUTE, "開始執行", kNest, K::Dispatch, kToolbarNest),
      c(ID_NEST_MULTIPLENEST, "多數取", kNest, K::Dispatch, kToolbarNest, true),
      c(ID_NEST_DENSENEST, "密排", kNest, K::Dispatch, kToolbarNest),
      c(ID_NEST_ADD, "加入", kNest, K::Dispatch),
      c(ID_NEST_DELETE, "消除", kNest, K::Dispatch, kToolbarNest, true),
      c(ID_NEST_MOVE, "移動", kNest, K::Dispatch, kToolbarNest),
      c(ID_NEST_COPY, "複製", kNest, K::Dispatch, kToolbarNest),
      c(ID_NEST_SHEETCOPY, "整版複製", kNest, K::Dispatch, kToolbarNest),
      c(ID_NEST_ARRAYCOPY, "矩陣複製", kNest, K::Dispatch, kToolbarNest),
      c(ID_DELETE_PICK_FIRST, "消除排版", kNest, K::Dispatch, 0, false, "", ID_NEST_DELETE, true, kPickSub),
      c(ID_DELETE_PICK_SECOND, "消除分距線", kNest, K::Dispatch, 0, false, "", ID_NEST_DELETE, true, kPickSub),
      c(ID_MOVE_PICK_FIRST, "移動排版", kNest, K::Dispatch, 0, true, "", ID_NEST_MOVE, true, kPickSub),
      c(ID_MOVE_PICK_SECOND, "移動分距線", kNest, K::Dispatch, 0, false, "", ID_NEST_MOVE, true, kPickSub),
      c(ID_NEST_CLEAR, "全部清除", kNest, K::Dispatch, kToolbarNest, true),
      c(ID_NEST_UNDO, "復原", kNest, K::Dispatch, kToolbarNest),
      c(ID_NEST_RESEQUENCE, "順序調整", kNest, K::Dispatch, 0, true),
      c(ID_NEST_MULTITORCH, "多火嘴", kNest, K::Dispatch),
      c(ID_NEST_SHEET, "版料管理", kNest, K::Dispatch, kToolbarNest),
      c(ID_SET_CLAMP, "夾具", kNest, K::Dispatch),
  };
  // The pick-mode entries above carry starts set to ID_NEST_DELETE or ID_NEST_MOVE.
  // frame_command_state therefore enables them by whether that command is available, not by their
  // own ids.
  t.insert(t.end(), nest.begin(), nest.end());

  // Display.
  const std::vector<FrameCommand> view = {
      c(ID_DISPLAY_ZOOMIN, "細部觀察", kView, K::Dispatch, kToolbarDisplay),
      c(ID_DISPLAY_ZOOMOUT, "前次視窗", kView, K::Dispatch, kToolbarDisplay),
      c(ID_DISPLAY_ZOOMALL, "全圖觀察", kView, K::View, kToolbarDisplay),
      c(ID_DISPLAY_ZOOMEXTENT, "極限觀察", kView, K::View, kToolbarDisplay),
      c(ID_DISPLAY_REDAW, "畫面更新", kView, K::View, kToolbarDisplay),
      c(ID_DISPLAY_DISTANCE, "距離", kView, K::Dispatch, kToolbarDisplay, true),
      c(ID_DISTANCE_NESTS, "排版", kView, K::Dispatch, 0, false, "", ID_DISPLAY_DISTANCE, true, kDistanceSub),
      c(ID_DISTANCE_POINTS, "兩點", kView, K::Dispatch, 0, false, "", ID_DISPLAY_DISTANCE, true, kDistanceSub),
      c(ID_DISPLAY_OBJECTLIST, "排版查詢", kView, K::Dispatch, kToolbarDisplay),
      c(ID_DISPLAY_POINT, "點座標", kView, K::Dispatch, kToolbarDisplay),
      c(ID_DISPLAY_COORDINATE, "座標顯示\tF6", kView, K::View, 0, true, "", 0, true),
      c(ID_DISPLAY_PARTVIEW, "零件展示", kView, K::View, 0, false, "", 0, true),
      c(ID_DISPLAY_SEQUENCE, "順序", kView, K::View, 0, false, "", 0, true),
      c(ID_DISPLAY_FUNCTIONKEY, "功能鍵", kView, K::View, 0, true),
      c(kToolbarFile, nest_text(40203).c_str(), kView, K::Toolbar, 0, true, "", 0, true, kToolbarsSub),
      c(kToolbarNest, nest_text(40204).c_str(), kView, K::Toolbar, 0, false, "", 0, true, kToolbarsSub),
      c(kToolbarDisplay, nest_text(40205).c_str(), kView, K::Toolbar, 0, false, "", 0, true, kToolbarsSub),
      c(kToolbarSnap, nest_text(40206).c_str(), kView, K::Toolbar, 0, false, "", 0, true, kToolbarsSub),
      c(kToolbarMode, nest_text(40217).c_str(), kView, K::Toolbar, 0, false, "", 0, true, kToolbarsSub),
      c(kCmdToolbarPlaceholder, "<User ToolBar>", kView, K::Frame, 0, true, "", 0, false, kToolbarsSub),
      c(kCmdCustomize, "自訂...", kView, K::Frame, 0, true, "", 0, false, kToolbarsSub),
  };
  // The toolbar toggles use the toolbar ids 171-175 as their command ids, and frame_command_state
  // passes these straight to toolbar_visible. Their nest_text titles are copied into the entries'
  // strings.
  t.insert(t.end(), view.begin(), view.end());

  // Settings, with the snap modes.
  const std::vector<FrameCommand> set = {
      c(ID_SET_ENVIRONMENT, "作業環境", kSet, K::View),
      c(ID_SET_AUTOBUMP, "自動碰撞", kSet, K::View),
      c(ID_SET_MATERIAL, "材料", kSet, K::View),
      c(ID_SET_COLOR, "顏色", kSet, K::View),
      c(plat::cmd::kDisplayToolbar, "工具列...", kSet, K::Frame, 0, true),
  };
  t.insert(t.end(), set.begin(), set.end());
  // The seven names become ids ID_SNAP_NONE to ID_SNAP_NONE + 6, all placed on the snap toolbar.
  // The loop bound has to match the array's length.
  static const char* const kSnapNames[] = {"鎖定解除", "中心點", "端點", "中點", "最近點", "象限點", "垂直"};
  for (int i = 0; i < 7; ++i)
    t.push_back(c(ID_SNAP_NONE + i, kSnapNames[i], kSet, K::View, kToolbarSnap, i == 0, "", 0, false, kSnapSub));

  // Mode menu: its entries come from "KLoma.mnu"; the toolbar's three buttons.
  t.push_back(c(kCmdModeButton1, "圖形編輯", "", K::Mode, kToolbarMode));
  // Entries with an empty popup, like these mode buttons, appear on no menu and are skipped by
  // menu_popups.
  t.push_back(c(kCmdModeButton2, "排刀加工", "", K::Mode, kToolbarMode));
  t.push_back(c(kCmdModeAuto, "自動排版", "", K::Frame, kToolbarMode));
  // Ctrl in the view during add, move and copy; no menu item.
  t.push_back(c(ID_BUMP_DIRECTION, "碰撞方向", "", K::Dispatch));

  // Help is the last popup to first appear in the table. menu_popups relies on this to place the
  // mode popup just before it.
  t.push_back(c(plat::cmd::kAppAbout, "關於本版...", kHelp, K::Frame));
  // Adds ten user toolbar ids, 33001-33010, on no menu or built-in toolbar. They are checkable
  // like the built-in toolbar toggles.
  for (int id = kCmdUserToolbarFirst; id <= kCmdUserToolbarLast; ++id) {
    FrameCommand u = c(id, "<User ToolBar>", "", K::Toolbar, 0, false, "", 0, true);
    t.push_back(u);
  }
  return t;
}

}  // namespace

// Built once on the first call. Pointers returned by find_frame_command stay valid because the
// vector is never changed.
const std::vector<FrameCommand>& frame_commands() {
  static const std::vector<FrameCommand> table = make_table();
  return table;
}

// A linear scan that returns the first match, or nullptr for an id not in the table.
const FrameCommand* find_frame_command(int id) {
  for (const FrameCommand& f : frame_commands())
    if (f.id == id) return &f;
  return nullptr;
}

std::vector<int> toolbar_buttons(int toolbar_id) {
  std::vector<int> out;
  for (const FrameCommand& f : frame_commands()) {
    // Commands on other toolbars are skipped together with their separator flag. For the file
    // toolbar, Save As and Import lie between Save and Print Preview, and the result is New, Open,
    // Save, 0, Print Preview, Print. A separator at the very start is dropped.
    if (f.toolbar != toolbar_id) continue;
    // Groups on the toolbar follow the menu's separators.
    if (f.separator_before && !out.empty()) out.push_back(0);
    out.push_back(f.id);
  }
  return out;
}

std::string toolbar_title(int toolbar_id) {
  switch (toolbar_id) {
    case kToolbarFile: return nest_text(40203);
    case kToolbarNest: return nest_text(40204);
    case kToolbarDisplay: return nest_text(40205);
    case kToolbarSnap: return nest_text(40206);
    case kToolbarMode: return nest_text(40217);
    default: return {};
  }
}

std::vector<std::string> menu_popups() {
  std::vector<std::string> out;
  for (const FrameCommand& f : frame_commands()) {
    // The linear find keeps first-use order while dropping repeats: File, Nest, View, Set, Help.
    // The insert below then yields File, Nest, View, Set, the mode popup, Help.
    if (f.popup.empty() || std::find(out.begin(), out.end(), f.popup) != out.end()) continue;
    out.push_back(f.popup);
  }
  // The mode popup stands before help, filled from the menu file.
  out.insert(out.end() - 1, nest_text(kMsgModeMenu));
  return out;
}

std::string plain_command_text(int id) {
  const FrameCommand* f = find_frame_command(id);
  if (!f) return {};
  std::string out;
  // find returns npos when there is no tab, and substr then keeps the whole text. Every '&' is
  // dropped, so "座標顯示\tF6" gives "座標顯示".
  for (char ch : f->text.substr(0, f->text.find('\t')))
    if (ch != '&') out.push_back(ch);
  return out;
}

CommandUpdate frame_command_state(int id, const CommandContext& context) {
  CommandUpdate u;
  const FrameCommand* f = find_frame_command(id);
  // Mode-menu ids need no table entry. This range test is what keeps a null f out of the switch,
  // because mode ids return before reaching it.
  const bool mode_entry = id >= kCmdModeNothing && id < kCmdModeFirst + kMaxModeEntries;
  if (!f && !mode_entry) return u;
  // A view answer marked handled overrides every rule below, whatever the command's kind.
  if (context.view_state) {
    const CommandContext::ViewState v = context.view_state(id);
    if (v.handled) return {v.enabled, v.checked};
  }
  if (mode_entry) return {context.started_with_code, false};
  // A callback that was not set counts as false, so no Dispatch command is enabled and no toolbar
  // is checked.
  const auto available = [&](int command) { return context.command_available && context.command_available(command); };
  const auto visible = [&](int bar) { return context.toolbar_visible && context.toolbar_visible(bar); };
  switch (f->kind) {
    case CommandKind::Frame:
    case CommandKind::View:
    case CommandKind::Recent:
      // Frame, View and Recent commands keep the default: enabled and unchecked.
      return u;
    case CommandKind::Dispatch:
      // A pick entry with starts equal to ID_NEST_MOVE is enabled exactly when ID_NEST_MOVE is
      // available.
      u.enabled = available(f->starts ? f->starts : id);
      return u;
    case CommandKind::Mode:
      u.enabled = context.started_with_code;
      return u;
    case CommandKind::Toolbar:
      // Built-in toolbars 171-175 stay enabled, while user toolbars are enabled only while they
      // exist. A toolbar shows as checked only when it is both enabled and visible.
      if (id >= kCmdUserToolbarFirst && id <= kCmdUserToolbarLast)
        u.enabled = context.user_toolbar_exists && context.user_toolbar_exists(id);
      u.checked = u.enabled && visible(id);
      return u;
  }
  return u;
}

}  // namespace nest
