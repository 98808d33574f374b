// Stamps of a document's file: what another program or window can have done to it since the stamp
// and what the stamp tells of it, which path names the stamped file, and the question before a save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "tests/support/qt_box_answers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_during_save.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

const std::string kRead = "G92 X2440. Y1270.\r\nT5\r\nX100. Y100.\r\n";

class FileStampTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.create("file_stamp_")); }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
  static void put(const std::string& at, const std::string& bytes) {
    std::ofstream(at, std::ios::binary | std::ios::trunc) << bytes;
  }
  test_support::TempDir dir_;
};

// The same bytes but one, in the file itself.
std::string one_byte_changed(std::string bytes) {
  bytes[5] = 'Y';
  return bytes;
}

void set_time(const std::string& at, fs::file_time_type t) {
  std::error_code ec;
  fs::last_write_time(at, t, ec);
  ASSERT_FALSE(ec) << at;
}

// A stamp taken long after its file's times, as one is a while after a file was last written: its
// times then prove the bytes unchanged where they stay the same.
void settle(FileStamp& s) { s.taken_ns = std::max(s.modified_ns, s.changed_ns) + kFileTimeSlackNs; }

TEST_F(FileStampTest, WhatHappenedToTheFileSinceTheStampIsToldApart) {
  struct Case {
    const char* caption;
    // Between the stamp of the file just read (kRead) and the look: the file's path, its stamp.
    std::function<void(const std::string&, FileStamp&)> since;
    FileChange expected;
  };
  const Case kCases[] = {
      {"unchanged", [](const std::string&, FileStamp&) {}, FileChange::Unchanged},
      {"unchanged, the stamp settled", [](const std::string&, FileStamp& s) { settle(s); }, FileChange::Unchanged},
      {"new bytes of another size",
       [](const std::string& at, FileStamp&) { ASSERT_TRUE(write_file_atomic(at, kRead + "M30\r\n")); },
       FileChange::Changed},
      {"changed bytes of the same size in the file itself, its time set back",
       [](const std::string& at, FileStamp&) {
         const auto t = fs::last_write_time(at);
         put(at, one_byte_changed(kRead));
         set_time(at, t);
       },
       FileChange::Changed},
      {"the same, on a settled stamp: the status change time still tells",
       [](const std::string& at, FileStamp& s) {
         settle(s);
         const auto t = fs::last_write_time(at);
         put(at, one_byte_changed(kRead));
         set_time(at, t);
       },
       FileChange::Changed},
      {"touched, the bytes the same",
       [](const std::string& at, FileStamp&) { set_time(at, fs::last_write_time(at) + std::chrono::hours(1)); },
       FileChange::Unchanged},
      {"written again with the same bytes", [](const std::string& at, FileStamp&) { put(at, kRead); },
       FileChange::Unchanged},
      {"removed", [](const std::string& at, FileStamp&) { ASSERT_TRUE(remove_file(at)); }, FileChange::Removed},
      {"replaced through a rename by another file, the size and time kept",
       [](const std::string& at, FileStamp&) {
         const auto t = fs::last_write_time(at);
         ASSERT_TRUE(write_file_atomic(at, one_byte_changed(kRead)));
         set_time(at, t);
       },
       FileChange::Changed},
      {"replaced through a rename by a copy of the same bytes",
       [](const std::string& at, FileStamp&) { ASSERT_TRUE(write_file_atomic(at, kRead)); }, FileChange::Unchanged},
      // Within the file system's clock's tick a write leaves every time as it was: only the bytes
      // can tell, and only a settled stamp spares reading them (a wrong digest shows which was done).
      {"the times as stamped, the stamp too recent: the bytes are compared",
       [](const std::string&, FileStamp& s) { s.digest = "not the bytes"; }, FileChange::Changed},
      {"the times as stamped, the stamp settled: the bytes are not read",
       [](const std::string&, FileStamp& s) {
         settle(s);
         s.digest = "not the bytes";
       },
       FileChange::Unchanged},
      {"a folder in its place", [](const std::string& at, FileStamp&) {
         ASSERT_TRUE(remove_file(at));
         ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
       },
       FileChange::Changed},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    const std::string at = path("program" + std::to_string(++n) + ".cnc");
    put(at, kRead);
    // A file last written an hour ago, as most files a program opens are.
    set_time(at, fs::file_time_type::clock::now() - std::chrono::hours(1));
    FileStamp stamp = stamp_file(at, kRead);
    ASSERT_TRUE(stamp.exists);
    ASSERT_EQ(stamp.size, kRead.size());
    c.since(at, stamp);
    EXPECT_EQ(file_change(stamp), c.expected);
  }
}

TEST_F(FileStampTest, AFileWhereThereWasNoneIsAChange) {
  const std::string at = path("new.kpf");
  const FileStamp stamp = stamp_file(at, "");
  EXPECT_FALSE(stamp.exists);
  EXPECT_EQ(file_change(stamp), FileChange::Unchanged);
  put(at, kRead);
  EXPECT_EQ(file_change(stamp), FileChange::Changed);
  EXPECT_TRUE(changed_since_stamp(stamp, at));
}

TEST_F(FileStampTest, ThePathsThatNameTheStampedFile) {
  fs::create_directory(path("sub"));
  const std::string at = path("sub/P100.hrf");
  put(at, kRead);
  put(path("sub/P200.hrf"), kRead);
  fs::create_symlink(at, path("link.hrf"));
  fs::create_hard_link(at, path("hard.hrf"));
  const FileStamp stamp = stamp_file(at, kRead);
  const struct {
    std::string path;
    bool names;
  } kCases[] = {
      {at, true},
      {path("sub/../sub/./P100.hrf"), true},
      {path("link.hrf"), true},
      {path("hard.hrf"), true},
      {path("sub/P200.hrf"), false},
      {path("sub/none.hrf"), false},
      {"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(names_stamped_file(stamp, c.path), c.names) << c.path;
  EXPECT_FALSE(names_stamped_file(FileStamp{}, at)) << "no file stamped";
  // Once the stamped file has gone, its path still names it: a save there is a save of its file.
  ASSERT_TRUE(remove_file(at));
  EXPECT_TRUE(names_stamped_file(stamp, at));
  EXPECT_FALSE(names_stamped_file(stamp, path("sub/P200.hrf")));
}

TEST_F(FileStampTest, OnlyAChangedStampedFileIsAskedAboutAndNoKeepsIt) {
  const std::string at = path("P100.kpf");
  const std::string other = path("other.kpf");
  put(at, kRead);
  put(other, kRead);
  const FileStamp stamp = stamp_file(at, kRead);
  ScopedScriptedUi ui;
  // Unchanged, and another file however it changed: no question.
  EXPECT_TRUE(may_write_over(stamp, at, "自動排版"));
  put(other, "changed");
  EXPECT_TRUE(may_write_over(stamp, other, "自動排版"));
  EXPECT_TRUE(ui.boxes.empty());
  // Changed: one question naming the file, No and Yes.
  put(at, kRead + "M30\r\n");
  ui.box_answers = {IDNO, IDYES};
  EXPECT_FALSE(may_write_over(stamp, at, "自動排版"));
  EXPECT_TRUE(may_write_over(stamp, at, "自動排版"));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, "檔案 " + at + " 已被其他程式或視窗修改。仍要儲存並取代它嗎?");
  EXPECT_EQ(ui.boxes[0].title, "自動排版");
  EXPECT_EQ(ui.boxes[0].buttons, Buttons::YesNo);
  EXPECT_EQ(ui.boxes[0].icon, Icon::Warning);
  EXPECT_TRUE(ui.boxes[0].default_no);
  // A save of two files: one question names those that changed, in the save's order.
  const std::string companion = path("P100.mtf");
  put(companion, "T1");
  const FileStamp companion_stamp = stamp_file(companion, "T1");
  EXPECT_FALSE(may_write_over({{stamp, at}, {companion_stamp, companion}}, "自動排版"));
  EXPECT_EQ(ui.boxes.back().text, changed_file_question(at));
  put(companion, "T2");
  EXPECT_FALSE(may_write_over({{stamp, at}, {companion_stamp, companion}}, "自動排版"));
  EXPECT_EQ(ui.boxes.back().text, "檔案 " + at + "、" + companion + " 已被其他程式或視窗修改。仍要儲存並取代它們嗎?");
  put(at, kRead);
  EXPECT_FALSE(may_write_over({{stamp, at}, {companion_stamp, companion}}, "自動排版"));
  EXPECT_EQ(ui.boxes.back().text, changed_file_question(companion));
  // Removed: nothing another window saved is lost, so no question.
  const std::size_t asked = ui.boxes.size();
  ASSERT_TRUE(remove_file(at));
  EXPECT_TRUE(may_write_over(stamp, at, "自動排版"));
  EXPECT_EQ(ui.boxes.size(), asked);
}

// The question as Qt shows it, answered on the box itself: a click on No and Enter keep the other
// bytes, a click on Yes replaces them.
TEST_F(FileStampTest, TheQuestionIsAnsweredOnQtsBox) {
  const std::string at = path("P100.hrf");
  put(at, kRead);
  const FileStamp stamp = stamp_file(at, kRead);
  put(at, one_byte_changed(kRead));
  test_support::QtBoxAnswers boxes;
  bool may = true;
  const test_support::SeenQtBox no =
      boxes.click_no([&] { may = may_write_over(stamp, at, "Harlen"); }, "changed_file_question.png");
  EXPECT_FALSE(may);
  ASSERT_TRUE(no.seen);
  EXPECT_EQ(no.title, QStringLiteral("Harlen"));
  EXPECT_EQ(no.icon, QMessageBox::Warning);
  EXPECT_EQ(no.text.toStdString(), changed_file_question(at));
  may = true;
  EXPECT_TRUE(boxes.type_enter([&] { may = may_write_over(stamp, at, "Harlen"); }).seen);
  EXPECT_FALSE(may);
  EXPECT_TRUE(boxes.click_yes([&] { may = may_write_over(stamp, at, "Harlen"); }).seen);
  EXPECT_TRUE(may);
}

// A save's files as they stand when its check is asked: the observer is told first, each
// temporary file is then written whole and synced beside its target, and both targets still hold
// their old bytes. No removes the temporary files and keeps both old files; Yes renames both; a
// write that fails asks nothing.
TEST_F(FileStampTest, ASaveChecksOnceItsTemporaryFilesAreWrittenRightBeforeTheRename) {
  const std::string program = path("a.cnc");
  const std::string companion = path("a.mtf");
  const std::vector<FileWrite> files = {{program, "new program"}, {companion, "new companion"}};
  const auto bytes_of = [](const std::string& at) {
    std::string bytes;
    EXPECT_TRUE(read_file(at, bytes)) << at;
    return bytes;
  };
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    put(program, "old program");
    put(companion, "old companion");
    std::vector<std::string> seen;
    test_support::WriteDuringSave observer([&] { seen.push_back("synced"); }, test_support::SaveMoment::kFilesSynced);
    const WriteResult result = save_files(files, [&] {
      seen.push_back("check");
      std::vector<std::string> temporary;
      for (const std::string& name : test_support::temporary_files_in(dir_.path()))
        temporary.push_back(bytes_of(path(name)));
      std::sort(temporary.begin(), temporary.end());
      EXPECT_EQ(temporary, (std::vector<std::string>{"new companion", "new program"}));
      EXPECT_EQ(bytes_of(program) + "|" + bytes_of(companion), "old program|old companion");
      return yes;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"synced", "check"}));
    EXPECT_EQ(result, yes ? WriteResult::kWritten : WriteResult::kDeclined);
    EXPECT_EQ(bytes_of(program) + "|" + bytes_of(companion),
              yes ? "new program|new companion" : "old program|old companion");
    EXPECT_TRUE(test_support::temporary_files_in(dir_.path()).empty());
  }
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  bool asked = false;
  std::size_t failed = 99;
  std::string error;
  EXPECT_EQ(save_files({{program, "x"}, {path("folder"), "y"}}, [&] { return asked = true; }, &error, &failed),
            WriteResult::kFailed);
  EXPECT_FALSE(asked);
  EXPECT_EQ(failed, 1u);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(bytes_of(program), "new program");
  EXPECT_TRUE(test_support::temporary_files_in(dir_.path()).empty());
}

// A close's merge onto a file of lines: this run's line goes onto what the file holds. Another
// window's write while the temporary file is written is seen right before the rename: the file is
// read and merged again, and both lines are kept. A file rewritten at every try gets the third
// merge.
TEST_F(FileStampTest, AWriteWhileTheMergeWritesItsFileIsMergedAgain) {
  const std::string at = path("shared.cfg");
  std::vector<int> merges;
  const auto merge = [&](const FileNow& now, int round) -> std::optional<std::string> {
    merges.push_back(round);
    return now.bytes + "mine\n";
  };
  put(at, "first\n");
  {
    test_support::WriteDuringSave other([&] { ASSERT_TRUE(write_file_atomic(at, "first\ntheirs\n")); },
                                        test_support::SaveMoment::kFilesSynced);
    EXPECT_EQ(merge_into_file(at, UINT64_MAX, merge), 1);
    EXPECT_EQ(other.saves(), 2);
  }
  std::string bytes;
  ASSERT_TRUE(read_file(at, bytes));
  EXPECT_EQ(bytes, "first\ntheirs\nmine\n");
  EXPECT_EQ(merges, (std::vector<int>{1, 2}));
  EXPECT_TRUE(test_support::temporary_files_in(dir_.path()).empty());

  struct Rewriter : SaveObserver {
    std::string at;
    int tries = 0;
    void files_synced() override { ASSERT_TRUE(write_file_atomic(at, "theirs " + std::to_string(++tries) + "\n")); }
  } rewriter;
  rewriter.at = at;
  merges.clear();
  SaveObserver* previous = set_save_observer(&rewriter);
  EXPECT_EQ(merge_into_file(at, UINT64_MAX, merge), 1);
  set_save_observer(previous);
  EXPECT_EQ(merges, (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(read_file(at, bytes));
  EXPECT_EQ(bytes, "theirs 2\nmine\n");
}

}  // namespace
}  // namespace plat
