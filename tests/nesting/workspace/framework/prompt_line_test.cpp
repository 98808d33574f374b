// The prompt line: typed CP950 bytes, Backspace by characters, the size limits and Enter.
#include "nesting/workspace/framework/prompt_line.h"

#include <gtest/gtest.h>

#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace nest {
namespace {

TEST(PromptLineTest, BackspaceRemovesTheLastCharacter) {
  const struct {
    const char* caption;
    std::string typed;
    int backspaces;
    std::string left;
    int beeps;
  } cases[] = {
      {"ASCII", "12", 1, "1", 0},
      {"a two-byte character goes whole", "1\xA4\xA4", 1, "1", 0},
      {"an ASCII byte after a two-byte character goes alone", "\xA4\xA4" "1", 1, "\xA4\xA4", 0},
      {"a trail byte that looks like a lead byte", "\xA4\xA4\xA4\xA4", 1, "\xA4\xA4", 0},
      {"a lone lead byte at the end goes alone", "1\xA4", 1, "1", 0},
      {"the prompt is never touched", "1", 2, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    plat::ScopedScriptedUi ui;
    plat::ScopedRecordingFrame frame;
    set_prompt_text("\xA5\x5B: ");  // a prompt ending in a byte that could pair with a typed one
    for (char b : c.typed) ASSERT_TRUE(type_prompt_byte(b));
    for (int i = 0; i < c.backspaces; ++i) backspace_prompt();
    EXPECT_EQ(prompt_line().text, "\xA5\x5B: " + c.left);
    EXPECT_EQ(prompt_line().typed, c.left.size());
    EXPECT_EQ(static_cast<int>(ui.beeps.size()), c.beeps);
  }
}

TEST(PromptLineTest, LimitsAndEnter) {
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  plat::ScopedRecordingFrame frame;
  set_prompt_text("P: ");
  for (std::size_t i = 0; i < kTypedTextMax; ++i) ASSERT_TRUE(type_prompt_byte('1'));
  EXPECT_FALSE(type_prompt_byte('2'));
  EXPECT_EQ(ui.beeps.size(), 1u);
  EXPECT_EQ(take_typed_text(true), std::string(kTypedTextMax, '1'));
  EXPECT_EQ(prompt_line().text, "");
  EXPECT_EQ(frame.last_prompt(), "");

  // A long prompt leaves less room to type.
  set_prompt_text(std::string(kPromptBufferMax - 2, 'p'));
  EXPECT_TRUE(type_prompt_byte('1'));
  EXPECT_TRUE(type_prompt_byte('2'));
  EXPECT_FALSE(type_prompt_byte('3'));

  // Typed input off: Enter hands an empty text and leaves the line alone.
  set_prompt_text("P: ");
  type_prompt_byte('5');
  EXPECT_EQ(take_typed_text(false), "");
  EXPECT_EQ(prompt_line().text, "P: 5");
}

}  // namespace
}  // namespace nest
