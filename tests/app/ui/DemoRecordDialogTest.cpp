// The demonstration dialog: a record's fields shown, and whether it
// changed told as the user types (and types back).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "DemoRecordDialog.h"
#include "Cp1252.h"
#include "ModalRunner.h"
#include "WinTypes.h"
#include "ZEFInput.h"

// Opens the dialog modally on the sample record, with a scripted callback playing the user while
// DoModal runs. The callback checks the formatted texts, changes the stock and types it back, then
// changes the price and presses OK. The checks after DoModal read the edited buffer directly, to
// show what was really stored.
TEST(DemoRecordDialog, ShowsTheRecordAndTellsWhetherItChanged) {
  win::ScopedScriptedModalRunner runner;
  CDemoRecordDialog dlg(CDemoRecordDialog::Sample());
  auto state = [&] { return dlg.GetDlgItemText(CDemoRecordDialog::IDC_STATO); };
  runner.Expect([&](QDialog&) {
    auto field = [&](int id) { return CZEFInput::FromItem(&dlg, id); };
    EXPECT_EQ(field(CDemoRecordDialog::IDC_DESCRIZIONE).GetEditText(), "Caffè in grani, confezione da 1 kg"_cp);
    EXPECT_EQ(field(CDemoRecordDialog::IDC_PREZZO).GetEditText(), "1.234,50");
    EXPECT_EQ(field(CDemoRecordDialog::IDC_DATA).GetEditText(), "25/12/2024");
    EXPECT_EQ(field(CDemoRecordDialog::IDC_SCORTA).GetEditText(), "1.500");
    EXPECT_EQ(state(), "Nessuna modifica");
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());

    QWidget* scorta = dlg.GetDlgItem(CDemoRecordDialog::IDC_SCORTA);
    scorta->setFocus(Qt::TabFocusReason);
    // The typed digits replace the shown 1.500; Backspace and "0" below turn 1501 into 1500 again.
    QTest::keyClicks(scorta, "1501");
    EXPECT_EQ(state(), "Record modificato");
    EXPECT_TRUE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    QTest::keyClick(scorta, Qt::Key_Backspace);
    QTest::keyClicks(scorta, "0");
    EXPECT_EQ(state(), "Nessuna modifica");  // typed back: no change
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());

    QWidget* prezzo = dlg.GetDlgItem(CDemoRecordDialog::IDC_PREZZO);
    prezzo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(prezzo, "99,9");
    // Tab makes the price lose the focus, which is the second event that triggers the comparison.
    QTest::keyClick(prezzo, Qt::Key_Tab);
    EXPECT_EQ(state(), "Record modificato");
    dlg.Item<QPushButton>(win::IDOK)->click();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), win::IDOK);
  double prezzo;
  std::memcpy(&prezzo, dlg.Edited().data() + CDemoRecordDialog::kPrezzo, sizeof prezzo);
  EXPECT_DOUBLE_EQ(prezzo, 99.9);
  // Comparing the first 55 bytes shows that the code and the description went through the controls
  // and came back unchanged.
  EXPECT_EQ(std::memcmp(dlg.Edited().data(), dlg.Loaded().data(), CDemoRecordDialog::kPrezzo), 0);
}
