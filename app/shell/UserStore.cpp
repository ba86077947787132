// Users file of a data root: one hash per user name.
#include "UserStore.h"

#include <QFile>
#include <QSettings>
#include <filesystem>
#include <sodium.h>

namespace {
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}
QString Key(const std::string& name) { return "Utenti/" + QString::fromStdString(name).toUtf8().toHex(); }
}  // namespace

CUserStore::CUserStore(std::string dataRoot) : root_(std::move(dataRoot)) {}

std::string CUserStore::Path() const { return (std::filesystem::path(root_) / kFileName).string(); }

bool CUserStore::HasUsers() const {
  QSettings s(QString::fromStdString(Path()), QSettings::IniFormat);
  s.beginGroup("Utenti");
  return !s.childKeys().isEmpty();
}

bool CUserStore::HasUser(const std::string& name) const {
  QSettings s(QString::fromStdString(Path()), QSettings::IniFormat);
  return s.contains(Key(name));
}

bool CUserStore::AddUser(const std::string& name, const std::string& password) {
  if (HasUser(name)) return false;
  return SetPassword(name, password);
}

bool CUserStore::SetPassword(const std::string& name, const std::string& password) {
  if (name.empty() || root_.empty() || !SodiumReady()) return false;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  {
    QSettings s(QString::fromStdString(Path()), QSettings::IniFormat);
    s.setValue(Key(name), QString::fromLatin1(hash));
    s.sync();
    if (s.status() != QSettings::NoError) return false;
  }
  QFile::setPermissions(QString::fromStdString(Path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return Verify(name, password);
}

bool CUserStore::Verify(const std::string& name, const std::string& password) const {
  if (name.empty() || !SodiumReady()) return false;
  QSettings s(QString::fromStdString(Path()), QSettings::IniFormat);
  QByteArray hash = s.value(Key(name)).toString().toLatin1();
  if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.constData(), password.data(), password.size()) == 0;
}
