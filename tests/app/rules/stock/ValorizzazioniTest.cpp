// The stock valuations on a small warehouse: articles with loads, unloads,
// a customer link and movements after the date; previous years' LIFO
// layers. Against a hand computation and the checker's replay of the
// movements; the data files stay byte-identical.
#include "ValorizzazioniMagazzino.h"

#include "ReportMagazzinoFixture.h"

namespace {

class ValorizzazioniTest : public ReportMagazzinoFixture {};

std::string Chiavi(const std::vector<tag_PrnValo>& righe) {
  std::string s;
  for (const auto& r : righe)
    s += std::to_string(r.articolo) + (r.cliente ? "/" + std::to_string(r.cliente) : "") + " ";
  return s;
}

TEST_F(ValorizzazioniTest, ByArticleAtADateOnTheThreeBases) {
  const double data = D(2025, 12, 31);
  struct Case {
    int base;
    std::vector<double> valori;  // 1, 1/100, 2, 4
    double totale;
  };
  // Own stock of 1: 200 loaded - 90 sold - 40 at customer 100 = 70; its
  // annual price (100 x 2 + 100 x 3) / 200 = 2.5, the link's 3.
  const Case cases[] = {{0, {175, 120, 50, 20}, 365}, {1, {210, 120, 50, 20}, 400}, {2, {350, 200, 0, 0}, 550}};
  SenzaScritture([&] {
    for (const auto& c : cases) {
      tag_SelArt sel;
      sel.SetData(data);
      sel.SetBaseValorizzazione(c.base);
      std::vector<tag_PrnValo> righe;
      std::atomic<int> running{1};
      ASSERT_TRUE(ValorizzaMagazzino(sel, D(2026, 6, 1), righe, running)) << c.base;
      ASSERT_EQ(Chiavi(righe), "1 1/100 2 4 ") << c.base;
      for (size_t i = 0; i < righe.size(); ++i)
        EXPECT_DOUBLE_EQ(righe[i].valoreTotale, c.valori[i]) << c.base << " " << i;
      EXPECT_DOUBLE_EQ(TotaleValorizzazione(righe), c.totale) << c.base;
      // Quantities are the replay of the movements up to the date.
      const double link = GiacenzaDaMovimenti(1, 100, data);
      EXPECT_EQ(link, 40);
      EXPECT_DOUBLE_EQ(righe[0].quantita, GiacenzaDaMovimenti(1, 0, data) - link);
      EXPECT_DOUBLE_EQ(righe[1].quantita, link);
      EXPECT_DOUBLE_EQ(righe[2].quantita, GiacenzaDaMovimenti(2, 0, data));
      EXPECT_DOUBLE_EQ(righe[3].quantita, GiacenzaDaMovimenti(4, 0, data));
      EXPECT_EQ(righe[1].descrizione, "Collegamento Cliente   100");
      EXPECT_EQ(righe[0].desCategoria, Cp("Caffè"));
    }
  });
  EXPECT_DATA_SOUND();
}

TEST_F(ValorizzazioniTest, ZeroStockCategoriesAndPages) {
  tag_SelArt sel;
  sel.SetIncludiZero(1);
  sel.SetPerCategoria(1);
  sel.SetData(D(2025, 12, 31));
  std::vector<tag_PrnValo> righe;
  std::atomic<int> running{1};
  ASSERT_TRUE(ValorizzaMagazzino(sel, 0, righe, running));
  ASSERT_EQ(Chiavi(righe), "1 1/100 2 3 4 ");
  EXPECT_EQ(righe[3].quantita, 0);
  // Each category on a page of its own, its total under its last row
  // equal to the sum of its articles.
  EXPECT_EQ(righe[2].pagina, 1);
  EXPECT_EQ(righe[3].pagina, 2);
  EXPECT_TRUE(righe[2].fineGruppo);
  EXPECT_DOUBLE_EQ(righe[2].totaleCategoria, 175 + 120 + 50);
  EXPECT_TRUE(righe[4].fineGruppo);
  EXPECT_DOUBLE_EQ(righe[4].totaleCategoria, 20);
  // Stored figures on the date of today: the later loads count.
  sel.SetData(D(2026, 6, 1));
  ASSERT_TRUE(ValorizzaMagazzino(sel, D(2026, 6, 1), righe, running));
  EXPECT_EQ(righe[0].quantita, 120);
  // An empty date is as stored too, links included.
  sel.SetData(0);
  ASSERT_TRUE(ValorizzaMagazzino(sel, D(2026, 6, 1), righe, running));
  EXPECT_EQ(righe[0].quantita, 120);
  EXPECT_EQ(righe[1].quantita, 40);
  // Stopped: not complete.
  running = 0;
  EXPECT_FALSE(ValorizzaMagazzino(sel, 0, righe, running));
}

// The initial stock typed on a card counts at any date of the year; what an
// initial-stock movement brought counts once, from its date.
TEST_F(ValorizzazioniTest, AtADateTheCardsInitialStockCountsFromTheFirstDayOfTheYear) {
  Ins(Mov(2, "INI", 4, 10, 0, D(2025, 1, 2)));
  RecArt_T a = Leggi(3);
  tag_QtaArt b = a.Qta();
  b.SetRimanenzeIniziali(6);
  a.SetQta(b);
  ASSERT_EQ(gCommonRecord.UpdateRecordArticolo(&a), 1);
  tag_SelArt sel;
  sel.SetIncludiZero(1);
  std::vector<tag_PrnValo> righe;
  std::atomic<int> running{1};
  const struct {
    double data;
    double orzo, te;
  } cases[] = {{D(2025, 1, 1), 0, 6}, {D(2025, 6, 30), 9, 46}, {D(2025, 12, 31), 9, 6}, {D(2024, 12, 31), 0, 0}};
  for (const auto& c : cases) {
    sel.SetData(c.data);
    ASSERT_TRUE(ValorizzaMagazzino(sel, D(2026, 6, 1), righe, running));
    ASSERT_EQ(Chiavi(righe), "1 1/100 2 3 4 ");
    EXPECT_DOUBLE_EQ(righe[2].quantita, c.orzo) << gUtil.Format10D(c.data);
    EXPECT_DOUBLE_EQ(righe[3].quantita, c.te) << gUtil.Format10D(c.data);
  }
}

TEST_F(ValorizzazioniTest, PagesOfEightyFiveRows) {
  struct R {
    int pagina = 0;
    int16_t categoria = 0;
    bool fineGruppo = false;
  };
  std::vector<R> righe(171);
  EXPECT_EQ(Impagina(righe, false), 3);
  EXPECT_EQ(righe[84].pagina, 1);
  EXPECT_EQ(righe[85].pagina, 2);
  EXPECT_FALSE(righe[84].fineGruppo);
  EXPECT_TRUE(righe.back().fineGruppo);
  std::vector<R> vuote;
  EXPECT_EQ(Impagina(vuote, true), 1);
}

TEST_F(ValorizzazioniTest, AFailedRecomputationEndsTheRun) {
  tag_SelArt sel;
  sel.SetData(D(2025, 12, 31));
  std::vector<tag_PrnValo> righe;
  std::atomic<int> running{1};
  // The movements cannot be read: the first article is not valued.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_MMA]), 0);
  EXPECT_FALSE(ValorizzaMagazzino(sel, 0, righe, running));
  EXPECT_TRUE(righe.empty());
  std::vector<tag_ArrayValo> categorie;
  EXPECT_FALSE(ValorizzaCategorie(sel.Data(), 0, categorie, running));
  EXPECT_TRUE(categorie.empty());
  box_.Clear();
}

TEST_F(ValorizzazioniTest, Lifo) {
  struct Case {
    bool attuale;
    const char* chiavi;
    std::vector<double> valori;
  };
  // Stored stock: 1 holds 160 (annual 2.8), 2 holds 5 (annual 10), 4
  // holds 10 (annual 3). Without the current year 1 is 100 x 2 + 50 x 2.4;
  // with it 10 more at 2.8. 2 fell to 5: off the 2024 layer first, then 5
  // of the 2023 layer at 8.
  const Case cases[] = {{false, "1 2 ", {320, 98}}, {true, "1 2 4 ", {348, 40, 30}}};
  SenzaScritture([&] {
    for (const auto& c : cases) {
      tag_SelArt sel;
      std::vector<tag_PrnValo> righe;
      std::atomic<int> running{1};
      ASSERT_TRUE(ValorizzaLifo(sel, c.attuale, righe, running));
      ASSERT_EQ(Chiavi(righe), c.chiavi) << c.attuale;
      for (size_t i = 0; i < righe.size(); ++i) EXPECT_DOUBLE_EQ(righe[i].valoreTotale, c.valori[i]) << c.attuale << i;
    }
  });
  // A unit value above the annual purchase price is capped at it.
  Lifo(4, {{2024, 10, 4}});
  tag_SelArt sel;
  std::vector<tag_PrnValo> righe;
  std::atomic<int> running{1};
  ASSERT_TRUE(ValorizzaLifo(sel, false, righe, running));
  ASSERT_EQ(Chiavi(righe), "1 2 4 ");
  EXPECT_EQ(righe[2].valoreUnitario, 3);
  EXPECT_EQ(righe[2].valoreTotale, 30);
}

TEST_F(ValorizzazioniTest, ByCategoryTotalsAreTheSumOfTheArticles) {
  SenzaScritture([&] {
    std::vector<tag_ArrayValo> righe;
    std::atomic<int> running{1};
    ASSERT_TRUE(ValorizzaCategorie(D(2025, 12, 31), 0, righe, running));
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].descrizione, Cp("Caffè"));
    EXPECT_EQ(righe[1].descrizione, Cp("Tè € Città"));
    // Own stock only on the purchase prices; the link at its sale price.
    EXPECT_DOUBLE_EQ(righe[0].annuo, 70 * 2.5 + 5 * 10);
    EXPECT_DOUBLE_EQ(righe[0].ultimo, 70 * 3 + 5 * 10);
    EXPECT_DOUBLE_EQ(righe[0].vendita, 70 * 5 + 40 * 5);
    EXPECT_DOUBLE_EQ(righe[1].annuo, 8 * 2.5);
    // The same totals as the valuation by article, per category.
    tag_SelArt sel;
    sel.SetData(D(2025, 12, 31));
    sel.SetPerCategoria(1);
    std::vector<tag_PrnValo> art;
    ASSERT_TRUE(ValorizzaMagazzino(sel, 0, art, running));
    EXPECT_DOUBLE_EQ(art[2].totaleCategoria - 120, righe[0].annuo);
    EXPECT_DOUBLE_EQ(TotaleCategorie(righe).annuo, 175 + 50 + 20);
  });
  // A missing category reads as dots.
  Articolo(5, "X", "X", 7);
  std::vector<tag_ArrayValo> righe;
  std::atomic<int> running{1};
  ASSERT_TRUE(ValorizzaCategorie(0, 0, righe, running));
  EXPECT_EQ(righe.back().descrizione, std::string(20, '.'));
}

}  // namespace
