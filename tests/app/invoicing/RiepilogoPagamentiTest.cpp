// The payment summary of issued invoices on real files: the state filter,
// the order by zone with a zone beyond the table, no invoicing data created,
// the bar icons, the totals, "&Modifica" refreshing or dropping its row, and
// the print of 71 rows on two pages read back from the PDF.
#include <gtest/gtest.h>

#include <QApplication>

#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "ModalRunner.h"
#include "PdfCheck.h"
#include "ReportList.h"
#include "RiepiloghiFixture.h"
#include "RiepilogoPagamenti.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

using namespace riepiloghi_test;

namespace {

// Each test stores invoices and payments in the files first and then runs the summary dialog over
// a period. OnElabora is followed directly by the checks, with no wait for a worker.
class RiepilogoPagamentiTest : public RiepiloghiFixture {
 protected:
  // One row at 22%, so the total is the price times 1.22: 100 gives 122. The returned header is
  // needed later to pay or delete the invoice.
  tag_FDV Fattura(double data, int32_t cliente, double prezzo) {
    tag_FDV f = Documento(data, cliente);
    Salva(&f, Riga(1, prezzo, 22));
    return f;
  }
  // The payment is a record of its own, tied to the invoice by customer, date and number.
  // AggPagatoFDV must follow the insert, as it works on the invoice from the payments already
  // stored.
  void Paga(tag_FDV* f, double importo) {
    tag_PFV p;
    p.SetChiave(f->Cliente());
    p.SetDataFattura(f->Data());
    p.SetNumeroFattura(f->Numero());
    p.SetDataPagamento(f->Data());
    p.SetDescrizione("Bonifico Città"_cp);
    p.SetImporto(importo);
    ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
    ASSERT_EQ(fdv.AggPagatoFDV(f), 1);
  }
  void Zona(int32_t cliente, int16_t zona) {
    tag_DFC d;
    // The key is set before the read, and the record is read before the write so that only the
    // zone changes.
    d.SetNumeroAnagrafica(cliente);
    ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&d), 1);
    d.SetZona(zona);
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
  }
  static void Periodo(CRiepilogoPagamenti& d, double da, double a) {
    CZEFInput::FromItem(&d, CRiepilogoPagamenti::kDaData).SetEditDate(da);
    CZEFInput::FromItem(&d, CRiepilogoPagamenti::kAData).SetEditDate(a);
  }
  static void Stato(CRiepilogoPagamenti& d, int id) {
    // CheckDlgButton sets one button and leaves the rest of its group alone, so the other two have
    // to be cleared here.
    for (int b : {CRiepilogoPagamenti::kTutte, CRiepilogoPagamenti::kDaPagare, CRiepilogoPagamenti::kPagate})
      d.CheckDlgButton(b, b == id);
  }
  static std::vector<std::string> Colonna(CReportList* l, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < l->GetItemCount(); ++r) out.push_back(l->GetItemText(r, c));
    return out;
  }
  static double Valore(CRiepilogoPagamenti& d, int id) { return CZEFInput::FromItem(&d, id).GetEditValue(); }
  static size_t Record(int pb) {
    size_t n = 0;
    unsigned char k[KEY_BUFFER_SIZE] = {};
    unsigned char rec[4096];
    while (gBtFile.GetGreaterRec(&gPB[pb], rec, k, 0, nullptr) == 0) ++n;
    return n;
  }
};

// The icon is the number of ninths of the total that the open amount strictly exceeds. With 900 a
// ninth is 100: 800 paid leaves exactly 100 and gives 0, 799 leaves 101 and gives 1, nothing paid
// gives 8. A negative payment raises the open amount to 910 and reaches 9. A total of zero or
// less, or an overpaid invoice, gives 0.
TEST(RiepilogoPagamentiIcone, OneStepPerNinthStillToPay) {
  const struct {
    double totale, pagato;
    int icona;
  } casi[] = {{900, 0, 8},   {900, 900, 0}, {900, 1000, 0}, {900, 800, 0}, {900, 799, 1},
              {900, 450, 4}, {900, -10, 9}, {0, 0, 0},      {-50, 0, 0}};
  for (const auto& c : casi)
    EXPECT_EQ(orv::payments::IconaDaPagare(c.totale, c.pagato), c.icona) << c.totale << " " << c.pagato;
}

TEST_F(RiepilogoPagamentiTest, StateFilterZoneOrderTotalsAndNoInvoicingDataCreated) {
  tag_FDV c = Fattura(D(2, 5, 2024), kClienteSenza, 200);  // 244, 100 paid
  Paga(&c, 100);
  tag_FDV a = Fattura(D(3, 5, 2024), kClienteCF, 100);                // 122, nothing paid
  tag_FDV b = Fattura(D(4, 5, 2024), riepiloghi_test::kCliente, 50);  // 61, paid
  Paga(&b, 61);
  Fattura(D(6, 6, 2024), riepiloghi_test::kCliente, 10);  // outside the period
  tag_TabZONE zone;
  ASSERT_EQ(gCommonRecord.GetRecordZoneGeografiche(&zone), 1);
  // Index 4 is zone 5, the one given to kCliente below.
  zone.SetNome(4, "Città Nord"_cp);
  ASSERT_EQ(gCommonRecord.PutRecordZoneGeografiche(&zone), 1);
  Zona(riepiloghi_test::kCliente, 5);
  Zona(kClienteSenza, 120);  // beyond the table: no name
  // Counted after the calls to Zona, which write invoicing data themselves; from here on the
  // number must not change.
  const size_t dfc = Record(PB_DFC);

  CRiepilogoPagamenti d;
  d.show();
  Periodo(d, D(1, 5, 2024), D(31, 5, 2024));
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 3u);
  // Invoice key order.
  EXPECT_EQ(Colonna(d.Lista(), 3), (std::vector<std::string>{"Senza Codici", "Città Bianchi"_cp, "Caffè Rossi"_cp}));
  // The list shows the number in its readable form, series included, not the packed integer stored
  // in the invoice.
  EXPECT_EQ(d.Lista()->GetItemText(1, 0), "03/05/2024  " + CCommonDocumenti().GetNumSerie(a.Numero()));
  // 244 less the 100 paid, right-aligned to 15 characters.
  EXPECT_EQ(d.Lista()->GetItemText(0, 6), "         144,00");
  EXPECT_EQ(d.Lista()->GetItemText(2, 6), "               ");  // zero as blanks
  // A ninth of 244 is about 27.11: the open 144 exceeds five of them (135.56) but not six
  // (162.67).
  EXPECT_EQ(d.IconaRiga(0), 5);
  EXPECT_EQ(d.IconaRiga(1), 8);
  EXPECT_EQ(d.IconaRiga(2), 0);
  // 244 + 122 + 61 = 427, of which 100 + 61 are paid; the invoice of June stays out.
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoPagamenti::kTotaleFatture), 427);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoPagamenti::kTotalePagato), 161);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoPagamenti::kTotaleDaPagare), 266);
  EXPECT_EQ(d.Righe()[2].nomeZona, "Città Nord"_cp);
  EXPECT_EQ(d.Righe()[0].zona, 120);
  EXPECT_EQ(d.Righe()[0].nomeZona, "");
  EXPECT_TRUE(d.Righe()[2].ultima);
  EXPECT_TRUE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_EQ(Record(PB_DFC), dfc);  // a report creates no invoicing data

  // A partly paid invoice still counts as to be paid, so the one with 100 of 244 paid is listed
  // here and not under kPagate.
  Stato(d, CRiepilogoPagamenti::kDaPagare);
  d.OnElabora();
  EXPECT_EQ(Colonna(d.Lista(), 1),
            (std::vector<std::string>{win::Format("%d", kClienteSenza), win::Format("%d", kClienteCF)}));
  Stato(d, CRiepilogoPagamenti::kPagate);
  d.OnElabora();
  EXPECT_EQ(Colonna(d.Lista(), 1), (std::vector<std::string>{win::Format("%d", riepiloghi_test::kCliente)}));

  // By zone: no zone first, then zone 5, then 120.
  Stato(d, CRiepilogoPagamenti::kTutte);
  d.CheckDlgButton(CRiepilogoPagamenti::kPerZona, true);
  d.OnElabora();
  EXPECT_EQ(Colonna(d.Lista(), 3), (std::vector<std::string>{"Città Bianchi"_cp, "Caffè Rossi"_cp, "Senza Codici"}));
  // The mark belongs to the position, not to the invoice: after the new sort it is on the invoice
  // of kClienteSenza, which was first before.
  EXPECT_TRUE(d.Righe()[2].ultima);
  // The icon moves with its invoice: this is the 5 seen on row 0 in key order.
  EXPECT_EQ(d.IconaRiga(2), 5);

  // Nothing in the period: no rows, no print.
  Periodo(d, D(1, 1, 2023), D(31, 1, 2023));
  // The run must also clear the rows left by the one before.
  d.OnElabora();
  EXPECT_EQ(d.Lista()->GetItemCount(), 0);
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_DATA_SOUND();
}

TEST_F(RiepilogoPagamentiTest, ModificaRefreshesTheRowOrDropsADeletedInvoice) {
  tag_FDV a = Fattura(D(3, 5, 2024), kClienteCF, 100);                // 122
  tag_FDV b = Fattura(D(4, 5, 2024), riepiloghi_test::kCliente, 50);  // 61
  CRiepilogoPagamenti d;
  d.show();
  Periodo(d, D(1, 5, 2024), D(31, 5, 2024));
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 2u);

  // A payment entered while the invoice is open: the row and totals follow.
  d.Lista()->SetSelectedRow(0);
  win::ScopedScriptedModalRunner runner;
  // The script runs while the invoice dialog is open and writes straight to the files. As the
  // dialog then closes with IDCANCEL, the summary has to read the invoice again whatever the
  // dialog returns.
  runner.Expect([&](QDialog&) {
    Paga(&a, 22);
    return win::IDCANCEL;
  });
  d.ModificaFattura();
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].className, "CEditFatturaDiVendita");
  EXPECT_EQ(runner.runs[0].caption, "Scheda Fattura di Vendita - Modifica");
  EXPECT_DOUBLE_EQ(d.Righe()[0].pagato, 22);
  EXPECT_DOUBLE_EQ(d.Righe()[0].daPagare, 100);
  EXPECT_EQ(d.Lista()->GetItemText(0, 5), "          22,00");
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoPagamenti::kTotalePagato), 22);
  // 100 still open on the first invoice plus the untouched 61 of the second.
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoPagamenti::kTotaleDaPagare), 161);

  // The invoice deleted meanwhile: its row leaves the list and the totals.
  d.Lista()->SetSelectedRow(1);
  runner.Expect([&](QDialog&) {
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // lambda returns the dialog's result.
    EXPECT_EQ(fdv.CancellaFDV(&f1, &b), 1);
    return win::IDCANCEL;
  });
  d.ModificaFattura();
  ASSERT_EQ(d.Righe().size(), 1u);
  EXPECT_EQ(d.Lista()->GetItemCount(), 1);
  // The remaining row was not the last one before the deletion, so the mark has to be set anew.
  EXPECT_TRUE(d.Righe()[0].ultima);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoPagamenti::kTotaleFatture), 122);
  EXPECT_DATA_SOUND();
}

TEST_F(RiepilogoPagamentiTest, SeventyOneInvoicesPrintOnTwoPagesWithTheTotalsLast) {
  // Three invoices a day from 1 to 24 July, all inside the period, for two customers in turn.
  for (int i = 0; i < 71; ++i) Fattura(D(1 + i / 3, 7, 2024), i % 2 ? riepiloghi_test::kCliente : kClienteCF, 10);
  StampanteDiProva stampante;
  CRiepilogoPagamenti d;
  d.show();
  Periodo(d, D(1, 7, 2024), D(31, 7, 2024));
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 71u);
  EXPECT_EQ(d.Pagine(), 2);
  // A page takes 70 rows, so index 69 closes the first page and the 71st row alone opens the
  // second.
  EXPECT_EQ(d.Righe()[69].pagina, 1);
  EXPECT_EQ(d.Righe()[70].pagina, 2);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 2u);  // two copies
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p1.find("Riepilogo Pagamenti dal 01/07/2024 al 31/07/2024 - Stampato il"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Pagina 1 di 2"), std::string::npos);
  // Text read from the PDF is compared as UTF-8, without the _cp conversion that the list's texts
  // need.
  EXPECT_NE(p1.find("Città Bianchi"), std::string::npos);
  // The grand totals belong to the last page alone.
  EXPECT_EQ(p1.find("TOTALI GENERALI"), std::string::npos);
  EXPECT_NE(p2.find("Pagina 2 di 2"), std::string::npos) << p2;
  EXPECT_NE(p2.find("TOTALI GENERALI"), std::string::npos);
  EXPECT_NE(p2.find("866,20"), std::string::npos);  // 71 x 12,20
  EXPECT_DATA_SOUND();
}

}  // namespace
