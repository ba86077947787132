// The error log of the program's faults.
#include "ErroriImprevisti.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <filesystem>

#include "Cp1252.h"
#include "PrivateFiles.h"
#include "SystemPath.h"

namespace win {

namespace {

// The length of the well-formed UTF-8 sequence at s[i] (2 to 4), 0 when
// there is none.
size_t SequenzaUtf8(const std::string& s, size_t i) {
  const auto b = [&](size_t k) -> unsigned { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  const auto seguito = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return b(k) >= lo && b(k) <= hi; };
  const unsigned c = b(0);
  if (c >= 0xC2 && c <= 0xDF) return seguito(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const bool secondo = c == 0xE0 ? seguito(1, 0xA0) : c == 0xED ? seguito(1, 0x80, 0x9F) : seguito(1);
    return secondo && seguito(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const bool secondo = c == 0xF0 ? seguito(1, 0x90) : c == 0xF4 ? seguito(1, 0x80, 0x8F) : seguito(1);
    return secondo && seguito(2) && seguito(3) ? 4 : 0;
  }
  return 0;
}

// The message on one line of the log, with nothing a terminal showing the
// log would act on: a line break is written as \n, a return as \r, a tab
// as \t, a backslash as \\, a control character (C0, DEL, C1) as \u00HH
// and a byte that is not part of a UTF-8 character as \xHH.
std::string UnaRiga(const std::string& what) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto hex = [](std::string& out, const char* prefix, unsigned v) {
    out += prefix;
    out += kHex[v >> 4];
    out += kHex[v & 0xF];
  };
  std::string out;
  for (size_t i = 0; i < what.size();) {
    const auto c = static_cast<unsigned char>(what[i]);
    if (c < 0x80) {
      if (c == '\\')
        out += "\\\\";
      else if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else if (c == '\t')
        out += "\\t";
      else if (c < 0x20 || c == 0x7F)
        hex(out, "\\u00", c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = SequenzaUtf8(what, i);
    if (n == 0) {
      hex(out, "\\x", c);
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(what[i + 1]) < 0xA0) {
      hex(out, "\\u00", static_cast<unsigned char>(what[i + 1]));
      i += n;
    } else {
      out.append(what, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace

bool ScriviErroreImprevisto(const std::string& file, const std::string& what) {
  static QMutex mutex;
  const QMutexLocker lock(&mutex);
  const std::filesystem::path path(file);
  const int dir = OpenPrivateFolder(path.parent_path().string());
  if (dir < 0) return false;
  const int fd = OpenOwnFile(dir, path.filename().c_str(), O_WRONLY | O_APPEND);
  ::close(dir);
  if (fd < 0) return false;
  const std::string line =
      QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString() + ' ' + UnaRiga(what) + '\n';
  const bool scritto = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return scritto;
}

std::string FileErroriImprevisti() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/errori.log")
      .toStdString();
}

std::string TestoErroreImprevisto(const std::string& file, bool scritto) {
  std::string testo = "Si è verificato un errore imprevisto."_cp;
  if (scritto) testo += " Il dettaglio è stato scritto in "_cp + PathToCp1252(SystemPath(file)) + ".";
  return testo;
}

}  // namespace win
