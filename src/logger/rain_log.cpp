/*
 * Turns logger records into text lines, fields and finally hourly graph rows. Records enter
 * through RainLogLists::add(), either from the generator, which makes them for a time range, or
 * from the receiver, which reads them from a port. Each is decoded once on entry, and
 * LogDataConvert() later works from the split fields, not from the text. An edited line therefore
 * has to update its fields too.
 */
#include "logger/rain_log.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "link/port_helpers.h"
#include "platform/commport.h"
#include "platform/vbtext.h"

namespace tv {

// ---------------------------------------------------------------- decoding

QString LogDataDecode(const QString& record, int16_t kind, std::array<QStringList, 5>* fields) {
  // A lone carriage return is shown as it is and adds no fields, which leaves the field lists
  // shorter than the line list. LogDataConvert() refuses such a line.
  if (record == QLatin1String("\r")) return record;
  const QString year = record.mid(0, 2), month = record.mid(2, 2), day = record.mid(4, 2);
  QString line;
  // An impossible date leaves this part of the line empty, while the raw digits still go into the
  // fields, so the conversion can point at the record.
  if (const auto d = DateMake(year, month, day)) line = d->format(QStringLiteral("yy/MM/dd"));
  QString hour, value;
  if (kind == RainStampRecord) {
    hour = record.mid(7, 2);
    line += QLatin1Char(' ');
    if (const auto t = TimeMake(hour, record.mid(9, 2), record.mid(11, 2), 3))
      line += t->format(QStringLiteral("HH:mm:ss"));
    value = QStringLiteral("0");
  } else {
    hour = record.mid(6, 2);
    // Positions are fixed: "24070513 012.5" gives hour 13 and rest " 012.5", hence the line
    // "24/07/05 13:00 012.5" and the value "012.5". A delimiter after the 14th character is
    // ignored.
    const QString rest = record.mid(8, 6);
    line += QLatin1Char(' ') + hour + QStringLiteral(":00") + rest;
    value = rest.trimmed();
  }
  if (fields) {
    (*fields)[0].append(year);
    (*fields)[1].append(month);
    (*fields)[2].append(day);
    (*fields)[3].append(hour);
    (*fields)[4].append(value);
  }
  return line;
}

void RainLogLists::clear(int16_t newKind) {
  kind = newKind;
  lstData.clear();
  lstDate.clear();
  for (QStringList& f : lstDammy) f.clear();
}

void RainLogLists::add(const QString& record) {
  lstData.append(record);
  lstDate.append(LogDataDecode(record, kind, &lstDammy));
}

bool RainLogLists::editLine(int i, const QString& text) {
  if (i < 0 || i >= lstDate.size()) return false;
  const bool hasFields = i < lstDammy[0].size();
  // An empty text deletes the line together with its fields, which keeps the two in step.
  if (text.isEmpty()) {
    lstDate.removeAt(i);
    if (hasFields)
      for (QStringList& f : lstDammy) f.removeAt(i);
    return true;
  }
  const QString t = text.left(editLength());
  lstDate[i] = t;
  // Cuts the displayed form, not the raw record: "24/07/05 13:00 012.5" gives 24, 07, 05, 13 and
  // 012.5. For a stamp line the last part is the seconds, which does no harm because the
  // conversion does not read a stamp's value.
  const QString parts[5] = {t.mid(0, 2), t.mid(3, 2), t.mid(6, 2), t.mid(9, 2), t.mid(15)};
  for (int f = 0; f < 5; ++f) {
    if (hasFields) lstDammy[f][i] = parts[f];
    // A line that had no fields (a lone carriage return) gets them now.
    else if (i == lstDammy[f].size()) lstDammy[f].append(parts[f]);
  }
  return true;
}

// ---------------------------------------------------------------- generator

void RainLogGenerator::start(const DateTime& first, const DateTime& last, int16_t kind, const DateTime& clock) {
  kind_ = kind;
  // Stamps are tried second by second, hour records hour by hour.
  step_ = kind == RainStampRecord ? 1 : 3600;
  t_ = first.datePart().secs();
  // The last instant visited lies before the start of the clock's hour: an
  // hour record then ends at it at the latest, and so does a stamp's hour.
  const int64_t clockHour = clock.secs() / 3600 * 3600;
  // With the clock at 14:25 on the last day, the end is 13:59:59, so 13:00 is the last hour
  // record. A range wholly in the future ends before it starts, and the first run() reports
  // RangeDone without a record.
  end_ = std::min(last.datePart().secs() + 86399, clockHour - 1);
  running_ = true;
}

RainLogGenerator::Outcome RainLogGenerator::run(RainLogLists& lists, int64_t maxSteps) {
  if (!running_) return RangeDone;
  auto draw = [this]() -> double {
    return random ? random() : QRandomGenerator::global()->generateDouble();
  };
  for (int64_t n = 0; n < maxSteps; ++n) {
    if (t_ > end_) {
      running_ = false;
      return RangeDone;
    }
    const DateTime t = DateTime::fromSecs(t_);
    // Advanced before the record is made, so the skip below also moves on to the next instant.
    t_ += step_;
    const double r = draw();
    QString record;
    if (kind_ == RainStampRecord) {
      // One of 200 equally likely results passes, which averages 18 stamps per hour of 3600 steps.
      if (static_cast<int>(Int(r * 200)) != 77) continue;
      record = t.format(QStringLiteral("yyMMdd HHmmss"));
    } else {
      const double v = Int(r * 101) / 2;
      record = t.format(QStringLiteral("yyMMddHH ")) + Format(v, QStringLiteral("000.0"));
    }
    lists.add(record);
    // The record that reaches the limit is kept, and TooMany is reported even if the range ends
    // there as well.
    if (lists.count() >= kRainLogMaxRecords) {
      running_ = false;
      return TooMany;
    }
  }
  // Reports the end in the same call when the last step used up the range, sparing the caller an
  // empty extra round.
  if (t_ > end_) {
    running_ = false;
    return RangeDone;
  }
  return Running;
}

// ---------------------------------------------------------------- receiving

RainLogReceiver::~RainLogReceiver() { end(); }

bool RainLogReceiver::start() {
  framer_.clear();
  idle_ = 0;
  if (!port_) return false;
  opened_ = PortOpenEx(*port_);
  return opened_;
}

void RainLogReceiver::end() {
  // opened_ limits the close to a port this object opened and makes repeated calls harmless;
  // tick(), the window and the destructor may each call it.
  if (opened_ && port_) PortClose(*port_);
  opened_ = false;
}

ReceiveOutcome RainLogReceiver::tick(RainLogLists& lists) {
  if (!opened_ || !port_) return ReceiveOutcome::None;
  ReceiveOutcome outcome = ReceiveOutcome::None;
  if (port_->inBufferCount() != 0) {
    framer_.append(port_->input());
    while (framer_.hasFrame() && outcome == ReceiveOutcome::None) {
      const link::Frame f = framer_.take();
      port_->output(QByteArray(1, link::ACK));
      // The closing carriage return alone is no record.
      if (!(f.line && f.bare())) lists.add(QString::fromLatin1(f.text));
      if (f.line) {
        outcome = ReceiveOutcome::Complete;
      } else {
        // A finished record restarts the silence count. Bytes without a delimiter neither reset
        // nor raise it.
        idle_ = 0;
        if (lists.count() >= kRainLogMaxRecords) outcome = ReceiveOutcome::TooMany;
      }
    }
    if (framer_.overflowed() && outcome == ReceiveOutcome::None) outcome = ReceiveOutcome::Timeout;
  } else {
    ++idle_;
  }
  if (outcome == ReceiveOutcome::None && idle_ > kIdleLimit) outcome = ReceiveOutcome::Timeout;
  if (outcome != ReceiveOutcome::None) end();
  return outcome;
}

// ---------------------------------------------------------------- conversion

namespace {

std::optional<int> wholeNumber(const QString& text) {
  const auto v = toDouble(text);
  // The bound is tested before CInt, which keeps the result within 16 bits.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 30000) return std::nullopt;
  return CInt(*v);
}

int daysInMonth(int year, int month) { return QDate(2000 + year, month, 1).daysInMonth(); }

}  // namespace

RainLogConversion LogDataConvert(const RainLogLists& lists) {
  RainLogConversion out;
  const int n = static_cast<int>(lists.lstDate.size());
  // Slots are hours from the start of the month. The highest accepted one is 744, from day 31 with
  // hour 24: 30 * 24 + 24.
  std::array<float, 745> monthRain{};
  auto flush = [&](int yy, int mm, int hours) {
    for (int s = 0; s < hours; ++s)
      out.rows.push_back(LoggerRainRow{static_cast<int16_t>(2000 + yy), static_cast<int16_t>(mm),
                                       static_cast<int16_t>(s / 24 + 1), static_cast<int16_t>(s % 24),
                                       monthRain[static_cast<size_t>(s)]});
    monthRain.fill(0.0f);
  };
  int yy = 0, mm = 0, lastSlot = 0;
  for (int i = 0; i < n; ++i) {
    // Set before the checks, so an early return names the line that failed.
    out.failIndex = i;
    if (i >= lists.lstDammy[4].size()) return out;   // a record without fields
    const auto y = wholeNumber(lists.lstDammy[0][i]);
    const auto m = wholeNumber(lists.lstDammy[1][i]);
    const auto d = wholeNumber(lists.lstDammy[2][i]);
    const auto h = wholeNumber(lists.lstDammy[3][i]);
    if (!y || !m || !d || !h) return out;
    // Every record's day must exist in its month.
    if (*y < 0 || *y > 99 || !DateMake(*y, *m, *d)) return out;
    float value = 0.5f;
    if (lists.kind != RainStampRecord) {
      const auto v = toSingle(lists.lstDammy[4][i]);
      if (!v) return out;
      value = *v;
    }
    if (i == 0) {
      yy = *y;
      mm = *m;
    } else if (*y != yy || *m != mm) {
      // The month being closed keeps its own length.
      flush(yy, mm, daysInMonth(yy, mm) * 24);
    }
    const int slot = (*d - 1) * 24 + *h;
    if (slot < 0 || slot > 744) return out;
    // Stamps add up, so two in the same hour give 1.0. An hour record replaces the slot, so the
    // later of two duplicates counts.
    if (lists.kind == RainStampRecord) monthRain[static_cast<size_t>(slot)] += value;
    else monthRain[static_cast<size_t>(slot)] = value;
    yy = *y;
    mm = *m;
    lastSlot = slot;
  }
  if (n == 0) return out;
  // The last month stops at its last record: the 5th at 13:00 is slot 109 and gives 110 rows, with
  // 0 for hours without a record. This relies on the records being in time order.
  flush(yy, mm, lastSlot + 1);
  out.ok = true;
  out.failIndex = -1;
  return out;
}

}  // namespace tv
