// CCommonFDV: sales invoices. Here: the due dates of an invoice's customer
// (and the supplier twins used by the purchase entries), rebuilt as a whole
// from its totals and payment type, and the paid amount kept in step with
// the invoice's payments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CommonDocumenti.h"

class CCommonFDV : public CCommonDocumenti {
 public:
  // Counters of a series (null or blank: the plain one); the definitions
  // are with the other document counters.
  int GetNextNumFDV(int32_t* numero, const char* serie = nullptr);
  int SetNumFDV(int32_t numero, const char* serie = nullptr);
  double GetDataFDV(const char* serie = nullptr);  // -1.0 on an error
  int SetDataFDV(double data, const char* serie = nullptr);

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
  // collection charges (the supplier twin also adds them to its total).
  // Instalments falling on one day make one record with the summed shares.
  int GeneraScadenzeCliente(tag_FDV* testata);
  int GeneraScadenzeFornitore(tag_FDV* testata);
  // Recomputes, stores and copies into the header the paid amount.
  int AggPagatoFDV(tag_FDV* testata);

 private:
  int DelScadenze(int pb, const tag_FDV* testata, const char* where);
  int GeneraScadenze(tag_FDV* testata, int fornitore);
};
