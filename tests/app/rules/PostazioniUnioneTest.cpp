// Clerks as processes of their own on the server data root, each saving a
// record it read before the others saved: a window's save writes onto the
// record as stored only the fields it changed, so another clerk's change
// to another field (a stock load, another window) stays; a change to the
// same field meets the record layer's refusal and nothing is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "FixtureRecords.h"
#include "MessageBox.h"
#include "PostazioniServer.h"
#include "RegistrazioniMagazzino.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace postazioni_unione {
namespace {

using postazioni_test::Aspetta;
using postazioni_test::Esiste;
using postazioni_test::Segna;

constexpr int32_t kBanca = 7;
constexpr int32_t kArticolo = 501;

class PostazioniUnioneTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    AggiungiArticoli({kArticolo});
    tag_BAN b;
    b.SetNumero(kBanca);
    b.SetABI("03069");
    b.SetCAB("01600");
    b.SetDescrizione(win::Utf8ToCp1252("Banca di Città"));
    ASSERT_EQ(gCommonRecord.PutRecordBanca(&b), 1);
    tag_CMA carico;
    carico.SetCodice("CAR");
    if (!gCommonRecord.CheckRecordCausaleMagazzino(&carico)) {
      carico.SetCodice("CAR");
      carico.SetDescrizione("Carico da fornitore");
      carico.SetSegnoCarichi('+');
      ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&carico), 1);
    }
    box_.Clear();
    std::string why;
    root_ = postazioni_test::SulServer(Root(), "2024", why);
    if (root_.empty()) PGTEST_SKIP(why);
  }

  // Each clerk p reads (leggi), waits until every clerk has read, then
  // saves (salva) in the order of p, each after the one before. Exit 0
  // saved, 50 refused with the record layer's text.
  std::vector<int> InOrdine(const std::string& giro, int impiegati, const std::function<int(int)>& lavora) {
    const std::string segni = ::testing::TempDir() + "unione_" + std::to_string(getpid()) + "_" + giro + "_";
    const DataSource source{"", root_, "ALFA", "2024"};
    return postazioni_test::TuttiInsieme(source, box_, impiegati, [&](int p) -> int {
      leggi_(p);
      Segna(segni + "letto" + std::to_string(p));
      for (int altro = 0; altro < impiegati; ++altro)
        if (!Aspetta(segni + "letto" + std::to_string(altro))) return 11;
      if (p > 0 && !Aspetta(segni + "salvato" + std::to_string(p - 1))) return 12;
      box_.Answer(win::IDOK);
      const int esito = lavora(p);
      Segna(segni + "salvato" + std::to_string(p));
      if (esito == 1) return 0;
      const bool rifiutato = box_.Texts() == std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)};
      box_.Clear();
      return rifiutato ? 50 : 20;
    });
  }
  void Riapri() {
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile({"", root_, "ALFA", "2024"}, 1), 1);
  }

  std::function<void(int)> leggi_;
  std::string root_;
};

// The bank archive's edit window: each clerk's own field stays; the same
// field changed by a later clerk is refused, the first one's kept.
TEST_F(PostazioniUnioneTest, BancaDaTreImpiegati) {
  tag_BAN letta[3];
  leggi_ = [&](int p) {
    letta[p].SetNumero(kBanca);
    gCommonRecord.GetRecordBanca(&letta[p], 0);
  };
  const char* agenzie[] = {"Agenzia Caffè", "Agenzia 2", "Agenzia 3"};
  // Clerk 0 the agency, clerk 1 the address, clerk 2 the town.
  auto esiti = InOrdine("diversi", 3, [&](int p) {
    tag_BAN mia = letta[p], base = letta[p];
    if (p == 0) mia.SetAgenzia(win::Utf8ToCp1252(agenzie[0]));
    if (p == 1) mia.SetIndirizzo("Via Roma 1");
    if (p == 2) mia.SetCitta(win::Utf8ToCp1252("Città di Castello"));
    return gCommonRecord.PutRecordBanca(&mia, &base);
  });
  EXPECT_EQ(esiti, (std::vector<int>{0, 0, 0}));
  Riapri();
  tag_BAN b;
  b.SetNumero(kBanca);
  ASSERT_EQ(gCommonRecord.GetRecordBanca(&b, 0), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(b.Agenzia()), "Agenzia Caffè");
  EXPECT_EQ(b.Indirizzo(), "Via Roma 1");
  EXPECT_EQ(win::Cp1252ToUtf8(b.Citta()), "Città di Castello");
  EXPECT_EQ(win::Cp1252ToUtf8(b.Descrizione()), "Banca di Città");

  // Every clerk the agency: the first one's stays, the others are told.
  esiti = InOrdine("stesso", 3, [&](int p) {
    tag_BAN mia = letta[p], base = letta[p];
    mia.SetAgenzia(agenzie[p == 0 ? 1 : 2]);
    return gCommonRecord.PutRecordBanca(&mia, &base);
  });
  EXPECT_EQ(esiti, (std::vector<int>{0, 50, 50}));
  Riapri();
  ASSERT_EQ(gCommonRecord.GetRecordBanca(&b, 0), 1);
  EXPECT_EQ(b.Agenzia(), "Agenzia 2");
  EXPECT_EQ(b.Indirizzo(), "Via Roma 1");
  EXPECT_TRUE(CheckDataFiles().empty());
}

// The article card saved after another clerk's stock load keeps the load.
TEST_F(PostazioniUnioneTest, SchedaArticoloDopoUnCarico) {
  RecArt_T letto[2];
  leggi_ = [&](int p) {
    letto[p].SetNumero(kArticolo);
    gCommonRecord.GetRecordArticolo(&letto[p], 0);
  };
  const auto esiti = InOrdine("carico", 2, [&](int p) -> int {
    if (p == 0) {
      // The stock load.
      CCommonMagazzino mag;
      tag_MMA m;
      m.SetArticolo(kArticolo);
      m.SetCausale("CAR");
      tag_CMA causale;
      causale.SetCodice("CAR");
      if (!gCommonRecord.GetRecordCausaleMagazzino(&causale)) return 31;
      m.SetSegnoCarichi(causale.SegnoCarichi());
      m.SetQuantita(10);
      m.SetPrezzo(2.5);
      m.SetDataRegistrazione(gUtil.SecondsFromYMD(2024, 6, 1));
      DestinoAvvisi avvisi;
      const bool ok = InserisciMovimentoMagazzino(&m, false, false, avvisi);
      return ok && avvisi.PrendiAvvisi().empty() ? 1 : 30;
    }
    RecArt_T art = letto[p];
    art.SetDescrizione(win::Utf8ToCp1252("Caffè macinato"));
    tag_ARC link, linkCaricato;
    tag_LIF lifo, lifoCaricato;
    return MemorizzaArticolo(false, true, &art, letto[p], &link, linkCaricato, &lifo, lifoCaricato, false) ? 1 : 0;
  });
  EXPECT_EQ(esiti, (std::vector<int>{0, 0}));
  Riapri();
  RecArt_T a;
  a.SetNumero(kArticolo);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&a, 0), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(a.Descrizione()), "Caffè macinato");
  EXPECT_EQ(a.Qta().Carichi(), 10);
  EXPECT_TRUE(CheckDataFiles().empty());
}

}  // namespace
}  // namespace postazioni_unione
