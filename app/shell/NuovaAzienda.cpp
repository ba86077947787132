// The first-start company creation dialog.
#include "NuovaAzienda.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Cp1252.h"
#include "DataRoot.h"
#include "DataServices.h"
#include "DataSource.h"
#include "Format.h"
#include "MessageBox.h"

// Asks for the code, name and first year of a new company and creates it under the data root it
// was given. OnOK tests the code, the year, the permission to create and whether the name is
// already taken, in that order, and only then has the company made. A failed step shows its
// message and returns, leaving the dialog open with the fields as typed; success ends it with
// IDOK. Codice and Esercizio return the same trimmed text that OnOK checked.
CNuovaAzienda::CNuovaAzienda(std::string dataRoot, QWidget* parent) : win::CDialog(parent), root_(std::move(dataRoot)) {
  setWindowTitle("Creazione Azienda");
  auto* form = new QFormLayout(this);
  form->addRow(new QLabel(QString::fromStdString(
      win::Format("Nella cartella dei dati\n%s\nnon è presente alcuna azienda.\n"
                  "Indicare il codice, la ragione sociale e il primo esercizio della nuova azienda.",
                  root_.c_str()))));
  codice_ = new QLineEdit(this);
  codice_->setMaxLength(kMaxAzienda);
  nome_ = new QLineEdit(this);
  nome_->setMaxLength(40);
  esercizio_ = new QLineEdit(QString::number(QDate::currentDate().year()), this);
  // Accepts fewer than four digits so that the year can be typed and corrected; the complete value
  // is checked in OnOK.
  esercizio_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), esercizio_));
  form->addRow("Codice", codice_);
  form->addRow("Ragione Sociale", nome_);
  form->addRow("Esercizio", esercizio_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton("Esci", QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  // The button box's accepted signal is left unconnected, so pressing OK closes the dialog only
  // when OnOK reaches EndDialog.
  connect(ok, &QPushButton::clicked, this, &CNuovaAzienda::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// One folder in the root is enough; plain files do not count, and an empty list gives false.
bool CNuovaAzienda::RootHasCompanies(const std::string& dataRoot) {
  std::vector<dataroot::Entry> entries;
  dataroot::List(dataRoot, entries);
  return std::any_of(entries.begin(), entries.end(), [](const dataroot::Entry& e) { return e.folder; });
}

std::string CNuovaAzienda::Codice() const { return codice_->text().trimmed().toStdString(); }
std::string CNuovaAzienda::Esercizio() const { return esercizio_->text().trimmed().toStdString(); }

void CNuovaAzienda::OnOK() {
  const std::string code = Codice();
  // Must come before the code is joined to the root, since it becomes part of a path there.
  if (!orv::shell::IsSafeCompanyCode(code)) {
    win::AfxMessageBox("Indicare un codice azienda senza separatori di percorso, \".\" o \"..\".", win::MB_ICONWARNING);
    return;
  }
  if (!orv::shell::IsValidYear(Esercizio())) {
    win::AfxMessageBox("L'esercizio deve essere di quattro cifre.", win::MB_ICONWARNING);
    return;
  }
  // On a server, a login that may only read and write the data is told
  // before anything is made that a company is the owner's work.
  if (const dataroot::Result may = dataroot::MayCreate(root_); may != dataroot::Result::Ok) {
    win::AfxMessageBox(win::Format("L'azienda \"%s\" non è stata creata:\n%s"_cp, code.c_str(),
                                   dataroot::Describe(may, root_).c_str()),
                       win::MB_ICONWARNING);
    return;
  }
  // Tested ahead of the creation so that a code already in use gets its own message instead of the
  // general failure below.
  if (dataroot::Exists(dataroot::Join(root_, code))) {
    win::AfxMessageBox(win::Format("L'azienda \"%s\" esiste già."_cp, code.c_str()), win::MB_ICONWARNING);
    return;
  }
  // The name goes through a conversion to code page 1252, while code and year are passed as the
  // accessors return them. An empty name is not refused here.
  if (!DataServices().CreateCompany(root_, code, win::QStringToCp1252(nome_->text().trimmed()), Esercizio())) {
    win::AfxMessageBox(
        win::Format("Impossibile creare l'azienda \"%s\" nella cartella\n%s", code.c_str(), root_.c_str()),
        win::MB_ICONERROR);
    return;
  }
  EndDialog(win::IDOK);
}
