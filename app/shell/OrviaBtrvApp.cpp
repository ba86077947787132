// Start-up, end and about box of the program.
#include "OrviaBtrvApp.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Cp1252.h"
#include "ControlloAggiornamenti.h"
#include "DataServices.h"
#include "ModalRunner.h"
#include "Format.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "MessageBox.h"
#include "ParametriDataBase.h"
#include "SelezioneAzienda.h"
#include "GetPassword.h"
#include "ShellGlobals.h"
#include "UserStore.h"

CAboutDlg::CAboutDlg(QWidget* parent) : win::CDialog(parent) {
  setWindowTitle("Informazioni su OrviaBtrv");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("OrviaBtrv", this));
  auto* prog =
      new QLabel(QString::fromStdString(win::Format("Versione Programma: %.2lf", gVersioneProgramma / 100.0)), this);
  prog->setObjectName("1977");
  auto* db =
      new QLabel(QString::fromStdString(win::Format("Versione DataBase: %.2lf", gVersioneDatabase / 100.0)), this);
  db->setObjectName("1979");
  layout->addWidget(prog);
  layout->addWidget(db);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  layout->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Wide enough for the whole caption beside the window buttons.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 + 120);
}

COrviaBtrvApp::COrviaBtrvApp() = default;
COrviaBtrvApp::~COrviaBtrvApp() = default;

void COrviaBtrvApp::MostraTrace(int n) const {
  if (trace_) win::AfxMessageBox(win::Format("Trace %d", n), win::MB_OK);
}

bool COrviaBtrvApp::InitInstance(const std::vector<std::string>& args) {
  trace_ = orv::shell::HasTraceSwitch(args);
  MostraTrace(0);
  // No automation server here: the switches end the program quietly.
  if (orv::shell::FindAutomationSwitch(args) != orv::shell::AutomationSwitch::None) {
    exitCode_ = 0;
    return false;
  }

  frame_ = std::make_unique<CMainFrame>();
  frame_->RegisterAction(cmd::kAbout, [this] {
    CAboutDlg dlg(frame_.get());
    win::RunModal(dlg);
  });

  if (!orv::shell::InitProgramGlobals()) {
    win::AfxMessageBox(win::Format("Errore di rilevazione della versione.\nVersioneProgramma=%d\nVersioneDatabase=%d",
                                   gVersioneProgramma, gVersioneDatabase),
                       win::MB_ICONERROR);
    return false;
  }
  MostraTrace(1);
  MostraTrace(2);  // the rounding mode stays round-to-nearest
  MostraTrace(3);
  MostraTrace(4);
  if (!orv::shell::ControllaAggiornamenti(QCoreApplication::applicationFilePath().toStdString(), args)) {
    exitCode_ = 0;  // the upgrade program replaces the program
    return false;
  }

  // The command line applies to the first round only: after the user has
  // corrected the parameters, his values stand.
  std::vector<std::string> commandLine = args;
  bool aperti = false;
  for (;;) {
    MostraTrace(401);
    const bool chosen = frame_->LeggiParametriDataBase(commandLine);
    commandLine.clear();
    if (!chosen) {
      MostraTrace(499);
      return false;
    }
    if (!orv::shell::IsComplete(frame_->m_ds)) {
      MostraTrace(402);
      CParametriDataBase dlg(frame_->m_ds, nullptr);
      int result = win::RunModal(dlg);
      MostraTrace(result == win::IDOK ? win::IDOK : win::IDCANCEL);
      if (result != win::IDOK) {
        MostraTrace(499);
        return false;
      }
      MostraTrace(403);
      MostraTrace(404);
      if (!orv::shell::IsComplete(frame_->m_ds)) {
        win::MessageBox("Failed to set a valid data-source", "ORV", win::MB_ICONERROR);
        return false;
      }
    }
    MostraTrace(5);
    MostraTrace(6);
    MostraTrace(7);
    aperti = frame_->ApriTuttiIFile(false) != 0;
    if (aperti) break;
    // A company open elsewhere has been said: once the other program has
    // closed it, the company choice opens it (or another); Esci ends the
    // start.
    if (DataServices().CompanyInUse(frame_->m_ds)) {
      frame_->ChiudiTuttiIFile();
      CSelezioneAzienda scelta(frame_->m_ds, frame_->Archivi(), nullptr);
      if (win::RunModal(scelta) != win::IDOK) {
        exitCode_ = 0;
        return false;
      }
      aperti = frame_->ApriTuttiIFile(false) != 0;
      if (aperti) break;
    }
    frame_->SegnalaArchiviNonApribili();
    // Esci goes on with the files that did open; OK opens everything anew.
    CParametriDataBase dlg(frame_->m_ds, nullptr);
    if (win::RunModal(dlg) != win::IDOK) break;
    frame_->ChiudiTuttiIFile();
  }

  MostraTrace(8);
  CUserStore users(orv::shell::DataRootOf(frame_->m_ds));
  if (!orv::shell::RunLogin(users, frame_->m_ds.m_szUtente, utente_, frame_->m_bPrimaDitta)) {
    frame_->ChiudiTuttiIFile();
    return false;
  }
  frame_->AccessoEseguito();
  MostraTrace(9);
  // The company opens with its database-version check, and the upgrade's
  // question, once, before the main window takes a command. One whose
  // files did not all open is checked by the first command.
  if (aperti) {
    frame_->ChiudiTuttiIFile();
    if (!frame_->ApriTuttiIFile(true)) {
      // Said by the data layer.
      frame_->ChiudiTuttiIFile();
      if (!DataServices().UpgradeRefused()) {
        exitCode_ = 1;
        return false;
      }
      // A refused upgrade is the clerk's choice: another company or year
      // is chosen (opened with its own check), or Esci ends the start.
      CSelezioneAzienda scelta(frame_->m_ds, frame_->Archivi(), nullptr);
      if (win::RunModal(scelta) != win::IDOK || !frame_->ApriTuttiIFile(true)) {
        frame_->ChiudiTuttiIFile();
        exitCode_ = 0;
        return false;
      }
    }
  }
  frame_->show();
  MostraTrace(10);
  if (ControllaStrutture() != 0) {
    frame_->ChiudiTuttiIFile();
    return false;
  }
  int header = frame_->CaricaDatiAzienda();
  frame_->ChiudiTuttiIFile();
  if (!header) return false;
  frame_->CaricaImmagini();
  return true;
}

int COrviaBtrvApp::ExitInstance() {
  if (frame_) frame_->ChiudiTuttiIFile();
  ImgIntestazione() = QImage();
  ImgSfondo() = QImage();
  ImgPiedePagina() = QImage();
  frame_.reset();
  return 0;
}

int COrviaBtrvApp::ControllaStruttura(int file, int size, const char* name, int expected) {
  if (size != expected) {
    win::AfxMessageBox(win::Format("La struttura %s, ma dovrebbe essere %d invece è %d"_cp, name, size, expected),
                       win::MB_ICONERROR);
    return 1;
  }
  int length = DataServices().RecordLength(file);
  if (length != size) {
    win::AfxMessageBox(win::Format("Differenza tra struttura %s e la lunghezza del record nel file\n%s\n"
                                   "La struttura è %d mentre il record %d."_cp,
                                   name, DataServices().FilePath(file).c_str(), size, length),
                       win::MB_ICONERROR);
    return 1;
  }
  return 0;
}

int COrviaBtrvApp::ControllaStrutture() {
  return ControllaStruttura(kFilePDC, 1024, "RecAna_T", 1024) + ControllaStruttura(kFileMAG, 1024, "RecArt_T", 1024);
}
