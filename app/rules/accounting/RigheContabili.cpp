// The row builders of CCommonContabilita: the VAT summary of an invoice
// entry and the movement rows of issued and received invoices, receipts
// and ordinary entries. They only fill arrays; nothing touches a file.
#include <cstring>

#include "CommonContabilita.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "ZEFMath.h"

namespace {

// Texts of the row (document at 37, description at 52) from a line.
void CopyTesti(tag_MovCon& r, const char* documento, const char* descrizione) {
  // Both texts are copied at their full fixed width with no look for a terminator, so each source
  // must be at least as wide as the row's field.
  std::memcpy(r.DocumentoPtr(), documento, tag_MovCon::kDocumentoWidth);
  std::memcpy(r.DescrizionePtr(), descrizione, tag_MovCon::kDescrizioneWidth);
}

// One row: a copy of the template with side, account, contra and amounts.
tag_MovCon Riga(const tag_MovCon& base, int16_t tipo, char da, int32_t conto, int32_t contro, double dare, double avere,
                int32_t flags) {
  // The template is copied first, so whatever the parameters don't set (number, dates, VAT data,
  // texts) comes from base. A pair is built by two calls with side and accounts swapped but the
  // same dare and avere on both rows; the side letter tells which amount belongs to the row's
  // account.
  tag_MovCon r = base;
  r.SetTipoMovimento(tipo);
  r.SetDareAvere(da);
  r.SetConto(conto);
  r.SetContropartita(contro);
  r.SetImportoDare(dare);
  r.SetImportoAvere(avere);
  // Flags are added to those the template already carries, never cleared: passing 0 keeps the
  // template's flags.
  r.SetFlags(r.Flags() | flags);
  return r;
}

// The VAT of each line as its element gives it: the lines of one causal
// code share the element's VAT (the last line takes the rest), and the
// non-deductible share of the element is split the same way.
struct QuoteIVA {
  // Both vectors run parallel to the invoice lines: position i belongs to line i, including lines
  // no element touches.
  std::vector<double> iva, indetraibile;
};
// Starts from each line's own VAT, then overwrites it for the lines whose causal code has an
// element in the summary. Without a summary, or for a code not found in it, the line's own amounts
// stand.
QuoteIVA QuoteElementi(const CCParArray& linee, const CTipIVAArray* riepilogo) {
  QuoteIVA q;
  for (const tag_CPar& l : linee) {
    q.iva.push_back(l.ImportoIVA());
    q.indetraibile.push_back(orv::vat::Indetraibile(l.ImportoIVA(), l.Indetraibile()));
  }
  if (!riepilogo) return q;
  for (const tag_TipIVA_T& e : *riepilogo) {
    // Positions of the lines carrying this element's code, kept so the shares can be written back
    // to the right lines after the split.
    std::vector<size_t> indici;
    for (size_t i = 0; i < linee.size(); ++i)
      if (std::memcmp(linee[i].CodiceCausaleIVAPtr(), e.CausaleIVAPtr(), e.kCausaleIVAWidth) == 0) indici.push_back(i);
    if (indici.empty()) continue;
    std::vector<double> iva, ind;
    for (size_t i : indici) {
      iva.push_back(q.iva[i]);
      ind.push_back(q.indetraibile[i]);
    }
    // One percentage serves the whole element, read from the last of its lines; lines of one code
    // are expected to share it.
    const double p = linee[indici.back()].Indetraibile();
    // The line amounts are rounded one by one, so their sum can miss the element's VAT. With 2.20
    // on each of three lines and 6.61 on the element, the shares become 2.20, 2.20 and 2.21.
    iva = orv::vat::Ripartisci(e.ImportoIVA(), iva);
    ind = orv::vat::Ripartisci(orv::vat::Indetraibile(e.ImportoIVA(), p), ind);
    for (size_t k = 0; k < indici.size(); ++k) {
      q.iva[indici[k]] = iva[k];
      q.indetraibile[indici[k]] = ind[k];
    }
  }
  return q;
}

}  // namespace

// Groups the lines by causal code, one element per code in order of first appearance, and takes
// the totals from the elements, not from the lines, so the invoice total agrees with the VAT rows
// built later from the same summary. Only the three amounts of totali are written.
void CCommonContabilita::CalcRiepilogoIVA(const CCParArray& righe, CTipIVAArray& riepilogo, tag_TotFat* totali) {
  riepilogo.clear();
  riepilogo.shrink_to_fit();
  for (const tag_CPar& l : righe) {
    // A line without a causal stays out of the totals too; for an issued invoice
    // CalcRiepilogoFattura brings it back as a collection fee.
    if (IsNullField(l.CodiceCausaleIVAPtr(), tag_CPar::kCodiceCausaleIVAWidth)) continue;
    // A causal with neither rate nor exemption gives no element, and its taxable amount doesn't
    // enter the totals.
    if (l.Aliquota() == 0.0 && l.Esenzione() == 0) continue;
    tag_TipIVA_T* e = nullptr;
    for (tag_TipIVA_T& x : riepilogo)
      if (std::memcmp(x.CausaleIVAPtr(), l.CodiceCausaleIVAPtr(), l.kCodiceCausaleIVAWidth) == 0) e = &x;
    if (e) {
      // Several lines of one code: the VAT is recomputed on their sum.
      e->SetImponibile(gMath.AdjustDouble(e->Imponibile() + l.Imponibile()));
      e->SetImportoIVA(orv::vat::IvaDi(e->Imponibile(), e->Aliquota()));
      continue;
    }
    // The first line of a code sets the element's rate, percentage and flags; later ones only add
    // their taxable amount. Its VAT is taken as it stands on the line, so an amount differing from
    // the computed one survives only while the code has a single line.
    tag_TipIVA_T n;
    std::memcpy(n.CausaleIVAPtr(), l.CodiceCausaleIVAPtr(), l.kCodiceCausaleIVAWidth);
    n.SetAliquota(l.Aliquota());
    n.SetImportoIVA(l.ImportoIVA());
    n.SetImponibile(l.Imponibile());
    n.SetIndetraibile(l.Indetraibile());
    n.SetEsenzione(l.Esenzione());
    n.SetIntracomunitari(l.Intracomunitari());
    n.SetRottamazione(l.Rottamazione());
    n.SetPrestazioniIntra(l.PrestazioniIntra());
    n.SetNonImponibile(l.NonImponibile());
    n.SetFuoriCampoIVA(l.FuoriCampoIVA());
    n.SetReverseCharge(l.ReverseCharge());
    n.SetSplitPayment(l.SplitPayment());
    riepilogo.push_back(n);
  }
  double imponibile = 0.0, iva = 0.0;
  for (const tag_TipIVA_T& e : riepilogo) {
    imponibile = gMath.AdjustDouble(imponibile + e.Imponibile());
    iva = gMath.AdjustDouble(iva + e.ImportoIVA());
  }
  totali->SetImponibile(imponibile);
  totali->SetImportoIVA(iva);
  totali->SetTotale(gMath.AdjustDouble(imponibile + iva));
}

// Rebuilds the summary from the lines alone, so it can be called again after any change to them
// without counting the fees twice. On an issued invoice a line with an account but no VAT causal
// counts as a collection fee; on a received one such a line is left out.
void CCommonContabilita::CalcRiepilogoFattura(bool emessa, const CCParArray& linee, CTipIVAArray& riepilogo,
                                              tag_TotFat* totali) {
  CalcRiepilogoIVA(linee, riepilogo, totali);
  if (!emessa) return;
  double spese = 0.0;
  for (const tag_CPar& l : linee)
    if (l.Conto() != 0 && IsNullField(l.CodiceCausaleIVAPtr(), tag_CPar::kCodiceCausaleIVAWidth))
      spese = gMath.AdjustDouble(spese + l.Imponibile());
  // All the fees go into one element. With a line of 100.00 plus 22.00 VAT and fees of 3.50, the
  // taxable total becomes 103.50, the VAT stays 22.00 and the total is 125.50.
  if (spese != 0.0) SommaSpeseIncasso(spese, riepilogo, totali);
}

// Adds the fee both as a line and to the summary already computed, keeping the two in step. The
// line is given no VAT causal, which is how CalcRiepilogoFattura recognises it when the summary is
// rebuilt.
void CCommonContabilita::AggiungiSpeseIncasso(double spese, int32_t conto, const char* documento, CCParArray& linee,
                                              CTipIVAArray& riepilogo, tag_TotFat* totali) {
  tag_CPar l;
  l.SetConto(conto);
  l.SetDocumento(documento);
  l.SetImponibile(spese);
  l.SetTotale(spese);
  linee.push_back(l);
  SommaSpeseIncasso(spese, riepilogo, totali);
}

// Each call appends a new element without looking for an earlier one, and the VAT total is left
// alone because fees carry none.
void CCommonContabilita::SommaSpeseIncasso(double spese, CTipIVAArray& riepilogo, tag_TotFat* totali) {
  riepilogo.push_back(orv::vat::ElementoSpeseIncasso(spese));
  totali->SetImponibile(gMath.AdjustDouble(totali->Imponibile() + spese));
  totali->SetTotale(gMath.AdjustDouble(totali->Totale() + spese));
}

// Sets the causal's rate only; the row's AliquotaIVA is left to the callers.
// RiallineaCausaliIVAMovCon copies the same fields onto stored rows, except the out-of-scope and
// split-payment ones, so a field added here has to be considered there as well.
void CCommonContabilita::SetCausaleIVARiga(tag_MovCon* riga, const tag_CIV* c) {
  std::memcpy(riga->CausaleIVAPtr(), c->CodicePtr(), c->kCodiceWidth);
  riga->SetAliquotaCausale(c->Aliquota());
  riga->SetEsenzione(c->Esenzione());
  riga->SetGruppo(c->Gruppo());
  riga->SetAllegati(c->Allegati());
  riga->SetPlafond(c->Plafond());
  riga->SetSospensione(c->Sospensione());
  riga->SetIntracomunitari(c->Intracomunitari());
  riga->SetVentilazione(c->Ventilazione());
  riga->SetIndetraibile(c->Indetraibile());
  riga->SetScorporo(c->Scorporo());
  riga->SetRottamazione(c->Rottamazione());
  riga->SetPrestazioniIntra(c->PrestazioniIntra());
  riga->SetNonImponibile(c->NonImponibile());
  riga->SetFuoriCampoIVA(c->FuoriCampoIVA());
  riga->SetReverseCharge(c->ReverseCharge());
  riga->SetSplitPayment(c->FlagCausale());
}

void CCommonContabilita::SetCausaleIVARigaPar(tag_MovCon* riga, const tag_CPar* par) {
  const tag_CIV c = par->CausaleIVA();
  SetCausaleIVARiga(riga, &c);
}

void CCommonContabilita::SetCausaleIVARigaCor(tag_MovCon* riga, const tag_MCor* cor) {
  const tag_CIV c = cor->CausaleIVA();
  SetCausaleIVARiga(riga, &c);
}

void CCommonContabilita::SetImportiRiga(tag_MovCon* riga, double dare, double avere, double imponibile, double iva) {
  riga->SetImportoDare(dare);
  riga->SetImportoAvere(avere);
  riga->SetImponibile(imponibile);
  riga->SetImportoIVA(iva);
}

// The summary and totals must come from these same lines, since the VAT shares are matched by
// causal code. totali must also hold the customer or supplier account. Without lines it returns 0
// and leaves righe empty; otherwise the VAT rows come first, then the contra rows.
int CCommonContabilita::GeneraRigheFattura(const tag_MovCon* modello, const tag_TabC1* parametri,
                                           const CCParArray& contropartite, const CTipIVAArray& riepilogo,
                                           CMovConArray& righe, const tag_TotFat* totali) {
  righe.clear();
  righe.shrink_to_fit();
  if (contropartite.empty()) return 0;
  GeneraRigheIVA(modello, parametri, riepilogo, righe, totali);
  return GeneraRigheContropartite(modello, parametri, contropartite, righe, totali, &riepilogo);
}

// Appends two mirrored rows per element without clearing righe. The amount on each row's own side
// is that of its account: for 100.00 plus 22.00, a sale has the customer at 'D' 100.00 and the VAT
// account at 'A' 22.00, a purchase the supplier at 'A' 100.00 and the VAT account at 'D' 22.00.
void CCommonContabilita::GeneraRigheIVA(const tag_MovCon* modello, const tag_TabC1* parametri,
                                        const CTipIVAArray& riepilogo, CMovConArray& righe, const tag_TotFat* totali) {
  const int32_t cliFor = totali->CliFor();
  const bool emessa = modello->TipoMovimento() == MCO_FATTURA_EMESSA;
  for (const tag_TipIVA_T& e : riepilogo) {
    tag_MovCon base = *modello;
    base.SetImponibile(e.Imponibile());
    base.SetImportoIVA(e.ImportoIVA());
    base.SetAliquotaIVA(e.Aliquota());
    base.SetAliquotaCausale(e.Aliquota());
    base.SetIndetraibile(e.Indetraibile());
    base.SetEsenzione(e.Esenzione());
    base.SetIntracomunitari(e.Intracomunitari());
    base.SetRottamazione(e.Rottamazione());
    base.SetPrestazioniIntra(e.PrestazioniIntra());
    base.SetNonImponibile(e.NonImponibile());
    base.SetFuoriCampoIVA(e.FuoriCampoIVA());
    base.SetReverseCharge(e.ReverseCharge());
    base.SetSplitPayment(e.SplitPayment());
    std::memcpy(base.CausaleIVAPtr(), e.CausaleIVAPtr(), e.kCausaleIVAWidth);
    if (emessa) {
      // The collection fees are no VAT: their register row has no partner
      // on the VAT account.
      const int32_t iva = orv::vat::SpeseIncasso(e) ? 0 : parametri->ContoIVAVendite();
      righe.push_back(Riga(base, MCO_IVA_VENDITE, 'D', cliFor, iva, e.Imponibile(), e.ImportoIVA(), 0));
      righe.push_back(Riga(base, MCO_IVA_VENDITE, 'A', iva, cliFor, e.Imponibile(), e.ImportoIVA(), 0));
    } else {
      const int32_t iva = parametri->ContoIVAAcquisti();
      righe.push_back(Riga(base, MCO_IVA_ACQUISTI, 'A', cliFor, iva, e.ImportoIVA(), e.Imponibile(), 0));
      righe.push_back(Riga(base, MCO_IVA_ACQUISTI, 'D', iva, cliFor, e.ImportoIVA(), e.Imponibile(), 0));
    }
  }
}

// Appends the rows of the invoice itself. With at most one line naming an account, a single pair
// carries the whole invoice; with more, the customer or supplier is posted against account 0 and
// each account gets its own pair.
int CCommonContabilita::GeneraRigheContropartite(const tag_MovCon* modello, const tag_TabC1* parametri,
                                                 const CCParArray& contropartite, CMovConArray& righe,
                                                 const tag_TotFat* totali, const CTipIVAArray* riepilogo) {
  if (contropartite.empty()) return 0;
  const QuoteIVA quote = QuoteElementi(contropartite, riepilogo);
  // The position is worked out from the line's address, so the argument must be a reference into
  // contropartite itself; a copy of the line would give a meaningless index.
  auto indice = [&](const tag_CPar& l) { return static_cast<size_t>(&l - contropartite.data()); };
  const int32_t c = totali->CliFor();
  const double totale = totali->Totale(), imponibile = totali->Imponibile(), iva = totali->ImportoIVA();
  const int32_t ivaAcquisti = parametri->ContoIVAAcquisti();
  const int32_t ivaPA = parametri->ContoIVAVenditePA();
  int conConto = 0;
  const tag_CPar* unica = nullptr;  // the line whose account is set, when only one is
  for (const tag_CPar& l : contropartite)
    if (l.Conto() != 0) {
      ++conConto;
      if (!unica) unica = &l;
    }
  // When no line names an account, the first one still lends its texts and causal, and the contra
  // account is 0.
  if (!unica) unica = &contropartite[0];

  // A copy of the template with a line's texts and VAT causal only.
  auto dallaRiga = [&](const tag_CPar& l) {
    // The template's VAT data is stripped before the line's causal is set; the other way round
    // would lose the causal.
    tag_MovCon b = orv::vat::SenzaDatiIVA(*modello);
    CopyTesti(b, l.DocumentoPtr(), l.DescrizionePtr());
    SetCausaleIVARigaPar(&b, &l);
    return b;
  };
  auto conImporti = [](tag_MovCon b, double imp, double iv) {
    b.SetImponibile(imp);
    b.SetImportoIVA(iv);
    return b;
  };
  constexpr int32_t kExtra = MCO_RIGHE_EXTRA | MCO_RIGHE_FATTURA_RICEVUTA;  // 0x140

  // Split payment: the VAT moves from the customer to the P.A. VAT account.
  auto splitPayment = [&](const tag_MovCon& b, const tag_CPar& l) {
    if (!l.SplitPayment()) return;
    // The share from QuoteElementi is used, not the line's own VAT, so that lines of one code add
    // up to the VAT posted for their element.
    const double v = quote.iva[indice(l)];
    // On an invoice of 100.00 plus 22.00 the customer, debited 122.00, is credited 22.00 and is
    // left owing 100.00, while the P.A. account takes the 22.00 debit.
    righe.push_back(Riga(b, MCO_ORDINARIO, 'A', c, l.Conto(), v, v, kExtra));
    righe.push_back(Riga(b, MCO_ORDINARIO, 'D', ivaPA, c, v, v, kExtra));
  };
  // Non-deductible share and VAT integration of a received invoice line.
  auto extraAcquisti = [&](const tag_MovCon& b, const tag_CPar& l) {
    if (l.Indetraibile() != 0.0) {
      const double x = quote.indetraibile[indice(l)];
      // With 11.00 non-deductible out of 22.00, the line's account takes 11.00 more cost and the
      // purchase VAT account gives back 11.00, leaving 11.00 deductible.
      righe.push_back(Riga(b, MCO_ORDINARIO, 'D', l.Conto(), ivaAcquisti, x, x, kExtra));
      righe.push_back(Riga(b, MCO_ORDINARIO, 'A', ivaAcquisti, l.Conto(), x, x, kExtra));
    }
    if (orv::vat::Integrazione(l)) {
      const double v = quote.iva[indice(l)];
      // The supplier doesn't charge this VAT: credited 122.00 by the invoice, it is debited 22.00
      // and left at 100.00, and the credit on the purchase VAT account evens out the debit of the
      // VAT rows.
      righe.push_back(Riga(b, MCO_ORDINARIO, 'D', c, l.Conto(), v, v, kExtra));
      righe.push_back(Riga(b, MCO_ORDINARIO, 'A', ivaAcquisti, c, v, v, kExtra));
    }
  };

  if (modello->TipoMovimento() == MCO_FATTURA_EMESSA) {
    constexpr int32_t f = MCO_RIGHE_FATTURA_EMESSA;
    if (conConto < 2) {
      const tag_CPar& l = *unica;
      // The pair carries the invoice totals, not the line's amounts, so lines without an account
      // and the collection fees are covered by it. For 100.00 plus 22.00 the customer has 'D'
      // 122.00 and the account 'A' 100.00; the VAT rows supply the missing 22.00.
      const tag_MovCon b = conImporti(dallaRiga(l), imponibile, iva);
      righe.push_back(Riga(b, MCO_FATTURA_EMESSA, 'D', c, l.Conto(), totale, imponibile, f));
      righe.push_back(Riga(b, MCO_FATTURA_EMESSA, 'A', l.Conto(), c, totale, imponibile, f));
      splitPayment(b, l);
      return 1;
    }
    const tag_MovCon b = conImporti(orv::vat::SenzaDatiIVA(*modello), imponibile, iva);
    // With lines of 100.00 and 50.00 at 22%, the customer is debited 183.00 here, the two accounts
    // are credited 100.00 and 50.00 below, and the VAT rows bring the remaining 33.00.
    righe.push_back(Riga(b, MCO_FATTURA_EMESSA, 'D', c, 0, totale, 0.0, f));
    righe.push_back(Riga(b, MCO_FATTURA_EMESSA, 'A', 0, c, totale, 0.0, 0));
    for (const tag_CPar& l : contropartite) {
      if (l.Conto() == 0) continue;
      tag_MovCon r = conImporti(dallaRiga(l), l.Imponibile(), l.ImportoIVA());
      // The line's causal has already set AliquotaCausale; the row's AliquotaIVA is a separate
      // field and would otherwise keep what the template left.
      r.SetAliquotaIVA(l.Aliquota());
      righe.push_back(Riga(r, MCO_ORDINARIO, 'A', l.Conto(), 0, 0.0, l.Imponibile(), f));
      righe.push_back(Riga(r, MCO_ORDINARIO, 'D', 0, l.Conto(), 0.0, l.Imponibile(), f));
      splitPayment(r, l);
    }
    return 1;
  }

  constexpr int32_t f = MCO_RIGHE_FATTURA_RICEVUTA;
  if (conConto < 2) {
    const tag_CPar& l = *unica;
    const tag_MovCon b = conImporti(dallaRiga(l), imponibile, iva);
    // Sides are reversed from a sale: the supplier's 'A' row takes the total from avere, the
    // account's 'D' row the taxable amount from dare.
    righe.push_back(Riga(b, MCO_FATTURA_RICEVUTA, 'A', c, l.Conto(), imponibile, totale, f));
    righe.push_back(Riga(b, MCO_FATTURA_RICEVUTA, 'D', l.Conto(), c, imponibile, totale, f));
    extraAcquisti(b, l);
    return 1;
  }
  const tag_MovCon b = conImporti(orv::vat::SenzaDatiIVA(*modello), imponibile, iva);
  righe.push_back(Riga(b, MCO_FATTURA_RICEVUTA, 'A', c, 0, 0.0, totale, f));
  righe.push_back(Riga(b, MCO_FATTURA_RICEVUTA, 'D', 0, c, 0.0, totale, f));
  for (const tag_CPar& l : contropartite) {
    tag_MovCon r = conImporti(dallaRiga(l), l.Imponibile(), l.ImportoIVA());
    if (l.Conto() != 0) {
      r.SetAliquotaIVA(l.Aliquota());
      righe.push_back(Riga(r, MCO_ORDINARIO, 'D', l.Conto(), 0, l.Imponibile(), 0.0, kExtra));
      righe.push_back(Riga(r, MCO_ORDINARIO, 'A', 0, l.Conto(), l.Imponibile(), 0.0, kExtra));
    }
    extraAcquisti(r, l);
  }
  return 1;
}

// CoppieDaRighe reads these rows back two by two, so each pair must stay 'D' then 'A', with the
// same texts and amounts and each account as the other's contra.
void CCommonContabilita::GeneraRigheNormale(const tag_MovCon* modello, const CMConArray& coppie, CMovConArray& righe) {
  righe.clear();
  righe.shrink_to_fit();
  for (const tag_MCon& p : coppie) {
    // Only a pair with no account at all is dropped; one with a single account still gives two
    // rows, the other on account 0.
    if (p.ContoDare() == 0 && p.ContoAvere() == 0) continue;
    tag_MovCon b = *modello;
    CopyTesti(b, p.DocumentoPtr(), p.DescrizionePtr());
    const int16_t tipo = modello->TipoMovimento();
    righe.push_back(Riga(b, tipo, 'D', p.ContoDare(), p.ContoAvere(), p.ImportoDare(), p.ImportoAvere(), 0));
    righe.push_back(Riga(b, tipo, 'A', p.ContoAvere(), p.ContoDare(), p.ImportoDare(), p.ImportoAvere(), 0));
  }
}

void CCommonContabilita::GeneraRigheCorrispettivi(const tag_MovCon* modello, const CMCorArray& corrispettivi,
                                                  CMovConArray& righe) {
  righe.clear();
  righe.shrink_to_fit();
  for (const tag_MCor& l : corrispettivi) {
    // A receipt lacking either account is left out whole; ContoIVA isn't tested here.
    if (l.ContoDare() == 0 || l.ContoAvere() == 0) continue;
    tag_MovCon b = *modello;
    CopyTesti(b, l.DocumentoPtr(), l.DescrizionePtr());
    b.SetImponibile(l.Imponibile());
    b.SetImportoIVA(l.ImportoIVA());
    SetCausaleIVARigaCor(&b, &l);
    const double lordo = l.Totale(), imp = l.Imponibile(), iva = l.ImportoIVA();
    righe.push_back(Riga(b, MCO_CORRISPETTIVI, 'D', l.ContoDare(), 0, lordo, 0.0, 0));
    righe.push_back(Riga(b, MCO_CORRISPETTIVI, 'A', 0, l.ContoDare(), 0.0, lordo, 0));
    righe.push_back(Riga(b, MCO_ORDINARIO, 'A', l.ContoAvere(), 0, 0.0, imp, 0));
    righe.push_back(Riga(b, MCO_ORDINARIO, 'D', 0, l.ContoAvere(), imp, 0.0, 0));
    // Only this row of the VAT pair has the receipts VAT type; its counter on account 0 is an
    // ordinary row. Both are written even when the VAT is zero, so an exempt receipt has six rows
    // too.
    righe.push_back(Riga(b, MCO_IVA_CORRISPETTIVI, 'A', l.ContoIVA(), 0, 0.0, iva, 0));
    righe.push_back(Riga(b, MCO_ORDINARIO, 'D', 0, l.ContoIVA(), iva, 0.0, 0));
  }
}
