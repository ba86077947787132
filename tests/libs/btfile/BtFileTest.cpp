// The record-file library over the real engine in a temporary folder: the
// error message texts, which statuses each member keeps quiet, opening and
// creating files, key counting of the Stat area and ending transactions.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BtrTesting.h"
#include "Btrieve.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "TempDir.h"
#include "ZEFBtFile.h"

namespace fs = std::filesystem;
using win::ScopedScriptedMessageBox;

namespace {

// A raw Create buffer: record length, then segments (position from 1,
// length, type, flags) in key order.
struct RawSeg {
  uint16_t pos, len;
  uint8_t type;
  uint16_t flags;
};
struct RawDef {
  alignas(8) unsigned char bytes[BT_STATAREA_SIZE] = {};
  RawDef(uint16_t recordLength, uint8_t keys, std::initializer_list<RawSeg> segs) {
    uint16_t page = 4096, fileFlags = 8;
    std::memcpy(bytes, &recordLength, 2);
    std::memcpy(bytes + 2, &page, 2);
    bytes[4] = keys;
    bytes[5] = 0x80;
    std::memcpy(bytes + 10, &fileFlags, 2);
    int s = 0;
    for (const RawSeg& g : segs) {
      unsigned char* p = bytes + 16 + 16 * s++;
      uint16_t flags = g.flags | 0x0002 | (g.type ? 0x0100 : 0);
      std::memcpy(p, &g.pos, 2);
      std::memcpy(p + 2, &g.len, 2);
      std::memcpy(p + 4, &flags, 2);
      p[10] = g.type;
    }
  }
  tag_FileDefinition* get() { return reinterpret_cast<tag_FileDefinition*>(bytes); }
};

// 64-byte records: key 0 = int32 at 0 + 4 chars at 4 (two segments),
// key 1 = chars 8..11, chars 12..15, int32 at 0 (three segments, null any),
// key 2 = chars 16..19 (null all).
RawDef SampleDefinition() {
  return RawDef(
      64, 3, {{1, 4, 1, 0x10}, {5, 4, 0, 0}, {9, 4, 0, 0x210}, {13, 4, 0, 0x210}, {1, 4, 1, 0x200}, {17, 4, 0, 0x08}});
}

struct Rec {
  unsigned char b[64] = {};
  Rec(int32_t n, const char* k0, const char* k1a, const char* k1b, const char* k2) {
    std::memcpy(b, &n, 4);
    std::memcpy(b + 4, k0, std::strlen(k0));
    std::memcpy(b + 8, k1a, std::strlen(k1a));
    std::memcpy(b + 12, k1b, std::strlen(k1b));
    std::memcpy(b + 16, k2, std::strlen(k2));
  }
};

class BtFileTest : public ::testing::Test {
 protected:
  // Files still open are closed before the folder goes.
  void TearDown() override { gBtFile.Reset(nullptr, BtSilenzio::Tace); }
  std::string Path(const char* name) { return (fs::path(dir_) / name).string(); }
  void Name(tag_BTRVFilePrm& prm, const std::string& path) {
    std::memset(&prm, 0, sizeof prm);
    std::strncpy(prm.FileName, path.c_str(), sizeof prm.FileName - 1);
  }
  // Creates the sample file with four records and leaves it open.
  void MakeSample(tag_BTRVFilePrm& prm, const char* name = "Sample.Btr") {
    Name(prm, Path(name));
    RawDef def = SampleDefinition();
    ASSERT_EQ(gBtFile.CreateFileA(&prm, def.get(), 0), 0);
    Rec recs[] = {Rec(1, "AAAA", "x", "y", "k1"), Rec(2, "BBBB", "x", "", "k2"), Rec(3, "CCCC", "z", "w", ""),
                  Rec(4, "DDDD", "", "", "")};
    for (Rec& r : recs) ASSERT_EQ(gBtFile.InsertRec(&prm, r.b), 0);
  }
  TempDir temp_{"orv-btfile"};
  std::string dir_ = temp_.path.string();
};

TEST(BtErrorText, OperationNamesAndStatusTexts) {
  struct Case {
    int op, status;
    const char* where;
    const char* text;
  } cases[] = {
      {58, 3, "Clienti", "Operazione 8 - BtGetGreater+BtGetKey \nErrore 3 - Il file non è aperto\nClienti"},
      {55, 4, "x", "Operazione 5 - BtGetEqual+BtGetKey \nErrore 4 - Il codice cercato non esiste\nx"},
      {19, 22, "w",
       "Operazione 19 - Operazione sconosciuta\nErrore 22 - Il record letto o scritto non ha la lunghezza attesa\nw"},
      {37, 1, "w", "Operazione 37 - Operazione sconosciuta\nErrore 1 - Operazione non valida\nw"},
      {1019, 37, "", "Operazione 1019 - BtBeginTran\nErrore 37 - Una transazione è già in corso\n"},
      {0, 12, nullptr, "Operazione 0 - BtOpen\nErrore 12 - Il file non è stato trovato\n"},
      {50, 2, "w", "Operazione 50 - Operazione sconosciuta\nErrore 2 - Errore di lettura o scrittura sul disco\nw"},
      {100, 5, "w", "Operazione 100 - Operazione sconosciuta\nErrore 5 - Esiste già un record con lo stesso codice\nw"},
  };
  for (const Case& c : cases) {
    ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    gBtFile.BtError(c.op, c.status, c.where);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.text);
    EXPECT_EQ(box.shown[0].type, win::MB_ICONSTOP | win::MB_OK);
  }
}

TEST(BtErrorText, EveryOperationNameAndStatusText) {
  const std::vector<std::pair<int, const char*>> names = {{0, "BtOpen"},
                                                          {1, "BtClose"},
                                                          {2, "BtInsert"},
                                                          {3, "BtUpdate"},
                                                          {4, "BtDelete"},
                                                          {5, "BtGetEqual"},
                                                          {6, "BtGetNext"},
                                                          {7, "BtGetPrevious"},
                                                          {8, "BtGetGreater"},
                                                          {9, "BtGetGreaterEqual"},
                                                          {10, "BtGetLessThan"},
                                                          {11, "BtGetLessEqual"},
                                                          {12, "BtGetFirst"},
                                                          {13, "BtGetLast"},
                                                          {14, "BtCreate"},
                                                          {15, "BtStat"},
                                                          {16, "BtExtend"},
                                                          {17, "BtSetDirectory"},
                                                          {18, "BtGetDirectory"},
                                                          {19, "Operazione sconosciuta"},
                                                          {20, "BtEndTran"},
                                                          {21, "BtAbortTran"},
                                                          {22, "BtGetPosition"},
                                                          {23, "BtGetDirect"},
                                                          {24, "BtStepNext"},
                                                          {25, "BtStop"},
                                                          {26, "BtVersion"},
                                                          {27, "BtUnlock"},
                                                          {28, "BtReset"},
                                                          {29, "BtSetOwner"},
                                                          {30, "BtClearOwner"},
                                                          {31, "BtCreateSIndex"},
                                                          {32, "BtDropSIndex"},
                                                          {33, "BtStepFirst"},
                                                          {34, "BtStepLast"},
                                                          {35, "BtStepPrevious"},
                                                          {36, "BtGetNext_Ext"},
                                                          {37, "Operazione sconosciuta"},
                                                          {38, "Operazione sconosciuta"},
                                                          {39, "Operazione sconosciuta"},
                                                          {40, "BtInsert_Ext"},
                                                          {41, "Operazione sconosciuta"},
                                                          {1019, "BtBeginTran"}};
  const std::vector<std::pair<int, const char*>> statuses = {{1, "Operazione non valida"},
                                                             {2, "Errore di lettura o scrittura sul disco"},
                                                             {3, "Il file non è aperto"},
                                                             {4, "Il codice cercato non esiste"},
                                                             {5, "Esiste già un record con lo stesso codice"},
                                                             {6, "Numero di chiave non valido"},
                                                             {7, "Il numero di chiave è cambiato"},
                                                             {8, "Posizione corrente non valida"},
                                                             {9, "Fine del file"},
                                                             {10, "Il campo chiave non è modificabile"},
                                                             {11, "Nome del file non valido"},
                                                             {12, "Il file non è stato trovato"},
                                                             {13, "Errore dell'archivio"},
                                                             {47, "Al posto del file c'è una cartella"},
                                                             {48, "Il file non si può leggere: mancano i permessi di "
                                                                  "lettura"},
                                                             {51, "Una cartella del percorso non si può leggere: "
                                                                  "mancano i permessi"},
                                                             {0, "Errore dell'archivio"},
                                                             {-1, "Errore dell'archivio"}};
  ScopedScriptedMessageBox box;
  for (const auto& [op, name] : names) {
    gBtFile.BtError(op, 1, "w");
    EXPECT_EQ(box.shown.back().text,
              "Operazione " + std::to_string(op) + " - " + name + "\nErrore 1 - Operazione non valida\nw");
  }
  for (const auto& [status, text] : statuses) {
    gBtFile.BtError(2, status, "w");
    EXPECT_EQ(box.shown.back().text,
              "Operazione 2 - BtInsert\nErrore " + std::to_string(status) + " - " + text + "\nw");
  }
  box.Clear();
}

TEST(BtErrorText, RawCallAndMessageBtErrorShowErrorForMissingWhere) {
  ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  gBtFile.MessageBtError(60, 9, nullptr);
  gBtFile.MessageBtError(60, 9, nullptr, BtSilenzio::Tace);  // silent
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Operazione 10 - BtGetLessThan+BtGetKey \nErrore 9 - Fine del file\nErrore!");
}

TEST_F(BtFileTest, QuietStatusesPerMember) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  unsigned char rec[64];
  unsigned char key[255] = {};
  ScopedScriptedMessageBox box;

  int32_t missing = 99;
  std::memcpy(key, &missing, 4);
  EXPECT_EQ(gBtFile.CheckExistRec(&prm, rec, key, 0, "Check"), 4);
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(gBtFile.GetEqualRec(&prm, rec, key, 0, nullptr), 4);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Operazione 5 - BtGetEqual\nErrore 4 - Il codice cercato non esiste\nErrore!");
  EXPECT_EQ(gBtFile.GetEqualRec(&prm, rec, key, 0, "Anagrafica", BtSilenzio::Tace), 4);  // silent
  EXPECT_EQ(gBtFile.GetEqualKey(&prm, key, 0, "K"), 4);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[1].text, "Operazione 5 - BtGetEqual+BtGetKey \nErrore 4 - Il codice cercato non esiste\nK");

  // A failed Get leaves no current record.
  EXPECT_EQ(gBtFile.UpdateRec(&prm, rec, "Upd", BtSilenzio::Tace), 8);
  EXPECT_EQ(gBtFile.DeleteRec(&prm, "Del", BtSilenzio::Tace), 8);

  // Scans past either end: 9 without a message.
  std::memset(key, 0, sizeof key);
  int32_t last = 4;
  std::memcpy(key, &last, 4);
  std::memcpy(key + 4, "DDDD", 4);
  EXPECT_EQ(gBtFile.GetGreaterRec(&prm, rec, key, 0, "Scan"), 9);
  EXPECT_EQ(gBtFile.GetGraterKey(&prm, key, 0, "Scan"), 9);
  std::memset(key, 0, sizeof key);
  EXPECT_EQ(gBtFile.GetLessThanRec(&prm, rec, key, 0, "Scan"), 9);
  EXPECT_EQ(gBtFile.GetLessThanKey(&prm, key, 0, "Scan"), 9);
  EXPECT_EQ(gBtFile.GetLessEqualRec(&prm, rec, key, 0, "Scan"), 9);
  EXPECT_EQ(box.shown.size(), 2u);
  box.Clear();

  // A duplicate key on Insert is shown.
  box.Answer(win::IDOK);
  Rec dup(1, "AAAA", "q", "q", "q9");
  EXPECT_EQ(gBtFile.InsertRec(&prm, dup.b, "Ins"), 5);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Operazione 2 - BtInsert\nErrore 5 - Esiste già un record con lo stesso codice\nIns");
}

TEST_F(BtFileTest, ReadsScanAndWriteThroughTheKeyBuffer) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  gBtFile.CloseFile(&prm);
  ASSERT_EQ(gBtFile.OpenFile(&prm, 0, "Sample"), 0);
  // Right after Open the length word is record length + 65536 * page size.
  EXPECT_EQ(prm.DataLen, 64u + 65536u * 4096u);
  EXPECT_EQ(prm.RecordLength(), 64);

  unsigned char rec[64];
  unsigned char key[255] = {};
  std::vector<int32_t> seen;
  while (gBtFile.GetGreaterRec(&prm, rec, key, 0, "Scan") == 0) {
    int32_t n;
    std::memcpy(&n, rec, 4);
    seen.push_back(n);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(prm.DataLen, 64u);  // the first read set it to the record length

  ASSERT_EQ(gBtFile.GetLastRec(&prm, rec, 0, "Last"), 0);
  int32_t n;
  std::memcpy(&n, rec, 4);
  EXPECT_EQ(n, 4);
  std::memset(key, 0, sizeof key);
  ASSERT_EQ(gBtFile.GetLastKey(&prm, key, 0, "LastKey"), 0);
  std::memcpy(&n, key, 4);
  EXPECT_EQ(n, 4);

  // Update and Delete act on the record of the last Get.
  std::memset(key, 0, sizeof key);
  int32_t two = 2;
  std::memcpy(key, &two, 4);
  std::memcpy(key + 4, "BBBB", 4);
  ASSERT_EQ(gBtFile.GetEqualRec(&prm, rec, key, 0, "Get"), 0);
  std::memcpy(rec + 16, "kz", 2);
  ASSERT_EQ(gBtFile.UpdateRec(&prm, rec, "Upd"), 0);
  ASSERT_EQ(gBtFile.GetEqualRec(&prm, rec, key, 0, "Get"), 0);
  EXPECT_EQ(std::memcmp(rec + 16, "kz", 2), 0);
  ASSERT_EQ(gBtFile.DeleteRec(&prm, "Del"), 0);
  EXPECT_EQ(gBtFile.CheckExistRec(&prm, rec, key, 0, "Chk"), 4);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 3);
}

// A typed copy read or written through any member carries the identity of
// the record it read or stored; a failed call leaves it, as the bytes.
TEST_F(BtFileTest, TypedCopiesCarryTheIdentityOfTheRecordReadOrStored) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  struct Copia {
    unsigned char bytes[64] = {};
    int64_t identita = -1;
  };
  auto chiave = [](int32_t n, const char* k0) {
    std::vector<unsigned char> k(KEY_BUFFER_SIZE);
    std::memcpy(k.data(), &n, 4);
    std::memcpy(k.data() + 4, k0, 4);
    return k;
  };
  // Each sample record's identity, as Get Position gives it.
  std::map<int32_t, int64_t> ids;
  for (auto [n, k0] : {std::pair{1, "AAAA"}, {2, "BBBB"}, {3, "CCCC"}, {4, "DDDD"}}) {
    unsigned char rec[64];
    auto k = chiave(n, k0);
    ASSERT_EQ(gBtFile.GetEqualRec(&prm, rec, k.data(), 0), 0);
    ASSERT_TRUE(gBtFile.IdentitaCorrente(&prm, &ids[n]));
  }
  uint32_t len = 64;
  struct Caso {
    const char* nome;
    std::function<int(Copia&, std::vector<unsigned char>&)> chiama;
    int32_t da, letto;  // the key asked; the record read (0: a new one)
  } casi[] = {
      {"GetEqualRec", [&](Copia& c, auto& k) { return gBtFile.GetEqualRec(&prm, &c, k.data(), 0); }, 2, 2},
      {"GetEqualTabRec", [&](Copia& c, auto& k) { return gBtFile.GetEqualTabRec(&prm, &c, &len, k.data(), 0); }, 3, 3},
      {"CheckExistRec", [&](Copia& c, auto& k) { return gBtFile.CheckExistRec(&prm, &c, k.data(), 0); }, 1, 1},
      {"GetGreaterRec", [&](Copia& c, auto& k) { return gBtFile.GetGreaterRec(&prm, &c, k.data(), 0); }, 1, 2},
      {"GetGreaterEqualRec", [&](Copia& c, auto& k) { return gBtFile.GetGreaterEqualRec(&prm, &c, k.data(), 0); }, 3,
       3},
      {"GetLessThanRec", [&](Copia& c, auto& k) { return gBtFile.GetLessThanRec(&prm, &c, k.data(), 0); }, 3, 2},
      {"GetLessEqualRec", [&](Copia& c, auto& k) { return gBtFile.GetLessEqualRec(&prm, &c, k.data(), 0); }, 4, 4},
      {"GetLastRec", [&](Copia& c, auto&) { return gBtFile.GetLastRec(&prm, &c, 0); }, 1, 4},
      {"GetEqualLockRec", [&](Copia& c, auto& k) { return gBtFile.GetEqualLockRec(&prm, &c, nullptr, k.data(), 0); }, 1,
       1},
      {"UpdateRec", [&](Copia& c, auto&) { return gBtFile.UpdateRec(&prm, &c); }, 1, 1},
      {"InsertRec", [&](Copia& c, auto&) { return gBtFile.InsertRec(&prm, &c); }, 5, 0},
      {"InsertNewNumberRec", [&](Copia& c, auto&) { return gBtFile.InsertNewNumberRec(&prm, &c); }, 6, 0},
  };
  for (Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    // A write stores a record of its own key (an update: the last read, 1).
    Copia c;
    const Rec nuovo(caso.da, caso.da == 1 ? "AAAA" : "NUOV", "", "", "");
    std::memcpy(c.bytes, nuovo.b, sizeof c.bytes);
    auto k = chiave(caso.da, caso.da == 1 ? "AAAA" : caso.da == 2 ? "BBBB" : caso.da == 3 ? "CCCC" : "DDDD");
    ASSERT_EQ(caso.chiama(c, k), 0);
    int64_t corrente = 0;
    ASSERT_TRUE(gBtFile.IdentitaCorrente(&prm, &corrente));
    EXPECT_EQ(c.identita, corrente);
    if (caso.letto != 0) {
      EXPECT_EQ(c.identita, ids[caso.letto]);
    } else {
      for (const auto& [n, id] : ids) EXPECT_NE(c.identita, id) << n;
    }
  }
  // A read that finds nothing leaves the copy as it was.
  Copia c;
  auto k = chiave(9, "ZZZZ");
  EXPECT_EQ(gBtFile.GetEqualRec(&prm, &c, k.data(), 0, nullptr, BtSilenzio::Tace), 4);
  EXPECT_EQ(c.identita, -1);
}

TEST_F(BtFileTest, RecordCountCountsKeysBySegmentFlags) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  // Key 1 (null any) leaves out records 2 and 4; key 2 (null all) leaves
  // out 3 and 4: its count is the one of the sixth segment descriptor.
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 4);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, 0), 4);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -5), 4);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, 1), 2);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, 2), 2);
  int32_t sixth;
  std::memcpy(&sixth, prm.StatBuf + 16 + 16 * 5 + 6, 4);
  EXPECT_EQ(sixth, 2);
  Rec more(5, "EEEE", "a", "b", "k5");
  ASSERT_EQ(gBtFile.InsertRec(&prm, more.b), 0);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, 1), 3);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, 2), 3);

  // On a closed file the Stat fails, is reported and the count is -1.
  gBtFile.CloseFile(&prm);
  ScopedScriptedMessageBox box;
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), -1);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Operazione 15 - BtStat\nErrore 3 - Il file non è aperto\nGet BtStat");
  box.Clear();
}

TEST_F(BtFileTest, OpenFailureTexts) {
  tag_BTRVFilePrm prm;
  std::string path = Path("Manca.Btr");
  Name(prm, path);
  ScopedScriptedMessageBox box;
  EXPECT_EQ(gBtFile.OpenFile(&prm, 0, "Anagrafica", BtSilenzio::Tace), 12);  // silent
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(gBtFile.OpenFile(&prm, 0, "Anagrafica"), 12);
  EXPECT_EQ(gBtFile.OpenFile(&prm, 0, nullptr), 12);
  ASSERT_EQ(box.shown.size(), 2u);
  const std::string head = "Operazione 0 - BtOpen\nErrore 12 - Il file non è stato trovato\n";
  EXPECT_EQ(box.shown[0].text, head + path + "\n> Anagrafica <");
  EXPECT_EQ(box.shown[1].text, head + path);
  box.Clear();
  // The disk's or the server's error and a full disk in plain words.
  const std::string server = "postgresql://orv@localhost/ditta/ALFA/Ana_PDC.Btr";
  EXPECT_EQ(
      TestoErroreApertura(B_IO_ERROR, path.c_str(), "Anagrafica"),
      "Il file\n" + path +
          "\n(Anagrafica)\nnon \xE8 stato aperto: il disco ha dato un errore.\nControllare il disco e riprovare.");
  EXPECT_EQ(TestoErroreApertura(B_IO_ERROR, server.c_str(), nullptr),
            "Il file\n" + server +
                "\nnon \xE8 stato aperto: il server dei dati ha dato un errore (del suo disco o del server "
                "stesso).\nAvvisare chi amministra il server dei dati, poi riprovare.");
  EXPECT_EQ(TestoErroreApertura(B_DISK_FULL, server.c_str(), nullptr),
            "Il file\n" + server +
                "\nnon \xE8 stato aperto: il disco del server dei dati \xE8 pieno.\nChi amministra il server dei "
                "dati deve liberare spazio sul suo disco, poi riprovare.");
}

TEST_F(BtFileTest, CreateModes) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  ASSERT_EQ(gBtFile.CloseFile(&prm), 0);

  // Mode 0 replaces the file and leaves it open with its status area.
  RawDef def = SampleDefinition();
  ASSERT_EQ(gBtFile.CreateFileA(&prm, def.get(), 0), 0);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 0);
  EXPECT_EQ(prm.RecordLength(), 64);
  ASSERT_EQ(gBtFile.CloseFile(&prm), 0);

  // Below -3: keep an existing file (the Create fails, shown) ...
  ScopedScriptedMessageBox box;
  int status = gBtFile.CreateFileA(&prm, def.get(), -104);
  EXPECT_NE(status, 0);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text.rfind("Operazione 14 - BtCreate\nErrore ", 0), 0u);
  EXPECT_EQ(box.shown[0].text.substr(box.shown[0].text.find_last_of('\n') + 1),
            "File (" + std::string(prm.FileName) + ")");
  box.Clear();

  // ... and create a new one, opened with mode + 100.
  tag_BTRVFilePrm other;
  Name(other, Path("Nuovo.Btr"));
  ASSERT_EQ(gBtFile.CreateFileA(&other, def.get(), -104), 0);
  Rec r(7, "GGGG", "a", "b", "c");
  EXPECT_EQ(gBtFile.InsertRec(&other, r.b), 0);
  EXPECT_EQ(gBtFile.GetRecordCount(&other, -1), 1);
  EXPECT_TRUE(box.shown.empty());
}

TEST_F(BtFileTest, EndTranCommitsAndAbortTranRollsBack) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  Rec r5(5, "EEEE", "a", "b", "c5"), r6(6, "FFFF", "a", "c", "c6");

  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(gBtFile.InsertRec(&prm, r5.b), 0);
  EXPECT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 5);

  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(gBtFile.InsertRec(&prm, r6.b), 0);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 6);  // its own write
  EXPECT_EQ(gBtFile.AbortTran(), 1);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 5);

  // A commit with no transaction open fails with one message: there is
  // nothing to abort, so no second one.
  ScopedScriptedMessageBox box;
  EXPECT_EQ(gBtFile.EndTran(), 0);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text.rfind("Operazione 20 - BtEndTran\nErrore ", 0), 0u);
  box.Clear();

  // A second Begin is refused and shown.
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_EQ(gBtFile.InitTran(), 0);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text.rfind("Operazione 1019 - BtBeginTran\nErrore ", 0), 0u);
  EXPECT_EQ(box.shown[0].text.back(), '\n');  // empty where text
  EXPECT_EQ(gBtFile.AbortTran(), 1);
  box.Clear();
}

// The scoped transaction: rolled back when it ends unconfirmed, committed
// by Conferma; a routine's own refused with its text inside an open one,
// which it leaves running.
TEST_F(BtFileTest, TheScopedTransactionRollsBackUnlessConfirmed) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  Rec r5(5, "EEEE", "a", "b", "c5"), r6(6, "FFFF", "a", "c", "c6");
  {
    CTransazione tran;
    ASSERT_TRUE(tran.Inizia());
    ASSERT_EQ(gBtFile.InsertRec(&prm, r5.b), 0);
  }
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 4);
  {
    CTransazione tran;
    ASSERT_TRUE(tran.Inizia());
    ASSERT_EQ(gBtFile.InsertRec(&prm, r5.b), 0);
    EXPECT_TRUE(tran.Conferma());
    EXPECT_FALSE(tran.Conferma());  // already ended
  }
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 5);
  {
    CTransazione tran;
    ASSERT_TRUE(tran.Inizia());
    ASSERT_EQ(gBtFile.InsertRec(&prm, r6.b), 0);
    EXPECT_FALSE(tran.Chiudi(false));
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 5);
  }

  ScopedScriptedMessageBox box;
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(gBtFile.InsertRec(&prm, r6.b), 0);
  {
    CTransazione propria;
    EXPECT_FALSE(propria.Inizia("Già aperta: nulla è stato scritto."_cp));
  }
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Già aperta: nulla è stato scritto.");
  EXPECT_EQ(gBtFile.EndTran(), 1);  // the open one went on
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 6);
  EXPECT_EQ(box.shown.size(), 1u);
}

// The disk refuses the commit (its journal writes and syncs): SQLite rolls
// the transaction back on its own and cannot reload the file's counts
// while the refusal lasts.
bool gCommitRefused = false;
int gCommitErrno = EIO;
int RefuseCommit(btr::IoOp op, const char*) {
  return gCommitRefused && (op == btr::IoOp::Write || op == btr::IoOp::Sync) ? gCommitErrno : 0;
}

// CloseTran takes the caller's outcome: 0 commits and answers 0; a nonzero
// outcome rolls back and comes back unchanged; a commit that fails is
// rolled back and answers 1, with the one message of the failed End.
TEST_F(BtFileTest, CloseTranCommitsOnZeroAndOtherwiseRollsBackAnsweringTheOutcome) {
  btr::SetIoFault(RefuseCommit);
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  Rec r5(5, "EEEE", "a", "b", "c5"), r6(6, "FFFF", "a", "c", "c6");

  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(gBtFile.InsertRec(&prm, r5.b), 0);
  EXPECT_EQ(gBtFile.CloseTran(0), 0);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 5);

  for (int esito : {7, -1, 1}) {
    ASSERT_EQ(gBtFile.InitTran(), 1);
    ASSERT_EQ(gBtFile.InsertRec(&prm, r6.b), 0);
    EXPECT_EQ(gBtFile.CloseTran(esito), esito);
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 5) << esito;
  }

  ScopedScriptedMessageBox box;
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(gBtFile.InsertRec(&prm, r6.b), 0);
  gCommitRefused = true;
  EXPECT_EQ(gBtFile.CloseTran(0), 1);
  gCommitRefused = false;
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Il disco ha dato un errore durante il salvataggio.\nLe modifiche "
                                                  "al file\n" +
                                                  Path("Sample.Btr") +
                                                  "\nnon sono state salvate: controllare il disco e ripetere "
                                                  "l'operazione."});
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 5);
  // No transaction is left open: the next one begins and commits.
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(gBtFile.InsertRec(&prm, r6.b), 0);
  EXPECT_EQ(gBtFile.CloseTran(0), 0);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 6);
  EXPECT_EQ(box.shown.size(), 1u);
  btr::SetIoFault(nullptr);
}

// A commit whose end the disk refuses, and whose outcome cannot be read
// back either (a transaction's and a write's of its own): said as not
// known, once, never as a failure, and told apart by the outcome; once the
// disk is back the counts are the stored ones and the next commit lands.
bool gNonSiLegge = false;
int RefuseEndAndReadBack(btr::IoOp op, const char*) {
  return gNonSiLegge && (op == btr::IoOp::Sync || op == btr::IoOp::Check) ? EIO : 0;
}

TEST_F(BtFileTest, ACommitWhoseOutcomeCannotBeReadBackIsSaidNotKnown) {
  btr::SetIoFault(RefuseEndAndReadBack);
  tag_BTRVFilePrm prm;
  MakeSample(prm, "Caffè.Btr");
  const long prima = gBtFile.GetRecordCount(&prm, -1);
  const std::string incerto =
      "Il disco ha dato un errore alla fine del salvataggio e non è stato possibile rileggere se le modifiche\nsono "
      "state salvate: controllare i dati prima di ripetere l'operazione.";
  Rec r(8, "HHHH", "a", "b", "c8");
  for (const bool transazione : {true, false}) {
    SCOPED_TRACE(transazione ? "transaction" : "write");
    ScopedScriptedMessageBox box;
    const EsitoDelPasso passo;  // what a caller that holds no transaction asks
    CTransazione tran;
    if (transazione) {
      ASSERT_TRUE(tran.Inizia());
      ASSERT_EQ(gBtFile.InsertRec(&prm, r.b), 0);
      EXPECT_FALSE(passo.Incerto());
      gNonSiLegge = true;
      EXPECT_FALSE(tran.Conferma());
      EXPECT_TRUE(tran.Incerto());
    } else {
      gNonSiLegge = true;
      EXPECT_EQ(gBtFile.InsertRec(&prm, r.b), B_COMMIT_UNKNOWN);
    }
    gNonSiLegge = false;
    EXPECT_TRUE(passo.Incerto());
    EXPECT_EQ(gBtFile.EsitoUltimoCommit(), EsitoCommit::Incerto);
    EXPECT_EQ(box.Texts(), std::vector<std::string>{incerto});
    // Syncs alone refused: the commit did not land, as read back.
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), prima);
  }
  const EsitoDelPasso dopo;
  ASSERT_TRUE(InTransazione([&] { return gBtFile.InsertRec(&prm, r.b) == 0; }));
  EXPECT_FALSE(dopo.Incerto());
  EXPECT_EQ(gBtFile.EsitoUltimoCommit(), EsitoCommit::Salvato);
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), prima + 1);
  btr::SetIoFault(nullptr);
}

TEST_F(BtFileTest, ACommitThatFailsIsReportedOnceAndLeavesNothing) {
  btr::SetIoFault(RefuseCommit);
  for (int err : {EIO, ENOSPC}) {
    SCOPED_TRACE(err);
    gCommitErrno = err;
    tag_BTRVFilePrm prm;
    MakeSample(prm, err == EIO ? "Città.Btr" : "Però €.Btr");
    const long prima = gBtFile.GetRecordCount(&prm, -1);
    ASSERT_EQ(gBtFile.InitTran(), 1);
    Rec r(8, "HHHH", "a", "b", "c8");
    ASSERT_EQ(gBtFile.InsertRec(&prm, r.b), 0);
    Rec u(1, "AAAA", "q", "q", "k9");
    ASSERT_EQ(gBtFile.GetEqualRec(&prm, u.b, Rec(1, "AAAA", "", "", "").b, 0), 0);
    std::memcpy(u.b + 8, "qqqq", 4);
    ASSERT_EQ(gBtFile.UpdateRec(&prm, u.b), 0);
    {
      // Said as what it is, naming the file that was not saved.
      ScopedScriptedMessageBox box;
      gCommitRefused = true;
      EXPECT_EQ(gBtFile.EndTran(), 0);
      gCommitRefused = false;
      EXPECT_EQ(box.Texts(),
                std::vector<std::string>{
                    (err == EIO ? "Il disco ha dato un errore durante il salvataggio." : "Il disco è pieno.") +
                    std::string("\nLe modifiche al file\n") + Path(err == EIO ? "Città.Btr" : "Però €.Btr") +
                    "\nnon sono state salvate: " + (err == EIO ? "controllare il disco" : "liberare spazio sul disco") +
                    " e ripetere l'operazione."});
    }
    // Every record and key as before: the count, the new record under none
    // of its keys, the changed one under its old key only.
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), prima);
    for (int8_t k = 0; k < 3; ++k) EXPECT_EQ(gBtFile.CheckExistRec(&prm, u.b, Rec(8, "HHHH", "a", "b", "c8").b, k), 4);
    unsigned char key1[64] = {};
    std::memcpy(key1, "x\0\0\0y\0\0\0\x01\0\0\0", 12);
    EXPECT_EQ(gBtFile.CheckExistRec(&prm, u.b, key1, 1), 0);
    // The next transaction works.
    ASSERT_EQ(gBtFile.InitTran(), 1);
    EXPECT_EQ(gBtFile.InsertRec(&prm, r.b), 0);
    EXPECT_EQ(gBtFile.EndTran(), 1);
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), prima + 1);
  }
  btr::SetIoFault(nullptr);
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  for (const char* name : {"Città.Btr", "Però €.Btr"}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Path(name).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") << name;
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

TEST_F(BtFileTest, TablesVariantsUseTheCallersLengthWord) {
  // A variable-length file: key 0 = the 4-byte code.
  RawDef def(8192, 1, {{1, 4, 0, 0}});
  uint16_t flags = 0x0009;
  std::memcpy(def.bytes + 10, &flags, 2);
  tag_BTRVFilePrm prm;
  Name(prm, Path("Orv_Tab.Btr"));
  ASSERT_EQ(gBtFile.CreateFileA(&prm, def.get(), 0), 0);

  std::vector<unsigned char> big(1030, 0x41);
  std::memcpy(big.data(), "SMFT", 4);
  uint32_t len = big.size();
  ASSERT_EQ(gBtFile.InsertTabRec(&prm, big.data(), &len, "Ins"), 0);

  unsigned char rec[1024] = {};
  uint32_t got = sizeof rec;
  char key[255] = "SMFT";
  // Stored record longer than the buffer: 22, shown unless silent, and the
  // file is positioned on it so the Delete works.
  EXPECT_EQ(gBtFile.GetEqualTabRec(&prm, rec, &got, key, 0, "Tab", BtSilenzio::Tace), 22);
  EXPECT_EQ(gBtFile.DeleteRec(&prm, "Del"), 0);
  char missing[255] = "SMFT";
  got = sizeof rec;
  EXPECT_EQ(gBtFile.CheckExistTabRec(&prm, rec, &got, missing, 0, "Chk"), 4);

  unsigned char small[8] = {'N', 'F', 'D', 'V', 7, 0, 0, 0};
  len = sizeof small;
  ASSERT_EQ(gBtFile.InsertTabRec(&prm, small, &len, "Ins"), 0);
  char k2[255] = "NFDV";
  got = sizeof rec;
  ASSERT_EQ(gBtFile.GetEqualTabRec(&prm, rec, &got, k2, 0, "Get"), 0);
  EXPECT_EQ(got, 8u);
  rec[4] = 8;
  ASSERT_EQ(gBtFile.UpdateTabRec(&prm, rec, &got, "Upd"), 0);
  got = sizeof rec;
  ASSERT_EQ(gBtFile.CheckExistTabRec(&prm, rec, &got, k2, 0, "Chk"), 0);
  EXPECT_EQ(rec[4], 8);
}

// The refusals of the system at a Create and at a write, injected below the
// engine (the tests run as root): each said once as what it is, naming the
// file (and the folder at fault), with nothing left behind.
std::string gNegato;  // path prefix the hooks refuse
int gErrore = 0;      // with this errno
btr::OpenStep gPasso = btr::OpenStep::Make;
int RifiutaPasso(btr::OpenStep step, const char* path) {
  return !gNegato.empty() && step == gPasso && std::string(path).rfind(gNegato, 0) == 0 ? gErrore : 0;
}
int RifiutaScrittura(btr::IoOp op, const char* path) {
  return !gNegato.empty() && op == btr::IoOp::Write && std::string(path).rfind(gNegato, 0) == 0 ? gErrore : 0;
}

TEST_F(BtFileTest, ACreateOrAWriteTheDiskRefusesIsSaidOnceAsWhatItIs) {
  btr::SetIoFault(RifiutaScrittura);
  btr::SetOpenFault(RifiutaPasso);
  struct Disarma {
    ~Disarma() {
      btr::SetOpenFault(nullptr);
      btr::SetIoFault(nullptr);
      gNegato.clear();
    }
  } disarma;
  const std::string nuovo = Path("Però €.Btr"), chiusa = Path("Chiusa");
  fs::create_directory(Path("Cartella.Btr"));
  fs::create_directory(chiusa);
  const std::string creato = "Il file\n" + nuovo + "\nnon è stato creato: ";
  struct Caso {
    const char* nome;
    std::string file, negato;
    btr::OpenStep passo;
    int errore;
    bool scrittura;  // the new file's own write refused
    std::string testo;
  };
  const std::vector<Caso> casi = {
      {"folder in its place", Path("Cartella.Btr"), "", btr::OpenStep::Look, 0, false,
       "Il file\n" + Path("Cartella.Btr") +
           "\nnon è stato creato: al suo posto c'è una cartella.\nSpostare o rinominare la cartella e riprovare."},
      {"folder not searchable", chiusa + "/Nuovo.Btr", chiusa, btr::OpenStep::Look, EACCES, false,
       "La cartella\n" + chiusa + "\nnon si può leggere: mancano i permessi.\nIl file\n" + chiusa +
           "/Nuovo.Btr\nnon è stato creato: chiedere a chi amministra il computer di rendere la cartella leggibile e "
           "scrivibile."},
      {"folder not writable", nuovo, nuovo, btr::OpenStep::Make, EACCES, false,
       creato + "la cartella\n" + dir_ +
           "\nè in sola lettura o mancano i permessi di scrittura.\nChiedere a chi amministra il computer di "
           "renderla scrivibile, poi riprovare."},
      {"read-only disk", nuovo, nuovo, btr::OpenStep::Make, EROFS, false,
       creato + "la cartella\n" + dir_ +
           "\nè in sola lettura o mancano i permessi di scrittura.\nChiedere a chi amministra il computer di "
           "renderla scrivibile, poi riprovare."},
      {"disk full", nuovo, nuovo, btr::OpenStep::Make, ENOSPC, false,
       creato + "il disco è pieno.\nLiberare spazio sul disco e riprovare."},
      {"disk full while writing it", nuovo, nuovo, btr::OpenStep::Make, ENOSPC, true,
       creato + "il disco è pieno.\nLiberare spazio sul disco e riprovare."},
      {"disk error", nuovo, nuovo, btr::OpenStep::Make, EIO, false,
       creato + "il disco ha dato un errore.\nControllare il disco e riprovare."},
  };
  auto elenco = [&] {
    std::vector<std::string> nomi;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) nomi.push_back(e.path().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
  };
  const std::vector<std::string> prima = elenco();
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    gPasso = c.passo;
    gErrore = c.errore;
    gNegato = c.scrittura ? std::string() : c.negato;
    tag_BTRVFilePrm prm;
    Name(prm, c.file);
    RawDef def = SampleDefinition();
    if (c.scrittura) {
      // The new file is made aside under a name of its own, then written.
      btr::SetOpenFault(nullptr);
      gNegato = c.negato + ".new-";
    }
    EXPECT_NE(gBtFile.CreateFileA(&prm, def.get(), 0), 0);
    btr::SetOpenFault(RifiutaPasso);
    gNegato.clear();
    EXPECT_EQ(box.Texts(), std::vector<std::string>{c.testo});
    EXPECT_EQ(elenco(), prima);
  }

  // A write the disk refuses, outside a transaction and inside one.
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  const long righe = gBtFile.GetRecordCount(&prm, -1);
  Rec r(9, "ZZZZ", "a", "b", "k9");
  for (const int errore : {ENOSPC, EIO}) {
    SCOPED_TRACE(errore);
    ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    gErrore = errore;
    gNegato = Path("Sample.Btr");
    EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), errore == ENOSPC ? B_DISK_FULL : B_IO_ERROR);
    gNegato.clear();
    EXPECT_EQ(box.Texts(),
              std::vector<std::string>{errore == ENOSPC
                                           ? "Il disco è pieno: il file\n" + Path("Sample.Btr") +
                                                 "\nnon è stato scritto.\nLe modifiche non sono state salvate: "
                                                 "liberare spazio sul disco e ripetere l'operazione."
                                           : "Il disco ha dato un errore scrivendo il file\n" + Path("Sample.Btr") +
                                                 "\nLe modifiche non sono state salvate: controllare il disco e "
                                                 "ripetere l'operazione."});
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), righe);
  }
  // In a transaction once, whatever else of it the disk refuses.
  ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  ASSERT_TRUE(gBtFile.InitTran());
  for (int i = 0; i < 2; ++i) {
    btr::FailWriteAt(1, B_DISK_FULL);
    EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), B_DISK_FULL);
  }
  btr::CountWrites();
  gBtFile.AbortTran();
  EXPECT_EQ(box.shown.size(), 1u) << ::testing::PrintToString(box.Texts());
  EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), righe);
}

TEST_F(BtFileTest, WriteTheSystemRefusesIsSaidOnceInPlainWords) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  btr::FailWriteAt(1, B_ACCESS_DENIED);
  Rec r(9, "ZZZZ", "a", "b", "k9");
  EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), B_ACCESS_DENIED);
  btr::CountWrites();
  // Said once, in plain words only.
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Il file\n" + Path("Sample.Btr") +
                                   "\nnon può essere scritto: è in sola lettura o mancano i permessi di "
                                   "scrittura.\nLe modifiche non sono state salvate: chiedere a chi amministra il "
                                   "computer di renderlo scrivibile.");
  // Other refusals keep their one report.
  box.Clear();
  box.Answer(win::IDOK);
  EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), 0);
  EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), B_DUPLICATE_KEY_VALUE);
  EXPECT_EQ(box.shown.size(), 1u);
}

// A disk that turns read-only once the file is open, and a folder that may
// not be written while its file may: the journal a save makes beside the
// file is refused (SQLite then tries it for reading alone, and that try's
// error is the last), said once each as what it is, in a transaction too,
// and the file keeps its records. Injected at SQLite's own open as root,
// whom permissions do not stop; the folder by its permissions otherwise.
int gGiornale = 0;  // errno of a journal opened for writing below gSotto
int gCartella = 0;  // errno of the look at whether gSotto may be written
std::string gSotto;
int DiscoChiuso(btr::OpenStep step, const char* path) {
  const std::string p = path;
  if (gSotto.empty() || p.rfind(gSotto, 0) != 0) return 0;
  if (step == btr::OpenStep::Write && p.size() > 8 && p.compare(p.size() - 8, 8, "-journal") == 0) return gGiornale;
  return step == btr::OpenStep::Folder && p == gSotto ? gCartella : 0;
}

TEST_F(BtFileTest, ADiskTurnedReadOnlyAndAFolderThatMayNotBeWrittenAreSaidAsSuch) {
  btr::SetOpenFault(DiscoChiuso);
  struct Disarma {
    ~Disarma() {
      btr::SetOpenFault(nullptr);
      gSotto.clear();
    }
  } disarma;
  const bool root = ::geteuid() == 0;
  const std::string cartella = Path("Città"), file = cartella + "/Però €.Btr";
  fs::create_directory(cartella);
  const std::string rimedio = "\nLe modifiche non sono state salvate: ";
  const struct {
    const char* nome;
    int giornale, cartella;
    int status;
    std::string testo;
  } casi[] = {
      {"read-only disk", EROFS, EROFS, B_ACCESS_DENIED,
       "Il file\n" + file + "\nnon può essere scritto: è in sola lettura o mancano i permessi di scrittura." + rimedio +
           "chiedere a chi amministra il computer di renderlo scrivibile."},
      {"folder that may not be written", EACCES, EACCES, B_FOLDER_WRITE_DENIED,
       "La cartella\n" + cartella +
           "\nnon può essere scritta: mancano i permessi di scrittura, e il salvataggio crea accanto al file un file "
           "di appoggio: il file\n" +
           file + "\nnon è stato scritto." + rimedio +
           "chiedere a chi amministra il computer di rendere scrivibile la cartella, poi ripetere l'operazione."},
  };
  Rec r(9, "ZZZZ", "a", "b", "k9");
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    tag_BTRVFilePrm prm;
    Name(prm, file);
    RawDef def = SampleDefinition();
    ASSERT_EQ(gBtFile.CreateFileA(&prm, def.get(), 0), 0);
    ASSERT_EQ(gBtFile.InsertRec(&prm, Rec(1, "AAAA", "x", "y", "k1").b), 0);
    // The company open afresh, as a clerk finds it; then the disk changes.
    gBtFile.Reset(nullptr, BtSilenzio::Tace);
    ASSERT_EQ(gBtFile.OpenFile(&prm, 0), 0);
    const bool permessi = !root && c.status == B_FOLDER_WRITE_DENIED;
    if (permessi) fs::permissions(cartella, fs::perms::owner_read | fs::perms::owner_exec);
    gGiornale = c.giornale;
    gCartella = c.cartella;
    gSotto = permessi ? std::string() : cartella;
    for (const bool tran : {false, true}) {
      SCOPED_TRACE(tran ? "in a transaction" : "alone");
      ScopedScriptedMessageBox box;
      box.Answer(win::IDOK);
      if (tran) {
        ASSERT_TRUE(gBtFile.InitTran());
        EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), c.status);
        EXPECT_EQ(gBtFile.InsertRec(&prm, Rec(10, "YYYY", "a", "b", "k10").b, "Articolo"), c.status);
        gBtFile.AbortTran();
      } else {
        EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), c.status);
      }
      EXPECT_EQ(box.Texts(), std::vector<std::string>{c.testo});
    }
    gSotto.clear();
    if (permessi) fs::permissions(cartella, fs::perms::owner_all);
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 1);
    gBtFile.Reset(nullptr, BtSilenzio::Tace);
    fs::remove(file);
  }
}

// A disk that keeps failing also fails the rollback: what was said of the
// transaction stays all that is said (the detail goes to the log), or,
// when nothing was, the save is said not done in plain words; the engine
// takes back what the rollback left when the file opens again.
int gRotto = 0;  // every write, sync and truncate below dir_ fails with EIO
std::string gRottoSotto;
int DiscoRotto(btr::IoOp op, const char* path) {
  return gRotto && op != btr::IoOp::Check && std::string(path).rfind(gRottoSotto, 0) == 0 ? EIO : 0;
}

TEST_F(BtFileTest, ARollbackTheDiskAlsoFailsAddsNoRawBox) {
  btr::SetIoFault(DiscoRotto);
  struct Disarma {
    ~Disarma() {
      gRotto = 0;
      btr::SetIoFault(nullptr);
    }
  } disarma;
  gRottoSotto = dir_;
  Rec r(9, "ZZZZ", "a", "b", "k9");
  for (const bool scrittaFallita : {true, false}) {
    SCOPED_TRACE(scrittaFallita ? "after a write said failed" : "nothing said before");
    tag_BTRVFilePrm prm;
    MakeSample(prm, "Caffè.Btr");
    const long prima = gBtFile.GetRecordCount(&prm, -1);
    ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    box.Answer(win::IDOK);
    ASSERT_TRUE(gBtFile.InitTran());
    ASSERT_EQ(gBtFile.InsertRec(&prm, Rec(8, "HHHH", "a", "b", "c8").b), 0);
    if (scrittaFallita) {
      btr::FailWriteAt(1, B_IO_ERROR);
      EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), B_IO_ERROR);
      btr::CountWrites();
    }
    gRotto = 1;
    EXPECT_FALSE(gBtFile.AbortTran()) << "the rollback did not fail";
    gRotto = 0;
    const std::string file = Path("Caffè.Btr");
    EXPECT_EQ(box.Texts(),
              std::vector<std::string>{scrittaFallita ? "Il disco ha dato un errore scrivendo il file\n" + file +
                                                            "\nLe modifiche non sono state salvate: controllare il "
                                                            "disco e ripetere l'operazione."
                                                      : "Il disco ha dato un errore durante il salvataggio.\nLe "
                                                        "modifiche al file\n" +
                                                            file +
                                                            "\nnon sono state salvate: controllare il disco e "
                                                            "ripetere l'operazione."});
    gBtFile.Reset(nullptr, BtSilenzio::Tace);
    ASSERT_EQ(gBtFile.OpenFile(&prm, 0), 0);
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), prima);
    gBtFile.Reset(nullptr, BtSilenzio::Tace);
    fs::remove(file);
  }
}

// What the server's login may not do is said in words, without the
// engine's operation and status: an open, a read (the library's and a
// caller's own report), a locked read and a write of a login that may only
// read.
TEST_F(BtFileTest, TheServersRefusalsOfALoginAreSaidInWords) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  const std::string file = Path("Sample.Btr");
  const std::string concedi =
      "lettura e scrittura di tutte le tabelle del database e l'uso delle sue sequenze (GRANT SELECT, INSERT, UPDATE, "
      "DELETE ON ALL TABLES IN SCHEMA public; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public).";
  const std::string soloLettura = "L'utente del server dei dati può soltanto leggere i dati, e l'operazione richiede "
                                  "di scriverli: il file\n" +
                                  file +
                                  "\nnon è stato scritto.\nLe modifiche non sono state salvate: "
                                  "l'amministratore del server deve concedergli " +
                                  concedi;
  const struct {
    const char* nome;
    std::function<void()> fai;
    std::string testo;
  } casi[] = {
      {"open without the schema", [&] { gBtFile.ErroreApertura(B_NO_SCHEMA, file.c_str(), "File Tabelle"); },
       "Il file\n" + file +
           "\n(File Tabelle)\nnon è stato aperto: l'utente del server dei dati non ha il permesso di usare lo schema "
           "dei dati.\nL'amministratore del server deve concedergli l'uso dello schema (GRANT USAGE ON SCHEMA "
           "public), poi lettura e scrittura di tutte le tabelle e l'uso delle sequenze (GRANT SELECT, INSERT, UPDATE, "
           "DELETE ON ALL TABLES IN SCHEMA public; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public), poi riprovare."},
      {"read of a table not granted", [&] { gBtFile.ErroreDelFile(B_GET_EQUAL, B_NO_RIGHTS, &prm, "Articolo"); },
       "L'utente del server dei dati non ha il permesso di leggere il file\n" + file +
           "\nLa lettura non è stata eseguita: l'amministratore del server deve concedergli " + concedi},
      {"locked read of a login that may only read",
       [&] { gBtFile.ErroreDelFile(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, B_NO_RIGHTS, &prm, "Articolo"); }, soloLettura},
      {"write of a login that may only read",
       [&] {
         btr::FailWriteAt(1, B_NO_RIGHTS);
         EXPECT_EQ(gBtFile.InsertRec(&prm, Rec(9, "ZZZZ", "a", "b", "k9").b, "Articolo"), B_NO_RIGHTS);
         btr::CountWrites();
       },
       soloLettura},
      {"a caller's own report of a read", [&] { gBtFile.BtError(B_GET_EQUAL, B_NO_RIGHTS, "Articolo"); },
       "L'utente del server dei dati non ha il permesso di leggere questi dati.\nLa lettura non è stata eseguita: "
       "l'amministratore del server deve concedergli " +
           concedi},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    c.fai();
    EXPECT_EQ(box.Texts(), std::vector<std::string>{c.testo});
  }
}

// A record another workstation changed is named as the program's hook
// names it, from the record the Update carried or, for a Delete, the one
// read last in the transaction; the archive without a hook; so is one
// another workstation held beyond the wait limit. A server gone
// away during a write is said in plain words only, with the file's name.
TEST_F(BtFileTest, ConflictAndLostServerAreAlsoSaidInPlainWords) {
  tag_BTRVFilePrm prm;
  Name(prm, Path("Citt\xE0.Btr"));
  RawDef def = SampleDefinition();
  ASSERT_EQ(gBtFile.CreateFileA(&prm, def.get(), 0), 0);
  Rec r(1, "AAAA", "x", "y", "k1");
  ASSERT_EQ(gBtFile.InsertRec(&prm, r.b), 0);
  const std::string file = Path("Città.Btr");
  const auto nome = [](const tag_BTRVFilePrm*, const void* record, uint32_t length) {
    return length >= 8 ? "il record " + std::string(static_cast<const char*>(record) + 4, 4) + " di Caff\xE8"
                       : std::string();
  };
  const std::string rileggi = "\nRileggere i dati e ripetere l'operazione.";
  enum Op { kUpdate, kDelete, kInsert };
  const struct {
    int status;
    Op op;
    bool hook;
    std::string text;
  } cases[] = {
      {B_CONFLICT, kUpdate, false,
       "Nel frattempo un'altra postazione ha modificato un record dell'archivio \"" + file +
           "\": la modifica non è stata salvata." + rileggi},
      {B_CONFLICT, kUpdate, true,
       "Nel frattempo un'altra postazione ha modificato il record BBBB di Caffè: la modifica non è stata salvata." +
           rileggi},
      {B_CONFLICT, kDelete, true,
       "Nel frattempo un'altra postazione ha modificato il record AAAA di Caffè: la cancellazione non è stata "
       "eseguita." +
           rileggi},
      {B_RECORD_IN_USE, kUpdate, true,
       "Un'altra postazione sta usando il record BBBB di Caffè: dopo alcuni secondi di attesa l'operazione è "
       "stata annullata.\nRiprovare tra poco."},
      {B_RECORD_IN_USE, kDelete, false,
       "Un'altra postazione sta usando un record dell'archivio \"" + file +
           "\": dopo alcuni secondi di attesa l'operazione è stata annullata.\nRiprovare tra poco."},
      {B_SERVER_UNREACHABLE, kInsert, true,
       "Il server dei dati non risponde: l'operazione sul file\n" + file +
           "\npotrebbe non essere stata eseguita.\nControllare la rete, rileggere i dati e ripetere "
           "l'operazione se serve."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    box.Answer(win::IDOK);
    gBtFile.SetDescriviRecord(c.hook ? +nome : nullptr);
    // A write outside a transaction names its file when the server is lost.
    const bool tran = c.op != kInsert;
    ASSERT_TRUE(!tran || gBtFile.InitTran());
    int32_t no = 1;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, &no, 4);
    std::memcpy(key + 4, "AAAA", 4);
    Rec letto = r;
    ASSERT_EQ(gBtFile.GetEqualRec(&prm, letto.b, key, 0), 0);
    Rec nuovo(1, "BBBB", "x", "y", "k1");
    btr::FailWriteAt(1, int16_t(c.status));
    const int status = c.op == kUpdate   ? gBtFile.UpdateRec(&prm, nuovo.b, "Conto")
                       : c.op == kDelete ? gBtFile.DeleteRec(&prm, "Conto")
                                         : gBtFile.InsertRec(&prm, nuovo.b, "Conto");
    EXPECT_EQ(status, c.status);
    btr::CountWrites();
    if (tran) gBtFile.AbortTran();
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.text);
  }
  gBtFile.SetDescriviRecord(nullptr);
}

// Inside a transaction the server's collisions and its silence are said
// once, whoever meets them (a write, a caller's own report, the end), never
// as an operation and status number.
TEST_F(BtFileTest, ServerStatusesInsideATransactionAreSaidOnceInPlainWords) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  Rec r(9, "ZZZZ", "a", "b", "k9");
  for (int status : {B_SERVER_UNREACHABLE, B_CONFLICT, B_DEADLOCK, B_RECORD_IN_USE}) {
    SCOPED_TRACE(status);
    ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    ASSERT_TRUE(gBtFile.InitTran());
    btr::FailWriteAt(1, int16_t(status));
    EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), status);
    btr::CountWrites();
    gBtFile.BtError(B_GET_EQUAL, status, "Articolo");
    gBtFile.MessageBtError(B_UPDATE, status, "Articolo");
    gBtFile.AbortTran();
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text.find("Operazione"), std::string::npos) << box.shown[0].text;
  }
}

// A lost server is said plainly and once for an open, a read or a
// transaction that has written nothing; lost changes are spoken of only
// after a write of the transaction.
TEST_F(BtFileTest, LostServerIsSaidOnceAndChangesOnlyAfterAWrite) {
  tag_BTRVFilePrm prm;
  MakeSample(prm);
  Rec r(9, "ZZZZ", "a", "b", "k9");
  const std::string semplice = "Il server dei dati non risponde.\nControllare la rete e ripetere l'operazione.";
  const std::string modifiche =
      "Il server dei dati non risponde: le modifiche in corso potrebbero non essere state salvate.\nControllare la "
      "rete, rileggere i dati e ripetere l'operazione se serve.";
  const auto risponde = [&] {  // the server answers again
    unsigned char key[KEY_BUFFER_SIZE] = {};
    gBtFile.GetGreaterEqualRec(&prm, r.b, key, 0, nullptr, BtSilenzio::Tace);
  };
  ScopedScriptedMessageBox box;
  for (int i = 0; i < 4; ++i) box.Answer(win::IDOK);
  // An open and its echo (the close of what was open).
  gBtFile.BtError(B_OPEN, B_SERVER_UNREACHABLE, "Ana_PDC");
  gBtFile.BtError(B_RESET, B_SERVER_UNREACHABLE, "");
  EXPECT_EQ(box.Texts(), std::vector<std::string>{semplice});
  risponde();
  // A transaction lost at its first read: nothing was being saved.
  ASSERT_TRUE(gBtFile.InitTran());
  gBtFile.BtError(B_GET_EQUAL, B_SERVER_UNREACHABLE, "Articolo");
  btr::FailWriteAt(1, B_SERVER_UNREACHABLE);
  EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), B_SERVER_UNREACHABLE);
  btr::CountWrites();
  gBtFile.AbortTran();
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{semplice, semplice}));
  risponde();
  // One lost after its first write.
  ASSERT_TRUE(gBtFile.InitTran());
  btr::FailWriteAt(1, B_SERVER_UNREACHABLE);
  EXPECT_EQ(gBtFile.InsertRec(&prm, r.b, "Articolo"), B_SERVER_UNREACHABLE);
  btr::CountWrites();
  gBtFile.AbortTran();
  // Lost before the commit: the server rolls the transaction back, so the
  // changes were not saved, said naming the file.
  const std::string nonSalvate = "Il server dei dati non risponde: le modifiche al file\n" + Path("Sample.Btr") +
                                 "\nnon sono state salvate (il server annulla la transazione interrotta).\n"
                                 "Controllare la rete, rileggere i dati e ripetere l'operazione.";
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{semplice, semplice, nonSalvate}));
  risponde();
  // Lost at the commit: it may have landed.
  ASSERT_TRUE(gBtFile.InitTran());
  EXPECT_EQ(gBtFile.InsertRec(&prm, Rec(11, "WWWW", "a", "b", "k11").b, "Articolo"), 0);
  gBtFile.BtError(B_END_TRAN, B_SERVER_UNREACHABLE, "");
  gBtFile.AbortTran();
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{semplice, semplice, nonSalvate, modifiche}));
}

}  // namespace
