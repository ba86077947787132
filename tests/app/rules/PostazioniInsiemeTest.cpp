// A busy moment of a firm on the server data root: three clerks saving
// customer orders, three saving delivery notes and three posting the sales
// invoices of their own months, all at once, each in a process of its own.
// Every save waits its turn and is stored; and a posting run that finds
// invoices another workstation posted meanwhile posts only the rest.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonBDV.h"
#include "BtrTesting.h"
#include "ContabilizzazioniFixture.h"
#include "DataChecker.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "PostazioniServer.h"

namespace postazioni_insieme {
namespace {

using namespace contabilizza_test;
using ::testing::PrintToString;

constexpr int kPerRuolo = 3;   // clerks doing each job
constexpr int kDocumenti = 4;  // orders or notes each saves
constexpr int kFatture = 4;    // invoices of each month

double D(int g, int m) { return gUtil.SecondsFromYMD(2024, m, g); }

class PostazioniInsiemeTest : public ContabilizzazioniTest {
 protected:
  void SetUp() override {
    ContabilizzazioniTest::SetUp();
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    CausaleMagazzino("OCL", ".....+.......");
    CausaleMagazzino("VEN", ".+..........S");
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleScaricoVendita("VEN");
    for (int32_t a : {1, 2}) {
      RecArt_T art;
      art.SetNumero(a);
      art.SetCodice("ART" + std::to_string(a));
      art.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
      ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);
    }
    // Months 1..3: kFatture invoices each, the first paid by bank receipts.
    for (int m = 1; m <= kPerRuolo; ++m)
      for (int i = 1; i <= kFatture; ++i)
        Documento(m * 100 + i, D(2 + i, m), i % 2 ? kSocieta : kCliente, 0, i == 1 ? "RB 30 60" : " ",
                  {{100, "22", 22, kRicavi22}, {50, "10", 10, kRicavi10}});
    std::string why;
    server_ = postazioni_test::SulServer(Root(), "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
    registro_ = postazioni_test::InizioRegistroServer();
  }
  void TearDown() override {
    if (!server_.empty()) {
      EXPECT_EQ(postazioni_test::GiaEsistenti(registro_, server_), std::vector<std::string>{});
    }
    ContabilizzazioniTest::TearDown();
  }

  void CausaleMagazzino(const std::string& codice, const char* segni) {
    tag_CMA c;
    c.SetCodice(codice);
    c.SetDescrizione(win::Utf8ToCp1252("Causale " + codice + " Città"));
    for (int i = 0; i < 13; ++i) c.bytes[44 + i] = segni[i] == '.' ? ' ' : static_cast<unsigned char>(segni[i]);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&c), 1);
  }
  static IntervalloFatture Mese(int m) { return {D(1, m), D(28, m), INT32_MAX}; }
  std::string DueCorse(const IntervalloFatture& mia, int mieAttese, const IntervalloFatture& altra);

  // An order of 2 lines, the articles in the order p gives: 0 when stored
  // (its head in fatto).
  int Ordine(int p, tag_OCL* fatto = nullptr) {
    CCommonOCL ocl = ConAvvisi<CCommonOCL>();
    tag_OCL o;
    o.SetData(D(10, 4));
    o.SetCliente(kSocieta);
    for (int32_t a : {1 + p % 2, 2 - p % 2}) {
      tag_DOC r;
      r.SetArticolo(a);
      r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
      r.SetQuantita(a);
      r.SetPrezzo(2.5);
      r.SetAliquotaIVA(22);
      if (ocl.InsRigaOCL(&f1, &o, &r) != 1) return 1;
    }
    if (fatto) *fatto = o;
    return 0;
  }
  // A delivery note of 2 lines, the articles in the opposite order: 0 when
  // stored (its head in fatta).
  int Bolla(int p, tag_BDV* fatta = nullptr) {
    CCommonBDV bdv = ConAvvisi<CCommonBDV>();
    tag_BDV b;
    b.SetData(D(15, 4));
    b.SetCliente(kSocieta);
    for (int32_t a : {2 - p % 2, 1 + p % 2}) {
      tag_DBV r;
      r.SetArticolo(a);
      r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
      r.SetQuantita(a);
      r.SetPrezzo(3);
      r.SetAliquotaIVA(22);
      r.SetCausaleMagazzino("VEN");
      if (bdv.InsRigaBDV(&f1, &b, &r) != 1) return 1;
    }
    if (fatta) *fatta = b;
    return 0;
  }

  // Numbers of the documents of pb dated data (key 0: date, number).
  template <typename Testata>
  std::vector<int32_t> Numeri(int pb, double data) {
    orv::RecordKey k;
    k.F64(data).I32(INT32_MIN);
    Testata t;
    std::vector<int32_t> out;
    for (int st = gBtFile.GetGreaterEqualRec(&gPB[pb], &t, k.b, 0, nullptr, BtSilenzio::Tace);
         st == 0 && t.Data() == data; st = gBtFile.GetGreaterRec(&gPB[pb], &t, k.b, 0, nullptr, BtSilenzio::Tace))
      out.push_back(t.Numero());
    return out;
  }

  tag_TabF1 f1;
  postazioni_test::RegistroServer registro_;
};

TEST_F(PostazioniInsiemeTest, OrdersNotesAndPostingsOfNineClerksAtOnceAreAllStored) {
  const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 3 * kPerRuolo, [&](int p) -> int {
    const int ruolo = p / kPerRuolo, chi = p % kPerRuolo;
    if (ruolo == 2) {
      const EsitoFatture e = ContabilizzaFatture(Contesto(), Mese(chi + 1), 0, nullptr);
      return e.status == B_END_OF_FILE && e.contabilizzate == kFatture ? 0 : 50;
    }
    for (int i = 1; i <= kDocumenti; ++i)
      if ((ruolo == 0 ? Ordine(chi) : Bolla(chi)) != 0) return ruolo * 10 + i;
    return 0;
  });
  EXPECT_EQ(esiti, std::vector<int>(3 * kPerRuolo, 0));

  // Every order and note stored, each with a number of its own; the notes
  // numbered 1.. by the counter their first saves created.
  const std::vector<int32_t> ordini = Numeri<tag_OCL>(PB_OCL, D(10, 4));
  EXPECT_EQ(ordini.size(), size_t(kPerRuolo * kDocumenti));
  EXPECT_EQ(std::set<int32_t>(ordini.begin(), ordini.end()).size(), ordini.size());
  std::vector<int32_t> bolle = Numeri<tag_BDV>(PB_BDV, D(15, 4));
  std::vector<int32_t> attese(kPerRuolo * kDocumenti);
  for (size_t i = 0; i < attese.size(); ++i) attese[i] = int32_t(i + 1);
  EXPECT_EQ(bolle, attese);
  int32_t ultima = 0;
  EXPECT_EQ(CCommonBDV().GetNextNumBDV(&ultima), 1);
  EXPECT_EQ(ultima, kPerRuolo * kDocumenti + 1);
  // Each article: 1 or 2 per document, in every order and every note.
  for (int32_t a : {1, 2}) {
    RecArt_T art;
    art.SetNumero(a);
    ASSERT_EQ(gCommonRecord.GetRecordArticolo(&art), 1);
    EXPECT_DOUBLE_EQ(art.Qta().OrdiniClienti(), a * kPerRuolo * kDocumenti) << a;
    EXPECT_DOUBLE_EQ(art.Qta().Scarichi(), a * kPerRuolo * kDocumenti) << a;
  }
  // Every invoice posted, and its VAT in the month's totals.
  for (int m = 1; m <= kPerRuolo; ++m) {
    for (int i = 1; i <= kFatture; ++i) {
      tag_FDV f;
      ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, D(2 + i, m), m * 100 + i), 1);
      EXPECT_NE(f.Flags() & FDV_CONTABILIZZATA, 0) << m << "/" << i;
    }
    EXPECT_DOUBLE_EQ(Avere(kIVAVendite, m), kFatture * 27.0) << m;
  }
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Two orders and two notes whose lines name the same articles in opposite
// order, each saved again and again under a new date by a clerk of its
// own, all at once: every save moves both articles' totals in one
// transaction, and none waits for another in a circle.
TEST_F(PostazioniInsiemeTest, DocumentsNamingTheSameArticlesInOppositeOrderNeverWaitInACircle) {
  constexpr int kGiri = 10;
  tag_OCL ordini[2];
  tag_BDV bolle[2];
  for (int p : {0, 1}) {
    ASSERT_EQ(Ordine(p, &ordini[p]), 0);
    ASSERT_EQ(Bolla(p, &bolle[p]), 0);
  }
  const auto data = [](int giro, int giorno) { return D(giorno + giro % 2, 4); };
  const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 4, [&](int p) -> int {
    const int chi = p % 2;
    for (int giro = 1; giro <= kGiri; ++giro) {
      if (p < 2) {
        const tag_OCL salvata = ordini[chi];
        tag_OCL nuova = salvata;
        nuova.SetData(data(giro, 10));
        if (CCommonOCL().AggiornaTestataOCL(&f1, &salvata, &nuova) != 1) return giro;
        ordini[chi] = nuova;
      } else {
        const tag_BDV salvata = bolle[chi];
        tag_BDV nuova = salvata;
        nuova.SetData(data(giro, 15));
        if (CCommonBDV().MemorizzaTestataBDV(&f1, &salvata, &nuova) != 1) return 10 + giro;
        bolle[chi] = nuova;
      }
    }
    return 0;
  });
  EXPECT_EQ(esiti, std::vector<int>(4, 0));

  // Back on their first dates, every line with its movement.
  EXPECT_EQ(Numeri<tag_OCL>(PB_OCL, data(kGiri, 10)).size(), 2u);
  EXPECT_EQ(Numeri<tag_BDV>(PB_BDV, data(kGiri, 15)).size(), 2u);
  for (int32_t a : {1, 2}) {
    RecArt_T art;
    art.SetNumero(a);
    ASSERT_EQ(gCommonRecord.GetRecordArticolo(&art), 1);
    EXPECT_DOUBLE_EQ(art.Qta().OrdiniClienti(), a * 2) << a;
    EXPECT_DOUBLE_EQ(art.Qta().Scarichi(), a * 2) << a;
  }
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A run that, once it has posted its invoice, lets the other workstation
// start and goes on only when that one waits for it (bounded: a run that
// never waits fails the test).
class LasciaPartire : public IAvanzamento {
 public:
  LasciaPartire(int via, std::string pids) : via_(via), pids_(std::move(pids)) {}
  void Inizio(long) override {}
  void Record(long, const std::string&) override {}
  bool Continua() override {
    if (via_ < 0) return true;
    close(via_);
    via_ = -1;
    for (int i = 0; i < 3000 && attesa_ == 0; ++i) {
      attesa_ = postazioni_test::InAttesa(pids_);
      if (attesa_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  int attesa_ = 0;

 private:
  int via_;
  std::string pids_;
};

// Two runs at once: this workstation's (over mia) posts its first invoice
// and holds on; the other's (over altra), started then, reads them as
// still to post, waits for this run to end, and posts only the rest. The
// other's final message.
std::string PostazioniInsiemeTest::DueCorse(const IntervalloFatture& mia, int mieAttese,
                                            const IntervalloFatture& altra) {
  int via[2], esito[2];
  EXPECT_EQ(pipe(via), 0);
  EXPECT_EQ(pipe(esito), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(via[1]);
    close(esito[0]);
    if (ApriTuttiIFile(Source(), 0) != 1) _exit(100);
    // Its server sessions first, then until this run has posted one.
    postazioni_test::MandaSessioni(esito[1]);
    char c;
    (void)!read(via[0], &c, 1);
    const EsitoFatture e = ContabilizzaFatture(Contesto(), altra, 0, nullptr);
    const std::string testo = e.status == B_END_OF_FILE ? win::Cp1252ToUtf8(MessaggioFinale(e, 0)) : "";
    (void)!write(esito[1], testo.data(), testo.size());
    _exit(box_.shown.empty() ? 0 : 200);
  }
  close(via[0]);
  close(esito[1]);
  std::string testo;
  const std::string pids = postazioni_test::RiceviSessioni(esito[0]);
  LasciaPartire lascia(via[1], pids);
  const EsitoFatture e = ContabilizzaFatture(Contesto(), mia, 0, &lascia);
  EXPECT_EQ(e.status, B_END_OF_FILE);
  EXPECT_EQ(e.contabilizzate, mieAttese);
  EXPECT_GT(lascia.attesa_, 0);
  char buf[512];
  for (ssize_t n; (n = read(esito[0], buf, sizeof buf)) > 0;) testo.append(buf, size_t(n));
  close(esito[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  gBtFile.LettureFresche();  // the other run's commits read, not what was read before
  return testo;
}

// This run posts invoice 301 of March, the other the rest of the month,
// saying it found one posted.
TEST_F(PostazioniInsiemeTest, ARunMeetingInvoicesPostedMeanwhilePostsTheRestAndSaysHowMany) {
  EXPECT_EQ(DueCorse({D(3, 3), D(3, 3), 301}, 1, Mese(3)),
            "Aggiornamento terminato.\nFatture contabilizzate: 3\nFatture senza righe da contabilizzare: 0\n"
            "Movimenti Ri.Ba. scritti: 0\nFatture già contabilizzate da un'altra postazione: 1");
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Two runs over the same month of many invoices (more than a page of the
// server's reads): the second counts every invoice the first posted.
TEST_F(PostazioniInsiemeTest, ASecondRunOverTheSameMonthCountsEveryInvoiceTheFirstPosted) {
  constexpr int kMolte = 45;
  for (int i = 1; i <= kMolte; ++i)
    Documento(500 + i, D(1 + i % 27, 5), i % 2 ? kSocieta : kCliente, 0, " ", {{100, "22", 22, kRicavi22}});
  EXPECT_EQ(DueCorse(Mese(5), kMolte, Mese(5)),
            "Aggiornamento terminato.\nFatture contabilizzate: 0\nFatture senza righe da contabilizzare: 0\n"
            "Movimenti Ri.Ba. scritti: 0\nFatture già contabilizzate da un'altra postazione: " +
                std::to_string(kMolte));
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_insieme
