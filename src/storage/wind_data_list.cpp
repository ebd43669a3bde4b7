#include "storage/wind_data_list.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>
#include <cerrno>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/list_grid.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/progress.h"
#include "platform/file_open.h"
#include "platform/textfile.h"
#include "storage/file_messages.h"
#include "storage/newest_record.h"
#include "storage/settings_vars.h"
#include "storage/wind_files.h"

namespace tv {

namespace {

void shapeList(ListGrid& grid, bool weather, bool withDirection) {
  GridInit(grid, withDirection ? 28 : (weather ? 28 : 26), withDirection ? 7 : 6);
  grid.setFormatString(anemoMeaListFormat(withDirection ? MdlWind : MdlSpeed));
  if (weather) {
    grid.leftTwips = withDirection ? 13320 : 10920;
    grid.topTwips = 360;
    grid.widthTwips = withDirection ? 5160 : 4345;
    grid.heightTwips = 6355;
  } else if (withDirection) {
    grid.leftTwips = 7800;
    grid.topTwips = 360;
    grid.widthTwips = 5160;
    grid.heightTwips = 6355;
  } else {
    grid.leftTwips = 5400;
    grid.topTwips = 240;
    grid.widthTwips = 4345;
    grid.heightTwips = 5905;
  }
  // Rows come from the file only.
  grid.setRows(1);
}

}  // namespace

int32_t AnemoFileLoad(const QString& baseName, WindLoadTarget& target, ListGrid& grid, WindLoadInfo* info) {
  WindLoadInfo local;
  WindLoadInfo& in = info ? *info : local;
  in = WindLoadInfo{};
  FileVars& fv = fileVars();
  setFrameBusy(true);
  shapeList(grid, target.isWeather(), app().ModelCode % 2 == 0);

  in.fileName = windNewestMonthFile(baseName, ClockDate());
  in.otherKind = recordsOfAnotherKind(in.fileName, RecordKind::Wind);
  QByteArray bytes;
  if (!in.otherKind) {
    // 53 in a folder that exists (a new file), 76 without the folder; 75
    // for a folder or another thing that is no file in the file's place.
    QFile f;
    if (const int e = openForReading(f, in.fileName)) in.error = fileErrorFromErrno(e, in.fileName);
    else bytes = f.readAll();
  }

  QProgressBar* bar = target.pbrLoad();
  int32_t count = 0;
  bool stopped = false;
  if (in.error == 0 && !bytes.isEmpty()) {
    ProgressBarInit(bar, bytes.size() + 1, target.window());
    // A record is at least 28 bytes long.
    grid.reserveRows(static_cast<int>(std::min<qsizetype>(bytes.size() / 28 + 2, 1 << 24)));
    const FileBusyHold busy;
    bool checked = false;
    QString shownDate;
    // The period the fill goes on from: the newest record whose period
    // begins at or before the clock, wherever it stands in the file (a
    // line typed out of order is no end of the file's periods); the newest
    // of all when none does.
    WindNewestBefore newest(prgClock().now());
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // A file a spreadsheet saved in UTF-8 is read so.
    const TextCode code = textCodeOf(bytes);
    qsizetype pos = firstLineStart(bytes);
    int lineNumber = 0;
    while (pos < size) {
      qsizetype length = 0, next = 0;
      splitLine(data + pos, size - pos, true, length, next);
      ++lineNumber;
      const bool last = next == length;  // no line end: the end of the file
      const QByteArrayView line(data + pos, length);
      pos += next;
      ProgressBarSet(bar, pos);
      if (!target.MeaFlag()) {
        stopped = true;
        break;
      }
      if (line.trimmed().isEmpty()) continue;
      const std::optional<WindRecord> r = parseWindRecord(line, code);
      if (!r || !directionReadWhole(*r)) {
        // A record cut off at the end of the file is the mark of a power
        // cut, not damage.
        if (!last && in.damagedLines++ == 0) in.firstDamagedLine = lineNumber;
        continue;
      }
      if (!checked) {
        // Once, from the period the first record carries.
        checked = true;
        if (r->periodMinutes() != target.aveTime()) {
          in.refused = true;
          break;
        }
      }
      const DateTime endAt = r->endTime();
      if (newest.take(*r)) {
        fv.LastDate = r->date.datePart();
        fv.LastHour = r->lastHour();
        fv.LastMinute = r->endMinute;
      }
      in.hasLast = true;
      ++in.records;
      count = AnemoGridAdd(count, endAt.datePart(), static_cast<int16_t>(endAt.hour()),
                           static_cast<int16_t>(endAt.minute()), static_cast<int16_t>(r->periodMinutes()), r->peak,
                           r->average, r->direction, grid);
      if (ChildWindow* w = target.window()) {
        const QString date = r->date.format(QStringLiteral("yyyy/MM/dd"));
        if (date != shownDate) {
          shownDate = date;
          StatusTextSet(w, target.isWeather() ? QStringLiteral("風速ﾃﾞｰﾀ ") + date + QStringLiteral(" 読み込み中.....")
                                              : date + QStringLiteral(" Loading..."));
        }
      }
    }
  }

  setFrameBusy(false);
  if (in.refused) {
    grid.setRows(1);
    MsgDisp(QStringLiteral("ﾌｧｲﾙの平均時間と平均時間設定が違います。"), MsgIconStop, QStringLiteral("設定値ｴﾗｰ"));
    target.aveTimeRefused();
    return 0;
  }
  const bool open = target.MeaFlag() && !stopped;
  if (!open) return 0;
  if (bar) bar->setVisible(false);
  StatusTextSet(target.window(), QString());
  in.message = dataLoadMessage({in.error, in.records, in.damagedLines, in.firstDamagedLine}, RecordFile::WindData,
                               in.fileName);
  if (!in.message.isEmpty()) {
    if (target.observes()) in.messageDue = true;
    else MsgDisp(in.message, MsgIconStop, QStringLiteral("読み込みｴﾗｰ"));
  }
  return count;
}

int AnemoListSave(const QString& fileName, const ListGrid& grid, int32_t firstRow, int32_t lastRow, QProgressBar* bar,
                  ChildWindow* window) {
  // The window stays while its rows are written, even when closed meanwhile.
  const WindowHold hold(window);
  setFrameBusy(true);
  ProgressBarInit(bar, static_cast<qint64>(lastRow) - firstRow, window);
  QStringList lines;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    ProgressBarStep(bar, 1);
    const QString date = grid.text(r, 1);
    if (date.trimmed().isEmpty()) continue;  // an empty row writes nothing
    lines << date + u',' + grid.text(r, 2) + u':' + grid.text(r, 3) + u'-' + grid.text(r, 5) + u',' +
                 grid.text(r, 6) + u',' + grid.text(r, 7) + u',' + grid.text(r, 8) + QStringLiteral(",0");
  }
  const int e = writeLinesAtomic(fileName, lines);
  if (bar) bar->setVisible(false);
  setFrameBusy(false);
  showWriteError(e);
  return e;
}

}  // namespace tv
