// CParametriMailFat ("Parametri Mail Fatture", record "SMFT") and
// CParametriMailBdv ("Parametri Mail Bolle", record "SMBV"): the settings
// with which printed invoices and delivery notes are mailed as PDF files.
// One dialog serves both; the two differ in caption, record and the title
// of the folder browser. The password is kept in the secret store, never
// in the record; OK is enabled only while something changed.
#pragma once

#include <string>

#include "Dialog.h"
#include "RecordsTabelle.h"

class CParametriMail : public win::CDialog {
  Q_OBJECT
 public:
  static constexpr int kServer = 2115, kSicurezza = 2118, kPorta = 2124, kUtente = 2116, kPassword = 1014,
                       kNomeMittente = 2119, kEmailMittente = 2120, kRisposta = 2121, kCCN = 2122, kOggetto = 2123,
                       kTesto = 2125 /* .. 2128 */, kStampante = 2129, kCartella = 2131, kScegliCartella = 1388;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Reads every control into the edited record and enables OK when it
  // differs from the record as loaded.
  void LeggiCampi();
  void OnScegliCartellaPdf();
  bool Modificato() const { return m_bModificato; }

 protected:
  CParametriMail(const char* caption, const char* codice, const char* titoloCartella, QWidget* parent);

 private:
  bool Salva();

  std::string m_strCodice;
  std::string m_strTitoloCartella;
  tag_TabSMTP m_Record;  // edited; its password is the typed one
  tag_TabSMTP m_Letto;   // as loaded, with the stored password
  bool m_bModificato = false;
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
