// CParametriFatturazione, the dialog "Parametri di fatturazione": the
// warehouse causals, accounts, standard payment, grouping, print options
// and copies of the invoicing-parameters record "F1  ", and the last number
// and date of the seven document counters. OK is enabled while anything
// differs from what was read; saving writes all of it in one transaction.
#pragma once

#include "ParametriFatturazioneDati.h"
#include "RecordEditDlg.h"

class QComboBox;
class QSpinBox;

class CParametriFatturazione : public CChangeEditDlg {
  Q_OBJECT

 public:
  explicit CParametriFatturazione(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Takes the fields into the working values and compares them with the
  // values read; enables OK when they differ.
  void OnModifica();
  // Runs the lookup of index 0..11 (causals, payment, the two accounts).
  void OnFieldSearch(int index);

  int Modificato() const { return m_bModificato ? 1 : 0; }
  const ValoriFatturazione& Valori() const { return m_Valori; }

  // Item numbers: causal i code 1100 + i, description 1120 + i; lookup
  // buttons 1170 + index; payment 1110 / 1130; accounts number, code and
  // description 1150.. (sales) and 1160.. (purchases); counter i number
  // 1200 + i and date 1220 + i; check boxes 1240..1246; copies 1250..1253;
  // grouping 1260.
  static constexpr int kCausale = 1100;
  static constexpr int kDesCausale = 1120;
  static constexpr int kPagamento = 1110;
  static constexpr int kDesPagamento = 1130;
  static constexpr int kCerca = 1170;
  static constexpr int kContoVendite = 1150;
  static constexpr int kContoAcquisti = 1160;
  static constexpr int kNumero = 1200;
  static constexpr int kData = 1220;
  static constexpr int kOpzione = 1240;
  static constexpr int kCopie = 1250;
  static constexpr int kRaggruppamento = 1260;
  static constexpr int kComponentiBolle = 1262;

 protected:
  // OK asks before it saves; the change is read only from values read.
  bool RefreshChange() override;
  bool ReadFields() override;
  bool Differs() const override;
  bool Save() override;

 private:
  void MostraCausale(int i);
  void MostraPagamento();
  void MostraConto(int base, int32_t numero);

  ValoriFatturazione m_Valori;  // working
  ValoriFatturazione m_Letti;   // as shown when read
  tag_TabF1 m_F1Letto;          // "F1  " as read
  int m_nCopie[4] = {1, 1, 1, 1};
  bool m_bLetto = false;
  QSpinBox* copie_[4] = {};
  QComboBox* raggruppamento_ = nullptr;
};
