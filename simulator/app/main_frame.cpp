// The main window: bars, splitter, menus from the resources, command routing, enable states, close.
// The program's headers come before Qt's: Qt's keyword macros must not meet the path model.
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/bars/frame_actions.h"
#include "platform/bars/menu_bar_texts.h"
#include "platform/bars/recent_files.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/qt_text.h"
#include "platform/settings_store.h"
#include "platform/skins/skin_styles.h"
#include "simulator/ids/command_ids.h"
#include "simulator/app/command_line.h"
#include "simulator/app/command_states.h"
#include "simulator/app/menu_resources.h"
#include "simulator/app/mode_menu.h"
#include "simulator/dialogs/die_library_dialog.h"
#include "simulator/dialogs/machine_dialog.h"
#include "simulator/dialogs/print_format_dialog.h"
#include "simulator/dialogs/turret_tool_dialog.h"
#include "simulator/dialogs/nc_help_dialogs.h"
#include "simulator/dialogs/sequence_number_dialog.h"
#include "simulator/dialogs/environment_dialog.h"
#include "simulator/dialogs/graphic_colour_dialog.h"
#include "simulator/dialogs/info_dialogs.h"
#include "simulator/document/nc_document.h"
#include "simulator/editor/nc_editor_view.h"
#include "simulator/import/part_import_dialog.h"
#include "simulator/printing/view_printer.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/paint_view.h"
#include "simulator/view/view_state.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "simulator/app/app_icons.h"
#include "simulator/app/main_frame.h"
#include "simulator/app/customize_dialog.h"
#include "simulator/app/rund_app.h"

namespace sim {
namespace {

// These organisation and application names key the settings store for the recent-file list and the
// bars' state. The two keys below name where the bar layout and the user toolbars are kept.
constexpr const char* kOrganisation = "Tovik";
constexpr const char* kApplication = "Rund20";
constexpr const char* kBarStateKey = "RAZSettings/BarState";
constexpr const char* kUserToolbarsKey = "RAZSettings/UserToolbars";

// Starting widths in pixels: the editor's share of the splitter, the fixed cursor-coordinate pane,
// and the widest the prompt label may grow.
constexpr int kEditorWidth = 250;
constexpr int kCursorPaneWidth = 360;
constexpr int kPromptPaneWidth = 2048;

using plat::qt_text::to_qstring;
// Turns a label's text back into the std::string of the FrameHost getters; toStdString gives
// UTF-8.
std::string s(const QString& text) { return text.toStdString(); }

bool id_in_range(int id, int first, int last) { return id >= first && id <= last; }

// Keys of the file commands; the editor keeps its own keys for the edit commands.
QKeySequence shortcut_of(int id) {
  // Only these ids get a key. Any other id gets an empty sequence, and make_action then sets no
  // shortcut from here.
  switch (id) {
    case cmd::kFileNew: return QKeySequence(QStringLiteral("Ctrl+N"));
    case cmd::kFileOpen: return QKeySequence(QStringLiteral("Ctrl+O"));
    case cmd::kFileSave: return QKeySequence(QStringLiteral("Ctrl+S"));
    case cmd::kFilePrint: return QKeySequence(QStringLiteral("Ctrl+P"));
    case cmd::kEditRepeat: return QKeySequence(QStringLiteral("F3"));
    default: return {};
  }
}

// Each call makes a new list object over the same settings keys, holding at most kRecentFileCount
// entries; the frame keeps no list of its own.
plat::bars::RecentFileList recent_list() { return {kOrganisation, kApplication, cmd::kRecentFileCount}; }

plat::bars::BarStateKeys bar_state_keys() { return {kOrganisation, kApplication, kBarStateKey, kUserToolbarsKey}; }

}  // namespace

// There is one FrameState for the program, kept in the platform's state store, so import_open and
// closing_confirmed are reachable beyond this window.
FrameState& frame_state() { return plat::state<FrameState>(); }

// The printer of the print commands, made at the first use: its set-up is kept between them.
struct CMainFrame::Printing {
  std::unique_ptr<QPrinter> printer;
  QPrinter& get() {
    // The printer is made on the first print or set-up command. Every later command reuses the
    // same object, so paper and printer choices carry over between commands.
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
  }
};

// Order matters here. The frame registers as host first, and the skin is applied before any bar
// exists. Bars and client come before the menu. The saved bar state is restored only after the
// toolbars it may name exist, and the enable states are set last.
CMainFrame::CMainFrame(CRundApp& app, const std::vector<std::string>& argv)
    : app_(app), printing_(std::make_unique<Printing>()) {
  // The host that was registered before is kept; the destructor puts it back.
  previous_frame_ = plat::set_frame_host(this);
  // The look of the marker files in the start folder, before the bars are made.
  plat::skins::SkinState& skin = plat::skins::skin_state();
  plat::skins::apply_skin(plat::skins::choose_skin(plat::current_dir(), skin.colours), skin.colours);
  setWindowIcon(program_icon());
  resize(1024, 720);
  // The user-toolbar window gets an existing action when there is one, or makes it with the
  // program's menu text (empty when there is none). A user toolbar's button is therefore the same
  // QAction as the menu item, and every change asks for a refresh.
  user_toolbars_ = std::make_unique<plat::bars::UserToolbarWindow>(
      *this, user_toolbar_setup(),
      [this](int id) {
        QAction* a = action(id);
        return a ? a : make_action(id, program_menu_text(id).value_or(std::string()));
      },
      [this] { RefreshCommandStates(); });
  create_bars();
  create_client(argv);
  SetMainMenu();
  restore_bar_state();
  RefreshCommandStates();
}

CMainFrame::~CMainFrame() {
  // The views go with the window; nothing may reach them through the layer afterwards.
  plat::set_frame_host(previous_frame_);
}

// ---- Creation ----

void CMainFrame::create_bars() {
  // Sets the window title of the frame's menu bar to "CNC Simulation".
  menuBar()->setWindowTitle(QStringLiteral("CNC Simulation"));

  QStatusBar* bar = statusBar();
  // A fixed width wins over a sample. Otherwise the sample's advance plus 8 (the 4-pixel margin on
  // each side) sets the minimum width. A stretch of 1 lets the pane take spare room, and each
  // label is stored under its id for set_status_pane.
  auto add_pane = [&](int id, const QString& sample, int fixed_width, int stretch) {
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    if (fixed_width > 0) label->setFixedWidth(fixed_width);
    else if (!sample.isEmpty()) label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sample) + 8);
    bar->addWidget(label, stretch);
    panes_[id] = label;
  };
  add_pane(cmd::kPaneCursor, {}, kCursorPaneWidth, 0);
  // The caret pane is sized for a four-digit line and a three-digit column, for example "9999 ,
  // 999".
  add_pane(kPaneCaret, QStringLiteral("9999 , 999     "), 0, 0);
  add_pane(kPaneOnlineCheck, QStringLiteral("語法檢查    "), 0, 0);
  add_pane(kPaneOnlineHelp, QStringLiteral("線上說明    "), 0, 0);
  add_pane(cmd::kPaneCaps, QStringLiteral("CAP"), 0, 0);
  add_pane(cmd::kPaneNum, QStringLiteral("NUM"), 0, 0);
  add_pane(kPaneOverwrite, QStringLiteral("OVR"), 0, 0);
  // Pane 7 takes what is left, so the bar sets no minimum width on the window.
  add_pane(-1, {}, 0, 1);

  // These are the two fixed toolbars and their titles. Their buttons make actions through
  // make_action, so a button and the menu item of the same id share one QAction and one enable
  // state.
  static const struct {
    int id;
    const char* title;
  } kBars[] = {{cmd::kToolbarSystem, "系統"}, {cmd::kToolbarSnap, "目標鎖定"}};
  for (const auto& b : kBars) {
    toolbars_[b.id] = plat::bars::add_command_toolbar(
        *this, b.id, QString::fromUtf8(b.title), Qt::TopToolBarArea, toolbar_buttons(b.id),
        [this](int id) { return make_action(id, program_menu_text(id).value_or(std::string())); },
        [this] { RefreshCommandStates(); });
  }
  // The toolbar commands of menu 212 exist from the start: the "&工具列" submenu and the toolbar
  // context menu show them when they open.
  const MenuResource toolbar_menu = toolbar_context_menu_resource();
  // The first popup of the toolbar resource lists the bar commands. Only its Command items get
  // actions here; separators only matter when a menu is built.
  for (const MenuItem& item : toolbar_menu.popups.front().items)
    if (item.kind == MenuItem::Kind::Command) make_action(item.id, item.text);
  // Every user-toolbar id gets a checkable action up front with a placeholder text.
  // RefreshCommandStates then passes them to show_user_toolbar_actions together with the current
  // bars.
  for (int id = cmd::kUserToolbarFirst; id <= cmd::kUserToolbarLast; ++id) make_action(id, "<User ToolBar>")->setCheckable(true);
}

void CMainFrame::create_client(const std::vector<std::string>& argv) {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Children may not collapse, so neither the editor nor the graphic view can be dragged to zero
  // width.
  splitter_ = new QSplitter(Qt::Horizontal, central);
  splitter_->setChildrenCollapsible(false);
  editor_ = new CRundView(splitter_);
  // The graphic view's creation loads the program's data.
  view_ = new CPaintView(argv, splitter_);
  // The editor's initial update: the colours and font of the settings just read.
  editor_->ApplySettings();
  // The editor is added first, so stretch index 0 is the editor and index 1 is the view.
  splitter_->addWidget(editor_);
  splitter_->addWidget(view_);
  // On resize the editor keeps its width and the view takes all growth. The first split gives the
  // view the rest of the window, but at least 100 pixels: at 1024 wide that is 1024 - 250 = 774.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kEditorWidth, std::max(100, width() - kEditorWidth)});
  layout->addWidget(splitter_, 1);

  // The prompt line: a second status bar of one borderless pane.
  prompt_bar_ = new QStatusBar(central);
  prompt_bar_->setSizeGripEnabled(false);
  prompt_bar_->setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px; }"));
  prompt_label_ = new QLabel(prompt_bar_);
  // Prompts hold "<S>" and the like: never rich text.
  prompt_label_->setTextFormat(Qt::PlainText);
  prompt_label_->setMaximumWidth(kPromptPaneWidth);
  prompt_label_->setContentsMargins(4, 0, 4, 0);
  // One height whatever the prompt shows: Chinese text takes a taller fallback font than an empty
  // or Latin line, and a bar that grew or shrank would resize the graphic view under the user's
  // feet (and repaint it in the middle of a run).
  int prompt_height = 0;
  // The samples are an empty line, a Latin line with a descender and a long Chinese prompt. The
  // tallest size hint of the three becomes the fixed height.
  for (const QString& sample : {QString(), QStringLiteral("Xg"), QStringLiteral("第一個角: X軸移動指令 (負(-)方向) <S>鍵單步模擬")}) {
    prompt_label_->setText(sample);
    prompt_height = std::max(prompt_height, prompt_label_->sizeHint().height());
  }
  // The label is cleared again so that no sample text shows at start-up.
  prompt_label_->clear();
  prompt_label_->setFixedHeight(prompt_height);
  prompt_bar_->addWidget(prompt_label_, 1);
  layout->addWidget(prompt_bar_);
  setCentralWidget(central);

  // The document needs the editor made above. Its one hook repaints the graphic view whenever the
  // document calls it.
  doc_ = std::make_unique<CRundDoc>(*editor_, DocumentHooks{[this] { view_->Invalidate(); }});
  PaintViewServices services;
  services.editor = editor_;
  services.refresh_commands = [this] { RefreshCommandStates(); };
  // The close is queued rather than called directly. A request made from inside a run loop then
  // closes the window only after control is back in the event loop.
  services.post_main_close = [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); };
  // Builds the resource menu for the id and refreshes the states so its items are current. It then
  // runs the menu modally at screen point (x, y) and frees it afterwards; an unknown id shows
  // nothing.
  services.popup_menu = [this](int menu_id, int x, int y) {
    QMenu* menu = build_context_menu(menu_id);
    if (!menu) return;
    RefreshCommandStates();
    menu->exec(QPoint(x, y));
    menu->deleteLater();
  };
  view_->set_services(std::move(services));
  connect_editor();
  // The view that last had the keyboard is the one that prints, as in a splitter of two views.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now) return;
    // Focus moving to any other widget, such as a dialog or the menu bar, leaves the choice as it
    // was.
    if (now == view_ || view_->isAncestorOf(now)) graphic_view_active_ = true;
    else if (now == editor_ || editor_->isAncestorOf(now)) graphic_view_active_ = false;
  });
}

void CMainFrame::connect_editor() {
  // The frame owns the online-help window, which is parented to the editor; the hooks below reach
  // it only through this pointer.
  online_help_ = std::make_unique<COnlineHelpDlg>(editor_);
  // The editor reaches dialogs, the help window and the graphic view only through these hooks.
  EditorHooks hooks;
  hooks.show_command_reference = [this] { run_command_reference_dialog(this); };
  hooks.go_to_line_dialog = [this] { return run_goto_line_dialog(this); };
  hooks.show_online_errors = [this] { run_line_error_dialog(this); };
  hooks.help_window_open = [this] { return online_help_->IsOpen(); };
  hooks.close_help_window = [this] { online_help_->DestroyWindow(); };
  hooks.help_window_digit = [this](char digit) { online_help_->AddTypedChar(digit); };
  hooks.help_window_restart = [this] { online_help_->RestartCode(); };
  hooks.sequence_dialog = [this] { return run_sequence_number_dialog(this); };
  hooks.escape_to_view = [this] { view_->EscapeFromEditor(); };
  hooks.key_to_view = [this](int key) { view_->KeyFromEditor(key); };
  hooks.highlight_line = [this](int line) { view_->MarkLineHits(line); };
  // The editor's context menu is the main menu's second popup, built afresh each time and deleted
  // after it closes.
  hooks.show_edit_menu = [this](int x, int y) {
    MenuResource menu = main_menu_resource();
    QMenu* popup = build_popup(menu.popups[1], this);
    RefreshCommandStates();
    popup->exec(QPoint(x, y));
    popup->deleteLater();
  };
  editor_->set_hooks(std::move(hooks));
  // Each editor change that can alter an edit command's enable state re-runs the refresh: the
  // selection, undo, the modified flag and the clipboard contents.
  auto refresh = [this] { RefreshCommandStates(); };
  connect(editor_, &QPlainTextEdit::selectionChanged, this, refresh);
  connect(editor_, &QPlainTextEdit::undoAvailable, this, refresh);
  connect(editor_, &QPlainTextEdit::modificationChanged, this, refresh);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, refresh);
}

// There is one QAction per command id. A repeated call only replaces the text and returns the same
// action, so menus, toolbars and context menus share enable and check states. A new action takes
// the command's icon, its plain text as tool tip and its shortcut. It is checkable only for the
// two fixed toolbars' show commands, and triggering it goes to OnCommand.
QAction* CMainFrame::make_action(int id, const std::string& text) {
  if (auto it = actions_.find(id); it != actions_.end()) {
    it->second->setText(to_qstring(text));
    return it->second;
  }
  plat::bars::CommandLook look;
  look.text = to_qstring(text);
  look.icon = command_icon(id);
  look.tool_tip = to_qstring(plain_command_text(id));
  look.shortcut = shortcut_of(id);
  look.checkable = id == cmd::kToolbarSystem || id == cmd::kToolbarSnap;
  QAction* a = plat::bars::new_command_action(this, id, look, [this, id] { OnCommand(id); });
  actions_[id] = a;
  return a;
}

// Returns null for an id that no menu, bar or user toolbar has made yet.
QAction* CMainFrame::action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// Looks in the fixed toolbars first, then in the user toolbars. It returns null when neither has
// the id, which the enable rules and OnCommand treat as no bar.
QToolBar* CMainFrame::toolbar(int id) const {
  const auto it = toolbars_.find(id);
  if (it != toolbars_.end()) return it->second;
  return user_toolbars_ ? user_toolbars_->toolbar(id) : nullptr;
}

// ---- Menus ----

QMenu* CMainFrame::build_popup(const MenuItem& popup, QWidget* parent) {
  // The function is recursive: each Popup item becomes a submenu owned by its parent menu.
  auto* menu = new QMenu(to_qstring(popup.text), parent);
  for (const MenuItem& item : popup.items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuItem::Kind::Popup: {
        QMenu* sub = build_popup(item, menu);
        menu->addMenu(sub);
        break;
      }
      case MenuItem::Kind::Command:
        // The first recent-file item stands for the whole list, and all the recent-file slots are
        // put in its place.
        if (item.id == cmd::kFileMru1) {
          fill_recent_files(menu);
        } else if (item.id == cmd::kToolbarPlaceholder) {
          // Filled from menu 212 each time the popup opens.
          connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill_toolbar_popup(menu); });
        } else {
          menu->addAction(make_action(item.id, item.text));
        }
        break;
    }
  }
  // Every built menu refreshes the states just before it shows, so its items never show stale
  // enables.
  connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommandStates);
  return menu;
}

// Only the first slot gets a caption here. RefreshCommandStates passes all the slots and the
// current list to show_recent_file_actions.
void CMainFrame::fill_recent_files(QMenu* menu) {
  for (int i = 0; i < cmd::kRecentFileCount; ++i) {
    const int id = cmd::kFileMru1 + i;
    QAction* a = make_action(id, i == 0 ? "最近使用的檔案" : "");
    menu->addAction(a);
  }
}

// The popup is rebuilt each time it opens, so user toolbars added or removed since the last time
// appear. make_action returns the existing actions, so nothing is made twice.
void CMainFrame::fill_toolbar_popup(QMenu* menu) {
  menu->clear();
  const MenuResource toolbar_menu = toolbar_context_menu_resource();
  for (const MenuItem& item : toolbar_menu.popups.front().items) {
    if (item.kind == MenuItem::Kind::Separator) menu->addSeparator();
    else menu->addAction(make_action(item.id, item.text));
  }
  add_user_toolbar_items(menu);
  RefreshCommandStates();
}

void CMainFrame::add_user_toolbar_items(QMenu* menu) {
  // With no user toolbars no separator is added, so the menu never ends in one.
  if (user_toolbars().bars.empty()) return;
  menu->addSeparator();
  for (const UserToolbar& bar : user_toolbars().bars) menu->addAction(make_action(bar.id, bar.name));
}

// Only the view, snap and toolbar context menus are known. Any other id returns null, and callers
// then show nothing.
QMenu* CMainFrame::build_context_menu(int menu_id) {
  MenuResource menu;
  if (menu_id == cmd::kViewContextMenu) menu = view_context_menu_resource();
  else if (menu_id == cmd::kSnapPopupMenu) menu = snap_popup_menu_resource();
  else if (menu_id == cmd::kToolbarContextMenu) menu = toolbar_context_menu_resource();
  else return nullptr;
  return build_popup(menu.popups.front(), this);
}

// Qt calls this for the right-click menu of the toolbar area, and the caller takes ownership of
// the returned menu. The user toolbars follow the resource's items.
QMenu* CMainFrame::createPopupMenu() {
  QMenu* menu = build_context_menu(cmd::kToolbarContextMenu);
  add_user_toolbar_items(menu);
  RefreshCommandStates();
  return menu;
}

// Can run again after start-up, as the first-paint steps call it. The old menus are detached now
// but deleted later, so a menu whose action led here is not destroyed under it. The actions belong
// to the frame and survive.
void CMainFrame::SetMainMenu() {
  MenuResource menu = main_menu_resource();
  // The mode entries are merged into the resource before any popup is built from it.
  rebuild_mode_menu(menu, mode_menu_items());
  QMenuBar* bar = menuBar();
  const QList<QMenu*> old = bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
  bar->clear();
  for (QMenu* m : old) m->deleteLater();
  for (const MenuItem& popup : menu.popups) bar->addMenu(build_popup(popup, bar));
  RefreshCommandStates();
}

std::vector<std::string> CMainFrame::menu_titles() const { return plat::bars::menu_bar_titles(*menuBar()); }

std::vector<std::string> CMainFrame::popup_texts(const std::string& title) const {
  return plat::bars::menu_bar_popup_texts(*menuBar(), title);
}

// ---- Commands ----

bool CMainFrame::run_pending() const {
  // A run counts as pending while its loop runs, while the view has one scheduled, or while a
  // simulation is on and a run was requested. Both the print enable rule and print_view use this
  // test.
  const SimulationState& st = simulation_state();
  return st.loop_active != 0 || paint_view_state().run_scheduled != 0 || (st.simulating == 1 && st.run_requested != 0);
}

// Builds the context from the simulation and view state, then sets each action's enable state, and
// its check state when checkable, from command_state. The recent-file list is read once and used
// both for the count and for the slot texts.
void CMainFrame::RefreshCommandStates() {
  const SimulationState& st = simulation_state();
  CommandContext c;
  c.simulating = st.simulating == 1;
  c.run_active = run_pending();
  c.mode_commands_enabled = mode_commands_enabled();
  // Snap commands are enabled only while a drawing command is running and that command takes
  // snaps.
  c.snap_command_active = paint_view_state().snap_command != 0 && paint_view_state().active_command != 0;
  const std::vector<std::string> recent = recent_files();
  c.recent_file_count = static_cast<int>(recent.size());
  c.editor_can_do = [this](int id) { return editor_ && editor_->CanDo(id); };
  c.toolbar_visible = [this](int id) {
    QToolBar* tb = toolbar(id);
    // The test uses isVisibleTo(this) rather than isVisible, so a bar counts as shown even while
    // the window itself is hidden or minimised.
    return tb && tb->isVisibleTo(this);
  };
  c.toolbar_exists = [this](int id) { return toolbar(id) != nullptr; };
  for (const auto& [id, a] : actions_) {
    const CommandState state = command_state(id, c);
    a->setEnabled(state.enabled);
    if (a->isCheckable()) a->setChecked(state.checked);
  }
  // An empty set of bars is passed until the user-toolbar window exists.
  plat::bars::show_user_toolbar_actions([this](int id) { return action(id); },
                                        user_toolbars_ ? user_toolbars() : UserToolbars{}, cmd::kUserToolbarFirst);
  plat::bars::show_recent_file_actions([this](int i) { return action(cmd::kFileMru1 + i); }, recent,
                                       cmd::kRecentFileCount, QStringLiteral("最近使用的檔案"), false);
}

// Dispatch runs in this order: the graphic view takes its own commands first, then come the mode
// programs, the editor commands and the recent files, and finally the switch. Ids in the view's
// range without a command are dropped before anything runs. Every path ends with a refresh, since
// any command may change the enable states.
void CMainFrame::OnCommand(int id) {
  if (!command_available(id)) return;
  if (view_->OnCommand(id)) {
    // Simulation, view and snap commands.
  } else if (id_in_range(id, cmd::kModeFirst, cmd::kModeLast)) {
    // The mode index is the offset from kModeFirst, so kModeFirst + 2 launches the third entry.
    // The launcher is given close() to end this program.
    launch_mode_program(id - cmd::kModeFirst, [this] { return close(); });
  } else if (is_editor_command(id)) {
    editor_->OnCommand(id);
  } else if (id_in_range(id, cmd::kFileMru1, cmd::kFileMru1 + cmd::kRecentFileCount - 1)) {
    // For example, kFileMru1 + 3 opens index 3, the fourth file of the list.
    open_recent_file(id - cmd::kFileMru1);
  } else {
    switch (id) {
      case cmd::kFileNew:
        doc_->OnFileNew();
        break;
      case cmd::kFileOpen:
        app_.OnFileOpen();
        break;
      case cmd::kFileSave:
      case cmd::kFileSaveAs:
        // Only a save that returns 1 adds the path to the recent files; a cancel or a failure
        // leaves the list alone.
        if ((id == cmd::kFileSave ? doc_->OnFileSave() : doc_->OnFileSaveAs()) == 1) AddRecentFile(document_path());
        break;
      case cmd::kFilePrint:
      case cmd::kFilePrintDirect:
      case cmd::kFilePrintPreview:
        // Prints whichever pane last had the keyboard, as tracked by the focus handler.
        if (graphic_view_active_) print_view(id, false);
        else print_text(id);
        break;
      case cmd::kPrintFormat:
        run_print_format_dialog(this);
        break;
      case cmd::kFilePrintSetup:
        print_setup();
        break;
      case cmd::kImportFile:
        OnImportFile();
        break;
      case cmd::kAppAbout:
        app_.OnAppAbout();
        break;
      case cmd::kAppExit:
        close();
        break;
      case cmd::kCustomize:
        on_customize();
        break;
      case cmd::kMachineParameters:
        run_machine_dialog(this);
        break;
      case cmd::kTurretTools:
        // The turret dialog can print its report through the view printer, with the turret-report
        // flag set.
        run_turret_dialog(this, [this] { print_view(cmd::kFilePrint, true); });
        break;
      case cmd::kDieLibrary:
        run_die_library_dialog(this);
        break;
      case cmd::kShowErrors:
      case cmd::kFunctionKeys:
      case cmd::kVersion:
      case cmd::kWorkEnvironment:
      case cmd::kColours:
      case cmd::kAppearance:
        run_settings_dialog(id);
        break;
      default:
        // The toolbars' show and hide commands.
        if (QToolBar* tb = toolbar(id)) tb->setVisible(!tb->isVisibleTo(this));
        break;
    }
  }
  RefreshCommandStates();
}

// import_open is 1 only while the import dialog runs. The view repaints afterwards whatever the
// import did.
void CMainFrame::OnImportFile() {
  frame_state().import_open = 1;
  import_part_drawing(view_->screen().pen,
                      [this](const PartImportRequest& request) { return run_part_import_dialog(request, this); });
  frame_state().import_open = 0;
  view_->Invalidate();
}

// On success (1), the program's folder becomes the data folder and the current folder, the path
// joins the recent list and the view repaints. Every result refreshes the commands and goes back
// to the caller.
int CMainFrame::OpenProgram(const std::string& host_path) {
  const int result = doc_->OnFileOpen(host_path);
  if (result == 1) {
    core::EnvSettings& env = core::env_settings();
    env.data_folder = plat::parent_folder(document_path());
    core::change_directory(env.data_folder);
    AddRecentFile(document_path());
    view_->Invalidate();
  }
  RefreshCommandStates();
  return result;
}

std::vector<std::string> CMainFrame::recent_files() const { return recent_list().files(); }

void CMainFrame::AddRecentFile(const std::string& host_path) { recent_list().add(host_path); }

// An index past the list is ignored. While a simulation is on, the command ends the simulation and
// beeps instead of opening a file.
void CMainFrame::open_recent_file(int index) {
  const std::vector<std::string> files = recent_files();
  if (index < 0 || index >= static_cast<int>(files.size())) return;
  const std::string path = files[static_cast<std::size_t>(index)];
  if (simulation_state().simulating == 1) {
    end_simulation();
    core::beep_tone();
    return;
  }
  // A file that is gone leaves the list, as the framework does.
  if (OpenProgram(path) == 0 && !plat::file_exists(path)) recent_list().remove(path);
}

void CMainFrame::print_view(int id, bool turret_report) {
  // Never while a run draws or waits to start: the page would show half a run.
  if (run_pending()) {
    core::beep_tone();
    return;
  }
  // Preview and direct print each map to their own mode; every other id prints through the dialog.
  const PrintCommand command = id == cmd::kFilePrintPreview ? PrintCommand::Preview
                               : id == cmd::kFilePrintDirect ? PrintCommand::PrintDirect
                                                             : PrintCommand::Print;
  run_view_print(this, printing_->get(), command, turret_report, [this] { view_->Invalidate(); });
}

// A direct print needs a printer with output, and without one it shows the no-printer message.
// Preview repaints through the editor on each request. Print asks through the dialog and prints
// only on accept. All three use the shared printer.
void CMainFrame::print_text(int id) {
  QPrinter& printer = printing_->get();
  if (id == cmd::kFilePrintDirect) {
    if (printer_has_output(printer)) editor_->PrintText(printer);
    else core::show_error(kNoPrinterText);
    return;
  }
  if (id == cmd::kFilePrintPreview) {
    QPrintPreviewDialog dialog(&printer, this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { editor_->PrintText(*p); });
    dialog.exec();
    return;
  }
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) editor_->PrintText(printer);
}

// Hands out the shared printer, making it first if no print command has yet.
QPrinter& CMainFrame::printer() { return printing_->get(); }

// Page set-up changes the shared printer, so the next print of either pane uses it.
void CMainFrame::print_setup() {
  QPageSetupDialog dialog(&printing_->get(), this);
  dialog.exec();
}

// ---- Bars' state ----

void CMainFrame::save_bar_state() { user_toolbars_->save(bar_state_keys()); }

// Reads the bar layout and the user toolbars back from the same keys save_bar_state writes.
void CMainFrame::restore_bar_state() { user_toolbars_->restore(bar_state_keys()); }

void CMainFrame::ApplyUserToolbars(const UserToolbars& bars) { user_toolbars_->apply(bars); }

// Only Accept applies the dialog's bars and writes the bar state at once; Cancel changes nothing.
void CMainFrame::on_customize() {
  CCustomizeDialog dialog(user_toolbars(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyUserToolbars(dialog.value());
  save_bar_state();
}

// ---- Dialogs of the settings and view menus ----

void CMainFrame::run_settings_dialog(int id) {
  // Ids other than these six do nothing here.
  switch (id) {
    case cmd::kShowErrors:
      run_error_list_dialog(this);
      break;
    case cmd::kFunctionKeys:
      run_function_key_dialog(this);
      break;
    case cmd::kVersion:
      run_version_dialog(this);
      break;
    case cmd::kWorkEnvironment: {
      EnvironmentHooks hooks;
      hooks.sheet_changed = [this] { view_->ResetSheetWindow(); };
      hooks.redraw = [this] { view_->Invalidate(); };
      // Flag changes from the environment dialog show in the status bar: each pane shows its word
      // while its option is on and goes blank when it is off.
      hooks.flags_changed = [this] {
        const core::EnvSettings& env = core::env_settings();
        set_status_pane(kPaneOnlineCheck, env.online_check ? "語法檢查" : "");
        set_status_pane(kPaneOnlineHelp, env.online_help ? "線上說明" : "");
      };
      run_environment_dialog(this, hooks);
      break;
    }
    case cmd::kColours:
      // The colour dialog starts from the view's current background colour.
      run_graphic_color_dialog(this, paint_view_state().screen.pen.background_colour, [this](const ColourEffects& fx) {
        // The editor takes the new background at the next paint of the view.
        if (fx.work_area_changed) paint_view_state().colour_changed = 1;
        if (fx.redraw || fx.work_area_changed) view_->Invalidate();
      });
      break;
    case cmd::kAppearance:
      app_.RunAppearanceDialog();
      break;
    default:
      break;
  }
}

// ---- Start-up and close ----

void CMainFrame::FinishStartup() {
  // The view's first paint is given the frame's part of start-up: naming the untitled document,
  // acting on the command-line switches and rebuilding the main menu. The view decides when each
  // step runs.
  FirstPaintSteps steps;
  steps.set_untitled = [this] { doc_->SetUntitled(); };
  steps.process_switches = [this] { app_.ProcessSwitches(); };
  steps.set_main_menu = [this] { SetMainMenu(); };
  view_->FirstPaint(steps);
  RefreshCommandStates();
}

// The close goes in this order: stop a run, ask to save, close the document, free the message
// table, set the editor's modified flag, mark the close as confirmed and save the bars. Any
// refusal ignores the event, and the window stays open.
void CMainFrame::closeEvent(QCloseEvent* event) {
  // A run further up the stack is stopped first; it posts the close again when it has returned.
  if (request_main_close() == 0) {
    event->ignore();
    return;
  }
  // Cancel, or a save that failed, keeps the window and the text.
  if (doc_->SaveModified() != 1) {
    event->ignore();
    RefreshCommandStates();
    return;
  }
  doc_->OnCloseDocument();
  // Only after the document's close: its settings write reports failures from the table.
  core::free_message_table();
  editor_->SetModified();
  // closing_confirmed is set only after every check above has passed.
  frame_state().closing_confirmed = 1;
  save_bar_state();
  event->accept();
}

// ---- plat::FrameHost ----

void CMainFrame::set_prompt_text(std::string_view utf8) { prompt_label_->setText(to_qstring(utf8)); }

// Unknown pane ids are ignored. The unnamed stretch pane is stored under -1.
void CMainFrame::set_status_pane(int pane_id, std::string_view utf8) {
  const auto it = panes_.find(pane_id);
  if (it != panes_.end()) it->second->setText(to_qstring(utf8));
}

// The cursor shape belongs to the graphic view, not to the frame.
void CMainFrame::set_cursor_shape(int cursor_id) { view_->SetCursorShape(cursor_id); }

void CMainFrame::set_window_title(std::string_view utf8) { setWindowTitle(to_qstring(utf8)); }

// Answers from the program's menu resources, not from the menus currently built.
std::optional<std::string> CMainFrame::menu_text(int command_id) { return program_menu_text(command_id); }

// Returns the prompt as UTF-8, converted back from the label's text.
std::string CMainFrame::prompt_text() const { return s(prompt_label_->text()); }

// An unknown pane reads as an empty string.
std::string CMainFrame::status_text(int pane_id) const {
  const auto it = panes_.find(pane_id);
  return it == panes_.end() ? std::string() : s(it->second->text());
}

}  // namespace sim
