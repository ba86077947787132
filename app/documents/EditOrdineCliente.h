// CEditOrdineCliente: the edit of one customer-order header. It numbers a
// new order, shows the lines ("Dettagli" page) and the invoicing data,
// stores header changes together with the lines moved to the new key,
// deletes whole orders and prints them. A new order is stored with its
// first line, after which the edit goes on in modify mode.
#pragma once

#include <functional>

#include "EditTestataOrdine.h"
#include "RecordsDocumenti.h"

class CDettagliOrdineCliente;
class CXTabCtrl;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CEditOrdineCliente : public CEditTestataOrdine {
  Q_OBJECT
 public:
  explicit CEditOrdineCliente(QWidget* parent = nullptr);
  ~CEditOrdineCliente() override;

  // Item numbers.
  static constexpr int kRif = 1450, kDataRif = 1463, kCausale = 1328,
                       kDesCausale = 1603, kCercaCausale = 1575, kCliente = 1343, kCodiceCliente = 1345,
                       kNomeCliente = 1346, kCercaCliente = 1445, kFiliale = 1466, kNoteCliente = 1460,
                       kNote = 1521, kNotaTotale = 1522, kStampato = 1630, kPagamento = 1294, kDesPagamento = 1298;

  tag_OCL* m_pRecord = nullptr;                  // the caller's header buffer
  tag_OCL m_Testata;                             // working header
  tag_OCL m_TestataSalvata;                      // as last read or stored
  // The order list: show the totals.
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

 private:
  void MostraTestata();
  void MostraCaption();

  CDettagliOrdineCliente* m_pDettagli = nullptr;
  QComboBox* m_pNoteCliente = nullptr;
  QPlainTextEdit* m_pNote = nullptr;
  QPlainTextEdit* m_pNotaTotale = nullptr;
  QLabel* m_pStampato = nullptr;
};
