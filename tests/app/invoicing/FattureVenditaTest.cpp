// The sales-document list, "Ripara IVA" and the invoice prints on real
// files: every kind listed whatever the command, the kind filters and the
// e-mail filter of customers with an invoice address, the series column and
// the amount still due; the VAT repair all or nothing; the pages of an
// invoice (VAT groups with the exemption name, due dates, IBAN in groups of
// four, a second page), a credit note's title, the batch print in customer
// order without accompanying invoices, and the accompanying invoice with its
// transport data.
#include <gtest/gtest.h>

#include <QLabel>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <filesystem>

#include "CommonFDV.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "ContabilitaFixture.h"
#include "FattureVendita.h"
#include "RecordKey.h"
#include "CommonRoutines.h"
#include "MyListCtrl.h"
#include "OperazioniFattura.h"
#include "DaPagare.h"
#include "LetturaDocumenti.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "Process.h"
#include "SmtpSecret.h"
#include "StampaFatturaAccompagnatoria.h"
#include "StampaFattureDiVendita.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

using namespace contabilita_test;

namespace fatture_vendita {
namespace {

// Source literals are UTF-8 while the records hold cp1252, so accented text goes through here
// before it is stored or compared with a record's field.
std::string Cp(const char* s) { return win::Utf8ToCp1252(s); }

// Several rounds, because handling one event can post another that a single pass might leave in
// the queue.
void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Each test starts from the same archive: a second customer whose name sorts before the first, a
// bank with an IBAN, a two-instalment payment code and one named VAT exemption. Printing goes to a
// fake printer, so what reaches the paper can be read back as a PDF.
class FattureTest : public ContabilitaFixture {
 protected:
  static constexpr int32_t kBeta = 102, kBanca = 650;

  void SetUp() override {
    ContabilitaFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the records below would be written on a fixture that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spool_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(spool_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 3;
    Conto(kBeta, kMastroClienti, ANA_CLIENTE, 0, "Bar Aurora");
    tag_RecAna banca;
    banca.SetNumero(kBanca);
    banca.SetTipo(ANA_CONTO);
    banca.SetCodice("BANCA01");
    banca.SetRagioneSociale("Banca c/c");
    banca.SetIBAN("IT60X0542811101000000123456");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&banca), 1);
    // Two instalments at 30 and 60 days, each asking half the taxable amount and half the VAT. A
    // document of 200 plus 44 VAT therefore falls due as 122 and 122, which the print tests rely
    // on.
    tag_PGM p;
    p.SetCodice("BB 30/60");
    p.SetDescrizione("Bonifico 30/60");
    p.SetTipo(PGM_BONIFICO);
    p.SetGiorni(0, 30);
    p.SetGiorni(1, 60);
    p.SetPercImponibile(0, 50);
    p.SetPercImponibile(1, 50);
    p.SetPercIVA(0, 50);
    p.SetPercIVA(1, 50);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
    tag_TabESE1 ese;
    ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
    // Names are stored from index 0 while a line's exemption code counts from 1: slot 7 is the
    // name printed for a line with code 8.
    ese.SetNome(7, Cp("Art. 8 Città"));
    ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
  }
  void TearDown() override {
    // Members are destroyed in reverse order of declaration, which would remove spool_ first.
    // Resetting here lets the printer system go while its folder still exists, and before the base
    // fixture is torn down.
    printers_.reset();
    ContabilitaFixture::TearDown();
  }

  // One document line. The exemption code counts from 1, with 0 for a taxed line; the revenue
  // account comes last so that lines which don't care about it can leave it out.
  struct Riga {
    const char* descrizione;
    double quantita, prezzo, aliquota;
    int16_t esenzione;
    int32_t conto = kRicavi22;
  };
  // A stored document with its lines, totals and due dates.
  tag_FDV Documento(double data, int32_t numero, int32_t cliente, int32_t flags, std::vector<Riga> righe) {
    tag_FDV t;
    t.SetData(data);
    t.SetNumero(numero);
    t.SetCliente(cliente);
    t.SetFlags(flags);
    t.SetPagamento("BB 30/60");
    t.SetBancaEffetti(kBanca);
    double imponibile = 0, iva = 0;
    int16_t n = 0;
    // Lines are written before the header because the header's totals are summed from them.
    // Quantity 10 at 12.5 with 22% VAT adds 125 to the taxable amount and 27.50 to the VAT.
    for (const Riga& r : righe) {
      tag_DFV d;
      d.SetData(data);
      d.SetNumero(numero);
      // Line numbers start from 1, and later reads by key count on that.
      d.SetRiga(++n);
      d.SetDescrizione(Cp(r.descrizione));
      d.SetQuantita(r.quantita);
      d.SetPrezzo(r.prezzo);
      d.SetAliquotaIVA(r.aliquota);
      d.SetEsenzione(r.esenzione);
      d.SetContoVendite(r.conto);
      d.SetFlagsBolla(flags);
      const double importo = gMath.AdjustDouble(r.quantita * r.prezzo);
      d.SetImporto(importo);
      d.SetImportoScontato(importo);
      // This helper returns a value, and gtest allows its fatal ASSERT macros only in void
      // functions; failures are therefore recorded with EXPECT and the run goes on.
      EXPECT_EQ(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&d), 1);
      imponibile += importo;
      // VAT is rounded to the cent line by line and then summed. With prices whose VAT falls
      // between cents this can differ from VAT worked out on the whole rate group, so choose test
      // prices with that in mind.
      iva += gMath.ArrotondaEuro(importo * r.aliquota / 100, 0.01, 0);
    }
    t.SetImponibile(gMath.AdjustDouble(imponibile));
    t.SetIVA(gMath.AdjustDouble(iva));
    t.SetTotale(gMath.AdjustDouble(imponibile + iva));
    // The header is stored first, the due dates are generated from it, and it is then written
    // again so that the archive matches the copy passed to GeneraScadenzeCliente, which is also
    // the copy returned to the test.
    EXPECT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&t), 1);
    EXPECT_EQ(CCommonFDV().GeneraScadenzeCliente(&t), 1);
    EXPECT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&t), 1);
    return t;
  }
  // Gives the customer the invoice address on which the list's e-mail filter and the print
  // window's mail button depend. A customer without this call has none.
  void EmailFatture(int32_t cliente, const char* indirizzo) {
    tag_NPC note;
    note.SetNumeroAnagrafica(cliente);
    note.SetEmailFatture(indirizzo);
    ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note), 1);
  }
  // Takes the last job and empties the list, so a second call cannot pass by finding an earlier
  // print again. With no job it records a failure and returns an empty string instead of reading
  // past the end.
  std::string UltimoPdf() {
    EXPECT_FALSE(printers_->jobFiles.empty());
    if (printers_->jobFiles.empty()) return {};
    std::string pdf = printers_->jobFiles.back();
    printers_->jobFiles.clear();
    return pdf;
  }

  std::unique_ptr<win::FakePrinterSystem> printers_;
  QTemporaryDir spool_;
};

// ---- the list -----------------------------------------------------------------

class ListaFattureTest : public FattureTest {
 protected:
  std::vector<std::vector<std::string>> Righe(CFattureVendita& dlg) {
    // Pending events are handled first, so that a click made just before is already reflected in
    // the rows being read.
    Pump();
    std::vector<std::vector<std::string>> out;
    auto& list = dlg.m_pList->List();
    for (int r = 0; r < dlg.m_pList->GetItemCount(); ++r) {
      std::vector<std::string> row;
      // The copy starts at list column 4, so indexes in the result are shifted: [1] is column 5,
      // the number with its series, [4] the customer name, [5] the total and [6] the amount still
      // due.
      for (int c = 4; c < 13; ++c) row.push_back(dlg.m_pList->GetItemText(r, c));
      out.push_back(row);
      (void)list;
    }
    return out;
  }
};

TEST_F(ListaFattureTest, EveryKindIsListedAndTheFiltersChooseWhatShows) {
  const double d = Data(10, 3, 2024);
  tag_FDV fattura = Documento(d, 1, kCliente, 0, {{"Caffè in grani", 10, 12.5, 22, 0}});
  // Paid in full, so that this row's amount due must come out blank while the unpaid credit note
  // still shows one.
  fattura.SetPagato(fattura.Totale());
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&fattura), 1);
  // The series is encoded into the number itself, which lets credit note 1 live beside invoice 1
  // on the same date.
  Documento(d, CCommonDocumenti().CodificaNumSerie(1, "NC"), kBeta, FDV_FLAG_NOTA_ACCREDITO,
            {{"Reso", -2, 12.5, 22, 0}});
  Documento(d, 2, kBeta, FDV_FLAG_ACCOMPAGNATORIA, {{"Zucchero", 1, 3, 10, 0}});
  EmailFatture(kCliente, "amministrazione@caffe.example");

  CFattureVendita dlg;
  // The command changes only the window title: the three documents, of three different kinds, must
  // all be listed even though credit notes were asked for.
  dlg.m_nTipoDocVendita = DOCVEN_NOTA_ACCREDITO;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Note di Accredito");
  auto righe = Righe(dlg);
  ASSERT_EQ(righe.size(), 3u);
  EXPECT_EQ(righe[0][1], "1");
  EXPECT_EQ(righe[0][4], "Caffè Rossi"_cp);
  EXPECT_EQ(righe[0][6], "") << "fully paid: nothing still due";
  EXPECT_EQ(righe[1][1], "2");
  EXPECT_EQ(righe[2][1], "NC 1");
  EXPECT_EQ(righe[2][6], righe[2][5]) << "a credit note still due shows its negative total";

  // The first click turns ordinary invoices off, leaving document 2 and the credit note; the
  // second turns them back on, so that the e-mail filter is then tested by itself.
  dlg.Item<QCheckBox>(CFattureVendita::kFatNor)->click();
  righe = Righe(dlg);
  ASSERT_EQ(righe.size(), 2u);
  EXPECT_EQ(righe[0][1], "2");
  dlg.Item<QCheckBox>(CFattureVendita::kFatNor)->click();
  dlg.Item<QCheckBox>(CFattureVendita::kSoloEmail)->click();
  righe = Righe(dlg);
  ASSERT_EQ(righe.size(), 1u) << "only the customer with an invoice address, and not its accompanying invoice";
  EXPECT_EQ(righe[0][1], "1");
  // Read back from the archive, because a flag set on a row in memory could otherwise be saved
  // with the document without anything on screen showing it.
  tag_FDV inArchivio;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&inArchivio, d, 1), 1);
  EXPECT_EQ(inArchivio.Flags() & FDV_FLAG_EMAIL, 0) << "the e-mail flag lives only in the list's rows";
  dlg.reject();
}

TEST_F(ListaFattureTest, SelettivoShowsOnlyTheTypedCustomer) {
  const double d = Data(10, 3, 2024);
  Documento(d, 1, kCliente, 0, {{"Caffè", 1, 10, 22, 0}});
  Documento(d, 2, kBeta, 0, {{"Latte", 1, 2, 10, 0}});
  Documento(d, 3, kCliente, 0, {{"Tè", 1, 4, 22, 0}});
  CFattureVendita dlg;
  dlg.show();
  ASSERT_EQ(Righe(dlg).size(), 3u);
  // The customer order is chosen and the number typed before the filter is switched on, so the
  // last click finds the customer already in the field. Documents 1 and 3 remain and document 2,
  // of the other customer, goes.
  dlg.Item<QRadioButton>(CFattureVendita::kOrdineCliente)->click();
  CZEFInput::FromItem(&dlg, CFattureVendita::kClienteNumero).SetEditValueLong(kCliente);
  dlg.Item<QCheckBox>(CFattureVendita::kSelettivo)->click();
  const auto righe = Righe(dlg);
  ASSERT_EQ(righe.size(), 2u);
  EXPECT_EQ(righe[0][1], "1");
  EXPECT_EQ(righe[1][1], "3");
  dlg.reject();
}

// The invoice number under the list is written with its series, as the
// list's column writes it; typed so, in either case, "Vai" finds it.
TEST_F(ListaFattureTest, TheNumberUnderTheListShowsAndTakesItsSeries) {
  const double d = Data(10, 3, 2024);
  Documento(d, CCommonDocumenti().CodificaNumSerie(1, "PA"), kBeta, FDV_FLAG_PA, {{"Servizio", 1, 100, 22, 0}});
  Documento(d, 1, kCliente, 0, {{"Caffè", 1, 10, 22, 0}});
  Documento(d, 2, kCliente, 0, {{"Tè", 1, 4, 22, 0}});
  CFattureVendita dlg;
  dlg.show();
  auto righe = Righe(dlg);
  ASSERT_EQ(righe.size(), 3u);
  EXPECT_EQ(righe[2][1], "PA 1");
  // Rows come as 1, 2, PA 1, so row 2 is the one with a series. Selecting row 0 afterwards shows
  // that the series is cleared again for a plain number.
  dlg.m_pList->SelectRow(2);
  Pump();
  EXPECT_EQ(CZEFInput::FromItem(&dlg, CFattureVendita::kNumero).GetEditText(), "PA 1");
  dlg.m_pList->SelectRow(0);
  Pump();
  EXPECT_EQ(CZEFInput::FromItem(&dlg, CFattureVendita::kNumero).GetEditText(), "1");
  // Typed in lower case and without the space. The current row is row 0 at this point, so the
  // search has to move it, and it must land on PA 1 and not on invoice 1, which has the same
  // digits.
  CZEFInput::FromItem(&dlg, CFattureVendita::kNumero).SetEditText("pa1", 8);
  dlg.Item<QPushButton>(CFattureVendita::kVai)->click();
  Pump();
  // Checked first because a negative row would make the text lookup below meaningless.
  ASSERT_GE(dlg.m_pList->GetCurRow(), 0);
  EXPECT_EQ(dlg.m_pList->GetItemText(dlg.m_pList->GetCurRow(), 5), "PA 1");
  dlg.reject();
  EXPECT_DATA_SOUND();
}

// ---- Ripara IVA -------------------------------------------------------------

TEST_F(ListaFattureTest, RiparaIVAIsOfferedOnlyToItsCompanyAndRewritesAllLinesOrNone) {
  // The offer depends on the company name in the parameters: it is refused with the fixture's own
  // name and granted once the name below is stored.
  EXPECT_FALSE(CFattureVendita::RiparaIVAOfferta());
  tag_TabD1 d1;
  ASSERT_EQ(gCommonRecord.GetParametriAzienda(&d1), 1);
  d1.SetRagioneSociale("Corvalto S.r.l.");
  ASSERT_EQ(gCommonRecord.SetParametriAzienda(&d1), 1);
  EXPECT_TRUE(CFattureVendita::RiparaIVAOfferta());

  const double d = Data(10, 3, 2024);
  // Accounts 7104 and 7105 are the ones the repair rewrites. Three lines over two documents use
  // them, while the coffee line posts to the default account and must stay as it is.
  Documento(d, 1, kCliente, 0,
            {{"Servizio A", 1, 100, 22, 0, 7104}, {"Servizio B", 1, 50, 22, 0, 7105}, {"Caffè", 1, 10, 22, 0}});
  Documento(d, 2, kBeta, 0, {{"Servizio A", 1, 30, 22, 0, 7104}});
  DestinoAvvisi avvisi;
  // The failing runs come before the good one and work on the same data. The 3 matches the lines
  // to be rewritten; the plain run after them must still find everything to do and succeed without
  // a warning.
  OgniScritturaFallita([&] { return orv::invoicing::RiparaIVA(avvisi); }, 3);
  ASSERT_EQ(orv::invoicing::RiparaIVA(avvisi), 1);
  EXPECT_TRUE(avvisi.Avvisi().empty());
  // Expected result by line: account 7104 gives VAT code 70 with exemption 12, account 7105 gives
  // 63 with exemption 5, and the untouched line keeps an empty code and no exemption.
  struct Atteso {
    int32_t numero;
    int16_t riga;
    const char* causale;
    int16_t esenzione;
  } attesi[] = {{1, 1, "70", 12}, {1, 2, "63", 5}, {1, 3, "", 0}, {2, 1, "70", 12}};
  for (const Atteso& a : attesi) {
    tag_DFV r;
    r.SetData(d);
    r.SetNumero(a.numero);
    r.SetRiga(a.riga);
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&r), 1);
    EXPECT_EQ(r.CausaleIVA(), a.causale);
    EXPECT_EQ(r.Esenzione(), a.esenzione);
    // Checks the rest of the 12-byte field after the text, so that no leftover bytes are stored:
    // 10 bytes after "70", all 12 where the code is empty.
    EXPECT_TRUE(IsNullField(r.CausaleIVAPtr() + std::strlen(a.causale), 12 - static_cast<int>(std::strlen(a.causale))));
  }
}

// ---- prints -------------------------------------------------------------------

// A layout that cannot be read (a folder in its place) is said once and
// nothing reaches the printer, for each kind of sales document: the print
// buttons stay off and a print asked all the same starts no job.
TEST_F(FattureTest, ALayoutThatCannotBeReadStopsThePrintBeforeThePrinter) {
  struct Caso {
    const char* layout;
    int32_t flags;
  } casi[] = {{"FatVen", 0},
              {"NotAcc", FDV_FLAG_NOTA_ACCREDITO},
              {"BuoCon", FDV_FLAG_BUONO},
              {"FatAcc", FDV_FLAG_ACCOMPAGNATORIA}};
  EmailFatture(kCliente, "cliente@example.com");  // the mail button stays off too
  int32_t numero = 20;
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.layout);
    // The number grows at each turn, 21 to 24, so the four documents share date and customer
    // without sharing a key.
    const tag_FDV t = Documento(Data(15, 3, 2024), ++numero, kCliente, c.flags, {{"Caffè in grani", 1, 10, 22, 0}});
    // A folder with the layout's exact name makes the path exist yet impossible to read as a file,
    // which is a different case from a layout that is simply absent.
    const std::filesystem::path lay = std::filesystem::path(gDirEsercizio) / (std::string(c.layout) + ".Lay");
    std::filesystem::create_directory(lay);
    box_.Clear();
    std::unique_ptr<CZEFPrnPreViewDlg> dlg;
    // Accompanying invoices have a print window of their own; the other three kinds share one,
    // which picks its layout from the header's flags.
    if (c.flags & FDV_FLAG_ACCOMPAGNATORIA) {
      auto a = std::make_unique<CStampaFatturaAccompagnatoria>();
      a->m_Testata = t;
      dlg = std::move(a);
    } else {
      auto f = std::make_unique<CStampaFattureDiVendita>();
      f->m_Testata = t;
      dlg = std::move(f);
    }
    dlg->show();
    EXPECT_EQ(box_.Texts(),
              std::vector<std::string>{"Il modulo di stampa \"" + std::string(c.layout) + "\"\n" + lay.string() +
                                       "\nnon è un file che si possa leggere.\nStampa non possibile."});
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, 57610})
      EXPECT_FALSE(dlg->GetDlgItem(id)->isEnabled()) << id;
    ASSERT_NE(dlg->PercheNonStampa(), nullptr);
    EXPECT_EQ(dlg->PercheNonStampa()->text().toStdString(),
              "Stampa non possibile: il modulo \"" + std::string(c.layout) + "\" non si è potuto leggere.");
    // Called directly because the disabled buttons can no longer be clicked. The refusal has to
    // hold inside the print itself, and without a second message box.
    dlg->OnDirectPrint();
    EXPECT_TRUE(printers_->jobFiles.empty()) << "nothing reached the printer";
    EXPECT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
    dlg->reject();
    // The folder is removed before the next turn, so each case fails on its own layout and not on
    // one left from an earlier case.
    std::filesystem::remove_all(lay);
  }
  box_.Clear();
}

TEST_F(FattureTest, InvoicePrintCarriesVatGroupsExemptionDueDatesAndIbanOnItsLastPage) {
  std::vector<Riga> righe = {{"Caffè in grani qualità extra", 10, 12.5, 22, 0},
                             {"Zucchero di canna", 4, 2.5, 10, 0},
                             {"Servizio esente", 1, 50, 0, 8}};
  // Thirty more lines bring the count to 33 and force a second page. Taxable is 125 + 10 + 50 + 30
  // = 215 and VAT 27.50 + 1 + 6.60 = 35.10, so the document comes to 250.10.
  for (int i = 0; i < 30; ++i) righe.push_back({"Tazzina", 1, 1, 22, 0});
  const tag_FDV t = Documento(Data(15, 3, 2024), 12, kCliente, 0, righe);

  CStampaFattureDiVendita dlg;
  dlg.m_Testata = t;
  dlg.show();
  // The title has no spaces and is also the stem of the PDF name: the mail test expects
  // Fattura_12.pdf as its attachment.
  EXPECT_EQ(dlg.windowTitle(), "Fattura_12");
  ASSERT_EQ(dlg.PagineDisponibili(), 2) << "33 lines over 30 rows a page";
  EXPECT_FALSE(dlg.GetDlgItem(CStampaFattureDiVendita::kEMail)->isEnabled()) << "no invoice address";
  const tag_PagFDV& ultima = dlg.Pagine()[1];
  EXPECT_EQ(ultima.bUltima, 1);
  EXPECT_EQ(dlg.Pagine()[0].bUltima, 0);
  // The payment code has two instalments, so the first two slots are filled and the third must be
  // zero. Together they ask 250.10, 125.05 each.
  EXPECT_EQ(ultima.dScadenze[0], CCommonFDV::DataScadenza(t.Data(), 30, 0, 0));
  EXPECT_NE(ultima.dScadenze[1], 0);
  EXPECT_EQ(ultima.dScadenze[2], 0);
  EXPECT_NEAR(ultima.dImpScadenze[0] + ultima.dImpScadenze[1], t.Imponibile() + t.IVA(), 0.001);

  dlg.OnDirectPrint();
  const std::string pdf = UltimoPdf();
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p1.find("Caffè Rossi"), std::string::npos);
  EXPECT_NE(p1.find("Caffè in grani qualità extra"), std::string::npos);
  EXPECT_EQ(p1.find("Art. 8 Città"), std::string::npos) << "the VAT summary is on the last page only";
  EXPECT_NE(p2.find("Art. 8 Città"), std::string::npos);
  // The 27 characters of the IBAN are split from the left, which leaves a last group of three.
  EXPECT_NE(p2.find("IT60 X054 2811 1010 0000 0123 456"), std::string::npos);
  EXPECT_NE(p2.find(gUtil.Format10D(ultima.dScadenze[1])), std::string::npos);
  // Closing the window is what reports the outcome: after a first print on paper the result is
  // IDOK, so that the caller knows the record has changed.
  dlg.OnCancel();
  EXPECT_EQ(dlg.result(), win::IDOK) << "printed on paper, never printed before";
  tag_FDV letto;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letto, t.Data(), t.Numero()), 1);
  // A print sets the print date alone; the mail date has to stay zero.
  EXPECT_EQ(letto.DataStampa(), gUtil.DatNow());
  EXPECT_EQ(letto.DataEmail(), 0);
}

// Each due date collects its fee: the printed due dates ask what the bank
// collects and add up to the printed total, which keeps the fees.
TEST_F(FattureTest, ThePrintedDueDatesAndTotalKeepTheCollectionFees) {
  tag_FDV t = Documento(Data(15, 3, 2024), 13, kCliente, 0, {{"Caffè in grani", 1, 200, 22, 0}});
  std::vector<tag_SCL> scadenze;
  // This function returns 0 on success, unlike the record calls around it, which return 1.
  ASSERT_EQ(LeggiScadenzeFattura(t.Data(), t.Numero(), &scadenze), 0);
  ASSERT_EQ(scadenze.size(), 2u);
  // Each instalment gets its own fee of 2, and also carries the 4 of the whole invoice. What the
  // bank collects is then 122 + 2 = 124 for each.
  for (tag_SCL& s : scadenze) {
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetSpeseIncasso(2);
    s.SetSpeseIncassoFattura(4);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  }
  // The header is read again before it is changed, so that the update starts from what is stored
  // now and not from the copy made before the due dates were edited. The new total is 244 + 4 =
  // 248.
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&t, t.Data(), t.Numero()), 1);
  t.SetSpeseIncasso(4);
  t.SetTotale(248);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&t), 1);

  CStampaFattureDiVendita dlg;
  dlg.m_Testata = t;
  dlg.show();
  const tag_PagFDV& ultima = dlg.Pagine().back();
  for (size_t i = 0; i < scadenze.size(); ++i)
    EXPECT_DOUBLE_EQ(ultima.dImpScadenze[i], orv::scadenze::DaPagareScadenza(scadenze[i])) << i;
  EXPECT_DOUBLE_EQ(ultima.dImpScadenze[0] + ultima.dImpScadenze[1], orv::scadenze::DaPagareFattura(t));
  dlg.OnDirectPrint();
  const std::string testo = pdfcheck::Text(UltimoPdf());
  EXPECT_NE(testo.find("124,00"), std::string::npos) << testo;
  EXPECT_NE(testo.find("248,00"), std::string::npos) << "TOTALE DOCUMENTO with the fees";
  // 122,00 is half the invoice without fees and matches no other amount here, so finding it would
  // mean that a due date had lost its fee.
  EXPECT_EQ(testo.find("122,00"), std::string::npos) << "no due date without its fee";
  dlg.OnCancel();
}

// The collection fee is excluded from the VAT base: the printed summary
// shows it as its own exempt-column row by name, out of the taxable, and
// every printed column and total adds up to the document total.
TEST_F(FattureTest, ThePrintedSummaryShowsTheCollectionFeeAndAddsUpToTheTotal) {
  // Worked through: 1500 + 417 = 1917 taxable, 330 + 91.74 = 421.74 VAT, and two fees of 4 bring
  // the total to 2338.74 + 8 = 2346.74.
  tag_FDV t = Documento(Data(15, 3, 2024), 14, kCliente, 0,
                        {{"Caffè in grani", 10, 150, 22, 0}, {"Tazzine Città", 3, 139, 22, 0}});
  ASSERT_DOUBLE_EQ(t.Imponibile(), 1917.00);
  ASSERT_DOUBLE_EQ(t.IVA(), 421.74);
  std::vector<tag_SCL> scadenze;
  ASSERT_EQ(LeggiScadenzeFattura(t.Data(), t.Numero(), &scadenze), 0);
  for (tag_SCL& s : scadenze) {
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetSpeseIncasso(4);
    s.SetSpeseIncassoFattura(8);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  }
  t.SetSpeseIncasso(8);
  t.SetTotale(2346.74);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&t), 1);

  CStampaFattureDiVendita dlg;
  dlg.m_Testata = t;
  dlg.show();
  dlg.OnDirectPrint();
  const std::string pdf = UltimoPdf();
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  const std::string testo = pdfcheck::Text(pdf, 1);
  EXPECT_NE(testo.find("Escluse art. 15"), std::string::npos) << testo;
  const std::vector<pdfcheck::Word> parole = pdfcheck::Words(pdf, 1);
  // The totals block, then the summary's columns and the due dates.
  auto somma = [&](double x1, double y1, double x2, double y2) { return pdfcheck::SumAmounts(parole, x1, y1, x2, y2); };
  // The four totals are stacked in one column of the page and each rectangle covers one of them.
  // The bounds are page positions taken from the layout, so moving these boxes in the layout means
  // changing the numbers here and in the next test.
  const double imponibile = somma(1300, 2220, 2000, 2290), iva = somma(1300, 2290, 2000, 2360),
               esente = somma(1300, 2360, 2000, 2430), totale = somma(1300, 2430, 2000, 2530);
  EXPECT_DOUBLE_EQ(imponibile, 1917.00) << testo;
  EXPECT_DOUBLE_EQ(iva, 421.74);
  EXPECT_DOUBLE_EQ(esente, 8.00);
  EXPECT_DOUBLE_EQ(totale, 2346.74);
  EXPECT_DOUBLE_EQ(gMath.AdjustDouble(imponibile + iva + esente), totale);
  // The same page is read a second way: the summary's taxable, VAT and exempt columns, then the
  // due-date block below them. Each sum must equal the matching total, so a row left out or
  // printed twice shows up.
  EXPECT_DOUBLE_EQ(somma(100, 2250, 350, 2480), imponibile) << "the fee is no taxable";
  EXPECT_DOUBLE_EQ(somma(450, 2250, 700, 2480), iva);
  EXPECT_DOUBLE_EQ(somma(700, 2250, 950, 2480), esente);
  EXPECT_DOUBLE_EQ(somma(100, 2520, 1250, 2740), totale) << "the due dates ask the total";
  dlg.OnCancel();
}

// The printed summary counts taxable, VAT, exempt and excluded amounts once
// each, and every printed column adds up to its printed total, whatever the
// number of exempt natures: the layout's five exempt rows keep the
// collection fee's own row and sum the natures left over in one named row.
TEST_F(FattureTest, EveryPrintedSummaryColumnAddsUpToItsTotal) {
  tag_TabESE1 ese;
  ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
  // Six names for codes 1 to 6, one more than the exempt rows on the layout, so that the overflow
  // row can be reached.
  for (int k = 1; k <= 6; ++k) ese.SetNome(k - 1, Cp(FormatStr("Esente %d Città", k).c_str()));
  ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
  struct Caso {
    int esenti;
    double spese;
    int32_t flagsCliente;
  } casi[] = {{0, 0, 0},
              {1, 4, 0},
              {2, 4, 0},
              {4, 4, 0},
              {5, 4, 0},
              {6, 4, 0},
              {5, 0, 0},
              {6, 0, 0},
              {3, 4, ANA_SPLIT_PAYMENT},
              {5, 4, ANA_CLIENTE_PA}};
  int32_t numero = 20;
  for (const Caso& c : casi) {
    SCOPED_TRACE(FormatStr("%d esenti, spese %.2f, flags %d", c.esenti, c.spese, c.flagsCliente));
    // A customer of its own for each kind: the checker reads its flags.
    int32_t cliente = kCliente;
    if (c.flagsCliente != 0) {
      cliente = 200 + c.flagsCliente;
      tag_RecAna a;
      // The customer is created only if missing, so two cases with the same flags could share one
      // record.
      if (!gCommonRecord.CheckRecordAnagrafica(&a, 0, cliente)) {
        Conto(cliente, kMastroClienti, ANA_CLIENTE, 0,
              c.flagsCliente & ANA_CLIENTE_PA ? "Comune di Città" : "Ente Più");
        ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, cliente), 1);
        a.SetFlags(c.flagsCliente);
        ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&a), 1);
      }
    }
    const bool pa = c.flagsCliente & ANA_CLIENTE_PA;
    // These two lines are the same in every case, which is why taxable is always 150 and VAT
    // always 22 + 5 = 27 in the checks below.
    std::vector<Riga> righe = {{"Caffè in grani", 1, 100, 22, 0}, {"Zucchero", 1, 50, 10, 0}};
    double esente = 0;
    for (int k = 1; k <= c.esenti; ++k) {
      // Every nature has a different amount, 10, 20, 30 and so on, so a nature that is dropped or
      // counted twice changes the sum and cannot be hidden by another.
      righe.push_back({"Servizio esente", 1, 10.0 * k, 0, static_cast<int16_t>(k)});
      esente += 10.0 * k;
    }
    ++numero;
    // A public-administration customer gets the PA series in the number as well as the PA flag, as
    // in the list test.
    tag_FDV t = Documento(Data(15, 3, 2024), pa ? CCommonDocumenti().CodificaNumSerie(numero, "PA") : numero, cliente,
                          pa ? FDV_FLAG_PA : 0, righe);
    if (c.spese != 0) {
      std::vector<tag_SCL> scadenze;
      ASSERT_EQ(LeggiScadenzeFattura(t.Data(), t.Numero(), &scadenze), 0);
      for (tag_SCL& s : scadenze) {
        ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
        // The fee is shared evenly over the instalments, 2 each for a fee of 4, while every
        // instalment also records the whole fee of the invoice.
        s.SetSpeseIncasso(c.spese / static_cast<double>(scadenze.size()));
        s.SetSpeseIncassoFattura(c.spese);
        ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
      }
      ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&t, t.Data(), t.Numero()), 1);
      t.SetSpeseIncasso(c.spese);
      t.SetTotale(gMath.AdjustDouble(t.Totale() + c.spese));
      ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&t), 1);
    }

    CStampaFattureDiVendita dlg;
    dlg.m_Testata = t;
    dlg.show();
    dlg.OnDirectPrint();
    const std::string pdf = UltimoPdf();
    ASSERT_EQ(pdfcheck::Pages(pdf), 1);
    const std::string testo = pdfcheck::Text(pdf, 1);
    const std::vector<pdfcheck::Word> parole = pdfcheck::Words(pdf, 1);
    auto somma = [&](double x1, double y1, double x2, double y2) {
      return pdfcheck::SumAmounts(parole, x1, y1, x2, y2);
    };
    const double imponibile = somma(1300, 2220, 2000, 2290), iva = somma(1300, 2290, 2000, 2360),
                 esenti = somma(1300, 2360, 2000, 2430), totale = somma(1300, 2430, 2000, 2530);
    EXPECT_DOUBLE_EQ(imponibile, 150.00) << testo;
    EXPECT_DOUBLE_EQ(iva, 27.00) << testo;
    // With three natures and a fee of 4 this is 10 + 20 + 30 + 4 = 64, and the document total is
    // 150 + 27 + 64 = 241.
    EXPECT_DOUBLE_EQ(esenti, gMath.AdjustDouble(esente + c.spese)) << testo;
    EXPECT_DOUBLE_EQ(totale, t.Totale()) << testo;
    EXPECT_DOUBLE_EQ(gMath.AdjustDouble(imponibile + iva + esenti), totale);
    EXPECT_DOUBLE_EQ(somma(100, 2250, 350, 2480), imponibile) << testo;
    EXPECT_DOUBLE_EQ(somma(450, 2250, 700, 2480), iva) << testo;
    EXPECT_DOUBLE_EQ(somma(700, 2250, 950, 2480), esenti) << testo;
    // Compared with the amount due and not with the printed total, because under split payment the
    // customer does not pay the VAT to the seller and the two can differ.
    EXPECT_DOUBLE_EQ(somma(100, 2520, 1250, 2740), orv::scadenze::DaPagareFattura(t)) << testo;
    EXPECT_EQ(testo.find("Escluse art. 15") != std::string::npos, c.spese != 0) << testo;
    // The fee counts as one exempt row. The collecting row must appear from six rows on and be
    // absent at five, where each nature still has a row of its own.
    const int righeEsenti = c.esenti + (c.spese != 0 ? 1 : 0);
    EXPECT_EQ(testo.find("Altre esenzioni") != std::string::npos, righeEsenti > 5) << testo;
    dlg.OnCancel();
  }
  EXPECT_DATA_SOUND();
}

TEST_F(FattureTest, PreviewStampsNothingAndACreditNoteTakesItsLayoutAndNegativeTitle) {
  // A credit note is stored with a negative quantity: -2 at 12.5 gives -25 taxable, -5.50 VAT and
  // a total of -30.50.
  const tag_FDV t = Documento(Data(15, 3, 2024), CCommonDocumenti().CodificaNumSerie(3, "NC"), kCliente,
                              FDV_FLAG_NOTA_ACCREDITO, {{"Reso caffè", -2, 12.5, 22, 0}});
  CStampaFattureDiVendita dlg;
  dlg.m_Testata = t;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Nota_di_Accredito_NC_3");
  ASSERT_EQ(dlg.PagineDisponibili(), 1);
  dlg.OnDirectPrint();
  const std::string testo = pdfcheck::Text(UltimoPdf());
  EXPECT_NE(testo.find("NOTA DI ACCREDITO"), std::string::npos);
  dlg.OnCancel();
  tag_FDV letto;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letto, t.Data(), t.Numero()), 1);
  EXPECT_EQ(letto.DataStampa(), gUtil.DatNow());
}

TEST_F(FattureTest, BatchPrintSortsByCustomerNameAndLeavesAccompanyingInvoicesOut) {
  const double d = Data(15, 3, 2024);
  Documento(d, 1, kCliente, 0, {{"Caffè", 1, 10, 22, 0}});  // Caffè Rossi
  Documento(d, 2, kBeta, 0, {{"Latte", 1, 2, 10, 0}});      // Bar Aurora
  Documento(d, 3, kCliente, FDV_FLAG_ACCOMPAGNATORIA, {{"Tè", 1, 4, 22, 0}});
  Documento(d, 4, kBeta, FDV_FLAG_BUONO, {{"Cacao", 1, 5, 22, 0}});
  CStampaFattureDiVendita dlg;
  dlg.m_bBatch = 1;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Stampa Fatture di Vendita");
  EXPECT_TRUE(dlg.IsDlgButtonChecked(CStampaFattureDiVendita::kAlfabetico));
  // In a batch run there is nothing to print until OnElabora has built the pages, so the print
  // button starts disabled.
  EXPECT_FALSE(dlg.GetDlgItem(ID_FILE_PRINT_DIRECT)->isEnabled());
  dlg.OnElabora();
  ASSERT_EQ(dlg.PagineDisponibili(), 3);
  std::vector<int32_t> numeri;
  for (const auto& p : dlg.Pagine()) numeri.push_back(p.Testata.Numero());
  // Sorted by customer name and then by number: 2 and 4 for Bar Aurora, then 1 for Caffè Rossi.
  // Document 3 is an accompanying invoice and is missing; the voucher, document 4, is kept.
  EXPECT_EQ(numeri, (std::vector<int32_t>{2, 4, 1}));
  EXPECT_TRUE(dlg.GetDlgItem(ID_FILE_PRINT_DIRECT)->isEnabled());

  // The highest number stored is 4, so starting from 5 selects nothing. The pages of the previous
  // run must be dropped and the print button disabled again.
  CZEFInput::FromItem(&dlg, CStampaFattureDiVendita::kDaNumero).SetEditValueLong(5);
  dlg.OnElabora();
  EXPECT_EQ(dlg.PagineDisponibili(), 0);
  EXPECT_FALSE(dlg.GetDlgItem(ID_FILE_PRINT_DIRECT)->isEnabled()) << "nothing selected";
  EXPECT_EQ(dlg.GetDlgItemText(CStampaFattureDiVendita::kElabora), "&Elabora");
  dlg.reject();
}

TEST_F(FattureTest, AccompanyingInvoiceTakesTheTransportDataAndSavesThemWhenPrinted) {
  tag_FDV t = Documento(Data(15, 3, 2024), 5, kCliente, FDV_FLAG_ACCOMPAGNATORIA, {{"Caffè", 3, 10, 22, 0}});
  // Stands for the record held by the window that opened the print. The dialog works on its own
  // m_Testata and hands the transport data back through the pointer, so this object must outlive
  // the dialog.
  tag_FDV chiamante = t;
  CStampaFatturaAccompagnatoria dlg;
  dlg.m_Testata = t;
  dlg.m_pRecordChiamante = &chiamante;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Fattura_5");
  ASSERT_EQ(dlg.Pagine().size(), 1u);
  CZEFInput::FromItem(&dlg, CStampaFatturaAccompagnatoria::kColli).SetEditValueLong(4);
  // The fraction is cut and not rounded, as 12.9 is expected to become 12.
  CZEFInput::FromItem(&dlg, CStampaFatturaAccompagnatoria::kPesoLordo).SetEditValue(12.9);
  CZEFInput::FromItem(&dlg, CStampaFatturaAccompagnatoria::kAspetto).SetEditText("Sacchi di juta", 20);
  // With the sender in charge of transport there is no carrier: its fields are disabled and the
  // page must hold an empty carrier.
  dlg.Item<QComboBox>(CStampaFatturaAccompagnatoria::kTrasporto)->setCurrentIndex(1);  // Mittente
  EXPECT_FALSE(dlg.GetDlgItem(CStampaFatturaAccompagnatoria::kVettore1[0])->isEnabled());
  // Read straight after the edits, with no button pressed in between: the page has to follow the
  // fields as they change.
  const tag_DatiTrasporto pagina = dlg.Pagine()[0].Testata.Trasporto();
  EXPECT_EQ(pagina.Colli(), 4);
  EXPECT_EQ(pagina.PesoLordo(), 12) << "weights are whole units";
  EXPECT_EQ(pagina.TrasportoACura(), "Mittente");
  EXPECT_EQ(pagina.Vettore1(0), "");

  // A preview is opened and closed first, to show that the print which follows still works and
  // still carries the typed data.
  dlg.OnDialogPrintPreview();
  dlg.EndPreviewMode();
  dlg.OnDirectPrint();
  const std::string testo = pdfcheck::Text(UltimoPdf());
  EXPECT_NE(testo.find("Sacchi di juta"), std::string::npos);
  EXPECT_NE(testo.find("Idem"), std::string::npos) << "no branch";
  dlg.OnCancel();
  EXPECT_EQ(dlg.result(), win::IDOK);
  EXPECT_EQ(chiamante.Trasporto().Colli(), 4);
  EXPECT_EQ(chiamante.Trasporto().Aspetto(), "Sacchi di juta");
}

// A line another workstation adds while the print window is open is on
// the paper: an invoice, an accompanying invoice and a batch run are
// printed as stored at that moment, the window's transport data kept.
TEST_F(FattureTest, ALineAddedWhileThePrintWindowIsOpenIsPrinted) {
  for (int caso : {0, 1, 2}) {
    // Case 0 is a plain invoice, case 1 an accompanying invoice and case 2 a batch run. Each uses
    // its own number, since the documents of earlier turns stay in the archive.
    SCOPED_TRACE(caso);
    const int32_t flags = caso == 1 ? FDV_FLAG_ACCOMPAGNATORIA : 0;
    const int32_t numero = 20 + caso;
    const tag_FDV t = Documento(Data(15, 3, 2024), numero, kCliente, flags, {{"Caffè", 3, 10, 22, 0}});
    // Plays the other workstation. It works on a copy of the header, so the one given to the print
    // window stays as it was when the window opened, and it adds the line through InserisciRiga so
    // that the stored totals are brought up to date too.
    const auto aggiungi = [&] {
      tag_FDV altro = t;
      tag_DFV riga;
      riga.SetDescrizione(Cp("Zucchero di Città"));
      riga.SetQuantita(1);
      riga.SetPrezzo(7);
      riga.SetImporto(7);
      riga.SetAliquotaIVA(22);
      riga.SetContoVendite(kRicavi22);
      tag_TabF1 f1;
      DestinoAvvisi avvisi;
      ASSERT_EQ(orv::invoicing::InserisciRiga(&f1, &altro, &riga, avvisi), 1);
    };
    std::string testo;
    if (flags) {
      tag_FDV chiamante = t;
      CStampaFatturaAccompagnatoria dlg;
      dlg.m_Testata = t;
      dlg.m_pRecordChiamante = &chiamante;
      dlg.show();
      // Typed before the other workstation adds its line: reading the document again at print time
      // must bring in the new line without losing this text.
      CZEFInput::FromItem(&dlg, CStampaFatturaAccompagnatoria::kAspetto).SetEditText("Sacchi di juta", 20);
      aggiungi();
      dlg.OnDirectPrint();
      testo = pdfcheck::Text(UltimoPdf());
      EXPECT_NE(testo.find("Sacchi di juta"), std::string::npos) << testo;
      dlg.reject();
    } else if (caso == 0) {
      CStampaFattureDiVendita dlg;
      dlg.m_Testata = t;
      dlg.show();
      aggiungi();
      dlg.OnDirectPrint();
      testo = pdfcheck::Text(UltimoPdf());
      dlg.reject();
    } else {
      CStampaFattureDiVendita dlg;
      dlg.m_bBatch = 1;
      dlg.show();
      // Both ends of the range are set to this document, because the invoice of case 0 is still in
      // the archive and would otherwise add a page of its own.
      CZEFInput::FromItem(&dlg, CStampaFattureDiVendita::kDaNumero).SetEditValueLong(numero);
      CZEFInput::FromItem(&dlg, CStampaFattureDiVendita::kANumero).SetEditValueLong(numero);
      dlg.OnElabora();
      ASSERT_EQ(dlg.PagineDisponibili(), 1);
      aggiungi();
      dlg.OnDirectPrint();
      testo = pdfcheck::Text(UltimoPdf());
      dlg.reject();
    }
    EXPECT_NE(testo.find("Zucchero di Città"), std::string::npos) << testo;
    // 30 plus 22% is 36.60 and the new line adds 7 plus 1.54, giving 45.14. Finding the line alone
    // would not prove that the totals were read again as well.
    EXPECT_NE(testo.find("45,14"), std::string::npos) << "the total with the new line: " << testo;
  }
}

}  // namespace
}  // namespace fatture_vendita
using fatture_vendita::FattureTest;
using fatture_vendita::ListaFattureTest;

// ---- mail -------------------------------------------------------------------

namespace fatture_vendita {
namespace {

// The local SMTP server of the print tests (python3 and aiosmtpd).
class ServerSmtp {
 public:
  ServerSmtp(const QString& dir, const QString& user, const QString& password) {
    // Credentials travel in the child's environment, which has to be set before start() because a
    // running process no longer picks it up.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SMTP_TEST_USER", user);
    env.insert("SMTP_TEST_PASSWORD", password);
    process_.setProcessEnvironment(env);
    process_.start("/usr/bin/python3", {SMTP_TEST_SERVER, dir});
    if (!process_.waitForStarted(5000)) return;
    while (process_.state() == QProcess::Running && !process_.canReadLine()) process_.waitForReadyRead(200);
    // The wait above ends when a line is ready or the process has died. In the second case the
    // line is empty and the conversion gives 0.
    port = QString::fromUtf8(process_.readLine()).trimmed().toInt();
  }
  ~ServerSmtp() {
    // Closing its input asks the server to end. If it has not done so within five seconds it is
    // killed, and the last wait collects it so that no running process is left when process_ is
    // destroyed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
  }
  int port = 0;

 private:
  QProcess process_;
};

// Looks for the interpreter, then its module, then curl, stopping at the first one missing, so
// that a machine without them skips the mail test instead of failing it.
bool CiSonoServerECurl() {
  return QFile::exists("/usr/bin/python3") && QProcess::execute("/usr/bin/python3", {"-c", "import aiosmtpd"}) == 0 &&
         !win::FindProgram("curl").empty();
}

// A file that cannot be opened reads as empty, so a message that never arrived makes the searches
// in the test fail in the ordinary way.
std::string LeggiFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST_F(FattureTest, MailSendsThePdfAndStampsTheMailDateOnlyWhenSent) {
  if (!CiSonoServerECurl()) GTEST_SKIP() << "python3-aiosmtpd or curl missing";
  QTemporaryDir cartelle;
  // The password store is moved into the temporary folder, so the test neither reads nor changes
  // the one of the user running it.
  SetSecretStoreFolder(cartelle.filePath("segreti").toStdString());
  // An accented folder, held by the record in cp1252.
  const QString server = cartelle.filePath("server"), pdf = cartelle.filePath(QString::fromUtf8("Fatture Però"));
  QDir().mkpath(server);
  QDir().mkpath(pdf);
  ServerSmtp smtp(server, "ditta", "Pw-7k2!q");
  ASSERT_GT(smtp.port, 0);
  tag_TabSMTP s;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPFat(&s), 1);
  s.SetServer("127.0.0.1");
  s.SetPorta(static_cast<int16_t>(smtp.port));
  s.SetSicurezza(0);
  s.SetUtente("ditta");
  s.SetIndirizzoMittente("fatture@ditta.example");
  // The placeholders are filled from the document: (#doc) becomes "Fattura 12", (#dt) the date and
  // (#nr) the number. In the body there is no space before (#nr), yet the expected text has one.
  s.SetOggetto("(#doc) del (#dt)");
  s.SetTesto(0, Cp("In allegato la (#doc), numero(#nr). Cordialità"));
  s.SetCartellaPDF(win::QStringToCp1252(pdf));
  ASSERT_EQ(gCommonRecord.PutRecordSMTPFat(&s), 1);
  EmailFatture(kCliente, "amministrazione@caffe.example");
  const tag_FDV t = Documento(Data(15, 3, 2024), 12, kCliente, 0, {{"Caffè", 1, 10, 22, 0}});

  // The wrong password comes first on purpose. Both turns use the same document, so the mail date
  // must still be zero after the failure, and only the second turn may set it.
  for (const char* password : {"sbagliata", "Pw-7k2!q"}) {
    SCOPED_TRACE(password);
    // Stored before the dialog is built, so that the window and the sending both work with this
    // turn's password.
    ASSERT_EQ(StoreSmtpPassword("SMFT", password), 1);
    CStampaFattureDiVendita dlg;
    dlg.m_Testata = t;
    dlg.show();
    ASSERT_TRUE(dlg.GetDlgItem(CStampaFattureDiVendita::kEMail)->isEnabled());
    EXPECT_EQ(dlg.m_PrmMail.strTo, "amministrazione@caffe.example");
    EXPECT_EQ(dlg.m_PrmMail.strSubject, "Fattura 12 del 15/03/2024");
    EXPECT_EQ(dlg.m_PrmMail.strBody1, "In allegato la Fattura 12, numero 12. Cordialità"_cp);
    // The record holds the folder in cp1252 but the attachment path is expected in UTF-8, so the
    // accented folder shows whether the conversion back has been done.
    EXPECT_EQ(dlg.m_PrmMail.strAttachment, (pdf + "/Fattura_12.pdf").toStdString());
    // The answer is queued before sending, because the message box opens inside OnEMail and would
    // have nothing to reply to it afterwards.
    box_.Answer(win::IDOK);
    dlg.OnEMail();
    dlg.OnCancel();
    // Even a successful mail leaves the result at IDCANCEL: only a print on paper turns it into
    // IDOK.
    EXPECT_EQ(dlg.result(), win::IDCANCEL) << "a mail run alone";
    tag_FDV letto;
    ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letto, t.Data(), t.Numero()), 1);
    const bool inviata = std::string(password) != "sbagliata";
    EXPECT_EQ(letto.DataEmail(), inviata ? gUtil.DatNow() : 0) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(letto.DataStampa(), 0) << "a mail is not a print";
    if (inviata) {
      // The server's files are read only in the turn that succeeds. The message must carry the
      // attachment's name and the envelope the customer's address.
      const std::string eml = LeggiFile(server + "/message.eml");
      EXPECT_NE(eml.find("Fattura_12.pdf"), std::string::npos);
      EXPECT_NE(LeggiFile(server + "/envelope.txt").find("amministrazione@caffe.example"), std::string::npos);
    }
    // Clears the boxes of this turn, so that the texts printed if the next one fails are its own.
    box_.Clear();
  }
}

}  // namespace
}  // namespace fatture_vendita
