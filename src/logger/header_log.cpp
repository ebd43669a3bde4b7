/*
 * Fills a text grid with header records, received over the rain port or read from a file, and
 * writes the grid back out. lstType decides the column layout, the command digit and the character
 * positions, so it has to be settled before msfListInit() sizes the rows. Both sources take their
 * next row from advance() and report it through onRow. The grid starts with a fixed number of
 * empty rows and grows by one whenever they have run out.
 */
#include "logger/header_log.h"

#include <cctype>

#include "common/app_state.h"
#include "common/helpers.h"
#include "common/msgbox.h"
#include "logger/err_log.h"
#include "platform/textfile.h"
#include "storage/file_messages.h"
#include "platform/vbtext.h"

namespace tv {

namespace {
const QString kHeadField = QStringLiteral("ﾍｯﾀﾞ");
}  // namespace

// The layouts are static, so the returned reference stays valid. In each, widths and the
// "|"-separated format need one entry per column, the row number's column included.
const HeaderLayout& headerLayout(int kind) {
  static const HeaderLayout all{9720, 9070, 9310, 7, {660, 1695, 1005, 1005, 1545, 1545, 1545},
                                QStringLiteral(">|^年月日|^時刻|>平均時間|<風速ﾛｶﾞｰｱﾄﾞﾚｽ|<雨量ﾛｶﾞｰｱﾄﾞﾚｽ|<1H雨量ﾛｶﾞｰｱﾄﾞﾚｽ")};
  static const HeaderLayout wind{6600, 5990, 6230, 5, {660, 1695, 1005, 1005, 1545},
                                 QStringLiteral(">|^年月日|^時刻|>平均時間|<ﾛｶﾞｰｱﾄﾞﾚｽ")};
  static const HeaderLayout rain{5630, 4975, 5215, 4, {660, 1695, 1005, 1545},
                                 QStringLiteral(">|^年月日|^時刻|<ﾛｶﾞｰｱﾄﾞﾚｽ")};
  if (kind == 0) return all;
  if (kind == 1) return wind;
  return rain;
}

QString headerKindName(int kind) {
  switch (kind) {
    case 0: return QStringLiteral("全ﾍｯﾀﾞ");
    case 1: return QStringLiteral("風速有効ﾍｯﾀﾞ");
    case 2: return QStringLiteral("雨量有効ﾍｯﾀﾞ");
    case 3: return QStringLiteral("1時間雨量有効ﾍｯﾀﾞ");
    default: return {};
  }
}

QString HeaderAddressText(const QByteArray& text, int pos) {
  const QByteArray a = link::mid(text, pos, 4);
  if (a.size() != 4) return {};
  // Checked digit by digit because toUInt() with base 16 would also accept a prefixed text such as
  // "0x1F". The cast is needed as isxdigit() does not allow negative character values.
  for (char c : a)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
  bool ok = false;
  const unsigned v = a.toUInt(&ok, 16);
  if (!ok) return {};
  return QStringLiteral("&h") + QString::fromLatin1(a) + QStringLiteral(" (") + QString::number(v) +
         QLatin1Char(')');
}

std::optional<QStringList> HeaderDecode(const QByteArray& text, int kind) {
  const auto yy = link::number(text, 1, 2);
  if (!yy || *yy == 0) return std::nullopt;
  const HeaderLayout& l = headerLayout(kind);
  QStringList c(l.cols - 1);
  c[0] = DateStrConv(QString::fromLatin1(text.left(6)));
  c[1] = ShortTimeText(text, 7);
  auto averaging = [&]() -> QString {
    const auto n = link::number(text, 11, 2);
    return n ? Format(*n, QStringLiteral("#0")) : QString();
  };
  // Kinds 0 and 1 carry a two-digit averaging time at 11, so their addresses begin at 13; the
  // others have the address at 11. For kind 1, "2401151234100A3F" gives "12:34", "10" and "&h0A3F
  // (2623)" after the date.
  if (kind == 0) {
    c[2] = averaging();
    c[3] = HeaderAddressText(text, 13);
    c[4] = HeaderAddressText(text, 17);
    c[5] = HeaderAddressText(text, 21);
  } else if (kind == 1) {
    c[2] = averaging();
    c[3] = HeaderAddressText(text, 13);
  } else {
    c[2] = HeaderAddressText(text, 11);
  }
  return c;
}

void HeaderCollection::msfListInit() {
  const HeaderLayout& l = headerLayout(lstType);
  cells_.clear();
  for (int r = 0; r < kInitialRows; ++r) cells_.append(QStringList(l.cols));
  current_ = 0;
  grown_ = false;
  if (onReset) onReset();
}

// Returns the 1-based row to fill. After a reset, calls 1 to 27 use the empty rows; call 28
// appends one and marks the grid as grown.
int HeaderCollection::advance() {
  if (current_ < static_cast<int>(cells_.size())) {
    ++current_;
  } else {
    cells_.append(QStringList(headerLayout(lstType).cols));
    current_ = static_cast<int>(cells_.size());
    grown_ = true;
  }
  return current_;
}

void HeaderCollection::startCollection() {
  if (exchange_.active()) return;
  msfListInit();
  AppState& a = app();
  if (!a.RainComm || !MaintenancePortOpen(*a.RainComm, a.AnemoComm.get())) return;
  if (!wired_) {
    wired_ = true;
    exchange_.onText = [this](const QByteArray& text, bool last) {
      // lstType must not change while a collection runs: it is read again for each text, while the
      // rows were sized for it at the start.
      if (auto c = HeaderDecode(text, lstType)) {
        const int row = advance();
        // Taken after advance(), whose append may move the rows.
        QStringList& cells = cells_[row - 1];
        cells[0] = QString::number(row);
        for (int i = 0; i < c->size(); ++i) cells[i + 1] = (*c)[i];
        if (onRow) onRow(row);
      }
      // Counts received texts, whether or not they decoded as headers, and holds at the maximum.
      if (!last && lstType == 0 && onProgress) {
        if (progress_ < kProgressMax) ++progress_;
        onProgress(progress_);
      }
    };
    exchange_.onEnd = [this](link::LinkEnd why) { ended(why); };
  }
  caption_ = QStringLiteral("通信中.....");
  exchange_.start(*a.RainComm, link::HeaderCmd + QByteArray::number(lstType),
                  MaintenanceExchange::Mode::Collection);
  if (onState) onState();
  if (lstType == 0) {
    progress_ = 0;
    if (onProgressBegin) onProgressBegin(kProgressMax);
  }
}

void HeaderCollection::mnuFileLogStop_Click() { exchange_.stop(); }

void HeaderCollection::tick() { exchange_.tick(); }

void HeaderCollection::ended(link::LinkEnd why) {
  caption_ = title();
  // Saving is allowed after any end, so a stopped or timed-out grid can be kept as well.
  // onProgressEnd also comes for kinds that began no progress, so its handler has to accept that.
  saveEnabled_ = true;
  if (onProgressEnd) onProgressEnd();
  if (onState) onState();
  if (why == link::LinkEnd::Complete)
    MsgDisp(QStringLiteral("ﾍｯﾀﾞの吸い上げが終了しました。"), MsgBtnOK, caption_);
  else if (why == link::LinkEnd::Timeout)
    MsgDisp(QStringLiteral("通信ﾀｲﾑｱｳﾄ発生! 吸い上げを中止します。"), MsgIconStop, caption_);
}

bool HeaderCollection::HeaderWrite(const QString& file) {
  QStringList lines{kHeadField + QStringLiteral(", ") + QString::number(lstType) + QLatin1Char(' ')};
  // rowCount() includes the heading, so the maximum is one above the last step: 28 against 27 for
  // a grid that has not grown.
  if (onProgressBegin) onProgressBegin(rowCount());
  qint64 n = 0;
  for (const QStringList& row : cells_) {
    lines << row.mid(1).join(QLatin1Char(','));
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

bool HeaderCollection::HeaderRead(const QString& file) {
  LineReader in;
  const int err = in.open(file);
  QString line;
  // The kind is read before msfListInit(), which lays the grid out for it. From "ﾍｯﾀﾞ, 2 " the
  // part after the comma gives 2; a part that is no number, or does not fit 16 bits, keeps the
  // present kind.
  if (err == 0 && in.next(line)) {
    bool ok = false;
    const int kind = line.section(QLatin1Char(','), 1, 1).trimmed().toInt(&ok);
    if (ok && kind >= INT16_MIN && kind <= INT16_MAX) lstType = static_cast<int16_t>(kind);
  }
  msfListInit();
  if (err != 0) {
    MsgDisp(RunErrMsg(err), MsgIconStop, fileWriteTitle());
    return false;
  }
  if (onProgressBegin) onProgressBegin(in.size() + 1);
  const int fields = headerLayout(lstType).cols - 1;
  while (in.next(line)) {
    if (line.isEmpty() && in.atEnd()) break;
    const QStringList f = line.split(QLatin1Char(','));
    const int row = advance();
    QStringList& cells = cells_[row - 1];
    cells[0] = QString::number(row);
    // Missing fields become "" and surplus ones are dropped, so the row keeps the width of its
    // layout.
    for (int i = 0; i < fields; ++i) cells[i + 1] = f.value(i).trimmed();
    if (onRow) onRow(row);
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
