// The article codes of customers and suppliers: insert, modify and delete
// through the list, the unique key, "Selettivo" in both orders, the order
// restored from the profile, and the discount columns.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "DataChecker.h"
#include "FineEdit.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MyListCtrl.h"
#include "StockTestSupport.h"

using namespace stocktest;

namespace {

// Fixture for the list of article codes. SetUp stores the two articles and two customers that the
// codes refer to. A test then opens the list, sends it the list messages that start an edit, and
// reads the table back to see what was really stored. Scripts for the edit dialog and answers for
// the message boxes are queued before the call that needs them, because that call does not return
// until the dialog has closed.
class CodificaArticoliTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
    Articolo(10, "A10", "Caffè in grani");
    Articolo(20, "A20", "Tè verde");
    // Both customers get the same name, so rows are told apart by the customer number.
    for (int32_t n : {7, 8}) {
      tag_RecAna c;
      c.SetNumero(n);
      c.SetTipo(ANA_CLIENTE);
      c.SetCodice("CLI" + std::to_string(n));
      c.SetRagioneSociale(win::Utf8ToCp1252("Città Srl"));
      ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c, nullptr), 1);
    }
  }
  // On a second call the new list is built before the assignment destroys the old one, so whatever
  // the new list restores must already be stored by then.
  void Open() {
    list = orv::stock::MakeCodificaArticoli();
    list->show();
    QApplication::processEvents();
  }
  // SendMessage returns after the handler has finished, modal edit included. The script must
  // therefore be queued with runner.Expect first.
  void Request(unsigned m, win::WPARAM w = 0) {
    win::SendMessage(list->m_pList, m, w, 0);
    QApplication::processEvents();
  }
  // Stores a code straight through the record layer, without the dialog. The price is not set, and
  // HowTheEditEnds relies on reading it back as 0.
  void Codice(int32_t articolo, int32_t cliente, double sconto1, double sconto2) {
    tag_CAC c;
    c.SetArticolo(articolo);
    c.SetCliente(cliente);
    c.SetCodice("X" + std::to_string(articolo));
    c.SetSconto1(sconto1);
    c.SetSconto2(sconto2);
    ASSERT_EQ(gCommonRecord.PutRecordCodificaArticoloCliente(&c, nullptr), 1);
  }
  // Reads the column as the list shows it, top to bottom, so comparing the result checks the order
  // and the filter together.
  std::vector<std::string> Colonna(int col) {
    std::vector<std::string> out;
    for (int r = 0; r < list->m_pList->GetItemCount(); ++r) out.push_back(list->m_pList->GetItemText(r, col));
    return out;
  }

  std::unique_ptr<CTableListDlg> list;
  win::ScopedScriptedModalRunner runner;
};

TEST_F(CodificaArticoliTest, ThreeModesThroughTheList) {
  Open();
  runner.Expect([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Codifica Articolo per Cliente - Inserimento");
    Type(d, 1337, "", 0);
    TypeValue(d, 1337, 10);
    EXPECT_EQ(In(d, 1341).GetEditText(), "Caffè in grani"_cp);  // the article shown
    Type(d, 1168, "Caffè dal cliente €"_cp, 40);
    // The dialog's own check is called directly, so the state of OK is up to date before it is
    // read.
    static_cast<CRecordEditDlg&>(d).ControllaModifiche();
    EXPECT_FALSE(OkEnabled(d));  // no customer yet
    box_.Clear();
    box_.Answer(win::IDOK);
    TypeValue(d, 1343, 99);  // a customer that does not exist is said plainly
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il numero 99 non esiste in anagrafica."});
    box_.Clear();
    TypeValue(d, 1343, 7);
    EXPECT_EQ(In(d, 1346).GetEditText(), "Città Srl"_cp);
    In(d, 1697).SetEditText("8001234567890", 13);
    In(d, 1090).SetEditValue(4.5);
    static_cast<CRecordEditDlg&>(d).ControllaModifiche();
    EXPECT_TRUE(OkEnabled(d));
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_NEW);
  auto recs = Tutti<tag_CAC>(PB_CAC);
  ASSERT_EQ(recs.size(), 1u) << ::testing::PrintToString(box_.Texts());
  // The record holds Windows-1252, one byte a character, so the text is 19 bytes long: \xE8 is è
  // and \x80 is €. In UTF-8 it would take 22.
  EXPECT_EQ(recs[0].Descrizione().substr(0, 19), "Caff\xE8 dal cliente \x80");
  // The barcode is compared as raw bytes at offset 28 of the record, which also pins its place in
  // the layout.
  EXPECT_EQ(std::string(recs[0].CharsAt(28), 13), "8001234567890");
  ASSERT_GE(list->m_pList->GetCurRow(), 0);
  EXPECT_EQ(list->m_pList->GetItemText(list->m_pList->GetCurRow(), 2), "Città Srl"_cp);

  // Only the price changes: the barcode stays.
  runner.Expect([&](QDialog& d) {
    // Nothing has changed yet, so OK must still be off.
    EXPECT_FALSE(OkEnabled(d));
    In(d, 1090).SetEditValue(5.25);
    static_cast<CRecordEditDlg&>(d).ControllaModifiche();
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_MODIFY, 1);
  recs = Tutti<tag_CAC>(PB_CAC);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_DOUBLE_EQ(recs[0].Prezzo(), 5.25);
  EXPECT_EQ(std::string(recs[0].CharsAt(28), 13), "8001234567890");

  // A second record for the same article and customer is refused.
  box_.Clear();
  runner.Expect([&](QDialog& d) {
    TypeValue(d, 1337, 10);
    TypeValue(d, 1343, 7);
    In(d, 1168).SetEditText("Doppio", 40);
    static_cast<CRecordEditDlg&>(d).ControllaModifiche();
    box_.Answer(win::IDYES);
    PressOk(d);
    // The refusal comes when the record is written, after OK, and must leave the edit open. That
    // is why this script ends it with IDCANCEL instead of using the dialog's own result.
    EXPECT_TRUE(d.isVisible());
    return win::IDCANCEL;
  });
  Request(WM_LIST_NEW);
  EXPECT_EQ(Tutti<tag_CAC>(PB_CAC).size(), 1u);
  EXPECT_GE(box_.shown.size(), 2u);  // the save prompt, then the record layer's report

  // Delete: Esci asks the deletion too; No leaves it.
  box_.Clear();
  runner.Expect([&](QDialog& d) {
    box_.Answer(win::IDNO);
    QTest::keyClick(&d, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_DELETE);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  EXPECT_EQ(Tutti<tag_CAC>(PB_CAC).size(), 1u);
  runner.Expect([&](QDialog& d) {
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_DELETE);
  EXPECT_TRUE(Tutti<tag_CAC>(PB_CAC).empty());
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// How the edit ends: a change asks "Memorizzo le variazioni ?" from OK and
// from Esci, and No cancels unsaved; No at the delete question (asked by
// OK or by Esci) cancels.
TEST_F(CodificaArticoliTest, HowTheEditEnds) {
  Codice(10, 7, 5, 0);
  Open();
  struct Caso {
    const char* caso;
    unsigned messaggio;
    bool ok;  // OK, else Esci
    std::string domanda;
  };
  // The four cases share one stored record. Each must leave it untouched, which the count and the
  // price of 0 confirm before the next case starts.
  for (const Caso& k :
       std::vector<Caso>{{"OK on a change, No", WM_LIST_MODIFY, true, "Memorizzo le variazioni ?"},
                         {"Esci on a change, No", WM_LIST_MODIFY, false, "Memorizzo le variazioni ?"},
                         {"Delete, No", WM_LIST_DELETE, true, "Confermi la cancellazione ?"},
                         {"Esci in delete mode, No", WM_LIST_DELETE, false, "Confermi la cancellazione ?"}}) {
    SCOPED_TRACE(k.caso);
    // Starts as "still open", so a script that never ran cannot pass for a cancelled edit.
    int esito = fine_edit::kAperta;
    runner.Expect([&](QDialog& d) {
      auto& e = static_cast<CRecordEditDlg&>(d);
      if (k.messaggio == WM_LIST_MODIFY) {
        // 7.5 is what the table would hold if No saved the change after all.
        In(d, 1090).SetEditValue(7.5);
        e.ControllaModifiche();
      }
      esito = fine_edit::Chiudi(e, box_, k.ok, {win::IDNO});
      return fine_edit::FineScript(d);
    });
    box_.Clear();
    Request(k.messaggio, 1);
    EXPECT_EQ(runner.Pending(), 0u);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{k.domanda});
    EXPECT_EQ(esito, win::IDCANCEL);
    const auto recs = Tutti<tag_CAC>(PB_CAC);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_DOUBLE_EQ(recs[0].Prezzo(), 0);
  }
  EXPECT_DATA_SOUND();
}

TEST_F(CodificaArticoliTest, SelettivoKeepsToOneArticleOrCustomerAndTheOrderIsRemembered) {
  // Each filter below must drop one of these three records: article 10 leaves customers 7 and 8,
  // customer 7 leaves articles 10 and 20.
  Codice(10, 7, 0, 5);
  Codice(10, 8, 10, 5);
  Codice(20, 7, 0, 0);
  Open();
  EXPECT_EQ(Colonna(8), (std::vector<std::string>{"5", "10+5", ""}));  // discounts, zeros left out
  In(*list, 1337).SetEditValueLong(10);
  list->CheckDlgButton(1728, true);
  list->ApplicaChiave();
  QApplication::processEvents();
  EXPECT_EQ(Colonna(0), (std::vector<std::string>{"7", "8"}));
  // Customer order, one customer.
  list->CheckDlgButton(1247, false);
  // Button 1728 stays checked from the step before, so the new order is still limited to a single
  // value, now the customer.
  list->CheckDlgButton(1394, true);
  In(*list, 1343).SetEditValueLong(7);
  list->ApplicaChiave();
  QApplication::processEvents();
  EXPECT_EQ(Colonna(3), (std::vector<std::string>{"10", "20"}));
  QTest::keyClick(list.get(), Qt::Key_Escape);
  // The default passed is 0, so a 1 can come only from the stored order.
  EXPECT_EQ(orv::stock::ProfiloInt("KeyCAC", 0), 1);
  Open();
  EXPECT_TRUE(list->IsDlgButtonChecked(1394));
  EXPECT_EQ(list->m_nChiave, 1);
  // Leaves 0 in the profile instead of the customer order. The checks above are EXPECTs, so this
  // line runs even when one of them fails.
  orv::stock::ProfiloSetInt("KeyCAC", 0);
}

}  // namespace
