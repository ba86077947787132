// Tests of the data-file list over real engine files: page loads, paging
// on each key, short and empty files, ranges and skipped rows, resizing,
// the scroll bar's percentage placing, and the two mended faults.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QFontMetrics>
#include <QStyle>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <numeric>

#include <QPushButton>

#include "Cp1252.h"
#include "MyListCtrl.h"
#include "RecordKey.h"
#include "TestListDialog.h"
#include "UiGlobals.h"
#include "ModalRunner.h"
#include "WinMessages.h"

using namespace testdata;

namespace {

std::vector<int> Numbers(int from, int count, int step = 10) {
  std::vector<int> v(count);
  for (int i = 0; i < count; ++i) v[i] = from + i * step;
  return v;
}

struct ListFixture : ::testing::Test {
  void Open(int records, int key = 0, int listHeight = 240) {
    file = std::make_unique<DataFile>(records);
    ASSERT_EQ(file->status, 0);
    n = records;
    dlg = std::make_unique<CTestListDlg>(listHeight);
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    QApplication::processEvents();
    dlg->Bind(&file->prm, key);
    rpp = dlg->m_List->GetCountPerPage();
    ASSERT_GE(rpp, 5);
  }
  void Search(const std::string& text) {
    dlg->m_Search->setText(QString::fromStdString(text));
    win::SendMessage(dlg->m_List, WM_INPUT_SEARCH, 0, 0);
    QApplication::processEvents();
  }
  void Send(unsigned m) {
    win::SendMessage(dlg->m_List, m, 1, 0);
    QApplication::processEvents();
  }
  std::vector<int> Shown() const { return dlg->Shown(); }

  std::unique_ptr<DataFile> file;
  std::unique_ptr<CTestListDlg> dlg;
  int n = 0;
  int rpp = 0;
};

TEST_F(ListFixture, PagingForwardAndBackOnKeyZero) {
  Open(100);
  Search("0");
  EXPECT_EQ(Shown(), Numbers(10, rpp));
  EXPECT_EQ(dlg->SelectedNumber(), 10);
  EXPECT_EQ(dlg->m_List->RowsPerPage(), rpp);
  // Page down: the old last row becomes the first.
  Send(WM_LIST_PAGEDOWN);  // to the last row
  EXPECT_EQ(dlg->SelectedNumber(), rpp * 10);
  Send(WM_LIST_PAGEDOWN);
  EXPECT_EQ(Shown(), Numbers(rpp * 10, rpp));
  EXPECT_EQ(dlg->SelectedNumber(), (2 * rpp - 1) * 10);
  // Line down at the bottom reads one record.
  Send(WM_LIST_LINEDOWN);
  EXPECT_EQ(Shown(), Numbers(rpp * 10 + 10, rpp));
  // Page up keeps the old first row as the new last.
  Send(WM_LIST_PAGEUP);  // to the first row
  Send(WM_LIST_PAGEUP);
  EXPECT_EQ(Shown().back(), rpp * 10 + 10);
  EXPECT_EQ(Shown(), Numbers(20, rpp));
  Send(WM_LIST_LINEUP);
  Send(WM_LIST_LINEUP);  // at the top: reads the first record
  EXPECT_EQ(Shown(), Numbers(10, rpp));
  Send(WM_LIST_LINEUP);  // before the first: nothing changes
  EXPECT_EQ(Shown(), Numbers(10, rpp));
  EXPECT_EQ(dlg->SelectedNumber(), 10);
  // End and Home from the range keys.
  Send(WM_LIST_END);
  EXPECT_EQ(Shown(), Numbers((n - rpp + 1) * 10, rpp));
  EXPECT_EQ(dlg->SelectedNumber(), n * 10);
  Send(WM_LIST_LINEDOWN);  // on the last row of the last page
  EXPECT_EQ(Shown(), Numbers((n - rpp + 1) * 10, rpp));
  EXPECT_EQ(dlg->SelectedNumber(), n * 10);
  Send(WM_LIST_HOME);
  EXPECT_EQ(Shown(), Numbers(10, rpp));
}

TEST_F(ListFixture, PagingOnKeyOneFollowsTheNames) {
  Open(60, 1);
  Search("");
  // Names run against the numbers: the first name is the last record's.
  EXPECT_EQ(Shown(), Numbers(600, rpp, -10));
  EXPECT_EQ(dlg->m_List->GetItemText(0, 1), "Nome 0000001");
  Send(WM_LIST_PAGEDOWN);
  Send(WM_LIST_PAGEDOWN);
  EXPECT_EQ(Shown(), Numbers(600 - (rpp - 1) * 10, rpp, -10));
  Send(WM_LIST_PAGEUP);
  Send(WM_LIST_PAGEUP);
  EXPECT_EQ(Shown(), Numbers(600, rpp, -10));
  Search("Nome 0000030");
  EXPECT_EQ(Shown().front(), 310);
  EXPECT_EQ(dlg->SelectedNumber(), 310);
  EXPECT_EQ(dlg->m_Search->text(), "Nome 0000030");
}

TEST_F(ListFixture, EmptyFileShowsNothingAndSaysNothing) {
  Open(0);
  Search("0");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(dlg->m_List->GetCurRow(), -1);
  Send(WM_LIST_PAGEDOWN);
  Send(WM_LIST_END);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ListFixture, ShortFileShowsAllWithTheSearchedOneSelected) {
  Open(3);
  Search("20");
  EXPECT_EQ(Shown(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(dlg->SelectedNumber(), 20);
  Send(WM_LIST_LINEDOWN);
  Send(WM_LIST_LINEDOWN);
  EXPECT_EQ(dlg->SelectedNumber(), 30);
}

TEST_F(ListFixture, KeyAfterTheLastRecordShowsTheLastPage) {
  Open(50);
  Search("99999");
  EXPECT_EQ(Shown(), Numbers((n - rpp + 1) * 10, rpp));
  EXPECT_EQ(dlg->m_List->GetCurRow(), rpp - 1);
  EXPECT_EQ(dlg->SelectedNumber(), 500);
  // A key in the middle with fewer records after it than a page.
  Search("480");
  EXPECT_EQ(Shown(), Numbers((n - rpp + 1) * 10, rpp));
  EXPECT_EQ(dlg->SelectedNumber(), 480);
}

TEST_F(ListFixture, RangeCheckEndsTheReadInBothDirections) {
  Open(100);
  dlg->rangeMin = 200;
  dlg->rangeMax = 300;
  Search("200");  // the dialog's keys lie inside its range
  EXPECT_EQ(Shown(), Numbers(200, std::min(rpp, 11)));
  Search("250");  // the page is completed upward only down to the range's start
  EXPECT_EQ(Shown().front(), std::max(200, 300 - (rpp - 1) * 10));
  Search("305");  // after the range: its last page
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().back(), 300);
  EXPECT_EQ(dlg->SelectedNumber(), 300);
  const int32_t first = 200, last = 300;
  std::memcpy(dlg->m_List->m_FirstKey, &first, 4);
  std::memcpy(dlg->m_List->m_LastKey, &last, 4);
  // Well past the range's end, with other records between: still its last
  // page, with the last record selected at the bottom.
  Search("700");
  EXPECT_EQ(Shown(), Numbers(std::max(200, 300 - (rpp - 1) * 10), std::min(rpp, 11)));
  EXPECT_EQ(dlg->m_List->GetCurRow(), static_cast<int>(Shown().size()) - 1);
  EXPECT_EQ(dlg->SelectedNumber(), 300);
  Send(WM_LIST_END);
  ASSERT_FALSE(Shown().empty());
  Send(WM_LIST_LINEDOWN);
  EXPECT_EQ(Shown().back(), 300);
}

TEST_F(ListFixture, SkippedRowsNeverShowInEitherDirection) {
  Open(100);
  dlg->skip = {20, 30, 70, 80, 90};
  Search("0");
  std::vector<int> expected;
  for (int v = 10; static_cast<int>(expected.size()) < rpp; v += 10)
    if (!dlg->skip.count(v)) expected.push_back(v);
  EXPECT_EQ(Shown(), expected);
  Send(WM_LIST_PAGEDOWN);
  Send(WM_LIST_PAGEDOWN);
  Send(WM_LIST_PAGEUP);
  Send(WM_LIST_PAGEUP);
  EXPECT_EQ(Shown(), expected);
  // A dialog that skips everything cannot make the list loop.
  dlg->skipAll = true;
  Search("0");
  EXPECT_TRUE(Shown().empty());
  EXPECT_LT(dlg->skipAsked, 1000);
}

TEST_F(ListFixture, ResizingChangesTheRowsAndRebuildsFromTheSearchField) {
  Open(100);
  Search("300");
  EXPECT_EQ(Shown(), Numbers(300, rpp));
  Send(WM_LIST_LINEDOWN);
  dlg->m_Search->setText("500");  // what the dialog's fields say now
  dlg->m_List->resize(dlg->m_List->width(), dlg->m_List->height() + 100);
  QApplication::processEvents();
  const int bigger = dlg->m_List->GetCountPerPage();
  EXPECT_GT(bigger, rpp);
  EXPECT_EQ(Shown(), Numbers(500, bigger));
  // The children stayed anchored: the list grew, the buttons kept their place.
  EXPECT_EQ(dlg->m_List->List().height(), dlg->m_List->height());
  EXPECT_EQ(dlg->m_List->Button(CMyListCtrl::kBtnHome)->y(), 0);
}

TEST_F(ListFixture, RowColoursMoveWithTheRows) {
  Open(100);
  Search("0");
  // Rows with a number divisible by 100 were coloured by the dialog.
  auto bkOf = [&](int number) {
    const auto shown = Shown();
    const int row = int(std::find(shown.begin(), shown.end(), number) - shown.begin());
    return dlg->m_List->List().RowColorsOf(row).second;
  };
  EXPECT_EQ(bkOf(100), QColor(255, 0, 0));
  EXPECT_EQ(bkOf(90), gColoreLista);
  Send(WM_LIST_PAGEDOWN);
  Send(WM_LIST_LINEDOWN);
  Send(WM_LIST_LINEDOWN);
  EXPECT_EQ(bkOf(100), QColor(255, 0, 0));
}

TEST_F(ListFixture, ButtonsSendTheirMessages) {
  Open(100);
  Search("0");
  win::ScopedScriptedModalRunner runner;
  for (int i = 0; i < 3; ++i) runner.Answer(win::IDCANCEL);
  dlg->log.clear();
  for (int id : {CMyListCtrl::kBtnNew, CMyListCtrl::kBtnModify, CMyListCtrl::kBtnDelete})
    static_cast<QPushButton*>(dlg->m_List->Button(id))->click();
  const std::vector<std::pair<unsigned, win::WPARAM>> expected{
      {WM_LIST_NEW, 0}, {WM_LIST_MODIFY, 1}, {WM_LIST_DELETE, 0}};
  EXPECT_EQ(dlg->log, expected);
  static_cast<QPushButton*>(dlg->m_List->Button(CMyListCtrl::kBtnLineDown))->click();
  EXPECT_EQ(dlg->SelectedNumber(), 20);
  EXPECT_EQ(dlg->m_List->Button(CMyListCtrl::kBtnMoveUp), nullptr);
  EXPECT_EQ(dlg->m_List->Button(CMyListCtrl::kBtnHome)->focusPolicy(), Qt::NoFocus);
}

TEST_F(ListFixture, KeysAndHeldButtonsScrollThroughTheFile) {
  Open(100);
  Search("0");
  CNListCtrl& inner = dlg->m_List->List();
  for (int i = 0; i < rpp + 2; ++i) QTest::keyClick(&inner, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(dlg->SelectedNumber(), (rpp + 3) * 10);
  EXPECT_EQ(Shown(), Numbers(40, rpp));
  // Holding "Riga precedente" repeats the line step.
  auto* up = dlg->m_List->Button(CMyListCtrl::kBtnLineUp);
  const QPoint centre = up->rect().center();
  QCursor::setPos(up->mapToGlobal(centre));
  QTest::mousePress(up, Qt::LeftButton, {}, centre);
  for (int i = 0; i < 100 && dlg->SelectedNumber() > 20; ++i) QTest::qWait(20);
  QTest::mouseRelease(up, Qt::LeftButton, {}, centre);
  EXPECT_LE(dlg->SelectedNumber(), 20);
  EXPECT_EQ(QApplication::focusWidget(), &inner);
}

// Tab and Shift+Tab leave the list for the dialog's other fields; the
// current row stays.
TEST_F(ListFixture, TabLeavesTheList) {
  Open(30);
  Search("50");
  CNListCtrl& inner = dlg->m_List->List();
  const int row = inner.currentRow();
  for (auto [key, mods] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers{}},
                           std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
    inner.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &inner);
    QTest::keyClick(&inner, key, mods);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), &inner) << key;
    EXPECT_EQ(inner.currentRow(), row);
  }
}

TEST_F(ListFixture, ScrollBarPlacedByFindPercentage) {
  Open(1000);
  Search("5000");  // record 500 of 1000 at the top
  QScrollBar* bar = dlg->m_List->ScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(bar->maximum(), 1000 - rpp + 1);
  EXPECT_EQ(bar->pageStep(), rpp);
  // The percentage is the key buffer's: the last row read.
  const int lastIndex = 499 + rpp - 1;
  const int percent = lastIndex * 10000 / (1000 - 1);
  EXPECT_EQ(bar->value(), (1000 / 100) * (percent / 100));
}

TEST_F(ListFixture, ScrollBarStaysAtTheTopUnderAHundredRecords) {
  Open(60);
  Search("400");
  EXPECT_EQ(dlg->m_List->ScrollBar()->value(), 0);
}

TEST_F(ListFixture, ThumbReachesTheRecordByGetByPercentage) {
  Open(1000);
  Search("0");
  const int position = 250;
  dlg->m_List->OnVScroll(CMyListCtrl::kThumbPosition, position);
  QApplication::processEvents();
  const int percent = position * 100 / 1000;  // of the bar's maximum, the record count
  const int index = percent * 100 * (1000 - 1) / 10000;
  EXPECT_EQ(Shown().front(), (index + 1) * 10);
  EXPECT_EQ(dlg->SelectedNumber(), (index + 1) * 10);
}

TEST_F(ListFixture, UnboundListIgnoresReloadsAndForwardsMoves) {
  file = std::make_unique<DataFile>(10);
  dlg = std::make_unique<CTestListDlg>();
  dlg->show();
  QApplication::processEvents();
  EXPECT_EQ(win::SendMessage(dlg->m_List, WM_INPUT_SEARCH, 0, 0), 0);
  EXPECT_TRUE(dlg->Shown().empty());
  EXPECT_EQ(dlg->m_List->GetRowRecord(-1)[0], 0);
  dlg->log.clear();
  win::SendMessage(dlg->m_List, WM_LIST_LINEDOWN, 1, 0);
  win::SendMessage(dlg->m_List, WM_LIST_END, 0, 0);
  const std::vector<std::pair<unsigned, win::WPARAM>> expected{{WM_LIST_LINEDOWN, 1}, {WM_LIST_END, 0}};
  EXPECT_EQ(dlg->log, expected);
}

TEST_F(ListFixture, RowKeyIsSizedFromTheListsKey) {
  Open(20, 1);
  Search("");
  unsigned char key[256];
  std::memset(key, 'Z', sizeof key);
  dlg->m_List->SetRowKey(key, 0);
  const unsigned char* row = dlg->m_List->GetRowData(0);
  // Key 1 is the name (30) and the number (4): all 34 bytes, no more.
  EXPECT_EQ(std::count(row, row + 256, 'Z'), kNomeLen + 4);
  unsigned char rec[kRecordLength] = {};
  SetNumero(rec, 4242);
  dlg->m_List->SetRowRecord(rec, 0);
  EXPECT_EQ(Numero(dlg->m_List->GetRowRecord(0)), 4242);
  EXPECT_EQ(dlg->m_List->GetRowRecord(99)[0], 0);  // no such row: cleared copy
}

// Keys built segment by segment land in the list's buffers byte for byte:
// a whole key clears the rest, a key's start keeps it, and a head goes
// before the segments of both bounds.
TEST(ListKeys, KeysBuiltBySegmentsLandInTheListsBuffers) {
  CMyListCtrl list;
  std::memset(list.m_FirstKey, 'x', sizeof list.m_FirstKey);
  std::memset(list.m_LastKey, 'y', sizeof list.m_LastKey);
  const std::string citta = win::Utf8ToCp1252("Città €");
  orv::RecordKey primo, ultimo;
  primo.Text(citta, kNomeLen).I32(7);
  ultimo.I32(99999999);
  list.SetRange(primo, ultimo);
  std::vector<unsigned char> atteso(sizeof list.m_FirstKey, 0);
  std::memcpy(atteso.data(), citta.data(), citta.size());
  const int32_t sette = 7, grande = 99999999;
  std::memcpy(atteso.data() + kNomeLen, &sette, 4);
  EXPECT_EQ(std::vector<unsigned char>(list.m_FirstKey, list.m_FirstKey + sizeof list.m_FirstKey), atteso);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.m_FirstKey), citta.size()), citta);
  int32_t letto;
  std::memcpy(&letto, list.m_LastKey, 4);
  EXPECT_EQ(letto, grande);
  EXPECT_EQ(std::count(list.m_LastKey, list.m_LastKey + sizeof list.m_LastKey, 0), 256 - 4);

  orv::RecordKey data;
  data.F64(46000.0);
  std::memset(list.m_KeyBuffer, 'z', sizeof list.m_KeyBuffer);
  CMyListCtrl::SetKeyStart(list.m_KeyBuffer, data);
  EXPECT_EQ(list.m_KeyBuffer[8], 'z');
  CMyListCtrl::SetKey(list.m_KeyBuffer, data);
  std::vector<unsigned char> soloData(sizeof list.m_KeyBuffer, 0);
  const double giorno = 46000.0;
  std::memcpy(soloData.data(), &giorno, 8);
  EXPECT_EQ(std::vector<unsigned char>(list.m_KeyBuffer, list.m_KeyBuffer + sizeof list.m_KeyBuffer), soloData);

  orv::RecordKey categoria;
  categoria.I16(3);
  list.PrefixRange(categoria);
  const int16_t tre = 3;
  std::vector<unsigned char> prefissato(2);
  std::memcpy(prefissato.data(), &tre, 2);
  prefissato.insert(prefissato.end(), atteso.begin(), atteso.end() - 2);
  EXPECT_EQ(std::vector<unsigned char>(list.m_FirstKey, list.m_FirstKey + sizeof list.m_FirstKey), prefissato);
  std::memcpy(&letto, list.m_LastKey + 2, 4);
  EXPECT_EQ(letto, grande);
}

}  // namespace

// A column narrower than the number it shows (a width made for another
// font) is widened to hold it whole beside the row icon, in the list's own
// font, as the style lays the cell out; a wide column stays as it is.
TEST(ReportListColumns, FitColumnToTextHoldsTheWidestNumberWhole) {
  for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
    SCOPED_TRACE(family);
    CReportList list;
    QFont font(family);
    font.setPointSize(10);
    list.setFont(font);
    list.InsertColumn(0, "N.Art.", LVCFMT_CENTER, 50);
    list.InsertColumn(1, "Articolo", LVCFMT_LEFT, 250);
    list.FitColumnToText(0, "99999", true);
    list.FitColumnToText(1, "99999", false);
    EXPECT_EQ(list.columnWidth(1), 250);

    // The text rectangle the style gives the cell, less its text margins.
    QStyleOptionViewItem opt;
    opt.widget = &list;
    opt.font = list.font();
    opt.fontMetrics = QFontMetrics(list.font());
    opt.rect = QRect(0, 0, list.columnWidth(0), 20);
    opt.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opt.text = "99999";
    opt.icon = QIcon(QPixmap(16, 16));
    opt.decorationSize = QSize(16, 16);
    opt.decorationPosition = QStyleOptionViewItem::Left;
    opt.displayAlignment = Qt::AlignCenter;
    const QRect text = list.style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, &list);
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    EXPECT_GE(text.width() - 2 * margin, opt.fontMetrics.horizontalAdvance("99999"));
  }
}
