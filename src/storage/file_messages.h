#pragma once
// What the file routines show when a write fails, and what a data file's
// load tells.
#include <QString>

#include "common/msgbox.h"
#include "storage/waiting_records.h"

namespace tv {

// "ﾌｧｲﾙの書き込み" with the text of the error number (nothing for 0).
void showWriteError(int error);

// What a data file's load met: the file's own error, and the lines it
// skipped (no record it could take) beside the records it read.
struct LoadedLines {
  int error = 0;             // error number of the file itself (53 missing, ...)
  int records = 0;           // records taken
  int skipped = 0;           // lines skipped as no record
  int firstSkipped = 0;      // the first of them (its line number, from 1); 0 when none
};
// The message of a data file's load ("読み込みｴﾗｰ"), or "" when there is
// nothing to tell. A file that could not be opened or read (its folder or
// itself missing, no permission, a read that failed) gives the error's own
// text and names the file (recordFileLine). A file read whole that held
// lines but no record gives the text for a file of another kind; one that
// held records and skipped lines says so, naming the file, how many lines
// and the first one. A file missing from a folder that exists is a new
// file: nothing to tell.
QString dataLoadMessage(const LoadedLines& load, RecordFile kind, const QString& fileName);
// The lines of a file a window does not hold (not read into it, or passed
// over by it): a save from the window over the file does not keep them.
struct LinesLeftOut {
  int count = 0;
  int firstLine = 0;  // the first of them (its line number, from 1); 0 when none
  void add(int line) {
    if (count++ == 0) firstLine = line;
  }
};
// The question of an overwrite save ("上書きしますがよろしいですか?"), which
// first says how many lines of the file the window does not hold, and the
// first, that the save will not keep.
QString overwriteQuestion(const LinesLeftOut& leftOut);
// The text of an error number for a box that names the file itself: the
// error's own line, without the current folder a path error's text goes on
// with (the file was not looked for there).
QString fileErrorText(int error);
// A file as the messages name it: its full path, native separators (an
// empty name stays empty).
QString nativeFilePath(const QString& file);
// What the messages call the records of a file: "雨量ﾃﾞｰﾀ", "風速ﾃﾞｰﾀ",
// "風向頻度" or "警報ﾛｸﾞ".
QString recordName(RecordFile kind);
// How many records of a file 'kind', as the messages count them: "3時間分"
// for rain data records (an hour each), "2件" for the others.
QString recordCount(qsizetype count, RecordFile kind);
// The line naming the file: "雨量ﾃﾞｰﾀﾌｧｲﾙ: ", "風速ﾃﾞｰﾀﾌｧｲﾙ: ",
// "風向頻度ﾌｧｲﾙ: " or "警報ﾛｸﾞﾌｧｲﾙ: " and the full path, native separators.
QString recordFileLine(const QString& file, RecordFile kind);
// The line naming the state file that keeps the records that wait
// (waiting_records.h): "書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: " and its full path.
QString waitingStateFileLine(const QString& stateFile);
// The text for a file of another kind.
QString foreignFileText();
// What keeps the state folder (stateFolderPath) from being made, as the
// boxes tell it: a file in its place, or in the place of a folder above it,
// another user's folder or another user's link at its name, with its owner
// ("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ … を作成できません: …"). Empty when nothing
// is in its way. While a file is, no state file can be written, whatever
// error its write met: this is the cause a failed one tells.
QString stateFolderInTheWayText();

}  // namespace tv
