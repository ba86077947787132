// CParametriMailFat ("Parametri Mail Fatture", record "SMFT") and
// CParametriMailBdv ("Parametri Mail Bolle", record "SMBV"): the settings
// with which printed invoices and delivery notes are mailed as PDF files.
// One dialog serves both; the two differ in caption, record and the title
// of the folder browser. The password is kept in the secret store, never
// in the record; OK is enabled only while something changed.
#pragma once

#include <string>

#include "RecordEditDlg.h"
#include "RecordsTabelle.h"

class CParametriMail : public CChangeEditDlg {
  Q_OBJECT
 public:
  static constexpr int kServer = 2115, kSicurezza = 2118, kPorta = 2124, kUtente = 2116, kPassword = 1014,
                       kNomeMittente = 2119, kEmailMittente = 2120, kRisposta = 2121, kCCN = 2122, kOggetto = 2123,
                       kTesto = 2125 /* .. 2128 */, kStampante = 2129, kCartella = 2131, kScegliCartella = 1388;

  bool OnInitDialog() override;

  // Reads every control into the edited record and enables OK when it
  // differs from the record as loaded.
  void LeggiCampi();
  void OnScegliCartellaPdf();
  bool Modificato() const { return m_bModificato; }

 protected:
  CParametriMail(const char* caption, const char* codice, const char* titoloCartella, QWidget* parent);
  // Nothing read, nothing to compare: the change is read only from a loaded record.
  bool RefreshChange() override;
  bool ReadFields() override;
  bool Differs() const override;
  // Checks the port and stores the record (the password in the secret store).
  bool Save() override;

 private:
  std::string m_strCodice;
  std::string m_strTitoloCartella;
  tag_TabSMTP m_Record;  // edited; its password is the typed one
  tag_TabSMTP m_Letto;   // as loaded, with the stored password
  bool m_bLetto = false;
};

class CParametriMailFat : public CParametriMail {
  Q_OBJECT
 public:
  explicit CParametriMailFat(QWidget* parent = nullptr);
};

class CParametriMailBdv : public CParametriMail {
  Q_OBJECT
 public:
  explicit CParametriMailBdv(QWidget* parent = nullptr);
};
