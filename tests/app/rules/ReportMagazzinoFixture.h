// The small warehouse of the stock reports' tests: categories "Caffè" and
// "Tè € Città", customer 100, four articles with loads, unloads, a customer
// link and movements after 31/12/2025, and previous years' LIFO layers of
// two of them; the fiscal year is 2025. SenzaScritture runs a report with
// the files closed around it and expects them byte-identical.
#pragma once

#include <vector>

#include "CommonFDV.h"
#include "FileSnapshot.h"
#include "FixtureRecords.h"
#include "RecordsAnagrafica.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

class ReportMagazzinoFixture : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    esercizio_ = gEsercizio;
    importi_ = gArrotondamentoImporti;
    gEsercizio = 2025;
    Categoria(1, "Caffè");
    Categoria(2, "Tè € Città");
    tag_RecAna cliente;
    cliente.SetNumero(100);
    cliente.SetTipo(ANA_CLIENTE);
    cliente.SetCodice("C100");
    cliente.SetRagioneSociale(Cp("Caffè Città"));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&cliente), 1);
    Articolo(1, "CAF", "Caffè in grani", 1);
    Link(1, 100);
    Articolo(2, "ORZ", "Orzo", 1);
    Articolo(3, "TEV", "Tè verde", 2);
    Articolo(4, "TEN", "Tè nero", 2);
    Ins(Mov(1, "CAR", 100, 2, 0, D(2025, 3, 1)));
    Ins(Mov(1, "CAR", 100, 3, 100, D(2025, 5, 1)));
    Ins(Mov(1, "VEN", 60, 5, 100, D(2025, 9, 1)));
    Ins(Mov(1, "VEN", 30, 5, 0, D(2025, 10, 1)));
    Ins(Mov(1, "CAR", 50, 4, 0, D(2026, 1, 15)));
    Ins(Mov(2, "CAR", 5, 10, 0, D(2025, 2, 1)));
    Ins(Mov(3, "CAR", 40, 1.5, 0, D(2025, 4, 1)));
    Ins(Mov(3, "VEN", 40, 2, 0, D(2025, 11, 1)));
    Ins(Mov(4, "CAR", 8, 2.5, 0, D(2025, 12, 31)));
    Ins(Mov(4, "CAR", 2, 5, 0, D(2026, 1, 1)));
    Lifo(1, {{2023, 100, 2}, {2024, 150, 2.4}});
    Lifo(2, {{2023, 10, 8}, {2024, 12, 9}});
  }
  void TearDown() override {
    gEsercizio = esercizio_;
    gArrotondamentoImporti = importi_;
    StockFixture::TearDown();
  }
  static double D(int y, int m, int d) { return gUtil.SecondsFromYMD(y, m, d); }
  void Categoria(int16_t n, const std::string& des) {
    tag_CTG c;
    c.SetNumero(n);
    c.SetNumero2(n);
    c.SetDescrizione(Cp(des));
    ASSERT_EQ(gCommonRecord.PutRecordCategoria(&c), 1);
  }
  struct Strato {
    int16_t anno;
    double q, c;
  };
  void Lifo(int32_t art, std::vector<Strato> strati) {
    tag_LIF l;
    l.SetArticolo(art);
    for (size_t i = 0; i < strati.size(); ++i) {
      l.SetAnno(static_cast<int>(i), strati[i].anno);
      l.SetQuantita(static_cast<int>(i), strati[i].q);
      l.SetCostoUnitario(static_cast<int>(i), strati[i].c);
    }
    ASSERT_EQ(gCommonRecord.PutRecordLifo(&l), 1);
  }
  // A sales invoice to customer 101 of one line of the article at 22 %,
  // made by the invoicing rules (its stock movement included).
  void Fattura(int32_t articolo, double data, double importo) {
    if (!fatture_) {
      fatture_ = true;
      AggiungiAnagrafiche({101});
      tag_PGM p;
      p.SetCodice("BB 30");
      p.SetTipo(PGM_BONIFICO);
      p.SetGiorni(0, 30);
      p.SetPercImponibile(0, 100);
      p.SetPercIVA(0, 100);
      ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
      gArrotondamentoImporti = 0.01;
    }
    tag_TabF1 f1;
    f1.SetCausaleScaricoVendita("VEN");
    CCommonFDV fdv;
    tag_FDV f;
    f.SetData(data);
    int32_t n = 0;
    ASSERT_EQ(fdv.GetNextNumFDV(&n, "  "), 1);
    f.SetNumero(n);
    f.SetCliente(101);
    f.SetPagamento("BB 30");
    f.SetFlagsAnaFat(1);
    tag_DFV r;
    r.SetArticolo(articolo);
    r.SetQuantita(1);
    r.SetPrezzo(importo);
    r.SetAliquotaIVA(22);
    r.SetColli(1);
    ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 1) << ::testing::PrintToString(box_.Texts());
  }
  // Runs f with the files closed around it and expects them unchanged.
  template <class F>
  void SenzaScritture(F f) {
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Of(Root());
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    gEsercizio = 2025;
    f();
    ChiudiTuttiIFile();
    EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    gEsercizio = 2025;
  }
  int esercizio_ = 0;
  double importi_ = 0;
  bool fatture_ = false;
};
