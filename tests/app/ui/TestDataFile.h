// A small data file for the list tests and benchmarks, made through the
// record-file library in a temporary folder: 64-byte records with a
// number (key 0) and a name (key 1: name, then number).
#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <string>

#include "Btrieve.h"
#include "Format.h"
#include "ZEFBtFile.h"

namespace testdata {

constexpr int kRecordLength = 64;
constexpr int kNumero = 0;  // int32
constexpr int kNome = 4;    // 30 bytes
constexpr int kNomeLen = 30;
constexpr int kGruppo = 34;  // int16

inline int32_t Numero(const unsigned char* rec) {
  int32_t v;
  std::memcpy(&v, rec + kNumero, 4);
  return v;
}
inline std::string Nome(const unsigned char* rec) {
  return std::string(reinterpret_cast<const char*>(rec + kNome),
                     strnlen(reinterpret_cast<const char*>(rec + kNome), kNomeLen));
}
inline void SetNumero(unsigned char* rec, int32_t v) { std::memcpy(rec + kNumero, &v, 4); }
inline void SetNome(unsigned char* rec, const std::string& s) {
  std::memset(rec + kNome, 0, kNomeLen);
  std::memcpy(rec + kNome, s.data(), std::min<size_t>(s.size(), kNomeLen));
}

// Record i (0-based) of a file of n: number (i + 1) * 10; names run the
// other way, so key 1 lists the records in reverse number order.
inline std::string NomeOf(int i, int n) { return win::Format("Nome %07d", n - i); }

class DataFile {
 public:
  explicit DataFile(int records, const char* name = "Prova.Btr") {
    std::memset(&prm, 0, sizeof prm);
    const std::string path = (dir.path() + "/" + name).toStdString();
    std::snprintf(prm.FileName, sizeof prm.FileName, "%s", path.c_str());
    unsigned char def[BT_STATAREA_SIZE] = {};
    auto put16 = [&](int off, uint16_t v) { std::memcpy(def + off, &v, 2); };
    put16(0, kRecordLength);
    put16(2, 1024);
    def[4] = 2;
    // key 0: number; key 1: name + number
    auto seg = [&](int s, int pos, int len, uint16_t flags, uint8_t type) {
      put16(16 + 16 * s, uint16_t(pos + 1));
      put16(16 + 16 * s + 2, uint16_t(len));
      put16(16 + 16 * s + 4, uint16_t(flags | 0x0100 | 0x0002));
      def[16 + 16 * s + 10] = type;
    };
    seg(0, kNumero, 4, 0, 1);
    seg(1, kNome, kNomeLen, 0x10, 0);
    seg(2, kNumero, 4, 0, 1);
    uint32_t len = sizeof def;
    status = gBtFile.BtrCall(B_CREATE, prm.PosBlock, def, &len, prm.FileName, 0, "create", BtSilenzio::Segnala);
    if (status == 0) status = gBtFile.OpenFile(&prm, 0);
    if (status != 0) return;
    if (records > 0) gBtFile.InitTran();
    for (int i = 0; i < records && status == 0; ++i) {
      unsigned char rec[kRecordLength] = {};
      SetNumero(rec, (i + 1) * 10);
      SetNome(rec, NomeOf(i, records));
      int16_t gruppo = static_cast<int16_t>(i % 3);
      std::memcpy(rec + kGruppo, &gruppo, 2);
      prm.DataLen = kRecordLength;
      status = gBtFile.InsertRec(&prm, rec, "insert");
    }
    if (records > 0) gBtFile.EndTran();
    status = gBtFile.GetFileDefinition(&prm) == 1 ? status : -1;
  }
  ~DataFile() { gBtFile.CloseFile(&prm, BtSilenzio::Tace); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  QTemporaryDir dir;
  tag_BTRVFilePrm prm;
  int status = 0;
};

}  // namespace testdata
