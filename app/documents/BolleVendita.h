// CBolleVendita, the list of the sales delivery notes: the note headers in
// date or customer order with a period filter, the customer and the amounts
// of the selected note under the list; new, modify and delete through the
// header edit, and the print of the selected note, which stamps it printed.
#pragma once

#include "RecordListDlg.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CBolleVendita : public CRecordListDlg {
  Q_OBJECT
 public:
  explicit CBolleVendita(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnOK() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void EditBolla(int modo);
  void StampaBolla();
  void MostraTotali(const tag_BDV& testata);
  void PosizionaSuCliente();
  void OnLostFocusCliente();
  void OnLostFocusCodiceCliente();
  void OnFieldSearch();
  void OnCambiaFiltro();

  int m_nChiave = -1;
  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna m_Anagrafica;
  int m_nRiga = -1;
  // Search fields and filter.
  double m_dData = 0;
  int32_t m_nNumero = 0;
  int32_t m_nCliente = 0;
  double m_dDal = 0, m_dAl = 0;

  // Item numbers.
  static constexpr int kLista = 1128;
  static constexpr int kData = 1547, kNumero = 1577;
  static constexpr int kCliente = 1343, kCodiceCliente = 1345, kNomeCliente = 1346;
  static constexpr int kCercaCliente = 1445, kInvio = 1608;
  static constexpr int kNuovo = 1118, kModifica = 1066, kElimina = 1075;
  static constexpr int kOrdineData = 1568, kOrdineCliente = 1440;
  static constexpr int kDal = 1481, kAl = 1486;
  static constexpr int kQuantita = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kStampa = 1335;

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int SkipRow(const unsigned char* record) override;
  void SetSearchFields(const unsigned char* record) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;
};
