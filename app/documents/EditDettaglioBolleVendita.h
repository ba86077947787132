// CEditDettaglioBolleVendita, the line edit of a sales delivery note: an
// article line (article, quantity, price, discounts, VAT, warehouse causal,
// sales account and agent, maybe a customer-order line) or a text line.
// Saving runs the note's line runner: the line, its stock movements, the
// delivered quantities of the order and the note's totals in one
// transaction; the first line of a new note also stores the header.
#pragma once

#include "EditDettaglioBolla.h"

class CEditDettaglioBolleVendita : public CEditDettaglioBolla<tag_DBV, tag_BDV> {
  Q_OBJECT
 public:
  explicit CEditDettaglioBolleVendita(QWidget* parent = nullptr);

  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void CaricaArticolo() override;
  void OnFieldSearch(int campo, int modo) override;
  void OnSelezionaMovimento(int secondo);

  // Item numbers of the sales line's own fields.
  static constexpr int kConto = 1284, kCodiceConto = 1111, kNomeConto = 1226;
  static constexpr int kAgente = 1269, kCodiceAgente = 1150, kNomeAgente = 1272, kProvvigione = 1122;
  static constexpr int kMMA2 = 1657, kRigaMMA2 = 1659, kContoDeposito = 1636, kMargine = 2089;
  static constexpr int kCercaTesto = 1717, kCercaTestoAgg = 1718, kCercaConto = 1220, kCercaAgente = 1275,
                       kCercaMMA2 = 1234;

 protected:
  bool Salva() override;
  Esito Cancella() override;
  const char* Titolo() const override { return "Scheda Dettaglio Bolla di Vendita - "; }
  int LeggiRiga(tag_DBV* riga) override;
  int LeggiArticolo() override;
  void NuovaRiga() override;
  void MostraAltri() override;
  void LeggiAltri() override;
  void CalcolaImporto() override;
  // The margin over the article's last purchase price.
  void DopoImporti() override;
  bool QuantitaSeInvariato() const override { return false; }
};
