// First start: when the data root holds no company, the user creates one
// with its first fiscal year (code, name, year) through the data layer's
// creation of a company.
#pragma once

#include "Dialog.h"
#include <string>

class QLineEdit;

class CNuovaAzienda : public win::CDialog {
  Q_OBJECT

 public:
  CNuovaAzienda(std::string dataRoot, QWidget* parent);

  // True when the data root holds at least one company folder.
  static bool RootHasCompanies(const std::string& dataRoot);

  QLineEdit* CodiceField() const { return codice_; }
  QLineEdit* NomeField() const { return nome_; }
  QLineEdit* EsercizioField() const { return esercizio_; }
  std::string Codice() const;
  std::string Esercizio() const;

  void OnOK() override;

 private:
  std::string root_;
  QLineEdit* codice_;
  QLineEdit* nome_;
  QLineEdit* esercizio_;
};
