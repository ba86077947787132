// The company parameters dialog: the option words, and the decimals and
// rounding steps of purchase and sales prices and totals, kept in the
// company record and loaded into the program's globals after a save.
#pragma once

#include "Dialog.h"
#include "RecordsTabelle.h"

class QLineEdit;
class QSpinBox;

class CParametriAzienda : public win::CDialog {
  Q_OBJECT

 public:
  explicit CParametriAzienda(QWidget* parent);

  bool OnInitDialog() override;
  void OnOK() override;
  void RileggiCampi();
  bool Modificato() const { return m_bModificato != 0; }
  const unsigned char* Record() const { return m_Record; }

  // The four decimals edits and their up-down controls, by index 0..3.
  QLineEdit* Decimali(int i) const { return edits_[i]; }

 signals:
  // The company record was stored: its header is to be loaded again.
  void Salvato();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes a decimals edit's text into its member, within 0..5.
  void LeggiDecimali(int i);
  QLineEdit* edits_[4];
  QSpinBox* spins_[4];
  int m_nDecimali[4] = {};
  double shown_[5] = {};  // each rounding step as shown after loading
  unsigned char m_Record[tag_TabD1::kSize] = {};
  unsigned char m_RecordOld[tag_TabD1::kSize] = {};
  int m_bModificato = 0;
  bool loaded_ = false;
};
