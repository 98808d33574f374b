// The path helpers that build folder + name + extension paths for the programs' files.
#include "core/support/path_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace core {
namespace {

// Each case edits a copy of its input and checks both the returned flag and the edited text. In
// every row the flag is 1 only when a separator was added, and 0 for empty text or text that
// already ends in one.
TEST(PathHelpers, AppendBackslash) {
  struct Case {
    const char* caption;
    std::string in, out;
    int result;
  };
  // The last two rows cover a trailing byte inside a two-byte character. A final '/' that is the
  // second byte of a cut character does not count as a separator, so another '/' is appended and
  // the result is 1.
  const Case cases[] = {
      {"empty stays empty", "", "", 0},
      {"folder gets a separator", "/shop/data", "/shop/data/", 1},
      {"folder ending in a separator", "/shop/data/", "/shop/data/", 0},
      {"root", "/", "/", 0},
      {"one-character folder is no drive", ".", "./", 1},
      {"colon is a plain character", "a:", "a:/", 1},
      {"two-byte character last", "/d/\xA4\x5C", "/d/\xA4\x5C/", 1},
      {"'/' as second byte of a cut character", "/d/\xA4/", "/d/\xA4//", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::string path = c.in;
    EXPECT_EQ(core::append_backslash(path), c.result);
    EXPECT_EQ(path, c.out);
  }
}

// A separator is inserted only when the folder is non-empty and lacks one. change_extension
// replaces only the part after the last dot of the final name, so a dot in a folder name is left
// alone and "job.a.b" keeps "job.a".
TEST(PathHelpers, JoinAndChangeExtension) {
  EXPECT_EQ(core::join_path_ext("", "job", ".kpf"), "job.kpf");
  EXPECT_EQ(core::join_path_ext("/", "job", ".kpf"), "/job.kpf");
  EXPECT_EQ(core::join_path_ext("/shop/", "job", ".kpf"), "/shop/job.kpf");
  EXPECT_EQ(core::join_path_ext("/shop", "job", ".kpf"), "/shop/job.kpf");
  EXPECT_EQ(core::join_path_ext("d", "job", ".kpf"), "d/job.kpf");

  EXPECT_EQ(core::change_extension("/shop/job.ovf", ".kpf"), "/shop/job.kpf");
  EXPECT_EQ(core::change_extension("/shop/job", ".kpf"), "/shop/job.kpf");
  EXPECT_EQ(core::change_extension("/shop.v2/job", ".kpf"), "/shop.v2/job.kpf");
  EXPECT_EQ(core::change_extension("job.a.b", ".kpf"), "job.a.kpf");
}

// The working folder is saved first and restored at the end, because change_dir changes the
// process's current folder, which other tests in the same process would see. Failing calls return
// 0 and leave the current folder where it was.
TEST(PathHelpers, ChangeDir) {
  const std::string before = plat::current_dir();
  const std::string dir = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(core::change_dir(dir), 1);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
  EXPECT_EQ(core::change_dir(dir + "/no such folder"), 0);
  EXPECT_EQ(core::change_dir(""), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
  ASSERT_EQ(core::change_dir(before), 1);
}

}  // namespace
}  // namespace core
