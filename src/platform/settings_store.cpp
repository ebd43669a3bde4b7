#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/durable_file.h"
#include "platform/file_open.h"
#include "platform/instance_lock.h"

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

using Place = SettingsPlaceFault::Place;

// The path of the folder open (as a place or not) at 'fd'.
QString folderPath(int fd) {
  const std::optional<QByteArray> path = linkText(AT_FDCWD, QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData());
  return path ? QFile::decodeName(*path) : QString();
}

// Whether 'entry' is a name the settings' save gives its new file beside
// the settings file 'name': the name, a dot and six letters or digits.
bool isSettingsSaveName(const QByteArray& entry, const QByteArray& name) {
  constexpr qsizetype kLetters = 6;
  if (entry.size() != name.size() + 1 + kLetters || !entry.startsWith(name + '.')) return false;
  const QByteArrayView rest = QByteArrayView(entry).last(kLetters);
  return std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The folder 'folder' made where missing and closed to others' writing; a
// fault where it is another user's, or another user's link stands at its
// name.
SettingsPlaceFault claimFolder(const QString& folder) {
  uid_t owner = 0;
  const int e = makeOwnFolder(folder, FolderModes::ClosedToOthersWriting, &owner);
  if (e == EPERM) return {Place::Folder, false, resolvedPath(folder), owner};
  struct stat st {};
  if (e == EACCES && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISLNK(st.st_mode))
    return {Place::Folder, true, folder, st.st_uid};
  return {};
}

// The entry at 'path', through the links a write follows, once its folder
// is closed: a fault where another user's link stands on the way or
// another user's entry at its name. 'at' is where the path leads (no
// folder where it leads nowhere).
SettingsPlaceFault lookAt(Place place, const QString& path, FilePlace& at) {
  const int e = findFilePlace(path, Links::Trusted, at);
  const auto fault = [&](bool link) {
    // A link on the way to the file stands at a folder's name.
    const bool onTheWay = link && at.name != QFile::encodeName(QFileInfo(path).fileName());
    return SettingsPlaceFault{onTheWay ? Place::Folder : place, link,
                              folderPath(at.folder.get()) + u'/' + QFile::decodeName(at.name), at.st.st_uid};
  };
  if (e == EACCES && at.folder.valid() && S_ISLNK(at.st.st_mode)) return fault(true);
  if ((e == 0 || e == kOtherUsersFileError) && at.exists && at.st.st_uid != ::geteuid()) return fault(false);
  if (e != 0) at.folder.reset();
  return {};
}

// Whether the folders open at 'a' and at 'b' are one.
bool sameFolder(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

SettingsPlaceFault claimSettingsPlace(const QString& file) {
  const QString named = QFileInfo(file).absolutePath();
  if (SettingsPlaceFault fault = claimFolder(named); fault.place != Place::None) return fault;
  FilePlace settings;
  SettingsPlaceFault fault = lookAt(Place::File, file, settings);
  if (fault.place != Place::None) return fault;
  // A link of the user's own leads the file into another folder: that one
  // is closed too, and the file looked at again.
  const FileDescriptor namedFolder(::open(QFile::encodeName(named).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (settings.folder.valid() && namedFolder.valid() && !sameFolder(settings.folder.get(), namedFolder.get())) {
    if (fault = claimFolder(folderPath(settings.folder.get())); fault.place != Place::None) return fault;
    if (fault = lookAt(Place::File, file, settings); fault.place != Place::None) return fault;
  }
  FilePlace lock;
  return lookAt(Place::LockFile, file + QStringLiteral(".lock"), lock);
}

void removeSettingsLeftovers(const QString& file) {
  // The new files of the program's lock file beside the file as reached,
  // and of the settings' save beside it (it writes the file a link leads
  // to), and those beside its name where that is elsewhere.
  FilePlace settings, lock;
  if (findFilePlace(file, Links::Trusted, settings) != 0) settings.folder.reset();
  if (findFilePlace(file + QStringLiteral(".lock"), Links::Trusted, lock) != 0) lock.folder.reset();
  const auto sweep = [](const FilePlace& at, const QByteArray& name) {
    removeLeftNewFiles(at.folder.get(), [&name](const QByteArray& entry) { return isSettingsSaveName(entry, name); });
  };
  if (settings.folder.valid()) sweep(settings, settings.name);
  if (lock.folder.valid() && !(settings.folder.valid() && sameFolder(settings.folder.get(), lock.folder.get())))
    sweep(lock, QFile::encodeName(QFileInfo(file).fileName()));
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
