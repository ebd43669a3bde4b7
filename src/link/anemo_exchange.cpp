#include "link/anemo_exchange.h"

#include <algorithm>
#include <limits>

#include "link/link.h"
#include "platform/seams.h"

namespace tv::link {

void countUp(int16_t& n) {
  if (n < std::numeric_limits<int16_t>::max()) ++n;
}

void keepLine(QList<QByteArray>& buf, int32_t count, const QByteArray& text) {
  buf.resize(std::min<qsizetype>(buf.size(), count));
  buf.append(text);
}

bool keepRecord(QList<QByteArray>& buf, int32_t& count, int64_t expected, const QByteArray& text) {
  if (count >= kRecordStoreSize - 1) return false;
  keepLine(buf, count, text);
  ++count;
  return count <= expected;
}

std::optional<AnemoReading> anemoReading(const QByteArray& lastCmd, const QByteArray& reply) {
  if (lastCmd == AnemoAveCmd && reply.size() == kAnemoAveReplyLength) {
    if (const auto ave = parseAnemoAveValue(reply))
      return AnemoReading{false, tenthsToMetres(ave->average10), static_cast<int16_t>(ave->dirCode)};
  } else if (lastCmd == AnemoPeakCmd && reply.size() == kAnemoPeakReplyLength) {
    if (const auto peak = parseAnemoPeakReply(reply))
      return AnemoReading{true, tenthsToMetres(peak->speed10), static_cast<int16_t>(peak->dirCode)};
  }
  return std::nullopt;
}

void clockFromReply(const QByteArray& reply, const QString& title, bool& refusalTold) {
  const auto t = parseClockReply(reply);
  if (!t) return;
  if (!refusalTold) {
    if (!SetComputerClock(*t, title)) refusalTold = true;
    return;
  }
  QString error;
  systemSeam().setClock(*t, &error);
}

}  // namespace tv::link
