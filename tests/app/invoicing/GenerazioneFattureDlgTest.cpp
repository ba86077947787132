// The invoice-generation dialog driven as a user would: the periods shown
// from the reference date, the prospect in the list with its totals, a row
// deactivated from the list, the report printed to PDF (a grouped invoice
// over two pages, the reference rows, the VAT summary on the last page),
// and the generation confirmed; a refused confirmation writes nothing.
#include <QApplication>
#include <QPushButton>

#include "GenerazioneFattureDaBolle.h"
#include "GenerazioneFattureFixture.h"
#include "ListMessages.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "StampaGenerazioneFattureDaBolle.h"
#include "WinTypes.h"
#include "ZEFInput.h"

namespace generazione_fatture_dlg {
namespace {

using namespace genfat_test;

// Handling one event may post others, so the queue is drained several times before a test looks at
// the dialog.
void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class GenerazioneDlgTest : public GenerazioneFixture {
 protected:
  void SetUp() override {
    GenerazioneFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so its outcome has to
    // be checked here before anything builds on it.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spool_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(spool_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziAcq = 2;
  }
  void TearDown() override {
    // The printers go first, in reverse order of SetUp.
    printers_.reset();
    GenerazioneFixture::TearDown();
  }
  // The cast is unchecked, so the id must belong to a push button. click() runs the connected
  // slots before returning and does nothing on a disabled button, so anything a modal opened by it
  // needs must be scripted beforehand.
  static void Premi(win::CDialog& d, int id) { static_cast<QPushButton*>(d.GetDlgItem(id))->click(); }
  static std::string Data(win::CDialog& d, int id) {
    return gUtil.Format10D(CZEFInput::FromItem(&d, id).GetEditDate());
  }

  // Declared before spool_, so by member order it would be destroyed after the directory; the
  // reset in TearDown releases it while the directory still exists.
  std::unique_ptr<win::FakePrinterSystem> printers_;
  QTemporaryDir spool_;
  win::ScopedScriptedModalRunner runner;
};

TEST_F(GenerazioneDlgTest, ProspectReportAndGenerationFromTheDialog) {
  // Rossi's two notes carry 41 + 1 = 42 lines, enough to push their common invoice onto a second
  // page.
  const tag_BDV lunga = Bolla(D(5, 3), kRossi, 4, 'S', 41);
  const tag_BDV seconda = Bolla(D(12, 3), kRossi, 4, 'S', 1, "ORD-Città");
  const tag_BDV fuori = Bolla(D(13, 3), kBianchi, 0, 'S', 2);
  const tag_BDV pa = Bolla(D(14, 3), kComune, 0, 'S', 1);

  CGenerazioneFattureDaBolle dlg;
  // Today is set far from the reference date, so a period worked out from today would show June
  // instead of March.
  dlg.m_dOggi = D(1, 6);
  dlg.m_Selezione.DataRiferimento = D(26, 3);
  std::string pdf;
  // Expect only queues the callback, which runs inside DoModal below. Checks in it are EXPECT,
  // since a fatal assertion cannot return from a lambda that yields a value.
  runner.Expect([&](QDialog&) {
    EXPECT_EQ(Data(dlg, CGenerazioneFattureDaBolle::kMesDa), "01/03/2024");
    EXPECT_EQ(Data(dlg, CGenerazioneFattureDaBolle::kMesA), "31/03/2024");
    EXPECT_EQ(Data(dlg, CGenerazioneFattureDaBolle::kQuinDa), "15/03/2024");
    // 26 March 2024 is a Tuesday; the week offered starts on Monday the 18th, the one before the
    // week in progress.
    EXPECT_EQ(Data(dlg, CGenerazioneFattureDaBolle::kSettDa), "18/03/2024");
    EXPECT_FALSE(dlg.GetDlgItem(CGenerazioneFattureDaBolle::kGeneraFatture)->isEnabled());
    Premi(dlg, CGenerazioneFattureDaBolle::kProspetto);
    Pump();
    EXPECT_FALSE(dlg.GetDlgItem(CGenerazioneFattureDaBolle::kProspetto)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(CGenerazioneFattureDaBolle::kGeneraFatture)->isEnabled());
    CMyListCtrl* lista = dlg.Lista();
    EXPECT_EQ(lista->GetItemCount(), 4);
    const double tutto = lunga.Totale() + seconda.Totale() + fuori.Totale() + pa.Totale();
    EXPECT_NEAR(dlg.Totali().Totale, tutto, 1e-6);
    EXPECT_NEAR(CZEFInput::FromItem(&dlg, CGenerazioneFattureDaBolle::kTotaleDoc).GetEditValue(), tutto, 1e-6);

    // Bianchi's row deactivated with the Delete key's message.
    int riga = -1;
    // The row is found by the customer code in column 2, so the test doesn't depend on the list's
    // order.
    for (int r = 0; r < lista->GetItemCount(); ++r)
      if (lista->GetItemText(r, 2) == std::to_string(kBianchi)) riga = r;
    EXPECT_GE(riga, 0);
    lista->SelectRow(riga);
    win::SendMessage(&dlg, WM_LIST_DELETE, 0, 0);
    Pump();
    EXPECT_NEAR(dlg.Totali().Totale, tutto - fuori.Totale(), 1e-6);
    // Deactivating takes the row out of the totals but leaves it in the list, its first column
    // still starting with the reference date.
    EXPECT_EQ(lista->GetItemText(riga, 0).substr(0, 10), "26/03/2024");

    // The report: Rossi's 42 lines and two reference rows on two pages.
    runner.Expect([&](QDialog& q) {
      auto& s = static_cast<CStampaGenerazioneFattureDaBolle&>(q);
      // One page for the town's invoice and two for Rossi's.
      EXPECT_EQ(s.Pagine().size(), 3u);
      s.OnDirectPrint();
      Premi(s, win::IDCANCEL);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    Premi(dlg, CGenerazioneFattureDaBolle::kStampa);
    EXPECT_EQ(printers_->jobFiles.size(), 1u);
    if (!printers_->jobFiles.empty()) pdf = printers_->jobFiles[0];

    // The answer must be ready before the click, which asks for confirmation while it runs.
    box_.Answer(win::IDYES);
    Premi(dlg, CGenerazioneFattureDaBolle::kGeneraFatture);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), win::IDOK);
  EXPECT_EQ(runner.unexpected, 0);
  // Four notes give two invoices: Bianchi's is deactivated, Rossi's two are merged and the town's
  // stands alone.
  EXPECT_EQ(dlg.FattureGenerate(), 2);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi l'operazione ?", "Sono state generate 2 fatture."}));

  // Pages in key order: the town's invoice (PA 1) before Rossi's (2).
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2), p3 = pdfcheck::Text(pdf, 3);
  EXPECT_NE(p1.find("Riepilogo di generazione delle fatture in data"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Pagina 1"), std::string::npos);
  EXPECT_NE(p1.find("103 - CLI103 - Comune di Città"), std::string::npos) << p1;
  EXPECT_NE(p1.find("TOTALE FATTURA"), std::string::npos);
  EXPECT_NE(p2.find("Pagina 2"), std::string::npos);
  EXPECT_NE(p2.find("101 - CLI101 - Caffè Rossi"), std::string::npos) << p2;
  EXPECT_NE(p2.find("Via Città 1 - Forlì"), std::string::npos) << p2;
  EXPECT_NE(p2.find("* Doc.di Tr. N. " + std::to_string(lunga.Numero()) + " del 05/03/2024 *"), std::string::npos)
      << p2;
  EXPECT_NE(p2.find("Quantità"), std::string::npos);
  EXPECT_EQ(p2.find("TOTALE FATTURA"), std::string::npos);  // totals only on the invoice's last page
  EXPECT_NE(p3.find("Pagina 3"), std::string::npos);
  EXPECT_NE(p3.find("* Vs.Ordine N. ORD-Città del 12/03/2024 *"), std::string::npos) << p3;
  EXPECT_NE(p3.find("TOTALE FATTURA"), std::string::npos);
  EXPECT_NE(p3.find("Caffè € Città 1"), std::string::npos) << p3;
  // The deactivated customer must not appear on any page.
  for (const std::string* p : {&p1, &p2, &p3}) EXPECT_EQ(p->find("Bar Bianchi"), std::string::npos);

  // A number of 0 marks a note not yet invoiced; both of Rossi's must carry the same number, and
  // Bianchi's stays at 0.
  EXPECT_NE(LeggiBolla(lunga).NumeroFattura(), 0);
  EXPECT_EQ(LeggiBolla(seconda).NumeroFattura(), LeggiBolla(lunga).NumeroFattura());
  EXPECT_EQ(LeggiBolla(fuori).NumeroFattura(), 0);
  EXPECT_EQ(RigheFattura(FatturaDi(lunga)).size(), 45u);  // 42 lines, 3 reference rows
  EXPECT_DATA_SOUND();
}

TEST_F(GenerazioneDlgTest, ARefusedConfirmationClosesAndWritesNothing) {
  Bolla(D(5, 3), kRossi, 0, 'S', 1);
  // Taken after the note is stored, so the later comparison sees only what the dialog changed.
  const FileSnapshot prima = Fotografia();
  CGenerazioneFattureDaBolle dlg;
  dlg.m_dOggi = D(1, 6);
  dlg.m_Selezione.DataRiferimento = D(26, 3);
  runner.Expect([&](QDialog&) {
    Premi(dlg, CGenerazioneFattureDaBolle::kProspetto);
    Pump();
    // Leaving with rows asks first; No stays.
    box_.Answer(win::IDNO);
    Premi(dlg, win::IDCANCEL);
    // The second No refuses the generation, and this time the dialog closes.
    box_.Answer(win::IDNO);
    Premi(dlg, CGenerazioneFattureDaBolle::kGeneraFatture);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  // The result is IDOK even after a refusal, so it doesn't prove that invoices were written; the
  // file comparison below settles that.
  EXPECT_EQ(dlg.DoModal(), win::IDOK);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Vuoi chiudere la finestra ?", "Confermi l'operazione ?"}));
  // The files are closed before comparing, so that pending writes would show up in the difference,
  // then reopened.
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

}  // namespace
}  // namespace generazione_fatture_dlg
using generazione_fatture_dlg::GenerazioneDlgTest;
