// Three workstations saving documents at the same moment on the server
// data root: invoice lines, delivery notes against the same customer
// orders, stock corrections beside order and note saves. Every save goes
// through (each takes its turn on the counters, the orders and the
// articles it shares), every number is given once, the orders' residuals
// and the articles' totals equal their rows, and the server broke no
// deadlock.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonBDV.h"
#include "CommonFDV.h"
#include "DataChecker.h"
#include "FixtureRecords.h"
#include "PgTestServer.h"
#include "PostazioniServer.h"
#include "RecordKey.h"
#include "StockFixture.h"
#include "UtilitaMagazzino.h"
#include "ZEFUtil.h"

namespace postazioni_documenti {
namespace {

using postazioni_test::SulServer;
using ::testing::PrintToString;

constexpr int kPostazioni = 3;
constexpr int kSalvataggi = 12;
constexpr int32_t kCliente = 101;
constexpr int kArticoli = 6;

class PostazioniDocumentiTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({kCliente});
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    gArrotondamentoPrezziVen = 0.0001;
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleScaricoVendita("VEN");
    f1.SetCausaleScaricoVenditaOrdine("EVA");
    for (int32_t a = 1; a <= kArticoli; ++a) Articolo(a);
    // Two orders of the customer, each with every article.
    for (tag_OCL* o : {&ordine1, &ordine2}) {
      o->SetData(Giorno(1));
      o->SetCliente(kCliente);
      for (int32_t a = 1; a <= kArticoli; ++a) {
        tag_DOC r;
        r.SetArticolo(a);
        r.SetQuantita(1000);
        r.SetPrezzo(2.5);
        r.SetAliquotaIVA(22);
        ASSERT_EQ(bdv.InsRigaOCL(&f1, o, &r), 1) << PrintToString(box_.Texts());
      }
    }
    std::string why;
    server_ = SulServer(Root(), "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
    registro_ = postazioni_test::InizioRegistroServer();
  }
  void TearDown() override {
    if (!server_.empty()) {
      const std::vector<std::string> stalli = postazioni_test::BlocchiReciproci(registro_, server_);
      EXPECT_TRUE(stalli.empty()) << PrintToString(stalli);
      EXPECT_EQ(postazioni_test::GiaEsistenti(registro_, server_), std::vector<std::string>{});
    }
    StockFixture::TearDown();
  }

  static double Giorno(int g) { return gUtil.SecondsFromYMD(2024, 3, g); }

  // Each of kPostazioni processes saves kSalvataggi times: 0 each, or the
  // first failed save (1-based); see TuttiInsieme.
  template <typename Salva>
  std::vector<int> TuttiInsieme(Salva salva) {
    return postazioni_test::TuttiInsieme({"", server_, "ALFA", "2024"}, box_, kPostazioni, [&](int p) {
      for (int i = 1; i <= kSalvataggi; ++i)
        if (!salva(p, i)) return i;
      return 0;
    });
  }

  // A delivery-note line of the article against the order.
  tag_DBV RigaBolla(int32_t articolo, const tag_OCL& o) const {
    tag_DBV r;
    r.SetArticolo(articolo);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(1);
    r.SetPrezzo(3);
    r.SetAliquotaIVA(22);
    r.SetCausaleMagazzino("VEN");
    r.SetDataOrdine(o.Data());
    r.SetNumeroOrdine(o.Numero());
    return r;
  }

  // The numbers of the headers of file pb (key 0: date, number).
  template <typename Testata>
  std::set<int32_t> Numeri(int pb) {
    std::set<int32_t> numeri;
    orv::RecordKey k;
    Testata t;
    for (int st = gBtFile.GetGreaterEqualRec(&gPB[pb], &t, k.b, 0, nullptr, BtSilenzio::Tace); st == 0;
         st = gBtFile.GetGreaterRec(&gPB[pb], &t, k.b, 0, nullptr, BtSilenzio::Tace))
      numeri.insert(t.Numero());
    return numeri;
  }
  static std::set<int32_t> Da1A(int n) {
    std::set<int32_t> s;
    for (int32_t i = 1; i <= n; ++i) s.insert(i);
    return s;
  }
  // What the lines of an order have delivered.
  double Consegnato(const tag_OCL& o) {
    double totale = 0;
    for (int16_t riga = 1; riga <= kArticoli; ++riga) {
      tag_DOC d;
      d.SetData(o.Data());
      d.SetNumero(o.Numero());
      d.SetRiga(riga);
      EXPECT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&d), 1);
      totale += d.Consegnato();
    }
    return totale;
  }

  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  tag_TabF1 f1;
  tag_OCL ordine1, ordine2;
  std::string server_;
  postazioni_test::RegistroServer registro_;
};

TEST_F(PostazioniDocumentiTest, ThreeClerksSavingNewInvoiceLinesAtOnceEachGetTheirNumber) {
  const std::vector<int> esiti = TuttiInsieme([&](int p, int i) {
    // A new invoice each time, its line delivering one of the orders.
    tag_FDV f;
    f.SetData(Giorno(20));
    f.SetCliente(kCliente);
    f.SetFlags(FDV_NO_SCADENZE);
    tag_DFV r;
    r.SetArticolo(1 + (p + i) % kArticoli);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(2);
    r.SetPrezzo(3);
    r.SetAliquotaIVA(22);
    const tag_OCL& o = i % 2 ? ordine1 : ordine2;
    r.SetDataOrdine(o.Data());
    r.SetNumeroOrdine(o.Numero());
    return fdv.InsRigaFDV(&f1, &f, &r) == 1;
  });
  EXPECT_EQ(esiti, std::vector<int>(kPostazioni, 0)) << PrintToString(box_.Texts());

  EXPECT_EQ(Numeri<tag_FDV>(PB_FDV), Da1A(kPostazioni * kSalvataggi));
  int32_t ultimo = 0;
  ASSERT_EQ(fdv.GetLastNumFDV(&ultimo), 1);
  EXPECT_EQ(ultimo, kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Consegnato(ordine1) + Consegnato(ordine2), 2.0 * kPostazioni * kSalvataggi);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(PostazioniDocumentiTest, ThreeClerksDeliveringDifferentArticlesOfTheSameOrdersAtOnce) {
  const std::vector<int> esiti = TuttiInsieme([&](int p, int i) {
    // A new note with a line of the clerk's own article on each order.
    tag_BDV b;
    b.SetData(Giorno(20));
    b.SetCliente(kCliente);
    tag_DBV a = RigaBolla(1 + p, ordine1);
    if (bdv.InsRigaBDV(&f1, &b, &a) != 1) return false;
    tag_DBV c = RigaBolla(1 + p + kPostazioni * (i % 2), ordine2);
    return bdv.InsRigaBDV(&f1, &b, &c) == 1;
  });
  EXPECT_EQ(esiti, std::vector<int>(kPostazioni, 0)) << PrintToString(box_.Texts());

  EXPECT_EQ(Numeri<tag_BDV>(PB_BDV), Da1A(kPostazioni * kSalvataggi));
  EXPECT_DOUBLE_EQ(Consegnato(ordine1), 1.0 * kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Consegnato(ordine2), 1.0 * kPostazioni * kSalvataggi);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(PostazioniDocumentiTest, StockCorrectionsBesideOrderAndNoteSaves) {
  const tag_CMA correzione = GetCausale("CAR");
  const std::vector<int> esiti = TuttiInsieme([&](int p, int i) {
    if (p == 0) {
      // Corrections of every article, in the order the scan lists them.
      std::vector<tag_IncMag> righe;
      for (int32_t a = kArticoli; a >= 1; --a) {
        tag_IncMag r;
        r.numero = a;
        r.giacenza = -1.0 * i;
        righe.push_back(r);
      }
      const EsitoCorrezioni e = GeneraCorrezioni(righe, correzione, Giorno(25));
      return e.ok && e.scritti == kArticoli;
    }
    if (p == 1) {
      // A new order of three articles.
      tag_OCL o;
      o.SetData(Giorno(21));
      o.SetCliente(kCliente);
      for (int32_t a : {kArticoli, 1 + i % kArticoli, 2}) {
        tag_DOC r;
        r.SetArticolo(a);
        r.SetQuantita(5);
        r.SetPrezzo(2.5);
        r.SetAliquotaIVA(22);
        if (bdv.InsRigaOCL(&f1, &o, &r) != 1) return false;
      }
      return true;
    }
    // A note of two articles against the first order.
    tag_BDV b;
    b.SetData(Giorno(22));
    b.SetCliente(kCliente);
    tag_DBV x = RigaBolla(1 + i % kArticoli, ordine1);
    tag_DBV y = RigaBolla(kArticoli - i % kArticoli, ordine1);
    return bdv.InsRigaBDV(&f1, &b, &x) == 1 && bdv.InsRigaBDV(&f1, &b, &y) == 1;
  });
  EXPECT_EQ(esiti, std::vector<int>(kPostazioni, 0)) << PrintToString(box_.Texts());

  EXPECT_EQ(Numeri<tag_BDV>(PB_BDV), Da1A(kSalvataggi));
  EXPECT_EQ(Numeri<tag_OCL>(PB_OCL).size(), size_t(2 + kSalvataggi));
  EXPECT_DOUBLE_EQ(Consegnato(ordine1), 2.0 * kSalvataggi);
  // Loads of 1, 2, ... 12 on each article.
  for (int32_t a = 1; a <= kArticoli; ++a)
    EXPECT_DOUBLE_EQ(Leggi(a).Qta().Carichi(), kSalvataggi * (kSalvataggi + 1) / 2.0) << a;
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_documenti
