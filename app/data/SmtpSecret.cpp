// The private store of the SMTP passwords.
#include "SmtpSecret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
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

int& WaitMs() {
  static int ms = 5000;
  return ms;
}

constexpr const char* kStore = "smtp-secrets.ini";
constexpr const char* kLock = "smtp-secrets.ini.lock";

// The store's file, in a folder of our own that is no link (0700), itself
// a plain file or absent, never a link; empty when it cannot be made so.
QString StorePath() {
  const std::string folder = SecretStoreFolder();
  const int dir = win::OpenPrivateFolder(folder);
  if (dir < 0) return {};
  const int fd = win::OpenOwnFile(dir, kStore, O_RDONLY);
  ::close(dir);
  if (fd < 0) return {};
  ::close(fd);
  return QString::fromStdString(folder + "/" + kStore);
}

// The lock file of the store (the one QSettings and earlier versions take)
// absent, or a plain file of ours with no other name: a link, a folder, a
// pipe or another user's file under its name is refused as a planted store
// is, without opening it.
bool LockNotPlanted(const std::string& folder) {
  struct stat st;
  if (::lstat((folder + "/" + kLock).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// QSettings knows a file it has read by its size and modification time to
// the millisecond: each version of the store is made later than the one it
// replaces, so a read here never keeps what was replaced.
bool PiuRecente(int fd, const std::string& replaced) {
  struct stat prima, st;
  if (::stat(replaced.c_str(), &prima) != 0 || ::fstat(fd, &st) != 0) return true;
  const auto ms = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
  if (ms(st.st_mtim) > ms(prima.st_mtim)) return true;
  const long long dopo = ms(prima.st_mtim) + 1;
  const timespec t{static_cast<time_t>(dopo / 1000), static_cast<long>(dopo % 1000) * 1000000};
  const timespec tempi[2] = {t, t};
  return ::futimens(fd, tempi) == 0;
}

// Writes the store whole while holding its lock: the entries go to a new
// file in a private folder of its own beside the store (QSettings locks
// only that one, so it never waits), which then replaces the store.
bool ScriviStore(const std::string& folder, const QString& path, const QString& key, const QString* value) {
  QSettings store(path, QSettings::IniFormat);
  if (store.status() != QSettings::NoError) return false;
  std::string temp = folder + "/.smtp-secrets.XXXXXX";
  if (!::mkdtemp(temp.data())) return false;
  const QString nuovo = QString::fromStdString(temp) + "/" + kStore;
  bool ok = true;
  {
    QSettings out(nuovo, QSettings::IniFormat);
    for (const QString& k : store.allKeys())
      if (k != key) out.setValue(k, store.value(k));
    if (value) out.setValue(key, *value);
    out.sync();
    ok = out.status() == QSettings::NoError;
  }
  if (ok) {
    // No entry left: QSettings writes no file, the store becomes empty.
    QFile f(nuovo);
    ok = f.open(QIODevice::ReadWrite) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
         PiuRecente(f.handle(), folder + "/" + kStore) && ::fsync(f.handle()) == 0;
  }
  ok = ok && ::rename(QFile::encodeName(nuovo).constData(), (folder + "/" + kStore).c_str()) == 0;
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);
  if (ok) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
  }
  return ok;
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

void SetSecretStoreWait(int ms) { WaitMs() = ms; }

int StoreSmtpPassword(const char* code, const std::string& password) {
  const std::string folder = SecretStoreFolder();
  const QString path = StorePath();
  if (path.isEmpty() || !LockNotPlanted(folder)) return 0;
  // Another program saving holds the lock for a moment; one that stays
  // (a hung program) is waited for a few seconds only.
  QLockFile lock(path + ".lock");
  if (!lock.tryLock(WaitMs())) return 0;
  // Leftovers of a save that was killed: nobody else writes while we hold
  // the lock.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename().string().starts_with(".smtp-secrets.")) std::filesystem::remove_all(e.path(), ec);
  const QString value = win::Cp1252ToQString(password);
  return ScriviStore(folder, path, EntryKey(code), password.empty() ? nullptr : &value) ? 1 : 0;
}

std::string SmtpPassword(const char* code) {
  const QString path = StorePath();
  if (path.isEmpty()) return {};
  QSettings store(path, QSettings::IniFormat);
  return win::QStringToCp1252(store.value(EntryKey(code)).toString());
}

bool HasSmtpPassword(const char* code) { return !SmtpPassword(code).empty(); }
