// The saves and deletes of the names edits that touch several files, each
// run in one transaction of its own (begun here, committed only when every
// step succeeded), and the checks and proposals they rely on: next free
// number and code of a new customer or supplier, the ledger of a kind,
// whether a ledger or a sub-account may be deleted. No widgets: the edit
// dialogs call these and show what the record layer reports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Avvisi.h"
#include "RecordsAnagrafica.h"

// Kinds of names record beyond those of RecordsAnagrafica.h.
constexpr int16_t ANA_AGENTE = 4;

namespace orv::names {

// ---- Customer and supplier ----
// Insert (old records null) or modify: invoicing data, notes, then the
// names record, each only when it differs from its loaded copy; on insert
// invoicing data and notes take the record's number and replace any left
// under it. 1 when committed (or nothing was to be written).
int SalvaCliFor(tag_RecAna* rec, const tag_RecAna* old, tag_DFC* dfc, const tag_DFC* dfcOld, tag_NPC* note,
                const tag_NPC* noteOld);
// The name with its notes, invoicing data, history and branches.
int CancellaCliFor(tag_RecAna* rec);
// Whether the name may be deleted: 1 when it may, otherwise 0 with the
// refusal ("Cliente non cancellabile ...") said to avvisi, listing the archives of
// documents, movements, due dates, payments and stock movements that still
// hold it.
int CheckCancellaCliente(int32_t numero, DestinoAvvisi& avvisi);
int CheckCancellaFornitore(int32_t numero, DestinoAvvisi& avvisi);

// First free number from n (or `da` when n < 1); -1 on a read error (said
// to avvisi).
int32_t ProponiNumero(int32_t n, int32_t da, DestinoAvvisi& avvisi);
// The first ledger of account kind `tipoConto` up to number `limite`
// (copied into ledger); 0 when none or on a read error (said to avvisi).
int32_t CercaMastro(int16_t tipoConto, int32_t limite, tag_RecAna* ledger, DestinoAvvisi& avvisi);
// A free code for ledger and number: "%02ld%06ld", else with "-%02d".
std::string ProponiCodice(int32_t mastro, int32_t numero);

// ---- Ledger ----
// Insert or modify; a change of number or account kind re-files every
// account of the ledger in the same transaction.
int SalvaMastro(tag_RecAna* rec, const tag_RecAna* old);
int CancellaMastro(tag_RecAna* rec);
// 1 when no account is filed under the ledger; 0 otherwise or on a read
// error (said to avvisi).
int CheckDeleteMastro(int32_t numero, DestinoAvvisi& avvisi);

// ---- Sub-account ----
// Insert or modify; a new number is written into every record that holds
// the old one (accounting movements, stock categories, articles, invoicing
// data) in the same transaction. A read that failed is said to avvisi.
int SalvaSottoconto(tag_RecAna* rec, const tag_RecAna* old, DestinoAvvisi& avvisi);
int CancellaSottoconto(tag_RecAna* rec);
// 1 when nothing refers to the sub-account; otherwise 0 with the refusal
// listing the archives said to avvisi.
int CheckCancellaSottoconto(int32_t numero, DestinoAvvisi& avvisi);
// The renumbering alone, in the caller's transaction.
int AggiornaRiferimentiConto(int32_t nuovo, int32_t vecchio, DestinoAvvisi& avvisi);

// ---- Invoicing data ----
// The stored invoicing data of a name, changed by varia and rewritten when
// it changed, in a transaction of its own. True when committed; false when
// the record could not be read, nothing changed or a write failed.
bool MemorizzaDatiFatturazione(int32_t numero, const std::function<void(tag_DFC&)>& varia);

}  // namespace orv::names
