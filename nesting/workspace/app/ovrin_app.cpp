// The nesting program's application: start-up order, the first idle moment, exit.
// The program's headers come before Qt's: Qt's keyword macros must not meet the model.
#include "nesting/engine/nest_host.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/workspace/app/ovrin_app.h"
#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/dialogs/qt_nest_dialogs.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/handoff/command_line.h"
#include "nesting/workspace/status/status_line.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/view/view_nest_host.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"

#include <QCoreApplication>

#include "nesting/workspace/app/main_frame.h"
#include "platform/qt_access.h"
#include "platform/skins/skin_styles.h"
#include "platform/translations.h"

namespace nest {
AppState& app_state() { return plat::state<AppState>(); }

COvrinApp::COvrinApp() : COvrinApp(Options{}) {}

COvrinApp::COvrinApp(Options options) : options_(std::move(options)) {}

COvrinApp::~COvrinApp() { ExitInstance(); }

const std::string& COvrinApp::program_folder() const { return app_state().program_folder; }

bool COvrinApp::InitInstance(const std::vector<std::string>& argv) {
  argv_ = argv;
  if (argv_.empty()) argv_.push_back("kloma");
  QCoreApplication::setOrganizationName(QString::fromLatin1(kRegistryCompany));
  QCoreApplication::setApplicationName(QString::fromLatin1(kRegistryProgram));
  plat::load_qt_translations();
  if (options_.install_platform_handlers) {
    qt_handlers_ = std::make_unique<plat::ScopedQtHandlers>();
  }
  AppState& state = app_state();
  state.first_idle_done = 0;
  // The folder the program starts in holds its settings, menu, marker and material files.
  state.program_folder = plat::current_dir();
  // The switches are read before the frame: its mode items are enabled only with -C.
  read_command_line(argv_);
  install_grp_part_source();
  frame_ = std::make_unique<CMainFrame>(*this, argv_);
  // The engine reaches the program through the view: prompt and status lines, flush and redraw.
  host_ = std::make_unique<ViewNestHost>(*frame_->view());
  previous_host_ = set_nest_host(host_.get());
  install_qt_nest_dialogs(frame_.get());
  // The nesting commands, and New with the document's reset.
  register_nest_commands();
  register_edit_commands();
  document_names().app_title = frame_->windowTitle().toStdString();
  frame_->RefreshCommandStates();
  frame_->show();
  // The first idle moment comes after the window has been shown and laid out.
  QMetaObject::invokeMethod(frame_.get(), [this] { OnIdle(); }, Qt::QueuedConnection);
  return true;
}

void COvrinApp::OnIdle() {
  AppState& state = app_state();
  if (state.first_idle_done || !frame_) return;
  state.first_idle_done = 1;
  frame_->view()->initial_update();
  // The arguments as read at start-up: an argument file's lines in place of -E, none when it could
  // not be read.
  if (options_.document.first_idle) options_.document.first_idle(program_arguments().args);
  frame_->RefreshStatusPanes();
  frame_->RefreshCommandStates();
}

int COvrinApp::ExitInstance() {
  // Nothing reaches the view once it is gone: the engine's way to it goes first (the view takes
  // the workspace host with it).
  if (host_) {
    set_nest_host(previous_host_);
    host_.reset();
  }
  frame_.reset();
  set_nest_dialogs(nullptr);
  plat::skins::reset_skin();
  qt_handlers_.reset();
  return 0;
}

}  // namespace nest
