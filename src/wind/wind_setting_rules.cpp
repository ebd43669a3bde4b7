#include "wind/wind_setting_rules.h"

#include "platform/vbtext.h"

namespace tv::windset {

std::optional<QString> thresholdText(const QString& typed) {
  if (typed.trimmed().isEmpty()) return QStringLiteral("0.0");
  auto v = toSingle(typed);
  if (!v) return std::nullopt;
  if (*v > kThresholdMax) *v = kThresholdMax;
  return Format(*v, QStringLiteral("#0.0"));
}

const QStringList& aveTimeTexts() {
  static const QStringList texts{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10")};
  return texts;
}

}  // namespace tv::windset
