// The code-field display routines of CCommonMaschere.
#include "CommonMaschere.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "Avvisi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Dialog.h"
#include "FieldPort.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"

using orv::FieldSetChars;
using orv::FieldSetLong;
using orv::FieldSetText;
using orv::FieldSetValue;

namespace {

// A caller's code cut to its field width; blank when all blanks or zeros.
template <size_t W>
struct Code {
  // Exactly W bytes, with no room for a terminator: a code of full width is not a C string, so
  // TestoCodice is given the width along with it.
  char b[W] = {};
  // Tells a null pointer from an empty text: both are Blank(), but given stays false only for
  // null.
  bool given = false;
  explicit Code(const char* text) {
    if (!text) return;
    CopyStrToField(b, text, W);
    given = true;
  }
  bool Blank() const { return IsBlankField(b, W) != 0; }
};

// A number or code looked up silently: one that does not exist is said in
// plain words (other read errors keep the record layer's own box).
template <typename CheckFn>
bool EsisteMaschere(CheckFn check, const std::string& inesistente) {
  // Most callers join this with && to the matching Get call, so the real read runs only once the
  // record is known to exist. The message text is built before the check, whatever its result.
  if (check()) return true;
  // This reports on the latest check, so no other check may come between it and the call above.
  if (gCommonRecord.LastCheckNotFound()) win::AfxMessageBox(inesistente, win::MB_OK | win::MB_ICONEXCLAMATION);
  return false;
}

// Cuts the padding so that messages quote "AB" and not "AB   ". For a field of blanks only, npos +
// 1 wraps to 0 and the text becomes empty.
std::string TestoCodice(const char* p, size_t n) {
  std::string t = win::FieldText(p, n);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// Decimals are dropped toward zero: 12.9 gives 12. NaN is turned into 0 first, because converting
// it to an integer is undefined in C++.
int32_t TypedNumber(const CZEFInput* field) {
  double v = std::trunc(orv::FieldGetValue(field));
  return std::isnan(v) ? 0 : static_cast<int32_t>(v);
}

}  // namespace

// The number field, when passed, wins over the number in rec. On failure the description is
// blanked and rec receives an empty record, unlike ShowCausaleIVA, which leaves everything as it
// was.
void CCommonMaschere::ShowCategoria(CZEFInput* campoNumero, CZEFInput* campoDescrizione, tag_CTG* rec) {
  tag_CTG scratch;
  int numero;
  if (campoNumero) {
    numero = TypedNumber(campoNumero);
  } else {
    if (rec) scratch = *rec;
    numero = scratch.Numero();
  }
  // The && chain stops at number 0, so an empty field brings up no message. The check fills its
  // own temporary, and scratch is written only by the real read.
  const bool found = numero != 0 &&
                     EsisteMaschere(
                         [&] {
                           tag_CTG t;
                           return gCommonRecord.CheckRecordCategoria(&t, numero);
                         },
                         win::Format("La categoria %d non esiste.", numero)) &&
                     gCommonRecord.GetRecordCategoria(&scratch, numero);
  if (!found) scratch.Clear();
  // Writes the requested number, not the one in scratch: after a failed lookup of 7 the field
  // still shows 7 beside an empty description.
  FieldSetLong(campoNumero, numero);
  FieldSetChars(campoDescrizione, scratch.DescrizionePtr(), scratch.kDescrizioneWidth);
  if (rec) *rec = scratch;
}

// The code comes from rec, or from campoCodice when rec is null or holds no code. When the lookup
// fails, neither the fields nor rec are changed; GetArtFromOrdCli relies on this to keep the order
// line's rate and exemption.
void CCommonMaschere::ShowCausaleIVA(tag_CIV* rec, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                                     CZEFInput* campoAliquota, CZEFInput* campoNumEsenzione,
                                     CZEFInput* campoDesEsenzione) {
  tag_CIV scratch;
  // Only the code is taken over; the other values in rec play no part in the lookup and are
  // replaced at the end.
  if (rec) std::memcpy(scratch.CodicePtr(), rec->CodicePtr(), rec->kCodiceWidth);
  if (IsNullField(scratch.CodicePtr(), scratch.kCodiceWidth))
    CopyStrToField(scratch.CodicePtr(), orv::FieldGetText(campoCodice), scratch.kCodiceWidth);
  if (!EsisteMaschere(
          [&] {
            // The check runs on a copy, so scratch still holds just the code when the read uses it
            // as its key.
            tag_CIV t = scratch;
            return gCommonRecord.CheckRecordCausaleIVA(&t);
          },
          win::Format("La causale IVA \"%s\" non esiste.",
                      TestoCodice(scratch.CodicePtr(), scratch.kCodiceWidth).c_str())) ||
      !gCommonRecord.GetRecordCausaleIVA(&scratch))
    return;
  FieldSetChars(campoCodice, scratch.CodicePtr(), scratch.kCodiceWidth);
  FieldSetValue(campoAliquota, scratch.Aliquota());
  FieldSetChars(campoDescrizione, scratch.DescrizionePtr(), scratch.kDescrizioneWidth);
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  // The exemption number and description fields are left to CheckEsenzione, which gets the number
  // stored in the VAT record and a sink that shows its notices through MostraAvviso.
  gCommonTabelle.CheckEsenzione(scratch.Esenzione(), nullptr, &avvisi, campoNumEsenzione, campoDesEsenzione);
  if (rec) *rec = scratch;
}

// Wraps the code in a record for the overload above. With a null codice the record's code stays
// empty, so that overload reads campoCodice instead. The VAT record found is not passed back.
void CCommonMaschere::ShowCausaleIVA(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                                     CZEFInput* campoAliquota, CZEFInput* campoNumEsenzione,
                                     CZEFInput* campoDesEsenzione) {
  tag_CIV scratch;
  if (codice) CopyStrToField(scratch.CodicePtr(), codice, scratch.kCodiceWidth);
  ShowCausaleIVA(&scratch, campoCodice, campoDescrizione, campoAliquota, campoNumEsenzione, campoDesEsenzione);
}

void CCommonMaschere::ShowCausaleTrasporto(int numero, CZEFInput* campoNumero, CZEFInput* campoDescrizione,
                                           CZEFInput* campoCausale, CZEFInput* campoDesCausale, void* voce) {
  tag_CausaleTrasporto entry;
  // Numbers outside 1 to 100 are not looked up: entry stays empty, the descriptions come out
  // blank, and the number field still shows what was passed.
  if (numero >= 1 && numero <= 100) gCommonTabelle.CheckCausaleTrasporto(numero, entry.bytes, nullptr);
  tag_CMA causale;
  // The warehouse causal costs a further read, so it is fetched only if the entry names one and at
  // least one of its two fields is wanted.
  if (!IsNullField(entry.CausaleMagazzinoPtr(), entry.kCausaleMagazzinoWidth) && (campoCausale || campoDesCausale)) {
    std::memcpy(causale.CodicePtr(), entry.CausaleMagazzinoPtr(), entry.kCausaleMagazzinoWidth);
    // Clearing on failure blanks code and description together, so a code without its description
    // is not shown.
    if (!gCommonRecord.GetRecordCausaleMagazzino(&causale)) causale.Clear();
  }
  FieldSetLong(campoNumero, numero);
  FieldSetChars(campoDescrizione, entry.DescrizionePtr(), entry.kDescrizioneWidth);
  FieldSetChars(campoCausale, causale.CodicePtr(), causale.kCodiceWidth);
  FieldSetChars(campoDesCausale, causale.DescrizionePtr(), causale.kDescrizioneWidth);
  // The caller's buffer must hold entry.size() bytes. It is written even when no lookup was made,
  // and then receives the empty entry.
  if (voce) std::memcpy(voce, entry.bytes, entry.size());
}

void CCommonMaschere::ShowProvincia(const char* codice, CZEFInput* campoCodice, CZEFInput* campoNome) {
  Code<2> code(codice);
  // A null codice leaves zeros in the buffer and so counts as blank too: both fields are emptied
  // and no lookup is made.
  if (code.Blank()) {
    FieldSetText(campoCodice, std::string(), 2);
    FieldSetText(campoNome, std::string(), 25);
    return;
  }
  // CheckProvincia needs somewhere to put the table entry, but it is not used afterwards: the two
  // fields are passed along for it to fill.
  unsigned char entry[tag_TabPROV::kEntryWidth] = {};
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  gCommonTabelle.CheckProvincia(entry, &avvisi, campoCodice, campoNome, code.b);
}

void CCommonMaschere::ShowNazione(const char* codice, CZEFInput* campoCodice, CZEFInput* campoNome) {
  Code<3> code(codice);
  // Works like ShowProvincia, with codes of three characters instead of two.
  if (code.Blank()) {
    FieldSetText(campoCodice, std::string(), 3);
    FieldSetText(campoNome, std::string(), 25);
    return;
  }
  unsigned char entry[tag_TabNAZI::kEntryWidth] = {};
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  gCommonTabelle.CheckNazione(entry, &avvisi, campoCodice, campoNome, code.b);
}

void CCommonMaschere::ShowTipoPagamento(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione) {
  Code<16> code(codice);
  tag_PGM scratch;
  std::memcpy(scratch.CodicePtr(), code.b, scratch.kCodiceWidth);
  // A blank code skips the lookup and goes straight to the display, which then empties both
  // fields.
  if (!code.Blank() && !(EsisteMaschere(
                             [&] {
                               tag_PGM t = scratch;
                               return gCommonRecord.CheckRecordTipoPagamento(&t);
                             },
                             win::Format("Il tipo di pagamento \"%s\" non esiste.", TestoCodice(code.b, 16).c_str())) &&
                         gCommonRecord.GetRecordTipoPagamento(&scratch))) {
    // Whatever a failed read left behind is wiped, then the typed code is put back, so the user
    // sees it beside an empty description.
    scratch.Clear();
    std::memcpy(scratch.CodicePtr(), code.b, scratch.kCodiceWidth);
  }
  FieldSetChars(campoCodice, scratch.CodicePtr(), scratch.kCodiceWidth);
  FieldSetChars(campoDescrizione, scratch.DescrizionePtr(), scratch.kDescrizioneWidth);
}

// A nonzero number decides alone; ABI and CAB count only without it, and only as a pair. With just
// one of the two nothing is looked up and the result is 0.
int CCommonMaschere::ShowBanca(int32_t numero, const char* abi, const char* cab, CZEFInput* campoNumero,
                               CZEFInput* campoABI, CZEFInput* campoCAB, CZEFInput* campoNome, CZEFInput* campoAgenzia,
                               tag_BAN* rec) {
  tag_BAN scratch;
  Code<5> a(abi), c(cab);
  int found = 0;
  if (numero != 0) {
    found = EsisteMaschere(
                [&] {
                  tag_BAN t;
                  t.SetNumero(numero);
                  return gCommonRecord.CheckRecordBanca(&t);
                },
                win::Format("La banca numero %d non esiste.", numero)) &&
            gCommonRecord.GetRecordBanca(&scratch, 0, numero);
  } else if (a.given && c.given && !a.Blank() && !c.Blank()) {
    // Both halves must be in the record before the lookup, since key 1 finds the bank by ABI and
    // CAB together, where key 0 uses the number.
    std::memcpy(scratch.ABIPtr(), a.b, scratch.kABIWidth);
    std::memcpy(scratch.CABPtr(), c.b, scratch.kCABWidth);
    found = EsisteMaschere(
                [&] {
                  tag_BAN t = scratch;
                  return gCommonRecord.CheckRecordBanca(&t, 1);
                },
                win::Format("La banca con ABI %s e CAB %s non esiste.", TestoCodice(a.b, 5).c_str(),
                            TestoCodice(c.b, 5).c_str())) &&
            gCommonRecord.GetRecordBanca(&scratch, 1);
  }
  if (!found) {
    // After a failure only the number is written; the other bank fields and rec keep their
    // contents.
    if (numero != 0) FieldSetLong(campoNumero, numero);
    return 0;
  }
  FieldSetLong(campoNumero, scratch.Numero());
  FieldSetChars(campoABI, scratch.ABIPtr(), scratch.kABIWidth);
  FieldSetChars(campoCAB, scratch.CABPtr(), scratch.kCABWidth);
  FieldSetChars(campoNome, scratch.DescrizionePtr(), scratch.kDescrizioneWidth);
  FieldSetChars(campoAgenzia, scratch.AgenziaPtr(), scratch.kAgenziaWidth);
  if (rec) *rec = scratch;
  return 1;
}

// Tries the number, then the code, then the caller's own record. The result is 1 only when a
// record was read from the file; just displaying rec gives 0.
int CCommonMaschere::ShowAnagrafica(int32_t numero, const char* codice, CZEFInput* campoNumero, CZEFInput* campoCodice,
                                    CZEFInput* campoDescrizione, tag_RecAna* rec) {
  Code<15> code(codice);
  tag_RecAna scratch;
  int found = 0;
  if (numero > 0) {
    found = EsisteMaschere(
                [&] {
                  tag_RecAna t;
                  return gCommonRecord.CheckRecordAnagrafica(&t, 0, numero);
                },
                win::Format("Il numero %d non esiste in anagrafica.", numero)) &&
            gCommonRecord.GetRecordAnagrafica(&scratch, 0, numero);
    if (!found) {
      // The number goes back into the emptied record, so the display below shows it with a blank
      // code and name. The caller's rec is not touched.
      scratch.Clear();
      scratch.SetNumero(numero);
    }
  } else if (code.given && !code.Blank()) {
    std::memcpy(scratch.CodicePtr(), code.b, scratch.kCodiceWidth);
    found = EsisteMaschere(
                [&] {
                  tag_RecAna t = scratch;
                  return gCommonRecord.CheckRecordAnagrafica(&t, 1);
                },
                win::Format("Il codice \"%s\" non esiste in anagrafica.", TestoCodice(code.b, 15).c_str())) &&
            gCommonRecord.GetRecordAnagrafica(&scratch, 1);
    if (!found) {
      // The same for a code not found: it stays visible, while number and name are those of an
      // empty record.
      scratch.Clear();
      std::memcpy(scratch.CodicePtr(), code.b, scratch.kCodiceWidth);
    }
  } else if (rec) {
    ShowAnagraficaRecord(rec, campoNumero, campoCodice, campoDescrizione);
    return 0;
  }
  // If there was no number, no code and no rec, scratch is still empty here and the fields are
  // blanked.
  ShowAnagraficaRecord(&scratch, campoNumero, campoCodice, campoDescrizione);
  if (found && rec) *rec = scratch;
  return found;
}

int CCommonMaschere::ShowAnagraficaNumero(int32_t precedente, CZEFInput* campoNumero, CZEFInput* campoCodice,
                                          CZEFInput* campoDescrizione, tag_RecAna* rec) {
  const int32_t numero = TypedNumber(campoNumero);
  // Tested before the comparison with precedente, so an emptied field clears rec and the other
  // fields even when the previous number was 0 as well.
  if (numero == 0) {
    tag_RecAna empty;
    if (rec) rec->Clear();
    ShowAnagraficaRecord(&empty, campoNumero, campoCodice, campoDescrizione);
    return 0;
  }
  // Leaving the field without changing the number costs no read and brings up no message.
  if (numero == precedente) return 0;
  return ShowAnagrafica(numero, nullptr, campoNumero, campoCodice, campoDescrizione, rec);
}

int CCommonMaschere::ShowAnagraficaCodice(const char* precedente, CZEFInput* campoNumero, CZEFInput* campoCodice,
                                          CZEFInput* campoDescrizione, tag_RecAna* rec) {
  const std::string typed = orv::FieldGetText(campoCodice);
  if (typed.empty()) {
    tag_RecAna empty;
    if (rec) rec->Clear();
    ShowAnagraficaRecord(&empty, campoNumero, campoCodice, campoDescrizione);
    return 0;
  }
  // precedente may point into rec itself, as it does when CollegaCampiCliente calls this, so it is
  // copied before ShowAnagrafica can overwrite that record.
  const std::string previous = precedente ? win::FieldText(precedente, tag_RecAna::kCodiceWidth) : std::string();
  if (typed == previous) return 0;
  // Number 0 steers ShowAnagrafica into its lookup by code.
  return ShowAnagrafica(0, typed.c_str(), campoNumero, campoCodice, campoDescrizione, rec);
}

void CCommonMaschere::ShowAnagraficaRecord(const tag_RecAna* rec, CZEFInput* campoNumero, CZEFInput* campoCodice,
                                           CZEFInput* campoDescrizione) {
  if (!rec) return;
  FieldSetLong(campoNumero, rec->Numero());
  FieldSetChars(campoCodice, rec->CodicePtr(), rec->kCodiceWidth);
  FieldSetChars(campoDescrizione, rec->RagioneSocialePtr(), rec->kRagioneSocialeWidth);
}

// With a nonzero number, code and bar code are ignored. Without one, each that is not blank is
// read in turn, and the last read decides the result. A failed lookup leaves the fields and rec
// unchanged.
int CCommonMaschere::ShowArticolo(int32_t numero, const char* codice, const char* barCode, CZEFInput* campoNumero,
                                  CZEFInput* campoCodice, CZEFInput* campoBarCode, CZEFInput* campoDescrizione,
                                  RecArt_T* rec) {
  Code<20> code(codice);
  Code<13> bar(barCode);
  RecArt_T scratch;
  int found = 0;
  // Tells "nothing to look up" from "looked up and not found", which found alone can't do.
  bool read = false;
  if (numero != 0) {
    scratch.SetNumero(numero);
    found = gCommonRecord.GetRecordArticolo(&scratch, 0);
    read = true;
  } else {
    if (code.given && !code.Blank()) {
      std::memcpy(scratch.CodicePtr(), code.b, scratch.kCodiceWidth);
      found = gCommonRecord.GetRecordArticolo(&scratch, 1);
      read = true;
    }
    if (bar.given && !bar.Blank()) {
      std::memcpy(scratch.BarCodePtr(), bar.b, scratch.kBarCodeWidth);
      found = gCommonRecord.GetRecordArticolo(&scratch, 2);
      read = true;
    }
  }
  if (!read && rec) {
    // With no key at all the caller's record is shown and counts as success, whereas
    // ShowAnagrafica returns 0 in the same case.
    ShowArticoloRecord(rec, campoNumero, campoCodice, campoBarCode, campoDescrizione);
    return 1;
  }
  if (!found) return 0;
  ShowArticoloRecord(&scratch, campoNumero, campoCodice, campoBarCode, campoDescrizione);
  if (rec) *rec = scratch;
  return 1;
}

int CCommonMaschere::LeggiArticolo(RecArt_T* rec, int32_t numero) {
  RecArt_T letto;
  letto.SetNumero(numero);
  // The lambda captures letto by reference, so the check itself fills the record and no second
  // read follows. rec is assigned only on success and must not be null.
  if (!EsisteMaschere([&] { return gCommonRecord.CheckRecordArticolo(&letto, 0); },
                      win::Format("Nessun articolo ha il numero %d.", numero)))
    return 0;
  *rec = letto;
  return 1;
}

// modo is both the choice of key field and the key number given to the check: 2 is the bar code,
// and 1 is the key ShowArticolo uses for the article code.
int CCommonMaschere::LeggiArticoloPerChiave(RecArt_T* rec, CZEFInput* campo, int modo, const std::string& mostrata) {
  std::string chiave = campo->GetEditText();
  chiave.erase(chiave.find_last_not_of(' ') + 1);
  RecArt_T letto;
  if (modo == 2)
    letto.SetBarCode(chiave);
  else
    letto.SetCodice(chiave);
  if (EsisteMaschere(
          [&] { return gCommonRecord.CheckRecordArticolo(&letto, modo); },
          win::Format(modo == 2 ? "Nessun articolo ha il codice a barre %s." : "Nessun articolo ha il codice %s.",
                      chiave.c_str()))) {
    *rec = letto;
    return 1;
  }
  // After the message the field goes back to mostrata, the text the caller wants shown, and rec
  // keeps the previous article.
  campo->SetEditText(mostrata, static_cast<int16_t>(modo == 2 ? letto.kBarCodeWidth : letto.kCodiceWidth));
  return 0;
}

void CCommonMaschere::ShowArticoloRecord(const RecArt_T* rec, CZEFInput* campoNumero, CZEFInput* campoCodice,
                                         CZEFInput* campoBarCode, CZEFInput* campoDescrizione) {
  if (!rec) return;
  FieldSetLong(campoNumero, rec->Numero());
  FieldSetChars(campoCodice, rec->CodicePtr(), rec->kCodiceWidth);
  FieldSetChars(campoBarCode, rec->BarCodePtr(), rec->kBarCodeWidth);
  FieldSetChars(campoDescrizione, rec->DescrizionePtr(), rec->kDescrizioneWidth);
}

namespace {
// Code and description of a causal or machine (12 and 32 at 0 and 12).
template <typename Rec>
int ShowCoded(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione, Rec* rec,
              int (CCommonRecord::*read)(Rec*)) {
  // The read function is passed as a member pointer, so one body serves several record types. A
  // null or blank code, or a failed read, returns 0 before any field is written.
  Code<12> code(codice);
  if (!code.given || code.Blank()) return 0;
  Rec scratch;
  std::memcpy(scratch.CodicePtr(), code.b, scratch.kCodiceWidth);
  if (!(gCommonRecord.*read)(&scratch)) return 0;
  FieldSetChars(campoCodice, scratch.CodicePtr(), scratch.kCodiceWidth);
  FieldSetChars(campoDescrizione, scratch.DescrizionePtr(), scratch.kDescrizioneWidth);
  if (rec) *rec = scratch;
  return 1;
}
}  // namespace

int CCommonMaschere::ShowCausaleMagazzino(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                                          tag_CMA* rec) {
  return ShowCoded(codice, campoCodice, campoDescrizione, rec, &CCommonRecord::GetRecordCausaleMagazzino);
}

int CCommonMaschere::ShowCausaleContabile(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                                          tag_CCO* rec) {
  // Null and blank differ here: null returns 0 and touches nothing, while a blank code empties
  // both fields and returns 1. ShowCoded would return 0 for a blank code and leave the old text
  // standing.
  if (!codice) return 0;
  Code<12> code(codice);
  if (code.Blank()) {
    FieldSetText(campoCodice, std::string(), 12);
    FieldSetText(campoDescrizione, std::string(), 32);
    return 1;
  }
  return ShowCoded(codice, campoCodice, campoDescrizione, rec, &CCommonRecord::GetRecordCausaleContabile);
}

int CCommonMaschere::ShowMacchina(const char* codice, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                                  tag_MAC* rec) {
  Code<12> code(codice);
  // Checking first gives the plain message for an unknown machine. A null or blank code skips the
  // check and gets its 0 from ShowCoded.
  if (code.given && !code.Blank() &&
      !EsisteMaschere(
          [&] {
            tag_MAC t;
            std::memcpy(t.CodicePtr(), code.b, t.kCodiceWidth);
            return gCommonRecord.CheckRecordMacchina(&t);
          },
          win::Format("La macchina \"%s\" non esiste.", TestoCodice(code.b, 12).c_str())))
    return 0;
  return ShowCoded(codice, campoCodice, campoDescrizione, rec, &CCommonRecord::GetRecordMacchina);
}

int CCommonMaschere::LeggiOrdineCliente(tag_OCL* rec, double data, int32_t numero) {
  // Date and number are each completed from rec when passed as 0: with date 0 and number 15, order
  // 15 of the date in rec is read. Both are copied out before the read overwrites rec.
  const double d = data != 0 ? data : rec->Data();
  const int32_t n = numero != 0 ? numero : rec->Numero();
  return EsisteMaschere(
             [&] {
               tag_OCL t;
               return gCommonRecord.CheckRecordOrdineCliente(&t, d, n);
             },
             win::Format("L'ordine cliente numero %d del %s non esiste.", n, gUtil.Format10D(d).c_str())) &&
         gCommonRecord.GetRecordOrdineCliente(rec, d, n);
}

int CCommonMaschere::LeggiOrdineFornitore(tag_OFO* rec) {
  return EsisteMaschere(
             [&] {
               // The key is the date and number already in rec. Checking a copy keeps them intact
               // for the read that follows, and for the caller if the order doesn't exist.
               tag_OFO t = *rec;
               return gCommonRecord.CheckRecordOrdineFornitore(&t);
             },
             win::Format("L'ordine fornitore numero %d del %s non esiste.", rec->Numero(),
                         gUtil.Format10D(rec->Data()).c_str())) &&
         gCommonRecord.GetRecordOrdineFornitore(rec);
}

// The handlers keep the dlg and cliente pointers after this function returns, so the record must
// live as long as the dialog can call them.
void CollegaCampiCliente(win::CDialog* dlg, int numero, int codice, int descrizione, tag_RecAna* cliente) {
  // The field objects are built anew from their item numbers for each event, and the handlers pass
  // on addresses that are valid only during that call.
  auto campi = [dlg, numero, codice, descrizione] {
    return std::array<CZEFInput, 3>{CZEFInput::FromItem(dlg, numero), CZEFInput::FromItem(dlg, codice),
                                    CZEFInput::FromItem(dlg, descrizione)};
  };
  // Registered on the dialog rather than on one field. The search starts from the number and code
  // now in the fields and is given cliente and the three fields to work on.
  dlg->OnMessage(WM_FIELD_SEARCH, [campi, cliente](win::WPARAM, win::LPARAM) -> win::LRESULT {
    auto f = campi();
    const std::string testo = f[1].GetEditText();
    CCommonTabelle().SelectCliente(static_cast<int32_t>(f[0].GetEditValue()), testo.c_str(), cliente, &f[0], &f[1],
                                   &f[2]);
    return 1;
  });
  // The previous number is read from cliente when focus is lost, not when the handler is set up,
  // so the comparison uses the customer last stored there.
  dlg->OnEvent(numero, win::kEventLostFocus, [campi, cliente] {
    auto f = campi();
    CCommonMaschere().ShowAnagraficaNumero(cliente->Numero(), &f[0], &f[1], &f[2], cliente);
  });
  dlg->OnEvent(codice, win::kEventLostFocus, [campi, cliente] {
    auto f = campi();
    CCommonMaschere().ShowAnagraficaCodice(cliente->CodicePtr(), &f[0], &f[1], &f[2], cliente);
  });
}
