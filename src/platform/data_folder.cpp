#include "platform/data_folder.h"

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
    if (error) *error = QString::fromLocal8Bit(ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace tv
