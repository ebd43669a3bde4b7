/*
 * Collects error records over the rain port into rows, and writes those rows to a comma-separated
 * file or loads them back. Received and loaded records both pass through add(), which tells the
 * window the index of the new row. A collection empties the rows, opens the port and starts the
 * exchange; tick() carries it on, and ended() restores the caption and, after a complete run,
 * allows saving.
 */
#include "logger/err_log.h"

#include "common/app_state.h"
#include "common/helpers.h"
#include "common/msgbox.h"
#include "platform/textfile.h"
#include "storage/file_messages.h"

namespace tv {

namespace {
const QString kHeadLine = QStringLiteral("ｴﾗｰﾛｸﾞ");
}  // namespace

QString ErrLogMsg(int i) {
  switch (i) {
    case 1: return QStringLiteral("充電ON(通常充電)");
    case 2: return QStringLiteral("充電ON(一定時間経過)");
    case 3: return QStringLiteral("充電ON(AC100V ON)");
    case 4: return QStringLiteral("充電OFF(過充電)");
    case 5: return QStringLiteral("充電OFF(一定時間経過)");
    case 6: return QStringLiteral("充電OFF(AC100V OFF)");
    case 7: return QStringLiteral("充電OFF(バッテリ未接続)");
    case 8: return QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ");
    case 9: return QStringLiteral("紙無し");
    default: return {};
  }
}

QString ShortTimeText(const QByteArray& text, int start) {
  // Hour and minute only: the characters after them (an error code, an
  // address, an intensity) are no seconds.
  const QString hhnn = QString::fromLatin1(link::mid(text, start, 4));
  // A text that ends too early yields no time. Otherwise "00" stands in for the seconds, so "1234"
  // is converted as "123400" and comes out as "12:34".
  if (hhnn.size() < 4) return {};
  return TimeStrConv(hhnn + QStringLiteral("00"), 1, 2);
}

// Reads fixed positions: date 1-6, time 7-10, code 11-12. From "240115123408" come the time
// "12:34" and code 8; a code that is not numeric or not in the table leaves the event empty.
ErrLogRow ErrLogDecode(const QByteArray& text) {
  ErrLogRow r;
  r.data = QString::fromLatin1(text);
  r.date = DateStrConv(QString::fromLatin1(text.left(6)));
  r.time = ShortTimeText(text, 7);
  const QByteArray code = link::mid(text, 11, 2).trimmed();
  bool ok = false;
  const int n = code.toInt(&ok);
  r.event = ok ? ErrLogMsg(n) : QString();
  return r;
}

void ErrLogCollection::clear() {
  rows_.clear();
  if (onReset) onReset();
}

void ErrLogCollection::add(const ErrLogRow& row) {
  rows_.append(row);
  if (onRowAdded) onRowAdded(static_cast<int>(rows_.size() - 1));
}

void ErrLogCollection::mnuFileLog_Click() {
  if (exchange_.active()) return;
  clear();
  AppState& a = app();
  if (!a.RainComm || !MaintenancePortOpen(*a.RainComm, a.AnemoComm.get())) return;
  if (!wired_) {
    wired_ = true;
    exchange_.onText = [this](const QByteArray& text, bool last) {
      // The bare CR that ends a reply is no record.
      if (last && text.isEmpty()) return;
      add(ErrLogDecode(text));
    };
    exchange_.onEnd = [this](link::LinkEnd why) { ended(why); };
  }
  caption_ = QStringLiteral("通信中.....");
  exchange_.start(*a.RainComm, link::ErrLogCmd, MaintenanceExchange::Mode::Collection);
  if (onState) onState();
}

void ErrLogCollection::mnuFileLogStop_Click() { exchange_.stop(); }

void ErrLogCollection::ended(link::LinkEnd why) {
  // The caption goes back before the message box opens, so the window does not look busy behind
  // it. An end that is neither complete nor a timeout shows no message.
  caption_ = title();
  if (onState) onState();
  if (why == link::LinkEnd::Complete) {
    MsgDisp(QStringLiteral("ｴﾗｰﾛｸﾞの吸い上げが終了しました。"), MsgBtnOK, caption_);
    saveEnabled_ = true;
    if (onState) onState();
  } else if (why == link::LinkEnd::Timeout) {
    MsgDisp(QStringLiteral("通信ﾀｲﾑｱｳﾄ発生! 吸い上げを中止します。"), MsgIconStop, caption_);
  }
}

void ErrLogCollection::tick() { exchange_.tick(); }

bool ErrLogCollection::ErrLogWrite(const QString& file) {
  QStringList lines{kHeadLine};
  if (onProgressBegin) onProgressBegin(rows_.size());
  qint64 n = 0;
  for (const ErrLogRow& r : rows_) {
    // Only memory is filled here; the file is written in one call after the last progress step.
    lines << r.date + QLatin1Char(',') + r.time + QLatin1Char(',') + r.event;
    if (onProgress) onProgress(++n);
  }
  const int err = writeLinesAtomic(file, lines);
  if (onProgressEnd) onProgressEnd();
  if (err != 0) {
    MsgDisp(RunErrMsg(err), MsgIconStop, fileWriteTitle());
    return false;
  }
  return true;
}

bool ErrLogCollection::ErrLogRead(const QString& file) {
  clear();
  LineReader in;
  const int err = in.open(file);
  if (err != 0) {
    MsgDisp(RunErrMsg(err), MsgIconStop, fileWriteTitle());
    return false;
  }
  // Progress follows the reader's position in the file, not the number of rows.
  if (onProgressBegin) onProgressBegin(in.size() + 1);
  QString line;
  in.next(line);   // the title line
  while (in.next(line)) {
    // An empty last line is just what follows the final line break; an empty line further up
    // becomes a row with empty parts.
    if (line.isEmpty() && in.atEnd()) break;
    const QStringList f = line.split(QLatin1Char(','));
    ErrLogRow r;
    r.date = f.value(0).trimmed();
    r.time = f.value(1).trimmed();
    r.event = f.value(2).trimmed();
    add(r);
    if (onProgress) onProgress(in.position() + 1);
  }
  if (onProgressEnd) onProgressEnd();
  if (in.error() != 0) {  // a read that failed part way
    MsgDisp(RunErrMsg(in.error()), MsgIconStop, fileWriteTitle());
    return false;
  }
  saveEnabled_ = true;
  if (onState) onState();
  return true;
}

}  // namespace tv
