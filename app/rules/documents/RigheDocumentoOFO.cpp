// The runner of supplier orders: insert, change and delete a line, store
// the header (its key may change) and delete the order, each in one
// transaction that is rolled back on the first failure.
#include <vector>

#include "DomandePrima.h"
#include "CommonBDA.h"
#include "Avvisi.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "LetturaDocumenti.h"
#include "RigheOrdine.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"
#include "TimbriStampa.h"

namespace righe_documento_ofo {
namespace {

const char* const kTransazioneOrdine = "L'ordine non è stato registrato:\nè già aperta una transazione."_cp;

// The lines of an order, read before any of them is rewritten.
int LeggiRighe(DestinoAvvisi& avvisi, const tag_OFO* t, std::vector<tag_DOF>* righe, const char* where) {
  const int st = LeggiRigheDocumento(PB_DOF, t->Data(), t->Numero(), righe, where, BtSilenzio::Tace, DallaRiga::Prima);
  if (st == 0) return 1;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
  return 0;
}

// A new line keeps a movement number it brings while that is free; a
// deleted line leaves the group's deliveries as they are.
struct Lato {
  using Testata = tag_OFO;
  using Riga = tag_DOF;
  static constexpr bool kConsegneDopoCancella = false;
  CCommonOFO& doc;

  int NextRiga(tag_OFO* t) { return doc.GetNextRigaOFO(t, 1); }
  void PreparaNuova(tag_DOF*) {}
  void CalcImporto(const tag_OFO* t, tag_DOF* r) { doc.CalcImportoRigaOFO(t, r); }
  int Totali(tag_OFO* t) { return doc.AggImpRecOFO(t); }
  int InsMovimento(const tag_TabF1* f1, const tag_OFO* t, tag_DOF* r, bool nuova) {
    return doc.InsMMADetOFO(f1, t, r, nuova && r->NumeroMMA() > 0 ? 2 : 1);
  }
  int UpdMovimento(const tag_TabF1* f1, const tag_OFO* salvata, const tag_OFO* t, tag_DOF* vecchia, tag_DOF* nuova) {
    return doc.UpdMMADetOFO(f1, t, vecchia, nuova, salvata);
  }
  int DelMovimento(const tag_OFO* t, tag_DOF* r) { return doc.DelMMADetOFO(t, r); }
  int Put(tag_DOF* r, tag_DOF* prima = nullptr) { return gCommonRecord.PutRecordDettaglioOrdineFornitore(r, prima); }
  int Get(tag_DOF* r) { return gCommonRecord.GetRecordDettaglioOrdineFornitore(r); }
  int Del(tag_DOF* r) { return gCommonRecord.DelRecordDettaglioOrdineFornitore(r); }
  // Notes already delivered against the order's (article, order) group are
  // spread again over its lines, and their excess follows.
  int Consegne(const tag_TabF1* f1, int32_t articolo, double data, int32_t numero) {
    CCommonBDA bda;
    bda.InoltraA(doc);
    return bda.ConsegnatoGruppo(articolo, data, numero, nullptr, f1);
  }
};

// 1 when no line of the order has been delivered, else the refusal.
int NienteConsegnato(DestinoAvvisi& avvisi, const tag_OFO* t, const std::vector<tag_DOF>& righe, const char* azione) {
  for (const tag_DOF& r : righe)
    if (r.Consegnato() != 0) {
      avvisi.Errore(FormatStr("Ordine N. %ld del %10.10s: la riga %d è già consegnata per %s.\n%s"_cp,
                              static_cast<long>(t->Numero()), gUtil.Format10D(t->Data()).c_str(), r.Riga(),
                              ConsegnatoRigaOrdine(r).c_str(), azione));
      return 0;
    }
  return 1;
}

}  // namespace
}  // namespace righe_documento_ofo

int CCommonOFO::InsRigaOFO(const tag_TabF1* f1, tag_OFO* t, tag_DOF* r) {
  righe_documento_ofo::Lato lato{*this};
  return InsRigaOrdine(lato, f1, t, r);
}

int CCommonOFO::UpdRigaOFO(const tag_TabF1* f1, const tag_OFO* salvata, tag_OFO* t, const tag_DOF* vecchia,
                           tag_DOF* nuova) {
  righe_documento_ofo::Lato lato{*this};
  return UpdRigaOrdine(lato, f1, salvata, t, vecchia, nuova);
}

int CCommonOFO::DelRigaOFO(const tag_TabF1* f1, tag_OFO* t, tag_DOF* r) {
  righe_documento_ofo::Lato lato{*this};
  return DelRigaOrdine(lato, f1, t, r);
}

int CCommonOFO::MemorizzaTestataOFO(const tag_TabF1* f1, tag_OFO* salvata, tag_OFO* t) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return MemorizzaTestataOFO(f1, salvata, t); });
  std::vector<tag_DOF> righe;
  if (!righe_documento_ofo::LeggiRighe(*this, salvata, &righe, "Agg.Det.OFO (DOF)")) return 0;
  // The notes that delivered the order refer to it by its key.
  if ((t->Data() != salvata->Data() || t->Numero() != salvata->Numero()) &&
      !righe_documento_ofo::NienteConsegnato(*this, salvata, righe, "Non se ne possono cambiare la data e il numero."))
    return 0;
  CTransazione tran;
  if (!tran.Inizia(righe_documento_ofo::kTransazioneOrdine)) return 0;
  const tag_OFO testataPrima = *t;
  int ok = 0;
  do {
    // The order under its old key and its new one, then the articles.
    if (!BloccaArticoliRighe(*this, righe, {{salvata->Data(), salvata->Numero()}, {t->Data(), t->Numero()}})) break;
    if (!DateStampaMemorizzate(t, salvata->Data(), salvata->Numero())) break;
    tag_OFO vecchia = *salvata;
    if (!gCommonRecord.PutRecordOrdineFornitore(t, &vecchia)) break;
    bool fallita = false;
    for (tag_DOF& prima : righe) {
      tag_DOF dopo = prima;
      dopo.SetData(t->Data());
      dopo.SetNumero(t->Numero());
      CalcImportoRigaOFO(t, &dopo);
      if (!UpdMMADetOFO(f1, t, &prima, &dopo, salvata)) {
        fallita = true;
        break;
      }
      tag_DOF scritta = prima;
      if (!gCommonRecord.PutRecordDettaglioOrdineFornitore(&dopo, &scritta)) {
        fallita = true;
        break;
      }
    }
    if (fallita) break;
    if (!AggImpRecOFO(t)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) {
    *salvata = *t;
    return 1;
  }
  *t = testataPrima;
  return 0;
}

int CCommonOFO::CancellaOrdineOFO(const tag_TabF1* f1, tag_OFO* t) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return CancellaOrdineOFO(f1, t); });
  CTransazione tran;
  if (!tran.Inizia(righe_documento_ofo::kTransazioneOrdine)) return 0;
  int ok = 0;
  do {
    if (!BloccaArticoliDocumento<tag_DOF>(*this, PB_DOF, t->Data(), t->Numero(), "DOF (Blocca)",
                                          {{t->Data(), t->Numero()}}))
      break;
    // The order as the window read it, while it is stored so; its lines
    // and their movements then go by its key.
    tag_OFO h = *t;
    if (!gCommonRecord.DelRecordOrdineFornitore(&h)) break;
    std::vector<tag_DOF> righe;
    if (!righe_documento_ofo::LeggiRighe(*this, t, &righe, "DOF (DelOrd)")) break;
    if (!righe_documento_ofo::NienteConsegnato(*this, t, righe, "Non si può cancellare."_cp)) break;
    bool fallita = false;
    for (tag_DOF& r : righe) {
      tag_DOF cancella = r;
      if (!DelMMADetOFO(t, &r) || !gCommonRecord.DelRecordDettaglioOrdineFornitore(orv::PerChiave{}, &cancella)) {
        fallita = true;
        break;
      }
    }
    ok = !fallita;
  } while (false);
  return tran.Chiudi(ok);
}
