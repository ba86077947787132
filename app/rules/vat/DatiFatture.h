// Invoice extraction: the issued or received invoices of a month range
// taken from the VAT register rows (the register collector), grouped by
// counterpart, document date and number, each with its VAT groups by rate,
// nature and chargeability, and written as the ';'-separated invoice-data
// file. No widgets: the dialog shows the rows and the messages.
//
// The amount threshold applies to the whole invoice (the absolute sum of
// its taxable); an invoice with more than ten VAT groups cannot be written
// and is listed, never cut; a negative invoice is a credit note (TD04,
// amounts positive); the intra-EU types TD10/TD11 are for received
// invoices only; split-payment groups are chargeable "S".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RecordsContabilita.h"

class CExportSink;

namespace orv::vat {

constexpr int kEmesse = 0, kRicevute = 1;
constexpr size_t kMaxGruppi = 10;

// One VAT group of an invoice.
struct RecGruppoIVA {
  double imponibile = 0, iva = 0, aliquota = 0;
  std::string natura;       // "Natura"
  double detraibile = 0;    // "Detraibile", never filled
  std::string deducibile;   // "Deducibile", never filled
  std::string esigibilita;  // "EsigibilitaIVA": "S" for split payment
};

// One invoice (texts cp1252, as stored, cut at the first zero byte).
struct RecEstrazioneFatture {
  std::string tipoDocumento;
  double dataDocumento = 0;
  std::string numero;
  double dataRegistrazione = 0;
  int32_t conto = 0;
  std::string nazione, partitaIVA, codiceFiscale, denominazione, nome, cognome;
  std::string indirizzo, civico, cap, comune, provincia, nazioneSede;
  std::vector<RecGruppoIVA> gruppi;  // in order of first appearance
  std::vector<tag_RegIVA> righe;     // its register rows
};

struct EsitoEstrazione {
  bool completa = false;                      // the scan reached the end of the file
  std::vector<tag_RegIVA> righe;              // rows of the invoices kept
  std::vector<RecEstrazioneFatture> fatture;  // collection order
};

// Collects kind (kEmesse/kRicevute) for months da..a with the threshold.
// avanzamento sees each row of the period and stops by returning false.
EsitoEstrazione EstraiFatture(int tipo, int da, int a, double limite,
                              const std::function<bool(const tag_MovCon&)>& avanzamento = nullptr);

// "dd/mm/yyyy - number - name" of each invoice with more than ten groups.
std::vector<std::string> FattureTroppiGruppi(const std::vector<RecEstrazioneFatture>& fatture);

// Writes the CSV lines into an open sink (no commit). False when the sink
// failed or an invoice has more than ten groups (nothing meaningful
// written: the caller abandons the sink).
bool ScriviCsvFatture(CExportSink& sink, int tipo, const std::vector<RecEstrazioneFatture>& fatture);

// The path with ".csv" added unless it already ends so (exact case).
std::string NomeFileCsv(const std::string& path);

// Whether the register as stored now gives again the invoices of esito,
// collected with the same kind, months and threshold: a file goes out only
// from what the clerk was shown.
bool EstrazioneInvariata(const EsitoEstrazione& esito, int tipo, int da, int a, double limite);
// What a list file refused for that reason says.
inline constexpr const char* kDatiCambiati =
    "I dati sono cambiati dopo l'elaborazione:\nelaborare di nuovo prima di estrarre il file.";

}  // namespace orv::vat
