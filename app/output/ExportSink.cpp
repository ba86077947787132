// The export sink: temporary file beside the target, checked writes, sync,
// rename into place.
#include "ExportSink.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "Cp1252.h"
#include "DataRoot.h"
#include "TxtReader.h"

namespace export_sink {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::atomic<int> gStep{0};
std::atomic<int> gFailAt{0};
std::atomic<int> gFailErrno{0};
std::atomic<bool> gFailPersiste{false};
std::atomic<unsigned> gSerial{0};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Syncs the folder so that a name made in it lasts: 0, or the errno. A
// file system that cannot sync a folder (EINVAL) has nothing to sync.
int SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  int error = 0;
  if (::fsync(dir) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
  ::close(dir);
  return error;
}

// The process id of a temporary name of a sink, ".<name>.<pid>-<n>.tmp";
// 0 when the name is no such.
pid_t PidOfTemp(std::string_view name) {
  constexpr std::string_view kExt = ".tmp";
  if (name.size() < 2 + kExt.size() || name[0] != '.' || !name.ends_with(kExt)) return 0;
  name.remove_suffix(kExt.size());
  const size_t dot = name.find_last_of('.');
  if (dot == 0 || dot == std::string_view::npos) return 0;
  const std::string_view tail = name.substr(dot + 1);
  const size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size()) return 0;
  long long pid = 0;
  for (size_t i = 0; i < tail.size(); ++i) {
    if (i == dash) continue;
    if (tail[i] < '0' || tail[i] > '9') return 0;
    if (i < dash && (pid = pid * 10 + (tail[i] - '0')) > INT32_MAX) return 0;
  }
  return static_cast<pid_t>(pid);
}

// Takes the lock a sink holds on its temporary file from its creation to
// its rename: an open-file-description lock, held by the open file and so
// by whichever process, container or workstation has it open, and dropped
// by the system when that process ends. 0, or the errno.
int Blocca(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// Renames from onto to unless a file of that name exists (EEXIST): 0, or
// the errno. A file system that cannot refuse in the rename itself takes
// a hard link, which never replaces a name.
int RinominaSenzaSostituire(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());  // one still there is swept as any temporary file
  return 0;
}

bool Occupato(int error) { return error == EAGAIN || error == EACCES; }

// Removes the temporary files that sinks cut off left in folder (a kill
// midway): the user's own plain files under a sink's temporary name whose
// lock nobody holds. A process id in a name says nothing here: the
// process may live in another namespace or on another machine.
void SweepStale(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const int dir = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    if (PidOfTemp(e->d_name) <= 0) continue;
    const int fd = ::openat(dir, e->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st, named;
    // Still the file under that name once locked: never a name reused.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && Blocca(fd) == 0 &&
        ::fstatat(dir, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino)
      ::unlinkat(dir, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
}

const char* Reason(int error) {
  switch (error) {
    case ENOENT:
      return "la cartella non esiste.";
    case ENOTDIR:
      return "il percorso non \xE8 una cartella.";
    case EISDIR:
      return "esiste gi\xE0 una cartella con questo nome.";
    case EACCES:
    case EPERM:
      return "accesso negato.";
    case EROFS:
      return "il disco \xE8 protetto da scrittura.";
    case ENOSPC:
    case EDQUOT:
      return "il disco \xE8 pieno.";
    case ENAMETOOLONG:
      return "il nome del file \xE8 troppo lungo.";
    case EEXIST:
      return "esiste gi\xE0 un file con questo nome.";
    case ENOLCK:
      return "la cartella non permette di bloccare il file temporaneo.";
    default:
      return "errore di scrittura.";
  }
}

}  // namespace
}  // namespace export_sink

CExportSink::~CExportSink() { Abandon(); }

void CExportSink::FailStepForTesting(int n, int error, bool persiste) {
  export_sink::gStep = 0;
  export_sink::gFailAt = n;
  export_sink::gFailErrno = error;
  export_sink::gFailPersiste = persiste;
}

bool CExportSink::Step() {
  if (export_sink::gFailAt.load() <= 0) return true;
  const int step = ++export_sink::gStep;
  if (step < export_sink::gFailAt.load() || (step > export_sink::gFailAt.load() && !export_sink::gFailPersiste))
    return true;
  return Fail(export_sink::gFailErrno.load() ? export_sink::gFailErrno.load() : EIO);
}

void CExportSink::Rimuovi(const std::string& path) {
  // A failed step here is a failure of its own: the sink failed already.
  const int errore = m_nErrno;
  m_nErrno = 0;
  bool tolto = Step() && (::unlink(path.c_str()) == 0 || errno == ENOENT);
  if (tolto && Step()) {
    if (export_sink::SyncFolder(export_sink::FolderOf(path)) != 0) tolto = false;
  } else {
    tolto = false;
  }
  m_nErrno = errore ? errore : m_nErrno;
  if (!tolto) m_strLasciato = path;
}

bool CExportSink::Fail(int error) {
  if (m_nErrno == 0) m_nErrno = error ? error : EIO;
  return false;
}

bool CExportSink::Open(const std::string& path) {
  Abandon();
  m_strPath = path;
  m_strTemp.clear();
  m_strBuffer.clear();
  m_strLasciato.clear();
  m_nErrno = 0;
  m_bPrepared = false;
  m_bCommitted = false;
  m_bNameTaken = false;
  if (path.empty() || export_sink::NameOf(path).empty()) return Fail(ENOENT);
  if (!Step()) return false;
  export_sink::SweepStale(export_sink::FolderOf(path));
  const std::string base = export_sink::FolderOf(path) + "/." + export_sink::NameOf(path) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = base + std::to_string(getpid()) + "-" + std::to_string(++export_sink::gSerial) + ".tmp";
    // The mode follows the umask, as a file created directly would.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return Fail(errno);
      continue;
    }
    // Locked from now to the rename: a sweep anywhere leaves it alone.
    const int locked = export_sink::Blocca(fd);
    struct stat st;
    if (locked == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      m_nFd = fd;
      m_strTemp = temp;
      return true;
    }
    // A sweep took it between its creation and the lock: another name.
    ::close(fd);
    if (locked == 0 || export_sink::Occupato(locked)) continue;
    ::unlink(temp.c_str());
    return Fail(ENOLCK);
  }
  return Fail(EEXIST);
}

bool CExportSink::Flush() {
  size_t done = 0;
  while (done < m_strBuffer.size()) {
    const ssize_t n = ::write(m_nFd, m_strBuffer.data() + done, m_strBuffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  m_strBuffer.clear();
  return true;
}

bool CExportSink::Write(std::string_view bytes) {
  if (m_nFd < 0 || Failed()) return Fail(EBADF);
  if (!Step()) return false;
  m_strBuffer.append(bytes);
  if (m_strBuffer.size() >= export_sink::kBufferSize) return Flush();
  return true;
}

bool CExportSink::Prepare() {
  if (m_bPrepared) return true;
  if (m_nFd < 0 || Failed()) {
    Abandon();
    return Fail(EBADF);
  }
  bool ok = Step() && Flush();
  if (ok && Step() && ::fsync(m_nFd) != 0) Fail(errno);
  ok = ok && !Failed();
  if (ok) {
    // The close is checked here (a network folder writes back at a close),
    // on a second descriptor: the open file, and with it the lock, stay
    // until the rename.
    const int keep = ::fcntl(m_nFd, F_DUPFD_CLOEXEC, 0);
    if (keep < 0) {
      Fail(errno);
    } else {
      const bool closed = ::close(m_nFd) == 0;
      const int closeErrno = errno;
      m_nFd = keep;
      if (Step() && !closed) Fail(closeErrno);
    }
  }
  if (Failed()) {
    Abandon();
    return false;
  }
  m_bPrepared = true;
  return true;
}

bool CExportSink::Commit() { return Metti(true); }

bool CExportSink::CommitNew() { return Metti(false); }

bool CExportSink::Metti(bool sostituisce) {
  if (!Prepare()) return false;
  if (Step()) {
    if (sostituisce) {
      if (::rename(m_strTemp.c_str(), m_strPath.c_str()) != 0) Fail(errno);
    } else if (const int error = export_sink::RinominaSenzaSostituire(m_strTemp, m_strPath); error != 0) {
      m_bNameTaken = error == EEXIST;
      Fail(error);
    }
  }
  if (Failed()) {
    Abandon();
    return false;
  }
  m_strTemp.clear();
  m_bPrepared = false;
  // Renamed: the lock has nothing left to guard.
  const bool closed = ::close(m_nFd) == 0;
  m_nFd = -1;
  if (!closed) Fail(errno);
  // The new name itself made durable; a failure leaves no file that looks
  // written but may be gone after a power cut.
  if (!Failed() && Step()) {
    const int error = export_sink::SyncFolder(export_sink::FolderOf(m_strPath));
    if (error != 0) Fail(error);
  }
  if (Failed()) {
    Rimuovi(m_strPath);
    return false;
  }
  m_bCommitted = true;
  return true;
}

void CExportSink::Abandon() {
  // The name goes while the lock is held, then the file is closed. One
  // that stays is swept by the next sink in its folder once unlocked.
  if (!m_strTemp.empty()) {
    if (!Step() || (::unlink(m_strTemp.c_str()) != 0 && errno != ENOENT)) m_strLasciato = m_strTemp;
    m_strTemp.clear();
  }
  if (m_nFd >= 0) {
    ::close(m_nFd);
    m_nFd = -1;
  }
  m_strBuffer.clear();
  m_bPrepared = false;
}

bool CExportSink::Retract() {
  if (!m_bCommitted) return true;
  m_strLasciato.clear();
  Rimuovi(m_strPath);
  m_bCommitted = !m_strLasciato.empty();
  return !m_bCommitted;
}

int CExportSink::Cause() const {
  if (m_nErrno == 0) return 0;
  const int cause = FileCauseFromErrno(m_nErrno);
  return cause ? cause : 1;
}

std::string CExportSink::Error() const {
  if (m_nErrno == 0) return std::string();
  std::string testo =
      "Impossibile scrivere il file " + win::Utf8ToCp1252(m_strPath) + ":\n" + export_sink::Reason(m_nErrno);
  if (!m_strLasciato.empty())
    testo += "\nIl file " + win::Utf8ToCp1252(m_strLasciato) + " potrebbe essere rimasto e non vale: cancellarlo.";
  return testo;
}

Avviso CExportSink::AvvisoErrore() const { return Failed() ? Avviso::Attenzione(Error()) : Avviso(); }

std::string ExportDefaultFolder(const std::string& folder) {
  if (folder.empty() || dataroot::IsServerAddress(folder)) return QDir::homePath().toStdString();
  return folder;
}
