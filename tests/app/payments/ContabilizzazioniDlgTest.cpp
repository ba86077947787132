// The dialogs of the payment posting and of the check of posted payments:
// the proposed range, the run with its closing message, the check's list,
// its repair and its spreadsheet read back by LibreOffice.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "AggiornaPagamentiInContabilita.h"
#include "ContabilizzazioniFixture.h"
#include "ControlloPagamentiContabilizzati.h"
#include "EsitoIgnoto.h"
#include "LibreOffice.h"
#include "ReportList.h"
#include "ZEFInput.h"

namespace {

using namespace contabilizza_test;

class ContabilizzazioniDlgTest : public PagamentiContabiliTest {
 protected:
  // The six cells of a row as one vector, so that a test compares the whole row and a failure
  // shows all of it.
  static std::vector<std::string> Riga(CReportList* l, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < 6; ++c) out.push_back(l->GetItemText(r, c));
    return out;
  }
};

TEST_F(ContabilizzazioniDlgTest, PostsThePaymentsOfTheRangeWithTheirOwnDates) {
  MeseConPagamenti();
  CAggiornaPagamentiInContabilita d;
  d.show();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Aggiornamento pagamenti in contabilità"));
  // The proposed start is the date of pOrdinario, the earliest of the fixture's payments; the test
  // sets only the end date.
  EXPECT_EQ(CZEFInput::FromItem(&d, CAggiornaPagamentiInContabilita::kDaData).GetEditDate(), Data(4, 4, 2024));
  CZEFInput::FromItem(&d, CAggiornaPagamentiInContabilita::kAData).SetEditDate(Data(30, 4, 2024));
  d.CheckDlgButton(CAggiornaPagamentiInContabilita::kUsaDataPagamento, true);
  ASSERT_TRUE(d.Procedi()->isEnabled());
  // The answers are queued before the command, which opens both boxes before it returns: first the
  // confirmation, then the closing message.
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  d.OnCommand(CAggiornaPagamentiInContabilita::kProcedi);
  ASSERT_EQ(box_.Texts().size(), 2u);
  // The 66 characters are 25 for the first line with its newline and 41 up to "insol"; the rest of
  // the message is left free. All five payments of the fixture fall in the range, but three are
  // counted.
  EXPECT_EQ(box_.Texts()[1].substr(0, 66), "Aggiornamento terminato.\nPagamenti contabilizzati: 3 (di cui insol");
  EXPECT_TRUE(Segnato(pOrdinario));
  // The movement bears the payment's own date, as the ticked option asks, not one date for the
  // whole run.
  EXPECT_EQ(RigaDi(f1, 0, "PAG").DataRegistrazione(), Data(4, 4, 2024));
  d.OnCancel();
  EXPECT_DATA_SOUND();
}

TEST_F(ContabilizzazioniDlgTest, ARegistrationDateOutsideTheYearIsRefusedBeforeTheStart) {
  MeseConPagamenti();
  CAggiornaPagamentiInContabilita d;
  d.show();
  CZEFInput::FromItem(&d, CAggiornaPagamentiInContabilita::kDataRegistrazione).SetEditDate(Data(2, 1, 2025));
  // Emptied here so that the next check sees only boxes opened by the command: the refusal must
  // appear in the dialog's own label, with no box.
  box_.Clear();
  d.OnCommand(CAggiornaPagamentiInContabilita::kProcedi);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_EQ(d.Mancanze()->text(), "La data di registrazione deve essere nell'esercizio 2024.");
  EXPECT_FALSE(d.Procedi()->isEnabled());
  // The refusal comes before any posting, so the payment's flag is still clear in the file.
  EXPECT_FALSE(Segnato(pOrdinario));
  d.OnCancel();
}

TEST_F(ContabilizzazioniDlgTest, TheCheckListsRepairsAndExportsASpreadsheet) {
  MeseConPagamenti();
  ASSERT_EQ(PostaP().status, 9);
  tag_PFV p = pOrdinario;
  // pOrdinario was copied before the posting, so the record is read again; updating from the old
  // copy would write back stale fields.
  ASSERT_EQ(gCommonRecord.GetRecordPagamentoFattura(&p), 1);
  // Clears the flag but leaves the movement in place, which is the mismatch that the check has to
  // list.
  p.SetFlagPagamento(0);
  ASSERT_EQ(gCommonRecord.UpdateRecordPagamentoFattura(&p), 1);

  CControlloPagamentiContabilizzati d;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Controllo pagamenti contabilizzati");
  CZEFInput::FromItem(&d, CControlloPagamentiContabilizzati::kDaData).SetEditDate(Data(1, 4, 2024));
  CZEFInput::FromItem(&d, CControlloPagamentiContabilizzati::kAData).SetEditDate(Data(30, 4, 2024));
  box_.Answer(win::IDYES);
  d.OnElabora();
  // The fixture's other payments agree with their movements or have none to expect, so the altered
  // one stands alone.
  ASSERT_EQ(d.Lista()->GetItemCount(), 1);
  // The posting assigns the movement number, so it is taken from the row instead of being fixed
  // here; the spreadsheet must later show the same one.
  const std::string mov = d.Lista()->GetItemText(0, 4);
  EXPECT_EQ(Riga(d.Lista(), 0),
            (std::vector<std::string>{"05/03/2024", "1", "04/04/2024", "1", mov, "Senza flag ma con il movimento"}));
  EXPECT_TRUE(d.GetDlgItem(CControlloPagamentiContabilizzati::kEstrazione)->isEnabled());

  QTemporaryDir dir;
  // The accented letter in the name also tries the writing and reopening of a path outside ASCII.
  const std::string path = dir.path().toStdString() + "/Controllo Città.xml";
  ASSERT_EQ(d.Estrai(path), 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream xml;
  xml << in.rdbuf();
  EXPECT_NE(xml.str().find("<Style ss:ID=\"s21\">"), std::string::npos);
  EXPECT_NE(xml.str().find("Short Date"), std::string::npos);
  // A folder that is not there: the dialog names the file it could not write.
  const std::string manca = dir.path().toStdString() + "/manca/Controllo.xml";
  box_.Answer(win::IDOK);
  EXPECT_EQ(d.Estrai(manca), 0);
  ASSERT_FALSE(box_.shown.empty());
  // rfind from position 0 tests only the start of the text, so the reason after the newline may
  // vary with the system.
  EXPECT_EQ(box_.Texts().back().rfind("Impossibile scrivere il file " + manca + ":\n", 0), 0u) << box_.Texts().back();
  EXPECT_EQ(box_.shown.back().type, win::MB_OK | win::MB_ICONEXCLAMATION);

  box_.Answer(win::IDOK);
  d.OnCommand(CControlloPagamentiContabilizzati::kRipara);
  EXPECT_EQ(box_.Texts().back(), "Pagamenti contrassegnati come contabilizzati: 1");
  EXPECT_TRUE(Segnato(pOrdinario));
  // A second run over the same dates must find nothing, which shows that the repair reached the
  // file and not only the list.
  box_.Answer(win::IDYES);
  d.OnElabora();
  EXPECT_EQ(d.Lista()->GetItemCount(), 0);
  d.OnCancel();
  EXPECT_DATA_SOUND();

  // Kept last because a skip leaves the test at once; the checks above have run by then. The CSV
  // shows dates month first: the invoice's 05/03/2024 in the list reads 03/05/2024 there.
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  // Cells as shown: dates and numbers (the invoice's without a series among
  // them) quoted, texts bare.
  EXPECT_EQ(lotest::ComeCsv({path}, dir.path().toStdString() + "/csv",
                            "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false")[0],
            "Data Fat.,Num.Fat.,Data Pag.,Det.Pag.,Num.MCO,Descrizione\n"
            "\"03/05/2024\",\"1\",\"04/04/2024\",\"1\",\"" +
                mov + "\",Senza flag ma con il movimento\n");
}

// A mark whose write has an outcome not known: the engine's words, and no
// count of the payments marked.
TEST_F(ContabilizzazioniDlgTest, TheRepairStatesNoCountAfterAnOutcomeNotKnown) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  MeseConPagamenti();
  ASSERT_EQ(PostaP().status, 9);
  tag_PFV p = pOrdinario;
  ASSERT_EQ(gCommonRecord.GetRecordPagamentoFattura(&p), 1);
  p.SetFlagPagamento(0);
  ASSERT_EQ(gCommonRecord.UpdateRecordPagamentoFattura(&p), 1);
  // One whole repair in a dialog of its own, so that it can be run again and again. The boxes are
  // cleared between the check and the repair, leaving only the repair's words to examine.
  auto ripara = [&] {
    CControlloPagamentiContabilizzati d;
    d.show();
    CZEFInput::FromItem(&d, CControlloPagamentiContabilizzati::kDaData).SetEditDate(Data(1, 4, 2024));
    CZEFInput::FromItem(&d, CControlloPagamentiContabilizzati::kAData).SetEditDate(Data(30, 4, 2024));
    box_.Answer(win::IDYES);
    d.OnElabora();
    box_.Clear();
    d.OnCommand(CControlloPagamentiContabilizzati::kRipara);
    d.OnCancel();
  };
  // The callback returns true only for a run whose boxes declare the outcome uncertain; in those
  // runs no text may state a count. The other runs return false and are not examined further.
  const int incerti = faulttest::EsitoIgnoto::Ogni(Root(), Source(), ripara, [&](int n) {
    if (!faulttest::DettoIncerto(box_.Texts())) return false;
    for (const std::string& t : box_.Texts())
      EXPECT_EQ(t.find("Pagamenti contrassegnati"), std::string::npos) << "operation " << n << ": " << t;
    return true;
  });
  // Without at least one uncertain run the loop above would pass having tested nothing.
  EXPECT_GE(incerti, 1);
  // The disk whole: the count is said.
  ripara();
  // A count of 1 needs the payment to be still unmarked here, so the runs with a fault must not
  // leave their mark in the data.
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Pagamenti contrassegnati come contabilizzati: 1"});
  EXPECT_DATA_SOUND();
}

}  // namespace
