/*
 * Builds one line of alarm text per call and appends it to the shared AlarmMailText, which
 * AlarmMailSend later takes as a mail's body.
 */
#include "alarm/alarm_service.h"

#include "alarm/alarm_mail.h"
#include "common/app_state.h"
#include "storage/settings_vars.h"

namespace tv {

void AlarmMailAdd(const QString& value, const QString& name, int16_t level, int16_t kind, const DateTime& date,
                  const QString& time) {
  // With mail off nothing would ever send the text.
  if (vars().MailFlag[0] == 0) return;
  QString line;
  if (kind == 3) {
    line = name + QString::number(level) + QStringLiteral("次警報  ") + value + QStringLiteral("m/s  ") +
           date.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("  ") + time;
  } else {
    line = (kind == 0 ? QStringLiteral("積算") : QStringLiteral("連続")) + QString::number(level) +
           QStringLiteral("次警報  ") + name + QStringLiteral("  ") + value + QStringLiteral("mm");
  }
  // The trailing CR LF is what keepNewestMailLines counts: with 100 lines waiting, this one pushes
  // the oldest out.
  app().AlarmMailText += line + QStringLiteral("\r\n");
  keepNewestMailLines();
}

}  // namespace tv
