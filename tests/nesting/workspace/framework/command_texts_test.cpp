// Command texts for prompts, snap-mode names and the window title.
#include "nesting/workspace/framework/command_texts.h"

#include <gtest/gtest.h>

#include "platform/frame.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// menu_text_of_command writes the menu text of an id with the part after a tab removed, each '&'
// dropped, and only the part after a line feed kept. With no menu item it falls back to a stored
// string for the id (40100). With neither, it returns 0 and empties out.
TEST(CommandTextsTest, MenuTextOfCommand) {
  plat::reset_all_state();
  plat::ScopedRecordingFrame frame;
  frame.menu[57600] = "新檔案\tCtrl+N";
  frame.menu[32780] = "加入(&A)";
  frame.menu[1] = "Description\nShort";
  const struct {
    int id;
    int result;
    std::string text;
  } cases[] = {
      {57600, 1, "新檔案"},       // before the tab
      {32780, 1, "加入(A)"},      // '&' removed
      {1, 1, "Short"},            // after the line feed
      {40100, 1, "模式(M)"},      // no menu item: the string
      {12345, 0, ""},             // neither
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // "old" shows that out is overwritten on every call, and emptied on failure.
    std::string out = "old";
    EXPECT_EQ(menu_text_of_command(out, c.id), c.result);
    EXPECT_EQ(out, c.text);
  }
}

// Known snap ids return 1, and 32806 returns 1 with an empty name; 32813 and 32805 return 0, and
// out is emptied in both outcomes.
TEST(CommandTextsTest, SnapModeNames) {
  const struct {
    int id, result;
    std::string name;
  } cases[] = {{32806, 1, ""}, {32807, 1, "中心點"}, {32812, 1, "垂直"}, {32813, 0, ""}, {32805, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::string out = "old";
    EXPECT_EQ(snap_mode_name(c.id, out), c.result);
    EXPECT_EQ(out, c.name);
  }
}

// set_document_title swaps the extension for ".kpf", or appends it when there is none, splits
// folder and name, and titles the frame "自動排版 - path"; an empty path gives the bare title and
// clears all three names.
TEST(CommandTextsTest, WindowTitle) {
  plat::reset_all_state();
  plat::ScopedRecordingFrame frame;
  set_document_title("/shop/jobs/PART1.grp");
  EXPECT_EQ(frame.title, "自動排版 - /shop/jobs/PART1.kpf");
  // d is a reference to the shared names, so it reflects each later set_document_title call.
  const DocumentNames& d = document_names();
  EXPECT_EQ(d.path, "/shop/jobs/PART1.kpf");
  EXPECT_EQ(d.folder, "/shop/jobs");
  EXPECT_EQ(d.name, "PART1");
  set_document_title("/shop/jobs/noext");
  EXPECT_EQ(d.path, "/shop/jobs/noext.kpf");
  set_document_title("");
  EXPECT_EQ(frame.title, "自動排版");
  EXPECT_TRUE(d.path.empty() && d.folder.empty() && d.name.empty());
}

}  // namespace
}  // namespace nest
