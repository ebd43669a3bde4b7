/*
 * Turns one wind sample per tick into 1, 5 and 10 minute averages, day statistics, period rows and
 * alarms. tick() first averages the ring as it stood, then stores the new sample, checks the
 * alarms and reports through the WindTickResult what the caller has to write or send. CmdState
 * carries a period's end across ticks: 1 means rows are due, 2 that they were made, 0 that nothing
 * is pending. In the WindScreen cycle, second 0 raises it to 1 and the next tick makes the rows
 * and the day file; in the other cycle tick() neither raises it to 1 nor resets it to 0.
 */
#include "wind/wind_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/gap_fill.h"
#include "common/helpers.h"
#include "platform/vbtext.h"
#include "storage/alarm_log_file.h"

namespace tv {

namespace {


// Unit vectors of the sixteen directions: east (sine) and north (cosine)
// components, angles computed as the averaging has always computed them.
struct DirTable {
  // Index 0 is north (0, 1) and index 4 is east (1, 0), in steps of 22.5 degrees. Calm, code 16,
  // has no vector.
  std::array<double, 16> sin{}, cos{};
  DirTable() {
    for (int j = 0; j < 16; ++j) {
      const double a = j * 22.5 * kPi / 180;
      sin[size_t(j)] = std::sin(a);
      cos[size_t(j)] = std::cos(a);
    }
  }
};
// Built once, on first use, so the averaging does no trigonometry for its vectors each second.
const DirTable& dirTable() {
  static const DirTable t;
  return t;
}

// Turns a code outside 0 to 16 into calm, which keeps it a valid index for the 17 direction
// counters.
int16_t validDir(int16_t code) { return code >= 0 && code <= 16 ? code : int16_t(16); }

const std::array<QString, 17>& dirNames() {
  static const std::array<QString, 17> names = [] {
    std::array<QString, 17> n;
    for (size_t i = 0; i < 17; ++i) n[i] = tv::WindDirName(static_cast<int>(i));
    return n;
  }();
  return names;
}

// Format(p, "##0.00") & "%" without the pattern machinery: the shortest
// decimal text of the single-precision value, rounded half away from zero
// to two places. The frequency panel and the day file make 17 a second.
QString percentText(float p) {
  char buf[64];
  // The sign is dropped here and put back at the end, so that rounding works on plain digits.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(p), std::chars_format::fixed);
  if (r.ec != std::errc() || !std::isfinite(p)) return QStringLiteral("0.00%");
  const char* dot = std::find(buf, r.ptr, '.');
  // Integer digits followed by exactly two fraction digits.
  char digits[64];
  // The digits are gathered without the point, the last two being the fraction: 0.5 becomes "050"
  // and 100 becomes "10000".
  int n = 0;
  for (const char* c = buf; c < dot; ++c) digits[n++] = *c;
  const char* f = dot < r.ptr ? dot + 1 : r.ptr;
  for (int i = 0; i < 2; ++i) digits[n++] = f + i < r.ptr ? f[i] : '0';
  // The third fraction digit decides: 12.345 gives "1234" and a 5, so "1235" and 12.35%. With
  // 99.996 the carry runs through all the nines, leaving "0000", and a 1 is put in front for
  // 100.00%.
  if (f + 2 < r.ptr && f[2] >= '5') {
    int i = n - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      std::copy_backward(digits, digits + n, digits + n + 1);
      digits[0] = '1';
      ++n;
    }
  }
  int start = 0;
  while (start < n - 3 && digits[start] == '0') ++start;  // at least one integer digit
  // A negative value that rounds to zero is written without its sign.
  bool zero = true;
  for (int i = start; i < n; ++i) zero = zero && digits[i] == '0';
  char text[72];
  int k = 0;
  if (p < 0 && !zero) text[k++] = '-';
  for (int i = start; i < n - 2; ++i) text[k++] = digits[i];
  text[k++] = '.';
  text[k++] = digits[n - 2];
  text[k++] = digits[n - 1];
  text[k++] = '%';
  return QString::fromLatin1(text, k);
}

}  // namespace

// ---- settings, sources and events ----

int16_t WindSettings::normalAveTime(int minutes) {
  // The rest of the engine relies on one of these three: the value divides 60 evenly and selects
  // one of the three averages.
  return minutes == 1 || minutes == 5 || minutes == 10 ? int16_t(minutes) : int16_t(10);
}

WindSample SimulatedWindSource::sample(const DateTime& now) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  WindSample s;
  // A multiple of 0.1 m/s from 0.0 up to minute + 1.0.
  const double steps = std::floor((now.minute() * 10 + 11) * uniform(gen_));
  s.speed = static_cast<float>(steps) / 10.0f;
  // The cap keeps a draw that rounds up to 1.0 from giving 16, the calm code.
  s.dir = static_cast<int16_t>(std::min(15.0, std::floor(uniform(gen_) * 16)));
  return s;
}

// The index counts by kind, 0 and 1 instantaneous, 2 and 3 average, unlike the thresholds in the
// settings, which alternate the kinds.
QString WindAlarmEvent::type() const { return index <= 1 ? QStringLiteral("瞬間") : QStringLiteral("平均"); }
QString WindAlarmEvent::logValue() const { return Format(value, QStringLiteral("#0.0")); }
QString WindAlarmEvent::mailValue() const { return Format(value, QStringLiteral("##0.0")); }

QStringList windAlarmLogRecords(const std::vector<WindAlarmEvent>& events) {
  QStringList records;
  records.reserve(static_cast<qsizetype>(events.size()));
  for (const WindAlarmEvent& e : events) records << alarmLogRecord(e.date, e.time, e.logValue(), e.type(), e.level, 2);
  return records;
}

QString WindAlarmEvent::mailLine() const {
  return type() + QString::number(level) + QStringLiteral("次警報  ") + mailValue() + QStringLiteral("m/s  ") +
         date.format(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("  ") + time + QStringLiteral("\r\n");
}

// The day file, its date and the mail's date and time are not reset, so they mean something only
// while their due flag is set.
void WindTickResult::clear() {
  rows.clear();
  records.clear();
  alarmLog.clear();
  mailLines.clear();
  alarm = {};
  dayFileDue = false;
  dayCleared = false;
  mailSendDue = false;
  averagesDone = false;
  averageGraphDue = false;
}

// ---- directions ----

int16_t WindEngine::WindDirCalc(double x, double y) { return static_cast<int16_t>(tv::WindDirCalc(x, y)); }

QString WindEngine::WindDirName(int code) {
  if (code < 0 || code > 16) return {};
  return dirNames()[size_t(code)];
}

int16_t WindEngine::WindDirNo(const QString& name) { return static_cast<int16_t>(tv::WindDirNo(name)); }

// ---- set-up ----

WindEngine::WindEngine(const WindSettings& settings, WindCycle cycle) : cycle_(cycle) {
  set_ = settings;
  set_.AveTime = WindSettings::normalAveTime(settings.AveTime);
  // Maps 1, 5 and 10 minutes to 0, 1 and 2, since 0.2 rounds to 0. This is the index into CurAve,
  // CurDir and the day slots.
  aveIdx_ = CInt(set_.AveTime / 5.0);
  AnemoBufInit();
}

// Keeps the averaging time of the running engine, because aveIdx_ and the slots already filed
// depend on it.
void WindEngine::setSettings(const WindSettings& settings) {
  const int16_t aveTime = set_.AveTime;
  set_ = settings;
  set_.AveTime = aveTime;
}

void WindEngine::AnemoBufInit() {
  RingSpeedBuf.fill(0.0f);
  RingDirBuf.fill(kCalm);
  RingPos = 0;
  // Minus one marks a place without a sample; PeakGraphAdd looks for it to recognise its first
  // call.
  PeakGraphSpeed.fill(-1.0f);
  PeakGraphDir.fill(kCalm);
  for (auto& k : DayAve) k.fill(0.0f);
  for (auto& k : DayDir) k.fill(kCalm);
  CurAve.fill(0.0f);
  CurDir.fill(kCalm);
  PeakSpeed = 0.0f;
  PeakDir = kCalm;
  PeriodPeak = 0.0f;
  PeakScroll = false;
  AveScroll = false;
  AnemoDataCnt = 0;
  CmdState = 0;
  AnemoAlarmState.fill(0);
  AlarmLatch.fill(0.0f);
  LastAlarmText.clear();
  AnemoDayClear();
}

void WindEngine::AnemoDayClear() {
  HindoCnt.fill(0);
  SampleCnt = 0;
  DayMaxSpeed = 0.0f;
  DayMaxTime = QStringLiteral("00:00:00");
  DayMaxDir = WindDirName(kCalm);
}

// The sample count is rebuilt as the sum of the restored counts, so the percentages carry on from
// the file's figures. A maximum speed that is no number counts as 0.0.
void WindEngine::restoreDay(const WindDayFile& day) {
  AnemoDayClear();
  for (int i = 0; i < std::min(day.countLines, 17); ++i) {
    HindoCnt[size_t(i)] = day.counts[size_t(i)];
    SampleCnt += day.counts[size_t(i)];
  }
  if (day.hasMax) {
    DayMaxTime = day.maxTime;
    DayMaxSpeed = toSingle(day.maxSpeed).value_or(0.0f);
    DayMaxDir = day.maxDirection;
  }
}

// Minute 60 is allowed, as the rows write a full hour: hour 23, minute 60 gives midnight of the
// next day.
void WindEngine::setLastRecord(const DateTime& date, int hour, int minute) {
  lastEnd_ = date.datePart().addSecs(int64_t(hour) * 3600 + int64_t(minute) * 60);
  hasLast_ = true;
}

// Rounds the start down to the averaging grid. With 10 minutes, a start at 10:07 sets the last end
// to 10:00, so the first row ends at 10:10.
void WindEngine::startRowsAt(const DateTime& start) {
  const int64_t step = int64_t(AveTime()) * 60;
  const DateTime end = DateTime::fromSecs(start.secs() - start.secs() % step);
  setLastRecord(end.datePart(), end.hour(), end.minute());
}

// Slots count from 1; a kind or slot out of range is ignored.
void WindEngine::setDaySlot(int kind, int slot, float average, int16_t dir) {
  if (kind < 0 || kind > 2 || slot < 1 || slot > kSlots) return;
  DayAve[size_t(kind)][size_t(slot - 1)] = average;
  DayDir[size_t(kind)][size_t(slot - 1)] = validDir(dir);
}

// ---- the tick ----

void WindEngine::tick(const DateTime& now, const WindSample& sample, WindTickResult& out) {
  out.clear();
  const int second = now.second();
  const int minute = now.minute();
  const int hour = now.hour();
  // Stamp stops following the clock from second 0 to 49. Work done just after a period's end thus
  // still carries the ended minute, and at 00:00:01 the day file gets the date of the day that
  // closed.
  if (second >= 50 || Stamp.secs() == 0) Stamp = now;

  const bool own = cycle_ == WindCycle::WindScreen;

  // The sample, and all three averages over the ring as it stood before it.
  PeakSpeed = sample.speed;
  PeakDir = validDir(sample.dir);
  AnemoAveCalc(true);
  // This cycle files its slots at once, from the averages just calculated; the WindScreen cycle
  // does so further down, after the sample is stored.
  if (!own && second == 0) DaySlotSet(hour, minute);
  // An equal speed does not replace the maximum, so the time shown is that of its first
  // occurrence.
  if (DayMaxSpeed < PeakSpeed) {
    DayMaxSpeed = PeakSpeed;
    DayMaxDir = WindDirName(PeakDir);
    DayMaxTime = now.format(QStringLiteral("HH:mm:ss"));
  }
  // Must come before PeakGraphAdd: the rows take the ended period's peak and reset it, and this
  // sample then counts toward the next period.
  if (CmdState == 1) PeriodRows(now, out);
  if (second == 1) {
    AnemoDataCnt = hour * 60 + minute;
    out.averageGraphDue = true;
  }

  PeakGraphAdd(second);
  RingSpeedBuf[size_t(RingPos)] = PeakSpeed;
  RingDirBuf[size_t(RingPos)] = PeakDir;
  RingPos = static_cast<int16_t>(RingPos + 1 >= kRing ? 0 : RingPos + 1);
  ++HindoCnt[size_t(PeakDir)];
  ++SampleCnt;

  AnemoAlarmChk(now, out);

  // Recalculates the averages with the new sample included, except the one of the set averaging
  // time. That one is left for the rows, which the next tick makes.
  if (own && second == 0) {
    AnemoAveCalc(false);
    DaySlotSet(hour, minute);
    out.averagesDone = true;
    if (minute % set_.AveTime == 0) CmdState = 1;
  }

  // Comes after the check, so an alarm raised by this sample is shown in the same tick.
  out.alarm = AnemoAlarmDisp();

  if (own && CmdState == 2) {
    dayFileDue(hour, minute, out);
    CmdState = 0;
  }

  // Stamp still holds the minute before, so the mail of 10:05:00 is stamped 10:04 if the clock ran
  // through.
  if (own && second == 0 && set_.mailOn) {
    out.mailSendDue = true;
    out.mailDate = Stamp.datePart();
    out.mailTime = Stamp.format(QStringLiteral("HH:mm"));
  }
}

// Finishes a pending period outside the tick, with no new sample. The averages are taken again
// because the ring has moved on since they were made. It does nothing unless CmdState is 1.
void WindEngine::closeEndedPeriod(const DateTime& now, WindTickResult& out) {
  out.clear();
  if (CmdState != 1) return;
  AnemoAveCalc(true);
  PeriodRows(now, out);
  if (cycle_ == WindCycle::WindScreen) {
    dayFileDue(now.hour(), now.minute(), out);
    CmdState = 0;
  }
}

void WindEngine::dayFileDue(int hour, int minute, WindTickResult& out) {
  out.dayFileDue = true;
  out.dayFileDate = Stamp.datePart();
  // The file must be made before the midnight clearing below, or it would hold an empty day.
  out.dayFile = dayFile();
  if (hour == 0 && minute == 0) {
    AnemoDayClear();
    out.dayCleared = true;
  }
}

// Until the first second 0 the samples sit at the place of their second; from then on each one
// enters at place 59 and the rest move left. A first call at second 20 sets places 0 to 20 to zero
// and calm, then puts the sample at 20. The period's peak is kept here too.
void WindEngine::PeakGraphAdd(int second) {
  auto shift = [this] {
    std::copy(PeakGraphSpeed.begin() + 1, PeakGraphSpeed.end(), PeakGraphSpeed.begin());
    std::copy(PeakGraphDir.begin() + 1, PeakGraphDir.end(), PeakGraphDir.begin());
    PeakGraphSpeed[59] = PeakSpeed;
    PeakGraphDir[59] = PeakDir;
  };
  if (PeakScroll) {
    shift();
  } else if (second == 0) {
    shift();
    PeakScroll = true;
  } else {
    if (PeakGraphSpeed[0] == -1.0f)
      for (int i = 0; i <= second; ++i) {
        PeakGraphSpeed[size_t(i)] = 0.0f;
        PeakGraphDir[size_t(i)] = kCalm;
      }
    PeakGraphSpeed[size_t(second)] = PeakSpeed;
    PeakGraphDir[size_t(second)] = PeakDir;
  }
  if (PeakSpeed > PeriodPeak) PeriodPeak = PeakSpeed;
}

void WindEngine::AnemoAveCalc(bool all) {
  const int pos = RingPos;
  // RingPos is the oldest place and the next to be overwritten, so a window reaches back from it
  // and wraps past the ring's start.
  const int s1 = pos - 60 < 0 ? pos - 60 + kRing : pos - 60;
  const int s5 = pos - 300 < 0 ? pos - 300 + kRing : pos - 300;
  float sum1 = 0.0f, sum5 = 0.0f, sum10 = 0.0f;
  int32_t cnt[3][17] = {};
  // A window that does not wrap is one stretch before pos; a wrapped one is the ring's tail plus
  // its head.
  auto in1 = [&](int k) { return s1 < pos ? (s1 <= k && k < pos) : (k >= s1 || k < pos); };
  auto in5 = [&](int k) { return s5 < pos ? (s5 <= k && k < pos) : (k >= s5 || k < pos); };
  // One pass in position order serves the three windows. The window edges
  // cut the ring into at most five runs, each inside or outside the same
  // windows throughout; the sums still add in position order.
  std::array<int, 5> edges = {0, pos, s1, s5, kRing};
  std::sort(edges.begin(), edges.end());
  const float* speed = RingSpeedBuf.data();
  const int16_t* dir = RingDirBuf.data();
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int a = edges[e], b = edges[e + 1];
    // Edges coincide at some positions, such as pos 0 or pos 60, and leave an empty run.
    if (a == b) continue;
    if (in1(a)) {  // the last minute lies inside the last five
      for (int k = a; k < b; ++k) {
        const float v = speed[k];
        const int d = dir[k];
        sum1 += v;
        sum5 += v;
        sum10 += v;
        ++cnt[0][d];
        ++cnt[1][d];
        ++cnt[2][d];
      }
    } else if (in5(a)) {
      for (int k = a; k < b; ++k) {
        const float v = speed[k];
        const int d = dir[k];
        sum5 += v;
        sum10 += v;
        ++cnt[1][d];
        ++cnt[2][d];
      }
    } else {
      for (int k = a; k < b; ++k) {
        sum10 += speed[k];
        ++cnt[2][dir[k]];
      }
    }
  }
  const int skipMinutes = all ? 0 : set_.AveTime;
  // Index 3 matches no average, so nothing is skipped when all are wanted.
  const int skipIdx = all ? 3 : aveIdx_;
  // The divisors are fixed, so places not yet filled count as 0.0: after 30 seconds of steady 10
  // m/s the one-minute average is 5.0.
  if (skipMinutes != 1) CurAve[0] = sum1 / 60.0f;
  if (skipMinutes != 5) CurAve[1] = sum5 / 300.0f;
  if (skipMinutes != 10) CurAve[2] = sum10 / 600.0f;
  const DirTable& t = dirTable();
  for (int i = 0; i < 3; ++i) {
    if (i == skipIdx) continue;
    if (CurAve[size_t(i)] == 0.0f) {
      CurDir[size_t(i)] = kCalm;
      continue;
    }
    // Seconds per direction, not speeds, weigh the vector; calm is left out.
    double s = 0, c = 0;
    for (int j = 0; j < 16; ++j) {
      s += cnt[i][j] * t.sin[size_t(j)];
      c += cnt[i][j] * t.cos[size_t(j)];
    }
    CurDir[size_t(i)] = WindDirCalc(s, c);
  }
}

// Files the averages except that of the set averaging time, which PeriodRowAdd files. At 13:25 the
// five-minute slot is 5 + 13 * 12 = 161 and the one-minute slot 25 + 780 = 805. Midnight counts as
// hour 24, giving slots 288, 144 and 1440.
void WindEngine::DaySlotSet(int hour, int minute) {
  // Midnight files the last slots of the day that ended.
  const int h = hour == 0 && minute == 0 ? 24 : hour;
  auto file = [this](int kind, int slot) {
    if (slot < 1 || slot > kSlots) return;
    AnemoDataCnt = slot;
    DayAve[size_t(kind)][size_t(slot - 1)] = CurAve[size_t(kind)];
    DayDir[size_t(kind)][size_t(slot - 1)] = CurDir[size_t(kind)];
  };
  if (minute % 5 == 0 && set_.AveTime != 5) file(1, minute / 5 + h * 12);
  if (minute % 10 == 0 && set_.AveTime != 10) file(2, minute / 10 + h * 6);
  if (set_.AveTime != 1) file(0, minute + h * 60);
  if (minute == 0) AveScroll = true;
}

void WindEngine::PeriodRows(const DateTime& now, WindTickResult& out) {
  const int64_t step = int64_t(set_.AveTime) * 60;
  const DateTime clockMinute = now.datePart().addSecs(int64_t(now.hour()) * 3600 + int64_t(now.minute()) * 60);
  // Without an earlier row, the last end is set one period back, so that just the period now
  // ending is due.
  if (!hasLast_) lastEnd_ = clockMinute.addSecs(-step);
  hasLast_ = true;
  // One row per whole period that began at or after the last row's end (on
  // the averaging time's grid: a file whose averaging time was changed ends
  // off it), up to the clock; none when the last row lies at or after the
  // clock. After a long gap no more than the last 366 days (the one
  // gap-fill rule).
  const GapFill rows = planGapFillAfter(lastEnd_.secs(), clockMinute.secs(), step);
  for (int64_t k = 1; k <= rows.count; ++k) {
    const DateTime end = DateTime::fromSecs(rows.first + k * step);
    // The row is named by its last minute plus one, which keeps it on the day and hour it belongs
    // to: a period ending at 11:00 becomes hour 10, minute 60, and one ending at midnight hour 23,
    // minute 60 of the old day.
    const DateTime lastMinute = end.addSecs(-60);
    PeriodRowAdd(lastMinute.datePart(), lastMinute.hour(), lastMinute.minute() + 1, out);
    lastEnd_ = end;
  }
  // Set even when no row was due, so the WindScreen cycle still goes on to its day file.
  CmdState = 2;
}

void WindEngine::PeriodRowAdd(const DateTime& date, int hour, int minute, WindTickResult& out) {
  const int aveTime = set_.AveTime;
  const float ave = CurAve[size_t(aveIdx_)];
  const int16_t dir = CurDir[size_t(aveIdx_)];
  out.rows.push_back({date, int16_t(hour), int16_t(minute), int16_t(aveTime), PeriodPeak, ave, dir});
  if (set_.recordsOn)
    out.records.push_back(WindRecord::fromPeriodEnd(date, hour, minute, aveTime, PeriodPeak, ave, WindDirName(dir)));
  PeriodPeak = 0.0f;
  // For 10 minutes, hour 10 and minute 60 give 6 + 6 * 10 = 66, the slot that ends at 11:00.
  int slot = minute / aveTime + (60 / aveTime) * hour;
  if (slot == 0) slot = kSlots / aveTime;  // the period ending at midnight
  AnemoDataCnt = slot;
  setDaySlot(aveIdx_, slot, ave, dir);
}

// ---- alarms ----

void WindEngine::AnemoAlarmChk(const DateTime& now, WindTickResult& out) {
  // The thresholds are ordered by level (0 and 1 level 1, 2 and 3 level 2), but latches and states
  // by kind (0 and 1 instantaneous, 2 and 3 average). The calls below translate between the two
  // orders.
  const auto& a = set_.AnemoAlarm;
  kindCheck(PeakSpeed, a[0], a[2], 0, 1, now, out);
  kindCheck(CurAve[size_t(aveIdx_)], a[1], a[3], 2, 3, now, out);
}

// The latch holds the highest speed since the level was entered, and only a higher one makes a new
// event. With thresholds 10 and 15, the speeds 11, 12, 11.5, 16, 12 raise level 1 twice, nothing,
// level 2, then level 1 again, as the change of level cleared its latch. Below 10 both latches
// clear. A threshold of 0 switches its level off.
void WindEngine::kindCheck(float v, float t1, float t2, int l1, int l2, const DateTime& now, WindTickResult& out) {
  auto raise = [&](int on, int off, int level) {
    if (AlarmLatch[size_t(on)] != 0.0f && AlarmLatch[size_t(on)] >= v) return;  // no new peak
    newPeak(on, level, v, now, out);
    AlarmLatch[size_t(on)] = v;
    AlarmLatch[size_t(off)] = 0.0f;
    // A new peak returns an acknowledged alarm to state 1, so it is displayed again.
    AnemoAlarmState[size_t(on)] = 1;
    AnemoAlarmState[size_t(off)] = 0;
  };
  if (t2 > 0 && v >= t2) {
    raise(l2, l1, 2);
  } else if (t1 > 0 && v >= t1) {
    raise(l1, l2, 1);
  } else {
    AlarmLatch[size_t(l1)] = AlarmLatch[size_t(l2)] = 0.0f;
    AnemoAlarmState[size_t(l1)] = AnemoAlarmState[size_t(l2)] = 0;
  }
}

void WindEngine::newPeak(int index, int level, float v, const DateTime& now, WindTickResult& out) {
  // Only the event is left out when log and mail are both off; latches and states still follow the
  // speed.
  if (!set_.alarmLogOn && !set_.mailOn) return;
  // The clock's day and its time of day in the standard text ("9:05:07").
  WindAlarmEvent e{int16_t(index), int16_t(level), v, now.datePart(), now.timePart().standardText()};
  if (set_.alarmLogOn) out.alarmLog.push_back(e);
  if (set_.mailOn) out.mailLines.push_back(std::move(e));
}

QString WindEngine::AnemoAlarmMsg(int index, int level, float value) {
  return (index <= 1 ? QStringLiteral("瞬間 ") : QStringLiteral("平均 ")) +
         (level == 1 ? QStringLiteral("1次 ") : QStringLiteral("2次 ")) + Format(value, QStringLiteral("#0.0 m/s")) +
         QStringLiteral("\r\n");
}

// State 1 is newly raised, 3 displayed, 2 acknowledged and 0 off. Each kind contributes at most
// one line, level 2 before level 1. Acknowledged alarms are passed over, so the text shrinks and
// counts as changed.
WindAlarmDisplay WindEngine::AnemoAlarmDisp() {
  WindAlarmDisplay d;
  for (int kind = 0; kind < 2; ++kind) {
    const size_t l1 = size_t(kind * 2), l2 = l1 + 1;
    size_t shown;
    int level;
    if (AnemoAlarmState[l2] == 1 || AnemoAlarmState[l2] == 3) {
      shown = l2;
      level = 2;
    } else if (AnemoAlarmState[l1] == 1 || AnemoAlarmState[l1] == 3) {
      shown = l1;
      level = 1;
    } else {
      continue;
    }
    ++d.count;
    d.top = static_cast<int16_t>(std::max<int>(d.top, level));
    d.text += AnemoAlarmMsg(int(shown), level, AlarmLatch[shown]);
    if (AnemoAlarmState[shown] == 1) AnemoAlarmState[shown] = 3;
  }
  d.changed = d.text != LastAlarmText;
  if (d.changed) LastAlarmText = d.text;
  return d;
}

// Only displayed alarms can be acknowledged; one still in state 1 stays until it has been shown.
void WindEngine::acknowledgeAlarms() {
  for (size_t i = 0; i < 4; ++i)
    if (AnemoAlarmState[i] == 3) AnemoAlarmState[i] = 2;
}

// ---- displays ----

QString WindEngine::hindoText(int i) const {
  if (i < 0 || i > 16 || SampleCnt <= 0) return QStringLiteral("0.00%");
  // The division is done in double, as whole numbers would cut the share to 0: 1 of 3 samples
  // gives 33.33%.
  return percentText(static_cast<float>(double(HindoCnt[size_t(i)]) / SampleCnt * 100));
}

WindDayFile WindEngine::dayFile() const {
  WindDayFile day;
  for (int i = 0; i < 17; ++i) {
    day.names[size_t(i)] = WindDirName(i);
    day.shares[size_t(i)] = hindoText(i);
    day.counts[size_t(i)] = HindoCnt[size_t(i)];
  }
  day.maxTime = DayMaxTime;
  day.maxSpeed = Format(DayMaxSpeed, QStringLiteral("#0.0"));
  day.maxDirection = DayMaxDir;
  day.countLines = 17;
  day.hasMax = true;
  return day;
}

// Returns the index into the thresholds, which is also the colour's index. Level 2 is tried first,
// because a speed that reaches it usually passes level 1 as well. A speed equal to the threshold
// counts as reached.
int WindEngine::alarmColorIndex(float speed, int kind) const {
  if (kind < 0 || kind > 1) return -1;
  const auto& a = set_.AnemoAlarm;
  if (a[size_t(kind + 2)] > 0 && speed >= a[size_t(kind + 2)]) return kind + 2;
  if (a[size_t(kind)] > 0 && speed >= a[size_t(kind)]) return kind;
  return -1;
}

}  // namespace tv
