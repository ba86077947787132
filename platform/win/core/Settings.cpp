// The settings store over QSettings in INI form, one key = one group.
#include "Cp1252.h"
#include "Settings.h"

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <memory>

namespace win {

namespace {

const char kOwnPrefix[] = "SOFTWARE\\ZEF\\OrviaBtrv";

// QSettings would take a '/' as a step into a subgroup, and the backslash separates keys in a
// registry path.
bool ValidName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// Registry names ignore case: an entry already spelled otherwise is used.
QString Resolve(const QStringList& existing, const std::string& name) {
  // A name with no match is returned as given, so a new entry keeps the caller's spelling.
  const QString n = QString::fromStdString(name);
  for (const QString& e : existing) {
    if (e.compare(n, Qt::CaseInsensitive) == 0) return e;
  }
  return n;
}

// Builds a new QSettings at each call and enters the group one part at a time, because each part
// has to be matched against the spellings at its own level. An empty group stays at the top of the
// store.
std::unique_ptr<QSettings> Store(const std::string& group) {
  auto s = std::make_unique<QSettings>(QString::fromStdString(SettingsFilePath()), QSettings::IniFormat);
  size_t start = 0;
  while (start < group.size()) {
    size_t end = group.find('/', start);
    if (end == std::string::npos) end = group.size();
    s->beginGroup(Resolve(s->childGroups(), group.substr(start, end - start)));
    start = end + 1;
  }
  return s;
}

bool Write(const std::string& group, const std::string& name, const QVariant& value) {
  if (!ValidName(name)) return false;
  auto s = Store(group);
  s->setValue(Resolve(s->childKeys(), name), value);
  // Without sync the write could wait in memory, and status would not yet tell whether the file
  // was written.
  s->sync();
  return s->status() == QSettings::NoError;
}

QVariant Read(const std::string& group, const std::string& name) {
  if (!ValidName(name)) return QVariant();
  auto s = Store(group);
  return s->value(Resolve(s->childKeys(), name));
}

// The INI format marks byte arrays, so they come back as QByteArray while text and numbers come
// back as strings. That difference separates the kinds.
bool IsBinary(const QVariant& v) { return v.typeId() == QMetaType::QByteArray; }

}  // namespace

std::string SettingsFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/ZEF/OrviaBtrv.conf";
}

SettingsKey* SettingsKey::Open(const std::string& path) {
  std::string rest = path;
  const size_t n = sizeof kOwnPrefix - 1;
  // The prefix counts only when the path ends there or a backslash follows:
  // SOFTWARE\ZEF\OrviaBtrv2 is not the program's key and becomes the group
  // SOFTWARE/ZEF/OrviaBtrv2.
  if (QString::fromStdString(path.substr(0, n)).compare(QLatin1String(kOwnPrefix), Qt::CaseInsensitive) == 0 &&
      (path.size() == n || path[n] == '\\')) {
    rest = path.size() > n ? path.substr(n + 1) : std::string();
  } else if (path.empty()) {
    return nullptr;
  }
  std::string group;
  size_t start = 0;
  // The <= gives a trailing backslash one more pass: "A\" yields "A", then an empty part, which is
  // refused. An empty rest skips the loop and names the root.
  while (start <= rest.size() && !rest.empty()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    if (part.empty() || part.find('/') != std::string::npos) return nullptr;
    if (!group.empty()) group += '/';
    group += part;
    start = end + 1;
  }
  // The caller owns the returned key. Opening does not touch the file, so a key that was never
  // written opens as well.
  return new SettingsKey(group);
}

bool SettingsKey::GetString(const std::string& name, std::string* value) const {
  QVariant v = Read(group_, name);
  if (!v.isValid() || IsBinary(v) || !v.canConvert<QString>()) return false;
  *value = QStringToCp1252(v.toString());
  return true;
}

bool SettingsKey::SetString(const std::string& name, const std::string& value) {
  return Write(group_, name, Cp1252ToQString(value));
}

bool SettingsKey::GetDword(const std::string& name, uint32_t* value) const {
  QVariant v = Read(group_, name);
  if (!v.isValid() || IsBinary(v)) return false;
  bool ok = false;
  // Parsed from text because the INI file hands numbers back as strings.
  qlonglong n = v.toString().toLongLong(&ok);
  // Negative numbers that fit 32 bits are accepted and wrap: -1 reads as 4294967295, while
  // 4294967296 is refused.
  if (!ok || n < INT32_MIN || n > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

bool SettingsKey::SetDword(const std::string& name, uint32_t value) {
  return Write(group_, name, QVariant::fromValue(static_cast<qulonglong>(value)));
}

bool SettingsKey::GetBinary(const std::string& name, std::string* bytes) const {
  QVariant v = Read(group_, name);
  // A missing value is an invalid QVariant, not a byte array, so this test covers it too.
  if (!IsBinary(v)) return false;
  *bytes = v.toByteArray().toStdString();
  return true;
}

bool SettingsKey::SetBinary(const std::string& name, const void* data, size_t length) {
  // A null pointer is accepted only with length 0, which stores an empty value.
  if (!data && length) return false;
  return Write(group_, name, QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(length)));
}

bool SettingsKey::Remove(const std::string& name) {
  // QSettings::remove with an empty key clears the whole current group, so an empty name must be
  // stopped here.
  if (!ValidName(name)) return false;
  auto s = Store(group_);
  s->remove(Resolve(s->childKeys(), name));
  s->sync();
  return s->status() == QSettings::NoError;
}

}  // namespace win
