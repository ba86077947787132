// The lists of the two due-date schedules and of the bank-receipt list,
// filled from real due dates in the default fonts of desktops (9, 10 and
// 11 points): every cell's text (dates, month totals, invoice numbers,
// amounts) fits the text room the style gives it in its column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "DesktopFont.h"
#include "ReportList.h"
#include "RiBaFixture.h"
#include "ScadenzarioDlg.h"
#include "StampaListaRiBa.h"
#include "ZEFInput.h"

using namespace riba_test;

namespace {

// The cells whose text the style cannot show whole in its column.
std::vector<std::string> CelleTagliate(CReportList& l) {
  std::vector<std::string> tagliate;
  // The item delegate insets the text by this margin on each side when it draws it, so the check
  // further down takes it off twice.
  const int margine = l.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &l) + 1;
  for (int r = 0; r < l.rowCount(); ++r) {
    for (int c = 0; c < l.columnCount(); ++c) {
      const QTableWidgetItem* it = l.item(r, c);
      // Missing and empty cells count as fitting, so a list without rows gives no complaint;
      // callers have to check the row count first.
      if (it == nullptr || it->text().isEmpty()) continue;
      QStyleOptionViewItem opt;
      opt.widget = &l;
      opt.font = l.font();
      opt.fontMetrics = QFontMetrics(l.font());
      opt.rect = QRect(0, 0, l.columnWidth(c), l.rowHeight(r));
      opt.features = QStyleOptionViewItem::HasDisplay;
      opt.text = it->text();
      opt.displayAlignment = Qt::Alignment(it->textAlignment());
      // An icon takes its width from the text's room, so the option must carry it before the style
      // is asked for the text rectangle.
      if (!it->icon().isNull()) {
        const int lato = l.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &l);
        opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.icon = it->icon();
        opt.decorationSize = l.iconSize().isValid() ? l.iconSize() : QSize(lato, lato);
        opt.decorationPosition = QStyleOptionViewItem::Left;
      }
      const QRect testo = l.style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, &l);
      // With a focus margin of 2, margine is 3: a text rectangle 80 px wide leaves 74, so a text
      // of 74 px passes and one of 75 is reported.
      if (opt.fontMetrics.horizontalAdvance(opt.text) > testo.width() - 2 * margine)
        tagliate.push_back("row " + std::to_string(r + 1) + " \"" + opt.text.toStdString() + "\" in column \"" +
                           l.horizontalHeaderItem(c)->text().toStdString() + "\" (" + std::to_string(l.columnWidth(c)) +
                           " px)");
    }
  }
  return tagliate;
}

// The parameter is the point size of the desktop font; the invoices are entered afresh for each
// size.
class ColonneInteriTest : public RiBaFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RiBaFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // invoices would be written on a data root that is not ready.
    if (HasFatalFailure()) return;
    // Due dates in September and October, the longest month name.
    Fattura(123456, Data(15, 8, 2024), kSocieta, kBancaSocieta, 1234567.89);
    Fattura(654321, Data(20, 8, 2024), kPrivato, kBancaPrivato, 987654.32);
  }
  static void Periodo(win::CDialog& d, int a, int b) {
    CZEFInput::FromItem(&d, a).SetEditDate(Data(1, 1, 2024));
    CZEFInput::FromItem(&d, b).SetEditDate(Data(31, 12, 2024));
  }
};

TEST_P(ColonneInteriTest, EveryCellReadsWhole) {
  // Declared before the dialogs and outside their blocks, so that each is built, filled and
  // measured while this font is in force.
  const desktop_test::DesktopFont desktop(GetParam());
  {
    CScadenzarioClientiFornitori d;
    d.m_nCliFor = 0;
    d.show();
    Periodo(d, CScadenzarioClientiFornitori::kDal, CScadenzarioClientiFornitori::kAl);
    d.Elabora();
    // The two invoices give four due dates; more than four rows means that total rows are there to
    // be measured too.
    ASSERT_GT(d.Lista()->GetItemCount(), 4);
    // Compared with an empty vector, not by empty(), so that a failure prints each cut cell with
    // its column and width.
    EXPECT_EQ(CelleTagliate(*d.Lista()), std::vector<std::string>()) << d.windowTitle().toStdString();
    d.OnCancel();
  }
  {
    CStampaScadenzario d;
    d.show();
    Periodo(d, CStampaScadenzario::kDaData, CStampaScadenzario::kAData);
    d.ElaboraScadenzario();
    ASSERT_GT(d.Lista()->GetItemCount(), 4);
    EXPECT_EQ(CelleTagliate(*d.Lista()), std::vector<std::string>()) << d.windowTitle().toStdString();
    d.OnCancel();
  }
  {
    CStampaListaRiBa d;
    d.show();
    Periodo(d, CStampaListaRiBa::kDaData, CStampaListaRiBa::kAData);
    CZEFInput::FromItem(&d, CStampaListaRiBa::kDataPresentazione).SetEditDate(Data(1, 9, 2024));
    CZEFInput::FromItem(&d, CStampaListaRiBa::kBanca).SetEditValueLong(kBancaAzienda);
    // The value is set from code and the focus never leaves the field, so the handler is called by
    // hand before the run.
    d.OnBancaKillFocus();
    d.OnElabora();
    // The list is counted and measured only after the run has ended and its pending events have
    // been handled.
    d.AttendiFine();
    QApplication::processEvents();
    // Exactly the four due dates, two for each invoice: this list has no total rows.
    ASSERT_EQ(d.Lista()->GetItemCount(), 4);
    EXPECT_EQ(CelleTagliate(*d.Lista()), std::vector<std::string>()) << d.windowTitle().toStdString();
    // Closing asks whether to leave the list unsaved.
    box_.Answer(win::IDYES);
    d.OnCancel();
  }
  EXPECT_DATA_SOUND();
}

INSTANTIATE_TEST_SUITE_P(PuntiDesktop, ColonneInteriTest, desktop_test::DesktopPoints(), desktop_test::PointsName);

}  // namespace
