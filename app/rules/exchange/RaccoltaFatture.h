// The collection of the sales invoices to send as e-invoices: for each
// invoice of the filters, its header, customer and notes, branch, payment
// type, bank, payment sub-account, lines (standard texts and additional
// descriptions expanded) and due dates, read without changing a data file.
// Runs on the caller's thread and calls back after every read so that the
// caller may serve its window and stop the scan. Widget-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

// One line of a collected invoice; a text line (from a standard text or an
// additional description) is a zeroed line holding only its description.
struct RigaRaccolta {
  tag_DFV riga;
  bool testo = false;
  bool haCausale = false;  // causale holds the line's VAT causal
  tag_CIV causale;
};

struct ScadenzaRaccolta {
  double data = 0;
  int16_t tipo = 0;    // the due-date kind, PGM_*
  double importo = 0;  // what the due date asks the customer
};

// One collected invoice.
struct DatiFatturaXML {
  tag_FDV fattura;
  tag_RecAna cliente;
  tag_NPC note;
  bool haTipoPagamento = false;
  tag_PGM tipoPagamento;
  tag_BAN banca;
  tag_FIL filiale;
  tag_RecAna contoPagamento;
  std::vector<RigaRaccolta> righe;
  std::vector<ScadenzaRaccolta> scadenze;
  bool noDesAgg = false;  // collected without the additional descriptions
  // Not empty when the invoice could not be read whole: it is reported and
  // never written.
  std::string errore;
};

struct FiltroFatture {
  double daData = 0, aData = 0;       // 0 = no bound
  int32_t daNumero = 0, aNumero = 0;  // stored numbers, 0 = no bound
  int32_t cliente = 0;                // 0 = every customer
};

struct EsitoRaccolta {
  std::vector<DatiFatturaXML> fatture;
  bool completo = false;  // the scan reached the end of the invoices
  bool interrotto = false;
  std::string errore;  // a read error that ended the scan
};

// Collects the invoices of the filters in (date, number) order. avanti is
// called after every read; when it answers false the scan stops after the
// current invoice. noDesAgg: the invoicing parameter that keeps the
// additional descriptions out of the documents.
EsitoRaccolta RaccogliFatture(const FiltroFatture& filtro, bool noDesAgg, const std::function<bool()>& avanti);

// The invoice collected as raccolta read again as stored now, inside the
// caller's transaction: after the due dates' turn, its header under its
// lock until the transaction ends (no line, total or due date changes while
// its file is written), its lines and due dates; its customer, branch,
// payment type and banks again only when the header names others. 1 read
// into *ora; 0 when no invoice is under its key (deleted, renumbered or
// redated); -1 when it cannot be read (ora->errore says why).
int RileggiFattura(const DatiFatturaXML& raccolta, DatiFatturaXML* ora);
