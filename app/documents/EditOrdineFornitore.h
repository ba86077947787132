// CEditOrdineFornitore: the edit of one supplier-order header, twin of the
// customer-order edit without reference, causal and notes. It numbers a
// new order, shows the lines ("Dettagli" page) and the invoicing data,
// stores header changes with the lines moved to the new key, deletes whole
// orders and prints them; a new order is stored with its first line.
#pragma once

#include <functional>

#include "EditTestataOrdine.h"
#include "RecordsDocumenti.h"

class CDettagliOrdineFornitore;
class CXTabCtrl;
class QComboBox;
class QLabel;
class QPushButton;

class CEditOrdineFornitore : public CEditTestataOrdine {
  Q_OBJECT
 public:
  explicit CEditOrdineFornitore(QWidget* parent = nullptr);

  static constexpr int kFornitore = 1593, kCodiceFornitore = 1597, kNomeFornitore = 1590, kCercaFornitore = 1572,
                       kFiliale = 1392;

  tag_OFO* m_pRecord = nullptr;
  tag_OFO m_Testata;
  tag_OFO m_TestataSalvata;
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

 private:
  void MostraCaption();

  CDettagliOrdineFornitore* m_pDettagli = nullptr;
};
