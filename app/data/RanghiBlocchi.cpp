// The rank of each shared file (see RanghiBlocchi.h).
#include "RanghiBlocchi.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "RecordKey.h"

// The same file can have a rank for one way of taking a record and none for another; an empty
// BtRango stands for no rank. The second value must cover exactly the leading bytes that tell one
// record from another.
BtRango RangoBlocco(const tag_BTRVFilePrm* prm, BtPresa presa) {
  if (prm < gPB || prm >= gPB + PB_SIZE) return {};
  const bool letta = presa == BtPresa::LetturaBloccata;
  const bool nuovo = presa == BtPresa::NuovoNumero;
  const bool scritta = presa == BtPresa::Scrittura;
  switch (int(prm - gPB)) {
    case PB_TAB:  // the record's code
      return letta || nuovo ? BtRango{RANGO_CONTATORI, 4} : BtRango{};
    case PB_OCL:  // date and number
    case PB_OFO:
      // 12 bytes: the date as an 8-byte double, then the 4-byte number.
      return letta || nuovo || scritta ? BtRango{RANGO_ORDINI, 12} : BtRango{};
    case PB_MAG:  // the article's number
      return letta || scritta ? BtRango{RANGO_ARTICOLI, 4} : BtRango{};
    case PB_MMA:  // the movement's number
      return nuovo ? BtRango{RANGO_MOV_MAGAZZINO, 4} : BtRango{};
    case PB_PDC:  // the account's number
      return presa == BtPresa::Turno || letta || scritta ? BtRango{RANGO_CONTI, 4} : BtRango{};
    case PB_MCO:  // the movement's number
      return nuovo ? BtRango{RANGO_MOV_CONTABILI, 4} : BtRango{};
    case PB_SCL:  // the due date's key
      return presa == BtPresa::Turno || letta || scritta ? BtRango{RANGO_SCADENZE, 26} : BtRango{};
    case PB_PIV:
      return presa == BtPresa::Turno || scritta ? BtRango{RANGO_PROGRESSIVI_IVA, 12} : BtRango{};
    default:
      return {};
  }
}

// Needs size to be at least 4, as the code is copied to the front of rec. It tries a locked read,
// then an insert, then the read again, so that workstations creating the same counter end up on
// one record.
int LeggiContatoreTabelle(unsigned char* rec, uint32_t size, const char* codice, const char* where, const char* nuovo) {
  std::memset(rec, 0, size);
  std::memcpy(rec, codice, 4);
  orv::RecordKey k;
  k.Add(codice, 4);
  uint32_t len = size;
  // A missing record is an expected case here and stays silent; the second read below reports it,
  // since by then the record should exist.
  int st = gBtFile.GetEqualLockRec(FileOf(PB_TAB), rec, &len, k.b, 0, where, BtSilenzio::TaceMancante);
  if (st == B_KEY_VALUE_NOT_FOUND) {
    // The buffer is built again, so that the new record holds the code and zeros whatever the
    // failed read left in it.
    std::memset(rec, 0, size);
    std::memcpy(rec, codice, 4);
    len = size;
    st = gBtFile.InsertNewNumberRec(FileOf(PB_TAB), rec, nuovo, &len);
    // Created at the same moment by another workstation's first save: that
    // one is used.
    if (st == B_DUPLICATE_KEY_VALUE) {
      len = size;
      st = gBtFile.GetEqualLockRec(FileOf(PB_TAB), rec, &len, k.b, 0, where, BtSilenzio::Segnala);
    }
  }
  return st;
}

int BloccaNome(int32_t numero, const char* where, int64_t identita) {
  tag_RecAna nome;
  orv::RecordKey k;
  k.I32(numero);
  const int st = gBtFile.GetEqualLockRec(FileOf(PB_PDC), &nome, nullptr, k.b, 0, where, BtSilenzio::TaceMancante);
  // An identity of 0 skips the comparison. Otherwise, if name 1005 was deleted and the number
  // given to another, the read succeeds but the identities differ, and the save is refused.
  if (st == B_KEY_VALUE_NOT_FOUND || (st == 0 && identita != 0 && nome.identita != identita)) {
    orv::RecordCancellato(where);
    return 0;
  }
  // Other failures end as 0 without a message here: the read silences only a missing record.
  return st == 0;
}
