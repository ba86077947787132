// The invoicing-parameters dialog on a fresh data root: what a new year
// shows, what it cannot show as stored counting as no change, the
// comparison that enables OK, the prompt of "Esci", a save that writes the
// record and the counters, and one that fails.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "ModalRunner.h"
#include "NumeriDocumenti.h"
#include "ParametriFatturazione.h"
#include "TastiCerca.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"

namespace {

using Dlg = CParametriFatturazione;

class ParametriFatturazioneDlgTest : public DataFixture {
 protected:
  int Esegui(std::function<void(Dlg&)> script) {
    runner_.Expect([script](QDialog& d) {
      script(dynamic_cast<Dlg&>(d));
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    Dlg dlg;
    return dlg.DoModal();
  }
  static CZEFInput Campo(Dlg& d, int id) { return CZEFInput::FromItem(&d, id); }
  win::ScopedScriptedModalRunner runner_;
};

// A new year's record has its copies at 0: shown as 1, and no change.
TEST_F(ParametriFatturazioneDlgTest, NewYearShowsZerosAndEsciAsksNothing) {
  const int result = Esegui([](Dlg& d) {
    for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
      EXPECT_EQ(Campo(d, Dlg::kNumero + c).GetEditValue(), 0) << c;
      EXPECT_EQ(Campo(d, Dlg::kData + c).GetEditDate(), 0) << c;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Item<QSpinBox>(Dlg::kCopie + i)->value(), 1);
    EXPECT_EQ(d.Item<QComboBox>(Dlg::kRaggruppamento)->currentText(), "0 - Normale (senza raggruppamento)");
    // The option's text is the label bound to its box.
    std::string testo;
    for (const QLabel* l : d.findChildren<QLabel*>())
      if (l->buddy() == d.Item<QCheckBox>(Dlg::kOpzione + 3)) testo = l->text().toStdString();
    EXPECT_EQ(testo, "Descrizione \"Fattura\" anche con importo negativo");
    d.OnModifica();
    EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());
    d.OnCancel();
  });
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(result, win::IDCANCEL);
  tag_TabF1 f;
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(f.CopieFatture(), 0);

  // A change, OK, No: closes as cancelled, nothing written.
  box_.Answer(win::IDNO);
  EXPECT_EQ(Esegui([](Dlg& d) {
              d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(2);
              d.OnOK();
            }),
            win::IDCANCEL);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(f.CopieFatture(), 0);
}

// What the dialog cannot show as stored (copies 0, a causal or an account
// no longer there, a grouping out of range) is no change on its own; the
// next save writes it as shown.
TEST_F(ParametriFatturazioneDlgTest, WhatIsShownIsNoChangeUntilSomethingIsSaved) {
  tag_TabF1 f;
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  f.SetCausaleResoCliente("SPARITA");
  f.SetContoVendite(987654);
  f.SetRaggruppamento(7);
  f.SetChar(187, 3);
  ASSERT_TRUE(gCommonRecord.SetParametriFatturazione(&f));
  const tag_TabF1 stored = f;

  Esegui([](Dlg& d) {
    EXPECT_EQ(Campo(d, Dlg::kCausale + 7).GetEditText(), "");
    EXPECT_EQ(Campo(d, Dlg::kContoVendite).GetEditValue(), 0);
    EXPECT_EQ(d.Item<QSpinBox>(Dlg::kCopie + 1)->value(), 3);
    d.OnModifica();
    EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());
    d.OnOK();  // nothing to save: stays open
    EXPECT_TRUE(d.isVisible());
    d.OnCancel();
  });
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(std::memcmp(f.bytes, stored.bytes, tag_TabF1::kSize), 0);

  box_.Answer(win::IDYES);
  const int result = Esegui([](Dlg& d) {
    d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(2);
    EXPECT_TRUE(d.GetDlgItem(win::IDOK)->isEnabled());
    d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(1);
    EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled()) << "back to what was shown";
    d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(2);
    d.OnCancel();
  });
  EXPECT_EQ(result, win::IDOK);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(f.CopieFatture(), 2);
  EXPECT_EQ(f.CopieBolle(), 1);
  EXPECT_EQ(f.CopieFattureAcc(), 3);
  EXPECT_EQ(f.CausaleResoCliente(), "");
  EXPECT_EQ(f.ContoVendite(), 0);
  EXPECT_EQ(f.Raggruppamento(), 0);
  box_.Clear();
}

TEST_F(ParametriFatturazioneDlgTest, ChangingBackDisablesOkAndSavingWritesRecordAndCounters) {
  tag_CMA causale;
  causale.SetCodice("SCAVEN");
  causale.SetDescrizione(win::Utf8ToCp1252("Scarico per vendita più resi"));
  ASSERT_TRUE(gCommonRecord.PutRecordCausaleMagazzino(&causale));
  tag_TabF1 f;
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  f.SetCausaleScaricoVendita("SCAVEN");
  f.SetCausaleResoCliente("SPARITA");  // no longer exists: shown and saved blank
  for (int i = 0; i < 4; ++i) f.SetChar(186 + i, 2);
  f.SetRaggruppamento(4);
  f.SetChar(192, 1);
  f.SetChar(900, 'z');
  ASSERT_TRUE(gCommonRecord.SetParametriFatturazione(&f));

  box_.Answer(win::IDYES);
  const double data = gUtil.SecondsFromYMD(2024, 5, 20);
  const int result = Esegui([&](Dlg& d) {
    EXPECT_EQ(Campo(d, Dlg::kCausale + 3).GetEditText(), "SCAVEN");
    EXPECT_EQ(d.GetDlgItemText(Dlg::kDesCausale + 3), "Scarico per vendita più resi"_cp);
    EXPECT_EQ(Campo(d, Dlg::kCausale + 7).GetEditText(), "");
    EXPECT_EQ(d.Item<QComboBox>(Dlg::kRaggruppamento)->currentIndex(), 4);
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::kOpzione + 4));
    EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::kComponentiBolle));  // byte 0: rows printed
    EXPECT_EQ(d.Item<QSpinBox>(Dlg::kCopie + 2)->value(), 2);

    // The vanished causal, shown empty, is no change; typed, it is one.
    d.OnModifica();
    EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());
    Campo(d, Dlg::kCausale + 7).SetEditText("SPARITA", 12);
    d.OnModifica();
    EXPECT_TRUE(d.GetDlgItem(win::IDOK)->isEnabled());
    Campo(d, Dlg::kCausale + 7).SetEditText("", 12);
    d.OnModifica();
    EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());

    Campo(d, Dlg::kData + CNT_BOLLE_VENDITA).SetEditDate(data);
    d.OnModifica();
    EXPECT_TRUE(d.GetDlgItem(win::IDOK)->isEnabled());
    Campo(d, Dlg::kData + CNT_BOLLE_VENDITA).SetEditDate(0);
    d.OnModifica();
    EXPECT_FALSE(d.GetDlgItem(win::IDOK)->isEnabled());

    Campo(d, Dlg::kNumero + CNT_SERIE_NC).SetEditValueLong(41);
    Campo(d, Dlg::kData + CNT_BOLLE_VENDITA).SetEditDate(data);
    d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(3);
    d.Item<QCheckBox>(Dlg::kOpzione)->click();
    d.Item<QCheckBox>(Dlg::kComponentiBolle)->click();
    d.OnOK();
  });
  EXPECT_EQ(result, win::IDOK);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  int32_t prossimo = 0;
  ASSERT_TRUE(CCommonFDV().GetNextNumFDV(&prossimo, "NC"));
  EXPECT_EQ(prossimo, 42);
  EXPECT_EQ(CCommonBDV().GetDataBDV(), data);
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(f.CopieFatture(), 3);
  EXPECT_EQ(f.BollePrestampate(), 1);
  EXPECT_EQ(f.CausaleScaricoVendita(), "SCAVEN");
  EXPECT_EQ(f.GetChar(900), 'z');
  EXPECT_EQ(f.RigheComponentiBolle(), 'N');
  EXPECT_EQ(std::memcmp(gParametriFatturazione.bytes, f.bytes, tag_TabF1::kSize), 0);
  box_.Clear();
}

// Another clerk saves other options while the window is open: the window's
// save writes only what the clerk changed in it, onto the record as stored,
// so both stay; the same option changed by both refuses the window's save
// and keeps the other clerk's value.
TEST_F(ParametriFatturazioneDlgTest, AnotherClerksOptionsSavedMeanwhileStay) {
  auto altroImpiegato = [](const std::function<void(tag_TabF1&)>& cambia) {
    tag_TabF1 f;
    ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
    cambia(f);
    ASSERT_TRUE(gCommonRecord.SetParametriFatturazione(&f));
  };
  box_.Answer(win::IDYES);
  EXPECT_EQ(Esegui([&](Dlg& d) {
              d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(3);
              d.Item<QCheckBox>(Dlg::kOpzione)->click();
              altroImpiegato([](tag_TabF1& f) {
                f.SetEmailAppunti(1);
                f.SetCausaleResoCliente(win::Utf8ToCp1252("RESO Città"));
              });
              d.OnOK();
            }),
            win::IDOK);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  tag_TabF1 f;
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(f.CopieFatture(), 3);
  EXPECT_EQ(f.BollePrestampate(), 1);
  EXPECT_EQ(f.EmailAppunti(), 1);
  EXPECT_EQ(f.CausaleResoCliente(), win::Utf8ToCp1252("RESO Città"));
  EXPECT_EQ(std::memcmp(gParametriFatturazione.bytes, f.bytes, tag_TabF1::kSize), 0);
  box_.Clear();

  // The same option: refused, the window stays open with what was typed.
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  box_.Answer(win::IDNO);
  EXPECT_EQ(Esegui([&](Dlg& d) {
              d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(4);
              altroImpiegato([](tag_TabF1& f) { f.SetCopieFatture(6); });
              d.OnOK();
              EXPECT_TRUE(d.isVisible());
              EXPECT_EQ(d.Item<QSpinBox>(Dlg::kCopie + 3)->value(), 4);
              d.OnCancel();
            }),
            win::IDCANCEL);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>({"Memorizzo le variazioni ?", win::Cp1252ToUtf8(kMsgTabellaCambiata),
                                                    "Memorizzo le variazioni ?"}));
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(f.CopieFatture(), 6);
  box_.Clear();
}

// Tab goes from causal to causal past the look-up buttons; F1 in a causal
// opens the causals.
TEST_F(ParametriFatturazioneDlgTest, LookUpButtonsTakeNoTabAndOpenOnF1) {
  Esegui([](Dlg& d) {
    CercaSenzaTab(&d);
    TabDaCampo(&d, Dlg::kCausale, Dlg::kCausale + 1);
    F1ApreLista(&d, Dlg::kCausale + 1, "CCausaliDiMagazzino");
    d.OnCancel();
  });
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

// A save whose write fails keeps the dialog open with what was typed and
// changes nothing.
TEST_F(ParametriFatturazioneDlgTest, ASaveThatFailsKeepsTheDialogOpen) {
  box_.Answer(win::IDYES);
  const int result = Esegui([&](Dlg& d) {
    d.Item<QSpinBox>(Dlg::kCopie + 3)->setValue(4);
    btr::FailWriteAt(1, B_IO_ERROR);
    d.OnOK();
    btr::CountWrites();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Item<QSpinBox>(Dlg::kCopie + 3)->value(), 4);
    box_.Answer(win::IDNO);
    d.OnCancel();
  });
  EXPECT_EQ(result, win::IDCANCEL);
  tag_TabF1 f;
  ASSERT_TRUE(gCommonRecord.GetParametriFatturazione(&f));
  EXPECT_EQ(f.CopieFatture(), 0);
  box_.Clear();
}

}  // namespace
