// CEditTestataOrdine: what the customer- and supplier-order header edits
// share: the edit mode, the customer or supplier shown, the tab control
// with the lines closed while a header change waits for "Memorizza", the
// name looked up when its number or code is left, and Page Down to the
// lines. Each edit keeps its own header record and its rules.
#pragma once

#include <cstdint>
#include <functional>

#include "RecordEditDlg.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"

class CMyListCtrl;
class CXTabCtrl;
class QComboBox;
class QLabel;
class QPushButton;

class CEditTestataOrdine : public CChangeEditDlg {
  Q_OBJECT
 public:
  static constexpr int kData = 1607, kNumero = 1557, kImponibile = 1491, kIVA = 1631, kTotale = 1635, kStato = 1323,
                       kTab = 1619, kMemorizza = 1414, kStampa = 1335;

  const tag_TabF1* m_pParametriFatturazione = nullptr;
  tag_RecAna m_Anagrafica;  // the customer or supplier shown
  // The order list: reload after a stored header.
  std::function<void()> m_OnTestataMemorizzata;

  CXTabCtrl* Tab() const { return m_pTab; }

 protected:
  explicit CEditTestataOrdine(QWidget* parent);

  void MostraCaption(const char* prefisso);
  // The date and number fields, without a refresh.
  void MostraChiave(double data, int32_t numero);
  // After a header change: the lines are open only with a name and, but
  // for a new order, no pending change ("Memorizza" offered in modify
  // mode).
  void AggiornaAccesso(bool senzaNome, bool diversa);
  // The name of the number or code field just left, when another one was
  // typed and found: into m_Anagrafica.
  bool NomeCambiato(int numero, int codice, int nome, bool perCodice);
  // "Memorizza" done: the status cleared and the button hidden.
  void TestataMemorizzata();
  // Page Down: to the lines when they are open; always consumed.
  bool PaginaGiu(CMyListCtrl* lista);
  // Whether the key went to the item or one of its children.
  bool Dentro(int id, const QWidget* target) const;

  tag_TabTSPD m_Spedizioni;
  tag_TabRINT m_Condizioni;
  tag_TabZONE m_Zone;
  CXTabCtrl* m_pTab = nullptr;
  QWidget* m_pDatiFatturazione = nullptr;
  QComboBox* m_pFiliale = nullptr;
  QLabel* m_pStato = nullptr;
  QPushButton* m_pMemorizza = nullptr;
  bool m_bMostra = false;  // fields being filled: no refresh
};
