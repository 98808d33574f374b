// The standard command ids of the programs' frames (file, edit and application commands, the
// recent-file range) and the frame's indicator panes. Every program's menus, toolbars and mode
// menus name them from here; the programs' own ids live with each program.
#pragma once

namespace plat::cmd {

// File menu.
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
constexpr int kFilePrintSetup = 57606;
constexpr int kFilePrint = 57607;
constexpr int kFilePrintDirect = 57608;
constexpr int kFilePrintPreview = 57609;
// The recent files: the framework keeps 57616..57631; the programs show the first four.
constexpr int kFileMru1 = 57616;
constexpr int kFileMruLast = 57631;
constexpr int kRecentFileCount = 4;

// Edit menu.
constexpr int kEditClear = 57632;
constexpr int kEditCopy = 57634;
constexpr int kEditCut = 57635;
constexpr int kEditFind = 57636;
constexpr int kEditPaste = 57637;
constexpr int kEditReplace = 57640;
constexpr int kEditRepeat = 57641;
constexpr int kEditSelectAll = 57642;
constexpr int kEditUndo = 57643;

// Application.
constexpr int kAppAbout = 57664;
constexpr int kAppExit = 57665;

// View menu: the frame's bar toggles. The status bar's window id is its toggle's id.
constexpr int kViewToolbar = 59392;
constexpr int kViewStatusBar = 59393;
// kloma's "工具列": the toolbar customisation without the toolbar list.
constexpr int kDisplayToolbar = 59394;
// The menu bar's window id.
constexpr int kMenuBar = 59398;

// Status-bar indicator panes.
constexpr int kPaneBlank = 59136;
constexpr int kPaneCaps = 59137;
constexpr int kPaneNum = 59138;
constexpr int kPaneOverwrite = 59140;

}  // namespace plat::cmd
