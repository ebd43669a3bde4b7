/*
 * Creates the data folder, makes it the working folder and notes whether another user owns it.
 * That finding outlives enterDataFolder in a static, which othersDataFolder reads and
 * forgetDataFolderEntered clears.
 */
#include "platform/data_folder.h"

#include "platform/file_open.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tv {

QString dataFolderPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarvelo");
}

namespace {
OthersEntry& othersFound() {
  static OthersEntry found;
  return found;
}
}  // namespace

bool enterDataFolder(QString* error) {
  const std::filesystem::path path(QFile::encodeName(dataFolderPath()).toStdString());
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // A file of that name is no folder to work in.
  if (!ec && !std::filesystem::is_directory(path, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  // The name is looked at as well as the folder entered, since fstat on the folder shows nothing
  // of a link that led there.
  OthersEntry others = othersEntryAt(dataFolderPath());
  if (!ec) std::filesystem::current_path(path, ec);
  if (ec) {
    if (error) *error = systemErrorText(ec.value());
    return false;
  }
  // Judged on the folder entered, not by its name again.
  const FileDescriptor entered(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  // What was already found at the name keeps its own kind and owner.
  if (!others && entered.valid() && ::fstat(entered.get(), &st) == 0 && st.st_uid != ::geteuid()) {
    others.kind = OthersEntry::Kind::Folder;
    others.owner = st.st_uid;
  }
  if (others && entered.valid()) refuseFolder(entered.get());
  // Stored even when empty, so it replaces an earlier finding; a failed entry leaves that
  // untouched.
  othersFound() = others;
  return true;
}

OthersEntry othersDataFolder() { return othersFound(); }

void forgetDataFolderEntered() {
  othersFound() = OthersEntry{};
  refuseNoFolder();
}

QString stateFolderPath() {
  // As the other XDG folders: a relative value counts as unset.
  const QString set = qEnvironmentVariable("XDG_STATE_HOME");
  // An unset variable reads as empty, which is not absolute either.
  const QString base =
      QDir::isAbsolutePath(set) ? set : QDir::homePath() + QStringLiteral("/.local/state");
  return QDir::cleanPath(base) + QStringLiteral("/Tarvelo");
}

}  // namespace tv
