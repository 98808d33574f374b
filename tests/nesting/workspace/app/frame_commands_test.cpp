// The main window's command table: every command id the program has, once, on its menu or
// toolbar; function keys never as shortcuts; and the rule that enables and checks an entry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "nesting/workspace/app/frame_commands.h"

namespace nest {
namespace {

// Every id must occur exactly once in the multiset, and the sizes must match. Together these
// reject a missing, duplicated or extra id.
TEST(AppFrameCommands, EveryCommandIdIsInTheTableOnce) {
  std::vector<int> expected = {57600, 57601, 57603, 57604, 57607, 57609, 57606, 32865, 57665, 32771, 32772, 32773,
                               32775, 32776, 32777, 32778, 32779, 32780, 32781, 32782, 32783, 32784, 32785, 32786,
                               32787, 32788, 32789, 32802, 32888, 32889, 32890, 32891, 32790, 32791, 32792, 32793,
                               32794, 32795, 32796, 32797, 32798, 32799, 32800, 32887, 32892, 32893, 32801, 32803,
                               32804, 32805, 32897, 32898, 32899, 59394, 33000, 33011, 57664, 32813, 171, 172,
                               173, 174, 175};
  // 32806–32812 are the seven buttons of toolbar 174.
  for (int id = 32806; id <= 32812; ++id) expected.push_back(id);
  // 33001–33010 are among the ids that may lack both a menu and a toolbar button.
  for (int id = 33001; id <= 33010; ++id) expected.push_back(id);
  for (int id = 57616; id <= 57619; ++id) expected.push_back(id);
  std::multiset<int> ids;
  for (const FrameCommand& f : frame_commands()) ids.insert(f.id);
  for (int id : expected) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ids.count(id), 1u);
  }
  // Without this size check, an id in the table but not in the expected list would pass.
  EXPECT_EQ(ids.size(), expected.size());
}

TEST(AppFrameCommands, ToolbarsHoldTheirButtonsAndKeysAreNoFunctionKeys) {
  const struct {
    int toolbar;
    std::vector<int> buttons;
  } kCases[] = {
      {171, {57600, 57601, 57603, 0, 57609, 57607}},
      {172, {32775, 32776, 0, 32778, 32777, 0, 32781, 32782, 32783, 32784, 32785, 0, 32786, 32787, 32789}},
      {173, {32790, 32791, 32792, 32793, 32794, 0, 32797, 32798, 32799}},
      {174, {32806, 32807, 32808, 32809, 32810, 32811, 32812}},
      {175, {32897, 32898, 32899}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.toolbar);
    EXPECT_EQ(toolbar_buttons(c.toolbar), c.buttons);
    EXPECT_FALSE(toolbar_title(c.toolbar).empty());
  }
  for (const FrameCommand& f : frame_commands()) {
    SCOPED_TRACE(f.id);
    // rfind with position 0 is a prefix test, so every non-empty shortcut must start with "Ctrl+".
    // This keeps function keys out.
    EXPECT_TRUE(f.shortcut.empty() || f.shortcut.rfind("Ctrl+", 0) == 0) << f.shortcut;
    // A command with neither menu item nor button is reached by a key in the view.
    if (f.popup.empty() && f.toolbar == 0) {
      EXPECT_TRUE(f.id == 32813 || (f.id >= 33001 && f.id <= 33010)) << "unreachable";
    }
  }
  // The command text holds the label, a tab, then the shortcut. plain_command_text returns only
  // the label.
  EXPECT_EQ(find_frame_command(57600)->text, "新檔案\tCtrl+N");
  EXPECT_EQ(plain_command_text(57600), "新檔案");
  EXPECT_EQ(menu_popups(),
            (std::vector<std::string>{"檔案(&F)", "排版(&N)", "顯示(&V)", "設定(&S)", "模式(&M)", "說明(&H)"}));
}

TEST(AppFrameCommands, UpdateRuleEnablesAndChecksEachKind) {
  struct Case {
    const char* caption;
    int id;
    // command_available answers true only for this id. This lets a case make a mode's parent
    // command available while the mode itself is not.
    int registered;     // the one id the dispatcher has a handler for, 0 none
    bool view_handles;  // the view has a rule: enabled false, checked true
    bool started_with_code;
    bool visible;       // toolbars
    bool user_exists;
    CommandUpdate expected;
  };
  // Pick mode 32888 is enabled when ID_NEST_DELETE has a handler but stays disabled when only
  // 32888 does. Toolbar 174 is checked when visible. User toolbar 33004 is reported visible but
  // does not exist, and comes out disabled and unchecked. An unknown id such as 12345 falls back
  // to enabled and unchecked.
  const Case kCases[] = {
      {"a registered command", 32775, 32775, false, false, false, false, {true, false}},
      {"a command of later work shows disabled", 32781, 0, false, false, false, false, {false, false}},
      {"a pick mode follows the delete command it starts", 32888, ID_NEST_DELETE, false, false, false, false,
       {true, false}},
      {"a pick mode without its command is off", 32888, 32888, false, false, false, false, {false, false}},
      {"a move pick mode follows the move command", 32891, ID_NEST_MOVE, false, false, false, false, {true, false}},
      {"a distance mode follows the distance command", 32892, ID_DISPLAY_DISTANCE, false, false, false, false,
       {true, false}},
      {"the view's rule comes first", 32796, 32796, true, false, false, false, {false, true}},
      {"a view action without a rule", 32792, 0, false, false, false, false, {true, false}},
      {"a mode entry without -C", 32867, 0, false, false, false, false, {false, false}},
      {"a mode entry with -C", 32870, 0, false, true, false, false, {true, false}},
      {"a mode button with -C", 32898, 0, false, true, false, false, {true, false}},
      {"a visible toolbar is checked", 174, 0, false, false, true, false, {true, true}},
      {"a hidden toolbar", 171, 0, false, false, false, false, {true, false}},
      {"a user toolbar that exists", 33003, 0, false, false, true, true, {true, true}},
      {"a user toolbar that does not", 33004, 0, false, false, true, false, {false, false}},
      {"the frame's own command", 57664, 0, false, false, false, false, {true, false}},
      {"an id the window does not have", 12345, 0, false, false, false, false, {true, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    CommandContext context;
    context.command_available = [&](int id) { return c.registered != 0 && id == c.registered; };
    context.view_state = [&](int id) {
      // The first member tells whether the view has a rule for the id. It is true only for the
      // case's own id when view_handles is set, so 32796 comes out disabled and checked even
      // though a handler exists.
      return CommandContext::ViewState{c.view_handles && id == c.id, false, true};
    };
    context.toolbar_visible = [&](int id) { return c.visible && id == c.id; };
    context.user_toolbar_exists = [&](int id) { return c.user_exists && id == c.id; };
    // This flag alone separates mode entry 32867, which is disabled without it, from entries 32870
    // and 32898, which are enabled with it.
    context.started_with_code = c.started_with_code;
    const CommandUpdate u = frame_command_state(c.id, context);
    EXPECT_EQ(u.enabled, c.expected.enabled);
    EXPECT_EQ(u.checked, c.expected.checked);
  }
}

}  // namespace
}  // namespace nest
