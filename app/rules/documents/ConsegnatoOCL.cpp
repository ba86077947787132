// The delivered quantities of the customer orders: the delivery-note and
// invoice lines of an (article, order) group spread over the order's lines,
// with the stock movements of the lines whose excess changes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CommonBDV.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "RigheDocumento.h"
#include "ZEFMath.h"

int CCommonBDV::ConsegnatoGruppo(int32_t articolo, double dataOrdine, int32_t numeroOrdine, tag_DBV* riga,
                                 tag_DFV* fattura, const tag_TabF1* f1) {
  if (articolo <= 0 || numeroOrdine == 0) return 1;
  // Every line of the group, and what the order covers of those other
  // than the given one.
  double somma = 0, coperto = 0;
  std::vector<tag_DBV> bolle;
  std::vector<tag_DFV> fatture;
  std::vector<RigaGruppo> righe;
  size_t propria = SIZE_MAX;
  const auto conta = [&](const auto& r, bool stessa) {
    somma = gMath.AdjustDouble(somma + r.Quantita());
    if (!stessa) coperto = gMath.AdjustDouble(coperto + CopertoDaOrdine(r));
    if (stessa) propria = righe.size();
    righe.push_back({r.Quantita(), r.QuantitaExtra(), stessa});
  };
  if (!PerRigheGruppo<tag_DBV>(*this, PB_DBV, articolo, dataOrdine, numeroOrdine, "DBV(2)", [&](const tag_DBV& r) {
        conta(r, riga && StessaRiga(r, *riga));
        bolle.push_back(r);
      }))
    return 0;
  // Invoice lines made from a note are counted with the note.
  if (!PerRigheGruppo<tag_DFV>(*this, PB_DFV, articolo, dataOrdine, numeroOrdine, "DFV(2)", [&](const tag_DFV& r) {
        if (r.NumeroBolla() != 0) return;
        conta(r, fattura && StessaRiga(r, *fattura));
        fatture.push_back(r);
      }))
    return 0;
  double ordinato = 0;
  if (!SpargiSuOrdine<tag_DOC>(
          *this, PB_DOC, articolo, dataOrdine, numeroOrdine, somma, "DOC(1)",
          [](tag_DOC* d) { return gCommonRecord.UpdateRecordDettaglioOrdineCliente(d); }, &ordinato))
    return 0;
  tag_OCL h;
  if (gCommonRecord.CheckRecordOrdineCliente(&h, dataOrdine, numeroOrdine) && !AggImpRecOCL(&h)) return 0;
  if (riga) riga->SetQuantitaExtra(EccedenzaRiga(riga->Quantita(), ordinato, coperto));
  if (fattura) fattura->SetQuantitaExtra(EccedenzaRiga(fattura->Quantita(), ordinato, coperto));
  if (propria != SIZE_MAX) righe[propria].extra = riga ? riga->QuantitaExtra() : fattura->QuantitaExtra();

  // The other lines follow: the lines of a note already invoiced keep
  // theirs, the others take what the order leaves them, with their
  // movements.
  for (size_t i = 0; i < bolle.size(); ++i) {
    if (righe[i].fissa) continue;
    tag_BDV b;
    if (!gCommonRecord.CheckRecordBollaDiVendita(&b, bolle[i].Data(), bolle[i].Numero())) continue;
    righe[i].fissa = b.NumeroFattura() != 0 || b.DataFattura() != 0;
  }
  RiassegnaEccedenze(righe, ordinato);
  tag_TabF1 letti;
  const auto parametri = [&]() {
    if (f1) return 1;
    if (!gCommonRecord.GetParametriFatturazione(&letti)) return 0;
    f1 = &letti;
    return 1;
  };
  for (size_t i = 0; i < righe.size(); ++i) {
    if (righe[i].fissa) continue;
    const bool bolla = i < bolle.size();
    const double prima = bolla ? bolle[i].QuantitaExtra() : fatture[i - bolle.size()].QuantitaExtra();
    if (righe[i].extra == prima) continue;
    if (!parametri()) return 0;
    if (bolla) {
      tag_DBV vecchia = bolle[i], nuova = bolle[i];
      nuova.SetQuantitaExtra(righe[i].extra);
      tag_BDV t;
      if (!gCommonRecord.GetRecordBollaDiVendita(&t, nuova.Data(), nuova.Numero())) return 0;
      if (!UpdMMADetBDV(f1, &t, &vecchia, &nuova)) return 0;
      tag_DBV scritta = bolle[i];
      if (!gCommonRecord.PutRecordDettaglioBollaDiVendita(&nuova, &scritta)) return 0;
    } else {
      const tag_DFV& vecchia = fatture[i - bolle.size()];
      tag_DFV nuova = vecchia;
      nuova.SetQuantitaExtra(righe[i].extra);
      tag_FDV t;
      if (!gCommonRecord.GetRecordFatturaDiVendita(&t, nuova.Data(), nuova.Numero())) return 0;
      CCommonFDV fdv;
      fdv.InoltraA(*this);
      if (!fdv.UpdMMADetFDV(f1, &t, &vecchia, &nuova)) return 0;
      tag_DFV scritta = vecchia;
      if (!gCommonRecord.PutRecordDettaglioFatturaDiVendita(&nuova, &scritta)) return 0;
    }
  }
  return 1;
}

int CCommonBDV::AggConsegnatoOCL(const tag_DBV* vecchia, tag_DBV* nuova, int modo, const tag_TabF1* f1) {
  return AggConsegnatoRiga(vecchia, nuova, modo, [&](int32_t articolo, double data, int32_t numero, tag_DBV* r) {
    return ConsegnatoGruppo(articolo, data, numero, r, nullptr, f1);
  });
}

int CCommonFDV::AggConsegnatoOCL(const tag_DFV* vecchia, tag_DFV* nuova, int modo, const tag_TabF1* f1) {
  CCommonBDV bdv;
  bdv.InoltraA(*this);
  // A line made from a note is counted with the note, whose excess it is.
  return AggConsegnatoRiga(
      vecchia, nuova, modo,
      [&](int32_t articolo, double data, int32_t numero, tag_DFV* r) {
        return bdv.ConsegnatoGruppo(articolo, data, numero, nullptr, r, f1);
      },
      nuova->NumeroBolla() == 0);
}
