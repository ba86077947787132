// The runner of purchase delivery notes: insert, change and delete a line
// (the runner shared with sales notes), store the header (its key may
// change) and delete the note, each in one transaction that is rolled back
// on the first failure.
#include <vector>

#include "DomandePrima.h"
#include "CommonBDA.h"
#include "Avvisi.h"
#include "CommonRecord.h"
#include "LetturaDocumenti.h"
#include "RigheBolla.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"

namespace righe_documento_bda {
namespace {

const char* const kTransazioneBolla = "La bolla non è stata registrata:\nè già aperta una transazione."_cp;

// A line without an order of its own takes the note's; the supplier's
// conditions for the article follow the line.
struct Lato {
  using Testata = tag_BDA;
  using Riga = tag_DBA;
  CCommonBDA& doc;

  int NextRiga(tag_BDA* t) { return doc.GetNextRigaBDA(t, 1); }
  void PreparaNuova(const tag_BDA* t, tag_DBA* r) {
    if (r->NumeroOrdine() != 0 || t->NumeroOrdine() == 0) return;
    r->SetDataOrdine(t->DataOrdine());
    r->SetNumeroOrdine(t->NumeroOrdine());
  }
  void CalcImporto(const tag_BDA* t, tag_DBA* r) { doc.CalcImportoRigaBDA(t, r); }
  int Put(tag_DBA* r, tag_DBA* prima = nullptr) { return gCommonRecord.PutRecordDettaglioBollaDiAcquisto(r, prima); }
  int Del(tag_DBA* r) { return gCommonRecord.DelRecordDettaglioBollaDiAcquisto(r); }
  int Consegnato(const tag_DBA* vecchia, tag_DBA* nuova, int modo, const tag_TabF1* f1) {
    return doc.AggConsegnatoOFO(vecchia, nuova, modo, f1);
  }
  int InsMovimento(const tag_TabF1* f1, const tag_BDA* t, tag_DBA* r) { return doc.InsMMADetBDA(f1, t, r); }
  int UpdMovimento(const tag_TabF1* f1, const tag_BDA* t, tag_DBA* vecchia, tag_DBA* nuova) {
    return doc.UpdMMADetBDA(f1, t, vecchia, nuova);
  }
  int DelMovimento(const tag_BDA* t, tag_DBA* r) { return doc.DelMMADetBDA(t, r); }
  int DopoMovimento(const tag_BDA* t, const tag_DBA* r) { return doc.AggiornaCodificaFornitore(t, r); }
  int Totali(tag_BDA* t) { return doc.AggImpRecBDA(t); }
};

// The lines of a note, read before any of them is rewritten.
int LeggiRighe(DestinoAvvisi& avvisi, const tag_BDA* t, std::vector<tag_DBA>* righe, const char* where) {
  const int st = LeggiRigheDocumento(PB_DBA, t->Data(), t->Numero(), righe, where, BtSilenzio::Tace, DallaRiga::Prima);
  if (st == 0) return 1;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
  return 0;
}

}  // namespace
}  // namespace righe_documento_bda

int CCommonBDA::InsRigaBDA(const tag_TabF1* f1, tag_BDA* t, tag_DBA* r) {
  righe_documento_bda::Lato lato{*this};
  return InsRigaBolla(lato, f1, t, r);
}

int CCommonBDA::UpdRigaBDA(const tag_TabF1* f1, tag_BDA* t, const tag_DBA* salvata, tag_DBA* nuova) {
  righe_documento_bda::Lato lato{*this};
  return UpdRigaBolla(lato, f1, t, salvata, nuova);
}

int CCommonBDA::DelRigaBDA(const tag_TabF1* f1, tag_BDA* t, tag_DBA* r) {
  righe_documento_bda::Lato lato{*this};
  return DelRigaBolla(lato, f1, t, r);
}

int CCommonBDA::MemorizzaTestataBDA(const tag_TabF1* f1, tag_BDA* salvata, tag_BDA* t) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return MemorizzaTestataBDA(f1, salvata, t); });
  righe_documento_bda::Lato lato{*this};
  std::vector<tag_DBA> righe;
  if (!righe_documento_bda::LeggiRighe(*this, salvata, &righe, "DBA (Riallinea)")) return 0;
  CTransazione tran;
  if (!tran.Inizia(righe_documento_bda::kTransazioneBolla)) return 0;
  const tag_BDA testataPrima = *t;
  int ok = 0;
  do {
    // The lines may take the header's order.
    if (!BloccaArticoliRighe(*this, righe, {{t->DataOrdine(), t->NumeroOrdine()}})) break;
    tag_BDA vecchia = *salvata;
    if (!gCommonRecord.PutRecordBollaDiAcquisto(t, &vecchia)) break;
    bool fallita = false;
    for (tag_DBA& prima : righe) {
      tag_DBA dopo = prima;
      dopo.SetData(t->Data());
      dopo.SetNumero(t->Numero());
      if (t->DataOrdine() != 0 || t->NumeroOrdine() != 0) {
        dopo.SetDataOrdine(t->DataOrdine());
        dopo.SetNumeroOrdine(t->NumeroOrdine());
      }
      CalcImportoRigaBDA(t, &dopo);
      tag_DBA scritta = prima;
      if (!gCommonRecord.PutRecordDettaglioBollaDiAcquisto(&dopo, &scritta)) {
        fallita = true;
        break;
      }
      const tag_DBA riscritta = dopo;
      if (!AggConsegnatoOFO(&prima, &dopo, 1, f1) || !UpdMMADetBDA(f1, t, &prima, &dopo, salvata) ||
          !RiscriviRigaBolla(lato, &dopo, riscritta)) {
        fallita = true;
        break;
      }
    }
    if (fallita) break;
    if (!AggImpRecBDA(t)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) {
    *salvata = *t;
    return 1;
  }
  *t = testataPrima;
  return 0;
}

int CCommonBDA::CancellaBollaBDA(const tag_TabF1* f1, tag_BDA* t) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return CancellaBollaBDA(f1, t); });
  CTransazione tran;
  if (!tran.Inizia(righe_documento_bda::kTransazioneBolla)) return 0;
  int ok = 0;
  do {
    if (!BloccaArticoliDocumento<tag_DBA>(*this, PB_DBA, t->Data(), t->Numero(), "DBA (Blocca)")) break;
    // The note as the window read it, while it is stored so; its lines and
    // their movements then go by its key.
    tag_BDA h = *t;
    if (!gCommonRecord.DelRecordBollaDiAcquisto(&h)) break;
    std::vector<tag_DBA> righe;
    if (!righe_documento_bda::LeggiRighe(*this, &h, &righe, "DBA(Del BolBDA_T)")) break;
    bool fallita = false;
    for (tag_DBA& r : righe) {
      tag_DBA cancella = r;
      if (!DelMMADetBDA(&h, &r) || !gCommonRecord.DelRecordDettaglioBollaDiAcquisto(orv::PerChiave{}, &cancella) ||
          !AggConsegnatoOFO(nullptr, &r, 2, f1)) {
        fallita = true;
        break;
      }
    }
    if (fallita) break;
    ok = 1;
  } while (false);
  return tran.Chiudi(ok);
}
