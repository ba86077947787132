// The stock-movement list's scan on the small warehouse of the stock
// reports: every movement in date order with the causal totals, the jump to
// one article's rows, the filters, the repeated movement and a stop.
// Nothing is written to the data files.
#include "ElencoMovimentiMagazzino.h"

#include "CommonRoutines.h"
#include "FieldText.h"
#include "ReportMagazzinoFixture.h"

namespace {

// A field's text without its trailing blanks.
std::string FieldStr(const char* p, size_t n) {
  std::string s = win::FieldText(p, n);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class ElencoMovimentiMagazzinoTest : public ReportMagazzinoFixture {
 protected:
  static std::vector<double> Quantita(const EsitoElencoMovimenti& e) {
    std::vector<double> out;
    for (const tag_MMA& m : e.movimenti) out.push_back(m.Quantita());
    return out;
  }
};

TEST_F(ElencoMovimentiMagazzinoTest, EveryMovementInDateOrderWithTheCausalTotals) {
  Ins(Mov(2, "SCA", 1, 0, 0, D(2026, 2, 1)));
  Ins(Mov(2, "SCA", 1, 0, 0, D(2026, 2, 1)));  // the same but for number and row
  SenzaScritture([&] {
    FiltroElencoMovimenti f;
    EsitoElencoMovimenti e;
    std::atomic<int> running{1};
    std::vector<std::string> articoli, causali;
    std::vector<bool> ripetuti;
    std::vector<double> totali;
    ASSERT_TRUE(ElencaMovimentiMagazzino(f, running, e, [&](const RigaElencoMovimenti& r) {
      EXPECT_EQ(r.articolo.Numero(), r.mov.Articolo());
      articoli.push_back(r.articolo.Codice());
      causali.push_back(r.causale.Descrizione());
      ripetuti.push_back(r.ripetuto);
      totali.push_back(r.totale);
    }));
    EXPECT_EQ(Quantita(e), (std::vector<double>{5, 100, 40, 100, 60, 30, 40, 8, 2, 50, 1, 1}));
    EXPECT_EQ(articoli, (std::vector<std::string>{"ORZ", "CAF", "TEV", "CAF", "CAF", "CAF", "TEV", "TEN", "TEN", "CAF",
                                                  "ORZ", "ORZ"}));
    EXPECT_EQ(ripetuti,
              (std::vector<bool>{false, false, false, false, false, false, false, false, false, false, false, true}));
    ASSERT_EQ(totali.size(), 12u);
    EXPECT_DOUBLE_EQ(totali[1], 105);
    EXPECT_DOUBLE_EQ(e.totale, 437);
    EXPECT_EQ(e.letti, 12);
    // Sorted by code after a complete run.
    ASSERT_EQ(e.causali.size(), 3u);
    EXPECT_EQ(FieldStr(e.causali[0].Codice, sizeof e.causali[0].Codice), "CAR");
    EXPECT_DOUBLE_EQ(e.causali[0].Quantita, 305);
    EXPECT_EQ(FieldStr(e.causali[1].Codice, sizeof e.causali[1].Codice), "SCA");
    EXPECT_DOUBLE_EQ(e.causali[1].Quantita, 2);
    EXPECT_EQ(FieldStr(e.causali[2].Codice, sizeof e.causali[2].Codice), "VEN");
    EXPECT_DOUBLE_EQ(e.causali[2].Quantita, 130);
    EXPECT_EQ(FieldStr(e.causali[2].Descrizione, sizeof e.causali[2].Descrizione), causali[4]);
  });
}

TEST_F(ElencoMovimentiMagazzinoTest, TheArticleJumpAndTheFilters) {
  SenzaScritture([&] {
    std::atomic<int> running{1};
    auto run = [&](const FiltroElencoMovimenti& f) {
      EsitoElencoMovimenti e;
      EXPECT_TRUE(ElencaMovimentiMagazzino(f, running, e));
      return e;
    };
    // One article in 2025: only its rows, reached through the date key.
    FiltroElencoMovimenti f;
    f.daData = D(2025, 1, 1);
    f.aData = D(2025, 12, 31);
    f.articolo = 1;
    EsitoElencoMovimenti e = run(f);
    EXPECT_EQ(Quantita(e), (std::vector<double>{100, 100, 60, 30}));
    EXPECT_LT(e.letti, 9);
    // The article's customer, the counterpart, the causal.
    FiltroElencoMovimenti c;
    c.cliente = 100;
    EXPECT_EQ(Quantita(run(c)), (std::vector<double>{100, 60}));
    FiltroElencoMovimenti cf;
    cf.cf = 100;
    cf.aData = D(2025, 6, 30);
    EXPECT_EQ(Quantita(run(cf)), (std::vector<double>{100}));
    FiltroElencoMovimenti v;
    CopyStrToField(v.causale, "VEN", 12);
    e = run(v);
    EXPECT_EQ(Quantita(e), (std::vector<double>{60, 30, 40}));
    ASSERT_EQ(e.causali.size(), 1u);
    // Movement numbers: the first and last of the whole list bound a range.
    const EsitoElencoMovimenti tutti = run(FiltroElencoMovimenti());
    ASSERT_EQ(tutti.movimenti.size(), 10u);
    FiltroElencoMovimenti n;
    n.daMov = tutti.movimenti[2].Numero();
    n.aMov = tutti.movimenti[2].Numero();
    e = run(n);
    ASSERT_EQ(e.movimenti.size(), 1u);
    EXPECT_EQ(e.movimenti[0].Numero(), tutti.movimenti[2].Numero());
    // Nothing in the range: a complete run without rows.
    FiltroElencoMovimenti vuoto;
    vuoto.daData = D(2027, 1, 1);
    e = run(vuoto);
    EXPECT_TRUE(e.movimenti.empty());
    EXPECT_DOUBLE_EQ(e.totale, 0);
  });
}

TEST_F(ElencoMovimentiMagazzinoTest, ClearingTheFlagStopsAfterTheCurrentRecord) {
  std::atomic<int> running{1};
  EsitoElencoMovimenti e;
  int pompate = 0;
  EXPECT_FALSE(ElencaMovimentiMagazzino(
      FiltroElencoMovimenti(), running, e, [&](const RigaElencoMovimenti&) { running.store(0); }, [&] { ++pompate; }));
  EXPECT_EQ(e.movimenti.size(), 1u);
  EXPECT_EQ(e.letti, 1);
  EXPECT_EQ(pompate, 1);
}

}  // namespace
