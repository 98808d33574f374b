// The shared bars: a recent-file list per settings section, user toolbars under another
// program's ids, and the user toolbars of a main window kept across window lives.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <map>
#include <string>
#include <vector>

#include "platform/bars/menu_bar_texts.h"
#include "platform/bars/recent_files.h"
#include "platform/bars/user_toolbar_window.h"
#include "platform/bars/user_toolbars.h"

namespace plat::bars {
namespace {

// Every test here writes its settings under a temporary directory that lives as long as the
// fixture.
class BarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Points native user-scope QSettings at that directory, so the lists and bars the tests store
    // stay there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  }
  QTemporaryDir dir_;
};

TEST_F(BarsTest, RecentFilesGoToTheTopOnceAndTheOldestFallsOff) {
  const struct {
    const char* caption;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> listed;
  } kCases[] = {
      {"newest first", {"/a.kpf", "/b.kpf"}, {}, {"/b.kpf", "/a.kpf"}},
      {"a path added again moves to the top", {"/a.kpf", "/b.kpf", "/a.kpf"}, {}, {"/a.kpf", "/b.kpf"}},
      {"four kept", {"/1", "/2", "/3", "/4", "/5"}, {}, {"/5", "/4", "/3", "/2"}},
      {"an empty path is not listed", {"/1", ""}, {}, {"/1"}},
      {"removing closes the gap", {"/1", "/2", "/3"}, {"/2"}, {"/3", "/1"}},
      {"removing what is not listed changes nothing", {"/1"}, {"/9"}, {"/1"}},
  };
  // Each case counts up its own second name (P1, P2, ...) so the entries of an earlier case cannot
  // show up in a later one.
  int section = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    const std::string program = "P" + std::to_string(++section);
    // A limit of four: in the "four kept" case five are added and the first, /1, is the one that
    // drops off.
    RecentFileList list("Ostrel", program, 4);
    for (const auto& p : c.added) list.add(p);
    for (const auto& p : c.removed) list.remove(p);
    // A second list built with the same names reads back what the first one stored, so this checks
    // what was saved, not only what one object holds in memory.
    EXPECT_EQ(RecentFileList("Ostrel", program, 4).files(), c.listed);
    // Another program's section is its own.
    EXPECT_TRUE(RecentFileList("Tovik", program, 4).files().empty());
  }
  // Index 1 is shown as "&2": the menu number is one more than the index, and the path, CJK
  // included, follows unchanged.
  EXPECT_EQ(recent_file_menu_text(1, "/shop/件.kpf"), "&2 /shop/件.kpf");
}

TEST_F(BarsTest, UserToolbarsFollowTheProgramsIds) {
  // As the checks below show, the first value is the id the first added bar gets and the second is
  // the button a new bar starts with; 32775 is in this list and is accepted, while 32790 is only
  // in the other setup's list and is refused.
  const UserToolbarSetup kloma{33001, 33000, {57600, 32775}};
  const UserToolbarSetup rund{33301, 33400, {32790}};
  UserToolbars bars;
  EXPECT_EQ(add_user_toolbar(kloma, bars), 33001);
  EXPECT_EQ(bars.bars.front().buttons, std::vector<int>{33000});
  EXPECT_EQ(bars.bars.front().name, "User ToolBar 1");
  EXPECT_TRUE(add_toolbar_button(kloma, bars, 33001, 32775));
  EXPECT_FALSE(add_toolbar_button(kloma, bars, 33001, 32790));  // a command of the other program
  const std::string text = user_toolbars_text(bars);
  // Writing the bars as text and parsing them with the same setup gives back equal bars.
  EXPECT_EQ(parse_user_toolbars(kloma, text), bars);
  // The other program's ids read nothing of it.
  EXPECT_TRUE(parse_user_toolbars(rund, text).bars.empty());
}

TEST_F(BarsTest, UserToolbarsOfAWindowAreMadeRemovedAndKept) {
  const UserToolbarSetup setup{33001, 33000, {57600, 32775}};
  const BarStateKeys keys{"Ostrel", "BarsWindow", "Raz/BarState", "Raz/UserToolbars"};
  UserToolbars bars;
  const int id = add_user_toolbar(setup, bars, "Mine");
  // Command 0 comes out as a separator, which is the 0 in the shown list below.
  add_toolbar_button(setup, bars, id, 0);
  add_toolbar_button(setup, bars, id, 32775);
  std::map<int, QAction*> actions;
  int changes = 0;
  {
    QMainWindow window;
    // The factory makes one action per command, owned by the window, and keeps the command in its
    // data so the bar's actions can be read back as ids.
    UserToolbarWindow user(window, setup, [&](int cmd) {
      QAction*& a = actions[cmd];
      if (!a) a = new QAction(QString::number(cmd), &window);
      a->setData(cmd);
      return a;
    }, [&] { ++changes; });
    user.apply(bars);
    QToolBar* bar = user.toolbar(id);
    ASSERT_NE(bar, nullptr);
    std::vector<int> shown;
    for (QAction* a : bar->actions()) shown.push_back(a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(shown, (std::vector<int>{33000, 0, 32775}));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Mine"));
    EXPECT_GT(changes, 0);
    user.save(keys);
    // Applying an empty set takes the toolbar off the window and empties the list of bars.
    user.apply({});
    EXPECT_EQ(user.toolbar(id), nullptr);
    EXPECT_TRUE(user.bars().bars.empty());
    // The window deletes the actions it owns when the scope ends, so the map must not keep
    // pointers to them.
    actions.clear();
  }
  // A new window restores from the keys saved before the bars were removed, so the bars must have
  // come from the stored settings.
  QMainWindow again;
  UserToolbarWindow restored(again, setup, [&](int cmd) {
    auto* a = new QAction(QString::number(cmd), &again);
    a->setData(cmd);
    return a;
  }, {});
  restored.restore(keys);
  EXPECT_EQ(restored.bars(), bars);
  EXPECT_NE(restored.toolbar(id), nullptr);
}

TEST_F(BarsTest, MenuBarReadsBackTitlesAndItems) {
  QMenuBar bar;
  QMenu* file = bar.addMenu(QStringLiteral("檔案(&F)"));
  file->addAction(QStringLiteral("開啟舊檔(&O)..."));
  file->addSeparator();
  file->addAction(QStringLiteral("結束(&X)"));
  // A plain action on the bar has no menu and must not count as a title.
  bar.addAction(QStringLiteral("不是選單"));
  QMenu* help = bar.addMenu(QStringLiteral("說明(&H)"));
  help->addAction(QStringLiteral("關於(&A)..."));

  EXPECT_EQ(menu_bar_titles(bar), (std::vector<std::string>{"檔案(&F)", "說明(&H)"}));
  // The separator reads as an empty text.
  EXPECT_EQ(menu_bar_popup_texts(bar, "檔案(&F)"),
            (std::vector<std::string>{"開啟舊檔(&O)...", "", "結束(&X)"}));
  EXPECT_EQ(menu_bar_popups(bar, "說明(&H)"), std::vector<QMenu*>{help});
  // A title is matched whole, with its mark; a plain action of the bar is no popup.
  EXPECT_TRUE(menu_bar_popup_texts(bar, "檔案").empty());
  EXPECT_TRUE(menu_bar_popups(bar, "不是選單").empty());
}

}  // namespace
}  // namespace plat::bars
