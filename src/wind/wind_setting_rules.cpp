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

QString composePortSettings(const QString& speed, const QString& parity, const QString& dataBits,
                            const QString& stopBits) {
  return speed.trimmed() + u',' + parity.left(1) + u',' + dataBits.trimmed() + u',' + stopBits.trimmed();
}

std::optional<PortFields> splitPortSettings(const QString& text) {
  const QStringList f = text.split(u',');
  if (f.size() != 4) return std::nullopt;
  PortFields p;
  p.speed = f[0].trimmed();
  const QString letter = f[1].trimmed().toLower();
  if (letter == u"e") p.parity = QStringLiteral("Even");
  else if (letter == u"o") p.parity = QStringLiteral("Odd");
  else if (letter == u"n") p.parity = QStringLiteral("None");
  p.dataBits = f[2].trimmed();
  p.stopBits = f[3].trimmed();
  return p;
}

}  // namespace tv::windset
