// The user toolbars: ids, names and buttons, their settings text read back safely, and the
// customisation dialog's editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/app/customize_dialog.h"
#include "simulator/app/user_toolbars.h"

namespace sim {
namespace {

// Eleven adds against a limit of ten: ids are handed out from 33301 upward, the eleventh add
// returns 0 because no toolbar was made, and once 33304 is removed the next add fills that gap
// instead of taking a higher id.
TEST(UserToolbarsTest, TenToolbarsAtMostWithTheLowestFreeIds) {
  UserToolbars bars;
  std::vector<int> ids;
  for (int i = 0; i < 11; ++i) ids.push_back(add_user_toolbar(bars));
  EXPECT_EQ(ids, (std::vector<int>{33301, 33302, 33303, 33304, 33305, 33306, 33307, 33308, 33309, 33310, 0}));
  // A second removal of the same id finds nothing and returns false.
  ASSERT_TRUE(remove_user_toolbar(bars, 33304));
  EXPECT_FALSE(remove_user_toolbar(bars, 33304));
  // The typed name is stored with the blanks at both ends dropped, while a toolbar added without a
  // name gets the default numbered name.
  EXPECT_EQ(add_user_toolbar(bars, "  Mine  "), 33304);
  const UserToolbar* mine = find_user_toolbar(bars, 33304);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->name, "Mine");
  EXPECT_EQ(find_user_toolbar(bars, 33301)->name, "User ToolBar 1");
  // A new toolbar offers its way back into the customisation.
  EXPECT_EQ(mine->buttons, std::vector<int>{33400});
}

// Each case adds one button to the same toolbar in turn, so only the accepted commands follow the
// 33400 button that a new toolbar starts with.
TEST(UserToolbarsTest, ButtonsAreMenuCommandsOrSeparatorsOnly) {
  UserToolbars bars;
  const int id = add_user_toolbar(bars);
  const struct {
    const char* caption;
    int command;
    bool added;
  } kCases[] = {{"a menu command", 32790, true},     {"a separator", 0, true},
                {"a snap command", 32905, true},     {"no such command", 12345, false},
                {"a mode entry", 33000, false},       {"the recent-file placeholder", 57616, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(add_toolbar_button(bars, id, c.command), c.added);
  }
  EXPECT_EQ(find_user_toolbar(bars, id)->buttons, (std::vector<int>{33400, 32790, 0, 32905}));
  // 33309 was never added in this test, so the add is refused.
  EXPECT_FALSE(add_toolbar_button(bars, 33309, 32790));  // no such toolbar
  // Moves go by index and direction: index 3 (32905) moves up to give {33400, 32790, 32905, 0};
  // the first button cannot move up nor the last one down, and removing index 0 leaves {32790,
  // 32905, 0}.
  EXPECT_TRUE(move_toolbar_button(bars, id, 3, -1));
  EXPECT_FALSE(move_toolbar_button(bars, id, 0, -1));
  EXPECT_FALSE(move_toolbar_button(bars, id, 3, 1));
  EXPECT_TRUE(remove_toolbar_button(bars, id, 0));
  EXPECT_FALSE(remove_toolbar_button(bars, id, 9));
  EXPECT_EQ(find_user_toolbar(bars, id)->buttons, (std::vector<int>{32790, 32905, 0}));
  // Full at 40 buttons.
  while (add_toolbar_button(bars, id, 0)) {
  }
  // Separators are added until the call refuses, so the loop ends with exactly
  // kUserToolbarButtonMax buttons.
  EXPECT_EQ(find_user_toolbar(bars, id)->buttons.size(), kUserToolbarButtonMax);
}

TEST(UserToolbarsTest, SettingsTextRoundTripsAndBadLinesAreLeftOut) {
  UserToolbars bars;
  add_user_toolbar(bars, "Run and stop");
  add_toolbar_button(bars, 33301, 32790);
  add_toolbar_button(bars, 33301, 0);
  add_user_toolbar(bars, "檢視工具");
  // The written text parses back to an equal value, ids, names and buttons alike.
  EXPECT_EQ(parse_user_toolbars(user_toolbars_text(bars)), bars);

  const struct {
    const char* caption;
    const char* text;
    std::vector<int> ids;
    std::vector<std::vector<int>> buttons;
  } kCases[] = {
      {"id outside the range", "33311|A|32790\n33300|B|32790\n", {}, {}},
      {"id used twice", "33301|A|32790\r\n33301|B|32791\r\n", {33301}, {{32790}}},
      {"no field marks", "33301 A 32790\n", {}, {}},
      {"numbers that are no commands are dropped", "33302|A|32790,99999,x,,32792\n", {33302}, {{32790, 32792}}},
      {"an empty name gets the default", "33303||\n", {33303}, {{}}},
      {"a name holding a CR gets the default", "33304|Run\rstop|32790\n", {33304}, {{32790}}},
  };
  // Each case is parsed on its own: a bad line is dropped whole, a repeated id keeps only its
  // first line, and button entries that are no commands are skipped one by one while the rest of
  // the line stays.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    const UserToolbars read = parse_user_toolbars(c.text);
    std::vector<int> ids;
    std::vector<std::vector<int>> buttons;
    for (const UserToolbar& b : read.bars) {
      ids.push_back(b.id);
      buttons.push_back(b.buttons);
      // Whatever was read, every kept toolbar has a name the name check accepts.
      EXPECT_FALSE(b.name.empty());
      EXPECT_TRUE(valid_user_toolbar_name(b.name)) << b.name;
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(buttons, c.buttons);
  }
}

// What a typed name becomes, and that it reads back from the settings text byte for byte; a name
// that cannot (the field mark, a line end) is refused and the old name stays.
TEST(UserToolbarsTest, NamesRoundTripByteForByteOrAreRefused) {
  // The next character after these 39 bytes is the 40th; since a39 + " b" keeps only a39, the cut
  // falls after 40 characters and a trailing blank is then dropped.
  const std::string a39(39, 'a');
  const struct {
    const char* caption;
    std::string typed;
    bool accepted;
    std::string kept;
  } kCases[] = {
      {"a plain name", "Run", true, "Run"},
      {"blanks and tabs at both ends dropped", " \tRun and stop\t ", true, "Run and stop"},
      {"two-byte characters", "檢視工具", true, "檢視工具"},
      {"the field mark", "Run|stop", false, ""},
      {"a line feed", "Run\nstop", false, ""},
      {"CR LF", "Run\r\nstop", false, ""},
      {"a lone CR at the end", "Run\r", false, ""},
      {"a stray lead byte before a blank stays one character", "\xC3 x", true, "\xC3 x"},
      {"a stray lead byte at the end is kept", "ab\xE5", true, "ab\xE5"},
      {"a lead byte before too few trail bytes", "\xE5\xB7x", true, "\xE5\xB7x"},
      {"a cut after a stray lead byte leaves no blank at the end", a39 + "\xC3 b", true, a39 + "\xC3"},
      {"a cut that ends on a blank drops it", a39 + " b", true, a39},
  };
  // Each typed name is tried twice, as a rename and as the name of a new toolbar, and both must
  // agree on whether it is accepted.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    UserToolbars bars;
    const int id = add_user_toolbar(bars, "Old");
    EXPECT_EQ(rename_user_toolbar(bars, id, c.typed), c.accepted);
    EXPECT_EQ(bars.bars.front().name, c.accepted ? c.kept : "Old");
    UserToolbars made;
    EXPECT_EQ(add_user_toolbar(made, c.typed) != 0, c.accepted);
    // Whatever name ended up stored survives writing and reading back unchanged.
    EXPECT_EQ(parse_user_toolbars(user_toolbars_text(bars)), bars);
  }
}

TEST(UserToolbarsTest, LongNamesAreCutByCharacters) {
  UserToolbars bars;
  std::string name;
  // Fifty three-byte characters; the cut keeps kUserToolbarNameMax whole characters and splits
  // none.
  for (int i = 0; i < 50; ++i) name += "刀";
  add_user_toolbar(bars, name);
  const std::string& kept = bars.bars.front().name;
  EXPECT_EQ(kept.size(), kUserToolbarNameMax * 3);  // whole three-byte characters
  // Blanks only trim to an empty name, so the rename is refused and the cut name stays.
  EXPECT_FALSE(rename_user_toolbar(bars, 33301, "   "));
  EXPECT_EQ(bars.bars.front().name, kept);
}

TEST(CustomizeDialogTest, EditsACopyOfTheToolbars) {
  UserToolbars original;
  add_user_toolbar(original, "First");
  CCustomizeDialog dialog(original);
  EXPECT_EQ(dialog.selected_toolbar(), 33301);
  // Making a toolbar selects it, so the following edits act on 33302.
  EXPECT_EQ(dialog.new_toolbar(), 33302);
  EXPECT_TRUE(dialog.add_command(32790));
  EXPECT_TRUE(dialog.add_command(0));
  EXPECT_FALSE(dialog.add_command(12345));
  // {33400, 32790, 0} becomes {33400, 0, 32790} when index 2 moves up one.
  dialog.move_button(2, -1);
  dialog.rename_toolbar(QStringLiteral("Run"));
  dialog.rename_toolbar(QStringLiteral("Run|stop"));  // refused: the name stays
  dialog.select_toolbar(33301);
  // Deleting 33301 leaves only the made toolbar in the dialog's value.
  dialog.delete_toolbar();
  ASSERT_EQ(dialog.value().bars.size(), 1u);
  const UserToolbar& made = dialog.value().bars.front();
  EXPECT_EQ(made.id, 33302);
  EXPECT_EQ(made.name, "Run");
  EXPECT_EQ(made.buttons, (std::vector<int>{33400, 0, 32790}));
  EXPECT_EQ(original.bars.size(), 1u);  // untouched until the frame applies the dialog's value
}

}  // namespace
}  // namespace sim
