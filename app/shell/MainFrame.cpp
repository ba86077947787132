// The main frame: menus, toolbar, status bar, command wrapper, data-file
// operations and company header.
#include "MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <filesystem>

#include "Anagrafiche.h"
#include "Choosers.h"
#include "Cp1252.h"
#include "ComandiServizi.h"
#include "DataRoot.h"
#include "DataServices.h"
#include "DatiAzienda.h"
#include "MessaggiStandard.h"
#include "ParametriAzienda.h"
#include "BolleMenu.h"
#include "ComandiContabilita.h"
#include "ComandiIva.h"
#include "ComandiRiepiloghi.h"
#include "ComandiScambio.h"
#include "ParametriFatturazione.h"
#include "ComandiFatture.h"
#include "ComandiPagamenti.h"
#include "CommonPrint.h"
#include "DocumentiVendita.h"
#include "ModalRunner.h"
#include "DlgSfondo.h"
#include "LockKeys.h"
#include "Format.h"
#include "MDIClient.h"
#include "MenuTable.h"
#include "CommonRoutines.h"
#include "MessageBox.h"
#include "ParametriDataBase.h"
#include "SelezioneAzienda.h"
#include "NuovaAzienda.h"
#include "Ordini.h"
#include "StampaOrdine.h"
#include "GetPassword.h"
#include "UserStore.h"
#include "ShellGlobals.h"
#include "Magazzino.h"
#include "WebPages.h"
#include "Tabelle.h"

namespace fs = std::filesystem;

// Runs the program's main window: menu and toolbar entries carry command numbers, and RunCommand
// looks each up in commands_ and runs a plain action or a modal dialog. For dialogs that work on
// company data it opens the files before the dialog is built and closes them afterwards. m_ds
// names the data root, company and year in use, and opening, header, logo and choosers all follow
// it. LeggiParametriDataBase settles m_ds at the start, ParametriDataBaseDaMenu changes it later
// and puts the old one back on failure. The menu sets appear once CaricaDatiAzienda has loaded a
// company.
CMainFrame::CMainFrame() {
  setWindowTitle("OrviaBtrv");
  client_ = new CMDIClient(this);
  setCentralWidget(client_);

  statusBar()->showMessage("Pronto");
  // The idle text comes back whenever a menu or button prompt goes away.
  connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
    // showMessage() emits messageChanged again, this time with a text that is not empty, so the
    // call does not repeat itself.
    if (text.isEmpty()) statusBar()->showMessage("Pronto");
  });
  for (int i = 0; i < 3; ++i) {
    static const char* const kIndicators[3] = {"MAIUSC", "NUM", "SCORR"};
    indicators_[i] = new QLabel(this);
    // The object name keeps the label's word, since the text is emptied while the key is off. The
    // minimum width leaves room for the word, so the status bar does not shift when it appears.
    indicators_[i]->setObjectName(kIndicators[i]);
    indicators_[i]->setMinimumWidth(indicators_[i]->fontMetrics().horizontalAdvance(kIndicators[i]) + 8);
    indicators_[i]->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(indicators_[i]);
  }
  // The result can be ignored here: when the display cannot tell, locks_ is left as it was.
  orv::shell::QueryLockKeys(locks_);
  MostraIndicatori();

  toolbar_ = addToolBar("Menu");
  toolbar_->setMovable(false);
  setGroup_ = new QActionGroup(this);
  setGroup_->setExclusive(true);
  const auto& sets = MenuSets();
  // One index links a set's command, its resource and its entry in menus_. CambiaMenu and
  // NextMenuSet count on four sets.
  for (size_t i = 0; i < sets.size(); ++i) {
    m_aComandiMenu[i] = sets[i].command;
    m_aMenu[i] = sets[i].resource;
    QAction* a = toolbar_->addAction(QString::fromUtf8(sets[i].button));
    a->setCheckable(true);
    a->setShortcut(QKeySequence(sets[i].shortcut));
    a->setToolTip(QString::fromUtf8(sets[i].button) + " (" + sets[i].shortcut + ")");
    if (sets[i].command == cmd::kServizi) a->setStatusTip("Programmi di servizio");
    setGroup_->addAction(a);
    const int command = sets[i].command, menu = sets[i].resource;
    connect(a, &QAction::triggered, this, [this, command, menu] { CambiaMenu(command, menu); });
    actions_[command] = a;
  }
  QAction* about = toolbar_->addAction(cmd::MenuText(cmd::kAbout));
  about->setToolTip("Informazioni su OrviaBtrv");
  connect(about, &QAction::triggered, this, [this] { RunCommand(cmd::kAbout); });
  actions_[cmd::kAbout] = about;

  // Must come before the registrations below: each of them calls RefreshEnabled, which uses the
  // actions made here. CambiaMenu also needs the menus to fill the bar.
  BuildMenus();
  m_nMenuCorrente = 0;
  CambiaMenu(m_aComandiMenu[0], m_aMenu[0]);

  // The company folder is worked out from m_ds when the command runs, so it follows a change of
  // company.
  RegisterAction(cmd::kSfondo, [this] { RunSfondo(client_, orv::shell::CompanyFolderOf(m_ds), this); });
  // Pages in the default browser: no counter, no data files.
  RegisterAction(cmd::kAssistenzaRemota, [] { OpenRemoteAssistance(nullptr); });
  RegisterAction(cmd::kSitoZEF, [] { OpenWebSite(nullptr); });
  RegisterDialog(cmd::kSelezioneAzienda, CommandKind::NoDataFiles, [this](QWidget* parent) {
    return std::unique_ptr<QDialog>(new CSelezioneAzienda(m_ds, Archivi(), parent));
  });
  RegisterAction(cmd::kParametriDataBase, [this] { ParametriDataBaseDaMenu(); });
  RegisterDialog(cmd::kDatiAzienda, CommandKind::Wrapped, [this](QWidget* parent) {
    auto dlg = std::make_unique<CDatiAzienda>(parent);
    // Salvato arrives while the dialog is still running and RunCommand still holds the files open,
    // which CaricaDatiAzienda needs to read the record again.
    connect(dlg.get(), &CDatiAzienda::Salvato, this, [this] { CaricaDatiAzienda(); });
    return std::unique_ptr<QDialog>(std::move(dlg));
  });
  RegisterDialog(cmd::kParametriAzienda, CommandKind::Wrapped, [this](QWidget* parent) {
    auto dlg = std::make_unique<CParametriAzienda>(parent);
    connect(dlg.get(), &CParametriAzienda::Salvato, this, [this] { CaricaDatiAzienda(); });
    return std::unique_ptr<QDialog>(std::move(dlg));
  });
  RegisterDialog(cmd::kParametriFatturazione, CommandKind::Wrapped,
                 [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriFatturazione(parent)); });
  // Registered without data files: RunCommand neither opens nor closes anything around these
  // dialogs.
  for (auto& c : MenuServizi(m_ds, Archivi())) RegisterDialog(c.command, CommandKind::NoDataFiles, c.create);
  // Every subject's menu commands, each run by the command wrapper.
  using Registrazione = std::vector<cmd::MenuDialog> (*)();
  // A command registered twice keeps its last registration, so the order of this list decides if
  // two subjects claim the same number.
  for (Registrazione comandi :
       {orv::tables::MenuDialogs, orv::documents::MenuBolle, orv::names::MenuDialogs, orv::stock::MenuDialogs,
        orv::invoicing::MenuDialogs, orv::invoicing::MenuRiepiloghi, orv::payments::MenuDialogs, orv::vat::MenuDialogs,
        orv::exchange::MenuDialogs, orv::documents::MenuDialogs, orv::accounting::MenuDialogs})
    for (auto& c : comandi()) RegisterDialog(c.command, CommandKind::Wrapped, c.create);
  // The pickers the lists offer the other dialogs, found by class name.
  orv::tables::RegisterSelectionDialogs();
  orv::names::RegisterSelectionDialogs();
  orv::stock::RegisterSelectionDialogs();
  orv::invoicing::RegisterSelectionDialogs();
  orv::documents::RegisterSelectionDialogs();
  // Addresses are handed over rather than copies of the pictures, here through a function called
  // when they are wanted, below once and for all.
  orv::invoicing::SetImmaginiStampa([] { return LayoutPictures{&ImgSfondo(), &ImgIntestazione(), &ImgPiedePagina()}; });
  SetImmaginiStampaOrdini({&ImgSfondo(), &ImgIntestazione(), &ImgPiedePagina()});
  // Installed on the application, so eventFilter sees the events of every widget, dialogs
  // included, and has to pick out its own.
  qApp->installEventFilter(this);
  AdattaAlloSchermo();
}

// Taken off before the members and child widgets are destroyed, so that their last events do not
// reach a half-destroyed frame.
CMainFrame::~CMainFrame() { qApp->removeEventFilter(this); }

// Builds the menus of every set and the skeleton shown until a company is open. A new submenu
// starts whenever the title differs from the previous entry's, so entries of one submenu must
// stand together in the table: titles A, A, B, A give three menus, not two.
void CMainFrame::BuildMenus() {
  for (const auto& set : MenuSets()) {
    std::vector<QMenu*> menus;
    for (const auto& e : set.entries) {
      QString title = QString::fromUtf8(e.submenu);
      if (menus.empty() || menus.back()->title() != title) menus.push_back(new QMenu(title, this));
      QAction* a = menus.back()->addAction(QString::fromUtf8(e.text));
      const int command = e.command;
      connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
      actions_[command] = a;
    }
    // Every set ends with the way out of the program.
    QMenu* last = menus.back();
    last->addSeparator();
    QAction* esci = last->addAction(cmd::MenuText(cmd::kEsci));
    esci->setStatusTip("Chiude il programma");
    connect(esci, &QAction::triggered, this, &QWidget::close);
    // Each set has its own exit entry, but the table remembers the first one alone.
    if (!actions_.count(cmd::kEsci)) actions_[cmd::kEsci] = esci;
    menus_.push_back(menus);
  }
  for (const auto& e : SkeletonMenu()) {
    QString title = QString::fromUtf8(e.submenu);
    if (skeleton_.empty() || skeleton_.back()->title() != title) skeleton_.push_back(new QMenu(title, this));
    // An entry without text stands for a separator and has no command.
    if (!e.text) {
      skeleton_.back()->addSeparator();
      continue;
    }
    QAction* a = skeleton_.back()->addAction(QString::fromUtf8(e.text));
    const int command = e.command;
    connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
    actions_[command] = a;
  }
  // The status bar entry comes from the skeleton table, so this lookup must follow the loop above;
  // operator[] would otherwise give a null pointer.
  QAction* bar = actions_[cmd::kBarraDiStato];
  bar->setCheckable(true);
  bar->setChecked(true);
  // Qt flips a checkable action before it emits triggered, so isChecked() is already the state the
  // user asked for.
  RegisterAction(cmd::kBarraDiStato, [this, bar] { statusBar()->setVisible(bar->isChecked()); });
  RegisterAction(cmd::kEsci, [this] { close(); });
  RefreshEnabled();
}

void CMainFrame::MostraIndicatori() {
  // Same order as the labels made in the constructor: capitals, numbers, scroll.
  const bool on[3] = {locks_.caps, locks_.num, locks_.scroll};
  for (int i = 0; i < 3; ++i) indicators_[i]->setText(on[i] ? indicators_[i]->objectName() : QString());
}

// Greys out entries whose command has nobody registered to run it. The first loop relies on
// BuildMenus having made an action for each entry; the second passes over separators.
void CMainFrame::RefreshEnabled() {
  for (const auto& set : MenuSets())
    for (const auto& e : set.entries) actions_[e.command]->setEnabled(HasCommand(e.command));
  for (const auto& e : SkeletonMenu())
    if (e.text && actions_.count(e.command)) actions_[e.command]->setEnabled(HasCommand(e.command));
}

// Registers the dialog a command opens, replacing what was there. The factory is called anew at
// each run, and prepare, if given, gets the finished dialog just before it is shown.
void CMainFrame::RegisterDialog(int command, CommandKind kind, DialogFactory create, Prepare prepare) {
  Command c;
  c.kind = kind;
  c.create = std::move(create);
  c.prepare = std::move(prepare);
  commands_[command] = std::move(c);
  RefreshEnabled();
}

// Registers a command without a dialog. A non-empty action is what RunCommand looks for first, so
// the kind plays no part.
void CMainFrame::RegisterAction(int command, std::function<void()> action) {
  Command c;
  c.action = std::move(action);
  commands_[command] = std::move(c);
  RefreshEnabled();
}

bool CMainFrame::HasCommand(int command) const { return commands_.count(command) != 0; }

// Uses find() rather than operator[], so asking for an unknown command gives null without adding
// an empty entry to the table.
QAction* CMainFrame::ActionOf(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* CMainFrame::SubmenuOf(int setIndex, const QString& title) const {
  // at() throws for an index outside the sets, and a negative one becomes a huge number and throws
  // as well.
  for (QMenu* m : menus_.at(static_cast<size_t>(setIndex)))
    if (m->title() == title) return m;
  return nullptr;
}

// Returns false only for a command that is not registered. True means that it was handled, even if
// the files did not open or the user cancelled the dialog.
bool CMainFrame::RunCommand(int command) {
  auto it = commands_.find(command);
  if (it == commands_.end()) return false;
  const Command& c = it->second;
  // Plain actions skip the call count and the data files; one that needs them, such as the
  // database parameters, does both itself.
  if (c.action) {
    c.action();
    return true;
  }
  RegistraMemoria();
  if (c.kind == CommandKind::Wrapped) {
    // The files open first: a dialog may read the company's records while it is built.
    if (ApriTuttiIFile(true)) {
      // The dialog lives only inside this block, so it is destroyed before the files are closed
      // below.
      std::unique_ptr<QDialog> dialog = c.create(this);
      if (c.prepare) c.prepare(*dialog);
      win::RunModal(*dialog);
    }
    // Also called when the opening failed, so files opened before the failing one do not stay
    // open.
    ChiudiTuttiIFile();
  } else {
    std::unique_ptr<QDialog> dialog = c.create(this);
    if (c.prepare) c.prepare(*dialog);
    win::RunModal(*dialog);
  }
  ControllaMemoria();
  return true;
}

// Makes a set current and shows its menus. A command that belongs to no set leaves the current
// index alone, and a menu of 0 leaves the bar alone.
void CMainFrame::CambiaMenu(int command, int menu) {
  for (int i = 0; i < 4; ++i)
    if (m_aComandiMenu[i] == command) m_nMenuCorrente = i;
  if (menu != 0) ShowMenuBar();
  // The action group is exclusive, so this unchecks the other sets. setChecked() emits no
  // triggered signal, so CambiaMenu is not entered again.
  if (QAction* a = ActionOf(command)) a->setChecked(true);
}

void CMainFrame::ShowMenuBar() {
  // clear() takes the menus off the bar without destroying them: they belong to the frame and are
  // put back at the next switch.
  menuBar()->clear();
  // Until a company is open the skeleton is shown whichever set is current; the choice of set is
  // kept and takes effect later.
  const auto& menus = companyOpen_ ? menus_[static_cast<size_t>(m_nMenuCorrente)] : skeleton_;
  for (QMenu* m : menus) menuBar()->addMenu(m);
}

void CMainFrame::NextMenuSet() {
  // Runs 0, 1, 2, 3 and back to 0.
  m_nMenuCorrente = m_nMenuCorrente >= 3 ? 0 : m_nMenuCorrente + 1;
  CambiaMenu(m_aComandiMenu[m_nMenuCorrente], m_aMenu[m_nMenuCorrente]);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  auto* receiver = qobject_cast<QWidget*>(watched);
  QWidget* focus = QApplication::focusWidget();
  // A key event travels up the parents: it is looked at once, at its first
  // receiver.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && receiver &&
      (receiver == focus || (!focus && receiver->isWindow()))) {
    // The indicators follow the lock keys: asked of the display where it
    // can tell, else toggled by the lock keys seen pressed.
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    if (k == Qt::Key_CapsLock || k == Qt::Key_NumLock || k == Qt::Key_ScrollLock) {
      // The display is asked on press and on release. The fallback toggles only on the first
      // press, so holding the key down or letting it go does not flip the state again.
      if (!orv::shell::QueryLockKeys(locks_) && event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        if (k == Qt::Key_CapsLock) locks_.caps = !locks_.caps;
        if (k == Qt::Key_NumLock) locks_.num = !locks_.num;
        if (k == Qt::Key_ScrollLock) locks_.scroll = !locks_.scroll;
      }
      MostraIndicatori();
    }
  } else if (event->type() == QEvent::WindowActivate && watched == this) {
    // The lock keys may have changed while another program had the keyboard, so they are asked
    // again when the window becomes active. If the display cannot tell, the last known state
    // stays.
    if (orv::shell::QueryLockKeys(locks_)) MostraIndicatori();
  }
  // Tab cycles the menu sets while the main window itself has the focus;
  // inside a dialog Tab keeps its usual meaning.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
      !(static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Dialogs are windows of their own, so the window() test leaves them out, and open menus and
    // modal dialogs keep their Tab too. Shift+Tab arrives as Key_Backtab and does not cycle.
    if (w && w->window() == this && !QApplication::activeModalWidget() && !qobject_cast<QMenu*>(w)) {
      NextMenuSet();
      // Swallowing the event keeps Tab from also moving the focus.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Sizes the window to 1024 by 700 or to what the screen leaves, and centres it with its frame. On
// a free area of 1024 by 768 with the assumed margins, 1016 by 724 remain, so the window becomes
// 1016 by 700. Its frame is then 1024 by 744 and goes to x offset 0, y offset 12.
void CMainFrame::AdattaAlloSchermo() {
  const QScreen* schermo = screen();
  if (schermo == nullptr) return;
  const QRect area = schermo->availableGeometry();
  // The window manager's frame once it has framed the window; before, room
  // for a title bar and borders.
  QMargins cornice = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (cornice.isNull()) cornice = QMargins(4, 40, 4, 4);
  const QSize misura = QSize(1024, 700).boundedTo(area.size().shrunkBy(cornice));
  resize(misura);
  // The size is read back because a minimum size may have kept the window larger than asked. The
  // offsets below are held at 0 or more, so the title bar stays on the screen even then.
  const QSize esterna = size().grownBy(cornice);
  // A window's position is that of its frame.
  move(area.x() + std::max(0, (area.width() - esterna.width()) / 2),
       area.y() + std::max(0, (area.height() - esterna.height()) / 2));
}

bool CMainFrame::event(QEvent* event) {
  // The base class handles the event first, so the geometry tested below is already up to date.
  const bool fatto = QMainWindow::event(event);
  // Once the window manager has framed the window, its real frame is
  // measured once against the screen.
  const QEvent::Type t = event->type();
  if (!corniceMisurata_ && isVisible() && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show) &&
      windowHandle() && !windowHandle()->frameMargins().isNull()) {
    // Set before the adjustment, because resizing and moving send new events through this method
    // and would start it over.
    corniceMisurata_ = true;
    // A window that already fits with its real frame is left where it is.
    if (const QScreen* schermo = screen(); schermo && !schermo->availableGeometry().contains(frameGeometry()))
      AdattaAlloSchermo();
  }
  return fatto;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // However the window is closed (Esci, Alt+F4, its close button), leaving
  // the program is asked first; No keeps it open.
  if (AskExitProgram() != win::IDYES) {
    event->ignore();
    return;
  }
  // The files are closed only after a Yes; a refused exit returns above with them untouched.
  ChiudiTuttiIFile();
  QMainWindow::closeEvent(event);
}

// Settles which data root, company and year to work with. Each round tests the root in m_ds, says
// what is wrong and offers the parameters dialog, until a company is found or the user gives up.
// False means that the user cancelled.
bool CMainFrame::LeggiParametriDataBase(const std::vector<std::string>& commandLine) {
  m_bPrimaDitta = false;
  // Saved settings first, then the command line over them, and the system user only if neither
  // gave a name.
  m_ds = orv::shell::ReadDataSourceSettings();
  // The command line comes first, so a full source on it asks nothing.
  orv::shell::ApplyCommandLine(commandLine, m_ds);
  if (m_ds.m_szUtente.empty()) m_ds.m_szUtente = orv::shell::SystemUserName();
  for (;;) {
    const std::string root = orv::shell::DataRootOf(m_ds);
    std::vector<dataroot::Entry> entries;
    // The listing serves to learn whether the root can be reached. An empty root counts as Ok,
    // passes all the branches below and goes straight to the parameters dialog.
    const dataroot::Result reached = root.empty() ? dataroot::Result::Ok : dataroot::List(root, entries);
    if (reached == dataroot::Result::NoTls) {
      win::AfxMessageBox(win::Format("Il server dei dati non accetta connessioni cifrate:\n%s\n"
                                     "Chiedere a chi gestisce il server di attivarvi TLS.",
                                     root.c_str()),
                         win::MB_ICONWARNING);
    } else if (reached == dataroot::Result::NoRights || reached == dataroot::Result::NotPrepared ||
               reached == dataroot::Result::NoSchema) {
      // A clerk's role the administrator has not granted enough, or a
      // database nobody prepared yet: said with what the administrator does.
      win::AfxMessageBox(dataroot::Describe(reached, root), win::MB_ICONWARNING);
    } else if (reached == dataroot::Result::Unreachable || reached == dataroot::Result::Denied) {
      // A server data root: not there, or the login refused.
      win::AfxMessageBox(win::Format(reached == dataroot::Result::Unreachable
                                         ? "Il server dei dati\n%s\nnon risponde o non è raggiungibile.\n"_cp
                                           "Controllare l'indirizzo nei parametri del database e la rete."
                                         : "Il server dei dati\n%s\nha rifiutato l'accesso.\n"
                                           "Controllare l'utente dell'indirizzo e il file delle password "
                                           "di PostgreSQL (~/.pgpass).",
                                     root.c_str()),
                         win::MB_ICONWARNING);
    } else if (!root.empty() && !dataroot::IsFolder(root)) {
      // Never a folder, a users file or a window over a place that is not there.
      win::AfxMessageBox(win::Format("La cartella dei dati\n%s\nnon esiste o non è raggiungibile.\n"_cp
                                     "Indicare la cartella giusta nei parametri del database.",
                                     root.c_str()),
                         win::MB_ICONWARNING);
    } else if (!root.empty() && !CNuovaAzienda::RootHasCompanies(root)) {
      // First start on this data root: offer to create the first company.
      CNuovaAzienda dlg(root, nullptr);
      // On OK the new company and year become the current ones and are saved for the next start.
      // Cancelling does not end the program: it leads on to the parameters dialog, where another
      // root can be given.
      if (win::RunModal(dlg) == win::IDOK) {
        m_bPrimaDitta = true;
        m_ds.m_szAzienda = dlg.Codice();
        m_ds.m_szEsercizio = dlg.Esercizio();
        orv::shell::WriteCompanyChoiceSettings(m_ds.m_szAzienda, m_ds.m_szEsercizio);
        return true;
      }
    } else if (!root.empty()) {
      // A company or year remembered from another data folder is not
      // looked for here: the user picks one of this folder.
      const std::string year = orv::shell::YearFolderOf(m_ds);
      // If the remembered company and year exist under this root, nothing is asked.
      if (!year.empty() && dataroot::IsFolder(year)) return true;
      CSelezioneAzienda dlg(m_ds, Archivi(), nullptr);
      // Cancelling here ends the search at once, unlike the new company dialog above.
      return win::RunModal(dlg) == win::IDOK;
    }
    CParametriDataBase dlg(m_ds, nullptr);
    // Cancel is the way out of the loop; after OK the edited m_ds goes through all the checks
    // again.
    if (win::RunModal(dlg) != win::IDOK) return false;
  }
}

// Opens the files of the company in m_ds and returns 0 on failure. An incomplete source is
// reported here and never gets as far as the opening.
int CMainFrame::ApriTuttiIFile(bool checkVersion) {
  if (!orv::shell::IsComplete(m_ds)) {
    win::AfxMessageBox(
        win::Format("Probabile errore nel percorso degli archivi.\nControllare i seguenti dati:\n"
                    "Percorso (%s)\nCodice (%s)\nEsercizio (%s)\n",
                    orv::shell::DataRootOf(m_ds).c_str(), m_ds.m_szAzienda.c_str(), m_ds.m_szEsercizio.c_str()),
        win::MB_ICONERROR);
    return 0;
  }
  const int aperti = DataServices().OpenAll(m_ds, checkVersion);
  // Compares the place, not the user: server, path, company and year.
  const bool stessa = aperta_.m_szServer == m_ds.m_szServer && aperta_.m_szPercorso == m_ds.m_szPercorso &&
                      aperta_.m_szAzienda == m_ds.m_szAzienda && aperta_.m_szEsercizio == m_ds.m_szEsercizio;
  // RunCommand reopens the files for each wrapped dialog, so aperta_ remembers the last place
  // announced and SayReadOnly is called only when that place changes. A failed opening does not
  // count as an announcement.
  if (aperti && accesso_ && !stessa) {
    aperta_ = m_ds;
    DataServices().SayReadOnly();
  }
  return aperti;
}

int CMainFrame::ChiudiTuttiIFile() { return DataServices().CloseAll(); }

void CMainFrame::SegnalaArchiviNonApribili() {
  // The opening stops at the first file or folder that fails and says
  // why: one alone is not said again.
  std::vector<std::string> files = DataServices().UnopenableFiles(m_ds);
  if (files.size() < 2) return;
  std::string list;
  for (const auto& f : files) list += f + "\n";
  win::AfxMessageBox(win::Format("Attenzione!\nNon è stato possibile aprire questi archivi:\n\n%s\n"_cp
                                 "Controllare che esistano e che l'utente abbia il permesso di leggerli e "
                                 "scriverli.\nUn archivio danneggiato va sostituito con l'ultima copia di "
                                 "sicurezza.",
                                 list.c_str()),
                     win::MB_ICONEXCLAMATION);
}

// Notes the call count before a command; ControllaMemoria compares it afterwards. There is a
// single field for it, so a second pair started in between would overwrite the first count.
int CMainFrame::RegistraMemoria() {
  m_nMemoriaIniziale = DataServices().NumOfCalls();
  return m_nMemoriaIniziale;
}

// Must run after the files are closed, so that opening and closing have both been counted. It says
// nothing when the two numbers agree.
void CMainFrame::ControllaMemoria() {
  int now = DataServices().NumOfCalls();
  if (now != m_nMemoriaIniziale)
    win::AfxMessageBox(
        win::Format("Differenza tra blochi di memoria\nIniziali = %d\nFinali = %d", m_nMemoriaIniziale, now),
        win::MB_OK);
}

namespace {
// A file of the folder whose name matches ignoring case ("" when none).
QString FindFileNoCase(const QString& folder, const QString& name) {
  // The exact name is tried first; only if it is absent are the folder's files compared one by
  // one, as names on Linux differ by case: "ABC.BMP" is found for "abc.bmp".
  QDir dir(folder);
  if (QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
  for (const QString& entry : dir.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return QString();
}

// The same in a folder of the data root.
std::string FindDataFileNoCase(const std::string& folder, const std::string& name) {
  std::vector<dataroot::Entry> entries;
  dataroot::List(folder, entries);
  // Folders are passed over, and the first match in the listing is taken even if a later one has
  // the exact case.
  for (const auto& e : entries)
    if (!e.folder && QString::fromStdString(e.name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
      return dataroot::Join(folder, e.name);
  return std::string();
}
}  // namespace

// Brings title, menus, chooser folder and background in line with the company in m_ds. The files
// must be open, because the company record is read from them. If that fails it returns 0 before
// anything shown has changed.
int CMainFrame::CaricaDatiAzienda() {
  tag_TabD1 d1;
  if (!DataServices().ReadCompanyRecord(d1.bytes)) return 0;
  ApplyCompanyRecord(d1);
  // Only the first company loaded replaces the skeleton menus with the full sets; later loads
  // leave the bar as it is.
  if (!companyOpen_) {
    companyOpen_ = true;
    ShowMenuBar();
  }
  // File and folder choosers open in the data folder in use (a server
  // root is no folder of this machine: they stay where they are).
  if (!dataroot::IsServerAddress(orv::shell::DataRootOf(m_ds))) win::SetChooserFolder(orv::shell::DataRootOf(m_ds));
  // The company name is in code page 1252, so the whole line is formatted in that encoding and
  // converted once for Qt.
  setWindowTitle(
      win::Cp1252ToQString(win::Format("OrviaBtrv - Ditta \"%s\" - \"%s\" - Esercizio %s", m_ds.m_szAzienda.c_str(),
                                       gRagioneSocialeAzienda.c_str(), m_ds.m_szEsercizio.c_str())));
  const std::string folder = orv::shell::CompanyFolderOf(m_ds);
  const std::string logoName = m_ds.m_szAzienda + ".bmp";
  std::string logo = FindDataFileNoCase(folder, logoName);
  if (logo.empty()) {
    // The firm's picture of this machine goes into the company folder.
    QFile master(FindFileNoCase(QString::fromStdString(gDirCommonFiles), QString::fromStdString(logoName)));
    // The logo is named only if the copy was written. Later loads then find it in the company
    // folder and do not come back here.
    if (!master.fileName().isEmpty() && master.open(QIODevice::ReadOnly) &&
        dataroot::WriteFile(dataroot::Join(folder, logoName), master.readAll().toStdString()) == dataroot::Result::Ok)
      logo = dataroot::Join(folder, logoName);
  }
  const QString text =
      win::Cp1252ToQString(win::Format(" %s - %s", m_ds.m_szEsercizio.c_str(), gRagioneSocialeAzienda.c_str()));
  std::string bytes;
  QImage picture;
  if (!logo.empty() && dataroot::ReadFile(logo, bytes) == dataroot::Result::Ok)
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
  // SetPicture refuses a null image, so a logo that is absent, unreadable or not a picture ends up
  // as the built-in one, with the same text.
  if (!client_->SetPicture(picture, QString::fromStdString(logo), text)) client_->SetResourceBitmap(text);
  return 1;
}

// Lends the file operations to dialogs and services as callbacks. They hold this frame and read
// m_ds when called, so they act on the company current at that moment and must not outlive the
// frame.
ArchiviDitta CMainFrame::Archivi() {
  return {[this](bool checkVersion) { return ApriTuttiIFile(checkVersion); }, [this] { return ChiudiTuttiIFile(); },
          [this] { return CaricaDatiAzienda(); }, [this] { CaricaImmagini(); }};
}

void CMainFrame::CaricaImmagini() { LoadPrintPictures(orv::shell::CompanyFolderOf(m_ds)); }

// Lets the user change the data source while the program runs, and keeps the change only if the
// new company's files open and its record can be read. It is registered as a plain action, so it
// does its own counting, opening and closing.
void CMainFrame::ParametriDataBaseDaMenu() {
  // The dialog works on m_ds itself, so this copy is needed both to see what changed and to go
  // back.
  const CDataSource before = m_ds;
  RegistraMemoria();
  CParametriDataBase dlg(m_ds, nullptr);
  int result = win::RunModal(dlg);
  // What counts is whether the source differs, not how the dialog was closed.
  const bool changed = m_ds.m_szServer != before.m_szServer || m_ds.m_szPercorso != before.m_szPercorso ||
                       m_ds.m_szAzienda != before.m_szAzienda || m_ds.m_szEsercizio != before.m_szEsercizio;
  if (changed) {
    // Another data root has users of its own: its login comes first.
    bool logged = true;
    if (orv::shell::DataRootOf(m_ds) != orv::shell::DataRootOf(before)) {
      CUserStore users(orv::shell::DataRootOf(m_ds));
      std::string user;
      // With firstUser false this login cannot create a user: a root without a usable users file
      // is refused.
      logged = orv::shell::RunLogin(users, m_ds.m_szUtente, user, false,
                                    "Troppi tentativi non riusciti: restano i parametri precedenti.");
      if (logged) m_ds.m_szUtente = user;
    }
    // The header must always belong to the company the source names.
    bool ok = logged && ApriTuttiIFile(true) && CaricaDatiAzienda();
    // Closes the files whether the new source worked or not. The header loaded above stays, since
    // it no longer needs them.
    ChiudiTuttiIFile();
    if (ok) {
      CaricaImmagini();
    } else {
      const CDataSource rejected = m_ds;
      // The header needs no repair: CaricaDatiAzienda comes last in the chain and changes nothing
      // when it fails, so the title still names the former company.
      m_ds = before;
      if (logged) m_ds.m_szUtente = rejected.m_szUtente;
      // After an OK the settings are written again with the restored source, so the next start
      // does not pick up the rejected one.
      if (result == win::IDOK) orv::shell::WriteDataSourceSettings(m_ds);
      win::AfxMessageBox(logged ? "Impossibile aprire gli archivi con i nuovi parametri.\n"
                                  "Sono stati ripristinati i parametri precedenti."
                                : "Accesso non eseguito.\nSono stati ripristinati i parametri precedenti.",
                         win::MB_ICONWARNING);
    }
  }
  // Compared at the very end, after the files have been closed on either path.
  ControllaMemoria();
}
