// The message table: the topic files' rows, loading, snap names and the error boxes by number.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/messages/message_texts.h"
#include "core/messages/messages.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace {

class MessageTableTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
};

// Each topic file's rows must have ids between kFirstMessageId and kLastMessageId and a non-null
// text. An id may appear in more than one file only with the same text, checked against the first
// file that gave it.
TEST_F(MessageTableTest, RowsLieInTheTableAndNoIdHasTwoTexts) {
  std::map<int, std::pair<std::string, std::string>> seen;  // id -> (text, file)
  for (const auto& file : core::builtin_message_files()) {
    for (const auto& row : file.rows) {
      SCOPED_TRACE(std::string(file.name) + " id " + std::to_string(row.id));
      EXPECT_GE(row.id, core::kFirstMessageId);
      EXPECT_LE(row.id, core::kLastMessageId);
      ASSERT_NE(row.text, nullptr);
      auto [it, fresh] = seen.emplace(row.id, std::make_pair(std::string(row.text), std::string(file.name)));
      if (!fresh) {
        EXPECT_EQ(it->second.first, row.text) << "also in " << it->second.second << " with another text";
      }
    }
  }
}

TEST_F(MessageTableTest, EveryTopicFileOnDiskIsInTheTable) {
  // Walks up from SUITE_FIXTURES to the texts folder. Every .inc file found there must be listed,
  // and equal counts then mean no listed name is missing on disk.
  const std::filesystem::path texts = std::filesystem::path(SUITE_FIXTURES) / ".." / ".." / "core" / "messages" / "texts";
  std::set<std::string> included;
  for (const auto& file : core::builtin_message_files()) included.insert(file.name);
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator(texts)) {
    if (entry.path().extension() != ".inc") continue;
    ++found;
    EXPECT_TRUE(included.count(entry.path().filename().string())) << entry.path().filename() << " is not included";
  }
  EXPECT_EQ(found, static_cast<int>(included.size())) << "a listed topic file is missing on disk";
}

TEST_F(MessageTableTest, LoadCopiesTheFifteenSnapNames) {
  EXPECT_EQ(core::snap_name(0), "");  // the snap-name table is filled by the load
  core::load_message_table();
  // Snap names 0 to 14 are copied from message ids 33688 to 33702 in order, and any index outside
  // that range gives "".
  for (int i = 0; i < 15; ++i) EXPECT_EQ(core::snap_name(i), core::message_text(33688 + i)) << "snap " << i;
  EXPECT_EQ(core::snap_name(0), "鎖定解除");
  EXPECT_EQ(core::snap_name(8), "圖樣基準點");
  EXPECT_EQ(core::snap_name(15), "");
  EXPECT_EQ(core::snap_name(-1), "");
}

// Ids just outside the table give "". After free_message_table, the lookup falls back to the texts
// built into the program.
TEST_F(MessageTableTest, IdsOutsideTheTableGiveTheEmptyText) {
  EXPECT_EQ(core::message_text(core::kFirstMessageId - 1), "");
  EXPECT_EQ(core::message_text(core::kLastMessageId + 1), "");
  EXPECT_EQ(core::message_text(core::kMsgErrorTitle), "錯誤");
  core::free_message_table();
  EXPECT_EQ(core::message_text(core::kMsgProgramTitle), "CNC模擬器");  // built-in text again
}

// For each index, the box carries that index's text, the error title and the error icon, with
// exactly one beep of the pair (440, 150). Index 11's text keeps its trailing blank.
TEST_F(MessageTableTest, ErrorByIndexShowsItsTextInAnErrorBoxWithTheBeep) {
  struct Case {
    int n;
    const char* text;
  };
  const Case cases[] = {
      {0, "記憶體不足"},     {3, "檔案無法寫入"}, {4, "檔案無法讀取"},
      {5, "檔案格式錯誤"},   {8, "檔案不存在"},   {11, "使用者中斷 "},  // trailing blank kept
      {19, "滑鼠錯誤"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // A new scripted UI per case, so boxes and beeps are counted from zero each time.
    plat::ScopedScriptedUi ui;
    core::show_error_by_index(c.n);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].title, "錯誤");
    EXPECT_EQ(ui.boxes[0].icon, plat::Icon::Error);
    ASSERT_EQ(ui.beeps.size(), 1u);
    EXPECT_EQ(ui.beeps[0], std::make_pair(440, 150));
  }
}

// The path comes first, then a blank, then the text of the error number.
TEST_F(MessageTableTest, FileErrorPutsThePathBeforeTheText) {
  plat::ScopedScriptedUi ui;
  core::show_file_error(core::kErrFileMissing, "rundenv.cfg");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "rundenv.cfg 檔案不存在");
}

// show_info titles its box with the info title, uses the information icon and beeps once.
TEST_F(MessageTableTest, InfoBoxIsTitledAndBeeps) {
  plat::ScopedScriptedUi ui;
  core::show_info("完成");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "訊息");
  EXPECT_EQ(ui.boxes[0].icon, plat::Icon::Information);
  EXPECT_EQ(ui.beeps.size(), 1u);
}

}  // namespace
