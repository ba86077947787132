// CCommonFDV: sales invoices. Numbers invoices per series and their lines,
// keeps each line's stock movement and the delivered quantities of the
// customer orders in step, recomputes the totals; the due dates of an
// invoice's customer (and the supplier twins used by the purchase entries),
// rebuilt as a whole from its totals and payment type, and the paid amount
// kept in step with the invoice's payments; and the runner that does one
// line or header operation in one transaction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "CommonDocumenti.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CCommonFDV : public CCommonDocumenti {
 public:
  // Counters of a series (null or blank: the plain one); the definitions
  // are with the other document counters.
  int GetNextNumFDV(int32_t* numero, const char* serie = nullptr);
  // 0 .. 99,999; a number below one already given is written after a
  // warning.
  int SetNumFDV(int32_t numero, const char* serie = nullptr);
  // The greatest number stored on an invoice of the series (0 for none).
  int GetMaxNumUsatoFDV(int32_t* numero, const char* serie = nullptr);
  // 1 when the invoice's number and date fit its series: no other invoice
  // of the series holds the number, none with a smaller number is dated
  // after it, none with a greater one before it (salvata: the invoice's
  // stored key, left out; may be null). 0 after a message naming the
  // other invoice or a read error. *massimo (when given) receives the
  // greatest number of the series on the other invoices.
  int CheckNumeroDataFDV(const tag_FDV* testata, const tag_FDV* salvata, int32_t* massimo = nullptr);
  double GetDataFDV(const char* serie = nullptr);  // -1.0 on an error
  int SetDataFDV(double data, const char* serie = nullptr);
  // Counter and date records ("NFDV"/"FN" + series, "DFDV"/"FD" +
  // series), created on first use: engine status; -1 (-1.0) in the
  // record after an error.
  int GetNumFDV(tag_TabNum* rec, const char* serie = nullptr);
  int PutNumFDV(tag_TabNum* rec);
  int GetDatFDV(tag_TabDat* rec, const char* serie = nullptr);
  int PutDatFDV(tag_TabDat* rec);
  // The next number of the series, taken and written; numbers beyond
  // 99,999 are refused.
  int GetNewNumFDV(int32_t* numero, const char* serie = nullptr);
  // The next number of a counter record already read (GetNumFDV), taken
  // in the record only: for runs that write it once at the end
  // (PutNumFDV). 0 after the refusal when the numbering is exhausted.
  int NextNumFDV(tag_TabNum* rec, int32_t* numero);
  int GetLastNumFDV(int32_t* numero, const char* serie = nullptr);

  // Next line number (1 ..), -1 on failure. With salva 1 a header not yet
  // stored (or stored for another customer) first takes the next number
  // of its series and is inserted.
  int GetNextRigaFDV(tag_FDV* testata, int salva);
  int CheckPresenzaDettagliInRecFDV(const tag_FDV* testata);

  // The stock movement of a line. A line made from a delivery note shares
  // the note's movement, which only follows the invoice's key.
  int InsMMADetFDV(const tag_TabF1* f1, const tag_FDV* testata, tag_DFV* riga);
  int UpdMMADetFDV(const tag_TabF1* f1, const tag_FDV* testata, const tag_DFV* vecchia, tag_DFV* nuova);
  int DelMMADetFDV(tag_DFV* riga);
  int CheckQtaMMADetFDV(const tag_DFV* riga, const tag_MMA* mov);

  // Delivered quantities of the customer-order lines the line (and its old
  // version) refers to, counted with the delivery notes; mode 0 insert,
  // 1 modify, 2 delete. The new line receives its quantity beyond the order,
  // the group's other lines what the order leaves them (f1 null: the
  // stored invoicing parameters).
  int AggConsegnatoOCL(const tag_DFV* vecchia, tag_DFV* nuova, int modo, const tag_TabF1* f1 = nullptr);

  // Totals from the lines, collection charges, due dates (unless noScadenze
  // or FDV_NO_SCADENZE) when amounts, payment, customer or bank changed
  // against precedente (null: the stored header), and the paid amount.
  // The stored header and the caller's are both updated.
  int AggImpRecFDV(tag_FDV* testata, const tag_FDV* precedente = nullptr, int noScadenze = 0);

  // Line operations, each in a transaction of its own that is rolled back
  // on the first failure. A new line of a header not yet stored stores it
  // with the next number of its series. A line with an amount needs a VAT
  // rate or exemption. Each first holds the invoice's header as stored (a
  // posting waits for it, or it for the posting); one stored as posted is
  // changed only after AmmettiContabilizzata, else refused naming its
  // movement.
  int InsRigaFDV(const tag_TabF1* f1, tag_FDV* testata, tag_DFV* riga);
  int UpdRigaFDV(const tag_TabF1* f1, tag_FDV* testata, const tag_DFV* vecchia, tag_DFV* nuova);
  int DelRigaFDV(const tag_TabF1* f1, tag_FDV* testata, tag_DFV* riga);
  // The caller's answer to the question on a posted invoice: Yes lets the
  // operations above change it.
  void AmmettiContabilizzata(bool si) { m_bAmmettiContabilizzata = si; }
  // Stores a changed header (salvata = as stored, testata = as edited): a
  // new date or number moves the lines, their movements, the payments, the
  // due dates and the links of the delivery notes to the new key; with
  // causaleIVA the header's VAT causal goes into every line. Then totals,
  // due dates and paid amount.
  int MemorizzaTestataFDV(const tag_TabF1* f1, const tag_FDV* salvata, tag_FDV* testata, int causaleIVA);
  // Deletes the invoice with its lines, their movements, its due dates and
  // payments, and frees its delivery notes; the series' counter steps back
  // when it was the last number given. Both hold the stored header first,
  // as the line operations do.
  int CancellaFDV(const tag_TabF1* f1, const tag_FDV* testata);

  // Due date of an instalment of giorni days after data; with fineMese
  // the last day of the month the customer or supplier rule gives.
  static double DataScadenza(double data, int giorni, int fineMese, int fornitore);
  // Paid amount of the payments importi[n] of an invoice of totale under a
  // payment kind: the plain sum, except bank receipts (kind 1), which are
  // paid unless a payment was taken back.
  static double CalcPagato(int tipoPagamento, double totale, const double* importi, size_t n);

  // Every customer (supplier) due date of the document, matched on date,
  // number and customer (supplier).
  int DelScadenzeCliente(const tag_FDV* testata);
  int DelScadenzeFornitore(const tag_FDV* testata);
  // Writes the due dates of the document; the header receives its
  // collection charges. Instalments falling on one day make one record with
  // the summed shares. The due dates hold what the document asks
  // (DaPagare.h): a customer's split-payment VAT stays out of them; the
  // supplier twin's header holds what the supplier asks, the self-assessed
  // VAT already out, and the firm's fee table adds nothing to it (the
  // supplier's invoice holds what it charges).
  int GeneraScadenzeCliente(tag_FDV* testata);
  int GeneraScadenzeFornitore(tag_FDV* testata);
  // The due dates the generation writes for the document, in instalment
  // order, not written; *spese (when given) receives the collection
  // charges. 0 when the payment type is missing or the fee table unread.
  int ComponiScadenze(const tag_FDV& testata, int fornitore, std::vector<tag_SCL>* out, double* spese = nullptr);
  // The customer due dates of the invoice that ask the amounts given (due
  // date, amount; in date order, adding up to what the invoice asks), as
  // the generation stores them: the fee shares on the due dates the
  // generation puts them on, in order, the rest of each amount split between
  // taxable and the VAT the customer pays in proportion, the rests on the
  // last; a credit note's never a bank receipt. A missing payment type
  // gives kind 0. 0 when the fee table could not be read.
  int ScadenzeDaImporti(const tag_FDV& testata, const std::vector<std::pair<double, double>>& importi,
                        std::vector<tag_SCL>* out);
  // Recomputes, stores and copies into the header the paid amount.
  int AggPagatoFDV(tag_FDV* testata);
  // The paid amount of the stored invoice f with the payments importi, by
  // the invoicing parameters and its payment type.
  static double PagatoDaImporti(const tag_FDV& f, const std::vector<double>& importi);
  // The same with the flags of its customer as read by the caller.
  static double PagatoDaImporti(const tag_FDV& f, int32_t flagsCliente, const std::vector<double>& importi);

 private:
  int CausaleRiga(const tag_TabF1* f1, const tag_FDV* testata, tag_CMA* causale);
  void RiempiMMA(const tag_FDV* testata, const tag_DFV* riga, tag_MMA* mov);
  // Marks (timbra 1) or unmarks the delivery note's movement a line shares
  // with the invoice's key; a line naming no movement of its note is
  // cleared on marking.
  int TimbraMMABolla(const tag_FDV* testata, tag_DFV* riga, int timbra);
  int TimbraMovimento(const tag_FDV* testata, tag_DFV* riga, int secondo, int timbra);
  // 0, after the message, for a line with an amount but no rate or exemption.
  int ControllaIVA(const tag_DFV* riga);
  int RinumeraFDV(const tag_FDV* salvata, const tag_FDV* testata, int32_t massimo);
  // Locks the stored header of the invoice (none stored yet: 1); 0 after
  // the refusal of one posted that the caller did not agree to change.
  // nuova: for a new line, which numbers anew a header stored under the
  // key for another customer (then not this invoice).
  int BloccaTestataFDV(const tag_FDV* testata, bool nuova = false);
  int DelScadenze(int pb, const tag_FDV* testata, const char* where);
  int GeneraScadenze(tag_FDV* testata, int fornitore);

  bool m_bAmmettiContabilizzata = false;
};
