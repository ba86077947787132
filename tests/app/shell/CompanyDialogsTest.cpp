// The company data and company parameters dialogs, run through their menu
// commands.
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "DatiAzienda.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ParametriAzienda.h"
#include "ShellGlobals.h"
#include "ShellTestSupport.h"
#include "ZEFInput.h"

namespace {
class CompanyDialogsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    MakeCompany("ALFA", "Alfa", "2015");
    frame_ = std::make_unique<CMainFrame>();
    frame_->m_ds = {"", "", "ALFA", Root(), "2015"};
  }
  std::string& Record() { return data_.records[Root() + "/ALFA/2015"]; }
  template <typename T>
  T Get(int offset) {
    T v;
    std::memcpy(&v, Record().data() + offset, sizeof v);
    return v;
  }
  template <typename T>
  void Put(int offset, T v) {
    std::memcpy(Record().data() + offset, &v, sizeof v);
  }
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(CompanyDialogsTest, CompanyDataSavesChangesAndReloadsTheHeader) {
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CDatiAzienda&>(d);
    EXPECT_EQ(CZEFInput::FromItem(&dlg, 1005).GetEditText(), "Alfa");
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    CZEFInput::FromItem(&dlg, 1005).SetEditText("Alfa Nuova S.p.A.", 40);
    CZEFInput::FromItem(&dlg, 1009).SetEditText("01234567897", 11);
    // The VAT number and the fiscal code show whole.
    for (auto [id, testo] : {std::pair{1009, "01234567897"}, {1011, "RSSMRA80A01H501W"}}) {
      auto* campo = qobject_cast<QLineEdit*>(dlg.GetDlgItem(id));
      EXPECT_GE(campo->width() - 8, campo->fontMetrics().horizontalAdvance(QString::fromLatin1(testo))) << id;
    }
    dlg.RileggiCampi();
    EXPECT_TRUE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame_->RunCommand(cmd::kDatiAzienda);
  EXPECT_EQ(orv::shell::FieldText(reinterpret_cast<const unsigned char*>(Record().data()) + 4, 40),
            "Alfa Nuova S.p.A.");
  EXPECT_EQ(Record().substr(124, 11), "01234567897");
  EXPECT_EQ(frame_->windowTitle().toStdString(), "OrviaBtrv - Ditta \"ALFA\" - \"Alfa Nuova S.p.A.\" - Esercizio 2015");
}

TEST_F(CompanyDialogsTest, CompanyDataEsciAsksOnlyAfterAChange) {
  const std::string before = Record();
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CDatiAzienda&>(d);
    CZEFInput name = CZEFInput::FromItem(&dlg, 1005);
    name.SetEditText("Alfax", 40);
    dlg.RileggiCampi();
    name.SetEditText("Alfa", 40);  // typed and deleted again
    dlg.RileggiCampi();
    EXPECT_FALSE(dlg.Modificato());
    dlg.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame_->RunCommand(cmd::kDatiAzienda);
  EXPECT_TRUE(box_.shown.empty());

  int esito = 0;
  runner_.Expect([&esito](QDialog& d) {
    auto& dlg = dynamic_cast<CDatiAzienda&>(d);
    CZEFInput::FromItem(&dlg, 1006).SetEditText("Via Roma 1", 40);
    dlg.RileggiCampi();
    dlg.OnCancel();
    esito = d.isVisible() ? -1 : d.result();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Answer(win::IDNO);
  frame_->RunCommand(cmd::kDatiAzienda);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Memorizzo le variazioni ?"}));
  EXPECT_EQ(esito, win::IDCANCEL) << "No cancels";
  EXPECT_EQ(Record(), before);

  // OK with nothing changed closes with OK, writing nothing.
  box_.Clear();
  runner_.Expect([&esito](QDialog& d) {
    auto& dlg = dynamic_cast<CDatiAzienda&>(d);
    EXPECT_FALSE(dlg.Modificato());
    dlg.OnOK();
    esito = d.isVisible() ? -1 : d.result();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame_->RunCommand(cmd::kDatiAzienda);
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_EQ(esito, win::IDOK);
  EXPECT_EQ(Record(), before);
}

// Another clerk saves the company record while the parameters are open:
// the parameters write only what changed in them, onto the record as
// stored; an option changed by both refuses the save.
TEST_F(CompanyDialogsTest, ParametersWriteOnlyTheirChangesOntoTheStoredRecord) {
  Put<uint32_t>(256, 0x01);
  Put<int16_t>(163, 2);
  runner_.Expect([this](QDialog& d) {
    auto& dlg = dynamic_cast<CParametriAzienda&>(d);
    dlg.Decimali(2)->setText("4");
    orv::shell::SetFieldText(reinterpret_cast<unsigned char*>(Record().data()) + 4, 40, "Caff\xE8 Citt\xE0");
    Put<uint32_t>(256, 0x01 | 0x10);  // another option of the word
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame_->RunCommand(cmd::kParametriAzienda);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Get<int16_t>(163), 4);
  EXPECT_EQ(Get<uint32_t>(256), 0x01u | 0x10u);
  EXPECT_EQ(orv::shell::FieldText(reinterpret_cast<const unsigned char*>(Record().data()) + 4, 40),
            "Caff\xE8 Citt\xE0");

  runner_.Expect([this](QDialog& d) {
    auto& dlg = dynamic_cast<CParametriAzienda&>(d);
    dlg.Decimali(2)->setText("3");
    Put<int16_t>(163, 5);
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame_->RunCommand(cmd::kParametriAzienda);
  EXPECT_EQ(Get<int16_t>(163), 5);
}

TEST_F(CompanyDialogsTest, ParametersKeepADecimalsValueTypedJustBeforeEnter) {
  Put<uint32_t>(256, 0x08 | 0x01);  // 0x08 has no check box
  Put<double>(155, 0.0);
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CParametriAzienda&>(d);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1000));
    EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&dlg, 1087).GetEditValue(), 0.01);
    dlg.Decimali(2)->setText("9");  // "Decimali nei Prezzi (Vendite)", no focus change
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame_->RunCommand(cmd::kParametriAzienda);
  EXPECT_EQ(Get<int16_t>(163), 5);
  EXPECT_EQ(Get<uint32_t>(256), 0x01u);
  EXPECT_DOUBLE_EQ(Get<double>(155), 0.01);
  EXPECT_EQ(gFmtPrezziVen, "Real 5");
  EXPECT_EQ(gDecimaliPrezziVen, 5);
}

TEST_F(CompanyDialogsTest, ParametersEsciDiscardsWithoutAQuestion) {
  Put<double>(155, 0.01);
  const std::string before = Record();
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CParametriAzienda&>(d);
    dlg.CheckDlgButton(1013, true);
    dlg.RileggiCampi();
    EXPECT_TRUE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    dlg.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame_->RunCommand(cmd::kParametriAzienda);
  EXPECT_EQ(Record(), before);
}

}  // namespace
