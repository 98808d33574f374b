// The settings store over QSettings, kept in a temporary folder.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "platform/settings_store.h"

namespace plat {
namespace {

TEST(SettingsStore, ValuesSurviveANewStoreAndFallBackWhenMissing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Both formats' user-scope files go to the temporary folder, so the test neither reads nor
  // changes real user settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  // NUL bytes at both ends and a 0xFF check that byte values come back whole and are not cut at a
  // NUL.
  const std::vector<char> blob = {'\0', '\x01', '\xFF', 'a', '\0'};
  {
    SettingsStore store("Tovik", "Rund20");
    store.set_string("Recent File List/File1", "/shop/data/中文.cnc");
    store.set_int("Settings/PreviewPages", 3);
    store.set_bytes("Bars/State", blob);
    store.set_string("Settings/Word", "abc");
    // sync writes to disk before this store is destroyed, so the next store reads what was written
    // from the files.
    store.sync();
  }
  SettingsStore again("Tovik", "Rund20");
  EXPECT_EQ(again.get_string("Recent File List/File1"), "/shop/data/中文.cnc");
  EXPECT_EQ(again.get_int("Settings/PreviewPages"), 3);
  EXPECT_EQ(again.get_bytes("Bars/State"), blob);
  EXPECT_EQ(again.get_string("Recent File List/File9", "none"), "none");
  EXPECT_EQ(again.get_int("Settings/Missing", -4), -4);
  EXPECT_EQ(again.get_int("Settings/Word", 17), 17);  // not a number: the fallback
  // A missing byte value comes back empty.
  EXPECT_TRUE(again.get_bytes("Bars/Missing").empty());

  SettingsStore other("Ostrel", "Kloma");  // another program's section sees none of it
  EXPECT_EQ(other.get_string("Recent File List/File1", "-"), "-");
}

}  // namespace
}  // namespace plat
