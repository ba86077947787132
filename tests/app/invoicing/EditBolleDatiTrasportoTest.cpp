// The transport-data page inside an owner dialog: the block shown and
// stored back (accented texts, weights as whole numbers, the carrier
// date-times and the unused tail kept), the transported-by combo, the
// owner told of every change, and Escape back to the owner's customer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Cp1252.h"
#include "EditBolleDatiTrasporto.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {

using Page = CEditBolleDatiTrasporto;

// The page and the customer field are children of owner_, so Qt deletes them with the owner. The
// page works on header_ through a pointer, so the tests prepare and check the header directly,
// without going through the page.
class DatiTrasportoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&owner_);
    cliente_ = new QLineEdit(&owner_);
    // Registers the field under the id that belongs to the owner's customer number; the Escape
    // test expects the focus to end up here.
    owner_.SetDlgItem(Page::kNumeroCliente, cliente_);
    layout->addWidget(cliente_);
    page_ = new Page(&owner_);
    layout->addWidget(page_);
    page_->m_nTipoDatiFatt = DATIFATT_BDV;
    // Counts the notices, so a test can tell one notice per change from none or two.
    page_->m_OnModificaTestata = [this] { ++avvisi_; };
    owner_.show();
    header_.Trasporto();
    page_->LegaTestata(&header_);
  }
  CZEFInput Campo(int id) { return CZEFInput::FromItem(page_, id); }
  QComboBox* Combo() { return page_->Item<QComboBox>(Page::kTrasporto); }

  win::CDialog owner_;
  QLineEdit* cliente_ = nullptr;
  Page* page_ = nullptr;
  tag_BDV header_;
  int avvisi_ = 0;
};

TEST_F(DatiTrasportoTest, OpensOnDestinatarioAndVisibile) {
  EXPECT_EQ(Combo()->count(), 3);
  EXPECT_EQ(Combo()->itemText(0), "Destinatario");
  EXPECT_EQ(Combo()->itemText(1), "Mittente");
  EXPECT_EQ(Combo()->itemText(2), "Vettore");
  EXPECT_EQ(Combo()->currentIndex(), 0);
  EXPECT_EQ(Campo(Page::kAspetto).GetEditText(), "Visibile");
}

TEST_F(DatiTrasportoTest, ShowAndStoreKeepTheBlockAndWhatThePageDoesNotShow) {
  tag_DatiTrasporto t;
  t.SetColli(4);
  t.SetPesoLordo(125);
  t.SetPesoNetto(110);
  t.SetAspetto(win::Utf8ToCp1252("Sacchi di caffè"));
  t.SetTrasportoACura("Mittente");
  // 15 March at 9:45, that is 35100 seconds past midnight. The date field shows midnight of that
  // day, so the time of day must survive a store although that field cannot show it.
  const double inizio = gUtil.SecondsFromYMD(2024, 3, 15) + 9 * 3600 + 45 * 60;
  t.SetInizioTrasporto(inizio);
  t.SetVettore1(0, win::Utf8ToCp1252("Trasporti Città S.r.l."));
  t.SetVettore2(2, "Cesena");
  t.SetVolume(2.5);
  t.SetF64(300, gUtil.SecondsFromYMD(2024, 3, 16));  // carrier date-times: not on the page
  t.SetF64(308, gUtil.SecondsFromYMD(2024, 3, 17));
  t.SetChar(349, 'q');
  header_.SetTrasporto(t);
  page_->ShowDatiTrasporto();
  EXPECT_EQ(Campo(Page::kAspetto).GetEditText(), "Sacchi di caffè"_cp);
  EXPECT_EQ(Campo(Page::kVettore1[0]).GetEditText(), "Trasporti Città S.r.l."_cp);
  EXPECT_EQ(Campo(Page::kPesoLordo).GetEditValue(), 125);
  EXPECT_EQ(Combo()->currentText(), "Mittente");
  EXPECT_EQ(Campo(Page::kData).GetEditDate(), gUtil.SecondsFromYMD(2024, 3, 15));

  const tag_BDV before = header_;
  page_->StoreDatiTrasporto();
  // Comparing the whole record, not just the transport block, also catches a store that writes
  // outside its block.
  EXPECT_EQ(std::memcmp(before.bytes, header_.bytes, tag_BDV::kSize), 0);

  // Weights typed with decimals are kept whole.
  Campo(Page::kPesoNetto).SetEditType("Real 2");
  // 99.75 comes back as 99: the decimals are cut off, not rounded to 100.
  Campo(Page::kPesoNetto).SetEditValue(99.75);
  page_->StoreDatiTrasporto();
  EXPECT_EQ(header_.Trasporto().PesoNetto(), 99);
  EXPECT_EQ(header_.Trasporto().GetF64(300), gUtil.SecondsFromYMD(2024, 3, 16));
  EXPECT_EQ(header_.Trasporto().GetChar(349), 'q');
}

TEST_F(DatiTrasportoTest, AnUnknownTransporterKeepsTheSelectionAndStoresItsText) {
  // Moves off the first entry beforehand, so keeping the selection can be told from falling back
  // to "Destinatario". The store then replaces "Corriere" with "Vettore" in the header.
  Combo()->setCurrentIndex(2);
  tag_DatiTrasporto t;
  t.SetTrasportoACura("Corriere");
  header_.SetTrasporto(t);
  page_->ShowDatiTrasporto();
  EXPECT_EQ(Combo()->currentText(), "Vettore");
  page_->StoreDatiTrasporto();
  EXPECT_EQ(header_.Trasporto().TrasportoACura(), "Vettore");
}

TEST_F(DatiTrasportoTest, EveryChangeReachesTheOwnerOfTheRightKind) {
  // Drops the notices raised while the page was being set up.
  avvisi_ = 0;
  Combo()->setCurrentIndex(1);
  EXPECT_EQ(avvisi_, 1);
  Campo(Page::kColli).SetEditValueLong(3);
  // Setting the value and calling Change() must give one notice between them, taking the count
  // from 1 to 2.
  Campo(Page::kColli).Control()->Change();
  EXPECT_EQ(avvisi_, 2);
  page_->m_nTipoDatiFatt = DATIFATT_FDV;
  page_->OnModificaDati();
  EXPECT_EQ(avvisi_, 3);
  page_->m_nTipoDatiFatt = 2;  // another owner kind: nothing
  page_->OnModificaDati();
  EXPECT_EQ(avvisi_, 3);
}

TEST_F(DatiTrasportoTest, EscapeGoesBackToTheOwnersCustomer) {
  QWidget* aspetto = Campo(Page::kAspetto).Control();
  // Qt reports a focus widget only while one of the application's windows is active.
  QApplication::setActiveWindow(&owner_);
  aspetto->setFocus();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(page_->PreTranslateMessage(aspetto, &esc));  // consumed
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), cliente_);
}

}  // namespace
