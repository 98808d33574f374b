// The settings store over QSettings, one section per program.
#include "platform/settings_store.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace plat {

// Keeps QSettings out of the header. The organisation and application names select the per-program
// section of the platform's native settings store.
struct SettingsStore::Impl {
  QSettings settings;
  Impl(const std::string& organisation, const std::string& application)
      : settings(QString::fromStdString(organisation), QString::fromStdString(application)) {}
};

namespace {
QString key_of(const std::string& key) { return QString::fromStdString(key); }
}  // namespace

SettingsStore::SettingsStore(const std::string& organisation, const std::string& application)
    : impl_(std::make_unique<Impl>(organisation, application)) {}

SettingsStore::~SettingsStore() = default;

// An absent key gives an invalid QVariant and so the fallback. A value stored with another type is
// converted by toString, so an int 5 reads as "5".
std::string SettingsStore::get_string(const std::string& key, const std::string& fallback) const {
  const QVariant value = impl_->settings.value(key_of(key));
  if (!value.isValid()) return fallback;
  return value.toString().toStdString();
}

// Returns the fallback both when the key is absent and when the stored value does not convert,
// such as the text "abc".
int SettingsStore::get_int(const std::string& key, int fallback) const {
  const QVariant value = impl_->settings.value(key_of(key));
  bool ok = false;
  const int number = value.toInt(&ok);
  return ok ? number : fallback;
}

// There is no fallback here: an absent key reads as an empty vector.
std::vector<char> SettingsStore::get_bytes(const std::string& key) const {
  const QByteArray bytes = impl_->settings.value(key_of(key)).toByteArray();
  return std::vector<char>(bytes.begin(), bytes.end());
}

void SettingsStore::set_string(const std::string& key, const std::string& value) {
  impl_->settings.setValue(key_of(key), QString::fromStdString(value));
}

void SettingsStore::set_int(const std::string& key, int value) { impl_->settings.setValue(key_of(key), value); }

void SettingsStore::set_bytes(const std::string& key, const std::vector<char>& value) {
  impl_->settings.setValue(key_of(key), QByteArray(value.data(), static_cast<qsizetype>(value.size())));
}

// Writes pending changes to permanent storage and reloads values that other processes changed.
void SettingsStore::sync() { impl_->settings.sync(); }

}  // namespace plat
