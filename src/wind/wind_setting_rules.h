#pragma once
// Rules of the wind settings dialogs that need no window: the text a wind
// alarm threshold box takes when it is left and the averaging times
// offered.
#include <QString>
#include <QStringList>
#include <optional>

namespace tv::windset {

// ---- alarm thresholds
// Highest threshold in m/s; a larger value is cut to it.
constexpr float kThresholdMax = 90.0f;
// The text a threshold box shows once left: the number as "#0.0", cut to
// 90; an empty box becomes "0.0" (the level is off). nullopt for text that
// is not a number (the box keeps its value).
std::optional<QString> thresholdText(const QString& typed);

// ---- averaging time
// The averaging times offered, in minutes, as list texts: "1", "5", "10".
const QStringList& aveTimeTexts();
// With 10-minute averaging the wind print interval is 10 minutes as well.
constexpr int kPrintWithTenMinutes = 10;

}  // namespace tv::windset
