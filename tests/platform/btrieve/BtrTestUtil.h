// Helpers of the record engine tests: a data root of either kind (a
// temporary folder, or a fresh folder of the private test server), a
// builder of Create definitions and a thin wrapper of BTRCALL for one file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Btrieve.h"
#include "DataRoot.h"
#include "PgTestServer.h"
#include "TempDir.h"

namespace bt {

constexpr uint8_t S = 0, I = 1, F = 2;

using ::TempDir;

// The engine suite runs on both kinds of data root.
enum class Backend { Local, Server };
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& i) {
  return i.param == Backend::Local ? "Local" : "Server";
}

// A data root for one test: dir / "X.Btr" names a file in it. path is the
// local folder (always made; the root itself for Local).
struct TestRoot {
  TempDir local;
  std::filesystem::path path = local.path;
  std::string root;
  std::string skip;  // why there is no root
  void Init(Backend b) {
    if (b == Backend::Local) {
      root = path.string();
      return;
    }
    root = pgtest::FreshRoot(&skip);
    if (root.empty() && skip.empty()) skip = "no folder could be made on the test server";
  }
  std::string operator/(const std::string& name) const { return dataroot::Join(root, name); }
};

// Builds the Create buffer: header, then segments in key order.
struct Def {
  uint8_t b[2064] = {};
  int segs = 0;
  Def(uint16_t recordLength, uint8_t keys, uint16_t fileFlags = 0) {
    std::memcpy(b, &recordLength, 2);
    uint16_t page = 4096;
    std::memcpy(b + 2, &page, 2);
    b[4] = keys;
    b[5] = 0x80;
    std::memcpy(b + 10, &fileFlags, 2);
  }
  // pos counted from 1; more = another segment of this key follows.
  Def& Seg(uint16_t pos, uint16_t len, uint8_t type, bool more = false, uint16_t flags = 0) {
    uint8_t* p = b + 16 + 16 * segs++;
    flags |= 0x0002;
    if (more) flags |= 0x0010;
    if (type != 0) flags |= 0x0100;
    std::memcpy(p, &pos, 2);
    std::memcpy(p + 2, &len, 2);
    std::memcpy(p + 4, &flags, 2);
    p[10] = type;
    return *this;
  }
};

struct File {
  uint8_t pos[POS_BLOCK_SIZE] = {};
  char name[256] = {};
  uint8_t key[KEY_BUFFER_SIZE] = {};
  explicit File(const std::string& n = {}) { std::snprintf(name, sizeof name, "%s", n.c_str()); }
  int16_t Call(uint16_t op, void* data, uint32_t* len, void* key, int8_t keyNo) {
    return BTRCALL(op, pos, data, len, key, KEY_BUFFER_SIZE, keyNo);
  }
  int16_t Create(Def& d, int8_t mode = 0) {
    uint32_t len = sizeof d.b;
    return Call(B_CREATE, d.b, &len, name, mode);
  }
  int16_t Open(int8_t mode = 0) {
    uint8_t owner[1024] = {};
    uint32_t len = sizeof owner;
    return Call(B_OPEN, owner, &len, name, mode);
  }
  int16_t Close() { return Call(B_CLOSE, nullptr, nullptr, nullptr, 0); }
  int16_t Insert(const std::vector<uint8_t>& rec) {
    auto copy = rec;
    uint32_t len = uint32_t(copy.size());
    return Call(B_INSERT, copy.data(), &len, nullptr, -1);
  }
  int16_t Update(const std::vector<uint8_t>& rec) {
    auto copy = rec;
    uint32_t len = uint32_t(copy.size());
    return Call(B_UPDATE, copy.data(), &len, nullptr, -1);
  }
  int16_t Delete() { return Call(B_DELETE, nullptr, nullptr, nullptr, -1); }
  // A Get with the record into rec (sized to room) and the key into key.
  int16_t Get(uint16_t op, std::vector<uint8_t>& rec, int8_t keyNo, uint32_t room = 4096) {
    rec.assign(room, 0);
    uint32_t len = room;
    int16_t st = Call(op, rec.data(), &len, key, keyNo);
    if (st == B_NO_ERROR || st == B_DATA_BUFFER_TOO_SHORT) rec.resize(len);
    return st;
  }
  int16_t GetKey(uint16_t op, int8_t keyNo) { return Call(uint16_t(op + B_GET_KEY), nullptr, nullptr, key, keyNo); }
  void SetKey(const void* p, size_t n) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, p, n);
  }
  std::vector<uint8_t> Stat() {
    std::vector<uint8_t> area(2064);
    uint32_t len = 2064;
    uint8_t scratch[255];
    EXPECT_EQ(Call(B_STAT, area.data(), &len, scratch, 0), B_NO_ERROR);
    return area;
  }
};

inline void Put32(std::vector<uint8_t>& r, size_t off, int32_t v) { std::memcpy(r.data() + off, &v, 4); }
inline void Put16(std::vector<uint8_t>& r, size_t off, int16_t v) { std::memcpy(r.data() + off, &v, 2); }
inline void PutD(std::vector<uint8_t>& r, size_t off, double v) { std::memcpy(r.data() + off, &v, 8); }
inline void PutS(std::vector<uint8_t>& r, size_t off, const std::string& s) {
  std::memcpy(r.data() + off, s.data(), s.size());
}
inline int32_t Get32(const void* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline int16_t Get16(const void* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace bt
