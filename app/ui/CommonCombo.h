// CCommonCombo: the combo boxes of the document and article dialogs and
// the pick of a customer-order line into a line editor: the fixed combos
// (invoice grouping, payment kind, e-invoice payment method), the notes
// of a customer, its branches, the customers linked to an article. These
// are the widget members of the document routines and of the table
// lookups; the rules without widgets stay in app/data and app/rules.
#pragma once

#include <cstdint>

#include "RecordsContabilita.h"
#include "SelectionDialogs.h"

class QComboBox;
class QPlainTextEdit;
class CZEFInput;

// The line-fields block of GetArtFromOrdCli, as the sales-note and
// invoice line editors fill it. A null field is skipped.
struct tag_ArtFromOrdCli {
  SelArtFromOrdCli selezione;
  CZEFInput* pBarCode = nullptr;
  CZEFInput* pDataOrdine = nullptr;
  CZEFInput* pNumeroOrdine = nullptr;
  CZEFInput* pNumeroArticolo = nullptr;
  CZEFInput* pCodiceArticolo = nullptr;
  CZEFInput* pDescrizione = nullptr;
  QPlainTextEdit* pDesAgg = nullptr;
  CZEFInput* pUM = nullptr;
  CZEFInput* pQuantita = nullptr;
  CZEFInput* pPrezzo = nullptr;
  CZEFInput* pSconto1 = nullptr;
  CZEFInput* pSconto2 = nullptr;
  CZEFInput* pAumento = nullptr;
  CZEFInput* pCausaleIVA = nullptr;
  CZEFInput* pAliquotaIVA = nullptr;
  CZEFInput* pEsenzione = nullptr;
  CZEFInput* pDesCausaleIVA = nullptr;
  CZEFInput* pDesEsenzione = nullptr;
  CZEFInput* pNumeroAna1 = nullptr;  // the line's sales account
  CZEFInput* pCodiceAna1 = nullptr;
  CZEFInput* pNomeAna1 = nullptr;
  CZEFInput* pNumeroAna2 = nullptr;  // the line's agent
  CZEFInput* pCodiceAna2 = nullptr;
  CZEFInput* pNomeAna2 = nullptr;
  tag_CIV* pRecCausaleIVA = nullptr;
  int32_t* pArticolo = nullptr;
  char szPagamento[16] = {};  // the document's payment-type code
};

class CCommonCombo {
 public:
  // Fixed combos: item index = stored value; item 0 selected.
  void FillComboRaggruppamento(QComboBox* combo);
  void FillComboTipoPagamento(QComboBox* combo);
  void FillComboModalitaPagamento(QComboBox* combo);
  // A value outside the combo selects item 0.
  void SetComboRaggruppamento(QComboBox* combo, int value);
  void SetComboTipoPagamento(QComboBox* combo, int value);
  // The selected index, 0 when none.
  int GetComboRaggruppamento(QComboBox* combo);
  int GetComboTipoPagamento(QComboBox* combo);
  int GetComboModalitaPagamento(QComboBox* combo);

  // An empty item, then the note of the name whose number starts the
  // record (none: null) in lines of at most 80 characters; enabled only
  // when the note exists.
  void FillComboNote(const void* record, QComboBox* combo);
  // The customer's branches (item data: the branch number), the asked one
  // selected; true when the branches file was read to its end.
  bool FillComboFiliali(int32_t cliente, QComboBox* combo, int32_t filiale);
  // The customers linked to an article (item data: the customer number);
  // 1 when the scan ended normally, 0 on a read error.
  int FillComboArtCli(QComboBox* combo, int32_t articolo, int32_t cliente);

  // Picks a customer-order line into the editor's fields: 1 when a line
  // was chosen and copied, else 0.
  int GetArtFromOrdCli(tag_ArtFromOrdCli* block);
};
