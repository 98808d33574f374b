// The nesting program's main window: bars, menus from the command table, routing, enable states,
// status panes, the mode popup, user toolbars, recent files, the hand-off and the close.
// The program's headers come before Qt's: Qt's keyword macros must not meet the model.
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/app/frame_commands.h"
#include "nesting/workspace/app/frame_icons.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/commands/sheet_commands.h"
#include "nesting/workspace/dialogs/settings_runner.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/handoff/command_line.h"
#include "nesting/workspace/handoff/hand_off.h"
#include "nesting/workspace/handoff/mode_menu.h"
#include "nesting/workspace/printing/nest_report.h"
#include "nesting/workspace/settings/env_file.h"
#include "nesting/workspace/view/nest_view.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/skins/skin_choice.h"
#include "platform/skins/skin_styles.h"
#include "platform/text_codec.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include "nesting/workspace/app/main_frame.h"
#include "nesting/workspace/dialogs/qt_settings_dialogs.h"
#include "platform/bars/customize_dialog.h"
#include "platform/bars/frame_actions.h"
#include "platform/bars/menu_bar_texts.h"
#include "platform/qt_access.h"

namespace nest {
namespace {

constexpr const char* kBarLayoutKey = "Raz/BarState";
constexpr const char* kUserToolbarsKey = "Raz/UserToolbars";
constexpr int kReadoutPaneWidth = 300;
constexpr int kPromptPaneWidth = 2048;

QString to_q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
std::string s(const QString& text) { return text.toStdString(); }

bool in_range(int id, int first, int last) { return id >= first && id <= last; }

plat::bars::BarStateKeys bar_state_keys() { return {kRegistryCompany, kRegistryProgram, kBarLayoutKey, kUserToolbarsKey}; }

// The commands a user toolbar can take: every command of the table that is a menu item or a
// button, in table order, but the recent files and the placeholders.
plat::bars::UserToolbarSetup user_toolbar_setup() {
  plat::bars::UserToolbarSetup setup;
  setup.first_id = kCmdUserToolbarFirst;
  setup.customize_id = kCmdCustomize;
  for (const FrameCommand& f : frame_commands()) {
    if (f.kind == CommandKind::Recent || f.id == kCmdToolbarPlaceholder || f.id == kCmdCustomize) continue;
    if (in_range(f.id, kCmdUserToolbarFirst, kCmdUserToolbarLast)) continue;
    if (f.popup.empty() && f.toolbar == 0) continue;
    setup.commands.push_back(f.id);
  }
  return setup;
}

// A pane's name and its toggle: "%s %s" of the name and "開" or "關".
std::string pane_text(int pane_id) {
  const NestSettings& st = settings();
  switch (pane_id) {
    case kPaneSnap: return std::string("鎖點 ") + (st.snap_to_grid ? "開" : "關");
    case kPaneGrid: return std::string("格點 ") + (st.grid_shown ? "開" : "關");
    case kPaneOrthogonal: return std::string("正交 ") + (st.orthogonal_mode ? "開" : "關");
    default: return {};
  }
}

// The function key a pane's double click stands for.
int pane_function_key(int pane_id) {
  switch (pane_id) {
    case kPaneSnap: return 9;
    case kPaneGrid: return 7;
    case kPaneOrthogonal: return 8;
    default: return 0;
  }
}

}  // namespace

FrameState& frame_state() { return plat::state<FrameState>(); }

CMainFrame::CMainFrame(COvrinApp& app, const std::vector<std::string>& argv)
    : app_(app), recent_(kRegistryCompany, kRegistryProgram, plat::cmd::kRecentFileCount) {
  previous_frame_ = plat::set_frame_host(this);
  const std::string& folder = app_.program_folder();
  // The frame's files come from the program folder, whatever their letter case.
  read_env_file(plat::map_path(kEnvFileName, folder));
  read_mode_menu_file(plat::map_path(kModeMenuFileName, folder));
  for (const ModeMenuItem& item : build_mode_menu_items(mode_menu_table()))
    mode_items_.emplace_back(item.command_id, plat::cp950_to_utf8(item.text));
  // The look of the marker files, before the bars are made.
  plat::skins::SkinState& skin = plat::skins::skin_state();
  plat::skins::apply_skin(plat::skins::choose_nest_skin(folder, skin.colours), skin.colours);
  setWindowIcon(kloma_program_icon());
  setWindowTitle(to_q(document_names().app_title));
  resize(1100, 760);
  settings_dialogs_ = std::make_unique<QtSettingsDialogs>(this);
  user_toolbars_ = std::make_unique<plat::bars::UserToolbarWindow>(
      *this, user_toolbar_setup(), [this](int id) { return make_action(id); }, [this] { RefreshCommandStates(); });
  create_bars();
  create_client(argv);
  create_menus();
  restore_bar_state();
  RefreshStatusPanes();
  RefreshCommandStates();
}

CMainFrame::~CMainFrame() {
  // The view goes with the window; nothing may reach it through the layer afterwards.
  plat::set_frame_host(previous_frame_);
}

// ---- Creation ----

QAction* CMainFrame::make_action(int id) {
  if (auto it = actions_.find(id); it != actions_.end()) return it->second;
  const auto look = plat::bars::command_look(find_frame_command(id), frame_command_icon(id), plain_command_text(id));
  QAction* a = plat::bars::new_command_action(this, id, look, [this, id] { OnCommand(id); });
  actions_[id] = a;
  return a;
}

QAction* CMainFrame::action(int id) const {
  const auto it = actions_.find(id);
  if (it != actions_.end()) return it->second;
  for (QAction* a : mode_actions_)
    if (a && a->data().toInt() == id) return a;
  return nullptr;
}

QToolBar* CMainFrame::toolbar(int id) const {
  const auto it = toolbars_.find(id);
  if (it != toolbars_.end()) return it->second;
  return user_toolbars_ ? user_toolbars_->toolbar(id) : nullptr;
}

void CMainFrame::create_bars() {
  menuBar()->setWindowTitle(to_q(nest_text(40218)));
  static const struct {
    int id;
    Qt::ToolBarArea area;
  } kBars[] = {{kToolbarFile, Qt::TopToolBarArea},
               {kToolbarNest, Qt::LeftToolBarArea},
               {kToolbarDisplay, Qt::RightToolBarArea},
               {kToolbarSnap, Qt::LeftToolBarArea},
               {kToolbarMode, Qt::TopToolBarArea}};
  for (const auto& b : kBars) {
    toolbars_[b.id] = plat::bars::add_command_toolbar(
        *this, b.id, to_q(toolbar_title(b.id)), b.area, toolbar_buttons(b.id), [this](int id) { return make_action(id); },
        [this] { RefreshCommandStates(); });
  }
  // The snap toolbar shows once the user asks for it; a saved layout decides later starts.
  toolbars_[kToolbarSnap]->hide();

  QStatusBar* bar = statusBar();
  QFont font = bar->font();
  font.setPixelSize(12);
  bar->setFont(font);
  auto add_pane = [&](int id, const QString& sample, int width, int stretch) {
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    if (width > 0) label->setMinimumWidth(width);
    else label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sample) + 10);
    label->installEventFilter(this);
    bar->addWidget(label, stretch);
    panes_[id] = label;
  };
  add_pane(kPaneReadout, {}, kReadoutPaneWidth, 1);
  add_pane(kPaneGrid, QStringLiteral("格點 開"), 0, 0);
  add_pane(kPaneOrthogonal, QStringLiteral("正交 開"), 0, 0);
  add_pane(kPaneSnap, QStringLiteral("鎖點 開"), 0, 0);
  add_pane(plat::cmd::kPaneBlank, QStringLiteral("    "), 0, 0);
}

void CMainFrame::create_client(const std::vector<std::string>& argv) {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_ = new COvrinView(central);
  layout->addWidget(view_, 1);
  // The prompt line: a second bar of one borderless pane under the view.
  prompt_bar_ = new QFrame(central);
  prompt_bar_->setObjectName(QStringLiteral("promptBar"));
  auto* prompt_layout = new QHBoxLayout(prompt_bar_);
  prompt_layout->setContentsMargins(2, 1, 2, 1);
  prompt_label_ = new QLabel(prompt_bar_);
  // Prompts hold "<" and the like: never rich text.
  prompt_label_->setTextFormat(Qt::PlainText);
  prompt_label_->setMaximumWidth(kPromptPaneWidth);
  QFont font = prompt_label_->font();
  font.setPixelSize(12);
  prompt_label_->setFont(font);
  prompt_label_->setMinimumHeight(prompt_label_->fontMetrics().height() + 4);
  prompt_layout->addWidget(prompt_label_, 1);
  layout->addWidget(prompt_bar_);
  setCentralWidget(central);
  // View creation: settings, command line, folders, sheet list, line types.
  view_->start_up(argv);
  NestViewServices services;
  services.launch_mode = [this](int entry) { LaunchModeEntry(entry); };
  services.sheet_key = [this](int key) { change_sheet(key, view_->dc()); };
  services.refresh_commands = [this] { RefreshCommandStates(); };
  services.settings_dialog = [this](int id) { run_settings_dialog(id, settings_view()); };
  services.function_key_dialog = [this] { run_settings_dialog(ID_DISPLAY_FUNCTIONKEY, settings_view()); };
  services.add_recent_file = [this](const std::string& path) {
    AddRecentFile(path);
    RefreshCommandStates();
  };
  view_->set_services(std::move(services));
}

void CMainFrame::create_menus() {
  QMenuBar* bar = menuBar();
  std::map<std::string, QMenu*> popups;
  std::map<std::string, QMenu*> submenus;
  QMenu* toolbars_menu = nullptr;
  const std::string mode_title = nest_text(kMsgModeMenu);
  for (const std::string& title : menu_popups()) {
    QMenu* menu = bar->addMenu(to_q(title));
    popups[title] = menu;
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommandStates);
    if (title == mode_title) {
      // Filled from the mode menu's items each time it opens.
      connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill_mode_popup(menu); });
      fill_mode_popup(menu);
    }
  }
  for (const FrameCommand& f : frame_commands()) {
    if (f.popup.empty()) continue;
    QMenu* menu = popups[f.popup];
    if (!f.submenu.empty()) {
      QMenu*& sub = submenus[f.popup + "/" + f.submenu];
      if (!sub) {
        if (f.separator_before) menu->addSeparator();
        sub = menu->addMenu(to_q(f.submenu));
        connect(sub, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommandStates);
      } else if (f.separator_before) {
        sub->addSeparator();
      }
      if (f.id == kCmdToolbarPlaceholder) {
        // The user toolbars take the placeholder's place when the submenu opens.
        toolbars_menu = sub;
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { fill_toolbars_popup(sub); });
        continue;
      }
      sub->addAction(make_action(f.id));
      continue;
    }
    if (f.separator_before) menu->addSeparator();
    menu->addAction(make_action(f.id));
  }
  if (toolbars_menu) fill_toolbars_popup(toolbars_menu);
}

void CMainFrame::fill_mode_popup(QMenu* menu) {
  menu->clear();
  // Each item has an action of its own, owned by the window, so clearing the popup keeps them and
  // an item carrying a command of the table (the exit, a settings dialog) keeps that one's text.
  if (mode_actions_.empty()) {
    for (const auto& item : mode_items_) {
      const int id = item.first;
      QAction* a = nullptr;
      if (id != 0) {
        a = new QAction(to_q(item.second), this);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
      }
      mode_actions_.push_back(a);
    }
  }
  for (QAction* a : mode_actions_) {
    if (a) menu->addAction(a);
    else menu->addSeparator();
  }
  RefreshCommandStates();
}

void CMainFrame::fill_toolbars_popup(QMenu* menu) {
  plat::bars::fill_toolbars_menu(*menu, {kToolbarFile, kToolbarNest, kToolbarDisplay, kToolbarSnap, kToolbarMode},
                                 user_toolbars(), kCmdCustomize, [this](int id) { return make_action(id); }, true);
  RefreshCommandStates();
}

QMenu* CMainFrame::createPopupMenu() {
  // The toolbar context menu: the five toolbars, the user toolbars, "自訂...".
  auto* menu = new QMenu(this);
  fill_toolbars_popup(menu);
  return menu;
}

std::vector<std::string> CMainFrame::menu_titles() const { return plat::bars::menu_bar_titles(*menuBar()); }

std::vector<std::string> CMainFrame::popup_texts(const std::string& title) const {
  return plat::bars::menu_bar_popup_texts(*menuBar(), title);
}

std::vector<std::pair<int, std::string>> CMainFrame::mode_popup_items() {
  std::vector<std::pair<int, std::string>> out;
  for (QMenu* popup : plat::bars::menu_bar_popups(*menuBar(), nest_text(kMsgModeMenu))) {
    fill_mode_popup(popup);
    for (QAction* item : popup->actions())
      out.emplace_back(item->isSeparator() ? 0 : item->data().toInt(), item->isSeparator() ? std::string() : s(item->text()));
  }
  return out;
}

// ---- States ----

CommandContext CMainFrame::command_context() {
  CommandContext c;
  c.command_available = [](int id) { return command_available(id); };
  c.view_state = [this](int id) {
    const ViewCommandState v = view_ ? view_->command_state(id) : ViewCommandState{};
    return CommandContext::ViewState{v.handled, v.enabled, v.checked};
  };
  c.toolbar_visible = [this](int id) {
    QToolBar* tb = toolbar(id);
    return tb && tb->isVisibleTo(this);
  };
  c.user_toolbar_exists = [this](int id) { return find_user_toolbar(user_toolbars(), id) != nullptr; };
  c.started_with_code = parse_code_switch(program_arguments().args) != -1;
  return c;
}

void CMainFrame::RefreshCommandStates() {
  RefreshStatusPanes();
  const CommandContext c = command_context();
  for (const auto& [id, a] : actions_) {
    const CommandUpdate u = frame_command_state(id, c);
    a->setEnabled(u.enabled);
    if (a->isCheckable()) a->setChecked(u.checked);
  }
  for (QAction* a : mode_actions_)
    if (a) a->setEnabled(frame_command_state(a->data().toInt(), c).enabled);
  plat::bars::show_recent_file_actions([this](int i) { return action(plat::cmd::kFileMru1 + i); }, recent_files(),
                                       plat::cmd::kRecentFileCount, QStringLiteral("最近檔案"), true);
  plat::bars::show_user_toolbar_actions([this](int id) { return action(id); }, user_toolbars(), kCmdUserToolbarFirst);
}

void CMainFrame::RefreshStatusPanes() {
  for (int id : {kPaneGrid, kPaneOrthogonal, kPaneSnap}) set_status_pane(id, pane_text(id));
}

void CMainFrame::OnStatusPaneDoubleClick(int pane_id) {
  const int key = pane_function_key(pane_id);
  if (key == 0) return;
  if (function_key_) function_key_(key);
  else if (view_) view_->press_function_key(key);
  RefreshStatusPanes();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (const auto& [id, label] : panes_) {
      if (label != watched || pane_function_key(id) == 0) continue;
      OnStatusPaneDoubleClick(id);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Commands ----

void CMainFrame::OnCommand(int id) {
  const FrameCommand* f = find_frame_command(id);
  const bool mode_item = in_range(id, kCmdModeNothing, kCmdModeFirst + kMaxModeEntries - 1);
  if (!f && !mode_item) return;
  // What shows disabled does nothing, whichever way it was reached.
  if (!frame_command_state(id, command_context()).enabled) return;
  plat::DeviceContext& dc = view_->dc();
  if (id == plat::cmd::kFileNew) {
    route_command(id, dc);
  } else if (id == plat::cmd::kFileOpen) {
    file_open_command(dc);
  } else if (id == plat::cmd::kFileSave) {
    file_save_command();
  } else if (id == plat::cmd::kFileSaveAs) {
    file_save_as_command();
  } else if (in_range(id, plat::cmd::kFileMru1, plat::cmd::kFileMru1 + plat::cmd::kRecentFileCount - 1)) {
    const std::vector<std::string> files = recent_files();
    const auto i = static_cast<std::size_t>(id - plat::cmd::kFileMru1);
    if (i < files.size()) {
      const std::string path = files[i];
      if (app_.document().open_recent) app_.document().open_recent(path, dc);
      // A file that is gone leaves the list, as the framework does.
      if (!plat::file_exists(path)) recent_.remove(path);
    }
  } else if (id == plat::cmd::kAppAbout) {
    OnAppAbout();
  } else if (id == plat::cmd::kAppExit) {
    close();
  } else if (id == kCmdCustomize || id == plat::cmd::kDisplayToolbar) {
    run_customize();
  } else if (in_range(id, kToolbarFile, kToolbarMode) || in_range(id, kCmdUserToolbarFirst, kCmdUserToolbarLast)) {
    if (QToolBar* tb = toolbar(id)) tb->setVisible(!tb->isVisibleTo(this));
  } else if (id == plat::cmd::kFilePrint || id == plat::cmd::kFilePrintPreview) {
    print_report(id == plat::cmd::kFilePrint ? plat::PrintCommand::Print : plat::PrintCommand::Preview);
  } else if (id == plat::cmd::kFilePrintSetup) {
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
  } else if (in_range(id, ID_FILE_IMPORT, kCmdModeAuto)) {
    view_->on_command(id);
  } else if (f && f->kind == CommandKind::Dispatch) {
    // Printing and the other commands of later work, once they are registered.
    route_command(id, dc);
  }
  RefreshStatusPanes();
  RefreshCommandStates();
}

SettingsView CMainFrame::settings_view() {
  SettingsView v;
  v.screen = [this] { return &view_->screen(); };
  v.show_whole_sheet = [this] { view_->show_whole_sheet(); };
  v.repaint = [this] { view_->repaint_model(); };
  return v;
}

QPrinter& CMainFrame::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

int CMainFrame::print_report(plat::PrintCommand command) {
  // With neither section chosen, or no sheet, the report has no page to print.
  const NestSettings& s = settings();
  if ((!s.print_listing && !s.print_full_pages) || sheet_list().count == 0) return 0;
  const plat::PrintJobPages job = nest_report_job([] {
    ReportHeader header;
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &header.when);
    header.nest_path = document_names().path;
    return header;
  });
  const plat::PrintResult result = plat::run_print_command(this, printer(), command, job);
  if (result == plat::PrintResult::NoPrinter) show_error(plat::kNoPrinterText);
  return result == plat::PrintResult::Done ? 1 : 0;
}

int CMainFrame::LaunchModeEntry(int entry) {
  HandOffContext context;
  context.document_name = document_names().name;
  context.program_folder = app_.program_folder();
  // The settings' work folder when it exists, else the program folder.
  context.work_folder = work_folder();
  context.own_code = parse_code_switch(program_arguments().args);
  context.sheet_nest_count = current_sheet() ? current_sheet()->nest_count() : 0;
  context.sheet_index = current_sheet() ? current_sheet_index() : 0;
  HandOffHooks hooks;
  hooks.close_for_hand_off = [this] {
    FrameState& st = frame_state();
    st.close_accepted = 0;
    st.hand_off_pending = 1;
    // The close runs now, before the program starts: it writes the temporary nest file.
    close();
    return st.close_accepted == 1;
  };
  return launch_mode_program(entry, context, hooks);
}

void CMainFrame::AddRecentFile(const std::string& host_path) { recent_.add(host_path); }

std::vector<std::string> CMainFrame::recent_files() const { return recent_.files(); }

void CMainFrame::OnAppAbout() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("關於本版"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(&dialog);
  icon->setPixmap(kloma_program_icon().pixmap(32, 32));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel(QStringLiteral("沖床自動排版  版本"), &dialog));
  auto* version = new QLabel(QString::fromLatin1(kVersionText), &dialog);
  version->setObjectName(QStringLiteral("control1145"));
  texts->addWidget(version);
  row->addLayout(texts);
  layout->addLayout(row);
  auto* ok = new QPushButton(QStringLiteral("確定"), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  dialog.setObjectName(QStringLiteral("aboutDialog"));
  dialog.exec();
}

// ---- Bars' state ----

void CMainFrame::ApplyUserToolbars(const plat::bars::UserToolbars& bars) { user_toolbars_->apply(bars); }

void CMainFrame::run_customize() { user_toolbars_->customize({plain_command_text, frame_command_icon}, bar_state_keys()); }

void CMainFrame::restore_bar_state() { user_toolbars_->restore(bar_state_keys()); }

void CMainFrame::save_bar_state() { user_toolbars_->save(bar_state_keys()); }

// ---- Close ----

void CMainFrame::closeEvent(QCloseEvent* event) {
  FrameState& st = frame_state();
  const auto& close_document = app_.document().close_document;
  if (close_document && !close_document(st.hand_off_pending != 0)) {
    // Cancel, or a save that failed: the program goes on, and a later close is an ordinary one.
    st.hand_off_pending = 0;
    event->ignore();
    // The application closing its windows may have taken the panel first.
    if (view_) view_->show_part_view_again();
    RefreshCommandStates();
    return;
  }
  save_bar_state();
  st.close_accepted = 1;
  // The part view panel is a window of its own: it goes with the frame (its setting stays for the
  // next start), and the program ends with its frame, whatever other window is still open.
  if (view_) view_->hide_part_view();
  event->accept();
  // Only a running loop is told: an exit asked for outside one would end the next loop at its start.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// ---- plat::FrameHost ----

void CMainFrame::set_prompt_text(std::string_view utf8) { prompt_label_->setText(to_q(utf8)); }

void CMainFrame::set_status_pane(int pane_id, std::string_view utf8) {
  const auto it = panes_.find(pane_id);
  if (it != panes_.end()) it->second->setText(to_q(utf8));
}

void CMainFrame::set_cursor_shape(int cursor_id) {
  if (view_) view_->set_view_cursor(cursor_id);
}

void CMainFrame::set_window_title(std::string_view utf8) { setWindowTitle(to_q(utf8)); }

std::optional<std::string> CMainFrame::menu_text(int command_id) {
  for (const auto& [id, text] : mode_items_)
    if (id == command_id && id != 0) return text;
  if (const FrameCommand* f = find_frame_command(command_id)) return f->text;
  return std::nullopt;
}

std::optional<plat::IPoint> CMainFrame::view_cursor_position() {
  if (!view_ || !view_->isVisible()) return std::nullopt;
  return plat::widget_cursor_position(*view_->viewport());
}

void CMainFrame::warp_view_cursor(const plat::IPoint& p) {
  if (view_) plat::warp_cursor(*view_->viewport(), p);
}

std::string CMainFrame::prompt_text() const { return s(prompt_label_->text()); }

std::string CMainFrame::status_text(int pane_id) const {
  const auto it = panes_.find(pane_id);
  return it == panes_.end() ? std::string() : s(it->second->text());
}

QLabel* CMainFrame::status_pane(int pane_id) const {
  const auto it = panes_.find(pane_id);
  return it == panes_.end() ? nullptr : it->second;
}

}  // namespace nest
