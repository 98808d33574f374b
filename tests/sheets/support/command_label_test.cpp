// Command labels from menu items and strings.
#include "sheets/support/command_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame.h"
#include "sheets/support/sheet_messages.h"

namespace {

// Concatenates n copies of s; for "圖" each copy adds three bytes.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(CommandLabelTest, LabelPartOfATextOrMenuItem) {
  struct Case {
    std::string text;
    std::string label;
    int result;
  };
  // A prompt, a newline, then 90 bytes. The label is taken after the newline and cut to 79 bytes.
  const std::string long_text = "開啟\n" + std::string(90, 'x');
  // When the label comes from the item text, the result is the label's byte length: 12 for four
  // three-byte characters, 4 for "Save". When it is taken after a newline, the result is 1.
  const std::vector<Case> cases = {
      {"作業圖檔(&D)", "作業圖檔", 12},
      {"開啟新的作業圖檔\n作業圖檔", "作業圖檔", 1},
      {"&Save\tCtrl+S", "Save", 4},
      {"", "", 0},
      {long_text, std::string(79, 'x'), 1},
      // 27 three-byte characters: the 79-byte scan ends after 26 whole ones.
      {repeat("圖", 27), repeat("圖", 26), 78},
  };
  for (const auto& c : cases) {
    // Starting from "old" shows that out is overwritten even for empty text.
    std::string out = "old";
    EXPECT_EQ(sheets::menu_label_text(out, c.text), c.result) << c.text;
    EXPECT_EQ(out, c.label) << c.text;
  }
}

// command_label looks up the menu item first, then the string of that number. When neither exists
// it returns 0 and empties out.
TEST(CommandLabelTest, MenuItemFirstThenString) {
  plat::ScopedRecordingFrame frame;
  frame.menu[31001] = "作業圖檔(&D)";
  std::string out;
  EXPECT_EQ(sheets::command_label(out, 31001), 1);
  EXPECT_EQ(out, "作業圖檔");
  // No menu item: the string of that number.
  EXPECT_EQ(sheets::command_label(out, sheets::kMsgErrorCaption), 1);
  EXPECT_EQ(out, sheets::sheet_text(sheets::kMsgErrorCaption));
  EXPECT_FALSE(out.empty());
  // Neither.
  EXPECT_EQ(sheets::command_label(out, 1), 0);
  EXPECT_EQ(out, "");
}

}  // namespace
