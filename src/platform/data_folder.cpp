#include "platform/data_folder.h"

#include "platform/file_open.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace tv {

QString dataFolderPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarvelo");
}

bool enterDataFolder(QString* error) {
  const std::filesystem::path path(QFile::encodeName(dataFolderPath()).toStdString());
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // A file of that name is no folder to work in.
  if (!ec && !std::filesystem::is_directory(path, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (!ec) std::filesystem::current_path(path, ec);
  if (ec) {
    if (error) *error = systemErrorText(ec.value());
    return false;
  }
  return true;
}

QString stateFolderPath() {
  // As the other XDG folders: a relative value counts as unset.
  const QString set = qEnvironmentVariable("XDG_STATE_HOME");
  const QString base =
      QDir::isAbsolutePath(set) ? set : QDir::homePath() + QStringLiteral("/.local/state");
  return QDir::cleanPath(base) + QStringLiteral("/Tarvelo");
}

}  // namespace tv
