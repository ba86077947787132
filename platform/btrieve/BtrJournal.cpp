// Journal files of the multi-file commit: plain binary, written whole,
// checked by length, checksum and trailer before use.
#include "BtrJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace btr {
namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'B', 'T', 'J', '0', '1'};
constexpr char kSuperMagic[8] = {'O', 'R', 'V', 'B', 'T', 'S', '0', '1'};
constexpr char kTrailer[8] = {'O', 'R', 'V', 'B', 'T', 'E', 'N', 'D'};

uint64_t Fnv(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= uint8_t(p[i]);
    h *= 1099511628211ull;
  }
  return h;
}

void Put64(std::string& s, uint64_t v) { s.append(reinterpret_cast<const char*>(&v), 8); }

bool Get64(const std::string& s, size_t& off, uint64_t& v) {
  if (off + 8 > s.size()) return false;
  std::memcpy(&v, s.data() + off, 8);
  off += 8;
  return true;
}

bool WriteWhole(const std::string& path, const std::string& body) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < body.size()) {
    ssize_t w = ::write(fd, body.data() + done, body.size() - done);
    if (w <= 0) {
      ::close(fd);
      return false;
    }
    done += size_t(w);
  }
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool ReadWhole(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    out.append(buf, size_t(r));
  }
  ::close(fd);
  return true;
}

// Frames a body with magic, checksum and trailer.
std::string Seal(const char* magic, const std::string& body) {
  std::string s(magic, 8);
  s += body;
  Put64(s, Fnv(s.data(), s.size()));
  s.append(kTrailer, 8);
  return s;
}

bool Unseal(const char* magic, const std::string& s, std::string& body) {
  if (s.size() < 24 || std::memcmp(s.data(), magic, 8) != 0) return false;
  if (std::memcmp(s.data() + s.size() - 8, kTrailer, 8) != 0) return false;
  uint64_t sum;
  std::memcpy(&sum, s.data() + s.size() - 16, 8);
  if (sum != Fnv(s.data(), s.size() - 16)) return false;
  body.assign(s, 8, s.size() - 24);
  return true;
}

}  // namespace

std::string JournalPath(const std::string& file) { return file + "-txj"; }

bool WriteJournal(const std::string& path, const std::string& superPath, int64_t startMax,
                  const std::unordered_map<int64_t, std::string>& before) {
  std::string b;
  Put64(b, superPath.size());
  b += superPath;
  Put64(b, uint64_t(startMax));
  Put64(b, before.size());
  for (const auto& [id, img] : before) {
    Put64(b, uint64_t(id));
    Put64(b, img.size());
    b += img;
  }
  return WriteWhole(path, Seal(kMagic, b));
}

bool ReadJournal(const std::string& path, Journal& j) {
  std::string s, b;
  if (!ReadWhole(path, s) || !Unseal(kMagic, s, b)) return false;
  size_t off = 0;
  uint64_t n, v;
  if (!Get64(b, off, n) || off + n > b.size()) return false;
  j.superPath.assign(b, off, n);
  off += n;
  if (!Get64(b, off, v)) return false;
  j.startMax = int64_t(v);
  if (!Get64(b, off, n)) return false;
  j.rows.clear();
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t id, len;
    if (!Get64(b, off, id) || !Get64(b, off, len) || off + len > b.size()) return false;
    j.rows.emplace_back(int64_t(id), b.substr(off, len));
    off += len;
  }
  return off == b.size();
}

bool WriteSuperJournal(const std::string& path, const std::vector<std::string>& files) {
  std::string b;
  Put64(b, files.size());
  for (const auto& f : files) {
    Put64(b, f.size());
    b += f;
  }
  return WriteWhole(path, Seal(kSuperMagic, b));
}

bool ReadSuperJournal(const std::string& path, std::vector<std::string>& files) {
  std::string s, b;
  if (!ReadWhole(path, s) || !Unseal(kSuperMagic, s, b)) return false;
  size_t off = 0;
  uint64_t n, len;
  if (!Get64(b, off, n)) return false;
  files.clear();
  for (uint64_t i = 0; i < n; ++i) {
    if (!Get64(b, off, len) || off + len > b.size()) return false;
    files.push_back(b.substr(off, len));
    off += len;
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void SyncDirOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace btr
