/*
 * Turns colour values into Qt colours and back; system colours follow the application's current
 * palette at each call.
 */
#include "platform/colors.h"

#include <QApplication>
#include <QPalette>

namespace tv {

QColor toQColor(OleColor c) {
  // Red is the lowest byte: 0x0000FF gives QColor(255, 0, 0).
  if (!isSystemColor(c)) return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  QPalette pal = QGuiApplication::palette();
  switch (c & 0xFF) {
    case 0x05: return pal.color(QPalette::Base);          // window background
    case 0x08: return pal.color(QPalette::Text);          // window text
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x0F:                                             // button face
    default: return pal.color(QPalette::Button);
  }
}

// Alpha is dropped, and a system colour number does not come back.
OleColor fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace tv
