/*
 * Hands the wind limit and number formats to the shared threshold routine; the style and the list
 * are each built once, on first use.
 */
#include "wind/wind_setting_rules.h"

#include "common/threshold_text.h"

namespace tv::windset {

std::optional<QString> thresholdText(const QString& typed) {
  static const ThresholdStyle style{QStringLiteral("0.0"), kThresholdMax, QStringLiteral("#0.0")};
  return tv::thresholdText(typed, style);
}

const QStringList& aveTimeTexts() {
  static const QStringList texts{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10")};
  return texts;
}

}  // namespace tv::windset
