#pragma once
// The rain logger download without its window: the two record kinds and
// their decoded lines, the lists a download fills, the generator that makes
// the records of a range, the receive handler that takes them from the line,
// and the conversion of the decoded fields into hourly graph rows.
//
// Record kinds:
//   1 time stamp  "yymmdd hhnnss"   one tip of the gauge (0.5 mm)
//   2 hour        "yymmddhh 000.0"  the hour's rain
// Decoded lines: "yy/mm/dd hh:nn:ss" (kind 1), "yy/mm/dd hh:00 000.0" (kind 2).
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/rain_graph_link.h"
#include "link/link.h"
#include "platform/datetime.h"

namespace tv {

class SerialPort;

enum RainLogKind : int16_t {
  RainLogNone = 0,
  RainStampRecord = 1,
  RainHourRecord = 2,
};

// The most records one download keeps (the lists' indexes are 16-bit).
constexpr int kRainLogMaxRecords = 32735;
// Lines a list shows at once; the newest line stays in view.
constexpr int kRainLogVisibleLines = 26;

// Decodes one record by 'kind' into its line; the five fields (year, month,
// day, hour, value) are appended to 'fields' when given. A lone carriage
// return comes back unchanged and adds no fields. A date or time that does
// not exist leaves its part of the line empty; the fields are stored anyway.
QString LogDataDecode(const QString& record, int16_t kind, std::array<QStringList, 5>* fields);

// The lists of one download. They remember the kind they were filled with:
// the conversion and the line editor follow it, never a later choice of kind.
struct RainLogLists {
  int16_t kind = RainLogNone;
  QStringList lstData;                 // the records as they arrived
  QStringList lstDate;                 // their decoded lines
  std::array<QStringList, 5> lstDammy; // year, month, day, hour, value

  int count() const { return static_cast<int>(lstData.size()); }
  bool hasRecords() const { return !lstDammy[1].isEmpty() && !lstDammy[1].front().isEmpty(); }
  // Empties every list for a download of 'newKind'.
  void clear(int16_t newKind);
  // Appends a record and its decoding.
  void add(const QString& record);
  // The line editor's OK on line i: a text replaces the line and its fields
  // (year 1-2, month 4-5, day 7-8, hour 10-11, value 16 to the end), an
  // empty text removes them. lstData keeps the record as it arrived. False
  // when i names no line (nothing changes).
  bool editLine(int i, const QString& text);
  // Longest line the editor accepts for these lists.
  int editLength() const { return kind == RainHourRecord ? 20 : 17; }
};

// Makes the records of a range from a random source: every second (kind 1,
// a stamp when Int(r * 200) = 77) or every hour (kind 2, Int(r * 101) / 2 mm)
// from 'first' 00:00:00 to 'last' 23:59:59, but no further than the end of
// the last hour that has ended at 'clock' (the program clock when the
// download is made): a logger holds no record of an hour that has not
// ended. That holds for the stamps too, as the conversion sums each hour's
// stamps into its row. A range wholly after it makes no record. Driven in
// bounded steps so the caller can hand control back between them.
class RainLogGenerator {
 public:
  enum Outcome { Running, RangeDone, TooMany };
  // Uniform in [0, 1); the program's random source unless a test sets one.
  std::function<double()> random;

  void start(const DateTime& first, const DateTime& last, int16_t kind, const DateTime& clock);
  // Visits at most 'maxSteps' instants, appending the records made.
  Outcome run(RainLogLists& lists, int64_t maxSteps);
  bool running() const { return running_; }
  void stop() { running_ = false; }

 private:
  int64_t t_ = 0, end_ = 0, step_ = 1;
  int16_t kind_ = RainLogNone;
  bool running_ = false;
};

// Outcome of a receive tick (shared by the rain and wind handlers).
enum class ReceiveOutcome { None, Complete, Timeout, TooMany };

// The rain download's serial receive handler: records end with ",", the
// last reply with a carriage return; each one is answered with ACK. A
// handler opens its port itself and closes it when it ends; the owner
// calls tick() every 100 ms.
class RainLogReceiver {
 public:
  static constexpr int kIdleLimit = 100;   // silent ticks before the time-out
  explicit RainLogReceiver(std::shared_ptr<SerialPort> port) : port_(std::move(port)) {}
  ~RainLogReceiver();
  // Opens the port (only one this handler may keep to itself), empties the
  // buffer and the idle count. False when the port could not be had.
  bool start();
  ReceiveOutcome tick(RainLogLists& lists);
  // Closes the port when this handler opened it.
  void end();
  bool active() const { return opened_; }
  int IdleCnt() const { return idle_; }

 private:
  std::shared_ptr<SerialPort> port_;
  link::Framer framer_;
  int idle_ = 0;
  bool opened_ = false;
};

// The conversion of a download's fields into hourly graph rows: one row per
// hour of each calendar month from hour 0 of day 1 of the first record's
// month; the last month ends at the hour of its last record.
struct RainLogConversion {
  bool ok = false;
  int failIndex = -1;                 // the record the conversion stopped at
  std::vector<LoggerRainRow> rows;
};
RainLogConversion LogDataConvert(const RainLogLists& lists);

}  // namespace tv
