// Qt's own words in the suite's language: the standard buttons (OK, Cancel, Yes, No) and Qt's file,
// font, colour and print dialogs read in the Chinese the programs speak.
#pragma once

namespace plat {

// The locale of the suite's texts.
constexpr const char* kSuiteLocale = "zh_TW";

// Makes the suite's locale the application's default and loads Qt's translations for it (Debian's
// qt6-translations-l10n) into the running Qt application, once per application; every program of
// the suite calls it at start. False when Qt's translation files are not installed: Qt's dialogs
// then stay in English and everything else works as before.
bool load_qt_translations();

}  // namespace plat
