#pragma once
// The per-user settings store: text values by key in the section "Settings"
// of the application "Tarvelo". On this system it is an INI file where Qt
// keeps user settings ($XDG_CONFIG_HOME/Tarvelo/Tarvelo.ini), so a second
// station or a test keeps its own by that variable alone. The file is read
// and written by its user alone (0600): it holds the alarm mail's
// recipients and the maintenance password.
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>

class QSettings;

namespace tv {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or nullopt when the key does not exist.
  virtual std::optional<QString> read(const QString& key) const = 0;
  virtual void write(const QString& key, const QString& text) = 0;
  // Puts what was written on disk. False when it could not be written; the
  // values wait and the next sync tries them again.
  virtual bool sync() { return true; }
  // The file the values are kept in (empty for a store without one).
  virtual QString fileName() const { return {}; }
};

class QSettingsStore : public SettingsStore {
 public:
  QSettingsStore();
  ~QSettingsStore() override;
  std::optional<QString> read(const QString& key) const override;
  void write(const QString& key, const QString& text) override;
  bool sync() override;
  QString fileName() const override;

 private:
  std::unique_ptr<QSettings> s_;
};

// The user's settings file, as QSettingsStore opens it, known without
// reading it (a second copy of the program is told apart by it before any
// setting is read).
QString settingsFilePath();

// Something of another user's at a place of the settings, which keeps the
// settings from being used: what the settings file names (the data files,
// the mailer) and what the settings' save reads is the user's word alone.
struct SettingsPlaceFault {
  enum class Place {
    None,      // nothing in the way
    Folder,    // the settings file's folder
    File,      // the settings file
    LockFile,  // the lock file the settings' save takes beside the file
  };
  Place place = Place::None;
  bool link = false;  // a link another user made at the name (never followed)
  QString path;       // the folder, file or link, as the system names it
  uid_t owner = 0;
};

// Readies the places of the settings file 'file' before anything in them
// is read: its folder is made where missing and closed to others' writing
// first (and so is the folder a link of the user's own leads the file
// into), then the settings file and the settings' lock file beside it are
// looked at on the entries as opened, never through a link another user
// made: another user's folder, file or link there is the fault returned
// (nothing in it read, changed or followed).
SettingsPlaceFault claimSettingsPlace(const QString& file);
// Removes what a kill left beside the settings file 'file' (and beside
// its name, where a link leads it elsewhere) under the names the program
// and the settings' save give their new files (removeLeftNewFiles): for
// the copy that holds the settings' lock, so that no other copy's new file
// is taken away.
void removeSettingsLeftovers(const QString& file);

// The store in use (the user's INI file unless a test installed another).
SettingsStore& settingsStore();
void setSettingsStore(std::shared_ptr<SettingsStore> store);

// In memory: for tests, and for a start that must read no file.
class MemorySettingsStore : public SettingsStore {
 public:
  std::optional<QString> read(const QString& key) const override {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return *it;
  }
  void write(const QString& key, const QString& text) override { map[key] = text; }
  QMap<QString, QString> map;
};

}  // namespace tv
