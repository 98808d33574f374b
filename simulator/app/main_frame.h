// The main window CMainFrame: menu bar with the mode popup, status bar, toolbars "系統" and
// "目標鎖定", the prompt bar, the editor | graphic view splitter, command routing with explicit
// enable states, and the close with its save prompt.
#pragma once
#include <QMainWindow>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bars/user_toolbar_window.h"
#include "platform/frame.h"
#include "simulator/app/user_toolbars.h"

class QLabel;
class QMenu;
class QPrinter;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace sim {

class COnlineHelpDlg;
class CPaintView;
class CRundApp;
class CRundDoc;
class CRundView;
struct MenuItem;

// The frame's flags other commands read.
struct FrameState {
  int closing_confirmed = 0;  // the last close went through
  int import_open = 0;        // the part import dialog is open
};
FrameState& frame_state();

class CMainFrame : public QMainWindow, public plat::FrameHost {
  Q_OBJECT

 public:
  // OnCreate and OnCreateClient: bars, then the splitter with the editor and the graphic view,
  // whose creation loads the program's data; then the document over the editor.
  CMainFrame(CRundApp& app, const std::vector<std::string>& argv);
  ~CMainFrame() override;

  CRundView* editor() const { return editor_; }
  CPaintView* graphic_view() const { return view_; }
  CRundDoc& document() { return *doc_; }
  // The action of a command id, or nullptr when no menu or toolbar offers it.
  QAction* action(int command_id) const;
  // Toolbars 128 and 200 and the user toolbars 33301-33310.
  QToolBar* toolbar(int toolbar_id) const;
  const UserToolbars& user_toolbars() const { return user_toolbars_->bars(); }
  // Makes the user toolbars as given (new ones, changed buttons, removed ones) and keeps them.
  void ApplyUserToolbars(const UserToolbars& bars);
  // The menu bar's top-level titles and a popup's item texts (separators as empty texts).
  std::vector<std::string> menu_titles() const;
  std::vector<std::string> popup_texts(const std::string& title) const;

  // The first-paint work (title, view window, switches, menu hand-over); once.
  void FinishStartup();
  // Runs a command by id and refreshes the enable states.
  void OnCommand(int command_id);
  // Enable and check states of every action from the program's state.
  void RefreshCommandStates();
  // Menu 128 to the menu bar, its mode popup rebuilt from the mode entries.
  void SetMainMenu();
  // Opens a program as File Open does after its dialog: refused while simulating, the save prompt,
  // then the document; the file's folder becomes the data folder. 1 done, 0 failed, -1 cancelled.
  int OpenProgram(const std::string& host_path);
  void AddRecentFile(const std::string& host_path);
  // Command 32814: the part import dialog; the view shows the previous drawing until it ends.
  void OnImportFile();
  std::vector<std::string> recent_files() const;

  // The editor's on-line help window.
  COnlineHelpDlg& online_help() { return *online_help_; }
  // Print commands go to the view that last had the keyboard; the editor until the graphic view
  // is clicked.
  void SetGraphicViewActive(bool active) { graphic_view_active_ = active; }
  // The printer of the print commands, set up as the user left it.
  QPrinter& printer();

  std::string prompt_text() const;
  std::string status_text(int pane_id) const;

  // plat::FrameHost.
  void set_prompt_text(std::string_view utf8) override;
  void set_status_pane(int pane_id, std::string_view utf8) override;
  void set_cursor_shape(int cursor_id) override;
  void set_window_title(std::string_view utf8) override;
  std::optional<std::string> menu_text(int command_id) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  QMenu* createPopupMenu() override;

 private:
  void create_bars();
  void create_client(const std::vector<std::string>& argv);
  void connect_editor();
  QAction* make_action(int command_id, const std::string& text);
  QMenu* build_popup(const MenuItem& popup, QWidget* parent);
  QMenu* build_context_menu(int menu_id);
  void fill_recent_files(QMenu* menu);
  void fill_toolbar_popup(QMenu* menu);
  void open_recent_file(int index);
  // Print, print direct and preview: of the graphic view (or the turret report), or of the text.
  void print_view(int command_id, bool turret_report);
  void print_text(int command_id);
  bool run_pending() const;
  void print_setup();
  void save_bar_state();
  void restore_bar_state();
  void add_user_toolbar_items(QMenu* menu);
  void on_customize();
  void run_settings_dialog(int command_id);

  CRundApp& app_;
  plat::FrameHost* previous_frame_ = nullptr;
  QSplitter* splitter_ = nullptr;
  CRundView* editor_ = nullptr;
  CPaintView* view_ = nullptr;
  std::unique_ptr<CRundDoc> doc_;
  QStatusBar* prompt_bar_ = nullptr;
  QLabel* prompt_label_ = nullptr;
  std::map<int, QLabel*> panes_;
  std::map<int, QToolBar*> toolbars_;
  std::unique_ptr<plat::bars::UserToolbarWindow> user_toolbars_;
  std::map<int, QAction*> actions_;
  struct Printing;
  std::unique_ptr<Printing> printing_;
  std::unique_ptr<COnlineHelpDlg> online_help_;
  bool graphic_view_active_ = false;
};

}  // namespace sim
