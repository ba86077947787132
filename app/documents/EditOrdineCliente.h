// CEditOrdineCliente: the edit of one customer-order header, on the shared
// order edit, with its own fields: the customer's reference and its date,
// the transport causal, the customer's notes, the order notes, the note
// printed beside the total and the print mark.
#pragma once

#include "EditOrdine.h"
#include "VociOrdine.h"

class CDettagliOrdineCliente;
class QComboBox;
class QPlainTextEdit;

class CEditOrdineCliente : public CEditOrdine<tag_OCL, CDettagliOrdineCliente>, public VociOrdineCliente {
  Q_OBJECT
 public:
  explicit CEditOrdineCliente(QWidget* parent = nullptr);

  void OnLostFocusCliente(bool perCodice) { OnLostFocusAnagrafica(perCodice); }

 protected:
  void PreparaCampi() override;
  void MostraAltri() override;
  void LeggiAltri() override;
  void AnagraficaCaricata() override;
  // Search 1: the transport causal.
  void AltraRicerca(int quale) override;
  void RicercaF1(QWidget* target) override;

 private:
  QComboBox* m_pNoteCliente = nullptr;
  QPlainTextEdit* m_pNote = nullptr;
  QPlainTextEdit* m_pNotaTotale = nullptr;
};
