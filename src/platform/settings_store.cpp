#include "platform/settings_store.h"

#include <QSettings>

namespace tv {

namespace {
const QString kSection = QStringLiteral("Settings/");
}

namespace {
std::unique_ptr<QSettings> openUserSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvelo"),
                                     QStringLiteral("Tarvelo"));
}
}  // namespace

QSettingsStore::QSettingsStore() : s_(openUserSettings()) {}

QSettingsStore::~QSettingsStore() = default;

std::optional<QString> QSettingsStore::read(const QString& key) const {
  QVariant v = s_->value(kSection + key);
  if (!v.isValid()) return std::nullopt;
  // A value written as a list by another tool comes back joined.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',');
  return v.toString();
}

void QSettingsStore::write(const QString& key, const QString& text) { s_->setValue(kSection + key, text); }

bool QSettingsStore::sync() {
  s_->sync();
  if (s_->status() == QSettings::NoError) return true;
  // A settings object keeps the first error it met for good, so a failed
  // write, or one that failed before, is tried again by a fresh object on
  // the same file: the values that wait are shared with it, and opening it
  // writes them.
  s_ = openUserSettings();
  return s_->status() == QSettings::NoError;
}

QString QSettingsStore::fileName() const { return s_->fileName(); }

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
