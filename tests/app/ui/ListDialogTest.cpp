// The list-dialog protocol end to end: the test list dialog over a real
// file opens its edit dialog in the three modes; prompts are answered
// through the message-box fake and the edit dialogs run through the
// scripted modal runner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "MessageBox.h"
#include "ModalRunner.h"
#include "TestListDialog.h"

using namespace testdata;

namespace {

using Log = std::vector<std::pair<unsigned, win::WPARAM>>;

// Shows the test list over a file of 300 records, numbered 10 to 3000 in steps of ten, and selects
// record 500 before each test. A test queues its scripts in runner and boxes, sends a request
// through Request, then checks the dialog's log, the selection and the file itself.
struct ProtocolFixture : ::testing::Test {
  void SetUp() override {
    file = std::make_unique<DataFile>(300);
    ASSERT_EQ(file->status, 0);
    dlg.show();
    // The tests that send keys or check the focus widget need the dialog to be the active window.
    QApplication::setActiveWindow(&dlg);
    QApplication::processEvents();
    dlg.Bind(&file->prm, 0);
    Search("500");
  }
  // The text alone changes nothing: the list reloads on WM_INPUT_SEARCH, building its key from
  // what the dialog's field holds at that moment.
  void Search(const std::string& text) {
    dlg.m_Search->setText(QString::fromStdString(text));
    win::SendMessage(dlg.m_List, WM_INPUT_SEARCH, 0, 0);
    QApplication::processEvents();
  }
  // A request as the inner list sends it to the control.
  void Request(unsigned m, win::WPARAM w) {
    // Cleared first, so that log[0] is the request itself and whatever follows was caused by it.
    dlg.log.clear();
    win::SendMessage(dlg.m_List, m, w, 0);
    // The dialog posts its reload after an edit, so the events must run before the log or the
    // selection is checked.
    QApplication::processEvents();
  }
  std::string NameInFile(int32_t number) {
    unsigned char rec[kRecordLength] = {}, key[256] = {};
    std::memcpy(key, &number, 4);
    if (gBtFile.GetEqualRec(&file->prm, rec, key, 0, "test", BtSilenzio::Tace) != 0) return "<none>";
    return Nome(rec);
  }
  // The cast is unchecked, so it is valid only in scripts whose running dialog is the edit dialog.
  static CTestEditDlg& Edit(QDialog& d) { return static_cast<CTestEditDlg&>(d); }
  static bool OkEnabled(QDialog& d) { return Edit(d).GetDlgItem(win::IDOK)->isEnabled(); }

  // Declared before dlg, so the file is destroyed after the dialog that is bound to it.
  std::unique_ptr<DataFile> file;
  CTestListDlg dlg;
  win::ScopedScriptedModalRunner runner;
  win::ScopedScriptedMessageBox boxes;
};

TEST_F(ProtocolFixture, ModifySavesAndTheListReloadsOnTheRecord) {
  ASSERT_EQ(dlg.SelectedNumber(), 500);
  runner.Expect([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Prova - Modifica");
    // Record 500 is the fiftieth, so its index is 49: (49 + 1) * 10 = 500.
    EXPECT_EQ(Edit(d).m_Nome->text().toStdString(), NomeOf(49, 300));
    EXPECT_FALSE(OkEnabled(d));
    Edit(d).m_Nome->setText("Nome cambiato");
    EXPECT_TRUE(OkEnabled(d));
    static_cast<QPushButton*>(Edit(d).GetDlgItem(win::IDOK))->click();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  // The edit dialog opens and closes inside this call, which is why its script is queued above.
  Request(WM_LIST_MODIFY, 1);
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(NameInFile(500), "Nome cambiato");
  // The request, then the reload the dialog posted after IDOK.
  ASSERT_GE(dlg.log.size(), 3u);
  EXPECT_EQ(dlg.log[0], (std::pair<unsigned, win::WPARAM>{WM_LIST_MODIFY, 1}));
  EXPECT_EQ(dlg.log[1].first, WM_LIST_BUILDKEY);
  EXPECT_EQ(dlg.log[2].first, WM_LIST_FORMATROW);
  EXPECT_EQ(dlg.SelectedNumber(), 500);
  EXPECT_EQ(dlg.m_List->GetItemText(dlg.m_List->GetCurRow(), 1), "Nome cambiato");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ProtocolFixture, ChangingBackDisablesOkAndEscClosesWithoutPrompt) {
  runner.Expect([](QDialog& d) {
    const QString before = Edit(d).m_Nome->text();
    Edit(d).m_Nome->setText("Altro");
    EXPECT_TRUE(OkEnabled(d));
    // OK follows a comparison with the original content, not a mere "was touched" flag, so typing
    // the old name back disables it again.
    Edit(d).m_Nome->setText(before);
    EXPECT_FALSE(OkEnabled(d));
    QTest::keyClick(&d, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_MODIFY, 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(dlg.log.size(), 1u);  // no reload after IDCANCEL
}

TEST_F(ProtocolFixture, LeavingWithChangesAsksToSave) {
  // The answers are used in order: the first press of the cancel button gets IDCANCEL and stays,
  // the second gets IDNO and leaves.
  boxes.Answer(win::IDCANCEL);  // back to the dialog
  boxes.Answer(win::IDNO);      // leave without saving
  runner.Expect([](QDialog& d) {
    Edit(d).m_Nome->setText("Mai salvato");
    static_cast<QPushButton*>(Edit(d).GetDlgItem(win::IDCANCEL))->click();
    EXPECT_TRUE(d.isVisible());
    // A result still at 0 shows that the dialog was not ended behind the prompt.
    EXPECT_EQ(d.result(), 0);
    static_cast<QPushButton*>(Edit(d).GetDlgItem(win::IDCANCEL))->click();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_MODIFY, 1);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, "Memorizzo le variazioni ?");
  // The third button is Cancel, so a hasty Enter on the prompt returns to the dialog and loses
  // nothing.
  EXPECT_EQ(boxes.shown[0].type, win::MB_YESNOCANCEL | win::MB_ICONQUESTION | win::MB_DEFBUTTON3);
  EXPECT_EQ(NameInFile(500), NomeOf(49, 300));
}

TEST_F(ProtocolFixture, DeleteAsksAndReloadsEitherWay) {
  // Shared by both rounds: when deleting, OK is enabled at once, as there is nothing to change,
  // and the name can only be read.
  auto pressOk = [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Prova - Cancellazione");
    EXPECT_TRUE(OkEnabled(d));
    EXPECT_TRUE(Edit(d).m_Nome->isReadOnly());
    static_cast<QPushButton*>(Edit(d).GetDlgItem(win::IDOK))->click();
    return win::ScriptedModalRunner::kUseDialogResult;
  };
  boxes.Answer(win::IDNO);
  runner.Expect(pressOk);
  Request(WM_LIST_DELETE, 0);
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  // The default is the second button, No, so Enter alone does not delete.
  EXPECT_EQ(boxes.shown[0].type, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2);
  EXPECT_EQ(NameInFile(500), NomeOf(49, 300));
  EXPECT_GT(dlg.log.size(), 1u);  // reloaded all the same

  boxes.Answer(win::IDYES);
  runner.Expect(pressOk);
  Request(WM_LIST_DELETE, 0);
  EXPECT_EQ(NameInFile(500), "<none>");
  const auto shown = dlg.Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 500), 0);
  // The reload looks for 500, which is gone, and lands on the next record in key order.
  EXPECT_EQ(dlg.SelectedNumber(), 510);
}

TEST_F(ProtocolFixture, NewInsertsAndTheListShowsIt) {
  runner.Expect([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Prova - Inserimento");
    EXPECT_FALSE(OkEnabled(d));
    Edit(d).m_Nome->setText("Nuovo");
    EXPECT_FALSE(OkEnabled(d));  // number 0 is no key
    // The file's numbers go in tens, so 505 is free and falls between 500 and 510.
    Edit(d).m_Numero->setText("505");
    EXPECT_TRUE(OkEnabled(d));
    static_cast<QPushButton*>(Edit(d).GetDlgItem(win::IDOK))->click();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  Request(WM_LIST_NEW, 0);
  EXPECT_EQ(NameInFile(505), "Nuovo");
  EXPECT_EQ(dlg.SelectedNumber(), 505);
}

TEST_F(ProtocolFixture, DuplicateInsertKeepsTheEditDialogOpen) {
  boxes.Answer(win::IDOK);  // the record library's error message
  runner.Expect([](QDialog& d) {
    // This number is already in the file, so the insert fails and the edit dialog has to stay
    // open.
    Edit(d).m_Numero->setText("500");
    Edit(d).m_Nome->setText("Doppio");
    static_cast<QPushButton*>(Edit(d).GetDlgItem(win::IDOK))->click();
    EXPECT_TRUE(d.isVisible());
    // The dialog has not ended and has no result of its own, so the script supplies one to finish
    // the modal run.
    return win::IDCANCEL;
  });
  Request(WM_LIST_NEW, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("Errore 5 - "), std::string::npos);
  // The refused insert must leave the existing record as it was.
  EXPECT_EQ(NameInFile(500), NomeOf(49, 300));
}

TEST_F(ProtocolFixture, SelectionModeEnterChoosesCtrlEnterEdits) {
  unsigned char chosen[kRecordLength] = {};
  dlg.m_bSelezione = true;
  // The chosen record is copied into this buffer, which starts zeroed; a number of 0 therefore
  // means that nothing has been chosen yet.
  dlg.m_pRecordSel = chosen;
  // Meant for the edit dialog that Ctrl+Enter opens; the plain Enter further down opens none.
  runner.Answer(win::IDCANCEL);
  dlg.m_List->FocusList();
  QTest::keyClick(&dlg.m_List->List(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(dlg.editsOpened, 1);
  EXPECT_EQ(Numero(chosen), 0);
  // Moves from 500 to 510, so the number found in the buffer proves that Enter took the current
  // row.
  QTest::keyClick(&dlg.m_List->List(), Qt::Key_Down);
  QTest::keyClick(&dlg.m_List->List(), Qt::Key_Return);
  EXPECT_EQ(Numero(chosen), 510);
  EXPECT_EQ(dlg.result(), win::IDOK);
}

TEST_F(ProtocolFixture, SelectionModeMenuChoosesButtonEdits) {
  unsigned char chosen[kRecordLength] = {};
  dlg.m_bSelezione = true;
  dlg.m_pRecordSel = chosen;
  runner.Answer(win::IDCANCEL);
  // In selection mode the wParam of the same message decides: 1 edits, 0 chooses. The button
  // therefore opens the edit dialog, while the menu entry below fills the buffer and closes the
  // list.
  static_cast<QPushButton*>(dlg.m_List->Button(CMyListCtrl::kBtnModify))->click();  // wParam 1
  EXPECT_EQ(dlg.editsOpened, 1);
  dlg.m_List->List().PopupMenu()->actions()[1]->trigger();  // "Modifica": wParam 0
  EXPECT_EQ(Numero(chosen), 500);
  EXPECT_EQ(dlg.result(), win::IDOK);
}

TEST_F(ProtocolFixture, EnterInASearchFieldReloadsElsewhereModifies) {
  dlg.m_Search->setText("1000");
  dlg.m_Search->setFocus();
  dlg.log.clear();
  QTest::keyClick(dlg.m_Search, Qt::Key_Return);
  EXPECT_TRUE(dlg.log.empty());  // posted
  QApplication::processEvents();
  EXPECT_EQ(dlg.SelectedNumber(), 1000);
  // After the reload the focus moves from the search field to the list, so the arrow keys work at
  // once.
  EXPECT_EQ(QApplication::focusWidget(), &dlg.m_List->List());
  EXPECT_TRUE(dlg.isVisible());
  // Enter in another field of the dialog asks to modify the selected row.
  auto* other = new QLineEdit(&dlg);
  // A child added to a dialog already on screen stays hidden until shown, and a hidden field
  // cannot take the focus.
  other->show();
  other->setFocus();
  runner.Answer(win::IDCANCEL);
  dlg.log.clear();
  QTest::keyClick(other, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(dlg.log.front(), (std::pair<unsigned, win::WPARAM>{WM_LIST_MODIFY, 0}));
  EXPECT_EQ(dlg.editsOpened, 1);
}

// Does without the fixture, whose SetUp searches for record 500. The runner has no script queued,
// so an edit dialog opened here would be counted in unexpected.
TEST(ProtocolEmpty, ModifyAndDeleteWithNoRowOpenNothing) {
  DataFile file(0);
  CTestListDlg dlg;
  dlg.show();
  QApplication::processEvents();
  dlg.Bind(&file.prm, 0);
  win::SendMessage(dlg.m_List, WM_INPUT_SEARCH, 0, 0);
  win::ScopedScriptedModalRunner runner;
  win::SendMessage(dlg.m_List, WM_LIST_MODIFY, 1, 0);
  win::SendMessage(dlg.m_List, WM_LIST_DELETE, 0, 0);
  EXPECT_EQ(dlg.editsOpened, 0);
  EXPECT_EQ(runner.unexpected, 0);
}

}  // namespace
