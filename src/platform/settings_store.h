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
