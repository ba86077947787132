// CCommonMaschere: the routines that show, beside a number or code field,
// what the number or code stands for (a customer's name, an article's
// description, a VAT causal's rate). Each reads the record through the
// record layer or a table check, fills the fields it is given (any may be
// null) and may copy the record into the caller's buffer. Codes are cp1252.
#pragma once

#include <cstdint>
#include <string>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"

class CZEFInput;
namespace win {
class CDialog;
}

class CCommonMaschere {
 public:
  // The number typed (or, without a number field, the record's number).
  void ShowCategoria(CZEFInput* campoNumero, CZEFInput* campoDescrizione, tag_CTG* rec);
  // The code: the given one, else the field's. Found: the fields and the
  // whole causal into rec (the code-only form copies nothing back).
  void ShowCausaleIVA(tag_CIV* rec, CZEFInput* campoCodice, CZEFInput* campoDescrizione, CZEFInput* campoAliquota,
                      CZEFInput* campoNumEsenzione = nullptr, CZEFInput* campoDesEsenzione = nullptr);
  void ShowCausaleIVA(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione, CZEFInput* campoAliquota,
                      CZEFInput* campoNumEsenzione = nullptr, CZEFInput* campoDesEsenzione = nullptr);
  void ShowCausaleTrasporto(int numero, CZEFInput* campoNumero, CZEFInput* campoDescrizione, CZEFInput* campoCausale,
                            CZEFInput* campoDesCausale, void* voce = nullptr);
  void ShowProvincia(const char* codice, CZEFInput* campoCodice, CZEFInput* campoNome);
  void ShowNazione(const char* codice, CZEFInput* campoCodice, CZEFInput* campoNome);
  void ShowTipoPagamento(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione);
  int ShowBanca(int32_t numero, const char* abi, const char* cab, CZEFInput* campoNumero, CZEFInput* campoABI,
                CZEFInput* campoCAB, CZEFInput* campoNome, CZEFInput* campoAgenzia, tag_BAN* rec = nullptr);
  int ShowAnagrafica(int32_t numero, const char* codice, CZEFInput* campoNumero, CZEFInput* campoCodice,
                     CZEFInput* campoDescrizione, tag_RecAna* rec = nullptr);
  int ShowAnagraficaNumero(int32_t precedente, CZEFInput* campoNumero, CZEFInput* campoCodice,
                           CZEFInput* campoDescrizione, tag_RecAna* rec = nullptr);
  int ShowAnagraficaCodice(const char* precedente, CZEFInput* campoNumero, CZEFInput* campoCodice,
                           CZEFInput* campoDescrizione, tag_RecAna* rec = nullptr);
  void ShowAnagraficaRecord(const tag_RecAna* rec, CZEFInput* campoNumero, CZEFInput* campoCodice,
                            CZEFInput* campoDescrizione);
  int ShowArticolo(int32_t numero, const char* codice, const char* barCode, CZEFInput* campoNumero,
                   CZEFInput* campoCodice, CZEFInput* campoBarCode, CZEFInput* campoDescrizione,
                   RecArt_T* rec = nullptr);
  void ShowArticoloRecord(const RecArt_T* rec, CZEFInput* campoNumero, CZEFInput* campoCodice, CZEFInput* campoBarCode,
                          CZEFInput* campoDescrizione);
  int ShowCausaleMagazzino(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                           tag_CMA* rec = nullptr);
  int ShowCausaleContabile(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                           tag_CCO* rec = nullptr);
  int ShowMacchina(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione, tag_MAC* rec = nullptr);
  // An order typed by date and number (the record's own when 0) read into
  // rec; one that does not exist is said plainly. 1 when read.
  int LeggiOrdineCliente(tag_OCL* rec, double data = 0, int32_t numero = 0);
  int LeggiOrdineFornitore(tag_OFO* rec);
  // The article of a number typed in a line read into rec; a number no
  // article has is said plainly. 1 when read.
  int LeggiArticolo(RecArt_T* rec, int32_t numero);
  // The article of a code (modo 1) or bar code (modo 2) typed in a line's
  // field read into rec; a key no article has is said plainly and the field
  // gets back mostrata, the key of the article the line holds. 1 when read.
  int LeggiArticoloPerChiave(RecArt_T* rec, CZEFInput* campo, int modo, const std::string& mostrata);
};

// The customer fields of a selection (number, code, name) in dialog dlg:
// WM_FIELD_SEARCH opens the customer lookup, leaving the number or the
// code shows the customer found; the chosen customer goes to *cliente.
void CollegaCampiCliente(win::CDialog* dlg, int numero, int codice, int descrizione, tag_RecAna* cliente);
