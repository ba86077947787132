// CEditDettaglioOrdine: the part the customer- and supplier-order line
// edits share, over their line and header records: the article, text,
// quantity, price, discount, VAT and delivery fields with their layout, the
// reading of the line on opening, the recomputation after each change, the
// article lookups and how an article fills the line, the searches, the
// stock-movement picker and the side's line runner. Each edit adds its own
// fields.
#pragma once

#include <cstdint>

#include "EditRigaDocumento.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

template <class TRiga, class TTestata>
class CEditDettaglioOrdine : public CEditRigaDocumento {
 public:
  // Item numbers.
  static constexpr int kBarCode = 1036, kArticolo = 1047, kCodice = 1050, kDescrizione = 1362, kDesAgg = 1175,
                       kUM = 1071, kQuantita = 1457, kPrezzo = 1090, kSconto1 = 1114, kSconto2 = 1127, kAumento = 1110,
                       kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290, kDesEsenzione = 1081,
                       kDataConsegna = 1454, kConsegnato = 1089, kNumeroMMA = 1648, kRigaMMA = 1655, kImponibile = 1491,
                       kUnitario = 1496, kStato = 1323;
  static constexpr int kCercaArticolo = 1713, kCercaTesto = 1717, kCercaTestoAgg = 1718, kCercaCausale = 1666,
                       kCercaMovimento = 1232;

  TTestata* m_pTestata = nullptr;
  TTestata* m_pTestataSalvata = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  int16_t* m_pRigaCorrente = nullptr;
  TRiga m_Dettaglio;
  TRiga m_DettaglioSalvato;
  TRiga m_DettaglioArticolo;
  TRiga m_DettaglioAperto;  // the untouched fields as the refresh reads them at opening

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnModificaDettaglio() override;

  void MostraDettaglio();
  virtual void MostraImporti();
  // The line from the article: texts, the counterpart's own code and
  // conditions, VAT causal, price and sales (purchase) account.
  void CaricaArticolo();
  void OnLostFocusArticolo();
  // The article of the code or bar code typed (attuale) when it is not that of
  // the line's article (mostrato).
  void ArticoloPerChiave(int id, const char* attuale, const char* mostrato, size_t n, int modo);
  void OnLostFocusBarCode();
  void OnLostFocusCodiceArticolo();
  virtual void OnFieldSearch(int quale, int come);
  void OnSelezionaMovimento();

 protected:
  explicit CEditDettaglioOrdine(QWidget* parent);

  // The line read and recomputed; complete when the order has its key,
  // but for a new line.
  bool ReadFields() override;
  bool Differs() const override;
  bool IsComplete() const override;

  // The fields from the article to the delivered quantity, rows 0 to 6 of
  // the grid (with the text-search buttons when asked).
  QGridLayout* CreaCampi(QVBoxLayout* outer, bool bottoniTesto);
  // A search button of the grid; never in the tab order.
  void Bottone(QGridLayout* grid, int id, const char* text, const char* tip, int row, int col);
  // A labelled field of the grid.
  void Campo(QGridLayout* grid, int id, const char* label, const char* type, int width, int row, int col, int span = 1);
  // The status text, OK and "Esci" under the grid.
  void CreaFondo(QVBoxLayout* outer);
  // The change, focus and search events of the shared fields.
  void CollegaEventi();

  // What differs between the two edits.
  virtual const char* Titolo() const = 0;
  // Edit types and no-edit fields, on opening.
  virtual void PreparaCampi() = 0;
  // After the line was read, before it is shown.
  virtual void DopoLettura() {}
  // Through the side's line runner: line, movements and order totals.
  bool Salva() override;
  Esito Cancella() override;
  virtual void MostraAltri() {}
  // Before an article chosen by code, barcode or search fills the line.
  virtual void ArticoloScelto() {}
  // The F1 searches of the edit's own fields.
  virtual void RicercheF1(QWidget*) {}
  // The order's VAT causal and its price and discount conditions over the
  // article's, then the VAT rate and exemption of the causal.
  void CausaleEPrezzo(const char* causaleTestata, double prezzoArticolo, bool codifica, const tag_CAC& cac);

  QPlainTextEdit* m_pDesAgg = nullptr;
  QLabel* m_pStato = nullptr;
  bool m_bMostra = false;
  bool m_bFocusQuantita = false;  // the article number leaves the focus on the quantity
};
