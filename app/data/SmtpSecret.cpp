// The private store of the SMTP passwords.
#include "SmtpSecret.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>

#include "Cp1252.h"
#include "DataGlobals.h"

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

QString StorePath() {
  QString folder = QString::fromStdString(SecretStoreFolder());
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QString path = folder + "/smtp-secrets.ini";
  if (!QFile::exists(path)) {
    QFile file(path);
    file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  return path;
}

// The mail record lives in the tables file of one fiscal year: its
// password is kept per company and year, by the year's folder.
QString EntryKey(const char* code) {
  std::error_code ec;
  std::string year = std::filesystem::weakly_canonical(gDirEsercizio, ec).string();
  if (ec || year.empty()) year = gDirEsercizio;
  QString key = QFile::decodeName(year.c_str()) + "|" + QString::fromLatin1(code, 4);
  return "passwords/" + QString::fromLatin1(key.toUtf8().toHex());
}

}  // namespace

void SetSecretStoreFolder(const std::string& folder) { Folder() = folder; }

std::string SecretStoreFolder() {
  if (!Folder().empty()) return Folder();
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return (base + "/ZEF/OrviaBtrv").toStdString();
}

int StoreSmtpPassword(const char* code, const std::string& password) {
  QString path = StorePath();
  {
    QSettings store(path, QSettings::IniFormat);
    if (password.empty()) store.remove(EntryKey(code));
    else store.setValue(EntryKey(code), win::Cp1252ToQString(password));
    store.sync();
    if (store.status() != QSettings::NoError) return 0;
  }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return 1;
}

std::string SmtpPassword(const char* code) {
  QSettings store(StorePath(), QSettings::IniFormat);
  return win::QStringToCp1252(store.value(EntryKey(code)).toString());
}

bool HasSmtpPassword(const char* code) { return !SmtpPassword(code).empty(); }
