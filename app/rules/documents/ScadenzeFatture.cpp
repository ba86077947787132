// Due dates of invoices for customers and suppliers and the paid amount of
// a sales invoice.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "RecordKey.h"
#include "ScadenzePresentate.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

double CCommonFDV::DataScadenza(double data, int giorni, int fineMese, int fornitore) {
  if (!fineMese) return data + giorni * 86400.0;
  int mese, anno;
  if (fornitore) {
    mese = gUtil.MonthFromDate(data) + std::abs(giorni / 30);
    anno = gUtil.YearFromDate(data);
  } else if (giorni % 30 == 0) {
    mese = gUtil.MonthFromDate(data) + giorni / 30;
    anno = gUtil.YearFromDate(data);
  } else {
    const double d = data + giorni * 86400.0;
    mese = gUtil.MonthFromDate(d);
    anno = gUtil.YearFromDate(d);
  }
  while (mese > 12) {
    mese -= 12;
    ++anno;
  }
  return gUtil.SecondsFromYMD(anno, mese, gUtil.MaxDayOfMonthYear(mese, anno));
}

double CCommonFDV::CalcPagato(int tipoPagamento, double totale, const double* importi, size_t n) {
  double p = 0, neg = 0;
  if (tipoPagamento != PGM_RICEVUTA_BANCARIA) {
    for (size_t i = 0; i < n; ++i) p = gMath.AdjustDouble(p + importi[i]);
    return p;
  }
  totale = gMath.AdjustDouble(totale);
  for (size_t i = 0; i < n; ++i) {
    const double a = importi[i];
    if (gMath.AdjustDouble(a) < 0) {
      if (p > 0) p = gMath.AdjustDouble(p + a);
      neg = gMath.AdjustDouble(neg + a);
    } else {
      p = gMath.AdjustDouble(p + a);
    }
  }
  if (neg == 0 || totale <= gMath.AdjustDouble(p + neg)) return totale;
  const double pagato = gMath.AdjustDouble(totale + p + neg);
  return pagato < 0 ? 0 : pagato;
}

int CCommonFDV::DelScadenze(int pb, const tag_FDV* t, const char* where) {
  // The bank holds the receipt of a presented due date: none of them goes.
  // Decided on the due dates as stored, under their turn (the caller's).
  if (pb == PB_SCL && TurnoScadenze() != 0) return 0;
  for (int cancella = pb == PB_SCL ? 0 : 1; cancella <= 1; ++cancella) {
    tag_SCL sca;
    orv::RecordKey k;
    k.F64(t->Data()).I32(t->Numero()).I32(t->Cliente()).F64(-std::numeric_limits<double>::max()).I16(INT16_MIN);
    int status = gBtFile.GetGreaterEqualRec(FileOf(pb), &sca, k.b, 3, where, BtSilenzio::Tace);
    while (status == 0 && sca.DataFattura() == t->Data() && sca.NumeroFattura() == t->Numero() &&
           sca.Cliente() == t->Cliente()) {
      if (!cancella && ScadenzaPresentata(sca)) {
        Errore(ScadenzeFatturaBloccate(sca));
        return 0;
      }
      if (cancella && gBtFile.DeleteRec(FileOf(pb), where) != 0) return 0;
      status = gBtFile.GetGreaterRec(FileOf(pb), &sca, k.b, 3, where, BtSilenzio::Tace);
    }
    if (status != 0 && status != B_END_OF_FILE) {
      Di(Avviso::Archivio(B_GET_GREATER, status, where, ""));
      return 0;
    }
  }
  return 1;
}

int CCommonFDV::DelScadenzeCliente(const tag_FDV* t) { return DelScadenze(PB_SCL, t, "SCL Canc.Sca."); }
int CCommonFDV::DelScadenzeFornitore(const tag_FDV* t) { return DelScadenze(PB_SFO, t, "SFO Canc.Sca."); }

namespace {

// A due date of the document with no shares yet: the invoice fields are
// those of what the document asks.
tag_SCL NuovaScadenza(const tag_FDV& t, double data, int16_t tipo, double iva, double spese, double totale) {
  tag_SCL n;
  n.SetDataScadenza(data);
  n.SetTipoPagamento(tipo);
  n.SetCliente(t.Cliente());
  n.SetDataFattura(t.Data());
  n.SetNumeroFattura(t.Numero());
  n.SetImponibileFattura(t.Imponibile());
  n.SetIVAFattura(iva);
  n.SetBanca(t.Banca());
  n.SetBancaEffetti(t.BancaEffetti());
  n.SetSpeseIncassoFattura(spese);
  n.SetTotaleFattura(totale);
  return n;
}

// A credit note, or a customer due date that asks nothing, is never a bank
// receipt: the bank would be asked to collect a credit of the customer.
void NessunaRiBaACredito(const tag_FDV& t, tag_SCL* s) {
  if (s->TipoPagamento() == PGM_RICEVUTA_BANCARIA &&
      !orv::scadenze::RicevutaBancariaPossibile(t, orv::scadenze::DaPagareScadenza(*s)))
    s->SetTipoPagamento(PGM_RIMESSA_DIRETTA);
}

}  // namespace

int CCommonFDV::ComponiScadenze(const tag_FDV& t, int fornitore, std::vector<tag_SCL>* out, double* spese) {
  out->clear();
  if (spese) *spese = 0;
  const char* codice = t.PagamentoPtr();
  tag_PGM pgm;
  if (!gCommonRecord.GetRecordTipoPagamento(&pgm, codice)) return 0;

  // The due dates hold only the VAT the debtor pays: a supplier's block
  // comes without the self-assessed VAT, a customer's split-payment VAT
  // stays out here.
  int32_t flags = 0;
  if (!fornitore && !orv::scadenze::LeggiFlagsCliente(t, &flags)) return 0;
  const double nonDovuta = fornitore ? 0.0 : orv::scadenze::IvaNonDovuta(t, flags);
  const double iva = gMath.AdjustDouble(t.IVA() - nonDovuta);
  double quoteImp[12], quoteIva[12];
  RipartisciRate(&pgm, t.Imponibile(), iva, quoteImp, quoteIva, fornitore ? 0 : 1);
  // Each instalment collects its own fee: the due dates add up to what the
  // invoice asks. The firm's fee table is for its customers: a supplier's
  // invoice already holds what the supplier charges.
  double speseRate[12] = {};
  double totaleSpese = 0;
  if (!fornitore) {
    int esito = 1;
    totaleSpese = CalcSpeseIncasso(t.Imponibile(), iva, speseRate, codice, t.FlagsAnaFat() & 1, &esito);
    if (!esito) return 0;
  }
  if (spese) *spese = totaleSpese;
  const double totale = fornitore ? gMath.AdjustDouble(t.Totale()) : orv::scadenze::DaPagareFattura(t, flags);

  // One record per due date: instalments of one day are summed.
  for (int i = 0; i < 12; ++i) {
    if (pgm.Giorni(i) == 0 && pgm.PercImponibile(i) == 0 && pgm.PercIVA(i) == 0) continue;
    if (quoteImp[i] + quoteIva[i] + t.Totale() + totaleSpese == 0) continue;
    const double data = DataScadenza(t.Data(), pgm.Giorni(i), pgm.Flags() & 1, fornitore);
    tag_SCL* s = nullptr;
    for (auto& e : *out)
      if (e.DataScadenza() == data) s = &e;
    if (s) {
      s->SetImponibile(gMath.AdjustDouble(s->Imponibile() + quoteImp[i]));
      s->SetIVA(gMath.AdjustDouble(s->IVA() + quoteIva[i]));
      s->SetSpeseIncasso(gMath.AdjustDouble(s->SpeseIncasso() + speseRate[i]));
      continue;
    }
    tag_SCL n = NuovaScadenza(t, data, pgm.Tipo(), iva, totaleSpese, totale);
    n.SetImponibile(quoteImp[i]);
    n.SetIVA(quoteIva[i]);
    n.SetSpeseIncasso(speseRate[i]);
    out->push_back(n);
  }
  if (!fornitore)
    for (auto& s : *out) NessunaRiBaACredito(t, &s);
  return 1;
}

int CCommonFDV::GeneraScadenze(tag_FDV* t, int fornitore) {
  const char* codice = t->PagamentoPtr();
  if (IsBlankField(codice, 16) || IsNullField(codice, 16)) return fornitore ? 1 : 0;
  if (!fornitore && TurnoScadenze() != 0) return 0;
  std::vector<tag_SCL> scadenze;
  double spese = 0;
  if (!ComponiScadenze(*t, fornitore, &scadenze, &spese)) return 0;
  t->SetSpeseIncasso(spese);
  for (auto& s : scadenze) {
    const int ok =
        fornitore ? gCommonRecord.PutRecordScadenzaFornitore(&s) : gCommonRecord.PutRecordScadenzaCliente(&s);
    if (!ok) return 0;
  }
  return 1;
}

int CCommonFDV::ScadenzeDaImporti(const tag_FDV& t, const std::vector<std::pair<double, double>>& importi,
                                  std::vector<tag_SCL>* out) {
  out->clear();
  if (importi.empty()) return 1;
  int32_t flags = 0;
  if (!orv::scadenze::LeggiFlagsCliente(t, &flags)) return 0;
  const double iva = gMath.AdjustDouble(t.IVA() - orv::scadenze::IvaNonDovuta(t, flags));
  const double totale = orv::scadenze::DaPagareFattura(t, flags);
  // The fees the invoice's total holds (none when the invoicing rules
  // leave its due dates alone).
  const double spese = (t.Flags() & FDV_NO_SCADENZE) ? 0.0 : gMath.AdjustDouble(t.SpeseIncasso());
  const char* codice = t.PagamentoPtr();
  tag_PGM pgm;
  const bool conTipo =
      !IsBlankField(codice, 16) && !IsNullField(codice, 16) && gCommonRecord.CheckRecordTipoPagamento(&pgm, codice);
  const int16_t tipo = conTipo ? pgm.Tipo() : 0;

  // The fees go where the generation puts them: the k-th due date takes the
  // fee of the k-th generated one (those beyond the last, the last); what
  // the invoice holds besides goes to the last due date with a fee.
  std::vector<double> quoteSpese(importi.size(), 0.0);
  if (spese != 0) {
    std::vector<tag_SCL> generate;
    if (conTipo && !ComponiScadenze(t, 0, &generate, nullptr)) return 0;
    std::sort(generate.begin(), generate.end(),
              [](const tag_SCL& a, const tag_SCL& b) { return a.DataScadenza() < b.DataScadenza(); });
    for (size_t k = 0; k < generate.size(); ++k) {
      double& q = quoteSpese[std::min(k, importi.size() - 1)];
      q = gMath.AdjustDouble(q + generate[k].SpeseIncasso());
    }
    double date = 0;
    size_t ultima = importi.size() - 1;
    for (size_t i = 0; i < quoteSpese.size(); ++i) {
      date = gMath.AdjustDouble(date + quoteSpese[i]);
      if (quoteSpese[i] != 0) ultima = i;
    }
    quoteSpese[ultima] = gMath.AdjustDouble(quoteSpese[ultima] + spese - date);
  }

  // The rest of each amount is split between taxable and VAT in proportion
  // to the invoice's; the last takes what is left of both.
  const double base = gMath.AdjustDouble(t.Imponibile() + iva);
  double imponibile = 0, imposta = 0;
  for (size_t i = 0; i < importi.size(); ++i) {
    const double resto = gMath.AdjustDouble(importi[i].second - quoteSpese[i]);
    double quotaImp, quotaIva;
    if (i + 1 == importi.size()) {
      quotaImp = gMath.AdjustDouble(t.Imponibile() - imponibile);
      quotaIva = gMath.AdjustDouble(iva - imposta);
    } else {
      quotaImp = base != 0 ? gMath.AdjustDouble(std::round(resto * t.Imponibile() / base * 100) / 100) : resto;
      quotaIva = gMath.AdjustDouble(resto - quotaImp);
    }
    imponibile = gMath.AdjustDouble(imponibile + quotaImp);
    imposta = gMath.AdjustDouble(imposta + quotaIva);
    tag_SCL s = NuovaScadenza(t, importi[i].first, tipo, iva, spese, totale);
    s.SetImponibile(quotaImp);
    s.SetIVA(quotaIva);
    s.SetSpeseIncasso(quoteSpese[i]);
    NessunaRiBaACredito(t, &s);
    out->push_back(s);
  }
  return 1;
}

int CCommonFDV::GeneraScadenzeCliente(tag_FDV* t) { return GeneraScadenze(t, 0); }
int CCommonFDV::GeneraScadenzeFornitore(tag_FDV* t) { return GeneraScadenze(t, 1); }

double CCommonFDV::PagatoDaImporti(const tag_FDV& f, const std::vector<double>& importi) {
  return PagatoDaImporti(f, orv::scadenze::FlagsCliente(f), importi);
}

double CCommonFDV::PagatoDaImporti(const tag_FDV& f, int32_t flagsCliente, const std::vector<double>& importi) {
  if (gParametriFatturazione.RiBaNonPagate()) {
    double p = 0;
    for (double a : importi) p = gMath.AdjustDouble(p + a);
    return p;
  }
  // A blank payment type is no bank receipt: the payments are summed. A
  // bank receipt is paid with what the invoice asks; a credit note, or an
  // invoice asking nothing, has no bank receipt (its due dates are direct
  // remittances) and is paid only by its payments.
  tag_PGM pgm;
  const char* codice = f.PagamentoPtr();
  int tipo = 0;
  if (!IsBlankField(codice, 16) && gCommonRecord.CheckRecordTipoPagamento(&pgm, codice)) tipo = pgm.Tipo();
  const double daPagare = orv::scadenze::DaPagareFattura(f, flagsCliente);
  if (tipo == PGM_RICEVUTA_BANCARIA && !orv::scadenze::RicevutaBancariaPossibile(f, daPagare))
    tipo = PGM_RIMESSA_DIRETTA;
  return CalcPagato(tipo, daPagare, importi.data(), importi.size());
}

int CCommonFDV::AggPagatoFDV(tag_FDV* t) {
  // The header as stored, held to the end of the transaction: only its
  // paid amount changes (a posting meanwhile has ended: its flag stays).
  tag_FDV copia;
  if (!gCommonRecord.GetRecordFatturaDiVendita(&copia, t->Data(), t->Numero(), BloccoRecord::FinoAFineTransazione))
    return 0;

  std::vector<double> importi;
  tag_PFV pfv;
  orv::RecordKey k;
  k.F64(t->Data()).I32(t->Numero()).I32(INT32_MIN).F64(-std::numeric_limits<double>::max()).I16(INT16_MIN);
  int status = gBtFile.GetGreaterEqualRec(FileOf(PB_PFV), &pfv, k.b, 0, "PFV Pagato", BtSilenzio::Tace);
  while (status == 0 && pfv.DataFattura() == t->Data() && pfv.NumeroFattura() == t->Numero()) {
    importi.push_back(pfv.Importo());
    status = gBtFile.GetGreaterRec(FileOf(PB_PFV), &pfv, k.b, 0, "PFV Pagato", BtSilenzio::Tace);
  }
  if (status != 0 && status != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, status, "PFV Pagato", ""));
    return 0;
  }

  int32_t flags = 0;
  if (!orv::scadenze::LeggiFlagsCliente(copia, &flags)) return 0;
  copia.SetPagato(PagatoDaImporti(copia, flags, importi));
  const int ok = gCommonRecord.UpdateRecordFatturaDiVendita(&copia);
  t->SetPagato(copia.Pagato());
  return ok;
}
