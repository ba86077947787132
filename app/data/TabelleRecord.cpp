// The tables-file members of CCommonRecord: every parameter record and small
// table is read by its four-character code and created blank when missing.
#include <cstring>
#include <vector>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "SmtpSecret.h"
#include "ZEFBtFile.h"

namespace tabelle_record {
namespace {

// Larger than any record the tables file can hold.
constexpr uint32_t kTabMaxLength = 65535;

// A tables-file record's key: its four-letter code.
orv::RecordKey TabKey(const char* code) {
  // Exactly four bytes are taken with no length check, so a shorter code must carry its padding
  // inside it, as "D  1" does with its two blanks.
  orv::RecordKey k;
  k.Add(code, 4);
  return k;
}

// One position block serves the whole tables file, so the current record is shared state. An
// update rewrites whatever record the last positioning call left current; no other call on this
// file may come between a get and its update.
void* Pos() { return gPB[PB_TAB].PosBlock; }
int Ok(int status) { return status == 0 ? 1 : 0; }

// Runs one Btrieve operation silently and gives back the bare status, so reporting a failure is up
// to the caller. The length goes in through a local copy and what Btrieve returns in it is
// dropped: a caller is not told that the stored record was shorter than its buffer. Callers pass
// key 0 to look a record up by its code, and -1 on an insert or update to leave the current
// position as it was.
int Raw(uint16_t op, void* data, uint32_t size, const char* code, int key) {
  orv::RecordKey k = TabKey(code);
  uint32_t len = size;
  return gBtFile.BtrCall(op, Pos(), data, &len, k.b, static_cast<int8_t>(key), nullptr, BtSilenzio::Tace);
}

// Records that may have grown: a stored record longer than the caller's is
// read whole, its first bytes given to the caller and the record stored
// again at the expected length, so no data is lost.
int ReadA(unsigned char* rec, uint32_t size, const char* code, const char* where) {
  int status = Raw(B_GET_EQUAL, rec, size, code, 0);
  if (status == B_DATA_BUFFER_TOO_SHORT) {
    std::vector<unsigned char> whole(kTabMaxLength);
    // The same get with room for the longest record. It also makes the record current, which the
    // update below depends on.
    status = Raw(B_GET_EQUAL, whole.data(), kTabMaxLength, code, 0);
    if (status != 0) {
      gBtFile.BtError(B_GET_EQUAL, status, where);
      return 0;
    }
    std::memcpy(rec, whole.data(), size);
    status = Raw(B_UPDATE, rec, size, code, -1);
    if (status != 0) gBtFile.ErroreDelFile(B_UPDATE, status, &gPB[PB_TAB], where);
    return Ok(status);
  }
  if (status == B_KEY_VALUE_NOT_FOUND) {
    std::memset(rec, 0, size);
    // The key is the record's first four bytes: without the code there, the next get would not
    // find the new record and would try to create it again.
    std::memcpy(rec, code, 4);
    // With -1 the insert does not make the new record current. That is enough here, because
    // RewriteA does a get of its own before it updates.
    status = Raw(B_INSERT, rec, size, code, -1);
    if (status != 0) gBtFile.ErroreDelFile(B_INSERT, status, &gPB[PB_TAB], where);
    return Ok(status);
  }
  if (status != 0) gBtFile.BtError(B_GET_EQUAL, status, where);
  return Ok(status);
}

// Replaces the stored record whole with the caller's. The get serves only to make the record
// current, and its large scratch buffer lets it succeed whatever the stored length. Unlike the
// rewrites of schemes B and C it creates nothing: a missing record is reported as an error and
// answers 0, so the matching read must have run at least once on this file.
int RewriteA(unsigned char* rec, uint32_t size, const char* code, const char* where) {
  std::vector<unsigned char> scratch(kTabMaxLength, 0);
  int status = Raw(B_GET_EQUAL, scratch.data(), kTabMaxLength, code, 0);
  if (status != 0) {
    gBtFile.BtError(B_GET_EQUAL, status, where);
    return 0;
  }
  // The code is forced in so that a caller's zeroed or altered record cannot change the key of the
  // stored one.
  std::memcpy(rec, code, 4);
  status = Raw(B_UPDATE, rec, size, code, -1);
  if (status != 0) gBtFile.ErroreDelFile(B_UPDATE, status, &gPB[PB_TAB], where);
  return Ok(status);
}

// Reads a record that has a fixed length, creating it zeroed when missing. On failure the answer
// is 0 and the caller must not use the content of rec.
int ReadB(unsigned char* rec, uint32_t size, const char* code, const char* where) {
  int status = Raw(B_GET_EQUAL, rec, size, code, 0);
  if (status == B_KEY_VALUE_NOT_FOUND) {
    std::memset(rec, 0, size);
    std::memcpy(rec, code, 4);
    // Key 0, not -1: the insert must leave the new record current, because RewriteB updates right
    // after this read without another get.
    status = Raw(B_INSERT, rec, size, code, 0);
    if (status != 0) gBtFile.ErroreDelFile(B_INSERT, status, &gPB[PB_TAB], where);
    return Ok(status);
  }
  // A stored record longer than size ends here too, as an error; only scheme A reads such a record
  // again with a larger buffer.
  if (status != 0) gBtFile.BtError(B_GET_EQUAL, status, where);
  return Ok(status);
}

// The rewrite of schemes B and C: the member's own read into a zeroed
// scratch record (creating a missing record first, which leaves the file
// positioned on it), then the update with the caller's content.
template <typename R, typename Reader>
int RewriteB(R* rec, const char* code, const char* where, Reader read) {
  R scratch;
  // A failed read has already been reported by the reader, and nothing is written. The scratch
  // keeps the caller's record out of the read, which would otherwise overwrite the content about
  // to be saved.
  if (!read(&scratch)) return 0;
  std::memcpy(rec->bytes, code, 4);
  // Updates the record that the reader has just read or inserted. Any reader passed in must
  // therefore end positioned on the record of this same code.
  int status = Raw(B_UPDATE, rec->bytes, R::kSize, code, -1);
  if (status != 0) gBtFile.ErroreDelFile(B_UPDATE, status, &gPB[PB_TAB], where);
  return Ok(status);
}

// Reads through the tables-file helpers of gBtFile instead of Raw and adds no error report of its
// own. The two texts let the read and the insert be named differently in messages.
int ReadC(unsigned char* rec, uint32_t size, const char* code, const char* readWhere, const char* insertWhere) {
  orv::RecordKey k = TabKey(code);
  uint32_t len = size;
  int status = gBtFile.CheckExistTabRec(&gPB[PB_TAB], rec, &len, k.b, 0, readWhere, BtSilenzio::Segnala);
  if (status == B_KEY_VALUE_NOT_FOUND) {
    std::memset(rec, 0, size);
    std::memcpy(rec, code, 4);
    // The check received len by address and may have changed it, so the insert gets the full size
    // again.
    len = size;
    status = gBtFile.InsertTabRec(&gPB[PB_TAB], rec, &len, insertWhere, BtSilenzio::Segnala);
  }
  return Ok(status);
}

// The same sequence as RewriteB, with the update made by UpdateTabRec: the reader creates a
// missing record and its content is thrown away, then the caller's record replaces the stored one
// whole.
template <typename R, typename Reader>
int RewriteC(R* rec, const char* code, const char* where, Reader read) {
  R scratch;
  if (!read(&scratch)) return 0;
  std::memcpy(rec->bytes, code, 4);
  uint32_t len = R::kSize;
  return Ok(gBtFile.UpdateTabRec(&gPB[PB_TAB], rec->bytes, &len, where, BtSilenzio::Segnala));
}

// The provinces in force, names in cp1252.
const char* const kProvince[][2] = {
    {"AG", "Agrigento"},
    {"AL", "Alessandria"},
    {"AN", "Ancona"},
    {"AO", "Aosta"},
    {"AP", "Ascoli Piceno"},
    {"AQ", "L'Aquila"},
    {"AR", "Arezzo"},
    {"AT", "Asti"},
    {"AV", "Avellino"},
    {"BA", "Bari"},
    {"BG", "Bergamo"},
    {"BI", "Biella"},
    {"BL", "Belluno"},
    {"BN", "Benevento"},
    {"BO", "Bologna"},
    {"BR", "Brindisi"},
    {"BS", "Brescia"},
    {"BT", "Barletta-Andria-Trani"},
    {"BZ", "Bolzano"},
    {"CA", "Cagliari"},
    {"CB", "Campobasso"},
    {"CE", "Caserta"},
    {"CH", "Chieti"},
    {"CL", "Caltanissetta"},
    {"CN", "Cuneo"},
    {"CO", "Como"},
    {"CR", "Cremona"},
    {"CS", "Cosenza"},
    {"CT", "Catania"},
    {"CZ", "Catanzaro"},
    {"EN", "Enna"},
    {"FC", "Forl\xEC-Cesena"},
    {"FE", "Ferrara"},
    {"FG", "Foggia"},
    {"FI", "Firenze"},
    {"FM", "Fermo"},
    {"FR", "Frosinone"},
    {"GE", "Genova"},
    {"GO", "Gorizia"},
    {"GR", "Grosseto"},
    {"IM", "Imperia"},
    {"IS", "Isernia"},
    {"KR", "Crotone"},
    {"LC", "Lecco"},
    {"LE", "Lecce"},
    {"LI", "Livorno"},
    {"LO", "Lodi"},
    {"LT", "Latina"},
    {"LU", "Lucca"},
    {"MB", "Monza e della Brianza"},
    {"MC", "Macerata"},
    {"ME", "Messina"},
    {"MI", "Milano"},
    {"MN", "Mantova"},
    {"MO", "Modena"},
    {"MS", "Massa-Carrara"},
    {"MT", "Matera"},
    {"NA", "Napoli"},
    {"NO", "Novara"},
    {"NU", "Nuoro"},
    {"OR", "Oristano"},
    {"PA", "Palermo"},
    {"PC", "Piacenza"},
    {"PD", "Padova"},
    {"PE", "Pescara"},
    {"PG", "Perugia"},
    {"PI", "Pisa"},
    {"PN", "Pordenone"},
    {"PO", "Prato"},
    {"PR", "Parma"},
    {"PT", "Pistoia"},
    {"PU", "Pesaro e Urbino"},
    {"PV", "Pavia"},
    {"PZ", "Potenza"},
    {"RA", "Ravenna"},
    {"RC", "Reggio Calabria"},
    {"RE", "Reggio Emilia"},
    {"RG", "Ragusa"},
    {"RI", "Rieti"},
    {"RM", "Roma"},
    {"RN", "Rimini"},
    {"RO", "Rovigo"},
    {"SA", "Salerno"},
    {"SI", "Siena"},
    {"SO", "Sondrio"},
    {"SP", "La Spezia"},
    {"SR", "Siracusa"},
    {"SS", "Sassari"},
    {"SU", "Sud Sardegna"},
    {"SV", "Savona"},
    {"TA", "Taranto"},
    {"TE", "Teramo"},
    {"TN", "Trento"},
    {"TO", "Torino"},
    {"TP", "Trapani"},
    {"TR", "Terni"},
    {"TS", "Trieste"},
    {"TV", "Treviso"},
    {"UD", "Udine"},
    {"VA", "Varese"},
    {"VB", "Verbano-Cusio-Ossola"},
    {"VC", "Vercelli"},
    {"VE", "Venezia"},
    {"VI", "Vicenza"},
    {"VR", "Verona"},
    {"VT", "Viterbo"},
    {"VV", "Vibo Valentia"},
};

}  // namespace
}  // namespace tabelle_record

// Sorts fixed-width entries in place by their first two bytes, with a plain exchange sort; the
// rest of each entry moves along with its code. Width must be at least 2. Blank codes gather at
// the front: from "MI", blank, "AG" the first pass swaps the blank into place 0, giving blank,
// "MI", "AG", and the second swaps the other two, giving blank, "AG", "MI". Entries with equal
// codes may change their relative order.
void SortTableEntries(unsigned char* first, int entries, int width) {
  std::vector<unsigned char> tmp(static_cast<size_t>(width));
  auto at = [&](int i) { return first + static_cast<size_t>(i) * static_cast<size_t>(width); };
  for (int i = 0; i < entries - 1; ++i) {
    for (int j = i; j < entries; ++j) {
      unsigned char* a = at(i);
      unsigned char* b = at(j);
      // A blank entry is always taken as the smaller one. Once place i holds a blank, only another
      // blank can replace it.
      bool swap = IsBlankField(reinterpret_cast<const char*>(b), 2) || std::memcmp(a, b, 2) > 0;
      if (swap) {
        std::memcpy(tmp.data(), a, tmp.size());
        std::memcpy(a, b, tmp.size());
        std::memcpy(b, tmp.data(), tmp.size());
      }
    }
  }
}

// ---- Scheme A: company record and mail settings ----
int CCommonRecord::GetParametriAzienda(tag_TabD1* rec) {
  return tabelle_record::ReadA(rec->bytes, tag_TabD1::kSize, "D  1", "GetParametriAzienda");
}
int CCommonRecord::SetParametriAzienda(tag_TabD1* rec) {
  return tabelle_record::RewriteA(rec->bytes, tag_TabD1::kSize, "D  1", "SetParametriAzienda");
}

namespace tabelle_record {
namespace {
// The password typed into a record goes to the private store, and the
// record keeps its field empty.
int MovePasswordOut(tag_TabSMTP* rec, const char* code) {
  // An empty field means that no new password was typed, not that the old one is to go: the store
  // is left alone, although storing an empty password would remove it.
  if (IsNullField(rec->PasswordPtr(), rec->kPasswordWidth)) return 1;
  // The field is cleared only after the store has accepted the password. When it refuses, the
  // record still holds the password and the callers stop before writing to the data file.
  if (!StoreSmtpPassword(code, rec->Password())) return 0;
  std::memset(rec->PasswordPtr(), 0, rec->kPasswordWidth);
  return 1;
}

// On success the password field of rec is always empty; whoever needs the password asks
// SmtpPassword for the same code.
int GetSmtp(tag_TabSMTP* rec, const char* code, const char* where) {
  if (!ReadA(rec->bytes, tag_TabSMTP::kSize, code, where)) return 0;
  // A password still stored in the data file moves out of it at once.
  if (!IsNullField(rec->PasswordPtr(), rec->kPasswordWidth)) {
    if (!MovePasswordOut(rec, code)) return 0;
    // The password is in the store before the data file loses it. If this rewrite fails, the file
    // still has its copy and the next read moves it again.
    return RewriteA(rec->bytes, tag_TabSMTP::kSize, code, where);
  }
  return 1;
}

// The store is written first, so a rewrite that fails afterwards leaves the new password already
// in force beside the old settings. The record must exist, as RewriteA does not create it.
int PutSmtp(tag_TabSMTP* rec, const char* code, const char* where) {
  if (!MovePasswordOut(rec, code)) return 0;
  return RewriteA(rec->bytes, tag_TabSMTP::kSize, code, where);
}
}  // namespace
}  // namespace tabelle_record

// ---- Conditional rewrite ----
const char* const kMsgTabellaCambiata =
    "I dati sono stati modificati da un'altra postazione dopo la loro lettura.\n"
    "Le variazioni non sono state memorizzate: uscire e rientrare per vedere i dati attuali.";
const char* const kMsgRecordCancellato =
    "I dati sono stati cancellati o spostati da un'altra postazione dopo la loro lettura.\n"
    "Le variazioni non sono state memorizzate: uscire e rientrare per vedere i dati attuali.";
// In the cp1252 text \xE8 is the letter e with a grave accent. The blank after it matters: a hex
// escape takes in every hex digit that follows.
const char* const kMsgCancellazioneRecordCancellato =
    "I dati sono stati cancellati o spostati da un'altra postazione dopo la loro lettura.\n"
    "La cancellazione non \xE8 stata eseguita: uscire e rientrare per vedere i dati attuali.";
const char* const kMsgCancellazioneRecordCambiato =
    "I dati sono stati modificati da un'altra postazione dopo la loro lettura.\n"
    "La cancellazione non \xE8 stata eseguita: uscire e rientrare per vedere i dati attuali.";

namespace tabelle_record {
namespace {
// Reads the stored record under its lock, puts onto it the fields the
// window changed and, when that changes it, rewrites it after prepare.
template <typename Prepare>
int RewriteFields(unsigned char* rec, const unsigned char* letto, const unsigned char* mostrato, uint32_t size,
                  const char* code, const char* where, const orv::CampiRecord& campi, Prepare prepare) {
  // Zeroed and as long as the longest record, so a stored record of any length can be read. If one
  // has 300 bytes and size is 400, bytes 300 to 399 count as zero in the merge.
  std::vector<unsigned char> stored(kTabMaxLength, 0);
  orv::RecordKey k = TabKey(code);
  uint32_t len = kTabMaxLength;
  const int status =
      gBtFile.GetEqualLockRec(&gPB[PB_TAB], stored.data(), &len, k.b, 0, where, BtSilenzio::TaceMancante);
  // A missing record goes on to the message below, since for the user it is a change made
  // elsewhere. Any other failure ends here with no further report from this function.
  if (status != 0 && status != B_KEY_VALUE_NOT_FOUND) return 0;
  // Taken before the merge, which works on stored itself; the comparison further down needs the
  // untouched bytes.
  const std::vector<unsigned char> before(stored.begin(), stored.begin() + size);
  // The order of the two tests matters: for a missing record stored holds nothing to merge with,
  // so UnisciCampi must not run. When it refuses the merge, the window's changes are not saved and
  // the user is told to read the data again.
  if (status == B_KEY_VALUE_NOT_FOUND || !orv::UnisciCampi(stored.data(), letto, mostrato, rec, campi)) {
    gBtFile.Segnala(
        Avviso::Archivio(B_GET_EQUAL, status, where ? where : "", kMsgTabellaCambiata, Avviso::Tipo::Attenzione));
    return 0;
  }
  std::vector<unsigned char> merged(stored.begin(), stored.begin() + size);
  // Prepare works on the merged copy and may still call the save off; the data file has not been
  // touched yet.
  if (!prepare(merged.data())) return 0;
  std::memcpy(merged.data(), code, 4);
  // The comparison comes after prepare, so only what would really be stored counts. A record of
  // another length is rewritten even when its fields are the same, which brings it to size.
  if (len != size || merged != before) {
    const int st = Raw(B_UPDATE, merged.data(), size, code, -1);
    // Btrieve's conflict status means that the record changed after it was read here, so it gets
    // the same message as a refused merge rather than a file error.
    if (st == B_CONFLICT) {
      gBtFile.Segnala(
          Avviso::Archivio(B_UPDATE, st, where ? where : "", kMsgTabellaCambiata, Avviso::Tipo::Attenzione));
      return 0;
    }
    if (st != 0) {
      gBtFile.ErroreDelFile(B_UPDATE, st, &gPB[PB_TAB], where);
      return 0;
    }
  }
  // Only a successful save gives the caller the merged record, including changes made by other
  // stations. On every failure rec keeps what the user typed.
  std::memcpy(rec, merged.data(), size);
  return 1;
}
}  // namespace
}  // namespace tabelle_record

int CCommonRecord::PutTabellaCampi(unsigned char* rec, const unsigned char* letto, const unsigned char* mostrato,
                                   uint32_t size, const char* code, const char* where, const orv::CampiRecord& campi) {
  return tabelle_record::RewriteFields(rec, letto, mostrato, size, code, where, campi,
                                       [](unsigned char*) { return true; });
}

int CCommonRecord::PutRecordSMTPCampi(tag_TabSMTP* rec, const tag_TabSMTP& letto, const tag_TabSMTP& mostrato,
                                      const char* code, const orv::CampiRecord& campi) {
  // The record code doubles as the place named in messages.
  return tabelle_record::RewriteFields(rec->bytes, letto.bytes, mostrato.bytes, tag_TabSMTP::kSize, code, code, campi,
                                       [code](unsigned char* p) {
                                         tag_TabSMTP r = orv::RecordFrom<tag_TabSMTP>(p);
                                         // The password leaves the merged record before it is
                                         // compared and written. When only a password was typed,
                                         // the record is then equal to the stored one again and
                                         // just the store changes. As in PutSmtp, the store is
                                         // written before the data file.
                                         if (!tabelle_record::MovePasswordOut(&r, code)) return false;
                                         std::memcpy(p, r.bytes, tag_TabSMTP::kSize);
                                         return true;
                                       });
}

int CCommonRecord::PutParametriAziendaCampi(tag_TabD1* rec, const tag_TabD1& letto, const tag_TabD1& mostrato,
                                            const orv::CampiRecord& campi) {
  return tabelle_record::RewriteFields(rec->bytes, letto.bytes, mostrato.bytes, tag_TabD1::kSize, "D  1",
                                       "SetParametriAzienda", campi, [](unsigned char*) { return true; });
}

int CCommonRecord::GetRecordSMTPFat(tag_TabSMTP* rec) {
  return tabelle_record::GetSmtp(rec, "SMFT", "GetRecordSMTPFat");
}
int CCommonRecord::PutRecordSMTPFat(tag_TabSMTP* rec) {
  return tabelle_record::PutSmtp(rec, "SMFT", "PutRecordSMTPFat");
}
int CCommonRecord::GetRecordSMTPBdv(tag_TabSMTP* rec) {
  return tabelle_record::GetSmtp(rec, "SMBV", "GetRecordSMTPBdv");
}
int CCommonRecord::PutRecordSMTPBdv(tag_TabSMTP* rec) {
  return tabelle_record::PutSmtp(rec, "SMBV", "PutRecordSMTPBdv");
}

// ---- Scheme B ----
#define ORV_TAB_B(Get, Set, T, Where, SetWhere)                                                             \
  int CCommonRecord::Get(T* rec) { return tabelle_record::ReadB(rec->bytes, T::kSize, T::kCodice, Where); } \
  int CCommonRecord::Set(T* rec) {                                                                          \
    return tabelle_record::RewriteB(rec, T::kCodice, SetWhere, [this](T* r) { return Get(r); });            \
  }
// Each use defines a pair of members. The setter's reader is the getter itself, so saving a record
// that does not exist yet first creates it blank and then fills it.
ORV_TAB_B(GetParametriContabilita, SetParametriContabilita, tag_TabC1, "Parametri Contabilità"_cp,
          "Parametri Contabilità"_cp)
ORV_TAB_B(GetParametriFatturazione, SetParametriFatturazione, tag_TabF1, "Parametri Fatturazione",
          "Parametri Fatturazione")
ORV_TAB_B(GetRecordZoneGeografiche, PutRecordZoneGeografiche, tag_TabZONE, "GetRecordZoneGeografiche",
          "PutRecordZoneGeografiche")
ORV_TAB_B(GetRecordSettoriDiProduzione, PutRecordSettoriDiProduzione, tag_TabKSDP, "GetRecordSettoriDiProduzione",
          "PutRecordSettoriDiProduzione")
ORV_TAB_B(GetRecordCausaliDiTrasporto, PutRecordCausaliDiTrasporto, tag_TabCATR, "GetRecordCausaliDiTrasporto",
          "PutRecordCausaliDiTrasporto")
ORV_TAB_B(GetRecordCondizioniDiTrasporto, PutRecordCondizioniDiTrasporto, tag_TabRINT, "Condizioni", "Condizioni")
ORV_TAB_B(GetRecordSpedizioni, PutRecordSpedizioni, tag_TabTSPD, "Spedizioni", "Spedizioni")
ORV_TAB_B(GetRecordCodiceSIA, PutRecordCodiceSIA, tag_TabSIA, "Codice SIA", "Codice SIA")
#undef ORV_TAB_B

int CCommonRecord::GetParametriMagazzino(tag_TabM1* rec) {
  return tabelle_record::ReadB(rec->bytes, tag_TabM1::kSize, tag_TabM1::kCodice, "Parametri Magazzino");
}

int CCommonRecord::GetRecordProvince(tag_TabPROV* rec) {
  const char* where = "GetRecordProvince";
  int status = tabelle_record::Raw(B_GET_EQUAL, rec->bytes, tag_TabPROV::kSize, "PROV", 0);
  if (status == B_KEY_VALUE_NOT_FOUND) {
    // A missing province table is not left blank as the other tables are, but filled from
    // kProvince.
    rec->Clear();
    std::memcpy(rec->bytes, "PROV", 4);
    int i = 0;
    // The loop does not check i, so the record must have at least as many entries as kProvince has
    // rows. Mind this when adding a province.
    for (const auto& p : tabelle_record::kProvince) {
      rec->SetSigla(i, p[0]);
      rec->SetNome(i, p[1]);
      ++i;
    }
    // The entries start after the four-byte code. The rows of kProvince are already in order of
    // their codes, so the sort only brings entries left blank in front of "AG".
    SortTableEntries(rec->bytes + 4, tag_TabPROV::kEntries, tag_TabPROV::kEntryWidth);
    // Key 0 makes the new record current, as RewriteB needs when PutRecordProvince uses this
    // member as its reader.
    status = tabelle_record::Raw(B_INSERT, rec->bytes, tag_TabPROV::kSize, "PROV", 0);
    if (status != 0) gBtFile.ErroreDelFile(B_INSERT, status, &gPB[PB_TAB], where);
    return tabelle_record::Ok(status);
  }
  if (status != 0) {
    gBtFile.BtError(B_GET_EQUAL, status, where);
    return 0;
  }
  // Sorts only the caller's copy; the stored record keeps its order until the next save.
  SortTableEntries(rec->bytes + 4, tag_TabPROV::kEntries, tag_TabPROV::kEntryWidth);
  return 1;
}
int CCommonRecord::PutRecordProvince(tag_TabPROV* rec) {
  // The caller's own record is reordered before it is saved, so an entry index taken before this
  // call may point to another province after it.
  SortTableEntries(rec->bytes + 4, tag_TabPROV::kEntries, tag_TabPROV::kEntryWidth);
  return tabelle_record::RewriteB(rec, "PROV", "PutRecordProvince",
                                  [this](tag_TabPROV* r) { return GetRecordProvince(r); });
}

// ---- Scheme C ----
int CCommonRecord::GetRecordNazioni(tag_TabNAZI* rec) {
  if (!tabelle_record::ReadC(rec->bytes, tag_TabNAZI::kSize, "NAZI", "NAzioni", "Nazioni")) return 0;
  // Blank entries come first here too, also in a table just created.
  SortTableEntries(rec->bytes + 4, tag_TabNAZI::kEntries, tag_TabNAZI::kEntryWidth);
  return 1;
}
int CCommonRecord::PutRecordNazioni(tag_TabNAZI* rec) {
  SortTableEntries(rec->bytes + 4, tag_TabNAZI::kEntries, tag_TabNAZI::kEntryWidth);
  return tabelle_record::RewriteC(rec, "NAZI", "Nazioni", [this](tag_TabNAZI* r) { return GetRecordNazioni(r); });
}
int CCommonRecord::GetRecordScadenzeRiBa(tag_TabSRIB* rec) {
  return tabelle_record::ReadC(rec->bytes, tag_TabSRIB::kSize, "SRIB", "Sca.Rib", "Sca.Rib.");
}
int CCommonRecord::PutRecordScadenzeRiBa(tag_TabSRIB* rec) {
  return tabelle_record::RewriteC(rec, "SRIB", "Sca.Rib.", [this](tag_TabSRIB* r) { return GetRecordScadenzeRiBa(r); });
}

#define ORV_TAB_C(Get, Put, T, Where)                                                                              \
  int CCommonRecord::Get(T* rec) { return tabelle_record::ReadC(rec->bytes, T::kSize, T::kCodice, Where, Where); } \
  int CCommonRecord::Put(T* rec) {                                                                                 \
    return tabelle_record::RewriteC(rec, T::kCodice, Where, [this](T* r) { return Get(r); });                      \
  }
// One text serves the read, the insert and the update. These tables are neither sorted on reading
// nor on saving.
ORV_TAB_C(GetRecordEsenzioni, PutRecordEsenzioni, tag_TabESE1, "Esenzioni")
ORV_TAB_C(GetRecordTipologieClienti, PutRecordTipologieClienti, tag_TabTCL1, "Tipologie Clienti")
ORV_TAB_C(GetRecordDatiContribuente, PutRecordDatiContribuente, tag_TabDCIA, "Dati contrib./intermer.allegati")
ORV_TAB_C(GetRecordValute, PutRecordValute, tag_TabVAES, "Valute")
#undef ORV_TAB_C
