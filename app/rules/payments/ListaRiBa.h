// The bank-receipt list without widgets: the collection of the customer due
// dates to present (a silent scan that may run off the UI thread), the
// list file (header and rows, byte for byte), the marking of the collected
// due dates as presented in one transaction, and the CBI "Ri.Ba." flow the
// bank imports (records of 120 bytes through the fixed-record writer,
// refused row by row when a datum the bank checks is missing or wrong).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "FixedRecordWriter.h"
#include "RecordsDocumenti.h"
#include "RecordsContabilita.h"
#include "RiepiloghiVendite.h"

// ---- Collection ----

struct SelezioneRiBa {
  double daData = 0, aData = 0;       // invoice dates, 0 = no limit
  int32_t daNumero = 0, aNumero = 0;  // invoice numbers, 0 = no limit
  int32_t banca = 0;                  // the firm's bank sub-account, 0 = any
  int selezione = 0;                  // 0 still to present, 2 all
};

struct EsitoRaccoltaRiBa {
  bool completo = false;  // the scan reached the end of the file
  DestinoAvvisi avvisi;
  // Bank-receipt due dates of the invoices chosen that stayed out: without
  // a presenting bank or with another one than the bank chosen, or
  // presented already.
  int senzaBanca = 0, altraBanca = 0, presentate = 0;
};

// Why a complete collection found no row, in the clerk's words.
std::string MotivoNessunaRiBa(const EsitoRaccoltaRiBa& esito);

// Scans the customer due dates by invoice date while inCorso is 1; every
// due date that enters gives one row to dopoRiga, in key order. A due date
// already paid or suspended enters disabled. Reads silently.
EsitoRaccoltaRiBa RaccogliRiBa(const SelezioneRiBa& sel, const std::atomic<int>& inCorso,
                               const std::function<void(const tag_TmpRIBA&)>& dopoRiga);

// Whether a due date enters the list of a selection.
bool ScadenzaDaPresentare(const tag_SCL& s, const SelezioneRiBa& sel);

// The customer's data copied into a row (code, name, VAT number, address).
void CopiaClienteRiBa(tag_TmpRIBA* riga, const tag_RecAna& cliente);
// The customer bank's data copied into a row (ABI, CAB, names, address).
void CopiaBancaRiBa(tag_TmpRIBA* riga, const tag_BAN& banca);

// A collected row keeps what it was collected as (the key of its due date,
// its banks and amounts) beside what the clerk changes in it: every check
// of the row against its due date as stored reads that, and the row goes
// to the bank as the clerk left it. A row of a list an earlier version
// saved holds no such record (its Raccolta 0).
void SegnaRaccoltaRiBa(tag_TmpRIBA* riga);
// The mark of a row so collected: 1 by the versions whose row kept what
// the invoice asks, or the due date's "Fattura", with nothing to tell
// which; kRaccoltaFatturaScadenza by this one (the due date's "Fattura").
constexpr int16_t kRaccoltaFatturaScadenza = 2;
// Whether the row keeps how it was collected (either mark).
bool RigaSegnataRiBa(const tag_TmpRIBA& riga);
// The key-0 fields of a collected row's due date: as collected, or the
// row's own for a row of an earlier version.
tag_SCL ChiaveScadenzaRiBa(const tag_TmpRIBA& riga);

// Sum of the amounts of the rows not disabled.
double TotaleRiBa(const std::vector<tag_TmpRIBA>& righe);
// Exchange sort on the invoice date alone.
void OrdinaRiBa(std::vector<tag_TmpRIBA>* righe);

// ---- List file ----

struct TestataListaRiBa {
  double daData = 0, aData = 0, dataPresentazione = 0;
  int32_t daNumero = 0, aNumero = 0, banca = 0;
};
constexpr size_t kTestataLRB = 40;
constexpr size_t kRigaLRB = 466;

std::string CodificaListaRiBa(const TestataListaRiBa& t, const std::vector<tag_TmpRIBA>& righe);
// Reads a list file's bytes; false (the reason said to avvisi as a refusal,
// t and righe untouched) when its size does not match its header's row count,
// any date, amount or number is not finite or out of range, or a row's
// collected mark and the values beside it are not what a version writes
// (a row of this version among rows of an earlier one included).
bool DecodificaListaRiBa(const std::string& dati, TestataListaRiBa* t, std::vector<tag_TmpRIBA>* righe,
                         DestinoAvvisi& avvisi);

// The name of a saved list and of its CBI flow: the presentation date, the
// bank and which of that day's lists for the bank (NomeListaRiBa).
struct NomeRiBa {
  double data = 0;
  int32_t banca = 0;
  int progressivo = 0;
};

// Whether the due date is presented in the list so named.
bool PresentataNellaLista(const tag_SCL& s, const NomeRiBa& nome);

// The progressive of a new list of the date and bank: the one after the
// last that a presented due date names, passing over those for which
// esiste answers true (a list or flow file of that name already there);
// -1 when none is left. Reads silently.
int ProgressivoNuovaListaRiBa(double data, int32_t banca, const std::function<bool(int)>& esiste);

// Whether the rows of a list file so named are a list left unsaved (a kill
// after its file went into place, before its due dates were marked): it
// holds collected rows and none of their due dates is presented under its
// name, or excluded (presented and suspended) for a row it holds disabled.
// Such a file is no list: a new list may take its name over it. Due dates
// of its invoices that moved since and keep its name, or that it gave
// back, make it a list.
bool ListaRiBaNonSalvata(const std::vector<tag_TmpRIBA>& righe, const NomeRiBa& nome);

// The progressive of a list read from its file: the one its collected due
// dates name under the header's date and bank; 0 for a list saved before
// presentations were recorded (its due dates presented with none); dalNome
// (the progressive of the file's name, -1 when it is no list's name) for a
// list whose due dates name none, the rows it excluded marked so; -1 when
// none does. Due dates of its invoices moved in their card since, or given
// back by it, name it too.
int ProgressivoListaCaricata(const std::vector<tag_TmpRIBA>& righe, double data, int32_t banca, int dalNome = -1);

// Saves a list in one transaction of its own, one list at a time (a
// list whose receipts the check below all left out is refused, nothing
// written; a list the clerk excluded whole is saved; a
// second workstation, and the due-date import, wait for the first). Each
// collected row's due date is read as stored under its lock, in key order;
// one gone, presented in another list, or changed since the list was
// collected (what it asks, its banks, its invoice's total) stays out, said
// to avvisi naming it, and the list no longer holds its row. The others
// are marked presented with the list's name; the due date of a row the
// clerk disabled is marked presented and suspended with no list (no flow
// holds it); a disabled row whose due date is paid or suspended never went
// to the bank and is left as it is. A list loaded again (not nuova) keeps
// the due dates it presented, those presented before presentations were
// recorded included, and gives back to be presented by a new list each
// due date presented in it that it no longer holds (moved or changed in its
// card since): then it is saved even with no receipt left, its file holding
// what is left. nuova: the name must be one no presented due date
// has, else nothing is saved and the clerk is told to save again. scrivi
// gets the rows the list holds before any due date is marked and puts the
// list file in place, synced; false rolls back (a failure after it is the
// caller's to undo). Answers 1 when committed, with righe left to what the
// list holds; 0 when nothing was marked (the record layer or avvisi has
// said why), righe untouched unless no due date of the list could go (then
// they are taken out). When the commit fails the marks are read again: all
// there answers 1 (said to avvisi), none 0, and -1 when some are, or
// cannot be read (said to avvisi): the list file must stay.
int SalvaListaRiBa(std::vector<tag_TmpRIBA>* righe, const NomeRiBa& nome, bool nuova,
                   const std::function<bool(const std::vector<tag_TmpRIBA>&)>& scrivi, DestinoAvvisi& avvisi);

// "Salva": SalvaListaRiBa with the list file (the header and the rows the
// list holds) written at path under the due dates' turn, before any of them
// is marked: temporary name, sync, rename, folder sync. When the marking
// then fails, the file is taken out again; when that fails too, avvisi says
// which file to delete; when what is marked is not known, the file stays
// and avvisi says so. Either the file is there and its due dates marked,
// or neither; a kill between the two leaves the file alone, a list never
// saved (ListaRiBaNonSalvata). Answers 1 when saved; on 0 avvisi always
// says why.
int SalvaFileListaRiBa(std::vector<tag_TmpRIBA>* righe, const NomeRiBa& nome, bool nuova,
                       const TestataListaRiBa& testata, const std::string& path, DestinoAvvisi& avvisi);

// The rows of a print of the list: each collected row not disabled whose
// due date is gone or changed since it was collected (as stored now) is
// disabled, said to avvisi; when that leaves no receipt of a list that had
// some, avvisi gets a refusal (StampaVuota). A list the clerk excluded whole
// prints its heading and total.
// nome: the list's, when it was saved (where its due dates moved since
// went is told among those it presents or gave back).
std::vector<tag_TmpRIBA> RigheStampaRiBa(const std::vector<tag_TmpRIBA>& righe, DestinoAvvisi& avvisi,
                                         const NomeRiBa* nome = nullptr);
// Whether the print's rows (stampa, of RigheStampaRiBa) lost every receipt
// of the list's rows to the check, or the list has no row: then nothing is
// printed.
bool StampaVuota(const std::vector<tag_TmpRIBA>& righe, const std::vector<tag_TmpRIBA>& stampa);

// The row edit's save-back: in a transaction of its own, under the due
// dates' turn, the due date of the row as it was collected (aperta: the
// row as the edit opened it) gets the row's bank account, customer bank
// and due date through the record layer's merge, its baseline the due date
// as the row was collected (as opened, for a row of an earlier version):
// a field the due date's card changed meanwhile to another value, or a new
// date for a due date changed meanwhile, is refused with the merge's text;
// what the card changed elsewhere stays. The row then stands on them as
// collected. 1 when saved; 0 when moved or deleted meanwhile (said to
// avvisi, naming where it went) or refused or failed (said by the record
// layer).
// lista: the list's rows (where a due date moved meanwhile went is told
// from the due dates of its invoice that no row stands on).
int SalvaRigaNellaScadenza(const tag_TmpRIBA& aperta, tag_TmpRIBA* riga, DestinoAvvisi& avvisi,
                           const std::vector<tag_TmpRIBA>* lista = nullptr);

// The rows of a saved list for its CBI flow: those whose due date the
// list presented (or presented before presentations were recorded) as
// stored, the rows added by hand, the disabled ones left disabled; a
// collected row whose due date this list does not present, or that
// changed since the row was collected, is disabled, said to avvisi.
// When that leaves no receipt of a list that had some (FlussoSvuotato),
// avvisi gets the one refusal of the flow, naming those due dates.
std::vector<tag_TmpRIBA> RigheFlussoRiBa(const std::vector<tag_TmpRIBA>& righe, const NomeRiBa& nome,
                                         DestinoAvvisi& avvisi);
// Whether the flow's rows (flusso, of RigheFlussoRiBa) lost to the check
// every receipt of a list that had some.
bool FlussoSvuotato(const std::vector<tag_TmpRIBA>& righe, const std::vector<tag_TmpRIBA>& flusso);

// "%s/LRB%8.8s_%05ld" and "%s/CBSTII%8.8s_%05ld" of the year folder, with
// the progressive's mark for a list after the day's first.
std::string NomeFileListaRiBa(const std::string& cartella, double dataPresentazione, int32_t banca,
                              int progressivo = 0);
std::string NomeFileCBI(const std::string& cartella, double dataPresentazione, int32_t banca, int progressivo = 0);

// ---- CBI presentation file ----

struct DatiCreditoreCBI {
  std::string sia;             // the firm's SIA code, 5 characters
  std::string iban;            // of the presenting bank account
  std::string ragioneSociale;  // company header (cp1252)
  std::string indirizzo;
  std::string comune;
  std::string partitaIVA;  // of the firm; its fiscal code when it has none
  std::string codiceFiscale;
  double dataPresentazione = 0;
  int32_t banca = 0;          // the bank account's number, in the flow name
  int progressivo = 0;        // of the list, in the flow name
  double arrotondamento = 0;  // rounding step of the sales totals
};

// The debtor's fiscal code (or else VAT number) by customer number.
using CodiceDebitore = std::function<std::string(int32_t cliente)>;

// Whether ComponiCBI would compose the flow of these rows (its records
// then dropped): false with its refusal said to avvisi.
bool ControllaFlussoCBI(const std::vector<tag_TmpRIBA>& righe, const DatiCreditoreCBI& c,
                        const CodiceDebitore& codiceDebitore, DestinoAvvisi& avvisi);
// Composes the flow of the rows not disabled, every datum the bank checks
// checked first (the firm's SIA code, IBAN, name and codes; each row's
// amount, bank codes, name, address, postal code, town, VAT number and
// fiscal code). On a refusal returns false, no record composed, the refusal
// said to avvisi naming the row (1-based in list order) and the field; a
// flow with no receipt is refused.
bool ComponiCBI(const std::vector<tag_TmpRIBA>& righe, const DatiCreditoreCBI& c, const CodiceDebitore& codiceDebitore,
                std::vector<CFixedRecord>* flusso, DestinoAvvisi& avvisi);
// Writes a composed flow through the fixed-record writer (120-byte records,
// no separator); false, the reason said to avvisi, when the sink failed.
bool ScriviCBI(CExportSink& sink, const std::vector<CFixedRecord>& flusso, DestinoAvvisi& avvisi);

// "File CBSTII" of a saved list: in a transaction of its own, under the
// due dates' turn, the rows of RigheFlussoRiBa (their due dates read under
// their lock) composed and written at path through the export sink. A due
// date presented in the list that the flow leaves out (moved or changed in
// its card since) is given back to be presented by a new list (its
// "Presentata" mark taken off), committed only once the file is in place
// (the file taken out again when the commit fails); when no receipt is
// left no file is written (path unused) and what is given back is
// committed. Every due date left out is said, where it went and whether it
// was given back. True when the file is in place; else avvisi says why.
bool ScriviFlussoRiBa(const std::vector<tag_TmpRIBA>& righe, const NomeRiBa& nome, const DatiCreditoreCBI& c,
                      const CodiceDebitore& codiceDebitore, const std::string& path, DestinoAvvisi& avvisi);

// ABI, CAB and account of an Italian IBAN (blanks and case ignored); false
// when it is not one or fails its check digits or CIN.
bool CoordinateIBAN(const std::string& iban, std::string* abi, std::string* cab, std::string* conto);

// The receipt numbers of the included rows: the due date's day number and
// the invoice's number, the next free one on a clash, so that they are
// unique in the flow and the same for the same list.
std::vector<int64_t> NumeriRicevuta(const std::vector<tag_TmpRIBA>& righe);
