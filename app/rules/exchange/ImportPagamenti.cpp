// The payment import: the payments of each document the file names are
// replaced by the file's, and the document's paid amount recomputed; the
// payments of other documents are left alone. A payment within the closing
// tolerance of what the document still asks closes it exactly. A document
// with a payment posted to accounting is refused.
#include <cmath>
#include <cstring>
#include <map>

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "ImportDocumenti.h"
#include "NumeroSerie.h"
#include "Importazioni.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RecordsAnagrafica.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::exchange {

namespace {

enum { DOCUMENTO, NUMERO, DATA, CODICECLIENTE, IMPORTO, DATACREAZIONE, DATAPAGAMENTO, NOTE, TIPOPAGAMENTO, SOTTOCONTO };

// The stored payments of the document, in key order.
bool PagamentiSalvati(const tag_FDV& h, std::vector<tag_PFV>* out, DestinoAvvisi& avvisi) {
  orv::RecordKey k;
  k.F64(h.Data()).I32(h.Numero()).I32(INT32_MIN).F64(-1e300).I16(INT16_MIN);
  tag_PFV p;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_PFV), &p, k.b, 0, "RecPFV (a-)", BtSilenzio::Tace);
  for (; st == 0 && p.DataFattura() == h.Data() && p.NumeroFattura() == h.Numero();
       st = gBtFile.GetGreaterRec(FileOf(PB_PFV), &p, k.b, 0, "RecPFV (a-)", BtSilenzio::Tace))
    out->push_back(p);
  if (st == 0 || st == B_END_OF_FILE) return true;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, "RecPFV (a-)", ""));
  return false;
}

class Pagamenti : public Importazione {
 public:
  Pagamenti(std::shared_ptr<OpzioniPagamenti> o, DestinoAvvisi avvisi)
      : m_pOpzioni(std::move(o)), m_Avvisi(std::move(avvisi)) {}

  std::vector<Tracciato> Tracciati() const override {
    Tracciato t;
    t.colonne = {{"DOCUMENTO", Tipo::Testo, 30, true}, {"NUMERO", Tipo::NumeroDocumento, 0, true},
                 {"DATA", Tipo::Data, 0, true},        {"CODICECLIENTE", Tipo::Testo, 13},
                 {"IMPORTO", Tipo::Importo},           {"DATACREAZIONE", Tipo::Data},
                 {"DATAPAGAMENTO", Tipo::Data},        {"NOTE", Tipo::Testo, 64},
                 {"TIPOPAGAMENTO", Tipo::Testo, 64},   {"SOTTOCONTO", Tipo::Intero}};
    t.larghezze = Larghezze({{5, 80}, {5, 70}});
    return {t};
  }
  bool RighePerChiave() const override { return true; }
  std::string Chiave(const Riga& r) const override { return ChiaveDocumento(r); }
  void ControllaRiga(const Riga& r, Esame& e) const override {
    ControllaDocumento(r, e, true);
    if (r.N(DATACREAZIONE) == 0) e.Rifiuta(r.linea, "DATACREAZIONE vuoto.");
    tag_RecAna conto;
    if (!gCommonRecord.CheckRecordAnagrafica(&conto, 0, r.I(SOTTOCONTO)) || conto.Tipo() != ANA_CONTO ||
        r.I(SOTTOCONTO) <= 0)
      e.Rifiuta(r.linea, FormatStr("il SOTTOCONTO %d non esiste.", r.I(SOTTOCONTO)));
  }

  void Decidi(Unita& u, const std::vector<Riga>& righe, Esame& e) override {
    const Riga& r0 = righe[u.righe.front()];
    tag_FDV h;
    std::vector<tag_PFV> nuovi;
    if (!Costruisci(u, righe, e, &h, &nuovi)) return;
    std::vector<tag_PFV> salvati;
    if (!PagamentiSalvati(h, &salvati, m_Avvisi)) {
      e.Rifiuta(r0.linea, "lettura dei pagamenti non riuscita.");
      return;
    }
    bool uguali = salvati.size() == nuovi.size();
    for (size_t i = 0; uguali && i < nuovi.size(); ++i)
      uguali = std::memcmp(salvati[i].bytes, nuovi[i].bytes, tag_PFV::kSize) == 0;
    if (uguali) {
      u.azione = kInvariato;
      u.nota = "Invariati";
      return;
    }
    if (PagamentoContabilizzato(h)) {
      e.Rifiuta(r0.linea, NomeDocumento(h) + " ha un pagamento gi\xE0 contabilizzato.");
      return;
    }
    u.azione = salvati.empty() ? kNuovo : kModifica;
    u.nota = FormatStr(salvati.empty() ? "%d pagamenti" : "%d pagamenti al posto di %d", static_cast<int>(nuovi.size()),
                       static_cast<int>(salvati.size()));
  }

  bool Scrivi(const Unita& u, const std::vector<Riga>& righe) override {
    if (u.azione == kInvariato) return true;
    Esame e;
    tag_FDV h;
    std::vector<tag_PFV> nuovi, salvati;
    if (!Costruisci(u, righe, e, &h, &nuovi) || !PagamentiSalvati(h, &salvati, m_Avvisi)) return false;
    for (tag_PFV& p : salvati)
      if (!gCommonRecord.DelRecordPagamentoFattura(&p)) return false;
    for (tag_PFV& p : nuovi)
      if (!gCommonRecord.PutRecordPagamentoFattura(&p)) return false;
    CCommonFDV fdv;
    fdv.InoltraA(m_Avvisi);
    return fdv.AggPagatoFDV(&h) == 1;
  }

 private:
  // The document and the payments the file gives it, in key order.
  bool Costruisci(const Unita& u, const std::vector<Riga>& righe, Esame& e, tag_FDV* h, std::vector<tag_PFV>* out) {
    const Riga& r0 = righe[u.righe.front()];
    TipoDocumento t;
    LeggiTipoDocumento(r0.T(DOCUMENTO), &t);
    if (!CercaDocumento(t, r0.I(NUMERO), r0.N(DATA), h, true)) {
      e.Rifiuta(r0.linea, FormatStr("documento %s %s del %s non trovato.", r0.T(DOCUMENTO).c_str(),
                                    TestoNumeroSerie(r0.I(NUMERO)).c_str(), gUtil.Format10D(r0.N(DATA)).c_str()));
      return false;
    }
    // What is left to pay, payment after payment (DaPagare.h: a split-
    // payment body's VAT is not paid to the firm): one within the tolerance
    // closes it.
    int32_t flags = 0;
    if (!orv::scadenze::LeggiFlagsCliente(*h, &flags)) {
      e.Rifiuta(r0.linea, "lettura del cliente del documento non riuscita.");
      return false;
    }
    const double chiesto = orv::scadenze::DaPagareFattura(*h, flags);
    double residuo = chiesto;
    std::vector<double> importi;
    std::map<std::pair<double, int16_t>, tag_PFV> ordinati;
    std::map<double, int16_t> progressivi;
    for (size_t i : u.righe) {
      const Riga& r = righe[i];
      double importo = Segno(t, r.N(IMPORTO));
      if (std::fabs(gMath.AdjustDouble(residuo - importo)) <= m_pOpzioni->tolleranza + 0.0000001) importo = residuo;
      residuo = gMath.AdjustDouble(residuo - importo);
      importi.push_back(importo);
      tag_PFV p;
      p.SetChiave(h->Cliente());
      p.SetDataFattura(h->Data());
      p.SetNumeroFattura(h->Numero());
      p.SetDataPagamento(r.N(DATACREAZIONE));
      p.SetDescrizione(r.T(NOTE).substr(0, 40));
      p.SetImporto(importo);
      const int16_t prog = progressivi[r.N(DATACREAZIONE)]++;
      p.SetProgressivo(prog);
      p.SetConto(r.I(SOTTOCONTO));
      p.SetFlagPagamento(gUtil.YearFromDate(r.N(DATACREAZIONE)) < gEsercizio ? PAG_CONTABILIZZATO : 0);
      ordinati[{r.N(DATACREAZIONE), prog}] = p;
    }
    // Payments beyond what the document asks, or against it (a refund
    // on an invoice, a collection on a credit note), are said (as the
    // payment window asks), then stored as the file gives them. Their
    // plain sum, whatever the payment: a bank receipt counts as paid with
    // what it asks, which would hide a payment above it.
    double pagato = 0;
    for (double a : importi) pagato = gMath.AdjustDouble(pagato + a);
    const double ancora = orv::scadenze::AncoraDovuto(*h, flags, pagato);
    const bool oltre = chiesto >= 0 ? ancora < -0.005 : ancora > 0.005;
    const bool opposti = chiesto >= 0 ? pagato < -0.005 : pagato > 0.005;
    if (oltre || opposti)
      e.Avvisa(r0.linea,
               FormatStr(oltre ? "i pagamenti (%s) superano quanto chiede la %s (%s)."
                               : "i pagamenti (%s) sono di segno opposto a quanto chiede la %s (%s).",
                         TestoImporto(pagato).c_str(), NomeDocumento(*h).c_str(), TestoImporto(chiesto).c_str()));
    out->clear();
    for (const auto& [k, p] : ordinati) out->push_back(p);
    return true;
  }

  std::shared_ptr<OpzioniPagamenti> m_pOpzioni;
  DestinoAvvisi m_Avvisi;
};

}  // namespace

std::unique_ptr<Importazione> ImportazionePagamenti(std::shared_ptr<OpzioniPagamenti> opzioni, DestinoAvvisi avvisi) {
  return std::make_unique<Pagamenti>(opzioni ? std::move(opzioni) : std::make_shared<OpzioniPagamenti>(),
                                     std::move(avvisi));
}

}  // namespace orv::exchange
