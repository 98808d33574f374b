// Path mapping, directory listing, whole-file reads and atomic writes, in a temporary folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <utility>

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
  // "功" is A5 5C in CP950: its second byte is a backslash and belongs to the character.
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

// A host path written in the files' form reads back through map_path to the same file, whatever
// the code pages of its folders and its file name: a UTF-8 folder whose last byte a backslash would
// pair with (a CP950 reading of "中文" ends in a lone 0x87) is followed by a '/'. The file name
// starts where map_path's last element does.
TEST_F(FilesTest, SuitePathReadsBackToTheSameFile) {
  const std::string zhongwen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in UTF-8
  const std::string tuhua = "\xE5\x9C\x96\xE9\x9D\xA2";     // 圖面 in UTF-8, ending in a whole pair
  const std::string xuke = "\xB3\x5C\xA5\x69.grp";             // 許可.grp in CP950, 許 ending in 0x5C
  for (const std::string& dir : {zhongwen, tuhua, std::string("parts"), xuke + "d"}) make_dir(dir);
  make_dir(zhongwen + "/" + tuhua);
  struct Case {
    const char* caption;
    std::string host;           // from root_
    std::string files_form;     // as written
    std::size_t name_start;     // of the files' form
  } cases[] = {
      {"ASCII", "parts/a.grp", "parts\\a.grp", 6},
      {"a UTF-8 folder, a CP950 file name", zhongwen + "/" + xuke, zhongwen + "/" + xuke, 7},
      {"a UTF-8 folder, an ASCII file name", zhongwen + "/a.grp", zhongwen + "/a.grp", 7},
      {"a UTF-8 folder ending in a whole pair", tuhua + "/" + xuke, tuhua + "\\" + xuke, 7},
      {"two UTF-8 folders", zhongwen + "/" + tuhua + "/" + xuke, zhongwen + "/" + tuhua + "\\" + xuke, 14},
      {"a CP950 folder ending in 0x5C", xuke + "d/" + xuke, xuke + "d\\" + xuke, 10},
      {"climbing first", "parts/../parts/a.grp", "parts\\..\\parts\\a.grp", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    make_file(c.host, "x");
    const std::string written = suite_path(c.host);
    EXPECT_EQ(written, c.files_form);
    EXPECT_EQ(file_name_start(written), c.name_start);
    EXPECT_EQ(map_path(written, root_), path(c.host));
    EXPECT_TRUE(file_exists(map_path(written, root_)));
  }
  // Joined with a backslash, the UTF-8 folder's last byte takes it and the file is not found.
  EXPECT_FALSE(file_exists(map_path(zhongwen + "\\" + xuke, root_)));
  EXPECT_EQ(suite_path("/shop/" + zhongwen + "/a.grp"), "/shop/" + zhongwen + "/a.grp") << "a host path stays";
  const std::pair<std::string, std::size_t> starts[] = {{"C:a.grp", 2}, {"a.grp", 0}, {"C:\\x\\a.grp", 5}, {"", 0}};
  for (const auto& [name, start] : starts) EXPECT_EQ(file_name_start(name), start) << name;
}

// Identity by device and inode: a link or another spelling of a folder is the same, a copy is not.
TEST_F(FilesTest, SameFileByIdentity) {
  make_dir("d");
  make_file("d/a", "x");
  make_file("d/b", "x");
  ASSERT_EQ(::symlink(path("d").c_str(), path("link").c_str()), 0);
  EXPECT_TRUE(same_file(path("d/a"), path("link/a")));
  EXPECT_TRUE(same_file(path("d"), path("d/../d/.")));
  EXPECT_FALSE(same_file(path("d/a"), path("d/b")));
  EXPECT_FALSE(same_file(path("d/a"), path("d/none")));
  EXPECT_FALSE(same_file(path("none"), path("none")));
}

// Contents: one file however reached, or two plain files of the same bytes, a long one compared to
// its last byte; another size, other bytes, a folder or a missing file are not.
TEST_F(FilesTest, SameContentsByIdentityOrBytes) {
  make_dir("d");
  const std::string long_bytes(100000, 'g');
  std::string long_other = long_bytes;
  long_other.back() = 'h';
  make_file("d/a", "GRP drawing");
  make_file("d/copy", "GRP drawing");
  make_file("d/same_size", "GRP drawinG");
  make_file("d/longer", "GRP drawing!");
  make_file("d/long", long_bytes);
  make_file("d/long_copy", long_bytes);
  make_file("d/long_other", long_other);
  make_file("d/empty", "");
  make_file("d/empty_too", "");
  ASSERT_EQ(::link(path("d/a").c_str(), path("d/hard").c_str()), 0);
  ASSERT_EQ(::symlink(path("d").c_str(), path("link").c_str()), 0);
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"d/a", "link/a", true},          {"d/a", "d/hard", true},          {"d/a", "d/copy", true},
      {"d/long", "d/long_copy", true},  {"d/empty", "d/empty_too", true}, {"d/a", "d/same_size", false},
      {"d/a", "d/longer", false},       {"d/long", "d/long_other", false}, {"d/a", "d/none", false},
      {"d/none", "d/none", false},      {"d", "link/.", true},           {"d/a", "d", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_contents(path(c.a), path(c.b)), c.same) << c.a << " and " << c.b;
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

TEST_F(FilesTest, ParentFolderOfAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/shop/nests/job.kpf", "/shop/nests"}, {"nests/job.kpf", "nests"}, {"job.kpf", ""}, {"/job.kpf", "/"}};
  for (const auto& [path, folder] : cases) EXPECT_EQ(parent_folder(path), folder) << path;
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

// Writes in a child process whose file-size limit is 4096 bytes, so the test process keeps its own:
// 0 when the write failed with an error naming the file, 1 when it succeeded, 2 when it failed
// without that error, -1 when the child did not exit (SIGXFSZ killed it).
int write_under_size_limit(const std::string& target, const std::string& bytes) {
  const pid_t child = ::fork();
  if (child == 0) {
    ignore_file_size_signal();
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    if (write_file_atomic(target, bytes, &error)) ::_exit(1);
    ::_exit(error.find(target) != std::string::npos ? 0 : 2);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(FilesTest, FailedWriteIsReportedOnceAndLeavesTheOldFile) {
  const std::string old_bytes = "old contents\r\n";
  const std::string big(200000, 'x');  // past the size limit and the tiny disk
  std::vector<std::function<void()>> cleanups;
  auto old_file = [&](const std::string& dir) {
    std::ofstream(dir + "/old.cfg", std::ios::binary) << old_bytes;
    return dir + "/old.cfg";
  };
  struct Case {
    const char* caption;
    // Makes the row's files in its own folder and gives the target; sets skip when it cannot.
    std::function<std::string(const std::string& dir, std::string& skip)> prepare;
    bool size_limit = false;
  };
  const Case cases[] = {
      {"read-only target (mode 444), even for root",
       [&](const std::string& dir, std::string&) {
         const std::string f = old_file(dir);
         EXPECT_EQ(::chmod(f.c_str(), 0444), 0);
         return f;
       }},
      {"read-only folder",
       [&](const std::string& dir, std::string&) {
         const std::string f = old_file(dir);
         EXPECT_EQ(::chmod(dir.c_str(), 0555), 0);
         cleanups.push_back([dir] { ::chmod(dir.c_str(), 0755); });
         return f;
       }},
      {"missing folder", [](const std::string& dir, std::string&) { return dir + "/missing/new.cfg"; }},
      {"a folder in the target's place",
       [](const std::string& dir, std::string&) {
         EXPECT_EQ(::mkdir((dir + "/old.cfg").c_str(), 0755), 0);
         return dir + "/old.cfg";
       }},
      {"parent is a regular file",
       [&](const std::string& dir, std::string&) { return old_file(dir) + "/new.cfg"; }},
      {"empty name", [](const std::string&, std::string&) { return std::string(); }},
      {"file-size limit", [&](const std::string& dir, std::string&) { return old_file(dir); }, true},
      {"full disk",
       [&](const std::string& dir, std::string& skip) {
         const std::string disk = dir + "/disk";
         EXPECT_EQ(::mkdir(disk.c_str(), 0755), 0);
         if (::geteuid() != 0) {
           skip = "needs root to mount a tiny tmpfs";
         } else if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
           skip = std::string("the sandbox refused the tmpfs mount: ") + std::strerror(errno);
         } else {
           cleanups.push_back([disk] { ::umount2(disk.c_str(), MNT_DETACH); });
         }
         return skip.empty() ? old_file(disk) : std::string();
       }},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::string dir = path("row" + std::to_string(row++));
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    std::string skip;
    const std::string target = c.prepare(dir, skip);
    if (!skip.empty()) {
      std::cout << "[ SKIPPED  ] " << c.caption << ": " << skip << "\n";
      continue;
    }
    const std::string target_dir = target.empty() ? dir : target.substr(0, target.rfind('/'));
    const auto names_before = list_dir(target_dir, "*");
    std::string before;
    const bool had_old = read_file(target, before);

    std::string error;
    if (c.size_limit) {
      EXPECT_EQ(write_under_size_limit(target, big), 0) << "not one reported failure";
    } else {
      EXPECT_FALSE(write_file_atomic(target, big, &error));
      EXPECT_FALSE(error.empty());
      EXPECT_NE(error.find(target), std::string::npos) << error;
    }
    std::string after;
    EXPECT_EQ(read_file(target, after), had_old);
    EXPECT_EQ(after, before);
    if (had_old) {
      EXPECT_EQ(after, old_bytes);
    }
    EXPECT_EQ(list_dir(target_dir, "*"), names_before);  // no temporary file left behind
    for (auto& undo : cleanups) undo();
    cleanups.clear();
  }
  struct stat st;
  ASSERT_EQ(::stat(path("row0/old.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);  // the refused file keeps its mark
}

TEST_F(FilesTest, FilesWrittenTogetherAreAllReplacedOrNoneIs) {
  make_file("a.cnc", "old program");
  make_file("a.mtf", "old companion");
  make_dir("folder");
  struct Case {
    const char* caption;
    std::vector<FileWrite> files;
    std::size_t failed;
  } cases[] = {
      {"the first one fails", {{path("folder"), "new"}, {path("a.cnc"), "new program"}}, 0},
      {"the second one fails after the first was written",
       {{path("a.cnc"), "new program"}, {path("missing/a.mtf"), "new companion"}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    std::string error;
    std::size_t failed = 99;
    EXPECT_FALSE(write_files_atomic(c.files, &error, &failed));
    EXPECT_EQ(failed, c.failed);
    EXPECT_NE(error.find(c.files[c.failed].host_path), std::string::npos) << error;
    EXPECT_EQ(names_in_root(), (std::vector<std::string>{"a.cnc", "a.mtf", "folder"}));
    std::string bytes;
    ASSERT_TRUE(read_file(path("a.cnc"), bytes));
    EXPECT_EQ(bytes, "old program");
  }
  std::string error;
  ASSERT_TRUE(write_files_atomic({{path("a.mtf"), "new companion"}, {path("a.cnc"), "new program"}}, &error))
      << error;
  std::string program, companion;
  ASSERT_TRUE(read_file(path("a.cnc"), program));
  ASSERT_TRUE(read_file(path("a.mtf"), companion));
  EXPECT_EQ(program + "|" + companion, "new program|new companion");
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
