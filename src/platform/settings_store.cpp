#include "platform/settings_store.h"

#include <QSettings>

namespace tv {

namespace {
const QString kSection = QStringLiteral("Settings/");
}

QSettingsStore::QSettingsStore()
    : s_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Tarvelo"), QStringLiteral("Tarvelo"))) {}

QSettingsStore::~QSettingsStore() = default;

std::optional<QString> QSettingsStore::read(const QString& key) const {
  QVariant v = s_->value(kSection + key);
  if (!v.isValid()) return std::nullopt;
  // A value written as a list by another tool comes back joined.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',');
  return v.toString();
}

void QSettingsStore::write(const QString& key, const QString& text) { s_->setValue(kSection + key, text); }

void QSettingsStore::sync() { s_->sync(); }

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
