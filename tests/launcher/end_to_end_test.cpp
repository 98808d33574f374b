// The built launcher, offscreen and without splash time, starting a small recording program: the
// arguments and working folder it arrives with, and the hand-over files around the lock.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launcher.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "tests/support/temp_dir.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

struct ChildRecord {
  std::string cwd;
  std::vector<std::string> args;
};

class LauncherEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.create("launcher_e2e_"));
    root_ = fs::canonical(dir_.path());
    fs::create_directories(root_ / "start");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);  // as a runtime folder is
    fs::create_directories(root_ / "prog dir");
    fs::copy_file(LAUNCHER_CHILD_PROGRAM, root_ / "prog dir" / "child");
    for (const char* name : {"########.kpf", "#######.kpf"}) std::ofstream(root_ / "start" / name) << "nest";
  }

  // Runs the launcher in start/ and waits for it to end: its exit code.
  int run_launcher_program(const QStringList& args) {
    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(kSplashTimeVariable, "0");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root_ / "run").string()));
    env.insert("LAUNCHER_CHILD_OUT", QString::fromStdString(record_path().string()));
    launcher.setProcessEnvironment(env);
    launcher.setWorkingDirectory(QString::fromStdString((root_ / "start").string()));
    launcher.start(LAUNCHER_PROGRAM, args);
    if (!launcher.waitForFinished(60000)) {
      launcher.kill();
      launcher.waitForFinished();
      ADD_FAILURE() << "the launcher did not end";
      return -1;
    }
    EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launcher.readAllStandardError().toStdString(), "");
    return launcher.exitCode();
  }

  // The started program runs detached: wait, within a deadline, for its record.
  bool wait_for_record(ChildRecord& record) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(record_path())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string bytes;
    if (!plat::read_file(record_path().string(), bytes)) return false;
    std::vector<std::string> fields;
    for (std::size_t pos = 0, end; (end = bytes.find('\0', pos)) != std::string::npos; pos = end + 1)
      fields.push_back(bytes.substr(pos, end - pos));
    if (fields.empty()) return false;
    record.cwd = fields[0];
    record.args.assign(fields.begin() + 1, fields.end());
    return true;
  }

  fs::path record_path() const { return root_ / "record"; }
  bool in_start(const char* name) const { return fs::exists(root_ / "start" / name); }

  test_support::TempDir dir_;
  fs::path root_;
};

// Qt's own options among them belong to the started program too: the launcher neither drops them nor
// acts on them.
const QStringList kArguments = {"../prog dir/child", "with blank", "", "-LNAME:\"P100\"", "-platform", "none"};

TEST_F(LauncherEndToEndTest, StartsTheProgramInItsFolderWithTheArgumentsUnchanged) {
  ASSERT_EQ(run_launcher_program(kArguments), 0);
  ChildRecord record;
  ASSERT_TRUE(wait_for_record(record));
  EXPECT_EQ(record.cwd, (root_ / "prog dir").string());
  EXPECT_EQ(record.args, (std::vector<std::string>{"with blank", "", "-LNAME:\"P100\"", "-platform", "none", "-C0"}));
  EXPECT_FALSE(in_start("########.kpf"));
  EXPECT_TRUE(in_start("#######.kpf"));
}

TEST_F(LauncherEndToEndTest, AnotherSplashHoldingTheLockGivesC1AndKeepsTheFiles) {
  plat::LockFile other((root_ / "run" / kSplashLockName).string());
  ASSERT_TRUE(other.try_lock());
  ASSERT_EQ(run_launcher_program(kArguments), 0);
  ChildRecord record;
  ASSERT_TRUE(wait_for_record(record));
  EXPECT_EQ(record.args.back(), "-C1");
  EXPECT_TRUE(in_start("########.kpf"));
}

}  // namespace
}  // namespace launcher
