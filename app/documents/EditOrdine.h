// CEditOrdine: the order header edit over its header record, shared by the
// customer and supplier orders. It numbers a new order, shows the lines
// ("Dettagli" page) and the invoicing data, stores header changes together
// with the lines moved to the new key, deletes whole orders and prints them.
// A new order is stored with its first line, after which the edit goes on
// in modify mode. Files, rules, captions and item numbers are the side's;
// an edit adds its own fields through the hooks.
#pragma once

#include <functional>

#include "CommonRoutines.h"
#include "EditTestataOrdine.h"
#include "RecordsDocumenti.h"

class QGridLayout;
class QVBoxLayout;

template <class TTestata, class TDettagli>
class CEditOrdine : public CEditTestataOrdine {
 public:
  TTestata* m_pRecord = nullptr;  // the caller's header buffer
  TTestata m_Testata;             // working header
  TTestata m_TestataSalvata;      // as last read or stored
  // The order list: show the totals.
  std::function<void(const TTestata&)> m_OnTotali;

  bool OnInitDialog() override;
  // In modify mode Esci first takes the stored totals again from the lines.
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Refresh of the working header from the fields, change flag and OK,
  // lock of the lines.
  void OnModificaTestata();
  void OnLostFocusData();
  // The customer's (supplier's) number or code field left.
  void OnLostFocusAnagrafica(bool perCodice);
  // Search 0 is the customer (supplier); the others are the edit's own.
  void OnFieldSearch(int quale);
  // Stores a changed header with its lines; true when committed.
  bool MemorizzaTestata();
  // A new order is stored by its lines; a changed one stores its header.
  bool Save() override { return m_nModo != EDIT_MODIFICA || MemorizzaTestata(); }
  // The header read again, the columns' widths kept, before OK or Esci acts.
  bool RefreshChange() override;
  // A changed order without lines is refused (the flow asks whether to leave).
  bool Check() override;
  bool Delete() override;
  // Saved (or OK on no change): the header back into the caller's buffer.
  void Finish() override;
  void StampaOrdine();
  void MostraTotali();
  // After a line edit: totals, key fields, and modify mode once stored.
  void DopoDettaglio();

  TDettagli* Dettagli() const { return m_pDettagli; }

  // The stored header of the buffer's date and number.
  static bool LeggiTestata(TTestata* testata);
  // Stamps the print date on the stored order of testata's key; testata
  // receives the order as stored.
  static bool TimbraStampaTestata(TTestata* testata);

 protected:
  explicit CEditOrdine(QWidget* parent);

  // The layout, in tab order: the grid with number and date on row 0, the
  // customer (supplier) on row 1, the branch on a row of the edit's, then
  // under the grid the tabs, the status (and print mark) with the totals
  // and the buttons.
  QGridLayout* CreaGriglia(QVBoxLayout* outer);
  void CreaAnagrafica(QGridLayout* grid);
  void CreaFiliale(QGridLayout* grid, int row);
  void CreaFondo(QVBoxLayout* outer, int idStampato);
  void Campo(QGridLayout* grid, int id, const char* label, const char* type, int width, int row, int col, int span = 1);
  // The events of the shared fields and buttons.
  void CollegaEventi();

  // The edit's own fields: edit types on opening (and locks in delete
  // mode), shown from the header read, read back into the working header.
  virtual void PreparaCampi() {}
  virtual void MostraAltri() {}
  virtual void LeggiAltri() {}
  // Another customer (supplier) was taken into the header.
  virtual void AnagraficaCaricata() {}
  // A search other than the customer's (supplier's), and F1 outside it.
  virtual void AltraRicerca(int) {}
  virtual void RicercaF1(QWidget*) {}

  QLabel* m_pStampato = nullptr;  // "Stampato" once printed, where shown

 private:
  bool ReadFields() override;
  bool Differs() const override;
  void MostraCaption();
  void MostraTestata();
  void CaricaAnagrafica();

  TDettagli* m_pDettagli = nullptr;
  bool m_bPronto = false;  // made whole: its lines tied to the header
};
