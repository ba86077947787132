// The database-parameters dialog: server, data path, company, fiscal year
// and user of the data source, kept in the main frame and the settings.
#pragma once

#include "Dialog.h"
#include <functional>

#include "DataSource.h"
#include "SystemPath.h"

class QLineEdit;

class CParametriDataBase : public win::CDialog {
  Q_OBJECT

 public:
  // ds: the data source the dialog shows and changes (the main frame's).
  CParametriDataBase(CDataSource& ds, QWidget* parent);

  QLineEdit* Field(int id) const;  // 1109, 1155, 1029, 1033, 1039

  // Splits a chosen folder into data path, company and year as "&Cerca"
  // does (the last component is the year when it reads as a non-zero
  // number, then the company; the rest is the data path).
  static void SplitFolder(const win::SystemPath& folder, CDataSource& ds);

  void OnOK() override;
  void OnCerca();

 private:
  void ShowMembers();
  CDataSource& ds_;
  QLineEdit* server_;
  QLineEdit* percorso_;
  QLineEdit* azienda_;
  QLineEdit* esercizio_;
  QLineEdit* utente_;
};
