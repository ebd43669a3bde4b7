#pragma once
// The system version recorded once at the first start ("OsVer", major.minor
// of the kernel). Placement and menus read it: from 5 on, dialogs are 120
// twips taller and the restart items are hidden.
#include <QString>

namespace tv {

QString GetOsVer();
void SaveOsVer(const QString& value);
// OsVer read as a number (0 when empty or not a number).
double osVersionNumber();

}  // namespace tv
