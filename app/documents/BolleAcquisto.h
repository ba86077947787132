// CBolleAcquisto, the list of the purchase delivery notes: the headers in
// note, supplier or supplier's-note order with a period filter, the
// supplier and the totals of the selected note under the list; new,
// modify and delete through the header edit.
#pragma once

#include "RecordListDlg.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CBolleAcquisto : public CRecordListDlg {
  Q_OBJECT
 public:
  explicit CBolleAcquisto(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnOK() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void EditBolla(int modo);
  void MostraTotali(const tag_BDA& testata);
  void PosizionaSuFornitore();
  void OnLostFocusFornitore();
  void OnLostFocusCodiceFornitore();
  void OnFieldSearch();
  void OnCambiaChiave();

  int m_nChiave = -1;
  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna m_Anagrafica;
  double m_dData = 0, m_dDataVs = 0;
  int32_t m_nNumero = 0, m_nFornitore = 0;
  std::string m_strNumeroVs;
  double m_dDal = 0, m_dAl = 0;

  static constexpr int kLista = 1128, kData = 1547, kNumero = 1577, kDataVs = 1582, kNumeroVs = 1587;
  static constexpr int kFornitore = 1593, kCodiceFornitore = 1597, kNomeFornitore = 1590, kCercaFornitore = 1572;
  static constexpr int kVai = 1608, kOrdineData = 1568, kOrdineFornitore = 1554, kOrdineDataVs = 1563;
  static constexpr int kDal = 1481, kAl = 1486;
  static constexpr int kQuantita = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kNuovo = 1118, kModifica = 1066, kElimina = 1075;

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int SkipRow(const unsigned char* record) override;
  void SetSearchFields(const unsigned char* record) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;
};
