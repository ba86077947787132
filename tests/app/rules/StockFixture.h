// A company with its data files open and the small stock world the rules'
// tests share: warehouse causals of every sign, articles, links, bill rows,
// movements; and the all-or-nothing check that fails each write of an
// operation in turn and compares every file with the data root before.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "DataGlobals.h"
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
    ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], &m1, &len, "M1", 0), 0);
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

  tag_MMA Mov(int32_t articolo, const std::string& causale, double quantita, double prezzo = 0,
              int32_t link = 0, double data = 1700000000) {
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
    if (ok) EXPECT_EQ(gBtFile.EndTran(), 1);
    else gBtFile.AbortTran();
    return m;
  }

  // Runs op once to count its writes, then for each write n: restores the
  // data root as it was before, fails the n-th write, runs op (inside a
  // transaction of the test unless ownTran), and expects every file
  // byte-identical to before and a message shown. Returns the writes.
  int ExpectAllOrNothing(const std::function<int()>& op, bool ownTran = false) {
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Of(Root());
    auto run = [&]() {
      if (ownTran) return op();
      if (gBtFile.InitTran() != 1) return 0;
      int ok = op();
      if (ok) ok = gBtFile.EndTran();
      else gBtFile.AbortTran();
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

  void Restore(const FileSnapshot& s) {
    namespace fs = std::filesystem;
    fs::remove_all(Root());
    for (const auto& [name, bytes] : s.files) {
      fs::path p = fs::path(Root()) / name;
      fs::create_directories(p.parent_path());
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
  }

  CCommonMagazzino mag;
};
