// The private store of the SMTP passwords.
#include "SmtpSecret.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>

#include "Cp1252.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "PrivateFiles.h"

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

// The store's file, in a folder of our own that is no link (0700), itself
// a plain file or absent, never a link; empty when it cannot be made so.
QString StorePath() {
  const std::string folder = SecretStoreFolder();
  const int dir = win::OpenPrivateFolder(folder);
  if (dir < 0) return {};
  const int fd = win::OpenOwnFile(dir, "smtp-secrets.ini", O_RDONLY);
  ::close(dir);
  if (fd < 0) return {};
  ::close(fd);
  return QString::fromStdString(folder + "/smtp-secrets.ini");
}

// The mail record lives in the tables file of one fiscal year: its
// password is kept per company and year, by the year's folder.
QString EntryKey(const char* code) {
  std::error_code ec;
  std::string year = dataroot::IsServerAddress(gDirEsercizio)
                         ? gDirEsercizio
                         : std::filesystem::weakly_canonical(gDirEsercizio, ec).string();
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
  if (path.isEmpty()) return 0;
  {
    QSettings store(path, QSettings::IniFormat);
    if (password.empty())
      store.remove(EntryKey(code));
    else
      store.setValue(EntryKey(code), win::Cp1252ToQString(password));
    store.sync();
    if (store.status() != QSettings::NoError) return 0;
  }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return 1;
}

std::string SmtpPassword(const char* code) {
  const QString path = StorePath();
  if (path.isEmpty()) return {};
  QSettings store(path, QSettings::IniFormat);
  return win::QStringToCp1252(store.value(EntryKey(code)).toString());
}

bool HasSmtpPassword(const char* code) { return !SmtpPassword(code).empty(); }
