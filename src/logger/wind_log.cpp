/*
 * Makes or receives wind records and decodes them into grid rows, then reads those rows back as
 * graph rows or file lines. Generator and receiver both hand each record to AnemoDataDecode(), so
 * the fixed character positions in record() and anemoRecordCells() have to agree. The grid's cell
 * texts are the only store: anemoGridRows() and anemoDataWrite() work from them and not from the
 * raw records. msfListInit() has to come before the first record, as it sets the columns and the
 * row that is filled next.
 */
#include "logger/wind_log.h"

#include <QRandomGenerator>
#include <algorithm>

#include "common/helpers.h"
#include "link/port_helpers.h"
#include "platform/commport.h"
#include "platform/textfile.h"
#include "platform/vbtext.h"

namespace tv {

namespace {

const QString kFormatMente = QStringLiteral(">|^受信ﾃﾞｰﾀ|^年月日|^時刻|>最大風速|>平均風速|^平均風向|>NGｶｳﾝﾄ");
const QString kFormatPlain = QStringLiteral(">|^受信ﾃﾞｰﾀ|^年月日|^時刻|>最大風速|>平均風速|^平均風向|");

// Reads 'len' digits at the 1-based position 'pos'. Text that ends early or holds a sign, a blank
// or another character gives no value instead of part of one.
std::optional<int> digitsAt(const QString& text, int pos, int len) {
  const QString part = text.mid(pos - 1, len);
  if (part.size() != len) return std::nullopt;
  int v = 0;
  for (QChar c : part) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

}  // namespace

// ---------------------------------------------------------------- grid

void AnemoLogGrid::msfListInit(bool maintenance) {
  msfList.clear();
  msfList.setRows(kInitialRows);
  msfList.setCols(8);
  msfList.setFormatString(maintenance ? kFormatMente : kFormatPlain);
  msfList.setCols(maintenance ? 8 : 7);
  GridWidth = maintenance ? 9075 : 8110;
  widthTwips = GridWidth;
  msfList.widthTwips = GridWidth;
  msfList.colWidthsTwips = {600, 2520, 1200, 840, 960, 960, 960};
  if (maintenance) msfList.colWidthsTwips.push_back(960);
  msfList.titleHeightTwips = 300;
  // The first 23 data rows (15 pixels each) fill the window's 5550-twip
  // grid under its heading without a scroll bar: the grid widens for one
  // only once rows are added.
  msfList.rowHeightTwips = 225;
  msfList.setTopRow(1);
  next_ = 1;
}

// Each field is checked by itself, and a bad one leaves just its own cell empty.
// "24050109001001230087050000" is 2024-05-01 from 09:00 to minute 10, peak 0123 shown as 12.3,
// average 0087 shown as 8.7, direction 05 and a last count of 0, which is decoded in maintenance
// mode.
std::array<QString, 8> anemoRecordCells(const QString& record, bool maintenance) {
  std::array<QString, 8> c;
  c[1] = record;
  c[2] = DateStrConv(record);
  const QString start = TimeStrConv(record, 7, 2);
  const auto end = digitsAt(record, 11, 2);
  if (!start.isEmpty() && end && *end < 60) c[3] = start + QLatin1Char('-') + record.mid(10, 2);
  if (const auto peak = digitsAt(record, 13, 4)) c[4] = Format(*peak / 10.0, QStringLiteral("#0.0"));
  if (const auto ave = digitsAt(record, 17, 4)) c[5] = Format(*ave / 10.0, QStringLiteral("#0.0"));
  if (const auto dir = digitsAt(record, 21, 2)) c[6] = WindDirName(*dir);
  if (maintenance)
    if (const auto ng = digitsAt(record, 23, 4)) c[7] = Format(*ng, QStringLiteral("###0"));
  return c;
}

void AnemoLogGrid::AnemoDataDecode(const QString& record, bool maintenance) {
  if (record == QLatin1String("\r")) return;
  if (next_ >= msfList.rows()) {
    // The grid grows by one row; the newest row stays in view.
    if (next_ + 1 > msfList.rows()) msfList.reserveRows(std::max(next_ * 2, kInitialRows));
    msfList.setRows(next_ + 1);
    widthTwips = GridWidth + 240;
    msfList.widthTwips = widthTwips;
    msfList.setTopRow(std::max(1, msfList.rows() - kVisibleRows));
  }
  const int row = next_++;
  // Maintenance mode can be switched on after the grid was set up with 7 columns; the last field
  // is decoded only if its column exists.
  const std::array<QString, 8> cells = anemoRecordCells(record, maintenance && hasNgColumn());
  msfList.setText(row, 0, QString::number(row));
  for (int c = 1; c < std::min(8, msfList.cols()); ++c) msfList.setText(row, c, cells[static_cast<size_t>(c)]);
}

// ---------------------------------------------------------------- generator

QString AnemoLogGenerator::record(const DateTime& t, int aveTime, const std::function<double()>& draw) {
  // The end is a minute without its hour: a 10-minute period from 09:50 ends at 00.
  int ee = t.minute() + aveTime;
  if (ee >= 60) ee -= 60;
  QString r = t.format(QStringLiteral("yyMMddHHmm")) + QStringLiteral("%1").arg(ee, 2, 10, QLatin1Char('0'));
  // The peak is in tenths and grows with the end minute: 30 gives the factor 4 and at most 400,
  // shown as 40.0. Minute 59 gives the factor 6 and at most 600, which fits the four digits.
  const int peak = static_cast<int>(Int(draw() * 101)) * (ee / 10 + 1);
  // A zero peak uses one draw, other records three in a fixed order, so a source with a set
  // sequence repeats the same records.
  if (peak == 0) return r + QStringLiteral("00000000160000");
  const double r1 = draw();
  const double r2 = draw();
  const int average = static_cast<int>(Int(peak * r1));
  const int dir = static_cast<int>(Int(r2 * 16));
  return r + QStringLiteral("%1%2%3").arg(peak, 4, 10, QLatin1Char('0')).arg(average, 4, 10, QLatin1Char('0'))
                 .arg(dir, 2, 10, QLatin1Char('0')) + QStringLiteral("0000");
}

// Take 10-minute periods. By date and time, a start at 09:00 or 09:05 gives 09:10 as the first
// period; by date, the last one starts at 23:50. With the clock at 12:34 the limit is 12:24, so
// the last record covers 12:20 to 12:30.
void AnemoLogGenerator::start(const DateTime& from, const DateTime& to, int aveTime, bool byDateAndTime,
                              const DateTime& clock) {
  // A period of zero or less becomes 10 minutes: a zero step would divide by zero below and never
  // advance run().
  aveTime_ = aveTime > 0 ? aveTime : 10;
  step_ = int64_t(aveTime_) * 60;
  if (byDateAndTime) {
    // The first period boundary after the start (a start on one moves on).
    t_ = (from.secs() / step_ + 1) * step_;
    end_ = to.secs();
  } else {
    t_ = from.datePart().secs();
    end_ = to.datePart().secs() + 23 * 3600 + 59 * 60;
  }
  // The last period starts a period before the clock at the latest.
  end_ = std::min(end_, clock.secs() - step_);
  running_ = true;
}

AnemoLogGenerator::Outcome AnemoLogGenerator::run(AnemoLogGrid& grid, int64_t maxRecords, bool maintenance) {
  if (!running_) return RangeDone;
  const std::function<double()> draw =
      random ? random : std::function<double()>([] { return QRandomGenerator::global()->generateDouble(); });
  for (int64_t n = 0; n < maxRecords && t_ <= end_; ++n) {
    grid.AnemoDataDecode(record(DateTime::fromSecs(t_), aveTime_, draw), maintenance);
    t_ += step_;
  }
  // Tested after the loop, so a range used up by the last allowed record ends in this call, and an
  // empty range ends at once.
  if (t_ > end_) {
    running_ = false;
    return RangeDone;
  }
  return Running;
}

// ---------------------------------------------------------------- receiving

AnemoLogReceiver::~AnemoLogReceiver() { end(); }

bool AnemoLogReceiver::start() {
  framer_.clear();
  idle_ = 0;
  if (!port_) return false;
  opened_ = PortOpenEx(*port_);
  return opened_;
}

void AnemoLogReceiver::end() {
  if (opened_ && port_) PortClose(*port_);
  opened_ = false;
}

ReceiveOutcome AnemoLogReceiver::tick(AnemoLogGrid& grid, bool maintenance) {
  if (!opened_ || !port_) return ReceiveOutcome::None;
  ReceiveOutcome outcome = ReceiveOutcome::None;
  if (port_->inBufferCount() != 0) {
    framer_.append(port_->input());
    // Every frame is acknowledged, even a bare one that adds no row. The loop stops at the frame
    // marked 'line', which completes the download.
    while (framer_.hasFrame() && outcome == ReceiveOutcome::None) {
      const link::Frame f = framer_.take();
      port_->output(QByteArray(1, link::ACK));
      if (!f.bare()) grid.AnemoDataDecode(QString::fromLatin1(f.body()), maintenance);
      if (f.line) outcome = ReceiveOutcome::Complete;
      else idle_ = 0;
    }
    // An overflowed buffer ends the download as a time-out does. Bytes that complete no frame
    // leave the idle count as it is.
    if (framer_.overflowed() && outcome == ReceiveOutcome::None) outcome = ReceiveOutcome::Timeout;
  } else {
    ++idle_;
  }
  if (outcome == ReceiveOutcome::None && idle_ > kIdleLimit) outcome = ReceiveOutcome::Timeout;
  if (outcome != ReceiveOutcome::None) end();
  return outcome;
}

// ---------------------------------------------------------------- reading back and writing

std::optional<std::vector<LoggerWindRow>> anemoGridRows(const ListGrid& grid, int* failedRow) {
  std::vector<LoggerWindRow> rows;
  rows.reserve(static_cast<size_t>(std::max(grid.rows() - 1, 0)));
  // Rows come a day at a time: each date text is read once.
  QString lastText;
  std::optional<DateTime> d;
  for (int r = 1; r < grid.rows(); ++r) {
    const QString date = grid.text(r, 2);
    // The grid starts with more rows than records, so the first empty date ends the data.
    if (date.isEmpty()) break;
    const QString period = grid.text(r, 3);
    if (date != lastText) {
      lastText = date;
      d = DateTime::parse(date);
    }
    const auto h = digitsAt(period, 1, 2), m = digitsAt(period, 4, 2), e = digitsAt(period, 7, 2);
    const auto peak = toSingle(grid.text(r, 4)), ave = toSingle(grid.text(r, 5));
    // One unreadable row refuses the whole conversion; the caller gets its number through
    // failedRow and no partial rows.
    if (!d || !h || !m || !e || *h > 23 || *m > 59 || *e > 59 || !peak || !ave) {
      if (failedRow) *failedRow = r;
      return std::nullopt;
    }
    rows.push_back(LoggerWindRow{d->datePart(), static_cast<int16_t>(*h), static_cast<int16_t>(*m),
                                 static_cast<int16_t>(*e), *peak, *ave, grid.text(r, 6)});
  }
  return rows;
}

int anemoDataWrite(const ListGrid& grid, const QString& fileName, bool maintenance) {
  QStringList lines;
  lines.reserve(std::max(grid.rows() - 1, 0));
  int failure = 0;
  const bool ngColumn = maintenance && grid.cols() > 7;
  const QString comma = QStringLiteral(",");
  // Rows come a day at a time: each date text is read once.
  QString lastText, lastDate;
  for (int r = 1; r < grid.rows(); ++r) {
    if (grid.text(r, 1).isEmpty()) continue;
    const QString text = grid.text(r, 2);
    if (text.isEmpty() || text != lastText) {
      const auto d = DateTime::parse(text);
      lastText = text;
      lastDate = d ? d->format(QStringLiteral("yyyy/MM/dd")) : QString();
    }
    // A row without a readable date is left out and the rest are still written. The failure is
    // returned at the end unless the writing itself fails, whose error comes first.
    if (lastDate.isEmpty()) {
      if (failure == 0) failure = 13;
      continue;
    }
    lines.append(lastDate + comma + grid.text(r, 3) + comma + grid.text(r, 4) + comma +
                 grid.text(r, 5) + comma + grid.text(r, 6) + comma +
                 (ngColumn ? grid.text(r, 7) : QStringLiteral("0")));
  }
  const int error = writeLinesAtomic(fileName, lines);
  return error != 0 ? error : failure;
}

}  // namespace tv
