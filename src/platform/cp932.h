#pragma once
// Code page 932 (Japanese Windows) conversion at the file boundary.
#include <QByteArray>
#include <QString>

namespace tv::cp932 {

// Bytes that do not form a character become U+FFFD; *ok (when given) is
// false then.
QString decode(const QByteArray& bytes, bool* ok = nullptr);
// Characters the code page lacks become '?'; *ok (when given) is false then.
QByteArray encode(const QString& text, bool* ok = nullptr);

}  // namespace tv::cp932
