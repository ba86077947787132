// Reads of the documents for their lists, prints and pick-lists: the
// lines of one document, the last header of a counterpart up to a key,
// the due dates of an invoice and the orders and order lines the
// pick-list from orders offers.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "RecordsDocumenti.h"

// Where a read of a document's lines starts: after line 0, at line 0, or
// at the lowest line number a key holds.
enum class DallaRiga { Uno, Zero, Prima };

// The lines of the document (data, numero) of pb in line order (key 0),
// from the line da says (after line 0 unless told) into righe. The engine
// reports a failed read with where unless silent is set; the answer is 0
// when the lines were read to their end, else the status of the read that
// failed (righe holding the lines read before it).
template <typename Riga>
int LeggiRigheDocumento(int pb, double data, int32_t numero, std::vector<Riga>* righe, const char* where,
                        BtSilenzio silent = BtSilenzio::Tace, DallaRiga da = DallaRiga::Uno) {
  orv::RecordKey k;
  k.F64(data).I32(numero).I16(da == DallaRiga::Prima ? INT16_MIN : 0);
  Riga r;
  int st = da == DallaRiga::Uno ? gBtFile.GetGreaterRec(FileOf(pb), &r, k.b, 0, where, silent)
                                : gBtFile.GetGreaterEqualRec(FileOf(pb), &r, k.b, 0, where, silent);
  for (; st == 0 && r.Data() == data && r.Numero() == numero;
       st = gBtFile.GetGreaterRec(FileOf(pb), &r, k.b, 0, where, silent))
    righe->push_back(r);
  return st == B_END_OF_FILE ? 0 : st;
}

// The header of pb on key 1 (counterpart, date, number) at or before the
// value in chiave: its bytes into testata and its key into chiave; the
// engine status, silent.
int UltimaTestataAnagrafica(int pb, unsigned char* chiave, void* testata, const char* where = "");

// The due dates of the sales invoice (data, numero) in key-3 order; 0 or
// the status of the read that failed (reported with where unless silent).
int LeggiScadenzeFattura(double data, int32_t numero, std::vector<tag_SCL>* scadenze, const char* where = "GetDet Sca",
                         BtSilenzio silent = BtSilenzio::Tace);

// One line of an order as the pick-list from orders shows it.
struct RigaOrdineScelta {
  double data = 0;
  int32_t numero = 0;
  int16_t riga = 0;
  int32_t articolo = 0;
  std::string codiceArticolo;
  std::string descrizione;
  double quantita = 0;
  double residuo = 0;
  double dataConsegna = 0;
};

// The lines of the customer's (clienti) or supplier's order (data,
// numero) in line order; a failed read is reported by the engine and ends
// the lines.
std::vector<RigaOrdineScelta> RigheOrdineScelta(bool clienti, double data, int32_t numero);

// The orders (date, number) of a counterpart's branch that the pick-list
// offers, in key-1 order: a customer's still open, a supplier's every one.
std::vector<std::pair<double, int32_t>> OrdiniScelta(bool clienti, int32_t anagrafica, int32_t filiale);
