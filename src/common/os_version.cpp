/*
 * Keeps the system version as text under one settings key and parses it anew on each numeric read.
 */
#include "common/os_version.h"

#include "platform/settings_store.h"
#include "platform/vbtext.h"

namespace tv {

QString GetOsVer() { return settingsStore().read(QStringLiteral("OsVer")).value_or(QString()); }
void SaveOsVer(const QString& value) { settingsStore().write(QStringLiteral("OsVer"), value); }
double osVersionNumber() { return toDouble(GetOsVer()).value_or(0.0); }

}  // namespace tv
