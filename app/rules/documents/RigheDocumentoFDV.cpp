// The runner of sales invoices: insert, change and delete a line, store a
// changed header (a new key moves everything that hangs on the invoice)
// and delete an invoice, each in one transaction that is rolled back on the
// first failure. Each takes the due dates' turn first: whether a due date
// is presented is decided on the due dates as stored, and a bank-receipt
// list saved at the same moment waits for it (or it for the list).
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <algorithm>

#include "DomandePrima.h"
#include "CommonBDV.h"
#include "Avvisi.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "RecordKey.h"
#include "RecordsContabilita.h"
#include "DataFiles.h"
#include "LetturaDocumenti.h"
#include "ZEFBtFile.h"
#include "RigheBolla.h"
#include "ScadenzePresentate.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"
#include "TimbriStampa.h"

namespace righe_documento_fdv {
namespace {

const char* const kTransazione = "La fattura non è stata registrata:\nè già aperta una transazione."_cp;

// Rewrites whole a line this transaction wrote or holds locked (its
// movements and delivered share set since).
int Riscrivi(tag_DFV* r) {
  tag_DFV pos = *r;
  return gCommonRecord.GetRecordDettaglioFatturaDiVendita(&pos) &&
         gCommonRecord.UpdateRecordDettaglioFatturaDiVendita(r);
}

// The records of a scan, collected before any of them is rewritten under
// another key. Status 9 at the end counts as success.
template <typename R, typename Stesso>
int Raccogli(DestinoAvvisi& avvisi, int pb, orv::RecordKey k, int chiave, const char* where, Stesso stesso,
             std::vector<R>* out) {
  R r;
  int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &r, k.b, chiave, where, BtSilenzio::Tace);
  for (; st == 0 && stesso(r); st = gBtFile.GetGreaterRec(FileOf(pb), &r, k.b, chiave, where, BtSilenzio::Tace))
    out->push_back(r);
  if (st == 0 || st == B_END_OF_FILE) return 1;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
  return 0;
}

int Righe(DestinoAvvisi& avvisi, const tag_FDV* t, std::vector<tag_DFV>* out) {
  const int st =
      LeggiRigheDocumento(PB_DFV, t->Data(), t->Numero(), out, "DetFDV (a-)", BtSilenzio::Tace, DallaRiga::Prima);
  if (st == 0) return 1;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, "DetFDV (a-)", ""));
  return 0;
}

int Pagamenti(DestinoAvvisi& avvisi, const tag_FDV* t, std::vector<tag_PFV>* out) {
  orv::RecordKey k;
  k.F64(t->Data()).I32(t->Numero()).I32(INT32_MIN).F64(-std::numeric_limits<double>::max()).I16(INT16_MIN);
  return Raccogli<tag_PFV>(
      avvisi, PB_PFV, k, 0, "RecPFV (a-)",
      [&](const tag_PFV& p) { return p.DataFattura() == t->Data() && p.NumeroFattura() == t->Numero(); }, out);
}

int Scadenze(DestinoAvvisi& avvisi, const tag_FDV* t, std::vector<tag_SCL>* out) {
  orv::RecordKey k;
  k.F64(t->Data()).I32(t->Numero()).I32(t->Cliente()).F64(-std::numeric_limits<double>::max()).I16(INT16_MIN);
  return Raccogli<tag_SCL>(
      avvisi, PB_SCL, k, 3, "RecSca (a-)",
      [&](const tag_SCL& s) {
        return s.DataFattura() == t->Data() && s.NumeroFattura() == t->Numero() && s.Cliente() == t->Cliente();
      },
      out);
}

int Bolle(DestinoAvvisi& avvisi, const tag_FDV* t, std::vector<tag_BDV>* out) {
  orv::RecordKey k;
  k.F64(t->Data()).I32(t->Numero()).F64(-std::numeric_limits<double>::max()).I32(INT32_MIN);
  return Raccogli<tag_BDV>(
      avvisi, PB_BDV, k, 2, "BDV (Del FDV)",
      [&](const tag_BDV& b) { return b.DataFattura() == t->Data() && b.NumeroFattura() == t->Numero(); }, out);
}

// The delivery note (data, numero) after a line naming it was written
// (lega) or taken away: linked to the invoice while the invoice names it in
// its header or a line, let go once it names it no more. A note linked to
// another invoice cannot be taken into this one.
int CollegaBolla(DestinoAvvisi& avvisi, const tag_FDV* t, double data, int32_t numero, bool lega) {
  if (numero == 0) return 1;
  tag_BDV b;
  if (!gCommonRecord.CheckRecordBollaDiVendita(&b, data, numero)) return 1;
  bool nominata = t->DataBolla() == data && t->NumeroBolla() == numero;
  std::vector<tag_DFV> righe;
  if (!nominata && !Righe(avvisi, t, &righe)) return 0;
  for (const tag_DFV& r : righe) nominata = nominata || (r.DataBolla() == data && r.NumeroBolla() == numero);
  const bool collegata = b.DataFattura() != 0 || b.NumeroFattura() != 0;
  const bool aQuesta = b.DataFattura() == t->Data() && b.NumeroFattura() == t->Numero();
  if (nominata && !lega) return 1;
  if (nominata && collegata && !aQuesta) {
    CCommonBDV bdv;
    avvisi.Errore(FormatStr("La bolla N. %ld del %10.10s è già collegata alla Fattura %s.\nNon può essere fatturata "
                            "di nuovo."_cp,
                            static_cast<long>(b.Numero()), gUtil.Format10D(b.Data()).c_str(),
                            bdv.TestoFatturaBDV(&b).c_str()));
    return 0;
  }
  if (nominata == aQuesta) return 1;
  tag_BDV prima = b;
  b.SetDataFattura(nominata ? t->Data() : 0);
  b.SetNumeroFattura(nominata ? t->Numero() : 0);
  return gCommonRecord.PutRecordBollaDiVendita(&b, &prima);
}

// The number of the sales movement that posted the invoice (0: none found).
int32_t MovimentoFattura(const tag_FDV& h) {
  orv::RecordKey k;
  k.F64(h.Data());
  tag_MCO m;
  for (int st = gBtFile.GetGreaterEqualRec(FileOf(PB_MCO), &m, k.b, 2, "MCO (fattura)", BtSilenzio::Tace);
       st == 0 && m.DataRegistrazione() == h.Data();
       st = gBtFile.GetGreaterRec(FileOf(PB_MCO), &m, k.b, 2, "MCO (fattura)", BtSilenzio::Tace))
    if (m.TipoMovimento() == MCO_FATTURA_EMESSA && m.DataFattura() == h.Data() && m.NumeroFattura() == h.Numero())
      return m.Numero();
  return 0;
}

}  // namespace
}  // namespace righe_documento_fdv

int CCommonFDV::BloccaTestataFDV(const tag_FDV* t, bool nuova) {
  tag_FDV h;
  orv::RecordKey k;
  k.F64(t->Data()).I32(t->Numero());
  const int st = gBtFile.GetEqualLockRec(FileOf(PB_FDV), &h, nullptr, k.b, 0, "FDV (blocco)", BtSilenzio::TaceMancante);
  if (st == B_KEY_VALUE_NOT_FOUND) return 1;
  if (st != 0) return 0;
  // Another customer's under this key: a new line takes a new number.
  if ((nuova && h.Cliente() != t->Cliente()) || !(h.Flags() & FDV_CONTABILIZZATA) || m_bAmmettiContabilizzata) return 1;
  const int32_t movimento = righe_documento_fdv::MovimentoFattura(h);
  const std::string quale =
      movimento != 0 ? FormatStr(" con il movimento contabile n. %ld", static_cast<long>(movimento)) : std::string();
  Errore(FormatStr("La fattura %s del %10.10s è stata contabilizzata nel frattempo%s:\nla variazione non è stata "
                   "registrata."_cp,
                   GetNumSerie(h.Numero()).c_str(), gUtil.Format10D(h.Data()).c_str(), quale.c_str()));
  return 0;
}

// The line's VAT rate and exemption from its causal when it has neither.
static void CausaleIVARiga(tag_DFV* r) {
  if (IsBlankField(r->CausaleIVAPtr(), r->kCausaleIVAWidth) || r->AliquotaIVA() != 0 || r->Esenzione() != 0) return;
  tag_CIV civ;
  if (!gCommonRecord.CheckRecordCausaleIVA(&civ, r->CausaleIVAPtr())) return;
  r->SetAliquotaIVA(civ.Aliquota());
  r->SetEsenzione(civ.Esenzione());
}

int CCommonFDV::InsRigaFDV(const tag_TabF1* f1, tag_FDV* t, tag_DFV* r) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return InsRigaFDV(f1, t, r); });
  const tag_DFV rigaPrima = *r;
  CalcImportoRigaFDV(t, r);
  CausaleIVARiga(r);
  if (ControllaIVA(r) && RigaInTransazione(righe_documento_fdv::kTransazione, t, r, [&] {
        if (TurnoScadenze() != 0 || !BloccaTestataFDV(t, true)) return false;
        const int n = GetNextRigaFDV(t, 1);
        if (n < 0) return false;
        if (!BloccaRighe<tag_DFV>(*this, {r})) return false;
        r->SetData(t->Data());
        r->SetNumero(t->Numero());
        r->SetRiga(static_cast<int16_t>(n));
        // A line made from a note keeps the note's movement; its own are new.
        if (r->NumeroBolla() == 0) {
          r->SetNumeroMMA(0);
          r->SetRigaMMA(0);
          r->SetQuantitaExtra(0);
          r->SetNumeroMMA2(0);
          r->SetRigaMMA2(0);
        }
        return gCommonRecord.PutRecordDettaglioFatturaDiVendita(r) && AggConsegnatoOCL(nullptr, r, 0, f1) &&
               InsMMADetFDV(f1, t, r) && righe_documento_fdv::Riscrivi(r) &&
               righe_documento_fdv::CollegaBolla(*this, t, r->DataBolla(), r->NumeroBolla(), true) &&
               AggImpRecFDV(t, nullptr, 0);
      }))
    return 1;
  *r = rigaPrima;
  return 0;
}

int CCommonFDV::UpdRigaFDV(const tag_TabF1* f1, tag_FDV* t, const tag_DFV* salvata, tag_DFV* nuova) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return UpdRigaFDV(f1, t, salvata, nuova); });
  // The caller's old line stays as it was stored.
  tag_DFV copia = *salvata;
  tag_DFV* vecchia = &copia;
  const tag_DFV rigaPrima = *nuova;
  nuova->SetData(vecchia->Data());
  nuova->SetNumero(vecchia->Numero());
  nuova->SetRiga(vecchia->Riga());
  CalcImportoRigaFDV(t, nuova);
  CausaleIVARiga(nuova);
  if (ControllaIVA(nuova) && RigaInTransazione(righe_documento_fdv::kTransazione, t, nuova, [&] {
        if (TurnoScadenze() != 0 || !BloccaTestataFDV(t) || !BloccaRighe<tag_DFV>(*this, {vecchia, nuova}))
          return false;
        nuova->SetNumeroMMA(vecchia->NumeroMMA());
        nuova->SetRigaMMA(vecchia->RigaMMA());
        nuova->SetNumeroMMA2(vecchia->NumeroMMA2());
        nuova->SetRigaMMA2(vecchia->RigaMMA2());
        // The excess is known once the order has been spread again; the
        // movements follow it.
        tag_DFV scritta = *vecchia;
        if (!gCommonRecord.PutRecordDettaglioFatturaDiVendita(nuova, &scritta) ||
            !AggConsegnatoOCL(vecchia, nuova, 1, f1) || !UpdMMADetFDV(f1, t, vecchia, nuova) ||
            !righe_documento_fdv::Riscrivi(nuova))
          return false;
        // A line that now names another note takes it and lets the old one go.
        if ((vecchia->DataBolla() != nuova->DataBolla() || vecchia->NumeroBolla() != nuova->NumeroBolla()) &&
            (!righe_documento_fdv::CollegaBolla(*this, t, nuova->DataBolla(), nuova->NumeroBolla(), true) ||
             !righe_documento_fdv::CollegaBolla(*this, t, vecchia->DataBolla(), vecchia->NumeroBolla(), false)))
          return false;
        return AggImpRecFDV(t, nullptr, 0) != 0;
      }))
    return 1;
  *nuova = rigaPrima;
  return 0;
}

int CCommonFDV::DelRigaFDV(const tag_TabF1* f1, tag_FDV* t, tag_DFV* r) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return DelRigaFDV(f1, t, r); });
  return RigaInTransazione(righe_documento_fdv::kTransazione, t, r, [&] {
    if (TurnoScadenze() != 0 || !BloccaTestataFDV(t) || !BloccaRighe<tag_DFV>(*this, {r})) return false;
    // The line as the card read it, while it is stored so; then its own
    // movements.
    tag_DFV cancella = *r;
    return gCommonRecord.DelRecordDettaglioFatturaDiVendita(&cancella) && DelMMADetFDV(r) &&
           AggConsegnatoOCL(nullptr, r, 2, f1) &&
           righe_documento_fdv::CollegaBolla(*this, t, r->DataBolla(), r->NumeroBolla(), false) &&
           AggImpRecFDV(t, nullptr, 0);
  });
}

// The counter after a new number: it covers the new number, and steps back
// to the greatest one still given (massimo, on the other invoices) when
// the old number was the last.
int CCommonFDV::RinumeraFDV(const tag_FDV* salvata, const tag_FDV* t, int32_t massimo) {
  int32_t numero = 0, vecchio = 0, ultimo = 0;
  char serie[2], serieVecchia[2];
  DecodificaNumSerie(t->Numero(), &numero, serie);
  DecodificaNumSerie(salvata->Numero(), &vecchio, serieVecchia);
  if (!GetLastNumFDV(&ultimo, serie)) return 0;
  const bool stessaSerie = serie[0] == serieVecchia[0] && serie[1] == serieVecchia[1];
  int32_t contatore = ultimo;
  if (numero > ultimo)
    contatore = numero;
  else if (stessaSerie && vecchio == ultimo && vecchio != numero)
    contatore = std::max(numero, massimo);
  if (contatore != ultimo && !SetNumFDV(contatore, serie)) return 0;
  if (stessaSerie) return 1;
  // Moved to another series: the old one gives its last number back.
  if (!GetLastNumFDV(&ultimo, serieVecchia)) return 0;
  return vecchio != ultimo || SetNumFDV(vecchio - 1, serieVecchia);
}

int CCommonFDV::MemorizzaTestataFDV(const tag_TabF1* f1, const tag_FDV* salvata, tag_FDV* t, int causaleIVA) {
  if (!DomandePrimaInCorso())
    return DomandePrima(*this, [&] { return MemorizzaTestataFDV(f1, salvata, t, causaleIVA); });
  CTransazione tran;
  if (!tran.Inizia(righe_documento_fdv::kTransazione)) return 0;
  const tag_FDV testataPrima = *t;
  const bool altraChiave = t->Data() != salvata->Data() || t->Numero() != salvata->Numero();
  int ok = 0;
  do {
    if (TurnoScadenze() != 0 || !BloccaTestataFDV(salvata)) break;
    int32_t massimo = 0;
    if (altraChiave && !CheckNumeroDataFDV(t, salvata, &massimo)) break;
    if (!DateStampaMemorizzate(t, salvata->Data(), salvata->Numero())) break;
    tag_FDV vecchia = *salvata;
    if (!gCommonRecord.PutRecordFatturaDiVendita(t, &vecchia)) break;
    if (altraChiave && !RinumeraFDV(salvata, t, massimo)) break;

    // Lines: the new key, the header's VAT causal on request, the amounts
    // under the new header, their movements and the orders they deliver.
    std::vector<tag_DFV> righe;
    if (!righe_documento_fdv::Righe(*this, salvata, &righe) || !BloccaArticoliRighe(*this, righe)) break;
    const std::string causale = t->AnaFat().CausaleIVA();
    bool righeOk = true;
    for (const tag_DFV& prima : righe) {
      tag_DFV r = prima;
      r.SetData(t->Data());
      r.SetNumero(t->Numero());
      if (causaleIVA) {
        r.SetCausaleIVA(causale);
        r.SetAliquotaIVA(0);
        r.SetEsenzione(0);
        tag_CIV civ;
        if (!IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth) &&
            gCommonRecord.GetRecordCausaleIVA(&civ, r.CausaleIVAPtr())) {
          r.SetAliquotaIVA(civ.Aliquota());
          r.SetEsenzione(civ.Esenzione());
        }
      }
      CalcImportoRigaFDV(t, &r);
      tag_DFV scritta = prima;
      righeOk = UpdMMADetFDV(f1, t, &prima, &r) && gCommonRecord.PutRecordDettaglioFatturaDiVendita(&r, &scritta);
      if (righeOk && r.NumeroOrdine() != 0) {
        const tag_DFV consegna = r;
        righeOk = AggConsegnatoOCL(&prima, &r, 1, f1) &&
                  (std::memcmp(consegna.bytes, r.bytes, tag_DFV::kSize) == 0 || righe_documento_fdv::Riscrivi(&r));
      }
      if (!righeOk) break;
    }
    if (!righeOk) break;

    if (altraChiave) {
      std::vector<tag_PFV> pagamenti;
      if (!righe_documento_fdv::Pagamenti(*this, salvata, &pagamenti)) break;
      bool pagOk = true;
      for (tag_PFV p : pagamenti) {
        tag_PFV prima = p;
        p.SetDataFattura(t->Data());
        p.SetNumeroFattura(t->Numero());
        if (!(pagOk = gCommonRecord.PutRecordPagamentoFattura(&p, &prima))) break;
      }
      if (!pagOk) break;
      std::vector<tag_BDV> bolle;
      if (!righe_documento_fdv::Bolle(*this, salvata, &bolle)) break;
      bool bolleOk = true;
      for (tag_BDV b : bolle) {
        tag_BDV prima = b;
        b.SetDataFattura(t->Data());
        b.SetNumeroFattura(t->Numero());
        if (!(bolleOk = gCommonRecord.PutRecordBollaDiVendita(&b, &prima))) break;
      }
      if (!bolleOk) break;
    }
    // The due dates follow the key and the customer, also those kept by
    // hand; the totals below rebuild them when they must.
    if (altraChiave || t->Cliente() != salvata->Cliente()) {
      std::vector<tag_SCL> scadenze;
      if (!righe_documento_fdv::Scadenze(*this, salvata, &scadenze)) break;
      bool scaOk = true;
      for (tag_SCL s : scadenze) {
        if (ScadenzaPresentata(s)) {
          Errore(ScadenzeFatturaBloccate(s));
          scaOk = false;
          break;
        }
        tag_SCL prima = s;
        s.SetDataFattura(t->Data());
        s.SetNumeroFattura(t->Numero());
        s.SetCliente(t->Cliente());
        if (!(scaOk = gCommonRecord.PutRecordScadenzaCliente(&s, &prima))) break;
      }
      if (!scaOk) break;
    }
    if (!AggImpRecFDV(t, salvata, 0)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) return 1;
  *t = testataPrima;
  return 0;
}

int CCommonFDV::CancellaFDV(const tag_TabF1* f1, const tag_FDV* testata) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return CancellaFDV(f1, testata); });
  CTransazione tran;
  if (!tran.Inizia(righe_documento_fdv::kTransazione)) return 0;
  int ok = 0;
  do {
    if (TurnoScadenze() != 0 || !BloccaTestataFDV(testata)) break;
    // The invoice as the window read it, while it is stored so; what hangs
    // on it then goes by its key.
    tag_FDV h = *testata;
    if (!gCommonRecord.DelRecordFatturaDiVendita(&h)) break;
    // The counter of its series first (it may give its last number back),
    // then the orders and articles of its lines.
    int32_t numero = 0, ultimo = 0;
    char serie[2];
    DecodificaNumSerie(h.Numero(), &numero, serie);
    if (!GetLastNumFDV(&ultimo, serie)) break;
    std::vector<tag_DFV> righe;
    if (!righe_documento_fdv::Righe(*this, &h, &righe) || !BloccaArticoliRighe(*this, righe)) break;
    bool righeOk = true;
    for (tag_DFV r : righe) {
      tag_DFV cancella = r;
      righeOk = DelMMADetFDV(&r) && gCommonRecord.DelRecordDettaglioFatturaDiVendita(orv::PerChiave{}, &cancella) &&
                AggConsegnatoOCL(nullptr, &r, 2, f1);
      if (!righeOk) break;
    }
    if (!righeOk) break;
    if (!DelScadenzeCliente(&h)) break;
    std::vector<tag_PFV> pagamenti;
    if (!righe_documento_fdv::Pagamenti(*this, &h, &pagamenti)) break;
    bool pagOk = true;
    for (tag_PFV p : pagamenti)
      if (!(pagOk = gCommonRecord.DelRecordPagamentoFattura(orv::PerChiave{}, &p))) break;
    if (!pagOk) break;
    std::vector<tag_BDV> bolle;
    if (!righe_documento_fdv::Bolle(*this, &h, &bolle)) break;
    bool bolleOk = true;
    for (tag_BDV b : bolle) {
      tag_BDV prima = b;
      b.SetDataFattura(0);
      b.SetNumeroFattura(0);
      if (!(bolleOk = gCommonRecord.PutRecordBollaDiVendita(&b, &prima))) break;
    }
    if (!bolleOk) break;
    // The last number of its series given back.
    if (numero == ultimo && !SetNumFDV(numero - 1, serie)) break;
    ok = 1;
  } while (false);
  return tran.Chiudi(ok);
}
