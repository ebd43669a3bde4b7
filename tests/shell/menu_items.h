#pragma once
// The menu tests write a list of menu items as one text, the names apart by
// spaces.
#include <QString>
#include <QStringList>

namespace tvtest {

// The item names of 's' ("mnuFileOpen mnuFileSave ...").
inline QStringList itemNames(const char* s) { return QString::fromUtf8(s).split(u' ', Qt::SkipEmptyParts); }

}  // namespace tvtest
