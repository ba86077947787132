// A document's header saved from a window opened before another clerk, in
// a process of its own on the server data root, printed and mailed it: the
// note, the invoice and the customer's and supplier's order keep the print
// and mail dates the print stored, with the change the window saved.
#include <gtest/gtest.h>

#include "CommonOCL.h"
#include "CommonOFO.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "FixtureRecords.h"
#include "GenerazioneFattureFixture.h"
#include "PostazioniServer.h"
#include "TimbriStampa.h"

namespace postazioni_testate {
namespace {

using namespace genfat_test;
using ::testing::PrintToString;

constexpr int32_t kFornitore = 4001;

class PostazioniTestateTest : public GenerazioneFixture {
 protected:
  // The other clerk prints and mails the document of the window's key.
  template <typename R>
  void StampaAltrove(const R& finestra) {
    EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1,
                                            [&](int) {
                                              R h = finestra;
                                              TimbroStampa t;
                                              t.dataStampa = kStampa;
                                              t.dataEmail = kStampa;
                                              return TimbraStampa(&h, t) ? 0 : 1;
                                            }),
              std::vector<int>{0});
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

TEST_F(PostazioniTestateTest, ANoteSavedFromItsWindowKeepsThePrintAndMailDates) {
  const tag_BDV finestra = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  if (!AlServer()) PGTEST_SKIP(why_);
  StampaAltrove(finestra);
  tag_BDV t = finestra;
  tag_DatiTrasporto tr = t.Trasporto();
  tr.SetAspetto("Cartoni");
  t.SetTrasporto(tr);
  ASSERT_EQ(bdv.MemorizzaTestataBDV(&f1, &finestra, &t), 1) << PrintToString(box_.Texts());
  const tag_BDV ora = LeggiBolla(finestra);
  EXPECT_EQ(ora.Trasporto().Aspetto(), "Cartoni");
  EXPECT_EQ(ora.DataStampa(), kStampa);
  EXPECT_EQ(ora.DataEmail(), kStampa);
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
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&finestra, finestra.Data(), finestra.Numero()), 1);
  if (!AlServer()) PGTEST_SKIP(why_);
  StampaAltrove(finestra);
  tag_FDV t = finestra;
  t.SetCodiceCIG("CIG12345");
  ASSERT_EQ(fdv.MemorizzaTestataFDV(&f1, &finestra, &t, 0), 1) << PrintToString(box_.Texts());
  tag_FDV ora;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&ora, finestra.Data(), finestra.Numero()), 1);
  EXPECT_EQ(ora.CodiceCIG(), "CIG12345");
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
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&cliente, cliente.Data(), cliente.Numero()), 1);
  ASSERT_EQ(gCommonRecord.GetRecordOrdineFornitore(&fornitore), 1);
  if (!AlServer()) PGTEST_SKIP(why_);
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

}  // namespace
}  // namespace postazioni_testate
