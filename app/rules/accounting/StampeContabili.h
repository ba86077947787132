// The scans of the accounting prints, free of widgets. The general journal:
// one line for each Dare/Avere pair of rows of one movement (a movement
// with an odd number of rows gives its last row a line of its own), sorted
// by registration date, reference, movement and row and numbered on from
// the last printed row; it reads silently, so it may run off the UI
// thread. The account statement: one account's rows of a period, an
// optional causal filter, the running balance from the first row listed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"

namespace orv::accounting {

// ---- General journal ----

struct RigaGiornale {
  int32_t riga = 0;                 // journal row number, set by OrdinaGiornale
  std::string causale;              // the causal's description (cp1252, at most 32)
  int32_t contoDare = 0;            // "Con. D."
  int32_t contoAvere = 0;           // "Con. A."
  std::string nomeDare, nomeAvere;  // their names (at most 40)
  tag_MovCon movimento;             // the pair's first row: reference 0 as 9999, date at its day
  double dare = 0;                  // what the line counts: no Dare on a sales VAT row,
  double avere = 0;                 // no Avere on a purchases VAT row
};

// The lines of the movements registered from `daData` to the end of the
// day `aData`, in key order, each handed to `riga` when made; a line that
// counts neither Dare nor Avere is left out. true at the
// natural end; false when stopped (running cleared) or on a read error
// (the engine's notice said to avvisi, for the dialog's thread to show).
bool ScansioneGiornale(double daData, double aData, std::atomic<int>& running,
                       const std::function<void(const RigaGiornale&)>& riga, DestinoAvvisi& avvisi);

// Print order and row numbers from ultimaRiga + 1.
void OrdinaGiornale(std::vector<RigaGiornale>& righe, int32_t ultimaRiga);

// Journal lines a page: 70, or 35 on two print lines; the pages of n lines.
int RighePerPaginaGiornale(bool dueRighe);
int PagineGiornale(size_t righe, bool dueRighe);

// ---- Account statement ----

struct RigaEstratto {
  tag_MovCon movimento;
  tag_RecAna contropartita;  // zero when the row has none or it is not in the names file
  tag_CCO causale;           // zero when the row has none or it is not in the causals file
  double saldo = 0;          // balance after this row
};

struct SelezioneEstratto {
  int32_t conto = 0;
  double daData = 0, aData = 0;
  std::string causale;    // 12-byte code; empty = every causal
  bool contoIVA = false;  // the sales or purchases VAT account: its VAT rows are listed
};

// The rows of the account in key order; `dopoRecord` after every read
// (messages pumped there). true at the natural end; false when stopped
// or on a read error (reported).
bool ScansioneEstratto(const SelezioneEstratto& sel, std::atomic<int>& running, std::vector<RigaEstratto>* righe,
                       const std::function<void()>& dopoRecord);

struct TotaliEstratto {
  double dare = 0, avere = 0, saldo = 0;
};
// Running balances into the rows; the period totals.
TotaliEstratto CalcolaSaldi(std::vector<RigaEstratto>& righe);

// Rows a page (two print lines each) and the pages of n rows.
constexpr int kRighePerPaginaEstratto = 40;
int PagineEstratto(size_t righe);

// ---- Extended list: every account of a range, as an XML report ----

struct SelezioneElencoEsteso {
  int ordine = 0;  // 0 number, 1 code, 2 description
  int tipo = 0;    // 0 every kind, 1 sub-accounts, 2 customers, 3 suppliers and agents
  tag_RecAna dal;  // number 0: from the first account of the order
  tag_RecAna al;   // number 0: no upper bound
  double daData = 0, aData = 0;
  std::string causale;  // 12-byte code; empty = every causal
  int32_t contoIVAVendite = 0, contoIVAAcquisti = 0;
};

struct ContoElenco {
  tag_RecAna conto;
  std::vector<RigaEstratto> righe;
  TotaliEstratto totali;
};

// When the end account comes before the start account in the order, the
// two are swapped: true then. Descriptions compare as the names file's
// description key orders them (letters without regard to case).
bool OrdinaEstremi(int ordine, tag_RecAna* dal, tag_RecAna* al);

// The accounts of the range in the order's key, each with its rows of the
// period (balance restarting at zero) and its totals; accounts without rows
// are left out. true at the natural end.
bool ScansioneElencoEsteso(const SelezioneElencoEsteso& sel, std::atomic<int>& running, std::vector<ContoElenco>* conti,
                           const std::function<void()>& dopoRecord);

// The report "ElencoMovimentiContabili" of the accounts into path, saved
// for this run only; 1 when saved.
int ScriviElencoMovimentiXml(const std::vector<ContoElenco>& conti, double daData, double aData,
                             const std::string& path);

// ---- Movement print as XML report ----

struct SelezioneStampaMovimenti {
  int32_t daNumero = 0, aNumero = 0;
  double daData = 0, aData = 0;  // the first row's registration date
  bool emesse = true, ricevute = true, corrispettivi = true, altri = true;
};

struct RigaStampa {
  tag_MovCon riga;
  tag_CCO causale;   // zero when the row has none or it is not in the causals file
  tag_RecAna conto;  // the row's own account; zero when it is not in the names file
};
struct MovimentoStampa {
  int32_t numero = 0;
  std::vector<RigaStampa> righe;  // every row of the movement, an odd last one too
};

// The movements of the number range whose first row lies in the date range
// and whose causal is of a chosen kind (a causal that cannot be read makes
// the movement one of the other movements); `dopoMovimento` after each
// movement number. true at the natural end; false when stopped or on a
// read error (reported), the movements read so far kept.
bool ScansioneStampaMovimenti(const SelezioneStampaMovimenti& sel, std::atomic<int>& running,
                              std::vector<MovimentoStampa>* movimenti, const std::function<void()>& dopoMovimento);

// The report "StampaMovCon" with its period into path, for this run only;
// a partial run's report is marked so. 1 when saved.
int ScriviStampaMovimentiXml(const std::vector<MovimentoStampa>& movimenti, double daData, double aData, bool parziale,
                             const std::string& path);

// ---- Invoice check ----

constexpr int32_t CTR_EMESSA = 1, CTR_RICEVUTA = 2, CTR_IVA_EMESSA = 3, CTR_IVA_RICEVUTA = 4, CTR_RICAVO = 101,
                  CTR_COSTO = 102;

struct RigaControllo {
  int32_t fattura = 0;  // ordinal of the invoice movement, from 1
  int32_t tipo = 0;     // CTR_*
  tag_MovCon riga;
  tag_RecAna conto;              // the row's account; zero when not in the names file
  tag_CIV causale;               // the row's VAT causal; zero when it has none
  bool causaleMancante = false;  // it names one that is not in the VAT-causal file
};

struct SelezioneControllo {
  int32_t daNumero = 0, aNumero = 0;
  double daData = 0, aData = 0;
  bool emesse = true, ricevute = true;
};

// The invoice movements of the ranges whose first row is of the chosen
// invoice kind, with their main, VAT and revenue or cost rows;
// `dopoMovimento` after each movement number. true at the natural end.
bool ScansioneControlloFatture(const SelezioneControllo& sel, std::atomic<int>& running,
                               std::vector<RigaControllo>* righe, const std::function<void()>& dopoMovimento);

// Print layout: an invoice block is 580 high and grows with its revenue or
// cost lines (68 each from offset 250); blocks go on a page while they fit
// in its 2900, never split. The first invoice ordinal of each page.
int AltezzaBloccoFattura(int righeContropartita);
std::vector<int32_t> ImpaginaFatture(const std::vector<RigaControllo>& righe);

// The text of a row's reference: the VAT-register reference alone when
// it equals the reference, else "reference (register reference)"; the
// reference alone, compact, when the row has no register reference.
std::string TestoRiferimento(const tag_MovCon& m);

}  // namespace orv::accounting
