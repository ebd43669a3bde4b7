#pragma once
// The arithmetic of wind observation, one program second at a time: the
// 600-second ring of samples, the 1-, 5- and 10-minute averages with their
// vector-mean directions, the day's direction frequency and maximum, the
// day tables of the average graph, the two-level alarms on the
// instantaneous and the average speed, and the period rows and monthly
// records made at each averaging-period boundary.
//
// No window, file or clock of its own: the screen advances the program
// clock, takes a sample from its source and calls tick(); the tick returns
// what is to be done (rows to list, records to append, alarm-log records,
// mail lines, the alarm-window text, the day file to write). The wind screen
// and the combined screen each run one engine. Nothing in a tick yields, so
// a tick never runs inside another.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/datetime.h"
#include "storage/wind_files.h"

namespace tv {

// Pi as the direction angles of the engine and its graphs take it.
constexpr double kPi = 3.14159265358979;

// The settings the engine works with, copied in by the screen.
struct WindSettings {
  int16_t AveTime = 10;               // averaging minutes: 1, 5 or 10
  // Thresholds in m/s: 0 instantaneous level 1, 1 average level 1,
  // 2 instantaneous level 2, 3 average level 2; 0 or less is off.
  std::array<float, 4> AnemoAlarm{};
  bool recordsOn = true;              // AutoSave(2): monthly records
  bool alarmLogOn = true;             // AutoSave(3): wind alarm log
  bool mailOn = false;                // MailFlag(0): alarm mail

  // 1, 5 and 10 are kept; anything else reads as 10.
  static int16_t normalAveTime(int minutes);
};

// One second's sample: speed in m/s (0.1 steps) and direction code
// (0 north .. 15 north-north-west clockwise, 16 calm).
struct WindSample {
  float speed = 0.0f;
  int16_t dir = 16;
};

// Where the samples come from. The simulated source of this edition draws
// random values; tests give their own.
class WindSource {
 public:
  virtual ~WindSource() = default;
  // The sample of the second 'now' of the program clock.
  virtual WindSample sample(const DateTime& now) = 0;
};

// Random speeds (a multiple of 0.1 m/s from 0.0 up to minute + 1.0) and
// random directions (never calm).
class SimulatedWindSource : public WindSource {
 public:
  explicit SimulatedWindSource(uint32_t seed = std::random_device{}()) : gen_(seed) {}
  WindSample sample(const DateTime& now) override;

 private:
  std::mt19937 gen_;
};

// A row of the period list: the period of 'interval' minutes that ends at
// hour:minute of 'date' (minute 60 is the full hour after 'hour').
struct WindPeriodRow {
  DateTime date;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t interval = 10;
  float peak = 0.0f;
  float average = 0.0f;
  int16_t dir = 16;
};

// A wind alarm that reached a new peak: kind "瞬間" or "平均", level 1 or 2.
struct WindAlarmEvent {
  int16_t index = 0;        // alarm-state entry: 0/1 instantaneous, 2/3 average
  int16_t level = 1;
  float value = 0.0f;
  DateTime date;            // the program clock's day
  QString time;             // the clock's time of day ("9:05:07")
  QString type() const;     // "瞬間" or "平均"
  // The alarm-log record's value, "#0.0".
  QString logValue() const;
  // The mail line's value, "##0.0".
  QString mailValue() const;
  // The mail line: "瞬間2次警報  12.3m/s  2007/04/30  9:05:07" + CR LF.
  QString mailLine() const;
};
// The alarm-log records of events, in order.
QStringList windAlarmLogRecords(const std::vector<WindAlarmEvent>& events);

// The lines this source shows in the alarm window.
struct WindAlarmDisplay {
  QString text;             // "瞬間 2次 12.3 m/s" + CR LF per active kind; "" when none
  int16_t count = 0;        // lines in text
  int16_t top = 0;          // highest level shown, 0 when none
  bool changed = false;     // text differs from the last passed on
};

// What one tick asks of the screen.
struct WindTickResult {
  std::vector<WindPeriodRow> rows;       // period rows to list
  std::vector<WindRecord> records;       // monthly records to append (records on)
  std::vector<WindAlarmEvent> alarmLog;  // alarm-log records to write (alarm log on)
  std::vector<WindAlarmEvent> mailLines; // mail lines to queue (mail on)
  WindAlarmDisplay alarm;
  bool dayFileDue = false;               // write 'dayFile' as the file of 'dayFileDate'
  DateTime dayFileDate;
  WindDayFile dayFile;
  bool dayCleared = false;               // the day's frequency and maximum restarted
  bool mailSendDue = false;              // second 0 with mail on: send what is queued
  DateTime mailDate;                     // the send's date and "HH:mm"
  QString mailTime;
  bool averagesDone = false;             // second 0: the averages were recomputed
  bool averageGraphDue = false;          // second 1: redraw the average graph

  void clear();
};

// Whose second the engine runs. The wind screen's: at second 0 the
// averages are recomputed with the second's sample and the day tables
// filed after it; the engine itself asks for the period rows, writes the
// day file and sends the mail. The combined screen's: at second 0 the day
// tables are filed before the sample is stored, from the averages of the
// ring as it stood, with no second averaging; the screen asks for the rows
// (collectPeriods), writes the day file (dayFileDue) and sends the mail
// with its rain minute.
enum class WindCycle { WindScreen, Combined };

class WindEngine {
 public:
  static constexpr int kRing = 600;
  static constexpr int kSlots = 1440;
  static constexpr int16_t kCalm = 16;

  explicit WindEngine(const WindSettings& settings = {}, WindCycle cycle = WindCycle::WindScreen);
  WindCycle cycle() const { return cycle_; }

  // New settings (from the options and alarm dialogs); AveTime is fixed for
  // the life of a screen and kept as it was given first.
  void setSettings(const WindSettings& settings);
  const WindSettings& settings() const { return set_; }
  int16_t AveTime() const { return set_.AveTime; }
  int16_t AveIdx() const { return aveIdx_; }

  // ---- one program second ----
  // 'now' is the program clock after this second's step.
  void tick(const DateTime& now, const WindSample& sample, WindTickResult& out);
  void tick(const DateTime& now, WindSource& source, WindTickResult& out) { tick(now, source.sample(now), out); }

  // ---- state set up by the screen's start-up ----
  // The load state: empty ring (speed 0, calm), empty graph buffer and day
  // tables, a new day, alarms clear.
  void AnemoBufInit();
  // The day's frequency and maximum restored from today's day file; a
  // short file gives what it holds and leaves the rest cleared.
  void restoreDay(const WindDayFile& day);
  // The end of the last period row (hour 24 with minute 0 is midnight).
  void setLastRecord(const DateTime& date, int hour, int minute);
  // No stored period to go on from (none yet, or a file not continued): the
  // rows start with the period that runs at 'start', none made up before it.
  void startRowsAt(const DateTime& start);
  DateTime lastRecordEnd() const { return lastEnd_; }
  // The clock's date and time stamped on the day file and the mail.
  void setStamp(const DateTime& now) { Stamp = now; }
  // One period row made by the start-up (calm rows of the gap fill and
  // restored averages): the day table entry of its slot.
  void setDaySlot(int kind, int slot, float average, int16_t dir);

  // ---- pieces of the tick, public for the combined screen and tests ----
  // Recomputes the averages and directions from the ring; 'all' false
  // leaves the configured period's average and direction as they were.
  void AnemoAveCalc(bool all);
  // Files the two other periods' averages at second 0 of hour:minute.
  void DaySlotSet(int hour, int minute);
  // Checks both alarm kinds against the current values at the program
  // clock's 'now'.
  void AnemoAlarmChk(const DateTime& now, WindTickResult& out);
  // The alarm window's lines; raised entries become shown.
  WindAlarmDisplay AnemoAlarmDisp();
  // The alarm window acknowledged: every shown entry becomes acknowledged.
  void acknowledgeAlarms();
  // A new day: frequency, day maximum and sample count cleared.
  void AnemoDayClear();
  // The period rows from the last row up to the clock's minute 'now'.
  void collectPeriods(const DateTime& now, WindTickResult& out) { PeriodRows(now, out); }
  // A screen that closes in the second that ended a period (CmdState 1,
  // its rows due with the next second): the rows made now, as the next
  // second makes them before its sample, from the ring as it stands; the
  // wind screen's day file goes with them. 'now' is the closing second.
  void closeEndedPeriod(const DateTime& now, WindTickResult& out);
  // One period row of the configured period ending at hour:minute (minute
  // 60 is the full hour) from PeriodPeak and the configured average.
  void PeriodRowAdd(const DateTime& date, int hour, int minute, WindTickResult& out);
  // The day file of the stamp's day is due; at 00:00 the day restarts.
  void dayFileDue(int hour, int minute, WindTickResult& out);

  // ---- values for the displays ----
  // Percentage text of code i ("12.34%"; "0.00%" before the first second).
  QString hindoText(int i) const;
  // The day file as it stands.
  WindDayFile dayFile() const;
  // AnemoColor index for a value (kind 0 instantaneous, 1 average): the
  // level-2 entry when its threshold is on and reached, else the level-1
  // entry, else -1 (white).
  int alarmColorIndex(float speed, int kind) const;
  // "瞬間 2次 12.3 m/s" + CR LF.
  static QString AnemoAlarmMsg(int index, int level, float value);

  // Direction of a vector sum (x east, y north); calm for (0, 0).
  static int16_t WindDirCalc(double x, double y);
  // "北" .. "北北西", "カーム"; "" outside 0..16.
  static QString WindDirName(int code);
  // The code of a name; 0 for any other text.
  static int16_t WindDirNo(const QString& name);

  // ---- state (names as the screens know them) ----
  float PeakSpeed = 0.0f;                     // this second's speed
  int16_t PeakDir = kCalm;                    // this second's direction
  std::array<float, kRing> RingSpeedBuf{};    // last 600 seconds
  std::array<int16_t, kRing> RingDirBuf{};
  int16_t RingPos = 0;                        // next position to write
  std::array<float, 4> CurAve{};              // 1, 5, 10 minutes (index 3 unused)
  std::array<int16_t, 4> CurDir{};
  std::array<int32_t, 17> HindoCnt{};         // the day's seconds per code
  int32_t SampleCnt = 0;                      // the day's counted seconds
  float DayMaxSpeed = 0.0f;                   // day maximum and when and where
  QString DayMaxTime;                         // "HH:MM:SS"
  QString DayMaxDir;                          // direction name
  float PeriodPeak = 0.0f;                    // highest speed since the last record
  std::array<float, 60> PeakGraphSpeed{};     // instantaneous graph, -1 ends the data
  std::array<int16_t, 60> PeakGraphDir{};
  bool PeakScroll = false;                    // graph shows the last 60 seconds
  bool AveScroll = false;                     // a full hour of 1-minute averages
  // Day tables by kind (0 one-minute, 1 five-minute, 2 ten-minute) and
  // slot - 1; empty slots hold speed 0 and calm.
  std::array<std::array<float, kSlots>, 3> DayAve{};
  std::array<std::array<int16_t, kSlots>, 3> DayDir{};
  int32_t AnemoDataCnt = 0;                   // the slot last filed / minute of the day
  int16_t CmdState = 0;                       // 0 idle, 1 period ended, 2 rows made
  DateTime Stamp;                             // last stamped second (50..59)
  std::array<int16_t, 5> AnemoAlarmState{};   // 0 clear, 1 raised, 3 shown, 2 acknowledged
  std::array<float, 4> AlarmLatch{};          // value that last raised each entry
  QString LastAlarmText;

 private:
  void PeakGraphAdd(int second);
  void PeriodRows(const DateTime& now, WindTickResult& out);
  void kindCheck(float v, float t1, float t2, int l1, int l2, const DateTime& now, WindTickResult& out);
  void newPeak(int index, int level, float v, const DateTime& now, WindTickResult& out);

  WindSettings set_;
  WindCycle cycle_ = WindCycle::WindScreen;
  int16_t aveIdx_ = 2;
  DateTime lastEnd_;                          // end of the last period row
  bool hasLast_ = false;                      // lastEnd_ was set
};

}  // namespace tv
