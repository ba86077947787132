// CEditDettaglioBolleAcquisto, the line edit of a purchase delivery note:
// an article (from the archive, the supplier's own code or a line of an
// open supplier order) with quantity, price, three discounts, increase,
// VAT, warehouse causal and the customer the goods are for. Saving runs
// the note's line runner in one transaction: the line, the supplier-order
// quantities, the load movements (the excess on one of its own), the
// supplier's conditions for the article and the note's totals; the first
// line of a new note also stores its header.
#pragma once

#include <cstdint>

#include "EditDettaglioBolla.h"

class QComboBox;

class CEditDettaglioBolleAcquisto : public CEditDettaglioBolla<tag_DBA, tag_BDA> {
  Q_OBJECT
 public:
  explicit CEditDettaglioBolleAcquisto(QWidget* parent = nullptr);

  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void CaricaArticolo() override;
  void OnSelChangeCliente();
  void OnFieldSearch(int campo, int modo) override;
  void ScegliDaOrdine(double data, int32_t numero);
  void OnSelezionaMovimento();

  static constexpr int kCliente = 1320, kSconto3 = 1132;

 protected:
  bool Salva() override;
  Esito Cancella() override;
  const char* Titolo() const override { return "Scheda Dettaglio Bolla di Acquisto - "; }
  // The order of a note made for one is fixed.
  void PreparaCampi() override;
  int LeggiRiga(tag_DBA* riga) override;
  int LeggiArticolo() override;
  void NuovaRiga() override;
  void DopoLettura() override { RiempiClienti(0); }
  void MostraAltri() override;
  void LeggiAltri() override;
  void CalcolaImporto() override;
  void ArticoloScelto() override;
  bool QuantitaSeInvariato() const override { return true; }

 private:
  void RiempiClienti(int32_t cliente);
  QComboBox* m_pCliente = nullptr;
};
