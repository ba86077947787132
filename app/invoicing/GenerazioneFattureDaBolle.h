// CGenerazioneFattureDaBolle, "Generazione fatture da bolle": the periods
// of the grouping kinds from a reference date, the prospect of the notes
// to invoice (rows that can be deactivated, with their totals), its report
// and the generation of the invoices, all or none. The work is the rules'
// (CCommonGenFat); the record engine's transaction belongs to the thread
// that runs it, so the scans run here on the user-interface thread and
// keep it responsive by pumping messages between rows.
#pragma once

#include <cstdint>

#include "Dialog.h"
#include "GenerazioneFatture.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"

class CMyListCtrl;
class CZEFInput;
class QLabel;
class QProgressBar;

class CGenerazioneFattureDaBolle : public win::CDialog {
  Q_OBJECT

 public:
  explicit CGenerazioneFattureDaBolle(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void CalcolaPeriodi();
  void OnGeneraProspetto();
  void OnGeneraFatture();
  void OnStampa();
  void CambiaStatoRiga();
  void ImpostaStatoTutte(int attiva);
  void MostraTotali();
  void OnLostFocusCliente();
  void OnLostFocusCodiceCliente();
  void OnFieldSearch();

  CMyListCtrl* Lista() const { return m_pLista; }
  const TotaliGenFat& Totali() const { return m_Totali; }
  int FattureGenerate() const { return m_nFatture; }

  tag_SelGenFat m_Selezione;
  double m_dOggi = 0;  // today, set at start; tests may move it

  // Items.
  static constexpr int kDataRiferimento = 1553, kDataFatture = 1618, kClienteNumero = 1343, kClienteCodice = 1345,
                       kClienteNome = 1347, kCercaCliente = 1445;
  static constexpr int kSettDa = 1556, kSettA = 1561, kDecDa = 1564, kDecA = 1567, kQuinDa = 1569, kQuinA = 1571,
                       kMesDa = 1573, kMesA = 1576;
  static constexpr int kNormali = 1583, kTotale = 1581, kLista = 1128;
  static constexpr int kProspetto = 1586, kGeneraFatture = 1588, kAttivaTutto = 1592, kDisattivaTutto = 1594,
                       kStampa = 1335;
  static constexpr int kStato = 1323, kAvanzamento = 1324;
  static constexpr int kImponibile = 1491, kEsente = 1516, kIVA = 1631, kTotaleDoc = 1635;

 private:
  CZEFInput Campo(int id) const;
  void LeggiSelezione();
  void Avanzamento(long fatte, long totale);
  void Occupato(bool occupato);
  void RigaLista(int row, const unsigned char* record);
  void IconaRiga(int row, int disattivata);

  CCommonGenFat m_Gen;
  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna m_Anagrafica;   // the customer of the filter
  tag_RecAna m_ClienteRiga;  // the last customer shown in the list
  TotaliGenFat m_Totali;
  CMyListCtrl* m_pLista = nullptr;
  QLabel* m_pStato = nullptr;
  QProgressBar* m_pAvanzamento = nullptr;
  int m_bInCorso = 0;
  int m_nFatture = 0;
};
