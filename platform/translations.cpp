// Loading Qt's translations for the suite's locale.
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace plat {

bool load_qt_translations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  const QLocale locale(QString::fromLatin1(kSuiteLocale));
  QLocale::setDefault(locale);
  // One translator per application object, owned by it: a later application (tests make one per
  // binary, the programs one per run) loads its own.
  static QPointer<QTranslator> installed;
  if (installed && installed->parent() == app) return true;
  auto* translator = new QTranslator(app);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

}  // namespace plat
