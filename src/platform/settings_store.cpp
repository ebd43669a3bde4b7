#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {
const QString kSection = QStringLiteral("Settings/");
}

namespace {
const QString kOrganization = QStringLiteral("Tarvelo");
const QString kApplication = QStringLiteral("Tarvelo");

std::unique_ptr<QSettings> openUserSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
}

// The settings hold the alarm mail's recipients and the maintenance
// password: the file is its user's alone, one written by an earlier
// version too. A file still to be written is made first, empty and
// private, before a value goes to it: the settings' own save (at the end
// of the event loop's turn, or at a sync) keeps the modes of the file it
// replaces, so the new file is never open to others, not even for a
// moment.
void keepPrivate(const QString& file, bool makeMissing) {
  const QByteArray name = QFile::encodeName(file);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) {
    if (!makeMissing || !QDir().mkpath(QFileInfo(file).absolutePath())) return;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return;
  }
  // Refused for a file of another user: it stays as it is.
  if ((st.st_mode & 07777) != 0600) ::chmod(name.constData(), 0600);
}
}  // namespace

QSettingsStore::QSettingsStore() : s_(openUserSettings()) { keepPrivate(s_->fileName(), false); }

QSettingsStore::~QSettingsStore() {
  // The settings object saves what is still unsaved as it goes.
  const QString file = s_->fileName();
  s_.reset();
  keepPrivate(file, false);
}

std::optional<QString> QSettingsStore::read(const QString& key) const {
  QVariant v = s_->value(kSection + key);
  if (!v.isValid()) return std::nullopt;
  // A value written as a list by another tool comes back joined.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',');
  return v.toString();
}

void QSettingsStore::write(const QString& key, const QString& text) {
  keepPrivate(s_->fileName(), true);
  s_->setValue(kSection + key, text);
}

bool QSettingsStore::sync() {
  s_->sync();
  bool ok = s_->status() == QSettings::NoError;
  if (!ok) {
    // A settings object keeps the first error it met for good, so a failed
    // write, or one that failed before, is tried again by a fresh object on
    // the same file: the values that wait are shared with it, and opening
    // it writes them.
    s_ = openUserSettings();
    ok = s_->status() == QSettings::NoError;
  }
  keepPrivate(s_->fileName(), false);
  return ok;
}

QString QSettingsStore::fileName() const { return s_->fileName(); }

namespace {
// A format of settings that reads and writes nothing, its files named as
// those of the INI format with kNameOnlyEnding added (and kept where
// those are). Settings of it tell the INI file's name without opening the
// file: settings of the INI format read their file as they are made, and
// a format that read nothing under the INI file's very name would share
// its empty reading with the store's settings made later on that file.
const QString kNameOnlyEnding = QStringLiteral("-name");

bool readNothing(QIODevice&, QSettings::SettingsMap&) { return true; }
bool writeNothing(QIODevice&, const QSettings::SettingsMap&) { return false; }

QSettings::Format nameOnlyFormat() {
  static const QSettings::Format format =
      QSettings::registerFormat(QStringLiteral("ini") + kNameOnlyEnding, readNothing, writeNothing);
  return format;
}
}  // namespace

QString settingsFilePath() {
  // Asked of the settings themselves (a path set for them, or the session's
  // configuration folder as they took it), without reading the file.
  const QSettings names(nameOnlyFormat(), QSettings::UserScope, kOrganization, kApplication);
  return names.fileName().chopped(kNameOnlyEnding.size());
}

namespace {
std::shared_ptr<SettingsStore>& storeInUse() {
  static std::shared_ptr<SettingsStore> store;
  return store;
}
}  // namespace

SettingsStore& settingsStore() {
  if (!storeInUse()) storeInUse() = std::make_shared<QSettingsStore>();
  return *storeInUse();
}

void setSettingsStore(std::shared_ptr<SettingsStore> store) { storeInUse() = std::move(store); }

}  // namespace tv
