// Due dates of invoices and the paid amount: the date rules, the split into
// instalments written to the due-date files, the rebuild that touches only
// the invoice's own customer, and the paid amount of each payment kind.
#include <gtest/gtest.h>

#include "CommonFDV.h"
#include "ContabilitaFixture.h"
#include "DaPagare.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

using namespace contabilita_test;

namespace scadenze {
namespace {
using contabilita_test::kCliente;

double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }

TEST(ScadenzeRegoleTest, DueDatesOfCustomersAndSuppliers) {
  struct Case {
    double data;
    int giorni, fineMese, fornitore;
    double attesa;
  } cases[] = {
      {D(15, 1, 2024), 30, 1, 0, D(29, 2, 2024)},  // leap year
      {D(15, 1, 2023), 30, 1, 0, D(28, 2, 2023)},  {D(15, 1, 2024), 60, 1, 0, D(31, 3, 2024)},
      {D(31, 1, 2024), 30, 1, 0, D(29, 2, 2024)},   // a multiple of 30 counts months
      {D(20, 12, 2024), 45, 1, 0, D(28, 2, 2025)},  // 3 February, then its month's end
      {D(20, 12, 2024), 45, 1, 1, D(31, 1, 2025)},  // supplier: month 12 + 1
      {D(20, 11, 2024), 90, 1, 1, D(28, 2, 2025)}, {D(20, 12, 2024), 0, 0, 0, D(20, 12, 2024)},
      {D(20, 12, 2024), 30, 0, 0, D(19, 1, 2025)}, {D(10, 2, 2024), 0, 1, 0, D(29, 2, 2024)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gUtil.Format10D(c.data) + " +" + std::to_string(c.giorni) + (c.fornitore ? " F" : " C"));
    EXPECT_EQ(gUtil.Format10D(CCommonFDV::DataScadenza(c.data, c.giorni, c.fineMese, c.fornitore)),
              gUtil.Format10D(c.attesa));
  }
}

TEST(ScadenzeRegoleTest, PaidAmountOfEachPaymentKind) {
  struct Case {
    int tipo;
    double totale;
    std::vector<double> pagamenti;
    double pagato;
  } cases[] = {
      {PGM_BONIFICO, 100, {60, 40}, 100},
      {PGM_BONIFICO, 100, {60, -20, 40}, 80},  // a refund counted once, whatever the order
      {PGM_BONIFICO, 100, {-20, 60, 40}, 80},
      {PGM_RIMESSA_DIRETTA, 100, {}, 0},
      {PGM_RICEVUTA_BANCARIA, 122, {}, 122},  // a bank receipt is paid until taken back
      {PGM_RICEVUTA_BANCARIA, 122, {-122}, 0},
      {PGM_RICEVUTA_BANCARIA, 122, {-122, 122}, 122},
      {PGM_RICEVUTA_BANCARIA, 122, {-61}, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pagamenti));
    EXPECT_DOUBLE_EQ(CCommonFDV::CalcPagato(c.tipo, c.totale, c.pagamenti.data(), c.pagamenti.size()), c.pagato);
  }
}

TEST(ScadenzeRegoleTest, WhatAnInvoiceAndADueDateAskTheDebtor) {
  // 200,00 + 44,00 VAT + 2,00 fee: the body of a split payment pays 202,00.
  struct Case {
    int32_t flagsFattura, flagsCliente;
    double atteso;
  } cases[] = {
      {0, 0, 246},
      {FDV_PA, 0, 202},
      {0, ANA_SPLIT_PAYMENT, 202},
      {0, ANA_CLIENTE_PA, 202},
      {FDV_ACCOMPAGNATORIA, 0, 246},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flagsFattura) + "/" + std::to_string(c.flagsCliente));
    tag_FDV f;
    f.SetImponibile(200);
    f.SetIVA(44);
    f.SetSpeseIncasso(2);
    f.SetTotale(246);
    f.SetFlags(c.flagsFattura);
    EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareFattura(f, c.flagsCliente), c.atteso);
  }
  tag_SCL s;
  s.SetImponibile(100.10);
  s.SetIVA(0.20);
  s.SetSpeseIncasso(1.00);
  EXPECT_EQ(orv::scadenze::DaPagareScadenza(s), 101.30);  // no floating noise

  // A purchase: the self-assessed VAT of a reverse-charge or intra-EU
  // element is not paid to the supplier; an ordinary one's is.
  std::vector<tag_TipIVA_T> riepilogo(3);
  riepilogo[0].SetImponibile(500);
  riepilogo[0].SetImportoIVA(110);
  riepilogo[0].SetReverseCharge(1);
  riepilogo[1].SetImponibile(300);
  riepilogo[1].SetImportoIVA(66);
  riepilogo[1].SetIntracomunitari(1);
  riepilogo[2].SetImponibile(100);
  riepilogo[2].SetImportoIVA(22);
  EXPECT_DOUBLE_EQ(orv::scadenze::IvaAutoliquidata(riepilogo), 176);
  EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareAcquisto(1098, riepilogo), 922);
}

class ScadenzeTest : public ContabilitaFixture {
 protected:
  CCommonFDV fdv;

  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    Pagamento("RB 30/60 FM", PGM_RICEVUTA_BANCARIA, {30, 60}, {50, 50}, {50, 50}, 1);
    Pagamento("BB 30/40 FM", PGM_BONIFICO, {30, 40}, {50, 50}, {50, 50}, 1);
    tag_TabSRIB srib;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
    srib.SetImportoDa(0, 0);
    srib.SetImportoA(0, 1000);
    srib.SetSpese(0, 2.50);
    uint32_t len = tag_TabSRIB::kSize;
    ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
  }

  void Pagamento(const char* codice, int16_t tipo, std::initializer_list<int> giorni,
                 std::initializer_list<int> percImp, std::initializer_list<int> percIva, int32_t flags) {
    tag_PGM p;
    p.SetCodice(codice);
    p.SetTipo(tipo);
    int i = 0;
    for (int g : giorni) p.SetGiorni(i++, static_cast<int16_t>(g));
    i = 0;
    for (int v : percImp) p.SetPercImponibile(i++, static_cast<int16_t>(v));
    i = 0;
    for (int v : percIva) p.SetPercIVA(i++, static_cast<int16_t>(v));
    p.SetFlags(flags);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  }

  tag_FDV Fattura(int32_t numero, int32_t cliente, const char* pagamento) {
    tag_FDV f;
    f.SetData(D(15, 1, 2024));
    f.SetNumero(numero);
    f.SetCliente(cliente);
    f.SetImponibile(100.01);
    f.SetIVA(22);
    f.SetPagamento(pagamento);
    f.SetFlagsAnaFat(1);
    // The invoice's total holds its collection fees, as the invoice edit
    // adds them before the due dates are made.
    f.SetSpeseIncasso(fdv.CalcSpeseIncasso(100.01, 22, nullptr, pagamento, 1, nullptr));
    f.SetTotale(gMath.AdjustDouble(122.01 + f.SpeseIncasso()));
    f.SetBanca(7);
    EXPECT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
    return f;
  }

  // Due dates of one customer or supplier and document, in key order.
  static std::vector<tag_SCL> Scadenze(int pb, const tag_FDV& f) {
    std::vector<tag_SCL> out;
    tag_SCL s;
    orv::RecordKey k;
    k.F64(f.Data()).I32(f.Numero()).I32(f.Cliente()).F64(0).I16(0);
    int st = gBtFile.GetGreaterEqualRec(&gPB[pb], &s, k.b, 3, "", BtSilenzio::Tace);
    while (st == 0 && s.DataFattura() == f.Data() && s.NumeroFattura() == f.Numero() && s.Cliente() == f.Cliente()) {
      out.push_back(s);
      st = gBtFile.GetGreaterRec(&gPB[pb], &s, k.b, 3, "", BtSilenzio::Tace);
    }
    return out;
  }

  void Paga(const tag_FDV& f, int16_t prog, double importo) {
    tag_PFV p;
    p.SetDataFattura(f.Data());
    p.SetNumeroFattura(f.Numero());
    p.SetDataPagamento(f.Data() + prog * 86400.0);
    p.SetProgressivo(prog);
    p.SetDescrizione(win::Utf8ToCp1252("Pagamento Caffè"));
    p.SetImporto(importo);
    ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
  }
};

TEST_F(ScadenzeTest, BankReceiptInstalmentsAtMonthEndCarryTheChargesAndAddUp) {
  tag_FDV f = Fattura(1, kCliente, "RB 30/60 FM");
  ASSERT_EQ(fdv.GeneraScadenzeCliente(&f), 1);
  EXPECT_DOUBLE_EQ(f.SpeseIncasso(), 5.00);
  EXPECT_DOUBLE_EQ(f.Totale(), 127.01);  // the customer total already holds them
  auto s = Scadenze(PB_SCL, f);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(gUtil.Format10D(s[0].DataScadenza()), gUtil.Format10D(D(29, 2, 2024)));
  EXPECT_EQ(gUtil.Format10D(s[1].DataScadenza()), gUtil.Format10D(D(31, 3, 2024)));
  EXPECT_DOUBLE_EQ(s[0].Imponibile() + s[1].Imponibile(), 100.01);
  EXPECT_DOUBLE_EQ(s[0].IVA() + s[1].IVA(), 22);
  EXPECT_EQ(s[0].TipoPagamento(), PGM_RICEVUTA_BANCARIA);
  EXPECT_EQ(s[1].Banca(), 7);
  EXPECT_DOUBLE_EQ(s[1].SpeseIncassoFattura(), 5.00);
  // Each due date collects its instalment's fee: together taxable, VAT
  // and fees, the total the invoice's totals give.
  EXPECT_DOUBLE_EQ(s[0].SpeseIncasso(), 2.50);
  EXPECT_DOUBLE_EQ(s[1].SpeseIncasso(), 2.50);
  EXPECT_NEAR(
      s[0].Imponibile() + s[0].IVA() + s[0].SpeseIncasso() + s[1].Imponibile() + s[1].IVA() + s[1].SpeseIncasso(),
      100.01 + 22 + 5, 1e-9);

  // The supplier twin adds no fee of the firm's table: the supplier's
  // invoice holds what it charges, and its due dates ask just that.
  tag_FDV acq = f;
  acq.SetCliente(kFornitore);
  acq.SetSpeseIncasso(0);
  acq.SetTotale(122.01);
  ASSERT_EQ(fdv.GeneraScadenzeFornitore(&acq), 1);
  EXPECT_DOUBLE_EQ(acq.Totale(), 122.01);
  EXPECT_DOUBLE_EQ(acq.SpeseIncasso(), 0);
  const auto sfo = Scadenze(PB_SFO, acq);
  ASSERT_EQ(sfo.size(), 2u);
  EXPECT_NEAR(orv::scadenze::DaPagareScadenza(sfo[0]) + orv::scadenze::DaPagareScadenza(sfo[1]), 122.01, 1e-9);
  for (const tag_SCL& x : sfo) {
    EXPECT_EQ(x.SpeseIncasso(), 0);
    EXPECT_DOUBLE_EQ(x.TotaleFattura(), 122.01);
  }
  // Without a payment type a supplier document gets no due dates; a
  // customer invoice fails.
  tag_FDV senza = acq;
  senza.SetNumero(2);
  senza.SetPagamento("");
  EXPECT_EQ(fdv.GeneraScadenzeFornitore(&senza), 1);
  EXPECT_EQ(fdv.GeneraScadenzeCliente(&senza), 0);
  EXPECT_TRUE(Scadenze(PB_SFO, senza).empty());
  // No purchase movement stands behind the twin's due dates here.
  ASSERT_EQ(fdv.DelScadenzeFornitore(&acq), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(ScadenzeTest, SplitPaymentDueDatesHoldNoVATAndTheirFees) {
  // 200,00 + 44,00 VAT of a split-payment customer, bank receipts with a
  // fee of 2,50 each: the bank is asked 100,00 + 2,50 twice.
  tag_RecAna c = Leggi(kCliente);
  c.SetFlags(ANA_SPLIT_PAYMENT);
  ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&c), 1);
  tag_FDV f = Fattura(8, kCliente, "RB 30/60 FM");
  f.SetImponibile(200);
  f.SetIVA(44);
  f.SetSpeseIncasso(5);
  f.SetTotale(249);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&f), 1);
  EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareFattura(f), 205);
  ASSERT_EQ(fdv.GeneraScadenzeCliente(&f), 1);
  EXPECT_DOUBLE_EQ(f.SpeseIncasso(), 5);
  auto s = Scadenze(PB_SCL, f);
  ASSERT_EQ(s.size(), 2u);
  for (const tag_SCL& x : s) {
    EXPECT_DOUBLE_EQ(x.Imponibile(), 100);
    EXPECT_DOUBLE_EQ(x.IVA(), 0);
    EXPECT_DOUBLE_EQ(x.SpeseIncasso(), 2.5);
    EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareScadenza(x), 102.5);
    EXPECT_DOUBLE_EQ(x.IVAFattura(), 0);
    EXPECT_DOUBLE_EQ(x.TotaleFattura(), 205);
  }
  // A bank receipt is paid with what the invoice asks; taken back whole,
  // nothing is paid.
  ASSERT_EQ(fdv.AggPagatoFDV(&f), 1);
  EXPECT_DOUBLE_EQ(f.Pagato(), 205);
  Paga(f, 1, -102.5);
  ASSERT_EQ(fdv.AggPagatoFDV(&f), 1);
  EXPECT_DOUBLE_EQ(f.Pagato(), 102.5);

  // The same invoice marked for a public administration, its customer
  // plain: the same due dates.
  c.SetFlags(0);
  ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&c), 1);
  f.SetFlags(FDV_PA);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&f), 1);
  ASSERT_EQ(fdv.DelScadenzeCliente(&f), 1);
  ASSERT_EQ(fdv.GeneraScadenzeCliente(&f), 1);
  s = Scadenze(PB_SCL, f);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareScadenza(s[0]) + orv::scadenze::DaPagareScadenza(s[1]), 205);
  EXPECT_DATA_SOUND();
}

TEST_F(ScadenzeTest, InstalmentsOfOneDayMakeOneRecordAndTheRebuildKeepsOtherNames) {
  // 30 and 40 days end of month from 15 January both fall on 29 February.
  tag_FDV f = Fattura(3, kCliente, "BB 30/40 FM");
  ASSERT_EQ(fdv.GeneraScadenzeCliente(&f), 1);
  auto s = Scadenze(PB_SCL, f);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_DOUBLE_EQ(s[0].Imponibile(), 100.01);
  EXPECT_DOUBLE_EQ(s[0].IVA(), 22);
  EXPECT_DOUBLE_EQ(f.SpeseIncasso(), 0);

  // A supplier document of the same date and number belongs to someone else.
  tag_FDV altro = f;
  altro.SetCliente(kFornitore);
  ASSERT_EQ(fdv.GeneraScadenzeFornitore(&altro), 1);
  tag_FDV altroCliente = f;
  altroCliente.SetCliente(kCliente + 1000);
  ASSERT_EQ(fdv.GeneraScadenzeCliente(&altroCliente), 1);
  ASSERT_EQ(fdv.DelScadenzeCliente(&f), 1);
  EXPECT_TRUE(Scadenze(PB_SCL, f).empty());
  EXPECT_EQ(Scadenze(PB_SCL, altroCliente).size(), 1u);
  ASSERT_EQ(fdv.DelScadenzeFornitore(&f), 1);  // not the supplier's
  EXPECT_EQ(Scadenze(PB_SFO, altro).size(), 1u);
  ASSERT_EQ(fdv.DelScadenzeFornitore(&altro), 1);
  EXPECT_TRUE(Scadenze(PB_SFO, altro).empty());
}

TEST_F(ScadenzeTest, RebuildOfDueDatesIsAllOrNothing) {
  tag_FDV f = Fattura(4, kCliente, "RB 30/60 FM");
  ASSERT_EQ(fdv.GeneraScadenzeCliente(&f), 1);
  f.SetImponibile(200);
  f.SetIVA(44);
  OgniScritturaFallita(
      [&] {
        tag_FDV copia = f;
        CTransazione tran;
        if (!tran.Inizia()) return 0;
        const int ok = fdv.DelScadenzeCliente(&copia) && fdv.GeneraScadenzeCliente(&copia);
        return tran.Chiudi(ok) ? 1 : 0;
      },
      4);
  EXPECT_DATA_SOUND();
}

TEST_F(ScadenzeTest, PaidAmountIsStoredAndCopied) {
  tag_FDV rb = Fattura(5, kCliente, "RB 30/60 FM");
  ASSERT_EQ(fdv.AggPagatoFDV(&rb), 1);
  EXPECT_DOUBLE_EQ(rb.Pagato(), 127.01);  // the total, its fees included
  Paga(rb, 1, -127.01);
  ASSERT_EQ(fdv.AggPagatoFDV(&rb), 1);
  EXPECT_DOUBLE_EQ(rb.Pagato(), 0);

  tag_FDV bb = Fattura(6, kCliente, "BB 30/40 FM");
  Paga(bb, 1, 60);
  Paga(bb, 2, -10);
  Paga(bb, 3, 40);
  Paga(rb, 2, 999);  // another invoice's payment
  ASSERT_EQ(fdv.AggPagatoFDV(&bb), 1);
  EXPECT_DOUBLE_EQ(bb.Pagato(), 90);
  tag_FDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letta, bb.Data(), bb.Numero()), 1);
  EXPECT_DOUBLE_EQ(letta.Pagato(), 90);

  // With bank receipts not counted as paid: the plain sum.
  gParametriFatturazione.SetRiBaNonPagate(1);
  tag_FDV rb2 = Fattura(7, kCliente, "RB 30/60 FM");
  ASSERT_EQ(fdv.AggPagatoFDV(&rb2), 1);
  EXPECT_DOUBLE_EQ(rb2.Pagato(), 0);
  gParametriFatturazione.SetRiBaNonPagate(0);

  tag_FDV manca;
  manca.SetData(D(1, 1, 2024));
  manca.SetNumero(99);
  EXPECT_EQ(fdv.AggPagatoFDV(&manca), 0);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace scadenze
using scadenze::ScadenzeTest;
