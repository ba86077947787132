// A document's header saved from a window opened before another clerk, in
// a process of its own on the server data root, printed and mailed it: the
// note, the invoice and the customer's and supplier's order keep the print
// and mail dates the print stored, with the change the window saved.
#include <gtest/gtest.h>

#include "CommonOCL.h"
#include "CommonOFO.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "FileSnapshot.h"
#include "FixtureRecords.h"
#include "GenerazioneFattureFixture.h"
#include "PostazioniServer.h"
#include "SyncsFailing.h"
#include "TimbriStampa.h"

#include <optional>

namespace postazioni_testate {
namespace {

using namespace genfat_test;
using ::testing::PrintToString;

constexpr int32_t kFornitore = 4001;

class PostazioniTestateTest : public GenerazioneFixture {
 protected:
  // The other clerk prints and mails the document of the window's key
  // (with the transport data and the mail mark of the list, when given).
  template <typename R>
  void StampaAltrove(const R& finestra, std::optional<tag_DatiTrasporto> trasporto = std::nullopt, int32_t flags = 0) {
    EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1,
                                            [&](int) {
                                              R h = finestra;
                                              TimbroStampa t;
                                              t.dataStampa = kStampa;
                                              t.dataEmail = kStampa;
                                              if constexpr (requires { finestra.Trasporto(); })
                                                if (trasporto)
                                                  t.trasporto = TrasportoMemorizzato(finestra.Trasporto(), *trasporto);
                                              t.flagsAggiunti = flags;
                                              return TimbraStampa(&h, t) ? 0 : 1;
                                            }),
              std::vector<int>{0});
  }
  static tag_DatiTrasporto TrasportoStampato() {
    tag_DatiTrasporto tr;
    tr.SetColli(3);
    tr.SetVettore1(0, Cp("Trasporti di Città"));
    return tr;
  }
  bool AlServer() {
    std::string why;
    server_ = postazioni_test::SulServer(Root(), "2024", why);
    why_ = why;
    return !server_.empty();
  }
  tag_DBV RigaBolla() {
    tag_DBV r;
    r.SetArticolo(1);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(1);
    r.SetPrezzo(2.5);
    r.SetCausaleMagazzino("VEN");
    r.SetCausaleIVA("22");
    r.SetAliquotaIVA(22);
    return r;
  }

  static inline const double kStampa = gUtil.SecondsFromYMD(2024, 3, 20) + 9 * 3600;
  std::string why_;
};

// The print stamp while the syncs of the data files fail from each of them
// on: said stored, the next opening reads the print date; said not, it
// reads none; said not known, so it is.
TEST_F(PostazioniTestateTest, APrintStampOnAFailingDiskSaysWhatIsStored) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  const tag_BDV bolla = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  faulttest::SyncsFailing disco(Root());
  int timbrate = 0, no = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "syncs failing from " << n);
    ASSERT_LT(n, 100);
    ASSERT_TRUE(prima.Restore(Root()));
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    box_.Clear();
    tag_BDV h = bolla;
    TimbroStampa t;
    t.dataStampa = kStampa;
    disco.Arm(n);
    const bool detto = TimbraStampa(&h, t) == 1;
    const bool finito = !disco.Reached();
    std::string testi;
    for (const std::string& x : box_.Texts()) testi += x + "|";
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    const bool timbrata = LeggiBolla(bolla).DataStampa() != bolla.DataStampa();
    if (detto) {
      EXPECT_TRUE(timbrata) << testi;
    } else if (testi.find("non è stato possibile rileggere se le modifiche") == std::string::npos) {
      EXPECT_FALSE(timbrata) << "said not stored: " << testi;
    }
    detto ? ++timbrate : ++no;
    ChiudiTuttiIFile();
    if (finito || HasFailure()) break;
  }
  EXPECT_GE(timbrate, 2);
  EXPECT_GE(no, 2);
  box_.Clear();
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

TEST_F(PostazioniTestateTest, ANoteSavedFromItsWindowKeepsThePrintAndMailDates) {
  tag_BDV finestra = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  if (!AlServer()) PGTEST_SKIP(why_);
  // The window's copy as read where it is saved.
  finestra = LeggiBolla(finestra);
  StampaAltrove(finestra, TrasportoStampato());
  tag_BDV t = finestra;
  t.SetRifOrdineCliente("R-7");
  ASSERT_EQ(bdv.MemorizzaTestataBDV(&f1, &finestra, &t), 1) << PrintToString(box_.Texts());
  const tag_BDV ora = LeggiBolla(finestra);
  EXPECT_EQ(ora.RifOrdineCliente(), "R-7");
  EXPECT_EQ(ora.Trasporto().Colli(), 3);
  EXPECT_EQ(ora.Trasporto().Vettore1(0), Cp("Trasporti di Città"));
  EXPECT_EQ(ora.DataStampa(), kStampa);
  EXPECT_EQ(ora.DataEmail(), kStampa);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The transport data a print's "Memorizza" kept go onto the note as
// stored field by field: the transport field another clerk saved from the
// note's window meanwhile stays.
TEST_F(PostazioniTestateTest, APrintsTransportDataKeepAnotherClerksTransportField) {
  tag_BDV finestra = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  if (!AlServer()) PGTEST_SKIP(why_);
  // The window's copy as read where it is saved.
  finestra = LeggiBolla(finestra);
  tag_BDV t = finestra;
  tag_DatiTrasporto tr = t.Trasporto();
  tr.SetAspetto(Cp("Cartoni più pallet"));
  t.SetTrasporto(tr);
  ASSERT_EQ(bdv.MemorizzaTestataBDV(&f1, &finestra, &t), 1) << PrintToString(box_.Texts());
  StampaAltrove(finestra, TrasportoStampato());
  const tag_BDV ora = LeggiBolla(finestra);
  EXPECT_EQ(ora.Trasporto().Aspetto(), Cp("Cartoni più pallet"));
  EXPECT_EQ(ora.Trasporto().Colli(), 3);
  EXPECT_EQ(ora.Trasporto().Vettore1(0), Cp("Trasporti di Città"));
  EXPECT_EQ(ora.DataStampa(), kStampa);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(PostazioniTestateTest, AnInvoiceSavedFromItsWindowKeepsThePrintAndMailDates) {
  tag_FDV finestra;
  finestra.SetData(D(5, 3));
  finestra.SetNumero(1);
  finestra.SetCliente(kRossi);
  finestra.SetPagamento("RD");
  tag_DFV r;
  r.SetDescrizione(Cp("Caffè € Città"));
  r.SetQuantita(1);
  r.SetPrezzo(10);
  r.SetCausaleIVA("22");
  r.SetAliquotaIVA(22);
  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &finestra, &r), 1) << PrintToString(box_.Texts());
  if (!AlServer()) PGTEST_SKIP(why_);
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&finestra, finestra.Data(), finestra.Numero()), 1);
  StampaAltrove(finestra, std::nullopt, FDV_EMAIL);
  tag_FDV t = finestra;
  t.SetCodiceCIG("CIG12345");
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &finestra, &t, 0), 1) << PrintToString(box_.Texts());
  tag_FDV ora;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&ora, finestra.Data(), finestra.Numero()), 1);
  EXPECT_EQ(ora.CodiceCIG(), "CIG12345");
  EXPECT_TRUE(ora.Flags() & FDV_EMAIL);
  EXPECT_EQ(ora.DataStampa(), kStampa);
  EXPECT_EQ(ora.DataEmail(), kStampa);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(PostazioniTestateTest, OrdersSavedFromTheirWindowKeepThePrintDate) {
  AggiungiAnagrafiche({kFornitore}, ANA_FORNITORE);
  f1.SetCausaleCaricoOrdineCliente("OCL");
  f1.SetCausaleCaricoOrdineFornitore("OFO");
  tag_OCL cliente;
  cliente.SetData(D(5, 3));
  cliente.SetCliente(kRossi);
  cliente.SetPagamento("RD");
  tag_DOC rc;
  rc.SetArticolo(1);
  rc.SetDescrizione(Cp("Caffè € Città"));
  rc.SetQuantita(2);
  rc.SetPrezzo(10);
  rc.SetAliquotaIVA(22);
  CCommonOCL ocl = ConAvvisi<CCommonOCL>();
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &cliente, &rc), 1) << PrintToString(box_.Texts());
  tag_OFO fornitore;
  fornitore.SetData(D(5, 3));
  fornitore.SetFornitore(kFornitore);
  tag_DOF rf;
  rf.SetArticolo(2);
  rf.SetDescrizione(Cp("Zucchero di Città"));
  rf.SetQuantita(3);
  rf.SetPrezzo(4);
  rf.SetAliquotaIVA(22);
  CCommonOFO ofo = ConAvvisi<CCommonOFO>();
  ASSERT_EQ(ofo.InsRigaOFO(&f1, &fornitore, &rf), 1) << PrintToString(box_.Texts());
  if (!AlServer()) PGTEST_SKIP(why_);
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&cliente, cliente.Data(), cliente.Numero()), 1);
  ASSERT_EQ(gCommonRecord.GetRecordOrdineFornitore(&fornitore), 1);
  StampaAltrove(cliente);
  StampaAltrove(fornitore);

  tag_OCL c = cliente;
  c.SetRifOrdineCliente(Cp("Città 1"));
  ASSERT_EQ(ocl.AggiornaTestataOCL(&f1, &cliente, &c), 1) << PrintToString(box_.Texts());
  tag_OCL oc;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&oc, cliente.Data(), cliente.Numero()), 1);
  EXPECT_EQ(oc.RifOrdineCliente(), Cp("Città 1"));
  EXPECT_EQ(oc.DataStampa(), kStampa);

  tag_OFO f = fornitore;
  f.SetAumento(5);
  ASSERT_EQ(ofo.MemorizzaTestataOFO(&f1, &fornitore, &f), 1) << PrintToString(box_.Texts());
  tag_OFO of = fornitore;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineFornitore(&of), 1);
  EXPECT_EQ(of.Aumento(), 5);
  EXPECT_EQ(of.DataStampa(), kStampa);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A note's header saved from its window while another clerk invoices it,
// each a process of its own at the same moment: whichever goes first, the
// note is invoiced once and keeps its invoice; a save after the invoicing
// is refused, said after its transaction.
TEST_F(PostazioniTestateTest, ANoteSavedWhileAnotherClerkInvoicesItIsInvoicedOnce) {
  Contatore("NFDV", 20);
  tag_BDV finestra = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  if (!AlServer()) PGTEST_SKIP(why_);
  // The window's copy as read where it is saved.
  finestra = LeggiBolla(finestra);
  const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) {
    if (p == 0) {
      tag_SelGenFat s;
      s.DataRiferimento = s.DataFatture = D(25, 3);
      CCommonGenFat::CalcolaPeriodi(&s);
      CCommonGenFat g;
      TotaliGenFat tot;
      if (g.GeneraProspetto(s, D(1, 6), &tot) != 1) return 11;
      int fatte = 0;
      if (g.GeneraFatture(&f1, &fatte) != 1) return 12;
      return g.PrendiAvvisi().empty() ? 0 : 13;
    }
    tag_BDV t = finestra;
    t.SetRifOrdineCliente("R-9");
    CCommonBDV b = ConAvvisi<CCommonBDV>();
    if (b.MemorizzaTestataBDV(&f1, &finestra, &t) == 1) return 0;
    const std::vector<std::string> detti = box_.Texts();
    box_.Clear();
    return detti.size() == 1 && detti[0].find("è collegata alla Fattura") != std::string::npos ? 0 : 21;
  });
  EXPECT_EQ(esiti, (std::vector<int>{0, 0}));
  EXPECT_EQ(ContaFatture(), 1);
  const tag_BDV ora = LeggiBolla(finestra);
  EXPECT_NE(ora.NumeroFattura(), 0);
  // A second generation finds nothing left to invoice.
  Prospetto(D(25, 3));
  int fatte = 0;
  gen.GeneraFatture(&f1, &fatte);
  EXPECT_EQ(fatte, 0);
  EXPECT_EQ(ContaFatture(), 1);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_testate
