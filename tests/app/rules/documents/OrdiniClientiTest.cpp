// Customer orders on real files: numbering within the year, lines that
// commit their article and every bill-of-materials component in one
// movement, totals and the fully-delivered flag, delivered lines that
// cannot shrink, a movement lost by hand, and every write failing in turn.
#include <gtest/gtest.h>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonBDV.h"
#include "FixtureRecords.h"
#include "StockFixture.h"
#include "Format.h"
#include "MessageBox.h"
#include "RegistrazioniMagazzino.h"
#include "TestoAvvisi.h"
#include "ZEFUtil.h"

namespace ordini_clienti {
namespace {

constexpr int32_t kCliente = 101;

// Shared ground for the tests: four articles, a two-level bill of materials and one customer. The
// helpers build headers and lines in memory. Nothing is on file until a test calls ocl or
// gCommonRecord, and the Leggi helpers read back what was stored.
class OrdiniClientiTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({kCliente});
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the articles would be written on a half-built fixture.
    if (HasFatalFailure()) return;
    // Amounts round to the cent. The totals checked below, such as 3.335 becoming 3.34, depend on
    // it.
    gArrotondamentoImporti = 0.01;
    f1.SetCausaleCaricoOrdineCliente("OCL");
    Articolo(1);  // A = 3 B, B = 4 C
    Articolo(2);
    Articolo(3);
    Articolo(4);
    // The last argument is the quantity per unit. Two pieces of article 1 need 2 x 3 = 6 of
    // article 2 and 6 x 4 = 24 of article 3. Article 4 stays without components, for lines that
    // commit one article only.
    Distinta(1, 2, 3);
    Distinta(2, 3, 4);
  }

  // Takes day, month, year, the reverse of SecondsFromYMD.
  static double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }

  // The number is left unset on purpose: inserting the first line numbers the order and writes the
  // number back into this header.
  static tag_OCL Testata(double data) {
    tag_OCL t;
    t.SetData(data);
    t.SetCliente(kCliente);
    return t;
  }
  static tag_DOC Riga(int32_t articolo, double quantita, double prezzo, double aliquota) {
    tag_DOC r;
    r.SetArticolo(articolo);
    r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
    r.SetQuantita(quantita);
    r.SetPrezzo(prezzo);
    r.SetAliquotaIVA(aliquota);
    return r;
  }
  double Impegnato(int32_t articolo) { return Leggi(articolo).Qta().OrdiniClienti(); }
  // A failed read is reported but does not stop the test, so the caller then goes on with an
  // unreliable header.
  tag_OCL LeggiOrdine(const tag_OCL& t) {
    tag_OCL h;
    EXPECT_EQ(gCommonRecord.GetRecordOrdineCliente(&h, t.Data(), t.Numero()), 1);
    return h;
  }
  // The copy carries the key of the line to look up, and the caller's own line stays as it was.
  // Some tests call this just for the check that the line still exists.
  tag_DOC LeggiRiga(const tag_DOC& r) {
    tag_DOC l = r;
    EXPECT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&l), 1);
    return l;
  }

  CCommonOCL ocl = ConAvvisi<CCommonOCL>();
  tag_TabF1 f1;
};

TEST_F(OrdiniClientiTest, OrdersAreNumberedWithinTheYearOfTheirDate) {
  tag_OCL vecchio = Testata(D(30, 12, 2023));
  vecchio.SetNumero(41);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&vecchio), 1);
  tag_OCL primo = Testata(D(20, 3, 2024));
  int32_t n = 0;
  // Order 41 belongs to 2023, so it does not count and 2024 starts from 1.
  ASSERT_EQ(ocl.Get_Next_OCLI(&n, &primo), 1);
  EXPECT_EQ(n, 1);
  // Jumping to 5 leaves a gap. The next order gets 6, which shows that numbering goes on from the
  // highest number and does not fill holes.
  primo.SetNumero(5);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&primo), 1);
  // Entered after order 5 of 20 March, an order of 10 March becomes 6 of 20 March.
  tag_OCL dopo = Testata(D(10, 3, 2024));
  tag_DOC r = Riga(-1, 1, 10, 22);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &dopo, &r), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(dopo.Numero(), 6);
  EXPECT_EQ(gUtil.Format10D(dopo.Data()), gUtil.Format10D(D(20, 3, 2024)));
  EXPECT_EQ(r.Riga(), 1);
  EXPECT_EQ(r.NumeroMMA(), 0);  // a text line commits nothing
  EXPECT_EQ(ocl.GetNextRigaOCL(&dopo, 1), 2);
  EXPECT_TRUE(ocl.CheckPresenzaDettagliInRecOCL(&dopo));
  // This header was stored directly, without any line.
  EXPECT_FALSE(ocl.CheckPresenzaDettagliInRecOCL(&primo));
  EXPECT_DATA_SOUND();
}

TEST_F(OrdiniClientiTest, LinesCommitTheBillOfMaterialsAndKeepTheTotals) {
  tag_OCL t = Testata(D(10, 3, 2024));
  tag_DOC a = Riga(1, 2, 10, 22);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &a), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(t.Numero(), 1);
  // One movement, breadth first: A 2, B 6, C 24.
  for (int16_t riga = 1; riga <= 3; ++riga) {
    // Number and row are enough to find the movement row. The article can be compared with the row
    // counter because articles 1, 2 and 3 are committed in that same order.
    tag_MMA m;
    m.SetNumero(a.NumeroMMA());
    m.SetRiga(riga);
    ASSERT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1) << riga;
    EXPECT_EQ(m.Articolo(), riga);
    EXPECT_EQ(m.NumeroOrdine(), 1);
    EXPECT_EQ(m.RigaOrdine(), 1);
  }
  EXPECT_EQ(Impegnato(1), 2);
  EXPECT_EQ(Impegnato(2), 6);
  EXPECT_EQ(Impegnato(3), 24);
  EXPECT_DOUBLE_EQ(LeggiRiga(a).Residuo(), 2);

  // 10 x 0.3335 = 3.335, rounded to 3.34 before the VAT is taken: 10% of it is 0.334, so 0.33.
  // Added to 22% of 20.00, that gives 4.73.
  tag_DOC b = Riga(4, 10, 0.3335, 10);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &b), 1);
  tag_OCL h = LeggiOrdine(t);
  EXPECT_DOUBLE_EQ(h.Imponibile(), 23.34);  // 20.00 + 3.34 (3.335 rounded)
  EXPECT_DOUBLE_EQ(h.IVA(), 4.73);          // 4.40 + 0.33
  EXPECT_DOUBLE_EQ(h.Totale(), 28.07);
  EXPECT_EQ(h.Flags() & ORD_EVASO, 0);
  EXPECT_DOUBLE_EQ(t.Totale(), 28.07);  // the caller's header follows
  EXPECT_DATA_SOUND();

  // A change keeps the movement number; quantity 0 drops the movement.
  tag_OCL salvata = h;
  // The update takes both the old and the new line, so each change is made on a copy and the
  // previous line stays intact.
  tag_DOC b2 = b;
  b2.SetQuantita(8);
  ASSERT_EQ(ocl.UpdRigaOCL(&f1, &salvata, &t, &b, &b2), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(b2.NumeroMMA(), b.NumeroMMA());
  EXPECT_EQ(Impegnato(4), 8);
  EXPECT_DOUBLE_EQ(LeggiRiga(b2).Residuo(), 8);
  tag_DOC a2 = a;
  // The line itself stays on file with quantity 0 and movement number 0. Only its commitments go.
  a2.SetQuantita(0);
  ASSERT_EQ(ocl.UpdRigaOCL(&f1, &salvata, &t, &a, &a2), 1);
  EXPECT_EQ(LeggiRiga(a2).NumeroMMA(), 0);
  EXPECT_EQ(Impegnato(1) + Impegnato(2) + Impegnato(3), 0);
  EXPECT_DATA_SOUND();

  // A line with its article changed: the old article's rows go, the new ones come.
  tag_DOC b3 = b2;
  // Quantity 8 now falls on article 2, which brings 8 x 4 = 32 of article 3. Article 1 stands
  // above it in the bill and is not touched.
  b3.SetArticolo(2);
  ASSERT_EQ(ocl.UpdRigaOCL(&f1, &salvata, &t, &b2, &b3), 1);
  EXPECT_EQ(Impegnato(4), 0);
  EXPECT_EQ(Impegnato(2), 8);
  EXPECT_EQ(Impegnato(3), 32);
  EXPECT_DATA_SOUND();

  ASSERT_EQ(ocl.DelRigaOCL(&f1, &t, &b3), 1);
  EXPECT_EQ(Impegnato(2) + Impegnato(3), 0);
  EXPECT_DOUBLE_EQ(LeggiOrdine(t).Imponibile(), 0);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

TEST_F(OrdiniClientiTest, DeliveredLinesCannotShrinkAndTheOrderClosesWhenAllIsDelivered) {
  tag_OCL t = Testata(D(10, 3, 2024));
  tag_DOC a = Riga(4, 10, 1, 22);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &a), 1);
  // A delivery note takes 6 of it.
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  f1.SetCausaleScaricoVendita("VEN");
  f1.SetCausaleScaricoVenditaOrdine("EVA");
  tag_BDV bolla;
  bolla.SetData(D(12, 3, 2024));
  bolla.SetCliente(kCliente);
  tag_DBV consegna;
  consegna.SetArticolo(4);
  consegna.SetQuantita(6);
  consegna.SetCausaleMagazzino("VEN");
  // The delivery names the order by date and number, with no order line, yet the 6 pieces are
  // found below on the order's line for article 4.
  consegna.SetDataOrdine(t.Data());
  consegna.SetNumeroOrdine(t.Numero());
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &bolla, &consegna), 1) << ::testing::PrintToString(box_.Texts());
  // The delivery changed the stored line, not this copy. It must be read again so that the old
  // line passed to the updates holds the delivered 6.
  a = LeggiRiga(a);
  ASSERT_DOUBLE_EQ(a.Consegnato(), 6);

  tag_OCL salvata = t;
  tag_DOC meno = a;
  meno.SetQuantita(5);
  EXPECT_EQ(ocl.UpdRigaOCL(&f1, &salvata, &t, &a, &meno), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Riga 1 dell'ordine già consegnata per 6,000.\nNon si può "
                                                   "ridurre sotto il consegnato né cambiarne l'articolo."});
  box_.Clear();
  EXPECT_EQ(ocl.DelRigaOCL(&f1, &t, &a), 0);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Riga 1 dell'ordine già consegnata per 6,000.\nNon si può cancellare."});
  box_.Clear();

  tag_DOC giusto = a;
  giusto.SetQuantita(6);  // exactly what was delivered: the order closes
  ASSERT_EQ(ocl.UpdRigaOCL(&f1, &salvata, &t, &a, &giusto), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(LeggiOrdine(t).Flags() & ORD_EVASO, ORD_EVASO);
  EXPECT_DOUBLE_EQ(LeggiRiga(giusto).Residuo(), 0);
  tag_DOC ancora = giusto;
  // One piece is again to be delivered, 7 - 6 = 1, so the flag must be cleared as well as set.
  ancora.SetQuantita(7);  // and re-opens
  ASSERT_EQ(ocl.UpdRigaOCL(&f1, &salvata, &t, &giusto, &ancora), 1);
  EXPECT_EQ(LeggiOrdine(t).Flags() & ORD_EVASO, 0);
  EXPECT_DATA_SOUND();
}

TEST_F(OrdiniClientiTest, ABillThatContainsItselfStopsTheLineAtOnce) {
  Articolo(7);
  Articolo(8);
  Distinta(7, 8, 1);
  Distinta(7, 4, 1);
  // Article 7 holds 8 and 8 holds 7, a loop that would never end. Article 4 sits in both bills, so
  // the sum below also catches commitments left by a partial walk.
  Distinta(8, 7, 2);
  Distinta(8, 4, 1);
  tag_OCL t = Testata(D(10, 3, 2024));
  tag_DOC r = Riga(7, 1, 5, 22);
  EXPECT_EQ(ocl.InsRigaOCL(&f1, &t, &r), 0);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{
                "Attenzione!\nLa distinta base dell'articolo N.7 contiene se stessa.\nLettura interrotta."});
  EXPECT_EQ(Impegnato(7) + Impegnato(8) + Impegnato(4), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(OrdiniClientiTest, TheLineMovementCarriesTheLinePrice) {
  tag_OCL t = Testata(D(10, 3, 2024));
  tag_DOC a = Riga(1, 2, 10, 22);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &a), 1);
  tag_MMA m;
  // The row is the one the order line names. It must hold the unit price 10, not the line amount
  // 20.
  ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1, a.NumeroMMA(), a.RigaMMA()), 1);
  EXPECT_DOUBLE_EQ(m.Prezzo(), 10);
  EXPECT_DATA_SOUND();
}

TEST_F(OrdiniClientiTest, AMovementRemovedByHandAsksBeforeTheLineGoes) {
  tag_OCL t = Testata(D(10, 3, 2024));
  tag_DOC a = Riga(4, 3, 1, 22);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &a), 1);
  tag_MMA m;
  m.SetNumero(a.NumeroMMA());
  m.SetRiga(a.RigaMMA());
  ASSERT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // Deleting through the stock layer leaves the order line as it is, still naming a movement that
  // no longer exists.
  ASSERT_EQ(mag.DelMMA(&m, 1), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  const std::string domanda = win::Format(
      "Ordine N. 1 del 10/03/2024 dettaglio N. 1.\nMovimento di magazzino %d/1 non trovato.\nProseguo comunque?",
      a.NumeroMMA());
  // The answer is set before the call that asks. With No, the deletion returns 0 and the line must
  // still be readable.
  box_.Answer(win::IDNO);
  EXPECT_EQ(ocl.DelRigaOCL(&f1, &t, &a), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{domanda});
  LeggiRiga(a);
  box_.Clear();
  box_.Answer(win::IDYES);
  EXPECT_EQ(ocl.DelRigaOCL(&f1, &t, &a), 1);
  EXPECT_FALSE(ocl.CheckPresenzaDettagliInRecOCL(&t));
  EXPECT_DATA_SOUND();
}

// The movement edit deletes a row whose order line names another row: the
// deletion is refused, the warning said once to the caller, nothing written.
TEST_F(OrdiniClientiTest, AMovementRowItsOrderLineDoesNotNameIsNotDeleted) {
  tag_OCL t = Testata(D(10, 3, 2024));
  tag_DOC a = Riga(4, 3, 1, 22);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &a), 1);
  tag_MMA m;
  ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 0, a.NumeroMMA(), a.RigaMMA()), 1);
  tag_DOC altra = LeggiRiga(a);
  // The line now names the row after its real one, so movement and order line disagree.
  altra.SetRigaMMA(static_cast<int16_t>(m.Riga() + 1));
  ASSERT_EQ(gCommonRecord.UpdateRecordDettaglioOrdineCliente(&altra), 1);
  DestinoAvvisi avvisi;
  EXPECT_FALSE(CancellaMovimentoMagazzino(&m, false, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione),
            win::Format("Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nell'Ordine Cliente, è "
                        "diverso da quello trovato.\nOrdine 1 del 10/03/2024, riga di dettaglio 1.\n"
                        "Richiesto: %d/%d\nTrovato  : %d/%d\n"_cp,
                        m.Numero(), m.Riga(), m.Numero(), m.Riga() + 1));
  // The warning goes to the collector passed in, and no message box may repeat it.
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1);
  EXPECT_EQ(LeggiRiga(a).RigaMMA(), m.Riga() + 1);
  // The mismatch was planted by this test, so the true row is put back before the data are
  // checked.
  altra.SetRigaMMA(m.Riga());
  ASSERT_EQ(gCommonRecord.UpdateRecordDettaglioOrdineCliente(&altra), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(OrdiniClientiTest, EveryLineOperationIsAllOrNothing) {
  tag_OCL t = Testata(D(10, 3, 2024));
  tag_DOC a = Riga(1, 2, 10, 22);
  tag_OCL t0 = t;
  tag_DOC a0 = a;
  ExpectAllOrNothing(
      [&] {
        // The insert writes numbers into the header and the line, so every run must start again
        // from the untouched copies.
        t = t0;
        a = a0;
        return ocl.InsRigaOCL(&f1, &t, &a);
      },
      true);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &a), 1);
  // A second line with another VAT rate stays in the order, so changing or deleting the first must
  // rework totals that do not fall to zero.
  tag_DOC b = Riga(4, 5, 2, 10);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &b), 1);
  const tag_OCL salvata = t;
  tag_DOC a2 = a;
  a2.SetQuantita(3);
  ExpectAllOrNothing(
      [&] {
        // Fresh copies for each run, because the update and the deletion below may alter the
        // header and line they are given.
        tag_OCL tt = salvata;
        tag_DOC n = a2;
        return ocl.UpdRigaOCL(&f1, &salvata, &tt, &a, &n);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_OCL tt = salvata;
        tag_DOC r = a;
        return ocl.DelRigaOCL(&f1, &tt, &r);
      },
      true);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace ordini_clienti
using ordini_clienti::OrdiniClientiTest;
