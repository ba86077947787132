// Money routines shared by every document kind: percentage cascade, line
// amounts, VAT summary and collection charges; the equalising of edited
// invoice records.
#include "CommonDocumenti.h"

#include <cmath>
#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "ZEFMath.h"

namespace {

// One rounding rule for the amounts below: gArrotondamentoImporti is passed on each call, so
// changing it changes line amounts, cascades and instalment shares together.
double Round(double v) { return gMath.ArrotondaEuro(v, gArrotondamentoImporti, 0); }

// The roles every detail line shares, read through the line's accessors.
template <typename Testata, typename Riga>
void CalcImportoRiga(CCommonDocumenti& doc, const Testata& t, Riga& r, double sconto3) {
  // Three results come out of one running value. With price 10, quantity 5, a line discount of
  // 10%, a header discount of 10%, commission 2% and cash discount 2%, the value goes 50, 45
  // (ImportoScontato), 40.50 (base of the commission, 0.81) and 39.69 (Importo).
  double a = gMath.AdjustDouble(r.Prezzo() * r.Quantita());
  double n = a;
  // A negative article code takes price times quantity as it is: no percentage is applied, and the
  // commission already in the line is left untouched.
  if (r.Articolo() < 0) {
    r.SetImporto(Round(a));
    r.SetImportoScontato(Round(a));
    return;
  }
  const std::string des = r.Descrizione();
  // Asterisks in the description switch percentages off: one in first place skips the header's
  // increases and discounts, one in second place skips the cash discount. The two are tested
  // separately.
  const bool noTestata = !des.empty() && des[0] == '*';
  const bool noFinale = des.size() > 1 && des[1] == '*';
  a = doc.CalcAumentiSconti(a, r.Aumento(), 0, 0, r.Sconto1(), r.Sconto2(), sconto3);
  n = a;
  // The header cascade starts from the line amount already rounded by the call above. When it is
  // skipped, n keeps the line's own amount.
  if (!noTestata) n = doc.CalcAumentiSconti(a, t.Aumento(), 0, 0, t.Sconto1(), t.Sconto2(), t.Sconto3());
  // The commission has to be taken here, after the header discounts and before the cash discount
  // lowers n.
  r.SetProvvigione(Round(gMath.Percento(n, r.PercProvvigione())));
  if (!noFinale) n = doc.CalcSconti(n, t.ScontoCassa(), 0, 0, 0, 0, 0);
  r.SetImporto(Round(n));
  r.SetImportoScontato(Round(a));
}

}  // namespace

double CCommonDocumenti::CalcAumenti(double v, double p1, double p2, double p3, double p4, double p5, double p6) {
  // Each percentage works on the value left by the one before, so two increases of 10 turn 100
  // into 121, not 120. Intermediate values stay unrounded.
  for (double p : {p1, p2, p3, p4, p5, p6})
    if (p != 0) v += gMath.Percento(v, p);
  return Round(v);
}

double CCommonDocumenti::CalcSconti(double v, double p1, double p2, double p3, double p4, double p5, double p6) {
  for (double p : {p1, p2, p3, p4, p5, p6})
    if (p != 0) v -= gMath.Percento(v, p);
  return Round(v);
}

double CCommonDocumenti::CalcAumentiSconti(double v, double a1, double a2, double a3, double s1, double s2, double s3) {
  // Increases come first, then discounts, each on the running value: 100 with an increase of 10
  // and a discount of 10 ends at 99.
  for (double p : {a1, a2, a3})
    if (p != 0) v += gMath.Percento(v, p);
  for (double p : {s1, s2, s3})
    if (p != 0) v -= gMath.Percento(v, p);
  return Round(v);
}

void CCommonDocumenti::CalcImportoRigaOFO(const tag_OFO* t, tag_DOF* r) { CalcImportoRiga(*this, *t, *r, 0); }
void CCommonDocumenti::CalcImportoRigaBDA(const tag_BDA* t, tag_DBA* r) {
  CalcImportoRiga(*this, *t, *r, r->Sconto3());
}
void CCommonDocumenti::CalcImportoRigaOCL(const tag_OCL* t, tag_DOC* r) { CalcImportoRiga(*this, *t, *r, 0); }
void CCommonDocumenti::CalcImportoRigaBDV(const tag_BDV* t, tag_DBV* r) { CalcImportoRiga(*this, *t, *r, 0); }
void CCommonDocumenti::CalcImportoRigaFDV(const tag_FDV* t, tag_DFV* r) { CalcImportoRiga(*this, *t, *r, 0); }

int CCommonDocumenti::AddRiepilogoIVA(tag_RiepIVA* riep, double netto, double lordo, double aliquota, int16_t esenzione,
                                      const char* causale, RifiutoIva rifiuto) {
  aliquota = gMath.AdjustDouble(aliquota);
  // A zero amount, or one with neither rate nor exemption, takes no group and still returns 0, so
  // its caller gets no sign that nothing was added.
  if (netto == 0 || (aliquota == 0 && esenzione == 0)) return 0;
  int g = 0;
  for (; g < kGruppiIVA; ++g) {
    // A group counts as free when it has neither rate nor exemption. Groups fill from the front,
    // so the search stops at the first free one or the first that matches on a value other than
    // zero.
    const bool libero = riep->Gruppi[g].dAliquota == 0 && riep->Gruppi[g].nEsenzione == 0;
    if (libero || (riep->Gruppi[g].dAliquota != 0 && riep->Gruppi[g].dAliquota == aliquota) ||
        (riep->Gruppi[g].nEsenzione != 0 && riep->Gruppi[g].nEsenzione == esenzione))
      break;
  }
  // The refusal comes before anything is written, so the summary still holds its earlier amounts
  // and totals.
  if (g == kGruppiIVA) {
    if (rifiuto == RifiutoIva::Segnala) Errore(" Iva o esenzione NON assegnabile. Controllare!! ");
    return -1;
  }
  // Twelve bytes are copied whatever the text's length, so causale must point to at least that
  // many. With null the group keeps the text it has.
  if (causale) std::memcpy(riep->Gruppi[g].szCausale, causale, 12);
  riep->Gruppi[g].dAliquota = aliquota;
  riep->Gruppi[g].nEsenzione = esenzione;
  riep->Gruppi[g].dImponibile = gMath.AdjustDouble(riep->Gruppi[g].dImponibile + Round(netto));
  riep->Gruppi[g].dLordo = gMath.AdjustDouble(riep->Gruppi[g].dLordo + Round(lordo));
  // VAT is worked out again on the group's whole taxable amount, not added up line by line, so the
  // roundings of single lines don't pile up.
  if (aliquota != 0) riep->Gruppi[g].dIVA = orv::vat::IvaDi(riep->Gruppi[g].dImponibile, aliquota);

  // Totals are rebuilt from the groups at each call. dImponibile includes the exempt part: 100 at
  // 22% plus 50 exempt gives dImponibile 150, dEsente 50, dIVA 22 and, with dUlteriori at zero,
  // dTotale 172.
  riep->dLordo = riep->dImponibile = riep->dIVA = riep->dEsente = 0;
  for (int i = 0; i < kGruppiIVA; ++i) {
    riep->dImponibile = gMath.AdjustDouble(riep->dImponibile + riep->Gruppi[i].dImponibile);
    riep->dLordo = gMath.AdjustDouble(riep->dLordo + riep->Gruppi[i].dLordo);
    if (riep->Gruppi[i].dAliquota != 0)
      riep->dIVA = gMath.AdjustDouble(riep->dIVA + riep->Gruppi[i].dIVA);
    else
      riep->dEsente = gMath.AdjustDouble(riep->dEsente + riep->Gruppi[i].dImponibile);
  }
  riep->dTotale = gMath.AdjustDouble(riep->dImponibile + riep->dIVA + riep->dUlteriori[0] + riep->dUlteriori[1]);
  return 0;
}

void CCommonDocumenti::RipartisciRate(const tag_PGM* pgm, double imponibile, double iva, double quoteImp[12],
                                      double quoteIva[12], int pulisciResti) {
  // The rests start as the full amounts and lose each rounded share. Three shares of 33% on 100
  // leave 1, so the first becomes 34; shares that exceed the amount leave a negative rest, which
  // lowers the first.
  double restoImp = imponibile, restoIva = iva;
  int primoImp = -1, primoIva = -1;
  for (int i = 0; i < 12; ++i) {
    quoteImp[i] = pgm->PercImponibile(i) ? Round(gMath.Percento(imponibile, pgm->PercImponibile(i))) : 0;
    quoteIva[i] = pgm->PercIVA(i) ? Round(gMath.Percento(iva, pgm->PercIVA(i))) : 0;
    if (pgm->PercImponibile(i) && primoImp < 0) primoImp = i;
    if (pgm->PercIVA(i) && primoIva < 0) primoIva = i;
    restoImp -= quoteImp[i];
    restoIva -= quoteIva[i];
  }
  auto clean = [&](double v) { return pulisciResti ? gMath.AdjustDouble(v) : v; };
  // Without a percentage there is no instalment to take the rest, and the shares stay zero.
  if (primoImp >= 0) quoteImp[primoImp] = clean(quoteImp[primoImp] + clean(restoImp));
  if (primoIva >= 0) quoteIva[primoIva] = clean(quoteIva[primoIva] + clean(restoIva));
}

double CCommonDocumenti::CalcSpeseIncasso(double imponibile, double iva, double* speseRate, const char* pagamento,
                                          int addebita, int* esito) {
  if (esito) *esito = 1;
  // Cleared before the early returns, so a caller that passed the array finds zeros there when no
  // charge applies.
  if (speseRate)
    for (int i = 0; i < 12; ++i) speseRate[i] = 0;
  tag_PGM pgm;
  // A blank or unknown payment type means no charge and leaves *esito at 1; only an unreadable
  // charge table sets it to 0.
  if (IsBlankField(pagamento, 16) || !gCommonRecord.CheckRecordTipoPagamento(&pgm, pagamento)) return 0;
  double quoteImp[12], quoteIva[12];
  RipartisciRate(&pgm, imponibile, iva, quoteImp, quoteIva);
  double spese = 0;
  if (pgm.Tipo() == PGM_RICEVUTA_BANCARIA && addebita) {
    // Only a charged bank receipt needs the table (created blank when missing).
    tag_TabSRIB srib;
    if (!gCommonRecord.GetRecordScadenzeRiBa(&srib)) {
      if (esito) *esito = 0;
      return 0;
    }
    for (int i = 0; i < 12; ++i) {
      const double rata = quoteImp[i] + quoteIva[i];
      // An unused instalment is passed over, otherwise a band that includes zero would charge for
      // it.
      if (rata == 0) continue;
      for (int b = 0; b < tag_TabSRIB::kEntries; ++b) {
        // The first band that contains the instalment sets its charge and ends the search, so the
        // order of the bands matters where they overlap. An instalment outside the bands costs
        // nothing.
        if (gMath.Range(rata, srib.ImportoDa(b), srib.ImportoA(b)) == 0) {
          spese += srib.Spese(b);
          if (speseRate) speseRate[i] = srib.Spese(b);
          break;
        }
      }
    }
  }
  return gMath.AdjustDouble(spese);
}

void CCommonDocumenti::EqualizzaDetFDV(tag_DFV* e, const tag_DFV* s, double tol) {
  // Works on copies of both values and writes back only to the edited record, and only when
  // Equalizza reports a result; the saved record is never changed.
  auto eq = [&](double (tag_DFV::*get)() const, void (tag_DFV::*set)(double)) {
    double a = (e->*get)(), b = (s->*get)();
    if (gMath.Equalizza(&a, &b, tol)) (e->*set)(a);
  };
  eq(&tag_DFV::Quantita, &tag_DFV::SetQuantita);
  eq(&tag_DFV::Prezzo, &tag_DFV::SetPrezzo);
  eq(&tag_DFV::Importo, &tag_DFV::SetImporto);
  eq(&tag_DFV::Provvigione, &tag_DFV::SetProvvigione);
  eq(&tag_DFV::ImportoScontato, &tag_DFV::SetImportoScontato);
}

// Same procedure as for the lines, on the header's money fields.
void CCommonDocumenti::EqualizzaRecFDV(tag_FDV* e, const tag_FDV* s, double tol) {
  auto eq = [&](double (tag_FDV::*get)() const, void (tag_FDV::*set)(double)) {
    double a = (e->*get)(), b = (s->*get)();
    if (gMath.Equalizza(&a, &b, tol)) (e->*set)(a);
  };
  eq(&tag_FDV::Pagato, &tag_FDV::SetPagato);
  eq(&tag_FDV::Imponibile, &tag_FDV::SetImponibile);
  eq(&tag_FDV::IVA, &tag_FDV::SetIVA);
  eq(&tag_FDV::SpeseIncasso, &tag_FDV::SetSpeseIncasso);
  eq(&tag_FDV::Totale, &tag_FDV::SetTotale);
  eq(&tag_FDV::ImportoScadenze, &tag_FDV::SetImportoScadenze);
}

void CCommonDocumenti::EqualizzaRecPFV(tag_PFV* e, const tag_PFV* s, double tol) {
  double a = e->Importo(), b = s->Importo();
  if (gMath.Equalizza(&a, &b, tol)) e->SetImporto(a);
}
