// The residual payments of issued invoices by zone, free of widgets: for
// one customer or every customer, the invoices of a date range not yet
// fully paid with the payments received on each, grouped by the customer's
// zone and by customer (by their numbers: customers with equal or empty
// codes stay apart), with customer, zone and grand totals, written as the
// XML report "ResiduoPagamentiPerZona"; and the list of every payment of
// the issued invoices of a selection, as the XML report "ElencoPagamenti";
// and the payment summary: one row per invoice with its total, paid and
// still to pay, paged 70 rows a page.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tag_FDV;
struct tag_TabZONE;

namespace orv::payments {

struct RigaResiduo {
  int32_t zona = 0;
  std::string nomeZona;  // cp1252, "* Non Definita *" for zone 0
  int32_t cliente = 0;
  std::string codice, nome;
  double dataFattura = 0;
  int32_t numeroFattura = 0;
  double importoFattura = 0;  // on the invoice's own row, 0 on its payments
  double dataPagamento = 0;   // 0 on the invoice's own row
  std::string descrizione;
  double importoPagamento = 0;
  // What the invoice still asks (DaPagare.h), on its own row; 0 on its
  // payments. The "Da pagare" totals add these up.
  double daPagare = 0;
};

struct SelezioneResiduo {
  double daData = 0;
  double aData = 0;     // 0: no upper bound
  int32_t cliente = 0;  // 0: every customer
};

// The rows in report order: customers by zone name and name (one chosen
// customer alone), each open invoice followed by its payments. No
// invoicing-data record is created. `dopoRecord` after every record.
// true at the natural end.
bool ScansioneResiduo(const SelezioneResiduo& sel, std::atomic<int>& running, std::vector<RigaResiduo>* righe,
                      const std::function<void()>& dopoRecord);

// The report into path for this run only; 1 when saved.
int ScriviResiduoXml(const std::vector<RigaResiduo>& righe, const std::string& path);

// One payment of the list; the invoice's fields only on its first payment
// (invoice number 0 on the others).
struct RigaPagamento {
  double dataFattura = 0;
  int32_t numeroFattura = 0;
  int32_t cliente = 0;
  double totaleFattura = 0;
  std::string codice, nome;
  double dataPagamento = 0;
  std::string descrizione;
  double importo = 0;
};

struct SelezionePagamenti {
  double daData = 0, aData = 0;       // 0: no bound
  int32_t daNumero = 0, aNumero = 0;  // 0: no bound
  int32_t cliente = 0;                // 0: every customer
};

// The payments of the selected invoices in invoice key order; an invoice
// without payments gives nothing. true at the natural end; false when
// stopped or on a read error (reported), the rows so far kept.
bool ScansionePagamenti(const SelezionePagamenti& sel, std::atomic<int>& running, std::vector<RigaPagamento>* righe,
                        const std::function<void()>& dopoRecord);

// The texts of a row's columns, as in the list and the report: date and
// number, customer number, code, name, invoice total (the first four empty
// on later payments), payment, payment date, description.
std::vector<std::string> TestiPagamento(const RigaPagamento& r);

// The report into path for this run only; a stopped run's is marked
// partial. 1 when saved.
int ScriviElencoPagamentiXml(const std::vector<RigaPagamento>& righe, bool parziale, const std::string& path);

// One invoice of the payment summary.
struct RigaRiepilogoPagamento {
  int32_t zona = 0;
  std::string nomeZona;  // cp1252; empty without a zone or outside 1-99
  double dataFattura = 0;
  int32_t numeroFattura = 0;
  int32_t cliente = 0;
  int pagina = 0;  // 1-based printed page
  double totale = 0, pagato = 0, daPagare = 0;
  std::string codice, nome;  // cp1252
  bool ultima = false;       // the last row of a run
};

enum StatoPagamento { STATO_TUTTE = 0, STATO_DA_PAGARE = 1, STATO_PAGATE = 2 };

struct SelezioneRiepilogoPagamenti : SelezionePagamenti {
  int stato = STATO_TUTTE;
  const tag_TabZONE* zone = nullptr;  // the zone names, read once by the caller
};

constexpr int kRigheRiepilogoPagamenti = 70;

// The invoices of the selection in key order (date, number); no
// invoicing-data record is created. A record error is reported with
// "Riepilogo Pagamenti" and ends the scan with the rows so far. true at the
// natural end. The rows are not paged.
bool ScansioneRiepilogoPagamenti(const SelezioneRiepilogoPagamenti& sel, std::atomic<int>& running,
                                 std::vector<RigaRiepilogoPagamento>* righe, const std::function<void()>& dopoRecord);
// The amounts of an invoice: what it asks, its paid amount and what it
// still asks (DaPagare.h), with the flags of its customer.
void ImportiRiepilogoPagamento(RigaRiepilogoPagamento* r, const tag_FDV& t, int32_t flagsCliente);
// The row belongs to the state chosen: "Da Pagare" while something is still
// asked, "Pagate" once nothing is (an overpaid invoice counts as paid); a
// credit note is open while its credit is not settled.
bool StatoScelto(int stato, const RigaRiepilogoPagamento& r);
// The bar icon of a row, 0 (paid) to 9: one step per ninth of the total
// still unpaid; 9 when the paid amount is negative.
int IconaDaPagare(double totale, double pagato);
// Rows by zone, customer, invoice date and number.
void OrdinaPerZona(std::vector<RigaRiepilogoPagamento>* righe);
// Pages of 70 rows in array order and the last-row mark; the page count
// (0 without rows).
int ImpaginaRiepilogoPagamenti(std::vector<RigaRiepilogoPagamento>* righe);

}  // namespace orv::payments
