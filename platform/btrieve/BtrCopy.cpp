// Copy of a whole data root into another of either kind: folders, plain
// files, and record files created from their definitions and filled in
// transactions of many records each (a commit per record would cost a
// disk sync each on a server), then compared record by record along every
// key. A copy that fails takes away what it wrote.
#include <cstring>
#include <string>
#include <vector>

#include "BtrKeys.h"
#include "BtrTesting.h"
#include "Btrieve.h"
#include "DataRoot.h"

namespace btr {
namespace {
int gCopyBatch = 1000;
}
void SetCopyBatch(int records) { gCopyBatch = records > 0 ? records : 1000; }
}  // namespace btr

namespace dataroot {
namespace {

constexpr uint32_t kRecordRoom = 65535;
constexpr size_t kBatchBytes = size_t(4) << 20;  // at most, of the records of one transaction

int16_t Tran(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0); }

struct Pos {
  uint8_t block[POS_BLOCK_SIZE] = {};
  uint8_t key[KEY_BUFFER_SIZE] = {};
  std::vector<uint8_t> rec = std::vector<uint8_t>(kRecordRoom);
  uint32_t len = 0;
  bool open = false;
  int16_t Call(uint16_t op, void* data, uint32_t* dataLen, void* keyBuf, int8_t keyNo) {
    return BTRCALL(op, block, data, dataLen, keyBuf, KEY_BUFFER_SIZE, keyNo);
  }
  int16_t Open(const std::string& path) {
    char name[KEY_BUFFER_SIZE] = {};
    if (path.size() >= sizeof name) return B_INVALID_FILENAME;
    std::memcpy(name, path.data(), path.size());
    uint8_t owner[256] = {};
    uint32_t n = sizeof owner;
    int16_t st = Call(B_OPEN, owner, &n, name, 0);
    open = st == B_NO_ERROR;
    return st;
  }
  int16_t Get(uint16_t op, int8_t keyNo) {
    len = kRecordRoom;
    return Call(op, rec.data(), &len, key, keyNo);
  }
  ~Pos() {
    if (open) Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
  }
};

std::string Status(const char* what, int16_t st, const std::string& path) {
  return std::string(what) + " (stato " + std::to_string(st) + "): " + path;
}

// The source's records along key k, in key order, each once.
bool SameAlongKey(Pos& a, Pos& b, int8_t k, std::string& error, const std::string& path) {
  int16_t sa = a.Get(B_GET_FIRST, k), sb = b.Get(B_GET_FIRST, k);
  for (;;) {
    if (sa != sb || (sa != B_NO_ERROR && sa != B_END_OF_FILE)) {
      error = Status("Copia diversa dall'originale", sa != B_NO_ERROR ? sa : sb, path);
      return false;
    }
    if (sa == B_END_OF_FILE) return true;
    if (a.len != b.len || std::memcmp(a.rec.data(), b.rec.data(), a.len) != 0) {
      error = "Copia diversa dall'originale: " + path;
      return false;
    }
    sa = a.Get(B_GET_NEXT, k);
    sb = b.Get(B_GET_NEXT, k);
  }
}

Result CopyRecordFile(Pos& src, const std::string& from, const std::string& to, std::string& error) {
  // The status area is the definition in the Create form.
  std::vector<uint8_t> def(2064, 0);
  uint32_t n = uint32_t(def.size());
  int16_t st = src.Call(B_STAT, def.data(), &n, src.key, 0);
  if (st != B_NO_ERROR) {
    error = Status("Lettura della definizione non riuscita", st, from);
    return Result::Failed;
  }
  const int keys = def[4];
  char name[KEY_BUFFER_SIZE] = {};
  if (to.size() >= sizeof name) {
    error = "Nome troppo lungo: " + to;
    return Result::Failed;
  }
  std::memcpy(name, to.data(), to.size());
  uint8_t scratch[POS_BLOCK_SIZE] = {};
  n = uint32_t(def.size());
  st = BTRCALL(B_CREATE, scratch, def.data(), &n, name, KEY_BUFFER_SIZE, -1);
  if (st != B_NO_ERROR) {
    error = Status("Creazione non riuscita", st, to);
    return st == B_FILE_EXISTS ? Result::Exists : Result::Failed;
  }
  Pos dst;
  if ((st = dst.Open(to)) != B_NO_ERROR) {
    error = Status("Apertura non riuscita", st, to);
    return Result::Failed;
  }
  btr::Definition d;
  if (btr::ParseDefinition(def.data(), uint32_t(def.size()), d) != B_NO_ERROR) {
    error = Status("Lettura della definizione non riuscita", B_NOT_A_DATA_FILE, from);
    return Result::Failed;
  }
  // Along every key: a record left out of the keys before is found
  // through this one. Read a batch, then written in one transaction.
  std::vector<std::string> batch;
  size_t bytes = 0;
  std::string enc, padded;
  auto write = [&]() -> bool {
    if (batch.empty()) return true;
    int16_t in = Tran(B_BEGIN_TRAN);
    for (size_t i = 0; i < batch.size() && in == B_NO_ERROR; ++i) {
      uint32_t len = uint32_t(batch[i].size());
      in = dst.Call(B_INSERT, batch[i].data(), &len, dst.key, -1);
    }
    if (in == B_NO_ERROR)
      in = Tran(B_END_TRAN);
    else
      Tran(B_ABORT_TRAN);
    batch.clear();
    bytes = 0;
    if (in != B_NO_ERROR) error = Status("Scrittura non riuscita", in, to);
    return in == B_NO_ERROR;
  };
  for (int8_t k = 0; k < keys; ++k) {
    for (st = src.Get(B_GET_FIRST, k); st == B_NO_ERROR; st = src.Get(B_GET_NEXT, k)) {
      padded.assign(reinterpret_cast<const char*>(src.rec.data()), src.len);
      if (padded.size() < size_t(d.minLength)) padded.resize(size_t(d.minLength), '\0');
      const auto* rec = reinterpret_cast<const uint8_t*>(padded.data());
      bool copied = false;
      for (int j = 0; j < k && !copied; ++j) copied = btr::EncodeRecordKey(d, j, rec, enc);
      if (copied) continue;
      batch.emplace_back(reinterpret_cast<const char*>(src.rec.data()), src.len);
      bytes += src.len;
      if ((int(batch.size()) >= btr::gCopyBatch || bytes >= kBatchBytes) && !write()) return Result::Failed;
    }
    if (st != B_END_OF_FILE) {
      error = Status("Lettura non riuscita", st, from);
      return Result::Failed;
    }
    if (!write()) return Result::Failed;
  }
  // The check: the same counts, the same records in the order of every key.
  std::vector<uint8_t> sa(2064), sb(2064);
  uint32_t la = 2064, lb = 2064;
  if (src.Call(B_STAT, sa.data(), &la, src.key, 0) != B_NO_ERROR ||
      dst.Call(B_STAT, sb.data(), &lb, dst.key, 0) != B_NO_ERROR || la != lb || sa != sb) {
    error = "Copia diversa dall'originale: " + to;
    return Result::Failed;
  }
  for (int8_t k = 0; k < keys; ++k)
    if (!SameAlongKey(src, dst, k, error, to)) return Result::Failed;
  return Result::Ok;
}

Result CopyTree(const std::string& from, const std::string& to, std::string& error) {
  std::vector<Entry> entries;
  Result r = List(from, entries);
  if (r != Result::Ok) {
    error = Describe(r, from);
    return r;
  }
  for (const auto& e : entries) {
    const std::string a = Join(from, e.name), b = Join(to, e.name);
    if (e.folder) {
      if ((r = MakeFolder(b)) != Result::Ok) {
        error = Describe(r, b);
        return r;
      }
      if ((r = CopyTree(a, b, error)) != Result::Ok) return r;
      continue;
    }
    Pos src;
    const int16_t st = src.Open(a);
    if (st == B_NO_ERROR) {
      if ((r = CopyRecordFile(src, a, b, error)) != Result::Ok) return r;
      continue;
    }
    if (st != B_NOT_A_DATA_FILE) {
      error = Status("Apertura non riuscita", st, a);
      return Result::Failed;
    }
    std::string bytes;
    if ((r = ReadFile(a, bytes)) != Result::Ok || (r = WriteFile(b, bytes)) != Result::Ok) {
      error = Describe(r, r == Result::Ok ? b : a);
      return r;
    }
  }
  return Result::Ok;
}

}  // namespace

Result CopyDataRoot(const std::string& from, const std::string& to, std::string& error) {
  error.clear();
  if (!IsFolder(from)) {
    error = Describe(Result::NotFound, from);
    return Result::NotFound;
  }
  std::vector<Entry> existing;
  if (IsFolder(to) && List(to, existing) == Result::Ok && !existing.empty()) {
    error = "La destinazione deve essere vuota: " + to;
    return Result::Exists;
  }
  const bool made = !IsFolder(to);
  if (Result r = MakeFolder(to); r != Result::Ok) {
    error = Describe(r, to);
    return r;
  }
  const Result r = CopyTree(from, to, error);
  BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
  if (r == Result::Ok) return r;
  // Nothing of a copy that failed stays: the target as it was found.
  bool cleared = true;
  if (made) {
    cleared = RemoveAll(to) == Result::Ok;
  } else {
    std::vector<Entry> written;
    cleared = List(to, written) == Result::Ok;
    for (const auto& e : written) cleared = RemoveAll(Join(to, e.name)) == Result::Ok && cleared;
  }
  if (!cleared) error += "\nLa copia incompleta \xE8 rimasta in " + to + ": va eliminata prima di riprovare.";
  return r;
}

}  // namespace dataroot
