// The document counters, read and written as records of the tables file.
#include "NumeriDocumenti.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "RecordsTabelle.h"
#include "RigheDocumento.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace numeri_documenti {
namespace {

// A series is blank when both characters are blanks, tabs or zero bytes.
std::string Codice(const char* prefix, const char* serie) {
  // An empty answer stands for no series, both for a null pointer and for a blank one; the callers
  // then fall back to the code without series.
  if (!serie) return std::string();
  const auto vuoto = [](char c) { return c == ' ' || c == '\t' || c == '\0'; };
  // The first character is tested for zero before the second is looked at, so an empty string is
  // never read past its terminator. A blank followed by a letter is not a blank series.
  if (vuoto(serie[0]) && (serie[0] == '\0' || vuoto(serie[1]))) return std::string();
  // Exactly two characters are taken by count, so serie needs no terminator: "FN" with series "AC"
  // gives "FNAC".
  return std::string(prefix) + std::string(serie, 2);
}

// Reads the record of the code into rec, creating it zeroed when missing
// (inside a transaction, locked until it ends: see LeggiContatore).
template <typename Rec>
int Leggi(Rec* rec, const std::string& code, const char* where) {
  // LeggiContatore answers 0 on success; here that is turned into 1 for done and 0 for failed, the
  // convention of the functions below.
  return LeggiContatore(rec, code.c_str(), where, where) == 0;
}

template <typename Rec>
int Riscrivi(Rec* rec, const char* where) {
  // The length is passed by address, so it needs a variable of its own.
  uint32_t len = Rec::kSize;
  return gBtFile.UpdateTabRec(&gPB[PB_TAB], rec->bytes, &len, where) == 0;
}

int NextNum(int32_t* numero, const std::string& code, const char* where) {
  tag_TabNum rec;
  // This only proposes a number: the stored counter does not advance, and a second call gives the
  // same number until SetNum is called. A counter just created holds 0 and so proposes 1. On
  // failure *numero is left as it was.
  if (!Leggi(&rec, code, where)) return 0;
  *numero = rec.Numero() + 1;
  return 1;
}

int SetNum(int32_t numero, const std::string& code, const char* where) {
  tag_TabNum rec;
  // The record is read first so that it exists when it is updated and its other bytes are kept.
  if (!Leggi(&rec, code, where)) return 0;
  rec.SetNumero(numero);
  return Riscrivi(&rec, where);
}

double GetData(const std::string& code, const char* where) {
  tag_TabDat rec;
  // -1.0 marks a failed read, as 0 is what a newly created record holds.
  if (!Leggi(&rec, code, where)) return -1.0;
  return rec.Data();
}

int SetData(double data, const std::string& code, const char* where) {
  tag_TabDat rec;
  if (!Leggi(&rec, code, where)) return 0;
  rec.SetData(data);
  return Riscrivi(&rec, where);
}

// Each series has its own counter record, "FNAC" for series "AC", while a blank series uses
// "NFDV". DatFDV pairs the dates in the same way.
std::string NumFDV(const char* serie) {
  std::string c = Codice("FN", serie);
  return c.empty() ? "NFDV" : c;
}
std::string DatFDV(const char* serie) {
  std::string c = Codice("FD", serie);
  return c.empty() ? "DFDV" : c;
}

}  // namespace
}  // namespace numeri_documenti

int CCommonFDV::GetNextNumFDV(int32_t* numero, const char* serie) {
  return numeri_documenti::NextNum(numero, numeri_documenti::NumFDV(serie), "Num FDV(a)");
}
int CCommonFDV::SetNumFDV(int32_t numero, const char* serie) {
  // The series letters are packed into the same integer from 100000 upward, so a larger number
  // would run into them and read back as another series.
  if (numero < 0 || numero > kMaxNumSerie) {
    Errore(FormatStr("Numero %ld non valido per le fatture: deve essere compreso fra 0 e 99999.",
                     static_cast<long>(numero)));
    return 0;
  }
  // Going below a number already given is allowed, with a warning.
  int32_t usato = 0;
  // The scan comes before the write: when it fails, the counter stays unchanged.
  if (!GetMaxNumUsatoFDV(&usato, serie)) return 0;
  if (numero < usato)
    Attenzione(FormatStr("Attenzione: la fattura numero %ld di questa serie è già stata emessa.\nCon il contatore "_cp
                         "a %ld le prossime fatture potranno ripeterne i numeri.",
                         static_cast<long>(usato), static_cast<long>(numero)));
  return numeri_documenti::SetNum(numero, numeri_documenti::NumFDV(serie), "Num FDV(b)");
}

// Key 0 runs by date and number, so neither a series nor its highest number can be reached
// directly; the whole file is read and the maximum kept. With no invoice of the series the answer
// is 1 and *numero is 0.
int CCommonFDV::GetMaxNumUsatoFDV(int32_t* numero, const char* serie) {
  *numero = 0;
  char cercata[2] = {' ', ' '};
  // Codice with an empty prefix serves as the test for a blank series. A null or blank series
  // leaves two blanks, the form compared with the decoded series below.
  if (!numeri_documenti::Codice("", serie).empty()) std::memcpy(cercata, serie, 2);
  orv::RecordKey key;
  tag_FDV f;
  int st = gBtFile.GetGreaterEqualRec(&gPB[PB_FDV], &f, key.b, 0, "FDV (numeri)", BtSilenzio::Tace);
  for (; st == 0; st = gBtFile.GetGreaterRec(&gPB[PB_FDV], &f, key.b, 0, "FDV (numeri)", BtSilenzio::Tace)) {
    int32_t n = 0;
    char s[2];
    DecodificaNumSerie(f.Numero(), &n, s);
    if (s[0] == cercata[0] && s[1] == cercata[1] && n > *numero) *numero = n;
  }
  if (st == B_END_OF_FILE) return 1;
  Di(Avviso::Archivio(B_GET_GREATER, st, "FDV (numeri)", ""));
  return 0;
}
// Within a series, numbers and dates must rise together. If number 12 is dated 5 March, number 13
// dated 4 March is refused, while 13 dated 5 March passes, since equal dates do not conflict. The
// answer is 0 both for a conflict and for a failed read.
int CCommonFDV::CheckNumeroDataFDV(const tag_FDV* t, const tag_FDV* salvata, int32_t* massimo) {
  int32_t numero = 0;
  char serie[2];
  DecodificaNumSerie(t->Numero(), &numero, serie);
  if (massimo) *massimo = 0;
  orv::RecordKey key;
  tag_FDV f;
  int st = gBtFile.GetGreaterEqualRec(&gPB[PB_FDV], &f, key.b, 0, "FDV (numeri)", BtSilenzio::Tace);
  for (; st == 0; st = gBtFile.GetGreaterRec(&gPB[PB_FDV], &f, key.b, 0, "FDV (numeri)", BtSilenzio::Tace)) {
    // The invoice as already stored is left out, otherwise saving it again would clash with its
    // own number. A null salvata, as for a new invoice, leaves nothing out.
    if (salvata && f.Data() == salvata->Data() && f.Numero() == salvata->Numero()) continue;
    int32_t n = 0;
    char s[2];
    DecodificaNumSerie(f.Numero(), &n, s);
    if (s[0] != serie[0] || s[1] != serie[1]) continue;
    // The maximum is complete only when the scan reaches the end; after a refusal it covers just
    // the invoices met so far.
    if (massimo && n > *massimo) *massimo = n;
    const char* testo = nullptr;
    if (n == numero)
      testo = "Il numero è già della fattura %s del %s.";
    else if (n < numero && f.Data() > t->Data())
      testo = "La data precede quella della fattura %s del %s, che ha un numero minore.";
    else if (n > numero && f.Data() < t->Data())
      testo = "La data segue quella della fattura %s del %s, che ha un numero maggiore.";
    if (testo) {
      Errore(FormatStr(win::Utf8ToCp1252(testo).c_str(), GetNumSerie(f.Numero()).c_str(),
                       gUtil.Format10D(f.Data()).c_str()));
      return 0;
    }
  }
  if (st == B_END_OF_FILE) return 1;
  Di(Avviso::Archivio(B_GET_GREATER, st, "FDV (numeri)", ""));
  return 0;
}

double CCommonFDV::GetDataFDV(const char* serie) {
  return numeri_documenti::GetData(numeri_documenti::DatFDV(serie), "Dat FDV(a)");
}
int CCommonFDV::SetDataFDV(double data, const char* serie) {
  return numeri_documenti::SetData(data, numeri_documenti::DatFDV(serie), "Dat FDV(b)");
}

// These notes have a single counter under a fixed code, with no series in the key.
int CCommonBDV::GetNextNumBDV(int32_t* numero) { return numeri_documenti::NextNum(numero, "NBDV", "Num BDV(a)"); }
int CCommonBDV::SetNumBDV(int32_t numero) { return numeri_documenti::SetNum(numero, "NBDV", "Num BDV(b)"); }
int CCommonBDV::GetMaxNumUsatoBDV(int32_t* usato) {
  *usato = 0;
  orv::RecordKey k;
  // The start lies below any ordinary date and number, so the scan takes in the file from its
  // first note.
  k.F64(-1e300).I32(INT32_MIN);
  tag_BDV h;
  int st = gBtFile.GetGreaterEqualRec(&gPB[PB_BDV], &h, k.b, 0, "Num BDV(b)", BtSilenzio::Tace);
  // Numbers for which DecodificaNumSerie answers non-zero do not count towards the maximum.
  for (; st == 0; st = gBtFile.GetGreaterRec(&gPB[PB_BDV], &h, k.b, 0, "Num BDV(b)", BtSilenzio::Tace))
    if (!DecodificaNumSerie(h.Numero())) *usato = std::max(*usato, h.Numero());
  if (st == B_END_OF_FILE) return 1;
  Di(Avviso::Archivio(B_GET_GREATER, st, "Num BDV(b)", ""));
  return 0;
}
double CCommonBDV::GetDataBDV() { return numeri_documenti::GetData("DBDV", "Dat BDV(a)"); }
int CCommonBDV::SetDataBDV(double data) { return numeri_documenti::SetData(data, "DBDV", "Dat BDV(b)"); }
