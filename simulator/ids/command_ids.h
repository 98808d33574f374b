// Every command id of the simulator's menus, toolbars and context menus, with the status-bar pane
// ids; the frame's standard ids (file, edit, application, indicator panes) come from the platform.
#pragma once

#include "platform/command_ids.h"

namespace sim::cmd {

using namespace plat::cmd;

// File menu "檔案(&F)".
constexpr int kPrintFormat = 32770;
constexpr int kImportFile = 32814;

// Edit menu "編輯(&E)".
constexpr int kSequenceNumber = 32780;
constexpr int kGoToLine = 32781;
constexpr int kMark = 32782;
constexpr int kSyntaxCheck = 32783;
constexpr int kFindNextError = 32784;

// Simulation menu "模擬(&S)".
constexpr int kStartSimulation = 32790;
constexpr int kRestartSimulation = 32791;
constexpr int kEndSimulation = 32792;
constexpr int kSimulationParameters = 32793;
constexpr int kLocateHit = 32794;

// View menu "檢視(&V)" and the view's context menu.
constexpr int kZoomWindow = 32800;
constexpr int kPreviousView = 32801;
constexpr int kZoomAll = 32802;
constexpr int kZoomExtents = 32803;
constexpr int kRefresh = 32804;
constexpr int kViewRangeFirst = 32800;
constexpr int kViewRangeLast = 32809;
constexpr int kMeasureDistance = 32806;
constexpr int kPointCoordinates = 32807;
constexpr int kMeasureDistanceAlias = 32808;  // no menu item; handled like 32806
constexpr int kShowErrors = 32811;
constexpr int kFunctionKeys = 32812;
constexpr int kToolbarPlaceholder = 32826;  // "&工具列": filled from menu 212 when it opens

// Help menu "說明(&H)".
constexpr int kVersion = 32813;

// Settings menu "設定(&O)".
constexpr int kWorkEnvironment = 32820;
constexpr int kMachineParameters = 32821;
constexpr int kTurretTools = 32822;
constexpr int kFont = 32823;
constexpr int kColours = 32824;
constexpr int kDieLibrary = 32825;
constexpr int kAppearance = 32829;

// Object snap: modes 0..8.
constexpr int kSnapFirst = 32900;
constexpr int kSnapLast = 32908;

// Mode menu "模式(&M)".
constexpr int kModeFirst = 33000;
constexpr int kModeLast = 33009;
constexpr int kModeCreatedLast = 33019;  // ids a rebuild removes from the popup

// Toolbars: the ids double as their show/hide commands.
constexpr int kToolbarSystem = 128;  // "系統"
constexpr int kToolbarSnap = 200;    // "目標鎖定"
constexpr int kUserToolbarFirst = 33301;
constexpr int kUserToolbarLast = 33310;
constexpr int kCustomize = 33400;

// Menu resources.
constexpr int kMainMenu = 128;
constexpr int kViewContextMenu = 187;
constexpr int kSnapPopupMenu = 191;
constexpr int kToolbarContextMenu = 212;

// Events of the view's active command.
constexpr int kEventLeftClick = 513;
constexpr int kEventMiddleDown = 519;
constexpr int kEventMiddleUp = 520;
constexpr int kEventCancel = 16;
constexpr int kEventStart = 39169;
constexpr int kEventMouseMoved = 39174;
constexpr int kEventEnter = 39175;
constexpr int kEventSuspend = 39178;
constexpr int kEventResume = 39179;

// Status-bar panes: pane 0 (the cursor position) beside the indicators; the editor names its own
// (300, 301, 302).
constexpr int kPaneCursor = 0;

}  // namespace sim::cmd
