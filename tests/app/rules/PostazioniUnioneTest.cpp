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

#include "CampiProva.h"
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
    const postazioni_test::Segni cartella("unione_" + giro);
    const std::string segni = cartella.Prefisso();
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

  // A stock load of q of the article (for the customer's link when
  // cliente), as the movement edit stores it: 1 stored, else the clerk's
  // exit code.
  static int Carico(double q, int32_t cliente = 0) {
    tag_MMA m;
    m.SetArticolo(kArticolo);
    m.SetClienteCollegato(cliente);
    m.SetCausale("CAR");
    tag_CMA causale;
    causale.SetCodice("CAR");
    if (!gCommonRecord.GetRecordCausaleMagazzino(&causale)) return 31;
    m.SetSegnoCarichi(causale.SegnoCarichi());
    m.SetQuantita(q);
    m.SetPrezzo(2.5);
    m.SetDataRegistrazione(gUtil.SecondsFromYMD(2024, 6, 1));
    DestinoAvvisi avvisi;
    const bool ok = InserisciMovimentoMagazzino(&m, false, false, avvisi);
    return ok && avvisi.PrendiAvvisi().empty() ? 1 : 30;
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
    if (p == 0) return Carico(10);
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

// The card's block of values saved at the switch of "Cliente" after
// another clerk's stock: only the prices changed on the card are written,
// the load stays in the article and in the customer's link.
TEST_F(PostazioniUnioneTest, BloccoDellaSchedaDopoUnCarico) {
  constexpr int32_t kCliente = 9;
  Riapri();
  tag_RecAna c;
  c.SetNumero(kCliente);
  c.SetTipo(ANA_CLIENTE);
  c.SetCodice("CLI9");
  c.SetRagioneSociale(win::Utf8ToCp1252("Caffè di Città"));
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c, nullptr), 1);
  tag_ARC nuovo;
  nuovo.SetArticolo(kArticolo);
  nuovo.SetCliente(kCliente);
  ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&nuovo, nullptr), 1);
  RecArt_T letto[2];
  tag_ARC linkLetto[2];
  leggi_ = [&](int p) {
    letto[p].SetNumero(kArticolo);
    gCommonRecord.GetRecordArticolo(&letto[p], 0);
    gCommonRecord.GetRecordArticoloCliente(&linkLetto[p], 0, kArticolo, kCliente);
  };
  const auto esiti = InOrdine("blocco", 2, [&](int p) -> int {
    if (p == 0) {
      // A load of the article, and one for the customer's link.
      const int caricato = Carico(10);
      return caricato == 1 ? Carico(7, kCliente) : caricato;
    }
    tag_QtaArt blocco = letto[p].Qta();
    blocco.SetPrezzoVendita(4.5);
    unsigned char valori[kBloccoValori];
    std::memcpy(valori, letto[p].bytes + RecArt_T::kQtaOffset, kBloccoValori);
    std::memcpy(valori, blocco.bytes, tag_QtaArt::kSize);
    if (!MemorizzaBloccoArticolo(letto[p], valori)) return 0;
    blocco = linkLetto[p].Qta();
    blocco.SetPrezzoVendita(3.25);
    std::memcpy(valori, linkLetto[p].bytes + tag_ARC::kQtaOffset, kBloccoValori);
    std::memcpy(valori, blocco.bytes, tag_QtaArt::kSize);
    return MemorizzaBloccoArticolo(linkLetto[p], valori) ? 1 : 0;
  });
  EXPECT_EQ(esiti, (std::vector<int>{0, 0}));
  Riapri();
  RecArt_T a;
  a.SetNumero(kArticolo);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&a, 0), 1);
  EXPECT_EQ(a.Qta().Carichi(), 17);
  EXPECT_EQ(a.Qta().PrezzoVendita(), 4.5);
  tag_ARC link;
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, kArticolo, kCliente), 1);
  EXPECT_EQ(link.Qta().Carichi(), 7);
  EXPECT_EQ(link.Qta().PrezzoVendita(), 3.25);
  EXPECT_TRUE(CheckDataFiles().empty());
}

using campi_prova::Scrivi;

// Every kind of record a window saves, each clerk a process of its own:
// with n clerks each changing a field of its own, every change stays; all
// changing the same field, the first is stored and every other is refused.
class PostazioniUnioneTabellaTest : public PostazioniUnioneTest {
 protected:
  template <typename R>
  void Impiegati(const char* nome, int pb, int impiegati, R chiave, const std::function<int(R*, R*)>& put,
                 const std::function<int(R*)>& get) {
    SCOPED_TRACE(std::string(nome) + " " + std::to_string(impiegati));
    const std::vector<orv::CampoRecord> campi = campi_prova::CampiFuoriChiave<R>(pb);
    ASSERT_GE(campi.size(), size_t(impiegati));
    R base = chiave;
    if (!get(&base)) {
      box_.Clear();
      base = chiave;
      ASSERT_EQ(put(&base, nullptr), 1);
    }
    std::vector<R> letti(impiegati);
    leggi_ = [&](int p) {
      letti[p] = chiave;
      get(&letti[p]);
    };
    auto esiti = InOrdine(std::string(nome) + "diversi" + std::to_string(impiegati), impiegati, [&](int p) {
      R mio = letti[p], vecchio = letti[p];
      Scrivi(mio.bytes, campi[p], p);
      return put(&mio, &vecchio);
    });
    EXPECT_EQ(esiti, std::vector<int>(impiegati, 0));
    Riapri();
    R salvato = chiave;
    ASSERT_EQ(get(&salvato), 1);
    R atteso = base;
    for (int p = 0; p < impiegati; ++p) Scrivi(atteso.bytes, campi[p], p);
    EXPECT_EQ(std::memcmp(salvato.bytes, atteso.bytes, R::kSize), 0);

    esiti = InOrdine(std::string(nome) + "stesso" + std::to_string(impiegati), impiegati, [&](int p) {
      R mio = letti[p], vecchio = letti[p];
      Scrivi(mio.bytes, campi[0], 10 + p);
      return put(&mio, &vecchio);
    });
    std::vector<int> attesi(impiegati, 50);
    attesi[0] = 0;
    EXPECT_EQ(esiti, attesi);
    Riapri();
    salvato = chiave;
    ASSERT_EQ(get(&salvato), 1);
    Scrivi(atteso.bytes, campi[0], 10);
    EXPECT_EQ(std::memcmp(salvato.bytes, atteso.bytes, R::kSize), 0);
    Problems interi;
    CheckFilesWhole(interi);
    EXPECT_TRUE(interi.empty()) << ::testing::PrintToString(interi);
  }
};

TEST_F(PostazioniUnioneTabellaTest, OgniTipoDiRecordConDueECinqueImpiegati) {
  const double data = gUtil.SecondsFromYMD(2024, 3, 5);
  for (int n : {2, 5}) {
    tag_RecAna cliente;
    cliente.SetNumero(1001);
    cliente.SetMastro(10);
    cliente.SetTipo(2);
    cliente.SetCodice("C1001");
    Impiegati<tag_RecAna>(
        "PDC", PB_PDC, n, cliente, [](tag_RecAna* r, tag_RecAna* o) { return gCommonRecord.PutRecordAnagrafica(r, o); },
        [](tag_RecAna* r) { return gCommonRecord.GetRecordAnagrafica(r, 0); });
    RecArt_T articolo;
    articolo.SetNumero(kArticolo);
    Impiegati<RecArt_T>(
        "MAG", PB_MAG, n, articolo, [](RecArt_T* r, RecArt_T* o) { return gCommonRecord.PutRecordArticolo(r, o); },
        [](RecArt_T* r) { return gCommonRecord.GetRecordArticolo(r, 0); });
    tag_BAN banca;
    banca.SetNumero(kBanca);
    Impiegati<tag_BAN>(
        "BAN", PB_BAN, n, banca, [](tag_BAN* r, tag_BAN* o) { return gCommonRecord.PutRecordBanca(r, o); },
        [](tag_BAN* r) { return gCommonRecord.GetRecordBanca(r, 0); });
    tag_BDV bolla;
    bolla.SetData(data);
    bolla.SetNumero(3);
    Impiegati<tag_BDV>(
        "BDV", PB_BDV, n, bolla, [](tag_BDV* r, tag_BDV* o) { return gCommonRecord.PutRecordBollaDiVendita(r, o); },
        [](tag_BDV* r) { return gCommonRecord.GetRecordBollaDiVendita(r); });
    tag_FDV fattura;
    fattura.SetData(data);
    fattura.SetNumero(3);
    Impiegati<tag_FDV>(
        "FDV", PB_FDV, n, fattura, [](tag_FDV* r, tag_FDV* o) { return gCommonRecord.PutRecordFatturaDiVendita(r, o); },
        [](tag_FDV* r) { return gCommonRecord.GetRecordFatturaDiVendita(r); });
    tag_SCL scadenza;
    scadenza.SetDataScadenza(data);
    scadenza.SetCliente(2001);
    scadenza.SetNumeroFattura(3);
    Impiegati<tag_SFO>(
        "SFO", PB_SFO, n, scadenza,
        [](tag_SFO* r, tag_SFO* o) { return gCommonRecord.PutRecordScadenzaFornitore(r, o); },
        [](tag_SFO* r) { return gCommonRecord.GetRecordScadenzaFornitore(r); });
    tag_OCL ordine;
    ordine.SetData(data);
    ordine.SetNumero(3);
    Impiegati<tag_OCL>(
        "OCL", PB_OCL, n, ordine, [](tag_OCL* r, tag_OCL* o) { return gCommonRecord.PutRecordOrdineCliente(r, o); },
        [](tag_OCL* r) { return gCommonRecord.GetRecordOrdineCliente(r); });
  }
}

}  // namespace
}  // namespace postazioni_unione
