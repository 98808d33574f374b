// The message helpers: tokens, menu command names, prompt cuts, cursor modes, folders, background fill.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "tests/support/temp_dir.h"

namespace {

// Resets the platform's global state before and after each test, so each test starts from what
// reset_all_state gives and leaves nothing behind for the next.
class MessageHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
};

// n copies of a two-byte character.
std::string repeat(const std::string& s, int n) {
  std::string out;
  // Works for any string, not just a two-byte character: repeat(kai, 20) gives 60 UTF-8 bytes,
  // which are 40 bytes in CP950, and an n of zero or less gives "".
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The byte limits these tests check are counted in CP950, where each Chinese character used takes
// two bytes, so lengths are measured after converting the UTF-8 literal.
std::size_t cp950_size(const std::string& utf8) { return plat::utf8_to_cp950(utf8).size(); }

// Each case gives the text, the start index, the token expected and the index returned. For "a,b"
// from 0 the token is "a" and the result is 2, the byte after the comma. From 2 the result is 4,
// one past the end of the three-byte text. Any start that is at or past the end, negative, or on a
// separator returns -1 with an empty token.
TEST_F(MessageHelpersTest, NextTokenSplitsAtCommaBlankAndLineFeed) {
  struct Case {
    const char* caption;
    std::string text;
    int start;
    std::string token;
    int next;
  };
  const std::vector<Case> cases = {
      {"first field", "a,b", 0, "a", 2},
      {"last field ends at the end of the text", "a,b", 2, "b", 4},
      {"start at the end", "a,b", 4, "", -1},
      {"start past the end", "a,b", 9, "", -1},
      {"separator at start gives no token", ",b", 0, "", -1},
      {"a blank ends a field", "SUS 304", 0, "SUS", 4},
      {"a line feed ends a field", "12\n", 0, "12", 3},
      {"CR is no separator", "1\r", 0, "1\r", 3},
      {"doubled separator stops the walk", "a,,b", 2, "", -1},
      {"two-byte characters stay whole", "\xB3\x5C,1", 0, "\xB3\x5C", 3},
      {"negative start", "a", -1, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Seeded with a value no case expects, so each check shows next_token overwrote the token,
    // including the cases that return -1.
    std::string token = "old";
    EXPECT_EQ(core::next_token(c.text, token, c.start), c.next);
    EXPECT_EQ(token, c.token);
  }
}

TEST_F(MessageHelpersTest, CommandNameComesFromTheMenuText) {
  struct Case {
    const char* caption;
    std::string menu_text;
    std::string name;
  };
  const std::string kai = "\xE6\x94\xB9";  // 改, two bytes in CP950
  // Traced in CP950 bytes, where each kai is two. "A" plus 19 of them is exactly 39 bytes and is
  // kept whole. With "AB" in front, the 19th would span bytes 39 and 40, so only 18 stay (38
  // bytes).
  const std::vector<Case> cases = {
      {"leading ampersand becomes a blank, trailing '>' and blank go", "&Zoom >", " Zoom"},
      {"several trailing marks", "Pan>> >  ", "Pan"},
      {"ampersand inside stays", "Sa&ve", "Sa&ve"},
      {"39 bytes kept of a long ASCII text", std::string(50, 'x'), std::string(39, 'x')},
      {"byte 39 ends between two-byte characters", "A" + repeat(kai, 20) + "B", "A" + repeat(kai, 19)},
      {"a character across byte 39 is left out", "AB" + repeat(kai, 20), "AB" + repeat(kai, 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::ScopedRecordingFrame frame;
    // Menu id 32800 gets the case's text on the recording frame, and get_command_name returns 1
    // when the id has a menu text.
    frame.menu[32800] = c.menu_text;
    EXPECT_EQ(core::get_command_name(32800), 1);
    EXPECT_EQ(core::command_name(), c.name);
    EXPECT_LE(cp950_size(core::command_name()), 39u);
  }
}

// A failed lookup returns 0 and empties the name, so the "Zoom" found for id 1 does not remain as
// the command name.
TEST_F(MessageHelpersTest, UnknownCommandLeavesTheNameEmpty) {
  plat::ScopedRecordingFrame frame;
  frame.menu[1] = "Zoom";
  ASSERT_EQ(core::get_command_name(1), 1);
  EXPECT_EQ(core::get_command_name(2), 0);
  EXPECT_EQ(core::command_name(), "");
}

TEST_F(MessageHelpersTest, PromptCutsNeverSplitATwoByteCharacter) {
  // 各 is A6 55 in CP950. Odd ASCII prefixes put a cut at 239 or 255 inside a character.
  const std::string ge = "\xE5\x90\x84";
  struct Case {
    const char* caption;
    std::string text;
    std::size_t prompt_bytes;    // what set_prompt keeps
    std::size_t composed_bytes;  // what compose_prompt("", text) keeps ("" + blank + text)
  };
  // Sizes are traced in CP950 with each ge two bytes: set_prompt keeps at most 239 bytes and
  // compose_prompt at most 255, both in whole characters. "A" plus 200 ge keeps 1+2*119 = 239,
  // while the composed " A..." stops at 2+2*126 = 254 because 255 would split a character. Without
  // the "A" the results are 238 and 1+2*127 = 255.
  const std::vector<Case> cases = {
      {"short text kept whole", "A" + ge, 3, 4},
      {"239 falls between characters, 255 inside one", "A" + repeat(ge, 200), 239, 254},
      {"239 falls inside a character, 255 between", repeat(ge, 200), 238, 255},
      {"exactly 239 bytes", "A" + repeat(ge, 119), 239, 240},
      {"ASCII only", std::string(300, 'z'), 239, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::ScopedRecordingFrame frame;
    core::set_prompt(c.text);
    const std::string& shown = core::prompt_text();
    EXPECT_EQ(cp950_size(shown), c.prompt_bytes);
    // The cut only drops bytes from the end, so the kept text must match the start of the input
    // byte for byte.
    EXPECT_EQ(c.text.compare(0, shown.size(), shown), 0) << "the prompt is a prefix of the text";
    EXPECT_EQ(frame.last_prompt(), shown);

    const std::string composed = core::compose_prompt("", c.text);
    EXPECT_EQ(cp950_size(composed), c.composed_bytes);
    EXPECT_EQ((" " + c.text).compare(0, composed.size(), composed), 0);
  }
}

TEST_F(MessageHelpersTest, PromptCommandComposesNameAndMessage) {
  plat::ScopedRecordingFrame frame;
  frame.menu[32801] = "&Zoom >";
  core::get_command_name(32801);
  // prompt_command takes a message number relative to kFirstMessageId. The shown text is the
  // command name " Zoom" (from "&Zoom >"), a blank, then that message's text.
  core::prompt_command(core::kMsgErrorBase + core::kErrFileMissing - core::kFirstMessageId);
  EXPECT_EQ(core::composed_prompt(), " Zoom 檔案不存在");
  EXPECT_EQ(frame.last_prompt(), " Zoom 檔案不存在");
}

// save_prompt keeps the outer command's name and message, and the inner command then replaces
// both. After restore_prompt, reshow_prompt composes "Move" with its error-title message again.
TEST_F(MessageHelpersTest, SaveAndRestoreBringBackTheOuterCommand) {
  plat::ScopedRecordingFrame frame;
  frame.menu[1] = "Move";
  frame.menu[2] = "Zoom";
  core::get_command_name(1);
  core::prompt_command(core::kMsgErrorTitle - core::kFirstMessageId);
  core::save_prompt();
  core::get_command_name(2);
  core::prompt_command(core::kMsgInfoTitle - core::kFirstMessageId);
  EXPECT_EQ(frame.last_prompt(), "Zoom 訊息");
  core::restore_prompt();
  EXPECT_EQ(core::command_name(), "Move");
  core::reshow_prompt();
  EXPECT_EQ(frame.last_prompt(), "Move 錯誤");
}

// append_prompt shows the stored prompt followed by the echo but keeps only the prompt as
// prompt_text. clear_prompt empties both the stored text and what the frame shows.
TEST_F(MessageHelpersTest, AppendShowsTheEchoWithoutChangingThePrompt) {
  plat::ScopedRecordingFrame frame;
  core::set_prompt("X: ");
  core::append_prompt("12.5");
  EXPECT_EQ(frame.last_prompt(), "X: 12.5");
  EXPECT_EQ(core::prompt_text(), "X: ");
  core::clear_prompt();
  EXPECT_EQ(frame.last_prompt(), "");
  EXPECT_EQ(core::prompt_text(), "");
}

TEST_F(MessageHelpersTest, ReshowWithBeepBeepsOnce) {
  plat::ScopedRecordingFrame frame;
  plat::ScopedScriptedUi ui;
  // With no prompt set, the call still writes one prompt to the frame and beeps exactly once.
  core::reshow_prompt_beep();
  EXPECT_EQ(ui.beeps.size(), 1u);
  EXPECT_EQ(frame.prompts.size(), 1u);
}

// Modes 1 and 2 load cursor shapes 192 and 193, and mode 0 loads shape 0. Any other number loads
// nothing, and repeating the mode already in force loads nothing again. The returns follow the
// cases: {1,1} gives 1, a switch to 0 gives 0, 7 after 1 gives 192, and 1 after 7 loads 192 again
// and gives 192.
TEST_F(MessageHelpersTest, CursorModeLoadsItsCursorOnlyOnAChange) {
  struct Case {
    const char* caption;
    std::vector<int> modes;
    std::vector<int> cursors;  // cursor shapes the frame was given
    int last_result;
  };
  const std::vector<Case> cases = {
      {"mode 1 twice loads the cursor once", {1, 1}, {192}, 1},
      {"mode 2 then back to the cross", {2, 0}, {193, 0}, 0},
      {"the start mode 0 loads nothing", {0}, {}, 0},
      {"another number changes no cursor", {1, 7}, {192}, 192},
      {"after mode 7, mode 1 loads again", {1, 7, 1}, {192, 192}, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The fixture resets only once per test, so each case resets again to start from mode 0 with
    // no cursor loaded.
    plat::reset_all_state();
    plat::ScopedRecordingFrame frame;
    int result = -1;
    for (int m : c.modes) result = core::set_cursor_mode(m);
    EXPECT_EQ(frame.cursors, c.cursors);
    EXPECT_EQ(result, c.last_result);
    // The mode number is recorded even when it loads no cursor, as 7 shows.
    EXPECT_EQ(core::cursor_mode(), c.modes.back());
  }
}

// Creates a temporary folder and remembers the starting folder. TearDown returns to the starting
// folder before removing the temporary one, because a successful change_directory in a test leaves
// the current folder inside it.
class MessageDirectoryTest : public MessageHelpersTest {
 protected:
  void SetUp() override {
    MessageHelpersTest::SetUp();
    ASSERT_TRUE(temp_.create("msgdir"));
    dir_ = temp_.path();
    start_ = plat::current_dir();
  }
  void TearDown() override {
    plat::change_dir(start_);
    temp_.remove();
    MessageHelpersTest::TearDown();
  }
  test_support::TempDir temp_;
  std::string dir_;
  std::string start_;
};

// Turns forward slashes into backslashes so a path can be given in the "C:\folder" form.
std::string with_backslashes(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

TEST_F(MessageDirectoryTest, TestDirectoryLeavesTheCurrentFolderAsItWas) {
  struct Case {
    const char* caption;
    std::string path;
    int result;
  };
  // Every case must leave the current folder where it started. An existing folder gives 0 with a
  // drive letter of either case and either slash kind, while a missing folder or an empty path
  // gives -1.
  const std::vector<Case> cases = {
      {"existing folder", dir_, 0},
      {"missing folder", dir_ + "/none", -1},
      {"drive letter and backslashes", "C:" + with_backslashes(dir_), 0},
      {"lower-case drive letter", "d:" + dir_, 0},
      {"missing folder on a drive", "E:" + with_backslashes(dir_) + "\\none", -1},
      {"empty path", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(core::test_directory(c.path), c.result);
    EXPECT_EQ(plat::current_dir(), start_);
  }
}

TEST_F(MessageDirectoryTest, ChangeDirectoryEntersTheFolder) {
  // A failed change returns -1 and stays in the starting folder. Success is compared through
  // canonical paths because current_dir and dir_ can spell the same folder differently.
  EXPECT_EQ(core::change_directory(dir_ + "/none"), -1);
  EXPECT_EQ(plat::current_dir(), start_);
  EXPECT_EQ(core::change_directory("C:" + with_backslashes(dir_)), 0);
  EXPECT_EQ(std::filesystem::canonical(plat::current_dir()), std::filesystem::canonical(dir_));
}

// Notes the tools in force at each rectangle.
class RectangleSpy : public plat::RecordingDC {
 public:
  struct Drawn {
    plat::IRect rect;
    plat::Pen pen;
    plat::Brush brush;
  };
  std::vector<Drawn> drawn;
  void rectangle(const plat::IRect& r) override {
    drawn.push_back({r, pen(), brush()});
    plat::RecordingDC::rectangle(r);
  }
};

TEST_F(MessageHelpersTest, BackgroundFillDrawsFrameAndInsideInTheWorkAreaColour) {
  RectangleSpy dc;
  const plat::Pen pen{plat::PenStyle::Dot, 3, 0x0000FF};
  const plat::Brush brush{true, 0};
  // The caller's dotted pen and brush are selected first, so the checks can show that
  // fill_background_rect draws with its own tools and then puts these back.
  dc.select_pen(pen);
  dc.select_brush(brush);
  const plat::Color work = plat::rgb(10, 20, 30);
  core::fill_background_rect({2, 3, 8, 9}, dc, work);
  ASSERT_EQ(dc.drawn.size(), 1u);
  EXPECT_EQ(dc.drawn[0].rect, (plat::IRect{2, 3, 8, 9}));
  // One rectangle covers both the frame and the inside: an inside-frame pen one unit wide and a
  // brush, both in the work-area colour.
  EXPECT_EQ(dc.drawn[0].pen, (plat::Pen{plat::PenStyle::InsideFrame, 1, work}));
  EXPECT_EQ(dc.drawn[0].brush, (plat::Brush{false, work}));
  EXPECT_EQ(dc.pen(), pen);
  EXPECT_EQ(dc.brush(), brush);
}

}  // namespace
