// The articles archive and the article edit on real files: insert with a
// category and 22 % VAT, the archive's figures under the list, a load
// movement through the movement edit, modify and delete, renumbering
// 10 -> 11 across the files, the article deletion, the customer block
// saved at the "Cliente" prompt, and the saves failing at each write.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <map>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include "MessageBox.h"
#include "ArchivioArticoli.h"
#include "BtrTesting.h"
#include "DataChecker.h"
#include "EditArticolo.h"
#include "EditMovimento.h"
#include "FileSnapshot.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MyListCtrl.h"
#include "SelectionDialogs.h"
#include "XTabCtrl.h"
#include "StockTestSupport.h"

using namespace stocktest;
using namespace std::string_literals;

namespace {

// Drives the article archive, the article card and the movement edit as a user would, then checks
// the files, the questions asked and the figures under the list. A test puts its records in place,
// calls Open, queues a script for the next modal dialog with runner.Expect and sends the list a
// message through Request; the script runs inside that call. The order matters: a script is queued
// before the request that opens its dialog, and an answer before the key or click that raises its
// question.
constexpr int kNumero = 1337, kCodice = 1339, kArticolo = 1341, kCategoria = 1024, kCausaleIva = 1082,
              kPrezzoVendita = 1701, kCarichi = 1703;

// Adds the archive list and the scripted runner to the data fixture. The list is null until Open
// has run, so Request and Seleziona come after it; Movimento works without the list.
class ArticoliTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
  }
  // May be called again in the same test: the new list is built before the unique_ptr lets go of
  // the old one. Pending events are run so the list is ready for the first request.
  void Open() {
    orv::stock::RegisterSelectionDialogs();
    list = orv::stock::MakeArchivioArticoli();
    list->show();
    QApplication::processEvents();
  }
  // SendMessage returns after the message is handled, so a modal dialog opened by it has already
  // run its script and closed. The events processed next let the list catch up before the test
  // reads it.
  void Request(unsigned m, win::WPARAM w = 0) {
    win::SendMessage(list->m_pList, m, w, 0);
    QApplication::processEvents();
  }
  CArchivioArticoli& Archivio() { return static_cast<CArchivioArticoli&>(*list); }
  // Selects the list row of an article.
  void Seleziona(int32_t numero) {
    // Finds the row by comparing the text of column 0 with the number, then runs pending events so
    // the figures under the list follow the selection.
    CMyListCtrl* l = list->m_pList;
    for (int r = 0; r < l->GetItemCount(); ++r)
      if (l->GetItemText(r, 0) == std::to_string(numero)) {
        l->SelectRow(r);
        QApplication::processEvents();
        return;
      }
    // FAIL returns from this helper alone; the calling test goes on with whatever row was
    // selected.
    FAIL() << "article " << numero << " not listed";
  }
  // A movement of the causal for the article, through the movement edit.
  void Movimento(const char* causale, int32_t articolo, double quantita, double prezzo) {
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = EDIT_INSERIMENTO;
    // A zeroed buffer as the blank record of an insertion. The edit holds a raw pointer to it, so
    // it has to live until DoModal returns.
    std::vector<unsigned char> rec(512, 0);
    edit.m_pRecord = rec.data();
    runner.Expect([&](QDialog& d) {
      Type(d, 1064, causale, 12);
      TypeValue(d, 1337, articolo);
      TypeValue(d, 1084, quantita);
      TypeValue(d, 1090, prezzo);
      auto& e = static_cast<CEditMovimentoDiMagazzino&>(d);
      // LeggiCampi makes the edit take in the fields before OK is pressed; in the modify test
      // below OK is off until this call.
      e.LeggiCampi();
      box_.Answer(win::IDYES);
      PressOk(d);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    EXPECT_EQ(edit.DoModal(), win::IDOK);
  }

  std::unique_ptr<CTableListDlg> list;
  win::ScopedScriptedModalRunner runner;
};

TEST_F(ArticoliTest, InsertWithCategoryAndVatShowsTheFiguresUnderTheList) {
  Open();
  runner.Expect([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Articolo - Inserimento");
    auto& e = static_cast<CEditArticolo&>(d);
    In(d, kNumero).SetEditValueLong(10);
    In(d, kCodice).SetEditText("CAFFÈ"_cp, 20);
    In(d, kArticolo).SetEditText("Caffè in grani €"_cp, 40);
    // Rivaluta is called after fields are set and before the state of OK is read. With number,
    // code and description but no category OK is off; at the second call, with category 1 in
    // place, it is on.
    e.Rivaluta();
    EXPECT_FALSE(OkEnabled(d));  // no category yet, and OK says so
    EXPECT_EQ(e.GetDlgItem(win::IDOK)->toolTip(), "Per confermare serve la categoria");
    In(d, kCategoria).SetEditValueLong(1);
    In(d, kCausaleIva).SetEditText("22", 12);
    In(d, kPrezzoVendita).SetEditValue(10.0);
    e.Rivaluta();
    EXPECT_TRUE(OkEnabled(d));
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_NEW);
  ASSERT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  const RecArt_T a = Leggi(10);
  // Text is stored in code page 1252, one byte a letter: È is C8, so CAFFÈ takes five bytes and
  // the sixth must be zero. The s suffix keeps that zero in the expected string, which a plain
  // literal would cut off.
  EXPECT_EQ(std::string(a.CodicePtr(), 6), "CAFF\xC8\0"s.substr(0, 6));
  // Sixteen bytes again count one for each character: è is E8 and the euro sign 80, where UTF-8
  // would need more.
  EXPECT_EQ(a.Descrizione().substr(0, 16), "Caff\xE8 in grani \x80");
  EXPECT_EQ(a.Categoria(), 1);
  EXPECT_DOUBLE_EQ(a.Qta().PrezzoVendita(), 10.0);

  // A load of 5 then the archive shows stock and availability.
  Movimento("CAR", 10, 5, 3.5);
  // The load was stored through its own edit and not through the list, so the list searches again
  // before its figures are read.
  Request(WM_INPUT_SEARCH);
  Seleziona(10);
  EXPECT_EQ(list->m_pList->GetItemText(list->m_pList->GetCurRow(), 3), "  1 - Caffè"_cp);
  EXPECT_DOUBLE_EQ(In(*list, 1902).GetEditValue(), 5.0);    // Esistenza
  EXPECT_DOUBLE_EQ(In(*list, 1890).GetEditValue(), 5.0);    // Disponibilità
  // The sale price of 10.00 plus 22 % VAT: 10 × 1.22 = 12.2, compared with a tolerance because the
  // product is a floating point number.
  EXPECT_NEAR(In(*list, 1898).GetEditValue(), 12.2, 1e-9);  // Listino+IVA
  EXPECT_DOUBLE_EQ(In(*list, 1895).GetEditValue(), 3.5);    // last purchase price
  // Selecting a row also sets the global current article.
  EXPECT_EQ(gArticoloCorrente.Numero(), 10);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

TEST_F(ArticoliTest, EscOnANewArticleWithChangesAsksFirst) {
  Open();
  runner.Expect([&](QDialog& d) {
    In(d, kNumero).SetEditValueLong(10);
    In(d, kArticolo).SetEditText("Caffè"_cp, 40);
    static_cast<CEditArticolo&>(d).Rivaluta();
    // No keeps the card open and the second Esc, answered Yes, closes it, so the same question is
    // expected twice.
    box_.Answer(win::IDNO);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    box_.Answer(win::IDYES);
    QTest::keyClick(&d, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_NEW);
  ASSERT_EQ(runner.Pending(), 0u);
  // Number and description were filled in, so the question names just what is still lacking, the
  // code and the category.
  const std::string domanda =
      "Il codice non deve essere vuoto\nLa categoria deve essere superiore a zero.\nVuoi uscire senza memorizzare?";
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{domanda, domanda}));
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// Ctrl+Tab from a header field walks the article's four pages round the
// end, each shown with the focus in it; Ctrl+Shift+Tab goes back.
TEST_F(ArticoliTest, CtrlTabWalksThePagesOfTheArticle) {
  Open();
  runner.Expect([&](QDialog& d) {
    d.show();
    // The keys below go to the widget with the focus, so the dialog must be the active window and
    // a field in it must hold the focus.
    QApplication::setActiveWindow(&d);
    In(d, kArticolo).Control()->setFocus();
    QApplication::processEvents();
    auto* tab = qobject_cast<CXTabCtrl*>(static_cast<win::CDialog&>(d).GetDlgItem(1698));
    EXPECT_NE(tab, nullptr);
    // EXPECT_NE does not leave the script, and ASSERT cannot be used in a lambda that returns a
    // value, so a missing tab control is handled by hand before it is used.
    if (tab == nullptr) return static_cast<int>(win::IDCANCEL);
    // Starting from page 0, four steps forward give 1, 2, 3 and then 0 round the end; two steps
    // back give 3, again round the end, and 2.
    const std::pair<bool, int> passi[] = {{true, 1}, {true, 2}, {true, 3}, {true, 0}, {false, 3}, {false, 2}};
    for (const auto& [avanti, pagina] : passi) {
      // Qt reports Shift+Tab as Key_Backtab with Shift still among the modifiers, so the way back
      // sends that key.
      if (avanti)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
      else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      QApplication::processEvents();
      EXPECT_EQ(tab->GetCurSel(), pagina);
      EXPECT_TRUE(tab->GetPage(pagina)->isAncestorOf(QApplication::focusWidget())) << pagina;
    }
    return static_cast<int>(win::IDCANCEL);
  });
  Request(WM_LIST_NEW);
  ASSERT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A category missing from its table is refused at OK, not found later by
// every order or note line of the article.
TEST_F(ArticoliTest, ACategoryThatDoesNotExistIsSaidAtOk) {
  Open();
  runner.Expect([&](QDialog& d) {
    In(d, kNumero).SetEditValueLong(10);
    In(d, kCodice).SetEditText("CAF01", 20);
    In(d, kArticolo).SetEditText("Caffè"_cp, 40);
    In(d, kCategoria).SetEditValueLong(77);
    static_cast<CEditArticolo&>(d).Rivaluta();
    // Yes agrees here to leave without saving: the missing category brings up that question in
    // place of the usual one about storing the changes, and no article 10 may exist afterwards.
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_NEW);
  ASSERT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"La categoria 77 non esiste.\nVuoi uscire senza memorizzare?"});
  RecArt_T a;
  a.SetNumero(10);
  EXPECT_FALSE(gCommonRecord.CheckRecordArticolo(&a));
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// A new article's number is proposed when asked (F1 in "Numero"), never
// unasked; the category and the VAT causal typed show their description on
// leaving, or say plainly that they do not exist.
TEST_F(ArticoliTest, NumberProposedOnF1AndTypedCodesShowTheirDescription) {
  Articolo(1, "CAF1", "Caffè 1");
  Articolo(2, "CAF2", "Caffè 2");
  Open();
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<win::CDialog&>(d);
    // Articles 1 and 2 are stored. The field still opens at 0, and F1 fills in 3, the next number.
    EXPECT_EQ(In(d, kNumero).GetEditValue(), 0);
    QTest::keyClick(e.GetDlgItem(kNumero), Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_EQ(In(d, kNumero).GetEditValue(), 3);
    constexpr int kDesCategoria = 1211, kDesCausaleIva = 1081;
    struct Case {
      int id;
      const char* keys;
      int descrizione;
      std::string mostrata;
      const char* messaggio;
    };
    // The valid code comes before the wrong one in each field, so a wrong code must also clear the
    // description left by the valid one.
    for (const Case& c : {Case{kCategoria, "1", kDesCategoria, "Caffè"_cp, nullptr},
                          Case{kCategoria, "9", kDesCategoria, "", "La categoria 9 non esiste."},
                          Case{kCausaleIva, "22", kDesCausaleIva, "Aliquota 22%", nullptr},
                          Case{kCausaleIva, "X9", kDesCausaleIva, "", "La causale IVA \"X9\" non esiste."}}) {
      SCOPED_TRACE(c.keys);
      box_.Clear();
      // An answer is queued just for the cases that expect a message; the valid codes must raise
      // none.
      if (c.messaggio) box_.Answer(win::IDOK);
      QWidget* w = e.GetDlgItem(c.id);
      // Empties the field first, since two cases share it: typing 9 after the earlier 1 would
      // otherwise give 19.
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(w, Qt::Key_Delete);
      QTest::keyClicks(w, c.keys);
      // Calls the field's leaving check by name, so it runs without moving the focus to another
      // control.
      QMetaObject::invokeMethod(w, "LostFocus");
      EXPECT_EQ(In(d, c.descrizione).GetEditText(), c.mostrata);
      EXPECT_EQ(box_.Texts(), c.messaggio ? std::vector<std::string>{c.messaggio} : std::vector<std::string>{});
      EXPECT_EQ(box_.unexpected, 0);
    }
    return win::IDCANCEL;
  });
  Request(WM_LIST_NEW);
  ASSERT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// OK asks "Memorizzo le variazioni ?" however it is pressed; Alt+O with
// the caret still in "Causale IVA" runs as the click does: the code typed
// there is checked on leaving first (the letter left it unchecked).
TEST_F(ArticoliTest, AltOFromTheVatCausalRunsAsTheClickOnOk) {
  Open();
  for (const bool lettera : {false, true}) {
    SCOPED_TRACE(lettera ? "Alt+O" : "click");
    // Each pass stores an article, so the two need different numbers: 11 for the click, 12 for
    // Alt+O.
    const int32_t numero = lettera ? 12 : 11;
    box_.Clear();
    runner.Expect([&](QDialog& d) {
      auto& e = static_cast<win::CDialog&>(d);
      In(d, kNumero).SetEditValueLong(numero);
      In(d, kCodice).SetEditText("CAFFÈ"_cp + std::to_string(numero), 20);
      In(d, kArticolo).SetEditText("Caffè in grani €"_cp, 40);
      In(d, kCategoria).SetEditValueLong(1);
      QWidget* iva = e.GetDlgItem(kCausaleIva);
      iva->setFocus();
      QApplication::processEvents();
      // The keys are sent to the window and reach the causal through the focus set above, as typed
      // keys would; Alt+O goes the same way to find the button.
      for (char c : std::string("X9")) QTest::keyClick(d.windowHandle(), c);
      box_.Answer(win::IDOK);   // "La causale IVA ... non esiste."
      box_.Answer(win::IDYES);  // "Memorizzo le variazioni ?"
      if (lettera)
        QTest::keyClick(d.windowHandle(), Qt::Key_O, Qt::AltModifier);
      else
        QTest::mouseClick(e.GetDlgItem(win::IDOK), Qt::LeftButton);
      // OK may act a little later than the key or click. The loop waits at most 40 times 10 ms,
      // about 0.4 s, and stops as soon as the dialog has a result other than 0.
      for (int i = 0; i < 40 && d.result() == 0; ++i) QTest::qWait(10);  // the pressed look of the button
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    Request(WM_LIST_NEW);
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{"La causale IVA \"X9\" non esiste.", "Memorizzo le variazioni ?"}));
    // An unknown VAT causal is reported but does not stop the save, unlike a missing category: X9
    // is stored as typed.
    EXPECT_EQ(Leggi(numero).CausaleIVA(), "X9");
    // Seven bytes: five for CAFFÈ in code page 1252 and two for the number.
    EXPECT_EQ(std::string(Leggi(numero).CodicePtr(), 7), "CAFF\xC8" + std::to_string(numero));
  }
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

TEST_F(ArticoliTest, ANegativeStockKeepsItsSignAlsoAfterAChange) {
  Articolo(10, "A10", "Articolo dieci");
  Articolo(11, "A11", "Articolo undici");
  // Unloading 18 pieces with nothing loaded brings the stock to 0 - 18 = -18.
  Movimento("SCA", 10, 18, 0);
  Open();
  Seleziona(10);
  EXPECT_DOUBLE_EQ(In(*list, 1902).GetEditValue(), -18);  // Esistenza
  // The text is checked besides the value, because the sign could be lost in the display alone.
  // Quantities show a decimal comma and three decimals.
  EXPECT_EQ(In(*list, 1902).GetEditText(), "-18,000");
  EXPECT_DOUBLE_EQ(In(*list, 1890).GetEditValue(), -18);  // Disponibilità
  // A change of the article through the list: its figures are shown again.
  runner.Expect([&](QDialog& d) {
    In(d, kArticolo).SetEditText("Articolo dieci bis", 40);
    static_cast<CEditArticolo&>(d).Rivaluta();
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_MODIFY, 1);
  ASSERT_EQ(runner.Pending(), 0u);
  // After the change the list must still stand on article 10, or the figures read next would
  // belong to another row.
  EXPECT_EQ(list->m_pList->GetItemText(list->m_pList->GetCurRow(), 0), "10");
  EXPECT_DOUBLE_EQ(In(*list, 1902).GetEditValue(), -18);
  EXPECT_EQ(In(*list, 1902).GetEditText(), "-18,000");
  EXPECT_DATA_SOUND();
}

TEST_F(ArticoliTest, AnEditWhoseTransactionCannotBeginStaysOpenWithWhatWasTyped) {
  Articolo(10, "A10", "Articolo dieci");
  Open();
  Seleziona(10);
  runner.Expect([&](QDialog& d) {
    In(d, kArticolo).SetEditText("Descrizione nuova", 40);
    static_cast<CEditArticolo&>(d).Rivaluta();
    EXPECT_EQ(gBtFile.InitTran(), 1);  // one already open: the edit's own cannot begin
    box_.Answer(win::IDYES);
    {
      const win::PromptPlace luogo("la prova con una transazione aperta da sé");
      PressOk(d);
    }
    // A transaction that cannot begin must not cost the user the typed text: the card stays open
    // and still holds it.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(In(d, kArticolo).GetEditText(), "Descrizione nuova");
    // The test ends its own transaction before the card is closed, so nothing stays open for the
    // reads that follow.
    EXPECT_EQ(gBtFile.AbortTran(), 1);
    // The card still has unsaved text, so Esc raises a question. No leaves the file as it was,
    // which the read after the request confirms.
    box_.Answer(win::IDNO);
    QTest::keyClick(&d, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_MODIFY, 1);
  ASSERT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(Leggi(10).Descrizione().substr(0, 14), "Articolo dieci");
  EXPECT_DATA_SOUND();
}

TEST_F(ArticoliTest, EachMnemonicOfTheArchiveIsItsOwn) {
  Open();
  std::map<QChar, QString> seen;
  // Looks at the buttons at any depth under the list and takes the letter after the ampersand as
  // the key. Buttons without one are passed over, and upper case makes o and O count as the same
  // key.
  for (QAbstractButton* b : list->findChildren<QAbstractButton*>()) {
    const QString t = b->text();
    const int amp = t.indexOf(u'&');
    if (amp < 0 || amp + 1 >= t.size()) continue;
    const QChar key = t[amp + 1].toUpper();
    EXPECT_FALSE(seen.count(key)) << t.toStdString() << " and " << seen[key].toStdString();
    seen[key] = t;
  }
  // The label is compared by its whole text, without an ampersand, so it must not claim a letter
  // of its own.
  bool label = false;
  for (QLabel* l : list->findChildren<QLabel*>()) label |= l->text() == "Ord. Fornitori";
  EXPECT_TRUE(label);
}

TEST_F(ArticoliTest, MovementModifyAndDeleteKeepTheQuantitiesExact) {
  Articolo(10, "A10", "Articolo dieci");
  Movimento("CAR", 10, 5, 2);
  Movimento("SCA", 10, 2, 0);
  // The steps below rely on the order of this list: movs[0] is the load of 5 and movs[1] the
  // unload of 2.
  auto movs = Tutti<tag_MMA>(PB_MMA);
  ASSERT_EQ(movs.size(), 2u);
  EXPECT_DOUBLE_EQ(Leggi(10).Qta().Carichi(), 5);
  EXPECT_DOUBLE_EQ(Leggi(10).Qta().Scarichi(), 2);

  // Modify the load to 8.
  {
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = EDIT_MODIFICA;
    // The edit works on a copy of the stored bytes, so movs stays as it was read.
    std::vector<unsigned char> rec(movs[0].bytes, movs[0].bytes + 512);
    edit.m_pRecord = rec.data();
    runner.Expect([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Movimento di Magazzino - Modifica");
      // A modification with nothing changed cannot be confirmed; OK comes on once the new quantity
      // is taken in.
      EXPECT_FALSE(OkEnabled(d));
      In(d, 1084).SetEditValue(8);
      static_cast<CEditMovimentoDiMagazzino&>(d).LeggiCampi();
      EXPECT_TRUE(OkEnabled(d));
      box_.Answer(win::IDYES);
      PressOk(d);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    EXPECT_EQ(edit.DoModal(), win::IDOK);
  }
  // The old quantity is taken back before the new one counts: 5 becomes 8, not 5 + 8 = 13.
  EXPECT_DOUBLE_EQ(Leggi(10).Qta().Carichi(), 8);
  EXPECT_DATA_SOUND();

  // Delete the unload: one row, one confirmation.
  {
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = EDIT_CANCELLAZIONE;
    std::vector<unsigned char> rec(movs[1].bytes, movs[1].bytes + 512);
    edit.m_pRecord = rec.data();
    box_.Clear();
    runner.Expect([&](QDialog& d) {
      // A deletion needs no change on the card, so OK is on from the start.
      EXPECT_TRUE(OkEnabled(d));
      box_.Answer(win::IDYES);
      PressOk(d);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    EXPECT_EQ(edit.DoModal(), win::IDOK);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  }
  // Taking the unload of 2 away brings the total from 2 back to 0, and the load is the one
  // movement left.
  EXPECT_DOUBLE_EQ(Leggi(10).Qta().Scarichi(), 0);
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 1u);
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// The article card's delete takes only the article it showed: deleted,
// changed, or deleted and entered again as another article meanwhile, it is
// refused once in words and nothing is deleted.
TEST_F(ArticoliTest, TheDeleteTakesOnlyTheArticleShown) {
  // One thing that can happen to article 10 while its card is open, with the refusal expected and
  // what must be left in the file.
  struct Caso {
    const char* nome;
    std::function<void()> altro;  // another workstation, once the card shows the article
    const char* rifiuto;
    const char* resta;  // the description of article 10 afterwards (nullptr: gone)
  };
  const auto cancella = [] {
    RecArt_T a;
    a.SetNumero(10);
    ASSERT_EQ(gCommonRecord.GetRecordArticolo(&a, 0), 1);
    ASSERT_EQ(CCommonMagazzino().Del_Art(&a), 1);
  };
  for (const Caso& c : std::vector<Caso>{
           {"deleted", cancella, kMsgCancellazioneRecordCancellato, nullptr},
           {"changed",
            [] {
              RecArt_T a, vecchio;
              a.SetNumero(10);
              ASSERT_EQ(gCommonRecord.GetRecordArticolo(&a, 0), 1);
              // The record as read is kept because the update takes the old record beside the new
              // one; an insertion passes nullptr in its place.
              vecchio = a;
              a.SetDescrizione(win::Utf8ToCp1252("Caffè macinato"));
              ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a, &vecchio), 1);
            },
            kMsgCancellazioneRecordCambiato, "Caffè macinato"},
           {"deleted and entered again",
            [&] {
              // Number 10 exists again afterwards but as another article, so the refusal must
              // speak of a deleted record and the new article must stay.
              cancella();
              Articolo(10, "B10", "Bulloni");
            },
            kMsgCancellazioneRecordCancellato, "Bulloni"},
       }) {
    SCOPED_TRACE(c.nome);
    RecArt_T prima;
    prima.SetNumero(10);
    // Clears away what the case before left, so each starts from the same article 10. After the
    // first case there is none, hence the check before deleting.
    if (gCommonRecord.CheckRecordArticolo(&prima, 0)) {
      ASSERT_EQ(CCommonMagazzino().Del_Art(&prima), 1);
    }
    Articolo(10, "A10", "Caffè");
    Open();
    Seleziona(10);
    box_.Clear();
    runner.Expect([&](QDialog& d) {
      // Runs when the card has already opened on the article and before OK is pressed, which is
      // the moment this test is about.
      c.altro();
      // Yes confirms the deletion, and the OK after it closes the refusal.
      box_.Answer(win::IDYES);
      box_.Answer(win::IDOK);
      PressOk(d);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    Request(WM_LIST_DELETE);
    // The message constants are in code page 1252 and the box texts in UTF-8, so they are
    // converted before the comparison.
    EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi la cancellazione ?", win::Cp1252ToUtf8(c.rifiuto)}));
    EXPECT_EQ(box_.unexpected, 0);
    RecArt_T dopo;
    dopo.SetNumero(10);
    // The check also reads the record into dopo, which is why its description can be compared
    // below.
    EXPECT_EQ(gCommonRecord.CheckRecordArticolo(&dopo, 0), c.resta ? 1 : 0);
    if (c.resta) {
      EXPECT_EQ(dopo.Descrizione(), win::Utf8ToCp1252(c.resta));
    }
  }
  EXPECT_DATA_SOUND();
}

TEST_F(ArticoliTest, RenumberingCarriesEveryFileAlongAndDeleteRemovesAll) {
  Articolo(10, "A10", "Articolo dieci");
  Articolo(20, "A20", "Componente");
  Movimento("CAR", 10, 4, 1);
  // Article 10 is the parent in this bill row, so renumbering has to change the parent and leave
  // component 20 alone.
  tag_DIB riga;
  riga.SetPadre(10);
  riga.SetComponente(20);
  riga.SetQuantita(2);
  ASSERT_EQ(gCommonRecord.PutRecordDistintaBase(&riga, nullptr), 1);
  Open();
  Seleziona(10);
  runner.Expect([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Articolo - Modifica");
    In(d, kNumero).SetEditValueLong(11);
    static_cast<CEditArticolo&>(d).Rivaluta();
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_MODIFY, 1);
  EXPECT_EQ(Leggi(11).Numero(), 11);
  EXPECT_EQ(Leggi(10).Numero(), 10);  // gone: the read left the number alone
  RecArt_T vecchio;
  vecchio.SetNumero(10);
  // This is what shows that number 10 is free: the check must find no record under it.
  EXPECT_EQ(gCommonRecord.CheckRecordArticolo(&vecchio, 0), 0);
  for (const tag_MMA& m : Tutti<tag_MMA>(PB_MMA)) EXPECT_EQ(m.Articolo(), 11);
  const auto dib = Tutti<tag_DIB>(PB_DIB);
  ASSERT_EQ(dib.size(), 1u);
  EXPECT_EQ(dib[0].Padre(), 11);
  EXPECT_DATA_SOUND();

  // Delete: the article, its movements and its bill go.
  Request(WM_INPUT_SEARCH);
  Seleziona(11);
  box_.Clear();
  runner.Expect([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Articolo - Cancellazione");
    EXPECT_TRUE(OkEnabled(d));
    box_.Answer(win::IDYES);
    box_.Answer(win::IDNO);  // what goes with it is said: No keeps it
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_DELETE);
  // The figures come from the setup: the load of 4 gives a stock of 4,000 and one movement, and no
  // document names the article. The list serves both attempts, since after the No the counts must
  // be the same.
  const std::vector<std::string> domande{
      "Confermi la cancellazione ?",
      "L'articolo ha giacenza 4,000, movimenti di magazzino 1, documenti con sue righe 0.\nLa cancellazione elimina "
      "i movimenti e toglie l'articolo dalle righe dei documenti.\nConfermi la cancellazione?"};
  EXPECT_EQ(box_.Texts(), domande);
  EXPECT_EQ(Leggi(11).Numero(), 11);
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 1u);
  box_.Clear();
  // The second attempt answers Yes to both questions, and now the article, its movement and its
  // bill row must be gone.
  runner.Expect([&](QDialog& d) {
    box_.Answer(win::IDYES);
    box_.Answer(win::IDYES);
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_DELETE);
  EXPECT_EQ(box_.Texts(), domande);
  RecArt_T nuovo;
  nuovo.SetNumero(11);
  EXPECT_EQ(gCommonRecord.CheckRecordArticolo(&nuovo, 0), 0);
  EXPECT_TRUE(Tutti<tag_MMA>(PB_MMA).empty());
  EXPECT_TRUE(Tutti<tag_DIB>(PB_DIB).empty());
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
