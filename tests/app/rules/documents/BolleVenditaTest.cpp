// Sales delivery notes on real files: numbering, lines that deliver a
// customer order (the covered part with the order causal, the excess on a
// movement of its own), a back-dated note and a direct invoice taking only
// what the order has left, changes and deletes that re-open the order, and
// every write of a line operation failing in turn.
#include <gtest/gtest.h>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonBDV.h"
#include "CommonFDV.h"
#include "CommonRoutines.h"
#include "Format.h"
#include "MessageBox.h"
#include "FixtureRecords.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

namespace {

constexpr int32_t kCliente = 101;

class BolleVenditaTest : public StockFixture {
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
    Articolo(1);
    Articolo(2);
    Articolo(4);
    Distinta(1, 2, 3);
    ordine.SetData(D(10, 3, 2024));
    ordine.SetCliente(kCliente);
    tag_DOC r1 = RigaOrdine(4, 10);
    ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &r1), 1);
    tag_DOC r2 = RigaOrdine(1, 2);
    ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &r2), 1);
  }

  static double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }
  static tag_DOC RigaOrdine(int32_t articolo, double quantita) {
    tag_DOC r;
    r.SetArticolo(articolo);
    r.SetQuantita(quantita);
    r.SetPrezzo(2.5);
    r.SetAliquotaIVA(22);
    return r;
  }
  tag_DBV Riga(int32_t articolo, double quantita, bool conOrdine = true) {
    tag_DBV r;
    r.SetArticolo(articolo);
    r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
    r.SetQuantita(quantita);
    r.SetPrezzo(3);
    r.SetAliquotaIVA(22);
    r.SetCausaleMagazzino("VEN");
    r.SetColli(1);
    if (conOrdine) {
      r.SetDataOrdine(ordine.Data());
      r.SetNumeroOrdine(ordine.Numero());
    }
    return r;
  }
  tag_BDV Bolla(double data) {
    tag_BDV b;
    b.SetData(data);
    b.SetCliente(kCliente);
    return b;
  }
  tag_DOC LeggiOrdine(int16_t riga) {
    tag_DOC d;
    d.SetData(ordine.Data());
    d.SetNumero(ordine.Numero());
    d.SetRiga(riga);
    EXPECT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&d), 1);
    return d;
  }
  tag_MMA Movimento(int32_t numero, int16_t riga) {
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    EXPECT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1) << numero << "/" << riga;
    return m;
  }
  int32_t Evaso() {
    tag_OCL h;
    EXPECT_EQ(gCommonRecord.GetRecordOrdineCliente(&h, ordine.Data(), ordine.Numero()), 1);
    return h.Flags() & ORD_EVASO;
  }

  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  tag_TabF1 f1;
  tag_OCL ordine;
};

TEST_F(BolleVenditaTest, NotesDeliverTheOrderAndMoveTheExcessApart) {
  tag_BDV b1 = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(4, 6);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b1, &a), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(b1.Numero(), 1);  // the counter is created with 0
  EXPECT_EQ(a.RigaOrdine(), 1);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 6);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Residuo(), 4);
  EXPECT_EQ(Movimento(a.NumeroMMA(), a.RigaMMA()).Causale(), "EVA");
  EXPECT_EQ(a.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 4);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 6);
  EXPECT_DOUBLE_EQ(b1.Imponibile(), 18);
  EXPECT_DATA_SOUND();

  // A second note with 7: 4 close the order line, 3 are beyond it.
  tag_BDV b2 = Bolla(D(14, 3, 2024));
  tag_DBV b = Riga(4, 7);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b2, &b), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(b2.Numero(), 2);
  EXPECT_DOUBLE_EQ(b.QuantitaExtra(), 3);
  tag_MMA m1 = Movimento(b.NumeroMMA(), b.RigaMMA()), m2 = Movimento(b.NumeroMMA2(), b.RigaMMA2());
  EXPECT_EQ(m1.Causale(), "EVA");
  EXPECT_DOUBLE_EQ(m1.Quantita(), 4);
  EXPECT_EQ(m2.Causale(), "VEN");
  EXPECT_DOUBLE_EQ(m2.Quantita(), 3);
  EXPECT_EQ(m1.Numero(), m2.Numero());  // one movement number per note
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 13);
  EXPECT_EQ(Evaso(), 0);
  tag_DBV c = Riga(1, 2);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b2, &c), 1);
  EXPECT_EQ(Evaso(), ORD_EVASO);  // every line delivered
  EXPECT_EQ(c.NumeroMMA(), b.NumeroMMA());
  EXPECT_EQ(c.RigaMMA(), 3);
  EXPECT_DATA_SOUND();

  // Down to 5: the excess shrinks to 1; to 4 its movement goes.
  tag_DBV b5 = b;
  b5.SetQuantita(5);
  ASSERT_EQ(bdv.UpdRigaBDV(&f1, &b2, &b, &b5), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(b5.QuantitaExtra(), 1);
  EXPECT_DOUBLE_EQ(Movimento(b5.NumeroMMA2(), b5.RigaMMA2()).Quantita(), 1);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 11);
  EXPECT_DATA_SOUND();
  tag_DBV b4 = b5;
  b4.SetQuantita(4);
  ASSERT_EQ(bdv.UpdRigaBDV(&f1, &b2, &b5, &b4), 1);
  EXPECT_EQ(b4.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(b4.QuantitaExtra(), 0);
  EXPECT_EQ(Evaso(), ORD_EVASO);
  EXPECT_DATA_SOUND();

  // Deleting the note line re-opens the order.
  ASSERT_EQ(bdv.DelRigaBDV(&f1, &b2, &b4), 1);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 6);
  EXPECT_EQ(Evaso(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 6);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 4);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();

  // A line without an order moves all of it with the sales causal.
  tag_DBV libero = Riga(4, 2, false);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b1, &libero), 1);
  EXPECT_EQ(Movimento(libero.NumeroMMA(), libero.RigaMMA()).Causale(), "VEN");
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 6);
  EXPECT_DATA_SOUND();
}

TEST_F(BolleVenditaTest, ABackDatedNoteLeavesTheExcessOfOtherLines) {
  tag_BDV ba = Bolla(D(14, 3, 2024)), bb = Bolla(D(16, 3, 2024)), bc = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(4, 8), b = Riga(4, 5), c = Riga(4, 4);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &ba, &a), 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &bb, &b), 1);
  EXPECT_DOUBLE_EQ(b.QuantitaExtra(), 3);
  // Dated before both: it comes first in the order's group, yet the order
  // has nothing left for it; all of it leaves on one sales movement.
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &bc, &c), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(c.QuantitaExtra(), 4);
  EXPECT_EQ(c.NumeroMMA2(), 0);
  EXPECT_EQ(Movimento(c.NumeroMMA(), c.RigaMMA()).Causale(), "VEN");
  EXPECT_DOUBLE_EQ(Movimento(c.NumeroMMA(), c.RigaMMA()).Quantita(), 4);
  tag_DBV storedB = b;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&storedB), 1);
  EXPECT_DOUBLE_EQ(storedB.QuantitaExtra(), 3);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 10);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 0);
  EXPECT_DATA_SOUND();

  // Deleting note A frees the order for the lines beyond it, in key order:
  // C and then B are covered again, their movements following.
  ASSERT_EQ(bdv.DelRigaBDV(&f1, &ba, &a), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 9);
  tag_DBV storedC = c;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&storedC), 1);
  EXPECT_DOUBLE_EQ(storedC.QuantitaExtra(), 0);
  EXPECT_EQ(Movimento(storedC.NumeroMMA(), storedC.RigaMMA()).Causale(), "EVA");
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&storedB), 1);
  EXPECT_DOUBLE_EQ(storedB.QuantitaExtra(), 0);
  EXPECT_EQ(storedB.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(Movimento(storedB.NumeroMMA(), storedB.RigaMMA()).Quantita(), 5);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 1);
  EXPECT_DATA_SOUND();

  // A direct invoice dated before every note takes the 1 the order has
  // left; the rest of it is beyond the order.
  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  tag_FDV f;
  f.SetData(D(11, 3, 2024));
  f.SetNumero(1);
  f.SetCliente(kCliente);
  f.SetFlags(FDV_ACCOMPAGNATORIA | FDV_NO_SCADENZE);
  tag_DFV r;
  r.SetArticolo(4);
  r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
  r.SetQuantita(3);
  r.SetPrezzo(3);
  r.SetAliquotaIVA(22);
  r.SetDataOrdine(ordine.Data());
  r.SetNumeroOrdine(ordine.Numero());
  ASSERT_EQ(fdv.InsRigaFDV(&f1, &f, &r), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(r.QuantitaExtra(), 2);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 10);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&storedB), 1);
  EXPECT_DOUBLE_EQ(storedB.QuantitaExtra(), 0);
  // The 1 it took from the order is no longer committed; the excess
  // leaves on a row of its own.
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 0);
  EXPECT_EQ(Movimento(r.NumeroMMA(), r.RigaMMA()).Causale(), "EVA");
  EXPECT_DOUBLE_EQ(Movimento(r.NumeroMMA(), r.RigaMMA()).Quantita(), 1);
  EXPECT_EQ(Movimento(r.NumeroMMA2(), r.RigaMMA2()).Causale(), "VEN");
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 12);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();

  // Note B shrinks to 1: the invoice's excess takes the 4 freed.
  tag_DBV b1 = storedB;
  b1.SetQuantita(1);
  ASSERT_EQ(bdv.UpdRigaBDV(&f1, &bb, &storedB, &b1), 1) << ::testing::PrintToString(box_.Texts());
  tag_DFV storedR = r;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&storedR), 1);
  EXPECT_DOUBLE_EQ(storedR.QuantitaExtra(), 0);
  EXPECT_EQ(storedR.NumeroMMA2(), 0);
  EXPECT_EQ(Movimento(storedR.NumeroMMA(), storedR.RigaMMA()).Causale(), "EVA");
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 2);
  EXPECT_DATA_SOUND();

  // Deleted, the invoice line commits its 3 again.
  ASSERT_EQ(fdv.DelRigaFDV(&f1, &f, &storedR), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 5);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), 5);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

// The shape: order of 4, notes of 3 and 2, the first deleted.
TEST_F(BolleVenditaTest, DeletingANoteCoversTheOthersExcessAgain) {
  tag_BDV b1 = Bolla(D(12, 3, 2024)), b2 = Bolla(D(14, 3, 2024));
  tag_DBV a = Riga(1, 3), b = Riga(1, 2);
  tag_DOC quattro = LeggiOrdine(2), q4 = quattro;
  q4.SetQuantita(4);
  ASSERT_EQ(bdv.UpdRigaOCL(&f1, &ordine, &ordine, &quattro, &q4), 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b1, &a), 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b2, &b), 1);
  EXPECT_DOUBLE_EQ(b.QuantitaExtra(), 1);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().OrdiniClienti(), 0);
  ExpectAllOrNothing(
      [&] {
        tag_BDV t = b1;
        tag_DBV r = a;
        return bdv.DelRigaBDV(&f1, &t, &r);
      },
      true);
  ASSERT_EQ(bdv.DelRigaBDV(&f1, &b1, &a), 1);
  EXPECT_DOUBLE_EQ(LeggiOrdine(2).Residuo(), 2);
  tag_DBV stored = b;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&stored), 1);
  EXPECT_DOUBLE_EQ(stored.QuantitaExtra(), 0);
  EXPECT_EQ(stored.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().OrdiniClienti(), 2);
  EXPECT_DATA_SOUND();
  // The checker knows the excess the order leaves: the drifted figure.
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&stored), 1);
  stored.SetQuantitaExtra(1);
  ASSERT_EQ(gCommonRecord.UpdateRecordDettaglioBollaDiVendita(&stored), 1);
  const std::string problemi = ::testing::PrintToString(CheckDataFiles());
  EXPECT_NE(problemi.find("scaricano 1.00000 con l'ordine, che ne copre 2.00000"), std::string::npos) << problemi;
}

// An order line raised after an over-delivery takes its share of it, and
// the note's excess shrinks with its movements.
TEST_F(BolleVenditaTest, ARaisedOrderLineCoversTheExcessOfItsNotes) {
  tag_BDV b1 = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(4, 13);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b1, &a), 1);
  EXPECT_DOUBLE_EQ(a.QuantitaExtra(), 3);
  tag_DOC r1 = LeggiOrdine(1), r12 = r1;
  r12.SetQuantita(12);
  ExpectAllOrNothing(
      [&] {
        tag_OCL t = ordine;
        tag_DOC n = r12;
        return bdv.UpdRigaOCL(&f1, &ordine, &t, &r1, &n);
      },
      true);
  ASSERT_EQ(bdv.UpdRigaOCL(&f1, &ordine, &ordine, &r1, &r12), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(r12.Consegnato(), 12);
  EXPECT_DOUBLE_EQ(r12.Residuo(), 0);
  tag_DBV stored = a;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&stored), 1);
  EXPECT_DOUBLE_EQ(stored.QuantitaExtra(), 1);
  EXPECT_DOUBLE_EQ(Movimento(stored.NumeroMMA(), stored.RigaMMA()).Quantita(), 12);
  EXPECT_DOUBLE_EQ(Movimento(stored.NumeroMMA2(), stored.RigaMMA2()).Quantita(), 1);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 0);
  EXPECT_DATA_SOUND();

  // A new line of the article against the same order takes the rest.
  tag_DOC nuova = RigaOrdine(4, 3);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &nuova), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(nuova.Consegnato(), 1);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&stored), 1);
  EXPECT_DOUBLE_EQ(stored.QuantitaExtra(), 0);
  EXPECT_EQ(stored.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniClienti(), 2);
  EXPECT_DATA_SOUND();
}

// A line with an amount needs a rate or exemption, its own or its causal's,
// on notes and orders as on invoices.
TEST_F(BolleVenditaTest, LinesWithAnAmountButNoVatAreRefused) {
  tag_CIV civ;
  civ.SetCodice("C22");
  civ.SetAliquota(22);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  const std::string bolla = "Dettaglio della bolla con importo ma senza aliquota IVA né esenzione.\nIndicare "
                            "l'aliquota o l'esenzione.";
  const std::string ordineTesto = "Dettaglio dell'ordine con importo ma senza aliquota IVA né esenzione.\nIndicare "
                                  "l'aliquota o l'esenzione.";
  tag_BDV b = Bolla(D(12, 3, 2024));
  tag_DBV senza = Riga(2, 1, false);
  senza.SetAliquotaIVA(0);
  EXPECT_EQ(bdv.InsRigaBDV(&f1, &b, &senza), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{bolla});
  box_.Clear();
  tag_DBV conCausale = senza;
  conCausale.SetCausaleIVA("C22");
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &conCausale), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_DOUBLE_EQ(b.Imponibile(), 3);
  tag_DBV cambiata = conCausale;
  cambiata.SetCausaleIVA("");
  EXPECT_EQ(bdv.UpdRigaBDV(&f1, &b, &conCausale, &cambiata), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{bolla});
  box_.Clear();

  tag_DOC o = RigaOrdine(2, 1);
  o.SetAliquotaIVA(0);
  EXPECT_EQ(bdv.InsRigaOCL(&f1, &ordine, &o), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{ordineTesto});
  box_.Clear();
  tag_DOC testo = o;
  testo.SetPrezzo(0);  // no amount, no rate needed
  EXPECT_EQ(bdv.InsRigaOCL(&f1, &ordine, &testo), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(BolleVenditaTest, CountersAreRefusedBeyondFiveDigits) {
  int32_t n = 0;
  ASSERT_EQ(bdv.GetNextNumBDV(&n), 1);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(bdv.SetNumBDV(99998), 1);
  ASSERT_EQ(bdv.GetNewNumBDV(&n), 1);
  EXPECT_EQ(n, 99999);
  EXPECT_EQ(bdv.GetNewNumBDV(&n), 0);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Numerazione delle bolle di vendita esaurita: il numero non può superare 99999."});
  ASSERT_EQ(bdv.SetDataBDV(D(3, 4, 2024)), 1);
  EXPECT_EQ(bdv.GetDataBDV(), D(3, 4, 2024));
}

// The sales runner leaves a line's order as given (the line edit fills it
// from the note): a line without one delivers nothing.
TEST_F(BolleVenditaTest, ALineWithoutAnOrderStaysWithout) {
  tag_BDV b = Bolla(D(12, 3, 2024));
  b.SetDataOrdine(ordine.Data());
  b.SetNumeroOrdine(ordine.Numero());
  tag_DBV a = Riga(4, 4, false);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &a), 1);
  tag_DBV letta = a;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&letta), 1);
  EXPECT_EQ(letta.NumeroOrdine(), 0);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 0);
  EXPECT_DATA_SOUND();
}

// A changed line whose movement is gone asks to make it again: no leaves
// the line as stored, yes makes the movement with the new quantity.
TEST_F(BolleVenditaTest, ALostNoteMovementIsAskedForAndMadeAgain) {
  tag_BDV b = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(4, 3, false);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &a), 1);
  tag_MMA m = Movimento(a.NumeroMMA(), a.RigaMMA());
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(bdv.DelMMA(&m, 0), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  const double scarichi = Leggi(4).Qta().Scarichi();
  const std::vector<std::string> testi = {
      FormatStr("Movimento di magazzino (N. %ld/%d)", static_cast<long>(a.NumeroMMA()), a.RigaMMA()),
      "Provo a generare il movimento di magazzino mancante?"};
  for (const int risposta : {win::IDNO, win::IDYES}) {
    SCOPED_TRACE(risposta);
    box_.Clear();
    box_.Answer(win::IDOK);
    box_.Answer(risposta);
    tag_DBV a5 = a;
    a5.SetQuantita(5);
    EXPECT_EQ(bdv.UpdRigaBDV(&f1, &b, &a, &a5), risposta == win::IDYES ? 1 : 0);
    EXPECT_EQ(box_.Texts(), testi);
    EXPECT_EQ(box_.unexpected, 0);
    tag_DBV letta = a;
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&letta), 1);
    if (risposta == win::IDNO) {
      EXPECT_DOUBLE_EQ(letta.Quantita(), 3);
      EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), scarichi);
    } else {
      EXPECT_DOUBLE_EQ(letta.Quantita(), 5);
      EXPECT_DOUBLE_EQ(Movimento(letta.NumeroMMA(), letta.RigaMMA()).Quantita(), 5);
      EXPECT_DOUBLE_EQ(Leggi(4).Qta().Scarichi(), scarichi + 5);
    }
  }
  EXPECT_DATA_SOUND();
}

TEST_F(BolleVenditaTest, EveryLineOperationIsAllOrNothing) {
  tag_BDV b1 = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(4, 6);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b1, &a), 1);
  const tag_BDV t0 = Bolla(D(14, 3, 2024));
  const tag_DBV r0 = Riga(4, 7);
  ExpectAllOrNothing(
      [&] {
        tag_BDV t = t0;
        tag_DBV r = r0;
        return bdv.InsRigaBDV(&f1, &t, &r);
      },
      true);
  EXPECT_GT(ExpectWholeOrAbsentOnDiskFailures([&] {
              tag_BDV t = t0;
              tag_DBV r = r0;
              return bdv.InsRigaBDV(&f1, &t, &r);
            }),
            OnServer() ? 10 : 20);  // writes on a server, disk operations here
  tag_BDV b2 = t0;
  tag_DBV b = r0;
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b2, &b), 1);
  tag_DBV b1q = b;
  b1q.SetQuantita(2);
  ExpectAllOrNothing(
      [&] {
        tag_BDV t = b2;
        tag_DBV n = b1q;
        return bdv.UpdRigaBDV(&f1, &t, &b, &n);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_BDV t = b2;
        tag_DBV r = b;
        return bdv.DelRigaBDV(&f1, &t, &r);
      },
      true);
  EXPECT_DATA_SOUND();
}

}  // namespace
