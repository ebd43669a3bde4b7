#pragma once
// File choosers of the program, by filter kind ("csv", "log", ...). Each
// remembers the last folder and name. "" means cancelled.
#include <QString>

namespace tv {

QString FileOpenDlg(const QString& kind);

}  // namespace tv
