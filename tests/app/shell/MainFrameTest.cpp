// The main frame: every menu entry with its text and enable state, the
// toolbar and keys that switch the menu sets, and the command wrapper.
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <map>
#include <set>

#include "ComandiFatture.h"
#include "ComandiPagamenti.h"
#include "ComandiIva.h"
#include "ComandiRiepiloghi.h"
#include "ComandiScambio.h"
#include "Anagrafiche.h"
#include "MDIClient.h"
#include "BolleMenu.h"
#include "MainFrame.h"
#include "Ordini.h"
#include "MenuTable.h"
#include "Magazzino.h"
#include "Tabelle.h"
#include "ShellTestSupport.h"
#include "XDesktop.h"
#include "BtrTesting.h"
#include "Cp1252.h"
#include "DataServices.h"
#include "Dialog.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "ModalRunner.h"

namespace {
// Fixture of the tests that run in this process, with scripted windows and boxes and the counting
// data services of ShellTest.
class MainFrameTest : public ShellTest {
 protected:
  // Loads a company header, after which the menu sets replace the skeleton.
  void OpenCompany(CMainFrame& frame) {
    // The files are opened only to load the company's header and are closed again. A test that
    // counts openings and closings must allow for this pair, or set the data source itself as the
    // command tests do.
    MakeCompany("ALFA", "Alfa", "2015");
    frame.m_ds = {"", "", "ALFA", Root(), "2015"};
    ASSERT_TRUE(frame.ApriTuttiIFile(true));
    ASSERT_TRUE(frame.CaricaDatiAzienda());
    frame.ChiudiTuttiIFile();
  }
};

// The menu sets as the menu resources hold them: resource, then each entry
// (submenu, text, command) in menu order.
struct ResourceEntry {
  // Both texts are UTF-8 and keep the ampersand that marks the Alt letter, because the comparison
  // is with the action's raw text.
  const char* submenu;
  const char* text;
  int command;
};
// The position in the outer list is the number of the menu set, the same one that m_nMenuCorrente
// holds: 0 accounting, 1 stock, 2 sales, 3 services. The order of the entries matters too, since
// each one is checked at its place in its submenu. An entry added to the program's menus has to be
// added here and in the totals checked at the end of the test.
const std::vector<std::pair<int, std::vector<ResourceEntry>>> kResourceMenus = {
    {134,
     {
         {"Gestione &Archivi", "&Archivio Anagrafica", 32839},
         {"Gestione &Archivi", "Stampa &Piano dei Conti", 32977},
         {"&Movimenti", "&Movimenti Contabili", 32885},
         {"&Movimenti", "&Elenco Movimenti Contabili", 32927},
         {"&Movimenti", "Elenco Movimenti Contabili (esteso)", 33021},
         {"&Movimenti", "&Stampa Movimenti Contabili", 32929},
         {"&Movimenti", "Stampa Controllo &Fatture", 32931},
         {"&Movimenti", "&Chiusura Contabile", 32968},
         {"&Movimenti", "&Apertura Contabile", 32970},
         {"&Movimenti", "Cancella un &gruppo di movimenti", 33002},
         {"&Bilanci e Registri", "&Giornale Contabile", 32897},
         {"&Bilanci e Registri", "Registro IVA &Vendite", 32904},
         {"&Bilanci e Registri", "Registro IVA &Acquisti", 32905},
         {"&Bilanci e Registri", "Registro IVA &Corrispettivi", 32914},
         {"&Bilanci e Registri", "C&hiusura IVA del periodo", 32919},
         {"&Bilanci e Registri", "Bilancio dei &Mastri", 32921},
         {"&Bilanci e Registri", "Situazione &Patrimoniale", 32924},
         {"&Bilanci e Registri", "Rendiconto &Economico", 32925},
         {"&Bilanci e Registri", "A&llegati Clienti / Fornitori", 32976},
         {"&Bilanci e Registri", "&Situazione Clienti / Fornitori", 33028},
         {"&Bilanci e Registri", "Estrazione fatture attive", 33053},
         {"&Bilanci e Registri", "Estrazione fatture passive", 33054},
         {"&Tabelle", "&Causali Contabili", 32899},
         {"&Tabelle", "&Esenzioni", 32781},
         {"&Tabelle", "Causali &IVA", 32787},
         {"&Tabelle", "&Progressivi IVA", 32974},
         {"&Tabelle", "C&rediti IVA", 32981},
         {"&Tabelle", "&Tipologie Clienti", 32985},
         {"&Servizi", "&Azzeramento Saldi PDC", 32872},
         {"&Servizi", "&Riaggiornamento importi PDC", 32920},
         {"&Servizi", "&Parametri Contabili", 32851},
         {"&Servizi", "Riallinea &causali IVA nei movimenti", 33017},
     }},
    {133,
     {
         {"Gestione &Articoli", "&Archivio articoli", 32796},
         {"Gestione &Articoli", "Codifica Articoli Clienti/Fornitori", 32883},
         {"Gestione &Articoli", "&Collegamento Articoli Clienti", 32797},
         {"&Movimenti", "&Archivio movimenti", 32880},
         {"&Movimenti", "&Elenco Movimenti", 32951},
         {"&Movimenti", "&Cancella un gruppo di movimenti", 33038},
         {"&Distinta Base", "&Distinta base", 32800},
         {"&Stampe", "&Listino Articoli", 32948},
         {"&Stampe", "Listino Articoli con Immagini", 33034},
         {"&Stampe", "Valorizzazione &Magazzino", 32972},
         {"&Stampe", "Valorizzazione LI&FO", 32960},
         {"&Stampe", "Valorizzazione &Categorie", 32949},
         {"&Stampe", "Indice di &Rotazione", 32990},
         {"&Stampe", "Stampa &Incongruenze", 32957},
         {"&Stampe", "V&endite per Categorie", 33032},
         {"&Stampe", "Articoli Per Causali", 33036},
         {"&Tabelle", "&Categorie", 32793},
         {"&Tabelle", "C&ausali", 32834},
         {"&Tabelle", "&Gruppi", 32791},
         {"&Tabelle", "&Tipologie", 32792},
         {"&Tabelle", "&Settori Di Produzione", 32843},
         {"&Tabelle", "&Macchine", 32860},
         {"&Utilità", "Riaggiornamento Articoli", 32965},
         {"&Utilità", "Confronto Articoli Esercizio Precedente", 32964},
         {"&Utilità", "&Aggiornamento Rimanenze Iniziali", 33011},
         {"&Utilità", "Cambia Causale IVA negli articoli", 33040},
         {"&Utilità", "Ac&quisizione Articoli", 33042},
     }},
    {135,
     {
         {"Gestione &Ordini", "Ordini &Clienti", 32865},
         {"Gestione &Ordini", "&Residui Ordini Clienti", 32946},
         {"Gestione &Ordini", "Ordini &Fornitori", 32822},
         {"Gestione &Bolle", "Bolle &Vendita", 32867},
         {"Gestione &Bolle", "&Fatture Accompagnatorie", 32877},
         {"Gestione &Bolle", "Buoni di &Consegna", 32933},
         {"Gestione &Bolle", "Bolle &Acquisto", 32824},
         {"Gestione &Bolle", "Prospetto &Merce Consegnata", 32961},
         {"Gestione &Bolle", "&Riepilogo Acquisti per Mese", 32996},
         {"Gestione &Fatture", "Fatture di &Vendita", 32870},
         {"Gestione &Fatture", "Note di &Accredito", 32935},
         {"Gestione &Fatture", "&Stampa Fatture di Vendita", 32901},
         {"Gestione &Fatture", "&Riepilogo Fatture", 32887},
         {"Gestione &Fatture", "Riepilogo Pr&ovvigioni", 32955},
         {"Gestione &Fatture", "Riepilogo &Pagamenti", 32889},
         {"Gestione &Fatture", "E&lenco Pagamenti", 32987},
         {"Gestione &Fatture", "Residuo Pagamenti per &Zona", 32992},
         {"Gestione &Fatture", "&Generazione Fatture da Bolle", 32879},
         {"Gestione &Fatture", "Aggiornamento Fatture in &Contabilità", 32923},
         {"Gestione &Fatture", "Agg&iornamento Pagamenti in Contabilità", 33019},
         {"Gestione &Fatture", "Estrazione Fatture XML", 33056},
         {"Gestione &Scadenze", "Scadenze &Clienti", 32882},
         {"Gestione &Scadenze", "Scadenze &Fornitori", 32916},
         {"Gestione &Scadenze", "Stampa &Lista Ricevute Bancarie", 32893},
         {"Gestione &Scadenze", "&Stampa Scadenzario", 32940},
         {"Gestione &Scadenze", "Sc&adenzario per Cliente", 32942},
         {"Gestione &Scadenze", "Sca&denzario per Fornitore", 32944},
         {"Servizi e &Tabelle", "&Causali Trasporto", 32855},
         {"Servizi e &Tabelle", "&Testi", 32998},
         {"Servizi e &Tabelle", "&Riallineamento Pagamenti su Fatture di Vendita", 32891},
         {"Servizi e &Tabelle", "&Parametri", 32863},
         {"Servizi e &Tabelle", "Parametri Mail Fatture", 33060},
         {"Servizi e &Tabelle", "Parametri Mail Bolle", 33062},
         {"Servizi e &Tabelle", "&1) Acquisizione Clienti da file TXT", 33006},
         {"Servizi e &Tabelle", "&2) Acquisizione Tipi Pagamento da file TXT", 33013},
         {"Servizi e &Tabelle", "Forza aggiornamento scadenze Ri.Ba.", 33024},
         {"Servizi e &Tabelle", "&3) Acquisizione Fatture da file TXT", 33004},
         {"Servizi e &Tabelle", "&4) Acquisizione Scadenze da file TXT", 33012},
         {"Servizi e &Tabelle", "&5) Acquisizione Pagamenti da File TXT", 33015},
         {"Servizi e &Tabelle", "Controllo Pagamenti Contabilizzati", 33030},
         {"Servizi e &Tabelle", "Spesometro", 33044},
     }},
    {131,
     {
         {"&Gestione Aziende", "&Selezione Azienda", 32778},
         {"&Gestione Aziende", "Crea &Nuovo Esercizio", 33000},
         {"&Gestione Aziende", "&Creazione Azienda", 32779},
         {"&Gestione Aziende", "&Dati Azienda", 32780},
         {"&Gestione Aziende", "&Parametri Azienda", 32821},
         {"&Tabelle Generali", "&Nazioni", 32782},
         {"&Tabelle Generali", "&Comuni", 32783},
         {"&Tabelle Generali", "P&rovince", 32784},
         {"&Tabelle Generali", "&Zone Geografiche", 32785},
         {"&Tabelle Generali", "&Banche", 32786},
         {"&Tabelle Generali", "Tipi &Pagamento", 32829},
         {"&Tabelle Generali", "Tipi &Spedizione", 32846},
         {"&Tabelle Generali", "C&ondizioni di Trasporto", 32847},
         {"&Tabelle Generali", "Tabella &Valute", 32849},
         {"&Parametri Operativi", "&Parametri DataBase", 32828},
         {"&Parametri Operativi", "S&fondo", 32777},
         {"&Utilità", "Gestione &Files", 32937},
         {"&Utilità", "&Assistenza Remota", 32953},
         {"&Utilità", "&Numerazione Fogli", 32994},
         {"&Utilità", "Vai al &Sito ZEF", 33026},
     }},
};

// Reads the bar as it is now, so it gives the skeleton's titles before a company is open and those
// of the current set afterwards.
std::vector<QString> MenuBarTitles(CMainFrame& frame) {
  std::vector<QString> titles;
  for (QAction* a : frame.menuBar()->actions()) titles.push_back(a->text());
  return titles;
}

// Walks the table above against the frame's real menus: same sets, same submenus, same order, same
// texts, and an entry enabled just when a handler is expected for it.
TEST_F(MainFrameTest, EveryEntryIsPresentWithItsTextAndOnlyBuiltCommandsAreEnabled) {
  CMainFrame frame;
  // The commands expected to be live. The fixed ones are listed here and the rest come from the
  // tables of each module, so a dialog added to one of those tables is expected here without a
  // change to this test.
  std::set<int> built = {cmd::kSelezioneAzienda, cmd::kParametriDataBase,     cmd::kSfondo,           cmd::kDatiAzienda,
                         cmd::kParametriAzienda, cmd::kParametriFatturazione, cmd::kAssistenzaRemota, cmd::kSitoZEF};
  for (const auto& table : orv::tables::MenuDialogs()) built.insert(table.command);
  for (const auto& entry : orv::names::MenuDialogs()) built.insert(entry.command);
  for (const auto& entry : orv::stock::MenuDialogs()) built.insert(entry.command);
  for (const auto& comando : orv::documents::MenuBolle()) built.insert(comando.command);
  for (const auto& c : orv::invoicing::MenuDialogs()) built.insert(c.command);
  for (const auto& c : orv::invoicing::MenuRiepiloghi()) built.insert(c.command);
  for (const auto& c : orv::payments::MenuDialogs()) built.insert(c.command);
  for (const auto& c : orv::vat::MenuDialogs()) built.insert(c.command);
  for (const auto& c : orv::exchange::MenuDialogs()) built.insert(c.command);
  for (const auto& entry : orv::documents::MenuDialogs()) built.insert(entry.command);
  for (int c : {32968, 32970, 33002, 33017}) built.insert(c);  // year end and VAT-causal realignment
  // Further live commands, kept apart from the set above. A command must not be in both: the check
  // of the enable state adds the two counts and wants exactly 1.
  const std::set<int> servizi = {cmd::kCreaNuovoEsercizio,
                                 cmd::kNumerazioneFogli,
                                 32872,
                                 32920,
                                 32885,
                                 32851,
                                 32897,
                                 32927,
                                 33021,
                                 32929,
                                 32931,
                                 32923,
                                 33024};
  // Stops the test when the sizes differ, because the loop below uses one index for both lists.
  ASSERT_EQ(MenuSets().size(), kResourceMenus.size());
  size_t entries = 0;
  for (size_t set = 0; set < kResourceMenus.size(); ++set) {
    const auto& [resource, expected] = kResourceMenus[set];
    EXPECT_EQ(MenuSets()[set].resource, resource);
    // Counts for each submenu how many entries have been met. In "Gestione &Archivi" the first
    // entry must be action 0 and "Stampa &Piano dei Conti" action 1, so a separator or a foreign
    // entry between them would shift the rest and fail.
    std::map<QMenu*, int> position;  // next expected action of each submenu
    for (const ResourceEntry& e : expected) {
      QMenu* menu = frame.SubmenuOf(static_cast<int>(set), QString::fromUtf8(e.submenu));
      ASSERT_NE(menu, nullptr) << e.submenu;
      QAction* a = frame.ActionOf(e.command);
      ASSERT_NE(a, nullptr) << e.text;
      const int at = position[menu]++;
      ASSERT_LT(at, menu->actions().size()) << e.text;
      EXPECT_EQ(menu->actions()[at], a) << e.text << " out of place in " << e.submenu;
      EXPECT_EQ(a->text(), QString::fromUtf8(e.text));
      // The sum is 1 for a command found in one of the two sets and 0 for one found in neither,
      // which must then be greyed. A command listed in both would give 2 and be expected disabled.
      EXPECT_EQ(a->isEnabled(), built.count(e.command) + servizi.count(e.command) == 1) << e.text;
      ++entries;
    }
    // Beyond the resource's entries only the way out closing each set.
    for (const auto& [menu, count] : position) {
      // The loop above proves that the expected entries are there; this one proves that nothing
      // else is. Separators and "&Esci" are left out of the count.
      int own = 0;
      for (QAction* a : menu->actions()) own += !a->isSeparator() && a->text() != "&Esci";
      EXPECT_EQ(own, count) << "extra entries";
    }
  }
  // The sizes of the four sets in order, 120 entries together. It guards the table itself: a row
  // lost from it would otherwise only make the test check less.
  EXPECT_EQ(entries, 32u + 27u + 41u + 20u);
  // A dialog registered later makes its entry live.
  EXPECT_FALSE(frame.ActionOf(32937)->isEnabled());
  // Entry 32937 has no handler at first, as the line before confirms. Registering one must enable
  // the existing action without rebuilding the frame.
  frame.RegisterDialog(32937, CMainFrame::CommandKind::Wrapped,
                       [](QWidget* p) { return std::make_unique<QDialog>(p); });
  EXPECT_TRUE(frame.ActionOf(32937)->isEnabled());
  EXPECT_EQ(frame.ActionOf(32779)->text(), "&Creazione Azienda");
  EXPECT_FALSE(frame.ActionOf(32779)->isEnabled());
}

// Checks the letters on two levels: among the entries of each submenu, and among the submenu
// titles that share the bar in one set. The same letter may come back in another submenu.
TEST_F(MainFrameTest, EveryMenuHasItsAltLetterAndNoTwoEntriesOfOneMenuShareOne) {
  CMainFrame frame;
  // Takes the character after the first ampersand, in lower case so that capitals clash with small
  // letters: "C&hiusura IVA del periodo" gives h and "Registro IVA &Corrispettivi" gives c.
  // Separators and texts without a marked letter are passed over.
  auto letters = [](const QList<QAction*>& actions, const QString& where) {
    std::map<QChar, QString> seen;
    for (QAction* a : actions) {
      const QString text = a->text();
      const qsizetype amp = text.indexOf(u'&');
      if (a->isSeparator() || amp < 0 || amp + 1 >= text.size()) continue;
      const QChar c = text[amp + 1].toLower();
      EXPECT_FALSE(seen.count(c)) << where.toStdString() << ": " << text.toStdString() << " and "
                                  << seen[c].toStdString();
      seen[c] = text;
    }
  };
  for (size_t set = 0; set < MenuSets().size(); ++set) {
    std::vector<QString> titles;
    QList<QAction*> bar;
    for (const auto& e : MenuSets()[set].entries) {
      const QString title = QString::fromUtf8(e.submenu);
      // Looks only at the title before, which is enough while the entries of a submenu stand
      // together. If a submenu came back after another one, it would enter the bar list twice and
      // clash with itself.
      if (!titles.empty() && titles.back() == title) continue;
      titles.push_back(title);
      QMenu* menu = frame.SubmenuOf(static_cast<int>(set), title);
      ASSERT_NE(menu, nullptr);
      bar.push_back(menu->menuAction());
      // Every menu of the bar opens with Alt and its letter.
      EXPECT_TRUE(title.contains(u'&')) << title.toStdString();
      letters(menu->actions(), title);
    }
    // The titles are checked together only after the whole set has been gathered, because they are
    // on the bar at the same time.
    letters(bar, QString::fromUtf8(MenuSets()[set].button));
  }
}

// Follows one frame from the bare menu to an open company: what the skeleton offers, the status
// bar switch, a set chosen too early, and the way out.
TEST_F(MainFrameTest, SkeletonMenuUntilACompanyIsOpen) {
  CMainFrame frame;
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_TRUE(frame.SkeletonShown());
  EXPECT_EQ(MenuBarTitles(frame), (std::vector<QString>{"&File", "&Visualizza"}));
  const QList<QAction*> file = frame.menuBar()->actions()[0]->menu()->actions();
  ASSERT_EQ(file.size(), 3);
  // Qt shows what follows the tab as the shortcut, at the right of the entry, so it is part of the
  // action's text.
  EXPECT_EQ(file[0]->text(), "&Nuovo\tCtrl+N");
  EXPECT_FALSE(file[0]->isEnabled()) << "no handler";
  EXPECT_TRUE(file[1]->isSeparator());
  EXPECT_EQ(file[2]->text(), "&Esci");
  EXPECT_EQ(frame.ActionOf(57665), file[2]);
  QAction* bar = frame.ActionOf(59393);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "Barra di st&ato");
  // Two triggers, so that the switch is seen to work both ways and the status bar is back for the
  // rest of the test.
  bar->trigger();
  EXPECT_FALSE(frame.statusBar()->isVisible());
  bar->trigger();
  EXPECT_TRUE(frame.statusBar()->isVisible());
  // A set chosen meanwhile is the one shown once the company is open.
  frame.ActionOf(cmd::kMagazzino)->trigger();
  EXPECT_EQ(MenuBarTitles(frame).front(), "&File");
  OpenCompany(frame);
  EXPECT_FALSE(frame.SkeletonShown());
  EXPECT_EQ(MenuBarTitles(frame).front(), "Gestione &Articoli");
  box_.Answer(win::IDYES);  // "Vuoi uscire dal programma ?"
  // This action was taken from the skeleton before the company was opened. It must outlive the
  // change of menus and still close the frame.
  file[2]->trigger();
  EXPECT_FALSE(frame.isVisible()) << "Esci closes the frame";
}

// Tab moves to the next set and from the last one back to the first, and the pressed toolbar
// button has to follow.
TEST_F(MainFrameTest, StartsOnTheAccountingSetAndTabCyclesTheSets) {
  CMainFrame frame;
  OpenCompany(frame);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_EQ(frame.m_nMenuCorrente, 0);
  EXPECT_EQ(MenuBarTitles(frame),
            (std::vector<QString>{"Gestione &Archivi", "&Movimenti", "&Bilanci e Registri", "&Tabelle", "&Servizi"}));
  EXPECT_TRUE(frame.ActionOf(cmd::kContabilita)->isChecked());

  // The set after each Tab, starting from 0: 1, 2, 3, then round to 0. The commands in the second
  // list are the buttons of those sets in the same order.
  const int expected[] = {1, 2, 3, 0};
  const int buttons[] = {cmd::kMagazzino, cmd::kVendite, cmd::kServizi, cmd::kContabilita};
  for (int i = 0; i < 4; ++i) {
    // The key goes to the client window, which must pass it on to the frame's switch of sets.
    QTest::keyClick(frame.Client(), Qt::Key_Tab);
    EXPECT_EQ(frame.m_nMenuCorrente, expected[i]);
    EXPECT_TRUE(frame.ActionOf(buttons[i])->isChecked());
  }
  EXPECT_EQ(MenuBarTitles(frame).front(), "Gestione &Archivi");
}

// The keys typed on the main window: each set's Shift+letter.
TEST_F(MainFrameTest, ShiftLettersTypedSwitchTheSet) {
  // The company is opened first because the keys are to be tried with the real menu sets on the
  // bar, and the frame is shown because shortcuts work only in an active window.
  CMainFrame frame;
  OpenCompany(frame);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const struct {
    Qt::Key key;
    int set;
  } casi[] = {{Qt::Key_M, 1}, {Qt::Key_F, 2}, {Qt::Key_S, 3}, {Qt::Key_C, 0}};
  for (const auto& c : casi) {
    QTest::keyClick(frame.Client(), c.key, Qt::ShiftModifier);
    EXPECT_EQ(frame.m_nMenuCorrente, c.set) << c.key;
    // The first four actions of the toolbar stand in the order of the sets, which lets the set's
    // number serve as the index.
    EXPECT_TRUE(frame.MenuSetBar()->actions()[c.set]->isChecked()) << c.key;
  }
}

// Reads the shortcuts from the actions and triggers the actions directly, so the frame need not be
// shown or have the keyboard.
TEST_F(MainFrameTest, ShortcutsAndToolbarButtonsSwitchTheSet) {
  CMainFrame frame;
  OpenCompany(frame);
  EXPECT_EQ(frame.ActionOf(cmd::kMagazzino)->shortcut(), QKeySequence("Shift+M"));
  EXPECT_EQ(frame.ActionOf(cmd::kContabilita)->shortcut(), QKeySequence("Shift+C"));
  EXPECT_EQ(frame.ActionOf(cmd::kVendite)->shortcut(), QKeySequence("Shift+F"));
  EXPECT_EQ(frame.ActionOf(cmd::kServizi)->shortcut(), QKeySequence("Shift+S"));
  frame.ActionOf(cmd::kMagazzino)->trigger();
  EXPECT_EQ(frame.m_nMenuCorrente, 1);
  EXPECT_EQ(MenuBarTitles(frame).front(), "Gestione &Articoli");
  EXPECT_TRUE(frame.ActionOf(cmd::kMagazzino)->isChecked());
  frame.ActionOf(cmd::kServizi)->trigger();
  EXPECT_EQ(MenuBarTitles(frame),
            (std::vector<QString>{"&Gestione Aziende", "&Tabelle Generali", "&Parametri Operativi", "&Utilità"}));
  // The fifth button opens the about box and leaves the pressed button alone.
  bool aboutRan = false;
  // A handler that only sets a flag takes the place of the about box, so no window has to be
  // answered.
  frame.RegisterAction(cmd::kAbout, [&] { aboutRan = true; });
  frame.ActionOf(cmd::kAbout)->trigger();
  EXPECT_TRUE(aboutRan);
  // The about button is a plain command. If it joined the group of the sets, the services button
  // would come up here although its menus are still shown.
  EXPECT_TRUE(frame.ActionOf(cmd::kServizi)->isChecked());
  EXPECT_EQ(frame.MenuSetBar()->actions().size(), 5);
}

// Follows one wrapped command from start to end. The order list records each step, and the data
// services count the openings and closings and keep the block counter that the wrapper compares.
TEST_F(MainFrameTest, CommandWrapperOpensRunsClosesAndComparesTheCounter) {
  MakeCompany("ALFA", "Alfa", "2015");
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  std::vector<std::string> order;
  frame.RegisterDialog(
      32786, CMainFrame::CommandKind::Wrapped,
      [&](QWidget* p) {
        order.push_back("create");
        // The frame is handed over as the parent and the wrapper owns the window returned. The
        // preparation step gets the same window before it runs, when the files must already be
        // open, since it may read records.
        return std::make_unique<QDialog>(p);
      },
      [&](QDialog&) { order.push_back(data_.open ? "prepare(open)" : "prepare(closed)"); });
  runner_.Expect([&](QDialog&) {
    order.push_back("run");
    // The wrapper reads the counter before the command and after it. Raising it from 0 to 1 here
    // is what brings up the box with "Iniziali = 0" and "Finali = 1".
    ++data_.counter;  // one counted block left unfreed
    return win::IDOK;
  });
  box_.Answer(win::IDOK);
  EXPECT_TRUE(frame.RunCommand(32786));
  EXPECT_EQ(order, (std::vector<std::string>{"create", "prepare(open)", "run"}));
  EXPECT_TRUE(data_.lastCheck) << "menu commands open with the version check";
  EXPECT_FALSE(data_.open);
  // One closing for one opening, made by the wrapper and not by the window.
  EXPECT_EQ(data_.closes, 1);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Differenza tra blochi di memoria\nIniziali = 0\nFinali = 1"}));
}

// The wrapper's ending must not depend on a good opening: files opened before the failure would
// otherwise stay open.
TEST_F(MainFrameTest, FailingOpenRunsNoDialogButStillClosesAndChecksTheCounter) {
  CMainFrame frame;
  // No company NONE was made in the root, so the opening fails and shows its own box.
  frame.m_ds = {"", "", "NONE", Root(), "2015"};
  bool ran = false;
  frame.RegisterDialog(
      32786, CMainFrame::CommandKind::Wrapped, [](QWidget* p) { return std::make_unique<QDialog>(p); },
      [&](QDialog&) { ran = true; });
  // A value other than zero shows that the starting count is really read: 7 is kept in
  // m_nMemoriaIniziale and is still 7 at the end, so no box on a difference follows.
  data_.counter = 7;
  box_.Answer(win::IDOK);  // the opening's own message
  frame.RunCommand(32786);
  EXPECT_FALSE(ran);
  EXPECT_EQ(runner_.runs.size(), 0u);
  EXPECT_EQ(data_.closes, 1);
  EXPECT_EQ(frame.m_nMemoriaIniziale, 7);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"File tabelle non trovato."}));
}

// A command registered as NoDataFiles runs its window without the wrapper, so neither count may
// move, whatever the window returns.
TEST_F(MainFrameTest, CommandsWithoutDataFilesOpenNothing) {
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  frame.RegisterDialog(32994, CMainFrame::CommandKind::NoDataFiles,
                       [](QWidget* p) { return std::make_unique<QDialog>(p); });
  runner_.Answer(win::IDCANCEL);
  frame.RunCommand(32994);
  EXPECT_EQ(data_.opens, 0);
  EXPECT_EQ(data_.closes, 0);
  // The result tells whether a handler was found. False means that nothing ran, so no answer is
  // queued for it.
  EXPECT_FALSE(frame.RunCommand(32779)) << "an entry without a handler runs nothing";
}

// The question comes before anything is closed: after No the frame is still shown and the data
// files have not been touched.
TEST_F(MainFrameTest, ClosingTheFrameAsksFirstThenClosesTheDataFiles) {
  CMainFrame frame;
  frame.show();
  // Alt+F4 (the window system's close request) and the menu's Esci ask
  // the same; No keeps the program open.
  const std::function<void()> ways[] = {
      [&] { frame.windowHandle()->close(); },
      [&] { frame.ActionOf(cmd::kEsci)->trigger(); },
  };
  // Each way gets its own No. The two texts checked after the loop show that both ways ask, and
  // ask once.
  for (const auto& close : ways) {
    box_.Answer(win::IDNO);
    close();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(data_.closes, 0);
  }
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Vuoi uscire dal programma ?", "Vuoi uscire dal programma ?"}));
  // MB_DEFBUTTON2 makes No the default, so an Enter pressed by habit does not end the program.
  EXPECT_EQ(box_.shown[0].type, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2);
  box_.Answer(win::IDYES);
  frame.ActionOf(cmd::kEsci)->trigger();
  EXPECT_FALSE(frame.isVisible());
  EXPECT_EQ(data_.closes, 1);
}

// Runs this program's MainFrameOnTheScreen case in a child process with
// env (less the sharding of the run around it); it passes there.
void RunOnTheScreen(QProcessEnvironment env) { PassInAChild(env, "MainFrameOnTheScreen.*", 300, "1 test."); }

// The main window on small screens and at large display scalings: the
// test runs this program's MainFrameOnTheScreen case on each screen (the
// headless platform with that screen and scaling).
struct Schermo {
  // The size is in physical pixels. The scaling stays a string because it goes as it is into
  // QT_SCALE_FACTOR, and Qt then gives the program a smaller screen: 1280x800 at 1.22 is about
  // 1049x655 for the window.
  int larghezza, altezza;
  const char* scala;
};

TEST(MainFrameScreens, OpensWithinTheAvailableAreaOfEveryScreen) {
  // The variable marks a child run. Without this guard a child that reached this test would start
  // children of its own.
  if (qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) GTEST_SKIP() << "the run on one screen";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Schermo schermi[] = {{1280, 800, "1.22"}, {1280, 800, "1"}, {1024, 600, "1"}, {1366, 768, "1.5"}};
  for (const Schermo& s : schermi) {
    const std::string caso = std::to_string(s.larghezza) + "x" + std::to_string(s.altezza) + " at " + s.scala;
    SCOPED_TRACE(caso);
    // The name holds only the size, so the two 1280x800 cases write the same file. That does no
    // harm: the content depends on the size alone, and each child has ended before the next file
    // is written.
    QFile json(dir.filePath(QString::number(s.larghezza) + "x" + QString::number(s.altezza) + ".json"));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    // The screen is described at 96 dpi and a ratio of 1, so that the scaling comes from
    // QT_SCALE_FACTOR alone and is not applied twice.
    json.write(QString(R"({"screens": [{"name": "Schermo", "x": 0, "y": 0, "width": %1, "height": %2,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(s.larghezza)
                   .arg(s.altezza)
                   .toUtf8());
    // Closing writes out what is still buffered; the child opens the file by its name and would
    // otherwise find it incomplete.
    json.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + json.fileName());
    env.insert("QT_SCALE_FACTOR", s.scala);
    env.insert("ORV_TEST_SCHERMO", QString::fromStdString(caso));
    RunOnTheScreen(env);
  }
}

// Under a real window manager (openbox on Xvfb, a 1280x800 screen) at
// 122 %: the frame it puts around the window is measured as it comes.
TEST(MainFrameScreens, OpensWithinTheScreenUnderAWindowManager) {
  if (qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) GTEST_SKIP() << "the run on one screen";
  if (const std::string missing = TestDesktop::Missing(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing << " (tools/install-deps.sh installs it)";
  // The object must live until RunOnTheScreen returns, because the child draws on its display.
  const TestDesktop desktop;
  ASSERT_EQ(desktop.Error(), "");
  QProcessEnvironment env = Desktop122(desktop.Display());
  // Only the presence of the variable counts for the child: it lets the MainFrameOnTheScreen case
  // run instead of skipping itself.
  env.insert("ORV_TEST_SCHERMO", "openbox");
  RunOnTheScreen(env);
}

// Waits, up to a limit, until the condition holds.
bool Attendi(const std::function<bool()>& condizione) {
  // Tests the condition before the time, so one that already holds returns at once. QTest::qWait
  // keeps the event loop turning between two looks; a plain sleep would never let the window hear
  // of its new frame. After 60 seconds it gives up and returns false.
  QElapsedTimer t;
  t.start();
  while (!condizione()) {
    if (t.elapsed() > 60000) return false;
    QTest::qWait(10);
  }
  return true;
}

// A fixture with a name of its own, so that the parent runs can select this one case by the filter
// "MainFrameOnTheScreen.*".
class MainFrameOnTheScreen : public ShellTest {};

TEST_F(MainFrameOnTheScreen, FrameAndStatusBarLieWithinTheAvailableArea) {
  // In an ordinary run of the whole program the screen is whatever the machine has, so the case
  // does nothing there.
  if (!qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) GTEST_SKIP() << "runs on the screens of MainFrameScreens";
  CMainFrame frame;
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  QApplication::processEvents();
  const QRect area = frame.screen()->availableGeometry();
  // A window manager frames the window a moment after it is shown.
  ASSERT_TRUE(Attendi([&] { return frame.frameGeometry() != frame.geometry(); })) << "never framed";
  // The result is left unused on purpose of the checks below: if the window never comes to lie
  // within the area, they fail and print both rectangles, which says more than a time limit.
  Attendi([&] { return area.contains(frame.frameGeometry()); });
  auto testo = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  // Taken once, after the waits, so that every check and message below speaks of the same
  // rectangle.
  const QRect cornice = frame.frameGeometry();
  EXPECT_NE(cornice, frame.geometry()) << "the window has a frame";
  EXPECT_TRUE(area.contains(cornice)) << "window " << testo(cornice) << " on " << testo(area);
  // The status bar's own position is relative to the frame, so its corner is turned into screen
  // coordinates before it is compared with the area.
  const QRect stato(frame.statusBar()->mapToGlobal(QPoint(0, 0)), frame.statusBar()->size());
  EXPECT_TRUE(area.contains(stato)) << "status bar " << testo(stato) << " on " << testo(area);
  // Where there is room, the usual size.
  if (area.width() >= 1024 + 40 && area.height() >= 700 + 60) {
    // Small screens may shrink the window, larger ones must not. The condition leaves 40 and 60
    // units for the frame: 1280x800 at 100 % passes the 1064x760 it asks for, while at 122 % the
    // width of about 1049 does not, and the size is then left unchecked.
    EXPECT_EQ(frame.size(), QSize(1024, 700));
  }
}

// A disk that is full: writes below the folder fail as such.
std::string gPieno;
// Called for each file operation with its path; the value returned is the errno to fail with, and
// 0 lets the operation go on. Only writes whose path begins with gPieno fail, and reads still
// work. An empty gPieno switches the fault off, since an empty prefix would match any path.
int DiscoSenzaSpazio(btr::IoOp op, const char* path) {
  return op == btr::IoOp::Write && !gPieno.empty() && std::string(path).rfind(gPieno, 0) == 0 ? ENOSPC : 0;
}

// Ordini Clienti, then Nuovo, on a full disk under a real window manager
// (openbox on Xvfb) and the program's own modal loop: the card that cannot
// open says the disk's one box and comes back at once, never mapped; the
// list keeps the keyboard, Esc closes it and the program goes on.
TEST(NewOrderOnAFullDisk, EndsAtOnceUnderAWindowManager) {
  if (qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) GTEST_SKIP() << "the run on one screen";
  // Both marks are checked, so that neither kind of child run starts another desktop.
  if (qEnvironmentVariableIsSet("ORV_TEST_DISCO_PIENO")) GTEST_SKIP() << "the run on the desktop";
  if (const std::string missing = TestDesktop::Missing(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing << " (tools/install-deps.sh installs it)";
  const TestDesktop desktop;
  ASSERT_EQ(desktop.Error(), "");
  QProcessEnvironment env = Desktop122(desktop.Display());
  env.insert("ORV_TEST_DISCO_PIENO", "openbox");
  PassInAChild(env, "NewOrderOnAFullDiskOnTheDesktop.*", 300, "1 test.");
}

// Runs only in the child started above. It uses the real data services and the real modal loop,
// and only the message boxes are scripted, so their texts can be compared.
TEST(NewOrderOnAFullDiskOnTheDesktop, EndsAtOnceWithTheDisksOneBox) {
  if (!qEnvironmentVariableIsSet("ORV_TEST_DISCO_PIENO")) GTEST_SKIP() << "runs on the desktop of NewOrderOnAFullDisk";
  // A connection of its own to the X server, used to ask whether a window is really on the screen
  // and not only whether Qt believes it is.
  XDesktop x;
  ASSERT_TRUE(x.IsOpen());
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string root = ProgramFolders(tmp);
  win::ScopedScriptedMessageBox box;
  ASSERT_TRUE(DataServices().CreateCompany(root, "ALFA", "Città Caffè €"_cp, "2015"));
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", root, "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true) && frame.CaricaDatiAzienda());
  frame.ChiudiTuttiIFile();
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // From here the windows run in a true nested event loop, and RunCommand does not return until
  // the list is closed.
  win::InstallQtModalRunner();

  // The card's own window, as it is shown.
  struct Scheda : QObject {
    // Stays 0 until a card has had its show event, which tells a card that was never opened from
    // one that was opened but not mapped.
    unsigned long id = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && std::string(o->metaObject()->className()) == "CEditOrdineCliente")
        id = static_cast<unsigned long>(static_cast<QWidget*>(o)->winId());
      // False lets the event go on to its window; the filter only watches.
      return false;
    }
  } scheda;
  // Installed on the application, it sees the events of every object, so it needs no pointer to a
  // card that does not exist yet.
  qApp->installEventFilter(&scheda);
  btr::SetIoFault(DiscoSenzaSpazio);
  // Set only now, when the company has been created and its header loaded. The final slash limits
  // the fault to what lies inside the root and keeps out a folder whose name merely begins the
  // same way.
  gPieno = root + "/";
  // The starting values are the failing ones: if the steps in the timer do not get that far, the
  // checks at the end fail.
  bool tornata = false, mappata = true;
  std::string lista;
  // RunCommand blocks, so the steps on the list have to be queued beforehand. The timer fires once
  // the event loop of the list's window is running.
  QTimer::singleShot(0, &frame, [&] {
    auto* dlg = qobject_cast<win::CDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    lista = dlg->metaObject()->className();
    box.Answer(win::IDOK);
    // The message is handled before the call returns, so tornata becomes true only when the card
    // has given up and handed control back without any key or click.
    dlg->SendMessage(WM_LIST_NEW);
    tornata = true;
    QApplication::processEvents();
    // With no id recorded it counts as mapped, so the final check cannot pass for lack of a window
    // to ask about.
    mappata = scheda.id == 0 || x.Viewable(scheda.id);
    // Esc must reach the list and not a card still on its way out, so the list has to be the
    // active modal window again first.
    Attendi([&] { return QApplication::activeModalWidget() == dlg; });
    QTest::keyClick(dlg, Qt::Key_Escape);
  });
  EXPECT_TRUE(frame.RunCommand(cmd::kOrdiniClienti));
  // The fault, the modal runner and the event filter are global to the process. They are all
  // undone before the checks, so that the frame is torn down with writes working again.
  gPieno.clear();
  btr::SetIoFault(nullptr);
  win::SetModalRunnerService(nullptr);
  qApp->removeEventFilter(&scheda);
  EXPECT_EQ(lista, "COrdiniClienti");
  EXPECT_TRUE(tornata);
  EXPECT_NE(scheda.id, 0u) << "the card was opened";
  EXPECT_FALSE(mappata) << "the card's window reached the screen";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(frame.isVisible());
  // One text only: the failed write is reported once and not again by the list or by the closing
  // of the files.
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Il disco è pieno: il file\n" + root +
                                                  "/ALFA/2015/Orv_Tab.Btr\nnon è stato scritto.\nLe modifiche non "
                                                  "sono state salvate: liberare spazio sul disco e ripetere "
                                                  "l'operazione."});
}

// The origin is half the difference between window and picture: (800 - 200) / 2 = 300 and (600 -
// 100) / 2 = 250. A larger picture gives a negative origin and loses both edges: (100 - 301) / 2
// is -100 because integer division drops the half, so 100 pixels are cut at the left and 101 at
// the right.
TEST(Background, PictureIsCentredAndCutEvenly) {
  EXPECT_EQ(CMDIClient::PictureOrigin(QSize(800, 600), QSize(200, 100)), QPoint(300, 250));
  EXPECT_EQ(CMDIClient::PictureOrigin(QSize(100, 100), QSize(301, 200)), QPoint(-100, -50));
}

}  // namespace
