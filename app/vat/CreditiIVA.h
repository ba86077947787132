// CCreditiIVA, "Crediti IVA": the VAT credit carried into each month of the
// year (the record "CIVA"), which the period closing subtracts and fills.
// "&OK" is enabled while the form differs from the record read; saving asks
// "Memorizzo le variazioni ?" and rewrites the record only if nobody else
// changed it since the dialog opened. A refused or failed save and a
// negative credit keep the dialog open; a record that cannot be read is
// shown read-only and never saved.
#pragma once

#include "RecordEditDlg.h"
#include "RecordsTabelle.h"

class CCreditiIVA : public CChangeEditDlg {
  Q_OBJECT
 public:
  // The credit fields, January to December.
  static constexpr int kCrediti[12] = {1992, 1993, 1995, 1997, 1999, 1990, 2001, 2003, 2005, 2007, 2009, 2012};

  explicit CCreditiIVA(QWidget* parent = nullptr);

  bool OnInitDialog() override;

  // Reads the fields into the edited record; "&OK" follows the difference
  // from the record read.
  void AggiornaStato();

  bool Modificato() const { return m_bModificato; }
  bool SolaLettura() const { return !m_bLetto; }
  const tag_TabCIVA& Record() const { return m_Record; }

 private:
  bool ReadFields() override;
  bool Differs() const override;
  bool RefreshChange() override {
    AggiornaStato();
    return true;
  }
  bool Save() override;  // false: nothing written

  tag_TabCIVA m_Record;        // edited
  tag_TabCIVA m_Letto;         // as read at opening
  double m_Mostrati[12] = {};  // the fields' values at opening
  bool m_bLetto = false;
};
