// CCommonTabelle: table codes turned into entries. The checks by number
// and by code of the small tables of the tables file (provinces, nations,
// customer types, exemptions, currencies, zones, shipping types, transport
// causals and conditions, production sectors), and the pickers (Select*)
// that open a table's or a file's list dialog in selection mode through
// the registry of selection dialogs. Output buffers and fields may be
// null; texts are cp1252 and written without a terminator.
#pragma once

#include <cstdint>
#include <string>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class CZEFInput;
class DestinoAvvisi;

class CCommonTabelle {
 public:
  // ---- Checks by number: 0 out of range (its warning said to `avvisi`
  // when given), else 1; number 0 or an unreadable table gives an empty
  // entry.
  int CheckTipologiaCliente(int numero, char* nome, DestinoAvvisi* avvisi, CZEFInput* campoNumero = nullptr,
                            CZEFInput* campoNome = nullptr);
  int CheckEsenzione(int numero, char* nome, DestinoAvvisi* avvisi, CZEFInput* campoNumero = nullptr,
                     CZEFInput* campoNome = nullptr);
  int CheckValuta(int numero, void* voce, DestinoAvvisi* avvisi);  // 27-byte entry
  int CheckZonaGeografica(int numero, char* nome, DestinoAvvisi* avvisi, const tag_TabZONE* tabella = nullptr);
  int CheckSpedizione(int numero, char* nome, DestinoAvvisi* avvisi);
  int CheckCausaleTrasporto(int numero, void* voce, DestinoAvvisi* avvisi);  // 39-byte entry, 1..100
  int CheckCondizioneTrasporto(int numero, char* nome, DestinoAvvisi* avvisi);
  int CheckSettore(int numero, char* nome, int* percentuale, DestinoAvvisi* avvisi);  // name 30

  // ---- Checks by code: 1 when found (entry, fields filled), else 0 (a
  // code not in the table says its warning to `avvisi` when given).
  // The code searched: `codice`, else the entry's code, else the field's.
  int CheckProvincia(void* voce, DestinoAvvisi* avvisi, CZEFInput* campoCodice = nullptr,
                     CZEFInput* campoNome = nullptr,
                     const char* codice = nullptr);  // 27-byte entry
  int CheckNazione(void* voce, DestinoAvvisi* avvisi, CZEFInput* campoCodice = nullptr, CZEFInput* campoNome = nullptr,
                   const char* codice = nullptr);  // 28-byte entry

  // Names for the layout prints ("%-.32s"), empty for 0 or out of range.
  std::string GetDescrizioneSpedizione(int numero);
  std::string GetDescrizioneCondizione(int numero);

  // ---- Pickers over the small tables: 1 on OK, else 0 (province and
  // nation: 2 when not chosen). Customer types, exemptions and sectors
  // give the 0-based position, the others the shown number.
  int SelectProvincia(void* voce, CZEFInput* campoCodice = nullptr, CZEFInput* campoNome = nullptr,
                      const char* codice = nullptr);
  int SelectNazione(void* voce, CZEFInput* campoCodice = nullptr, CZEFInput* campoNome = nullptr,
                    const char* codice = nullptr);
  int SelectTipologiaCliente(int* numero, char* nome);
  int SelectEsenzione(int* numero, char* nome);
  int SelectSettore(int* numero, char* nome, int* percentuale);
  int SelectValuta(int* numero, void* voce);
  int SelectZonaGeografica(int* numero, char* nome);
  int SelectSpedizione(int* numero, char* nome);
  int SelectCondizioneTrasporto(int* numero, char* nome);
  int SelectCausaleTrasporto(int numero, void* voce, CZEFInput* campoNumero = nullptr,
                             CZEFInput* campoDescrizione = nullptr, CZEFInput* campoCausale = nullptr,
                             CZEFInput* campoDesCausale = nullptr);

  // ---- Pickers over record files: the record the caller's number or code
  // designates is read first and handed to the list as its start; 1 on OK
  // (or, where stated, when that read found it), else 0.
  int SelectCausaleIVA(tag_CIV* rec, CZEFInput* campoCodice = nullptr, CZEFInput* campoDescrizione = nullptr,
                       CZEFInput* campoAliquota = nullptr, CZEFInput* campoNumEsenzione = nullptr,
                       CZEFInput* campoDesEsenzione = nullptr);
  // The record is copied back to the caller even on cancel.
  int SelectCategoria(tag_CTG* rec, CZEFInput* campoNumero = nullptr, CZEFInput* campoDescrizione = nullptr);
  int SelectArticolo(int32_t numero, const char* barCode, const char* codice, RecArt_T* rec,
                     CZEFInput* campoBarCode = nullptr, CZEFInput* campoNumero = nullptr,
                     CZEFInput* campoCodice = nullptr, CZEFInput* campoDescrizione = nullptr);
  // Fields: number, ABI, CAB, name, branch.
  int SelectBanca(int32_t numero, const char* abi, const char* cab, tag_BAN* rec, CZEFInput* campoNumero = nullptr,
                  CZEFInput* campoABI = nullptr, CZEFInput* campoCAB = nullptr, CZEFInput* campoNome = nullptr,
                  CZEFInput* campoAgenzia = nullptr);
  // Fields: number, code, description; kind 0 ledgers, 1 sub-accounts,
  // 2 customers, 3 suppliers.
  int SelectAnagrafica(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1 = nullptr,
                       CZEFInput* campo2 = nullptr, CZEFInput* campo3 = nullptr, int tipo = ANA_CLIENTE);
  int SelectMastro(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1 = nullptr,
                   CZEFInput* campo2 = nullptr, CZEFInput* campo3 = nullptr);
  int SelectSottoconto(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1 = nullptr,
                       CZEFInput* campo2 = nullptr, CZEFInput* campo3 = nullptr);
  int SelectCliente(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1 = nullptr,
                    CZEFInput* campo2 = nullptr, CZEFInput* campo3 = nullptr);
  int SelectFornitore(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1 = nullptr,
                      CZEFInput* campo2 = nullptr, CZEFInput* campo3 = nullptr);
  int SelectMacchina(const char* codice, tag_MAC* rec, CZEFInput* campoCodice = nullptr,
                     CZEFInput* campoDescrizione = nullptr);
  int SelectCausaleMagazzino(const char* codice, tag_CMA* rec, CZEFInput* campoCodice = nullptr,
                             CZEFInput* campoDescrizione = nullptr);
  int SelectCausaleContabile(const char* codice, tag_CCO* rec, CZEFInput* campoCodice = nullptr,
                             CZEFInput* campoDescrizione = nullptr);
  int SelectTipoPagamento(const char* codice, tag_PGM* rec, CZEFInput* campoCodice = nullptr,
                          CZEFInput* campoDescrizione = nullptr);
  int SelectTesto(const char* codice, tag_TXT* rec);
  // The first three arguments are not used; the header starts as the
  // caller's; on OK the customer (supplier) of the chosen header is read.
  int SelectOrdineCliente(int32_t, int32_t, double, tag_OCL* testata, tag_RecAna* cliente,
                          CZEFInput* campoNumero = nullptr, CZEFInput* campoData = nullptr);
  int SelectOrdineFornitore(int32_t, int32_t, double, tag_OFO* testata, tag_RecAna* fornitore,
                            CZEFInput* campoNumero = nullptr, CZEFInput* campoData = nullptr);
};

extern CCommonTabelle gCommonTabelle;
