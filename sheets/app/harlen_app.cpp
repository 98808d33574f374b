// The instruction-sheet program's application: start-up order, the first idle moment, exit.
// The program's headers come before Qt's: Qt's keyword macros must not meet the model.
#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_document.h"
#include "sheets/support/sheet_messages.h"

#include <QCoreApplication>

#include "platform/qt_access.h"
#include "platform/skins/skin_styles.h"
#include "platform/translations.h"
#include "sheets/app/main_frame.h"

namespace sheets {

CHarlenApp::CHarlenApp() : CHarlenApp(Options{}) {}

CHarlenApp::CHarlenApp(Options options) : options_(options) {}

CHarlenApp::~CHarlenApp() { ExitInstance(); }

bool CHarlenApp::InitInstance(const std::vector<std::string>& argv) {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kRegistryCompany));
  QCoreApplication::setApplicationName(QString::fromLatin1(kRegistryProgram));
  plat::load_qt_translations();
  if (options_.install_platform_handlers) qt_handlers_ = std::make_unique<plat::ScopedQtHandlers>();
  harlen_state() = HarlenState{.main_title = main_title_text()};
  frame_ = std::make_unique<CMainFrame>(argv.empty() ? std::vector<std::string>{"harlen"} : argv);
  // Command 31001's drawing chooser: the drawing-file open dialog with its preview. Tests keep the
  // layer's file dialog, which their scripted handler answers.
  frame_->use_drawing_file_dialog(options_.install_platform_handlers);
  frame_->show();
  // The first idle moment comes after the window has been shown and laid out.
  QMetaObject::invokeMethod(frame_.get(), [this] { OnIdle(); }, Qt::QueuedConnection);
  return true;
}

void CHarlenApp::OnIdle() {
  if (!frame_ || harlen_state().first_idle_done) return;
  sheet_first_idle();
  frame_->RefreshCommandStates();
}

int CHarlenApp::ExitInstance() {
  frame_.reset();
  plat::skins::reset_skin();
  qt_handlers_.reset();
  return 0;
}

}  // namespace sheets
