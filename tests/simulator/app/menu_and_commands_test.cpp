// The menu resources with the mode-popup rebuild, the menu texts the prompts use, the toolbar
// layouts, and the enable and check rules of the commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/messages.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "simulator/app/app_icons.h"
#include "simulator/app/command_states.h"
#include "simulator/app/menu_resources.h"
#include "simulator/app/mode_menu.h"

namespace sim {
namespace {

// Collects each top-level popup's text in menu-bar order, so a test can compare the whole bar as
// one vector.
std::vector<std::string> titles(const MenuResource& m) {
  std::vector<std::string> out;
  for (const MenuItem& p : m.popups) out.push_back(p.text);
  return out;
}

// A popup's items as "id:text", separators as "-".
std::vector<std::string> items(const MenuItem& popup) {
  std::vector<std::string> out;
  // Only the popup's direct items are read. A nested popup shows as its own id and text, and its
  // children are not expanded.
  for (const MenuItem& i : popup.items)
    out.push_back(i.kind == MenuItem::Kind::Separator ? "-" : std::to_string(i.id) + ":" + i.text);
  return out;
}

// The main menu resource has seven popups, with the mode popup at index 5 just before help. With
// no entries the rebuild removes that popup and help moves up to index 5. With entries, each one
// becomes a command or a separator.
TEST(MenuResourceTest, ModePopupIsRebuiltFromTheEntriesOrRemoved) {
  // The titles of main_menu_resource in their order. The first case expects all of them except
  // index 5.
  const std::vector<std::string> all = {"檔案(&F)", "編輯(&E)", "模擬(&S)", "檢視(&V)", "設定(&O)", "模式(&M)", "說明(&H)"};
  const struct {
    const char* caption;
    std::vector<ModeMenuItem> entries;
    std::vector<std::string> titles;
    std::vector<std::string> mode_items;
  } kCases[] = {
      {"no entries: the popup goes, help stays", {}, {all[0], all[1], all[2], all[3], all[4], all[6]}, {}},
      {"four entries, the second a separator",
       {{false, 33000, "A"}, {true, 33001, ""}, {false, 33002, "B"}, {false, 33003, "C"}},
       all,
       {"33000:A", "-", "33002:B", "33003:C"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Each case starts from a fresh main menu, so the removal in the first case does not carry
    // into the second.
    MenuResource m = main_menu_resource();
    rebuild_mode_menu(m, c.entries);
    EXPECT_EQ(titles(m), c.titles);
    // Only the first case has no mode items. There popups[5] is help, so it is not checked.
    if (!c.mode_items.empty()) {
      EXPECT_EQ(items(m.popups[5]), c.mode_items);
    }
    // A second rebuild (the first paint's) gives the same menu.
    MenuResource again = m;
    // The rebuild runs again on a copy. In the no-entries case the menu already lacks the mode
    // popup, and the expected six titles show that help is not removed in its place.
    rebuild_mode_menu(again, c.entries);
    EXPECT_EQ(titles(again), titles(m));
  }
}

// The mode popup is found at index 3 of five popups. Ids 33000 and 33015 are dropped, while the
// separator and 40000 are kept, so the popup survives with no entries. New entries are appended
// after the kept items.
TEST(MenuResourceTest, RebuildKeepsOtherItemsOfTheModePopup) {
  MenuResource m;
  for (const char* t : {"A", "B", "C"}) m.popups.push_back(MenuItem::popup(t, {}));
  m.popups.push_back(MenuItem::popup("M", {MenuItem::command(33000, "mode1"), MenuItem::separator(),
                                           MenuItem::command(40000, "other"), MenuItem::command(33015, "old")}));
  m.popups.push_back(MenuItem::popup("H", {}));
  // A copy, so the no-entries rebuild and the one-entry rebuild both start from the same five
  // popups.
  MenuResource no_entries = m;
  rebuild_mode_menu(no_entries, {});
  // ASSERT rather than EXPECT, so indexing popups[3] on the next line stays in range.
  ASSERT_EQ(no_entries.popups.size(), 5u);
  EXPECT_EQ(items(no_entries.popups[3]), (std::vector<std::string>{"-", "40000:other"}));
  rebuild_mode_menu(m, {{false, 33000, "X"}});
  EXPECT_EQ(items(m.popups[3]), (std::vector<std::string>{"-", "40000:other", "33000:X"}));
  // Three popups or fewer: nothing is touched.
  MenuResource small;
  // With three popups or fewer the rebuild changes nothing, even with no entries. The popup count
  // stays 3.
  for (const char* t : {"A", "M", "H"}) small.popups.push_back(MenuItem::popup(t, {MenuItem::command(33000, "m")}));
  rebuild_mode_menu(small, {});
  EXPECT_EQ(small.popups.size(), 3u);
}

TEST(MenuResourceTest, CommandNamesForThePromptsComeFromTheMenus) {
  // Global state is cleared so the mode menu and frame host of other tests do not leak in. It is
  // cleared again at the end.
  plat::reset_all_state();
  core::load_message_table();
  // One "Nest" entry is loaded, which gives command 33000 its name. The 1 returned is the entry
  // count.
  ASSERT_EQ(read_mode_menu_bytes("OSTREL SYSMENU\r\n-nNest,-i1,-fkloma\r\n", mode_menu()), 1);
  struct MenuFrame : plat::RecordingFrame {
    // The frame's menu_text lookup is routed to program_menu_text, so the names come from the
    // program's own menus.
    std::optional<std::string> menu_text(int id) override { return program_menu_text(id); }
  } frame;
  // The previous host is kept and restored before the final reset.
  plat::FrameHost* previous = plat::set_frame_host(&frame);
  const struct {
    int id;
    int found;
    const char* name;
  } kCases[] = {{32790, 1, "模擬開始"}, {32807, 1, "點座標"}, {32905, 1, "單點"},
                {33000, 1, "Nest"},     {32808, 0, ""},       {12345, 0, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(core::get_command_name(c.id), c.found);
    // command_name holds the result of the last lookup. After a failed one (found 0) it is empty
    // rather than the previous case's name.
    EXPECT_EQ(core::command_name(), c.name);
  }
  plat::set_frame_host(previous);
  plat::reset_all_state();
}

// Toolbars 128 and 200 must each list buttons. Every non-zero id needs a plain text and an image
// with more than 10 visible pixels.
TEST(MenuResourceTest, EveryToolbarButtonHasAMenuTextAndAnImage) {
  for (int bar : {128, 200}) {
    const std::vector<int> buttons = toolbar_buttons(bar);
    EXPECT_FALSE(buttons.empty());
    for (int id : buttons) {
      // Entries of 0 are skipped. Only non-zero ids are checked for text and image.
      if (id == 0) continue;
      SCOPED_TRACE(id);
      EXPECT_FALSE(plain_command_text(id).empty());
      // The plain text must carry no '&' mnemonic marker, unlike the menu titles such as "檔案(&F)".
      EXPECT_EQ(plain_command_text(id).find('&'), std::string::npos);
      const QImage image = command_image(id);
      ASSERT_FALSE(image.isNull());
      int painted = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
      EXPECT_GT(painted, 10);
    }
  }
}

TEST(CommandStateTest, EnableAndCheckRules) {
  struct Case {
    const char* caption;
    int id;
    bool simulating, run_active, mode_enabled, snap_active, editor_yes, toolbar_shown;
    int recent;
    bool enabled, checked;
    // Defaults to false, so rows that stop after checked leave it unset. Only the last three
    // user-toolbar rows give it.
    bool toolbar_made = false;  // the user toolbar of the id exists
  };
  // Row order is caption, id, simulating, run_active, mode_enabled, snap_active, editor_yes,
  // toolbar_shown, recent, enabled, checked, toolbar_made. For example, with recent 2 the id 57617
  // is enabled but 57618 is not.
  const Case kCases[] = {
      {"start is always there", 32790, true, true, false, false, false, false, 0, true, false},
      {"end stays enabled to beep", 32792, false, false, false, false, false, false, 0, true, false},
      {"locate while a simulation is on", 32794, true, false, false, false, false, false, 0, true, false},
      {"locate has nothing to pick without one", 32794, false, false, false, false, true, false, 0, false, false},
      {"zoom all", 32802, false, false, false, false, true, false, 0, true, false},
      {"zoom window during a run", 32800, true, true, false, false, false, false, 0, true, false},
      {"refresh", 32804, false, false, false, false, false, false, 0, true, false},
      {"distance measuring", 32806, false, false, false, false, false, false, 0, true, false},
      {"point coordinates", 32807, true, false, false, false, false, false, 0, true, false},
      {"32805 has no command", 32805, false, false, false, false, true, false, 0, false, false},
      {"32809 has no command", 32809, false, false, false, false, true, false, 0, false, false},
      {"font off while simulating", 32823, true, false, false, false, true, false, 0, false, false},
      {"font by the editor otherwise", 32823, false, false, false, false, true, false, 0, true, false},
      {"cut by the editor's selection", 57635, false, false, false, false, false, false, 0, false, false},
      {"print off during a run", 57607, true, true, false, false, true, false, 0, false, false},
      {"print after the run", 57607, true, false, false, false, true, false, 0, true, false},
      {"preview off during a run", 57609, true, true, false, false, true, false, 0, false, false},
      {"print setup off during a run", 57606, true, true, false, false, true, false, 0, false, false},
      {"mode entry by the arguments", 33003, false, false, true, false, false, false, 0, true, false},
      {"mode entry without switches", 33003, false, false, false, false, false, false, 0, false, false},
      {"snap mode only in a snap-aware command", 32901, false, false, false, true, false, false, 0, true, false},
      {"snap mode otherwise off", 32901, false, false, false, false, false, false, 0, false, false},
      {"toolbar shown is checked", 200, false, false, false, false, false, true, 0, true, true},
      {"toolbar hidden is unchecked", 128, false, false, false, false, false, false, 0, true, false},
      {"second recent file with two", 57617, false, false, false, false, false, false, 2, true, false},
      {"third recent file with two", 57618, false, false, false, false, false, false, 2, false, false},
      {"work environment dialog", 32820, false, false, false, false, true, false, 0, true, false},
      {"error list also during a run", 32811, true, true, false, false, false, false, 0, true, false},
      {"appearance dialog", 32829, false, false, false, false, false, false, 0, true, false},
      {"go-to-line by the editor", 32781, false, false, false, false, true, false, 0, true, false},
      {"renumbering refused by the editor", 32780, true, false, false, false, false, false, 0, false, false},
      {"new is always there", 57600, true, true, false, false, false, false, 0, true, false},
      {"customisation", 33400, false, false, false, false, false, false, 0, true, false},
      {"a user toolbar shown", 33302, false, false, false, false, false, true, 0, true, true, true},
      {"a user toolbar hidden", 33302, false, false, false, false, false, false, 0, true, false, true},
      {"no such user toolbar", 33303, false, false, false, false, false, true, 0, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    CommandContext context;
    context.simulating = c.simulating;
    context.run_active = c.run_active;
    context.mode_commands_enabled = c.mode_enabled;
    context.snap_command_active = c.snap_active;
    context.recent_file_count = c.recent;
    // The three lambdas capture the case by reference and give the same answer for any id. The row
    // alone decides the editor, toolbar-shown and toolbar-exists answers, and command_state is
    // called before the loop moves on.
    context.editor_can_do = [&](int) { return c.editor_yes; };
    context.toolbar_visible = [&](int) { return c.toolbar_shown; };
    context.toolbar_exists = [&](int) { return c.toolbar_made; };
    const CommandState s = command_state(c.id, context);
    EXPECT_EQ(s.enabled, c.enabled);
    // checked is expected true only where a toolbar is shown and, for a user toolbar id, also
    // exists.
    EXPECT_EQ(s.checked, c.checked);
  }
}

}  // namespace
}  // namespace sim
