// The instruction-sheet program's main window CMainFrame: menu 128, toolbar 128, the status bar,
// user toolbars and their customisation, the recent files, the commands, printing through the
// suite's print driver, the About box and the close. The view draws nothing: the window's middle
// is an empty client area.
#pragma once
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bars/recent_files.h"
#include "platform/bars/user_toolbar_window.h"
#include "platform/frame.h"
#include "platform/print_driver.h"
#include "sheets/app/harlen_document.h"

class QLabel;
class QMenu;
class QPrinter;
class QToolBar;

namespace sheets {

class CSheetDataDlg;
class QtSheetSettingsDialogs;
class SheetSettingsDialogs;

// The registry section of the program and the bars' keys in it.
constexpr const char* kRegistryCompany = "Ostrel";
constexpr const char* kRegistryProgram = "Harlen";
constexpr const char* kVersionText = "V1.0(2004.7.01)";

class CMainFrame : public QMainWindow, public plat::FrameHost, public HarlenHost {
 public:
  // OnCreate: the skin of the current folder's marker files, the bars; then the view's creation
  // (command line, settings, library, line types).
  explicit CMainFrame(const std::vector<std::string>& argv);
  ~CMainFrame() override;

  QAction* action(int command_id) const;
  QToolBar* toolbar(int toolbar_id) const;
  QLabel* status_pane(int index) const;
  const plat::bars::UserToolbars& user_toolbars() const { return user_toolbars_->bars(); }
  void ApplyUserToolbars(const plat::bars::UserToolbars& bars);
  std::vector<std::string> menu_titles() const;
  std::vector<std::string> popup_texts(const std::string& title) const;

  // Runs a command by id (menu, toolbar, key) and refreshes the title and the enable states.
  void OnCommand(int command_id);
  void RefreshCommandStates();
  void AddRecentFile(const std::string& host_path);
  std::vector<std::string> recent_files() const;
  // Menu 131, the toolbars' context menu: toolbar 128, the user toolbars, "自訂...".
  QMenu* createPopupMenu() override;
  // 57664: the About box.
  void OnAppAbout();
  // 57607, 57608 and 57609; the driver's result. The printing flag is set while it runs.
  plat::PrintResult print_sheet(plat::PrintCommand command);
  QPrinter& printer();

  // How dialog 101 of command 31002 runs: modal by default; tests answer it.
  std::function<bool(CSheetDataDlg&)> run_sheet_data;
  // The windows of command 31003: the Qt ones unless a test puts its own (not owned) in place.
  void set_settings_dialogs(SheetSettingsDialogs* dialogs) { settings_override_ = dialogs; }

  // Command 31001 chooses in the drawing-file open dialog with its preview; without it (tests) in
  // the layer's file dialog, which a scripted handler answers.
  void use_drawing_file_dialog(bool on) { drawing_file_dialog_ = on; }

  // HarlenHost.
  void add_recent_file(const std::string& host_path) override { AddRecentFile(host_path); }
  std::optional<std::string> choose_drawing_file(const std::string& initial_dir) override;
  bool sheet_data_dialog() override;

  // plat::FrameHost.
  void set_prompt_text(std::string_view utf8) override;
  void set_status_pane(int pane_id, std::string_view utf8) override;
  void set_cursor_shape(int) override {}
  void set_window_title(std::string_view utf8) override;
  std::optional<std::string> menu_text(int command_id) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* make_action(int command_id);
  void create_bars();
  void create_menus();
  void fill_toolbars_popup(QMenu* menu);
  void run_customize();
  void restore_bar_state();
  void save_bar_state();
  void toggle_toolbar(int id);

  plat::FrameHost* previous_frame_ = nullptr;
  HarlenHost* previous_host_ = nullptr;
  bool drawing_file_dialog_ = false;
  std::map<int, QAction*> actions_;
  QToolBar* main_toolbar_ = nullptr;
  std::vector<QLabel*> panes_;
  std::unique_ptr<plat::bars::UserToolbarWindow> user_toolbars_;
  plat::bars::RecentFileList recent_;
  std::unique_ptr<QtSheetSettingsDialogs> settings_dialogs_;
  SheetSettingsDialogs* settings_override_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace sheets
