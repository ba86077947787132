// CEditOrdineCliente: the edit of one customer-order header, on the shared
// order edit, with its own fields: the customer's reference and its date,
// the transport causal, the customer's notes, the order notes, the note
// printed beside the total and the print mark.
#pragma once

#include "EditOrdine.h"

class CDettagliOrdineCliente;
class QComboBox;
class QPlainTextEdit;

class CEditOrdineCliente : public CEditOrdine<tag_OCL, CDettagliOrdineCliente> {
  Q_OBJECT
 public:
  explicit CEditOrdineCliente(QWidget* parent = nullptr);

  // Item numbers.
  static constexpr int kRif = 1450, kDataRif = 1463, kCausale = 1328, kDesCausale = 1603, kCercaCausale = 1575,
                       kCliente = 1343, kCodiceCliente = 1345, kNomeCliente = 1346, kCercaCliente = 1445,
                       kFiliale = 1466, kNoteCliente = 1460, kNote = 1521, kNotaTotale = 1522, kStampato = 1630,
                       kPagamento = 1294, kDesPagamento = 1298;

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
