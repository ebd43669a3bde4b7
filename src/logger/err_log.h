#pragma once
// The error-log collection: the logger's error log ("E") collected on the
// rain port, each record decoded into its date, time and event text, saved
// as an error-log file and read back from one. Plain logic; the window
// (logger_windows.h) shows the rows and forwards its menu items here.
//
// Error-log file: code page 932, CR LF; the line "ｴﾗｰﾛｸﾞ", then one line
// per record: date,time,event text.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "logger/maintenance_exchange.h"

namespace tv {

// Event text of an error-log code; "" for a code not in the table.
QString ErrLogMsg(int i);

// One record as the window lists it.
struct ErrLogRow {
  QString data;    // the received text with its "," ("" for a row read from a file)
  QString date;    // yyyy/mm/dd
  QString time;    // hh:nn
  QString event;   // event text
  QString dateTime() const { return date + QLatin1Char(' ') + time; }
  friend bool operator==(const ErrLogRow&, const ErrLogRow&) = default;
};

// Decodes one received record (yymmdd hhnn code). A field that does not
// decode leaves its part empty.
ErrLogRow ErrLogDecode(const QByteArray& text);

// "hh:nn" from the hour and minute at the 1-based position 'start' (only
// those four characters are read); "" when they are not a time of day.
QString ShortTimeText(const QByteArray& text, int start);

class ErrLogCollection {
 public:
  static QString title() { return QStringLiteral("ｴﾗｰﾛｸﾞﾃﾞｰﾀ収集"); }

  const QList<ErrLogRow>& rows() const { return rows_; }
  // True from the command until the stop.
  bool Flag() const { return exchange_.active(); }
  // The save-as item: on after a completed collection or a file read.
  bool saveEnabled() const { return saveEnabled_; }
  QString caption() const { return caption_; }

  // Start and stop (the File items and the toolbar's collection key).
  void mnuFileLog_Click();
  void mnuFileLogStop_Click();
  // The receive tick (every 100 ms while a collection runs).
  void tick();
  // Writes the log as an error-log file; false after the message.
  bool ErrLogWrite(const QString& file);
  // Replaces the rows by a file's; false after the message (the rows read
  // until the failure stay).
  bool ErrLogRead(const QString& file);

  // The window follows these.
  std::function<void()> onReset;             // every row removed
  std::function<void(int row)> onRowAdded;   // rows()[row] is new
  std::function<void()> onState;             // caption, running, save-as changed
  // Called once per written or read row (the progress bar and the event
  // loop): maximum set with 'begin', then steps.
  std::function<void(qint64 maximum)> onProgressBegin;
  std::function<void(qint64 value)> onProgress;
  std::function<void()> onProgressEnd;

 private:
  void add(const ErrLogRow& row);
  void clear();
  void ended(link::LinkEnd why);
  MaintenanceExchange exchange_;
  QList<ErrLogRow> rows_;
  bool saveEnabled_ = false;
  bool wired_ = false;
  QString caption_ = title();
};

}  // namespace tv
