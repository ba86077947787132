// Reading accounting movements whole, one movement number at a time.
#include "LetturaMovimenti.h"

#include <cstring>

#include "Btrieve.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

namespace {

// Key 0 of Mov_Con: number (int32), row (int16).
orv::RecordKey Chiave(int32_t numero, int16_t riga) {
  orv::RecordKey k;
  k.I32(numero).I16(riga);
  return k;
}

}  // namespace

int LeggiMovimento(int32_t numero, std::vector<tag_MCO>& righe, const char* where) {
  righe.clear();
  // The key starts at row 0 and the read asks for a strictly greater one, so stored rows are
  // expected to be numbered from 1. Each read leaves the key on the row it found; that is what
  // moves the loop forward.
  orv::RecordKey k = Chiave(numero, 0);
  for (;;) {
    tag_MCO m;
    const int status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 0, where);
    if (status == B_END_OF_FILE) return 1;
    if (status != 0) return 0;
    if (m.Numero() != numero) return 1;
    righe.push_back(m);
  }
}

int LeggiTestataMovimento(int32_t numero, tag_MovCon* testata, const char* where) {
  orv::RecordKey k = Chiave(numero, 0);
  tag_MCO m;
  const int status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 0, where);
  // A result of 0 stands both for a failed read and for a movement without rows; the caller can't
  // tell them apart here, and testata is left untouched.
  if (status != 0 || m.Numero() != numero) return 0;
  *testata = m.MovCon();
  return 1;
}

int LeggiRigaDa(int32_t numero, int16_t riga, tag_MCO* m, const char* where) {
  orv::RecordKey k = Chiave(numero, riga);
  return gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], m, k.b, 0, where);
}

CScorriMovimenti::CScorriMovimenti(int32_t primo, int32_t ultimo, const char* where)
    : prossimo_(primo), ultimo_(ultimo), where_(where) {}

bool CScorriMovimenti::Avanti(std::vector<tag_MCO>& righe) {
  righe.clear();
  if (fine_) return false;
  // Position on the first row at or after the next number, then take that
  // movement whole.
  orv::RecordKey k = Chiave(prossimo_, -32768);
  // The key above uses the lowest int16 as its row, so with "greater or equal" no row of the first
  // movement is missed, whatever its row number.
  tag_MCO m;
  const int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k.b, 0, where_);
  if (status != 0 || m.Numero() > ultimo_) {
    fine_ = true;
    errore_ = status != 0 && status != B_END_OF_FILE;
    return false;
  }
  // The number comes from the row found, not from prossimo_, so gaps in the numbering are stepped
  // over: with 10 and 14 stored, asking for 11 yields 14.
  const int32_t numero = m.Numero();
  righe.push_back(m);
  for (;;) {
    const int s = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 0, where_);
    if (s == B_END_OF_FILE || (s == 0 && m.Numero() != numero)) break;
    // A failure halfway drops the rows already collected, so the caller is never handed part of a
    // movement as if it were whole.
    if (s != 0) {
      fine_ = true;
      errore_ = true;
      righe.clear();
      return false;
    }
    righe.push_back(m);
  }
  // The largest int32 ends the walk here because adding 1 to it would overflow.
  if (numero == ultimo_ || numero == 2147483647)
    fine_ = true;
  else
    prossimo_ = numero + 1;
  return true;
}

CScorriMovimentiPerData::CScorriMovimentiPerData(double da, double fino) : fino_(fino) { chiave_.F64(da); }

// The next row of the range into riga_: false at its end or on an error.
bool CScorriMovimentiPerData::Leggi() {
  if (fine_) return false;
  // Only the first read accepts a key equal to the start date; the later ones must pass the row
  // just read or they would return it again.
  const int status =
      iniziato_ ? gBtFile.GetGreaterRec(&gPB[PB_MCO], &riga_, chiave_.b, 2, "MCO - GioCo (2)", BtSilenzio::Tace)
                : gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &riga_, chiave_.b, 2, "MCO - GioCo (1)", BtSilenzio::Tace);
  iniziato_ = true;
  if (status != 0 || riga_.DataRegistrazione() > fino_) {
    if (status != 0 && status != B_END_OF_FILE) stato_ = status;
    fine_ = true;
    return false;
  }
  return true;
}

bool CScorriMovimentiPerData::Avanti(std::vector<tag_MCO>& righe) {
  righe.clear();
  if (!pendente_ && !Leggi()) return false;
  pendente_ = false;
  const int32_t numero = riga_.Numero();
  righe.push_back(riga_);
  // The end of a movement shows only when a row of the next one has been read. That row stays in
  // riga_ with pendente_ set: for rows 5, 5, 8 the first call returns the two 5s and the second
  // starts from the 8 without reading it again.
  while (Leggi()) {
    if (riga_.Numero() != numero) {
      pendente_ = true;
      break;
    }
    righe.push_back(riga_);
  }
  // A read error loses the movement it cut short.
  if (stato_ != 0) {
    righe.clear();
    return false;
  }
  // Reaching the end of the range while collecting still returns the last movement; the following
  // call finds fine_ set and returns false.
  return true;
}
