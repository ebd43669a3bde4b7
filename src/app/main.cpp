/*
 * Sets up the Qt application, its translation and font, runs the four installers, then enters the
 * event loop only if tv::Main returns true; otherwise the process ends with code 0.
 */
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/main_window.h"
#include "app/msgbox.h"
#include "app/startup.h"
#include "rain/alarm_notify.h"
#include "rain/rain_dialogs.h"
#include "rain/rain_observation.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvelo"));
  QApplication::setOrganizationName(QStringLiteral("Tarvelo"));
  // Qt does not own an installed translator, so it must live until exec returns.
  QTranslator qtJa;
  if (qtJa.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtJa);
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPointSizeF(9);
  QApplication::setFont(font);
  tv::installMessageBox();
  tv::installAlarmNotification();
  tv::installRainSettingsDialogs();
  tv::installRainScreen();
  if (!tv::Main()) return 0;
  return app.exec();
}
