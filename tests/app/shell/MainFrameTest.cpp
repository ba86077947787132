// The main frame: every menu entry with its text and enable state, the
// toolbar and keys that switch the menu sets, and the command wrapper.
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "MDIClient.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ShellTestSupport.h"

namespace {
class MainFrameTest : public ShellTest {};

std::vector<QString> MenuBarTitles(CMainFrame& frame) {
  std::vector<QString> titles;
  for (QAction* a : frame.menuBar()->actions()) titles.push_back(a->text());
  return titles;
}
}  // namespace

TEST_F(MainFrameTest, EveryEntryIsPresentWithItsTextAndOnlyBuiltCommandsAreEnabled) {
  CMainFrame frame;
  const std::set<int> built = {cmd::kSelezioneAzienda, cmd::kParametriDataBase, cmd::kSfondo, cmd::kDatiAzienda,
                               cmd::kParametriAzienda, cmd::kParametriFatturazione};
  size_t entries = 0;
  for (int set = 0; set < 4; ++set) {
    for (const auto& e : MenuSets()[static_cast<size_t>(set)].entries) {
      QMenu* menu = frame.SubmenuOf(set, QString::fromUtf8(e.submenu));
      ASSERT_NE(menu, nullptr) << e.submenu;
      QAction* a = frame.ActionOf(e.command);
      ASSERT_NE(a, nullptr);
      EXPECT_TRUE(menu->actions().contains(a)) << e.text;
      EXPECT_EQ(a->text().toStdString(), e.text);
      EXPECT_EQ(a->isEnabled(), built.count(e.command) == 1) << e.text;
      ++entries;
    }
  }
  EXPECT_EQ(entries, 32u + 27u + 41u + 20u);
  // A dialog registered later makes its entry live.
  frame.RegisterDialog(32786, CMainFrame::CommandKind::Wrapped, [](QWidget* p) { return std::make_unique<QDialog>(p); });
  EXPECT_TRUE(frame.ActionOf(32786)->isEnabled());
  EXPECT_EQ(frame.ActionOf(32779)->text(), "&Creazione Azienda");
  EXPECT_FALSE(frame.ActionOf(32779)->isEnabled());
}

TEST_F(MainFrameTest, StartsOnTheAccountingSetAndTabCyclesTheSets) {
  CMainFrame frame;
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_EQ(frame.m_nMenuCorrente, 0);
  EXPECT_EQ(MenuBarTitles(frame),
            (std::vector<QString>{"Gestione &Archivi", "&Movimenti", "&Bilanci e Registri", "&Tabelle", "&Servizi"}));
  EXPECT_TRUE(frame.ActionOf(cmd::kContabilita)->isChecked());

  const int expected[] = {1, 2, 3, 0};
  const int buttons[] = {cmd::kMagazzino, cmd::kVendite, cmd::kServizi, cmd::kContabilita};
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(frame.Client(), Qt::Key_Tab);
    EXPECT_EQ(frame.m_nMenuCorrente, expected[i]);
    EXPECT_TRUE(frame.ActionOf(buttons[i])->isChecked());
  }
  EXPECT_EQ(MenuBarTitles(frame).front(), "Gestione &Archivi");
}

TEST_F(MainFrameTest, ShortcutsAndToolbarButtonsSwitchTheSet) {
  CMainFrame frame;
  EXPECT_EQ(frame.ActionOf(cmd::kMagazzino)->shortcut(), QKeySequence("Shift+M"));
  EXPECT_EQ(frame.ActionOf(cmd::kContabilita)->shortcut(), QKeySequence("Shift+C"));
  EXPECT_EQ(frame.ActionOf(cmd::kVendite)->shortcut(), QKeySequence("Shift+F"));
  EXPECT_EQ(frame.ActionOf(cmd::kServizi)->shortcut(), QKeySequence("Shift+S"));
  frame.ActionOf(cmd::kMagazzino)->trigger();
  EXPECT_EQ(frame.m_nMenuCorrente, 1);
  EXPECT_EQ(MenuBarTitles(frame).front(), "Gestione Articoli");
  EXPECT_TRUE(frame.ActionOf(cmd::kMagazzino)->isChecked());
  frame.ActionOf(cmd::kServizi)->trigger();
  EXPECT_EQ(MenuBarTitles(frame),
            (std::vector<QString>{"&Gestione Aziende", "&Tabelle Generali", "&Parametri Operativi", "&Utilità"}));
  // The fifth button opens the about box and leaves the pressed button alone.
  bool aboutRan = false;
  frame.RegisterAction(cmd::kAbout, [&] { aboutRan = true; });
  frame.ActionOf(cmd::kAbout)->trigger();
  EXPECT_TRUE(aboutRan);
  EXPECT_TRUE(frame.ActionOf(cmd::kServizi)->isChecked());
  EXPECT_EQ(frame.MenuSetBar()->actions().size(), 5);
}

TEST_F(MainFrameTest, CommandWrapperOpensRunsClosesAndComparesTheCounter) {
  MakeCompany("ALFA", "Alfa", "2015");
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  std::vector<std::string> order;
  frame.RegisterDialog(
      32786, CMainFrame::CommandKind::Wrapped,
      [&](QWidget* p) {
        order.push_back("create");
        return std::make_unique<QDialog>(p);
      },
      [&](QDialog&) { order.push_back(data_.open ? "prepare(open)" : "prepare(closed)"); });
  runner_.Expect([&](QDialog&) {
    order.push_back("run");
    ++data_.counter;  // one counted block left unfreed
    return win::IDOK;
  });
  box_.Answer(win::IDOK);
  EXPECT_TRUE(frame.RunCommand(32786));
  EXPECT_EQ(order, (std::vector<std::string>{"create", "prepare(open)", "run"}));
  EXPECT_TRUE(data_.lastCheck) << "menu commands open with the version check";
  EXPECT_FALSE(data_.open);
  EXPECT_EQ(data_.closes, 1);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Differenza tra blochi di memoria\nIniziali = 0\nFinali = 1"}));
}

TEST_F(MainFrameTest, FailingOpenRunsNoDialogButStillClosesAndChecksTheCounter) {
  CMainFrame frame;
  frame.m_ds = {"", "", "NONE", Root(), "2015"};
  bool ran = false;
  frame.RegisterDialog(32786, CMainFrame::CommandKind::Wrapped, [](QWidget* p) { return std::make_unique<QDialog>(p); },
                       [&](QDialog&) { ran = true; });
  data_.counter = 7;
  box_.Answer(win::IDOK);  // the opening's own message
  frame.RunCommand(32786);
  EXPECT_FALSE(ran);
  EXPECT_EQ(runner_.runs.size(), 0u);
  EXPECT_EQ(data_.closes, 1);
  EXPECT_EQ(frame.m_nMemoriaIniziale, 7);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"File tabelle non trovato."}));
}

TEST_F(MainFrameTest, CommandsWithoutDataFilesOpenNothing) {
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  frame.RegisterDialog(32994, CMainFrame::CommandKind::NoDataFiles,
                       [](QWidget* p) { return std::make_unique<QDialog>(p); });
  runner_.Answer(win::IDCANCEL);
  frame.RunCommand(32994);
  EXPECT_EQ(data_.opens, 0);
  EXPECT_EQ(data_.closes, 0);
  EXPECT_FALSE(frame.RunCommand(32779)) << "an entry without a handler runs nothing";
}

TEST_F(MainFrameTest, ClosingTheFrameClosesTheDataFiles) {
  CMainFrame frame;
  frame.show();
  frame.close();
  EXPECT_EQ(data_.closes, 1);
}

TEST(Background, PictureIsCentredAndCutEvenly) {
  EXPECT_EQ(CMDIClient::PictureOrigin(QSize(800, 600), QSize(200, 100)), QPoint(300, 250));
  EXPECT_EQ(CMDIClient::PictureOrigin(QSize(100, 100), QSize(301, 200)), QPoint(-100, -50));
}
