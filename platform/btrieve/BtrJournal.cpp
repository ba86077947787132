// Journal files of the multi-file commit: plain binary, written whole,
// checked by length, keyed hash (file journals) or checksum (super-journal)
// and trailer before use.
#include "BtrJournal.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace btr {
namespace {

namespace fs = std::filesystem;

// Writes and reads sealed files laid out as magic (8 bytes), body, hash (32) and trailer (8), with
// the hash covering magic and body. WriteJournal creates the file through CreateExclusive and
// streams the fields through SealWriter; the readers load it with ReadWhole, check it with Unseal
// and take the body apart with Reader, so the order of fields must match on both sides. Numbers
// are stored as 8 bytes in the machine's own order, and texts carry their length in front. The
// small file operations at the end ask the fault injector first and report failure through errno.
constexpr char kMagic[8] = {'O', 'R', 'V', 'B', 'T', 'J', '0', '3'};
constexpr char kMagicSuper[8] = {'O', 'R', 'V', 'B', 'T', 'J', '0', '2'};  // earlier: names a super-journal
constexpr char kSuperMagic[8] = {'O', 'R', 'V', 'B', 'T', 'S', '0', '2'};
constexpr char kTrailer[8] = {'O', 'R', 'V', 'B', 'T', 'E', 'N', 'D'};
constexpr size_t kHash = 32;
constexpr char kSuperPrefix[] = ".orvtx-";
constexpr char kSuperSuffix[] = ".sj";
constexpr size_t kSuperRandom = 16;  // bytes, written as hex
// No journal of ours comes near this; a bigger file is not read.
constexpr uint64_t kMaxJournalBytes = uint64_t(1) << 32;

bool SodiumReady() {
  // sodium_init answers 1 when the library was already set up, so anything from 0 up is success.
  // The answer is kept, and a failure holds for the life of the process.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Keyed (file journal) or plain (super-journal) hash of the sealed bytes.
std::string Hash(const std::string& key, const char* p, size_t n) {
  unsigned char out[kHash];
  // Must give the same result as SealWriter's hash in steps: same output length, same key, and a
  // null key when the string is empty.
  crypto_generichash(out, kHash, reinterpret_cast<const unsigned char*>(p), n,
                     key.empty() ? nullptr : reinterpret_cast<const unsigned char*>(key.data()), key.size());
  return std::string(reinterpret_cast<const char*>(out), kHash);
}

// Readers of a body: every length is checked against what is left, so no
// value read from the file can make an offset wrap.
struct Reader {
  // A reference, so the body must outlive the reader. The rule off <= s.size() holds after every
  // call, which keeps the subtractions below from going under zero.
  const std::string& s;
  size_t off = 0;
  bool Get64(uint64_t& v) {
    if (s.size() - off < 8) return false;
    std::memcpy(&v, s.data() + off, 8);
    off += 8;
    return true;
  }
  bool GetText(std::string& t) {
    uint64_t n;
    // Compared with what is left rather than by adding to off: with 10 bytes left, a length of
    // 2^64-1 is refused here, while off + n would wrap to a small number. After a failure off may
    // already be past the length, so callers give up.
    if (!Get64(n) || n > s.size() - off) return false;
    t.assign(s, off, size_t(n));
    off += size_t(n);
    return true;
  }
  bool AtEnd() const { return off == s.size(); }
};

// Creates path exclusively (never through a link) with the data file's
// permissions, whatever the umask, and its group when we may; -1 on failure.
int CreateExclusive(const std::string& path, mode_t mode, gid_t gid) {
  if (InjectedFault(IoOp::Write, path)) return -1;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0666);
  if (fd < 0) return -1;
  // open applies the umask: mode 0664 under umask 022 gives 0644, and this puts 0664 back. The
  // mask 0666 drops execute and set-id bits, so 0755 becomes 0644.
  if (::fchmod(fd, mode & 0666) != 0) {
    ::close(fd);
    Unlink(path);
    return -1;
  }
  // Best effort: the result is dropped, since an ordinary user may not give a file to a group he
  // is not in. A gid of -1 means leave the group alone.
  if (gid != gid_t(-1)) (void)!::fchown(fd, uid_t(-1), gid);
  return fd;
}

// Reads a plain file whole, never through a link.
JournalState ReadWhole(const std::string& path, std::string& out) {
  // O_NONBLOCK keeps the open from hanging on a pipe put under this name; O_NOFOLLOW makes a link
  // fail with ELOOP, which is reported as Foreign. An injected fault sets errno and is sorted the
  // same way.
  int fd = InjectedFault(IoOp::Check, path) ? -1 : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return JournalState::Missing;
    if (errno == ELOOP) return JournalState::Foreign;
    return JournalState::Unreadable;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return JournalState::Unreadable;
  }
  // Checked on the open descriptor, so the file tested is the file read. A link count other than 1
  // means another name shares the file, or its name is already gone.
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || uint64_t(st.st_size) > kMaxJournalBytes) {
    ::close(fd);
    return JournalState::Foreign;
  }
  out.clear();
  out.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ::close(fd);
      return JournalState::Unreadable;
    }
    if (r == 0) break;
    // The size from fstat is only a snapshot; the limit is tested again in case the file grows
    // while it is read.
    if (out.size() + size_t(r) > kMaxJournalBytes) {
      ::close(fd);
      return JournalState::Foreign;
    }
    out.append(buf, size_t(r));
  }
  ::close(fd);
  return JournalState::Ok;
}

// Writes a sealed file in chunks: magic, body, then the hash of both and
// the trailer, synced and closed; the file is removed on any failure.
class SealWriter {
 public:
  // Takes over the descriptor. There is no destructor, so Close must be called exactly once, and
  // path must outlive the writer because only a reference is kept.
  SealWriter(int fd, const std::string& path, const char* magic, const std::string& key) : fd_(fd), path_(path) {
    buf_.reserve(kChunk);
    crypto_generichash_init(&hash_, key.empty() ? nullptr : reinterpret_cast<const unsigned char*>(key.data()),
                            key.size(), kHash);
    Add(magic, 8);
  }
  void Add(const char* p, size_t n) {
    while (n > 0) {
      // The buffer is never full at this point, so each round makes progress. Adding 300000 bytes
      // to an empty buffer takes 262144, flushes, and leaves 37856 waiting.
      const size_t take = std::min(n, kChunk - buf_.size());
      buf_.append(p, take);
      p += take;
      n -= take;
      if (buf_.size() == kChunk) Flush();
    }
  }
  void Add64(uint64_t v) { Add(reinterpret_cast<const char*>(&v), 8); }
  void AddText(const std::string& t) {
    Add64(t.size());
    Add(t.data(), t.size());
  }
  // Write errors met earlier show up only here, so the result of Close decides whether the journal
  // exists.
  bool Close() {
    Flush();
    unsigned char out[kHash];
    crypto_generichash_final(&hash_, out, kHash);
    // The hash and trailer go out through WriteAll and not Flush, because Flush would feed them to
    // the hash. The trailer comes last, so a file cut short lacks it.
    buf_.assign(reinterpret_cast<const char*>(out), kHash);
    buf_.append(kTrailer, 8);
    if (ok_) ok_ = WriteAll();
    ok_ = ok_ && !InjectedFault(IoOp::Sync, path_) && ::fsync(fd_) == 0;
    // close stands before ok_ so that the descriptor is released even after a failure.
    ok_ = ::close(fd_) == 0 && ok_;
    if (!ok_) {
      const int err = errno;  // why it failed, for the caller
      Unlink(path_);
      errno = err;
    }
    return ok_;
  }

 private:
  static constexpr size_t kChunk = size_t(1) << 18;
  // Hashes and writes what is buffered. After a failed write the bytes are just dropped, so
  // callers may keep adding without testing each step.
  void Flush() {
    if (ok_ && !buf_.empty()) {
      crypto_generichash_update(&hash_, reinterpret_cast<const unsigned char*>(buf_.data()), buf_.size());
      ok_ = WriteAll();
    }
    buf_.clear();
  }
  bool WriteAll() {
    // A short write goes on from where it stopped; zero bytes written counts as failure, so the
    // loop cannot spin. The injector is asked before each write call, not once per chunk.
    for (size_t done = 0; done < buf_.size();) {
      ssize_t w = InjectedFault(IoOp::Write, path_) ? -1 : ::write(fd_, buf_.data() + done, buf_.size() - done);
      if (w <= 0) return false;
      done += size_t(w);
    }
    return true;
  }
  int fd_;
  const std::string& path_;
  crypto_generichash_state hash_;
  std::string buf_;
  bool ok_ = true;
};

// A file without its trailer was cut short while written; one with the
// trailer and anything wrong before it is not ours.
JournalState Unseal(const char* magic, const std::string& key, const std::string& s, std::string& body) {
  if (s.size() < 8 || std::memcmp(s.data() + s.size() - 8, kTrailer, 8) != 0) return JournalState::Incomplete;
  // 48 bytes is a sealed file with an empty body; this bound keeps the subtraction below from
  // wrapping.
  if (s.size() < 16 + kHash || std::memcmp(s.data(), magic, 8) != 0) return JournalState::Foreign;
  // Length of magic plus body. In a file of 100 bytes it is 60: the hash lies at 60 to 91, the
  // trailer at 92 to 99, and the body is the 52 bytes after the magic.
  const size_t sealed = s.size() - 8 - kHash;
  if (!SodiumReady() || sodium_memcmp(Hash(key, s.data(), sealed).data(), s.data() + sealed, kHash) != 0)
    return JournalState::Foreign;
  body.assign(s, 8, sealed - 8);
  return JournalState::Ok;
}

std::string FolderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  // A bare file name has an empty parent, which could not be opened as a directory, so the current
  // folder is named instead.
  return dir.empty() ? "." : dir;
}

}  // namespace

std::string JournalPath(const std::string& file) { return file + "-txj"; }

// getrandom may return fewer bytes than asked or be interrupted, so it is repeated until the
// buffer is full. On failure the buffer may be partly filled and must not be used.
bool RandomBytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    ssize_t r = ::getrandom(p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

std::string RandomHex(size_t n) {
  std::string bytes(n, '\0');
  if (!RandomBytes(bytes.data(), n)) return {};
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Accepts exactly 42 characters: a prefix of 7, 32 hex digits and a suffix of 3. The length is
// tested first, so the positions used afterwards are in range. Upper-case digits are refused, as
// RandomHex writes lower case.
bool IsSuperJournalName(const std::string& name) {
  const size_t pre = sizeof kSuperPrefix - 1, suf = sizeof kSuperSuffix - 1;
  if (name.size() != pre + 2 * kSuperRandom + suf) return false;
  if (name.compare(0, pre, kSuperPrefix) != 0 || name.compare(name.size() - suf, suf, kSuperSuffix) != 0) return false;
  for (size_t i = pre; i < pre + 2 * kSuperRandom; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

bool WriteJournal(const JournalTarget& target, const std::string& dataFile, const std::string& deciderPath,
                  const std::string& txName, int64_t startMax, const std::unordered_map<int64_t, std::string>& before,
                  bool* created) {
  if (created) *created = false;
  // Tested before anything is created, so a wrong key size leaves no file behind.
  if (target.key.size() != kJournalKeySize || !SodiumReady()) return false;
  const int fd = CreateExclusive(target.path, target.mode, target.gid);
  if (fd < 0) return false;
  // Set only once the file is ours. If the name was already taken, creation fails, created stays
  // false and the existing file is not touched.
  if (created) *created = true;
  SealWriter w(fd, target.path, kMagic, target.key);
  w.AddText(fs::path(dataFile).filename().string());
  // Worked out from the text of the paths alone: journal /d/a/x-txj with decider /d/b/y stores
  // ../b/y. Both paths must be absolute or both relative, otherwise the result is empty.
  w.AddText(fs::path(deciderPath).lexically_relative(FolderOf(target.path)).string());
  w.AddText(txName);
  w.Add64(uint64_t(startMax));
  w.Add64(before.size());
  // The map has no order, so rows are stored in whatever order it yields; the reader keeps that
  // order.
  for (const auto& [id, img] : before) {
    w.Add64(uint64_t(id));
    w.AddText(img);
  }
  return w.Close();
}

// Use j only when the result is Ok: a body that fails halfway leaves it partly filled. A missing
// journal is reported as Missing even when the key is unusable, because the file is looked for
// first.
JournalState ReadJournal(const std::string& dataFile, const std::string& key, Journal& j) {
  std::string s, b;
  JournalState state = ReadWhole(JournalPath(dataFile), s);
  if (state != JournalState::Ok) return state;
  // Without a key no journal can be ours.
  if (key.size() != kJournalKeySize) return JournalState::Foreign;
  // The first eight bytes choose the layout: one link text in the earlier format, decider and
  // transaction name in the present one. Unseal then checks the chosen magic under the hash.
  const bool earlier = s.size() >= 8 && std::memcmp(s.data(), kMagicSuper, 8) == 0;
  state = Unseal(earlier ? kMagicSuper : kMagic, key, s, b);
  if (state != JournalState::Ok) return state;
  Reader r{b};
  std::string name;
  uint64_t startMax = 0, n = 0;
  j.decider.clear();
  j.txName.clear();
  j.superName.clear();
  // A copied data file carries the same key, so the hash alone would accept a journal moved beside
  // the copy; the stored name tells them apart.
  if (!r.GetText(name) || name != fs::path(dataFile).filename().string()) return JournalState::Foreign;
  const bool link = earlier ? r.GetText(j.superName) : r.GetText(j.decider) && r.GetText(j.txName);
  if (!link || !r.Get64(startMax) || !r.Get64(n)) return JournalState::Foreign;
  j.startMax = int64_t(startMax);
  j.rows.clear();
  // The count is not used to reserve memory. An excessive count simply fails at the first row that
  // is not there.
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t id;
    std::string img;
    if (!r.Get64(id) || !r.GetText(img)) return JournalState::Foreign;
    j.rows.emplace_back(int64_t(id), std::move(img));
  }
  // Bytes left after the last row mean the fields do not match the layout, so the whole journal is
  // refused.
  return r.AtEnd() ? JournalState::Ok : JournalState::Foreign;
}

JournalState ReadSuperJournal(const std::string& path, std::vector<std::string>& files) {
  std::string s, b;
  JournalState state = ReadWhole(path, s);
  if (state != JournalState::Ok) return state;
  // A library that will not start says nothing about the file, so this is Unreadable and not
  // Foreign.
  if (!SodiumReady()) return JournalState::Unreadable;
  state = Unseal(kSuperMagic, {}, s, b);
  if (state != JournalState::Ok) return state;
  Reader r{b};
  uint64_t n;
  if (!r.Get64(n)) return JournalState::Foreign;
  files.clear();
  const fs::path dir = FolderOf(path);
  for (uint64_t i = 0; i < n; ++i) {
    std::string rel;
    if (!r.GetText(rel) || rel.empty() || fs::path(rel).is_absolute()) return JournalState::Foreign;
    // Entries are relative to the super-journal's folder: ../b/y listed in /d/a comes back as
    // /d/b/y.
    files.push_back((dir / rel).lexically_normal().string());
  }
  return r.AtEnd() ? JournalState::Ok : JournalState::Foreign;
}

Presence Probe(const std::string& path) {
  struct stat st;
  if (InjectedFault(IoOp::Check, path)) return errno == ENOENT ? Presence::Absent : Presence::Unknown;
  // lstat looks at the name itself, so a link whose target is gone still counts as Present.
  if (::lstat(path.c_str(), &st) == 0) return Presence::Present;
  return errno == ENOENT ? Presence::Absent : Presence::Unknown;
}

bool SyncDirOf(const std::string& path) {
  const std::string dir = FolderOf(path);
  if (InjectedFault(IoOp::Sync, dir)) return false;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool Unlink(const std::string& path) {
  if (InjectedFault(IoOp::Unlink, path)) return false;
  // A name already gone counts as success, so removal can be repeated after an interrupted
  // recovery.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool Rename(const std::string& from, const std::string& to) {
  // The injector is asked about the new name only. An existing file of that name is replaced, as
  // rename does.
  return !InjectedFault(IoOp::Rename, to) && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace btr
