// Due dates of invoices for customers and suppliers and the paid amount of
// a sales invoice.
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
      gBtFile.BtError(B_GET_GREATER, status, where);
      return 0;
    }
  }
  return 1;
}

int CCommonFDV::DelScadenzeCliente(const tag_FDV* t) { return DelScadenze(PB_SCL, t, "SCL Canc.Sca."); }
int CCommonFDV::DelScadenzeFornitore(const tag_FDV* t) { return DelScadenze(PB_SFO, t, "SFO Canc.Sca."); }

int CCommonFDV::GeneraScadenze(tag_FDV* t, int fornitore) {
  const char* codice = t->PagamentoPtr();
  if (IsBlankField(codice, 16) || IsNullField(codice, 16)) return fornitore ? 1 : 0;
  tag_PGM pgm;
  if (!gCommonRecord.GetRecordTipoPagamento(&pgm, codice)) return 0;

  // The due dates hold only the VAT the debtor pays: a supplier's block
  // comes without the self-assessed VAT, a customer's split-payment VAT
  // stays out here.
  const double nonDovuta = fornitore ? 0.0 : orv::scadenze::IvaNonDovuta(*t);
  const double iva = gMath.AdjustDouble(t->IVA() - nonDovuta);
  double quoteImp[12], quoteIva[12];
  RipartisciRate(&pgm, t->Imponibile(), iva, quoteImp, quoteIva, fornitore ? 0 : 1);
  int esito = 1;
  // Each instalment collects its own fee: the due dates add up to what the
  // invoice asks.
  double speseRate[12];
  const double spese = CalcSpeseIncasso(t->Imponibile(), iva, speseRate, codice, t->FlagsAnaFat() & 1, &esito);
  if (!esito) return 0;
  t->SetSpeseIncasso(spese);
  if (fornitore) t->SetTotale(gMath.AdjustDouble(t->Totale() + spese));
  const double totale = fornitore ? gMath.AdjustDouble(t->Totale()) : orv::scadenze::DaPagareFattura(*t);

  // One record per due date: instalments of one day are summed.
  std::vector<tag_SCL> scadenze;
  for (int i = 0; i < 12; ++i) {
    if (pgm.Giorni(i) == 0 && pgm.PercImponibile(i) == 0 && pgm.PercIVA(i) == 0) continue;
    if (quoteImp[i] + quoteIva[i] + t->Totale() + t->SpeseIncasso() == 0) continue;
    const double data = DataScadenza(t->Data(), pgm.Giorni(i), pgm.Flags() & 1, fornitore);
    tag_SCL* s = nullptr;
    for (auto& e : scadenze)
      if (e.DataScadenza() == data) s = &e;
    if (s) {
      s->SetImponibile(gMath.AdjustDouble(s->Imponibile() + quoteImp[i]));
      s->SetIVA(gMath.AdjustDouble(s->IVA() + quoteIva[i]));
      s->SetSpeseIncasso(gMath.AdjustDouble(s->SpeseIncasso() + speseRate[i]));
      continue;
    }
    tag_SCL n;
    n.SetDataScadenza(data);
    n.SetTipoPagamento(pgm.Tipo());
    n.SetCliente(t->Cliente());
    n.SetDataFattura(t->Data());
    n.SetNumeroFattura(t->Numero());
    n.SetImponibile(quoteImp[i]);
    n.SetIVA(quoteIva[i]);
    n.SetImponibileFattura(t->Imponibile());
    n.SetIVAFattura(iva);
    n.SetBanca(t->Banca());
    n.SetBancaEffetti(t->BancaEffetti());
    n.SetSpeseIncasso(speseRate[i]);
    n.SetSpeseIncassoFattura(t->SpeseIncasso());
    n.SetTotaleFattura(totale);
    scadenze.push_back(n);
  }
  for (auto& s : scadenze) {
    // A credit note, or an instalment that asks nothing, is never a bank
    // receipt: the bank would be asked to collect a credit of the customer.
    if (!fornitore && s.TipoPagamento() == PGM_RICEVUTA_BANCARIA &&
        !orv::scadenze::RicevutaBancariaPossibile(*t, orv::scadenze::DaPagareScadenza(s)))
      s.SetTipoPagamento(PGM_RIMESSA_DIRETTA);
    const int ok =
        fornitore ? gCommonRecord.PutRecordScadenzaFornitore(&s) : gCommonRecord.PutRecordScadenzaCliente(&s);
    if (!ok) return 0;
  }
  return 1;
}

int CCommonFDV::GeneraScadenzeCliente(tag_FDV* t) { return GeneraScadenze(t, 0); }
int CCommonFDV::GeneraScadenzeFornitore(tag_FDV* t) { return GeneraScadenze(t, 1); }

double CCommonFDV::PagatoDaImporti(const tag_FDV& f, const std::vector<double>& importi) {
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
  const double daPagare = orv::scadenze::DaPagareFattura(f);
  if (tipo == PGM_RICEVUTA_BANCARIA && !orv::scadenze::RicevutaBancariaPossibile(f, daPagare))
    tipo = PGM_RIMESSA_DIRETTA;
  return CalcPagato(tipo, daPagare, importi.data(), importi.size());
}

int CCommonFDV::AggPagatoFDV(tag_FDV* t) {
  tag_FDV copia;
  if (!gCommonRecord.GetRecordFatturaDiVendita(&copia, t->Data(), t->Numero())) return 0;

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
    gBtFile.BtError(B_GET_GREATER, status, "PFV Pagato");
    return 0;
  }

  copia.SetPagato(PagatoDaImporti(copia, importi));
  const int ok = gCommonRecord.UpdateRecordFatturaDiVendita(&copia);
  t->SetPagato(copia.Pagato());
  return ok;
}
