// Rules of the general tables.
#include "CommonTabelleRules.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

// Supplies the payment method list and finds out whether a table code is still used before it is
// given up. Except for the category, which one keyed read settles, each check goes through the
// archives that can hold the code in a fixed order and returns the label of the first that does.
// The archives are read record by record through Nominato, and the single parameter records
// through NominatoInTabelle. An unreadable archive is reported as using the code.
const std::vector<std::string>& ModalitaPagamento() {
  static const std::vector<std::string> items = {
      "MP01 - contanti",
      "MP02 - assegno",
      "MP03 - assegno circolare",
      "MP04 - contanti presso Tesoreria",
      "MP05 - bonifico",
      "MP06 - vaglia cambiario",
      "MP07 - bollettino bancario",
      "MP08 - carta di pagamento",
      "MP09 - RID",
      "MP10 - RID utenze",
      "MP11 - RID veloce",
      "MP12 - Riba",
      "MP13 - MAV",
      "MP14 - quietanza erario stato",
      "MP15 - giroconto su conti di contabilità speciale",
  };
  return items;
}

namespace {

// A text field without its trailing blanks and zeros.
std::string Testo(const std::string& s) {
  // The length 2 is needed because the set contains a zero byte, at which a plain literal would
  // end. "A1" followed by blanks or zeros gives "A1", a field of nothing else gives an empty text,
  // and leading blanks stay.
  const size_t fine = s.find_last_not_of(std::string(" \0", 2));
  return fine == std::string::npos ? std::string() : s.substr(0, fine + 1);
}

// True when a record of pb answers nomina, or when the file cannot be read
// to its end: a doubt keeps the code.
template <typename R, typename Nomina>
bool Nominato(int pb, Nomina nomina) {
  R rec;
  orv::RecordKey key;
  uint32_t len = R::kSize;
  int st = gBtFile.BtrCall(static_cast<BtOperation>(B_GET_FIRST), gPB[pb].PosBlock, rec.bytes, &len, key.b, 0, nullptr,
                           BtSilenzio::Tace);
  while (st == 0) {
    if (nomina(rec)) return true;
    // The engine overwrites len with the size it returned, so the full size is given again before
    // each read.
    len = R::kSize;
    st = gBtFile.BtrCall(static_cast<BtOperation>(B_GET_NEXT), gPB[pb].PosBlock, rec.bytes, &len, key.b, 0, nullptr,
                         BtSilenzio::Tace);
  }
  // Only a clean end of file proves that no record names the code; any other status answers true.
  return st != B_END_OF_FILE;
}

// The tables-file record with the given code answers nomina; a read error
// counts as naming.
template <typename R, typename Nomina>
bool NominatoInTabelle(const char* codice, Nomina nomina) {
  R rec;
  orv::RecordKey key;
  // The code is a four-character key, so shorter ones come padded with blanks, as in "F1  ".
  key.Add(codice, 4);
  uint32_t len = R::kSize;
  const int st = gBtFile.GetEqualTabRec(&gPB[PB_TAB], rec.bytes, &len, key.b, 0, nullptr, BtSilenzio::Tace);
  // A parameter record that was never stored names nothing, unlike one that fails to read.
  if (st == B_KEY_VALUE_NOT_FOUND) return false;
  // The test order matters: on an error nomina is not called, as rec holds no valid record.
  return st != 0 || nomina(rec);
}

}  // namespace

bool CategoriaInUso(int numero) {
  // Key 4 of the articles begins with the category.
  orv::RecordKey k;
  // The lowest value in the second key part places the search before the first article of the
  // category. For 12 the read returns the first article of 12 if there is one, otherwise that of a
  // higher category, say 13, which the comparison below turns into false.
  k.I16(static_cast<int16_t>(numero)).I32(INT32_MIN);
  RecArt_T art;
  const int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MAG], &art, k.b, 4, nullptr, BtSilenzio::Tace);
  if (st == B_END_OF_FILE) return false;
  return st != 0 || art.Categoria() == numero;
}

std::string CausaleIVAInUso(const std::string& codice) {
  const std::string c = Testo(codice);
  // Generic, so that one comparison serves each record type with a CausaleIVA field. Both sides
  // are trimmed, because stored fields may be padded. An empty code would equal every blank field.
  const auto usa = [&](const auto& r) { return Testo(r.CausaleIVA()) == c; };
  if (Nominato<tag_DFV>(PB_DFV, usa)) return "Dettagli Fatture di Vendita";
  if (Nominato<tag_DBV>(PB_DBV, usa)) return "Dettagli Bolle di Vendita";
  if (Nominato<tag_DBA>(PB_DBA, usa)) return "Dettagli Bolle di Acquisto";
  if (Nominato<tag_DOC>(PB_DOC, usa)) return "Dettagli Ordini Clienti";
  if (Nominato<tag_DOF>(PB_DOF, usa)) return "Dettagli Ordini Fornitori";
  if (Nominato<tag_DFC>(PB_DFC, usa)) return "Dati Fatturazione";
  if (Nominato<RecArt_T>(PB_MAG, usa)) return "Articoli";
  if (Nominato<tag_MCO>(PB_MCO, usa)) return "Movimenti Contabili";
  return "";
}

// The document headers and invoicing data that name a payment type or a
// bank: the archive of the first that `usa` accepts, or "".
namespace {
// Usa must accept all six record types below, hence the generic lambdas of the callers. Each
// archive is read only if those before it did not match.
template <typename Usa>
std::string NominatoNelleTestate(const Usa& usa) {
  if (Nominato<tag_FDV>(PB_FDV, usa)) return "Fatture di Vendita";
  if (Nominato<tag_BDV>(PB_BDV, usa)) return "Bolle di Vendita";
  if (Nominato<tag_OCL>(PB_OCL, usa)) return "Ordini Clienti";
  if (Nominato<tag_BDA>(PB_BDA, usa)) return "Bolle di Acquisto";
  if (Nominato<tag_OFO>(PB_OFO, usa)) return "Ordini Fornitori";
  if (Nominato<tag_DFC>(PB_DFC, usa)) return "Dati Fatturazione";
  return "";
}
}  // namespace

std::string TipoPagamentoInUso(const std::string& codice) {
  const std::string c = Testo(codice);
  const auto usa = [&](const auto& r) { return Testo(r.Pagamento()) == c; };
  return NominatoNelleTestate(usa);
}

std::string CausaleMagazzinoInUso(const std::string& codice) {
  const std::string c = Testo(codice);
  // The warehouse movements have their own accessor for the code, so they need a test apart from
  // the one shared by the two detail files.
  if (Nominato<tag_MMA>(PB_MMA, [&](const tag_MMA& m) { return Testo(m.Causale()) == c; }))
    return "Movimenti di Magazzino";
  const auto usa = [&](const auto& r) { return Testo(r.CausaleMagazzino()) == c; };
  if (Nominato<tag_DBV>(PB_DBV, usa)) return "Dettagli Bolle di Vendita";
  if (Nominato<tag_DBA>(PB_DBA, usa)) return "Dettagli Bolle di Acquisto";
  // One parameter record holds eight codes, and a match with any of them is enough to keep the
  // code.
  if (NominatoInTabelle<tag_TabF1>("F1  ", [&](const tag_TabF1& f) {
        for (const std::string& p :
             {f.CausaleScaricoVendita(), f.CausaleResoCliente(), f.CausaleCaricoOrdineCliente(),
              f.CausaleScaricoVenditaOrdine(), f.CausaleCaricoOrdineFornitore(), f.CausaleCaricoAcquisto(),
              f.CausaleCaricoAcquistoOrdine(), f.CausaleBuonoConsegna()})
          if (Testo(p) == c) return true;
        return false;
      }))
    return "Parametri Fatturazione";
  if (NominatoInTabelle<tag_TabM1>("M1  ", [&](const tag_TabM1& m) {
        return Testo(m.CausaleComponenti()) == c || Testo(m.CausaleComponentiOrdini()) == c;
      }))
    return "Parametri Magazzino";
  return "";
}

std::string BancaInUso(int32_t numero) {
  // Banks are compared as numbers, so no trimming is needed.
  const auto usa = [&](const auto& r) { return r.Banca() == numero; };
  if (std::string a = NominatoNelleTestate(usa); !a.empty()) return a;
  if (Nominato<tag_SCL>(PB_SCL, usa)) return "Scadenze Clienti";
  return "";
}

std::string ComuneInUso(const std::string& comune) {
  const std::string c = Testo(comune);
  // The town is matched by its whole text and exact case: "Roma" equals a padded "Roma  " but not
  // "ROMA".
  const auto usa = [&](const auto& r) { return Testo(r.Citta()) == c; };
  if (Nominato<tag_RecAna>(PB_PDC, usa)) return "Anagrafiche";
  if (Nominato<tag_FIL>(PB_FIL, usa)) return "Filiali";
  if (Nominato<tag_BAN>(PB_BAN, usa)) return "Banche";
  return "";
}
