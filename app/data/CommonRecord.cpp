// The file families of CCommonRecord: each builds its key from the caller's
// record (or explicit values), calls the record-file library with its
// where text and answers 1 or 0.
#include "CommonRecord.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "Btrieve.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "RecordKey.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "RanghiBlocchi.h"
#include "PlainText.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFOrvFile.h"
#include "ZEFUtil.h"

using win::Format;

// Gives the program one typed layer over the record-file library. The file families build a key,
// call the engine through small helpers such as GetEq, Chk, Ins and Upd, and mostly answer 1 or 0.
// A save with an old record goes to orv::UnisciSalvato, which rereads the stored record under lock
// through the family's own Get, merges the window's changes into it and writes the result. A
// delete goes to orv::CancellaLetto, which demands that the stored record is still the one read.
// The thread-local tLetturaBloccata tells the Gets that they serve such a reread.
CCommonRecord gCommonRecord;

namespace {

using Key = orv::RecordKey;

// The number is used as an index without a check, so callers that may hold a number outside the
// table test it first, as UnisciSalvato does.
tag_BTRVFilePrm* F(int n) { return &gPB[n]; }
int Ok(int status) { return status == 0 ? 1 : 0; }

// While set, the Gets below read under lock until the transaction ends:
// the stored record a merge starts from. They then create no record that
// is missing, and the status of the last one stays for the merge.
thread_local bool tLetturaBloccata = false;
// The Gets answer just 1 or 0, so the engine's reason travels here: LeggiSalvato passes it on, and
// a missing record can be told from an I/O error.
thread_local int tStatoLettura = 0;
// Sets the locked mode for the life of the object. It is a flag and not a count: when an inner
// object ends, the mode is off even if an outer one still lives, as happens when CancellaLetto
// calls LeggiSalvato. No locked read may therefore follow the inner one inside the outer scope.
struct LetturaBloccata {
  LetturaBloccata() {
    tLetturaBloccata = true;
    tStatoLettura = 0;
  }
  ~LetturaBloccata() { tLetturaBloccata = false; }
};

// The Gets, Inserts and Updates below pass the typed record on: the
// record-file library gives it the identity of the record read or stored.
template <typename R>
int GetEq(int pb, R* rec, Key& k, int key, const char* where, BtSilenzio silent = BtSilenzio::Segnala,
          BloccoRecord blocco = BloccoRecord::Nessuno) {
  int status;
  // Either the caller's request or the merge mode leads to the locking read, so the family Gets
  // that have no lock parameter still lock when a save or a delete rereads through them.
  if (blocco == BloccoRecord::FinoAFineTransazione || tLetturaBloccata)
    status = gBtFile.GetEqualLockRec(F(pb), rec, nullptr, k.b, static_cast<int8_t>(key), where, silent);
  else
    status = gBtFile.GetEqualRec(F(pb), rec, k.b, static_cast<int8_t>(key), where, silent);
  // Recorded in merge mode alone; ordinary reads leave the value as it was.
  if (tLetturaBloccata) tStatoLettura = status;
  return status;
}
// A Get that inserts a blank record when none is stored does so only
// outside a merge: a save never makes again a record deleted meanwhile.
bool CreaMancante(int status) { return status == B_KEY_VALUE_NOT_FOUND && !tLetturaBloccata; }
// Replaced by each call of Chk, so LastCheckNotFound speaks of the latest check made, whatever
// file it was on. Ask it before making another check. It lets a caller tell a free key from a
// check that failed.
int gUltimoStatoCheck = 0;
template <typename R>
int Chk(int pb, R* rec, Key& k, int key, const char* where) {
  gUltimoStatoCheck = gBtFile.CheckExistRec(F(pb), rec, k.b, static_cast<int8_t>(key), where, BtSilenzio::Segnala);
  return Ok(gUltimoStatoCheck);
}
template <typename R>
int Ins(int pb, R* rec, const char* where) {
  const int status = gBtFile.InsertRec(F(pb), rec, where, BtSilenzio::Segnala);
  return Ok(status);
}
template <typename R>
int Upd(int pb, R* rec, const char* where) {
  // No key is passed: the engine rewrites the record the file is positioned on, so a read of that
  // record must come first. Unlike a Put with an old record, this compares and merges nothing, and
  // the bytes given replace those stored.
  const int status = gBtFile.UpdateRec(F(pb), rec, where, BtSilenzio::Segnala);
  return Ok(status);
}
// Deletes the record the file is positioned on, so a successful read of the right record must come
// just before, with no other read of the same file between them.
int DelCurrent(int pb, const char* where) { return Ok(gBtFile.DeleteRec(F(pb), where, BtSilenzio::Segnala)); }

// The stored record of old into salvato through the family's Get, under
// lock: the engine's status (any failure but a missing record said).
template <typename R, typename GetOld>
int LeggiSalvato(const R* old, unsigned char* salvato, GetOld& getOld) {
  // The Get reads over its argument, so it is given a copy; old must keep the bytes the window
  // started from, since the merge compares against them.
  R letto = *old;
  LetturaBloccata blocco;
  // A Get can answer 0 although the last engine status was 0. Passing that 0 on would look like
  // success with nothing copied, so an I/O error takes its place.
  if (!getOld(&letto)) return tStatoLettura != 0 ? tStatoLettura : B_IO_ERROR;
  // Only the kSize bytes of the record go to the merge; the identity kept in the typed record is
  // not part of them.
  std::memcpy(salvato, letto.bytes, R::kSize);
  return 0;
}

// Put: insert without an old record; with one, merge (orv::UnisciSalvato).
template <typename R, typename GetOld>
int PutWith(int pb, R* rec, R* old, const char* where, GetOld getOld) {
  if (!old) return Ins(pb, rec, where);
  // Worked on as a copy, so old is left alone and rec takes the new identity only when the save
  // has succeeded. A caller can then save rec again, using it as the next baseline.
  int64_t identita = old->identita;
  const int ok = orv::UnisciSalvato(pb, rec->bytes, old->bytes, R::kSize, &identita, where, orv::CampiDelRecord<R>(),
                                    [&](unsigned char* salvato) { return LeggiSalvato(old, salvato, getOld); });
  if (ok) rec->identita = identita;
  return ok;
}

// A document head: its number was checked free or just taken from its
// counter, so a duplicate key is another workstation saving the same
// number at the same moment, said in plain words.
template <typename R, typename GetOld>
int PutDocumento(int pb, R* rec, R* old, const char* where, GetOld getOld) {
  // An existing document goes through the ordinary merge; the handling of a number taken meanwhile
  // concerns new documents alone.
  if (old) return PutWith(pb, rec, old, where, getOld);
  const int status = gBtFile.InsertNewNumberRec(F(pb), rec, where);
  // The duplicate gets its own message here because the plain engine error would not tell the user
  // that the number was taken by another save. The answer is still 0, and choosing another number
  // is left to the caller.
  if (status == B_DUPLICATE_KEY_VALUE) gBtFile.MessageSalvataggioConcorrente();
  return Ok(status);
}

// Delete: the record the copy rec is (its bytes and identity), only while
// it is stored so (orv::CancellaLetto).
template <typename R, typename Get>
int DelWith(int pb, R* rec, const char* where, Get get) {
  // Hands over two steps: the locked reread of the record and the delete of the current one.
  // CancellaLetto runs the second only after the first has found the same record with the same
  // bytes.
  return orv::CancellaLetto(
      pb, rec->bytes, R::kSize, rec->identita, where,
      [&](unsigned char* salvato) { return LeggiSalvato(rec, salvato, get); }, [&] { return DelCurrent(pb, where); });
}

// Delete by key: whatever is stored under rec's key 0 (orv::PerChiave).
template <typename R, typename Get>
int DelPerChiave(int pb, R* rec, const char* where, Get get) {
  // The Get overwrites rec with the stored record and leaves the file on it, which DelCurrent
  // relies on. Nothing is compared with an earlier copy, so changes made by others since then do
  // not stop this delete.
  if (!get(rec)) return 0;
  return DelCurrent(pb, where);
}

// A page of a name (its invoicing data, notes, branches, history) is
// written only while the name stands: in the caller's transaction (or one
// of its own), under the name's lock, taken before the page as the name's
// save and delete take them. A name gone is said in the record layer's
// words and nothing is written; so is another name entered under the
// number since the window read the one of identita (0: not known). Number
// 0 names no one (the defaults).
template <typename Scrivi>
int PaginaDelNome(int32_t numero, const char* where, Scrivi scrivi, int64_t identita = 0) {
  if (numero == 0) return scrivi();
  // A transaction of its own is begun only when none is open. Inside a caller's transaction the
  // page is written but not confirmed here, so name and pages stand or fall together when the
  // caller ends it.
  CTransazione propria;
  const bool mia = !gBtFile.TransazioneAperta();
  if (mia && !propria.Inizia()) return 0;
  // The order matters: the name is locked and verified before scrivi runs, and a failure of either
  // returns before the confirmation.
  if (!BloccaNome(numero, where, identita) || !scrivi()) return 0;
  // With a caller's transaction open the answer is 1 at once; otherwise it depends on the
  // confirmation.
  return !mia || propria.Conferma() ? 1 : 0;
}

// A page missing when read is made blank only while its name stands: a
// page of a name gone is missing, as the name (the read fails, quiet).
bool NomePresente(int32_t numero) {
  if (numero == 0) return true;
  tag_RecAna nome;
  Key k;
  k.I32(numero);
  // Read quietly and without asking for a lock, since this answers a question during a read.
  // PaginaDelNome takes the real lock when a page is saved.
  return gBtFile.GetEqualRec(F(PB_PDC), &nome, k.b, 0, nullptr, BtSilenzio::Tace) == 0;
}

template <typename R>
int32_t I32At(const R* r, size_t off) {
  return r->GetI32(off);
}

}  // namespace

bool CCommonRecord::LastCheckNotFound() const { return gUltimoStatoCheck == B_KEY_VALUE_NOT_FOUND; }

// ---- Towns ----
int CCommonRecord::GetRecordComune(tag_CMN* rec) {
  Key k;
  // Key 0 is the first 38 bytes of the record exactly as they stand, so the caller must fill them
  // as they are stored, padding included.
  k.Add(rec->bytes, 38);
  return Ok(GetEq(PB_CMN, rec, k, 0, "Comune"));
}
int CCommonRecord::PutRecordComune(tag_CMN* rec, tag_CMN* old) {
  return PutWith(PB_CMN, rec, old, "Comune", [this](tag_CMN* o) { return GetRecordComune(o); });
}
int CCommonRecord::DelRecordComune(tag_CMN* rec) {
  return DelWith(PB_CMN, rec, "Comune", [this](tag_CMN* r) { return GetRecordComune(r); });
}

// ---- Banks ----
int CCommonRecord::CheckRecordBanca(tag_BAN* rec, int mode) {
  // Mode 1 looks for the bank by ABI and CAB together on key 1; any other mode looks by number on
  // key 0. GetRecordBanca is stricter and answers 0, without reading, for a mode other than 0 and
  // 1.
  Key k;
  if (mode == 1) {
    k.Add(rec->ABIPtr(), rec->kABIWidth).Add(rec->CABPtr(), rec->kCABWidth);
    return Chk(PB_BAN, rec, k, 1, "Banche(1)");
  }
  k.Value(rec->Numero());
  return Chk(PB_BAN, rec, k, 0, "Banche(0)");
}
int CCommonRecord::GetRecordBanca(tag_BAN* rec, int mode, int32_t numero) {
  Key k;
  if (mode == 0) {
    // A number of 0 means the one already in rec, so a caller can either fill the record or pass
    // the value.
    k.Value(numero != 0 ? numero : rec->Numero());
    return Ok(GetEq(PB_BAN, rec, k, 0, "Banche (1)"));
  }
  if (mode == 1) {
    k.Add(rec->ABIPtr(), rec->kABIWidth).Add(rec->CABPtr(), rec->kCABWidth);
    return Ok(GetEq(PB_BAN, rec, k, 1, "Banche (2)"));
  }
  return 0;
}
int CCommonRecord::PutRecordBanca(tag_BAN* rec, tag_BAN* old) {
  // The reread for the merge goes by number on key 0, even if the window first found the bank by
  // its ABI and CAB.
  return PutWith(PB_BAN, rec, old, "Banca", [this](tag_BAN* o) { return GetRecordBanca(o, 0); });
}
int CCommonRecord::DelRecordBanca(tag_BAN* rec) {
  return DelWith(PB_BAN, rec, "Banca", [this](tag_BAN* r) { return GetRecordBanca(r, 0); });
}

// ---- Payment types ----
int CCommonRecord::UpdateRecordTipoPagamento(tag_PGM* rec) { return Upd(PB_PGM, rec, "Tipo Pagamento"); }
int CCommonRecord::CheckRecordTipoPagamento(tag_PGM* rec, const char* codice) {
  // A null codice means the code in rec, while an empty one is used as it is.
  Key k;
  k.Text(codice ? codice : rec->CodicePtr(), rec->kCodiceWidth);
  return Chk(PB_PGM, rec, k, 0, "Tipi pagamento(0)");
}
int CCommonRecord::GetRecordTipoPagamento(tag_PGM* rec, const char* codice) {
  const char* code = codice ? codice : rec->CodicePtr();
  // An empty code counts as no payment type and answers 1 without a read, leaving rec as it was. A
  // caller must not take the 1 as proof that rec was filled.
  if (code[0] == '\0') return 1;
  Key k;
  k.Text(code, tag_PGM::kCodiceWidth);
  // Built before the read because it serves as the where text, through which the library names the
  // code when it reports a failure.
  m_strMessage = Format("Tipo Pagamento: Codice (%s)", win::FieldText(code, tag_PGM::kCodiceWidth).c_str());
  return Ok(GetEq(PB_PGM, rec, k, 0, m_strMessage.c_str()));
}
int CCommonRecord::PutRecordTipoPagamento(tag_PGM* rec, tag_PGM* old) {
  return PutWith(PB_PGM, rec, old, "Tipo Pagamento", [this](tag_PGM* o) { return GetRecordTipoPagamento(o); });
}
int CCommonRecord::DelRecordTipoPagamento(tag_PGM* rec) {
  return DelWith(PB_PGM, rec, "Tipo Pagamento", [this](tag_PGM* r) { return GetRecordTipoPagamento(r); });
}

// ---- VAT causals ----
int CCommonRecord::CheckRecordCausaleIVA(tag_CIV* rec, const char* codice) {
  Key k;
  k.Text(codice ? codice : rec->CodicePtr(), rec->kCodiceWidth);
  return Chk(PB_CIV, rec, k, 0, "Causali IVA(0)");
}
int CCommonRecord::GetRecordCausaleIVA(tag_CIV* rec, const char* codice) {
  const char* code = codice ? codice : rec->CodicePtr();
  Key k;
  k.Text(code, rec->kCodiceWidth);
  // Read quietly so that the message can be composed here with the code looked for, taken from the
  // key rather than from rec, which the read may have overwritten.
  int status = GetEq(PB_CIV, rec, k, 0, nullptr, BtSilenzio::Tace);
  if (status != 0) {
    m_strMessage = Format("GetRecordCausaleIVA\nCodice:[%s]",
                          win::FieldText(reinterpret_cast<const char*>(k.b), rec->kCodiceWidth).c_str());
    gBtFile.BtError(B_GET_EQUAL, status, m_strMessage.c_str());
  }
  return Ok(status);
}
int CCommonRecord::PutRecordCausaleIVA(tag_CIV* rec, tag_CIV* old) {
  return PutWith(PB_CIV, rec, old, "PutRecordCausaleIVA", [this](tag_CIV* o) { return GetRecordCausaleIVA(o); });
}
int CCommonRecord::DelRecordCausaleIVA(tag_CIV* rec) {
  return DelWith(PB_CIV, rec, "DelRecordCausaleIVA", [this](tag_CIV* r) { return GetRecordCausaleIVA(r); });
}

// ---- CONAI table and categories ----
int CCommonRecord::GetRecordTabCONAI(tag_TabCONAI* rec, int numero) {
  Key k;
  // The key is 16 bits wide, so the test looks at the low 16 bits alone: 65536 has none set and
  // counts as no number, as 0 does, while 65537 becomes 1.
  k.Value(static_cast<int16_t>((numero & 0xFFFF) != 0 ? numero : rec->Numero()));
  return Ok(GetEq(PB_TabCONAI, rec, k, 0, "GetRecordTabCONAI"));
}
int CCommonRecord::CheckRecordCategoria(tag_CTG* rec, int numero) {
  Key k;
  k.Value(static_cast<int16_t>((numero & 0xFFFF) != 0 ? numero : rec->Numero()));
  return Chk(PB_CTG, rec, k, 0, "GetRecordCategoria");
}
int CCommonRecord::GetRecordCategoria(tag_CTG* rec, int numero) {
  Key k;
  k.Value(static_cast<int16_t>((numero & 0xFFFF) != 0 ? numero : rec->Numero()));
  return Ok(GetEq(PB_CTG, rec, k, 0, "GetRecordCategoria"));
}
int CCommonRecord::PutRecordCategoria(tag_CTG* rec, tag_CTG* old) {
  return PutWith(PB_CTG, rec, old, "PutRecordCategoria", [this](tag_CTG* o) { return GetRecordCategoria(o); });
}
int CCommonRecord::DelRecordCategoria(tag_CTG* rec) {
  return DelWith(PB_CTG, rec, "DelRecordCategoria", [this](tag_CTG* r) { return GetRecordCategoria(r); });
}

// ---- Warehouse and accounting causals, machines ----
namespace {
// A causal that is missing names the menu entry where it is set.
std::string CausaleMancante(int pb, const std::string& codice) {
  // Anything but the warehouse file is treated as the accounting one, so a third kind of causal
  // would need its own words here.
  const bool magazzino = pb == PB_CMA;
  const char* genere = magazzino ? "di magazzino" : "contabile";
  // The byte \xE0 is an accented a in cp1252. The blank after it ends the escape; a following
  // letter from a to f or a digit would be read as part of it.
  const char* voce = magazzino ? "Magazzino > Tabelle > Causali" : "Contabilit\xE0 > Tabelle > Causali Contabili";
  // An empty code means the causal was never chosen, so the user is sent to the parameters. A code
  // that is set but not stored also names the menu entry where it is created.
  if (codice.empty())
    return Format("Causale %s non impostata.\nLe causali dei documenti si scelgono in Vendite > Servizi e "
                  "Tabelle > Parametri.",
                  genere);
  return Format("La causale %s \"%s\" non esiste.\nSi crea in %s; le causali dei documenti si scelgono in "
                "Vendite > Servizi e Tabelle > Parametri.",
                genere, codice.c_str(), voce);
}

template <typename R>
int GetCausale(int pb, R* rec, const char* name, std::string& message) {
  // Shared by warehouse and accounting causals. A missing record gets the helpful text of
  // CausaleMancante as a notice, other failures the technical one with function name and code. The
  // text is left in the caller's message string in both cases, and success does not touch it.
  Key k;
  k.Text(rec->CodicePtr(), rec->kCodiceWidth);
  int status = GetEq(pb, rec, k, 0, nullptr, BtSilenzio::Tace);
  if (status == B_KEY_VALUE_NOT_FOUND) {
    // The code comes from the key, not from rec, and is trimmed, so a blank code arrives empty and
    // selects the text for a causal not set.
    message = CausaleMancante(pb, win::TrimmedFieldText(reinterpret_cast<const char*>(k.b), rec->kCodiceWidth));
    gBtFile.Segnala(Avviso::Archivio(B_GET_EQUAL, status, name ? name : "", message));
  } else if (status != 0) {
    message =
        Format("%s\nCodice:[%s]", name, win::FieldText(reinterpret_cast<const char*>(k.b), rec->kCodiceWidth).c_str());
    gBtFile.BtError(B_GET_EQUAL, status, message.c_str());
  }
  return Ok(status);
}
}  // namespace

int CCommonRecord::CheckRecordCausaleMagazzino(tag_CMA* rec) {
  Key k;
  k.Text(rec->CodicePtr(), rec->kCodiceWidth);
  return Chk(PB_CMA, rec, k, 0, "Causali Magazzino(0)");
}
int CCommonRecord::GetRecordCausaleMagazzino(tag_CMA* rec) {
  // The shared helper is a free function with no access to the object, so the member string is
  // handed to it to keep the message.
  return GetCausale(PB_CMA, rec, "GetRecordCausaleMagazzino", m_strMessage);
}
int CCommonRecord::PutRecordCausaleMagazzino(tag_CMA* rec, tag_CMA* old) {
  return PutWith(PB_CMA, rec, old, "PutRecordCausaleMagazzino",
                 [this](tag_CMA* o) { return GetRecordCausaleMagazzino(o); });
}
int CCommonRecord::DelRecordCausaleMagazzino(tag_CMA* rec) {
  return DelWith(PB_CMA, rec, "DelRecordCausaleMagazzino", [this](tag_CMA* r) { return GetRecordCausaleMagazzino(r); });
}
int CCommonRecord::CheckRecordCausaleContabile(tag_CCO* rec) {
  Key k;
  k.Text(rec->CodicePtr(), rec->kCodiceWidth);
  return Chk(PB_CCO, rec, k, 0, "Causali Contabili(0)");
}
int CCommonRecord::GetRecordCausaleContabile(tag_CCO* rec) {
  return GetCausale(PB_CCO, rec, "GetRecordCausaleContabile", m_strMessage);
}
int CCommonRecord::PutRecordCausaleContabile(tag_CCO* rec, tag_CCO* old) {
  return PutWith(PB_CCO, rec, old, "PutRecordCausaleContabile",
                 [this](tag_CCO* o) { return GetRecordCausaleContabile(o); });
}
int CCommonRecord::DelRecordCausaleContabile(tag_CCO* rec) {
  return DelWith(PB_CCO, rec, "DelRecordCausaleContabile", [this](tag_CCO* r) { return GetRecordCausaleContabile(r); });
}
int CCommonRecord::GetRecordMacchina(tag_MAC* rec) {
  Key k;
  k.Text(rec->CodicePtr(), rec->kCodiceWidth);
  return Ok(GetEq(PB_MAC, rec, k, 0, "GetRecordMacchina"));
}
int CCommonRecord::CheckRecordMacchina(tag_MAC* rec) {
  Key k;
  k.Text(rec->CodicePtr(), rec->kCodiceWidth);
  return Chk(PB_MAC, rec, k, 0, "Macchine(0)");
}
int CCommonRecord::PutRecordMacchina(tag_MAC* rec, tag_MAC* old) {
  return PutWith(PB_MAC, rec, old, "PutRecordMacchina", [this](tag_MAC* o) { return GetRecordMacchina(o); });
}
int CCommonRecord::DelRecordMacchina(tag_MAC* rec) {
  return DelWith(PB_MAC, rec, "DelRecordMacchina", [this](tag_MAC* r) { return GetRecordMacchina(r); });
}

// ---- Articles ----
namespace {
// Key 1 is the article code, key 2 the barcode, and other values give the number. The same value
// is passed on as the index to search, so callers should use 0, 1 or 2; otherwise key content and
// index would not match.
Key ArticoloKey(const RecArt_T* rec, int key) {
  Key k;
  if (key == 1)
    k.Add(rec->CodicePtr(), rec->kCodiceWidth);
  else if (key == 2)
    k.Add(rec->BarCodePtr(), rec->kBarCodeWidth);
  else
    k.Value(rec->Numero());
  return k;
}
}  // namespace

int CCommonRecord::CheckRecordArticolo(RecArt_T* rec, int key) {
  Key k = ArticoloKey(rec, key);
  return Chk(PB_MAG, rec, k, key, "Articolo");
}
int CCommonRecord::GetRecordArticolo(RecArt_T* rec, int key, BloccoRecord blocco) {
  Key k = ArticoloKey(rec, key);
  // The read may overwrite rec even when it fails, so the values asked for are saved first and the
  // message names those.
  RecArt_T asked = *rec;
  int status = GetEq(PB_MAG, rec, k, key, nullptr, BtSilenzio::Tace, blocco);
  if (status != 0) {
    m_strMessage = "Articolo Non trovato.\n";
    if (key == 1)
      m_strMessage += Format(" Codice: = %s", asked.Codice().c_str());
    else if (key == 2)
      m_strMessage += Format(" BarCode: = %s", asked.BarCode().c_str());
    else
      m_strMessage += Format(" Numero: %d", asked.Numero());
    gBtFile.BtError(B_GET_EQUAL, status, m_strMessage.c_str());
  }
  return Ok(status);
}
int CCommonRecord::PutRecordArticolo(RecArt_T* rec, RecArt_T* old) {
  // The stored article is found again by number, so a window may change its code or barcode and
  // still reach the same record.
  return PutWith(PB_MAG, rec, old, "Articolo", [this](RecArt_T* o) { return GetRecordArticolo(o, 0); });
}
int CCommonRecord::DelRecordArticolo(RecArt_T* rec) {
  return DelWith(PB_MAG, rec, "Articolo", [this](RecArt_T* r) { return GetRecordArticolo(r, 0); });
}
int CCommonRecord::UpdateRecordArticolo(RecArt_T* rec) { return Upd(PB_MAG, rec, "Articolo"); }

// ---- Article/customer links ----
int CCommonRecord::SearchRecordArticoloCliente(tag_ARC* rec, int32_t articolo, int32_t cliente) {
  // The search fills its own record and copies it to rec on success alone, so a failed search
  // leaves the caller's data intact. rec may be null when the caller just wants to know whether a
  // link exists.
  tag_ARC scratch;
  Key k;
  int status;
  if (articolo != 0 && cliente != 0) {
    k.Value(articolo).Value(cliente);
    status = gBtFile.GetEqualRec(F(PB_ARC), &scratch, k.b, 0, nullptr, BtSilenzio::Tace);
  } else if (articolo != 0) {
    // With an article alone the search starts from customer 0 and takes the next key. For article
    // 7 the key (7, 0) may find (7, 12), which is a link of it, or (8, 3), which is not and is
    // turned into end of file by the test below.
    k.Value(articolo).Value(int32_t{0});
    status = gBtFile.GetGreaterEqualRec(F(PB_ARC), &scratch, k.b, 0, nullptr, BtSilenzio::Tace);
    if ((status == 0 || status == B_END_OF_FILE) && scratch.Articolo() != articolo) status = B_END_OF_FILE;
  } else if (cliente != 0) {
    // Key 1 holds the customer first, so a search by customer alone works the same way with the
    // two values exchanged.
    k.Value(cliente).Value(int32_t{0});
    status = gBtFile.GetGreaterEqualRec(F(PB_ARC), &scratch, k.b, 1, nullptr, BtSilenzio::Tace);
    if ((status == 0 || status == B_END_OF_FILE) && scratch.Cliente() != cliente) status = B_END_OF_FILE;
  } else if (rec) {
    k.Value(rec->Articolo()).Value(rec->Cliente());
    status = gBtFile.GetEqualRec(F(PB_ARC), &scratch, k.b, 0, nullptr, BtSilenzio::Tace);
  } else {
    return 0;
  }
  // True when just one of the two numbers was given. Such a search ends with end of file when
  // nothing is found, an exact one with key not found; these are plain answers of no, and any
  // other failure is reported.
  bool scan = (articolo != 0) != (cliente != 0);
  if (status != 0 && status != (scan ? B_END_OF_FILE : B_KEY_VALUE_NOT_FOUND)) {
    m_strMessage = Format("Articolo/Cliente (%d / %d)", articolo, cliente);
    gBtFile.BtError(B_GET_EQUAL, status, m_strMessage.c_str());
  }
  if (status == 0 && rec) *rec = scratch;
  return Ok(status);
}
int CCommonRecord::GetRecordArticoloCliente(tag_ARC* rec, int key, int32_t articolo, int32_t cliente) {
  // Each number falls back on rec by itself, so a caller can pass one and take the other from the
  // record.
  int32_t a = articolo != 0 ? articolo : rec->Articolo();
  int32_t c = cliente != 0 ? cliente : rec->Cliente();
  Key k;
  // Key 1 is the same pair in the other order, customer before article. The index passed to the
  // read is reduced to 0 or 1 to agree with the key built here.
  if (key == 1)
    k.Value(c).Value(a);
  else
    k.Value(a).Value(c);
  return Ok(GetEq(PB_ARC, rec, k, key == 1 ? 1 : 0, "Articolo/Cliente"));
}
int CCommonRecord::UpdateRecordArticoloCliente(tag_ARC* rec) { return Upd(PB_ARC, rec, "Articolo/Cliente"); }
int CCommonRecord::PutRecordArticoloCliente(tag_ARC* rec, tag_ARC* old) {
  return PutWith(PB_ARC, rec, old, "Articolo/Cliente", [this](tag_ARC* o) { return GetRecordArticoloCliente(o, 0); });
}
int CCommonRecord::DelRecordArticoloCliente(tag_ARC* rec) {
  return DelWith(PB_ARC, rec, "Articolo/Cliente", [this](tag_ARC* r) { return GetRecordArticoloCliente(r, 0); });
}

// ---- Customer article codes ----
int CCommonRecord::SearchRecordCodificaArticoloCliente(tag_CAC* rec, int32_t articolo, int32_t cliente) {
  Key k;
  // Needs both numbers, or neither and a record to take them from. One number alone answers 0
  // without a read, since no scan is made here, unlike in SearchRecordArticoloCliente.
  if (articolo != 0 && cliente != 0)
    k.Value(articolo).Value(cliente);
  else if (articolo == 0 && cliente == 0 && rec)
    k.Value(rec->Articolo()).Value(rec->Cliente());
  else
    return 0;
  tag_CAC scratch;
  int status = gBtFile.GetEqualRec(F(PB_CAC), &scratch, k.b, 0, nullptr, BtSilenzio::Tace);
  // A missing code is an ordinary answer and stays quiet; other failures are said.
  if (status != 0 && status != B_KEY_VALUE_NOT_FOUND) {
    m_strMessage = Format("Codifica Articolo Cliente PB_CAC (%d / %d)", articolo, cliente);
    gBtFile.BtError(B_GET_EQUAL, status, m_strMessage.c_str());
  }
  if (status == 0 && rec) *rec = scratch;
  return Ok(status);
}
int CCommonRecord::GetRecordCodificaArticoloCliente(tag_CAC* rec, int32_t articolo, int32_t cliente) {
  Key k;
  k.Value(articolo != 0 ? articolo : rec->Articolo()).Value(cliente != 0 ? cliente : rec->Cliente());
  return Ok(GetEq(PB_CAC, rec, k, 0, "Codifica Articolo Cliente PB_CAC"));
}
int CCommonRecord::UpdateRecordCodificaArticoloCliente(tag_CAC* rec) {
  return Upd(PB_CAC, rec, "Codifica Articolo Cliente PB_CAC");
}
int CCommonRecord::PutRecordCodificaArticoloCliente(tag_CAC* rec, tag_CAC* old) {
  return PutWith(PB_CAC, rec, old, "Codifica Articolo Cliente PB_CAC",
                 [this](tag_CAC* o) { return GetRecordCodificaArticoloCliente(o); });
}
int CCommonRecord::DelRecordCodificaArticoloCliente(tag_CAC* rec) {
  return DelWith(PB_CAC, rec, "Codifica Articolo Cliente PB_CAC",
                 [this](tag_CAC* r) { return GetRecordCodificaArticoloCliente(r); });
}

// ---- Bills of materials ----
int CCommonRecord::GetRecordDistintaBase(tag_DIB* rec) {
  Key k;
  // The order of the parts is that of key 0: parent article, customer, component. The three
  // together name one line of the bill, so the same component can appear again for another
  // customer.
  k.Value(rec->Padre()).Value(rec->Cliente()).Value(rec->Componente());
  return Ok(GetEq(PB_DIB, rec, k, 0, "Distinta Base"));
}
int CCommonRecord::PutRecordDistintaBase(tag_DIB* rec, tag_DIB* old) {
  return PutWith(PB_DIB, rec, old, "Distinta Base", [this](tag_DIB* o) { return GetRecordDistintaBase(o); });
}
int CCommonRecord::DelRecordDistintaBase(tag_DIB* rec) {
  return DelWith(PB_DIB, rec, "Distinta Base", [this](tag_DIB* r) { return GetRecordDistintaBase(r); });
}

// ---- Names ----
namespace {
// Builds the key for the index asked: 1 is the code, 6 the ledger group with the number, 9 the
// type with the VAT number, anything else the number. numero replaces the record's own number
// where a number is part of the key and is ignored for 1 and 9.
Key AnagraficaKey(const tag_RecAna* rec, int key, int32_t numero) {
  Key k;
  int32_t n = numero != 0 ? numero : rec->Numero();
  switch (key) {
    case 1:
      k.Add(rec->CodicePtr(), rec->kCodiceWidth);
      break;
    case 6:
      k.Value(rec->Mastro()).Value(n);
      break;
    case 9:
      k.Value(rec->Tipo()).Add(rec->PartitaIVAPtr(), rec->kPartitaIVAWidth);
      break;
    default:
      k.Value(n);
      break;
  }
  return k;
}
void AdjustAnagrafica(tag_RecAna* rec) {
  // Passes the monthly debit and credit totals through gMath.AdjustDouble in place. The same is
  // done for the VAT totals below, so records read through GetRecordAnagrafica carry adjusted
  // amounts.
  for (int i = 0; i < tag_RecAna::kMesi; ++i) {
    rec->SetDare(i, gMath.AdjustDouble(rec->Dare(i)));
    rec->SetAvere(i, gMath.AdjustDouble(rec->Avere(i)));
  }
  // Pairs each getter with the setter of the same field, so the loop writes a value back where it
  // came from. A new total of this kind needs one more pair here.
  const std::pair<double (tag_RecAna::*)() const, void (tag_RecAna::*)(double)> iva[] = {
      {&tag_RecAna::Imponibile, &tag_RecAna::SetImponibile},
      {&tag_RecAna::ImportoIVA, &tag_RecAna::SetImportoIVA},
      {&tag_RecAna::Esente, &tag_RecAna::SetEsente},
      {&tag_RecAna::EsenteArt8, &tag_RecAna::SetEsenteArt8},
      {&tag_RecAna::ImponibilePrec, &tag_RecAna::SetImponibilePrec},
      {&tag_RecAna::ImportoIVAPrec, &tag_RecAna::SetImportoIVAPrec},
      {&tag_RecAna::EsentePrec, &tag_RecAna::SetEsentePrec},
      {&tag_RecAna::EsenteArt8Prec, &tag_RecAna::SetEsenteArt8Prec}};
  for (const auto& [get, set] : iva) (rec->*set)(gMath.AdjustDouble((rec->*get)()));
}
}  // namespace

int CCommonRecord::CheckRecordAnagrafica(tag_RecAna* rec, int key, int32_t numero) {
  Key k = AnagraficaKey(rec, key, numero);
  return Chk(PB_PDC, rec, k, key, "Anagrafica");
}
int CCommonRecord::GetRecordAnagrafica(tag_RecAna* rec, int key, int32_t numero, BloccoRecord blocco) {
  Key k = AnagraficaKey(rec, key, numero);
  // Kept for the message, as the read may change rec; the switch below repeats the cases of
  // AnagraficaKey to name what was looked for.
  tag_RecAna asked = *rec;
  int32_t n = numero != 0 ? numero : asked.Numero();
  int status = GetEq(PB_PDC, rec, k, key, nullptr, BtSilenzio::Tace, blocco);
  if (status != 0) {
    switch (key) {
      case 1:
        m_strMessage = Format("Anagrafica: Cod. %s", asked.Codice().c_str());
        break;
      case 6:
        m_strMessage = Format("Anagrafica: Mastro %d Num. %d", asked.Mastro(), n);
        break;
      case 9:
        m_strMessage = Format("Anagrafica: Tipo %d. P.IVA. %s", asked.Tipo(), asked.PartitaIVA().c_str());
        break;
      default:
        m_strMessage = Format("Anagrafica: Num. %d", n);
        break;
    }
    gBtFile.BtError(B_GET_EQUAL, status, m_strMessage.c_str());
  }
  // Runs after failed reads too. Windows and the reread for a merge both come through here, so the
  // bytes compared by UnisciSalvato have had the same adjustment and do not differ because of it.
  AdjustAnagrafica(rec);
  return Ok(status);
}
int CCommonRecord::UpdateRecordAnagrafica(tag_RecAna* rec) { return Upd(PB_PDC, rec, "Anagrafica"); }
int CCommonRecord::PutRecordAnagrafica(tag_RecAna* rec, tag_RecAna* old) {
  // Always rereads by number, so a changed code or VAT number does not keep the merge from finding
  // the stored name.
  return PutWith(PB_PDC, rec, old, "Anagrafica", [this](tag_RecAna* o) { return GetRecordAnagrafica(o, 0); });
}
int CCommonRecord::DelRecordAnagrafica(tag_RecAna* rec, const std::function<int()>& pagine) {
  // As every read gives it back: a copy a scan read is not adjusted yet.
  AdjustAnagrafica(rec);
  // A named function object, because LeggiSalvato takes it by reference. The delete below runs in
  // three steps inside one transaction: the stored name is reread and compared, then pagine
  // removes its pages, then the name goes. An empty pagine is skipped; one that answers 0 leaves
  // the name undeleted and the transaction unconfirmed.
  auto get = [this](tag_RecAna* r) { return GetRecordAnagrafica(r, 0); };
  // The pages touch only their own files: the name's stays on the name.
  return orv::CancellaLetto(
      PB_PDC, rec->bytes, tag_RecAna::kSize, rec->identita, "Anagrafica",
      [&](unsigned char* salvato) { return LeggiSalvato(rec, salvato, get); },
      [&] { return (!pagine || pagine()) ? DelCurrent(PB_PDC, "Anagrafica") : 0; });
}

// ---- Invoicing data of names ----
int CCommonRecord::CheckRecordAnaFat(tag_DFC* rec) {
  Key k;
  k.Value(rec->NumeroAnagrafica());
  return Chk(PB_DFC, rec, k, 0, "AnaFat");
}
int CCommonRecord::GetRecordAnaFat(tag_DFC* rec) {
  // Saved first because Clear below empties the record and the blank page still needs the number
  // of its name.
  int32_t numero = rec->NumeroAnagrafica();
  Key k;
  k.Value(numero);
  int status = GetEq(PB_DFC, rec, k, 0, nullptr, BtSilenzio::Tace);
  // A missing page is created blank on a plain read, so callers normally find one. Number 0 is
  // left out here: its absence goes to the branch below and is reported as an error.
  if (CreaMancante(status) && numero != 0) {
    if (!NomePresente(numero)) return 0;
    rec->Clear();
    rec->SetNumeroAnagrafica(numero);
    status = gBtFile.InsertRec(F(PB_DFC), rec, "AnaFat", BtSilenzio::Segnala);
  } else if (status != 0) {
    gBtFile.BtError(B_GET_EQUAL, status, "AnaFat");
  }
  return Ok(status);
}
int CCommonRecord::PutRecordAnaFat(tag_DFC* rec, tag_DFC* old) {
  return PaginaDelNome(rec->NumeroAnagrafica(), "AnaFat", [&] {
    // With an old record the merge needs a reread of the stored page; inside it GetRecordAnaFat
    // creates nothing, because the merge mode is on.
    if (old) return PutWith(PB_DFC, rec, old, "AnaFat", [this](tag_DFC* o) { return GetRecordAnaFat(o); });
    // Without an old record the page may still exist, since a plain read creates it blank. So it
    // is looked for first: if found it is rewritten, otherwise inserted. The separate record keeps
    // the check from touching the data about to be saved.
    tag_DFC scratch;
    scratch.SetNumeroAnagrafica(rec->NumeroAnagrafica());
    if (CheckRecordAnaFat(&scratch)) return Upd(PB_DFC, rec, "AnaFat");
    return Ins(PB_DFC, rec, "AnaFat");
  });
}
int CCommonRecord::UpdateRecordAnaFat(tag_DFC* rec) {
  return PaginaDelNome(rec->NumeroAnagrafica(), "AnaFat", [&] {
    // The file positioned on the page again, after the name's read.
    tag_DFC scratch;
    scratch.SetNumeroAnagrafica(rec->NumeroAnagrafica());
    // The check leaves the file on the page and the update then rewrites it. If the page is
    // missing the answer is 0 and nothing is inserted.
    return CheckRecordAnaFat(&scratch) && Upd(PB_DFC, rec, "AnaFat");
  });
}
int CCommonRecord::DelRecordAnaFat(tag_DFC* rec) {
  // Compares the stored page with rec before deleting. The overload with orv::PerChiave skips the
  // comparison, for callers that hold just the number.
  return DelWith(PB_DFC, rec, "AnaFat", [this](tag_DFC* r) { return GetRecordAnaFat(r); });
}
int CCommonRecord::DelRecordAnaFat(orv::PerChiave, tag_DFC* rec) {
  return DelPerChiave(PB_DFC, rec, "AnaFat", [this](tag_DFC* r) { return GetRecordAnaFat(r); });
}

// ---- Notes of names ----
int CCommonRecord::CheckRecordNoteAnagrafica(tag_NPC* rec) {
  Key k;
  k.Value(rec->NumeroAnagrafica());
  return Chk(PB_NPC, rec, k, 0, "Note Anagrafica");
}
int CCommonRecord::GetRecordNoteAnagrafica(tag_NPC* rec) {
  int32_t numero = rec->NumeroAnagrafica();
  Key k;
  k.Value(numero);
  int status = GetEq(PB_NPC, rec, k, 0, nullptr, BtSilenzio::Tace);
  // Here number 0 is not left out, unlike in GetRecordAnaFat: NomePresente accepts it, so missing
  // default notes are created blank as well.
  if (CreaMancante(status)) {
    if (!NomePresente(numero)) return 0;
    // Clear also wipes the number, so it is set again from the copy taken before the read.
    rec->Clear();
    rec->SetNumeroAnagrafica(numero);
    status = gBtFile.InsertRec(F(PB_NPC), rec, "Note Anagrafica (NewIns)", BtSilenzio::Segnala);
  } else if (status != 0) {
    gBtFile.BtError(B_GET_EQUAL, status, "Note Anagrafica");
  }
  return Ok(status);
}
int CCommonRecord::PutRecordNoteAnagrafica(tag_NPC* rec, tag_NPC* old) {
  // The name is locked before the notes are read or written. With old given the notes are merged,
  // without it they are inserted.
  return PaginaDelNome(rec->NumeroAnagrafica(), "Note Anagrafica", [&] {
    return PutWith(PB_NPC, rec, old, "Note Anagrafica", [this](tag_NPC* o) { return GetRecordNoteAnagrafica(o); });
  });
}
int CCommonRecord::DelRecordNoteAnagrafica(tag_NPC* rec) {
  return DelWith(PB_NPC, rec, "Note Anagrafica", [this](tag_NPC* r) { return GetRecordNoteAnagrafica(r); });
}
int CCommonRecord::DelRecordNoteAnagrafica(orv::PerChiave, tag_NPC* rec) {
  return DelPerChiave(PB_NPC, rec, "Note Anagrafica", [this](tag_NPC* r) { return GetRecordNoteAnagrafica(r); });
}

// ---- Branches and history ----
int CCommonRecord::CheckRecordFiliale(tag_FIL* rec) {
  Key k;
  // Key 0 is the first 8 bytes of the branch record; Check and Get must use the same length or
  // they would look for different records.
  k.Add(rec->bytes, 8);
  return Chk(PB_FIL, rec, k, 0, "Filiale");
}
int CCommonRecord::GetRecordFiliale(tag_FIL* rec) {
  Key k;
  k.Add(rec->bytes, 8);
  return Ok(GetEq(PB_FIL, rec, k, 0, "Filiale"));
}
int CCommonRecord::PutRecordFiliale(tag_FIL* rec, tag_FIL* old, int64_t identitaNome) {
  // identitaNome says which name the window had read. It lets the lock refuse a different name
  // entered since under the same number, which the number alone could not show; 0 leaves that
  // check out.
  return PaginaDelNome(
      rec->NumeroAnagrafica(), "Filiale",
      [&] { return PutWith(PB_FIL, rec, old, "Filiale", [this](tag_FIL* o) { return GetRecordFiliale(o); }); },
      identitaNome);
}
int CCommonRecord::DelRecordFiliale(tag_FIL* rec) {
  return DelWith(PB_FIL, rec, "Filiale", [this](tag_FIL* r) { return GetRecordFiliale(r); });
}
int CCommonRecord::CheckRecordStorico(tag_STO* rec) {
  Key k;
  // The history key is 4 bytes longer than that of the branches: 12 bytes from the start of the
  // record.
  k.Add(rec->bytes, 12);
  return Chk(PB_STO, rec, k, 0, "Storico");
}
int CCommonRecord::GetRecordStorico(tag_STO* rec) {
  Key k;
  k.Add(rec->bytes, 12);
  return Ok(GetEq(PB_STO, rec, k, 0, "Storico"));
}
int CCommonRecord::PutRecordStorico(tag_STO* rec, tag_STO* old, int64_t identitaNome) {
  return PaginaDelNome(
      rec->NumeroAnagrafica(), "Storico",
      [&] { return PutWith(PB_STO, rec, old, "Storico", [this](tag_STO* o) { return GetRecordStorico(o); }); },
      identitaNome);
}
int CCommonRecord::DelRecordStorico(tag_STO* rec) {
  return DelWith(PB_STO, rec, "Storico", [this](tag_STO* r) { return GetRecordStorico(r); });
}

// ---- LIFO layers ----
int CCommonRecord::CheckRecordLifo(tag_LIF* rec, int32_t articolo) {
  Key k;
  k.Value(articolo != 0 ? articolo : rec->Articolo());
  return Chk(PB_LIF, rec, k, 0, "Chk LIFO");
}
int CCommonRecord::GetRecordLifo(tag_LIF* rec, int32_t articolo) {
  // Settled before the read and the Clear, since both can change the number in rec, and used for
  // the key, the new record and the second read.
  int32_t numero = articolo != 0 ? articolo : rec->Articolo();
  Key k;
  k.Value(numero);
  int status = GetEq(PB_LIF, rec, k, 0, nullptr, BtSilenzio::Tace);
  // As with the pages of names, a missing record is created blank unless a merge is rereading it.
  // Here the existence of the article is not tested by the read; PutRecordLifo tests it before
  // inserting.
  if (CreaMancante(status)) {
    rec->Clear();
    rec->SetArticolo(numero);
    status = gBtFile.InsertRec(F(PB_LIF), rec, "New Lifo", BtSilenzio::Segnala);
    if (status == 0) {
      // The new record is read back by its key, so the caller gets it as stored and the final
      // status speaks of that read.
      Key again;
      again.Value(numero);
      status = GetEq(PB_LIF, rec, again, 0, "New Lifo");
    }
  }
  if (status != 0) gBtFile.BtError(B_GET_EQUAL, status, "Lifo");
  return Ok(status);
}
int CCommonRecord::PutRecordLifo(tag_LIF* rec, tag_LIF* old) {
  // The layers of an article deleted meanwhile are never made again.
  if (!old && !orv::ProprietarioPresente(PB_LIF, rec->bytes, tag_LIF::kSize, "New Lifo")) return 0;
  // A merge has the same test of the owning article inside UnisciSalvato, which is why the line
  // above makes it for inserts alone.
  return PutWith(PB_LIF, rec, old, "New Lifo", [this](tag_LIF* o) { return GetRecordLifo(o); });
}
int CCommonRecord::DelRecordLifo(tag_LIF* rec) {
  return DelWith(PB_LIF, rec, "Lifo", [this](tag_LIF* r) { return GetRecordLifo(r); });
}

// ---- Document headers: date + number ----
namespace {
template <typename R>
Key DocKey(const R* rec, double data, int32_t numero) {
  // Date and number fall back on the record separately: with data 0 and numero 15 the key is the
  // record's own date with number 15. A value of 0 therefore cannot be looked for through the
  // parameters unless the record holds it too.
  Key k;
  k.Value(data != 0 ? data : rec->Data()).Value(numero != 0 ? numero : rec->Numero());
  return k;
}
}  // namespace

void CCommonRecord::AdjustRecordOrdineCliente(tag_OCL* rec) {
  // Byte offsets of the amounts in the order header, each an 8-byte double. They depend on the
  // record layout, so a field moved or added there has to be followed here.
  for (size_t off : {70, 78, 98, 106, 114, 122, 130, 202, 210, 218, 226, 234, 328})
    rec->SetF64(off, gMath.AdjustDouble(rec->GetF64(off)));
}
int CCommonRecord::CheckRecordOrdineCliente(tag_OCL* rec, double data, int32_t numero) {
  Key k = DocKey(rec, data, numero);
  int ok = Chk(PB_OCL, rec, k, 0, "Ordine Cliente");
  // Done whether or not the order was found, since the check is given rec itself; the answer is
  // saved first and not affected.
  AdjustRecordOrdineCliente(rec);
  return ok;
}
int CCommonRecord::GetRecordOrdineCliente(tag_OCL* rec, double data, int32_t numero) {
  Key k = DocKey(rec, data, numero);
  int ok = Ok(GetEq(PB_OCL, rec, k, 0, "Ordine Cliente"));
  AdjustRecordOrdineCliente(rec);
  return ok;
}
int CCommonRecord::UpdateRecordOrdineCliente(tag_OCL* rec) {
  // Adjusted before writing, so the stored bytes have had the same treatment that a Get gives to
  // what it reads.
  AdjustRecordOrdineCliente(rec);
  return Upd(PB_OCL, rec, "Ordine Cliente");
}
int CCommonRecord::PutRecordOrdineCliente(tag_OCL* rec, tag_OCL* old) {
  AdjustRecordOrdineCliente(rec);
  return PutDocumento(PB_OCL, rec, old, "Ordine Cliente", [this](tag_OCL* o) { return GetRecordOrdineCliente(o); });
}
int CCommonRecord::InsertRecordOrdineClienteNuovo(tag_OCL* rec) {
  AdjustRecordOrdineCliente(rec);
  // Answers the engine's status itself, so here 0 means success, the opposite of the other
  // methods. The caller can recognise a duplicate number from it and try another; no message for
  // the duplicate is given here.
  const int status = gBtFile.InsertNewNumberRec(F(PB_OCL), rec, "Ordine Cliente");
  return status;
}
int CCommonRecord::DelRecordOrdineCliente(tag_OCL* rec) {
  // The reread record comes back adjusted, so the caller's copy must be too: the delete compares
  // the two byte by byte and would otherwise take the order for one changed elsewhere.
  AdjustRecordOrdineCliente(rec);
  return DelWith(PB_OCL, rec, "Ordine Cliente", [this](tag_OCL* r) { return GetRecordOrdineCliente(r); });
}

int CCommonRecord::CheckRecordOrdineFornitore(tag_OFO* rec) {
  // Zeros for both values make DocKey use the date and number in the record.
  Key k = DocKey(rec, 0, 0);
  return Chk(PB_OFO, rec, k, 0, "Ordine Fornitore");
}
int CCommonRecord::GetRecordOrdineFornitore(tag_OFO* rec) {
  Key k = DocKey(rec, 0, 0);
  return Ok(GetEq(PB_OFO, rec, k, 0, "Ordine Fornitore"));
}
int CCommonRecord::UpdateRecordOrdineFornitore(tag_OFO* rec) { return Upd(PB_OFO, rec, "Ordine Fornitore"); }
int CCommonRecord::PutRecordOrdineFornitore(tag_OFO* rec, tag_OFO* old) {
  return PutDocumento(PB_OFO, rec, old, "Ordine Fornitore", [this](tag_OFO* o) { return GetRecordOrdineFornitore(o); });
}
int CCommonRecord::DelRecordOrdineFornitore(tag_OFO* rec) {
  return DelWith(PB_OFO, rec, "Ordine Fornitore", [this](tag_OFO* r) { return GetRecordOrdineFornitore(r); });
}

int CCommonRecord::CheckRecordBollaDiVendita(tag_BDV* rec, double data, int32_t numero) {
  Key k = DocKey(rec, data, numero);
  return Chk(PB_BDV, rec, k, 0, "Bolla di Vendita");
}
int CCommonRecord::GetRecordBollaDiVendita(tag_BDV* rec, double data, int32_t numero, BloccoRecord blocco) {
  Key k = DocKey(rec, data, numero);
  // A lock asked for by the caller holds to the end of the transaction; without it the read locks
  // just when a merge or delete is rereading.
  return Ok(GetEq(PB_BDV, rec, k, 0, "Bolla di Vendita", BtSilenzio::Segnala, blocco));
}
int CCommonRecord::UpdateRecordBollaDiVendita(tag_BDV* rec) { return Upd(PB_BDV, rec, "Bolla di Vendita"); }
int CCommonRecord::PutRecordBollaDiVendita(tag_BDV* rec, tag_BDV* old) {
  return PutDocumento(PB_BDV, rec, old, "Bolla di Vendita", [this](tag_BDV* o) { return GetRecordBollaDiVendita(o); });
}
int CCommonRecord::DelRecordBollaDiVendita(tag_BDV* rec) {
  return DelWith(PB_BDV, rec, "Bolla di Vendita", [this](tag_BDV* r) { return GetRecordBollaDiVendita(r); });
}

int CCommonRecord::CheckRecordBollaDiAcquisto(tag_BDA* rec) {
  Key k = DocKey(rec, 0, 0);
  return Chk(PB_BDA, rec, k, 0, "Bolla di Acquisto");
}
int CCommonRecord::GetRecordBollaDiAcquisto(tag_BDA* rec) {
  Key k = DocKey(rec, 0, 0);
  return Ok(GetEq(PB_BDA, rec, k, 0, "Bolla di Acquisto"));
}
int CCommonRecord::UpdateRecordBollaDiAcquisto(tag_BDA* rec) { return Upd(PB_BDA, rec, "Bolla di Acquisto"); }
int CCommonRecord::PutRecordBollaDiAcquisto(tag_BDA* rec, tag_BDA* old) {
  return PutDocumento(PB_BDA, rec, old, "Bolla di Acquisto",
                      [this](tag_BDA* o) { return GetRecordBollaDiAcquisto(o); });
}
int CCommonRecord::DelRecordBollaDiAcquisto(tag_BDA* rec) {
  return DelWith(PB_BDA, rec, "Bolla di Acquisto", [this](tag_BDA* r) { return GetRecordBollaDiAcquisto(r); });
}

int CCommonRecord::CheckRecordFatturaDiVendita(tag_FDV* rec, double data, int32_t numero) {
  Key k = DocKey(rec, data, numero);
  return Chk(PB_FDV, rec, k, 0, "Fattura di Vendita");
}
int CCommonRecord::GetRecordFatturaDiVendita(tag_FDV* rec, double data, int32_t numero, BloccoRecord blocco) {
  // Date and number are settled by the same rule as in DocKey, but before the read, because the
  // message needs the values looked for and rec may no longer hold them.
  double d = data != 0 ? data : rec->Data();
  int32_t n = numero != 0 ? numero : rec->Numero();
  Key k = DocKey(rec, data, numero);
  int status = GetEq(PB_FDV, rec, k, 0, nullptr, BtSilenzio::Tace, blocco);
  if (status != 0) {
    m_strMessage =
        Format("Fattura di Vendita Numero %s del %10.10s", TestoNumeroSerie(n).c_str(), gUtil.Format10D(d).c_str());
    gBtFile.BtError(B_GET_EQUAL, status, m_strMessage.c_str());
  }
  return Ok(status);
}
int CCommonRecord::UpdateRecordFatturaDiVendita(tag_FDV* rec) { return Upd(PB_FDV, rec, "Fattura di Vendita"); }
int CCommonRecord::PutRecordFatturaDiVendita(tag_FDV* rec, tag_FDV* old) {
  return PutDocumento(PB_FDV, rec, old, "Fattura di Vendita",
                      [this](tag_FDV* o) { return GetRecordFatturaDiVendita(o); });
}
int CCommonRecord::DelRecordFatturaDiVendita(tag_FDV* rec) {
  return DelWith(PB_FDV, rec, "Fattura di Vendita", [this](tag_FDV* r) { return GetRecordFatturaDiVendita(r); });
}

// ---- Due dates: the first 26 bytes are key 0 ----
#define ORV_SCADENZE(Name, PB, Where)                                                       \
  int CCommonRecord::CheckRecord##Name(tag_SCL* rec) {                                      \
    Key k;                                                                                  \
    k.Add(rec->bytes, 26);                                                                  \
    return Chk(PB, rec, k, 0, Where);                                                       \
  }                                                                                         \
  int CCommonRecord::GetRecord##Name(tag_SCL* rec) {                                        \
    Key k;                                                                                  \
    k.Add(rec->bytes, 26);                                                                  \
    return Ok(GetEq(PB, rec, k, 0, Where));                                                 \
  }                                                                                         \
  int CCommonRecord::UpdateRecord##Name(tag_SCL* rec) { return Upd(PB, rec, Where); }       \
  int CCommonRecord::PutRecord##Name(tag_SCL* rec, tag_SCL* old) {                          \
    return PutWith(PB, rec, old, Where, [this](tag_SCL* o) { return GetRecord##Name(o); }); \
  }                                                                                         \
  int CCommonRecord::DelRecord##Name(tag_SCL* rec) {                                        \
    return DelWith(PB, rec, Where, [this](tag_SCL* r) { return GetRecord##Name(r); });      \
  }
// Customer and supplier due dates share one record type and differ in file and wording, so both
// sets of five methods come from the same text. A change in the macro changes both.
ORV_SCADENZE(ScadenzaCliente, PB_SCL, "Scadenza Cliente")
ORV_SCADENZE(ScadenzaFornitore, PB_SFO, "Scadenza Fornitore")
#undef ORV_SCADENZE

// ---- Invoice payments ----
namespace {
Key PagamentoKey(const tag_PFV* rec) {
  // The order of the parts must be that of key 0: invoice date and number, then Chiave, payment
  // date and progressive. The progressive comes last and tells apart payments made on one date for
  // the same invoice.
  Key k;
  k.Value(rec->DataFattura())
      .Value(rec->NumeroFattura())
      .Value(rec->Chiave())
      .Value(rec->DataPagamento())
      .Value(rec->Progressivo());
  return k;
}
}  // namespace

int CCommonRecord::CheckRecordPagamentoFattura(tag_PFV* rec) {
  Key k = PagamentoKey(rec);
  return Chk(PB_PFV, rec, k, 0, "Pagamento Fattura");
}
int CCommonRecord::GetRecordPagamentoFattura(tag_PFV* rec) {
  Key k = PagamentoKey(rec);
  return Ok(GetEq(PB_PFV, rec, k, 0, "Pagamento Fattura"));
}
int CCommonRecord::UpdateRecordPagamentoFattura(tag_PFV* rec) { return Upd(PB_PFV, rec, "Pagamento Fattura"); }
int CCommonRecord::PutRecordPagamentoFattura(tag_PFV* rec, tag_PFV* old) {
  int status;
  if (!old) {
    int attempts = 0;
    // Tries the next progressive for as long as the key is taken, up to 1000 attempts. If 1 and 2
    // are stored and rec starts at 1, the third attempt stores 3. rec is changed in place, so the
    // caller sees the number used. The inserts are quiet because a duplicate is expected here.
    do {
      status = gBtFile.InsertRec(F(PB_PFV), rec, nullptr, BtSilenzio::Tace);
      if (status == B_DUPLICATE_KEY_VALUE) rec->SetProgressivo(static_cast<int16_t>(rec->Progressivo() + 1));
    } while (status == B_DUPLICATE_KEY_VALUE && ++attempts < 1000);
    if (status != 0 && status != B_DUPLICATE_KEY_VALUE)
      gBtFile.ErroreDelFile(B_INSERT, status, F(PB_PFV), "PFV (Insert - Pagamento)");
    return Ok(status);
  }
  // Under another invoice's key the progressive moves past a payment that
  // already has it.
  int64_t identita = old->identita;
  const int ok = orv::UnisciSalvato(
      PB_PFV, rec->bytes, old->bytes, tag_PFV::kSize, &identita, "PFV (Update - Pagamento)",
      orv::CampiDelRecord<tag_PFV>(),
      [&](unsigned char* salvato) {
        // Named so that it can be passed by reference; the locked mode set in LeggiSalvato makes
        // this Get lock the payment.
        auto get = [this](tag_PFV* o) { return GetRecordPagamentoFattura(o); };
        return LeggiSalvato(old, salvato, get);
      },
      [](unsigned char* unito) {
        // The merge works on plain bytes, while the update and the progressive need the typed
        // record, so the merged bytes are put into one here.
        tag_PFV r = orv::RecordFrom<tag_PFV>(unito);
        // The count begins at the progressive itself, so the search ends near 1000 and not after
        // 1000 attempts: from 998 two updates are tried at most, with 998 and 999.
        int counter = r.Progressivo(), status;
        do {
          status = gBtFile.UpdateRec(F(PB_PFV), &r, nullptr, BtSilenzio::Tace);
          if (status == B_DUPLICATE_KEY_VALUE) r.SetProgressivo(static_cast<int16_t>(r.Progressivo() + 1));
        } while (status == B_DUPLICATE_KEY_VALUE && ++counter < 1000);
        if (status != 0) gBtFile.ErroreDelFile(B_UPDATE, status, F(PB_PFV), "PFV (Update - Pagamento)");
        // Gives the progressive actually stored back to UnisciSalvato, which copies these bytes to
        // the caller's record. Without it the caller would keep the number the update moved away
        // from.
        std::memcpy(unito, r.bytes, tag_PFV::kSize);
        return Ok(status);
      });
  if (ok) rec->identita = identita;
  return ok;
}
int CCommonRecord::DelRecordPagamentoFattura(tag_PFV* rec) {
  return DelWith(PB_PFV, rec, "Pagamento Fattura", [this](tag_PFV* r) { return GetRecordPagamentoFattura(r); });
}
int CCommonRecord::DelRecordPagamentoFattura(orv::PerChiave, tag_PFV* rec) {
  return DelPerChiave(PB_PFV, rec, "Pagamento Fattura", [this](tag_PFV* r) { return GetRecordPagamentoFattura(r); });
}

// ---- Standard texts ----
int CCommonRecord::CheckRecordTesto(tag_TXT* rec, const char* codice) {
  Key k;
  k.Text(codice ? codice : rec->CodicePtr(), rec->kCodiceWidth);
  return Chk(PB_TXT, rec, k, 0, "Testo");
}
int CCommonRecord::GetRecordTesto(tag_TXT* rec, const char* codice) {
  Key k;
  k.Text(codice ? codice : rec->CodicePtr(), rec->kCodiceWidth);
  return Ok(GetEq(PB_TXT, rec, k, 0, "Testo"));
}
int CCommonRecord::UpdateRecordTesto(tag_TXT* rec) { return Upd(PB_TXT, rec, "Testo"); }
int CCommonRecord::PutRecordTesto(tag_TXT* rec, tag_TXT* old) {
  return PutWith(PB_TXT, rec, old, "Testo", [this](tag_TXT* o) { return GetRecordTesto(o); });
}
int CCommonRecord::DelRecordTesto(tag_TXT* rec) {
  return DelWith(PB_TXT, rec, "Testo", [this](tag_TXT* r) { return GetRecordTesto(r); });
}

// ---- Document lines: date + number + line ----
namespace {
template <typename R>
Key LineKey(const R* rec) {
  Key k;
  // 14 bytes are the date (8), the document number (4) and the line number (2), which open the
  // line records in this order.
  k.Add(rec->bytes, 14);
  return k;
}
}  // namespace

#define ORV_RIGHE(Name, T, PB, Where)                                                 \
  int CCommonRecord::CheckRecord##Name(T* rec) {                                      \
    Key k = LineKey(rec);                                                             \
    return Chk(PB, rec, k, 0, Where);                                                 \
  }                                                                                   \
  int CCommonRecord::GetRecord##Name(T* rec) {                                        \
    Key k = LineKey(rec);                                                             \
    return Ok(GetEq(PB, rec, k, 0, Where));                                           \
  }                                                                                   \
  int CCommonRecord::UpdateRecord##Name(T* rec) { return Upd(PB, rec, Where); }       \
  int CCommonRecord::PutRecord##Name(T* rec, T* old) {                                \
    return PutWith(PB, rec, old, Where, [this](T* o) { return GetRecord##Name(o); }); \
  }                                                                                   \
  int CCommonRecord::DelRecord##Name(T* rec) {                                        \
    return DelWith(PB, rec, Where, [this](T* r) { return GetRecord##Name(r); });      \
  }                                                                                   \
  int CCommonRecord::DelRecord##Name(orv::PerChiave, T* rec) {                        \
    return DelPerChiave(PB, rec, Where, [this](T* r) { return GetRecord##Name(r); }); \
  }
// Each use defines six methods for one line type. The last one takes orv::PerChiave and deletes
// without comparing, as the other families with that overload do.
ORV_RIGHE(DettaglioBollaDiAcquisto, tag_DBA, PB_DBA, "Dettaglio Bolla di Acquisto")
ORV_RIGHE(DettaglioBollaDiVendita, tag_DBV, PB_DBV, "Dettaglio Bolla di Vendita")
#undef ORV_RIGHE

void CCommonRecord::AdjustRecordDettaglioFatturaDiVendita(tag_DFV* rec) {
  // Offsets of the amounts in the invoice line, under the same rule as for the order header: they
  // follow the record layout and must move with it.
  for (size_t off : {247, 255, 275, 285, 293, 301, 309, 317, 537, 547})
    rec->SetF64(off, gMath.AdjustDouble(rec->GetF64(off)));
}
int CCommonRecord::CheckRecordDettaglioFatturaDiVendita(tag_DFV* rec) {
  Key k = LineKey(rec);
  int ok = Chk(PB_DFV, rec, k, 0, "Dettaglio Fattura di Vendita");
  AdjustRecordDettaglioFatturaDiVendita(rec);
  return ok;
}
int CCommonRecord::GetRecordDettaglioFatturaDiVendita(tag_DFV* rec) {
  Key k = LineKey(rec);
  int ok = Ok(GetEq(PB_DFV, rec, k, 0, "Dettaglio Fattura di Vendita"));
  AdjustRecordDettaglioFatturaDiVendita(rec);
  return ok;
}
int CCommonRecord::UpdateRecordDettaglioFatturaDiVendita(tag_DFV* rec) {
  AdjustRecordDettaglioFatturaDiVendita(rec);
  // Writes over the line the file is positioned on, with no merge, so the caller must have read
  // that line just before.
  return Upd(PB_DFV, rec, "Dettaglio Fattura di Vendita");
}
int CCommonRecord::PutRecordDettaglioFatturaDiVendita(tag_DFV* rec, tag_DFV* old) {
  AdjustRecordDettaglioFatturaDiVendita(rec);
  return PutWith(PB_DFV, rec, old, "Dettaglio Fattura di Vendita",
                 [this](tag_DFV* o) { return GetRecordDettaglioFatturaDiVendita(o); });
}
int CCommonRecord::PutRecordsDettaglioFatturaDiVendita(std::vector<tag_DFV>& recs) {
  std::vector<const void*> records;
  for (tag_DFV& r : recs) {
    // The lines are adjusted in the caller's vector, not in copies, so after the call it holds the
    // same values that were passed to the insert.
    AdjustRecordDettaglioFatturaDiVendita(&r);
    records.push_back(&r);
  }
  // The list holds addresses of the vector's elements; they stay good because the vector is not
  // resized before the call returns. The whole group gets a single answer.
  return Ok(gBtFile.InsertRecs(F(PB_DFV), records, "Dettaglio Fattura di Vendita"));
}
int CCommonRecord::DelRecordDettaglioFatturaDiVendita(tag_DFV* rec) {
  AdjustRecordDettaglioFatturaDiVendita(rec);
  return DelWith(PB_DFV, rec, "Dettaglio Fattura di Vendita",
                 [this](tag_DFV* r) { return GetRecordDettaglioFatturaDiVendita(r); });
}
int CCommonRecord::DelRecordDettaglioFatturaDiVendita(orv::PerChiave, tag_DFV* rec) {
  return DelPerChiave(PB_DFV, rec, "Dettaglio Fattura di Vendita",
                      [this](tag_DFV* r) { return GetRecordDettaglioFatturaDiVendita(r); });
}

// ---- Accounting and stock movements: number + row ----
namespace {
template <typename R>
int GetMovimento(int pb, R* rec, int key, int report, int32_t numero, int16_t riga, const char* text,
                 std::string& message) {
  // Number and row fall back on the record separately, and are fixed before the read because the
  // message needs them afterwards.
  int32_t n = numero != 0 ? numero : rec->Numero();
  int16_t r = riga != 0 ? riga : rec->Riga();
  Key k;
  k.Value(n).Value(r);
  int status = GetEq(pb, rec, k, key, nullptr, BtSilenzio::Tace);
  // Only a report of 1 makes a failure speak; with another value the caller gets 0 quietly, which
  // suits a search where absence is normal.
  if (status != 0 && report == 1) {
    // text must hold two %d, for the number and then the row.
    message = Format(text, n, r);
    gBtFile.BtError(B_GET_EQUAL, status, message.c_str());
  }
  return Ok(status);
}
}  // namespace

int CCommonRecord::GetRecordMovimentoContabile(tag_MCO* rec, int key, int report, int32_t numero, int16_t riga) {
  return GetMovimento(PB_MCO, rec, key, report, numero, riga, "Movimento contabile (N. %d/%d)", m_strMessage);
}
int CCommonRecord::UpdateRecordMovimentoContabile(tag_MCO* rec) { return Upd(PB_MCO, rec, "Movimento Contabile"); }
int CCommonRecord::PutRecordMovimentoContabile(tag_MCO* rec, tag_MCO* old) {
  // Rereads on key 0 and with report 1, so an engine error during the reread gives a notice that
  // the merge can pass on.
  return PutWith(PB_MCO, rec, old, "Movimento Contabile",
                 [this](tag_MCO* o) { return GetRecordMovimentoContabile(o, 0, 1); });
}
int CCommonRecord::PutRecordsMovimentoContabile(std::vector<tag_MCO>& recs) {
  std::vector<const void*> records;
  for (tag_MCO& r : recs) records.push_back(&r);
  // Unlike the invoice lines these rows are passed as they are, with no adjustment of amounts.
  return Ok(gBtFile.InsertRecs(F(PB_MCO), records, "Movimento Contabile"));
}
int CCommonRecord::DelRecordMovimentoContabile(tag_MCO* rec) {
  return DelWith(PB_MCO, rec, "Movimento Contabile",
                 [this](tag_MCO* r) { return GetRecordMovimentoContabile(r, 0, 1); });
}
int CCommonRecord::CheckRecordMovimentoDiMagazzino(tag_MMA* rec) {
  Key k;
  // The check uses the row and number of the record alone; it has no parameters to replace them,
  // as the Get has.
  k.Value(rec->Numero()).Value(rec->Riga());
  return Chk(PB_MMA, rec, k, 0, "Movimento di magazzino");
}
int CCommonRecord::GetRecordMovimentoDiMagazzino(tag_MMA* rec, int key, int report, int32_t numero, int16_t riga) {
  return GetMovimento(PB_MMA, rec, key, report, numero, riga, "Movimento di magazzino (N. %d/%d)", m_strMessage);
}
int CCommonRecord::UpdateRecordMovimentoDiMagazzino(tag_MMA* rec) { return Upd(PB_MMA, rec, "Movimento di Magazzino"); }
int CCommonRecord::PutRecordMovimentoDiMagazzino(tag_MMA* rec, tag_MMA* old) {
  return PutWith(PB_MMA, rec, old, "Movimento di Magazzino",
                 [this](tag_MMA* o) { return GetRecordMovimentoDiMagazzino(o, 0, 1); });
}
int CCommonRecord::DelRecordMovimentoDiMagazzino(tag_MMA* rec) {
  return DelWith(PB_MMA, rec, "Movimento di Magazzino",
                 [this](tag_MMA* r) { return GetRecordMovimentoDiMagazzino(r, 0, 1); });
}

// ---- Order lines ----
#define ORV_RIGHE_ORDINE(Name, T, PB, Where)                                                             \
  int CCommonRecord::CheckRecord##Name(T* rec) {                                                         \
    Key k = LineKey(rec);                                                                                \
    return Chk(PB, rec, k, 0, Where);                                                                    \
  }                                                                                                      \
  int CCommonRecord::GetRecord##Name(T* rec, int key) {                                                  \
    T asked = *rec;                                                                                      \
    Key k = LineKey(rec);                                                                                \
    int status = GetEq(PB, rec, k, key, nullptr, BtSilenzio::Tace);                                      \
    if (status != 0) {                                                                                   \
      m_strMessage = Format("\n" Where " Key %d)\nOrdine %d del %10.10s - Det. %d", key, asked.Numero(), \
                            gUtil.Format10D(asked.Data()).c_str(), asked.Riga());                        \
      gBtFile.BtError(B_GET_EQUAL, status, m_strMessage.c_str());                                        \
    }                                                                                                    \
    return Ok(status);                                                                                   \
  }                                                                                                      \
  int CCommonRecord::UpdateRecord##Name(T* rec) { return Upd(PB, rec, Where); }                          \
  int CCommonRecord::PutRecord##Name(T* rec, T* old) {                                                   \
    return PutWith(PB, rec, old, Where, [this](T* o) { return GetRecord##Name(o, 0); });                 \
  }                                                                                                      \
  int CCommonRecord::DelRecord##Name(T* rec) {                                                           \
    return DelWith(PB, rec, Where, [this](T* r) { return GetRecord##Name(r, 0); });                      \
  }                                                                                                      \
  int CCommonRecord::DelRecord##Name(orv::PerChiave, T* rec) {                                           \
    return DelPerChiave(PB, rec, Where, [this](T* r) { return GetRecord##Name(r, 0); });                 \
  }
// The wording must be a string literal, since the macro joins it to the text around it. The Get
// takes the index to search and saves the line asked for before reading, so that a failure can
// name its order, date and row; Put and the two deletes use index 0.
ORV_RIGHE_ORDINE(DettaglioOrdineCliente, tag_DOC, PB_DOC, "Dettaglio Ordine Cliente")
ORV_RIGHE_ORDINE(DettaglioOrdineFornitore, tag_DOF, PB_DOF, "Dettaglio Ordine Fornitore")
#undef ORV_RIGHE_ORDINE

// ---- Put with an old record: the merge ----
namespace orv {
namespace {

// The segments (offset, length) of data file pb's key 0, the record's
// identity, from its definition.
const std::vector<std::pair<uint32_t, uint32_t>>& SegmentiChiave(int pb) {
  // One list per file, filled at the first use and then only read. call_once makes a second thread
  // wait until the list is complete.
  static std::vector<std::pair<uint32_t, uint32_t>> segmenti[PB_SIZE];
  static std::once_flag fatto[PB_SIZE];
  std::call_once(fatto[pb], [pb] {
    // These files keep an empty list. ChiaveCambiata therefore translates the previous and next
    // year's files to their base file before asking.
    if (pb == PB_TAB || pb >= PB_MAG_PREC) return;
    tag_FileDefinition def;
    gOrvFile.FileDefinition(pb, &def);
    for (int s = 0; s < 128; ++s) {
      // After a 16-byte head the definition holds 16 bytes per key segment. Position, length and
      // flags are 16-bit numbers with the low byte first, so the bytes 0x2C 0x01 would make 300.
      const unsigned char* d = def.Data + 16 + 16 * s;
      const uint32_t posizione = d[0] | (d[1] << 8), lunghezza = d[2] | (d[3] << 8), flags = d[4] | (d[5] << 8);
      if (posizione == 0) break;
      // Positions in the definition count from 1 and offsets from 0. A position of 0 has already
      // ended the loop, so the subtraction cannot wrap.
      segmenti[pb].emplace_back(posizione - 1, lunghezza);
      // A segment without the flag is the last of its key; stopping there keeps the segments of
      // key 0 alone.
      if (!(flags & KF_SEGMENTED)) break;
    }
  });
  return segmenti[pb];
}

bool ChiaveCambiata(int pb, const unsigned char* a, const unsigned char* b, size_t size) {
  if (pb < 0 || pb >= PB_SIZE) return false;  // a file of no known definition
  // The files of the previous and next year have the layout of the current one, so its key
  // definition is used for them.
  const int file = pb == PB_MAG_PREC ? PB_MAG : pb == PB_PDC_SUCC ? PB_PDC : pb;
  for (const auto& [o, w] : SegmentiChiave(file))
    if (o + w <= size && std::memcmp(a + o, b + o, w) != 0) return true;
  return false;
}

// The file whose record owns a record of pb, by the number at its start
// (a name's invoicing data, notes, branches and history, an article's LIFO
// layers), or -1.
int FileProprietario(int pb) {
  // Just these files have an owner. A new file whose records hang on a name or an article needs a
  // case here, or its saves would not test that the owner still exists.
  switch (pb) {
    case PB_DFC:
    case PB_NPC:
    case PB_FIL:
    case PB_STO:
      return PB_PDC;
    case PB_LIF:
      return PB_MAG;
    default:
      return -1;
  }
}

void Rifiuta(const char* where, const char* testo) {
  // Said as a warning with status 0, so it reads as a refusal in words and not as an engine
  // failure.
  gBtFile.Segnala(Avviso::Archivio(B_UPDATE, 0, where ? where : "", testo, Avviso::Tipo::Attenzione));
}

// posizione is an offset from 0, already converted from the definition, and tipo is the key type
// that ValoreChiave uses to choose how the bytes are shown.
struct SegmentoChiave {
  uint32_t posizione, lunghezza;
  uint8_t tipo;
};

// Every key of data file pb, its segments in order, from its definition.
const std::vector<std::vector<SegmentoChiave>>& ChiaviDelFile(int pb) {
  static std::vector<std::vector<SegmentoChiave>> chiavi[PB_SIZE];
  static std::once_flag fatto[PB_SIZE];
  std::call_once(fatto[pb], [pb] {
    if (pb == PB_TAB || pb >= PB_MAG_PREC) return;
    tag_FileDefinition def;
    gOrvFile.FileDefinition(pb, &def);
    bool nuova = true;
    for (int s = 0; s < 128; ++s) {
      const unsigned char* d = def.Data + 16 + 16 * s;
      const uint32_t posizione = d[0] | (d[1] << 8), lunghezza = d[2] | (d[3] << 8), flags = d[4] | (d[5] << 8);
      if (posizione == 0) break;
      // A new key is opened when the segment before closed one. Segments flagged yes, no, no give
      // two keys, the first with two segments and the second with one. The index in the outer list
      // is the key number that the engine expects.
      if (nuova) chiavi[pb].emplace_back();
      chiavi[pb].back().push_back({posizione - 1, lunghezza, d[10]});
      nuova = !(flags & KF_SEGMENTED);
    }
  });
  return chiavi[pb];
}

// A key's value in a record, each segment as the clerk reads it.
std::string ValoreChiave(const std::vector<SegmentoChiave>& chiave, const unsigned char* rec) {
  std::string out;
  for (const SegmentoChiave& s : chiave) {
    if (!out.empty()) out += " / ";
    const unsigned char* p = rec + s.posizione;
    if (s.tipo == KT_INTEGER && s.lunghezza == 2) {
      int16_t v;
      // Copied with memcpy because a field may stand at any offset, where reading it through a
      // typed pointer would not be allowed.
      std::memcpy(&v, p, 2);
      out += std::to_string(v);
    } else if (s.tipo == KT_INTEGER && s.lunghezza == 4) {
      int32_t v;
      std::memcpy(&v, p, 4);
      out += std::to_string(v);
    } else if (s.tipo == KT_FLOAT && s.lunghezza == 8) {
      double v;
      std::memcpy(&v, p, 8);
      out += gUtil.Format10D(v);  // the float segments of the keys are dates
    } else {
      std::string t(reinterpret_cast<const char*>(p), s.lunghezza);
      // Text fields end at the first zero byte or at their full width. Trailing blanks go next; in
      // a field of blanks alone nothing is found, npos + 1 is 0 and the whole text is erased.
      t = t.substr(0, t.find('\0'));
      t.erase(t.find_last_not_of(' ') + 1);
      out += t;
    }
  }
  return out;
}

// A unique key the window's own change makes (the fields of the key it
// changed against its baseline old, merged as they are in rec): which
// record of pb already has that code (cp1252); "" when the duplicate is
// not the window's own (another workstation's change helped make it).
std::string ChiaveDoppiaPropria(int pb, const unsigned char* rec, const unsigned char* old, const unsigned char* unito,
                                size_t size) {
  if (pb < 0 || pb >= PB_SIZE) return "";
  const std::vector<std::vector<SegmentoChiave>>& chiavi = ChiaviDelFile(pb);
  for (size_t j = 0; j < chiavi.size(); ++j) {
    // The key is the window's own when two things hold: at least one segment differs from the
    // baseline, and each segment in the merged record is what the window had. If another
    // workstation supplied one of them, the duplicate comes from both changes together and the
    // next key is tried.
    bool cambiata = false, propria = true;
    Key k;
    for (const SegmentoChiave& s : chiavi[j]) {
      // A segment that ends past the record cannot be compared, so its key is given up before the
      // bytes are touched.
      if (s.posizione + s.lunghezza > size) propria = false;
      if (!propria) break;
      cambiata = cambiata || std::memcmp(rec + s.posizione, old + s.posizione, s.lunghezza) != 0;
      propria = std::memcmp(unito + s.posizione, rec + s.posizione, s.lunghezza) == 0;
      k.Add(unito + s.posizione, s.lunghezza);
    }
    if (!cambiata || !propria) continue;
    // Room for the found record, at least 8192 bytes whatever the size of the one being saved,
    // since it is read whole.
    std::vector<unsigned char> altro(std::max<size_t>(size, 8192), 0);
    uint32_t len = uint32_t(altro.size());
    // Searches key j for the merged value. A status other than 0 means that no record could be
    // read under it, so the duplicate is looked for in the remaining keys.
    if (gBtFile.GetEqualTabRec(F(pb), altro.data(), &len, k.b, int8_t(j), nullptr, BtSilenzio::Tace) != 0) continue;
    const std::string codice = ValoreChiave(chiavi[0], altro.data());
    // On a secondary key the record found may be the very one being saved, known by its equal key
    // 0. For key 0 this test would always be true, so it is left out there.
    if (j > 0 && codice == ValoreChiave(chiavi[0], unito)) continue;  // the record itself
    const DataFileInfo* info = FindDataFile(pb);
    return std::string("Esiste gi\xE0 un record con lo stesso codice:\n") + (info ? info->description : "") +
           ", codice " + codice + ".";
  }
  return "";
}

}  // namespace

// Lets callers elsewhere refuse in the same form as the merge, as Rifiuta is private to this part.
void RecordCancellato(const char* where, const char* testo) { Rifiuta(where, testo); }

bool ProprietarioPresente(int pb, const unsigned char* rec, size_t size, const char* where) {
  const int proprietario = FileProprietario(pb);
  // A file without an owner, or a record too short to hold a number, has nothing to test and
  // passes.
  if (proprietario < 0 || size < 4) return true;
  int32_t numero;
  std::memcpy(&numero, rec, 4);
  Key k;
  k.Value(numero);
  std::vector<unsigned char> letto(1024, 0);  // a name or an article
  uint32_t len = uint32_t(letto.size());
  const int status = gBtFile.GetEqualTabRec(F(proprietario), letto.data(), &len, k.b, 0, nullptr, BtSilenzio::Tace);
  // A record too long for the buffer was still found, and its existence is all that matters here.
  if (status == 0 || status == B_DATA_BUFFER_TOO_SHORT) return true;
  // An owner gone is told in the words used for a deleted record; other failures are shown as
  // engine errors. Both refuse the save, since the owner could not be confirmed.
  if (status == B_KEY_VALUE_NOT_FOUND)
    Rifiuta(where, kMsgRecordCancellato);
  else
    gBtFile.BtError(B_GET_EQUAL, status, where ? where : "");
  return false;
}

namespace {
// The stored record read under lock through leggi into salvato, a record
// gone said once in words (testo): the engine's status.
int LeggiSottoBlocco(const char* where, const char* testo, unsigned char* salvato,
                     const std::function<int(unsigned char*)>& leggi) {
  int stato;
  std::vector<Avviso> avvisi;
  {
    // While this scope lasts, notices raised by the read are collected rather than shown. They are
    // taken out before it closes and the two objects end.
    DestinoAvvisi lettura;
    SegnalazioniVerso verso(lettura);
    stato = leggi(salvato);
    avvisi = lettura.PrendiAvvisi();
  }
  // For a record gone the collected notices are dropped and the one sentence in testo replaces
  // them, so the user is not told twice.
  if (stato == B_KEY_VALUE_NOT_FOUND) {
    Rifiuta(where, testo);
    return stato;
  }
  // The other notices were only delayed and are passed on now, outside the scope that caught them.
  for (const Avviso& a : avvisi) gBtFile.Segnala(a);
  return stato;
}

// Whether the record file is positioned on (just read) is the one of
// identita: another one entered under its key since is said (testo).
bool StessoRecord(tag_BTRVFilePrm* file, int64_t identita, const char* where, const char* testo) {
  int64_t ora = 0;
  // Asks the file for the identity of its current record, so it must follow the read with no other
  // read of that file between. If the identity cannot be had, the record counts as a different one
  // and the save or delete is refused.
  if (file && gBtFile.IdentitaCorrente(file, &ora) && ora == identita) return true;
  Rifiuta(where, testo);
  return false;
}
}  // namespace

int UnisciSalvato(int pb, unsigned char* rec, const unsigned char* old, size_t size, int64_t* identita,
                  const char* where, const CampiRecord& campi, const std::function<int(unsigned char*)>& leggi,
                  const std::function<int(unsigned char*)>& scrivi, tag_BTRVFilePrm* file) {
  // A caller can pass its own file handle; otherwise pb picks it from the table, and a number
  // outside the table leaves none and is refused below.
  if (!file) file = pb >= 0 && pb < PB_SIZE ? F(pb) : nullptr;
  // A baseline that does not say which record it was read from could be
  // merged onto another one entered under its key: never saved.
  if (*identita == 0 || !file) {
    GuastoIdentita(where ? where : "");
    return 0;
  }
  // As in PaginaDelNome, an open transaction of the caller is used and left open; its own one is
  // confirmed at the end. The lock taken by the reread must hold until the write, which is why the
  // two share a transaction.
  CTransazione propria;
  const bool mia = !gBtFile.TransazioneAperta();
  if (mia && !propria.Inizia()) return 0;
  std::vector<unsigned char> salvato(size), unito;
  // From here the stored record is locked, so what is compared and merged below cannot change
  // before it is written.
  if (LeggiSottoBlocco(where, kMsgRecordCancellato, salvato.data(), leggi) != 0) return 0;
  // The record the baseline was read from, or another one entered under
  // its key after it was deleted?
  if (!StessoRecord(file, *identita, where, kMsgRecordCancellato)) return 0;
  // Compares the stored bytes with the window's baseline. Equal bytes mean that nobody else has
  // saved in the meantime.
  const bool cambiatoAltrove = std::memcmp(salvato.data(), old, size) != 0;
  unito = salvato;
  // Two reasons to refuse: the window changes the key of a record that was also changed elsewhere,
  // or the fields cannot be merged. A key change alone is allowed if the stored record is still
  // the baseline. The merge starts from the stored bytes, so a price changed by another
  // workstation survives when the window changed just the description.
  if ((cambiatoAltrove && ChiaveCambiata(pb, rec, old, size)) || !UnisciCampi(unito.data(), old, old, rec, campi)) {
    Rifiuta(where, kMsgTabellaCambiata);
    return 0;
  }
  // Tested after the merge and before the write, so that a page or a LIFO record is not written
  // for an owner deleted meanwhile.
  if (!ProprietarioPresente(pb, unito.data(), size, where)) return 0;
  // When the merged record equals the stored one there is nothing to write; the save still
  // succeeds and rec receives the stored bytes.
  if (unito != salvato) {
    // A unique key the merged fields give another record: the two saves
    // met, said as the merge says it.
    DestinoAvvisi scrittura;
    int ok;
    {
      SegnalazioniVerso verso(scrittura);
      // A caller's own scrivi may change the bytes it is given, as the payments do with their
      // progressive, and those bytes are what rec receives. Without one the record is rewritten
      // with Upd, which relies on the file still being on the record reread above.
      ok = scrivi ? scrivi(unito.data()) : Upd(pb, unito.data(), where);
    }
    // The notices of the write were held back, so a duplicate key can be replaced by a clearer
    // sentence before the user sees the engine's own.
    std::vector<Avviso> detti = scrittura.PrendiAvvisi();
    if (!ok &&
        std::any_of(detti.begin(), detti.end(), [](const Avviso& a) { return a.stato == B_DUPLICATE_KEY_VALUE; })) {
      // Made by the window's own change alone: said as that.
      const std::string propria = ChiaveDoppiaPropria(pb, rec, old, unito.data(), size);
      // If the window alone caused the duplicate, the message names the record that has the code;
      // otherwise it is the general one saying that the data changed meanwhile.
      Rifiuta(where, propria.empty() ? kMsgTabellaCambiata : propria.c_str());
      return 0;
    }
    // Notices of another kind are shown as they came, after a successful write too.
    for (const Avviso& a : detti) gBtFile.Segnala(a);
    if (!ok) return 0;
  }
  // Takes the identity of the record after the write. If it cannot be had it becomes 0, which
  // makes the next save from this copy stop at the identity test above instead of trusting an old
  // value.
  if (unito != salvato && !gBtFile.IdentitaCorrente(file, identita)) *identita = 0;
  if (mia && !propria.Conferma()) return 0;
  // Done last, after the confirmation, so a failed save leaves the caller's record as it was. On
  // success rec also holds the fields that others changed.
  std::memcpy(rec, unito.data(), size);
  return 1;
}

int CancellaLetto(int pb, const unsigned char* letto, size_t size, int64_t identita, const char* where,
                  const std::function<int(unsigned char*)>& leggi, const std::function<int()>& cancella,
                  tag_BTRVFilePrm* file) {
  if (!file) file = pb >= 0 && pb < PB_SIZE ? F(pb) : nullptr;
  // An identity of 0 means that the copy does not say which stored record it came from, so nothing
  // is deleted on its word.
  if (identita == 0 || !file) {
    GuastoIdentita(where ? where : "");
    return 0;
  }
  CTransazione propria;
  const bool mia = !gBtFile.TransazioneAperta();
  if (mia && !propria.Inizia()) return 0;
  std::vector<unsigned char> salvato(size);
  int stato;
  {
    // Set here as well as in LeggiSalvato, so that a leggi passed by another caller also reads
    // under lock through the Gets.
    LetturaBloccata blocco;
    stato = LeggiSottoBlocco(where, kMsgCancellazioneRecordCancellato, salvato.data(), leggi);
  }
  if (stato != 0) return 0;
  if (!StessoRecord(file, identita, where, kMsgCancellazioneRecordCancellato)) return 0;
  // Stricter than a save: a single differing byte refuses the delete, so a change the user has not
  // seen is not thrown away. There is nothing to merge here.
  if (std::memcmp(salvato.data(), letto, size) != 0) {
    Rifiuta(where, kMsgCancellazioneRecordCambiato);
    return 0;
  }
  // cancella acts on the current record, which the reread has positioned and locked. It may do
  // more first, as the delete of a name does with its pages; a 0 from it ends here without
  // confirming.
  if (!cancella()) return 0;
  // A caller's open transaction is not confirmed here, so in that case the 1 returned means
  // deleted within it and not yet final.
  if (mia && !propria.Conferma()) return 0;
  return 1;
}

// Gives the field table of a file known just by its number, for code that has no record type at
// hand. Files with the same layout share a table, as the two files of due dates do. A null answer
// means that no table is assigned here, so the caller must test for it before merging.
const CampiRecord* CampiDelFile(int pb) {
  switch (pb) {
    case PB_PDC:
    case PB_PDC_SUCC:
      return &CampiDelRecord<tag_RecAna>();
    case PB_MCO:
      return &CampiDelRecord<tag_MCO>();
    case PB_MAG:
    case PB_MAG_PREC:
      return &CampiDelRecord<RecArt_T>();
    case PB_BDV:
      return &CampiDelRecord<tag_BDV>();
    case PB_DBV:
      return &CampiDelRecord<tag_DBV>();
    case PB_FDV:
      return &CampiDelRecord<tag_FDV>();
    case PB_DFV:
      return &CampiDelRecord<tag_DFV>();
    case PB_PFV:
      return &CampiDelRecord<tag_PFV>();
    case PB_PGM:
      return &CampiDelRecord<tag_PGM>();
    case PB_CCO:
      return &CampiDelRecord<tag_CCO>();
    case PB_CIV:
      return &CampiDelRecord<tag_CIV>();
    case PB_PIV:
      return &CampiDelRecord<tag_PIV>();
    case PB_BAN:
      return &CampiDelRecord<tag_BAN>();
    case PB_CMA:
      return &CampiDelRecord<tag_CMA>();
    case PB_MMA:
      return &CampiDelRecord<tag_MMA>();
    case PB_CMN:
      return &CampiDelRecord<tag_CMN>();
    case PB_DFC:
      return &CampiDelRecord<tag_DFC>();
    case PB_SCL:
    case PB_SFO:
      return &CampiDelRecord<tag_SCL>();
    case PB_OCL:
      return &CampiDelRecord<tag_OCL>();
    case PB_DOC:
      return &CampiDelRecord<tag_DOC>();
    case PB_DIB:
      return &CampiDelRecord<tag_DIB>();
    case PB_CTG:
      return &CampiDelRecord<tag_CTG>();
    case PB_MAC:
      return &CampiDelRecord<tag_MAC>();
    case PB_MAR:
      return &CampiDelRecord<tag_MAR>();
    case PB_ARC:
      return &CampiDelRecord<tag_ARC>();
    case PB_OFO:
      return &CampiDelRecord<tag_OFO>();
    case PB_DOF:
      return &CampiDelRecord<tag_DOF>();
    case PB_CAC:
      return &CampiDelRecord<tag_CAC>();
    case PB_FIL:
      return &CampiDelRecord<tag_FIL>();
    case PB_Lav:
      return &CampiDelRecord<tag_Lav>();
    case PB_MLa:
      return &CampiDelRecord<tag_MLa>();
    case PB_NPC:
      return &CampiDelRecord<tag_NPC>();
    case PB_LIF:
      return &CampiDelRecord<tag_LIF>();
    case PB_BDA:
      return &CampiDelRecord<tag_BDA>();
    case PB_DBA:
      return &CampiDelRecord<tag_DBA>();
    case PB_TXT:
      return &CampiDelRecord<tag_TXT>();
    case PB_TabCONAI:
      return &CampiDelRecord<tag_TabCONAI>();
    case PB_DisCONAI:
      return &CampiDelRecord<tag_DisCONAI>();
    case PB_STO:
      return &CampiDelRecord<tag_STO>();
    default:
      return nullptr;
  }
}

}  // namespace orv
