// "KLoma.mnu": entry lines, options at item starts, and the items of the mode popup.
#include "nesting/workspace/handoff/mode_menu.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// Each item becomes "id:text|" so a whole menu can be compared as one string.
std::string show_items(const std::vector<ModeMenuItem>& items) {
  std::string s;
  for (const auto& i : items) s += std::to_string(i.command_id) + ":" + i.text + "|";
  return s;
}

TEST(KlomaModeMenuTest, ItemsOfTheFile) {
  const std::string header = "OSTREL SYSMENU\r\n";
  std::string many = header;
  // Only the first 20 of the 25 entries become items, and their ids run from kCmdModeFirst onward.
  for (int i = 0; i < 25; ++i) many += "-nE" + std::to_string(i) + ",-i1\r\n";
  std::string many_items;
  for (int i = 0; i < 20; ++i) many_items += std::to_string(kCmdModeFirst + i) + ":E" + std::to_string(i) + "|";
  const struct {
    const char* caption;
    std::string bytes;
    int result;
    std::string items;
  } cases[] = {
      {"no header: no entries", "-nA,-i1\r\n", 0, ""},
      {"header without entries", header, 1, ""},
      {"a comment and two entries; kinds 1 and 2 take their place's id",
       header + "; programs\r\n-nEdit,-i1,-f/bin/a,-w,-e\r\n-nCut,-i2,-f/bin/b,-d\r\n", 1,
       "32867:Edit|32868:Cut|"},
      {"-n as the last option has no ',' after it: no item, its place still counts",
       header + "-i1,-f/bin/a,-nEdit,\r\n-nCut,-i1\r\n", 1, "32868:Cut|"},
      {"kinds 0, 3, 99 and a command id", header + "-nQuit,-i0\r\n-nNone,-i3\r\n-n-,-i99\r\n-nEnv,-i32801\r\n", 1,
       "57665:Quit|32866:None|0:|32801:Env|"},
      {"no -i: no item", header + "-nA,-f/bin/a\r\n-nB,-i1\r\n", 1, "32868:B|"},
      {"options inside a path or a text count not", header + "-nRe-draw -i9,-i1,-f/cad-data/x -m3\r\n", 1,
       "32867:Re-draw -i9|"},
      {"the first of an option counts", header + "-nA,-i1,-nB,-i0\r\n", 1, "32867:A|"},
      {"entries beyond 20 are ignored", many, 1, many_items},
      {"menu text cut at 79 bytes", header + "-n" + std::string(90, 'x') + ",-i1\r\n", 1,
       "32867:" + std::string(79, 'x') + "|"},
  };
  // A fresh table is used for each case. The result is 0 without the header line, and the table
  // never holds more than 20 lines.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ModeMenuTable table;
    EXPECT_EQ(read_mode_menu_bytes(c.bytes, table), c.result);
    EXPECT_LE(table.lines.size(), 20u);
    EXPECT_EQ(show_items(build_mode_menu_items(table)), c.items);
  }
}

// Blanks after -f and -m are skipped, but a blank inside the path is kept; a flag alone such as
// -w, -e or -d just sets its member.
TEST(KlomaModeMenuTest, EntryOptions) {
  const ModeEntry e = parse_mode_entry("-nEdit,-i1,-f  ../bin/a b,-m 5,-w,-e,-d");
  EXPECT_TRUE(e.has_text && e.has_kind && e.has_program && e.has_m);
  EXPECT_EQ(e.program, "../bin/a b");
  EXPECT_EQ(e.m_value, "5");
  EXPECT_TRUE(e.work_folder && e.argument_file && e.data);
  const ModeEntry bare = parse_mode_entry("-nEdit,-i1");
  EXPECT_FALSE(bare.has_program || bare.work_folder || bare.argument_file || bare.data || bare.has_m);
  // An 80-byte -m value is cut to kModeMValueMax bytes.
  const ModeEntry long_m = parse_mode_entry("-m" + std::string(80, '1'));
  EXPECT_EQ(long_m.m_value.size(), kModeMValueMax);
}

// Ids just below and just above the mode range map to no entry (0), and the two button commands
// map to entries 1 and 2.
TEST(KlomaModeMenuTest, CommandsLeadToEntries) {
  const struct {
    int command_id, entry;
  } cases[] = {{32867, 1}, {32886, 20}, {32887, 0}, {32866, 0}, {kCmdModeButton1, 1}, {kCmdModeButton2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_id);
    EXPECT_EQ(mode_entry_of_command(c.command_id), c.entry);
  }
}

// The sample file's texts are converted from CP950 to UTF-8 before comparing. Reading a missing
// file returns 0 and leaves the table empty, so nothing of the sample menu remains.
TEST(KlomaModeMenuTest, TheSampleMenu) {
  ASSERT_EQ(read_mode_menu_file(std::string(SUITE_DATA) + "/KLoma.mnu"), 1);
  std::vector<std::string> texts;
  for (const auto& item : build_mode_menu_items(mode_menu_table())) texts.push_back(plat::cp950_to_utf8(item.text));
  EXPECT_EQ(texts, (std::vector<std::string>{"模擬程式 rund", "作業指導書 harlen", "", "結束"}));
  EXPECT_EQ(read_mode_menu_file(std::string(SUITE_DATA) + "/missing.mnu"), 0);
  EXPECT_TRUE(mode_menu_table().lines.empty());
}

}  // namespace
}  // namespace nest
