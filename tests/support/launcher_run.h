// The built launcher run as a user runs it, on a small recording program (tests/launcher_child)
// in place of a program that would need a display: the folder and the arguments the started
// program arrived with. Binaries that use it compile tests/support/launcher_paths.cpp, which the
// build gives the two programs' paths.
#pragma once
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace test_support {

const char* launcher_program();
const char* launcher_child_program();

struct ChildRecord {
  std::string cwd;
  std::vector<std::string> args;
};

// The recording program copied to `path` (its folders made), as a program of the suite lies there.
inline void place_recording_child(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::copy_file(launcher_child_program(), path, std::filesystem::copy_options::overwrite_existing);
}

// Runs the launcher in `folder`, offscreen and without splash time, the lock in `runtime_dir`, and
// waits for it to end: its exit code, -1 when it did not end. What it wrote on standard error goes
// to *err. The started child records into `record`.
inline int run_launcher_in(const std::string& folder, const QStringList& args, const std::string& runtime_dir,
                           const std::string& record, std::string* err = nullptr) {
  QProcess launcher;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LAUNCHER_SPLASH_MS", "0");
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_dir));
  env.insert("LAUNCHER_CHILD_OUT", QString::fromStdString(record));
  launcher.setProcessEnvironment(env);
  launcher.setWorkingDirectory(QString::fromStdString(folder));
  launcher.start(QString::fromLocal8Bit(launcher_program()), args);
  if (!launcher.waitForFinished(60000)) {
    launcher.kill();
    launcher.waitForFinished();
    ADD_FAILURE() << "the launcher did not end";
    return -1;
  }
  EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
  if (err) *err = launcher.readAllStandardError().toStdString();
  return launcher.exitCode();
}

// The started program runs detached: waits, within a deadline, for its record.
inline bool wait_for_child_record(const std::string& record, ChildRecord& out) {
  namespace fs = std::filesystem;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(record)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string bytes;
  if (!plat::read_file(record, bytes)) return false;
  std::vector<std::string> fields;
  for (std::size_t pos = 0, end; (end = bytes.find('\0', pos)) != std::string::npos; pos = end + 1)
    fields.push_back(bytes.substr(pos, end - pos));
  if (fields.empty()) return false;
  out.cwd = fields[0];
  out.args.assign(fields.begin() + 1, fields.end());
  return true;
}

}  // namespace test_support
