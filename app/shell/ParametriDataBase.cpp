// The database-parameters dialog.
#include "ParametriDataBase.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <filesystem>

#include "Choosers.h"
#include "Cp1252.h"
#include "DataRoot.h"
#include "MessageBox.h"

// Edits the caller's data source in place through a reference, so ds must outlive the dialog.
// Typed text reaches it only through OnOK, after the checks, while a folder picked with Cerca goes
// into it at once through SplitFolder. An empty user is filled in here with the system user name,
// cut to the field's limit.
CParametriDataBase::CParametriDataBase(CDataSource& ds, QWidget* parent) : win::CDialog(parent), ds_(ds) {
  setWindowTitle("Parametri DataBase");
  auto* form = new QFormLayout(this);
  auto field = [&](const char* label, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    form->addRow(label, e);
    return e;
  };
  server_ = field("Nome Server", kMaxServer);
  percorso_ = field("Percorso", kMaxPercorso);
  azienda_ = field("Azienda", kMaxAzienda);
  esercizio_ = field("Esercizio", kMaxEsercizio);
  // Shorter input such as 20 is accepted while typing; OnOK refuses it through IsValidYear.
  esercizio_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), esercizio_));
  utente_ = field("Utente", kMaxUtente);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton("Esci", QDialogButtonBox::RejectRole);
  QPushButton* cerca = buttons->addButton("&Cerca", QDialogButtonBox::ActionRole);
  form->addRow(buttons);
  connect(ok, &QPushButton::clicked, this, &CParametriDataBase::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(cerca, &QPushButton::clicked, this, &CParametriDataBase::OnCerca);

  if (ds_.m_szUtente.empty()) ds_.m_szUtente = orv::shell::SystemUserName().substr(0, kMaxUtente);
  ShowMembers();
}

// Maps the dialog's control numbers to the edits; any other number gives a null pointer.
QLineEdit* CParametriDataBase::Field(int id) const {
  switch (id) {
    case 1109:
      return server_;
    case 1155:
      return percorso_;
    case 1029:
      return azienda_;
    case 1033:
      return esercizio_;
    case 1039:
      return utente_;
  }
  return nullptr;
}

void CParametriDataBase::ShowMembers() {
  const CDataSource& ds = ds_;
  server_->setText(QString::fromStdString(ds.m_szServer));
  percorso_->setText(QString::fromStdString(ds.m_szPercorso));
  azienda_->setText(QString::fromStdString(ds.m_szAzienda));
  esercizio_->setText(QString::fromStdString(ds.m_szEsercizio));
  utente_->setText(QString::fromStdString(ds.m_szUtente));
}

// The input is collected in a local data source and checked there. A refused value leaves ds_ and
// the settings untouched and the dialog open. An empty company or year passes, so the caller has
// to test for completeness itself, as the start-up does with IsComplete.
void CParametriDataBase::OnOK() {
  CDataSource ds;
  ds.m_szServer = server_->text().trimmed().toStdString();
  ds.m_szPercorso = percorso_->text().trimmed().toStdString();
  ds.m_szAzienda = azienda_->text().trimmed().toStdString();
  ds.m_szEsercizio = esercizio_->text().trimmed().toStdString();
  ds.m_szUtente = utente_->text().trimmed().toStdString();
  // Never a password in the settings.
  if (dataroot::HasPassword(ds.m_szPercorso)) {
    win::AfxMessageBox("L'indirizzo del server dei dati non può contenere la password.\n"
                       "Indicarla nel file delle password di PostgreSQL (~/.pgpass) del computer."_cp,
                       win::MB_ICONWARNING);
    return;
  }
  // Company and year name folders inside the data root: nothing else.
  if (!ds.m_szAzienda.empty() && !orv::shell::IsSafeCompanyCode(ds.m_szAzienda)) {
    win::AfxMessageBox("Il codice azienda non può contenere separatori di percorso, \".\" o \"..\"."_cp,
                       win::MB_ICONWARNING);
    return;
  }
  if (!ds.m_szEsercizio.empty() && !orv::shell::IsValidYear(ds.m_szEsercizio)) {
    win::AfxMessageBox("L'esercizio deve essere di quattro cifre.", win::MB_ICONWARNING);
    return;
  }
  ds_ = ds;
  orv::shell::WriteDataSourceSettings(ds);
  EndDialog(win::IDOK);
}

// Reads the folder from its end. /srv/dati/ABC/2024 gives year 2024, company ABC and path
// /srv/dati; /srv/dati/ABC gives the same company and path and leaves the year as it was.
void CParametriDataBase::SplitFolder(const win::SystemPath& folder, CDataSource& ds) {
  namespace fs = std::filesystem;
  fs::path p = fs::path(folder.Bytes()).lexically_normal();
  // A normalized path may still end in a slash, and its last component would then be empty. The
  // slashes are stripped, except for the root's own.
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  p = s;
  ds.m_szServer.clear();
  // Captures p by reference, so after each step to the parent folder the same call gives the next
  // component up.
  auto last = [&] { return p.filename().string(); };
  const std::string tail = last();
  // The atoi test keeps 0000 from being taken as a year; such a folder is read as a company code.
  if (!tail.empty() && atoi(tail.c_str()) != 0 && orv::shell::IsValidYear(tail)) {
    ds.m_szEsercizio = tail;
    p = p.parent_path();
    ds.m_szAzienda = last().substr(0, kMaxAzienda);
    p = p.parent_path();
  } else if (!tail.empty()) {
    ds.m_szAzienda = tail.substr(0, kMaxAzienda);
    p = p.parent_path();
  }
  // A remaining path that is empty or longer than the field allows is not taken, and the earlier
  // one stays.
  if (!p.empty() && p.string().size() <= kMaxPercorso) ds.m_szPercorso = p.string();
}

void CParametriDataBase::OnCerca() {
  win::FolderChooserRequest request;
  request.title = "...quale diavolo è il percorso?..."_cp;
  // The browser opens at the folder the fields name (or its nearest
  // existing parent); at the data folder for a server address.
  const std::string root = orv::shell::DataRootOf(ds_);
  request.startFolder =
      dataroot::IsServerAddress(root) ? win::ChooserFolder() : win::ChooserStartFolder(win::SystemPath(root));
  request.owner = this;
  // A cancelled choice becomes an empty path, so both cases end in the return below with nothing
  // changed.
  const win::SystemPath folder = win::FolderChooserService().ChooseFolder(request).value_or(win::SystemPath());
  if (folder.empty()) return;
  SplitFolder(folder, ds_);
  // Refills all five edits from ds_, replacing whatever they held.
  ShowMembers();
}
