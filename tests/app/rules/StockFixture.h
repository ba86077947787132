// A company with its data files open and the small stock world the rules'
// tests share: warehouse causals of every sign, articles, links, bill rows,
// movements; and the all-or-nothing checks that fail each write of an
// operation in turn (or each write, sync, truncate, rename and unlink on the
// disk below the data root) and compare every file with the data root before.
// Snapshots, restores and walks go through the data-root interface, so the
// same checks run on a server data root; there the disk below is the
// server's, and the planned failure of the k-th write stands for the disk's.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "FileSnapshot.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

class StockFixture : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    gArrotondamentoPrezziAcq = 0;
    gArrotondamentoTotaliAcq = 0;
    // code, then the 13 causal bytes 44..56 ('.' = none).
    Causale("CAR", "+..........S.");
    Causale("VEN", ".+..........S");
    Causale("RES", "-............");
    Causale("INI", "....+........");
    Causale("OCL", ".....+.......");
    Causale("EVA", ".+...-.......");
    Causale("OFO", "......+......");
    Causale("DEP", ".........+...");
    Causale("SCA", "..........+..");
    Causale("CNV", "..+..........");
    Causale("SNV", "...+.........");
    Causale("PRZ", "...........S.");
    Causale("PRD", "+......S.....");
    Causale("CMP", ".+...........");
    Causale("CMO", ".+...-.......");
    tag_TabM1 m1;
    ASSERT_EQ(gCommonRecord.GetParametriMagazzino(&m1), 1);
    m1.SetCausaleComponenti("CMP");
    m1.SetCausaleComponentiOrdini("CMO");
    uint32_t len = tag_TabM1::kSize;
    ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], &m1, &len, "M1", BtSilenzio::Segnala), 0);
  }

  static std::string Cp(const std::string& utf8) { return win::Utf8ToCp1252(utf8); }

  void Causale(const std::string& codice, const char* segni) {
    tag_CMA c;
    c.SetCodice(codice);
    c.SetDescrizione(Cp("Causale " + codice + " Città"));
    for (int i = 0; i < 13; ++i) c.bytes[44 + i] = segni[i] == '.' ? ' ' : static_cast<unsigned char>(segni[i]);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&c), 1);
  }
  tag_CMA GetCausale(const std::string& codice) {
    tag_CMA c;
    c.SetCodice(codice);
    EXPECT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1) << codice;
    return c;
  }

  RecArt_T Articolo(int32_t numero, const std::string& codice = "", const std::string& descrizione = "Caffè € Città",
                    int16_t categoria = 0) {
    RecArt_T a;
    a.SetNumero(numero);
    a.SetCodice(Cp(codice.empty() ? "ART" + std::to_string(numero) : codice));
    a.SetDescrizione(Cp(descrizione));
    a.SetCategoria(categoria);
    EXPECT_EQ(gCommonRecord.PutRecordArticolo(&a), 1);
    return a;
  }
  RecArt_T Leggi(int32_t numero) {
    RecArt_T a;
    a.SetNumero(numero);
    EXPECT_EQ(gCommonRecord.GetRecordArticolo(&a), 1) << numero;
    return a;
  }
  tag_ARC Link(int32_t articolo, int32_t cliente) {
    tag_ARC l;
    l.SetArticolo(articolo);
    l.SetCliente(cliente);
    l.SetCodiceArticolo("ART" + std::to_string(articolo));
    EXPECT_EQ(gCommonRecord.PutRecordArticoloCliente(&l), 1);
    return l;
  }
  tag_ARC LeggiLink(int32_t articolo, int32_t cliente) {
    tag_ARC l;
    EXPECT_EQ(gCommonRecord.GetRecordArticoloCliente(&l, 0, articolo, cliente), 1);
    return l;
  }
  void Distinta(int32_t padre, int32_t componente, double quantita, int32_t cliente = 0, double imballo = 0) {
    tag_DIB r;
    r.SetPadre(padre);
    r.SetCliente(cliente);
    r.SetComponente(componente);
    r.SetQuantita(quantita);
    r.SetQuantitaImballo(imballo);
    ASSERT_EQ(gCommonRecord.PutRecordDistintaBase(&r), 1);
  }

  tag_MMA Mov(int32_t articolo, const std::string& causale, double quantita, double prezzo = 0, int32_t link = 0,
              double data = 1700000000) {
    tag_MMA m;
    tag_CMA c = GetCausale(causale);
    mag.SetCausaleMMA(&c, &m);
    m.SetArticolo(articolo);
    m.SetClienteCollegato(link);
    m.SetCliente(link);
    m.SetQuantita(quantita);
    m.SetPrezzo(prezzo);
    m.SetDataRegistrazione(data);
    m.SetDescrizione(Cp("Città"));
    return m;
  }
  // Inserts a new movement in its own transaction, as the movement edit does.
  tag_MMA Ins(tag_MMA m, int modo = 1) {
    EXPECT_EQ(gBtFile.InitTran(), 1);
    int ok = mag.InsMMA(&m, modo);
    EXPECT_EQ(ok, 1) << ::testing::PrintToString(box_.Texts());
    if (ok)
      EXPECT_EQ(gBtFile.EndTran(), 1);
    else
      gBtFile.AbortTran();
    return m;
  }

  // Runs op once to count its writes, then for each write n: restores the
  // data root as it was before, fails the n-th write, runs op (inside a
  // transaction of the test unless ownTran), and expects every file
  // byte-identical to before and a message shown. Returns the writes.
  int ExpectAllOrNothing(const std::function<int()>& op, bool ownTran = false) {
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Saved(Root());
    auto run = [&]() {
      if (ownTran) return op();
      if (gBtFile.InitTran() != 1) return 0;
      int ok = op();
      if (ok)
        ok = gBtFile.EndTran();
      else
        gBtFile.AbortTran();
      return ok;
    };
    EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
    btr::CountWrites();
    EXPECT_EQ(run(), 1) << ::testing::PrintToString(box_.Texts());
    const int writes = btr::WritesCounted();
    EXPECT_GT(writes, 0);
    ChiudiTuttiIFile();
    EXPECT_NE(before.Diff(FileSnapshot::Of(Root())), "");
    for (int n = 1; n <= writes; ++n) {
      Restore(before);
      EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
      box_.Clear();
      btr::FailWriteAt(n, B_IO_ERROR);
      EXPECT_EQ(run(), 0) << "write " << n;
      btr::CountWrites();
      EXPECT_FALSE(box_.shown.empty()) << "write " << n;
      ChiudiTuttiIFile();
      EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "") << "write " << n << " of " << writes;
    }
    Restore(before);
    EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
    box_.Clear();
    return writes;
  }

  // Runs op (which keeps its own transaction) once counting the disk
  // operations below the data root, then once per operation k with the
  // k-th answered EIO: reopened, every file holds none of op (op answered
  // 0, a message shown) or all of it (op answered 1: the same files changed,
  // with the same numbers of records, as when nothing failed; times written
  // in records differ). With every > 1 only each every-th operation (and
  // the last) is failed, for long operations. Returns the count. On a
  // server root the operations are the engine's writes.
  int ExpectWholeOrAbsentOnDiskFailures(const std::function<int()>& op, int every = 1) {
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Saved(Root());
    // Files are seen from their next open on.
    EXPECT_EQ(BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0), 0);
    btr::SetIoFault(&DiskFault);
    EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
    const auto records = Records();
    ArmFault(0);
    EXPECT_EQ(op(), 1) << ::testing::PrintToString(box_.Texts());
    const int operations = Disarm();
    auto shape = [&](const std::map<std::string, std::vector<std::string>>& now) {
      std::string out;
      for (const auto& [name, recs] : now) {
        auto it = records.find(name);
        const bool same = it != records.end() && it->second == recs;
        out += name + (same ? " =" : " *") + std::to_string(recs.size()) + "\n";
      }
      return out;
    };
    const std::string done = shape(Records());
    EXPECT_NE(done, shape(records));
    EXPECT_GT(operations, 0);
    int failed = 0;
    for (int k = 1; k <= operations; k = k < operations && k + every > operations ? operations : k + every) {
      ChiudiTuttiIFile();
      Restore(before);
      EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
      box_.Clear();
      ArmFault(k);
      const int ok = op();
      Disarm();
      ChiudiTuttiIFile();
      EXPECT_EQ(BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0), 0);
      EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1) << "operation " << k;
      const auto now = Records();
      if (ok) {
        EXPECT_EQ(shape(now), done) << "operation " << k << " of " << operations << " answered 1";
      } else {
        ++failed;
        EXPECT_TRUE(now == records) << "operation " << k << " of " << operations << " answered 0";
        EXPECT_FALSE(box_.shown.empty()) << "operation " << k;
      }
      EXPECT_DATA_SOUND();
    }
    EXPECT_GT(failed, 0);
    btr::SetIoFault(nullptr);
    ChiudiTuttiIFile();
    Restore(before);
    EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
    box_.Clear();
    return operations;
  }
  // Runs op once per disk operation k below the data root (each every-th,
  // and the last), that operation failing, then next (which must succeed)
  // on the same open files, as a clerk goes on after a message: after each
  // round every file passes SQLite's own check and the data-file checker,
  // and holds as many records as next leaves on top of op whole (op answered
  // 1) or absent (op answered 0, a message shown). Returns the count (on a
  // server root, of the engine's writes).
  int ExpectNextSoundAfterDiskFailures(const std::function<int()>& op, const std::function<int()>& next,
                                       int every = 1) {
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Saved(Root());
    EXPECT_EQ(BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0), 0);
    btr::SetIoFault(&DiskFault);
    auto counts = [&] {
      std::map<std::string, size_t> out;
      for (const auto& [name, recs] : Records()) out[name] = recs.size();
      return out;
    };
    auto closed = [&] {
      ChiudiTuttiIFile();
      EXPECT_EQ(BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0), 0);
    };
    EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
    EXPECT_EQ(next(), 1) << ::testing::PrintToString(box_.Texts());
    closed();
    const auto absent = counts();
    Restore(before);
    EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
    ArmFault(0);
    EXPECT_EQ(op(), 1) << ::testing::PrintToString(box_.Texts());
    const int operations = Disarm();
    EXPECT_EQ(next(), 1) << ::testing::PrintToString(box_.Texts());
    closed();
    const auto whole = counts();
    EXPECT_NE(whole, absent);
    EXPECT_GT(operations, 0);
    int failed = 0;
    // The server engine's failure has no errno.
    const std::vector<int> errors = OnServer() ? std::vector<int>{EIO} : std::vector<int>{EIO, ENOSPC};
    for (int err : errors)
      for (int k = 1; k <= operations; k = k < operations && k + every > operations ? operations : k + every) {
        SCOPED_TRACE("errno " + std::to_string(err));
        Restore(before);
        EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
        box_.Clear();
        ArmFault(k, err);
        const int ok = op();
        Disarm();
        if (!ok) {
          ++failed;
          EXPECT_FALSE(box_.shown.empty()) << "operation " << k;
        }
        EXPECT_EQ(next(), 1) << "operation " << k << ": " << ::testing::PrintToString(box_.Texts());
        closed();
        // SQLite's own check, of the local files (the server keeps its own).
        if (!OnServer()) {
          for (const std::string& path : RecordFiles())
            EXPECT_EQ(IntegrityOf(path), "ok") << "operation " << k << ": " << dataroot::FileName(path);
        }
        EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1) << "operation " << k;
        EXPECT_TRUE(counts() == (ok ? whole : absent))
            << "operation " << k << " of " << operations << " answered " << ok;
        EXPECT_DATA_SOUND() << "operation " << k;
        if (HasFailure()) break;
      }
    EXPECT_GT(failed, 0);
    btr::SetIoFault(nullptr);
    ChiudiTuttiIFile();
    Restore(before);
    EXPECT_EQ(ApriTuttiIFile(Source(), 0), 1);
    box_.Clear();
    return operations;
  }
  // Arms the k-th failure below the data root (0: counting only): of the
  // disk's operations on local files, of the engine's writes on a server.
  void ArmFault(int k, int err = EIO) {
    if (OnServer())
      btr::FailWriteAt(k, B_IO_ERROR);
    else
      DiskFaults() = {Root() + "/", 0, k, err};
  }
  // Disarms it; answers the operations or writes counted since armed.
  int Disarm() {
    if (OnServer()) {
      const int writes = btr::WritesCounted();
      btr::CountWrites();
      return writes;
    }
    DiskFaults().below.clear();
    return DiskFaults().count;
  }
  // SQLite's own check of a closed data file: "ok" when its tables and
  // indexes agree.
  static std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out = "(not opened)";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      out = "(no answer)";
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }
  struct DiskFaultPlan {
    std::string below;  // counted when not empty
    int count = 0;
    int failAt = 0;
    int err = EIO;  // the failure's errno
  };
  static DiskFaultPlan& DiskFaults() {
    static DiskFaultPlan plan;
    return plan;
  }
  static int DiskFault(btr::IoOp op, const char* path) {
    DiskFaultPlan& p = DiskFaults();
    if (op == btr::IoOp::Check || p.below.empty() || std::string(path).rfind(p.below, 0) != 0) return 0;
    return ++p.count == p.failAt ? p.err : 0;
  }
  // Every data file below the data root (data files closed).
  std::vector<std::string> RecordFiles() const {
    std::vector<std::string> out;
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
      std::vector<dataroot::Entry> entries;
      EXPECT_EQ(dataroot::List(folder, entries), dataroot::Result::Ok) << folder;
      for (const auto& e : entries) {
        const std::string path = dataroot::Join(folder, e.name);
        if (e.folder)
          walk(path);
        else if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".Btr") == 0)
          out.push_back(path);
      }
    };
    walk(Root());
    return out;
  }
  // Every record of every data file below the data root, by key 0.
  std::map<std::string, std::vector<std::string>> Records() const {
    std::map<std::string, std::vector<std::string>> out;
    for (const std::string& path : RecordFiles()) {
      uint8_t pos[POS_BLOCK_SIZE] = {}, owner[1024] = {};
      std::vector<char> key(KEY_BUFFER_SIZE + path.size() + 1, 0);
      path.copy(key.data(), path.size());
      uint32_t len = sizeof owner;
      auto& recs = out[path.substr(Root().size() + 1)];
      if (BTRCALL(B_OPEN, pos, owner, &len, key.data(), KEY_BUFFER_SIZE, 0) != 0) {
        recs.push_back("?");
        continue;
      }
      std::vector<uint8_t> rec(65535);
      len = uint32_t(rec.size());
      for (int16_t st = BTRCALL(B_GET_FIRST, pos, rec.data(), &len, key.data(), KEY_BUFFER_SIZE, 0); st == 0;
           len = uint32_t(rec.size()), st = BTRCALL(B_GET_NEXT, pos, rec.data(), &len, key.data(), KEY_BUFFER_SIZE, 0))
        recs.emplace_back(reinterpret_cast<const char*>(rec.data()), len);
      BTRCALL(B_CLOSE, pos, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
    }
    return out;
  }

  // Puts the data root back as in s (taken with Saved), files added since
  // removed; the data files are closed first.
  void Restore(const FileSnapshot& s) {
    ChiudiTuttiIFile();
    ASSERT_TRUE(s.Restore(Root()));
  }

  CCommonMagazzino mag;
};
