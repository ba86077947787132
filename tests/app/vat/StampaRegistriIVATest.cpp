// The VAT register print dialog on real files: the period checks, the
// lists, the update of the period collected (not the one in the field),
// the warning on unknown percentages, and the pages read back from PDF
// with their numbering, carried totals and summary page.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include "BilanciContabili.h"
#include "ContabilitaFixture.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "SpesometroQuadri.h"
#include "StampaRegistriIVA.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace stampa_registri_iva {
namespace {

// Posts real invoices through the accounting layer, collects them in the register dialog and
// compares what the lists, the message box, the stored progressive records and the printed PDF say
// about the same amounts. A test posts its invoices first, then sets the register type, shows the
// dialog, writes a period and runs the collection; update and print work on what that run left in
// the dialog. Printing needs this fake printer alive, whose spool directory receives one PDF for
// each job. Amounts are chosen so that a wrong split yields a different, recognisable number.
struct StampanteDiProva {
  QTemporaryDir spool;
  // The spool directory is declared before the printer system because members are built in that
  // order and this initialiser already needs its path. On destruction the order is reversed, so
  // the directory outlives the printers that write into it.
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteDiProva() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

class StampaRegistriIVATest : public ContabilitaFixture {
 protected:
  // Posts one invoice with a single line, the same way for sales and purchases: the type picks the
  // account, the customer or supplier and the register. A failed ASSERT in here returns from this
  // helper only, so the calling test carries on with its next statement.
  void Fattura(int16_t tipo, double data, double imp, double iva, double aliquota, double indetraibile = 0) {
    tag_MovCon t = Modello(tipo, data);
    // The VAT code is "22" whatever rate is passed, so a caller that wants another code has to
    // build its line by hand, as the test of the out of scope entry does.
    tag_CPar l = Linea(tipo == MCO_FATTURA_EMESSA ? kRicavi22 : kCosti, "22", aliquota, imp, iva);
    l.SetIndetraibile(indetraibile);
    CCParArray linee = {l, tag_CPar()};
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(tipo == MCO_FATTURA_EMESSA ? kCliente : kFornitore);
    // The customer or supplier is set in the totals before this call, which then works out the
    // summary and the totals from the lines. The row generation below takes both, so it has to
    // come after.
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    // The register must match the invoice type: a received invoice goes to the purchases, which is
    // what keeps it out of the sales register in the paging test.
    ASSERT_EQ(cc.PutMovimentoContabile(righe, tipo == MCO_FATTURA_EMESSA ? RegistroIva::Vendite : RegistroIva::Acquisti,
                                       RiferimentiIva::NuoviSilenzio, Transazione::Propria, NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }
  // An issued invoice at 22 % with its collection fee.
  void FatturaConSpese(double data, double imp, double iva, double spese) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
    CCParArray linee = {Linea(kRicavi22, "22", 22, imp, iva), tag_CPar()};
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    // The fee is added after the summary has been worked out from the goods line, and it changes
    // lines, summary and totals together. With 1917, 421.74 and a fee of 8 the invoice comes to
    // 2346.74, while the taxable stays 1917.
    cc.AggiungiSpeseIncasso(spese, kRicavi10, "1", linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1);
  }
  // Writes the field and nothing else: the lists keep the period collected before until OnElabora
  // runs again. The first test relies on this gap between field and collected data.
  static void Periodo(CStampaRegistriIVA& d, int p) {
    CZEFInput::FromItem(&d, CStampaRegistriIVA::kPeriodo).SetEditValueLong(p);
  }
  // Shows the sales register of period p, collected.
  static void Vendite(CStampaRegistriIVA& d, int p) {
    // The register type is set before the dialog is shown, the order every test here keeps.
    d.m_nTipoRegistro = REGIVA_VENDITE;
    d.show();
    Periodo(d, p);
    d.OnElabora();
  }
  // The control is dereferenced directly, so the id must belong to a control of the dialog.
  static bool Abilitato(CStampaRegistriIVA& d, int id) { return d.GetDlgItem(id)->isEnabled(); }
  // Counts the stored progressive records by walking the file's index from its start to the first
  // read that does not return 0. Tests use it to prove that a refused or failed update left
  // nothing behind.
  static int RecordProgressivi() {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    // The search is for keys greater than this one, so a leading -1 lets the first read land on a
    // record whose leading number is 0. Starting from 0 with the rest of the key zeroed could step
    // over a record with exactly that key.
    const int16_t k = -1;
    std::memcpy(key, &k, 2);
    tag_PIV p;
    int n = 0;
    while (gBtFile.GetGreaterRec(&gPB[PB_PIV], &p, key, 0, nullptr, BtSilenzio::Tace) == 0) ++n;
    return n;
  }
};

// March holds 1000 + 220 and April 500 + 110, so each later figure tells which month it came from.
// The steps build on one another: a refused period, a good run, an update after the field was
// changed, a failed write, a good write and the whole year.
TEST_F(StampaRegistriIVATest, PeriodChecksListsAndTheUpdateOfThePeriodCollected) {
  Fattura(MCO_FATTURA_EMESSA, Data(10, 3, 2024), 1000, 220, 22);
  Fattura(MCO_FATTURA_EMESSA, Data(10, 4, 2024), 500, 110, 22);
  CStampaRegistriIVA d;
  d.m_nTipoRegistro = REGIVA_VENDITE;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Stampa registro IVA Vendite");
  // 14 is the first value above the range; 13 is accepted and means the whole year. The refusal
  // must also leave the update disabled, since nothing was collected.
  Periodo(d, 14);
  d.OnElabora();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Indicare un valore tra 1 e 13"});
  EXPECT_FALSE(Abilitato(d, CStampaRegistriIVA::kAggiorna));
  box_.Clear();

  Periodo(d, 3);
  d.OnElabora();
  ASSERT_EQ(d.Lista()->GetItemCount(), 1);
  // The list holds Windows-1252 bytes, where the accented letter is one byte, so the UTF-8 literal
  // has to be converted before the comparison.
  EXPECT_EQ(d.Lista()->GetItemText(0, 3), win::Utf8ToCp1252("Caffè Rossi"));
  // Amounts are padded on the left to 15 characters, and the blanks are part of the expected text:
  // 1000 + 220 gives seven blanks and "1.220,00".
  EXPECT_EQ(d.Lista()->GetItemText(0, 7), "       1.220,00");
  EXPECT_EQ(d.ListaRiepilogo()->GetItemText(0, 4), "         220,00");
  EXPECT_TRUE(Abilitato(d, CStampaRegistriIVA::kAggiorna));
  EXPECT_TRUE(Abilitato(d, ID_FILE_PRINT));

  // Another period in the field: March may not be stored, as April or
  // at all, until it is collected again.
  Periodo(d, 4);
  // The field now says 4 while the lists still hold March. The update must neither ask for
  // confirmation nor write, so the message box stays empty and the record count stays 0.
  d.OnAggiorna();
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_FALSE(Abilitato(d, CStampaRegistriIVA::kAggiorna));
  EXPECT_EQ(RecordProgressivi(), 0);

  Periodo(d, 3);
  d.OnElabora();
  // A write that fails: after the record layer's report the dialog says
  // that nothing was stored.
  box_.Answer(win::IDYES);
  // Makes the first write of the update fail, so the question has been answered with yes and the
  // failure comes while storing.
  btr::FailWriteAt(1, B_IO_ERROR);
  d.OnAggiorna();
  btr::CountWrites();
  // The record layer's own report may come between the question and the closing message, so only
  // the first and the last text are fixed. At least two are needed, or both checks would look at
  // the same message.
  ASSERT_GE(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts().front(), "Confermi l'aggiornamento dei progressivi IVA ?");
  EXPECT_EQ(box_.Texts().back(), "Aggiornamento dei progressivi IVA annullato:\nnon è stato memorizzato nulla.");
  // The type also carries the button bits; the mask leaves the icon alone for the comparison.
  EXPECT_EQ(box_.shown.back().type & win::MB_ICONMASK, win::MB_ICONERROR);
  EXPECT_EQ(RecordProgressivi(), 0);
  box_.Clear();
  box_.Answer(win::IDYES);
  // Two answers are queued because a good update shows two boxes: the question, then the notice
  // that it is done.
  box_.Answer(win::IDOK);
  d.OnAggiorna();
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi l'aggiornamento dei progressivi IVA ?",
                                                    "Progressivi IVA aggiornati."}));
  // The second argument counts the periods from zero: 2 is March with its 220, 3 is April, whose
  // 110 was never stored because April was never collected.
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(0, 2), 220.0);
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(0, 3), 0.0);
  box_.Clear();

  // The year is listed but never stored.
  Periodo(d, 13);
  // Period 13 gathers both months, hence two rows. The refusal that follows is the only message,
  // so the confirmation question is not asked first.
  d.OnElabora();
  EXPECT_EQ(d.Lista()->GetItemCount(), 2);
  d.OnAggiorna();
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Non è possibile aggiornare l'elaborazione di un riepilogo annuale."});
  EXPECT_DATA_SOUND();
}

// While the collection runs the button stops it and the period is
// read-only; a stopped run enables nothing, a complete one without rows
// may update but not print.
TEST_F(StampaRegistriIVATest, RunningStoppedAndEmptyRuns) {
  for (int i = 0; i < 3; ++i) Fattura(MCO_FATTURA_EMESSA, Data(5 + i, 3, 2024), 100, 22, 22);
  CStampaRegistriIVA d;
  // A complete run comes first, so that print is known to be enabled. The disabled buttons seen
  // later are then the effect of the second run and not the state the dialog opened in.
  Vendite(d, 3);
  ASSERT_TRUE(Abilitato(d, ID_FILE_PRINT));
  std::string durante;
  // Each flag starts at the opposite of what is expected, and the text above starts empty, so the
  // checks fail if the timer callback never runs.
  bool solaLettura = false, aggiorna = true, stampa = true;
  // Queued before the collection starts, the callback can run only when the collection lets the
  // event loop work. That makes it a view from inside the run, at the moment a user could press
  // the button.
  QTimer::singleShot(0, &d, [&] {
    durante = d.GetDlgItemText(CStampaRegistriIVA::kElabora);
    solaLettura = CZEFInput::FromItem(&d, CStampaRegistriIVA::kPeriodo).Control()->NoEdit();
    aggiorna = Abilitato(d, CStampaRegistriIVA::kAggiorna);
    stampa = Abilitato(d, ID_FILE_PRINT);
    // The same handler starts and stops: called while a collection is running, it ends that run
    // instead of starting a second one. The outer OnElabora then returns to the test.
    d.OnElabora();  // "&Interrompi"
  });
  d.OnElabora();
  EXPECT_EQ(durante, "&Interrompi");
  EXPECT_TRUE(solaLettura);
  EXPECT_FALSE(aggiorna);
  EXPECT_FALSE(stampa);
  EXPECT_FALSE(d.InElaborazione());
  EXPECT_FALSE(d.Completa());
  // Where the stop takes effect among the three rows is not fixed, so 0, 1 or 2 rows all pass. The
  // summary must be empty, as it would otherwise total an incomplete register.
  EXPECT_LT(d.Lista()->GetItemCount(), 3);
  EXPECT_EQ(d.ListaRiepilogo()->GetItemCount(), 0);
  EXPECT_EQ(d.GetDlgItemText(CStampaRegistriIVA::kElabora), "&Elabora");
  EXPECT_FALSE(CZEFInput::FromItem(&d, CStampaRegistriIVA::kPeriodo).Control()->NoEdit());
  // The rows of the earlier complete run no longer count: a stopped run takes away the print and
  // the update it had enabled.
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
  EXPECT_FALSE(Abilitato(d, CStampaRegistriIVA::kAggiorna));

  Periodo(d, 4);
  d.OnElabora();
  // April has no invoices, which is a complete result and not a stopped one. Its zero totals may
  // be stored, but there is no page to print.
  EXPECT_TRUE(d.Completa());
  EXPECT_EQ(d.Lista()->GetItemCount(), 0);
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT_PREVIEW));
  EXPECT_TRUE(Abilitato(d, CStampaRegistriIVA::kAggiorna));
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
}

TEST_F(StampaRegistriIVATest, AnUnknownPercentageIsShownAndTheUpdateRefused) {
  // The last argument makes 40 % of the VAT non-deductible, a percentage the register does not
  // know. The collection warns about it and the update refuses.
  Fattura(MCO_FATTURA_RICEVUTA, Data(10, 3, 2024), 100, 22, 22, 40);
  CStampaRegistriIVA d;
  d.m_nTipoRegistro = REGIVA_ACQUISTI;
  d.show();
  Periodo(d, 3);
  d.OnElabora();
  ASSERT_EQ(box_.shown.size(), 1u);
  // Copied before the box is cleared, to compare it with the message of the update.
  const std::string avviso = box_.Texts()[0];
  EXPECT_NE(avviso.find("Mov. 1/1 - 10/03/2024 - 40.00%"), std::string::npos) << avviso;
  box_.Clear();
  d.OnAggiorna();
  ASSERT_EQ(box_.shown.size(), 1u);
  // The update repeats the very same warning in place of its confirmation question, so no answer
  // is queued and no record appears.
  EXPECT_EQ(box_.Texts()[0], avviso);
  EXPECT_EQ(RecordProgressivi(), 0);
}

TEST_F(StampaRegistriIVATest, PagesWithNumberingCarriedTotalsAndTheSummary) {
  // 76 rows are one more than the 75 that fit on the first page, which forces a carried total with
  // the fewest invoices. The days wrap after 28 to stay inside May.
  for (int i = 0; i < 76; ++i) Fattura(MCO_FATTURA_EMESSA, Data(1 + i % 28, 5, 2024), 100, 22, 22);
  Fattura(MCO_FATTURA_RICEVUTA, Data(3, 5, 2024), 100, 22, 22);  // not in the sales register
  StampanteDiProva stampante;
  CStampaRegistriIVA d;
  Vendite(d, 5);
  // 76 and not 77: the received invoice of the same month and period is left out.
  ASSERT_EQ(d.Registro().righe.size(), 76u);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  // One full page of rows, one with the last row and the register total, and one for the summary.
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2), p3 = pdfcheck::Text(pdf, 3);
  EXPECT_NE(p1.find("Registro IVA Vendite"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Pagina 1 di 3"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Caffè Rossi"), std::string::npos);
  EXPECT_NE(p1.find("A riportare:"), std::string::npos);
  EXPECT_NE(p1.find("7.500,00"), std::string::npos);                                    // 75 rows carried
  EXPECT_NE(p1.find("*F = Reverse Charge - *P = Pubb.Amm."), std::string::npos) << p1;  // the legend's items apart
  // The first page has nothing to bring forward, so it shows the amount to carry but no carried
  // line.
  EXPECT_EQ(p1.find("Riporto:"), std::string::npos);
  EXPECT_NE(p2.find("Pagina 2 di 3"), std::string::npos);
  EXPECT_NE(p2.find("Riporto:"), std::string::npos);
  EXPECT_NE(p2.find("Totale registro:"), std::string::npos);
  EXPECT_NE(p2.find("9.272,00"), std::string::npos) << p2;  // 76 x 122
  EXPECT_NE(p3.find("Pagina 3 di 3"), std::string::npos);
  EXPECT_NE(p3.find("Riepilogo IVA Reverse Charge"), std::string::npos) << p3;
  EXPECT_NE(p3.find("1.672,00"), std::string::npos);  // 76 x 22

  // Only the summary: one page.
  d.CheckDlgButton(CStampaRegistriIVA::kSoloRiepilogo, true);
  // Prints again from the same collected data without a new run; only the check box has changed.
  // The new job is the second file, at index 1.
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 2u);
  EXPECT_EQ(pdfcheck::Pages(stampante.printers.jobFiles[1]), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(StampaRegistriIVATest, TheSummaryShowsEveryAmountAndAlwaysItsTotals) {
  // Only an entry at rate 0 without exemption (out of scope).
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(3, 5, 2024));
  CCParArray linee = {Linea(kRicavi22, "FC", 0, 1234.5, 0), tag_CPar()};
  // The summary entry is filled by hand instead of by CalcRiepilogoIVA. It gets a code and a
  // taxable amount but no VAT, and the totals below are set to match: 1234.50 taxable and the same
  // 1234.50 overall.
  tag_TipIVA_T e;
  e.SetCausaleIVA("FC");
  e.SetImponibile(1234.5);
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  totali.SetImponibile(1234.5);
  totali.SetTotale(1234.5);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, {e}, righe, &totali), 1);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  StampanteDiProva stampante;
  CStampaRegistriIVA d;
  Vendite(d, 5);
  ASSERT_EQ(d.Registro().righe.size(), 1u);
  d.CheckDlgButton(CStampaRegistriIVA::kSoloRiepilogo, true);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string p = pdfcheck::Text(stampante.printers.jobFiles[0], 1);
  EXPECT_NE(p.find("TOTALI"), std::string::npos) << p;
  EXPECT_NE(p.find("Riepilogo IVA Reverse Charge"), std::string::npos) << p;
  // In the totals and in the rates table.
  const size_t primo = p.find("1.234,50");
  // This has to stop the test when nothing is found: npos + 1 wraps to 0, and the next search
  // would start again from the beginning of the text.
  ASSERT_NE(primo, std::string::npos) << p;
  EXPECT_NE(p.find("1.234,50", primo + 1), std::string::npos) << p;
  EXPECT_NE(p.find("FC"), std::string::npos) << p;
  EXPECT_DATA_SOUND();
}

// Collection fees are excluded from the VAT base: the register prints them
// by their name, its "Imponibile" and the customer's taxable leave them
// out, the register's exempt amounts and every total keep them; the
// customer's counters keep them outside the VAT scope, the customer
// situation shows them apart, the spesometro leaves them out, and no row is
// posted on the VAT account for them.
TEST_F(StampaRegistriIVATest, CollectionFeesAreAnExcludedAmountInEverySplit) {
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(3, 5, 2024));
  cc.GetNextRiferimento(&t);
  // 22 % of 201.80 is 44.396, rounded to 44.40. With the fee of 5 the invoice is 251.20, the
  // figure the totals, the register and the customer situation must all reach.
  CCParArray linee = {Linea(kRicavi22, "22", 22, 201.8, 44.4), tag_CPar()};
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  cc.AggiungiSpeseIncasso(5, kRicavi10, "1", linee, riepilogo, &totali);
  EXPECT_DOUBLE_EQ(totali.Totale(), 251.2);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  for (const tag_MovCon& r : righe)
    if (r.Conto() == kIVAVendite) {
      // The fee carries no VAT, so a row for it on the sales VAT account would show up here with a
      // credit of 0.
      EXPECT_NE(r.ImportoAvere(), 0.0) << "riga " << r.Riga();
    }

  StampanteDiProva stampante;
  CStampaRegistriIVA d;
  Vendite(d, 5);
  const TotaliRegistroIVA& tot = d.Registro().totali;
  EXPECT_DOUBLE_EQ(tot.imponibile, 201.8);
  EXPECT_DOUBLE_EQ(tot.iva, 44.4);
  EXPECT_DOUBLE_EQ(tot.esente, 5.0);
  // The sum is rounded before the comparison to drop the binary remainder of adding three decimal
  // amounts. The three parts must cover the invoice exactly, with nothing lost or counted twice.
  EXPECT_DOUBLE_EQ(gMath.AdjustDouble(tot.imponibile + tot.iva + tot.esente), totali.Totale());
  // One invoice gives two rows, one for each VAT code: the goods at index 0 and the fee at index
  // 1.
  ASSERT_EQ(d.Registro().righe.size(), 2u);
  EXPECT_EQ(d.Lista()->GetItemText(1, 11), "Escluse art. 15");
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string righeStampate = pdfcheck::Text(stampante.printers.jobFiles[0], 1);
  const std::string sommario = pdfcheck::Text(stampante.printers.jobFiles[0], 2);
  EXPECT_NE(righeStampate.find("Escluse art. 15"), std::string::npos) << righeStampate;
  EXPECT_NE(righeStampate.find("251,20"), std::string::npos) << righeStampate;  // the register total keeps them
  EXPECT_NE(righeStampate.find("201,80"), std::string::npos) << righeStampate;
  // 206,80 is 201,80 + 5, the figure that would be printed if the fee were added to the taxable.
  // Its absence is checked on the rows page and on the summary page.
  EXPECT_EQ(righeStampate.find("206,80"), std::string::npos) << righeStampate;
  EXPECT_NE(sommario.find("201,80"), std::string::npos) << sommario;
  EXPECT_EQ(sommario.find("206,80"), std::string::npos) << sommario;
  EXPECT_NE(sommario.find("Escluse art. 15"), std::string::npos) << sommario;

  // The customer's counters, its situation and the spesometro.
  tag_RecAna cliente;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&cliente, 0, kCliente), 1);
  EXPECT_DOUBLE_EQ(cliente.Imponibile(), 201.8);
  EXPECT_DOUBLE_EQ(cliente.ImportoIVA(), 44.4);
  EXPECT_DOUBLE_EQ(cliente.Esente(), 0.0) << "no exempt operation";
  // The same 5 is filed under different names: outside the VAT scope in the customer's counters,
  // under Esente in the register totals and in the customer situation.
  EXPECT_DOUBLE_EQ(cliente.FuoriCampoIVA(), 5.0);
  std::atomic<int> running{1};
  std::vector<tag_SitClFo> situazione;
  ASSERT_TRUE(ElaboraSituazione(
      {0, Data(1, 1, 2024), Data(31, 12, 2024)}, running, [&](const tag_SitClFo& r) { situazione.push_back(r); },
      [] {}));
  ASSERT_EQ(situazione.size(), 1u);
  EXPECT_DOUBLE_EQ(situazione[0].Imponibile, 201.8);
  EXPECT_DOUBLE_EQ(situazione[0].Esente, 5.0);
  EXPECT_DOUBLE_EQ(situazione[0].Totale, 251.2);
  std::vector<orv::vat::RigaSpesometro> spesometro;
  // The flag is set again so that the second scan starts as running, whatever the first one left
  // in it.
  running = 1;
  orv::vat::Selezione sel;
  ASSERT_TRUE(orv::vat::Scansione(
      sel, running, [&](const orv::vat::RigaSpesometro& r) { spesometro.push_back(r); }, nullptr));
  ASSERT_EQ(spesometro.size(), 1u);
  EXPECT_DOUBLE_EQ(spesometro[0].imponibile, 201.8);
  EXPECT_DOUBLE_EQ(spesometro[0].iva, 44.4);
  EXPECT_DATA_SOUND();
}

// Each printed column of the register's rows adds up to the register
// total printed under it: the excluded collection fee is named and counted
// in the total column only, as the total counts it.
TEST_F(StampaRegistriIVATest, EveryPrintedColumnAddsUpToTheRegisterTotal) {
  FatturaConSpese(Data(3, 5, 2024), 1917, 421.74, 8);
  Fattura(MCO_FATTURA_EMESSA, Data(10, 5, 2024), 1000, 220, 22);
  StampanteDiProva stampante;
  CStampaRegistriIVA d;
  Vendite(d, 5);
  ASSERT_EQ(d.Registro().righe.size(), 3u);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  EXPECT_NE(pdfcheck::Text(pdf, 1).find("Escluse art. 15"), std::string::npos);
  // The word's box gives the height of the register total line, so the check follows that line
  // when the number of rows changes.
  const auto totale = pdfcheck::WordBox(pdf, 1, "registro:");
  ASSERT_TRUE(totale.found);
  const std::vector<pdfcheck::Word> parole = pdfcheck::Words(pdf, 1);
  // One printed column: its left and right edge on the page and the total expected in it.
  struct Colonna {
    const char* nome;
    double x1, x2, atteso;
  };
  // The expected totals are 1917 + 1000 = 2917, 421.74 + 220 = 641.74 and, with the fee of 8,
  // 3566.74. The fee therefore appears in the third column only.
  for (const Colonna& c : {Colonna{"Imponibile", 1460, 1640, 2917}, Colonna{"Imposta", 1640, 1830, 641.74},
                           Colonna{"Totale", 1830, 2030, 3566.74}}) {
    std::vector<double> righe;
    // Rows and total are split at 5 units above the total line: this sum takes what lies above,
    // from height 200 down, and the next takes the line itself. Without the split the total would
    // be added to its own rows.
    const double somma = pdfcheck::SumAmounts(parole, c.x1, 200, c.x2, totale.yMin - 5, &righe);
    const double stampato = pdfcheck::SumAmounts(parole, c.x1, totale.yMin - 5, c.x2, totale.yMax + 5);
    EXPECT_DOUBLE_EQ(stampato, c.atteso) << c.nome;
    EXPECT_DOUBLE_EQ(somma, stampato) << c.nome << ": " << PrintToString(righe);
  }
  EXPECT_DATA_SOUND();
}

// The screen shows the register as the paper does, from the same amounts:
// the excluded collection fee is in the rows' total only and in the
// summary's exempt column by its name; each screen column adds up, to the
// cent, to the total the paper prints for it.
TEST_F(StampaRegistriIVATest, TheScreenShowsTheCollectionFeeAsThePaperToTheCent) {
  FatturaConSpese(Data(3, 5, 2024), 1917, 421.74, 8);
  Fattura(MCO_FATTURA_EMESSA, Data(10, 5, 2024), 1000, 220, 22);
  StampanteDiProva stampante;
  CStampaRegistriIVA d;
  Vendite(d, 5);
  // Adds up one list column as shown on screen, by reading its texts back. Blank cells and texts
  // that are not amounts are skipped, and the sum is rounded at the end.
  auto colonna = [](CReportList* l, int c) {
    double somma = 0;
    for (int r = 0; r < l->GetItemCount(); ++r) {
      double v = 0;
      const std::string testo = l->GetItemText(r, c);
      const size_t da = testo.find_first_not_of(' ');
      // A blank cell gives npos, and substr would throw on it, so that test has to come first.
      if (da != std::string::npos && pdfcheck::Amount(testo.substr(da), &v)) somma += v;
    }
    return gMath.AdjustDouble(somma);
  };
  CReportList* righe = d.Lista();
  CReportList* riepilogo = d.ListaRiepilogo();
  ASSERT_EQ(righe->GetItemCount(), 3);
  // The fee's row is found by its name and not by a fixed position; -1 means it was not found and
  // stops the test before the index is used.
  int spese = -1;
  for (int r = 0; r < righe->GetItemCount(); ++r)
    if (righe->GetItemText(r, 11) == "Escluse art. 15") spese = r;
  ASSERT_GE(spese, 0);
  // The taxable cell is blank and not zero, so the fee cannot be taken for a taxable amount.
  EXPECT_EQ(righe->GetItemText(spese, 5), "") << "the fee is no taxable";
  int rigaSpese = -1;
  for (int r = 0; r < riepilogo->GetItemCount(); ++r)
    if (riepilogo->GetItemText(r, 12) == "Escluse art. 15") rigaSpese = r;
  ASSERT_GE(rigaSpese, 0);
  EXPECT_EQ(riepilogo->GetItemText(rigaSpese, 3), "");

  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  const auto totale = pdfcheck::WordBox(pdf, 1, "registro:");
  ASSERT_TRUE(totale.found);
  const std::vector<pdfcheck::Word> pagina1 = pdfcheck::Words(pdf, 1), pagina2 = pdfcheck::Words(pdf, 2);
  auto stampato = [&](double x1, double x2) {
    return pdfcheck::SumAmounts(pagina1, x1, totale.yMin - 5, x2, totale.yMax + 5);
  };
  // List columns 5, 6 and 7 are taxable, VAT and total; the page ranges are those of the same
  // three printed columns.
  EXPECT_DOUBLE_EQ(colonna(righe, 5), stampato(1460, 1640));
  EXPECT_DOUBLE_EQ(colonna(righe, 6), stampato(1640, 1830));
  EXPECT_DOUBLE_EQ(colonna(righe, 7), stampato(1830, 2030));
  EXPECT_DOUBLE_EQ(colonna(righe, 5), 2917.00);
  // The summary page's totals: taxable, VAT, exempt and excluded.
  auto totali = [&](double x1, double x2) { return pdfcheck::SumAmounts(pagina2, x1, 668, x2, 712); };
  EXPECT_DOUBLE_EQ(colonna(riepilogo, 3), totali(750, 950));
  EXPECT_DOUBLE_EQ(colonna(riepilogo, 4), totali(950, 1150));
  EXPECT_DOUBLE_EQ(colonna(riepilogo, 11), totali(1150, 1350));
  // The fee of 8 is the only amount in the exempt and excluded column, which rules out two empty
  // columns agreeing at 0.
  EXPECT_DOUBLE_EQ(colonna(riepilogo, 11), 8.00);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace stampa_registri_iva
using stampa_registri_iva::StampaRegistriIVATest;
