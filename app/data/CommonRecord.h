// CCommonRecord: the read, write and delete operations of every data file,
// one small family per file, and the reads and rewrites of the
// tables-file records. Every member answers 1 (done) or 0 (not done),
// never the engine status; errors are shown through the record-file
// library's message with the member's where text. A DelRecord... deletes
// the record its copy is (orv::CancellaLetto); one taking orv::PerChiave
// deletes what is stored under the copy's key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CampiRecord.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

struct tag_BTRVFilePrm;

// How a Get reads its record: free, or locked until the caller's
// transaction ends (a total every save updates; see GetEqualLockRec).
enum class BloccoRecord { Nessuno, FinoAFineTransazione };

namespace orv {
// Deletes by key: dependent rows of a record whose identity the caller checked in this transaction.
struct PerChiave {};
}  // namespace orv

class CCommonRecord {
 public:
  // Towns.
  int GetRecordComune(tag_CMN* rec);
  int PutRecordComune(tag_CMN* rec, tag_CMN* old = nullptr);
  int DelRecordComune(tag_CMN* rec);
  // Banks: mode 0 by number (explicit when not 0), mode 1 by ABI and CAB.
  int CheckRecordBanca(tag_BAN* rec, int mode = 0);
  int GetRecordBanca(tag_BAN* rec, int mode = 0, int32_t numero = 0);
  int PutRecordBanca(tag_BAN* rec, tag_BAN* old = nullptr);
  int DelRecordBanca(tag_BAN* rec);
  // Payment types; an empty code reads nothing and answers 1.
  int UpdateRecordTipoPagamento(tag_PGM* rec);
  int CheckRecordTipoPagamento(tag_PGM* rec, const char* codice = nullptr);
  int GetRecordTipoPagamento(tag_PGM* rec, const char* codice = nullptr);
  int PutRecordTipoPagamento(tag_PGM* rec, tag_PGM* old = nullptr);
  int DelRecordTipoPagamento(tag_PGM* rec);
  // VAT causals.
  int CheckRecordCausaleIVA(tag_CIV* rec, const char* codice = nullptr);
  int GetRecordCausaleIVA(tag_CIV* rec, const char* codice = nullptr);
  int PutRecordCausaleIVA(tag_CIV* rec, tag_CIV* old = nullptr);
  int DelRecordCausaleIVA(tag_CIV* rec);
  // CONAI table.
  int GetRecordTabCONAI(tag_TabCONAI* rec, int numero = 0);
  // Stock categories.
  int CheckRecordCategoria(tag_CTG* rec, int numero = 0);
  int GetRecordCategoria(tag_CTG* rec, int numero = 0);
  int PutRecordCategoria(tag_CTG* rec, tag_CTG* old = nullptr);
  int DelRecordCategoria(tag_CTG* rec);
  // Warehouse causals.
  int CheckRecordCausaleMagazzino(tag_CMA* rec);
  int GetRecordCausaleMagazzino(tag_CMA* rec);
  int PutRecordCausaleMagazzino(tag_CMA* rec, tag_CMA* old = nullptr);
  int DelRecordCausaleMagazzino(tag_CMA* rec);
  // Accounting causals.
  int CheckRecordCausaleContabile(tag_CCO* rec);
  int GetRecordCausaleContabile(tag_CCO* rec);
  int PutRecordCausaleContabile(tag_CCO* rec, tag_CCO* old = nullptr);
  int DelRecordCausaleContabile(tag_CCO* rec);
  // Machines.
  int GetRecordMacchina(tag_MAC* rec);
  int CheckRecordMacchina(tag_MAC* rec);
  int PutRecordMacchina(tag_MAC* rec, tag_MAC* old = nullptr);
  int DelRecordMacchina(tag_MAC* rec);
  // Articles: key 0 number, 1 code, 2 barcode.
  int CheckRecordArticolo(RecArt_T* rec, int key = 0);
  int GetRecordArticolo(RecArt_T* rec, int key = 0, BloccoRecord blocco = BloccoRecord::Nessuno);
  int PutRecordArticolo(RecArt_T* rec, RecArt_T* old = nullptr);
  int DelRecordArticolo(RecArt_T* rec);
  int UpdateRecordArticolo(RecArt_T* rec);
  // Article/customer links: key 0 article + customer, key 1 customer +
  // article; numbers explicit when not 0.
  int SearchRecordArticoloCliente(tag_ARC* rec, int32_t articolo, int32_t cliente);
  int GetRecordArticoloCliente(tag_ARC* rec, int key = 0, int32_t articolo = 0, int32_t cliente = 0);
  int UpdateRecordArticoloCliente(tag_ARC* rec);
  int PutRecordArticoloCliente(tag_ARC* rec, tag_ARC* old = nullptr);
  int DelRecordArticoloCliente(tag_ARC* rec);
  // Article codes of customers and suppliers.
  int SearchRecordCodificaArticoloCliente(tag_CAC* rec, int32_t articolo, int32_t cliente);
  int GetRecordCodificaArticoloCliente(tag_CAC* rec, int32_t articolo = 0, int32_t cliente = 0);
  int UpdateRecordCodificaArticoloCliente(tag_CAC* rec);
  int PutRecordCodificaArticoloCliente(tag_CAC* rec, tag_CAC* old = nullptr);
  int DelRecordCodificaArticoloCliente(tag_CAC* rec);
  // Bills of materials.
  int GetRecordDistintaBase(tag_DIB* rec);
  int PutRecordDistintaBase(tag_DIB* rec, tag_DIB* old = nullptr);
  int DelRecordDistintaBase(tag_DIB* rec);
  // Names: key 0 number (explicit when not 0), 1 code, 6 master account +
  // number (Get only), 9 kind + VAT number. The doubles are cleaned after
  // every Get.
  int CheckRecordAnagrafica(tag_RecAna* rec, int key = 0, int32_t numero = 0);
  int GetRecordAnagrafica(tag_RecAna* rec, int key = 0, int32_t numero = 0,
                          BloccoRecord blocco = BloccoRecord::Nessuno);
  int UpdateRecordAnagrafica(tag_RecAna* rec);
  int PutRecordAnagrafica(tag_RecAna* rec, tag_RecAna* old = nullptr);
  // The name the copy rec is, as the copy shows it (under its lock);
  // pagine, when given, deletes its pages after that check and before it.
  int DelRecordAnagrafica(tag_RecAna* rec, const std::function<int()>& pagine = {});
  // The pages of a name below (invoicing data, notes, branches, history)
  // are written only while the name stands, under its lock (taken first,
  // in the caller's transaction or one of their own): a name gone is said
  // in the record layer's words and nothing is written.
  // Invoicing data of names; a missing record is created on Get.
  int CheckRecordAnaFat(tag_DFC* rec);
  int GetRecordAnaFat(tag_DFC* rec);
  int PutRecordAnaFat(tag_DFC* rec, tag_DFC* old = nullptr);
  int UpdateRecordAnaFat(tag_DFC* rec);
  int DelRecordAnaFat(tag_DFC* rec);
  int DelRecordAnaFat(orv::PerChiave, tag_DFC* rec);
  // Notes of names; a missing record is created on Get.
  int CheckRecordNoteAnagrafica(tag_NPC* rec);
  int GetRecordNoteAnagrafica(tag_NPC* rec);
  int PutRecordNoteAnagrafica(tag_NPC* rec, tag_NPC* old = nullptr);
  int DelRecordNoteAnagrafica(tag_NPC* rec);
  int DelRecordNoteAnagrafica(orv::PerChiave, tag_NPC* rec);
  // Branches.
  int CheckRecordFiliale(tag_FIL* rec);
  int GetRecordFiliale(tag_FIL* rec);
  // A branch or history page: identitaNome, the identity of the name its
  // window shows (0: not known), refuses it for another name entered
  // under the number since.
  int PutRecordFiliale(tag_FIL* rec, tag_FIL* old = nullptr, int64_t identitaNome = 0);
  int DelRecordFiliale(tag_FIL* rec);
  // History of names.
  int CheckRecordStorico(tag_STO* rec);
  int GetRecordStorico(tag_STO* rec);
  int PutRecordStorico(tag_STO* rec, tag_STO* old = nullptr, int64_t identitaNome = 0);
  int DelRecordStorico(tag_STO* rec);
  // LIFO layers; a missing record is created on Get.
  int CheckRecordLifo(tag_LIF* rec, int32_t articolo = 0);
  int GetRecordLifo(tag_LIF* rec, int32_t articolo = 0);
  int PutRecordLifo(tag_LIF* rec, tag_LIF* old = nullptr);
  int DelRecordLifo(tag_LIF* rec);
  // Customer orders: date and number explicit when not 0.
  int CheckRecordOrdineCliente(tag_OCL* rec, double data = 0, int32_t numero = 0);
  int GetRecordOrdineCliente(tag_OCL* rec, double data = 0, int32_t numero = 0);
  int UpdateRecordOrdineCliente(tag_OCL* rec);
  int PutRecordOrdineCliente(tag_OCL* rec, tag_OCL* old = nullptr);
  // A new order under the number in rec: the engine status, a duplicate
  // (another workstation took the number meanwhile) left to the caller.
  int InsertRecordOrdineClienteNuovo(tag_OCL* rec);
  int DelRecordOrdineCliente(tag_OCL* rec);
  void AdjustRecordOrdineCliente(tag_OCL* rec);
  // Supplier orders.
  int CheckRecordOrdineFornitore(tag_OFO* rec);
  int GetRecordOrdineFornitore(tag_OFO* rec);
  int UpdateRecordOrdineFornitore(tag_OFO* rec);
  int PutRecordOrdineFornitore(tag_OFO* rec, tag_OFO* old = nullptr);
  int DelRecordOrdineFornitore(tag_OFO* rec);
  // Sales delivery notes: date and number explicit when not 0.
  int CheckRecordBollaDiVendita(tag_BDV* rec, double data = 0, int32_t numero = 0);
  int GetRecordBollaDiVendita(tag_BDV* rec, double data = 0, int32_t numero = 0,
                              BloccoRecord blocco = BloccoRecord::Nessuno);
  int UpdateRecordBollaDiVendita(tag_BDV* rec);
  int PutRecordBollaDiVendita(tag_BDV* rec, tag_BDV* old = nullptr);
  int DelRecordBollaDiVendita(tag_BDV* rec);
  // Purchase delivery notes.
  int CheckRecordBollaDiAcquisto(tag_BDA* rec);
  int GetRecordBollaDiAcquisto(tag_BDA* rec);
  int UpdateRecordBollaDiAcquisto(tag_BDA* rec);
  int PutRecordBollaDiAcquisto(tag_BDA* rec, tag_BDA* old = nullptr);
  int DelRecordBollaDiAcquisto(tag_BDA* rec);
  // Sales invoices: date and number explicit when not 0.
  int CheckRecordFatturaDiVendita(tag_FDV* rec, double data = 0, int32_t numero = 0);
  int GetRecordFatturaDiVendita(tag_FDV* rec, double data = 0, int32_t numero = 0,
                                BloccoRecord blocco = BloccoRecord::Nessuno);
  int UpdateRecordFatturaDiVendita(tag_FDV* rec);
  int PutRecordFatturaDiVendita(tag_FDV* rec, tag_FDV* old = nullptr);
  int DelRecordFatturaDiVendita(tag_FDV* rec);
  // Customer and supplier due dates.
  int CheckRecordScadenzaCliente(tag_SCL* rec);
  int GetRecordScadenzaCliente(tag_SCL* rec);
  int UpdateRecordScadenzaCliente(tag_SCL* rec);
  int PutRecordScadenzaCliente(tag_SCL* rec, tag_SCL* old = nullptr);
  int DelRecordScadenzaCliente(tag_SCL* rec);
  int CheckRecordScadenzaFornitore(tag_SFO* rec);
  int GetRecordScadenzaFornitore(tag_SFO* rec);
  int UpdateRecordScadenzaFornitore(tag_SFO* rec);
  int PutRecordScadenzaFornitore(tag_SFO* rec, tag_SFO* old = nullptr);
  int DelRecordScadenzaFornitore(tag_SFO* rec);
  // Invoice payments; Put raises the progressive on a duplicate key.
  int CheckRecordPagamentoFattura(tag_PFV* rec);
  int GetRecordPagamentoFattura(tag_PFV* rec);
  int UpdateRecordPagamentoFattura(tag_PFV* rec);
  int PutRecordPagamentoFattura(tag_PFV* rec, tag_PFV* old = nullptr);
  int DelRecordPagamentoFattura(tag_PFV* rec);
  int DelRecordPagamentoFattura(orv::PerChiave, tag_PFV* rec);
  // Standard texts.
  int CheckRecordTesto(tag_TXT* rec, const char* codice = nullptr);
  int GetRecordTesto(tag_TXT* rec, const char* codice = nullptr);
  int UpdateRecordTesto(tag_TXT* rec);
  int PutRecordTesto(tag_TXT* rec, tag_TXT* old = nullptr);
  int DelRecordTesto(tag_TXT* rec);
  // Delivery-note lines.
  int CheckRecordDettaglioBollaDiAcquisto(tag_DBA* rec);
  int GetRecordDettaglioBollaDiAcquisto(tag_DBA* rec);
  int UpdateRecordDettaglioBollaDiAcquisto(tag_DBA* rec);
  int PutRecordDettaglioBollaDiAcquisto(tag_DBA* rec, tag_DBA* old = nullptr);
  int DelRecordDettaglioBollaDiAcquisto(tag_DBA* rec);
  int DelRecordDettaglioBollaDiAcquisto(orv::PerChiave, tag_DBA* rec);
  int CheckRecordDettaglioBollaDiVendita(tag_DBV* rec);
  int GetRecordDettaglioBollaDiVendita(tag_DBV* rec);
  int UpdateRecordDettaglioBollaDiVendita(tag_DBV* rec);
  int PutRecordDettaglioBollaDiVendita(tag_DBV* rec, tag_DBV* old = nullptr);
  int DelRecordDettaglioBollaDiVendita(tag_DBV* rec);
  int DelRecordDettaglioBollaDiVendita(orv::PerChiave, tag_DBV* rec);
  // Invoice lines; doubles cleaned after Check and Get, before Update and Put.
  int CheckRecordDettaglioFatturaDiVendita(tag_DFV* rec);
  int GetRecordDettaglioFatturaDiVendita(tag_DFV* rec);
  int UpdateRecordDettaglioFatturaDiVendita(tag_DFV* rec);
  int PutRecordDettaglioFatturaDiVendita(tag_DFV* rec, tag_DFV* old = nullptr);
  // New lines of one invoice, stored in one call.
  int PutRecordsDettaglioFatturaDiVendita(std::vector<tag_DFV>& recs);
  int DelRecordDettaglioFatturaDiVendita(tag_DFV* rec);
  int DelRecordDettaglioFatturaDiVendita(orv::PerChiave, tag_DFV* rec);
  void AdjustRecordDettaglioFatturaDiVendita(tag_DFV* rec);
  // Accounting movements: number and row explicit when not 0; the message
  // of a failed Get only with report 1.
  int GetRecordMovimentoContabile(tag_MCO* rec, int key = 0, int report = 1, int32_t numero = 0, int16_t riga = 0);
  int UpdateRecordMovimentoContabile(tag_MCO* rec);
  int PutRecordMovimentoContabile(tag_MCO* rec, tag_MCO* old = nullptr);
  // Rows of one movement, stored in one call.
  int PutRecordsMovimentoContabile(std::vector<tag_MCO>& recs);
  int DelRecordMovimentoContabile(tag_MCO* rec);
  // Stock movements.
  int CheckRecordMovimentoDiMagazzino(tag_MMA* rec);
  int GetRecordMovimentoDiMagazzino(tag_MMA* rec, int key = 0, int report = 1, int32_t numero = 0, int16_t riga = 0);
  int UpdateRecordMovimentoDiMagazzino(tag_MMA* rec);
  int PutRecordMovimentoDiMagazzino(tag_MMA* rec, tag_MMA* old = nullptr);
  int DelRecordMovimentoDiMagazzino(tag_MMA* rec);
  // Order lines.
  int CheckRecordDettaglioOrdineCliente(tag_DOC* rec);
  int GetRecordDettaglioOrdineCliente(tag_DOC* rec, int key = 0);
  int UpdateRecordDettaglioOrdineCliente(tag_DOC* rec);
  int PutRecordDettaglioOrdineCliente(tag_DOC* rec, tag_DOC* old = nullptr);
  int DelRecordDettaglioOrdineCliente(tag_DOC* rec);
  int DelRecordDettaglioOrdineCliente(orv::PerChiave, tag_DOC* rec);
  int CheckRecordDettaglioOrdineFornitore(tag_DOF* rec);
  int GetRecordDettaglioOrdineFornitore(tag_DOF* rec, int key = 0);
  int UpdateRecordDettaglioOrdineFornitore(tag_DOF* rec);
  int PutRecordDettaglioOrdineFornitore(tag_DOF* rec, tag_DOF* old = nullptr);
  int DelRecordDettaglioOrdineFornitore(tag_DOF* rec);
  int DelRecordDettaglioOrdineFornitore(orv::PerChiave, tag_DOF* rec);

  // Tables-file records. A missing record is created blank on its first
  // read; each rewrite first reads the stored record.
  int GetParametriAzienda(tag_TabD1* rec);
  int SetParametriAzienda(tag_TabD1* rec);
  int GetRecordSMTPFat(tag_TabSMTP* rec);
  int PutRecordSMTPFat(tag_TabSMTP* rec);
  int GetRecordSMTPBdv(tag_TabSMTP* rec);
  int PutRecordSMTPBdv(tag_TabSMTP* rec);
  int GetParametriContabilita(tag_TabC1* rec);
  int SetParametriContabilita(tag_TabC1* rec);
  int GetParametriMagazzino(tag_TabM1* rec);
  int GetParametriFatturazione(tag_TabF1* rec);
  int SetParametriFatturazione(tag_TabF1* rec);
  int GetRecordZoneGeografiche(tag_TabZONE* rec);
  int PutRecordZoneGeografiche(tag_TabZONE* rec);
  int GetRecordSettoriDiProduzione(tag_TabKSDP* rec);
  int PutRecordSettoriDiProduzione(tag_TabKSDP* rec);
  int GetRecordCausaliDiTrasporto(tag_TabCATR* rec);
  int PutRecordCausaliDiTrasporto(tag_TabCATR* rec);
  int GetRecordCondizioniDiTrasporto(tag_TabRINT* rec);
  int PutRecordCondizioniDiTrasporto(tag_TabRINT* rec);
  int GetRecordSpedizioni(tag_TabTSPD* rec);
  int PutRecordSpedizioni(tag_TabTSPD* rec);
  int GetRecordProvince(tag_TabPROV* rec);
  int PutRecordProvince(tag_TabPROV* rec);
  int GetRecordNazioni(tag_TabNAZI* rec);
  int PutRecordNazioni(tag_TabNAZI* rec);
  int GetRecordScadenzeRiBa(tag_TabSRIB* rec);
  int PutRecordScadenzeRiBa(tag_TabSRIB* rec);
  int GetRecordCodiceSIA(tag_TabSIA* rec);
  int PutRecordCodiceSIA(tag_TabSIA* rec);
  int GetRecordEsenzioni(tag_TabESE1* rec);
  int PutRecordEsenzioni(tag_TabESE1* rec);
  int GetRecordTipologieClienti(tag_TabTCL1* rec);
  int PutRecordTipologieClienti(tag_TabTCL1* rec);
  int GetRecordDatiContribuente(tag_TabDCIA* rec);
  int PutRecordDatiContribuente(tag_TabDCIA* rec);
  int GetRecordValute(tag_TabVAES* rec);
  int PutRecordValute(tag_TabVAES* rec);

  // A tables-file record that a window loaded and saves (parameters, VAT
  // credits, taxpayer data, mail settings, the slot tables): only the
  // fields of campi that the window changed (rec against mostrato, what it
  // showed; see orv::UnisciCampi) are written, onto the record as stored,
  // read under its lock inside the caller's transaction. Another
  // workstation's change to another field stays; one to a field changed
  // here too is refused with kMsgTabellaCambiata. 1 saved (rec then holds
  // the record as written); 0 refused or on a file error (shown).
  int PutTabellaCampi(unsigned char* rec, const unsigned char* letto, const unsigned char* mostrato, uint32_t size,
                      const char* code, const char* where, const orv::CampiRecord& campi);
  template <typename R>
  int PutTabellaCampi(R* rec, const R& letto, const R& mostrato, const orv::CampiRecord& campi) {
    return PutTabellaCampi(rec->bytes, letto.bytes, mostrato.bytes, R::kSize, R::kCodice, R::kCodice, campi);
  }
  // The mail settings ("SMFT", "SMBV") the same way; a password typed goes
  // to the private store as PutRecordSMTPFat does.
  int PutRecordSMTPCampi(tag_TabSMTP* rec, const tag_TabSMTP& letto, const tag_TabSMTP& mostrato, const char* code,
                         const orv::CampiRecord& campi);
  // The company record "D  1" the same way.
  int PutParametriAziendaCampi(tag_TabD1* rec, const tag_TabD1& letto, const tag_TabD1& mostrato,
                               const orv::CampiRecord& campi);

  // The text of the last message formatted by a member.
  const std::string& LastMessage() const { return m_strMessage; }
  // True when the last Check* read found no record with its key (the
  // only status a Check* reads silently).
  bool LastCheckNotFound() const;

 private:
  std::string m_strMessage;
};

extern CCommonRecord gCommonRecord;

// The refusal of PutTabellaCampi (cp1252).
extern const char* const kMsgTabellaCambiata;
// The refusal of a save whose record (or the name or article it belongs
// to) another workstation deleted, or moved to another key, since it was
// read (cp1252).
extern const char* const kMsgRecordCancellato;

// The refusals of a delete of a record read before: gone or another one
// under its key since, or changed since (cp1252).
extern const char* const kMsgCancellazioneRecordCancellato;
extern const char* const kMsgCancellazioneRecordCambiato;

namespace orv {
// The record layer's Put with an old record, for every data file: old is
// the record as the caller read it (its baseline), rec the record it wants.
// Inside the caller's transaction (or one of its own) the stored record is
// read under its lock (leggi: the engine's status, a failure but a missing
// record said by it); the fields of campi where rec differs from old are
// written onto it (scrivi, the file positioned on it; an Update when
// empty) and rec then holds the record as stored. Every other field keeps
// what is stored: what others wrote since the baseline stays. Refused,
// with nothing written and said once:
// - with kMsgRecordCancellato, the record gone from old's key (deleted, or
//   moved to another key), another one than old was read from (deleted and
//   entered again under the same key: *identita, the identity old was read
//   with, against the stored record's), or the name or article it belongs
//   to gone (ProprietarioPresente);
// - with kMsgTabellaCambiata, a field changed here and meanwhile elsewhere
//   to another value, a key changed while the record changed meanwhile
//   (key 0: the record moves elsewhere), or merged fields that make a
//   unique key another record holds.
// A baseline without identity (0) is a fault of the program
// (GuastoIdentita, which says it), refused. The record is that of
// file (nullptr: data file pb's). 1 saved (*identita then the stored
// record's), 0 refused or failed (said).
int UnisciSalvato(int pb, unsigned char* rec, const unsigned char* old, size_t size, int64_t* identita,
                  const char* where, const CampiRecord& campi, const std::function<int(unsigned char* salvato)>& leggi,
                  const std::function<int(unsigned char* unito)>& scrivi = {}, tag_BTRVFilePrm* file = nullptr);
// The record layer's delete of a record as it was read (letto, size bytes,
// read as the record of identita): inside the caller's transaction (or one
// of its own) the stored record is read under its lock (leggi, as for the
// merge) and deleted (cancella, the file positioned on it) only while it is
// the same record with the same bytes. Refused, nothing deleted and said
// once: gone or another record under the key with
// kMsgCancellazioneRecordCancellato, changed with
// kMsgCancellazioneRecordCambiato; no identity is a fault of the program
// (GuastoIdentita, which says it).
// 1 deleted, 0 refused or failed (said). Every DelRecord... of
// CCommonRecord on a copy goes through it.
int CancellaLetto(int pb, const unsigned char* letto, size_t size, int64_t identita, const char* where,
                  const std::function<int(unsigned char* salvato)>& leggi, const std::function<int()>& cancella,
                  tag_BTRVFilePrm* file = nullptr);
// Says, once, the refusal of a save or stamp that meets the record it read
// gone from its key (deleted, or moved, by another workstation):
// kMsgRecordCancellato (or testo, for an act other than a save), with
// where.
void RecordCancellato(const char* where, const char* testo = kMsgRecordCancellato);
// Whether the name or article that a record of file pb (rec, size bytes)
// belongs to is stored: a name's invoicing data (PB_DFC), notes (PB_NPC),
// branches (PB_FIL) and history (PB_STO), an article's LIFO layers
// (PB_LIF); true for every other file. The record layer's Put of a name's
// page takes the name's lock first, in its transaction.
// Missing: said with kMsgRecordCancellato (where), false.
bool ProprietarioPresente(int pb, const unsigned char* rec, size_t size, const char* where);
// The fields of the record of data file pb, by the file's record type
// (nullptr for a file the record layer does not know).
const CampiRecord* CampiDelFile(int pb);
}  // namespace orv

// Sorts the entries of "PROV" or "NAZI": blank ones first, then by their
// first two characters.
void SortTableEntries(unsigned char* first, int entries, int width);
