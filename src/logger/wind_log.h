#pragma once
// The wind logger download without its window: the period record
// (AnemoLogRecord, 26 digits), the record grid a download fills, the
// generator that makes one record per averaging period of a range, the
// receive handler that takes them from the line, the grid's rows read back
// for a graph, and the grid written as a wind data file.
//
//   0704010910200123004503 0000
//   yymmddhhnnEEppppaaaadd nnnn   (start, end minute, peak, average,
//                                  direction code, NG count)
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/list_grid.h"
#include "common/wind_graph_link.h"
#include "link/link.h"
#include "logger/rain_log.h"
#include "platform/datetime.h"

namespace tv {

class SerialPort;

// The record grid of a download: set up for the mode (maintenance mode
// adds the NG count column), rows decoded one after the other.
class AnemoLogGrid {
 public:
  static constexpr int kInitialRows = 24;   // the title row and 23 empty rows
  static constexpr int kVisibleRows = 23;

  ListGrid msfList;
  int GridWidth = 0;        // twips, as msfListInit last set it
  int widthTwips = 0;       // the grid's width now (wider once it scrolls)

  // Clears the grid and sets it up; the next record goes to row 1.
  void msfListInit(bool maintenance);
  // Decodes a record into the next row (a lone carriage return is ignored);
  // the grid grows by one row once its first rows are used. Each cell is
  // made on its own: a part that does not convert leaves its cell empty.
  void AnemoDataDecode(const QString& record, bool maintenance);
  // Rows holding a record.
  int recordCount() const { return next_ - 1; }
  bool hasNgColumn() const { return msfList.cols() > 7; }

 private:
  int next_ = 1;   // the decoder's own next row
};

// The cells of columns 1 to 7 for a record ("" for a part that does not
// convert; column 7 only in maintenance mode).
std::array<QString, 8> anemoRecordCells(const QString& record, bool maintenance);

// One record per averaging period: by date from 00:00 of the first day to
// the last period that starts before 23:59 of the last; by date and time
// from the first period boundary after the start to the last one not later
// than the end. Either way no further than the last period that has ended
// at 'clock' (the program clock when the download is made): a logger holds
// no record of a period that has not ended, and a range wholly after the
// clock makes none. Exact minutes throughout.
class AnemoLogGenerator {
 public:
  enum Outcome { Running, RangeDone };
  std::function<double()> random;   // the program's random source unless set

  void start(const DateTime& from, const DateTime& to, int aveTime, bool byDateAndTime, const DateTime& clock);
  // Makes at most 'maxRecords' records into the grid.
  Outcome run(AnemoLogGrid& grid, int64_t maxRecords, bool maintenance);
  bool running() const { return running_; }
  void stop() { running_ = false; }
  // The record of period start 't' from the draws.
  static QString record(const DateTime& t, int aveTime, const std::function<double()>& draw);

 private:
  int64_t t_ = 0, end_ = 0, step_ = 600;
  int aveTime_ = 10;
  bool running_ = false;
};

// The wind download's serial receive handler: records end with ",", the
// reply with a carriage return; ACK for each. The owner ticks it every
// 100 ms; it opens and closes its own port.
class AnemoLogReceiver {
 public:
  static constexpr int kIdleLimit = 50;
  explicit AnemoLogReceiver(std::shared_ptr<SerialPort> port) : port_(std::move(port)) {}
  ~AnemoLogReceiver();
  bool start();
  ReceiveOutcome tick(AnemoLogGrid& grid, bool maintenance);
  void end();
  bool active() const { return opened_; }

 private:
  std::shared_ptr<SerialPort> port_;
  link::Framer framer_;
  int idle_ = 0;
  bool opened_ = false;
};

// The rows of the grid as a graph reads them, up to the first row without
// a date. Empty (and *failedRow set) when a row does not convert.
std::optional<std::vector<LoggerWindRow>> anemoGridRows(const ListGrid& grid, int* failedRow = nullptr);

// Writes the grid's records as a wind data file, replacing any file of
// that name (the old file stays when the write fails). The sixth field is
// the NG count text in maintenance mode when the grid has it, else 0.
// 0, or the number of the first failure (a record whose date does not
// read as a date is skipped and counts as one).
int anemoDataWrite(const ListGrid& grid, const QString& fileName, bool maintenance);

}  // namespace tv
