// The document counters, read and written as records of the tables file.
#include "NumeriDocumenti.h"

#include <cstring>
#include <string>

#include "Btrieve.h"
#include "DataFiles.h"
#include "RecordsTabelle.h"
#include "ZEFBtFile.h"

namespace {

// Keeps the last number and last date of sales invoices and delivery notes as small records of the
// tables file, each found by a four-character code. The public methods choose the code and pass it
// to the shared helpers, which go through Leggi, so a counter's first use creates its record. This
// function gives an empty string for a null, empty or blank series, and the callers then use their
// fixed code; otherwise serie must have two readable characters.
std::string Codice(const char* prefix, const char* serie) {
  if (!serie || (serie[0] == ' ' && serie[1] == ' ') || serie[0] == '\0') return std::string();
  return std::string(prefix) + std::string(serie, 2);
}

// Reads the record of the code into rec, creating it zeroed when missing.
template <typename Rec>
int Leggi(Rec* rec, const std::string& code, const char* where) {
  char key[KEY_BUFFER_SIZE] = {};
  // Copies exactly four bytes, so a code must have at least four characters.
  std::memcpy(key, code.data(), 4);
  uint32_t len = Rec::kSize;
  int status = gBtFile.GetEqualTabRec(&gPB[PB_TAB], rec->bytes, &len, key, 0, where, 1);
  if (status == B_KEY_VALUE_NOT_FOUND) {
    rec->Clear();
    rec->SetCodiceTabella(code);
    // The failed read may have changed len, so the record size is set again before the insert.
    len = Rec::kSize;
    status = gBtFile.InsertTabRec(&gPB[PB_TAB], rec->bytes, &len, where);
  } else if (status != 0) {
    gBtFile.BtError(B_GET_EQUAL, status, where);
  }
  return status == 0;
}

// Must follow a successful Leggi on the same code: a Btrieve update rewrites the current record of
// the position block.
template <typename Rec>
int Riscrivi(Rec* rec, const char* where) {
  uint32_t len = Rec::kSize;
  return gBtFile.UpdateTabRec(&gPB[PB_TAB], rec->bytes, &len, where) == 0;
}

// Only proposes the number and stores nothing: with 41 on file it gives 42 at each call until
// SetNum writes 42. On failure numero is left as it was.
int NextNum(int32_t* numero, const std::string& code, const char* where) {
  tag_TabNum rec;
  if (!Leggi(&rec, code, where)) return 0;
  *numero = rec.Numero() + 1;
  return 1;
}

int SetNum(int32_t numero, const std::string& code, const char* where) {
  tag_TabNum rec;
  if (!Leggi(&rec, code, where)) return 0;
  rec.SetNumero(numero);
  return Riscrivi(&rec, where);
}

// Failure is -1.0 because 0 is a regular answer, the date of a record just created.
double GetData(const std::string& code, const char* where) {
  tag_TabDat rec;
  if (!Leggi(&rec, code, where)) return -1.0;
  return rec.Data();
}

int SetData(double data, const std::string& code, const char* where) {
  tag_TabDat rec;
  if (!Leggi(&rec, code, where)) return 0;
  rec.SetData(data);
  return Riscrivi(&rec, where);
}

// Series "AB" gives the code "FNAB"; the blank series uses "NFDV".
std::string NumFDV(const char* serie) {
  std::string c = Codice("FN", serie);
  return c.empty() ? "NFDV" : c;
}
std::string DatFDV(const char* serie) {
  std::string c = Codice("FD", serie);
  return c.empty() ? "DFDV" : c;
}

}  // namespace

int CCommonFDV::GetNextNumFDV(int32_t* numero, const char* serie) { return NextNum(numero, NumFDV(serie), "Num FDV(a)"); }
int CCommonFDV::SetNumFDV(int32_t numero, const char* serie) { return SetNum(numero, NumFDV(serie), "Num FDV(b)"); }
double CCommonFDV::GetDataFDV(const char* serie) { return GetData(DatFDV(serie), "Dat FDV(a)"); }
int CCommonFDV::SetDataFDV(double data, const char* serie) { return SetData(data, DatFDV(serie), "Dat FDV(b)"); }

int CCommonBDV::GetNextNumBDV(int32_t* numero) { return NextNum(numero, "NBDV", "Num BDV(a)"); }
int CCommonBDV::SetNumBDV(int32_t numero) { return SetNum(numero, "NBDV", "Num BDV(b)"); }
double CCommonBDV::GetDataBDV() { return GetData("DBDV", "Dat BDV(a)"); }
int CCommonBDV::SetDataBDV(double data) { return SetData(data, "DBDV", "Dat BDV(b)"); }
