// The application: start-up order, first idle moment, File Open, the About box, exit.
// The program's headers come before Qt's: Qt's keyword macros must not meet the path model.
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "simulator/app/command_line.h"
#include "simulator/app/mode_menu.h"
#include "simulator/app/rund_program_hooks.h"
#include "simulator/document/nc_document.h"
#include "simulator/editor/nc_editor_view.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt_access.h"
#include "platform/skins/skin_styles.h"
#include "platform/translations.h"
#include "simulator/dialogs/appearance_dialog.h"
#include "simulator/dialogs/info_dialogs.h"
#include "simulator/app/app_icons.h"
#include "simulator/app/main_frame.h"
#include "simulator/app/rund_app.h"

namespace sim {
namespace {

// The title of the file dialog that OnFileOpen passes to PromptNcFileName.
constexpr const char* kOpenFileTitle = "開啟舊檔";

}  // namespace

// The started flag kept here makes OnIdle's work happen once.
AppState& app_state() { return plat::state<AppState>(); }

CRundApp::CRundApp() : CRundApp(Options{}) {}

CRundApp::CRundApp(Options options) : options_(options) {}

CRundApp::~CRundApp() { ExitInstance(); }

// The mode menu is read before the frame is built so that its popup gets the entries. The hooks
// are set before the frame because creating the frame loads the program's data.
bool CRundApp::InitInstance(const std::vector<std::string>& argv) {
  argv_ = argv;
  // This keeps argv_[0] present; open_shell_file only looks at argv_[1] and beyond.
  if (argv_.empty()) argv_.push_back("rund");
  read_mode_menu(kModeMenuFile);
  QCoreApplication::setOrganizationName(QString::fromLatin1(kRegistryCompany));
  QCoreApplication::setApplicationName(QString::fromLatin1(kRegistryProgram));
  plat::load_qt_translations();
  if (options_.install_platform_handlers) {
    qt_handlers_ = std::make_unique<plat::ScopedQtHandlers>();
  }
  hooks_ = std::make_unique<SimulationProgramHooks>();
  core::set_program_hooks(hooks_.get());
  app_state().started = 0;
  frame_ = std::make_unique<CMainFrame>(*this, argv_);
  frame_->show();
  // The first idle moment comes after the window has been shown and laid out.
  QMetaObject::invokeMethod(frame_.get(), [this] { OnIdle(); }, Qt::QueuedConnection);
  return true;
}

// The frame goes first, while the hooks are still installed. The hooks are unset in core before
// they are destroyed, so core is never left pointing at a freed object.
int CRundApp::ExitInstance() {
  frame_.reset();
  // The look goes with the program.
  plat::skins::reset_skin();
  if (hooks_) {
    core::set_program_hooks(nullptr);
    hooks_.reset();
  }
  qt_handlers_.reset();
  return 0;
}

// Runs after the untitled start-up: FinishStartup, then the file named on the command line, then
// the enable states, so these reflect whatever document ended up open.
void CRundApp::OnIdle() {
  AppState& state = app_state();
  if (state.started || !frame_) return;
  state.started = 1;
  frame_->FinishStartup();
  open_shell_file();
  frame_->RefreshCommandStates();
}

// Example: {"rund","part.nc"} opens <home>/part.nc, while a first argument starting with '-' is a
// switch and is skipped. Only a result of 1 adds the file to the recent list.
void CRundApp::open_shell_file() {
  // A plain file name as the first argument is the program to open, after the untitled start-up
  // so that the document's path and title name that file.
  if (argv_.size() < 2 || argv_[1].empty() || argv_[1][0] == '-') return;
  std::string path = argv_[1];
  if (path[0] != '/') path = plat::join_path(core::home_folder(), path);
  if (frame_->document().OnOpenDocument(path) == 1) frame_->AddRecentFile(path);
}

// While a simulation runs, File Open ends it with a beep and opens no dialog. A cancelled dialog,
// or any result other than 1, opens nothing.
void CRundApp::OnFileOpen() {
  if (simulation_state().simulating == 1) {
    end_simulation();
    core::beep_tone();
    return;
  }
  std::string path;
  if (PromptNcFileName(path, kOpenFileTitle, true) != 1) return;
  frame_->OpenProgram(path);
}

int CRundApp::PromptNcFileName(std::string& path, const std::string& title, bool open) {
  return prompt_nc_file_name(path, title, open);
}

// These hooks let process_switches mark the editor and open documents through the frame, with the
// same recent-file rule as the shell file.
void CRundApp::ProcessSwitches() {
  SwitchHooks hooks;
  hooks.clear_modified = [this] { frame_->editor()->SetModified(); };
  hooks.open_document = [this](const std::string& host_path) {
    const int result = frame_->document().OnOpenDocument(host_path);
    if (result == 1) frame_->AddRecentFile(host_path);
    return result;
  };
  process_switches(hooks);
}

// A style without a choice only beeps. Otherwise the skin is applied with the colours already held
// in the skin state.
void CRundApp::SetVisualStyle(int style) {
  const auto choice = plat::skins::visual_style_choice(style, plat::current_dir());
  if (!choice) {
    plat::beep(0, 0);
    return;
  }
  plat::skins::apply_skin(*choice, plat::skins::skin_state().colours);
}

void CRundApp::RunAppearanceDialog() {
  run_appearance_dialog(frame_.get(), [this](int style) { SetVisualStyle(style); });
}

// A modal box whose title and label both come from the program-title message, plus the version
// text. Every widget has the dialog as its parent, directly or through the layout.
void CRundApp::OnAppAbout() {
  QDialog dialog(frame_.get());
  dialog.setWindowTitle(QString::fromUtf8(core::message_text(core::kMsgProgramTitle).c_str()));
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(&dialog);
  icon->setPixmap(program_icon().pixmap(32, 32));
  row->addWidget(icon);
  row->addWidget(new QLabel(QString::fromUtf8(core::message_text(core::kMsgProgramTitle).c_str()) +
                                QStringLiteral("  ") + QString::fromLatin1(kVersionText),
                            &dialog));
  layout->addLayout(row);
  auto* ok = new QPushButton(QStringLiteral("確定"), &dialog);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  dialog.exec();
}

}  // namespace sim
