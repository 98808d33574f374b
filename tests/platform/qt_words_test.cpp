// Qt's own words in the suite's language, the font dialog's upright first choice, and the settings
// folder every test binary runs on instead of the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qt_text.h"
#include "platform/translations.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_home.h"

namespace {

namespace fs = std::filesystem;

std::string s(const QString& text) { return text.toStdString(); }

TEST(QtWordsTest, StandardButtonsReadInTheSuitesChinese) {
  ASSERT_TRUE(plat::load_qt_translations()) << "Qt's translations (qt6-translations-l10n) are missing";
  EXPECT_EQ(QLocale().name(), "zh_TW");
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(s(box.button(QDialogButtonBox::Ok)->text()), "確定");
  EXPECT_EQ(s(box.button(QDialogButtonBox::Cancel)->text()), "取消");
  EXPECT_EQ(s(box.button(QDialogButtonBox::Yes)->text()), "是(&Y)");
  EXPECT_EQ(s(box.button(QDialogButtonBox::No)->text()), "否(&N)");
  // A second call in the same application loads nothing twice.
  EXPECT_TRUE(plat::load_qt_translations());
  EXPECT_EQ(s(box.button(QDialogButtonBox::Ok)->text()), "確定");
}

// The font dialog opens on the face asked for, upright, for every family that has an upright and a
// slanted style; left to itself it preselected an oblique one.
TEST(QtWordsTest, FontDialogOpensOnAnUprightStyle) {
  int families_tried = 0;
  for (const QString& family : QFontDatabase::families()) {
    if (families_tried == 6) break;  // a few make the point; each dialog lists every family
    bool upright = false, slanted = false;
    for (const QString& style : QFontDatabase::styles(family))
      (plat::qt_text::style_slants(family, style) ? slanted : upright) = true;
    if (!upright || !slanted) continue;
    SCOPED_TRACE(s(family));
    ++families_tried;
    QFontDialog dialog(plat::qt_text::font_for_font_dialog(family, 12, 400, false));
    const QFont chosen = dialog.currentFont();
    EXPECT_FALSE(chosen.italic()) << s(chosen.styleName());
    EXPECT_FALSE(plat::qt_text::style_slants(chosen.family(), chosen.styleName())) << s(chosen.styleName());
    QFontDialog slanted_dialog(plat::qt_text::font_for_font_dialog(family, 12, 400, true));
    EXPECT_TRUE(plat::qt_text::style_slants(slanted_dialog.currentFont().family(), slanted_dialog.currentFont().styleName()));
  }
  EXPECT_GT(families_tried, 0) << "no family with an upright and a slanted style to try";
}

// HOME and XDG_CONFIG_HOME of the test binary are its own temporary folders: Qt's settings and the
// file dialog's recent places are written there, and the user's own settings file stays as it was.
TEST(QtWordsTest, TestsWriteSettingsOnlyIntoTheirOwnFolder) {
  const std::string config = test_support::test_config_folder();
  ASSERT_FALSE(config.empty());
  EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), config);
  EXPECT_EQ(std::getenv("HOME"), test_support::test_home_folder());
  EXPECT_NE(config, test_support::user_config_folder());
  // Where Qt keeps settings by default, as the environment says (other tests point it elsewhere).
  const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  EXPECT_TRUE(s(location).starts_with(config)) << s(location);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, location);

  const fs::path user_file = fs::path(test_support::user_config_folder()) / "QtProject.conf";
  std::error_code ec;
  const bool user_file_before = fs::exists(user_file, ec);
  const auto user_time_before = user_file_before ? fs::last_write_time(user_file, ec) : fs::file_time_type{};

  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("qt_words_"));
  {
    QFileDialog dialog(nullptr, QString(), QString::fromStdString(dir.path()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    dialog.exec();
  }
  {
    QSettings suite(QStringLiteral("Ostrel"), QStringLiteral("KLoma"));
    suite.setValue(QStringLiteral("probe"), 1);
    suite.sync();
    EXPECT_TRUE(s(suite.fileName()).starts_with(config)) << s(suite.fileName());
  }
  EXPECT_TRUE(fs::exists(fs::path(config) / "QtProject.conf")) << "the file dialog kept its places here";
  EXPECT_EQ(fs::exists(user_file, ec), user_file_before);
  if (user_file_before) {
    EXPECT_EQ(fs::last_write_time(user_file, ec), user_time_before);
  }
}

}  // namespace
