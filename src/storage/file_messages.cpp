/*
 * Builds the Japanese texts the program's boxes show about record files and the state folder;
 * showWriteError alone opens a box itself. Small builders feed larger ones: nativeFilePath goes
 * into recordFileLine, which dataLoadMessage joins with an error's text or with line counts. No
 * state passes between calls. An empty text from dataLoadMessage or stateFolderInTheWayText means
 * there is nothing to tell.
 */
#include "storage/file_messages.h"

#include <QDir>
#include <QFileInfo>

#include "common/frame.h"
#include "common/msgbox.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/textfile.h"

namespace tv {

void showWriteError(int error) {
  if (error == 0) return;
  MsgDisp(RunErrMsg(error), MsgIconStop, fileWriteTitle());
}

QString foreignFileText() {
  static const QString t = QStringLiteral("このﾌｧｲﾙは読み込めません。") + QStringLiteral("\r\n") +
                           QStringLiteral("警報ﾛｸﾞﾌｧｲﾙを開く時は [ﾌｧｲﾙ]－[警報ﾛｸﾞﾌｧｲﾙを開く] で読み込んでください。");
  return t;
}

QString stateFolderInTheWayText() {
  const QString folder = stateFolderPath();
  const QString inTheWay = entryInPlaceOfFolder(folder);
  // Another user's entry is looked for only when no file is in the way; with a file there, the
  // default entry lets both tests below pass on to the file's text.
  const OthersEntry others = inTheWay.isEmpty() ? othersEntryAt(folder) : OthersEntry{};
  // Tested before the general case, which would call a link a folder.
  if (others.kind == OthersEntry::Kind::Link)
    return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません: 他のﾕｰｻﾞｰ (%2) が作成したﾘﾝｸです。")
        .arg(nativeFilePath(folder), userName(others.owner));
  if (others)
    return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません: 他のﾕｰｻﾞｰ (%2) のﾌｫﾙﾀﾞです。")
        .arg(nativeFilePath(folder), userName(others.owner));
  if (inTheWay.isEmpty()) return {};
  // For a state folder a/b, a file at a/b gives the first text; a file at a gives the second,
  // which names a.
  const QString why = inTheWay == folder
                          ? QStringLiteral(": 同じ名前のﾌｧｲﾙがあります。")
                          : QStringLiteral(": %1 はﾌｫﾙﾀﾞではなくﾌｧｲﾙです。").arg(nativeFilePath(inTheWay));
  return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの状態を保存するﾌｫﾙﾀﾞ %1 を作成できません").arg(nativeFilePath(folder)) + why;
}

QString nativeFilePath(const QString& file) {
  // A relative name is resolved against the folder current at the call.
  return QDir::toNativeSeparators(file.isEmpty() ? file : QFileInfo(file).absoluteFilePath());
}

QString fileErrorText(int error) { return RunErrMsg(error).section(QStringLiteral("\r\n"), 0, 0); }

QString recordName(RecordFile kind) {
  switch (kind) {
    case RecordFile::RainData: return QStringLiteral("雨量ﾃﾞｰﾀ");
    case RecordFile::WindData: return QStringLiteral("風速ﾃﾞｰﾀ");
    case RecordFile::WindDay: return QStringLiteral("風向頻度");
    case RecordFile::AlarmLog: break;
  }
  return QStringLiteral("警報ﾛｸﾞ");
}

QString recordCount(qsizetype count, RecordFile kind) {
  return QString::number(count) + (kind == RecordFile::RainData ? QStringLiteral("時間分") : QStringLiteral("件"));
}

QString recordFileLine(const QString& file, RecordFile kind) {
  return recordName(kind) + QStringLiteral("ﾌｧｲﾙ: ") + nativeFilePath(file);
}

QString waitingStateFileLine(const QString& stateFile) {
  return QStringLiteral("書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: ") + nativeFilePath(stateFile);
}

QString dataLoadMessage(const LoadedLines& load, RecordFile kind, const QString& fileName) {
  // A missing file is no error here: it goes on to the counts, and with no lines skipped the
  // result is empty.
  if (load.error != 0 && load.error != ErrFileNotFound) {
    const QString what = fileErrorText(load.error);
    if (!what.isEmpty()) return what + QStringLiteral("\r\n") + recordFileLine(fileName, kind);
    return foreignFileText();
  }
  // Tested before the records, so an empty file (0 read, 0 skipped) tells nothing; 0 read and 5
  // skipped is a foreign file, 20 read and 2 skipped gets the counts.
  if (load.skipped == 0) return {};
  if (load.records == 0) return foreignFileText();
  // The records read stand; the operator learns which lines did not.
  return QStringLiteral("このﾌｧｲﾙには読み込めない行があります。読み込めない行は読み飛ばしました。\r\n") +
         recordFileLine(fileName, kind) + QStringLiteral("\r\n読み飛ばした行: ") + QString::number(load.skipped) +
         QStringLiteral("行 (最初の行: ") + QString::number(load.firstSkipped) + QStringLiteral("行目)");
}

QString overwriteQuestion(const LinesLeftOut& leftOut) {
  const QString question = QStringLiteral("上書きしますがよろしいですか?");
  if (leftOut.count == 0) return question;
  return QStringLiteral("このﾌｧｲﾙには、読み込まなかった行があります。上書きすると、これらの行は残りません。\r\n") +
         QStringLiteral("読み込まなかった行: ") + QString::number(leftOut.count) + QStringLiteral("行 (最初の行: ") +
         QString::number(leftOut.firstLine) + QStringLiteral("行目)\r\n") + question;
}

}  // namespace tv
