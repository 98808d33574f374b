// The lock file: one holder at a time, free again once released, and a dead holder's file taken over.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/lock_file.h"
#include "tests/support/temp_dir.h"

namespace plat {
namespace {

TEST(LockFileTest, OneHolderAtATime) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("lock_file_"));
  const std::string path = dir.path() + "/app.lock";
  LockFile first(path), second(path);
  ASSERT_TRUE(first.try_lock());
  EXPECT_TRUE(first.try_lock());  // asking again keeps it
  EXPECT_FALSE(second.try_lock());
  first.unlock();
  EXPECT_TRUE(second.try_lock());
}

TEST(LockFileTest, ADeadHoldersFileIsTakenOver) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("lock_file_"));
  const std::string path = dir.path() + "/app.lock";
  // A process that has ended (and been reaped) left its lock file behind, as after a crash.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
  std::ofstream(path) << pid << "\nlauncher\n\n";
  LockFile lock(path);
  EXPECT_TRUE(lock.try_lock());
}

TEST(LockFileTest, AFolderThatCannotHoldTheFileGivesNoLock) {
  LockFile lock("/nonexistent-folder-for-lock-test/app.lock");
  EXPECT_FALSE(lock.try_lock());
}

}  // namespace
}  // namespace plat
