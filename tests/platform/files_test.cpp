// Path mapping, directory listing, whole-file reads and atomic writes, in a temporary folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/files.h"

namespace plat {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/platform_files_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    old_cwd_ = current_dir();
  }
  void TearDown() override {
    change_dir(old_cwd_);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  void make_dir(const std::string& rel) const { ASSERT_EQ(::mkdir(path(rel).c_str(), 0755), 0) << rel; }
  void make_file(const std::string& rel, const std::string& bytes) const {
    std::ofstream(path(rel), std::ios::binary) << bytes;
  }
  static std::string windows_form(std::string host) {
    for (char& c : host)
      if (c == '/') c = '\\';
    return host;
  }
  std::vector<std::string> names_in_root() const { return list_dir(root_, "*"); }

  std::string root_;
  std::string old_cwd_;
};

TEST_F(FilesTest, MapPathFollowsBackslashesDrivesAndLetterCase) {
  make_dir("Data");
  make_dir("Data/Sub");
  make_file("Data/Sub/File.CNC", "x");
  make_file("Data/both.txt", "lower");
  make_file("Data/BOTH.TXT", "upper");
  struct Case {
    const char* caption;
    std::string suite_path;
    std::string base_dir;
    std::string expected;
  } cases[] = {
      {"drive and backslashes, other letter case", "C:" + windows_form(root_) + "\\DATA\\sub\\file.cnc", "",
       path("Data/Sub/File.CNC")},
      {"lower-case drive letter", "d:" + windows_form(root_) + "\\data\\SUB", "", path("Data/Sub")},
      {"exact name exists: taken as it is", root_ + "/Data/BOTH.TXT", "", path("Data/BOTH.TXT")},
      {"relative path under base_dir", "data\\sub\\FILE.cnc", root_, path("Data/Sub/File.CNC")},
      {"missing element keeps the rest as written", "data\\Missing\\x.cnc", root_, path("Data/Missing/x.cnc")},
      {"missing file in an existing folder", "DATA\\new.cnc", root_, path("Data/new.cnc")},
      {"trailing backslash is kept", "data\\sub\\", root_, path("Data/Sub/")},
      {"doubled separators collapse", "data\\\\sub//FILE.CNC", root_, path("Data/Sub/File.CNC")},
      {"dot elements stay", "data\\..\\DATA\\.\\sub", root_, path("Data/../Data/./Sub")},
  };
  for (const auto& c : cases) EXPECT_EQ(map_path(c.suite_path, c.base_dir), c.expected) << c.caption;

  // A relative path without base_dir is looked up from the current folder and stays relative.
  ASSERT_TRUE(change_dir(root_));
  EXPECT_EQ(map_path("DATA\\SUB\\file.cnc"), "Data/Sub/File.CNC");
  EXPECT_EQ(current_dir(), root_);
}

TEST_F(FilesTest, MapPathKeepsABackslashInsideATwoByteCharacter) {
  // "許" is A5 5C in CP950: its second byte is a backslash and belongs to the character.
  const std::string xu = "\xA5\x5C";
  make_dir(xu + "dir");
  make_file(xu + "dir/a.cnc", "x");
  struct Case {
    const char* caption;
    std::string suite_path;
    std::string expected;
  } cases[] = {
      {"two-byte character ending in 0x5C, then a separator", xu + "dir\\a.cnc", path(xu + "dir/a.cnc")},
      {"a character whose second byte is no backslash", "\xA4\xA4\\x", path("\xA4\xA4/x")},
      {"UTF-8 name: every backslash separates", "\xE4\xB8\xAD\\x", path("\xE4\xB8\xAD/x")},
      {"a lone lead byte at the end", "x\\\xA5", path("x/\xA5")},
  };
  for (const auto& c : cases) EXPECT_EQ(map_path(c.suite_path, root_), c.expected) << c.caption;
}

TEST_F(FilesTest, JoinPathPutsOneSlash) {
  struct Case {
    const char* dir;
    const char* name;
    const char* expected;
  } cases[] = {{"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"/a//", "/b", "/a/b"}, {"", "b", "b"},
               {"/", "b", "/b"},    {"a", "", "a/"}};
  for (const auto& c : cases) EXPECT_EQ(join_path(c.dir, c.name), c.expected) << c.dir << " + " << c.name;
}

TEST_F(FilesTest, ListDirMatchesWildcardsWithoutLetterCase) {
  for (const char* name : {"b.CNC", "a.cnc", "c.nc", "README", "x.cnc.bak"}) make_file(name, "");
  make_dir("sub.cnc");
  EXPECT_EQ(list_dir(root_, "*.cnc"), (std::vector<std::string>{"a.cnc", "b.CNC", "sub.cnc"}));
  EXPECT_EQ(list_dir(root_, "?.NC"), (std::vector<std::string>{"c.nc"}));
  EXPECT_EQ(list_dir(root_, "*.*").size(), 6u);  // "*.*" takes names without a dot too
  EXPECT_EQ(list_dir(root_, "read*"), (std::vector<std::string>{"README"}));
  EXPECT_TRUE(list_dir(path("missing"), "*").empty());
}

TEST_F(FilesTest, ReadFileReportsWhatItCannotRead) {
  make_file("data.bin", std::string("a\0b\r\n", 5));
  std::string bytes, error;
  ASSERT_TRUE(read_file(path("data.bin"), bytes, &error));
  EXPECT_EQ(bytes, std::string("a\0b\r\n", 5));
  EXPECT_TRUE(file_exists(path("data.bin")));
  EXPECT_FALSE(dir_exists(path("data.bin")));

  struct Case {
    const char* caption;
    std::string target;
  } cases[] = {{"missing file", path("nope.txt")}, {"a folder", root_}, {"below a file", path("data.bin/x")}};
  for (const auto& c : cases) {
    bytes = "stale";
    error.clear();
    EXPECT_FALSE(read_file(c.target, bytes, &error)) << c.caption;
    EXPECT_TRUE(bytes.empty()) << c.caption;
    EXPECT_FALSE(error.empty()) << c.caption;
  }
  EXPECT_FALSE(read_file(path("nope.txt"), bytes));  // no error text wanted
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFileAndKeepsItsMode) {
  std::string error;
  ASSERT_TRUE(write_file_atomic(path("out.cfg"), "first\r\n", &error)) << error;
  ASSERT_EQ(::chmod(path("out.cfg").c_str(), 0640), 0);
  ASSERT_TRUE(write_file_atomic(path("out.cfg"), "second, longer\r\n", &error)) << error;
  std::string bytes;
  ASSERT_TRUE(read_file(path("out.cfg"), bytes));
  EXPECT_EQ(bytes, "second, longer\r\n");
  struct stat st;
  ASSERT_EQ(::stat(path("out.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names_in_root(), std::vector<std::string>{"out.cfg"});  // no temporary file left

  // Through a link: the file it points at changes, the link stays.
  ASSERT_EQ(::symlink(path("out.cfg").c_str(), path("link.cfg").c_str()), 0);
  ASSERT_TRUE(write_file_atomic(path("link.cfg"), "via link", &error)) << error;
  ASSERT_TRUE(read_file(path("out.cfg"), bytes));
  EXPECT_EQ(bytes, "via link");
  ASSERT_EQ(::lstat(path("link.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(FilesTest, FailedWriteIsReportedAndLeavesTheOldFile) {
  make_file("old.cfg", "old contents");
  make_file("plain", "a file, not a folder");
  make_dir("folder");
  struct Case {
    const char* caption;
    std::string target;
  } cases[] = {
      {"parent is a regular file", path("plain/new.cfg")},
      {"missing folder", path("missing/new.cfg")},
      {"target is a folder", path("folder")},
      {"empty name", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(write_file_atomic(c.target, "new contents", &error)) << c.caption;
    EXPECT_FALSE(error.empty()) << c.caption;
  }
  EXPECT_TRUE(dir_exists(path("folder")));

  // A write that fails half-way (the file size limit stops it) keeps the old file whole.
  const std::string big(200000, 'x');
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool ok = write_file_atomic(path("old.cfg"), big, &error);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("old.cfg"), std::string::npos) << error;
  std::string bytes;
  ASSERT_TRUE(read_file(path("old.cfg"), bytes));
  EXPECT_EQ(bytes, "old contents");
  EXPECT_EQ(names_in_root(), (std::vector<std::string>{"folder", "old.cfg", "plain"}));  // temporary removed
}

TEST_F(FilesTest, RemoveAndChangeDir) {
  make_file("gone", "");
  EXPECT_TRUE(remove_file(path("gone")));
  EXPECT_FALSE(remove_file(path("gone")));
  EXPECT_FALSE(change_dir(path("no such folder")));
  EXPECT_EQ(current_dir(), old_cwd_);
}

}  // namespace
}  // namespace plat
