/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so each sits in its
 * type's namespace.
 */
#pragma once
// Readable values in test failure messages.
#include <QString>
#include <ostream>

#include "platform/datetime.h"

// Puts the overload beside QString even where Qt is built in a namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tv {
inline void PrintTo(const DateTime& d, std::ostream* os) {
  *os << d.format(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toStdString() << " (" << d.secs() << " s)";
}
}  // namespace tv
