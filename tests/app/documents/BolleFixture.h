// The company of the delivery-note tests: the stock world of the rules'
// tests, the invoicing parameters with the sales causals, a customer with
// its invoicing data, payment type and mail address, the transport causal
// 1 and a customer order of 10 and 5 pieces of two articles.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "AvvisiDocumentoUi.h"
#include "CommonBDV.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

// Seeds a small company before each test and offers builders for notes and lines and readers for
// what was stored. SetUp lets StockFixture prepare its data first, then writes parameters,
// customer, causals and articles through gCommonRecord, and ends with a two-line customer order
// inserted through bdv. That order stays in ordine, whose date and number serve Riga, LeggiOrdine
// and Evaso as the key. f1 is the one parameter record handed to the inserts and, by pointer, to
// the edits. The readers check with EXPECT, so a missing record fails the test but the helper
// still returns.
class BolleFixture : public StockFixture {
 protected:
  static constexpr int32_t kCliente = 101;
  static constexpr int32_t kArtA = 4, kArtB = 5;

  void SetUp() override {
    StockFixture::SetUp();
    // A fatal ASSERT in the base SetUp returns from that function alone, so without this check
    // seeding would go on over a half-built stock world.
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    gArrotondamentoPrezziVen = 0.0001;
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 3;
    gNazioneAzienda = "IT";
    // Read before being changed, so the parameters not set here keep their stored values when the
    // record is written back.
    ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1), 1);
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleScaricoVendita("VEN");
    f1.SetCausaleScaricoVenditaOrdine("EVA");
    f1.SetCopieBolle(1);
    ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&f1), 1);
    tag_PGM pgm;
    pgm.SetCodice("RD");
    pgm.SetDescrizione("Rimessa diretta");
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&pgm), 1);
    tag_RecAna c;
    c.SetNumero(kCliente);
    c.SetTipo(ANA_CLIENTE);
    c.SetCodice("C101");
    c.SetRagioneSociale(Cp("Caffè Rossi S.r.l."));
    c.SetIndirizzo("Via Garibaldi 12");
    c.SetCAP("47121");
    c.SetCitta(Cp("Forlì"));
    c.SetProvincia("FC");
    c.SetNazione("IT");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c), 1);
    tag_DFC fat;
    fat.SetNumeroAnagrafica(kCliente);
    fat.SetPagamento("RD");
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&fat), 1);
    tag_TabCATR catr;
    ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
    // The table counts from zero: slot 0 is transport causal 1, the number Bolla puts in the note,
    // and its "VEN" and 'S' match the entry Bolla builds.
    catr.SetDescrizione(0, "Vendita");
    catr.SetCausaleMagazzino(0, "VEN");
    catr.SetTipoRicerca(0, 0);
    catr.SetFlagFatturazione(0, 'S');
    ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
    Articolo(kArtA, "CAFFE1", "Caffè macinato");
    Articolo(kArtB, "TAZZA", "Tazzina € Città");
    ordine.SetData(D(10, 3, 2024));
    ordine.SetCliente(kCliente);
    ordine.SetPagamento("RD");
    tag_DOC r1 = RigaOrdine(kArtA, 10);
    // Both inserts receive the same header object, so the two lines join one order; the helpers
    // below later take its number from ordine.
    ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &r1), 1);
    tag_DOC r2 = RigaOrdine(kArtB, 5);
    ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &r2), 1);
    // Drops whatever seeding left in the message box script, so a test can compare box_.Texts()
    // with its own messages alone.
    box_.Clear();
  }

  // Day first, as dates are written in the tests, while SecondsFromYMD takes the year first: D(10,
  // 3, 2024) is 10 March 2024.
  static double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }
  static tag_DOC RigaOrdine(int32_t articolo, double quantita) {
    tag_DOC r;
    r.SetArticolo(articolo);
    r.SetQuantita(quantita);
    r.SetPrezzo(2.5);
    r.SetAliquotaIVA(22);
    return r;
  }
  // With conOrdine the line points at the seeded order, which must already be stored; with false
  // the order date and number stay as constructed. The price of 3 differs from the order's 2.5.
  tag_DBV Riga(int32_t articolo, double quantita, bool conOrdine = true) {
    tag_DBV r;
    r.SetArticolo(articolo);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(quantita);
    r.SetPrezzo(3);
    r.SetAliquotaIVA(22);
    r.SetCausaleMagazzino("VEN");
    if (conOrdine) {
      r.SetDataOrdine(ordine.Data());
      r.SetNumeroOrdine(ordine.Numero());
    }
    return r;
  }
  // Carries the transport causal twice, as number 1 and as a filled entry, without reading the
  // table; the note number is not set here.
  tag_BDV Bolla(double data) {
    tag_BDV b;
    b.SetData(data);
    b.SetCliente(kCliente);
    b.SetPagamento("RD");
    tag_CausaleTrasporto e;
    e.SetDescrizione("Vendita");
    e.SetCausaleMagazzino("VEN");
    e.SetFlagFatturazione('S');
    b.SetCausaleTrasporto(1);
    b.SetEntryCausaleTrasporto(e);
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
  // Gives the masked flag bit, not 0 or 1: compare it with zero, or with ORD_EVASO itself.
  int32_t Evaso() {
    tag_OCL h;
    EXPECT_EQ(gCommonRecord.GetRecordOrdineCliente(&h, ordine.Data(), ordine.Numero()), 1);
    return h.Flags() & ORD_EVASO;
  }
  tag_MMA Movimento(int32_t numero, int16_t riga) {
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    EXPECT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1) << numero << "/" << riga;
    return m;
  }
  // VAT causal "N4", exempt under exemption 3, whose name has an accent.
  void CausaleEsenteN4() {
    tag_TabESE1 ese;
    ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
    // Slot 2 is exemption 3, since the names count from zero while the causal below refers to the
    // exemption by its number.
    ese.SetNome(2, Cp("Art. 10 Città"));
    ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
    tag_CIV civ;
    civ.SetCodice("N4");
    civ.SetDescrizione("Esente art. 10");
    civ.SetEsenzione(3);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  }
  // Transport causal 50 "Acquisto": stock loaded with CAR, the note's
  // counterpart looked up among the suppliers.
  void CausaleTrasportoAcquisto() {
    tag_TabCATR catr;
    ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
    // Slot 49 holds transport causal 50. The other slots are read and written back unchanged.
    catr.SetDescrizione(49, "Acquisto");
    catr.SetCausaleMagazzino(49, "CAR");
    catr.SetTipoRicerca(49, 1);
    ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
  }
  // A note edit (sales or purchase) in mode modo on buffer, shown.
  template <class Edit, class Rec>
  std::unique_ptr<Edit> ApriBolla(int modo, Rec* buffer) {
    // The edit keeps pointers to buffer and f1, so buffer must outlive the returned edit. Mode and
    // pointers are set before show(), which returns at once and leaves the caller to drive the
    // handlers.
    auto edit = std::make_unique<Edit>();
    edit->m_nModo = modo;
    edit->m_pRecord = buffer;
    edit->m_pParametriFatturazione = &f1;
    edit->show();
    return edit;
  }
  int32_t Contatore() {
    int32_t n = 0;
    EXPECT_EQ(bdv.GetNextNumBDV(&n), 1);
    // The next number less one: if the next note would be 4, the answer is 3.
    return n - 1;
  }

  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  tag_TabF1 f1;
  tag_OCL ordine;
};
