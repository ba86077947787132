// Writing the collected invoices as e-invoice files: each invoice is built
// and checked, given the next transmission progressive of the year (kept in
// the tables file, never given twice, never over an existing file) and
// written all or nothing through the export sink. An invoice that fails is
// refused with its reason, which says whether its number is stored, and
// the others are still written. A number stored whose file the disk kept
// out of place is not lost: the next extraction of the program writes its
// invoice, as stored then, under it first, and does not give that invoice
// another number; an invoice deleted meanwhile leaves the number unused,
// said. A file renamed into place whose folder could not be synced nor the
// file taken out again is whole with its number stored: written. A file
// is never put over another. Widget-free.
#pragma once

#include <string>
#include <vector>

#include "RaccoltaFatture.h"
#include "SystemPath.h"

struct FatturaRifiutata {
  double data = 0;
  std::string numero;  // the number text, series included
  std::string motivo;  // cp1252
};

struct EsitoEstrazione {
  std::vector<std::string> scritti;  // paths of the files written
  std::vector<FatturaRifiutata> rifiutate;
};

// The file name of a progressive: "IT<VAT number>_<year><3 base-36>.xml".
std::string NomeFileFattura(const std::string& partitaIVA, int esercizio, int progressivo);
// The largest progressive of a year.
constexpr int kMaxProgressivoInvio = 36 * 36 * 36 - 1;

// testoRigheVuote: cp1252, for the lines without a description.
EsitoEstrazione EstraiFatture(const std::vector<DatiFatturaXML>& fatture, const win::SystemPath& cartella,
                              const std::string& testoRigheVuote);

// The report of an extraction (cp1252): the files written and the invoices
// refused with their reasons.
std::string RapportoEstrazione(const EsitoEstrazione& esito);
