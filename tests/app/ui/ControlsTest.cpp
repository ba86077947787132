// Tests of the small controls: repeat button, layout anchors, tab control,
// wait bar, module version, modeless-dialog tracker and folder dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "Beep.h"
#include "Dialog.h"
#include "FolderDialog.h"
#include "ModuleVersion.h"
#include "PosEx.h"
#include "RepeatButton.h"
#include "TableDecl.h"
#include "UiGlobals.h"
#include "WaitBar.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

std::string win_format(const unsigned* v) {
  char b[64];
  std::snprintf(b, sizeof b, "%u, %u, %u, %u", v[0], v[1], v[2], v[3]);
  return b;
}

// --- Repeat button -------------------------------------------------------

struct RepeatFixture : ::testing::Test {
  void SetUp() override {
    window.resize(200, 100);
    button = new CRepeatButton(&window, 6037);
    button->setGeometry(10, 10, 60, 30);
    window.show();
    QApplication::processEvents();
    QObject::connect(button, &CRepeatButton::Command, [this](int id) { ids.push_back(id); });
    QCursor::setPos(button->mapToGlobal(QPoint(30, 15)));
  }
  QWidget window;
  CRepeatButton* button = nullptr;
  std::vector<int> ids;
};

TEST_F(RepeatFixture, ShortClickSendsOnceAtRelease) {
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
  QTest::qWait(50);
  EXPECT_TRUE(ids.empty());
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], 6037);
  EXPECT_FALSE(button->isDown());
}

TEST_F(RepeatFixture, HoldingRepeatsAfterTheFirstDelay) {
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
  QTest::qWait(200);
  EXPECT_TRUE(ids.empty());
  // 300 ms first, then every 30 ms (waits longer only on a loaded machine)
  for (int i = 0; i < 100 && ids.size() < 3; ++i) QTest::qWait(20);
  const size_t held = ids.size();
  EXPECT_GE(held, 3u);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
  EXPECT_EQ(ids.size(), held + 1);
}

TEST_F(RepeatFixture, LeavingTheButtonStopsRepetitionButReleaseStillSends) {
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
  QCursor::setPos(window.mapToGlobal(QPoint(150, 80)));
  QTest::qWait(450);
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(button->isDown());
  QCursor::setPos(button->mapToGlobal(QPoint(30, 15)));  // coming back does not resume
  QTest::qWait(100);
  EXPECT_TRUE(ids.empty());
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 80));
  EXPECT_EQ(ids.size(), 1u);
}

// --- Layout anchors ------------------------------------------------------

TEST(PosEx, ControlsFollowTheEdgesTheyAreAnchoredTo) {
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  struct Case {
    int l, t, r, b;
    QRect after;  // in window coordinates after growing by 50 right, 20 down
  };
  const QRect start(10, 10, 100, 50);
  const Case cases[] = {
      {1, 1, 0, 0, QRect(10, 10, 100, 50)},  // top-left: stays
      {1, 1, 1, 1, QRect(10, 10, 150, 70)},  // all sides: stretches
      {0, 1, 1, 0, QRect(60, 10, 100, 50)},  // top-right: moves right
      {1, 0, 1, 0, QRect(10, 10, 150, 50)},  // left-right: widens
      {0, 0, 1, 1, QRect(60, 30, 100, 50)},  // bottom-right: moves
      {0, 0, 0, 0, QRect(10, 10, 100, 50)},  // none: stays on screen
  };
  std::vector<QWidget*> children;
  CPosEx pos;
  pos.Attach(&window);
  int id = 100;
  for (const Case& c : cases) {
    auto* w = new QWidget(&window);
    w->setGeometry(start);
    CPosEx::SetControlId(w, ++id);
    children.push_back(w);
    pos.AddControl(id, c.l, c.t, c.r, c.b);
  }
  EXPECT_EQ(pos.GetCount(), 7);
  window.resize(350, 220);
  pos.Resize();
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->geometry(), cases[i].after) << "case " << i;
}

TEST(PosEx, WindowMoveIsAbsorbedByTheNextResize) {
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  auto* topLeft = new QWidget(&window);
  topLeft->setGeometry(20, 20, 50, 50);
  auto* none = new QWidget(&window);
  none->setGeometry(20, 100, 50, 50);
  CPosEx pos;
  pos.Attach(&window);
  pos.AddControl(topLeft, 1, 1, 0, 0);
  pos.AddControl(none, 0, 0, 0, 0);
  window.move(130, 110);
  pos.Resize();
  EXPECT_EQ(topLeft->geometry(), QRect(20, 20, 50, 50));
  EXPECT_EQ(none->geometry(), QRect(-10, 90, 50, 50));  // kept its place on the screen
}

TEST(PosEx, ResizeBeforeAttachDoesNothing) {
  CPosEx pos;
  pos.Resize();
  EXPECT_EQ(pos.GetCount(), 0);
}

// --- Tab control ---------------------------------------------------------

struct TabFixture : ::testing::Test {
  void SetUp() override {
    tabs.resize(400, 300);
    for (int i = 0; i < 3; ++i) {
      pages[i] = new QWidget;
      tabs.AddTab(pages[i], QString("Pagina %1").arg(i + 1));
    }
    tabs.show();
    QApplication::processEvents();
  }
  CXTabCtrl tabs;
  QWidget* pages[3] = {};
};

TEST_F(TabFixture, FirstPageVisibleOthersHiddenAtTheOrigin) {
  EXPECT_TRUE(pages[0]->isVisible());
  EXPECT_FALSE(pages[1]->isVisible());
  EXPECT_FALSE(pages[2]->isVisible());
  // Below the bar, whatever its font.
  const int top = std::max(tabs.TabBar()->geometry().bottom() + 1, 21);
  EXPECT_EQ(pages[1]->geometry(), QRect(2, top, 396, 298 - top));
  EXPECT_EQ(tabs.SelectTab(2), 1);
  EXPECT_FALSE(pages[0]->isVisible());
  EXPECT_TRUE(pages[2]->isVisible());
}

TEST_F(TabFixture, PagesFollowTheControlsSize) {
  tabs.resize(600, 500);
  const int top = std::max(tabs.TabBar()->geometry().bottom() + 1, 21);
  EXPECT_EQ(pages[1]->geometry(), QRect(2, top, 596, 498 - top));
  EXPECT_EQ(pages[0]->geometry(), QRect(2, top, 596, 498 - top));
}

TEST_F(TabFixture, DisabledTabCannotBeSelected) {
  tabs.EnableTab(1, false);
  EXPECT_FALSE(tabs.IsTabEnabled(1));
  EXPECT_EQ(tabs.SelectTab(1), 0);
  EXPECT_EQ(tabs.GetCurSel(), 0);
  // A click on the disabled tab puts the previous one back.
  QTest::mouseClick(tabs.TabBar(), Qt::LeftButton, {}, tabs.TabBar()->tabRect(1).center());
  EXPECT_EQ(tabs.GetCurSel(), 0);
  EXPECT_TRUE(pages[0]->isVisible());
  EXPECT_FALSE(pages[1]->isVisible());
  // An enabled one is selected by the click.
  QTest::mouseClick(tabs.TabBar(), Qt::LeftButton, {}, tabs.TabBar()->tabRect(2).center());
  EXPECT_EQ(tabs.GetCurSel(), 2);
  EXPECT_TRUE(pages[2]->isVisible());
  EXPECT_FALSE(pages[0]->isVisible());
  // Disabling the selected tab keeps the selection.
  tabs.EnableTab(2, false);
  EXPECT_EQ(tabs.GetCurSel(), 2);
}

TEST_F(TabFixture, TextColoursSelectedHotAndDisabled) {
  tabs.SetNormalColor(QColor(0, 0, 0));
  tabs.SetDisabledColor(QColor(128, 128, 128));
  tabs.EnableTab(2, false);
  EXPECT_EQ(tabs.TabTextColor(0), QColor(0, 0, 255));
  EXPECT_EQ(tabs.TabTextColor(1), QColor(0, 0, 0));
  EXPECT_EQ(tabs.TabTextColor(2), QColor(128, 128, 128));
  EXPECT_EQ(tabs.TabBar()->tabTextColor(0), QColor(0, 0, 255));

  const QPoint over = tabs.TabBar()->tabRect(1).center();
  QCursor::setPos(tabs.TabBar()->mapToGlobal(over));
  QMouseEvent move(QEvent::MouseMove, over, tabs.TabBar()->mapToGlobal(over), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(tabs.TabBar(), &move);
  EXPECT_EQ(tabs.HotTab(), 1);
  EXPECT_EQ(tabs.TabTextColor(1), QColor(255, 128, 0));
  // Leaving the tab restores its colour within a timer tick.
  QCursor::setPos(tabs.mapToGlobal(QPoint(390, 290)));
  for (int i = 0; i < 100 && tabs.HotTab() != -1; ++i) QTest::qWait(10);
  EXPECT_EQ(tabs.HotTab(), -1);
  EXPECT_EQ(tabs.TabTextColor(1), QColor(0, 0, 0));
}

// A drop-down list of a dialog answers letters as a Windows one does: the
// first entry starting with the letter, or the next one when the shown
// entry starts with it (round the end), upper or lower case, accented
// letters too; a letter no entry starts with changes nothing.
TEST(ListLetters, ALetterPicksTheNextEntryStartingWithIt) {
  win::CDialog dlg;
  auto* lista = new QComboBox(&dlg);
  lista->addItems({"Sottoconto", "Cliente", "Contanti", "Èsente", "Fornitore", "cassa"});
  int attivate = 0;
  QObject::connect(lista, &QComboBox::activated, [&] { ++attivate; });
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  lista->setFocus();
  QApplication::processEvents();
  // From "Sottoconto": the first "c", then the next ones round the end.
  const std::pair<const char*, int> tasti[] = {{"c", 1}, {"c", 2}, {"c", 5}, {"C", 1}, {"f", 4},
                                               {"f", 4}, {"x", 4}, {"s", 0}, {"è", 3}, {"s", 0}};
  for (const auto& [lettera, voce] : tasti) {
    SCOPED_TRACE(lettera);
    // QTest maps only ASCII characters to keys: name the key (Latin-1 keys
    // are their capital letter's code) and give the text.
    const QString testo = QString::fromUtf8(lettera);
    QTest::sendKeyEvent(QTest::Click, lista, Qt::Key(testo[0].toUpper().unicode()), testo, Qt::NoModifier);
    EXPECT_EQ(lista->currentIndex(), voce);
  }
  // Only a change is an activation; Ctrl with a letter is no pick.
  EXPECT_EQ(attivate, 8);
  // Ctrl+C carries the control character as its text, as on a real keyboard.
  QTest::sendKeyEvent(QTest::Click, lista, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
  EXPECT_EQ(lista->currentIndex(), 0);
}

// Ctrl+Tab in a dialog: a header field, then the pages "Dati" (an
// embedded dialog with an input field), "Fatturazione" (nested pages
// "Pagina 1", "Pagina 2"), "Spenta" (disabled), "Note".
struct TabKeysFixture : ::testing::Test {
  void SetUp() override {
    auto* outer = new QVBoxLayout(&dlg);
    testata = new QLineEdit(&dlg);
    outer->addWidget(testata);
    tabs = new CXTabCtrl(&dlg);
    tabs->setMinimumSize(400, 300);
    outer->addWidget(tabs);
    dati = new win::CDialog(tabs);
    dati->setWindowFlags(Qt::Widget);
    auto* lay = new QVBoxLayout(dati);
    auto* etichetta = new QLineEdit(dati);
    etichetta->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(etichetta);
    campo = CZEFInput::CreateTyped(dati, 1001, "Alpha", 20);
    lay->addWidget(campo.Control());
    tabs->AddTab(dati, "Dati");
    auto* fatt = new QWidget(tabs);
    auto* lf = new QVBoxLayout(fatt);
    interne = new CXTabCtrl(fatt);
    interne->setMinimumSize(300, 200);
    lf->addWidget(interne);
    for (int i = 0; i < 2; ++i) {
      auto* p = new QWidget(interne);
      righe[i] = new QLineEdit(p);
      interne->AddTab(p, QString("Pagina %1").arg(i + 1));
    }
    tabs->AddTab(fatt, "Fatturazione");
    auto* spenta = new QWidget(tabs);
    new QLineEdit(spenta);
    tabs->AddTab(spenta, "Spenta");
    tabs->EnableTab(2, false);
    auto* note = new QWidget(tabs);
    nota = new QLineEdit(note);
    tabs->AddTab(note, "Note");
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    testata->setFocus();
    QApplication::processEvents();
  }
  // Ctrl+Tab (forward) or Ctrl+Shift+Tab, as the keyboard sends them, to
  // the focused widget.
  void Premi(bool avanti) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : &dlg;
    if (avanti)
      QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
    else
      QTest::keyClick(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
  }
  win::CDialog dlg;
  QLineEdit* testata = nullptr;
  CXTabCtrl* tabs = nullptr;
  CXTabCtrl* interne = nullptr;
  win::CDialog* dati = nullptr;
  CZEFInput campo;
  QLineEdit* righe[2] = {};
  QLineEdit* nota = nullptr;
};

TEST_F(TabKeysFixture, CtrlTabWalksEveryPageAndWraps) {
  // From the header the window's pages turn; each step lands on the page's
  // first field, through the nested pages, past the disabled one.
  struct Passo {
    bool avanti;
    int pagina, interna;
    QWidget* fuoco;
  };
  const Passo passi[] = {
      {true, 1, 0, righe[0]}, {true, 1, 1, righe[1]},  {true, 3, 1, nota},      {true, 0, 1, campo.Control()},
      {false, 3, 1, nota},    {false, 1, 1, righe[1]}, {false, 1, 0, righe[0]}, {false, 0, 0, campo.Control()},
  };
  int n = 0;
  for (const Passo& p : passi) {
    SCOPED_TRACE(n++);
    Premi(p.avanti);
    EXPECT_EQ(tabs->GetCurSel(), p.pagina);
    EXPECT_TRUE(tabs->GetPage(p.pagina)->isVisible());
    EXPECT_EQ(interne->GetCurSel(), p.interna);
    EXPECT_EQ(QApplication::focusWidget(), p.fuoco);
  }
  // No text reached the fields.
  EXPECT_TRUE(nota->text().isEmpty());
  EXPECT_EQ(campo.GetEditText(), "");
}

TEST_F(TabKeysFixture, OnePageLeftTurnsToItselfAndADisabledControlStays) {
  tabs->EnableTab(1, false);
  tabs->EnableTab(3, false);
  Premi(true);
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_EQ(QApplication::focusWidget(), campo.Control());
  tabs->EnableTab(3, true);
  tabs->setEnabled(false);
  testata->setFocus();
  Premi(true);
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_EQ(QApplication::focusWidget(), testata);
  // Plain Tab keeps its meaning: the next field.
  tabs->setEnabled(true);
  testata->setFocus();
  QTest::keyClick(testata, Qt::Key_Tab);
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_EQ(QApplication::focusWidget(), campo.Control());
}

// --- Wait bar ------------------------------------------------------------

QColor PixelAt(CWaitBar& bar, int x) { return bar.grab().toImage().pixelColor(x, 10); }

TEST(WaitBar, BlockSlidesAcrossAndRestarts) {
  CWaitBar bar;
  bar.resize(300, 20);
  bar.Start();  // no events are processed below, so only our steps move it
  EXPECT_EQ(bar.GetPos(), 3);
  while (bar.GetPos() < 300) bar.StepIt();
  EXPECT_EQ(PixelAt(bar, 100), CWaitBar::kDefaultBack);
  EXPECT_EQ(PixelAt(bar, 151), CWaitBar::kDefaultBlock);
  EXPECT_EQ(PixelAt(bar, 299), CWaitBar::kDefaultBlock);
  EXPECT_EQ(bar.GetBlockWidth(), 150);
  while (bar.GetPos() <= 450) bar.StepIt();
  bar.grab();
  EXPECT_EQ(bar.GetPos(), 0);  // left on the right: starts again
  bar.Stop();
}

TEST(WaitBar, StoppedBarDrawsNoBlockAndOneStopEndsTwoStarts) {
  CWaitBar bar;
  bar.resize(300, 20);
  bar.Start();
  bar.Start();
  EXPECT_NE(bar.TimerId(), 0);
  bar.Stop();
  EXPECT_EQ(bar.TimerId(), 0);
  EXPECT_FALSE(bar.isEnabled());
  const QImage img = bar.grab().toImage();
  for (int x = 0; x < 300; x += 10) EXPECT_NE(img.pixelColor(x, 10), CWaitBar::kDefaultBlock);
}

TEST(WaitBar, TimerMovesTheBlockAndResetKeepsItRunning) {
  CWaitBar bar;
  bar.resize(300, 20);
  bar.show();
  bar.SetBlockColor(QColor(255, 0, 0));
  bar.Start();
  for (int i = 0; i < 100 && bar.GetPos() <= 6; ++i) QTest::qWait(20);
  EXPECT_GT(bar.GetPos(), 6);
  bar.Reset();
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(bar.BlockColor(), CWaitBar::kDefaultBlock);
  EXPECT_TRUE(bar.IsRunning());
  bar.Stop();
}

// --- Module version and modeless tracker ---------------------------------

TEST(ModuleVersion, OwnModulesCarryTheBuildVersion) {
  unsigned v[4] = {};
  std::sscanf(ORV_VERSION_TEXT, "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
  for (const char* module : {(const char*)nullptr, "ZEFUtil", "/opt/x/libZEFBtFile.so", "ZEFPrn.dll"}) {
    CModuleVersion ver;
    ASSERT_TRUE(ver.GetFileVersionInfo(module)) << (module ? module : "program");
    EXPECT_EQ(ver.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(ver.dwFileVersionMS, (v[0] << 16) | v[1]);
    EXPECT_EQ(ver.dwFileVersionLS, (v[2] << 16) | v[3]);
    EXPECT_EQ(ver.m_wCodePage, 1252);
    EXPECT_EQ(ver.GetValue("FileVersion"), win_format(v));
    EXPECT_EQ(ver.GetValue("NoSuchValue"), "");
  }
  // The program's numbers as the shell derives them.
  CModuleVersion own;
  own.GetFileVersionInfo(nullptr);
  EXPECT_EQ(int(own.dwFileVersionMS >> 16) * 100 + int(own.dwFileVersionMS & 0xFFFF), ORV_VERSIONE_PROGRAMMA);
  EXPECT_EQ(int(own.dwFileVersionLS >> 16) * 100 + int(own.dwFileVersionLS & 0xFFFF), ORV_VERSIONE_DATABASE);
}

TEST(ModuleVersion, UnknownModuleAndMissingLibrary) {
  CModuleVersion ver;
  EXPECT_FALSE(ver.GetFileVersionInfo("NotOurs.dll"));
  EXPECT_EQ(ver.GetValue("FileVersion"), "");
  DLLVERSIONINFO dvi{};
  EXPECT_FALSE(CModuleVersion::DllGetVersion("libdoes-not-exist.so", &dvi));
  EXPECT_FALSE(CModuleVersion::DllGetVersion("libc.so.6", &dvi));  // no such export
}

struct CountingTracker : CMLDlgTracker {
  int gone = 0;
  void OnDialogGone() override { ++gone; }
};

struct TrackedDialog : QDialog {
  explicit TrackedDialog(CMLDlgTracker* t) : helper(t, this) {}
  CMLDlgHelper helper;
};

TEST(ModelessTracker, FollowsTheDialogLife) {
  CountingTracker tracker;
  EXPECT_FALSE(tracker.IsOpen());
  EXPECT_EQ(tracker.Activate(), 0);
  auto* dlg = new TrackedDialog(&tracker);
  EXPECT_TRUE(tracker.IsOpen());
  EXPECT_EQ(tracker.GetDialog(), dlg);
  dlg->show();
  EXPECT_EQ(tracker.Activate(), 1);
  tracker.DestroyDialog();
  EXPECT_FALSE(tracker.IsOpen());
  EXPECT_EQ(tracker.gone, 1);
  tracker.DestroyDialog();  // nothing tracked: nothing happens
  EXPECT_EQ(tracker.gone, 1);
}

// --- Folder dialog -------------------------------------------------------

// Runs `action` on the folder browser once it is shown.
void WhenBrowserOpen(std::function<void(QFileDialog*)> action) {
  QTimer::singleShot(0, [action] {
    auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(browser, nullptr);
    action(browser);
  });
}

TEST(FolderDialog, CancelReturnsTwoAndNoFolder) {
  CFolderDialog dlg("", "", nullptr, BIF_RETURNONLYFSDIRS);
  WhenBrowserOpen([](QFileDialog* b) { b->reject(); });
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_EQ(dlg.m_szFolderPath, "");
  EXPECT_TRUE(dlg.m_pBrowser.isNull());
}

TEST(FolderDialog, StartFolderIsSelectedAndChosen) {
  QTemporaryDir tmp;
  const QString sub = tmp.path() + "/Fatture";
  QDir().mkpath(sub);
  CFolderDialog dlg("", sub.toUtf8().constData(), nullptr, BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT);
  WhenBrowserOpen([](QFileDialog* b) { QMetaObject::invokeMethod(b, "accept", Qt::DirectConnection); });
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(QString::fromStdString(dlg.m_szFolderPath), QDir::toNativeSeparators(sub));
}

TEST(FolderDialog, TypedNameThatIsNoFolderKeepsTheBrowserOpen) {
  QTemporaryDir tmp;
  win::ScopedRecordingBeep beeps;
  struct Counting : CFolderDialog {
    using CFolderDialog::CFolderDialog;
    int failed = 0;
    std::string name;
    int OnBrowseValidateFailed(const std::string& n) override {
      ++failed;
      name = n;
      return CFolderDialog::OnBrowseValidateFailed(n);
    }
  } dlg("", tmp.path().toUtf8().constData(), nullptr, BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE);
  bool stillOpen = false;
  WhenBrowserOpen([&](QFileDialog* b) {
    b->setDirectory(tmp.path());
    b->selectFile("nessuna-cartella");
    QMetaObject::invokeMethod(b, "accept", Qt::DirectConnection);
    stillOpen = b->isVisible();
    b->reject();
  });
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dlg.failed, 1);
  EXPECT_EQ(beeps.beeps, std::vector<unsigned>{win::kBeepCriticalStop});
}

}  // namespace

TEST(FitWidth, AFullVatNumberShowsWhole) {
  QLineEdit piva;
  orv::ui::FitWidth(&piva, 11);
  // The text, the frame and the edit's own margins.
  EXPECT_GE(piva.minimumWidth(), piva.fontMetrics().horizontalAdvance(QStringLiteral("01234567890")) + 12);
}
