// The creation of the next fiscal year on a real data root: the new year
// folder with every data file, the movements (and on request the
// documents) emptied, the totals reset on the new year only; a failing
// copy leaves nothing behind; the folders come from the data source in
// force, whatever stale globals say.
#include <QCheckBox>
#include <QPushButton>
#include <filesystem>
#include <set>

#include "ContabilitaFixture.h"
#include "CreaNuovoEsercizio.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ModalRunner.h"
#include "TotaliPDCDlg.h"

using namespace contabilita_test;
namespace fs = std::filesystem;

namespace {

class NuovoEsercizioTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    tag_MovCon t = Modello(MCO_ORDINARIO, Data(10, 1, 2024));
    tag_MCon p;
    p.SetContoDare(kCassa);
    p.SetContoAvere(kRicavi22);
    p.SetImportoDare(1234.56);
    p.SetImportoAvere(1234.56);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p, tag_MCon()}, righe);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, REG_NESSUNO, RIF_NUOVO, 0, 0), 1);
    tag_FDV f;
    f.SetData(Data(10, 1, 2024));
    f.SetNumero(1);
    f.SetCliente(kCliente);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
    ChiudiTuttiIFile();
    frame_ = std::make_unique<CMainFrame>();
    frame_->m_ds = {"", "", "ALFA", Root(), "2024"};
  }
  void TearDown() override {
    frame_.reset();
    EXPECT_EQ(runner_.unexpected, 0);
    EXPECT_EQ(runner_.Pending(), 0u);
    ContabilitaFixture::TearDown();
  }
  std::string Anno(const std::string& azienda, const char* anno) const {
    return (fs::path(Root()) / azienda / anno).string();
  }
  static std::set<std::string> Nomi(const std::string& cartella) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(cartella))
      if (!e.is_directory()) out.insert(e.path().filename().string());
    return out;
  }
  // Runs the menu command; the totals reset, when it opens, is started.
  void Crea(bool documenti, bool resetAtteso = true) {
    runner_.Expect([&](QDialog& d) {
      auto& dlg = static_cast<CCreaNuovoEsercizio&>(d);
      EXPECT_EQ(dlg.GetDlgItemText(1033), "2025");
      dlg.CheckDlgButton(2021, documenti);
      dlg.OnCommand(win::IDOK);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    if (resetAtteso) {
      runner_.Expect([&](QDialog& d) {
        auto& dlg = static_cast<CAzzeraTotaliPDC&>(d);
        EXPECT_EQ(gEsercizio, 2025);
        EXPECT_EQ(std::string(gPB[PB_PDC].FileName), Anno("ALFA", "2025") + "/Ana_PDC.Btr");
        box_.Answer(win::IDOK);
        dlg.Procedi()->click();
        return win::IDCANCEL;
      });
    }
    ASSERT_TRUE(frame_->RunCommand(cmd::kCreaNuovoEsercizio));
  }
  long Conta(int pb) { return gBtFile.GetRecordCount(&gPB[pb], 0); }

  win::ScopedScriptedModalRunner runner_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(NuovoEsercizioTest, NextYearGetsEveryFileEmptyMovementsAndClearedTotals) {
  // Data files may carry any case; sub-folders are not copied.
  fs::rename(Anno("ALFA", "2024") + "/Mov_Con.Btr", Anno("ALFA", "2024") + "/MOV_CON.BTR");
  fs::create_directory(Anno("ALFA", "2024") + "/vecchi.btr");
  std::set<std::string> attesi = Nomi(Anno("ALFA", "2024"));
  attesi.erase("MOV_CON.BTR");
  attesi.insert("Mov_Con.Btr");

  Crea(false);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  EXPECT_EQ(Nomi(Anno("ALFA", "2025")), attesi);
  EXPECT_EQ(frame_->m_ds.m_szEsercizio, "2024");
  EXPECT_EQ(gEsercizio, 2024);

  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Conta(PB_MCO), 0);
  EXPECT_EQ(Conta(PB_FDV), 1);  // documents carried over
  EXPECT_EQ(Dare(kCassa, 1), 0.0);
  EXPECT_EQ(Avere(kMastroRicavi, 1), 0.0);
  EXPECT_DATA_SOUND();
  ChiudiTuttiIFile();
  // The current year keeps its movements and totals.
  fs::rename(Anno("ALFA", "2024") + "/MOV_CON.BTR", Anno("ALFA", "2024") + "/Mov_Con.Btr");
  ASSERT_EQ(ApriTuttiIFile(Source("2024"), 1), 1);
  EXPECT_EQ(Conta(PB_MCO), 2);
  EXPECT_EQ(Dare(kCassa, 1), 1234.56);
}

TEST_F(NuovoEsercizioTest, DocumentsEmptiedOnRequest) {
  Crea(true);
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1);
  EXPECT_EQ(Conta(PB_FDV), 0);
  EXPECT_EQ(Conta(PB_MCO), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(NuovoEsercizioTest, FailingCopyLeavesNothingBehind) {
  fs::create_symlink(Anno("ALFA", "2024") + "/manca", Anno("ALFA", "2024") + "/Rotto.Btr");
  const FileSnapshot prima = FileSnapshot::Of(Root());
  Crea(false, false);
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_FALSE(fs::exists(Anno("ALFA", "2025")));
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

TEST_F(NuovoEsercizioTest, ExistingYearIsWarnedAndNeverTouched) {
  fs::create_directory(Anno("ALFA", "2025"));
  std::ofstream(Anno("ALFA", "2025") + "/Orv_Tab.Btr") << "mio";
  const FileSnapshot prima = FileSnapshot::Of(Root());
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  Crea(false, false);
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts()[0], "L'esercizio esiste già.");
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

TEST_F(NuovoEsercizioTest, FoldersComeFromTheDataSourceNotFromStaleGlobals) {
  ASSERT_EQ(CreaAziendaEsercizio(Root(), "BETA", "2030"), 1);
  // A refused change of source to BETA left the globals naming it.
  gDirAzienda = (fs::path(Root()) / "BETA").string();
  gDirEsercizio = Anno("BETA", "2030");
  gCodiceAzienda = "BETA";
  gEsercizio = 2030;
  const FileSnapshot beta = FileSnapshot::Of((fs::path(Root()) / "BETA").string());
  Crea(false);
  EXPECT_TRUE(fs::exists(Anno("ALFA", "2025") + "/Ana_PDC.Btr"));
  EXPECT_FALSE(fs::exists(Anno("BETA", "2031")));
  EXPECT_EQ(beta.Diff(FileSnapshot::Of((fs::path(Root()) / "BETA").string())), "");
  EXPECT_EQ(gCodiceAzienda, "BETA");  // left as found
}

}  // namespace
