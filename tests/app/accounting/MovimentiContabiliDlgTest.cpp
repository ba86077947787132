// The accounting-movement edit, its pages, the movement list and the
// accounting parameters, headless on real data files: entries typed into
// the fields and stored, reopened and changed; every refusal with its
// exact text; the data checked at the end of each scenario.
#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "BtrTesting.h"
#include "ContabilitaFixture.h"
#include "EditMovimentoContabile.h"
#include "LetturaMovimenti.h"
#include "ModalRunner.h"
#include "MovimentiContabili.h"
#include "MyListCtrl.h"
#include "PaginaCorrispettivi.h"
#include "PaginaFatture.h"
#include "PagineMovimento.h"
#include "ParametriContabilita.h"
#include "RegistrazioniContabili.h"
#include "ReportList.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace contabilita_test;
using ::testing::PrintToString;
using Frame = CEditMovimentoContabile;
using Normale = CEditMovimentoContabileNormale;
using Fatture = CEditMovimentoContabileFatture;
using Corr = CEditMovimentoContabileCorrispettivi;

namespace {

// One pass of the event loop can post further events, such as a layout or a repaint asked for by a
// handler, so five passes are made before a test reads widget state.
void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}
// Sets the text and then calls Change() itself, so the page hears of it as if it had been typed.
// The test's UTF-8 is converted to CP1252 first, and the field is not left: a check that runs on
// leaving it needs Lascia afterwards.
void Scrivi(win::CDialog* d, int id, const std::string& t, int16_t n = 40) {
  CZEFInput c = CZEFInput::FromItem(d, id);
  c.SetEditText(win::Utf8ToCp1252(t), n);
  c.Control()->Change();
}
// The numeric twin of Scrivi: Change() is called but the focus is not lost. Use it where the value
// must stay as typed without the check made on leaving, as for the overtyped VAT in the receipts
// test.
void Numero(win::CDialog* d, int id, double v) {
  CZEFInput c = CZEFInput::FromItem(d, id);
  c.SetEditValue(v);
  c.Control()->Change();
}
// LostFocus is called by name through the meta-object. In the same thread the call is direct, so
// its messages and restored values can be checked on the next line. A name that matches no
// invokable method calls nothing and the result is not tested, so a rename would show only as
// later expectations failing.
void Lascia(win::CDialog* d, int id) { QMetaObject::invokeMethod(d->GetDlgItem(id), "LostFocus"); }
// Typing followed by leaving, the usual way to enter an account or a customer: the refusals tested
// below, such as "Il numero 101 non è un fornitore.", come at the leaving step.
void Imposta(win::CDialog* d, int id, double v) {
  Numero(d, id, v);
  Lascia(d, id);
}
// The button must exist and be enabled, because click() on a disabled button does nothing and the
// test would go on as if it had been pressed. A failed ASSERT here returns from this helper only;
// the calling test continues. To reach a handler behind a disabled button, the tests call the
// handler itself.
void Premi(win::CDialog* d, int id) {
  auto* b = d->Item<QAbstractButton>(id);
  ASSERT_NE(b, nullptr) << id;
  ASSERT_TRUE(b->isEnabled()) << id;
  b->click();
  Pump();
}
bool Attivo(win::CDialog* d, int id) { return d->GetDlgItem(id)->isEnabled(); }

class MovimentiContabiliDlgTest : public ContabilitaFixture {
 protected:
  // An ASSERT that fails in the base SetUp only returns from that function, so the failure is
  // looked up here before anything is written to data files that may not be open.
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    gDecimaliTotaliVen = 2;
    Causale("GIRO", "Giroconto", 0, 0, 0);
    Causale("FE", "Fattura emessa", 0, 1, 0);
    Causale("FR", "Fattura ricevuta", 1, 0, 0);
    Causale("CORR", "Corrispettivi", 0, 0, 1);
    CausaleIVA("22", 22, 0);
    CausaleIVA("E8", 0, 8);
    tag_TabC1 c1;
    // The record is read, changed in five fields and written back whole, so the other parameters
    // keep the values the base fixture left. The three VAT accounts set here are the ones the
    // tests later read balances from.
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    c1.SetMastroIVAVendite(kMastroIVA);
    c1.SetMastroIVAAcquisti(kMastroIVA);
    c1.SetContoIVAVendite(kIVAVendite);
    c1.SetContoIVAAcquisti(kIVAAcquisti);
    c1.SetContoIVAVenditePA(kIVAVenditePA);
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  }
  // The three flags are the numbers 0 and 1, not the characters '0' and '1'. They decide which
  // entry page a causal opens: with all three at 0 ("GIRO") the first tab is enabled, with corr at
  // 1 ("CORR") the third.
  void Causale(const char* codice, const char* des, char acq, char ven, char corr) {
    tag_CCO c;
    c.SetCodice(codice);
    c.SetDescrizione(win::Utf8ToCp1252(des));
    c.SetGiornaleContabile(1);
    c.SetRegistroIVAAcquisti(acq);
    c.SetRegistroIVAVendite(ven);
    c.SetRegistroCorrispettivi(corr);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1);
  }
  // A non-zero esenzione marks the causal as exempt and picks the description with an accented
  // letter, so the CP1252 conversion is exercised too. "E8" is stored with rate 0 and exemption 8,
  // "22" with rate 22 and exemption 0.
  void CausaleIVA(const char* codice, double aliquota, int16_t esenzione) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetDescrizione(win::Utf8ToCp1252(esenzione ? "Esente art. 10 Città" : "Aliquota ordinaria"));
    c.SetAliquota(aliquota);
    c.SetEsenzione(esenzione);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
  }

  // Opens the edit in a mode (shown, not modal).
  void Apri(Frame& f, int modo, int32_t numero = 0) {
    // Mode and header must be in place before show(), since the pages are already filled when Apri
    // returns. In insertion numero is not used; in the other modes a movement that cannot be read
    // ends the helper before the window is shown.
    f.m_nModo = modo;
    if (modo != orv::accounting::kInserimento) {
      ASSERT_TRUE(LeggiTestataMovimento(numero, &f.m_Movimento));
    }
    f.show();
    Pump();
  }
  // The causal is entered and left first, then both dates are set, and only then is the
  // registration date left, so the check made there finds the whole header. A doc of 0 leaves the
  // document date empty, which is what the refusal for an "FE" causal relies on.
  void Testata(Frame& f, const char* causale, double reg, double doc = 0) {
    Scrivi(&f, Frame::kCausale, causale, 12);
    Lascia(&f, Frame::kCausale);
    CZEFInput::FromItem(&f, Frame::kDataRegistrazione).SetEditDate(reg);
    CZEFInput::FromItem(&f, Frame::kDataDocumento).SetEditDate(doc);
    Lascia(&f, Frame::kDataRegistrazione);
    Pump();
  }
  // An account of 0 with an amount of 0 is an empty side, so a line may carry Dare or Avere alone:
  // Coppia(p, 0, 0, kRicavi10, 12) is 12 in Avere only. Conferma must be enabled by then, or Premi
  // fails the test.
  void Coppia(Normale* p, int32_t dare, double impDare, int32_t avere, double impAvere) {
    Imposta(p, Normale::kDare, dare);
    Imposta(p, Normale::kAvere, avere);
    Numero(p, Normale::kImpDare, impDare);
    Numero(p, Normale::kImpAvere, impAvere);
    Premi(p, Normale::kConferma);
  }
  // An ordinary movement of one pair (cash against revenue) on a date.
  void Giroconto(double data, double importo = 10) {
    // Stored straight through the accounting layer without any dialog, as two rows, Dare first.
    // Numbers are handed out in sequence, so the first call in a test gives movement 1 and the
    // tests look movements up by that count. No VAT register is involved, hence no sales-register
    // reference in the list.
    tag_MovCon t = Modello(0, data);
    t.SetCausale("GIRO");
    tag_MCon p;
    p.SetContoDare(kCassa);
    p.SetContoAvere(kRicavi22);
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p}, righe);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1);
  }
  // Answers the modal dialogs opened from the movement list. An expectation has to be queued
  // before the click that opens its dialog, because the click does not return until the dialog has
  // closed.
  win::ScopedScriptedModalRunner runner_;
};

// Follows one movement through insertion, change and deletion. The lines typed bring Dare to 100 +
// 40 = 140 and Avere to 100 + 40 + 12 = 152, so saving stays disabled until a last line adds 12 in
// Dare and both stand at 152.
TEST_F(MovimentiContabiliDlgTest, OrdinaryEntryOfThreePairsSavedReopenedAndChanged) {
  {
    Frame f;
    Apri(f, orv::accounting::kInserimento);
    Testata(f, "GIRO", Data(10, 3, 2024));
    EXPECT_TRUE(f.Tab()->isEnabled());
    EXPECT_TRUE(f.Tab()->IsTabEnabled(0));
    EXPECT_FALSE(f.Tab()->IsTabEnabled(1));
    Normale* p = f.PagNormale();
    Coppia(p, kCassa, 100, kRicavi22, 100);
    Coppia(p, kCosti, 40, kCassa, 40);
    Coppia(p, 0, 0, kRicavi10, 12);
    EXPECT_FALSE(Attivo(p, Normale::kMemorizza));  // Dare 140, Avere 152
    Coppia(p, kCosti, 12, 0, 0);
    // Four confirmed pairs plus the empty row where the next one is typed. After the save only
    // that empty row is left, so the count falls to 1.
    EXPECT_EQ(p->Lista()->rowCount(), 5);
    // Four pairs make eight rows, and two of those have no account: the Dare side of the third
    // pair and the Avere side of the fourth. Six are shown here, yet all eight are stored, as the
    // check on Righe(1) below confirms.
    EXPECT_EQ(f.PagRighe()->Lista()->rowCount(), 6);  // the rows without account are not shown
    EXPECT_EQ(CZEFInput::FromItem(f.PagRighe(), CEditMovimentoContabileListMov::kDifferenza).GetEditValue(), 0.0);
    // A header changed after the last "Conferma" reaches the saved rows.
    CZEFInput::FromItem(&f, Frame::kDataRegistrazione).SetEditDate(Data(12, 3, 2024));
    Lascia(&f, Frame::kDataRegistrazione);
    box_.Answer(win::IDYES);
    Premi(p, Normale::kMemorizza);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi l'operazione ?"});
    EXPECT_EQ(p->Lista()->rowCount(), 1);
  }
  auto righe = Righe(1);
  ASSERT_EQ(righe.size(), 8u);
  for (const auto& r : righe) EXPECT_EQ(r.DataRegistrazione(), Data(12, 3, 2024));
  EXPECT_EQ(righe[0].Causale(), "GIRO");
  EXPECT_EQ(righe[0].GiornaleContabile(), 1);
  EXPECT_DATA_SOUND();

  box_.Clear();
  {
    Frame f;
    Apri(f, orv::accounting::kModifica, 1);
    Normale* p = f.PagNormale();
    ASSERT_EQ(p->Lista()->rowCount(), 5);
    // Moving to a row brings its pair back into the entry fields, so the Conferma that follows
    // replaces pair 0 instead of adding a fifth.
    p->VaiARiga(0);
    EXPECT_EQ(CZEFInput::FromItem(p, Normale::kDare).GetEditValue(), kCassa);
    Numero(p, Normale::kImpDare, 90);
    Numero(p, Normale::kImpAvere, 90);
    Premi(p, Normale::kConferma);
    box_.Answer(win::IDYES);
    Premi(p, Normale::kMemorizza);
  }
  righe = Righe(1);
  ASSERT_EQ(righe.size(), 8u);
  EXPECT_DOUBLE_EQ(righe[0].ImportoDare(), 90.0);
  // The change keeps movement number 1: saving under a new number would have left rows here. The
  // Dare balance of the cash account is then 90, not 190, so the old 100 was taken out before the
  // new amount went in. The 40 of the second pair is in Avere and does not enter this figure.
  EXPECT_TRUE(Righe(2).empty());
  EXPECT_DOUBLE_EQ(Dare(kCassa, 3), 90.0);
  EXPECT_DATA_SOUND();

  // Delete mode: OK asks and deletes.
  box_.Clear();
  {
    Frame f;
    Apri(f, orv::accounting::kCancellazione, 1);
    EXPECT_EQ(f.GetDlgItemText(Frame::kTestoModo), "Cancellazione del movimento");
    box_.Answer(win::IDYES);
    f.OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  }
  EXPECT_TRUE(Righe(1).empty());
  EXPECT_DOUBLE_EQ(Dare(kCassa, 3), 0.0);
  EXPECT_DATA_SOUND();
}

// Enter in the line's last field confirms the line when it may be, on every entry page.
TEST_F(MovimentiContabiliDlgTest, EnterInTheLineDescriptionConfirmsTheLine) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  // Qt reports a focus widget only for the active window, so without activation setFocus() would
  // not show in QApplication::focusWidget(), which is compared at the end.
  f.activateWindow();
  Testata(f, "GIRO", Data(10, 3, 2024));
  Normale* p = f.PagNormale();
  // The key press is sent straight to the description field and handled before sendEvent returns,
  // which is why the event can live on the stack. The focus is put there first because Enter has
  // its effect from that field.
  auto invio = [&] {
    QWidget* des = p->GetDlgItem(Normale::kDescrizione);
    des->setFocus();
    Pump();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(des, &press);
    Pump();
  };
  Imposta(p, Normale::kDare, kCassa);
  Imposta(p, Normale::kAvere, kRicavi22);
  invio();  // no amounts yet: nothing to confirm
  EXPECT_EQ(p->Lista()->rowCount(), 1);
  Numero(p, Normale::kImpDare, 50);
  Numero(p, Normale::kImpAvere, 50);
  Scrivi(p, Normale::kDescrizione, "Caffè Città", 15);
  invio();
  // One confirmed pair and the empty row. Focus is back on the Dare account, ready for the next
  // line, and since 50 stands against 50 the movement can already be saved.
  ASSERT_EQ(p->Lista()->rowCount(), 2);
  EXPECT_EQ(p->Lista()->GetItemText(0, 7), win::Utf8ToCp1252("Caffè Città"));
  EXPECT_EQ(QApplication::focusWidget(), p->GetDlgItem(Normale::kDare));
  EXPECT_TRUE(Attivo(p, Normale::kMemorizza));
}

// The 15-character texts of the header and of every entry page's line show whole.
TEST_F(MovimentiContabiliDlgTest, DocumentAndDescriptionFieldsHoldTheirWholeLength) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  const QString piena = QString::fromUtf8("FATTURA N.00015");
  const std::vector<std::pair<win::CDialog*, int>> campi = {{&f, Frame::kDocumento},
                                                            {&f, Frame::kDescrizione},
                                                            {f.PagNormale(), Normale::kDocumento},
                                                            {f.PagNormale(), Normale::kDescrizione},
                                                            {f.PagFatture(), Fatture::kDocumento},
                                                            {f.PagFatture(), Fatture::kDescrizione},
                                                            {f.PagCorrispettivi(), Corr::kDocumento},
                                                            {f.PagCorrispettivi(), Corr::kDescrizione}};
  for (const auto& [d, id] : campi) {
    QWidget* w = d->GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // The minimum width is compared, not the current one, so the check also holds for pages that
    // are not on show and have not been laid out. The sample text is 15 characters long, and 8
    // pixels are left for the frame and margins around it.
    EXPECT_GE(w->minimumWidth(), w->fontMetrics().horizontalAdvance(piena) + 8) << id;
  }
}

// The amounts of the pairs and of the rows show without scrolling, in a
// window that fits the screen.
TEST_F(MovimentiContabiliDlgTest, TheAmountColumnsAreInSight) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  EXPECT_LE(f.width(), 1280);
  EXPECT_LE(f.height(), 800);
  // Each list goes with the index of its Avere column: once that column's right edge is in sight
  // at the initial scroll position, the columns to its left are too.
  const std::pair<CReportList*, int> liste[] = {{f.PagNormale()->Lista(), 9}, {f.PagRighe()->Lista(), 12}};
  for (const auto& [l, avere] : liste) {
    // No header has been entered, so the tab control is enabled by hand. The page must also be the
    // selected one before it is measured, because a hidden page may not have its final size.
    f.Tab()->setEnabled(true);
    f.Tab()->SelectTab(l == f.PagRighe()->Lista() ? 3 : 0);
    Pump();
    EXPECT_LE(l->columnViewportPosition(avere) + l->columnWidth(avere), l->viewport()->width()) << avere;
  }
}

TEST_F(MovimentiContabiliDlgTest, HeaderRefusals) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  Testata(f, "GIRO", Data(10, 3, 2024));
  box_.Clear();
  // An unknown causal typed by hand: refused, the previous one restored.
  Scrivi(&f, Frame::kCausale, "NOPE", 12);
  Lascia(&f, Frame::kCausale);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"La causale contabile \"NOPE\" non esiste."});
  EXPECT_EQ(CZEFInput::FromItem(&f, Frame::kCausale).GetEditText(), "GIRO");
  // A registration date outside the open year keeps the pages closed.
  box_.Clear();
  // The open year is 2024, so 30 December 2023 falls just outside it. Leaving the field closes the
  // pages silently; the text appears only when OnVaiAllaPagina tries to go on, which is why
  // exactly one message is expected.
  CZEFInput::FromItem(&f, Frame::kDataRegistrazione).SetEditDate(Data(30, 12, 2023));
  Lascia(&f, Frame::kDataRegistrazione);
  EXPECT_FALSE(f.Tab()->isEnabled());
  f.OnVaiAllaPagina();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"La data di registrazione deve essere\nnell'esercizio 2024."});
  // An invoice causal without document date names what is missing.
  box_.Clear();
  Testata(f, "FE", Data(10, 3, 2024));
  f.OnVaiAllaPagina();
  // Must stop the test on an empty list, since calling back() on an empty vector is undefined.
  ASSERT_FALSE(box_.Texts().empty());
  EXPECT_EQ(box_.Texts().back(), "Attenzione! Manca la data del documento.");
}

TEST_F(MovimentiContabiliDlgTest, UnbalancedOrdinaryMovementIsRefused) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  Testata(f, "GIRO", Data(10, 3, 2024));
  Normale* p = f.PagNormale();
  Coppia(p, kCassa, 100, 0, 0);
  Coppia(p, 0, 0, kRicavi22, 60);
  box_.Clear();
  // The handler is called directly because the button is disabled while the totals differ, and
  // Premi would fail on it. The handler makes its own check: 100 - 60 = 40 is refused with this
  // one message, before any question is asked.
  p->OnMemorizza();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Attenzione!!!\nGli importi DARE e AVERE hanno una differenza!\n"
                                                   "Dare =  100,00  Avere =  60,00  Differenza =  40,00\n"
                                                   "Il movimento non può essere memorizzato."});
  EXPECT_TRUE(Righe(1).empty());
}

TEST_F(MovimentiContabiliDlgTest, AFailedSaveKeepsThePairsAndSaysSo) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  Testata(f, "GIRO", Data(10, 3, 2024));
  Normale* p = f.PagNormale();
  Coppia(p, kCassa, 100, kRicavi22, 100);
  // The files are closed around the snapshot so that it holds what is on disk, with nothing
  // pending in the engine, and are opened again for the save. The comparison at the end closes
  // them for the same reason.
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  box_.Clear();
  box_.Answer(win::IDYES);
  // The second write fails, not the first, so the save has already begun to change the data and
  // has something to undo. The fault is armed only now, after the files are reopened and the pair
  // typed, so the writes counted are those of the save.
  btr::FailWriteAt(2, B_IO_ERROR);
  Premi(p, Normale::kMemorizza);
  btr::CountWrites();
  ASSERT_FALSE(box_.Texts().empty());
  EXPECT_EQ(box_.Texts().back(), " Movimento annullato ");
  // The pair and the empty row are still there and Memorizza is enabled, so the user can try again
  // without retyping. On disk nothing has changed, byte for byte.
  EXPECT_EQ(p->Lista()->rowCount(), 2);
  EXPECT_TRUE(Attivo(p, Normale::kMemorizza));
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

// A disk that fails from one of its operations on, reading back
// included: a save said done is stored, one said " Movimento annullato " is
// not; after a commit whose outcome the engine could not read back (said by
// the engine) the page adds nothing of its own, the movement may be stored.
int gGuastoDa = 0, gOperazioni = 0;
// Operations are counted only while gGuastoDa is non-zero, because && stops before the increment.
// Once the count reaches it, each later call fails as well: with gGuastoDa at 3, operations 1 and
// 2 return 0 and those from the third on return EIO.
int DiscoGuasto(btr::IoOp, const char*) { return gGuastoDa != 0 && ++gOperazioni >= gGuastoDa ? EIO : 0; }

// Repeats the same save with the disk failing from operation 1, then 2, then 3 and so on, from the
// same restored files each time, until a save ends in fewer operations than n. So each point of
// the save at which the disk can fail is tried once.
TEST_F(MovimentiContabiliDlgTest, AfterASaveOfUnknownOutcomeOnlyTheEngineSpeaks) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Saved(Root());
  btr::SetIoFault(DiscoGuasto);
  const std::string incerto =
      "Il disco ha dato un errore alla fine del salvataggio e non è stato possibile rileggere se le modifiche\nsono "
      "state salvate: controllare i dati prima di ripetere l'operazione.";
  int incerti = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "disk failing from operation " << n);
    // A limit for the loop: if the save never ran to its end without meeting the fault, the test
    // would otherwise go on for ever.
    ASSERT_LT(n, 400);
    // Restoring needs the files closed, which is done before the loop and again at the end of each
    // round. Without it the movement saved or half saved in one round would change the operations
    // counted in the next.
    ASSERT_TRUE(prima.Restore(Root()));
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    bool raggiunto = false;
    std::vector<std::string> testi;
    {
      Frame f;
      Apri(f, orv::accounting::kInserimento);
      Testata(f, "GIRO", Data(10, 3, 2024));
      Normale* p = f.PagNormale();
      Coppia(p, kCassa, 100, kRicavi22, 100);
      box_.Clear();
      box_.Answer(win::IDYES);
      // Reset just before the click, so that opening the files and typing the pair are not counted
      // and n refers to the operations of the save alone.
      gOperazioni = 0;
      gGuastoDa = n;
      Premi(p, Normale::kMemorizza);
      raggiunto = gOperazioni >= n;
      // The fault is lifted before the window is destroyed and the files are closed, so those
      // steps run on a working disk.
      gGuastoDa = 0;
      testi = box_.Texts();
      box_.Clear();
    }
    ChiudiTuttiIFile();
    const bool annullato = std::find(testi.begin(), testi.end(), " Movimento annullato ") != testi.end();
    // When the engine has said that the outcome is uncertain, the page must not add that the
    // movement was cancelled, because the rows may in fact be on disk.
    if (std::find(testi.begin(), testi.end(), incerto) != testi.end()) {
      ++incerti;
      EXPECT_FALSE(annullato) << ::testing::PrintToString(testi);
    }
    // The round that never met the fault is the last one, and it is left only after its messages
    // have been checked. A failure ends the loop too, instead of being repeated for hundreds of
    // rounds.
    if (!raggiunto || HasFailure()) break;
  }
  // The check inside the loop runs only when the uncertain outcome comes up. Without at least one
  // such round the test would pass having proved nothing.
  EXPECT_GE(incerti, 1);
  btr::SetIoFault(nullptr);
  ASSERT_TRUE(prima.Restore(Root()));
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

TEST_F(MovimentiContabiliDlgTest, RowsThatAreNotPairsOpenReadOnly) {
  // A receipts-like movement stored under an ordinary causal.
  tag_MovCon t = Modello(0, Data(3, 7, 2024));
  t.SetCausale("GIRO");
  tag_MCor c;
  c.SetContoDare(kCassa);
  c.SetContoAvere(kRicavi22);
  c.SetContoIVA(kIVAVendite);
  c.SetTotale(122);
  c.SetImponibile(100);
  c.SetImportoIVA(22);
  CMovConArray righe;
  cc.GeneraRigheCorrispettivi(&t, {c}, righe);
  for (auto& r : righe) r.SetTipoMovimento(0);
  // One receipt is generated as six rows. With the last removed five remain, an odd number that
  // cannot be split into Dare/Avere pairs, while the type set to 0 and the causal still make it an
  // ordinary movement that opens on the first page.
  righe.pop_back();  // five rows: not pairs
  righe.back().SetImportoAvere(22);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  Frame f;
  // Cleared before opening, because the message comes while the window is being shown and not at a
  // later click.
  box_.Clear();
  Apri(f, orv::accounting::kModifica, 1);
  Normale* p = f.PagNormale();
  EXPECT_TRUE(p->SolaLettura());
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{
                "Le righe del movimento non sono coppie Dare/Avere:\nil movimento si può solo consultare."});
  EXPECT_FALSE(Attivo(p, Normale::kMemorizza));
  // Three of the five stored rows: the list leaves out those without an account, as it does for
  // ordinary movements.
  EXPECT_EQ(f.PagRighe()->Lista()->rowCount(), 3);
}

TEST_F(MovimentiContabiliDlgTest, PurchaseInvoiceTypedAndStoredWithItsReference) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  Testata(f, "FR", Data(10, 5, 2024), Data(8, 5, 2024));
  EXPECT_EQ(CZEFInput::FromItem(&f, Frame::kRiferimento).GetEditValue(), 1);  // proposed
  Lascia(&f, Frame::kRiferimento);
  ASSERT_TRUE(f.Tab()->isEnabled());
  Fatture* p = f.PagFatture();
  EXPECT_EQ(p->GetDlgItemText(Fatture::kEtichettaCliFor), "Fornitore");
  // A customer on a purchase page is refused.
  box_.Clear();
  // A customer is typed where a supplier is wanted. The field goes back to the value it had
  // before, here 0 because nothing had been entered yet.
  Imposta(p, Fatture::kCliFor, kCliente);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il numero 101 non è un fornitore."});
  EXPECT_EQ(CZEFInput::FromItem(p, Fatture::kCliFor).GetEditValue(), 0);
  Imposta(p, Fatture::kCliFor, kFornitore);
  Imposta(p, Fatture::kConto, kCosti);
  Scrivi(p, Fatture::kCausaleIVA, "22", 12);
  Lascia(p, Fatture::kCausaleIVA);
  Imposta(p, Fatture::kImponibile, 10.05);
  // 10.05 x 22% = 2.211, rounded to 2.21. The supplier is then credited with 10.05 + 2.21 = 12.26,
  // the balance checked at the end.
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(p, Fatture::kIVA).GetEditValue(), 2.21);
  Premi(p, Fatture::kConferma);
  // A VAT causal that does not exist clears rate and exemption.
  Scrivi(p, Fatture::kCausaleIVA, "XX", 12);
  Lascia(p, Fatture::kCausaleIVA);
  EXPECT_EQ(CZEFInput::FromItem(p, Fatture::kAliquota).GetEditValue(), 0);
  EXPECT_FALSE(Attivo(p, Fatture::kConferma));
  // The confirmed line and the work line. The "XX" typed on the work line was never confirmed, so
  // it does not stop the save and is not stored.
  ASSERT_EQ(p->Linee().size(), 2u);
  box_.Clear();
  box_.Answer(win::IDYES);
  Premi(p, Fatture::kMemorizza);
  EXPECT_EQ(box_.Texts().front(), "Confermi l'operazione ?");
  EXPECT_FALSE(Attivo(p, Fatture::kMemorizza));
  EXPECT_EQ(CZEFInput::FromItem(p, Fatture::kConto).GetEditValue(), 0);  // the work line cleared
  auto righe = Righe(1);
  ASSERT_FALSE(righe.empty());
  EXPECT_EQ(righe[0].Riferimento(), 1);
  EXPECT_DOUBLE_EQ(Avere(kFornitore, 5), 12.26);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliDlgTest, ReceiptsRowsAreKeptApartAndExemptRowsAccepted) {
  Frame f;
  Apri(f, orv::accounting::kInserimento);
  Testata(f, "CORR", Data(3, 7, 2024), Data(3, 7, 2024));
  ASSERT_TRUE(f.Tab()->IsTabEnabled(2));
  Corr* p = f.PagCorrispettivi();
  // Enters one receipt from its gross amount. The VAT typed over at 5 must not survive Conferma:
  // the taxable amount is taken out of the gross and the VAT is what remains.
  auto riga = [&](double lordo, const char* iva) {
    Imposta(p, Corr::kDare, kCassa);
    Imposta(p, Corr::kAvere, kRicavi22);
    Scrivi(p, Corr::kCausaleIVA, iva, 12);
    Lascia(p, Corr::kCausaleIVA);
    Imposta(p, Corr::kImporto, lordo);
    Numero(p, Corr::kIVA, 5);  // overtyped: VAT = gross - taxable all the same
    Premi(p, Corr::kConferma);
  };
  riga(122, "22");
  riga(10, "22");
  riga(50, "E8");
  ASSERT_EQ(p->Corrispettivi().size(), 4u);
  // 10 / 1.22 = 8.1967, rounded to 8.20, and the VAT is the rest, 10 - 8.20 = 1.80. The exempt
  // receipt keeps its whole 50 as taxable with no VAT, and the fourth element is the empty work
  // line.
  EXPECT_DOUBLE_EQ(p->Corrispettivi()[1].ImportoIVA(), 1.8);
  EXPECT_DOUBLE_EQ(p->Corrispettivi()[2].Imponibile(), 50.0);
  EXPECT_DOUBLE_EQ(p->Corrispettivi()[2].ImportoIVA(), 0.0);
  box_.Answer(win::IDYES);
  Premi(p, Corr::kMemorizza);
  // Six rows for each of the three receipts, not merged even though two share accounts and rate.
  // The VAT account receives 22 + 1.80 + 0 = 23.80.
  EXPECT_EQ(Righe(1).size(), 18u);
  EXPECT_DOUBLE_EQ(Avere(kIVAVendite, 7), 23.8);
  EXPECT_DATA_SOUND();
  // Reopened: three receipts come back.
  Frame g;
  Apri(g, orv::accounting::kModifica, 1);
  EXPECT_EQ(g.PagCorrispettivi()->Corrispettivi().size(), 4u);
}

TEST_F(MovimentiContabiliDlgTest, ListOpensOnTheLastMovementAndNarrows) {
  for (int i = 0; i < 3; ++i) Giroconto(Data(3, 7, 2024));
  CMovimentiContabili dlg;
  dlg.show();
  Pump();
  EXPECT_EQ(dlg.m_nChiave, 5);
  EXPECT_TRUE(dlg.GetDlgItem(CMovimentiContabili::kSelettivo)->isEnabled());
  CReportList& l = dlg.m_pList->List();
  ASSERT_GE(l.rowCount(), 1);
  // The first column reads movement/row. Three movements of two rows each were stored, so the last
  // line is row 2 of movement 3.
  EXPECT_EQ(l.GetItemText(l.rowCount() - 1, 0), "3/2");
  EXPECT_EQ(l.GetItemText(l.rowCount() - 1, 3), "GIRO Giroconto");
  dlg.Item<QAbstractButton>(1700)->click();
  Pump();
  EXPECT_FALSE(dlg.GetDlgItem(CMovimentiContabili::kSelettivo)->isEnabled());
  EXPECT_EQ(l.rowCount(), 0);  // no sales-register references
  dlg.Item<QAbstractButton>(1720)->click();
  // The values are typed before the selective box is ticked, and ticking it refills the list. Only
  // the two rows of movement 2 remain, starting from 2/1; those of movement 3 are left out.
  CZEFInput::FromItem(&dlg, CMovimentiContabili::kNumMov).SetEditValueLong(2);
  CZEFInput::FromItem(&dlg, CMovimentiContabili::kRiga).SetEditValueLong(0);
  dlg.Item<QCheckBox>(CMovimentiContabili::kSelettivo)->click();
  Pump();
  ASSERT_EQ(l.rowCount(), 2);
  EXPECT_EQ(l.GetItemText(0, 0), "2/1");
}

TEST_F(MovimentiContabiliDlgTest, ListButtonsOpenTheEditInItsModesAndDeleteAfterTheQuestion) {
  Giroconto(Data(3, 7, 2024));
  Giroconto(Data(4, 7, 2024), 20);
  CMovimentiContabili dlg;
  dlg.show();
  Pump();
  CReportList& l = dlg.m_pList->List();
  ASSERT_EQ(l.GetItemText(l.rowCount() - 1, 0), "2/2");
  dlg.m_pList->SelectRow(l.rowCount() - 1);
  Pump();
  // Queues what the next modal edit must look like and how it ends. The values are captured by
  // copy because the script runs later, inside the click, when this call has already returned. The
  // cast is to a reference, so a dialog of another type throws instead of passing unnoticed.
  auto modo = [&](const char* titolo, int32_t numero, int esito) {
    runner_.Expect([=](QDialog& d) {
      auto& e = dynamic_cast<Frame&>(d);
      EXPECT_EQ(e.windowTitle().toStdString(), titolo);
      EXPECT_EQ(e.m_Movimento.Numero(), numero);
      return esito;
    });
  };
  modo("Scheda Movimento Contabile - Inserimento", 0, win::IDCANCEL);
  Premi(&dlg, 1118);
  modo("Scheda Movimento Contabile - Modifica", 2, win::IDCANCEL);
  Premi(&dlg, 1066);
  // Delete answered No: nothing goes, the edit still ends with IDOK.
  auto elimina = [&](int risposta) {
    // The answer is queued inside the script, just before OnOK asks its question. The dialog's own
    // result is then handed back to the list, in contrast with the fixed IDCANCEL of the two
    // scripts above.
    runner_.Expect([=, this](QDialog& d) {
      auto& e = dynamic_cast<Frame&>(d);
      EXPECT_EQ(e.windowTitle().toStdString(), "Scheda Movimento Contabile - Cancellazione");
      EXPECT_EQ(e.GetDlgItemText(Frame::kTestoModo), "Cancellazione del movimento");
      box_.Answer(risposta);
      e.OnOK();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    box_.Clear();
    Premi(&dlg, 1075);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  };
  elimina(win::IDNO);
  EXPECT_EQ(Righe(2).size(), 2u);
  elimina(win::IDYES);
  EXPECT_TRUE(Righe(2).empty());
  Pump();
  ASSERT_GE(l.rowCount(), 1);
  EXPECT_EQ(l.GetItemText(l.rowCount() - 1, 0), "1/2");
  // Four dialogs in all, one insertion, one change and two deletions, and none that was not
  // announced. Of the 10 and 20 stored in Dare only the 10 is left.
  EXPECT_EQ(runner_.unexpected, 0);
  EXPECT_EQ(runner_.runs.size(), 4u);
  EXPECT_DOUBLE_EQ(Dare(kCassa, 7), 10.0);
  EXPECT_DATA_SOUND();
}

// Two movements typed one after the other from the list: the second starts
// from a clean header and line, a header text typed after the causal
// reaches its line, and the list then stands on the movement just saved.
TEST_F(MovimentiContabiliDlgTest, ANewMovementStartsCleanAndTheListMovesToTheOneSaved) {
  for (int i = 0; i < 3; ++i) Giroconto(Data(3, 7, 2024));
  CMovimentiContabili dlg;
  dlg.show();
  Pump();
  CReportList& l = dlg.m_pList->List();
  // The list is put on its first row on purpose, so that finding it on 5/1 at the end shows that
  // it moved.
  dlg.m_pList->SelectRow(0);
  Pump();
  ASSERT_EQ(l.GetItemText(dlg.m_pList->GetCurRow(), 0), "1/1");
  // The whole script runs inside the click on the insertion button below. It saves two movements
  // in one window and then returns IDCANCEL, so the list has to follow what was saved and not the
  // result of the dialog.
  runner_.Expect([this](QDialog& d) {
    auto& f = dynamic_cast<Frame&>(d);
    Normale* p = f.PagNormale();
    Testata(f, "GIRO", Data(10, 3, 2024), Data(9, 3, 2024));
    Scrivi(&f, Frame::kDocumento, "FT 1", 15);
    Scrivi(&f, Frame::kDescrizione, "Caffè Città", 15);
    EXPECT_EQ(CZEFInput::FromItem(p, Normale::kDocumento).GetEditText(), "FT 1");
    Coppia(p, kCassa, 100, kRicavi22, 100);
    box_.Answer(win::IDYES);
    Premi(p, Normale::kMemorizza);
    // The next movement: only the causal and the registration date stay.
    EXPECT_EQ(CZEFInput::FromItem(&f, Frame::kDataDocumento).GetEditDate(), 0.0);
    EXPECT_EQ(CZEFInput::FromItem(&f, Frame::kDocumento).GetEditText(), "");
    EXPECT_EQ(CZEFInput::FromItem(&f, Frame::kDescrizione).GetEditText(), "");
    EXPECT_EQ(CZEFInput::FromItem(&f, Frame::kCausale).GetEditText(), "GIRO");
    EXPECT_EQ(CZEFInput::FromItem(p, Normale::kDocumento).GetEditText(), "");
    EXPECT_EQ(CZEFInput::FromItem(p, Normale::kDescrizione).GetEditText(), "");
    // Typed without entering the causal again, which stayed from the first movement: the header
    // text must still reach the new line.
    Scrivi(&f, Frame::kDocumento, "FT 2", 15);
    EXPECT_EQ(CZEFInput::FromItem(p, Normale::kDocumento).GetEditText(), "FT 2");
    Coppia(p, kCassa, 30, kRicavi22, 30);
    box_.Answer(win::IDYES);
    Premi(p, Normale::kMemorizza);
    return win::IDCANCEL;
  });
  Premi(&dlg, 1118);
  Pump();
  // Three movements already existed, so the two typed here are numbers 4 and 5. The second must
  // carry neither the document date nor the description of the first.
  const auto primo = Righe(4), secondo = Righe(5);
  ASSERT_EQ(primo.size(), 2u);
  ASSERT_EQ(secondo.size(), 2u);
  EXPECT_EQ(primo[0].MovCon().DataDocumento(), Data(9, 3, 2024));
  EXPECT_EQ(primo[0].MovCon().Documento(), "FT 1");
  for (const auto& r : secondo) {
    EXPECT_EQ(r.MovCon().DataDocumento(), 0.0);
    EXPECT_EQ(r.MovCon().Documento(), "FT 2");
    EXPECT_EQ(r.MovCon().Descrizione(), "");
  }
  ASSERT_GE(dlg.m_pList->GetCurRow(), 0);
  EXPECT_EQ(l.GetItemText(dlg.m_pList->GetCurRow(), 0), "5/1");
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliDlgTest, PurchaseInvoiceReopenedWithANewDocumentDateMovesItsDueDates) {
  PagamentoTreRate();
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  // Due dates for suppliers are made only with this parameter on, and the payment has three
  // instalments. The same record is both stored, for the window opened later, and passed to
  // SalvaFattura directly.
  c1.SetGeneraScadenzeFornitore(1);
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  tag_MovCon t = Modello(MCO_FATTURA_RICEVUTA, Data(10, 5, 2024));
  t.SetCausale("FR");
  t.SetDataDocumento(Data(8, 5, 2024));
  tag_TotFat totali;
  totali.SetCliFor(kFornitore);
  CMovConArray righe;
  DestinoAvvisi detti;
  // The invoice is saved without the page, so the list of lines is given as the page would hold
  // it, with an empty work line at the end. Reopened, it shows two lines again.
  ASSERT_EQ(
      orv::accounting::SalvaFattura(orv::accounting::kInserimento, &t, MCO_FATTURA_RICEVUTA, c1,
                                    {Linea(kCosti, "22", 22, 1000, 220), tag_CPar()}, nullptr, righe, &totali, detti),
      orv::accounting::Esito::Ok);
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), " Riferimento riassegnato: 1");
  ASSERT_EQ(ScadenzeFornitore().size(), 3u);
  {
    Frame f;
    Apri(f, orv::accounting::kModifica, 1);
    Fatture* p = f.PagFatture();
    ASSERT_EQ(p->Linee().size(), 2u);
    EXPECT_EQ(CZEFInput::FromItem(p, Fatture::kCliFor).GetEditValue(), kFornitore);
    CZEFInput::FromItem(&f, Frame::kDataDocumento).SetEditDate(Data(9, 5, 2024));
    Lascia(&f, Frame::kDataDocumento);
    box_.Clear();
    box_.Answer(win::IDYES);
    Premi(p, Fatture::kMemorizza);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi l'operazione ?"});
  }
  // The due dates of the old document date are gone, the new ones made.
  const auto scadenze = ScadenzeFornitore();
  // Three and not six, so the old instalments were replaced. 1000 and 220 do not divide evenly by
  // three, and the sums check that the instalments still add up to the invoice after rounding.
  ASSERT_EQ(scadenze.size(), 3u);
  double imponibile = 0, iva = 0;
  for (const auto& s : scadenze) {
    EXPECT_EQ(s.DataFattura(), Data(9, 5, 2024));
    imponibile += s.Imponibile();
    iva += s.IVA();
  }
  EXPECT_DOUBLE_EQ(imponibile, 1000.0);
  EXPECT_DOUBLE_EQ(iva, 220.0);
  for (const auto& r : Righe(1)) {
    EXPECT_EQ(r.DataDocumento(), Data(9, 5, 2024));
    EXPECT_EQ(r.Riferimento(), 1);
  }
  // The change stays in movement 1 and keeps reference 1; a second movement would mean that the
  // invoice had been entered twice.
  EXPECT_TRUE(Righe(2).empty());
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliDlgTest, ContextMenuShowsTheRowAndOffersTheRepairToOneFirm) {
  Giroconto(Data(3, 7, 2024));
  // Collects the popup entries by their text, skipping separators. The actions still belong to the
  // dialog's menu, so the map may be used only while that dialog exists; each block below builds
  // its own.
  auto voci = [](CMovimentiContabili& d) {
    std::map<std::string, QAction*> out;
    for (QAction* a : d.m_pList->List().PopupMenu()->actions())
      if (!a->isSeparator()) out[a->text().toStdString()] = a;
    return out;
  };
  // The firm's name is a global shared with the other tests, so it is kept here to be put back
  // after being replaced.
  const std::string nome = gRagioneSocialeAzienda;
  {
    CMovimentiContabili dlg;
    dlg.show();
    Pump();
    auto v = voci(dlg);
    ASSERT_TRUE(v.count("Dettagli Record"));
    EXPECT_FALSE(v.count("Ripara IVA"));
    dlg.m_pList->SelectRow(0);
    Pump();
    box_.Clear();
    v["Dettagli Record"]->trigger();
    ASSERT_EQ(box_.Texts().size(), 1u);
    EXPECT_EQ(box_.Texts()[0],
              "Movimento 1 riga 1\nTipo: 0  D/A: D\nConto: 601  Contropartita: 201\n"
              "Data reg.: 03/07/2024  Data doc.: 03/07/2024\nCausale: GIRO  Causale IVA: -\n"
              "Documento: -  Descrizione: -\nDare: 10,00  Avere: 10,00\n"
              "Imponibile: 0,00  IVA: 0,00\nAttività: 1  Riferimento: 0  Rif. emessi: 0  Rif. ricevuti: 0");
  }
  gRagioneSocialeAzienda = win::Utf8ToCp1252("Velmorasca Città S.r.l.");
  {
    CMovimentiContabili dlg;
    dlg.show();
    Pump();
    auto v = voci(dlg);
    // Put back as soon as the menu has been read, before the ASSERT that could leave the test
    // early with the other name still in place. The repair entry is already in the menu by then.
    gRagioneSocialeAzienda = nome;
    ASSERT_TRUE(v.count("Ripara IVA"));
    box_.Clear();
    box_.Answer(win::IDNO);
    v["Ripara IVA"]->trigger();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi l'operazione ?"});
  }
  gRagioneSocialeAzienda = nome;
  EXPECT_DATA_SOUND();
}

// The descriptions beside the accounts and causals show a whole name.
TEST_F(MovimentiContabiliDlgTest, ParametersShowWholeDescriptions) {
  CParametriContabilita d;
  d.show();
  Pump();
  for (int id : {1526, 1551, 1552, 1574, 1595, 1615, 1658, 1621, 1620, 1638, 1646}) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // Measured after show() and the event passes, since the width is settled only by the layout.
    // Forty average characters are required of each description.
    EXPECT_GE(w->width(), w->fontMetrics().averageCharWidth() * 40) << id;
  }
  EXPECT_LE(d.width(), 1280);
  EXPECT_LE(d.height(), 770);
}

// The collection-fees account is kept in its own bytes of the record.
TEST_F(MovimentiContabiliDlgTest, ParametersKeepTheCollectionFeesAccount) {
  tag_TabC1 prima;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&prima), 1);
  CParametriContabilita d;
  d.show();
  Pump();
  ASSERT_FALSE(d.SolaLettura());
  // The account is found by its position in the table, so its label is checked at once: if the
  // table were reordered, the test would stop matching here and not go on with another account.
  const auto& conto = CParametriContabilita::kConti[6];
  EXPECT_STREQ(conto.label, "Conto Spese Incasso");
  QStringList etichette;
  for (const QLabel* l : d.findChildren<QLabel*>()) etichette << l->text();
  EXPECT_TRUE(etichette.contains("Conto Spese Incasso"));
  box_.Clear();
  Imposta(&d, conto.numero, kMastroRicavi);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il numero 200 non è un sottoconto."});
  Imposta(&d, conto.numero, kRicavi10);
  // Reads the fields back into the dialog and updates the OK button, which stays disabled as long
  // as nothing differs. It is called by hand after setting the fields.
  d.RileggiForm();
  EXPECT_TRUE(d.GetDlgItem(win::IDOK)->isEnabled());
  d.OnOK();
  EXPECT_FALSE(d.isVisible());
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  EXPECT_EQ(c1.ContoSpeseIncasso(), kRicavi10);
  // The one field meant to change is set back to its old value, and then the whole record is
  // compared. Any difference left would be a byte that the save touched outside this account.
  c1.SetContoSpeseIncasso(prima.ContoSpeseIncasso());
  EXPECT_EQ(std::memcmp(c1.bytes, prima.bytes, sizeof c1.bytes), 0) << "no other byte changed";
}

// OK with nothing changed closes with OK; Esci on a change asks, and No
// closes without saving.
TEST_F(MovimentiContabiliDlgTest, ParametersCloseOnOkUnchangedAndNoLeavesThemAsTheyWere) {
  tag_TabC1 prima;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&prima), 1);
  {
    CParametriContabilita d;
    d.show();
    Pump();
    box_.Clear();
    // Called directly because the OK button is disabled when nothing has changed. The handler must
    // still close with IDOK and ask nothing.
    d.OnOK();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), win::IDOK);
    EXPECT_TRUE(box_.Texts().empty());
  }
  {
    CParametriContabilita d;
    d.show();
    Pump();
    const auto& conto = CParametriContabilita::kConti[6];
    Imposta(&d, conto.numero, kRicavi10);
    d.RileggiForm();
    box_.Clear();
    box_.Answer(win::IDNO);
    d.OnCancel();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), win::IDCANCEL);
  }
  tag_TabC1 dopo;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&dopo), 1);
  EXPECT_EQ(std::memcmp(dopo.bytes, prima.bytes, sizeof dopo.bytes), 0);
}

TEST_F(MovimentiContabiliDlgTest, ParametersRefuseAnAccountOfTheWrongKindAndSave) {
  CParametriContabilita d;
  d.show();
  Pump();
  ASSERT_FALSE(d.SolaLettura());
  EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());
  const auto& conto = CParametriContabilita::kConti[1];  // "Conto IVA Vendite"
  EXPECT_EQ(CZEFInput::FromItem(&d, conto.numero).GetEditValue(), kIVAVendite);
  box_.Clear();
  Imposta(&d, conto.numero, kMastroIVA);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il numero 300 non è un sottoconto."});
  EXPECT_EQ(CZEFInput::FromItem(&d, conto.numero).GetEditValue(), kIVAVendite);
  // Typing another account enables OK and typing the first one back disables it again: the button
  // depends on a comparison with the values as read, not on whether a field was touched.
  Imposta(&d, conto.numero, kIVAVenditePA);
  d.RileggiForm();
  EXPECT_TRUE(d.GetDlgItem(win::IDOK)->isEnabled());
  Imposta(&d, conto.numero, kIVAVendite);
  d.RileggiForm();
  EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());
  d.CheckDlgButton(CParametriContabilita::kGeneraScadenze, true);
  d.RileggiForm();
  // A failed write keeps the dialog open with what was typed.
  box_.Clear();
  // The first write of the save fails, so the dialog must stay open with the box still ticked. The
  // second OnOK, with nothing entered again, then stores that same change.
  btr::FailWriteAt(1, B_IO_ERROR);
  d.OnOK();
  btr::CountWrites();
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(box_.Texts().empty());
  EXPECT_TRUE(d.IsDlgButtonChecked(CParametriContabilita::kGeneraScadenze));
  box_.Clear();
  d.OnOK();
  EXPECT_FALSE(d.isVisible());
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  EXPECT_EQ(c1.GeneraScadenzeFornitore(), 1);
  EXPECT_EQ(c1.ContoIVAVendite(), kIVAVendite);
}

// Another workstation saves the parameters while the dialog is open: its
// change to another field stays beside the dialog's; a change to the same
// field refuses the dialog's save.
TEST_F(MovimentiContabiliDlgTest, ParametersChangedElsewhereSinceTheOpeningAreNotOverwritten) {
  {
    CParametriContabilita d;
    d.show();
    Pump();
    ASSERT_FALSE(d.SolaLettura());
    tag_TabC1 altrove;
    // Plays the other workstation: the record is read and written directly while the dialog is
    // open, so the copy the dialog took at opening is out of date when OK comes.
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&altrove), 1);
    altrove.SetUltimaRigaGiornale(70);
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&altrove), 1);
    d.CheckDlgButton(CParametriContabilita::kGeneraScadenze, true);
    d.RileggiForm();
    box_.Clear();
    d.OnOK();
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    EXPECT_FALSE(d.isVisible());
    tag_TabC1 c1;
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    // Both changes are in the record: the 70 written from outside and the box ticked in the
    // dialog. Writing back the dialog's whole copy would have lost the 70.
    EXPECT_EQ(c1.UltimaRigaGiornale(), 70);
    EXPECT_EQ(c1.GeneraScadenzeFornitore(), 1);
  }
  CParametriContabilita d;
  d.show();
  Pump();
  // The box is inverted, not set to a fixed state, so there is a real change to save whatever was
  // stored before.
  d.CheckDlgButton(CParametriContabilita::kGiornaleDueRighe,
                   !d.IsDlgButtonChecked(CParametriContabilita::kGiornaleDueRighe));
  d.RileggiForm();
  tag_TabC1 altrove;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&altrove), 1);
  altrove.SetGiornaleDueRighe(2);  // a value the dialog never writes
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&altrove), 1);
  box_.Clear();
  d.OnOK();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  EXPECT_TRUE(d.isVisible());
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  // Byte for byte the record written from outside: the refused save has not stored even part of
  // the dialog's data.
  EXPECT_EQ(std::memcmp(c1.bytes, altrove.bytes, sizeof c1.bytes), 0);
  // Esci, answered Yes, refuses the same way.
  box_.Clear();
  box_.Answer(win::IDYES);
  d.OnCancel();
  // Only the last text is compared because the question about saving the changes comes before the
  // refusal.
  EXPECT_EQ(box_.Texts().back(), win::Cp1252ToUtf8(kMsgTabellaCambiata));
  EXPECT_TRUE(d.isVisible());
  EXPECT_DATA_SOUND();
}

// A new year has no "C1  " yet: when writing the blank one fails the
// dialog has nothing read and must never write.
class ParametriNonLettiTest : public DataFixture {};

// Built on DataFixture because the SetUp of the other class reads and writes the accounting
// parameters, so the record would already exist and opening the dialog would have nothing to
// create.
TEST_F(ParametriNonLettiTest, ParametersThatCannotBeReadAreShownReadOnlyAndNeverSaved) {
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  // Armed before the dialog is constructed, since the write that has to fail is made by the dialog
  // itself while it opens.
  btr::FailWriteAt(1, B_IO_ERROR);
  {
    CParametriContabilita d;
    d.show();
    Pump();
    btr::CountWrites();
    EXPECT_TRUE(d.SolaLettura());
    EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());
    EXPECT_FALSE(d.GetDlgItem(CParametriContabilita::kConti[0].numero)->isEnabled());
    EXPECT_TRUE(d.GetDlgItem(win::IDCANCEL)->isEnabled());
    // Both ways out are tried with the write fault over, so a save attempted by either would reach
    // the files and show up in the comparison below. Esci stays enabled, as the dialog must still
    // be closable.
    d.OnOK();
    d.OnCancel();
  }
  box_.Clear();
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

}  // namespace
