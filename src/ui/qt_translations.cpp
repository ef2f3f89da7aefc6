/*
 * Loads one fixed Qt catalogue and installs it on the application, or logs a warning and reports
 * failure when it cannot be loaded.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace zelvox::ui {

namespace {
Q_LOGGING_CATEGORY(lcTranslations, "zelvox.translations")
}

bool installQtTranslations(QCoreApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The translator lives as long as the application object.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_pt_BR"), folder)) {
    qCWarning(lcTranslations) << "Qt's pt_BR translations not found in" << folder
                              << "(package qt6-translations-l10n); Qt's own texts stay in English";
    // Freed at once, or the unused translator would stay with the application until it ends.
    delete translator;
    return false;
  }
  // Installing does not pass ownership; the parent given at construction does.
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace zelvox::ui
