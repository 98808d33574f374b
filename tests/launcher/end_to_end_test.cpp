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
#include "tests/support/launcher_run.h"
#include "tests/support/temp_dir.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

using test_support::ChildRecord;

class LauncherEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.create("launcher_e2e_"));
    root_ = fs::canonical(dir_.path());
    fs::create_directories(root_ / "start");
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);  // as a runtime folder is
    fs::create_directories(root_ / "prog dir");
    fs::copy_file(test_support::launcher_child_program(), root_ / "prog dir" / "child");
    for (const char* name : {"########.kpf", "#######.kpf"}) std::ofstream(root_ / "start" / name) << "nest";
  }

  // Runs the launcher in start/ and waits for it to end: its exit code.
  int run_launcher_program(const QStringList& args) {
    std::string err;
    const int code = test_support::run_launcher_in((root_ / "start").string(), args, (root_ / "run").string(),
                                                   record_path().string(), &err);
    EXPECT_EQ(err, "");
    return code;
  }

  bool wait_for_record(ChildRecord& record) { return test_support::wait_for_child_record(record_path().string(), record); }

  fs::path record_path() const { return root_ / "record"; }
  bool in_start(const char* name) const { return fs::exists(root_ / "start" / name); }

  test_support::TempDir dir_;
  fs::path root_;
};

// Qt's own options among them belong to the started program too: the launcher neither drops them nor
// acts on them.
const QStringList kArguments = {"../prog dir/child", "with blank", "", "-LNAME:\"P100\"", "-platform", "none"};

TEST_F(LauncherEndToEndTest, StartsTheProgramInTheStartFolderWithTheArgumentsUnchanged) {
  ASSERT_EQ(run_launcher_program(kArguments), 0);
  ChildRecord record;
  ASSERT_TRUE(wait_for_record(record));
  EXPECT_EQ(record.cwd, (root_ / "start").string()) << "the home folder, not the program's own";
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
