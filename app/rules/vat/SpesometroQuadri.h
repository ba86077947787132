// Spesometro: the invoices issued and received in a period read from the
// customer and supplier rows of the accounting movements, the three quadri
// built from them (FE issued, FR received, FA totals per counterpart),
// their CSV files and the fixed-record telematic file.
//
// The scan is silent and hands rows back through a callback, so it runs on
// a worker thread; the rest runs on the dialog's thread. Every export is
// refused while a row lacks its names record; the telematic file is also
// refused for filer data, fiscal codes, dates or amounts its layout cannot
// carry (amounts truncated to the unit, at most nine digits).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RecordsTabelle.h"

class CExportSink;

namespace orv::vat {

struct Selezione {
  double da = 0, a = 0;        // registration dates, 0 = open
  double limite = 0;           // minimum absolute taxable
  bool escludiSoloVAT = true;  // names with only a foreign VAT number
};

// One qualifying movement row with its name's data (texts cp1252, cut at
// the first zero byte).
struct RigaSpesometro {
  double dataDocumento = 0, dataRegistrazione = 0;
  std::string numero;  // 15
  int32_t conto = 0;
  double imponibile = 0, iva = 0, totale = 0;
  std::string codice, nome, desAgg, citta, provincia, codiceFiscale, partitaIVA, partitaIVAEstera;
  int16_t tipo = 0;  // 2 customer, 3 supplier
  bool ivaNonEsposta = false;
  bool senzaAnagrafica = false;  // the names record could not be read
};

struct QuadroFE {
  std::string partitaIVA, codiceFiscale, numero;
  double dataDocumento = 0, dataRegistrazione = 0, imponibile = 0, iva = 0;
};
struct QuadroFR {
  std::string partitaIVA;
  double dataDocumento = 0, dataRegistrazione = 0, imponibile = 0, iva = 0;
};
struct QuadroFA {
  std::string partitaIVA, codiceFiscale;
  int32_t attive = 0, passive = 0;
  // Active taxable, VAT, with VAT not shown, credit notes, their VAT; then
  // the same five on the passive side.
  double importi[10] = {};
};
struct Quadri {
  std::vector<QuadroFE> fe;
  std::vector<QuadroFR> fr;
  std::vector<QuadroFA> fa;
};

// Scans while running is 1 (a stop request clears it; it is cleared at the
// end); riga gets each qualifying row in registration-date order. True when
// the end of the range was reached; a read error's status into *stato.
bool Scansione(const Selezione& sel, std::atomic<int>& running, const std::function<void(const RigaSpesometro&)>& riga,
               int* stato = nullptr);

Quadri CostruisciQuadri(const std::vector<RigaSpesometro>& righe);

// Blank: only spaces, tabs or zero bytes.
bool Vuoto(const std::string& s);
// "dd/mm/yyyy n. <number> - <name>" of a row, for the refusal lists.
std::string DescriviRiga(const RigaSpesometro& r);
// The rows without a names record, described.
std::vector<std::string> RigheSenzaAnagrafica(const std::vector<RigaSpesometro>& righe);

// The three CSV paths: the chosen path without its ".csv" (any case), plus
// "_QuadroFE.csv", "_QuadroFR.csv", "_QuadroFA.csv".
std::vector<std::string> FileQuadri(const std::string& path);
// The lines of one quadro (0 FE, 1 FR, 2 FA) into an open sink; false when
// the sink failed.
bool ScriviQuadro(CExportSink& sink, int quadro, const Quadri& q);

// What keeps the telematic file from being written: the filer's data
// that fail the taxpayer-data checks, then the rows that cannot be
// written; empty when it may be written.
std::vector<std::string> ControllaTelematico(const tag_TabDCIA& dcia, const std::vector<RigaSpesometro>& righe);
// The records into an open sink; false when a record was refused (said
// to avvisi as a warning) or the sink failed (the caller shows the sink's
// notice and abandons it). Only after an empty ControllaTelematico.
bool ScriviTelematico(CExportSink& sink, const tag_TabDCIA& dcia, int anno, const std::vector<RigaSpesometro>& righe,
                      DestinoAvvisi& avvisi);

}  // namespace orv::vat
