// The warehouse statistics on the small warehouse of the stock reports:
// rotation index, sales by category, articles by causal, comparison with
// the previous year, the price list. The data files stay byte-identical.
#include "StatisticheMagazzino.h"

#include "DataFiles.h"
#include "DataRoot.h"
#include "ListinoArticoli.h"
#include "RecordsDocumenti.h"
#include "ReportMagazzinoFixture.h"

namespace {

class StatisticheTest : public ReportMagazzinoFixture {};

TEST_F(StatisticheTest, RotationIndexCountsEachArticlesUnloadsOnce) {
  // Stock 10 of which 4 at customer 100, unloads 25.
  Articolo(10, "ROT", "Caffè rotazione", 3);
  Link(10, 100);
  Ins(Mov(10, "CAR", 31, 1, 0, D(2025, 2, 1)));
  Ins(Mov(10, "VEN", 25, 2, 0, D(2025, 3, 1)));
  Ins(Mov(10, "CAR", 4, 1, 100, D(2025, 4, 1)));
  SenzaScritture([&] {
    tag_SelArt sel;
    sel.SetDaNumero(10);
    sel.SetANumero(10);
    std::vector<tag_PrnIRot> righe;
    std::atomic<int> running{1};
    EsitoRotazione e = IndiceDiRotazione(sel, 0, righe, running);
    ASSERT_TRUE(e.completa);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].esistenza, 6);
    EXPECT_EQ(righe[0].scarichi, 25);
    EXPECT_EQ(righe[1].cliente, 100);
    EXPECT_EQ(righe[1].descrizione, "Collegamento Cliente   100");
    EXPECT_EQ(righe[1].esistenza, 4);
    EXPECT_EQ(righe[1].scarichi, 25);
    EXPECT_EQ(e.scarichi, 25);
    EXPECT_EQ(e.esistenza, 10);
    EXPECT_EQ(e.scarichi / e.esistenza, 2.5);
  });
  EXPECT_DATA_SOUND();
}

TEST_F(StatisticheTest, RotationByCategoryHasNoPageForACategoryWithoutRows) {
  // Category 2 at 31/12/2025: article 3 sold out, article 4 holds 8;
  // category 3 only an article with no stock.
  Articolo(6, "ZER", "Zero", 3);
  Ins(Mov(6, "CAR", 1, 1, 0, D(2025, 2, 1)));
  Ins(Mov(6, "VEN", 1, 1, 0, D(2025, 3, 1)));
  tag_SelArt sel;
  sel.SetPerCategoria(1);
  sel.SetData(D(2025, 12, 31));
  std::vector<tag_PrnIRot> righe;
  std::atomic<int> running{1};
  EsitoRotazione e = IndiceDiRotazione(sel, 0, righe, running);
  ASSERT_TRUE(e.completa);
  ASSERT_EQ(righe.size(), 4u);  // 1, 1/100, 2, 4
  EXPECT_EQ(righe.back().pagina, 2);
  EXPECT_TRUE(righe[2].fineGruppo);
  EXPECT_EQ(righe[2].totEsistenzaCategoria, 115);  // 70 + 40 + 5
  EXPECT_EQ(righe[2].totScarichiCategoria, 90);    // article 1 counted once
  EXPECT_EQ(e.scarichi, 90);
  EXPECT_DATA_SOUND();
  // A failed recomputation ends the run incomplete.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_MMA]), 0);
  EXPECT_FALSE(IndiceDiRotazione(sel, 0, righe, running).completa);
  box_.Clear();
}

TEST_F(StatisticheTest, SalesByCategory) {
  Articolo(7, "NOC", "Senza categoria", 0);
  Articolo(8, "MAN", "Categoria mancante", 9);
  Fattura(1, D(2025, 1, 1), 100);   // first day
  Fattura(7, D(2025, 6, 1), 7);     // no category: total only
  Fattura(8, D(2025, 6, 1), 20);    // its own row though its category is missing
  Fattura(2, D(2025, 12, 31), 50);  // last day
  Fattura(4, D(2026, 1, 1), 30);    // after the period
  SenzaScritture([&] {
    std::vector<tag_VenCat> righe;
    std::atomic<int> running{1};
    EsitoVendite e = VenditePerCategorie(D(2025, 1, 1), D(2025, 12, 31), righe, running);
    ASSERT_TRUE(e.completa);
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0].categoria, 1);
    EXPECT_EQ(righe[0].descrizione, Cp("Caffè"));
    EXPECT_EQ(righe[0].importo, 150);
    EXPECT_EQ(righe[1].categoria, 2);
    EXPECT_EQ(righe[1].importo, 0);
    EXPECT_EQ(righe[2].categoria, 9);
    EXPECT_EQ(righe[2].descrizione, std::string(20, '.'));
    EXPECT_EQ(righe[2].importo, 20);
    EXPECT_EQ(e.totale, 177);
  });
  EXPECT_DATA_SOUND();
}

TEST_F(StatisticheTest, ArticlesByCausal) {
  SenzaScritture([&] {
    tag_SelArt sel;
    sel.SetDaNumero(1);
    sel.SetANumero(2);
    FiltroMovimenti f;
    f.aData = D(2025, 12, 31);
    std::vector<RigaCausali> righe;
    std::atomic<int> running{1};
    ASSERT_TRUE(ArticoliPerCausali(sel, f, {"CAR", "VEN"}, righe, running));
    ASSERT_EQ(righe.size(), 3u);  // 1, 1 at customer 100, 2
    const RigaCausali& a = righe[0];
    EXPECT_EQ(a.cliente, 0);
    EXPECT_EQ(a.elementi[0].quantita, 100);  // the load at the customer is not the article's own
    EXPECT_EQ(a.elementi[0].valore, 200);
    EXPECT_EQ(a.elementi[1].quantita, 30);
    EXPECT_EQ(a.elementi[1].Media(), 5);
    const RigaCausali& c = righe[1];
    EXPECT_EQ(c.cliente, 100);
    EXPECT_EQ(c.nomeCliente, Cp("Caffè Città"));
    EXPECT_EQ(c.elementi[0].valore, 300);
    EXPECT_EQ(c.elementi[1].quantita, 60);
    // No movement of a causal: no average (an empty cell, never inf/nan).
    EXPECT_FALSE(righe[2].elementi[1].HaMedia());
    EXPECT_EQ(righe[2].elementi[0].Media(), 10);
    // Movement numbers 2 to 2 only: the load at the customer.
    f.daNumero = 2;
    f.aNumero = 2;
    ASSERT_TRUE(ArticoliPerCausali(sel, f, {"CAR"}, righe, running));
    EXPECT_EQ(righe[0].elementi[0].quantita, 0);
    EXPECT_EQ(righe[1].elementi[0].quantita, 100);
  });
  EXPECT_DATA_SOUND();
}

TEST_F(StatisticheTest, ComparisonWithThePreviousYearWalksInKeyOrder) {
  // A sparse numbering, and the previous year as a copy of this one.
  Articolo(2000000000, "LON", "Numero alto");
  Articolo(9, "SOLO", "Solo l'anno scorso");
  const std::string fileAttuale = DataFilePath(gDirEsercizio, "Ana_Mag");
  const std::string dirPrecedente = gDirAzienda + "/2023";
  // Before the copy: a missing previous year reads as empty.
  gEsercizio = 2024;
  std::vector<tag_CnfArt> righe;
  std::atomic<int> running{1};
  DestinoAvvisi avvisi;
  ASSERT_TRUE(ConfrontoEsercizioPrecedente(righe, running, avvisi));
  EXPECT_EQ(righe.size(), 6u);
  EXPECT_TRUE(avvisi.Avvisi().empty());
  EXPECT_TRUE(box_.shown.empty());
  ChiudiTuttiIFile();
  ASSERT_EQ(dataroot::MakeFolder(dirPrecedente), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::CopyFile(fileAttuale, dirPrecedente + "/Ana_Mag.Btr"), dataroot::Result::Ok);
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  gEsercizio = 2024;
  RecArt_T vecchio = Leggi(1);
  RecArt_T a = vecchio;
  a.SetDescrizione(Cp("Caffè macinato"));
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a, &vecchio), 1);
  RecArt_T nuovo = Leggi(2);
  vecchio = nuovo;
  nuovo.SetCategoria(5);  // not compared
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&nuovo, &vecchio), 1);
  RecArt_T solo = Leggi(9);
  ASSERT_EQ(gCommonRecord.DelRecordArticolo(&solo), 1);
  Articolo(11, "NUO", "Nuovo");
  SenzaScritture([&] {
    gEsercizio = 2024;
    ASSERT_TRUE(ConfrontoEsercizioPrecedente(righe, running, avvisi));
    ASSERT_TRUE(avvisi.Avvisi().empty());
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0].articolo, 1);
    EXPECT_EQ(righe[0].precedente.Numero(), 1);
    EXPECT_EQ(righe[1].articolo, 9);  // previous year only
    EXPECT_EQ(righe[1].attuale.Numero(), 0);
    EXPECT_EQ(righe[2].articolo, 11);  // this year only
    EXPECT_EQ(righe[2].precedente.Numero(), 0);
    EXPECT_EQ(righe[2].pagina, 1);
  });
  // Two missing articles are equal; the sale price is compared exactly.
  EXPECT_TRUE(ArticoliUguali(RecArt_T(), RecArt_T()));
  RecArt_T x, z;
  tag_QtaArt b;
  b.SetPrezzoVendita(1.000001);
  x.SetQta(b);
  b.SetPrezzoVendita(1.000002);
  z.SetQta(b);
  EXPECT_FALSE(ArticoliUguali(x, z));
  EXPECT_DATA_SOUND();
}

}  // namespace

namespace {

TEST_F(StatisticheTest, PriceList) {
  EXPECT_DOUBLE_EQ(PrezzoIvato(10, 22, 0.01), 12.2);
  EXPECT_DOUBLE_EQ(PrezzoIvato(10.03, 22, 0.05), 12.25);
  EXPECT_DOUBLE_EQ(PrezzoIvato(10, 22, 0), 12.2);
  tag_CIV civ;
  civ.SetCodice("22");
  civ.SetAliquota(22);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  RecArt_T a = Leggi(1), vecchio = a;
  a.SetCausaleIVA("22");
  tag_QtaArt b = a.Qta();
  b.SetPrezzoVendita(10);
  a.SetQta(b);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a, &vecchio), 1);
  tag_CAC cac;
  cac.SetArticolo(2);
  cac.SetCliente(100);
  cac.SetCodice("ORZ-C100");
  cac.SetPrezzo(4.5);
  ASSERT_EQ(gCommonRecord.PutRecordCodificaArticoloCliente(&cac), 1);
  gArrotondamentoPrezziVen = 0.01;
  SenzaScritture([&] {
    tag_SelArt sel;
    std::vector<tag_TmpLIAR> righe;
    std::atomic<int> running{1};
    ASSERT_TRUE(ListinoArticoli(sel, false, righe, running));
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_EQ(righe[0].aliquota, 22);
    EXPECT_DOUBLE_EQ(righe[0].prezzoIva, 12.2);
    EXPECT_EQ(righe[1].aliquota, 0);  // no VAT causal
    // The customer's code and price; a blank customer description keeps the article's.
    sel.SetCliente(100);
    ASSERT_TRUE(ListinoArticoli(sel, true, righe, running));
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].codice, "ORZ-C100");
    EXPECT_EQ(righe[0].descrizione, "Orzo");
    EXPECT_EQ(righe[0].prezzo, 4.5);
    // Only the coded articles without a customer: none.
    sel.SetCliente(0);
    ASSERT_TRUE(ListinoArticoli(sel, true, righe, running));
    EXPECT_TRUE(righe.empty());
  });
  gArrotondamentoPrezziVen = 0;
  EXPECT_DATA_SOUND();
}

}  // namespace
