// The nesting program's main window CMainFrame: menu bar, five toolbars, the status bar with the
// read-out and the grid, orthogonal and snap panes, the prompt bar, the mode popup, user toolbars,
// recent files, command routing with explicit enable states, the hand-off and the close.
#pragma once
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nesting/workspace/app/frame_commands.h"
#include "nesting/workspace/dialogs/settings_runner.h"
#include "platform/bars/recent_files.h"
#include "platform/bars/user_toolbar_window.h"
#include "platform/frame.h"
#include "platform/print_driver.h"

class QLabel;
class QMenu;
class QPrinter;
class QToolBar;

namespace nest {

class COvrinApp;
class COvrinView;
class QtSettingsDialogs;

// The frame's flags the hand-off and the close share.
struct FrameState {
  int hand_off_pending = 0;  // from a mode entry's launch until the window closed (or refused)
  int close_accepted = 0;    // the last close went through
};
FrameState& frame_state();

// The registry section and keys of the program.
constexpr const char* kRegistryCompany = "Ostrel";
constexpr const char* kRegistryProgram = "KLoma";

class CMainFrame : public QMainWindow, public plat::FrameHost {
 public:
  // OnCreate: "KLoma.env" and "KLoma.mnu" of the program folder, the skin of its marker files,
  // the bars, then the view, whose creation loads the settings and the command line.
  CMainFrame(COvrinApp& app, const std::vector<std::string>& argv);
  ~CMainFrame() override;

  COvrinView* view() const { return view_; }
  // The action of a command id, or nullptr when the window offers none.
  QAction* action(int command_id) const;
  QToolBar* toolbar(int toolbar_id) const;
  const plat::bars::UserToolbars& user_toolbars() const { return user_toolbars_->bars(); }
  void ApplyUserToolbars(const plat::bars::UserToolbars& bars);
  // Top-level titles of the menu bar and a popup's item texts (separators empty, submenus by title).
  std::vector<std::string> menu_titles() const;
  std::vector<std::string> popup_texts(const std::string& title) const;
  // The mode popup's items as it is shown now: id and text (id 0 a separator).
  std::vector<std::pair<int, std::string>> mode_popup_items();

  // Runs a command by id (menu, toolbar, mode item) and refreshes the enable states.
  void OnCommand(int command_id);
  void RefreshCommandStates();
  // The grid, orthogonal and snap panes' texts from the toggles.
  void RefreshStatusPanes();
  // A double click on status pane 32901-32903: the view's F9, F7 or F8.
  void OnStatusPaneDoubleClick(int pane_id);
  // Where the panes' function keys go instead of the view (tests record them); nullptr: the view.
  void SetFunctionKeyTarget(std::function<void(int)> target) { function_key_ = std::move(target); }
  void AddRecentFile(const std::string& host_path);
  std::vector<std::string> recent_files() const;
  // 57664: the About box; modal unless a test shows it by hand.
  void OnAppAbout();
  // A mode entry (1-based): the switches, the close with the hand-off pending, the start.
  int LaunchModeEntry(int entry);

  // The printer of print, print preview and print setup: the default printer until one is chosen.
  QPrinter& printer();
  // 57607 print and 57609 preview of the nest report; 1 when pages went out.
  int print_report(plat::PrintCommand command);

  std::string prompt_text() const;
  std::string status_text(int pane_id) const;
  QLabel* status_pane(int pane_id) const;
  QWidget* prompt_bar() const { return prompt_bar_; }

  // plat::FrameHost.
  void set_prompt_text(std::string_view utf8) override;
  void set_status_pane(int pane_id, std::string_view utf8) override;
  void set_cursor_shape(int cursor_id) override;
  void set_window_title(std::string_view utf8) override;
  std::optional<std::string> menu_text(int command_id) override;
  std::optional<plat::IPoint> view_cursor_position() override;
  void warp_view_cursor(const plat::IPoint& p) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  QMenu* createPopupMenu() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CommandContext command_context();
  void create_bars();
  void create_menus();
  void create_client(const std::vector<std::string>& argv);
  QAction* make_action(int command_id);
  void fill_mode_popup(QMenu* menu);
  void fill_toolbars_popup(QMenu* menu);
  void run_customize();
  void restore_bar_state();
  void save_bar_state();
  SettingsView settings_view();

  COvrinApp& app_;
  plat::FrameHost* previous_frame_ = nullptr;
  COvrinView* view_ = nullptr;
  QWidget* prompt_bar_ = nullptr;
  QLabel* prompt_label_ = nullptr;
  std::map<int, QLabel*> panes_;
  std::map<int, QToolBar*> toolbars_;
  std::map<int, QAction*> actions_;
  std::vector<std::pair<int, std::string>> mode_items_;
  std::vector<QAction*> mode_actions_;  // one per item, nullptr for a separator
  std::unique_ptr<plat::bars::UserToolbarWindow> user_toolbars_;
  plat::bars::RecentFileList recent_;
  std::function<void(int)> function_key_;
  std::unique_ptr<QtSettingsDialogs> settings_dialogs_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace nest
