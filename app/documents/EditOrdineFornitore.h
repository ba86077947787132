// CEditOrdineFornitore: the edit of one supplier-order header, twin of the
// customer-order edit without reference, causal and notes. It numbers a
// new order, shows the lines ("Dettagli" page) and the invoicing data,
// stores header changes with the lines moved to the new key, deletes whole
// orders and prints them; a new order is stored with its first line.
#pragma once

#include <functional>

#include "Dialog.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CDettagliOrdineFornitore;
class CXTabCtrl;
class QComboBox;
class QLabel;
class QPushButton;

class CEditOrdineFornitore : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditOrdineFornitore(QWidget* parent = nullptr);

  static constexpr int kData = 1607, kNumero = 1557, kFornitore = 1593, kCodiceFornitore = 1597,
                       kNomeFornitore = 1590, kCercaFornitore = 1572, kFiliale = 1392, kImponibile = 1491,
                       kIVA = 1631, kTotale = 1635, kStato = 1323, kTab = 1619, kMemorizza = 1414, kStampa = 1335;

  int m_nModo = 0;
  tag_OFO* m_pRecord = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  tag_OFO m_Testata;
  tag_OFO m_TestataSalvata;
  tag_RecAna m_Anagrafica;
  bool m_bModificato = false;
  std::function<void()> m_OnTestataMemorizzata;
  std::function<void(const tag_OFO&)> m_OnTotali;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnModificaTestata();
  void OnLostFocusData();
  void OnLostFocusFornitore(bool perCodice);
  void OnFieldSearch();
  void CaricaFornitore();
  bool MemorizzaTestata();
  void StampaOrdine();
  void MostraTotali();
  void DopoDettaglio();

  CDettagliOrdineFornitore* Dettagli() const { return m_pDettagli; }
  CXTabCtrl* Tab() const { return m_pTab; }

 private:
  void MostraCaption();

  tag_TabTSPD m_Spedizioni;
  tag_TabRINT m_Condizioni;
  tag_TabZONE m_Zone;
  CXTabCtrl* m_pTab = nullptr;
  CDettagliOrdineFornitore* m_pDettagli = nullptr;
  QWidget* m_pDatiFatturazione = nullptr;
  QComboBox* m_pFiliale = nullptr;
  QLabel* m_pStato = nullptr;
  QPushButton* m_pMemorizza = nullptr;
  bool m_bMostra = false;
};
