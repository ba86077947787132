// CCommonContabilita: the accounting rules the entry pages, the VAT prints
// and the invoice posting share. Movements are numbered, given their VAT
// register references and written in one transaction together with the
// monthly Dare/Avere totals and the yearly VAT counters of every account
// and ledger they touch; deleting takes them out again. The row builders
// turn invoice, receipts and ordinary entries into movement rows, and the
// VAT progressives give the monthly VAT sums and the carried credit.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Avvisi.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"
#include "WinTypes.h"

struct tag_BTRVFilePrm;

// The class library's CArray of the entry pages: rows and lines in order.
using CMovConArray = std::vector<tag_MovCon>;
using CCParArray = std::vector<tag_CPar>;
using CMCorArray = std::vector<tag_MCor>;
using CMConArray = std::vector<tag_MCon>;
using CTipIVAArray = std::vector<tag_TipIVA_T>;

// VAT register kinds of PutMovimentoContabile and GetNextRifRegistro. A
// type of its own, like the reference modes below: the one is never passed
// where the other is meant.
enum class RegistroIva {
  Nessuno = 0,
  Vendite = 1,   // issued invoices: key 3, reference at 33
  Acquisti = 2,  // received invoices: key 4, reference at 35
};

// Reference modes of PutMovimentoContabile.
enum class RiferimentiIva {
  Nuovi = 0,           // new references, report a change
  Mantieni = 1,        // keep the rows' references
  NuoviSilenzio = -1,  // new references, no report
};

// GetNextRifRegistro: the register has used every reference an int16 holds.
constexpr int RIF_ESAURITI = -1;

// Whose transaction a movement call writes in: one of its own, or the one
// its caller has already begun.
enum class Transazione { Propria, DelChiamante };
// The number a movement is stored under: a new one, or the one its first
// row carries (a movement rewritten in place).
enum class NumeroMovimento { Nuovo, Mantieni };
// What a movement row does to its account's and ledger's totals.
enum class VersoProgressivi { Togli, Aggiungi };
// Whether deleting a movement clears the posted mark of the invoice or
// payment it came from, or leaves it (a movement about to be rewritten).
enum class MarcaOrigine { Rilascia, Lascia };

// The object is where its routines say their notices: the caller sets its
// listener on it (InoltraA, SetInterlocutore) or reads what it kept, in
// order (Avvisi(), PrendiAvvisi()), to show it.
// A row of a year-end closing movement.
bool RigaDiChiusura(const tag_MovCon& riga);
// Whether the year of the movements file movimenti is closed: it is when
// its last movement is a year-end closing (a closed year takes no
// movement after its closing, and deleting the closing opens it again).
// The one question every check of a closed year asks. Answers the engine
// status of reading the last row (0 read, B_END_OF_FILE no movement; a
// busy file read again quietly, other statuses not reported), that row in
// *ultima, and in *chiusura the closing's number (0: the year is open).
int ChiusuraDellAnno(tag_BTRVFilePrm* movimenti, tag_MCO* ultima, int32_t* chiusura);
// The refusal of a movement in a year closed by the movement chiusura of
// that date (cp1252).
std::string TestoAnnoChiuso(int32_t chiusura, double data);

class CCommonContabilita : public DestinoAvvisi {
 public:
  // Movement types and causals.
  int GetTipoMovimento(const tag_CCO* causale);
  std::string GetDesTipoMovimento(int tipo, int lungo);
  // 0 with the refusal said to avvisi.
  int CheckCausaleIVA(const tag_CIV* causale, DestinoAvvisi& avvisi);

  // Register references and movement numbers.
  int GetNextRiferimento(tag_MovCon* riga);
  // The Btrieve status: 0 or 9 is success; RIF_ESAURITI, with a warning
  // left in Avvisi(), when the register's last reference is 32767.
  int GetNextRifRegistro(int16_t registro, RegistroIva tipo, int16_t* riferimento);
  int GetLastKeyMovCon(int32_t* numero, int16_t* riga);
  // Under the accounts' turn: the number of the last movement, and 0 with
  // the refusal left in Avvisi() when it is the year-end closing (except
  // for the closing's own number, salvo).
  int AnnoAperto(int32_t* ultimo, int32_t salvo = 0);
  // The closing that refused the last movement or deletion (0: none).
  int32_t ChiusuraTrovata() const { return m_nChiusura; }
  int32_t GetNumMovCon(int ultimo);
  int32_t GetFirstNumMovCon() { return GetNumMovCon(0); }
  int32_t GetLastNumMovCon() { return GetNumMovCon(1); }

  // Ledger totals. AggProgressiviConto works in memory; the ledger may be
  // null. AggProgressiviMovimento reads, changes and rewrites the row's
  // account and its ledger, in its own transaction when asked.
  void AggProgressiviConto(tag_RecAna* conto, tag_RecAna* mastro, const tag_MovCon* riga, VersoProgressivi verso);
  int AggProgressiviMovimento(const tag_MovCon* riga, Transazione transazione, VersoProgressivi verso);

  // Movements: 1 on success. A failure of its own transaction and a new
  // register reference (unless RiferimentiIva::NuoviSilenzio) are left in
  // Avvisi(). A year closed (its last movement is the year-end closing,
  // read under the accounts' turn) takes no movement: refused naming the
  // closing; a deletion too, but the closing's own.
  int PutMovimentoContabile(CMovConArray& righe, RegistroIva registro, RiferimentiIva riferimenti,
                            Transazione transazione, NumeroMovimento numerazione);
  // Clears the posted mark of the sales invoice (an issued-invoice movement)
  // or of the invoice payment (a movement of the payments or unpaid-receipts
  // causal) it came from, unless MarcaOrigine::Lascia (a movement rewritten); a
  // missing invoice is left in Avvisi() and does not stop the deletion.
  // The caller asks for the confirmation first.
  int DelMovimentoContabile(const tag_MovCon* riga, Transazione transazione, MarcaOrigine origine);
  int CancellaMovimentoContabile(const tag_MovCon* riga, Transazione transazione, MarcaOrigine origine) {
    return DelMovimentoContabile(riga, transazione, origine);
  }

  // Row builders: they only fill the arrays. The caller of
  // GeneraRigheFattura runs CalcRiepilogoIVA first with the same lines.
  void CalcRiepilogoIVA(const CCParArray& righe, CTipIVAArray& riepilogo, tag_TotFat* totali);
  // After CalcRiepilogoIVA, an issued invoice's collection fees: their
  // summary element, a contra line crediting them to the fees account, and
  // the totals the customer is charged.
  void AggiungiSpeseIncasso(double spese, int32_t conto, const char* documento, CCParArray& linee,
                            CTipIVAArray& riepilogo, tag_TotFat* totali);
  // The summary of an invoice entry's lines: CalcRiepilogoIVA and, on an
  // issued invoice, the collection fees of its lines without a VAT causal
  // (the fee line of a posted invoice) as AggiungiSpeseIncasso adds them.
  void CalcRiepilogoFattura(bool emessa, const CCParArray& linee, CTipIVAArray& riepilogo, tag_TotFat* totali);
  void SetCausaleIVARiga(tag_MovCon* riga, const tag_CIV* causale);
  void SetCausaleIVARigaPar(tag_MovCon* riga, const tag_CPar* par);
  void SetCausaleIVARigaCor(tag_MovCon* riga, const tag_MCor* cor);
  void SetImportiRiga(tag_MovCon* riga, double dare, double avere, double imponibile, double iva);
  // 0 (rows emptied, nothing built) when there are no contra lines.
  int GeneraRigheFattura(const tag_MovCon* modello, const tag_TabC1* parametri, const CCParArray& contropartite,
                         const CTipIVAArray& riepilogo, CMovConArray& righe, const tag_TotFat* totali);
  void GeneraRigheIVA(const tag_MovCon* modello, const tag_TabC1* parametri, const CTipIVAArray& riepilogo,
                      CMovConArray& righe, const tag_TotFat* totali);
  // With the summary, the split-payment, non-deductible and integration
  // amounts of the lines of one VAT element add up to the element's.
  int GeneraRigheContropartite(const tag_MovCon* modello, const tag_TabC1* parametri, const CCParArray& contropartite,
                               CMovConArray& righe, const tag_TotFat* totali, const CTipIVAArray* riepilogo = nullptr);
  void GeneraRigheNormale(const tag_MovCon* modello, const CMConArray& coppie, CMovConArray& righe);
  void GeneraRigheCorrispettivi(const tag_MovCon* modello, const CMCorArray& corrispettivi, CMovConArray& righe);

  // VAT progressives and the carried VAT credit "CIVA".
  double GetProgressivoIVA(int tipo, int mese);
  int GetRecordCreditiIVA(tag_TabCIVA* rec);
  int PutRecordCreditiIVA(tag_TabCIVA* rec);

 private:
  // The fees' summary element and their share of the totals.
  void SommaSpeseIncasso(double spese, CTipIVAArray& riepilogo, tag_TotFat* totali);

 private:
  int32_t m_nChiusura = 0;
};
