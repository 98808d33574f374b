// Starting another program detached, through a starter tests can replace.
#include "platform/process.h"

#include "platform/installed_host.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace plat {
namespace {

// Arguments go to the program as a list, so no shell ever sees (or splits) them.
bool start_with_qprocess(const ProcessRequest& request) {
  if (request.program.empty()) return false;
  QStringList args;
  args.reserve(static_cast<qsizetype>(request.args.size()));
  for (const auto& arg : request.args) args << QString::fromUtf8(arg.data(), static_cast<qsizetype>(arg.size()));
  const QString program = QFile::decodeName(QByteArray::fromStdString(request.program));
  const QString dir = QFile::decodeName(QByteArray::fromStdString(request.working_dir));
  return QProcess::startDetached(program, args, dir);
}

InstalledHost<ProcessStarter>& process_starter() {
  static InstalledHost<ProcessStarter> host;
  return host;
}

}  // namespace

bool ProcessStarter::start(const ProcessRequest& request) { return start_with_qprocess(request); }

bool start_detached(const ProcessRequest& request) { return process_starter().get().start(request); }

ProcessStarter* install_process_starter(ProcessStarter* starter) { return process_starter().install(starter); }

}  // namespace plat
