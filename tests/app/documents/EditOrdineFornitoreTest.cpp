// The supplier-order edit driven as a user does: a new order stored with
// its first line (the ordered quantity recorded on the article), the line
// ordered for a linked customer, the order printed from the edit; and a
// store of a changed date refused once the order was delivered in part.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "CommonOFO.h"
#include "CommonRoutines.h"
#include "DettagliOrdineFornitore.h"
#include "EditDettaglioOrdineFornitore.h"
#include "EditOrdineFornitore.h"
#include "MyListCtrl.h"
#include "OrdiniFixture.h"
#include "TabTestata.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

namespace edit_ordine_fornitore {
namespace {

using Edit = CEditOrdineFornitore;
using Riga = CEditDettaglioOrdineFornitore;

class EditOrdineFornitoreTest : public OrdiniFixture {
 protected:
  CZEFInput F(QDialog& d, int id) { return CZEFInput::FromItem(static_cast<win::CDialog*>(&d), id); }
  double Ordinato(int32_t articolo) { return Leggi(articolo).Qta().OrdiniFornitori(); }
};

TEST_F(EditOrdineFornitoreTest, NewOrderWithALineForALinkedCustomer) {
  Link(3, kCliente);
  // The supplier's invoicing data name the account its lines are booked to.
  Conto(4201, "ACQ", "Acquisti caffè");
  tag_DFC fat;
  fat.SetNumeroAnagrafica(kFornitore);
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&fat), 1);
  fat.SetContoVendite(4201);
  ASSERT_EQ(gCommonRecord.UpdateRecordAnaFat(&fat), 1);
  tag_OFO buffer;
  Edit edit;
  box_.Answer(win::IDYES);
  box_.Answer(win::IDYES);
  edit.m_nModo = EDIT_INSERIMENTO;
  edit.m_pRecord = &buffer;
  edit.m_pParametriFatturazione = &f1;
  runner.Expect([&](QDialog& q) -> int {
    auto& e = static_cast<Edit&>(q);
    EXPECT_EQ(q.windowTitle().toStdString(), "Scheda Ordine Fornitore - Inserimento");
    F(e, Edit::kFornitore).SetEditValueLong(kFornitore);
    e.OnLostFocusFornitore(false);
    EXPECT_EQ(F(e, Edit::kNomeFornitore).GetEditText(), "Torrefazione Città S.p.A."_cp);
    EXPECT_TRUE(e.Tab()->IsTabEnabled(0));
    runner.Expect([&](QDialog& l) -> int {
      auto& r = static_cast<Riga&>(l);
      F(l, Riga::kArticolo).SetEditValueLong(3);
      r.OnLostFocusArticolo();
      EXPECT_EQ(r.Clienti()->count(), 2);  // the empty entry and the linked customer
      EXPECT_NE(r.Clienti()->itemText(1).indexOf(QString::fromUtf8("Caffè Rossi")), -1);
      r.Clienti()->setCurrentIndex(1);
      r.OnSelChangeCliente();
      F(l, Riga::kQuantita).SetEditValue(12);
      F(l, Riga::kPrezzo).SetEditValue(4);
      r.OnModificaDettaglio();
      // Prices with the company's purchase-price decimals (they showed three).
      EXPECT_EQ(F(l, Riga::kPrezzo).GetEditText(), "4,00");
      EXPECT_EQ(F(l, Riga::kUnitario).GetEditText(), "4,00");
      box_.Answer(win::IDYES);
      Premi(l, win::IDOK);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    e.Dettagli()->EditDettaglio(EDIT_INSERIMENTO);
    EXPECT_EQ(q.windowTitle().toStdString(), "Scheda Ordine Fornitore - Modifica");
    EXPECT_EQ(Ordinato(3), 12);
    tag_DOF riga;
    riga.SetData(e.m_Testata.Data());
    riga.SetNumero(e.m_Testata.Numero());
    riga.SetRiga(1);
    EXPECT_EQ(gCommonRecord.GetRecordDettaglioOrdineFornitore(&riga), 1);
    EXPECT_EQ(riga.ClienteCollegato(), kCliente);
    EXPECT_EQ(riga.Descrizione(), "Cialda €"_cp);
    EXPECT_EQ(riga.ContoAcquisti(), 4201);  // neither the article nor a category has one
    EXPECT_EQ(riga.CausaleIVA(), "22");     // the order's causal before the article's
    EXPECT_NEAR(F(e, Edit::kTotale).GetEditValue(), 58.56, 1e-9);
    Premi(e, win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  edit.DoModal();
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Ctrl+Tab reaches the invoicing page (the payment a supplier lacks is set
// there) and Ctrl+Shift+Tab comes back, each with a field of the page focused.
TEST_F(EditOrdineFornitoreTest, CtrlTabMovesBetweenThePages) {
  tag_OFO buffer;
  Edit edit;
  box_.Answer(win::IDYES);  // the year differs from the current one
  box_.Answer(win::IDYES);
  edit.m_nModo = EDIT_INSERIMENTO;
  edit.m_pRecord = &buffer;
  edit.m_pParametriFatturazione = &f1;
  runner.Expect([&](QDialog& q) -> int {
    auto& e = static_cast<Edit&>(q);
    F(e, Edit::kFornitore).SetEditValueLong(kFornitore);
    e.OnLostFocusFornitore(false);
    q.show();
    QApplication::setActiveWindow(&q);
    QApplication::processEvents();
    auto ctrlTab = [&](Qt::Key key, Qt::KeyboardModifiers mod) {
      QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : &q;
      QTest::keyClick(w, key, mod);
      QApplication::processEvents();
    };
    ctrlTab(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(e.Tab()->IsTabEnabled(1));
    EXPECT_EQ(e.Tab()->GetCurSel(), 1);
    EXPECT_TRUE(e.Tab()->GetPage(1)->isAncestorOf(QApplication::focusWidget()));
    ctrlTab(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.Tab()->GetCurSel(), 0);
    box_.Answer(win::IDYES);
    Premi(e, win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  edit.DoModal();
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The supplier typed and left with Tab: the next key goes to its code,
// not to the lines list.
TEST_F(EditOrdineFornitoreTest, TabFromTheSupplierGoesToItsCode) {
  tag_OFO buffer;
  Edit edit;
  box_.Answer(win::IDYES);
  box_.Answer(win::IDYES);
  edit.m_nModo = EDIT_INSERIMENTO;
  edit.m_pRecord = &buffer;
  edit.m_pParametriFatturazione = &f1;
  runner.Expect([&](QDialog& q) -> int {
    auto& e = static_cast<Edit&>(q);
    ScriviETabTestata(e.GetDlgItem(Edit::kFornitore), "201", e.Dettagli()->m_pList);
    EXPECT_EQ(F(e, Edit::kNomeFornitore).GetEditText(), "Torrefazione Città S.p.A."_cp);
    EXPECT_EQ(QApplication::focusWidget(), e.GetDlgItem(Edit::kCodiceFornitore));
    QTest::keyClicks(QApplication::focusWidget(), "X");
    EXPECT_EQ(F(e, Edit::kCodiceFornitore).GetEditText().substr(0, 1), "X");
    e.EndDialog(win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  edit.DoModal();
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace edit_ordine_fornitore
using edit_ordine_fornitore::EditOrdineFornitoreTest;
