// CEditOrdineCliente: the edit of one customer-order header. It numbers a
// new order, shows the lines ("Dettagli" page) and the invoicing data,
// stores header changes together with the lines moved to the new key,
// deletes whole orders and prints them. A new order is stored with its
// first line, after which the edit goes on in modify mode.
#pragma once

#include <functional>

#include "Dialog.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CDettagliOrdineCliente;
class CXTabCtrl;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CEditOrdineCliente : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditOrdineCliente(QWidget* parent = nullptr);
  ~CEditOrdineCliente() override;

  // Item numbers.
  static constexpr int kData = 1607, kNumero = 1557, kRif = 1450, kDataRif = 1463, kCausale = 1328,
                       kDesCausale = 1603, kCercaCausale = 1575, kCliente = 1343, kCodiceCliente = 1345,
                       kNomeCliente = 1346, kCercaCliente = 1445, kFiliale = 1466, kNoteCliente = 1460,
                       kNote = 1521, kNotaTotale = 1522, kImponibile = 1491, kIVA = 1631, kTotale = 1635,
                       kStampato = 1630, kStato = 1323, kTab = 1619, kMemorizza = 1414, kStampa = 1335,
                       kPagamento = 1294, kDesPagamento = 1298;

  int m_nModo = 0;
  tag_OCL* m_pRecord = nullptr;                  // the caller's header buffer
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  tag_OCL m_Testata;                             // working header
  tag_OCL m_TestataSalvata;                      // as last read or stored
  tag_RecAna m_Anagrafica;                       // the customer shown
  bool m_bModificato = false;
  // The order list: reload after a stored header; show the totals.
  std::function<void()> m_OnTestataMemorizzata;
  std::function<void(const tag_OCL&)> m_OnTotali;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Refresh of the working header from the fields, lock of the lines,
  // change flag and OK.
  void OnModificaTestata();
  void OnLostFocusData();
  void OnLostFocusCliente(bool perCodice);
  void OnFieldSearch(int quale);
  void CaricaCliente();
  // Stores a changed header with its lines; true when committed.
  bool MemorizzaTestata();
  void StampaOrdine();
  void MostraTotali();
  // After a line edit: totals, key fields, and modify mode once stored.
  void DopoDettaglio();

  CDettagliOrdineCliente* Dettagli() const { return m_pDettagli; }
  CXTabCtrl* Tab() const { return m_pTab; }

 private:
  void MostraTestata();
  void MostraCaption();

  tag_TabTSPD m_Spedizioni;
  tag_TabRINT m_Condizioni;
  tag_TabZONE m_Zone;
  CXTabCtrl* m_pTab = nullptr;
  CDettagliOrdineCliente* m_pDettagli = nullptr;
  QWidget* m_pDatiFatturazione = nullptr;
  QComboBox* m_pFiliale = nullptr;
  QComboBox* m_pNoteCliente = nullptr;
  QPlainTextEdit* m_pNote = nullptr;
  QPlainTextEdit* m_pNotaTotale = nullptr;
  QLabel* m_pStato = nullptr;
  QLabel* m_pStampato = nullptr;
  QPushButton* m_pMemorizza = nullptr;
  bool m_bMostra = false;  // fields being filled: no refresh
};
