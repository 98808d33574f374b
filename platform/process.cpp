// Starting another program detached, through a starter tests can replace.
#include "platform/process.h"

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

ProcessStarter& installed_starter() {
  static ProcessStarter starter;
  return starter;
}

}  // namespace

bool start_detached(const ProcessRequest& request) {
  const ProcessStarter& starter = installed_starter();
  return starter ? starter(request) : start_with_qprocess(request);
}

ProcessStarter set_process_starter(ProcessStarter starter) {
  ProcessStarter previous = std::move(installed_starter());
  installed_starter() = std::move(starter);
  return previous;
}

}  // namespace plat
