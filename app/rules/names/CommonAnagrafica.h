// CCommonAnagrafica: the rules of names as such (customers, suppliers,
// accounts and ledgers): VAT-number, fiscal-code and IBAN field checks, whether
// a customer or supplier may be deleted and its complete deletion, the
// town and nation lines of prints, the reset of the accumulated totals,
// the first free number and the search of the customers' ledger.
#pragma once

#include <cstdint>
#include <string>

#include "Avvisi.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"

class CCommonAnagrafica {
 public:
  // Field checks: 1 when empty or valid, otherwise 0 with the warning said
  // to avvisi. A fiscal code of VAT-number form answers 1 with a note (or
  // the VAT number's warning when it is not one).
  int CheckPartitaIVA(const char* partitaIVA, DestinoAvvisi& avvisi);
  int CheckCodiceFiscale(const char* codiceFiscale, DestinoAvvisi& avvisi);
  // The 32-character IBAN field of a bank sub-account; blanks ignored.
  int CheckIBAN(const char* iban, DestinoAvvisi& avvisi);

  // Presence of a number in an archive by key 1. A read error counts as
  // present, so that nothing is deleted on a doubt.
  int CheckBDAPerFornitore(int32_t numero);
  int CheckOFOPerFornitore(int32_t numero);
  int CheckOCLPerCliente(int32_t numero);
  int CheckBDVPerCliente(int32_t numero);
  int CheckFDVPerCliente(int32_t numero);
  int CheckMCOPerConto(int32_t numero);

  // 1 when the name may be deleted; otherwise 0 with the refusal listing
  // the archives that use it said to avvisi.
  int CheckCancellaCliente(int32_t numero, DestinoAvvisi& avvisi);
  int CheckCancellaFornitore(int32_t numero, DestinoAvvisi& avvisi);

  // Deletion of the name rec is (the card's copy: its bytes and identity)
  // with its notes, invoicing data, history and branches; in the caller's
  // transaction. 1 on success; refused in words when the name is gone,
  // another one or changed since it was read.
  int DelAnagraficaCompleta(tag_RecAna* rec);
  int DelFilialiAnagrafica(const tag_RecAna* rec);

  // Address lines of prints.
  void GetCittaAnagrafica(std::string& out, const tag_RecAna* rec);
  void GetCittaFiliale(std::string& out, const tag_FIL* rec);
  void GetCittaRiBa(std::string& out, const tag_TmpRIBA* rec);
  void GetNazioneAnagrafica(std::string& out, const tag_RecAna* rec);
  // A nation missing from the table says a warning (not for a name).
  void GetNazioneFiliale(std::string& out, const tag_FIL* rec, DestinoAvvisi& avvisi);
  void GetNazioneRiBa(std::string& out, const tag_TmpRIBA* rec, DestinoAvvisi& avvisi);

  // Clears the monthly slots 1..12 and the VAT counters in memory.
  void AzzeraProgressiviAnagrafica(tag_RecAna* rec);
  // First free number from start (or the default when start <= 0); 0 on
  // end of file, -1 on error (said to avvisi).
  int32_t SearchNumAnagrafica(int32_t predefinito, int32_t inizio, DestinoAvvisi& avvisi);
  // Number of the customers' ledger (copied into rec when given); 0 when
  // none is found up to the limit, -1 on a read error.
  int32_t SrcMastroClienti(int32_t limite, tag_RecAna* rec);
};
