// The company-selection dialog.
#include "SelezioneAzienda.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Cp1252.h"
#include "DataRoot.h"
#include "DataServices.h"
#include "WinTypes.h"

// Lists the company and year folders and tries the chosen pair at once through archivi, closing
// only when it works. The data source is held by reference and must outlive the dialog. OK and a
// double click on a row both lead to OnOK.
CSelezioneAzienda::CSelezioneAzienda(CDataSource& ds, ArchiviDitta archivi, QWidget* parent)
    : win::CDialog(parent), ds_(ds), archivi_(std::move(archivi)) {
  setWindowTitle("Selezione Azienda");
  resize(640, 360);
  auto* layout = new QVBoxLayout(this);
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setColumnCount(3);
  list_->setHeaderLabels({"Codice", "Azienda", "Esercizio"});
  list_->header()->setDefaultAlignment(Qt::AlignCenter);
  list_->setColumnWidth(0, 100);
  list_->setColumnWidth(1, 400);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton("Esci", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &CSelezioneAzienda::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
  Fill();
  list_->setFocus();
}

// Walks two folder levels, company and then year, and adds a row for each pair. Without a data
// root the list stays empty.
void CSelezioneAzienda::Fill() {
  const std::string root = orv::shell::DataRootOf(ds_);
  if (root.empty()) return;
  std::vector<dataroot::Entry> companies, years;
  dataroot::List(root, companies);
  for (const auto& companyEntry : companies) {
    const QString company = QString::fromStdString(companyEntry.name);
    // Loose files and names that cannot serve as a company code are passed over, as are years that
    // fail IsValidYear below.
    if (!companyEntry.folder || !orv::shell::IsSafeCompanyCode(companyEntry.name)) continue;
    const std::string companyDir = dataroot::Join(root, companyEntry.name);
    dataroot::List(companyDir, years);
    for (const auto& yearEntry : years) {
      if (!yearEntry.folder || !orv::shell::IsValidYear(yearEntry.name)) continue;
      auto* row = new QTreeWidgetItem(list_);
      row->setText(0, company);
      row->setTextAlignment(0, Qt::AlignCenter);
      // The name is looked up in each year's own folder, so one company may appear under different
      // names. It is converted from code page 1252, unlike the folder names.
      row->setText(1, win::Cp1252ToQString(DataServices().CompanyNameOf(dataroot::Join(companyDir, yearEntry.name))));
      row->setText(2, QString::fromStdString(yearEntry.name));
      row->setTextAlignment(2, Qt::AlignCenter);
    }
  }
  SelectCurrent();
}

// Matches on code and year together; when no row fits, the selection stays as it is.
void CSelezioneAzienda::SelectCurrent() {
  const QString code = QString::fromStdString(ds_.m_szAzienda);
  const QString year = QString::fromStdString(ds_.m_szEsercizio);
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list_->topLevelItem(i);
    if (row->text(0) == code && row->text(2) == year) {
      list_->setCurrentItem(row);
      return;
    }
  }
}

void CSelezioneAzienda::OnOK() {
  QTreeWidgetItem* row = list_->currentItem();
  // A current row need not be selected, so both are tested; without a selection OK does nothing.
  if (!row || !row->isSelected()) return;
  const std::string oldCode = ds_.m_szAzienda;
  const std::string oldYear = ds_.m_szEsercizio;
  ds_.m_szAzienda = row->text(0).toStdString();
  ds_.m_szEsercizio = row->text(2).toStdString();
  // The company data is loaded only if the files opened, as the second call is skipped after a
  // failure.
  if (archivi_.apri(true) && archivi_.caricaDatiAzienda()) {
    // The files are closed again on success too, so the caller must open them itself after IDOK.
    archivi_.chiudi();
    archivi_.caricaImmagini();
    orv::shell::WriteCompanyChoiceSettings(ds_.m_szAzienda, ds_.m_szEsercizio);
    EndDialog(win::IDOK);
    return;
  }
  // The choice cannot be used: the previous company and year come back.
  archivi_.chiudi();
  // With the old pair restored and marked in the list, the dialog stays open for another choice,
  // and the settings were never touched.
  ds_.m_szAzienda = oldCode;
  ds_.m_szEsercizio = oldYear;
  SelectCurrent();
  list_->setFocus();
}
