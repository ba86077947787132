// The program's only top-level window: the background, the four menu sets
// switched by the toolbar, Shift+C/M/F/S and the Tab key, the data source
// of the company and year in use, the command wrapper that runs each menu
// command's dialog between opening and closing every data file, and the
// company header.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "ArchiviDitta.h"
#include "DataSource.h"
#include "LockKeys.h"

class QAction;
class QActionGroup;
class QDialog;
class QLabel;
class QMenu;
class QToolBar;
class CMDIClient;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // How a command runs its dialog.
  enum class CommandKind {
    Wrapped,      // counter, open all files with the version check, dialog, close all, counter
    NoDataFiles,  // counter, dialog, counter
  };
  using DialogFactory = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;
  using Prepare = std::function<void(QDialog&)>;

  CMainFrame();
  ~CMainFrame() override;

  // Commands. An entry without a registered command is shown disabled.
  void RegisterDialog(int command, CommandKind kind, DialogFactory create, Prepare prepare = {});
  void RegisterAction(int command, std::function<void()> action);
  bool HasCommand(int command) const;
  // Runs a command as its menu entry does; false when it has no handler.
  bool RunCommand(int command);

  // Menu sets. While no company is open (no company header loaded) the
  // menu bar shows the skeleton menu; the set chosen meanwhile follows.
  void CambiaMenu(int command, int menu);
  bool SkeletonShown() const { return !companyOpen_; }
  int m_nMenuCorrente = 0;
  int m_aComandiMenu[4];
  int m_aMenu[4];
  // The action of a menu entry, toolbar button or menu-set command.
  QAction* ActionOf(int command) const;
  QMenu* SubmenuOf(int setIndex, const QString& title) const;
  QToolBar* MenuSetBar() const { return toolbar_; }
  // The status-bar indicators "MAIUSC", "NUM", "SCORR" (empty when off).
  QLabel* Indicator(int i) const { return indicators_[i]; }
  CMDIClient* Client() const { return client_; }
  // Sizes and places the window within the available area of its screen,
  // its frame included: its usual 1024x700, smaller where the area (a
  // small screen, a large display scaling) is smaller.
  void AdattaAlloSchermo();

  // Data source and data files.
  CDataSource m_ds;
  // Reads the data source from the settings, applies the command line and
  // completes it with the first-start, parameters and selection dialogs.
  // False when the user left them without a company to open.
  bool LeggiParametriDataBase(const std::vector<std::string>& commandLine);
  // True when LeggiParametriDataBase made the first company of its data
  // root: only then may the login create the root's first user.
  bool m_bPrimaDitta = false;
  // Opens every data file of the source. After the login, the first
  // opening of a company and year says whether it may only be read; the
  // openings of its commands do not say it again.
  int ApriTuttiIFile(bool checkVersion);
  // The user has logged in: from now on a company's opening is said.
  void AccessoEseguito() { accesso_ = true; }
  int ChiudiTuttiIFile();
  // The opening and closing of the data files and the loading of the
  // company header and pictures, for the shell dialogs.
  ArchiviDitta Archivi();
  // After a failed opening: one message naming every data file (or folder)
  // that cannot be opened and what to do about it (files closed), when
  // there is more than the one the opening said.
  void SegnalaArchiviNonApribili();
  int RegistraMemoria();
  void ControllaMemoria();
  int m_nMemoriaIniziale = 0;

  // Company header: globals, title, background picture and text.
  int CaricaDatiAzienda();
  // Empties the print pictures and loads those of the company folder.
  void CaricaImmagini();

  // Database parameters from the menu: on a changed source the new company
  // is opened and its header loaded, or the previous source comes back.
  // Another data root asks the login of its users first.
  void ParametriDataBaseDaMenu();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Command {
    CommandKind kind = CommandKind::Wrapped;
    DialogFactory create;
    Prepare prepare;
    std::function<void()> action;
  };
  void BuildMenus();
  void RefreshEnabled();
  void NextMenuSet();
  void ShowMenuBar();
  void MostraIndicatori();

  std::map<int, Command> commands_;
  std::map<int, QAction*> actions_;
  std::vector<std::vector<QMenu*>> menus_;  // per set, in menu order
  std::vector<QMenu*> skeleton_;
  bool companyOpen_ = false;
  bool accesso_ = false;
  CDataSource aperta_;  // the company and year whose opening was said
  QToolBar* toolbar_ = nullptr;
  QActionGroup* setGroup_ = nullptr;
  CMDIClient* client_ = nullptr;
  QLabel* indicators_[3] = {};  // MAIUSC, NUM, SCORR
  orv::shell::LockKeys locks_;
  // The window manager's frame has been measured against the screen.
  bool corniceMisurata_ = false;
};
