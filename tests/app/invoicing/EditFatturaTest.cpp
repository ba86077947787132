// The sales-invoice edit and its line edit on real files: a new document
// proposes its series' next number and takes its kind from the customer, its
// lines wait for a customer and refuse a header without payment type; the
// line amounts with the header discounts and the "*" and "**" marks; credit
// notes turn quantities negative; a line with an amount but no VAT is
// refused. With the sales-invoice runner in the rules: the first line stores
// the header with the counter's number, a re-keyed invoice leaves nothing
// under its old key, deleting the last invoice steps the counter back, and
// a line store failing at any write leaves every file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidgetItem>
#include <QTest>
#include <functional>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonFDV.h"
#include "ContabilitaFixture.h"
#include "DettagliFatturaVendita.h"
#include "EditAnaDatiFatturazione.h"
#include "EditDettaglioFatturaDiVendita.h"
#include "EditFatturaDiVendita.h"
#include "EditFatturaDiVenditaCIG.h"
#include "EditFatturaDiVenditaPagamenti.h"
#include "EditFatturaDiVenditaScadenze.h"
#include "EditPagamentoFattura.h"
#include "EditScadenza.h"
#include "Filiali.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "DesktopFont.h"
#include "ZEFBtFile.h"
#include "CommonRoutines.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "NListCtrl.h"
#include "OperazioniFattura.h"
#include "TastiCerca.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace contabilita_test;

namespace {

// Runs five rounds, so work that a handler queues in one round can still run in a later one before
// the test looks at the result.
void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Typing text (UTF-8 here, cp1252 in the field).
void Scrivi(win::CDialog* d, int id, const std::string& t, int16_t n) {
  // Change() gives the notice that typing would raise, so the dialog's handler takes the new text.
  // The helper neither moves the focus nor runs the checks made on leaving a field; Lascia does
  // the latter.
  CZEFInput c = CZEFInput::FromItem(d, id);
  c.SetEditText(win::Utf8ToCp1252(t), n);
  c.Control()->Change();
}
// With intero the value is cut to an int and set as a whole number, as for customer and article
// numbers. Amounts, prices and rates go in as doubles.
void Numero(win::CDialog* d, int id, double v, bool intero = false) {
  CZEFInput c = CZEFInput::FromItem(d, id);
  if (intero)
    c.SetEditValueLong(static_cast<int>(v));
  else
    c.SetEditValue(v);
  c.Control()->Change();
}
// Calls the control's LostFocus by name through Qt's meta-object, without moving the real focus.
// The result is not checked: if LostFocus were renamed, the call would do nothing and the tests
// would fail further on.
void Lascia(win::CDialog* d, int id) { QMetaObject::invokeMethod(d->GetDlgItem(id), "LostFocus"); }

// Adds to the base fixture a public-body customer, one payment type and the same invoicing data
// for both customers. The amounts, series and due dates expected by the tests below rest on these
// records.
class EditFatturaTest : public ContabilitaFixture {
 protected:
  static constexpr int32_t kPA = 105;

  void SetUp() override {
    ContabilitaFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the records below would be written on a half-built fixture.
    if (HasFatalFailure()) return;
    // These are globals, so they are set for each test. An expected total such as 107.60 relies on
    // two decimals.
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 3;
    Conto(kPA, kMastroClienti, ANA_CLIENTE, 0, "Comune di Città");
    tag_RecAna pa = Leggi(kPA);
    pa.SetFlags(ANA_CLIENTE_PA);
    // The record is read twice because the store takes both the changed record and the one it
    // replaces.
    tag_RecAna vecchio = Leggi(kPA);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&pa, &vecchio), 1);
    tag_PGM p;
    p.SetCodice("BB 30");
    p.SetTipo(PGM_BONIFICO);
    // A single instalment at 30 days carries the whole taxable amount and the whole VAT. That is
    // why the tests below expect exactly one due date per invoice.
    p.SetGiorni(0, 30);
    p.SetPercImponibile(0, 100);
    p.SetPercIVA(0, 100);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
    // Both customers get a 10 % discount and a 2 % cash discount, taken one after the other: 100
    // becomes 90, then 88.2.
    for (int32_t cliente : {kCliente, kPA}) {
      tag_DFC d;
      d.SetNumeroAnagrafica(cliente);
      d.SetPagamento("BB 30");
      d.SetSconto1(10);
      d.SetScontoCassa(2);
      ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
    }
    ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1_), 1);
  }

  // Opens the edit (the fiscal-year questions answered Yes).
  void Apri(CEditFatturaDiVendita& dlg, int modo, int tipo, tag_FDV* record) {
    // The dialog gets its mode, kind, record and parameters before show(), so they are in place
    // when it opens. It holds pointers to the record and to f1_, so both must outlive it.
    dlg.m_nModo = modo;
    dlg.m_nTipoDocVendita = tipo;
    dlg.m_pRecord = record;
    dlg.m_pParametriFatturazione = &f1_;
    box_.Answer(win::IDYES);
    box_.Answer(win::IDYES);
    dlg.show();
    Pump();
    // Empties the box, so that a later check of box_.Texts() sees what the test itself provoked
    // and not the questions of the opening.
    box_.Clear();
  }
  void Cliente(CEditFatturaDiVendita& dlg, int32_t numero) {
    // The number is typed and the field then left, as a clerk would do. After the two steps the
    // header holds the customer with its kind, series and invoicing data.
    Numero(&dlg, CEditFatturaDiVendita::kClienteNumero, numero, true);
    Lascia(&dlg, CEditFatturaDiVendita::kClienteNumero);
  }

  tag_TabF1 f1_;
  tag_FDV record_;
};

TEST_F(EditFatturaTest, NewDocumentProposesTheSeriesNumberAndTakesItsKindFromTheCustomer) {
  // The stored value is the last number used, so 41 makes 42 the next one in the "PA" series,
  // while 7 makes 8 the next in the plain series. The two different values show which counter a
  // proposal came from.
  ASSERT_EQ(CCommonFDV().SetNumFDV(41, "PA"), 1);
  ASSERT_EQ(CCommonFDV().SetNumFDV(7), 1);
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  EXPECT_EQ(dlg.windowTitle(), "Scheda Fattura di Vendita - Inserimento");
  EXPECT_EQ(CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kNumero).GetEditValue(), 8);
  EXPECT_FALSE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagDettagli)) << "no lines without a customer";
  EXPECT_FALSE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagTrasporto));
  EXPECT_TRUE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagCIG));

  // Choosing the public body changes the document's kind after opening, so the proposed number
  // must move from the plain series' 8 to the "PA" series' 42.
  Cliente(dlg, kPA);
  EXPECT_EQ(dlg.m_nTipoDocVendita, DOCVEN_PUBBLICA_AMM);
  EXPECT_EQ(dlg.windowTitle(), "Scheda Fattura a Pubblica Amm. - Inserimento") << "the kind stays in the title";
  CCommonDocumenti doc = ConAvvisi<CCommonDocumenti>();
  // Number and series are packed into one integer, so the expected value is built with the same
  // encoding and not written as 42.
  EXPECT_EQ(dlg.m_Testata.Numero(), doc.CodificaNumSerie(42, "PA"));
  EXPECT_TRUE(dlg.m_Testata.Flags() & FDV_FLAG_PA);
  EXPECT_EQ(dlg.m_Testata.Pagamento(), "BB 30") << "the customer's invoicing data";
  EXPECT_TRUE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagDettagli));

  // The CIG page writes straight into the working header.
  Scrivi(dlg.PaginaCIG(), CEditFatturaDiVenditaCIG::kCIG, "Z1234567890", 15);
  // Nothing is stored between the typing and this check, so the page must have written into
  // m_Testata as soon as the text changed.
  EXPECT_EQ(dlg.m_Testata.CodiceCIG(), "Z1234567890");
  dlg.reject();
}

// An order typed that does not exist is said plainly; the customer stays.
TEST_F(EditFatturaTest, AnOrderTypedThatDoesNotExistIsSaidPlainly) {
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  const double data = gUtil.SecondsFromYMD(2024, 3, 5);
  // The two fields are set without Change() and the handler is then called directly, so the
  // message can come only from the order look-up.
  CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kDataOrdine).SetEditDate(data);
  CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kOrdine).SetEditValueLong(999);
  box_.Answer(win::IDOK);
  dlg.OnLostFocusNumeroOrdine();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'ordine cliente numero 999 del 05/03/2024 non esiste."});
  // A failed look-up must not put a customer into the header, which had none before.
  EXPECT_EQ(dlg.m_Testata.Cliente(), 0);
  box_.Clear();
  dlg.reject();
}

// The header's look-up buttons are no Tab stops; F1 in the order's number
// or date opens the orders, in the customer the names.
TEST_F(EditFatturaTest, HeaderLookUpButtonsTakeNoTabAndOpenOnF1) {
  using E = CEditFatturaDiVendita;
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  CercaSenzaTab(&dlg);
  TabDaCampo(&dlg, E::kDataOrdine, E::kClienteNumero);
  // Number and date together identify an order, so F1 opens the same list from either field.
  for (int campo : {E::kOrdine, E::kDataOrdine}) F1ApreLista(&dlg, campo, "COrdiniClienti");
  F1ApreLista(&dlg, E::kClienteCodice, "CArchivioAnagrafica");
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  dlg.reject();
}

TEST_F(EditFatturaTest, AccompanyingCheckBoxTurnsTheTransportPageOnAndOff) {
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  // click() runs the check box's handler, which setChecked() with an already equal state would not
  // do; page, flag and title must all follow from it.
  dlg.Item<QCheckBox>(CEditFatturaDiVendita::kAccompagnatoria)->click();
  EXPECT_TRUE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagTrasporto));
  EXPECT_TRUE(dlg.m_Testata.Flags() & FDV_FLAG_ACCOMPAGNATORIA);
  EXPECT_EQ(dlg.windowTitle(), "Scheda Fattura Accompagnatoria - Inserimento");
  dlg.Item<QCheckBox>(CEditFatturaDiVendita::kAccompagnatoria)->click();
  EXPECT_FALSE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagTrasporto));
  EXPECT_EQ(dlg.windowTitle(), "Scheda Fattura di Vendita - Inserimento");
  EXPECT_FALSE(dlg.m_Testata.Flags() & FDV_FLAG_ACCOMPAGNATORIA);
  // Clearing the flag is not enough: the 350 bytes of the transport block must be blank too, or an
  // ordinary invoice would be stored with leftovers of the accompanying one.
  EXPECT_TRUE(IsNullField(dlg.m_Testata.TrasportoPtr(), 350)) << "an ordinary invoice keeps no transport data";
  dlg.reject();
}

// Ctrl+Tab from the header walks the invoice's pages past the disabled
// ones (no lines without a customer, no transport on an ordinary invoice),
// through the two nested invoicing pages, round the end; each page shown
// gets the focus. Ctrl+Shift+Tab goes back.
TEST_F(EditFatturaTest, CtrlTabWalksTheEnabledPagesRoundTheEnd) {
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  QApplication::setActiveWindow(&dlg);
  Pump();
  CXTabCtrl* tab = dlg.Tab();
  // The invoicing data page has a tab control of its own with two pages, which Ctrl+Tab has to
  // walk before it leaves for the next outer page. The cast relies on kPagDatiFatt being that
  // page.
  CXTabCtrl* interne =
      static_cast<CEditAnaDatiFatturazione*>(tab->GetPage(CEditFatturaDiVendita::kPagDatiFatt))->m_pTabCtrl;
  using E = CEditFatturaDiVendita;
  // Each step gives the direction and the outer page expected after it. The invoicing data page
  // comes twice in a row: step 1 lands on its first nested page, step 2 on its second. Step 7
  // wraps from the last page to the first nested one, so step 8, going back, leaves for
  // kPagStorico at once.
  const std::pair<bool, int> passi[] = {{true, E::kPagDatiFatt}, {true, E::kPagDatiFatt},  {true, E::kPagCIG},
                                        {true, E::kPagScadenze}, {true, E::kPagPagamenti}, {true, E::kPagStorico},
                                        {true, E::kPagDatiFatt}, {false, E::kPagStorico}};
  int n = 0;
  for (const auto& [avanti, pagina] : passi) {
    // The increment makes n count from 1 in the checks below, while the trace printed on a failure
    // counts from 0.
    SCOPED_TRACE(n++);
    // The key goes to whatever has the focus, since the shortcut has to work from inside a page;
    // the dialog itself takes it when nothing has the focus.
    QWidget* fuoco = QApplication::focusWidget() ? QApplication::focusWidget() : &dlg;
    if (avanti)
      QTest::keyClick(fuoco, Qt::Key_Tab, Qt::ControlModifier);
    else
      QTest::keyClick(fuoco, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(tab->GetCurSel(), pagina);
    EXPECT_TRUE(tab->GetPage(pagina)->isVisible());
    EXPECT_TRUE(tab->GetPage(pagina)->isAncestorOf(QApplication::focusWidget()));
    // Steps 1 and 7 enter the invoicing data from outside going forward, so the first nested page
    // must be the current one even if the second was showing when the page was last left.
    if (n == 1 || n == 7) {
      EXPECT_EQ(interne->GetCurSel(), 0);
    }
    if (n == 2) {
      EXPECT_EQ(interne->GetCurSel(), 1);
    }
  }
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  dlg.reject();
}

TEST_F(EditFatturaTest, AHeaderWithoutPaymentTypeRefusesEveryLineOperation) {
  // The header has date, number and customer but no payment type, so a missing customer cannot be
  // the reason for the refusal.
  tag_FDV t;
  t.SetData(Data(10, 3, 2024));
  t.SetNumero(3);
  t.SetCliente(kCliente);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&t), 1);
  CEditFatturaDiVendita dlg;
  record_ = t;
  Apri(dlg, EDIT_MODIFICA, DOCVEN_FATTURA, &record_);
  box_.Answer(win::IDOK);
  dlg.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Attenzione!\nÈ necessario il tipo di pagamento\nnell'intestazione del documento.\n"});
  dlg.reject();
}

// A P.A. invoice says so in its title and in its line's, however it is
// opened: stored and opened from a list as a plain invoice, or new with a
// P.A. customer chosen.
TEST_F(EditFatturaTest, APublicBodysInvoiceAndItsLinesSaySoOnEveryOpening) {
  tag_FDV t;
  t.SetData(Data(10, 3, 2024));
  // The stored number already carries the "PA" series and the record the matching flag, as a
  // public body's invoice would have on file.
  t.SetNumero(CCommonFDV().CodificaNumSerie(1, "PA"));
  t.SetCliente(kPA);
  t.SetPagamento("BB 30");
  t.SetFlags(FDV_FLAG_PA);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&t), 1);
  // The title of the line edit the detail page opens.
  auto titoloRiga = [&](CEditFatturaDiVendita& dlg) {
    std::string titolo;
    win::ScopedScriptedModalRunner runner;
    // The scripted runner stands in for the modal loop: it hands the line edit to this function,
    // which reads the title and cancels, so no line is stored. It ends with the lambda, and the
    // next call installs a new one.
    runner.Expect([&](QDialog& d) {
      titolo = d.windowTitle().toStdString();
      return win::IDCANCEL;
    });
    dlg.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
    EXPECT_EQ(runner.unexpected, 0);
    return titolo;
  };
  {
    CEditFatturaDiVendita dlg;
    record_ = t;
    // Opened as DOCVEN_FATTURA on purpose: the title must come from the record's flag and not from
    // the kind the caller passes.
    Apri(dlg, EDIT_MODIFICA, DOCVEN_FATTURA, &record_);
    EXPECT_EQ(dlg.windowTitle(), "Scheda Fattura a Pubblica Amm. - Modifica");
    EXPECT_EQ(titoloRiga(dlg), "Scheda Dettaglio Fattura a Pubblica Amm. - Inserimento");
    dlg.reject();
  }
  {
    CEditFatturaDiVendita dlg;
    Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
    Cliente(dlg, kPA);
    EXPECT_EQ(titoloRiga(dlg), "Scheda Dettaglio Fattura a Pubblica Amm. - Inserimento");
    dlg.reject();
  }
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

// The line edit on a header in memory: amounts as typed.
class RigaTest : public EditFatturaTest {
 protected:
  // Builds the header in memory without storing it. The customer's invoicing data is read back
  // from file and copied into it, which is how the 10 % and 2 % discounts reach the line.
  void SetUp() override {
    EditFatturaTest::SetUp();
    testata_.SetData(Data(10, 3, 2024));
    testata_.SetCliente(kCliente);
    tag_DFC d;
    d.SetNumeroAnagrafica(kCliente);
    ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&d), 1);
    testata_.SetAnaFat(d);
    // Copied last, once the header is complete, so the working header and its saved image start
    // out equal.
    salvata_ = testata_;
  }
  // This overload hides the Apri for the header dialog inherited from EditFatturaTest; calling
  // that one from here would need its class name in front. The line edit gets the addresses of the
  // fixture's members, so what it changes there stays visible to the test.
  void Apri(CEditDettaglioFatturaDiVendita& r, int tipo) {
    r.m_nModo = EDIT_INSERIMENTO;
    r.m_nTipoDocVendita = tipo;
    r.m_pTestata = &testata_;
    r.m_pTestataSalvata = &salvata_;
    r.m_pParametriFatturazione = &f1_;
    r.m_pModoTestata = &modo_;
    r.m_pRigaCorrente = &riga_;
    r.show();
  }
  tag_FDV testata_, salvata_;
  int modo_ = EDIT_INSERIMENTO;
  int16_t riga_ = 1;
};

// Each case types a gross amount of 10 x 10 = 100. Without marks the discounts follow each other,
// 100 to 90 to 88.2, and are not added up to 12 %. A leading "*" leaves the 2 % alone, giving 98;
// a "*" in second place leaves the 10 % alone, giving 90; "**" leaves 100.
TEST_F(RigaTest, HeaderDiscountsAndTheStarMarks) {
  struct Caso {
    const char* descrizione;
    double imponibile, lordo;
  } casi[] = {
      {"Caffè in grani", 88.2, 100},     // 100 - 10 % header discount - 2 % cash discount
      {"*Caffè senza sconti", 98, 100},  // no header discounts, the cash discount still
      {"a*Caffè", 90, 100},              // a second "*" keeps only the cash discount off
      {"**Caffè", 100, 100},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.descrizione);
    // A new dialog for each case, so the marks of one description cannot affect the amounts of the
    // next.
    CEditDettaglioFatturaDiVendita r;
    Apri(r, DOCVEN_FATTURA);
    Scrivi(&r, CEditDettaglioFatturaDiVendita::kDescrizione, c.descrizione, 180);
    Numero(&r, CEditDettaglioFatturaDiVendita::kQuantita, 10);
    Numero(&r, CEditDettaglioFatturaDiVendita::kPrezzo, 10);
    Numero(&r, CEditDettaglioFatturaDiVendita::kAliquota, 22);
    // Stays at 100 in all four cases: the marks and the header's discounts act on Importo, not on
    // this amount.
    EXPECT_DOUBLE_EQ(r.m_Dettaglio.ImportoScontato(), c.lordo);
    EXPECT_DOUBLE_EQ(r.m_Dettaglio.Importo(), c.imponibile);
    EXPECT_TRUE(r.GetDlgItem(win::IDOK)->isEnabled());
    r.reject();
  }
}

// The line's look-up buttons are no Tab stops; F1 in a field opens its
// look-up, the stock movement's too.
// A new line left untouched, though the focus went through every field and
// the window was resized, closes on Esci without asking.
TEST_F(RigaTest, AnUntouchedNewLineClosesWithoutAsking) {
  // A credit note turns quantities negative, so it is tried as well: passing through an empty
  // quantity must not count as a change there either.
  for (const int tipo : {DOCVEN_FATTURA, DOCVEN_NOTA_ACCREDITO}) {
    SCOPED_TRACE(tipo);
    CEditDettaglioFatturaDiVendita r;
    Apri(r, tipo);
    QApplication::setActiveWindow(&r);
    // A resize can make controls lay out and refresh themselves, and none of that may mark the
    // line as changed.
    r.resize(r.width() + 37, r.height() + 23);
    QApplication::processEvents();
    QWidget* w = r.focusWidget() ? r.focusWidget() : r.nextInFocusChain();
    // Qt's focus chain is a ring, so it never runs out by itself. The limit of 200 steps ends the
    // walk, and the loop also stops if the dialog closes on the way.
    for (int i = 0; w && i < 200 && r.isVisible(); ++i) {
      w->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      w = w->nextInFocusChain();
    }
    r.OnCancel();
    // No answer was queued for the box, so the close has to happen without a question.
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(r.result(), win::IDCANCEL);
    box_.Clear();
  }
}

TEST_F(RigaTest, LookUpButtonsTakeNoTabAndOpenOnF1) {
  using R = CEditDettaglioFatturaDiVendita;
  R r;
  Apri(r, DOCVEN_FATTURA);
  CercaSenzaTab(&r);
  TabDaCampo(&r, R::kRigaBolla, R::kOrdine);
  TabDaCampo(&r, R::kAgenteNome, R::kProvvigione);
  // The list differs with the field: stock movements for this one, the names archive for the
  // account.
  F1ApreLista(&r, R::kMMA, "CMovimentiDiMagazzino");
  F1ApreLista(&r, R::kContoNumero, "CArchivioAnagrafica");
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  r.reject();
}

// A number no article has, typed in the line's "Articolo" field, is said
// in a clerk's words, never as the record layer's error.
TEST_F(RigaTest, ANumberNoArticleHasIsSaidPlainly) {
  CEditDettaglioFatturaDiVendita r;
  Apri(r, DOCVEN_FATTURA);
  Numero(&r, CEditDettaglioFatturaDiVendita::kArticolo, 999, true);
  // Answers are queued before the step that raises the message, because the box is answered while
  // Lascia is still running.
  box_.Answer(win::IDOK);
  Lascia(&r, CEditDettaglioFatturaDiVendita::kArticolo);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Nessun articolo ha il numero 999."});
  // The line had no article yet, so the field goes back to 0 and does not keep the 999.
  EXPECT_EQ(CZEFInput::FromItem(&r, CEditDettaglioFatturaDiVendita::kArticolo).GetEditValue(), 0);
  r.reject();
  EXPECT_DATA_SOUND();
}

// A code or bar code no article has is said and the field gets back the
// key of the line's article; the line keeps its article.
TEST_F(RigaTest, ACodeNoArticleHasIsSaidAndPutBack) {
  // One article with number, code and bar code is put on file, so the failed look-ups below have
  // valid keys to go back to.
  RecArt_T a;
  a.SetNumero(7);
  a.SetCodice("CAF7");
  a.SetBarCode("8000000000007");
  a.SetDescrizione("Caffè in grani"_cp);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a), 1);
  CEditDettaglioFatturaDiVendita r;
  Apri(r, DOCVEN_FATTURA);
  using Riga = CEditDettaglioFatturaDiVendita;
  Scrivi(&r, Riga::kCodice, "CAF7", 20);
  Lascia(&r, Riga::kCodice);
  // The line must hold article 7 before the wrong keys are typed; otherwise finding it unchanged
  // afterwards would prove nothing.
  ASSERT_EQ(r.m_Dettaglio.Articolo(), 7);
  box_.Clear();
  // The field typed into, the text typed, the message expected and the text the field must show
  // once it has been left.
  struct Caso {
    int campo;
    const char* battuto;
    const char* detto;
    const char* resta;
  } casi[] = {{Riga::kCodice, "XYZ", "Nessun articolo ha il codice XYZ.", "CAF7"},
              {Riga::kBarCode, "8001234", "Nessun articolo ha il codice a barre 8001234.", "8000000000007"}};
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.battuto);
    Scrivi(&r, c.campo, c.battuto, 20);
    box_.Answer(win::IDOK);
    Lascia(&r, c.campo);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.detto});
    EXPECT_EQ(CZEFInput::FromItem(&r, c.campo).GetEditText(), c.resta) << "the field is put back";
    // Number, code and bar code are checked together, since a failed look-up by one key must not
    // blank the other two.
    EXPECT_EQ(r.m_Dettaglio.Articolo(), 7);
    EXPECT_EQ(r.m_Dettaglio.CodiceArticolo(), "CAF7");
    EXPECT_EQ(r.m_Dettaglio.BarCode(), "8000000000007");
    box_.Clear();
  }
  r.reject();
  EXPECT_DATA_SOUND();
}

TEST_F(RigaTest, CreditNoteQuantitiesTurnNegativeAndAnAmountNeedsVat) {
  CEditDettaglioFatturaDiVendita r;
  Apri(r, DOCVEN_NOTA_ACCREDITO);
  EXPECT_EQ(r.windowTitle(), "Scheda Dettaglio Nota di Accredito - Inserimento");
  Scrivi(&r, CEditDettaglioFatturaDiVendita::kDescrizione, "Reso caffè", 180);
  Numero(&r, CEditDettaglioFatturaDiVendita::kQuantita, 5);
  // The sign turns on the change itself, before the field is left or the line stored: 5 typed
  // reads back as -5.
  EXPECT_EQ(CZEFInput::FromItem(&r, CEditDettaglioFatturaDiVendita::kQuantita).GetEditValue(), -5);
  Numero(&r, CEditDettaglioFatturaDiVendita::kPrezzo, 10);
  EXPECT_DOUBLE_EQ(r.m_Dettaglio.Quantita(), -5);
  EXPECT_LT(r.m_Dettaglio.Importo(), 0);
  // Two boxes in this order: Yes to storing, then OK on the refusal. The VAT check comes after the
  // question, so a clerk who answers No never meets it.
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  r.OnOK();
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"Memorizzo le variazioni ?",
                                      "Attenzione!\nLa riga ha un importo ma non ha l'aliquota IVA né l'esenzione."}));
  EXPECT_TRUE(r.isVisible()) << "the line stays in the edit";
  // A QDialog keeps the result 0 until it is closed with one, so this shows that OnOK did not end
  // the dialog.
  EXPECT_EQ(r.result(), 0);
  r.reject();
}

// Amounts typed into the line as a clerk types them, with the keyboard's
// point for thousands: the line takes them to the cent; a point that groups
// nothing keeps the field with a message and the amount as it was.
TEST_F(RigaTest, AmountsTypedWithTheThousandsPoint) {
  using R = CEditDettaglioFatturaDiVendita;
  R r;
  Apri(r, DOCVEN_FATTURA);
  QApplication::setActiveWindow(&r);
  // The keys below are sent as real key events and Tab has to move the focus, which needs an
  // active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
  Scrivi(&r, R::kDescrizione, "Caffè in grani", 180);
  // Goes through the keyboard and not through Numero, because the reading of the typed text and
  // the check on leaving with Tab are what is being tested. The keys replace the field's old
  // content: the second price below does not run on from the first.
  auto scrivi = [&](int id, const char* tasti) {
    QWidget* w = r.GetDlgItem(id);
    w->setFocus(Qt::TabFocusReason);
    Pump();
    QTest::keyClicks(w, tasti);
    QTest::keyClick(w, Qt::Key_Tab);
    Pump();
  };
  scrivi(R::kQuantita, "1.000");
  scrivi(R::kPrezzo, "1.234,56");
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&r, R::kQuantita).GetEditValue(), 1000);
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&r, R::kPrezzo).GetEditValue(), 1234.56);
  EXPECT_DOUBLE_EQ(r.m_Dettaglio.Prezzo(), 1234.56);
  // 1000 x 1234.56 = 1234560. A point read as a decimal separator in "1.000" would give 1234.56.
  EXPECT_DOUBLE_EQ(r.m_Dettaglio.ImportoScontato(), 1234560);
  scrivi(R::kPrezzo, "12.345,67");
  EXPECT_DOUBLE_EQ(r.m_Dettaglio.Prezzo(), 12345.67);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());

  box_.Answer(win::IDOK);
  // One digit after the point is no group of three, so the text is refused and not read as 12.5 or
  // 125. Tab does not leave the field, and both field and line keep 12345.67.
  scrivi(R::kPrezzo, "12.5");
  EXPECT_EQ(QApplication::focusWidget(), r.GetDlgItem(R::kPrezzo));
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Numero non valido: il punto separa le migliaia, la virgola i decimali"});
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&r, R::kPrezzo).GetEditValue(), 12345.67);
  EXPECT_DOUBLE_EQ(r.m_Dettaglio.Prezzo(), 12345.67);
  r.reject();
}

// ---- with the sales-invoice runner ----------------------------------------------

class ScenarioFatturaTest : public EditFatturaTest {
 protected:
  void SetUp() override { EditFatturaTest::SetUp(); }
  // Adds a line through the detail page and the line edit.
  void NuovaRiga(CEditFatturaDiVendita& dlg, const char* descrizione, double quantita, double prezzo, double aliquota) {
    // The function given to Expect runs inside the EditDettaglio call below, when the line edit
    // would enter its modal loop. It therefore has to be set up first, and the cast relies on the
    // line edit being the dialog that opens.
    win::ScopedScriptedModalRunner runner;
    runner.Expect([&](QDialog& d) {
      auto& r = static_cast<CEditDettaglioFatturaDiVendita&>(d);
      Scrivi(&r, CEditDettaglioFatturaDiVendita::kDescrizione, descrizione, 180);
      Numero(&r, CEditDettaglioFatturaDiVendita::kQuantita, quantita);
      Numero(&r, CEditDettaglioFatturaDiVendita::kPrezzo, prezzo);
      Numero(&r, CEditDettaglioFatturaDiVendita::kAliquota, aliquota);
      box_.Answer(win::IDYES);
      r.OnOK();
      // Hands back the result OnOK left in the dialog, so the detail page sees the same outcome as
      // with a clerk at the keyboard. A refused line is not passed off as stored.
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    dlg.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
    EXPECT_EQ(runner.unexpected, 0);
    Pump();
  }
  // Collects the due dates on file for one invoice. It reads the file and not the page's list, so
  // it shows what was really stored.
  static std::vector<tag_SCL> Scadenze(double data, int32_t numero) {
    std::vector<tag_SCL> out;
    orv::RecordKey k;
    // Date and number come first in the key and the remaining parts are zero, so the search starts
    // just before the invoice's due dates.
    k.F64(data).I32(numero).I32(0).F64(0).I16(0);
    tag_SCL s;
    int st = gBtFile.GetGreaterRec(&gPB[PB_SCL], &s, k.b, 3, "", BtSilenzio::Tace);
    // The key order keeps an invoice's due dates together, so the first one with another date or
    // number ends the reading. Any non-zero status ends it too, the end of the file included.
    while (st == 0 && s.DataFattura() == data && s.NumeroFattura() == numero) {
      out.push_back(s);
      st = gBtFile.GetGreaterRec(&gPB[PB_SCL], &s, k.b, 3, "", BtSilenzio::Tace);
    }
    return out;
  }
};

TEST_F(ScenarioFatturaTest, FirstLineStoresTheHeaderWithTheCountersNumberAndADateChangeMovesEverything) {
  ASSERT_EQ(CCommonFDV().SetNumFDV(7), 1);
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  Cliente(dlg, kCliente);
  Numero(&dlg, CEditFatturaDiVendita::kNumero, 99, true);  // typed: the counter decides
  NuovaRiga(dlg, "Caffè in grani", 10, 12.5, 22);
  // Storing the first line also stores the header, so the dialog passes from insertion to
  // modification without being reopened.
  EXPECT_EQ(dlg.m_nModo, EDIT_MODIFICA);
  EXPECT_EQ(dlg.windowTitle(), "Scheda Fattura di Vendita - Modifica");
  // The counter stood at 7, so the invoice gets 8 and the typed 99 is dropped. The next number
  // then becomes 9, which shows that the counter moved by one.
  EXPECT_EQ(dlg.m_Testata.Numero(), 8);
  int32_t ultimo = 0;
  ASSERT_EQ(CCommonFDV().GetNextNumFDV(&ultimo), 1);
  EXPECT_EQ(ultimo, 9);
  tag_FDV letto;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letto, dlg.m_Testata.Data(), 8), 1);
  EXPECT_GT(letto.Totale(), 0);
  Pump();
  // The payment type has one instalment, so the invoice has one due date.
  ASSERT_EQ(Scadenze(letto.Data(), 8).size(), 1u);
  EXPECT_EQ(dlg.PaginaScadenze()->List()->GetItemCount(), 1) << "the first line's due date shows at once";
  NuovaRiga(dlg, "Zucchero", 4, 2.5, 10);
  const double vecchiaData = dlg.m_Testata.Data();
  ASSERT_FALSE(Scadenze(vecchiaData, 8).empty());

  // A new date: stored with "Memorizza", nothing left under the old key.
  Numero(&dlg, CEditFatturaDiVendita::kData, 0);
  // One day earlier, 86400 seconds. The date is part of the invoice's key, so storing it means
  // moving the header and the records that hang on it, not just rewriting a field.
  CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kData).SetEditDate(vecchiaData - 86400);
  CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kData).Control()->Change();
  // While the typed key differs from the stored one the lines cannot be edited; the page comes
  // back once the header has been stored under its new date.
  EXPECT_FALSE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagDettagli));
  EXPECT_TRUE(dlg.GetDlgItem(CEditFatturaDiVendita::kMemorizza)->isEnabled());
  ASSERT_EQ(dlg.MemorizzaTestata(), 1) << ::testing::PrintToString(box_.Texts());
  // The due dates must have moved with the header: none under the old date, some under the new
  // one, and no header left at the old key.
  EXPECT_TRUE(Scadenze(vecchiaData, 8).empty());
  EXPECT_FALSE(Scadenze(vecchiaData - 86400, 8).empty());
  EXPECT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&letto, vecchiaData, 8), 0);
  EXPECT_TRUE(dlg.Tab()->IsTabEnabled(CEditFatturaDiVendita::kPagDettagli));
  dlg.reject();
  EXPECT_DATA_SOUND();
}

// The line and due-date grids write in the desktop's font as the rest of
// the window, and each of their cells reads whole; the window fits the
// screen.
TEST_F(ScenarioFatturaTest, TheGridsFollowTheDesktopFontAndEveryCellReadsWhole) {
  // Lives for the whole test and is created before the dialog, so the window is built with the
  // 11-point font.
  const desktop_test::DesktopFont desktop(11);
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  Cliente(dlg, kCliente);
  // A long description and a line of 1234 x 1234.5 = 1523373 before discounts give the columns
  // wide texts to hold.
  NuovaRiga(dlg, "Caffè in grani qualità superiore", 1234, 1234.5, 22);
  Pump();
  for (CPaginaListaFattura* pagina :
       {static_cast<CPaginaListaFattura*>(dlg.Dettagli()), static_cast<CPaginaListaFattura*>(dlg.PaginaScadenze())}) {
    CNListCtrl& l = pagina->List()->List();
    EXPECT_EQ(l.font().pointSize(), 11);
    ASSERT_GT(l.rowCount(), 0);
    // Qt's item views draw text with this margin on either side, the style's focus frame plus one
    // pixel, so it is taken off twice below.
    const int margine = l.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &l) + 1;
    for (int r = 0; r < l.rowCount(); ++r)
      for (int c = 0; c < l.columnCount(); ++c) {
        const QTableWidgetItem* it = l.item(r, c);
        if (it == nullptr || it->text().isEmpty()) continue;
        // Rebuilds the option a view would use to paint this cell and asks the style where the
        // text goes. The widths then follow the running style and not fixed pixel counts.
        QStyleOptionViewItem opt;
        opt.widget = &l;
        opt.font = l.font();
        opt.fontMetrics = QFontMetrics(l.font());
        opt.rect = QRect(0, 0, l.columnWidth(c), l.rowHeight(r));
        opt.features = QStyleOptionViewItem::HasDisplay;
        opt.text = it->text();
        const QRect testo = l.style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, &l);
        // A text wider than this space would be painted cut short with dots.
        EXPECT_LE(opt.fontMetrics.horizontalAdvance(opt.text), testo.width() - 2 * margine)
            << "\"" << opt.text.toStdString() << "\" in column " << c;
      }
  }
  EXPECT_EQ(dlg.PaginaScadenze()->List()->List().item(0, 1)->text().toStdString(), "Bon.Ban.");
  EXPECT_LE(dlg.frameGeometry().width(), 1280);
  EXPECT_LE(dlg.frameGeometry().height(), 800);
  dlg.reject();
  EXPECT_DATA_SOUND();
}

TEST_F(ScenarioFatturaTest, DeletingTheLastInvoiceStepsTheCounterBackAnOlderOneDoesNot) {
  // Starting from 0, the two invoices get the numbers 1 and 2, and the next one is 3.
  ASSERT_EQ(CCommonFDV().SetNumFDV(0), 1);
  std::vector<tag_FDV> fatture;
  for (int i = 0; i < 2; ++i) {
    CEditFatturaDiVendita dlg;
    tag_FDV rec;
    Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &rec);
    Cliente(dlg, kCliente);
    NuovaRiga(dlg, "Caffè", 1, 10, 22);
    fatture.push_back(dlg.m_Testata);
    dlg.reject();
  }
  auto cancella = [&](const tag_FDV& f) {
    CEditFatturaDiVendita dlg;
    // The dialog works on the record it is given a pointer to, so it gets a copy and the list of
    // invoices stays as it was.
    tag_FDV rec = f;
    Apri(dlg, EDIT_CANCELLAZIONE, DOCVEN_FATTURA, &rec);
    box_.Answer(win::IDYES);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), win::IDOK);
  };
  // Number 1 is not the last one given out: the counter must stay at 2, or the next invoice would
  // take the number of one still on file.
  cancella(fatture[0]);
  int32_t prossimo = 0;
  ASSERT_EQ(CCommonFDV().GetNextNumFDV(&prossimo), 1);
  EXPECT_EQ(prossimo, 3) << "an older invoice leaves the counter";
  cancella(fatture[1]);
  ASSERT_EQ(CCommonFDV().GetNextNumFDV(&prossimo), 1);
  // Deleting number 2 brings the counter back to 1. It steps back by one and no further, although
  // invoice 1 is gone too.
  EXPECT_EQ(prossimo, 2) << "the last one steps it back";
  EXPECT_DATA_SOUND();
}

TEST_F(ScenarioFatturaTest, ADateTypedBeforeTheCustomerStaysAndAPostedInvoiceAsksBeforeAChange) {
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  // Three days before the proposed date, so the typed one can be told from a date that choosing
  // the customer puts back.
  const double data = dlg.m_Testata.Data() - 3 * 86400.0;
  CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kData).SetEditDate(data);
  CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kData).Control()->Change();
  Cliente(dlg, kCliente);
  EXPECT_EQ(CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kData).GetEditDate(), data);
  NuovaRiga(dlg, "Caffè", 1, 10, 22);
  EXPECT_EQ(dlg.m_Testata.Data(), data);
  const tag_FDV fattura = dlg.m_Testata;
  dlg.reject();

  tag_FDV letto;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letto, data, fattura.Numero()), 1);
  tag_FDV vecchio = letto;
  // The posted flag is set straight in the file, with no accounting entry behind it: the questions
  // below depend on the flag.
  letto.SetFlags(letto.Flags() | FDV_FLAG_CONTABILIZZATA);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&letto, &vecchio), 1);
  const std::string variazione =
      "La fattura è contabilizzata: il suo movimento contabile va cancellato e la fattura contabilizzata di "
      "nuovo.\nConfermi la variazione?";
  {
    CEditFatturaDiVendita mod;
    tag_FDV rec = letto;
    Apri(mod, EDIT_MODIFICA, DOCVEN_FATTURA, &rec);
    // A new number changes the invoice's key. After No the record must still be under its old
    // number; after Yes it is found under 5, where the delete below reads it.
    Numero(&mod, CEditFatturaDiVendita::kNumero, 5, true);
    box_.Answer(win::IDNO);
    EXPECT_EQ(mod.MemorizzaTestata(), 0);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{variazione});
    EXPECT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&vecchio, data, fattura.Numero()), 1);
    box_.Clear();
    box_.Answer(win::IDYES);
    EXPECT_EQ(mod.MemorizzaTestata(), 1) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{variazione});
    mod.reject();
  }
  box_.Clear();
  CEditFatturaDiVendita del;
  tag_FDV rec;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&rec, data, 5), 1);
  Apri(del, EDIT_CANCELLAZIONE, DOCVEN_FATTURA, &rec);
  // Two questions follow each other: the usual one is answered Yes, the one about the posted
  // invoice No. The second answer decides, and the invoice stays on file.
  box_.Answer(win::IDYES);
  box_.Answer(win::IDNO);
  del.OnOK();
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi la cancellazione ?",
                                                    "La fattura è contabilizzata: il suo movimento contabile va "
                                                    "cancellato.\nConfermi la cancellazione?"}));
  EXPECT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&vecchio, data, 5), 1);
  del.reject();
  EXPECT_DATA_SOUND();
}

TEST_F(ScenarioFatturaTest, ALineStoreFailingAtAnyWriteLeavesEveryFile) {
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  Cliente(dlg, kCliente);
  // One invoice with a stored line comes first, so the failing store has existing header, line and
  // due-date records that it must leave alone.
  NuovaRiga(dlg, "Caffè", 1, 10, 22);
  const tag_FDV testata = dlg.m_Testata;
  dlg.reject();
  OgniScritturaFallita(
      [&] {
        // Header and line are made anew inside the function, so a run that failed halfway cannot
        // pass its changed records on to the next one.
        tag_FDV t = testata, s = testata;
        tag_DFV riga;
        riga.SetDescrizione("Zucchero");
        riga.SetQuantita(2);
        riga.SetPrezzo(3);
        riga.SetAliquotaIVA(10);
        // Leaves enough answers for the messages a failed write may raise; they reach the box
        // through MostraAvviso.
        for (int i = 0; i < 4; ++i) box_.Answer(win::IDOK);
        (void)s;
        DestinoAvvisi avvisi;
        avvisi.SetInterlocutore(MostraAvviso);
        return orv::invoicing::InserisciRiga(&f1_, &t, &riga, avvisi);
      },
      3);
  EXPECT_DATA_SOUND();
}

TEST_F(ScenarioFatturaTest, VoucherAndCreditNoteTakeTheirSeriesAndSigns) {
  CCommonDocumenti doc = ConAvvisi<CCommonDocumenti>();
  // The voucher series stands at 4, so the voucher below gets 5. The credit note series has no
  // number yet and starts from 1, which shows that the kinds do not share a counter.
  ASSERT_EQ(CCommonFDV().SetNumFDV(4, "BC"), 1);
  {
    CEditFatturaDiVendita dlg;
    Apri(dlg, EDIT_INSERIMENTO, DOCVEN_BUONO, &record_);
    EXPECT_EQ(dlg.windowTitle(), "Scheda Buono di consegna - Inserimento");
    Cliente(dlg, kCliente);
    NuovaRiga(dlg, "Caffè", 2, 10, 22);
    EXPECT_EQ(dlg.m_Testata.Numero(), doc.CodificaNumSerie(5, "BC"));
    EXPECT_TRUE(dlg.m_Testata.Flags() & FDV_FLAG_BUONO);
    dlg.reject();
  }
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_NOTA_ACCREDITO, &record_);
  Cliente(dlg, kCliente);
  NuovaRiga(dlg, "Reso caffè", 3, 10, 22);  // typed positive
  // The quantity goes in as 3 and the line is stored with -3, which makes the total of the whole
  // document negative.
  EXPECT_EQ(dlg.m_Testata.Numero(), doc.CodificaNumSerie(1, "NC"));
  EXPECT_LT(dlg.m_Testata.Totale(), 0);
  // Date, number and row are the line's key and must be filled in before the read.
  tag_DFV r;
  r.SetData(dlg.m_Testata.Data());
  r.SetNumero(dlg.m_Testata.Numero());
  r.SetRiga(1);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&r), 1);
  EXPECT_DOUBLE_EQ(r.Quantita(), -3);
  dlg.reject();
  EXPECT_DATA_SOUND();
}

TEST_F(ScenarioFatturaTest, PaymentsAndDueDatesEditedFromThePagesKeepPaidEqualToThePayments) {
  CEditFatturaDiVendita nuova;
  Apri(nuova, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  Cliente(nuova, kCliente);
  NuovaRiga(nuova, "Caffè", 10, 10, 22);
  tag_FDV t = nuova.m_Testata;
  nuova.reject();
  // 100 less 10 % is 90, less 2 % is 88.20; the VAT on that is 19.404 and the sum 107.604, rounded
  // to 107.60.
  ASSERT_DOUBLE_EQ(t.Totale(), 107.60);  // 100 - 10 % - 2 %, VAT 22 %

  CEditFatturaDiVendita dlg;
  record_ = t;
  Apri(dlg, EDIT_MODIFICA, DOCVEN_FATTURA, &record_);
  {
    win::ScopedScriptedModalRunner runner;
    runner.Expect([&](QDialog& d) {
      auto& p = static_cast<CEditPagamentoFattura&>(d);
      // Nothing has been paid yet, so a new payment proposes the whole total. The 50 typed over it
      // makes a part payment.
      EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&p, CEditPagamentoFattura::kImporto).GetEditValue(), 107.60);
      Numero(&p, CEditPagamentoFattura::kImporto, 50);
      Scrivi(&p, CEditPagamentoFattura::kDescrizione, "Acconto", 40);
      box_.Answer(win::IDYES);
      p.OnOK();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    dlg.PaginaPagamenti()->EditPagamento(EDIT_INSERIMENTO);
  }
  EXPECT_DOUBLE_EQ(dlg.m_Testata.Pagato(), 50);
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&dlg, CEditFatturaDiVendita::kTotale).GetEditValue(), 107.60);
  dlg.Tab()->SelectTab(CEditFatturaDiVendita::kPagScadenze);
  dlg.PaginaScadenze()->RefreshScadenze();
  Pump();
  ASSERT_EQ(Scadenze(t.Data(), t.Numero()).size(), 1u);
  ASSERT_EQ(dlg.PaginaScadenze()->List()->GetItemCount(), 1);
  // The page edits the due date of the selected row, so the row is selected before EditScadenza is
  // called.
  dlg.PaginaScadenze()->List()->SelectRow(0);
  {
    win::ScopedScriptedModalRunner runner;
    runner.Expect([&](QDialog& d) {
      auto& s = static_cast<CEditScadenzaCliente&>(d);
      s.Item<QCheckBox>(CEditScadenza::kPagata)->click();
      box_.Answer(win::IDYES);
      s.OnOK();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    dlg.PaginaScadenze()->EditScadenza(EDIT_MODIFICA);
  }
  const auto scadenze = Scadenze(t.Data(), t.Numero());
  ASSERT_EQ(scadenze.size(), 1u);
  EXPECT_EQ(scadenze[0].FlagScadenza(), SCAD_PAGATA);
  dlg.reject();
  tag_FDV letto;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letto, t.Data(), t.Numero()), 1);
  // Marking the due date as paid must not add its amount to what was paid: the header still holds
  // the 50 of the one payment, though the due date was for 107.60.
  EXPECT_DOUBLE_EQ(letto.Pagato(), 50);
  EXPECT_DATA_SOUND();
}

// An invoice marked for a public body after its due dates were made: its
// due-date page shows what the body owes, not the VAT the due date holds.
TEST_F(ScenarioFatturaTest, TheDueDatePageShowsWhatTheRuleOfTheInvoiceAsks) {
  CEditFatturaDiVendita nuova;
  Apri(nuova, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  Cliente(nuova, kCliente);
  NuovaRiga(nuova, "Caffè", 10, 10, 22);
  tag_FDV t = nuova.m_Testata;
  nuova.reject();
  ASSERT_EQ(Scadenze(t.Data(), t.Numero()).size(), 1u);
  // The test needs a due date that holds VAT; without it the blank VAT column below would prove
  // nothing.
  ASSERT_NE(Scadenze(t.Data(), t.Numero())[0].IVA(), 0);
  tag_FDV vecchia;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&vecchia, t.Data(), t.Numero()), 1);
  tag_FDV pa = vecchia;
  pa.SetFlags(pa.Flags() | FDV_PA);
  // Just the header is rewritten. The due date on file still holds its VAT, so the page has to
  // work out what to show from the invoice's flag.
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&pa, &vecchia), 1);

  CEditFatturaDiVendita dlg;
  record_ = pa;
  Apri(dlg, EDIT_MODIFICA, DOCVEN_FATTURA, &record_);
  dlg.Tab()->SelectTab(CEditFatturaDiVendita::kPagScadenze);
  dlg.PaginaScadenze()->RefreshScadenze();
  Pump();
  ASSERT_EQ(dlg.PaginaScadenze()->List()->GetItemCount(), 1);
  // Columns 2, 3 and 4 show the taxable amount, the VAT and the total. The VAT must be empty or
  // all spaces, and the total equal to the taxable amount.
  const std::string imponibile = dlg.PaginaScadenze()->List()->GetItemText(0, 2);
  EXPECT_EQ(dlg.PaginaScadenze()->List()->GetItemText(0, 3).find_first_not_of(' '), std::string::npos)
      << dlg.PaginaScadenze()->List()->GetItemText(0, 3);
  EXPECT_EQ(dlg.PaginaScadenze()->List()->GetItemText(0, 4), imponibile);
  dlg.reject();
}

TEST_F(ScenarioFatturaTest, InvoicingDataChangedOnItsPageIsStoredAndShownOnReopen) {
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  Cliente(dlg, kCliente);
  CEditAnaDatiFattPag1* pagina = dlg.PaginaDatiFatturazione()->m_pPag1;
  EXPECT_EQ(CZEFInput::FromItem(pagina, CEditAnaDatiFattPag1::kPagamento).GetEditText(), "BB 30")
      << "the page shows the customer's invoicing data";
  NuovaRiga(dlg, "Caffè in grani", 2, 10, 22);
  ASSERT_EQ(dlg.m_nModo, EDIT_MODIFICA);
  // With the line just stored nothing is pending, so OK is off until the note below is typed.
  EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());

  Scrivi(pagina, CEditAnaDatiFattPag1::kNote, "Consegna in Città, porta del caffè", 55);
  EXPECT_TRUE(dlg.m_bModificato);
  EXPECT_EQ(dlg.GetDlgItemText(CEditFatturaDiVendita::kStato), "Memorizzare le variazioni");
  ASSERT_EQ(dlg.MemorizzaTestata(), 1) << ::testing::PrintToString(box_.Texts());
  tag_FDV letto;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letto, dlg.m_Testata.Data(), dlg.m_Testata.Numero()), 1);
  // The invoice keeps its own copy of the invoicing data. The payment type is checked next to the
  // note, since storing one field must not blank the rest of the copy.
  EXPECT_EQ(letto.AnaFat().Note(), "Consegna in Città, porta del caffè"_cp);
  EXPECT_EQ(letto.AnaFat().Pagamento(), "BB 30");
  dlg.reject();

  CEditFatturaDiVendita di_nuovo;
  record_ = letto;
  Apri(di_nuovo, EDIT_MODIFICA, DOCVEN_FATTURA, &record_);
  EXPECT_EQ(CZEFInput::FromItem(di_nuovo.PaginaDatiFatturazione()->m_pPag1, CEditAnaDatiFattPag1::kNote).GetEditText(),
            "Consegna in Città, porta del caffè"_cp);
  EXPECT_FALSE(di_nuovo.m_bModificato) << "showing the page changes nothing";
  di_nuovo.reject();
  EXPECT_DATA_SOUND();
}

TEST_F(EditFatturaTest, NewBranchButtonAddsABranchForTheCustomerAndSelectsIt) {
  CEditFatturaDiVendita dlg;
  Apri(dlg, EDIT_INSERIMENTO, DOCVEN_FATTURA, &record_);
  // Nothing is expected of this runner yet, so a dialog opened without a customer would be
  // recorded in runs.
  win::ScopedScriptedModalRunner runner;
  dlg.OnNuovaFiliale();
  EXPECT_TRUE(runner.runs.empty()) << "no branch without a customer";

  Cliente(dlg, kCliente);
  runner.Expect([&](QDialog& d) {
    auto& f = static_cast<CEditFiliale&>(d);
    // The customer has no branches yet, so numbering starts at 1.
    EXPECT_EQ(CZEFInput::FromItem(&f, CEditFiliale::kNumero).GetEditValue(), 1);
    Scrivi(&f, CEditFiliale::kFiliale, "Magazzino di Forlì", 40);
    f.ControllaModifiche();
    box_.Answer(win::IDYES);  // "Memorizzo le variazioni ?"
    f.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  dlg.OnNuovaFiliale();
  EXPECT_EQ(runner.unexpected, 0);
  auto* combo = dlg.Item<QComboBox>(CEditFatturaDiVendita::kFiliale);
  // Stops the test if nothing is selected, because the data and text read below would then be
  // empty.
  ASSERT_GE(combo->currentIndex(), 0);
  // The entry's data holds the branch number, which need not match its position in the list.
  EXPECT_EQ(combo->currentData().toInt(), 1);
  EXPECT_NE(combo->currentText().indexOf(QString::fromUtf8("Magazzino di Forlì")), -1);
  EXPECT_EQ(dlg.m_Testata.Filiale(), 1);
  tag_FIL f;
  f.SetNumeroAnagrafica(kCliente);
  f.SetNumeroFiliale(1);
  EXPECT_EQ(gCommonRecord.GetRecordFiliale(&f), 1);
  dlg.reject();
}

// How the invoice and its line end, row by row as their descriptions give
// it. The header: OK or Esci on a document without lines asks whether to
// leave (Sì cancels, nothing kept); on a stored invoice a change asks
// "Memorizzo le variazioni ?" from OK and from Esci, and No ends with OK
// unsaved; OK with nothing changed does nothing; No at the delete question
// ends with OK; Esci leaves a delete. The line: OK and Esci on a change ask,
// No ends with OK unstored; OK with nothing changed does nothing; No at the
// delete question ends with OK; Esci leaves a delete.
TEST_F(ScenarioFatturaTest, ExitFlowsOfTheInvoiceAndItsLine) {
  // Marks a dialog that is still open, a value that neither IDOK nor IDCANCEL has.
  constexpr int kAperta = -1;
  const std::string m = "Memorizzo le variazioni ?", c = "Confermi la cancellazione ?",
                    v = "Vuoi chiudere la finestra ?";
  enum class Azione { Cambia, Ok, Esci };
  using A = Azione;
  // One row gives the dialog to test, its mode, the actions in order, the answers queued for the
  // boxes, the questions expected, whether the file ends up changed, and the dialog's result or
  // kAperta.
  struct Riga {
    const char* caso;
    bool riga;  // the line edit, else the header
    int modo;
    std::vector<Azione> azioni;
    std::vector<int> risposte;
    std::vector<std::string> domande;
    bool salvato;  // the change (or the delete) is in the file
    int esito;
  };
  // clang-format off
  const std::vector<Riga> righe = {
    {"new invoice without lines, OK, Sì", false, EDIT_INSERIMENTO, {A::Cambia, A::Ok}, {win::IDYES}, {v}, false,
     win::IDCANCEL},
    {"new invoice without lines, OK, No", false, EDIT_INSERIMENTO, {A::Cambia, A::Ok}, {win::IDNO}, {v}, false, kAperta},
    {"new invoice without lines, Esci, Sì", false, EDIT_INSERIMENTO, {A::Cambia, A::Esci}, {win::IDYES}, {v}, false,
     win::IDCANCEL},
    {"header change, OK, Sì", false, EDIT_MODIFICA, {A::Cambia, A::Ok}, {win::IDYES}, {m}, true, win::IDOK},
    {"header change, OK, No", false, EDIT_MODIFICA, {A::Cambia, A::Ok}, {win::IDNO}, {m}, false, win::IDOK},
    {"header change, OK, Annulla", false, EDIT_MODIFICA, {A::Cambia, A::Ok}, {win::IDCANCEL}, {m}, false, kAperta},
    {"header change, Esci, No", false, EDIT_MODIFICA, {A::Cambia, A::Esci}, {win::IDNO}, {m}, false, win::IDOK},
    {"header, OK on no change", false, EDIT_MODIFICA, {A::Ok}, {}, {}, false, kAperta},
    {"header, delete, No", false, EDIT_CANCELLAZIONE, {A::Ok}, {win::IDNO}, {c}, false, win::IDOK},
    {"header, delete, Sì", false, EDIT_CANCELLAZIONE, {A::Ok}, {win::IDYES}, {c}, true, win::IDOK},
    {"header, Esci in delete mode", false, EDIT_CANCELLAZIONE, {A::Esci}, {}, {}, false, win::IDCANCEL},
    {"line change, OK, Sì", true, EDIT_MODIFICA, {A::Cambia, A::Ok}, {win::IDYES}, {m}, true, win::IDOK},
    {"line change, OK, No", true, EDIT_MODIFICA, {A::Cambia, A::Ok}, {win::IDNO}, {m}, false, win::IDOK},
    {"line change, OK, Annulla", true, EDIT_MODIFICA, {A::Cambia, A::Ok}, {win::IDCANCEL}, {m}, false, kAperta},
    {"line change, Esci, No", true, EDIT_MODIFICA, {A::Cambia, A::Esci}, {win::IDNO}, {m}, false, win::IDOK},
    {"line, OK on no change", true, EDIT_MODIFICA, {A::Ok}, {}, {}, false, kAperta},
    {"line, delete, No", true, EDIT_CANCELLAZIONE, {A::Ok}, {win::IDNO}, {c}, false, win::IDOK},
    {"line, delete, Sì", true, EDIT_CANCELLAZIONE, {A::Ok}, {win::IDYES}, {c}, true, win::IDOK},
    {"line, Esci in delete mode", true, EDIT_CANCELLAZIONE, {A::Esci}, {}, {}, false, win::IDCANCEL},
  };
  // clang-format on
  ASSERT_EQ(CCommonFDV().SetNumFDV(0), 1);
  for (const Riga& r : righe) {
    SCOPED_TRACE(r.caso);
    // A stored invoice with one line (not for a new one).
    tag_FDV memorizzata;
    // Each row gets an invoice of its own, made through the dialogs, so what an earlier row stored
    // or deleted does not matter. For a new document the record stays blank.
    if (r.modo != EDIT_INSERIMENTO) {
      CEditFatturaDiVendita nuova;
      Apri(nuova, EDIT_INSERIMENTO, DOCVEN_FATTURA, &memorizzata);
      Cliente(nuova, kCliente);
      NuovaRiga(nuova, "Caffè", 1, 10, 22);
      memorizzata = nuova.m_Testata;
      nuova.reject();
    }
    // Carries out the row's actions on either dialog, since both derive from CChangeEditDlg;
    // cambia is what differs between them. It stops once the dialog has closed, so no further
    // action reaches it.
    auto agisci = [&](CChangeEditDlg& d, const std::function<void()>& cambia) {
      for (Azione a : r.azioni) {
        if (!d.isVisible()) break;
        switch (a) {
          case Azione::Cambia:
            cambia();
            break;
          case Azione::Ok:
            d.OnOK();
            break;
          case Azione::Esci:
            d.OnCancel();
            break;
        }
        Pump();
      }
      return d.isVisible() ? kAperta : d.result();
    };
    CEditFatturaDiVendita dlg;
    tag_FDV record = memorizzata;
    Apri(dlg, r.modo, DOCVEN_FATTURA, &record);
    // Queued after Apri, which puts in its own two answers and ends by clearing the box.
    for (int risposta : r.risposte) box_.Answer(risposta);
    int esito = kAperta;
    if (!r.riga) {
      esito = agisci(dlg, [&] {
        // A new document counts from its customer on.
        if (r.modo == EDIT_INSERIMENTO) Cliente(dlg, kCliente);
        // The down-payment box sets FDV_FLAG_ACCONTO, the flag looked for in the file below.
        static_cast<QCheckBox*>(dlg.GetDlgItem(CEditFatturaDiVendita::kAcconto))->click();
        EXPECT_TRUE(dlg.IsChanged());
      });
    } else {
      win::ScopedScriptedModalRunner runner;
      runner.Expect([&](QDialog& q) {
        auto& e = static_cast<CEditDettaglioFatturaDiVendita&>(q);
        esito = agisci(e, [&] {
          Numero(&e, CEditDettaglioFatturaDiVendita::kQuantita, 3);
          EXPECT_TRUE(e.IsChanged());
        });
        // A line edit still open after its actions, as after Annulla, has no result of its own, so
        // IDCANCEL lets the modal call return. esito has already recorded that it was open.
        return esito == kAperta ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
      });
      dlg.Dettagli()->List()->SelectRow(0);
      dlg.Dettagli()->EditDettaglio(r.modo);
      // Shows that the line edit really opened. Had it not, esito would still be kAperta, and the
      // rows that expect an open dialog could pass without testing anything.
      EXPECT_EQ(runner.Pending(), 0u);
    }
    EXPECT_EQ(box_.Texts(), r.domande);
    EXPECT_EQ(box_.unexpected, 0);
    EXPECT_EQ(esito, r.esito);
    tag_FDV letta;
    const bool testata =
        gCommonRecord.CheckRecordFatturaDiVendita(&letta, memorizzata.Data(), memorizzata.Numero()) != 0;
    tag_DFV dettaglio;
    dettaglio.SetData(memorizzata.Data());
    dettaglio.SetNumero(memorizzata.Numero());
    dettaglio.SetRiga(1);
    const bool riga = gCommonRecord.CheckRecordDettaglioFatturaDiVendita(&dettaglio) != 0;
    if (r.modo == EDIT_INSERIMENTO) {
      int32_t prossimo = 0;
      EXPECT_EQ(CCommonFDV().GetNextNumFDV(&prossimo), 1);
      // The counter's next number is the one the abandoned document would have taken, so no header
      // may exist under it and the document's date.
      EXPECT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&letta, dlg.m_Testata.Data(), prossimo), 0) << "nothing kept";
    } else if (!r.riga && r.modo == EDIT_MODIFICA) {
      EXPECT_EQ(testata && (letta.Flags() & FDV_FLAG_ACCONTO) != 0, r.salvato);
    } else if (r.modo == EDIT_MODIFICA) {
      // The line was stored with quantity 1, so a 3 on file means that the change was saved.
      EXPECT_EQ(riga && dettaglio.Quantita() == 3, r.salvato);
    } else if (r.riga) {
      EXPECT_EQ(!riga, r.salvato);
      // Whether the line was deleted or kept, its header must remain, even when that was the only
      // line.
      EXPECT_TRUE(testata);
    } else {
      // Deleting the invoice has to take its line with it; a header gone with the line left behind
      // would not count as deleted.
      EXPECT_EQ(!testata && !riga, r.salvato);
    }
    // Rows that end with the header open leave it to be closed here, before the next row opens
    // another.
    if (dlg.isVisible()) dlg.reject();
    box_.Clear();
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
