// The export sink: temporary file beside the target, checked writes, sync,
// rename into place.
#include "ExportSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "Cp1252.h"
#include "DataRoot.h"
#include "MessageBox.h"
#include "TxtReader.h"

namespace export_sink {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::atomic<int> gStep{0};
std::atomic<int> gFailAt{0};
std::atomic<int> gFailErrno{0};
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
    default:
      return "errore di scrittura.";
  }
}

}  // namespace
}  // namespace export_sink

CExportSink::~CExportSink() { Abandon(); }

void CExportSink::FailStepForTesting(int n, int error) {
  export_sink::gStep = 0;
  export_sink::gFailAt = n;
  export_sink::gFailErrno = error;
}

bool CExportSink::Step() {
  if (export_sink::gFailAt.load() <= 0) return true;
  if (++export_sink::gStep != export_sink::gFailAt.load()) return true;
  return Fail(export_sink::gFailErrno.load() ? export_sink::gFailErrno.load() : EIO);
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
  m_nErrno = 0;
  m_bCommitted = false;
  if (path.empty() || export_sink::NameOf(path).empty()) return Fail(ENOENT);
  if (!Step()) return false;
  const std::string base = export_sink::FolderOf(path) + "/." + export_sink::NameOf(path) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = base + std::to_string(getpid()) + "-" + std::to_string(++export_sink::gSerial) + ".tmp";
    // The mode follows the umask, as a file created directly would.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_nFd = fd;
      m_strTemp = temp;
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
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

bool CExportSink::Commit() {
  if (m_nFd < 0 || Failed()) {
    Abandon();
    return Fail(EBADF);
  }
  bool ok = Step() && Flush();
  if (ok && Step() && ::fsync(m_nFd) != 0) Fail(errno);
  ok = ok && !Failed();
  const int fd = m_nFd;
  m_nFd = -1;
  const bool closed = ::close(fd) == 0;
  const int closeErrno = errno;
  if (ok && Step() && !closed) Fail(closeErrno);
  ok = ok && !Failed();
  if (ok && Step() && ::rename(m_strTemp.c_str(), m_strPath.c_str()) != 0) Fail(errno);
  ok = ok && !Failed();
  if (!ok) {
    ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
    return false;
  }
  m_strTemp.clear();
  m_bCommitted = true;
  // The new name itself made durable.
  const int dir = ::open(export_sink::FolderOf(m_strPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void CExportSink::Abandon() {
  if (m_nFd >= 0) {
    ::close(m_nFd);
    m_nFd = -1;
  }
  if (!m_strTemp.empty()) {
    ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
  }
  m_strBuffer.clear();
}

int CExportSink::Cause() const {
  if (m_nErrno == 0) return 0;
  const int cause = FileCauseFromErrno(m_nErrno);
  return cause ? cause : 1;
}

std::string CExportSink::Error() const {
  if (m_nErrno == 0) return std::string();
  return "Impossibile scrivere il file " + win::Utf8ToCp1252(m_strPath) + ":\n" + export_sink::Reason(m_nErrno);
}

void CExportSink::ShowError() const {
  if (Failed()) win::AfxMessageBox(Error(), win::MB_OK | win::MB_ICONEXCLAMATION);
}

std::string ExportDefaultFolder(const std::string& folder) {
  if (folder.empty() || dataroot::IsServerAddress(folder)) return QDir::homePath().toStdString();
  return folder;
}
