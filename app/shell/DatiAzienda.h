// The company data dialog: name, address, tax identifiers, registration
// numbers and contacts of the open company, kept in the company record.
#pragma once

#include <string>

#include "RecordEditDlg.h"
#include "RecordsTabelle.h"

class CDatiAzienda : public CChangeEditDlg {
  Q_OBJECT

 public:
  explicit CDatiAzienda(QWidget* parent);

  bool OnInitDialog() override;
  // Copies every field into the edited record and enables OK when it
  // differs from the loaded one.
  void RileggiCampi();
  bool Modificato() const { return m_bModificato; }

 signals:
  // The company record was stored: its header is to be loaded again.
  void Salvato();

 protected:
  bool ReadFields() override;
  bool Differs() const override;
  // Stores the company record; its header is loaded again.
  bool Save() override;

 private:
  void CheckPartitaIVA();
  void CheckCodiceFiscale();
  unsigned char m_Record[tag_TabD1::kSize] = {};
  unsigned char m_RecordOld[tag_TabD1::kSize] = {};
  bool loaded_ = false;
  std::string shown_[16];  // each field's text as shown after loading
};
