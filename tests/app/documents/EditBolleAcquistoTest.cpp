// The purchase delivery-note dialogs driven headless: a new note stored
// with its first line (an excess beyond the supplier order on a movement
// of its own, the supplier's conditions recorded), the edit then in modify
// mode so a later header change is saved with the lines; the guard for a
// note without the supplier's note reference.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "BolleAcquisto.h"
#include "BolleFixture.h"
#include "CommonBDA.h"
#include "CommonRoutines.h"
#include "DettagliBollaAcquisto.h"
#include "EditAnaDatiFatturazione.h"
#include "EditBolleAcquisto.h"
#include "EditDettaglioBolleAcquisto.h"
#include "FineEdit.h"
#include "HelpArtFromOrd.h"
#include "ReportList.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "ZEFInputCtrl.h"
#include "TabTestata.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

namespace {

// Drives the purchase note edit, its line edit and the note list without a user, and checks both
// the fields shown and the records stored. A test sets fields, calls the handlers that leaving a
// field or changing the header would run, then closes the dialog. Replies to message boxes wait in
// box_ and actions inside modal dialogs wait in a scripted runner; both must be queued before the
// call that opens the box or dialog, since that call returns after it has closed. Accented field
// and record text is Cp1252, so such literals pass through Cp or _cp.
constexpr int32_t kFornitore = 201;

// Adds the purchase side to the company: the purchase causals in f1, supplier 201 with payment RD,
// transport causal 50 and the supplier order ofo for 5 pieces of kArtA at 2.5. Tests count on
// these figures, for instance to work out how much of a delivery exceeds the order.
class EditBolleAcquistoTest : public BolleFixture {
 protected:
  void SetUp() override {
    BolleFixture::SetUp();
    if (HasFatalFailure()) return;
    // New notes are dated today, so the open fiscal year has to be the current one, whenever the
    // tests run.
    gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
    Causale("ACO", "+.....-....S.");
    f1.SetCausaleCaricoOrdineFornitore("OFO");
    f1.SetCausaleCaricoAcquisto("CAR");
    f1.SetCausaleCaricoAcquistoOrdine("ACO");
    ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&f1), 1);
    tag_RecAna s;
    s.SetNumero(kFornitore);
    s.SetTipo(ANA_FORNITORE);
    s.SetCodice("F201");
    s.SetRagioneSociale(Cp("Torrefazione Città"));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&s), 1);
    tag_DFC fat;
    fat.SetNumeroAnagrafica(kFornitore);
    fat.SetPagamento("RD");
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&fat), 1);
    // The helper asserts inside itself, which would end the helper alone; the wrapper makes its
    // failure end this SetUp too.
    ASSERT_NO_FATAL_FAILURE(CausaleTrasportoAcquisto());
    ofo.SetData(D(10, 3, 2024));
    ofo.SetFornitore(kFornitore);
    tag_DOF r;
    r.SetArticolo(kArtA);
    r.SetQuantita(5);
    r.SetPrezzo(2.5);
    r.SetAliquotaIVA(22);
    // Inserting the line also gives ofo its number, which the tests type into the order field.
    ASSERT_EQ(bda.InsRigaOFO(&f1, &ofo, &r), 1);
    box_.Clear();
  }
  // Wraps the control with this id, so a test can read or set a field in one expression.
  static CZEFInput F(win::CDialog* d, int id) { return CZEFInput::FromItem(d, id); }

  CCommonBDA bda = ConAvvisi<CCommonBDA>();
  tag_OFO ofo;
};

// f1 still names CAR for purchases here, so the empty fields show that the proposal depends on the
// transport causal table and not on the parameters. The gap is passed over without a message.
TEST_F(EditBolleAcquistoTest, APurchaseCausalTheTableLacksIsNotProposed) {
  tag_TabCATR catr;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
  // Blanks slot 49, that is causal 50, which the fixture's SetUp has just filled.
  catr.SetDescrizione(49, "");
  catr.SetCausaleMagazzino(49, "");
  ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
  tag_BDA buffer;
  auto edit = ApriBolla<CEditBolleAcquisto>(EDIT_INSERIMENTO, &buffer);
  EXPECT_EQ(F(edit.get(), CEditBolleAcquisto::kCausale).GetEditValue(), 0);
  EXPECT_EQ(F(edit.get(), CEditBolleAcquisto::kCausaleMagazzino).GetEditText(), "");
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

TEST_F(EditBolleAcquistoTest, TheListShowsANewNoteWhoseEditWasClosedWithEsc) {
  win::ScopedScriptedModalRunner runner;
  CBolleAcquisto lista;
  lista.show();
  QApplication::processEvents();
  ASSERT_EQ(lista.m_pList->GetItemCount(), 0);
  // Runs while EditBolla below is inside the modal edit. The line dialog opens from within that
  // edit, so its own script is queued from inside this one.
  runner.Expect([&](QDialog& d) {
    auto& edit = dynamic_cast<CEditBolleAcquisto&>(d);
    F(&edit, CEditBolleAcquisto::kFornitore).SetEditValueLong(kFornitore);
    edit.OnLostFocusFornitore();
    F(&edit, CEditBolleAcquisto::kNumeroVs).SetEditText(Cp("VS-Città"), 12);
    F(&edit, CEditBolleAcquisto::kDataVs).SetEditDate(D(11, 3, 2024));
    // Setting fields from code is followed by this call, which makes the edit take note of the
    // changed header.
    edit.OnModificaTestata();
    runner.Expect([&](QDialog& r) {
      auto& e = dynamic_cast<CEditDettaglioBolleAcquisto&>(r);
      F(&e, CEditDettaglioBolleAcquisto::kArticolo).SetEditValueLong(kArtA);
      e.OnLostFocusArticolo();
      F(&e, CEditDettaglioBolleAcquisto::kQuantita).SetEditValue(2);
      F(&e, CEditDettaglioBolleAcquisto::kPrezzo).SetEditValue(1.5);
      F(&e, CEditDettaglioBolleAcquisto::kAliquota).SetEditValue(22);
      // Queued ahead of OnOK, which asks its question and waits for the reply before it returns.
      box_.Answer(win::IDYES);
      e.OnOK();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    EXPECT_TRUE(edit.windowTitle().endsWith(" - Inserimento"));
    // Storing the first line stores the note as well, so the same open edit passes from insert to
    // modify mode and its title follows.
    edit.m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
    EXPECT_EQ(edit.m_nModo, EDIT_MODIFICA);
    EXPECT_TRUE(edit.windowTitle().endsWith(" - Modifica")) << edit.windowTitle().toStdString();
    // Esc ends the edit without an OK, yet the note is already stored; the list has to show it
    // whatever the dialog's result.
    QTest::keyClick(&edit, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  lista.EditBolla(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(runner.unexpected, 0);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  tag_BDA nota;
  // Date and number form the key: the edit proposed today's date, and the first note takes number
  // 1.
  nota.SetData(gUtil.DatNow());
  nota.SetNumero(1);
  EXPECT_EQ(gCommonRecord.GetRecordBollaDiAcquisto(&nota), 1);
  EXPECT_EQ(lista.m_pList->GetItemCount(), 1);
  EXPECT_DATA_SOUND();
}

// A supplier order typed that does not exist is said plainly.
TEST_F(EditBolleAcquistoTest, AnOrderTypedThatDoesNotExistIsSaidPlainly) {
  tag_BDA buffer;
  auto edit = ApriBolla<CEditBolleAcquisto>(EDIT_INSERIMENTO, &buffer);
  // The message box needs a reply, so OK is queued before the handler that looks the order up.
  box_.Answer(win::IDOK);
  F(edit.get(), CEditBolleAcquisto::kNumeroOrdine).SetEditValueLong(999);
  F(edit.get(), CEditBolleAcquisto::kDataOrdine).SetEditDate(ofo.Data());
  edit->OnLostFocusNumeroOrdine();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'ordine fornitore numero 999 del " + gUtil.Format10D(ofo.Data()) +
                                                   " non esiste."});
  // The edit must not hold on to an order it failed to find: number 0 means that none is attached.
  EXPECT_EQ(edit->m_Ordine.Numero(), 0);
  box_.Clear();
}

TEST_F(EditBolleAcquistoTest, TheFirstLineStoresTheNoteAndLaterHeaderChangesAreKept) {
  win::ScopedScriptedModalRunner runner;
  tag_BDA buffer;
  auto edit = ApriBolla<CEditBolleAcquisto>(EDIT_INSERIMENTO, &buffer);
  EXPECT_EQ(edit->windowTitle().toStdString(), "Scheda Bolla di Acquisto - Inserimento");
  // Proposed from transport causal 50 in the table, as the test with the blanked slot shows.
  EXPECT_EQ(F(edit.get(), CEditBolleAcquisto::kCausaleMagazzino).GetEditText(), "CAR");
  F(edit.get(), CEditBolleAcquisto::kFornitore).SetEditValueLong(kFornitore);
  edit->OnLostFocusFornitore();
  F(edit.get(), CEditBolleAcquisto::kNumeroOrdine).SetEditValueLong(ofo.Numero());
  F(edit.get(), CEditBolleAcquisto::kDataOrdine).SetEditDate(ofo.Data());
  // Run after number and date are both set, because an order is looked up by the two together.
  edit->OnLostFocusNumeroOrdine();
  ASSERT_TRUE(edit->m_pTab->IsTabEnabled(0));
  // The invoicing page shows the supplier's invoicing data (it was missing).
  ASSERT_EQ(edit->m_pTab->GetPage(1), edit->m_pDatiFatturazione);
  EXPECT_EQ(F(edit->m_pDatiFatturazione->m_pPag1, CEditAnaDatiFattPag1::kPagamento).GetEditText().substr(0, 2), "RD");

  // Without the supplier's note no line can be added.
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Attenzione!\nManca un dato necessario in uno\ndei campi \"Vs.Bolla - del \"."});
  // No dialog ran at all: the guard stops before the line edit opens, so no script had to be
  // queued.
  EXPECT_TRUE(runner.runs.empty());
  box_.Clear();
  F(edit.get(), CEditBolleAcquisto::kNumeroVs).SetEditText("VS-77", 12);
  F(edit.get(), CEditBolleAcquisto::kDataVs).SetEditDate(D(11, 3, 2024));
  edit->OnModificaTestata();

  runner.Expect([&](QDialog& d) {
    auto& e = dynamic_cast<CEditDettaglioBolleAcquisto&>(d);
    // The order typed in the header reaches the new line without being typed again.
    EXPECT_EQ(e.m_Dettaglio.NumeroOrdine(), ofo.Numero());
    F(&e, CEditDettaglioBolleAcquisto::kArticolo).SetEditValueLong(kArtA);
    e.OnLostFocusArticolo();
    // The order has 5 pieces open, so 8 delivered means 5 against the order and 3 in excess, the
    // figure checked as QuantitaExtra below.
    F(&e, CEditDettaglioBolleAcquisto::kQuantita).SetEditValue(8);
    F(&e, CEditDettaglioBolleAcquisto::kPrezzo).SetEditValue(2.75);
    F(&e, CEditDettaglioBolleAcquisto::kSconto1).SetEditValue(10);
    F(&e, CEditDettaglioBolleAcquisto::kAliquota).SetEditValue(22);
    box_.Answer(win::IDYES);
    e.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  edit->m_pDettagli->EditDettaglio(EDIT_INSERIMENTO);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(edit->m_nModo, EDIT_MODIFICA);
  EXPECT_EQ(edit->m_Testata.Numero(), 1);
  // Read back by date, note number and line number, so the checks concern the stored line and not
  // the dialog's copy.
  tag_DBA riga;
  riga.SetData(edit->m_Testata.Data());
  riga.SetNumero(1);
  riga.SetRiga(1);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiAcquisto(&riga), 1);
  EXPECT_DOUBLE_EQ(riga.QuantitaExtra(), 3);
  EXPECT_NE(riga.NumeroMMA2(), 0);
  // The two movements add up to the whole delivery: 5 on the order's movement and 3 on the second
  // give 8 loaded.
  EXPECT_DOUBLE_EQ(Leggi(kArtA).Qta().Carichi(), 8);
  tag_CAC cac;
  // The supplier's conditions come from the line as typed: price 2.75 and discount 10, not the
  // order's price of 2.5.
  ASSERT_EQ(gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, kArtA, kFornitore), 1);
  EXPECT_DOUBLE_EQ(cac.Prezzo(), 2.75);
  EXPECT_DOUBLE_EQ(cac.Sconto1(), 10);
  EXPECT_DATA_SOUND();

  // The header is now a stored note's: a change is saved with its lines.
  box_.Clear();
  F(edit.get(), CEditBolleAcquisto::kDataVs).SetEditDate(D(12, 3, 2024));
  // A second change, on the invoicing page, so that one save has to gather the fields of both the
  // header and that page.
  F(edit->m_pDatiFatturazione->m_pPag1, CEditAnaDatiFattPag1::kNote).SetEditText("Consegna in Città"_cp, 55);
  edit->OnModificaTestata();
  // With a header change pending, page 0 is disabled and the store button enabled.
  EXPECT_FALSE(edit->m_pTab->IsTabEnabled(0));
  EXPECT_TRUE(edit->GetDlgItem(CEditBolleAcquisto::kMemorizza)->isEnabled());
  box_.Answer(win::IDYES);
  edit->OnOK();
  // The edit was shown and not run modally, so the outcome is read from the dialog instead of from
  // a return value.
  EXPECT_EQ(edit->result(), win::IDOK);
  tag_BDA letta;
  letta.SetData(edit->m_Testata.Data());
  letta.SetNumero(1);
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiAcquisto(&letta), 1);
  EXPECT_EQ(letta.DataVsBolla(), D(12, 3, 2024));
  // The expected text is spelled in stored bytes: \xE0 is the single Cp1252 byte for à, where
  // UTF-8 would need two.
  EXPECT_EQ(letta.AnaFat().Note(), "Consegna in Citt\xE0");
  // The caller's buffer, empty when the edit opened, has received the number of the stored note.
  EXPECT_EQ(buffer.Numero(), 1);
  EXPECT_DATA_SOUND();
}

// The supplier typed and left with Tab: the next key goes to its code,
// not to the lines list.
TEST_F(EditBolleAcquistoTest, TabFromTheSupplierGoesToItsCode) {
  tag_BDA buffer;
  auto edit = ApriBolla<CEditBolleAcquisto>(EDIT_INSERIMENTO, &buffer);
  ScriviETabTestata(edit->GetDlgItem(CEditBolleAcquisto::kFornitore), "201", edit->m_pDettagli->m_pList);
  EXPECT_EQ(F(edit.get(), CEditBolleAcquisto::kNomeFornitore).GetEditText(), Cp("Torrefazione Città"));
  EXPECT_EQ(QApplication::focusWidget(), edit->GetDlgItem(CEditBolleAcquisto::kCodiceFornitore));
  // Sent to whichever widget has the focus and not to the code field by name, so a focus gone
  // astray would leave that field without the X.
  QTest::keyClicks(QApplication::focusWidget(), "X");
  EXPECT_EQ(F(edit.get(), CEditBolleAcquisto::kCodiceFornitore).GetEditText().substr(0, 1), "X");
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A line taken from the supplier order shows its VAT causal as a code
// typed there does: rate, exemption and the exemption's description; a
// code that does not exist is said so.
TEST_F(EditBolleAcquistoTest, ALinePickedFromTheOrderShowsItsVatCausalAsATypedCodeDoes) {
  // Done before the line dialog is used, as F1 in the article field has to find this help dialog.
  RegisterHelpArtFromOrd();
  CausaleEsenteN4();
  tag_CIV civ;
  civ.Clear();
  civ.SetCodice("22");
  civ.SetDescrizione("IVA 22%");
  civ.SetAliquota(22);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  tag_OFO ordine;
  ordine.SetData(D(12, 3, 2024));
  ordine.SetFornitore(kFornitore);
  tag_DOF r;
  r.SetArticolo(kArtB);
  r.SetQuantita(4);
  r.SetPrezzo(3);
  // The line carries causal N4 and exemption 3 but no rate, so picking it later must give rate 0
  // and the name of exemption 3.
  r.SetCausaleIVA("N4");
  r.SetEsenzione(3);
  ASSERT_EQ(bda.InsRigaOFO(&f1, &ordine, &r), 1);
  tag_BDA testata, salvata;
  testata.SetData(gUtil.DatNow());
  testata.SetFornitore(kFornitore);
  testata.SetDataOrdine(ordine.Data());
  testata.SetNumeroOrdine(ordine.Numero());
  // The line edit takes both the current header and the header as last saved; equal copies mean
  // that no header change is pending.
  salvata = testata;

  using Riga = CEditDettaglioBolleAcquisto;
  win::ScopedScriptedModalRunner runner;
  Riga riga;
  riga.m_nModo = EDIT_INSERIMENTO;
  riga.m_pTestata = &testata;
  riga.m_pTestataSalvata = &salvata;
  riga.m_pParametriFatturazione = &f1;
  auto testo = [&](int id) { return F(&riga, id).GetEditText(); };
  auto tasti = [&](int id, const char* scritto) {
    QApplication::setActiveWindow(&riga);
    QApplication::processEvents();
    riga.GetDlgItem(id)->setFocus();
    // Ctrl+A selects the old content so the typed text replaces it, and the closing Tab makes the
    // field lose focus, which starts the lookup. Keys go to the window, as from a real keyboard,
    // and reach the field through the focus.
    QTest::keyClick(riga.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    for (const char* c = scritto; *c; ++c) QTest::keyClick(riga.windowHandle(), *c);
    QTest::keyClick(riga.windowHandle(), Qt::Key_Tab);
    QApplication::processEvents();
  };
  runner.Expect([&](QDialog&) {
    // Typed: rate, exemption and its description, or the message.
    tasti(Riga::kCausaleIVA, "N4");
    EXPECT_EQ(F(&riga, Riga::kEsenzione).GetEditValue(), 3);
    EXPECT_EQ(testo(Riga::kDesEsenzione), Cp("Art. 10 Città"));
    // Typed over N4 on purpose: the exemption and its description left by the previous causal must
    // disappear once a causal with a plain rate takes its place.
    tasti(Riga::kCausaleIVA, "22");
    EXPECT_EQ(F(&riga, Riga::kAliquota).GetEditValue(), 22);
    EXPECT_EQ(F(&riga, Riga::kEsenzione).GetEditValue(), 0);
    EXPECT_EQ(testo(Riga::kDesEsenzione), "");
    EXPECT_EQ(riga.m_Dettaglio.CausaleIVA(), "22");
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    tasti(Riga::kCausaleIVA, "XX");
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"La causale IVA \"XX\" non esiste."});
    // F1 in the article: the open lines of the note's order; the line
    // picked shows its causal the same way.
    runner.Expect([&](QDialog& h) {
      static_cast<CHelpArtFromOrd&>(h).Lista()->SetSelectedRow(0);
      static_cast<QPushButton*>(static_cast<win::CDialog&>(h).GetDlgItem(win::IDOK))->click();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    riga.GetDlgItem(Riga::kArticolo)->setFocus();
    QTest::keyClick(riga.windowHandle(), Qt::Key_F1);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(F(&riga, Riga::kArticolo).GetEditValue(), kArtB);
    EXPECT_EQ(testo(Riga::kCausaleIVA), "N4");
    EXPECT_EQ(F(&riga, Riga::kAliquota).GetEditValue(), 0);
    EXPECT_EQ(F(&riga, Riga::kEsenzione).GetEditValue(), 3);
    EXPECT_EQ(testo(Riga::kDesEsenzione), Cp("Art. 10 Città"));
    // The record behind the dialog is checked besides the field, since it is the record that would
    // be stored.
    EXPECT_EQ(riga.m_Dettaglio.Esenzione(), 3);
    // Left at quantity 0 it would deliver nothing: refused, not stored.
    EXPECT_EQ(F(&riga, Riga::kQuantita).GetEditValue(), 4);
    F(&riga, Riga::kQuantita).SetEditValue(0);
    F(&riga, Riga::kQuantita).Control()->Change();
    box_.Clear();
    // Two replies are ready: Yes for the confirmation and OK for the refusal.
    box_.Answer(win::IDYES);
    box_.Answer(win::IDOK);
    riga.OnOK();
    const auto detti = box_.Texts();
    // Looks for the refusal among the texts instead of comparing the whole list, which can also
    // hold the confirmation question.
    EXPECT_NE(std::find(detti.begin(), detti.end(), "Indicare la quantità consegnata."), detti.end())
        << ::testing::PrintToString(detti);
    // A stored first line would have numbered the header, as the first-line test shows with its
    // number 1; 0 therefore proves that no note was created.
    EXPECT_EQ(testata.Numero(), 0) << "nothing stored";
    box_.Clear();
    // After the refusal the line is still unsaved, so the script ends the modal run itself with a
    // cancel.
    return win::IDCANCEL;
  });
  riga.DoModal();
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_DATA_SOUND();
}

// How the purchase note's edit ends, row by row: OK with nothing changed
// cancels; a change asks "Memorizzo le variazioni ?" from OK and from Esci,
// Sì stores it and ends with OK, No cancels unstored; No at the delete
// question cancels; Esci leaves a delete.
TEST_F(EditBolleAcquistoTest, ExitFlowsOfAStoredNote) {
  using fine_edit::kAperta;
  const std::string m = "Memorizzo le variazioni ?", c = "Confermi la cancellazione ?";
  // One row of the table: how the edit is closed and what must be stored afterwards. The values in
  // uscita are, in order, the row's name, the mode, whether the header is changed, OK (true) or
  // Esci (false), the replies, the questions expected and the result, where kAperta stands for an
  // edit still open.
  struct Caso {
    fine_edit::Uscita uscita;
    std::string vsBolla;  // the stored supplier's note number, "" when the note is gone
  };
  // clang-format off
  const std::vector<Caso> casi = {
    {{"OK on no change", EDIT_MODIFICA, false, true, {}, {}, win::IDCANCEL}, "VS-1"},
    {{"OK on a change, Sì", EDIT_MODIFICA, true, true, {win::IDYES}, {m}, win::IDOK}, "VS-Città"},
    {{"OK on a change, No", EDIT_MODIFICA, true, true, {win::IDNO}, {m}, win::IDCANCEL}, "VS-1"},
    {{"OK on a change, Annulla", EDIT_MODIFICA, true, true, {win::IDCANCEL}, {m}, kAperta}, "VS-1"},
    {{"Esci on a change, No", EDIT_MODIFICA, true, false, {win::IDNO}, {m}, win::IDCANCEL}, "VS-1"},
    {{"Esci on a change, Sì", EDIT_MODIFICA, true, false, {win::IDYES}, {m}, win::IDOK}, "VS-Città"},
    {{"Delete, No", EDIT_CANCELLAZIONE, false, true, {win::IDNO}, {c}, win::IDCANCEL}, "VS-1"},
    {{"Esci in delete mode", EDIT_CANCELLAZIONE, false, false, {}, {}, win::IDCANCEL}, "VS-1"},
    {{"Delete, Sì", EDIT_CANCELLAZIONE, false, true, {win::IDYES}, {c}, win::IDOK}, ""},
  };
  // clang-format on
  tag_BDA nota;
  nota.SetData(gUtil.DatNow());  // in the open fiscal year
  nota.SetFornitore(kFornitore);
  nota.SetVsBolla("VS-1");
  nota.SetDataVsBolla(gUtil.DatNow());
  nota.SetPagamento("RD");
  tag_DBA r;
  r.SetArticolo(kArtA);
  r.SetDescrizione(Cp("Caffè € Città"));
  r.SetQuantita(2);
  r.SetPrezzo(3);
  r.SetAliquotaIVA(22);
  r.SetCausaleMagazzino("CAR");
  ASSERT_EQ(bda.InsRigaBDA(&f1, &nota, &r), 1) << ::testing::PrintToString(box_.Texts());
  // Reads the note afresh by the key copied from nota and turns its reference into UTF-8, to match
  // the literals in the table. A deleted note gives "", the value expected by the last row.
  auto memorizzato = [&]() -> std::string {
    tag_BDA letta = nota;
    if (gCommonRecord.CheckRecordBollaDiAcquisto(&letta) != 1) return "";
    return win::Cp1252ToUtf8(letta.VsBolla());
  };
  // The rows share one stored note, so their order matters: the confirmed delete has to stay last,
  // as it removes the note the others open.
  for (const auto& [k, vsBolla] : casi) {
    SCOPED_TRACE(k.caso);
    box_.Clear();
    // A new copy for each row, because the edit writes into its buffer and a change left unstored
    // would otherwise leak into the next row.
    tag_BDA buffer = nota;
    auto edit = ApriBolla<CEditBolleAcquisto>(k.modo, &buffer);
    QApplication::processEvents();
    // Applies to modify mode alone; in delete mode the answer of IsChanged is not checked.
    EXPECT_FALSE(edit->IsChanged() && k.modo == EDIT_MODIFICA) << "opened as stored";
    if (k.cambia) {
      F(edit.get(), CEditBolleAcquisto::kNumeroVs).SetEditText(Cp("VS-Città"), 12);
      edit->OnModificaTestata();
      EXPECT_TRUE(edit->IsChanged());
    }
    const int esito = fine_edit::Chiudi(*edit, box_, k.ok, k.risposte);
    QApplication::processEvents();
    // Compares the whole list, so a question too many, a missing one or a different wording fails
    // the row.
    EXPECT_EQ(box_.Texts(), k.domande);
    EXPECT_EQ(box_.unexpected, 0);
    EXPECT_EQ(esito, k.esito);
    EXPECT_EQ(memorizzato(), vsBolla);
    // True after the two rows that answer Sì to a change. The reference goes back to VS-1, the
    // value that the rows after them start from.
    if (memorizzato() == "VS-Città") {
      // Back as it was, for the next row.
      tag_BDA letta = nota, vecchia;
      ASSERT_EQ(gCommonRecord.CheckRecordBollaDiAcquisto(&letta), 1);
      // Copied before the reference is altered, as the update takes both the new record and the
      // one it replaces.
      vecchia = letta;
      letta.SetVsBolla("VS-1");
      ASSERT_EQ(gCommonRecord.PutRecordBollaDiAcquisto(&letta, &vecchia), 1);
    }
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
