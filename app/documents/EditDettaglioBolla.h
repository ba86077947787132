// CEditDettaglioBolla: the part the sales and purchase delivery-note line
// edits share, over their line and header records: the items both have,
// the reading of the line on opening, showing it and reading it back after
// each change, the amounts, the article lookups by number, code and
// barcode, the article and causal searches, and the fields an article
// brings to either line. Each edit lays out its items and adds its own
// fields, how an article fills the line, and its store and delete.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "EditRigaDocumento.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class QGridLayout;
class QPlainTextEdit;
class QVBoxLayout;

template <class TRiga, class TTestata>
class CEditDettaglioBolla : public CEditRigaDocumento {
 public:
  // Item numbers both edits have.
  static constexpr int kBarCode = 1036, kNumeroOrdine = 1557, kDataOrdine = 1607, kCercaOrdine = 1612;
  static constexpr int kArticolo = 1047, kCodice = 1050, kDescrizione = 1362, kCercaArticolo = 1713, kDesAgg = 1175;
  static constexpr int kUM = 1071, kQuantita = 1084, kPrezzo = 1090, kSconto1 = 1114, kSconto2 = 1127, kAumento = 1110;
  static constexpr int kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290, kDesEsenzione = 1081,
                       kCercaCausaleIVA = 1666;
  static constexpr int kCausaleMagazzino = 1064, kDesCausaleMagazzino = 1640, kCercaCausaleMagazzino = 1672;
  static constexpr int kEsistenza = 1645, kDisponibilita = 1633, kImponibile = 1491, kPezzoUnitario = 1496;
  static constexpr int kMMA = 1648, kRigaMMA = 1655, kCercaMMA = 1232, kStato = 1323;

  bool OnInitDialog() override;
  void MostraDettaglio();
  void MostraImporti();
  void OnModificaDettaglio() override;
  virtual void CaricaArticolo() = 0;
  void OnLostFocusArticolo();
  void OnLostFocusBarCode();
  void OnLostFocusCodiceArticolo();

  tag_TabF1* m_pParametriFatturazione = nullptr;
  TTestata* m_pTestata = nullptr;
  TTestata* m_pTestataSalvata = nullptr;
  int* m_pModoTestata = nullptr;
  int16_t* m_pRigaCorrente = nullptr;

  TRiga m_Dettaglio;
  TRiga m_DettaglioSalvato;
  TRiga m_DettaglioArticolo;
  tag_CIV m_CausaleIVA;

 protected:
  explicit CEditDettaglioBolla(QWidget* parent);

  // The line read and recomputed; complete with the note's key, but for a new line.
  bool ReadFields() override;
  bool Differs() const override;
  bool IsComplete() const override;

  // The additional description in the grid at (row, 1) over span columns.
  void CreaDesAgg(QGridLayout* grid, int row, int span);
  // The VAT causal row (rate, exemption) and the warehouse causal row from
  // row r on, with their search buttons' tooltips; r moves past them.
  void CreaCausali(QGridLayout* grid, int& r, const char* cercaIva, const char* cercaMagazzino);
  // The status text, OK (caption ok) and "Esci" under the grid; the
  // margin before them when asked.
  void CreaFondo(QVBoxLayout* outer, const char* ok, int idMargine);
  // The change, focus and search events of the shared items; cambia: the
  // edit's own items whose change is a change of the line.
  void CollegaEventi(std::initializer_list<int> cambia);
  virtual void OnFieldSearch(int campo, int modo) = 0;

  // What differs between the two edits.
  virtual const char* Titolo() const = 0;
  // On opening, before the line is read.
  virtual void PreparaCampi() {}
  virtual int LeggiRiga(TRiga* riga) = 0;
  // The article of a stored line, read into m_Articolo.
  virtual int LeggiArticolo() = 0;
  // The defaults of a new line from the note.
  virtual void NuovaRiga() = 0;
  // After the line was read, before it is shown.
  virtual void DopoLettura() {}
  virtual void MostraAltri() = 0;
  virtual void LeggiAltri() = 0;
  virtual void CalcolaImporto() = 0;
  // After the amounts were shown.
  virtual void DopoImporti() {}
  // Before an article found by number, code or barcode fills the line.
  virtual void ArticoloScelto() {}
  // Whether an unchanged article number still moves to the quantity.
  virtual bool QuantitaSeInvariato() const = 0;

  // The article of the code (modo 1, item id of n bytes) or barcode (modo
  // 2) typed, when it differs from the one shown.
  void ArticoloPerChiave(int id, size_t n, const std::string& mostrata, int modo);
  // The article search (modo 0 number, 1 code, 2 barcode) into m_Articolo;
  // true when one was chosen.
  bool CercaArticolo(int modo);
  // The VAT (campo 1) or stock (campo 2) causal search; true when chosen.
  bool CercaCausale(int campo);
  // The VAT causal of its code field shown as its search shows it: rate,
  // exemption and the exemption's description, or said not to exist.
  void MostraCausaleIVA();
  // The VAT causal from the note's invoicing data or the article, with
  // its rate and exemption.
  void CausaleIVADaArticolo(const tag_DFC& fat);
  // The account of the article, else the one its category proposes.
  int32_t ContoArticolo(int32_t conto, int32_t (tag_CTG::*contoCategoria)() const) const;

  QPlainTextEdit* m_pDesAgg = nullptr;
  bool m_bInAggiornamento = false;
};
