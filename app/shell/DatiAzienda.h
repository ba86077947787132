// The company data dialog: name, address, tax identifiers, registration
// numbers and contacts of the open company, kept in the company record.
#pragma once

#include <string>

#include "Dialog.h"
#include "RecordsTabelle.h"

class CDatiAzienda : public win::CDialog {
  Q_OBJECT

 public:
  explicit CDatiAzienda(QWidget* parent);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Copies every field into the edited record and enables OK when it
  // differs from the loaded one.
  void RileggiCampi();
  bool Modificato() const { return m_bModificato != 0; }

 signals:
  // The company record was stored: its header is to be loaded again.
  void Salvato();

 private:
  void CheckPartitaIVA();
  void CheckCodiceFiscale();
  unsigned char m_Record[tag_TabD1::kSize] = {};
  unsigned char m_RecordOld[tag_TabD1::kSize] = {};
  int m_bModificato = 0;
  bool loaded_ = false;
  std::string shown_[16];  // each field's text as shown after loading
};
