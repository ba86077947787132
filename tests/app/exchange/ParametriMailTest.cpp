// The mail-settings dialogs: nothing asked or saved when nothing changed,
// the save prompt of "&Esci", the password kept out of the record, the port
// range, a printer no longer installed, and the two records apart.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "Choosers.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "ModalRunner.h"
#include "ParametriMail.h"
#include "PrinterSystem.h"
#include "SmtpSecret.h"
#include "ZEFInput.h"

namespace {

// Runs the mail-settings dialogs modally with a script in the user's place, then reads the stored
// records back to see what was saved. Esegui queues the script, opens the dialog and returns its
// result; the script fills in the fields and closes the window itself. The fixture sends passwords
// to a folder under dir_ and lists two fake printers, so no result depends on the machine. Answers
// to message boxes are queued in box_ before the dialog that asks, and its texts are cleared
// between checks because they accumulate.
class ParametriMailTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    SetSecretStoreFolder(dir_.path().toStdString() + "/segreti");
    printers_.printers = {{"PDF Ufficio"}, {"Laser Città"}};
    win::SetPrinterSystem(&printers_);
  }
  void TearDown() override {
    // printers_ is a member of the fixture, so the global pointer to it must be withdrawn before
    // the fixture is destroyed.
    win::SetPrinterSystem(nullptr);
    DataFixture::TearDown();
  }
  template <typename Dlg>
  int Esegui(std::function<void(Dlg&)> script) {
    // Queued before DoModal, which does not return until the dialog closes. The reference cast
    // throws if a dialog of another type opens.
    runner_.Expect([script](QDialog& d) {
      script(dynamic_cast<Dlg&>(d));
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    Dlg dlg;
    return dlg.DoModal();
  }
  static CZEFInput Campo(CParametriMail& d, int id) { return CZEFInput::FromItem(&d, id); }
  // Must stay declared before printers_, whose initializer reads this folder's path: members are
  // built in declaration order.
  QTemporaryDir spool_;
  win::FakePrinterSystem printers_{spool_.path().toStdString()};
  win::ScopedScriptedModalRunner runner_;
};

TEST_F(ParametriMailTest, UntouchedDialogAsksNothingAndEsciSavesTheChangedSecurity) {
  EXPECT_EQ(Esegui<CParametriMailFat>([](CParametriMailFat& d) {
              EXPECT_EQ(d.windowTitle(), "Parametri Mail Fatture");
              EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());
              d.OnCancel();
            }),
            win::IDCANCEL);
  EXPECT_TRUE(box_.Texts().empty());
  // OK with nothing changed closes.
  EXPECT_EQ(Esegui<CParametriMailFat>([](CParametriMailFat& d) { d.OnOK(); }), win::IDOK);
  EXPECT_TRUE(box_.Texts().empty());
  // No at the question closes without saving.
  box_.Answer(win::IDNO);
  EXPECT_EQ(Esegui<CParametriMailBdv>([](CParametriMailBdv& d) {
              Campo(d, CParametriMail::kPorta).SetEditValueLong(2525);
              d.OnCancel();
            }),
            win::IDCANCEL);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  tag_TabSMTP nonSalvato;
  ASSERT_TRUE(gCommonRecord.GetRecordSMTPBdv(&nonSalvato));
  // The port stored beforehand is not assumed, only that the refused 2525 did not reach the
  // record.
  EXPECT_NE(nonSalvato.Porta(), 2525);
  box_.Clear();

  box_.Answer(win::IDYES);
  Esegui<CParametriMailBdv>([](CParametriMailBdv& d) {
    EXPECT_EQ(d.windowTitle(), "Parametri Mail Bolle");
    Campo(d, CParametriMail::kPorta).SetEditValueLong(465);
    // The combo's index is itself the stored value: index 2 comes back as Sicurezza 2.
    d.Item<QComboBox>(CParametriMail::kSicurezza)->setCurrentIndex(2);
    d.OnCancel();
  });
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  tag_TabSMTP bolle, fatture;
  ASSERT_TRUE(gCommonRecord.GetRecordSMTPBdv(&bolle));
  EXPECT_EQ(bolle.Sicurezza(), 2);
  EXPECT_EQ(bolle.Porta(), 465);
  ASSERT_TRUE(gCommonRecord.GetRecordSMTPFat(&fatture));
  EXPECT_EQ(fatture.Sicurezza(), 0);  // the invoice settings stay apart
  box_.Clear();
}

TEST_F(ParametriMailTest, PasswordGoesToTheStoreAndPortsOutsideTheRangeAreRefused) {
  Esegui<CParametriMailFat>([](CParametriMailFat& d) {
    Campo(d, CParametriMail::kServer).SetEditText("smtp.città.it"_cp, 255);
    d.Item<QLineEdit>(CParametriMail::kPassword)->setText(QString::fromUtf8("segreta è"));
    // Checked at full width: cut to 16 bits, 70000 would become 4464 and pass as a valid port. The
    // refusal leaves the dialog open, so the same window can then save 587.
    Campo(d, CParametriMail::kPorta).SetEditValueLong(70000);
    d.OnOK();
    EXPECT_TRUE(d.isVisible());
    Campo(d, CParametriMail::kPorta).SetEditValueLong(587);
    d.OnOK();
  });
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"La porta deve essere compresa fra 1 e 65535."});
  tag_TabSMTP r;
  ASSERT_TRUE(gCommonRecord.GetRecordSMTPFat(&r));
  EXPECT_TRUE(r.Password().empty());
  EXPECT_EQ(r.Server(), "smtp.città.it"_cp);
  // The secret is kept under the key SMFT in cp1252, while the dialog's field holds Unicode text.
  EXPECT_EQ(SmtpPassword("SMFT"), win::Utf8ToCp1252("segreta è"));
  EXPECT_EQ(r.Porta(), 587);
  // Shown again, and unchanged when nothing is touched.
  Esegui<CParametriMailFat>([](CParametriMailFat& d) {
    EXPECT_EQ(d.Item<QLineEdit>(CParametriMail::kPassword)->text(), QString::fromUtf8("segreta è"));
    d.LeggiCampi();
    EXPECT_FALSE(d.Modificato());
    d.OnCancel();
  });
  box_.Clear();
}

// A folder chosen with "..." is stored in cp1252, as both mails read it.
TEST_F(ParametriMailTest, AnAccentedPdfFolderIsStoredInCp1252) {
  // The ò takes two bytes in UTF-8 and one in cp1252, so a path stored without conversion would
  // fail the comparison below.
  const std::string cartella = dir_.path().toStdString() + "/Fatture Però";
  win::ScopedScriptedFolderChooser cartelle;
  cartelle.Answer(cartella);
  Esegui<CParametriMailBdv>([](CParametriMailBdv& d) {
    // A port within 1 to 65535, so that the range check cannot hold back the save.
    Campo(d, CParametriMail::kPorta).SetEditValueLong(25);
    d.OnScegliCartellaPdf();
    d.OnOK();
  });
  EXPECT_EQ(cartelle.asked.size(), 1u);
  EXPECT_EQ(cartelle.asked[0].title, "Path PDF Bolle");
  EXPECT_EQ(cartelle.asked[0].startFolder, win::ChooserFolder());  // nothing typed
  tag_TabSMTP r;
  ASSERT_TRUE(gCommonRecord.GetRecordSMTPBdv(&r));
  EXPECT_EQ(r.CartellaPDF(), win::Utf8ToCp1252(cartella));
  EXPECT_EQ(win::PathFromCp1252(r.CartellaPDF()).Bytes(), cartella);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

TEST_F(ParametriMailTest, APrinterNoLongerInstalledKeepsItsName) {
  tag_TabSMTP r;
  ASSERT_TRUE(gCommonRecord.GetRecordSMTPFat(&r));
  r.SetStampantePDF("Vecchia PDF");
  r.SetPorta(25);
  ASSERT_TRUE(gCommonRecord.PutRecordSMTPFat(&r));
  Esegui<CParametriMailFat>([](CParametriMailFat& d) {
    auto* s = d.Item<QComboBox>(CParametriMail::kStampante);
    // Still the two installed printers: the old name is shown as the current text without becoming
    // a third item. Falling back to an installed printer would count as a change and bring up the
    // save question.
    EXPECT_EQ(s->count(), 2);
    EXPECT_EQ(s->currentText(), "Vecchia PDF");
    d.LeggiCampi();
    EXPECT_FALSE(d.Modificato());
    d.OnCancel();
  });
  EXPECT_TRUE(box_.Texts().empty());
}

}  // namespace
