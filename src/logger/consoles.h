#pragma once
// The three command consoles: single commands to the instruments and their
// replies shown in labels. The common console ("ID", "T", buzzer on and
// off) and the rain console ("R0", "R1") use the rain port; the wind
// console ("P0", "P1", "R2", "R3") the wind port. Plain logic; the windows
// (logger_windows.h) show the labels and lists.
//
// A reply command is refused while an observation holds the instrument (any
// screen for the rain-port consoles, the wind screen for the wind console);
// a port that another window holds is refused by the opening helper. The
// labels keep their texts when an exchange times out.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "logger/maintenance_exchange.h"
#include "platform/datetime.h"

namespace tv {

// Shared by the three: the refusal while observing.
QString consoleRefusalTitle();   // "風速ｺﾏﾝﾄﾞ", also on the rain-port consoles

class CommandConsole {
 public:
  static QString title() { return QStringLiteral("共通ｺﾏﾝﾄﾞ"); }
  QString lblModel, lblSilNo, lblDate, lblTime;
  QString LastCmd;

  void cmdBeep_Click(int index);   // 0 buzzer off, 1 on: sent, the port closed at once
  void cmdModel_Click();
  void cmdTime_Click();
  void tick();
  void stop() { exchange_.stop(); }
  bool waiting() const { return exchange_.active(); }
  std::function<void()> onChanged;        // labels changed
  std::function<void(bool)> onWaiting;    // the receive timer on/off

 private:
  void send(const QByteArray& command);
  void decode(const QByteArray& reply);
  MaintenanceExchange exchange_;
};

class RainConsole {
 public:
  static QString title() { return QStringLiteral("雨量ｺﾏﾝﾄﾞ"); }
  // Label set 0 moving cumulative, 1 hourly cumulative rainfall.
  struct Labels {
    QString date, time;
    QString kyodo = QStringLiteral("0");
    QString h1 = QStringLiteral("0.0"), h24 = QStringLiteral("0.0");
    friend bool operator==(const Labels&, const Labels&) = default;
  };
  std::array<Labels, 2> labels;
  int CmdIndex = 0;

  void cmdR_Click(int index);
  void tick();
  void stop() { exchange_.stop(); }
  bool waiting() const { return exchange_.active(); }
  std::function<void()> onChanged;
  std::function<void(bool)> onWaiting;

  // Decodes one reply into a label set.
  static Labels RainCmdRecv(const QByteArray& reply);

 private:
  MaintenanceExchange exchange_;
};

class AnemoConsole {
 public:
  static QString title() { return QStringLiteral("風速ｺﾏﾝﾄﾞ"); }
  static constexpr int kCalm = 16;
  // Average panel (R2).
  QString lblDate, lblTime, lblMaxDisp = QStringLiteral("0.0"), lblAveDisp = QStringLiteral("0.0");
  QString lblAveScp = QStringLiteral("カーム"), lblAve = QStringLiteral("平均風速：");
  // Instantaneous panel (R3).
  QString lblPeakDate, lblPeakTime, lblPeakDisp = QStringLiteral("0.0"), lblPeakScp = QStringLiteral("カーム");
  // The direction image shown in each scope (0 average, 1 instantaneous).
  std::array<int, 2> ScpNo{kCalm, kCalm};
  // Peak buffer (P0, P1): the records as received, and the decoded lines.
  QStringList lstRecv, lstPeak;
  QString CmdIndex;

  // The computer's clock, for the instantaneous reading's stamp.
  std::function<DateTime()> computerNow = [] { return DateTime::now(); };

  void cmdP_Click(int index);   // 0: 30 s, 1: 60 s
  void cmdR_Click(int index);   // 2: period average, 3: instantaneous
  void tick();
  void stop() { exchange_.stop(); }
  bool waiting() const { return exchange_.active(); }
  std::function<void()> onChanged;
  std::function<void(bool)> onWaiting;   // also: the four buttons disabled while on

 private:
  void command(char letter, int index);
  void decode(const QByteArray& text);
  MaintenanceExchange exchange_;
};

}  // namespace tv
