// The realignment of the paid amounts of the sales invoices, through its
// dialog on real data files: every invoice's paid amount recomputed from
// its payments (a bank-receipt invoice counts as paid, a blank payment
// type sums its payments), the counts and the invoice in hand shown, a
// stop keeps what was done, an empty file ends at once.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "CommonDocumenti.h"
#include "BtrTesting.h"
#include "ContabilitaFixture.h"
#include "DataGlobals.h"
#include "RecordsDocumenti.h"
#include "RiallineaPagamentiFDV.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

// Runs the realignment dialog against stored sales invoices and reads them back to see which ones
// were rewritten. The helpers write invoices and payments straight to the data files, and
// TreFatture puts them together into three invoices whose stored paid amounts are all wrong. The
// tests then press the dialog's button and check its labels, the message boxes gathered in box_
// and the stored amounts. The interrupted runs rely on the invoices being taken in date order, so
// that number 1 is done first.
class RiallineaPagamentiTest : public ContabilitaFixture {
 protected:
  // pagatoVecchio is the stale amount the run has to replace. The ASSERT leaves only this helper,
  // so a failed write marks the test as failed but does not stop the caller.
  void Fattura(int32_t numero, double data, double totale, double pagatoVecchio, const char* pagamento) {
    tag_FDV f;
    f.SetData(data);
    f.SetNumero(CCommonDocumenti().CodificaNumSerie(numero, "  "));
    f.SetCliente(kCliente);
    f.SetTotale(totale);
    f.SetPagato(pagatoVecchio);
    f.SetPagamento(pagamento);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
  }
  // Customer, invoice date and coded number must equal those given to Fattura. progr tells apart
  // payments that otherwise differ only in amount, as the two of invoice 1 do.
  void Pagamento(int32_t numero, double data, double importo, int16_t progr) {
    tag_PFV p;
    p.SetChiave(kCliente);
    p.SetDataFattura(data);
    p.SetNumeroFattura(CCommonDocumenti().CodificaNumSerie(numero, "  "));
    p.SetDataPagamento(data);
    p.SetDescrizione(win::Utf8ToCp1252("Saldo Città"));
    p.SetImporto(importo);
    p.SetProgressivo(progr);
    ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
  }
  // Reads the record from the file again, so a check sees what was stored and not what the dialog
  // shows.
  static double Pagato(int32_t numero, double data) {
    tag_FDV f;
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, data, CCommonDocumenti().CodificaNumSerie(numero, "  ")), 1);
    return f.Pagato();
  }
  // Expected after a full run: invoice 1 goes from 0 to 50 + 72 = 122, invoice 2 from 0 to its
  // total of 200 without any payment record, invoice 3 from 99 down to 30. The 99 shows that the
  // old amount is replaced, not added to.
  void TreFatture() {
    tag_PGM rb;
    rb.SetCodice("RB30");
    rb.SetTipo(PGM_RICEVUTA_BANCARIA);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&rb), 1);
    Fattura(1, Data(10, 2, 2024), 122, 0, "");
    Pagamento(1, Data(10, 2, 2024), 50, 1);
    Pagamento(1, Data(10, 2, 2024), 72, 2);
    Fattura(2, Data(11, 2, 2024), 200, 0, "RB30");  // bank receipt: paid
    Fattura(3, Data(12, 2, 2024), 80, 99, "");      // blank type: its payments
    Pagamento(3, Data(12, 2, 2024), 30, 1);
  }
};

TEST_F(RiallineaPagamentiTest, EveryInvoiceGetsThePaidAmountOfItsPayments) {
  TreFatture();
  CRiallineaPagamentiFDV dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Riallineamento Pagamenti su Fatture di Vendita");
  EXPECT_EQ(dlg.Messaggio()->text(), "Verranno riallineati i dati dei pagamenti sulle fatture di vendita");
  EXPECT_EQ(dlg.Barra()->maximum(), 3);
  // The answer is queued first because click() returns only when the run is over.
  box_.Answer(win::IDOK);
  dlg.Procedi()->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  EXPECT_EQ(dlg.Letti()->text(), "3");
  EXPECT_EQ(dlg.RecordCorrente()->text(),
            QString::fromStdString(
                win::Format("12/02/2024 %ld", static_cast<long>(CCommonDocumenti().CodificaNumSerie(3, "  ")))));
  EXPECT_EQ(dlg.Barra()->value(), 3);
  EXPECT_EQ(dlg.Procedi()->text(), "Procedi");
  EXPECT_EQ(Pagato(1, Data(10, 2, 2024)), 122);
  EXPECT_EQ(Pagato(2, Data(11, 2, 2024)), 200);
  EXPECT_EQ(Pagato(3, Data(12, 2, 2024)), 30);
  EXPECT_DATA_SOUND();
}

TEST_F(RiallineaPagamentiTest, AStopKeepsTheInvoicesDoneAndAnEmptyFileEndsAtOnce) {
  {
    CRiallineaPagamentiFDV vuoto;
    vuoto.show();
    box_.Answer(win::IDOK);
    vuoto.Procedi()->click();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
    EXPECT_EQ(vuoto.Letti()->text(), "0");
  }
  TreFatture();
  // Drops the closing message of the empty run, which would otherwise fail the check below that no
  // box appeared.
  box_.Clear();
  CRiallineaPagamentiFDV dlg;
  dlg.show();
  // "Interrompi" as soon as the first invoice lets messages through.
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.Procedi()->click(); });
  // This click starts the run. The timer's click fires from inside it, once events are processed,
  // and lands on the same button, which then means stop.
  dlg.Procedi()->click();
  EXPECT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());
  EXPECT_EQ(dlg.Letti()->text(), "1");
  EXPECT_EQ(Pagato(1, Data(10, 2, 2024)), 122);
  EXPECT_EQ(Pagato(2, Data(11, 2, 2024)), 0);
  EXPECT_EQ(dlg.Procedi()->text(), "Procedi");
}

TEST_F(RiallineaPagamentiTest, AFailingRewriteEndsTheRunWithoutTheClosingMessage) {
  TreFatture();
  CRiallineaPagamentiFDV dlg;
  dlg.show();
  for (int i = 0; i < 4; ++i) box_.Answer(win::IDOK);
  // Armed after TreFatture so that its writes don't count. Rewriting invoice 1 is the first write
  // and succeeds; invoice 2 is the second and fails. It has already been counted as read, hence
  // "2" below, while its amount stays 0.
  btr::FailWriteAt(2, B_IO_ERROR);
  dlg.Procedi()->click();
  btr::CountWrites();
  for (const std::string& t : box_.Texts()) EXPECT_NE(t, "Operazione terminata con successo.");
  EXPECT_EQ(dlg.Letti()->text(), "2");
  EXPECT_EQ(Pagato(1, Data(10, 2, 2024)), 122);
  EXPECT_EQ(Pagato(2, Data(11, 2, 2024)), 0);
  EXPECT_EQ(Pagato(3, Data(12, 2, 2024)), 99);
  EXPECT_EQ(dlg.Procedi()->text(), "Procedi");
}

TEST_F(RiallineaPagamentiTest, ClosingTheDialogDuringARunStopsItAndClosesAfterTheInvoiceInHand) {
  TreFatture();
  CRiallineaPagamentiFDV dlg;
  dlg.show();
  // reject() arrives in mid-run: invoice 1 is still completed, then the dialog closes with
  // IDCANCEL and invoice 2 keeps its 0.
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.reject(); });
  dlg.Procedi()->click();
  EXPECT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), win::IDCANCEL);
  EXPECT_EQ(dlg.Letti()->text(), "1");
  EXPECT_EQ(Pagato(1, Data(10, 2, 2024)), 122);
  EXPECT_EQ(Pagato(2, Data(11, 2, 2024)), 0);
}

}  // namespace
