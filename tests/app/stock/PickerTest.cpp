// The lists as pickers and their orders: the article picker filling the
// caller's fields, the movement picker opening on the preset row, the
// articles archive kept to one category by code, the order remembered,
// and the movement archive's "Selettivo" on one article.
#include <gtest/gtest.h>

#include <QTest>

#include "ArchivioArticoli.h"
#include "CommonMagazzino.h"
#include "CommonTabelle.h"
#include "DataChecker.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MyListCtrl.h"
#include "SelectionDialogs.h"
#include "StockTestSupport.h"
#include "ZEFUtil.h"

using namespace stocktest;

namespace {

// Checks the article and movement lists in their two roles: as modal pickers that hand a record
// back to the caller, and as archives that are shown and driven through their order and filter
// controls. A change of order or filter takes effect with ApplicaChiave, and events are then
// processed before the rows are read. The order of the article list outlives the dialog in the
// profile entry "KeyMAG", so SetUp puts it back to 0 before each test.
class PickerTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle(true);
    tag_CTG ctg;
    ctg.SetNumero(12);
    ctg.SetDescrizione("Dodici");
    ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg, nullptr), 1);
    orv::stock::RegisterSelectionDialogs();
    orv::stock::ProfiloSetInt("KeyMAG", 0);
  }
  // Reads one column of the rows in the list, top to bottom, as the list shows them, padding
  // included.
  std::vector<std::string> Colonna(CTableListDlg& d, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < d.m_pList->GetItemCount(); ++r) out.push_back(d.m_pList->GetItemText(r, col));
    return out;
  }
  win::ScopedScriptedModalRunner runner;
};

TEST_F(PickerTest, TheArticlePickerFillsTheCallersFields) {
  Articolo(10, "A10", "Caffè");
  Articolo(11, "A11", "Tè");
  // A bare dialog stands for the caller, with fields for the number, code and description that the
  // picker has to fill.
  win::CDialog caller;
  CZEFInput num = CZEFInput::CreateTyped(&caller, 1, "Integer", 7),
            cod = CZEFInput::CreateTyped(&caller, 2, "Alpha", 20),
            des = CZEFInput::CreateTyped(&caller, 3, "Alpha", 40);
  runner.Expect([&](QDialog& d) {
    auto& list = static_cast<CTableListDlg&>(d);
    // The list is given its events before the current row is read.
    QApplication::processEvents();
    EXPECT_EQ(list.m_pList->GetItemText(list.m_pList->GetCurRow(), 0), "11");  // starts at the caller's article
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  RecArt_T scelto;
  // The 11 is the article to start from. The choice comes back twice, as a record in scelto and as
  // text in the fields, and both are checked.
  EXPECT_EQ(CCommonTabelle().SelectArticolo(11, nullptr, nullptr, &scelto, nullptr, &num, &cod, &des), 1);
  EXPECT_EQ(scelto.Numero(), 11);
  EXPECT_EQ(num.GetEditValue(), 11);
  EXPECT_EQ(des.GetEditText(), "Tè"_cp);
  EXPECT_EQ(runner.unexpected, 0);
}

TEST_F(PickerTest, TheArchiveKeepsToOneCategoryAndRemembersItsOrder) {
  // The codes run against the numbers (1 is ZZ, 2 is BB, 3 is AA), so the order by number and the
  // order by code cannot be mistaken for each other.
  Articolo(1, "ZZ", "Uno");
  RecArt_T a = Articolo(2, "BB", "Due");
  // PutRecordArticolo takes the new record together with the old one, so the old image is copied
  // before the category changes.
  RecArt_T vecchio = a;
  a.SetCategoria(12);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a, &vecchio), 1);
  a = Articolo(3, "AA", "Tre");
  vecchio = a;
  a.SetCategoria(12);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&a, &vecchio), 1);
  auto list = orv::stock::MakeArchivioArticoli();
  list->show();
  QApplication::processEvents();
  // Category 1 has colours: its rows are drawn in them.
  EXPECT_EQ(Colonna(*list, 0), (std::vector<std::string>{"1", "2", "3"}));
  list->CheckDlgButton(1637, false);
  list->CheckDlgButton(1641, true);  // by code
  list->CheckDlgButton(1239, true);  // one category
  In(*list, 1204).SetEditValueLong(12);
  list->ApplicaChiave();
  QApplication::processEvents();
  // Article 1 is not in category 12 and drops out; the other two come by code, 3 before 2.
  EXPECT_EQ(Colonna(*list, 1), (std::vector<std::string>{"AA", "BB"}));
  EXPECT_EQ(Colonna(*list, 3)[0], " 12 - Dodici");
  // Esc closes the archive, and the order by code is then found in the profile as 1.
  QTest::keyClick(list.get(), Qt::Key_Escape);
  EXPECT_EQ(orv::stock::ProfiloInt("KeyMAG", 0), 1);
  list = orv::stock::MakeArchivioArticoli();
  list->show();
  QApplication::processEvents();
  EXPECT_TRUE(list->IsDlgButtonChecked(1641));
  // The order is remembered but the category is not: ZZ is back in the list.
  EXPECT_EQ(Colonna(*list, 1), (std::vector<std::string>{"AA", "BB", "ZZ"}));
  // Back to the order by number, so that the choice made here does not stay in the profile.
  orv::stock::ProfiloSetInt("KeyMAG", 0);
}

TEST_F(PickerTest, TheMovementPickerStartsOnThePresetRowAndSelettivoKeepsToOneArticle) {
  Articolo(10, "A10", "Caffè");
  Articolo(20, "A20", "Tè");
  tag_CMA c;
  c.SetCodice("CAR");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
  CCommonMagazzino mag;
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(BloccaArticoli(mag, {10, 20}), 1);  // as every save, before the movements
  for (int i = 0; i < 40; ++i) {
    tag_MMA m;
    mag.SetCausaleMMA(&c, &m);
    // Every fourth movement, from the first, goes to article 10: i = 0, 4, ... 36, ten of the
    // forty. Movements 7 and 8 (i = 6 and 7) both fall on article 20.
    m.SetArticolo(i % 4 ? 20 : 10);
    m.SetQuantita(1);
    m.SetDataRegistrazione(gUtil.DatNow());
    ASSERT_EQ(mag.InsMMA(&m, 1), 1);
  }
  ASSERT_EQ(gBtFile.EndTran(), 1);
  tag_MMA sel;
  sel.SetNumero(7);
  sel.SetRiga(1);
  runner.Expect([&](QDialog& d) {
    auto& list = static_cast<CTableListDlg&>(d);
    QApplication::processEvents();
    EXPECT_EQ(list.m_pList->GetItemText(list.m_pList->GetCurRow(), 0), "7/1");
    // One row down from the preset 7/1, so the choice must come back as movement 8 and cannot be
    // the preset left untouched.
    list.m_pList->SelectRow(list.m_pList->GetCurRow() + 1);
    QApplication::processEvents();
    PressOk(d);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  SelectionRequest r;
  // The record works both ways: number and row say where to open, and the chosen movement is
  // written over them.
  r.record = sel.bytes;
  EXPECT_EQ(RunSelectionDialog("CMovimentiDiMagazzino", r), win::IDOK);
  EXPECT_EQ(sel.Numero(), 8);
  EXPECT_EQ(sel.Articolo(), 20);

  // Order 2 with "Selettivo": article 10's rows only.
  auto list = orv::stock::MakeMovimenti();
  list->show();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(list->m_pList->GetItemText(list->m_pList->GetItemCount() - 1, 0), "40/1");  // opens on the last page
  list->CheckDlgButton(1725, false);
  list->CheckDlgButton(1372, true);
  // The new order is applied first, and the article and "Selettivo" are set and applied in a
  // second step.
  list->ApplicaChiave();
  In(*list, 1337).SetEditValueLong(10);
  list->CheckDlgButton(1728, true);
  list->ApplicaChiave();
  QApplication::processEvents();
  const auto art = Colonna(*list, 2);
  // Ten rows, as many as the loop above gave to article 10, and each of them with a 10 in the
  // column.
  EXPECT_EQ(art.size(), 10u);
  EXPECT_EQ(std::count(art.begin(), art.end(), "10"), 10);
  EXPECT_EQ(Colonna(*list, 4)[0], "Caffè"_cp);
  EXPECT_DATA_SOUND();
}

// Order 3 searches from the date alone: the movement number left in the
// search fields from an earlier row does not move the start.
TEST_F(PickerTest, TheMovementArchiveByDateStartsOnTheDatesFirstMovement) {
  Articolo(10, "A10", "Caffè");
  tag_CMA c;
  c.SetCodice("CAR");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
  CCommonMagazzino mag;
  const double primo = gUtil.SecondsFromDate10("02032026"), secondo = gUtil.SecondsFromDate10("16032026");
  ASSERT_EQ(gBtFile.InitTran(), 1);
  for (int i = 0; i < 6; ++i) {
    tag_MMA m;
    mag.SetCausaleMMA(&c, &m);
    m.SetArticolo(10);
    m.SetQuantita(1);
    // Movements 1 to 3 get the first date and 4 to 6 the second, so the second date begins at
    // movement 4.
    m.SetDataRegistrazione(i < 3 ? primo : secondo);
    ASSERT_EQ(mag.InsMMA(&m, 1), 1);
  }
  ASSERT_EQ(gBtFile.EndTran(), 1);
  auto list = orv::stock::MakeMovimenti();
  list->show();
  QApplication::processEvents();
  list->CheckDlgButton(1725, false);
  list->CheckDlgButton(1708, true);
  // The leftover number: if it counted, the list would start at 6/1 and not at 4/1.
  In(*list, 1358).SetEditValueLong(6);
  In(*list, 1363).SetEditValue(secondo);
  list->ApplicaChiave();
  QApplication::processEvents();
  EXPECT_EQ(list->m_pList->GetItemText(list->m_pList->GetCurRow(), 0), "4/1");
  EXPECT_DATA_SOUND();
}

}  // namespace
