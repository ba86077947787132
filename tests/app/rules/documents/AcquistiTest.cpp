// Supplier orders and purchase delivery notes on real files: the ordered
// quantities of the order lines, notes that deliver an order (the covered
// part with the order causal, the excess on a movement of its own), a
// back-dated note, changes and deletes that re-open the order, header
// re-keying and document deletion, and every write of every line and
// document operation failing in turn.
#include <gtest/gtest.h>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonBDA.h"
#include "MessageBox.h"
#include "FixtureRecords.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

namespace {

constexpr int32_t kFornitoreAcquisti = 201;

class AcquistiTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({kFornitoreAcquisti}, ANA_FORNITORE);
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    gArrotondamentoPrezziAcq = 0.0001;
    Causale("ACO", "+.....-....S.");  // load that releases the supplier order
    f1.SetCausaleCaricoOrdineFornitore("OFO");
    f1.SetCausaleCaricoAcquisto("CAR");
    f1.SetCausaleCaricoAcquistoOrdine("ACO");
    Articolo(4);
    Articolo(5);
    ordine.SetData(D(10, 3, 2024));
    ordine.SetFornitore(kFornitoreAcquisti);
    tag_DOF r1 = RigaOrdine(4, 10);
    ASSERT_EQ(bda.InsRigaOFO(&f1, &ordine, &r1), 1) << ::testing::PrintToString(box_.Texts());
    tag_DOF r2 = RigaOrdine(5, 3);
    ASSERT_EQ(bda.InsRigaOFO(&f1, &ordine, &r2), 1);
  }

  static double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }
  static tag_DOF RigaOrdine(int32_t articolo, double quantita) {
    tag_DOF r;
    r.SetArticolo(articolo);
    r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
    r.SetQuantita(quantita);
    r.SetPrezzo(2.5);
    r.SetAliquotaIVA(22);
    return r;
  }
  tag_DBA Riga(int32_t articolo, double quantita, bool conOrdine = true) {
    tag_DBA r;
    r.SetArticolo(articolo);
    r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
    r.SetQuantita(quantita);
    r.SetPrezzo(3);
    r.SetAliquotaIVA(22);
    r.SetCausaleMagazzino("CAR");
    if (conOrdine) {
      r.SetDataOrdine(ordine.Data());
      r.SetNumeroOrdine(ordine.Numero());
    }
    return r;
  }
  tag_BDA Bolla(double data, const char* vsBolla) {
    tag_BDA b;
    b.SetData(data);
    b.SetFornitore(kFornitoreAcquisti);
    b.SetVsBolla(vsBolla);
    return b;
  }
  tag_DOF LeggiOrdine(int16_t riga) {
    tag_DOF d;
    d.SetData(ordine.Data());
    d.SetNumero(ordine.Numero());
    d.SetRiga(riga);
    EXPECT_EQ(gCommonRecord.GetRecordDettaglioOrdineFornitore(&d), 1);
    return d;
  }
  tag_MMA Movimento(int32_t numero, int16_t riga) {
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    EXPECT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1) << numero << "/" << riga;
    return m;
  }
  bool Esiste(int32_t numero, int16_t riga) {
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    return gCommonRecord.CheckRecordMovimentoDiMagazzino(&m) != 0;
  }
  int32_t Evaso() {
    tag_OFO h = ordine;
    EXPECT_EQ(gCommonRecord.GetRecordOrdineFornitore(&h), 1);
    return h.Flags() & ORD_EVASO;
  }
  std::string Testi() { return ::testing::PrintToString(box_.Texts()); }

  CCommonBDA bda = ConAvvisi<CCommonBDA>();
  tag_TabF1 f1;
  tag_OFO ordine;
};

TEST_F(AcquistiTest, OrderLinesRecordTheOrderedQuantity) {
  EXPECT_EQ(ordine.Numero(), 1);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 10);
  EXPECT_DOUBLE_EQ(ordine.Imponibile(), 32.5);
  EXPECT_DATA_SOUND();

  // Numbers restart with the year; a header dated before the year's last
  // order is moved up to it.
  tag_OFO vecchio;
  vecchio.SetData(D(5, 12, 2023));
  int32_t n = 0;
  ASSERT_EQ(bda.Get_Next_OFOR(&n, &vecchio), 1);
  EXPECT_EQ(n, 1);
  tag_OFO prima;
  prima.SetData(D(2, 3, 2024));
  ASSERT_EQ(bda.Get_Next_OFOR(&n, &prima), 1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(prima.Data(), ordine.Data());

  // The movement's unit value: price after the increases and discounts of
  // line and header.
  tag_OFO o2;
  o2.SetData(D(20, 3, 2024));
  o2.SetFornitore(kFornitoreAcquisti);
  o2.SetAumento(10);
  o2.SetSconto1(2);
  tag_DOF r = RigaOrdine(5, 4);
  r.SetPrezzo(100);
  r.SetSconto1(5);
  ASSERT_EQ(bda.InsRigaOFO(&f1, &o2, &r), 1) << Testi();
  EXPECT_EQ(o2.Numero(), 2);
  tag_MMA m = Movimento(r.NumeroMMA(), r.RigaMMA());
  EXPECT_DOUBLE_EQ(m.Valore(), 102.41);
  EXPECT_EQ(m.Causale(), "OFO");
  EXPECT_EQ(m.Cliente(), kFornitoreAcquisti);
  EXPECT_DOUBLE_EQ(Leggi(5).Qta().OrdiniFornitori(), 7);

  // A quantity change keeps the movement number; 0 takes the movement off.
  tag_DOF r6 = r;
  r6.SetQuantita(6);
  ASSERT_EQ(bda.UpdRigaOFO(&f1, &o2, &o2, &r, &r6), 1) << Testi();
  EXPECT_EQ(r6.NumeroMMA(), r.NumeroMMA());
  EXPECT_DOUBLE_EQ(Leggi(5).Qta().OrdiniFornitori(), 9);
  EXPECT_DATA_SOUND();
  tag_DOF r0 = r6;
  r0.SetQuantita(0);
  ASSERT_EQ(bda.UpdRigaOFO(&f1, &o2, &o2, &r6, &r0), 1);
  EXPECT_EQ(r0.NumeroMMA(), 0);
  EXPECT_EQ(r0.RigaMMA(), 0);
  EXPECT_FALSE(Esiste(r6.NumeroMMA(), r6.RigaMMA()));
  EXPECT_DOUBLE_EQ(Leggi(5).Qta().OrdiniFornitori(), 3);
  EXPECT_DATA_SOUND();

  // A movement number the line brings is kept only while it is free.
  tag_DOF doppia = RigaOrdine(4, 1);
  doppia.SetNumeroMMA(LeggiOrdine(1).NumeroMMA());
  doppia.SetRigaMMA(1);
  ASSERT_EQ(bda.InsRigaOFO(&f1, &o2, &doppia), 1);
  EXPECT_NE(doppia.NumeroMMA(), LeggiOrdine(1).NumeroMMA());
  EXPECT_DATA_SOUND();
  ASSERT_EQ(bda.DelRigaOFO(&f1, &o2, &doppia), 1);

  // Lines without an article or without a movement can be deleted.
  ASSERT_EQ(bda.DelRigaOFO(&f1, &o2, &r0), 1) << Testi();
  tag_DOF testo;
  testo.SetArticolo(0);
  testo.SetDescrizione(win::Utf8ToCp1252("Consegna in Città"));
  ASSERT_EQ(bda.InsRigaOFO(&f1, &o2, &testo), 1);
  EXPECT_EQ(testo.NumeroMMA(), 0);
  ASSERT_EQ(bda.DelRigaOFO(&f1, &o2, &testo), 1);
  EXPECT_TRUE(box_.Texts().empty()) << Testi();
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, AMissingOrderMovementIsAskedAbout) {
  tag_DOF r = LeggiOrdine(1);
  tag_MMA m = Movimento(r.NumeroMMA(), r.RigaMMA());
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(bda.DelMMA(&m, 0), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  const std::string domanda = "Ordine N. 1 del 10/03/2024 dettaglio N. 1.\nMovimento di magazzino " +
                              std::to_string(r.NumeroMMA()) + "/1 non trovato.\nProseguo comunque?";
  box_.Clear();
  box_.Answer(win::IDNO);
  EXPECT_EQ(bda.DelRigaOFO(&f1, &ordine, &r), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{domanda});
  EXPECT_EQ(LeggiOrdine(1).NumeroMMA(), r.NumeroMMA());

  // Yes on a change: a new movement, not the stale number's.
  box_.Clear();
  box_.Answer(win::IDYES);
  tag_DOF r12 = r;
  r12.SetQuantita(12);
  ASSERT_EQ(bda.UpdRigaOFO(&f1, &ordine, &ordine, &r, &r12), 1) << Testi();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{domanda});
  EXPECT_NE(r12.NumeroMMA(), 0);
  EXPECT_DOUBLE_EQ(Movimento(r12.NumeroMMA(), r12.RigaMMA()).Quantita(), 12);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 12);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, NotesDeliverTheOrderAndLoadTheExcessApart) {
  tag_BDA b1 = Bolla(D(12, 3, 2024), "V1");
  tag_DBA a = Riga(4, 12);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &a), 1) << Testi();
  EXPECT_EQ(b1.Numero(), 1);  // the counter is created with 0
  EXPECT_EQ(bda.GetDataBDA(), b1.Data());
  EXPECT_EQ(a.RigaOrdine(), 1);
  EXPECT_DOUBLE_EQ(a.QuantitaExtra(), 2);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 10);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Residuo(), 0);
  tag_MMA m1 = Movimento(a.NumeroMMA(), a.RigaMMA()), m2 = Movimento(a.NumeroMMA2(), a.RigaMMA2());
  EXPECT_EQ(m1.Causale(), "ACO");
  EXPECT_DOUBLE_EQ(m1.Quantita(), 10);
  EXPECT_EQ(m2.Causale(), "CAR");
  EXPECT_DOUBLE_EQ(m2.Quantita(), 2);
  EXPECT_NE(m1.Numero(), m2.Numero());  // a number of its own per movement
  EXPECT_DOUBLE_EQ(m1.Valore(), 3);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Carichi(), 12);
  // Both movements carry the line's price: the load sets the purchase prices.
  EXPECT_DOUBLE_EQ(m1.Prezzo(), 3);
  EXPECT_DOUBLE_EQ(m2.Prezzo(), 3);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().UltimoPrezzoAcquisto(), 3);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().CostoMedioAnnuo(), 3);
  EXPECT_DOUBLE_EQ(b1.TotaleQuantita(), 12);
  EXPECT_DOUBLE_EQ(b1.Imponibile(), 36);
  EXPECT_EQ(Evaso(), 0);
  // The supplier's conditions are remembered for the article.
  tag_CAC cac;
  ASSERT_EQ(gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, 4, kFornitoreAcquisti), 1);
  EXPECT_DOUBLE_EQ(cac.Prezzo(), 3);
  EXPECT_DATA_SOUND();

  tag_DBA b = Riga(5, 3);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &b), 1);
  EXPECT_EQ(Evaso(), ORD_EVASO);  // every line delivered
  EXPECT_DATA_SOUND();

  // A price change revalues both movements; the excess stays.
  tag_DBA a4 = a;
  a4.SetPrezzo(4);
  ASSERT_EQ(bda.UpdRigaBDA(&f1, &b1, &a, &a4), 1) << Testi();
  EXPECT_DOUBLE_EQ(a4.QuantitaExtra(), 2);
  EXPECT_EQ(a4.NumeroMMA(), a.NumeroMMA());
  EXPECT_DOUBLE_EQ(Movimento(a4.NumeroMMA(), a4.RigaMMA()).Valore(), 4);
  EXPECT_DOUBLE_EQ(Movimento(a4.NumeroMMA2(), a4.RigaMMA2()).Valore(), 4);
  EXPECT_DOUBLE_EQ(b1.Imponibile(), 57);
  EXPECT_DATA_SOUND();

  // Down to 10: the excess movement goes; down to 7 the order re-opens.
  tag_DBA a10 = a4;
  a10.SetQuantita(10);
  ASSERT_EQ(bda.UpdRigaBDA(&f1, &b1, &a4, &a10), 1);
  EXPECT_EQ(a10.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(a10.QuantitaExtra(), 0);
  EXPECT_FALSE(Esiste(a4.NumeroMMA2(), a4.RigaMMA2()));
  EXPECT_EQ(Evaso(), ORD_EVASO);
  tag_DBA a7 = a10;
  a7.SetQuantita(7);
  ASSERT_EQ(bda.UpdRigaBDA(&f1, &b1, &a10, &a7), 1);
  EXPECT_EQ(Evaso(), 0);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Residuo(), 3);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 3);
  EXPECT_DATA_SOUND();

  // Deleting the line gives the order back its quantity.
  ASSERT_EQ(bda.DelRigaBDA(&f1, &b1, &a7), 1);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Carichi(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 10);
  EXPECT_TRUE(box_.Texts().empty()) << Testi();
  EXPECT_DATA_SOUND();

  // A line without an order loads all of it with the purchase causal.
  tag_DBA libero = Riga(4, 2, false);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &libero), 1);
  EXPECT_EQ(Movimento(libero.NumeroMMA(), libero.RigaMMA()).Causale(), "CAR");
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, ABackDatedNoteLeavesTheExcessOfOtherLines) {
  tag_BDA ba = Bolla(D(14, 3, 2024), "VA"), bb = Bolla(D(16, 3, 2024), "VB"), bc = Bolla(D(12, 3, 2024), "VC");
  tag_DBA a = Riga(4, 8), b = Riga(4, 5), c = Riga(4, 4);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &ba, &a), 1);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &bb, &b), 1);
  EXPECT_DOUBLE_EQ(b.QuantitaExtra(), 3);
  // Dated before both: it comes first in the order's group, yet the order
  // has nothing left for it.
  ASSERT_EQ(bda.InsRigaBDA(&f1, &bc, &c), 1) << Testi();
  EXPECT_DOUBLE_EQ(c.QuantitaExtra(), 4);
  EXPECT_EQ(c.NumeroMMA2(), 0);
  EXPECT_EQ(Movimento(c.NumeroMMA(), c.RigaMMA()).Causale(), "CAR");
  tag_DBA storedB = b;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&storedB), 1);
  EXPECT_DOUBLE_EQ(storedB.QuantitaExtra(), 3);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 10);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 0);
  EXPECT_DATA_SOUND();

  // Deleting note A frees the order for the lines beyond it, in key order:
  // C and then B are covered again, their movements following.
  ExpectAllOrNothing(
      [&] {
        tag_BDA t = ba;
        tag_DBA r = a;
        return bda.DelRigaBDA(&f1, &t, &r);
      },
      true);
  ASSERT_EQ(bda.DelRigaBDA(&f1, &ba, &a), 1) << Testi();
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 9);
  tag_DBA storedC = c;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&storedC), 1);
  EXPECT_DOUBLE_EQ(storedC.QuantitaExtra(), 0);
  EXPECT_EQ(Movimento(storedC.NumeroMMA(), storedC.RigaMMA()).Causale(), "ACO");
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&storedB), 1);
  EXPECT_DOUBLE_EQ(storedB.QuantitaExtra(), 0);
  EXPECT_EQ(storedB.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 1);
  EXPECT_DATA_SOUND();
  // C grows to 6: B keeps what the order covered of it.
  tag_DBA c6 = storedC;
  c6.SetQuantita(6);
  ASSERT_EQ(bda.UpdRigaBDA(&f1, &bc, &storedC, &c6), 1) << Testi();
  EXPECT_DOUBLE_EQ(c6.QuantitaExtra(), 1);
  EXPECT_EQ(Movimento(c6.NumeroMMA(), c6.RigaMMA()).Causale(), "ACO");
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, AChangedOrderLineTakesItsShareOfTheDeliveries) {
  tag_DOF altra = RigaOrdine(4, 5);
  ASSERT_EQ(bda.InsRigaOFO(&f1, &ordine, &altra), 1);
  tag_BDA b1 = Bolla(D(12, 3, 2024), "V1");
  tag_DBA a = Riga(4, 12);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &a), 1);
  EXPECT_DOUBLE_EQ(LeggiOrdine(3).Consegnato(), 2);
  // The first line grows: the deliveries fill it first.
  tag_DOF r1 = LeggiOrdine(1), r12 = r1;
  r12.SetQuantita(12);
  ASSERT_EQ(bda.UpdRigaOFO(&f1, &ordine, &ordine, &r1, &r12), 1) << Testi();
  EXPECT_DOUBLE_EQ(r12.Consegnato(), 12);
  EXPECT_DOUBLE_EQ(LeggiOrdine(3).Consegnato(), 0);
  EXPECT_DOUBLE_EQ(LeggiOrdine(3).Residuo(), 5);
  EXPECT_DATA_SOUND();
  // Below what was delivered, or deleted while delivered: refused.
  tag_DOF r8 = r12;
  r8.SetQuantita(8);
  box_.Clear();
  EXPECT_EQ(bda.UpdRigaOFO(&f1, &ordine, &ordine, &r12, &r8), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Riga 1 dell'ordine già consegnata per 12,000.\nNon si può "
                                                   "ridurre sotto il consegnato né cambiarne l'articolo."});
  EXPECT_EQ(bda.DelRigaOFO(&f1, &ordine, &r12), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, HeadersAreReKeyedAndDocumentsDeleted) {
  tag_BDA b1 = Bolla(D(12, 3, 2024), "V1");
  tag_DBA a = Riga(4, 12), b = Riga(5, 1);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &a), 1);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &b), 1);

  // A new date and a header discount: the lines follow with their movements.
  tag_BDA salvata = b1, nuova = b1;
  nuova.SetData(D(13, 3, 2024));
  nuova.SetSconto1(10);
  ASSERT_EQ(bda.MemorizzaTestataBDA(&f1, &salvata, &nuova), 1) << Testi();
  EXPECT_EQ(salvata.Data(), nuova.Data());
  EXPECT_FALSE(bda.CheckPresenzaDettagliInRecBDA(&b1));
  tag_DBA spostata = a;
  spostata.SetData(nuova.Data());
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&spostata), 1);
  EXPECT_DOUBLE_EQ(spostata.Importo(), 32.4);
  EXPECT_EQ(Movimento(spostata.NumeroMMA(), spostata.RigaMMA()).DataBolla(), nuova.Data());
  EXPECT_DOUBLE_EQ(nuova.Imponibile(), 35.1);
  EXPECT_DATA_SOUND();

  // A delivered order keeps its key and cannot be deleted.
  tag_OFO os = ordine, on = ordine;
  on.SetData(D(11, 3, 2024));
  box_.Clear();
  EXPECT_EQ(bda.MemorizzaTestataOFO(&f1, &os, &on), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Ordine N. 1 del 10/03/2024: la riga 1 è già consegnata per "
                                                   "10,000.\nNon se ne possono cambiare la data e il numero."});
  EXPECT_EQ(bda.CancellaOrdineOFO(&f1, &ordine), 0);

  // Deleting the note takes everything off; the counter stays.
  ASSERT_EQ(bda.CancellaBollaBDA(&f1, &nuova), 1) << Testi();
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 0);
  EXPECT_EQ(Evaso(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Carichi(), 0);
  int32_t prossimo = 0;
  ASSERT_EQ(bda.GetNextNumBDA(&prossimo), 1);
  EXPECT_EQ(prossimo, 2);
  EXPECT_DATA_SOUND();

  // Now the order moves to another date with its movements, then goes.
  os = ordine;
  on = ordine;
  on.SetData(D(11, 3, 2024));
  ASSERT_EQ(bda.MemorizzaTestataOFO(&f1, &os, &on), 1) << Testi();
  ordine = on;
  tag_DOF r1 = LeggiOrdine(1);
  EXPECT_EQ(Movimento(r1.NumeroMMA(), r1.RigaMMA()).DataOrdine(), on.Data());
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 10);
  EXPECT_DATA_SOUND();
  ASSERT_EQ(bda.CancellaOrdineOFO(&f1, &ordine), 1) << Testi();
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, AnOrderSetOnAStoredNoteReachesEveryLine) {
  tag_BDA b1 = Bolla(D(12, 3, 2024), "V1");
  tag_DBA a = Riga(4, 12, false);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &a), 1);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 10);
  tag_BDA salvata = b1, nuova = b1;
  nuova.SetDataOrdine(ordine.Data());
  nuova.SetNumeroOrdine(ordine.Numero());
  ASSERT_EQ(bda.MemorizzaTestataBDA(&f1, &salvata, &nuova), 1) << Testi();
  tag_DBA letta = a;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&letta), 1);
  EXPECT_EQ(letta.NumeroOrdine(), ordine.Numero());
  EXPECT_DOUBLE_EQ(letta.QuantitaExtra(), 2);
  EXPECT_EQ(Movimento(letta.NumeroMMA(), letta.RigaMMA()).Causale(), "ACO");
  EXPECT_EQ(Movimento(letta.NumeroMMA2(), letta.RigaMMA2()).Causale(), "CAR");
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 10);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().OrdiniFornitori(), 0);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Carichi(), 12);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, NumbersOfNotes) {
  // A number with a series is kept; a plain one comes from the counter.
  tag_BDA serie = Bolla(D(12, 3, 2024), "S1");
  serie.SetNumero(bda.CodificaNumSerie(7, "AB"));
  tag_DBA a = Riga(4, 1);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &serie, &a), 1);
  EXPECT_EQ(serie.Numero(), bda.CodificaNumSerie(7, "AB"));
  tag_BDA piano = Bolla(D(12, 3, 2024), "P1");
  piano.SetNumero(55);
  tag_DBA b = Riga(4, 1);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &piano, &b), 1);
  EXPECT_EQ(piano.Numero(), 1);
  EXPECT_EQ(bda.GetNextRigaBDA(&piano, 0), 2);

  // A counter set below a number in use is written after a warning.
  box_.Clear();
  ASSERT_EQ(bda.SetNumBDA(0), 1);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Attenzione! Il numero 0 è inferiore all'ultimo già usato dalle bolle di acquisto (1).\n"
                              "Le prossime bolle potranno trovare il numero già occupato."});
  ASSERT_EQ(bda.SetNumBDA(99998), 1);
  int32_t n = 0;
  ASSERT_EQ(bda.GetNewNumBDA(&n), 1);
  EXPECT_EQ(n, 99999);
  box_.Clear();
  EXPECT_EQ(bda.GetNewNumBDA(&n), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Numerazione delle bolle di acquisto esaurita: il numero non può superare 99999."});
  EXPECT_DATA_SOUND();
}

// A line stored without an order on a note made for one takes the note's
// order and delivers it.
TEST_F(AcquistiTest, ALineWithoutAnOrderTakesTheNotes) {
  tag_BDA b = Bolla(D(12, 3, 2024), "V1");
  b.SetDataOrdine(ordine.Data());
  b.SetNumeroOrdine(ordine.Numero());
  tag_DBA a = Riga(4, 4, false);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b, &a), 1);
  tag_DBA letta = a;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&letta), 1);
  EXPECT_EQ(letta.NumeroOrdine(), ordine.Numero());
  EXPECT_EQ(letta.DataOrdine(), ordine.Data());
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 4);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, ALostNoteMovementIsReportedAndMadeAgain) {
  tag_BDA b1 = Bolla(D(12, 3, 2024), "V1");
  tag_DBA a = Riga(4, 12);
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &a), 1);
  tag_MMA m = Movimento(a.NumeroMMA(), a.RigaMMA());
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(bda.DelMMA(&m, 0), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  box_.Clear();
  tag_DBA a11 = a;
  a11.SetQuantita(11);
  ASSERT_EQ(bda.UpdRigaBDA(&f1, &b1, &a, &a11), 1) << Testi();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"[Detaglio in bolla d'acquisto = 1]\n Dettaglio in magazzino non "
                                                   "cancellato!\nControllare! "});
  EXPECT_DOUBLE_EQ(Movimento(a11.NumeroMMA(), a11.RigaMMA()).Quantita(), 10);
  EXPECT_DOUBLE_EQ(Leggi(4).Qta().Carichi(), 11);
  EXPECT_DATA_SOUND();
}

TEST_F(AcquistiTest, EveryOperationIsAllOrNothing) {
  // Supplier order: lines and the document.
  const tag_DOF nuova = RigaOrdine(5, 2);
  ExpectAllOrNothing(
      [&] {
        tag_OFO t = ordine;
        tag_DOF r = nuova;
        return bda.InsRigaOFO(&f1, &t, &r);
      },
      true);
  tag_DOF r1 = LeggiOrdine(1), r1b = r1;
  r1b.SetQuantita(7);
  ExpectAllOrNothing(
      [&] {
        tag_OFO t = ordine;
        tag_DOF n = r1b;
        return bda.UpdRigaOFO(&f1, &ordine, &t, &r1, &n);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_OFO t = ordine;
        tag_DOF r = r1;
        return bda.DelRigaOFO(&f1, &t, &r);
      },
      true);
  tag_OFO altra = ordine;
  altra.SetData(D(9, 3, 2024));
  ExpectAllOrNothing(
      [&] {
        tag_OFO s = ordine, t = altra;
        return bda.MemorizzaTestataOFO(&f1, &s, &t);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_OFO t = ordine;
        return bda.CancellaOrdineOFO(&f1, &t);
      },
      true);

  // Purchase notes: a new note with an excess, then its line and the note.
  const tag_BDA b0 = Bolla(D(12, 3, 2024), "V1");
  const tag_DBA a0 = Riga(4, 12);
  ExpectAllOrNothing(
      [&] {
        tag_BDA t = b0;
        tag_DBA r = a0;
        return bda.InsRigaBDA(&f1, &t, &r);
      },
      true);
  tag_BDA b1 = b0;
  tag_DBA a = a0;
  ASSERT_EQ(bda.InsRigaBDA(&f1, &b1, &a), 1);
  tag_DBA a5 = a;
  a5.SetQuantita(5);
  ExpectAllOrNothing(
      [&] {
        tag_BDA t = b1;
        tag_DBA n = a5;
        return bda.UpdRigaBDA(&f1, &t, &a, &n);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_BDA t = b1;
        tag_DBA r = a;
        return bda.DelRigaBDA(&f1, &t, &r);
      },
      true);
  tag_BDA spostata = b1;
  spostata.SetData(D(15, 3, 2024));
  ExpectAllOrNothing(
      [&] {
        tag_BDA s = b1, t = spostata;
        return bda.MemorizzaTestataBDA(&f1, &s, &t);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        tag_BDA t = b1;
        return bda.CancellaBollaBDA(&f1, &t);
      },
      true);
  EXPECT_DATA_SOUND();
}

}  // namespace
