// The instruction-sheet program's main window.
// The program's headers come before Qt's: Qt's keyword macros must not meet the model.
#include "platform/files.h"
#include "platform/skins/skin_choice.h"
#include "platform/skins/skin_styles.h"
#include "sheets/app/harlen_commands.h"
#include "sheets/app/harlen_document.h"
#include "sheets/app/harlen_icons.h"
#include "sheets/print/sheet_print_job.h"
#include "sheets/settings/settings_dialogs.h"
#include "sheets/sheet/sheet_state.h"
#include "sheets/support/sheet_messages.h"
#include "platform/ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/bars/customize_dialog.h"
#include "platform/bars/frame_actions.h"
#include "platform/bars/menu_bar_texts.h"
#include "sheets/app/main_frame.h"
#include "sheets/dialogs/qt_drawing_file_dialog.h"
#include "sheets/dialogs/qt_sheet_dialogs.h"
#include "sheets/settings/qt_settings_dialogs.h"

namespace sheets {

namespace cmd = plat::cmd;
namespace {

// These keys sit under the program's settings section; bar_state_keys hands them to restore, save
// and customise.
constexpr const char* kBarLayoutKey = "Raz/BarState";
constexpr const char* kUserToolbarsKey = "Raz/UserToolbars";
constexpr const char* kMenuBarTitle = "下拉式菜單";  // string 32004
constexpr const char* kToolbarTitle = "工具列";      // string 32005

// The string is converted with an explicit length, so a string_view that is not null-terminated is
// read only up to its size.
QString q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
// Both ends are inclusive, so in_range(5, 5, 5) is true.
bool in_range(int id, int first, int last) { return id >= first && id <= last; }

// Restore, save and customise all use the same four keys, so the layout written at close is the
// one read at the next start.
plat::bars::BarStateKeys bar_state_keys() { return {kRegistryCompany, kRegistryProgram, kBarLayoutKey, kUserToolbarsKey}; }

// The commands a user toolbar can take: the menu items of menu 128 but the recent files.
plat::bars::UserToolbarSetup user_toolbar_setup() {
  plat::bars::UserToolbarSetup setup;
  setup.first_id = kCmdUserToolbarFirst;
  setup.customize_id = kCmdCustomize;
  for (const HarlenCommand& h : harlen_commands()) {
    // Commands without a popup are not menu items and are skipped, as are the recent-file slots
    // kFileMru1 through kFileMru1 + kRecentFileCount - 1. With a count of 4, that is kFileMru1 to
    // kFileMru1 + 3.
    if (h.popup.empty() || in_range(h.id, cmd::kFileMru1, cmd::kFileMru1 + cmd::kRecentFileCount - 1)) continue;
    setup.commands.push_back(h.id);
  }
  return setup;
}

}  // namespace

CMainFrame::CMainFrame(const std::vector<std::string>& argv)
    : recent_(kRegistryCompany, kRegistryProgram, cmd::kRecentFileCount) {
  // The frame installs itself as the frame host and keeps the previous one, so the destructor can
  // put it back; hosts thus nest like a stack.
  previous_frame_ = plat::set_frame_host(this);
  // The look of the current folder's marker files, before the bars are made.
  plat::skins::SkinState& skin = plat::skins::skin_state();
  plat::skins::apply_skin(plat::skins::choose_nest_skin(plat::current_dir(), skin.colours), skin.colours);
  setWindowIcon(harlen_program_icon());
  setWindowTitle(q(harlen_state().main_title));
  resize(900, 600);
  // The user toolbar window builds its buttons through make_action, so a command shared with the
  // menu or the main toolbar gets the one QAction cached in actions_. Its changes call back into
  // RefreshCommandStates.
  user_toolbars_ = std::make_unique<plat::bars::UserToolbarWindow>(
      *this, user_toolbar_setup(), [this](int id) { return make_action(id); }, [this] { RefreshCommandStates(); });
  // Bars come before menus: create_bars makes the main toolbar's actions, and create_menus then
  // finds them already cached.
  create_bars();
  create_menus();
  // The view: it draws nothing, in the system's window colour.
  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("sheetView"));
  view->setAutoFillBackground(true);
  view->setBackgroundRole(QPalette::Base);
  setCentralWidget(view);
  // The sheet program starts once the view is in place. The settings dialogs, the saved bar layout
  // and the host registration follow it.
  start_sheet_program(argv);
  settings_dialogs_ = std::make_unique<QtSheetSettingsDialogs>(this);
  // Restoring the layout needs both the user toolbar window and the main toolbar made above.
  restore_bar_state();
  // The frame becomes the HarlenHost only at the end of construction; the previous host is kept
  // for the destructor.
  previous_host_ = set_harlen_host(this);
  RefreshCommandStates();
}

CMainFrame::~CMainFrame() {
  // Both hosts are restored in the reverse order of their installation.
  set_harlen_host(previous_host_);
  plat::set_frame_host(previous_frame_);
}

std::optional<std::string> CMainFrame::choose_drawing_file(const std::string& initial_dir) {
  // Unless use_drawing_file_dialog(true) was called, the base HarlenHost chooser answers.
  if (!drawing_file_dialog_) return HarlenHost::choose_drawing_file(initial_dir);
  // The open sheet's drawings stay until a drawing is chosen: the preview is read beside them.
  return sheets::choose_drawing_file(this, initial_dir, {}, sheet_drawings_held(sheet_state()));
}

bool CMainFrame::sheet_data_dialog() {
  // A run_sheet_data set by a test answers the dialog; otherwise the default runner is used.
  if (run_sheet_data) return run_sheet_data_command(sheet_state(), this, run_sheet_data);
  return run_sheet_data_command(sheet_state(), this);
}

// ---- Creation ----

QAction* CMainFrame::make_action(int id) {
  // Actions are made once per id and cached. Every later request, from a menu, a toolbar or the
  // popup, gets the same QAction, so check and enable states stay in step.
  if (auto it = actions_.find(id); it != actions_.end()) return it->second;
  // find_harlen_command can return null for an id without a table entry; command_look receives it
  // as it is.
  const auto look = plat::bars::command_look(find_harlen_command(id), harlen_command_icon(id), plain_command_text(id));
  // Triggering the action routes its id through OnCommand, which ends with a refresh.
  QAction* a = plat::bars::new_command_action(this, id, look, [this, id] { OnCommand(id); });
  actions_[id] = a;
  return a;
}

// Unlike make_action, this only looks up. An id never made gives nullptr, which
// RefreshCommandStates relies on to skip actions that do not exist.
QAction* CMainFrame::action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QToolBar* CMainFrame::toolbar(int id) const {
  if (id == kToolbarMain) return main_toolbar_;
  return user_toolbars_ ? user_toolbars_->toolbar(id) : nullptr;
}

QLabel* CMainFrame::status_pane(int index) const {
  // An out-of-range index gives nullptr. Index 0 is the message pane; indexes 1 to 3 are CAP, NUM
  // and SCRL, in that order.
  return index >= 0 && index < static_cast<int>(panes_.size()) ? panes_[static_cast<std::size_t>(index)] : nullptr;
}

void CMainFrame::create_bars() {
  menuBar()->setWindowTitle(q(kMenuBarTitle));
  main_toolbar_ = plat::bars::add_command_toolbar(
      *this, kToolbarMain, q(kToolbarTitle), Qt::TopToolBarArea, main_toolbar_buttons(),
      [this](int id) { return make_action(id); }, [this] { RefreshCommandStates(); });
  // Menu 131's items: the toolbar's toggle and the customisation.
  make_action(kToolbarMain);
  make_action(kCmdCustomize);
  // The status bar: the message pane, then CAP, NUM and SCRL.
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar59393"));
  auto* message = new QLabel(bar);
  message->setTextFormat(Qt::PlainText);
  bar->addWidget(message, 1);
  // The message pane is pushed first, so panes_[0] is always that pane; set_prompt_text and
  // set_status_pane index it directly.
  panes_.push_back(message);
  for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
    auto* pane = new QLabel(QString::fromLatin1(indicator), bar);
    pane->setAlignment(Qt::AlignCenter);
    // Every indicator gets the width of the widest label, SCRL, plus 12 pixels, so the three panes
    // are equal.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    pane->setEnabled(false);
    bar->addPermanentWidget(pane);
    panes_.push_back(pane);
  }
  // Each change of the bar's temporary message, including its clearing to an empty text, is copied
  // into the message pane.
  connect(bar, &QStatusBar::messageChanged, this, [message](const QString& text) { message->setText(text); });
}

void CMainFrame::create_menus() {
  QMenuBar* bar = menuBar();
  // Menus are added in the order harlen_menu_popups gives, and items in the order of
  // harlen_commands, so those two tables fix the menu bar's layout.
  std::map<std::string, QMenu*> popups;
  for (const std::string& title : harlen_menu_popups()) {
    QMenu* menu = bar->addMenu(q(title));
    popups[title] = menu;
    // Each menu refreshes the check and enable states just before it opens.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommandStates);
  }
  for (const HarlenCommand& h : harlen_commands()) {
    if (h.popup.empty()) continue;
    QMenu* menu = popups[h.popup];
    // A separator goes before the item when its table entry asks for one.
    if (h.separator_before) menu->addSeparator();
    menu->addAction(make_action(h.id));
  }
}

void CMainFrame::fill_toolbars_popup(QMenu* menu) {
  // Menu 131: toolbar 128, the user toolbars, "自訂...".
  plat::bars::fill_toolbars_menu(*menu, {kToolbarMain}, user_toolbars(), kCmdCustomize,
                                 [this](int id) { return make_action(id); }, false);
  // States are refreshed after filling, so the toggles' checks show each bar's current visibility.
  RefreshCommandStates();
}

QMenu* CMainFrame::createPopupMenu() {
  // A new menu is built on each request, so it lists the user toolbars as they are now.
  auto* menu = new QMenu(this);
  fill_toolbars_popup(menu);
  return menu;
}

std::vector<std::string> CMainFrame::menu_titles() const { return plat::bars::menu_bar_titles(*menuBar()); }

std::vector<std::string> CMainFrame::popup_texts(const std::string& title) const {
  return plat::bars::menu_bar_popup_texts(*menuBar(), title);
}

// ---- States ----

void CMainFrame::RefreshCommandStates() {
  // The title is rebuilt on every refresh, so any command that changes the sheet updates it
  // without a call of its own.
  setWindowTitle(q(sheet_window_title()));
  // isVisibleTo(this) reads the bar's own visibility relative to the frame, so the check is right
  // even while the frame itself is hidden.
  if (QAction* a = action(cmd::kViewToolbar)) a->setChecked(main_toolbar_->isVisibleTo(this));
  if (QAction* a = action(kToolbarMain)) a->setChecked(main_toolbar_->isVisibleTo(this));
  if (QAction* a = action(cmd::kViewStatusBar)) a->setChecked(statusBar()->isVisibleTo(this));
  // find_harlen_command(kFileMru1) is dereferenced unchecked, so the command table must contain
  // kFileMru1.
  plat::bars::show_recent_file_actions([this](int i) { return action(cmd::kFileMru1 + i); }, recent_files(),
                                       cmd::kRecentFileCount, q(find_harlen_command(cmd::kFileMru1)->text), true);
  plat::bars::show_user_toolbar_actions([this](int id) { return action(id); }, user_toolbars(), kCmdUserToolbarFirst);
  // Every id in the user-toolbar range is visited, but only ids with an action are touched. Such
  // an action is enabled only while a user toolbar with that id exists, and checked only while
  // that toolbar is visible.
  for (int id = kCmdUserToolbarFirst; id <= kCmdUserToolbarLast; ++id) {
    if (QAction* a = action(id)) {
      a->setEnabled(find_user_toolbar(user_toolbars(), id) != nullptr);
      QToolBar* tb = toolbar(id);
      a->setChecked(tb && tb->isVisibleTo(this));
    }
  }
}

// ---- Commands ----

void CMainFrame::toggle_toolbar(int id) {
  // An id with no toolbar, such as a user toolbar that no longer exists, is ignored.
  if (QToolBar* tb = toolbar(id)) tb->setVisible(!tb->isVisibleTo(this));
}

void CMainFrame::OnCommand(int id) {
  if (id == cmd::kFileOpen) {
    on_file_open();
  } else if (id == cmd::kFileSave) {
    on_file_save();
  } else if (in_range(id, cmd::kFileMru1, cmd::kFileMru1 + cmd::kRecentFileCount - 1)) {
    const std::vector<std::string> files = recent_files();
    const auto i = static_cast<std::size_t>(id - cmd::kFileMru1);
    if (i < files.size()) {
      // The path is copied out of the snapshot taken above, so the later remove uses the path that
      // was opened even if opening changed the list.
      const std::string path = files[i];
      on_open_recent_file(path);
      // A file that is gone leaves the list, as the framework does.
      if (!plat::file_exists(path)) recent_.remove(path);
    }
  } else if (id == cmd::kFilePrint || id == cmd::kFilePrintDirect || id == cmd::kFilePrintPreview) {
    print_sheet(id == cmd::kFilePrint         ? plat::PrintCommand::Print
                : id == cmd::kFilePrintDirect ? plat::PrintCommand::PrintDirect
                                        : plat::PrintCommand::Preview);
  } else if (id == cmd::kFilePrintSetup) {
    // The dialog edits the lazily made printer, so the settings chosen here carry over to later
    // prints.
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
  } else if (id == cmd::kAppExit) {
    close();
  } else if (id == kCmdSheetDrawing) {
    on_sheet_drawing();
  } else if (id == kCmdSheetProcesses) {
    on_sheet_processes();
  } else if (id == kCmdSheetSettings) {
    // Dialogs a test set through set_settings_dialogs take precedence over the Qt ones.
    if (settings_override_) on_sheet_settings(*settings_override_);
    else on_sheet_settings(*settings_dialogs_);
  } else if (id == cmd::kViewToolbar || id == kToolbarMain || in_range(id, kCmdUserToolbarFirst, kCmdUserToolbarLast)) {
    // kViewToolbar acts as another id for the main toolbar's own toggle.
    toggle_toolbar(id == cmd::kViewToolbar ? kToolbarMain : id);
  } else if (id == cmd::kViewStatusBar) {
    statusBar()->setVisible(!statusBar()->isVisibleTo(this));
  } else if (id == cmd::kAppAbout) {
    OnAppAbout();
  } else if (id == kCmdCustomize) {
    run_customize();
  }
  // Every command, handled or not, ends in a refresh.
  RefreshCommandStates();
}

QPrinter& CMainFrame::printer() {
  // The printer is made on first use and kept, so page setup and print settings last for the
  // frame's life.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

plat::PrintResult CMainFrame::print_sheet(plat::PrintCommand command) {
  // The job over the program's sheet, settings and tool list, with zint's Code 39 barcode.
  const std::unique_ptr<BarcodeDrawer> barcode = make_code39_barcode();
  SheetPrintJob job;
  job.sheet = &sheet_state();
  job.settings = &sheet_settings();
  job.tools = &drawing_state().tools;
  job.barcode = barcode.get();
  HarlenState& st = harlen_state();
  // The printing flag stays up for the whole driver run, including a preview's modal dialog;
  // closeEvent reads it to close the preview rather than the program.
  st.printing = 1;
  const plat::PrintResult result = plat::run_print_command(this, printer(), command, sheet_print_job(job));
  st.printing = 0;
  // Only NoPrinter is reported here; every result goes back to the caller.
  if (result == plat::PrintResult::NoPrinter) {
    plat::message_box(plat::kNoPrinterText, sheet_text(kMsgErrorCaption), plat::Buttons::Ok, plat::Icon::Error);
  }
  return result;
}

void CMainFrame::AddRecentFile(const std::string& host_path) {
  // The refresh runs at once, so the recent entries show the new file.
  recent_.add(host_path);
  RefreshCommandStates();
}

std::vector<std::string> CMainFrame::recent_files() const { return recent_.files(); }

void CMainFrame::OnAppAbout() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("aboutDialog"));
  dialog.setWindowTitle(QStringLiteral("關於作業指示書..."));
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(&dialog);
  // The 32-pixel pixmap comes from the icon's single 32 x 32 image.
  icon->setPixmap(harlen_program_icon().pixmap(32, 32));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel(QStringLiteral("作業指示書"), &dialog));
  auto* version = new QLabel(QString::fromLatin1(kVersionText), &dialog);
  version->setObjectName(QStringLiteral("control1005"));
  texts->addWidget(version);
  row->addSpacing(8);
  row->addLayout(texts, 1);
  auto* ok = new QPushButton(QStringLiteral("確定"), &dialog);
  ok->setDefault(true);
  // The OK button closes the dialog by accepting it. The layouts and labels belong to the dialog
  // and go with it when the function returns.
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  row->addWidget(ok, 0, Qt::AlignTop);
  layout->addLayout(row);
  dialog.exec();
}

// ---- Bars' state ----

void CMainFrame::ApplyUserToolbars(const plat::bars::UserToolbars& bars) { user_toolbars_->apply(bars); }

// Customisation gets the same text and picture providers as the menus, so user toolbars show the
// same labels and icons; the bar keys let it store its result.
void CMainFrame::run_customize() { user_toolbars_->customize({plain_command_text, harlen_command_icon}, bar_state_keys()); }

void CMainFrame::restore_bar_state() { user_toolbars_->restore(bar_state_keys()); }

void CMainFrame::save_bar_state() { user_toolbars_->save(bar_state_keys()); }

// ---- Close ----

void CMainFrame::closeEvent(QCloseEvent* event) {
  // While printing is non-zero, visible previews are rejected and the close is refused, so the
  // user must close again after the preview has ended.
  if (harlen_state().printing) {
    // A print preview is open: the close ends the preview, and the program goes on.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && preview->isVisible()) preview->reject();
    event->ignore();
    return;
  }
  // When close_sheet_program returns false, the window stays open and its states are refreshed.
  if (!close_sheet_program()) {
    event->ignore();
    RefreshCommandStates();
    return;
  }
  // The bar layout is saved only on an accepted close, after the sheet program has agreed.
  save_bar_state();
  event->accept();
}

// ---- plat::FrameHost ----

void CMainFrame::set_prompt_text(std::string_view utf8) { panes_[0]->setText(q(utf8)); }

// Only pane 0, the message pane, is written; any other pane id is ignored.
void CMainFrame::set_status_pane(int pane_id, std::string_view utf8) {
  if (pane_id == 0) panes_[0]->setText(q(utf8));
}

void CMainFrame::set_window_title(std::string_view utf8) { setWindowTitle(q(utf8)); }

std::optional<std::string> CMainFrame::menu_text(int command_id) {
  // An id without a table entry gives no text.
  if (const HarlenCommand* h = find_harlen_command(command_id)) return h->text;
  return std::nullopt;
}

}  // namespace sheets
