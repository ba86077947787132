// The header operations of sales delivery notes: saving a changed header
// (its lines, their movements and the order quantities follow a new key),
// deleting a note with everything it moved, finding the invoice that holds
// a note, and the guard that keeps an invoiced note as the invoice saw it.
// Each write operation runs in one transaction, rolled back on the first
// failure.
#include <algorithm>
#include <cstring>

#include "DomandePrima.h"
#include "CommonBDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "LetturaDocumenti.h"
#include "ZEFBtFile.h"
#include "RigheDocumento.h"
#include "ZEFUtil.h"
#include "TimbriStampa.h"

namespace testata_documento_bdv {
namespace {

const char* const kTransazione = "La bolla non è stata registrata:\nè già aperta una transazione."_cp;

// The invoice link of a header (date and number) is the one thing an
// invoiced note may still change.
bool SoloCollegamentoFattura(const tag_BDV& a, const tag_BDV& b) {
  tag_BDV x = a, y = b;
  x.SetDataFattura(0);
  x.SetNumeroFattura(0);
  y.SetDataFattura(0);
  y.SetNumeroFattura(0);
  return std::memcmp(x.bytes, y.bytes, tag_BDV::kSize) == 0;
}

}  // namespace
}  // namespace testata_documento_bdv

std::string CCommonBDV::TestoFatturaBDV(const tag_BDV* t) {
  return FormatStr("%s del %10.10s", GetNumSerie(t->NumeroFattura()).c_str(),
                   gUtil.Format10D(t->DataFattura()).c_str());
}

int CCommonBDV::BollaFatturata(const tag_BDV* t, int avvisa) {
  tag_BDV s;
  if (!gCommonRecord.CheckRecordBollaDiVendita(&s, t->Data(), t->Numero())) return 0;
  if (s.NumeroFattura() == 0 && s.DataFattura() == 0) return 0;
  if (avvisa)
    Attenzione(FormatStr("Attenzione!\nLa bolla N. %ld del %10.10s è collegata alla Fattura %s.\nNon può essere "
                         "modificata né cancellata finché la fattura non la rilascia."_cp,
                         static_cast<long>(s.Numero()), gUtil.Format10D(s.Data()).c_str(),
                         TestoFatturaBDV(&s).c_str()));
  return 1;
}

int CCommonBDV::AggiornaChiaveDettagliBDV(const tag_TabF1* f1, const tag_BDV* vecchia, tag_BDV* nuova) {
  orv::RecordKey k;
  k.F64(vecchia->Data()).I32(vecchia->Numero()).I16(0);
  tag_DBV r;
  int st = gBtFile.GetGreaterRec(FileOf(PB_DBV), &r, k.b, 0, "DetBDV (a-)", BtSilenzio::Tace);
  for (; st == 0 && r.Data() == vecchia->Data() && r.Numero() == vecchia->Numero();
       st = gBtFile.GetGreaterRec(FileOf(PB_DBV), &r, k.b, 0, "DetBDV (a-)", BtSilenzio::Tace)) {
    const tag_DBV prima = r;
    tag_DBV dopo = r;
    dopo.SetData(nuova->Data());
    dopo.SetNumero(nuova->Numero());
    if (nuova->DataOrdine() != 0 || nuova->NumeroOrdine() != 0) {
      dopo.SetDataOrdine(nuova->DataOrdine());
      dopo.SetNumeroOrdine(nuova->NumeroOrdine());
    }
    CalcImportoRigaBDV(nuova, &dopo);
    tag_DBV scritta = prima;
    if (!gCommonRecord.PutRecordDettaglioBollaDiVendita(&dopo, &scritta)) return 0;
    tag_DBV pos = dopo;
    if ((prima.NumeroOrdine() != 0 || dopo.NumeroOrdine() != 0) && !AggConsegnatoOCL(&prima, &dopo, 1, f1)) return 0;
    tag_DBV vecchiaRiga = prima;
    if (!UpdMMADetBDV(f1, nuova, &vecchiaRiga, &dopo)) return 0;
    if (!gCommonRecord.PutRecordDettaglioBollaDiVendita(&dopo, &pos)) return 0;
    // The scan goes on after the old key of this line.
    k = orv::RecordKey();
    k.F64(prima.Data()).I32(prima.Numero()).I16(prima.Riga());
  }
  if (st != 0 && st != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "DetBDV (a-)", ""));
    return 0;
  }
  return 1;
}

int CCommonBDV::MemorizzaTestataBDV(const tag_TabF1* f1, const tag_BDV* salvata, tag_BDV* testata) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return MemorizzaTestataBDV(f1, salvata, testata); });
  CTransazione tran;
  if (!tran.Inizia(testata_documento_bdv::kTransazione)) return 0;
  const tag_BDV prima = *testata;
  int ok = 0;
  bool fatturata = false;
  do {
    if (!BloccaArticoliDocumento<tag_DBV>(*this, PB_DBV, salvata->Data(), salvata->Numero(), "DBV (Blocca)")) break;
    // Invoiced or not, on the note as stored, under its lock: an invoicing
    // run of another workstation waits for this save or went first.
    // Gone from its key (deleted or renumbered meanwhile): said in the
    // record layer's words.
    tag_BDV memorizzata;
    orv::RecordKey km;
    km.F64(salvata->Data()).I32(salvata->Numero());
    const int letta = gBtFile.GetEqualLockRec(FileOf(PB_BDV), memorizzata.bytes, nullptr, km.b, 0, "Bolla di Vendita",
                                              BtSilenzio::TaceMancante);
    if (letta == B_KEY_VALUE_NOT_FOUND) orv::RecordCancellato("Bolla di Vendita");
    if (letta != 0) break;
    if ((memorizzata.NumeroFattura() != 0 || memorizzata.DataFattura() != 0) &&
        !testata_documento_bdv::SoloCollegamentoFattura(*salvata, *testata)) {
      fatturata = true;
      break;
    }
    if (!DateStampaMemorizzate(testata, salvata->Data(), salvata->Numero())) break;
    tag_BDV vecchia = *salvata;
    if (!gCommonRecord.PutRecordBollaDiVendita(testata, &vecchia)) break;
    if (!AggiornaChiaveDettagliBDV(f1, salvata, testata)) break;
    if (!AggImpRecBDV(testata)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) return 1;
  *testata = prima;
  // Said once the transaction has let go of its locks.
  if (fatturata) BollaFatturata(salvata, 1);
  return 0;
}

int CCommonBDV::CancellaBollaBDV(tag_BDV* testata, const tag_TabF1* f1) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return CancellaBollaBDV(testata, f1); });
  CTransazione tran;
  if (!tran.Inizia(testata_documento_bdv::kTransazione)) return 0;
  int ok = 0;
  bool fatturata = false;
  do {
    // The counter first (the note may give its number back), then the
    // orders and articles of its lines.
    int32_t proposta = 0;
    if (!GetNextNumBDV(&proposta)) break;
    if (!BloccaArticoliDocumento<tag_DBV>(*this, PB_DBV, testata->Data(), testata->Numero(), "DBV (Blocca)")) break;
    // The note as the window read it, while it is stored so; its lines and
    // their movements then go by its key. Invoiced, it stays.
    tag_BDV h = *testata;
    if (!gCommonRecord.DelRecordBollaDiVendita(&h)) break;
    if (h.NumeroFattura() != 0 || h.DataFattura() != 0) {
      fatturata = true;
      break;
    }
    orv::RecordKey k;
    k.F64(h.Data()).I32(h.Numero()).I16(0);
    tag_DBV r;
    int st = gBtFile.GetGreaterRec(FileOf(PB_DBV), &r, k.b, 0, "DBV(DelBol)", BtSilenzio::Tace);
    bool righe = true;
    for (; st == 0 && r.Data() == h.Data() && r.Numero() == h.Numero();
         st = gBtFile.GetGreaterRec(FileOf(PB_DBV), &r, k.b, 0, "DBV(DelBol)", BtSilenzio::Tace)) {
      tag_DBV riga = r;
      tag_DBV cancella = r;
      if (!DelMMADetBDV(&riga) || !gCommonRecord.DelRecordDettaglioBollaDiVendita(orv::PerChiave{}, &cancella) ||
          !AggConsegnatoOCL(nullptr, &riga, 2, f1)) {
        righe = false;
        break;
      }
    }
    if (!righe) break;
    if (st != 0 && st != B_END_OF_FILE) {
      Di(Avviso::Archivio(B_GET_GREATER, st, "DBV(DelBol)", ""));
      break;
    }
    if (h.Numero() == proposta - 1 && !SetNumBDV(h.Numero() - 1)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) return 1;
  // Said once the transaction has let go of its locks.
  if (fatturata) BollaFatturata(testata, 1);
  return 0;
}

int CCommonBDV::CercaFatturaBDV(const tag_BDV* t, tag_FDV* fattura) {
  orv::RecordKey k;
  k.I32(t->Cliente()).F64(t->Data()).I32(INT32_MIN);
  tag_FDV f;
  int st = gBtFile.GetGreaterRec(FileOf(PB_FDV), &f, k.b, 1, "BolVen Src Fat", BtSilenzio::Tace);
  for (; st == 0 && f.Cliente() == t->Cliente();
       st = gBtFile.GetGreaterRec(FileOf(PB_FDV), &f, k.b, 1, "BolVen Src Fat", BtSilenzio::Tace)) {
    bool trovata = f.DataBolla() == t->Data() && f.NumeroBolla() == t->Numero();
    if (!trovata) {
      std::vector<tag_DFV> righe;
      LeggiRigheDocumento(PB_DFV, f.Data(), f.Numero(), &righe, "DFV (AggImpRecFDV)", BtSilenzio::Tace,
                          DallaRiga::Prima);
      trovata = std::any_of(righe.begin(), righe.end(), [&](const tag_DFV& d) {
        return d.DataBolla() == t->Data() && d.NumeroBolla() == t->Numero();
      });
    }
    if (trovata) {
      if (fattura) *fattura = f;
      return 1;
    }
  }
  return 0;
}
