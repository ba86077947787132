// What each general table has of its own: the VAT causal's rate or
// exemption, the payment type's start and its shares, the exclusive
// registers of the accounting causals, the sign pairs of the warehouse
// causals, a category still used by articles, the texts' document kinds,
// the pickers of banks and towns, the sigla tables and the transport
// causals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QKeyEvent>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <map>

#include "Beep.h"
#include "Cerca.h"
#include "EditListCtrl.h"
#include "MyListCtrl.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "Format.h"
#include "ZEFInputCtrl.h"
#include "ListMessages.h"
#include "ModalRunner.h"
#include "ReportList.h"
#include "SelectionDialogs.h"
#include "Tabelle.h"
#include "TastiCerca.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

namespace table_rules {
namespace {

// Finds a table description by its class name. The reference points into whatever DataTables()
// returns, so that list must outlive the caller's use of it.
const orv::tables::DataTable& Data(const std::string& cls) {
  for (const auto& t : orv::tables::DataTables())
    if (t.className == cls) return t;
  // An unknown class name throws with the name as its text, so a misspelt class in a test fails at
  // the look-up instead of going on with a wrong table.
  throw std::runtime_error(cls);
}
const orv::tables::SlotTable& Slot(const std::string& cls) {
  for (const auto& t : orv::tables::SlotTables())
    if (t.className == cls) return t;
  throw std::runtime_error(cls);
}

// The cast down to win::CDialog is unchecked, and so is the pointer GetDlgItem returns: pass a
// dialog of that kind that has an IDOK item.
bool OkEnabled(QDialog& d) { return static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK)->isEnabled(); }
// Qt's click() does nothing on a disabled button. Pressing OK while it is disabled therefore
// leaves the dialog open, and the tests notice it through isVisible().
void PressOk(QDialog& d) { static_cast<QPushButton*>(static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK))->click(); }
// Passes 60 with the text whatever the field. The 600 characters of TextKindsAreBits go straight
// to SetEditText with their own length for that reason.
void Text(win::CDialog& d, int id, const std::string& s) { CZEFInput::FromItem(&d, id).SetEditText(s, 60); }
void Value(win::CDialog& d, int id, double v) { CZEFInput::FromItem(&d, id).SetEditValue(v); }
// The field's LostFocus event, as leaving it fires it.
void Leave(win::CDialog& d, int id) { QMetaObject::invokeMethod(d.GetDlgItem(id), "LostFocus"); }
void Click(win::CDialog& d, int id) { static_cast<QAbstractButton*>(d.GetDlgItem(id))->click(); }

// Message boxes, modal dialogs and beeps are answered or recorded by box_, runner and beep, so no
// test waits for a person. Scripts and answers have to be queued before the step that opens the
// dialog or the box.
class TableRules : public DataFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first; the registration then makes the pickers reachable by class
    // name through RunSelectionDialog.
    DataFixture::SetUp();
    orv::tables::RegisterSelectionDialogs();
  }
  // Runs a table's edit dialog in a mode on a record, with a script.
  int RunEdit(const std::string& cls, int mode, unsigned char* record, std::function<void(CRecordEditDlg&)> act) {
    // Builds the dialog, gives it the mode and the record, queues the script and then starts
    // DoModal, which runs the script in place of a user. The record is handed over as a bare
    // pointer: the buffer must stay alive through DoModal and be as large as the table's record.
    auto edit = orv::tables::MakeEdit(Data(cls));
    edit->m_nModo = mode;
    edit->m_pRecord = record;
    runner.Expect([act](QDialog& d) {
      act(static_cast<CRecordEditDlg&>(d));
      // A script that closed the dialog hands back the dialog's own result. One that left it open,
      // for example after a refused save, ends the run with IDCANCEL, so DoModal still returns.
      return d.isVisible() ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
    });
    return edit->DoModal();
  }
  win::ScopedScriptedModalRunner runner;
  win::ScopedRecordingBeep beep;
};

// Runs the same entry three times: neither rate nor exemption (0 and 0) is refused, both (22 and
// 3) are refused, the rate alone is saved. The later checks rely on the saving case coming last,
// with rate 22 and exemption 0.
TEST_F(TableRules, VatCausalNeedsRateOrExemptionNotBoth) {
  unsigned char rec[552] = {};
  struct Case {
    double rate;
    int exemption;
    const char* message;  // nullptr: saved after the prompt
  };
  for (const Case& c : {Case{0, 0, "Manca l'aliquota o l'esenzione"},
                        Case{22, 3, "Sono state inserite sia l'aliquota che l'esenzione."}, Case{22, 0, nullptr}}) {
    box_.Clear();
    // The yes is queued just for the case that reaches the save question; the two refused ones
    // stop at the error message before it.
    if (!c.message) box_.Answer(win::IDYES);
    RunEdit("CCausaliIVA", EDIT_INSERIMENTO, rec, [&](CRecordEditDlg& e) {
      Text(e, 1050, "IVA22");
      Text(e, 1168, "Aliquota ordinaria");
      Value(e, 1076, c.rate);
      Value(e, 1067, c.exemption);
      // Values set by code are followed by an explicit check for changes.
      // CategoryShowsItsAccountsAndColours shows that this check settles whether OK is enabled,
      // and a click on a disabled OK would do nothing.
      e.ControllaModifiche();
      PressOk(e);
      // The window stays open exactly when a message is expected: a refusal keeps what was typed
      // on the screen, a save closes it.
      EXPECT_EQ(e.isVisible(), c.message != nullptr);
    });
    if (c.message) {
      ASSERT_EQ(box_.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(box_.shown[0].type & win::MB_ICONMASK, win::MB_ICONERROR);
    } else {
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
    }
  }
  tag_CIV civ;
  // The code is the key: it is set on an empty record, and the read fills in the rest. A result of
  // 1 means the record was found.
  civ.SetCodice("IVA22");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleIVA(&civ), 1);
  EXPECT_EQ(civ.Aliquota(), 22.0);
  EXPECT_EQ(civ.FlagCausale(), 0);

  // Esci on an invalid causal asks to leave the program's dialog.
  box_.Clear();
  box_.Answer(win::IDOK);   // the check's message
  box_.Answer(win::IDYES);  // "Vuoi chiudere la finestra ?"
  const int result = RunEdit("CCausaliIVA", EDIT_MODIFICA, civ.bytes, [&](CRecordEditDlg& e) {
    // The stored causal already has rate 22, so an exemption of 2 makes the forbidden pair. Escape
    // then meets the check's message first and the closing question second, the order in which the
    // answers were queued.
    Value(e, 1067, 2);
    e.ControllaModifiche();
    QTest::keyClick(&e, Qt::Key_Escape);
  });
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_EQ(box_.Texts().back(), "Vuoi chiudere la finestra ?");
  // The record is read again because civ.bytes was the dialog's own buffer. What the archive holds
  // is shown by a fresh read, and there the exemption is still 0.
  ASSERT_EQ(gCommonRecord.GetRecordCausaleIVA(&civ), 1);
  EXPECT_EQ(civ.Esenzione(), 0);
}

// A new payment type opens with its two default choices ticked, takes one instalment and is saved,
// then read back field by field. The second half changes the stored type to a bank transfer and
// looks at how the dialog shows it.
TEST_F(TableRules, PaymentTypeStartsAsRemittanceOnInvoiceDateAndKeepsSharesWithin100) {
  unsigned char rec[256] = {};
  RunEdit("CTipiPagamento", EDIT_INSERIMENTO, rec, [&](CRecordEditDlg& e) {
    EXPECT_TRUE(e.IsDlgButtonChecked(1647));  // "&Rimessa Diretta"
    EXPECT_TRUE(e.IsDlgButtonChecked(1658));  // "&Data Fattura"
    Text(e, 1050, "30GG");
    Text(e, 1639, "Rimessa 30 giorni");
    auto* grid = e.Item<CEditListCtrl>(1128);
    // Tab order: the instalments, then OK, then Esci.
    auto nextStop = [&](QWidget* w) {
      do w = w->nextInFocusChain();
      while (w->focusPolicy() == Qt::NoFocus || grid->isAncestorOf(w));
      return w;
    };
    EXPECT_EQ(nextStop(grid), e.Item<QPushButton>(win::IDOK));
    EXPECT_EQ(nextStop(e.Item<QPushButton>(win::IDOK)), e.Item<QPushButton>(win::IDCANCEL));
    // Row 0 is the first instalment. Its columns come back below as Giorni(0), PercImponibile(0)
    // and PercIVA(0): 30 days, 100 and 100.
    grid->SetItemText(0, 0, "30");
    grid->SetItemText(0, 1, "100");
    // 150 typed as a share: the cell gets its text back.
    grid->SetCurCell(0, 2);
    // The cell gets a valid share first, so that there is a text to return to. The in-place editor
    // then opens on "100", receives "150", and ending the edit must leave "100" in the cell.
    grid->SetItemText(0, 2, "100");
    CInPlaceEdit* edit = grid->EditCell(kEditWithCellText);
    ASSERT_NE(edit, nullptr);
    edit->setText("150");
    grid->EndEdit(edit, false);
    EXPECT_EQ(grid->GetItemText(0, 2), "100");
    Click(e, 1650);  // "&Fine Mese"
    EXPECT_TRUE(OkEnabled(e));
    PressOk(e);
  });
  // No box at all was shown: neither the refused share nor the save of this table asks or tells
  // anything, unlike the VAT causal, which asks before saving.
  EXPECT_TRUE(box_.shown.empty());
  tag_PGM pgm;
  pgm.SetCodice("30GG");
  ASSERT_EQ(gCommonRecord.GetRecordTipoPagamento(&pgm), 1);
  EXPECT_EQ(pgm.Tipo(), PGM_RIMESSA_DIRETTA);
  // With the end-of-month box ticked and the invoice date left as the default, the flags read back
  // as 1. The same value ticks 1650 and 1652 again when the type is reopened below.
  EXPECT_EQ(pgm.Flags(), 1);
  EXPECT_EQ(pgm.Giorni(0), 30);
  EXPECT_EQ(pgm.PercImponibile(0), 100);
  EXPECT_EQ(pgm.PercIVA(0), 100);

  // A bank transfer stored without a payment method shows "MP05".
  tag_PGM old = pgm;
  // The copy in old is taken before this change, because the two-argument Put wants the record as
  // it was read beside the new one.
  pgm.SetTipo(PGM_BONIFICO);
  ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&pgm, &old), 1);
  RunEdit("CTipiPagamento", EDIT_MODIFICA, pgm.bytes, [&](CRecordEditDlg& e) {
    // Combo indexes start at 0, so 4 is the fifth entry.
    EXPECT_EQ(e.Item<QComboBox>(2112)->currentIndex(), 4);
    EXPECT_TRUE(e.IsDlgButtonChecked(1652));
    EXPECT_TRUE(e.IsDlgButtonChecked(1650));
    QTest::keyClick(&e, Qt::Key_Escape);
  });
}

// Follows the register boxes through their clicks and then reads the stored causal, so both the
// behaviour on screen and the saved bytes are covered.
TEST_F(TableRules, AccountingCausalRegistersAreExclusive) {
  unsigned char rec[512] = {};
  box_.Answer(win::IDYES);
  RunEdit("CCausaliContabili", EDIT_INSERIMENTO, rec, [&](CRecordEditDlg& e) {
    Text(e, 1050, "FV");
    Text(e, 1168, "Fattura di vendita");
    Click(e, 1803);
    // Ticking 1805 must untick 1803. The boxes behave like radio buttons here, except that a
    // second click on the ticked one clears it and leaves the group empty.
    Click(e, 1805);
    EXPECT_FALSE(e.IsDlgButtonChecked(1803));
    EXPECT_TRUE(e.IsDlgButtonChecked(1805));
    Click(e, 1805);  // unticked: none left
    EXPECT_FALSE(e.IsDlgButtonChecked(1805));
    Click(e, 1805);
    // 1802 is ticked beside 1805 and both are saved: the journal and the sales register read 1 and
    // the purchase register 0. The journal box is thus no part of the exclusive pair.
    Click(e, 1802);
    PressOk(e);
  });
  tag_CCO cco;
  cco.SetCodice("FV");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleContabile(&cco), 1);
  EXPECT_EQ(cco.GiornaleContabile(), 1);
  EXPECT_EQ(cco.RegistroIVAAcquisti(), 0);
  EXPECT_EQ(cco.RegistroIVAVendite(), 1);

  // Delete, No: the dialog stays open.
  box_.Clear();
  // With No to the confirmation the delete stops, the window stays open, and the read after
  // RunEdit still finds the causal.
  box_.Answer(win::IDNO);
  RunEdit("CCausaliContabili", EDIT_CANCELLAZIONE, cco.bytes, [&](CRecordEditDlg& e) {
    PressOk(e);
    EXPECT_TRUE(e.isVisible());
  });
  EXPECT_EQ(gCommonRecord.GetRecordCausaleContabile(&cco), 1);
}

// Stores a causal with one sign and a stray flag byte, edits another sign through the dialog, and
// reads the result into a fresh record. The sign not touched must survive the save, while the flag
// byte comes back as 0.
TEST_F(TableRules, WarehouseCausalSignsAndSpareByte) {
  tag_CMA cma;
  cma.SetCodice("CAR");
  cma.SetDescrizione("Carico");
  cma.SetSegnoCarichiNonValorizzati('+');
  cma.SetFlagCausale('X');  // whatever a foreign program left there
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&cma), 1);
  RunEdit("CCausaliDiMagazzino", EDIT_MODIFICA, cma.bytes, [&](CRecordEditDlg& e) {
    EXPECT_TRUE(e.IsDlgButtonChecked(1134));
    Click(e, 1129);
    // Plus is clicked first and minus second, so the pair ends on minus and '-' is what the
    // archive returns for SegnoScarichi().
    Click(e, 1131);  // the minus box of "Scarichi" unticks its plus box
    EXPECT_FALSE(e.IsDlgButtonChecked(1129));
    PressOk(e);
  });
  tag_CMA back;
  back.SetCodice("CAR");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&back), 1);
  EXPECT_EQ(back.SegnoCarichiNonValorizzati(), '+');
  EXPECT_EQ(back.SegnoScarichi(), '-');
  EXPECT_EQ(back.FlagCausale(), 0);

  // Delete asks the confirmation.
  box_.Answer(win::IDYES);
  RunEdit("CCausaliDiMagazzino", EDIT_CANCELLAZIONE, back.bytes, [&](CRecordEditDlg& e) { PressOk(e); });
  // box_ has not been cleared since the start of the test. That the confirmation is its one text
  // also proves that the save above showed no message.
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
}

TEST_F(TableRules, CategoryUsedByAnArticleIsNotDeleted) {
  tag_CTG ctg;
  ctg.SetNumero(4);
  ctg.SetDescrizione("Bevande");
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
  RecArt_T art;
  art.SetNumero(1);
  art.SetCodice("CAFFE");
  // The article names the category by its number, 4, which is the one link that must hold the
  // delete back.
  art.SetCategoria(4);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);
  // Two answers are queued in the order of the boxes: yes to the confirmation, then OK to the
  // refusal. The use by an article is thus reported after the clerk has confirmed.
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  RunEdit("CCategorie", EDIT_CANCELLAZIONE, ctg.bytes, [&](CRecordEditDlg& e) { PressOk(e); });
  // The count is asserted before shown[1] is read; with a single box the index would run past the
  // end.
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_EQ(box_.shown[1].text, "La categoria è usata da uno o più articoli: non può essere cancellata.");
  EXPECT_EQ(gCommonRecord.GetRecordCategoria(&ctg), 1);
  EXPECT_DATA_SOUND();
}

// A code still named by a record stays, with the archive named; the same
// code unnamed goes.
TEST_F(TableRules, CodesStillNamedByARecordAreNotDeleted) {
  const std::string forli = win::Utf8ToCp1252("Forlì");
  tag_BAN ban;
  ban.SetNumero(7);
  ban.SetDescrizione("Banca di Forli");
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&ban), 1);
  tag_CMA cma;
  cma.SetCodice("VEN");
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&cma), 1);
  tag_CIV civ;
  civ.SetCodice("22");
  civ.SetAliquota(22);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  tag_PGM pgm;
  pgm.SetCodice("BB 30");
  pgm.SetDescrizione("Bonifico");
  ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&pgm), 1);
  tag_CMN cmn;
  cmn.SetComune(forli);
  ASSERT_EQ(gCommonRecord.PutRecordComune(&cmn), 1);

  // Who names them (a name before its pages).
  tag_RecAna ana;
  ana.SetNumero(120);
  ana.SetCodice("C120");
  ana.SetCitta(forli);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&ana), 1);
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(120);
  dfc.SetBanca(7);
  dfc.SetPagamento("BB 30");
  ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&dfc), 1);
  tag_TabF1 f1;
  // The parameters are read before one field is set, so the write back keeps the other parameters
  // as they were.
  ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1), 1);
  f1.SetCausaleScaricoVendita("VEN");
  ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&f1), 1);
  RecArt_T art;
  art.SetNumero(1);
  art.SetCodice("CAFFE");
  art.SetCausaleIVA("22");
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);

  // One code to delete: the dialog's class, the record it opens on, the full refusal text and a
  // function that tells whether the code is still stored. The functions capture the records by
  // reference, so those must outlive the table.
  struct Caso {
    const char* classe;
    unsigned char* record;
    const char* testo;
    std::function<bool()> esiste;
  };
  const Caso casi[] = {
      {"CBanche", ban.bytes, "Banca non cancellabile in quanto presente in\nDati Fatturazione",
       [&] {
         // Works on a copy: the check may fill its argument, and ban is also the record the delete
         // dialog reads.
         tag_BAN b = ban;
         return gCommonRecord.CheckRecordBanca(&b) != 0;
       }},
      {"CCausaliDiMagazzino", cma.bytes,
       "Causale di magazzino non cancellabile in quanto presente in\nParametri Fatturazione",
       [&] {
         tag_CMA c = cma;
         return gCommonRecord.CheckRecordCausaleMagazzino(&c) != 0;
       }},
      {"CCausaliIVA", civ.bytes, "Causale IVA non cancellabile in quanto presente in\nArticoli",
       [&] {
         tag_CIV c;
         return gCommonRecord.CheckRecordCausaleIVA(&c, civ.CodicePtr()) != 0;
       }},
      {"CTipiPagamento", pgm.bytes, "Tipo di pagamento non cancellabile in quanto presente in\nDati Fatturazione",
       [&] {
         tag_PGM p;
         return gCommonRecord.CheckRecordTipoPagamento(&p, pgm.CodicePtr()) != 0;
       }},
      {"CComuni", cmn.bytes, "Comune non cancellabile in quanto presente in\nAnagrafiche",
       [&] {
         tag_CMN c = cmn;
         return gCommonRecord.GetRecordComune(&c) != 0;
       }},
  };
  for (const Caso& c : casi) {
    box_.Clear();
    box_.Answer(win::IDYES);
    box_.Answer(win::IDOK);
    RunEdit(c.classe, EDIT_CANCELLAZIONE, c.record, [&](CRecordEditDlg& e) { PressOk(e); });
    ASSERT_EQ(box_.shown.size(), 2u) << c.classe << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(box_.shown[1].text, c.testo) << ::testing::PrintToString(box_.Texts());
    EXPECT_TRUE(c.esiste()) << c.classe;
  }
  // Unnamed, the bank goes.
  tag_DFC vecchio = dfc;
  dfc.SetBanca(0);
  ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&dfc, &vecchio), 1);
  box_.Clear();
  box_.Answer(win::IDYES);
  RunEdit("CBanche", EDIT_CANCELLAZIONE, ban.bytes, [&](CRecordEditDlg& e) { PressOk(e); });
  // casi[0] is the bank's row, so its function now has to report that the bank is gone. Moving the
  // rows of the table would break this line.
  EXPECT_FALSE(casi[0].esiste());
  EXPECT_DATA_SOUND();
}

// The bank window in delete mode deletes only the bank it showed: gone,
// changed by another workstation, or deleted and entered again meanwhile,
// it is refused in words and nothing is deleted. A bank its own clerk
// gives another bank's ABI and CAB is refused naming that bank.
TEST_F(TableRules, TheBankWindowDeletesOnlyTheBankShownAndNamesTheBankWithItsCodes) {
  const auto banca = [](int32_t numero, const char* abi, const char* cab, const char* nome) {
    tag_BAN b;
    b.SetNumero(numero);
    b.SetABI(abi);
    b.SetCAB(cab);
    b.SetDescrizione(win::Utf8ToCp1252(nome));
    return b;
  };
  // Reads the bank with the given number into b and tells whether it was found. The number is set
  // first because it is the key of the read.
  const auto leggi = [](int32_t numero, tag_BAN* b) {
    b->SetNumero(numero);
    return gCommonRecord.CheckRecordBanca(b, 0) == 1;
  };
  tag_BAN b91 = banca(91, "05555", "06666", "Banca novantuno");
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&b91), 1);
  struct Caso {
    const char* nome;
    // Runs inside the dialog's script, so the window already holds bank 92 as it was while the
    // archive changes behind it.
    std::function<void()> altro;  // another workstation, once the window shows the bank
    const char* rifiuto;
    const char* resta;  // the name of bank 92 afterwards (nullptr: gone)
  };
  const std::vector<Caso> casi = {
      {"gone",
       [&] {
         tag_BAN b;
         // Reads the bank again before deleting it, so that the delete is given the record as it
         // stands in the archive now.
         ASSERT_TRUE(leggi(92, &b));
         ASSERT_EQ(gCommonRecord.DelRecordBanca(&b), 1);
       },
       kMsgCancellazioneRecordCancellato, nullptr},
      {"changed",
       [&] {
         tag_BAN b, vecchia;
         ASSERT_TRUE(leggi(92, &b));
         vecchia = b;
         b.SetAgenzia(win::Utf8ToCp1252("Agenzia di Città"));
         ASSERT_EQ(gCommonRecord.PutRecordBanca(&b, &vecchia), 1);
       },
       kMsgCancellazioneRecordCambiato, "Banca novantadue"},
      {"deleted and entered again",
       [&] {
         // The new bank has the same number, ABI and CAB and differs in its name. Matching codes
         // are therefore not enough for the window to take it for the bank it showed, and the
         // refusal is the one for a deleted record.
         tag_BAN via, altra = banca(92, "07777", "08888", "Altra banca");
         ASSERT_TRUE(leggi(92, &via));
         ASSERT_EQ(gCommonRecord.DelRecordBanca(&via), 1);
         ASSERT_EQ(gCommonRecord.PutRecordBanca(&altra), 1);
       },
       kMsgCancellazioneRecordCancellato, "Altra banca"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    tag_BAN b92 = banca(92, "07777", "08888", "Banca novantadue"), stored;
    // The "changed" case leaves a bank 92 behind. Whatever is there is removed first, so that each
    // case starts from a newly entered "Banca novantadue".
    if (leggi(92, &stored)) {
      ASSERT_EQ(gCommonRecord.DelRecordBanca(&stored), 1);
    }
    ASSERT_EQ(gCommonRecord.PutRecordBanca(&b92), 1);
    box_.Clear();
    RunEdit("CBanche", EDIT_CANCELLAZIONE, b92.bytes, [&](CRecordEditDlg& e) {
      c.altro();
      // The answers are queued after the other workstation has acted and just before OK: yes to
      // the confirmation, OK to the refusal.
      box_.Answer(win::IDYES);
      box_.Answer(win::IDOK);
      PressOk(e);
    });
    // The refusal constants are in Cp1252 while the recorded box texts are UTF-8, so the expected
    // text is converted before the comparison.
    EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi la cancellazione ?", win::Cp1252ToUtf8(c.rifiuto)}));
    EXPECT_EQ(box_.unexpected, 0);
    tag_BAN dopo;
    EXPECT_EQ(leggi(92, &dopo), c.resta != nullptr);
    if (c.resta && dopo.Numero() == 92) {
      EXPECT_EQ(dopo.Descrizione(), win::Utf8ToCp1252(c.resta));
    }
    ASSERT_TRUE(leggi(91, &dopo));
  }

  // Alone, the clerk gives bank 92 the ABI and CAB of bank 91.
  tag_BAN b92;
  // Relies on the last case having left "Altra banca" under number 92 with ABI 07777 and CAB
  // 08888. A case added after it that deletes the bank would make this read fail.
  ASSERT_TRUE(leggi(92, &b92));
  box_.Clear();
  box_.Answer(win::IDOK);
  RunEdit("CBanche", EDIT_MODIFICA, b92.bytes, [&](CRecordEditDlg& e) {
    Text(e, 1187, "05555");
    Text(e, 1192, "06666");
    e.ControllaModifiche();
    PressOk(e);
    EXPECT_TRUE(e.isVisible());
  });
  // The refusal is the single text, so the double is found without the save question being asked.
  // The message names bank 91, the owner of the codes, and not 92, the one being edited.
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Esiste già un record con lo stesso codice:\nArchivio Banche, codice 91."});
  ASSERT_TRUE(leggi(92, &b92));
  EXPECT_EQ(b92.ABI(), "07777");
  EXPECT_EQ(b92.CAB(), "08888");
  EXPECT_DATA_SOUND();
}

// Saves a text with two of its document boxes ticked and reads the kinds back as one number.
TEST_F(TableRules, TextKindsAreBits) {
  unsigned char rec[2048] = {};
  box_.Answer(win::IDYES);
  RunEdit("CTesti", EDIT_INSERIMENTO, rec, [&](CRecordEditDlg& e) {
    Text(e, 2011, "GARANZIA");
    CZEFInput::FromItem(&e, 2025).SetEditText(std::string(600, 'x'), 600);
    Click(e, 1338);
    Click(e, 1442);
    PressOk(e);
  });
  tag_TXT txt;
  txt.SetCodice("GARANZIA");
  ASSERT_EQ(gCommonRecord.GetRecordTesto(&txt), 1);
  // 0x0A is 0x08 + 0x02: the two boxes clicked set one bit each, and the unticked ones leave
  // theirs at 0.
  EXPECT_EQ(txt.Documenti(), 0x0A);
  EXPECT_EQ(txt.Testo(), std::string(600, 'x'));
}

// Opens the registered bank picker on an archive with one bank and accepts the row it proposes.
// The caller gets the bank in two ways: as texts in its own fields and as the whole record in its
// buffer.
TEST_F(TableRules, BankPickerFillsTheCallersFiveFields) {
  tag_BAN ban;
  ban.SetNumero(12);
  ban.SetABI("03069");
  ban.SetCAB("01000");
  ban.SetDescrizione(win::Utf8ToCp1252("Banca di Città"));
  ban.SetAgenzia(win::Utf8ToCp1252("Agenzia Caffè"));
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&ban), 1);
  win::CDialog caller;
  CZEFInput f[5];
  // The bank's number goes into an Integer field and the other four are Alpha. The request keeps
  // pointers to these fields, so the array must outlive the picker.
  for (int i = 0; i < 5; ++i) f[i] = CZEFInput::CreateTyped(&caller, 100 + i, i == 0 ? "Integer" : "Alpha", 40);
  unsigned char rec[256] = {};
  SelectionRequest r;
  r.record = rec;
  for (int i = 0; i < 5; ++i) r.fields[i] = &f[i];
  runner.Expect([](QDialog& d) {
    // Lets pending events run before OK, so that the list has had its turn to load and select a
    // row.
    QApplication::processEvents();
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(RunSelectionDialog("CBanche", r), win::IDOK);
  EXPECT_EQ(f[0].GetEditValue(), 12);
  EXPECT_EQ(f[1].GetEditText(), "03069");
  EXPECT_EQ(f[3].GetEditText(), "Banca di Città"_cp);
  EXPECT_EQ(f[4].GetEditText(), "Agenzia Caffè"_cp);
  // All 256 bytes are compared, which also covers the parts of the record that no field shows.
  EXPECT_EQ(std::memcmp(rec, ban.bytes, 256), 0);
}

// Calls the list's choose function directly, without a dialog, for three tables whose pickers hand
// back a code and a description.
TEST_F(TableRules, CodePickersFillCodeAndDescription) {
  tag_MAC mac;
  mac.SetCodice("MAC1");
  mac.SetDescrizione(win::Utf8ToCp1252("Tornio Città"));
  ASSERT_EQ(gCommonRecord.PutRecordMacchina(&mac), 1);
  tag_CCO cco;
  cco.SetCodice("CC1");
  cco.SetDescrizione(win::Utf8ToCp1252("Incasso Caffè"));
  ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&cco), 1);
  tag_CMA cma;
  cma.SetCodice("CM1");
  cma.SetDescrizione(win::Utf8ToCp1252("Carico € Città"));
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&cma), 1);
  const struct {
    const char* cls;
    const unsigned char* rec;
    size_t size;
    const char* codice;
    const char* descrizione;
  } casi[] = {{"CArchivioMacchine", mac.bytes, 256, "MAC1", "Tornio Città"},
              {"CCausaliContabili", cco.bytes, 512, "CC1", "Incasso Caffè"},
              {"CCausaliDiMagazzino", cma.bytes, 512, "CM1", "Carico € Città"}};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.cls);
    win::CDialog caller;
    CZEFInput f[2] = {CZEFInput::CreateTyped(&caller, 100, "Alpha", 12),
                      CZEFInput::CreateTyped(&caller, 101, "Alpha", 32)};
    std::vector<unsigned char> out(c.size, 0);
    SelectionRequest r;
    r.record = out.data();
    r.fields[0] = &f[0];
    r.fields[1] = &f[1];
    unsigned char row[512] = {};
    // Just the first 12 bytes, which hold the code, go into the row; the rest stays zero. The full
    // record expected in out can therefore only come from a new read by that code.
    std::memcpy(row, c.rec, 12);
    ASSERT_TRUE(Data(c.cls).list().choose(row, r));
    EXPECT_EQ(f[0].GetEditText(), c.codice);
    EXPECT_EQ(f[1].GetEditText(), win::Utf8ToCp1252(c.descrizione));
    EXPECT_EQ(std::memcmp(out.data(), c.rec, c.size), 0);
    // A code no longer stored hands nothing back.
    std::memcpy(row, "NESSUNO", 7);
    EXPECT_FALSE(Data(c.cls).list().choose(row, r));
  }
}

TEST_F(TableRules, TownPickerCopiesTheShownColumns) {
  tag_CMN cmn;
  cmn.SetComune(win::Utf8ToCp1252("Città di Castello"));
  cmn.SetProvincia("PG");
  cmn.SetCAP("06012");
  cmn.SetCodiceBelfiore("C745");
  cmn.SetNazione("ITA");
  ASSERT_EQ(gCommonRecord.PutRecordComune(&cmn), 1);
  unsigned char rec[128];
  // The buffer is filled with 0x11 so that bytes the picker leaves alone can be told from bytes it
  // copied. The first 45 bytes and the three at 53 must match the record, while byte 45 must still
  // read 0x11.
  std::memset(rec, 0x11, sizeof rec);
  SelectionRequest r;
  r.record = rec;
  runner.Expect([](QDialog& d) {
    QApplication::processEvents();
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(RunSelectionDialog("CComuni", r), win::IDOK);
  EXPECT_EQ(std::memcmp(rec, cmn.bytes, 45), 0);
  EXPECT_EQ(std::memcmp(rec + 53, "ITA", 3), 0);
  EXPECT_EQ(rec[45], 0x11);  // the cadastral code is not a column
}

// One list is taken through its whole life: inserts, refused doubles, nameless nations, a
// cancelled entry, a refused delete, the picker and the full table. The steps build on each other,
// so the row counts (3, then 5) depend on their order.
TEST_F(TableRules, NationsKeepSiglaOrderAndRefuseDuplicatesAndAFullTable) {
  const orv::ui::SlotDecl decl = Slot("CNazioni").decl();
  auto list = orv::tables::MakeSlotList(Slot("CNazioni"));
  list->show();
  QApplication::processEvents();
  // Queues a script that types the entry and presses OK if the check has left it enabled, then
  // opens the insert dialog that consumes it. A refused entry ends as cancelled, and its message
  // stays in box_ for the caller to check.
  auto add = [&](const char* sigla, const char* name) {
    runner.Expect([=](QDialog& q) {
      auto& d = static_cast<CSiglaEditDlg&>(q);
      Text(d, 1121, sigla);
      Text(d, 1168, name);
      d.ControllaSigla();
      if (OkEnabled(q)) PressOk(q);
      return q.isVisible() ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
    });
    list->ApriEdit(EDIT_INSERIMENTO);
  };
  add("ITA", "Italia");
  add("FRA", "Francia");
  add("DEU", "Germania");
  tag_TabNAZI t;
  ASSERT_EQ(gCommonRecord.GetRecordNazioni(&t), 1);
  ASSERT_EQ(list->List()->GetItemCount(), 3);
  // After an insert the selection stands on the new entry, here the last one added.
  EXPECT_EQ(list->List()->GetItemText(list->List()->GetSelectedRow(), 0), "DEU");
  // A repeated sigla empties the field and keeps OK disabled.
  add("FRA", "Francia bis");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Sigla già esistente"});
  // The sigla SMR is free, so this refusal comes from the name: Italia already belongs to ITA.
  add("SMR", "Italia");
  EXPECT_EQ(box_.Texts().back(), "Nazione già esistente");
  ASSERT_EQ(list->List()->GetItemCount(), 3);

  // Only the sigla is needed: a new nation may have no name, two of them too.
  box_.Clear();
  add("SMR", "");
  // The second empty name is the point: two blanks must not count as the same name, as two
  // "Italia" would.
  add("VAT", "");
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  ASSERT_EQ(list->List()->GetItemCount(), 5);
  ASSERT_EQ(gCommonRecord.GetRecordNazioni(&t), 1);
  // Collected into a map so that the comparison does not depend on the slot a nation occupies;
  // slots with an empty sigla are skipped.
  std::map<std::string, std::string> nomi;
  for (int i = 0; i < tag_TabNAZI::kEntries; ++i)
    if (!t.Sigla(i).empty()) nomi[t.Sigla(i)] = t.Nome(i);
  EXPECT_EQ(nomi, (std::map<std::string, std::string>{
                      {"DEU", "Germania"}, {"FRA", "Francia"}, {"ITA", "Italia"}, {"SMR", ""}, {"VAT", ""}}));
  // Esci on a typed entry closes without a question and writes nothing.
  runner.Expect([](QDialog& q) {
    auto& d = static_cast<CSiglaEditDlg&>(q);
    Text(d, 1121, "AND");
    d.ControllaSigla();
    EXPECT_TRUE(OkEnabled(q));
    d.OnCancel();
    EXPECT_FALSE(q.isVisible());
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  list->ApriEdit(EDIT_INSERIMENTO);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  ASSERT_EQ(list->List()->GetItemCount(), 5);

  // A delete refused at its question ends as cancelled: the nation stays,
  // and so does the row selected.
  list->List()->SetSelectedRow(1);
  const std::string scelta = list->List()->GetItemText(1, 0);
  runner.Expect([&](QDialog& q) {
    box_.Answer(win::IDNO);
    PressOk(q);
    EXPECT_FALSE(q.isVisible());
    EXPECT_EQ(q.result(), win::IDCANCEL) << "a delete refused ended as done";
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  list->ApriEdit(EDIT_CANCELLAZIONE);
  ASSERT_EQ(list->List()->GetItemCount(), 5);
  // The selected row's sigla is compared as well as the count, since a reload could keep five rows
  // and still move the selection.
  EXPECT_EQ(list->List()->GetItemText(list->List()->GetSelectedRow(), 0), scelta);

  // The picker finds the caller's sigla and hands sigla and name back.
  unsigned char entry[28] = {'F', 'R', 'A'};
  SelectionRequest r;
  r.record = entry;
  runner.Expect([](QDialog& q) {
    auto& p = dynamic_cast<CSlotListDlg&>(q);
    EXPECT_EQ(p.List()->GetItemText(p.List()->GetSelectedRow(), 0), "FRA");
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(RunSelectionDialog("CNazioni", r), win::IDOK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry) + 3), "Francia");

  // A full table refuses a new entry with a message; nothing is written.
  for (int i = 0; i < tag_TabNAZI::kEntries; ++i) {
    t.SetSigla(i, win::Format("%03d", i));
    t.SetNome(i, win::Format("Nazione %d", i));
  }
  ASSERT_EQ(gCommonRecord.PutRecordNazioni(&t), 1);
  // The table was written straight to the archive, past the list, which has to load it again to
  // know that it is full.
  list->CaricaLista(-1);
  box_.Clear();
  box_.Answer(win::IDOK);
  // No script is queued for this call: the message must come in place of the insert dialog, not
  // after it.
  list->ApriEdit(EDIT_INSERIMENTO);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(decl.fullTable)});
  // No script is left over, so each one queued above met the dialog it was written for.
  EXPECT_EQ(runner.Pending(), 0u);
}

TEST_F(TableRules, TransportCausalNumberChecksAndPicker) {
  const auto& slot = Slot("CCausaliDiTrasporto");
  tag_TabCATR t;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&t), 1);
  // Slots count from 0 and causal numbers from 1: slot 2 is number 3, the one the script below
  // finds taken. In the same way number 8 is read back from slot 7.
  t.SetDescrizione(2, "Vendita");
  t.SetFlagFatturazione(2, 'S');
  ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&t), 1);
  tag_CMA cma;
  cma.SetCodice("VEN");
  cma.SetDescrizione("Scarico per vendita");
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&cma), 1);

  auto list = orv::tables::MakeSlotList(slot);
  list->show();
  QApplication::processEvents();
  // A taken number is refused before OK; a number typed and left is
  // given back when another is typed.
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<win::CDialog&>(q);
    Text(d, 1603, "Reso");
    Text(d, 1064, "VEN");
    // Number 3 is taken, so leaving the field shows the message, empties it to 0 and keeps OK
    // disabled. Then 7 and 8 are typed in turn, each followed by leaving the field, and the entry
    // is saved under 8.
    Value(d, 1328, 3);
    Leave(d, 1328);
    EXPECT_FALSE(OkEnabled(q));
    EXPECT_EQ(CZEFInput::FromItem(&d, 1328).GetEditValue(), 0);
    Value(d, 1328, 7);
    Leave(d, 1328);
    Value(d, 1328, 8);
    Leave(d, 1328);
    EXPECT_TRUE(OkEnabled(q));
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  list->ApriEdit(EDIT_INSERIMENTO);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il numero della causale è occupato"});
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&t), 1);
  EXPECT_EQ(t.Descrizione(7), "Reso");
  EXPECT_EQ(t.CausaleMagazzino(7), "VEN");
  // The script does not touch the invoicing flag, so a new causal is stored with 'N'.
  EXPECT_EQ(t.FlagFatturazione(7), 'N');
  EXPECT_TRUE(IsNullField(t.DescrizionePtr(6), 39));  // number 7, abandoned, as it was
  EXPECT_EQ(t.Descrizione(2), "Vendita");

  // The picker fills the caller's four fields.
  win::CDialog caller;
  CZEFInput f[4];
  for (int i = 0; i < 4; ++i) f[i] = CZEFInput::CreateTyped(&caller, 100 + i, i == 0 ? "Integer" : "Alpha", 32);
  // The picker starts from the caller's number: 8 must select position 7. Number and entry are
  // passed as pointers and have to outlive the request.
  int numero = 8;
  unsigned char entry[39] = {};
  SelectionRequest r;
  r.number = &numero;
  r.record = entry;
  for (int i = 0; i < 4; ++i) r.fields[i] = &f[i];
  runner.Expect([](QDialog& q) {
    auto& p = dynamic_cast<CSlotListDlg&>(q);
    EXPECT_EQ(p.SelectedPosition(), 7);
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(RunSelectionDialog("CCausaliDiTrasporto", r), win::IDOK);
  EXPECT_EQ(f[0].GetEditValue(), 8);
  EXPECT_EQ(f[1].GetEditText(), "Reso");
  EXPECT_EQ(f[2].GetEditText(), "VEN");
  // The transport causal stores just the code VEN. This description was set on the warehouse
  // causal alone, so the picker has to look it up there.
  EXPECT_EQ(f[3].GetEditText(), "Scarico per vendita");

  // With no row the picker beeps and stays open.
  runner.Expect([&](QDialog& q) {
    auto& p = dynamic_cast<CSlotListDlg&>(q);
    p.List()->SetSelectedRow(-1);
    PressOk(q);
    EXPECT_TRUE(q.isVisible());
    return win::IDCANCEL;
  });
  EXPECT_EQ(RunSelectionDialog("CCausaliDiTrasporto", r), win::IDCANCEL);
  // The count covers the whole test: the missing row beeps once, and the taken number above was
  // reported by its message without a beep.
  EXPECT_EQ(beep.beeps.size(), 1u);
}

// An entry opened for a change shows its warehouse causal; a code whose
// causal is gone still shows as stored, so leaving changes nothing.
TEST_F(TableRules, TransportCausalEditShowsItsWarehouseCausal) {
  tag_TabCATR t;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&t), 1);
  t.SetDescrizione(1, "Vendita");
  t.SetCausaleMagazzino(1, "VEN");
  t.SetDescrizione(2, "Reso");
  t.SetCausaleMagazzino(2, "SPARITA");
  for (int i : {1, 2}) t.SetFlagFatturazione(i, 'N');
  ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&t), 1);
  tag_CMA cma;
  cma.SetCodice("VEN");
  cma.SetDescrizione(win::Utf8ToCp1252("Scarico per la città"));
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&cma), 1);
  struct Case {
    int slot;
    const char* code;
    std::string descr;
    std::vector<std::string> boxes;
  };
  for (const Case& c : {Case{1, "VEN", "Scarico per la città"_cp, {}},
                        Case{2,
                             "SPARITA",
                             "",
                             {"La causale di magazzino \"SPARITA\" non esiste.\nSi crea in Magazzino > Tabelle > "
                              "Causali; le causali dei documenti si scelgono in Vendite > Servizi e Tabelle > "
                              "Parametri."}}}) {
    box_.Clear();
    // Starts at -1 and is handed to the dialog by address; after a cancel it must still be -1, the
    // sign that no slot was saved.
    int saved = -1;
    auto edit = Slot("CCausaliDiTrasporto").decl().edit(EDIT_MODIFICA, c.slot, &saved);
    runner.Expect([&](QDialog& q) {
      auto& d = static_cast<win::CDialog&>(q);
      EXPECT_EQ(CZEFInput::FromItem(&d, 1064).GetEditText(), c.code);
      EXPECT_EQ(CZEFInput::FromItem(&d, 1640).GetEditText(), c.descr);
      Click(d, win::IDCANCEL);
      EXPECT_FALSE(q.isVisible());
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    EXPECT_EQ(edit->DoModal(), win::IDCANCEL) << c.code;
    EXPECT_EQ(box_.Texts(), c.boxes) << c.code;
    EXPECT_EQ(saved, -1);
  }
  EXPECT_EQ(runner.Pending(), 0u);
}

// The bank's window saves while another clerk has deleted the bank, or
// deleted it and entered another one under its number: the save is refused
// in words, once, the window stays open and nothing is written.
TEST_F(TableRules, BankDeletedWhileItsWindowIsOpenIsNotWritten) {
  for (const bool riscritta : {false, true}) {
    SCOPED_TRACE(riscritta);
    tag_BAN b;
    b.SetNumero(72);
    b.SetABI("01234");
    b.SetCAB("05678");
    b.SetDescrizione("Banca uno");
    ASSERT_EQ(gCommonRecord.PutRecordBanca(&b), 1);
    box_.Clear();
    box_.Answer(win::IDYES);  // "Memorizzo le variazioni ?"
    box_.Answer(win::IDOK);   // the refusal
    RunEdit("CBanche", EDIT_MODIFICA, b.bytes, [&](CRecordEditDlg& e) {
      // A copy is deleted and entered again, because b.bytes is the record the open window works
      // on and must keep the bank as the clerk saw it.
      tag_BAN altra = b;
      // An ASSERT that fails inside a script leaves the lambda alone; the test itself goes on
      // after RunEdit.
      ASSERT_EQ(gCommonRecord.DelRecordBanca(&altra), 1);
      if (riscritta) {
        altra.SetDescrizione("Altra banca");
        ASSERT_EQ(gCommonRecord.PutRecordBanca(&altra), 1);
      }
      Text(e, 1272, "Agenzia di Banca uno");
      e.ControllaModifiche();
      PressOk(e);
      EXPECT_TRUE(e.isVisible());
    });
    std::vector<std::string> detti = box_.Texts();
    // The save question is taken out before the comparison, so the test holds whether or not it
    // was asked. What remains must be the refusal, exactly once.
    std::erase(detti, "Memorizzo le variazioni ?");
    EXPECT_EQ(detti, std::vector<std::string>{win::Cp1252ToUtf8(kMsgRecordCancellato)});
    tag_BAN ora;
    ora.SetNumero(72);
    EXPECT_EQ(gCommonRecord.CheckRecordBanca(&ora, 0), riscritta ? 1 : 0);
    if (riscritta) {
      EXPECT_EQ(ora.Descrizione(), "Altra banca");
      EXPECT_EQ(ora.Agenzia(), "");
      ASSERT_EQ(gCommonRecord.DelRecordBanca(&ora), 1);
    }
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace table_rules
using table_rules::TableRules;

namespace table_rules {
namespace {

TEST_F(TableRules, VatCausalExemptionComesFromItsTable) {
  tag_TabESE1 ese;
  ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
  // Slot 2 is exemption number 3, the value the picker shows and the number field receives.
  ese.SetNome(2, win::Utf8ToCp1252("Art. 10 Esente è"));
  ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
  unsigned char rec[552] = {};
  RunEdit("CCausaliIVA", EDIT_INSERIMENTO, rec, [&](CRecordEditDlg& e) {
    // Queued inside the running script, before the click: the button opens the picker on top of
    // the edit dialog, and the picker needs its own script at that moment.
    runner.Expect([](QDialog& q) {
      auto& picker = dynamic_cast<CSlotListDlg&>(q);
      // The first row is already number 3, so the empty slots before it are not listed.
      EXPECT_EQ(picker.List()->GetItemText(0, 0), "3");
      PressOk(q);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    Click(e, 1106);
    EXPECT_EQ(CZEFInput::FromItem(&e, 1067).GetEditValue(), 3);
    EXPECT_EQ(CZEFInput::FromItem(&e, 1072).GetEditText(), "Art. 10 Esente è"_cp);
    QTest::keyClick(&e, Qt::Key_Escape);
  });
  EXPECT_EQ(runner.Pending(), 0u);
}

}  // namespace
}  // namespace table_rules

namespace table_rules {
namespace {

TEST_F(TableRules, BankTextSearchPositionsTheList) {
  // Of the three banks just number 9 has "Risparmio" in its name. The search for "risparmio" must
  // find that one row, which takes a match inside the text that ignores case.
  for (int n : {5, 9, 14}) {
    tag_BAN ban;
    ban.SetNumero(n);
    ban.SetABI(win::Format("%05d", n));
    ban.SetDescrizione(win::Utf8ToCp1252(n == 9 ? "Cassa di Risparmio di Forlì" : "Banca Popolare"));
    ASSERT_EQ(gCommonRecord.PutRecordBanca(&ban), 1);
  }
  auto list = orv::tables::MakeList(Data("CBanche"));
  list->show();
  QApplication::processEvents();
  runner.Expect([](QDialog& q) {
    auto& cerca = dynamic_cast<CCerca&>(q);
    CZEFInput(cerca.Input()).SetEditText("risparmio", 40);
    cerca.Search();
    EXPECT_EQ(cerca.List()->GetItemCount(), 1);
    cerca.List()->SetSelectedRow(0);
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Click(*list, 1611);
  QApplication::processEvents();
  // Accepting the found row moves the bank list to it, and the number field beside the list
  // follows: both read 9.
  EXPECT_EQ(list->m_pList->GetItemText(list->m_pList->GetCurRow(), 0), "9");
  EXPECT_EQ(CZEFInput::FromItem(list.get(), 1041).GetEditValue(), 9);
}

}  // namespace
}  // namespace table_rules

namespace table_rules {
namespace {

// Checks what the category dialog derives from stored numbers: account numbers become codes and
// names, and colours that were not stored appear as defaults.
TEST_F(TableRules, CategoryShowsItsAccountsAndColours) {
  tag_RecAna ana;
  ana.SetNumero(4010);
  ana.SetTipo(1);
  ana.SetCodice("ACQ.MERCI");
  ana.SetRagioneSociale(win::Utf8ToCp1252("Acquisti di merci è"));
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&ana), 1);
  tag_CTG ctg;
  ctg.SetNumero(3);
  ctg.SetDescrizione("Ricambi");
  // The accounts are written by their byte offset. 4010 exists and shows its code and name; 999
  // does not, and its field stays empty without a message.
  ctg.SetI32(31, 4010);  // purchase account
  ctg.SetI32(27, 999);   // a sales account that is not there
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
  RunEdit("CCategorie", EDIT_MODIFICA, ctg.bytes, [&](CRecordEditDlg& e) {
    EXPECT_EQ(CZEFInput::FromItem(&e, 1093).GetEditText(), "ACQ.MERCI");
    EXPECT_EQ(CZEFInput::FromItem(&e, 1207).GetEditText(), "Acquisti di merci è"_cp);
    EXPECT_EQ(CZEFInput::FromItem(&e, 1226).GetEditText(), "");
    EXPECT_EQ(CZEFInput::FromItem(&e, 1964).GetEditValue(), 245);  // the default background
    e.ControllaModifiche();
    // The dialog shows 245 where the record holds no colour. If that difference counted as a
    // change, OK would be enabled on a category nobody has touched.
    EXPECT_FALSE(OkEnabled(e));  // the defaults alone are no change
    Value(e, 1962, 200);         // only a colour
    e.ControllaModifiche();
    EXPECT_TRUE(OkEnabled(e));
    PressOk(e);
  });
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  ASSERT_EQ(gCommonRecord.GetRecordCategoria(&ctg), 1);
  // The value typed in 1962 lands in the lowest byte, so with the other two parts at 0 the whole
  // colour reads 200.
  EXPECT_EQ(ctg.GetI32(35), 200);
  // Saving a changed text colour stores the default background too: 245 in each of the three
  // bytes, which makes 16119285.
  EXPECT_EQ(ctg.GetI32(39), 245 | 245 << 8 | 245 << 16);
}

// The default colours a category without colours shows are no change of
// the clerk's: its save beside another clerk's background keeps that
// background and stores the clerk's description.
TEST_F(TableRules, CategorySavesBesideAnotherClerksColour) {
  tag_CTG ctg;
  ctg.SetNumero(4);
  ctg.SetDescrizione("Ricambi");
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
  RunEdit("CCategorie", EDIT_MODIFICA, ctg.bytes, [&](CRecordEditDlg& e) {
    tag_CTG altro, letto;
    altro.SetNumero(4);
    // Read inside the script, after the window has opened, so this is the other clerk's own copy;
    // letto keeps it as read for the two-argument Put.
    ASSERT_EQ(gCommonRecord.GetRecordCategoria(&altro), 1);
    letto = altro;
    altro.SetColoreSfondo(0xFF);
    ASSERT_EQ(gCommonRecord.PutRecordCategoria(&altro, &letto), 1);
    Text(e, 1211, "Ricambi è"_cp);
    e.ControllaModifiche();
    PressOk(e);
  });
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  ASSERT_EQ(gCommonRecord.GetRecordCategoria(&ctg), 1);
  EXPECT_EQ(ctg.Descrizione(), "Ricambi è"_cp);
  // The background is the other clerk's 0xFF and not the default the window was showing. The text
  // colour stays 0.
  EXPECT_EQ(ctg.ColoreSfondo(), 0xFF);
  EXPECT_EQ(ctg.ColoreTesto(), 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace table_rules

namespace table_rules {
namespace {

// The look-up buttons are no Tab stops: Tab goes from field to field, F1 in
// the field opens what the button opens.
TEST_F(TableRules, LookUpButtonsTakeNoTabAndOpenOnF1) {
  tag_CTG ctg;
  ctg.SetNumero(3);
  ctg.SetDescrizione(win::Utf8ToCp1252("Caffè"));
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
  RunEdit("CCategorie", EDIT_MODIFICA, ctg.bytes, [&](CRecordEditDlg& e) {
    CercaSenzaTab(&e);
    TabDaCampo(&e, 1093, 1111);  // purchase account's code -> sales account's code
    // For each of the four account fields, F1 has to open the same archive, the one the look-up
    // button opens.
    for (int campo : {1286, 1093, 1284, 1111}) F1ApreLista(&e, campo, "CArchivioAnagrafica");
    // A colour's red, green or blue: the colour chooser.
    for (int campo : {1962, 1900, 1921}) {
      std::string aperta;
      QTimer attesa;
      // The colour chooser is modal and keeps control until it is closed. The timer fires within
      // its event loop, notes that a chooser is open and rejects it; without this the test would
      // hang there.
      QObject::connect(&attesa, &QTimer::timeout, [&] {
        if (auto* c = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
          aperta = "colore";
          c->reject();
        }
      });
      attesa.start(10);
      // The focus is set first so that the posted F1 reaches this colour field.
      e.GetDlgItem(campo)->setFocus();
      PostaTastiCerca(&e, {Qt::Key_F1});
      attesa.stop();
      // The string is new for each field, so it stays empty when no chooser has opened.
      EXPECT_EQ(aperta, "colore") << campo;
    }
  });
  int saved = -1;
  auto edit = Slot("CCausaliDiTrasporto").decl().edit(EDIT_INSERIMENTO, 1, &saved);
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<win::CDialog&>(q);
    CercaSenzaTab(&d);
    TabDaCampo(&d, 1064, 1398);  // warehouse causal -> "Flag Fatturazione"
    F1ApreLista(&d, 1064, "CCausaliDiMagazzino");
    return win::IDCANCEL;
  });
  edit->DoModal();
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

TEST_F(TableRules, TownsByProvinceFromTheTownTyped) {
  struct Town {
    const char* name;
    const char* prov;
    const char* belfiore;
  };
  // Three of the five towns are in TO, and one on either side alphabetically is not. With the list
  // by province, "TO" and "M" must lead to Moncalieri and past Chieri, with Torino on the row
  // after it.
  for (const Town& t : {Town{"Alba", "CN", "A124"}, Town{"Chieri", "TO", "C627"}, Town{"Moncalieri", "TO", "F335"},
                        Town{"Torino", "TO", "L219"}, Town{"Vercelli", "VC", "L750"}}) {
    tag_CMN c;
    c.SetComune(t.name);
    c.SetProvincia(t.prov);
    c.SetCodiceBelfiore(t.belfiore);
    ASSERT_EQ(gCommonRecord.PutRecordComune(&c), 1);
  }
  auto list = orv::tables::MakeList(Data("CComuni"));
  list->show();
  QApplication::processEvents();
  Click(*list, 1161);                                         // "&2 Provincia"
  for (int i = 0; i < 3; ++i) QApplication::processEvents();  // the reload and its row change
  Text(*list, 1165, "TO");
  Text(*list, 1140, "M");
  // Enter in the town field searches.
  win::CDialog& dlg = *list;
  // One key event serves both calls. It goes straight to PreTranslateMessage, and the field passed
  // with it decides what Enter does.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_TRUE(dlg.PreTranslateMessage(list->GetDlgItem(1140), &enter));
  QApplication::processEvents();
  CMyListCtrl* l = list->m_pList;
  ASSERT_GE(l->GetCurRow(), 0);
  EXPECT_EQ(l->GetItemText(l->GetCurRow(), 0), "Moncalieri");
  EXPECT_EQ(l->GetItemText(l->GetCurRow() + 1, 0), "Torino");
  // Enter in the province field opens the current row instead.
  runner.Answer(win::IDCANCEL);
  EXPECT_TRUE(dlg.PreTranslateMessage(list->GetDlgItem(1165), &enter));
  QApplication::processEvents();
  // One run in all: the Enter in the town field searched without opening anything, and the one in
  // the province field opened the record for a change.
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].caption, "Scheda Comune - Modifica");
}

}  // namespace
}  // namespace table_rules
