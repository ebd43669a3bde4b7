#include "storage/waiting_records.h"

#include <QDir>
#include <QFileInfo>

#include "storage/rain_data_file.h"

namespace tv {

namespace {
// Two names of one file are one key: the full path, cleaned.
QString fileKey(const QString& file) {
  if (file.isEmpty()) return file;
  return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}
}  // namespace

QStringList WaitingRecords::records(const QString& file) const {
  if (files_.empty()) return {};
  const QString key = fileKey(file);
  for (const File& f : files_)
    if (fileKey(f.name) == key) return f.records;
  return {};
}

QStringList WaitingRecords::take(const QString& file) {
  if (files_.empty()) return {};
  const QString key = fileKey(file);
  for (auto it = files_.begin(); it != files_.end(); ++it)
    if (fileKey(it->name) == key) {
      QStringList out = std::move(it->records);
      files_.erase(it);
      return out;
    }
  return {};
}

void WaitingRecords::keep(const QString& file, RecordFile kind, const QStringList& records, int error) {
  if (records.isEmpty()) return;
  const QString key = fileKey(file);
  for (File& f : files_)
    if (fileKey(f.name) == key) {
      f.records += records;
      f.error = error;
      return;
    }
  files_.push_back({file, kind, records, error});
}

WaitingRecords& waitingRecords() {
  static WaitingRecords store;
  return store;
}

int appendDataRecords(const QString& file, const QStringList& records) {
  return writeAfterWaiting(file, RecordFile::RainData, records,
                           [&](const QStringList& all) { return DataAppendLines(file, all); });
}

}  // namespace tv
