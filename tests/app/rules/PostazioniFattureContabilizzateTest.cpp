// One clerk posts the sales invoices of a month while another adds a line
// to each from its window, on the server data root, one after the other
// and at once: a line meets an invoice posted meanwhile with the question
// of a posted invoice (or a refusal naming its movement) and never changes
// an invoice behind its movement or its bank receipts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "ContabilizzazioniFixture.h"
#include "DaPagare.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "LetturaDocumenti.h"
#include "FileSnapshot.h"
#include "OperazioniFattura.h"
#include "PagamentiFattura.h"
#include "PostazioniServer.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

namespace postazioni_fatture_contabilizzate {
namespace {

using namespace contabilizza_test;
using ::testing::PrintToString;

constexpr int kFatture = 10;
const char* const kDomanda =
    "La fattura è contabilizzata: il suo movimento contabile va cancellato e la fattura contabilizzata di nuovo.\n"
    "Confermi la variazione?";

// The texts on one line: each line of a text ends in '/', texts in ';'.
std::string Testi(const std::vector<std::string>& testi) {
  std::string out;
  for (const std::string& t : testi) {
    for (char c : t) out += c == '\n' ? '/' : c;
    out += ';';
  }
  return out;
}

double D(int g) { return gUtil.SecondsFromYMD(2024, 6, g); }
int32_t Numero(int i) { return CCommonDocumenti().CodificaNumSerie(600 + i, "  "); }

class PostazioniFattureContabilizzateTest : public ContabilizzazioniTest {
 protected:
  void SetUp() override {
    ContabilizzazioniTest::SetUp();
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    // Each paid by two bank receipts.
    for (int i = 1; i <= kFatture; ++i)
      finestre_.push_back(Documento(600 + i, D(i), kSocieta, 0, "RB 30 60", {{100, "22", 22, kRicavi22}}));
    std::string why;
    server_ = postazioni_test::SulServer(Root(), "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
    // The windows read their invoices where their clerks work: on the copy.
    for (tag_FDV& f : finestre_) ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, f.Data(), f.Numero()), 1);
    esiti_ = cartella_.Prefisso() + "esiti";
  }
  void TearDown() override {
    std::remove(esiti_.c_str());
    ContabilizzazioniTest::TearDown();
  }

  // The posting clerk: each invoice in a run of its own, or all in one.
  int Posta(bool unaCorsa = false) {
    if (unaCorsa)
      return ContabilizzaFatture(Contesto(), {D(1), D(kFatture), INT32_MAX}, 0, nullptr).status != B_END_OF_FILE;
    for (int i = 1; i <= kFatture; ++i) {
      const EsitoFatture e = ContabilizzaFatture(Contesto(), {D(i), D(i), Numero(i)}, 0, nullptr);
      if (e.status != B_END_OF_FILE) return i;
    }
    return 0;
  }
  // The other clerk: a line on each invoice through the window's copy read
  // before any posting, questions answered No. Writes per invoice what the
  // save answered, the questions and the other notices.
  int AggiungiRighe() {
    std::ofstream out(esiti_);
    for (int i = 1; i <= kFatture; ++i) {
      tag_FDV finestra = finestre_[size_t(i - 1)];
      tag_DFV riga;
      riga.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
      riga.SetQuantita(1);
      riga.SetPrezzo(10);
      riga.SetImporto(10);
      riga.SetCausaleIVA("22");
      riga.SetAliquotaIVA(22);
      riga.SetContoVendite(kRicavi22);
      std::vector<std::string> domande, altri;
      DestinoAvvisi avvisi;
      avvisi.SetInterlocutore([&](const Avviso& a) {
        (a.Chiede() ? domande : altri).push_back(win::Cp1252ToUtf8(a.testo));
        return false;
      });
      const int fatto = orv::invoicing::InserisciRiga(&parametri_, &finestra, &riga, avvisi);
      out << fatto << '\t' << Testi(domande) << '\t' << Testi(altri) << '\n';
    }
    return out.good() ? 0 : 99;
  }
  struct Esito {
    int fatto;
    std::string domande, altri;
  };
  std::vector<Esito> Esiti() {
    std::vector<Esito> out;
    std::ifstream in(esiti_);
    for (std::string riga; std::getline(in, riga);) {
      std::istringstream s(riga);
      Esito e;
      std::string fatto;
      std::getline(s, fatto, '\t');
      std::getline(s, e.domande, '\t');
      std::getline(s, e.altri, '\t');
      e.fatto = std::atoi(fatto.c_str());
      out.push_back(e);
    }
    return out;
  }

  // Sum of the debit rows of type tipo of the invoice's movements on conto.
  static double Dare(const tag_FDV& f, int32_t conto, int16_t tipo) {
    orv::RecordKey k;
    k.I32(INT32_MIN);
    tag_MCO m;
    double somma = 0;
    for (int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k.b, 0, nullptr, BtSilenzio::Tace); st == 0;
         st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 0, nullptr, BtSilenzio::Tace))
      if (m.DataFattura() == f.Data() && m.NumeroFattura() == f.Numero() && m.Conto() == conto &&
          m.DareAvere() == 'D' && m.TipoMovimento() == tipo)
        somma += m.ImportoDare();
    return gMath.AdjustDouble(somma);
  }
  static double Scadenze(const tag_FDV& f) {
    orv::RecordKey k;
    k.F64(f.Data()).I32(f.Numero()).I32(f.Cliente()).F64(-1e300).I16(INT16_MIN);
    tag_SCL s;
    double somma = 0;
    for (int st = gBtFile.GetGreaterEqualRec(&gPB[PB_SCL], &s, k.b, 3, nullptr, BtSilenzio::Tace);
         st == 0 && s.DataFattura() == f.Data() && s.NumeroFattura() == f.Numero();
         st = gBtFile.GetGreaterRec(&gPB[PB_SCL], &s, k.b, 3, nullptr, BtSilenzio::Tace))
      somma += orv::scadenze::DaPagareScadenza(s);
    return gMath.AdjustDouble(somma);
  }
  // Every invoice posted, its movement's customer row, its due dates and
  // its bank receipts equal to its total. The invoices that hold the new line.
  int Controlla() {
    int conRiga = 0;
    for (int i = 1; i <= kFatture; ++i) {
      SCOPED_TRACE(i);
      tag_FDV f;
      EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, D(i), Numero(i)), 1);
      EXPECT_NE(f.Flags() & FDV_CONTABILIZZATA, 0);
      EXPECT_DOUBLE_EQ(Dare(f, kSocieta, MCO_FATTURA_EMESSA), f.Totale());
      EXPECT_DOUBLE_EQ(Scadenze(f), f.Totale());
      EXPECT_DOUBLE_EQ(Dare(f, kEffetti, 0), f.Totale());
      if (std::fabs(f.Totale() - 134.2) < 0.001)
        ++conRiga;
      else
        EXPECT_DOUBLE_EQ(f.Totale(), 122.0);
    }
    return conRiga;
  }

  void Insieme(bool unaCorsa) {
    const std::vector<int> esiti = postazioni_test::TuttiInsieme(
        Source(), box_, 2, [&](int p) { return p == 0 ? Posta(unaCorsa) : AggiungiRighe(); });
    EXPECT_EQ(esiti, std::vector<int>(2, 0));
    const std::vector<Esito> righe = Esiti();
    ASSERT_EQ(righe.size(), size_t(kFatture));
    int fatte = 0;
    for (const Esito& e : righe) {
      if (e.fatto) {
        ++fatte;
        EXPECT_EQ(e.domande, "");
        EXPECT_EQ(e.altri, "");
      } else if (e.domande != "") {
        EXPECT_EQ(e.domande, Testi({kDomanda}));
        EXPECT_EQ(e.altri, "");
      } else {
        EXPECT_NE(e.altri.find("è stata contabilizzata nel frattempo con il movimento contabile n. "),
                  std::string::npos)
            << e.altri;
      }
    }
    EXPECT_EQ(Controlla(), fatte);
    EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
    EXPECT_DATA_SOUND();
  }

  postazioni_test::Segni cartella_{"righe_contabilizzate"};
  std::string esiti_;
  std::vector<tag_FDV> finestre_;
  tag_TabF1 parametri_;
};

// Every invoice posted before the lines come: each line is asked about, as
// on one workstation, and with No nothing changes.
TEST_F(PostazioniFattureContabilizzateTest, ALineOnAnInvoicePostedMeanwhileAsksAndNoChangesNothing) {
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return Posta(); }), std::vector<int>{0});
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return AggiungiRighe(); }),
            std::vector<int>{0});
  const std::vector<Esito> esiti = Esiti();
  ASSERT_EQ(esiti.size(), size_t(kFatture));
  for (const Esito& e : esiti) {
    EXPECT_EQ(e.fatto, 0);
    EXPECT_EQ(e.domande, Testi({kDomanda}));
    EXPECT_EQ(e.altri, "");
  }
  EXPECT_EQ(Controlla(), 0);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Posting and lines at once: a line stored before the posting is in its
// movement; one that meets the invoice posted is asked about or refused
// naming the movement; no invoice changes behind its movement.
TEST_F(PostazioniFattureContabilizzateTest, LinesAddedWhileEachInvoiceIsPostedNeverChangeAPostedInvoice) {
  Insieme(false);
}

// The same beside one run that posts the whole month, reading the lines of
// each invoice as the line saved before it left them.
TEST_F(PostazioniFattureContabilizzateTest, LinesAddedWhileOneRunPostsTheMonthNeverChangeAPostedInvoice) {
  Insieme(true);
}

// One run posts the month while another clerk registers a payment of each
// invoice: a payment of an invoice the run has posted waits until the run
// ends and is saved on the invoice as stored, its posted flag kept.
TEST_F(PostazioniFattureContabilizzateTest, APaymentBesideThePostingWaitsAndIsSaved) {
  const std::string segni = esiti_ + "_pagamenti_";
  // Half the month posted (not yet committed): the payments begin.
  struct Avanzamento : IAvanzamento {
    std::string segni;
    int postate = 0;
    void Inizio(long) override {}
    void Record(long, const std::string&) override {}
    bool Continua() override {
      if (++postate == kFatture / 2) {
        std::ofstream{segni + "meta"};
        for (int i = 0; i < 60000 && access((segni + "pagando").c_str(), F_OK) != 0; ++i) usleep(1000);
      }
      return true;
    }
  };
  const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) -> int {
    if (p == 0) {
      Avanzamento a;
      a.segni = segni;
      return ContabilizzaFatture(Contesto(), {D(1), D(kFatture), INT32_MAX}, 0, &a).status == B_END_OF_FILE ? 0 : 10;
    }
    for (int i = 0; i < 60000 && access((segni + "meta").c_str(), F_OK) != 0; ++i) usleep(1000);
    std::ofstream{segni + "pagando"};
    for (int i = 1; i <= kFatture; ++i) {
      tag_FDV finestra = finestre_[size_t(i - 1)];
      tag_PFV pagamento;
      pagamento.SetChiave(finestra.Cliente());
      pagamento.SetDataFattura(finestra.Data());
      pagamento.SetNumeroFattura(finestra.Numero());
      pagamento.SetDataPagamento(D(20));
      pagamento.SetProgressivo(1);
      pagamento.SetDescrizione(win::Utf8ToCp1252("Bonifico Città €"));
      pagamento.SetImporto(12.5 * i);
      DestinoAvvisi avvisi;
      if (!RegistraPagamentoFattura(&pagamento, nullptr, false, &finestra, avvisi)) return 20 + i;
      if (!avvisi.Avvisi().empty()) return 40 + i;
    }
    return 0;
  });
  for (const char* s : {"meta", "pagando"}) std::remove((segni + s).c_str());
  EXPECT_EQ(esiti, std::vector<int>(2, 0));
  for (int i = 1; i <= kFatture; ++i) {
    SCOPED_TRACE(i);
    tag_FDV f;
    ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, D(i), Numero(i)), 1);
    EXPECT_NE(f.Flags() & FDV_CONTABILIZZATA, 0);
    EXPECT_DOUBLE_EQ(f.Pagato(), CCommonFDV::PagatoDaImporti(f, {12.5 * i}));
    EXPECT_GT(f.Pagato(), 0);
    EXPECT_DOUBLE_EQ(Dare(f, kSocieta, MCO_FATTURA_EMESSA), f.Totale());
  }
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The rule below the dialog, on one workstation: every change of an invoice
// stored as posted, made through a copy read before the posting and with
// no answer given, is refused naming the movement and writes nothing (the
// dialog's Yes lets it through: the invoice dialog's tests).
class FatturaContabilizzataTest : public ContabilizzazioniTest {};

TEST_F(FatturaContabilizzataTest, AChangeOfAnInvoicePostedMeanwhileIsRefusedNamingItsMovement) {
  const tag_FDV finestra = Documento(701, D(3), kSocieta, 0, "RB 30 60", {{100, "22", 22, kRicavi22}});
  ASSERT_EQ(ContabilizzaFatture(Contesto(), {D(3), D(3), finestra.Numero()}, 0, nullptr).status, B_END_OF_FILE);
  const int32_t movimento = RigaDi(finestra, MCO_FATTURA_EMESSA).Numero();
  ASSERT_GT(movimento, 0);
  const std::string rifiuto = "La fattura 701 del 03/06/2024 è stata contabilizzata nel frattempo con il movimento "
                              "contabile n. " +
                              std::to_string(movimento) + ":\nla variazione non è stata registrata.";
  std::vector<tag_DFV> righe;
  ASSERT_EQ(LeggiRigheDocumento(PB_DFV, finestra.Data(), finestra.Numero(), &righe, "DFV", BtSilenzio::Tace,
                                DallaRiga::Prima),
            0);
  ASSERT_EQ(righe.size(), 1u);
  tag_TabF1 f1;
  const auto nuova = [] {
    tag_DFV r;
    r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
    r.SetQuantita(1);
    r.SetPrezzo(10);
    r.SetImporto(10);
    r.SetCausaleIVA("22");
    r.SetAliquotaIVA(22);
    r.SetContoVendite(kRicavi22);
    return r;
  };
  const std::vector<std::pair<const char*, std::function<int(CCommonFDV&)>>> operazioni = {
      {"riga nuova",
       [&](CCommonFDV& c) {
         tag_FDV t = finestra;
         tag_DFV r = nuova();
         return c.InsRigaFDV(&f1, &t, &r);
       }},
      {"riga cambiata",
       [&](CCommonFDV& c) {
         tag_FDV t = finestra;
         tag_DFV r = righe[0];
         r.SetPrezzo(200);
         r.SetImporto(200);
         return c.UpdRigaFDV(&f1, &t, &righe[0], &r);
       }},
      {"riga cancellata",
       [&](CCommonFDV& c) {
         tag_FDV t = finestra;
         tag_DFV r = righe[0];
         return c.DelRigaFDV(&f1, &t, &r);
       }},
      {"testata",
       [&](CCommonFDV& c) {
         tag_FDV t = finestra;
         t.SetBanca(kBancaPrivato);
         return c.MemorizzaTestataFDV(&f1, &finestra, &t, 0);
       }},
      {"fattura cancellata", [&](CCommonFDV& c) { return c.CancellaFDV(&f1, &finestra); }},
  };
  const FileSnapshot prima = Fotografia();
  for (const auto& [nome, op] : operazioni) {
    SCOPED_TRACE(nome);
    CCommonFDV c;
    EXPECT_EQ(op(c), 0);
    EXPECT_EQ(TestiAvvisi(c.PrendiAvvisi()), std::vector<std::string>{rifiuto});
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
  }
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_fatture_contabilizzate
