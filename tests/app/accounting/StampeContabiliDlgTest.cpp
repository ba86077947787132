// The general journal and the account movement list as dialogs on real
// data files: the journal's lines from its worker, their numbering and
// totals, its pages read back from PDF; the account list's rows, running
// balance and print buttons following the last run, the movement opened
// from a row, and its page read back from PDF; the extended list's report
// shown for its run only; the movement print's list, totals and report;
// the invoice check's pages.
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "ContabilitaFixture.h"
#include "EditMovimentoContabile.h"
#include "ElencoMovimentiContabili.h"
#include "ElencoMovimentiEsteso.h"
#include "ExplorerPrint.h"
#include "ListMessages.h"
#include "ModalRunner.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "RegistrazioniContabili.h"
#include "StampaControlloFatture.h"
#include "StampaGiornaleContabile.h"
#include "StampaMovimentiContabili.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace contabilita_test;

namespace stampe_contabili_dlg {
namespace {

// Runs the event loop for five rounds, since handling one event can queue another. The tests call
// it after each step whose effects arrive through the event queue and before they read fields,
// lists or buttons.
void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Keep an instance alive for as long as its job files are read: the temporary directory holding
// them is deleted with it. The member order matters as well. spool is built first because printers
// takes its path, and it is destroyed last, so the folder outlives the printer system that uses
// it.
struct StampanteDiProva {
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteDiProva() {
    // The default printer's name has to match the entry in the list exactly.
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

// Adds to the accounting fixture the causal "GIRO" that every movement here carries, a one-call
// way to store a movement, and shortcuts for reading and setting dialog fields by id.
class StampeContabiliDlgTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function. Without this check the
    // causal would be written on a fixture that is not ready.
    if (HasFatalFailure()) return;
    tag_CCO c;
    c.SetCodice("GIRO");
    // The source literal is UTF-8 while the record text is CP1252, so "à" takes two bytes here and
    // one there. List cells are therefore compared with converted text, whereas text read back
    // from a PDF is compared with the plain literal.
    c.SetDescrizione(win::Utf8ToCp1252("Giroconto Città"));
    ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1);
  }
  // Stores one balanced movement under a new number: a single debit and credit pair with the same
  // amount on both sides, which GeneraRigheNormale turns into the rows to write. Movements are
  // numbered in call order, so the second call of a test makes movement 2.
  void Giroconto(double data, int32_t dare, int32_t avere, double importo) {
    tag_MovCon t = Modello(0, data);
    t.SetCausale("GIRO");
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p}, righe);
    // An ASSERT in a helper leaves the helper only. The calling test goes on after a failed save
    // and is then likely to fail on its row counts too.
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1);
  }
  static void Valore(win::CDialog* d, int id, double v) { CZEFInput::FromItem(d, id).SetEditValue(v); }
  static double Campo(win::CDialog* d, int id) { return CZEFInput::FromItem(d, id).GetEditValue(); }
  static bool Attivo(win::CDialog* d, int id) { return d->GetDlgItem(id)->isEnabled(); }
  // Answers modal dialogs in place of the clerk. The function given to Expect must be registered
  // before the call that opens the dialog; it inspects the dialog and returns its result, and runs
  // tells how many were opened.
  win::ScopedScriptedModalRunner runner_;
};

TEST_F(StampeContabiliDlgTest, JournalOfAMonthNumberedTotalledAndPrintedOnTwoPages) {
  // 71 is one line more than a page's 70, which forces a second page. The day wraps after 28 to
  // stay inside March: i = 27 gives the 28th and i = 28 the 1st again, so movement numbers do not
  // follow the dates.
  for (int i = 0; i < 71; ++i) Giroconto(Data(1 + i % 28, 3, 2024), kCassa, kRicavi22, 10);
  // If the period filter let this one through, the total would be 1210 instead of 710.
  Giroconto(Data(1, 4, 2024), kCassa, kRicavi22, 500);  // another month
  StampanteDiProva stampante;
  CStampaGiornaleContabile d;
  d.show();
  Pump();
  using G = CStampaGiornaleContabile;
  EXPECT_FALSE(Attivo(&d, ID_FILE_PRINT));
  CZEFInput::FromItem(&d, G::kDaData).SetEditDate(Data(1, 3, 2024));
  CZEFInput::FromItem(&d, G::kAData).SetEditDate(Data(31, 3, 2024));
  // Carried over from an earlier journal: numbering resumes at 121, and 71 lines end at 191. The
  // progressive totals become 1000 + 710 = 1710 and 900 + 710 = 1610, which leaves the difference
  // of 100.
  Valore(&d, G::kUltimaRiga, 120);
  Valore(&d, G::kProgDare, 1000);
  Valore(&d, G::kProgAvere, 900);
  d.OnElabora();
  // The lines come from a worker, so the run has to be waited for, and the events still queued for
  // the dialog handled, before anything is read.
  d.AttendiFine();
  Pump();
  // ASSERT rather than EXPECT, because rows 0 and 70 are read by index below.
  ASSERT_EQ(d.Righe().size(), 71u);
  EXPECT_EQ(d.Lista()->rowCount(), 71);
  EXPECT_EQ(d.Lista()->GetItemText(0, 0), "121");
  EXPECT_EQ(d.Lista()->GetItemText(70, 0), "191");
  EXPECT_EQ(d.Lista()->GetItemText(0, 3), win::Utf8ToCp1252("Giroconto Città"));
  EXPECT_DOUBLE_EQ(Campo(&d, G::kTotDare), 710.0);
  EXPECT_DOUBLE_EQ(Campo(&d, G::kTotProgDare), 1710.0);
  // Each pair's line carries both its amounts.
  EXPECT_DOUBLE_EQ(Campo(&d, G::kTotAvere), 710.0);
  EXPECT_DOUBLE_EQ(Campo(&d, G::kTotProgAvere), 1610.0);
  EXPECT_DOUBLE_EQ(Campo(&d, G::kDiffProg), 100.0);
  EXPECT_TRUE(Attivo(&d, ID_FILE_PRINT));
  // After a run that found lines, a new one cannot start until OnAzzera clears the dialog.
  EXPECT_FALSE(Attivo(&d, G::kElabora));
  EXPECT_TRUE(Attivo(&d, G::kAzzera));

  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p1.find("Libro Giornale Contabile"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Tot. Pagina"), std::string::npos);
  EXPECT_NE(p1.find("700,00"), std::string::npos);  // 70 lines of 10,00
  // The journal's own totals belong to the last page only; earlier pages close with the page
  // total.
  EXPECT_EQ(p1.find("Tot. Giornale"), std::string::npos);
  EXPECT_NE(p1.find("Città"), std::string::npos);
  EXPECT_NE(p2.find("Tot. Giornale"), std::string::npos) << p2;
  EXPECT_NE(p2.find("710,00"), std::string::npos);
  EXPECT_NE(p2.find("Tot. Progressivo"), std::string::npos);
  EXPECT_NE(p2.find("1.710,00"), std::string::npos);
  EXPECT_NE(p2.find("191"), std::string::npos);

  // "A&zzera" makes the dialog ready for another run.
  d.OnAzzera();
  EXPECT_TRUE(d.Righe().empty());
  EXPECT_EQ(d.Lista()->rowCount(), 0);
  EXPECT_TRUE(Attivo(&d, G::kElabora));
  EXPECT_FALSE(Attivo(&d, ID_FILE_PRINT));
  EXPECT_DATA_SOUND();
}

TEST_F(StampeContabiliDlgTest, JournalOnTwoLinesHas35LinesAPageWithTheAccountNames) {
  // One line more than the 35 that fit when each entry takes two printed lines, so the last falls
  // on page two.
  for (int i = 0; i < 36; ++i) Giroconto(Data(1 + i % 28, 3, 2024), kCassa, kRicavi22, 10);
  tag_TabC1 c1;
  // The record is read, changed in one field and written back, which keeps the other parameters as
  // they were. This is done before the dialog exists, so the setting is in place whenever it is
  // read.
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  c1.SetGiornaleDueRighe(1);
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  StampanteDiProva stampante;
  CStampaGiornaleContabile d;
  d.show();
  Pump();
  CZEFInput::FromItem(&d, CStampaGiornaleContabile::kDaData).SetEditDate(Data(1, 3, 2024));
  CZEFInput::FromItem(&d, CStampaGiornaleContabile::kAData).SetEditDate(Data(31, 3, 2024));
  d.OnElabora();
  d.AttendiFine();
  Pump();
  ASSERT_EQ(d.Righe().size(), 36u);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p1.find("Ricavi 22"), std::string::npos) << p1;
  EXPECT_NE(p1.find("350,00"), std::string::npos);  // the page total of 35 lines
  EXPECT_NE(p2.find("Tot. Progressivo"), std::string::npos) << p2;
  // No starting progressives were entered, so the progressive total is just the 36 lines of 10,00.
  EXPECT_NE(p2.find("360,00"), std::string::npos);
}

TEST_F(StampeContabiliDlgTest, JournalStoppedOrEmptyListsNothing) {
  Giroconto(Data(5, 3, 2024), kCassa, kRicavi22, 10);
  CStampaGiornaleContabile d;
  d.show();
  Pump();
  using G = CStampaGiornaleContabile;
  // The only movement is dated 5 March, so May gives an empty run.
  CZEFInput::FromItem(&d, G::kDaData).SetEditDate(Data(1, 5, 2024));
  CZEFInput::FromItem(&d, G::kAData).SetEditDate(Data(31, 5, 2024));
  d.OnElabora();
  d.AttendiFine();
  Pump();
  EXPECT_TRUE(d.Righe().empty());
  // Unlike a run with lines, an empty one leaves the button enabled, and the dates can be changed
  // and tried again without OnAzzera.
  EXPECT_TRUE(Attivo(&d, G::kElabora));
  EXPECT_FALSE(Attivo(&d, ID_FILE_PRINT));
  EXPECT_EQ(d.GetDlgItemText(G::kElabora), "&Elabora");
  // Closing while the worker runs stops it and waits for it.
  CZEFInput::FromItem(&d, G::kDaData).SetEditDate(Data(1, 1, 2024));
  CZEFInput::FromItem(&d, G::kAData).SetEditDate(Data(31, 12, 2024));
  d.OnElabora();
  // Called straight after the start, with neither AttendiFine nor Pump between, so the worker may
  // still be running. The state is also checked without a Pump: the stop must be complete when
  // reject returns.
  d.reject();
  EXPECT_FALSE(d.InElaborazione());
  EXPECT_FALSE(d.isVisible());
}

// A read error on the worker reaches the clerk once, at the end of the run,
// and the run lists nothing.
TEST_F(StampeContabiliDlgTest, JournalReadErrorIsShownOnceAtTheEnd) {
  Giroconto(Data(5, 3, 2024), kCassa, kRicavi22, 10);
  CStampaGiornaleContabile d;
  d.show();
  Pump();
  using G = CStampaGiornaleContabile;
  CZEFInput::FromItem(&d, G::kDaData).SetEditDate(Data(1, 3, 2024));
  CZEFInput::FromItem(&d, G::kAData).SetEditDate(Data(31, 3, 2024));
  // Closing the movement file under the open dialog makes the worker's read fail.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_MCO]), 0);
  box_.Clear();
  d.OnElabora();
  d.AttendiFine();
  Pump();
  // Comparing the whole vector checks the wording and also that the message came exactly once.
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Operazione 8 - BtGetGreater\nErrore 3 - Il file non è aperto\nMCO - GioCo (1)"});
  EXPECT_TRUE(d.Righe().empty());
  EXPECT_FALSE(Attivo(&d, ID_FILE_PRINT));
  // The next run, with the file back, says nothing more.
  box_.Clear();
  // The dates are still in the fields and the failed run listed nothing, so reopening the file is
  // enough to run again.
  ASSERT_EQ(gBtFile.OpenFile(&gPB[PB_MCO], 0), 0);
  d.OnElabora();
  d.AttendiFine();
  Pump();
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(d.Righe().size(), 1u);
}

TEST_F(StampeContabiliDlgTest, AccountListWithRunningBalanceOpensTheMovementAndPrints) {
  // Seen from kCassa the balance goes 100, then 110, then 80: two debits and one credit. The
  // counterpart differs from row to row, which lets the description column be checked.
  Giroconto(Data(5, 3, 2024), kCassa, kRicavi22, 100);
  Giroconto(Data(6, 3, 2024), kCassa, kRicavi10, 10);
  Giroconto(Data(7, 3, 2024), kCosti, kCassa, 30);
  StampanteDiProva stampante;
  using E = CElencoMovimentiContabili;
  E d;
  d.show();
  Pump();
  EXPECT_EQ(CZEFInput::FromItem(&d, E::kDaData).GetEditDate(), Data(1, 1, 2024));
  EXPECT_EQ(CZEFInput::FromItem(&d, E::kAData).GetEditDate(), Data(31, 12, 2024));
  box_.Clear();
  // Without an account the run stops at a message.
  d.OnElabora();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Indicare un conto"});
  CZEFInput::FromItem(&d, E::kConto).SetEditValue(kCassa);
  // Setting the value from code does not move the focus, so the event of leaving the field is
  // raised by name. On the same thread the slot runs before invokeMethod returns, and the
  // description can be read at once.
  QMetaObject::invokeMethod(d.GetDlgItem(E::kConto), "LostFocus");
  EXPECT_EQ(CZEFInput::FromItem(&d, E::kDesConto).GetEditText(), "Cassa");
  d.OnElabora();
  Pump();
  ASSERT_EQ(d.Lista()->rowCount(), 3);
  EXPECT_EQ(d.Lista()->GetItemText(0, 0), "1/1");
  EXPECT_EQ(d.Lista()->GetItemText(0, 7), " 100,00");
  EXPECT_EQ(d.Lista()->GetItemText(2, 6), " 30,00");
  EXPECT_EQ(d.Lista()->GetItemText(2, 7), " 80,00");
  EXPECT_EQ(d.Lista()->GetItemText(1, 12), "Ricavi 10");
  EXPECT_DOUBLE_EQ(Campo(&d, E::kSaldo), 80.0);
  EXPECT_TRUE(Attivo(&d, ID_FILE_PRINT));

  // A double click opens the movement of the row, then the list runs again.
  runner_.Expect([](QDialog& dlg) {
    auto& e = dynamic_cast<CEditMovimentoContabile&>(dlg);
    EXPECT_EQ(e.m_nModo, 1);
    // Row index 1 is the second row, which belongs to movement 2.
    EXPECT_EQ(e.m_Movimento.Numero(), 2);
    return win::IDCANCEL;
  });
  // ModificaMovimento works on the selected row, so the selection comes first.
  d.Lista()->SetSelectedRow(1);
  d.ModificaMovimento();
  Pump();
  EXPECT_EQ(runner_.runs.size(), 1u);
  EXPECT_EQ(d.Lista()->rowCount(), 3);

  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  const std::string testo = pdfcheck::Text(pdf, 1);
  EXPECT_NE(testo.find("Elenco movimenti contabili del conto 601"), std::string::npos) << testo;
  EXPECT_NE(testo.find("Pagina 1 di 1"), std::string::npos);
  EXPECT_NE(testo.find("Totale del periodo"), std::string::npos);
  EXPECT_NE(testo.find("Giroconto Città"), std::string::npos);
  EXPECT_NE(testo.find("80,00"), std::string::npos);

  // The print buttons follow the last run: an account without rows.
  CZEFInput::FromItem(&d, E::kConto).SetEditValue(kSenzaMastro);
  QMetaObject::invokeMethod(d.GetDlgItem(E::kConto), "LostFocus");
  d.OnElabora();
  Pump();
  EXPECT_EQ(d.Lista()->rowCount(), 0);
  EXPECT_FALSE(Attivo(&d, ID_FILE_PRINT));

  // Closing keeps the column widths for the next opening.
  d.Lista()->setColumnWidth(12, 321);
  d.OnCancel();
  // A second object, so the width must come from what OnCancel stored and not from the first
  // dialog's own list.
  E di_nuovo;
  di_nuovo.show();
  Pump();
  EXPECT_EQ(di_nuovo.Lista()->columnWidth(12), 321);
  EXPECT_DATA_SOUND();
}

TEST_F(StampeContabiliDlgTest, ExtendedListShowsTheReportOfItsRunOrSaysThereIsNone) {
  Giroconto(Data(5, 3, 2024), kCassa, kRicavi22, 100);
  using X = CCNTElencoMovimenti;
  X d;
  d.show();
  Pump();
  EXPECT_TRUE(d.IsDlgButtonChecked(X::kNumero));
  // The ends are put in order as soon as both are chosen.
  CZEFInput::FromItem(&d, X::kDal).SetEditValue(kCassa);
  QMetaObject::invokeMethod(d.GetDlgItem(X::kDal), "LostFocus");
  CZEFInput::FromItem(&d, X::kAl).SetEditValue(kRicavi22);
  QMetaObject::invokeMethod(d.GetDlgItem(X::kAl), "LostFocus");
  // kRicavi22 comes before kCassa in account order, so the two ends were swapped, in the dialog's
  // data and in the field alike.
  EXPECT_EQ(d.Dal().Numero(), kRicavi22);
  EXPECT_EQ(CZEFInput::FromItem(&d, X::kDal).GetEditValue(), kRicavi22);
  // With any earlier report removed, the one shown must have been written by this run.
  std::remove(d.PercorsoXml().c_str());
  runner_.Expect([&](QDialog& dlg) {
    auto& view = dynamic_cast<CExplorerPrint&>(dlg);
    EXPECT_EQ(view.m_strFile, d.PercorsoXml());
    EXPECT_NE(view.m_Browser->Html().find("Ricavi 22"), std::string::npos);
    return win::IDCANCEL;
  });
  d.OnElabora();
  Pump();
  EXPECT_EQ(runner_.runs.size(), 1u);
  // The single movement touches two accounts, and both lie within the chosen range.
  ASSERT_EQ(d.Conti().size(), 2u);
  // A period without rows: said, and the earlier report is not shown again.
  CZEFInput::FromItem(&d, X::kDaData).SetEditDate(Data(1, 6, 2024));
  box_.Clear();
  d.OnElabora();
  Pump();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Nessun movimento"});
  EXPECT_EQ(runner_.runs.size(), 1u);
  EXPECT_DATA_SOUND();
}

// F1 on a field of a search asks for that search; elsewhere, nothing.
TEST_F(StampeContabiliDlgTest, F1OnTheSearchFieldsOfTheMovementListsAsksForTheirSearch) {
  CElencoMovimentiContabili conto;
  CCNTElencoMovimenti esteso;
  // One field to press F1 on, and the search number expected as the message's first parameter.
  struct Caso {
    win::CDialog* dlg;
    int id;
    int ricerca;  // -1: none
  } casi[] = {{&conto, CElencoMovimentiContabili::kConto, 0},   {&conto, CElencoMovimentiContabili::kCodConto, 0},
              {&conto, CElencoMovimentiContabili::kCausale, 2}, {&conto, CElencoMovimentiContabili::kDaData, -1},
              {&esteso, CCNTElencoMovimenti::kDal, 0},          {&esteso, CCNTElencoMovimenti::kCodDal, 0},
              {&esteso, CCNTElencoMovimenti::kAl, 1},           {&esteso, CCNTElencoMovimenti::kCodAl, 1},
              {&esteso, CCNTElencoMovimenti::kCausale, 2},      {&esteso, CCNTElencoMovimenti::kDesAl, -1}};
  // Filled by the handlers of both dialogs and emptied before each case.
  std::vector<int> chieste;
  for (win::CDialog* d : {static_cast<win::CDialog*>(&conto), static_cast<win::CDialog*>(&esteso)})
    d->OnMessage(WM_FIELD_SEARCH, [&](win::WPARAM w, win::LPARAM) -> win::LRESULT {
      chieste.push_back(static_cast<int>(w));
      return 1;
    });
  for (const Caso& c : casi) {
    chieste.clear();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The key goes directly to the dialog with the field as its target, so neither dialog has to
    // be shown or focused.
    c.dlg->PreTranslateMessage(c.dlg->GetDlgItem(c.id), &f1);
    Pump();
    // Equality of the whole vector means one request with the right number, or none at all where
    // -1 is given.
    EXPECT_EQ(chieste, c.ricerca < 0 ? std::vector<int>{} : std::vector<int>{c.ricerca}) << c.id;
  }
}

TEST_F(StampeContabiliDlgTest, MovementPrintListsTheRowsAndShowsItsReport) {
  // Two movements of two rows each give four rows, with 100 + 30 = 130 on both sides.
  Giroconto(Data(5, 3, 2024), kCassa, kRicavi22, 100);
  Giroconto(Data(6, 3, 2024), kCosti, kCassa, 30);
  using S = CStampaMovimentiContabili;
  S d;
  d.show();
  Pump();
  // The number range starts out covering the movements present, 1 to 2.
  EXPECT_EQ(CZEFInput::FromItem(&d, S::kDaNumero).GetEditValue(), 1);
  EXPECT_EQ(CZEFInput::FromItem(&d, S::kANumero).GetEditValue(), 2);
  EXPECT_FALSE(Attivo(&d, S::kVisualizza));
  d.OnElabora();
  Pump();
  ASSERT_EQ(d.Lista()->rowCount(), 4);
  // Movement number, then row within it: the second row of movement 1, on the credit account.
  EXPECT_EQ(d.Lista()->GetItemText(1, 0), "1/2");
  EXPECT_EQ(d.Lista()->GetItemText(1, 11), "Ricavi 22");
  EXPECT_DOUBLE_EQ(Campo(&d, S::kTotDare), 130.0);
  EXPECT_DOUBLE_EQ(Campo(&d, S::kTotAvere), 130.0);
  ASSERT_TRUE(Attivo(&d, S::kVisualizza));
  runner_.Expect([&](QDialog& dlg) {
    auto& view = dynamic_cast<CExplorerPrint&>(dlg);
    EXPECT_EQ(view.m_strFile, d.PercorsoXml());
    EXPECT_NE(view.m_Browser->Html().find("Stampa movimenti"), std::string::npos);
    EXPECT_EQ(view.m_Browser->Html().find("Dati parziali"), std::string::npos);
    return win::IDCANCEL;
  });
  // The run only fills the list; the report opens on this command, which is why its handler is
  // registered just above.
  d.OnCommand(S::kVisualizza);
  Pump();
  EXPECT_EQ(runner_.runs.size(), 1u);
  // No kind chosen: nothing listed, nothing to show.
  for (int id : {S::kEmesse, S::kRicevute, S::kCorrispettivi, S::kAltri}) d.CheckDlgButton(id, false);
  d.OnElabora();
  Pump();
  EXPECT_EQ(d.Lista()->rowCount(), 0);
  EXPECT_FALSE(Attivo(&d, S::kVisualizza));
  EXPECT_DATA_SOUND();
}

TEST_F(StampeContabiliDlgTest, InvoiceCheckPrintsFiveInvoicesAPageAndMarksAMissingVatCausal) {
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  // Changed in this copy only, which is passed to the save; the stored parameters are left alone.
  c1.SetContoIVAVendite(kIVAVendite);
  // Five invoices fill page one and the sixth opens page two. That sixth one (i = 5) has the VAT
  // causal "XX" where the others have "22", so the error mark is expected on page two.
  for (int i = 0; i < 6; ++i) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(2 + i, 4, 2024));
    t.SetCausale("GIRO");
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    CMovConArray righe;
    DestinoAvvisi detti;
    ASSERT_EQ(orv::accounting::SalvaFattura(orv::accounting::kInserimento, &t, MCO_FATTURA_EMESSA, c1,
                                            {Linea(kRicavi22, i == 5 ? "XX" : "22", 22, 100, 22), tag_CPar()}, nullptr,
                                            righe, &totali, detti),
              orv::accounting::Esito::Ok);
    detti.PrendiAvvisi();  // the reference the save gave: not looked at here
  }
  StampanteDiProva stampante;
  using C = CStampaControlloFatture;
  C d;
  d.show();
  Pump();
  d.OnElabora();
  Pump();
  ASSERT_EQ(d.Righe().size(), 18u);  // VAT, customer and revenue row of each
  EXPECT_EQ(d.Lista()->rowCount(), 18);
  // Pages are counted by invoice, not by row: six invoices at five a page make two.
  EXPECT_EQ(d.Pagine(), 2);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p1.find("Stampa Controllo Fatture - Esercizio 2024"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Caffè Rossi"), std::string::npos);
  EXPECT_NE(p1.find("C.Ven.:"), std::string::npos);
  // Movement 6 must appear whole on the second page, with no trace of it on the first.
  EXPECT_EQ(p1.find("(Mov:6)"), std::string::npos);
  EXPECT_NE(p2.find("(Mov:6)"), std::string::npos) << p2;
  EXPECT_NE(p2.find("*** ERRORE ***"), std::string::npos);
  EXPECT_NE(p2.find("Pagina 2"), std::string::npos);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace stampe_contabili_dlg
using stampe_contabili_dlg::StampeContabiliDlgTest;
