// The VAT credits dialog on real files: a new year shows twelve zeros and
// gets its record, OK follows the difference from the record read, saving
// asks first and rewrites only a record nobody changed meanwhile; a
// negative credit, a refused save and a failed write keep the dialog open
// and the files as they were; an unreadable record is never saved.
#include <gtest/gtest.h>

#include <functional>

#include "BtrTesting.h"
#include "ContabilitaFixture.h"
#include "CreditiIVA.h"
#include "ModalRunner.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

const std::string kMemorizzo = "Memorizzo le variazioni ?";

class CreditiIVATest : public ContabilitaFixture {
 protected:
  int Esegui(const std::function<void(CCreditiIVA&)>& script) {
    win::ScopedScriptedModalRunner runner;
    runner.Expect([script](QDialog& d) {
      script(dynamic_cast<CCreditiIVA&>(d));
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    CCreditiIVA dlg;
    return dlg.DoModal();
  }
  static CZEFInput Mese(CCreditiIVA& d, int m) { return CZEFInput::FromItem(&d, CCreditiIVA::kCrediti[m - 1]); }
  static void Scrivi(CCreditiIVA& d, int m, double v) {
    Mese(d, m).SetEditValue(v);
    d.AggiornaStato();
  }
  static bool OkAbilitato(CCreditiIVA& d) { return d.GetDlgItem(win::IDOK)->isEnabled(); }
  // Whether the year has its record, read without creating it.
  static bool RecordPresente() {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, tag_TabCIVA::kCodice, 4);
    tag_TabCIVA r;
    uint32_t len = tag_TabCIVA::kSize;
    return gBtFile.GetEqualTabRec(&gPB[PB_TAB], &r, &len, key, 0, nullptr, BtSilenzio::Tace) == 0;
  }
  tag_TabCIVA Crediti() {
    tag_TabCIVA c;
    EXPECT_EQ(cc.GetRecordCreditiIVA(&c), 1);
    return c;
  }
};

TEST_F(CreditiIVATest, NewYearGetsItsRecordAndSavingAsksFirst) {
  // The record cannot be created: nothing can be typed or saved.
  btr::FailWriteAt(1, B_IO_ERROR);
  int result = Esegui([](CCreditiIVA& d) {
    btr::CountWrites();
    EXPECT_TRUE(d.SolaLettura());
    EXPECT_TRUE(Mese(d, 1).Control()->NoEdit());
    EXPECT_FALSE(OkAbilitato(d));
    d.OnCancel();
  });
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_EQ(box_.shown.size(), 1u) << PrintToString(box_.Texts());  // the record layer's error only
  EXPECT_FALSE(RecordPresente());
  box_.Clear();

  result = Esegui([this](CCreditiIVA& d) {
    EXPECT_TRUE(RecordPresente());
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(Mese(d, m).GetEditValue(), 0) << m;
    EXPECT_FALSE(OkAbilitato(d));
    Scrivi(d, 3, 150.25);
    EXPECT_TRUE(OkAbilitato(d));
    Scrivi(d, 3, 0);  // typed back: no change
    EXPECT_FALSE(OkAbilitato(d));
    d.OnOK();  // nothing to save: stays open, asks nothing
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(box_.shown.empty());

    Scrivi(d, 2, 1234.56);
    Scrivi(d, 12, 0.01);
    box_.Answer(win::IDCANCEL);
    d.OnCancel();  // Esci with changes asks; Cancel goes back
    EXPECT_TRUE(d.isVisible());
    box_.Answer(win::IDYES);
    d.OnOK();
  });
  EXPECT_EQ(result, win::IDOK);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{kMemorizzo, kMemorizzo}));
  const tag_TabCIVA c = Crediti();
  EXPECT_EQ(c.CodiceTabella(), "CIVA");
  EXPECT_DOUBLE_EQ(c.Credito(1), 1234.56);
  EXPECT_DOUBLE_EQ(c.Credito(11), 0.01);
  EXPECT_DOUBLE_EQ(c.Credito(2), 0);
  box_.Clear();

  // Esci and No: nothing written.
  result = Esegui([](CCreditiIVA& d) {
    EXPECT_EQ(Mese(d, 2).GetEditValue(), 1234.56);
    Scrivi(d, 2, 99);
    d.OnCancel();  // the script's default answer is No
  });
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_DOUBLE_EQ(Crediti().Credito(1), 1234.56);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

// Another workstation stores the record while the dialog is open (a
// closing carries a credit): the dialog's save writes only the months
// changed in it, so that credit stays; the same month changed there too
// refuses the save and keeps the other credit.
TEST_F(CreditiIVATest, ASaveOverARecordChangedMeanwhileKeepsTheOtherCredit) {
  Crediti();
  box_.Answer(win::IDYES);
  EXPECT_EQ(Esegui([this](CCreditiIVA& d) {
              tag_TabCIVA altro = Crediti();
              altro.SetCredito(10, 884.56);
              ASSERT_EQ(cc.PutRecordCreditiIVA(&altro), 1);
              Scrivi(d, 4, 100);
              d.OnOK();
            }),
            win::IDOK);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kMemorizzo});
  tag_TabCIVA c = Crediti();
  EXPECT_DOUBLE_EQ(c.Credito(10), 884.56);
  EXPECT_DOUBLE_EQ(c.Credito(3), 100);
  box_.Clear();

  const int result = Esegui([this](CCreditiIVA& d) {
    tag_TabCIVA altro = Crediti();
    altro.SetCredito(3, 250);
    ASSERT_EQ(cc.PutRecordCreditiIVA(&altro), 1);
    Scrivi(d, 4, 120);
    box_.Answer(win::IDYES);
    d.OnOK();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Mese(d, 4).GetEditValue(), 120);
    d.OnCancel();  // No
  });
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{kMemorizzo,
                                                    "I dati sono stati modificati da un'altra postazione dopo la "
                                                    "loro lettura.\nLe variazioni non sono state memorizzate: uscire "
                                                    "e rientrare per vedere i dati attuali.",
                                                    kMemorizzo}));
  c = Crediti();
  EXPECT_DOUBLE_EQ(c.Credito(10), 884.56);
  EXPECT_DOUBLE_EQ(c.Credito(3), 250);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(CreditiIVATest, NegativeCreditAndFailedWritesKeepTheDialogOpenAndTheFiles) {
  tag_TabCIVA c = Crediti();
  c.SetCredito(0, 10);
  ASSERT_EQ(cc.PutRecordCreditiIVA(&c), 1);
  const FileSnapshot prima = Fotografia();

  int result = Esegui([this](CCreditiIVA& d) {
    Scrivi(d, 4, -10);
    box_.Answer(win::IDYES);
    d.OnOK();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{kMemorizzo, "Il credito IVA di Aprile non può essere negativo."}));
    box_.Clear();
    Scrivi(d, 4, 10);
    btr::CountWrites();
    box_.Answer(win::IDYES);
    d.OnOK();
  });
  ASSERT_EQ(result, win::IDOK);
  const int scritture = btr::WritesCounted();
  ASSERT_GE(scritture, 1);
  for (int n = 1; n <= scritture; ++n) {
    Ripristina(prima);
    box_.Clear();
    result = Esegui([&](CCreditiIVA& d) {
      Scrivi(d, 4, 10);
      btr::FailWriteAt(n, B_IO_ERROR);
      box_.Answer(win::IDYES);
      d.OnOK();
      btr::CountWrites();
      EXPECT_TRUE(d.isVisible()) << n;
      EXPECT_EQ(box_.shown.size(), 2u) << PrintToString(box_.Texts());  // the question, the write's error
      EXPECT_EQ(Mese(d, 4).GetEditValue(), 10);
      d.OnCancel();  // No
    });
    EXPECT_EQ(result, win::IDCANCEL);
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "scrittura " << n;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  box_.Clear();
  EXPECT_DATA_SOUND();
}

}  // namespace
