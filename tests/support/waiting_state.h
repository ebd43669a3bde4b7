#pragma once
// What a write box adds when the records that wait cannot be kept on disk
// either (a full disk takes the state file with the data file).
#include <QDir>
#include <QString>

#include "storage/file_messages.h"
#include "storage/waiting_records.h"

namespace tvtest {

inline QString stateFileFault(int error) {
  return QStringLiteral("\r\n書き込みを待っているﾃﾞｰﾀを保存できません: ") + tv::fileErrorText(error) +
         QStringLiteral("\r\n書き込みを待っているﾃﾞｰﾀの保存ﾌｧｲﾙ: ") +
         QDir::toNativeSeparators(tv::waitingRecordsStateFile());
}

// A kill and the next start: the run's store is what the state file
// holds. The text the load tells ("" when all was read).
inline QString killAndTakeBack() {
  tv::waitingRecords() = tv::WaitingRecords(tv::waitingRecordsStateFile());
  return tv::waitingRecords().load();
}

}  // namespace tvtest
