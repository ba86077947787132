// The VAT register collector and the update of the VAT progressives of
// the month slot it collected.
#include "RegistroIva.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <set>
#include <unordered_map>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "ZEFBtFile.h"
#include "RecordKey.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using namespace win;

namespace registro_iva {
namespace {

// Collects one VAT register for a range of months and writes its VAT blocks into the stored
// progressives. Raccogli resets the object, scans the movements along the register's key and
// passes the rows Tiene accepts to Accumula, which fills the month slots and the special totals;
// Riepiloga then builds the summary and derives the taxable and VAT totals from those slots.
// AggiornaProgressiviIVA takes a completed collection, repeats it inside its own transaction to
// see that nothing moved, and rewrites one month slot. Sums go through Somma, so both collections
// round alike and can be compared exactly.
double Somma(double a, double b) { return gMath.AdjustDouble(a + b); }

// Lowest values of the key segments, so that a Get Greater Equal starts
// at the first key.
orv::RecordKey ChiaveMinima(int tipo) {
  const int16_t i16 = std::numeric_limits<int16_t>::min();
  const int32_t i32 = std::numeric_limits<int32_t>::min();
  // numeric_limits<double>::min() is the smallest positive double, not the lowest value, hence
  // -DBL_MAX.
  const double d = -DBL_MAX;
  orv::RecordKey key;
  // The segments must have the types and order of the key that Raccogli scans: 8 + 4 + 2 bytes
  // here, 2 + 2 + 8 for the other two registers.
  if (tipo == REGIVA_CORRISPETTIVI)  // key 2: date, number, row
    key.F64(d).I32(i32).I16(i16);
  else  // keys 3 and 4: register group, reference, time stamp
    key.I16(i16).I16(i16).F64(d);
  return key;
}

}  // namespace
}  // namespace registro_iva

// Turns the month 1..12 into the record's index 0..11. The list is positional, so it must follow
// the field order of BlocchiIVA.
BlocchiIVA LeggiBlocchi(const tag_PIV& r, int mese) {
  const int i = mese - 1;
  return {r.Imponibile(i), r.Iva(i),          r.Imponibile100(i), r.Iva100(i),          r.Imponibile50(i),
          r.Iva50(i),      r.Imponibile60(i), r.Iva60(i),         r.ImponibileSplit(i), r.IvaSplit(i)};
}

// Sets the five pairs of one month and leaves the other months alone; a default BlocchiIVA
// therefore clears the slot.
void ScriviBlocchi(tag_PIV& r, int mese, const BlocchiIVA& b) {
  const int i = mese - 1;
  r.SetImponibile(i, b.imponibile);
  r.SetIva(i, b.iva);
  r.SetImponibile100(i, b.imponibile100);
  r.SetIva100(i, b.iva100);
  r.SetImponibile50(i, b.imponibile50);
  r.SetIva50(i, b.iva50);
  r.SetImponibile60(i, b.imponibile60);
  r.SetIva60(i, b.iva60);
  r.SetImponibileSplit(i, b.imponibileSplit);
  r.SetIvaSplit(i, b.ivaSplit);
}

// Reads the amounts area as consecutive 8-byte doubles. The test is exact: a residue of 0.001 in
// one month keeps the record alive.
bool ProgressivoVuoto(const tag_PIV& r) {
  for (size_t off = tag_PIV::kImportiDa; off < tag_PIV::kImportiA; off += 8)
    if (r.GetF64(off) != 0.0) return false;
  return true;
}

// A split-payment sale with 220 of VAT has it in ivaSplit, so it brings 0 here.
double IvaLiquidazione(const BlocchiIVA& b) { return gMath.AdjustDouble(b.iva); }

// Exact comparison is enough, as these four values have an exact double form.
bool PercentualeIndetraibileValida(double p) { return p == 0.0 || p == 50.0 || p == 60.0 || p == 100.0; }

// May of a quarterly firm: (5 - 1) / 3 + 1 = 2, times 3 gives slot 6. December gives 12, and a
// monthly firm keeps its month.
int MeseProgressivi(int mese, bool trimestrale) { return trimestrale ? ((mese - 1) / 3 + 1) * 3 : mese; }

// Exemption codes start at 1 and table entries at 0. The result is padded or cut to 20 characters,
// so columns line up even for a code outside the table.
std::string NomeEsenzione(const tag_TabESE1& tabella, int esenzione) {
  if (esenzione < 1 || esenzione > tag_TabESE1::kEntries) return std::string(20, ' ');
  std::string s = tabella.Nome(esenzione - 1);
  s.resize(20, ' ');
  return s;
}

// A collection fee of 5.00 without VAT gives imponibile 0 and totale 5.00; an ordinary row of
// 100.00 plus 22.00 gives 100.00, 22.00 and 122.00.
ImportiRigaRegistro ImportiRiga(const tag_MovCon& r) {
  ImportiRigaRegistro i;
  i.escluso = orv::vat::Classe(r) == orv::vat::ClasseImporto::Escluso;
  i.imponibile = i.escluso ? 0.0 : gMath.AdjustDouble(r.Imponibile());
  i.iva = gMath.AdjustDouble(r.ImportoIVA());
  i.totale = gMath.AdjustDouble(r.Imponibile() + r.ImportoIVA());
  return i;
}

// In the sales register the fees have no exemption code, yet Accumula adds them to the exempt
// total, so their entry has to show there too.
bool RiepilogoEsente(int tipo, const tag_TipIVA_T& e) {
  return e.Esenzione() != 0 || (tipo == REGIVA_VENDITE && orv::vat::SpeseIncasso(e));
}

// The fees are caught first because exemption 0 would come back from NomeEsenzione as blanks.
std::string NomeRiepilogo(const tag_TabESE1& tabella, int tipo, const tag_TipIVA_T& e) {
  if (e.Esenzione() == 0 && RiepilogoEsente(tipo, e)) return orv::vat::kDescrizioneSpeseIncasso;
  return NomeEsenzione(tabella, e.Esenzione());
}

// The progressives key and the summary both take the rate from here, which keeps them grouped by
// the same value.
double CRegistroIVA::Aliquota(const tag_MovCon& r) const {
  return tipo == REGIVA_CORRISPETTIVI ? r.AliquotaCausale() : r.AliquotaIVA();
}

bool CRegistroIVA::Split(const tag_MovCon& r) const { return tipo == REGIVA_VENDITE && r.SplitPayment() != 0; }

// Needs tipo set beforehand. The debit/credit test picks one side of the posting.
bool CRegistroIVA::Tiene(const tag_MovCon& r) const {
  const int16_t t = r.TipoMovimento();
  const char da = r.DareAvere();
  switch (tipo) {
    case REGIVA_VENDITE:
      // A purchase VAT row that also has a sales reference belongs to the sales register as well;
      // with both references set, the same row is kept by both registers.
      return r.RiferimentoVendite() != 0 &&
             ((t == MCO_IVA_VENDITE && da == 'D') || (t == MCO_IVA_ACQUISTI && da == 'A'));
    case REGIVA_ACQUISTI:
      return r.RiferimentoAcquisti() != 0 && t == MCO_IVA_ACQUISTI && da == 'A';
    default:
      return t == MCO_CORRISPETTIVI && da == 'D';
  }
}

// Takes a row that Tiene has accepted. The order of the cases matters: excluded fees leave first,
// then unknown percentages, then exempt rows, so the percentage branches below see taxable rows
// with 0, 50, 60 or 100.
void CRegistroIVA::Accumula(const tag_RegIVA& reg) {
  const tag_MovCon r = reg.Riga();
  // The sales register takes the whole VAT of a reverse-charge purchase:
  // only the deduction is limited by the non-deductible share.
  const double T = r.Imponibile(), V = r.ImportoIVA(), p = orv::vat::PercentualeRegistro(tipo, r);
  TotaliRegistroIVA& t = totali;
  // The collection fees: in the exempt column, in no progressive.
  if (orv::vat::Classe(r) == orv::vat::ClasseImporto::Escluso) {
    t.esente = registro_iva::Somma(t.esente, T);
    return;
  }
  // An exempt row is not judged by its percentage, and just its taxable amount is added, to the
  // ordinary block and to the exempt total.
  const bool esente = r.Esenzione() != 0;
  if (!esente && !PercentualeIndetraibileValida(p)) {
    // The row stays in righe but reaches no slot; a list that isn't empty makes
    // AggiornaProgressiviIVA refuse the register.
    percentualiErrate.push_back(reg);
    return;
  }
  const int slot = MeseProgressivi(gUtil.MonthFromDate(r.DataRegistrazione()), trimestrale);
  // The first row of a slot and key creates a zeroed block here. The entry remains even if its
  // rows later cancel out.
  BlocchiIVA& b = progressivi[slot][{r.Esenzione(), Aliquota(r)}];
  if (esente) {
    b.imponibile = registro_iva::Somma(b.imponibile, T);
    t.esente = registro_iva::Somma(t.esente, T);
    return;
  }
  if (p == 0.0) {
    b.imponibile = registro_iva::Somma(b.imponibile, T);
    // Split-payment VAT is kept apart from the ordinary VAT so that IvaLiquidazione leaves it out.
    if (Split(r))
      b.ivaSplit = registro_iva::Somma(b.ivaSplit, V);
    else
      b.iva = registro_iva::Somma(b.iva, V);
  } else if (p == 100.0) {
    b.imponibile100 = registro_iva::Somma(b.imponibile100, T);
    b.iva100 = registro_iva::Somma(b.iva100, V);
  } else {
    // For T 1000, V 220 and p 60, shares of 600 and 132 go to the 60 % block and the remaining 400
    // and 88 to the ordinary one. Taking the deductible part by subtraction makes the two parts
    // add up to the row.
    const double ti = orv::vat::Indetraibile(T, p), vi = orv::vat::Indetraibile(V, p);
    b.imponibile = registro_iva::Somma(b.imponibile, T - ti);
    b.iva = registro_iva::Somma(b.iva, V - vi);
    double& bi = p == 50.0 ? b.imponibile50 : b.imponibile60;
    double& bv = p == 50.0 ? b.iva50 : b.iva60;
    bi = registro_iva::Somma(bi, ti);
    bv = registro_iva::Somma(bv, vi);
  }
  // These totals take the whole T and V, before the split above. A row with several flags enters
  // several pairs, so they can't be added together.
  auto coppia = [&](bool flag, double& ti, double& tv) {
    if (!flag) return;
    ti = registro_iva::Somma(ti, T);
    tv = registro_iva::Somma(tv, V);
  };
  coppia(r.Rottamazione(), t.imponibileRottamazione, t.ivaRottamazione);
  coppia(r.Intracomunitari(), t.imponibileIntra, t.ivaIntra);
  coppia(r.PrestazioniIntra(), t.imponibilePrestazioniIntra, t.ivaPrestazioniIntra);
  coppia(r.ReverseCharge(), t.imponibileReverse, t.ivaReverse);
  coppia(Split(r), t.imponibileSplit, t.ivaSplit);
}

// Runs once per collection, after the last Accumula: it adds to totals, so a second run would
// double the sums taken from the progressives.
void CRegistroIVA::Riepiloga() {
  for (const tag_RegIVA& reg : righe) {
    const tag_MovCon r = reg.Riga();
    const double aliquota = Aliquota(r);
    const char split = Split(r) ? 1 : 0;
    tag_TipIVA_T* e = nullptr;
    // A row joins an entry when causal, rate, exemption, percentage and split flag all agree; the
    // causal is compared over its full fixed width.
    for (tag_TipIVA_T& x : riepilogo)
      if (std::memcmp(x.CausaleIVAPtr(), r.CausaleIVAPtr(), r.kCausaleIVAWidth) == 0 && x.Aliquota() == aliquota &&
          x.Esenzione() == r.Esenzione() && x.Indetraibile() == orv::vat::PercentualeRegistro(tipo, r) &&
          x.SplitPayment() == split) {
        e = &x;
        break;
      }
    if (e) {
      e->SetImportoIVA(registro_iva::Somma(e->ImportoIVA(), r.ImportoIVA()));
      e->SetImponibile(registro_iva::Somma(e->Imponibile(), r.Imponibile()));
      continue;
    }
    tag_TipIVA_T n;
    std::memcpy(n.CausaleIVAPtr(), r.CausaleIVAPtr(), r.kCausaleIVAWidth);
    n.SetAliquota(aliquota);
    n.SetImportoIVA(gMath.AdjustDouble(r.ImportoIVA()));
    n.SetImponibile(gMath.AdjustDouble(r.Imponibile()));
    n.SetIndetraibile(orv::vat::PercentualeRegistro(tipo, r));
    n.SetEsenzione(r.Esenzione());
    // These four flags are not part of the match above: the entry keeps those of the row that
    // opened it.
    n.SetIntracomunitari(r.Intracomunitari());
    n.SetRottamazione(r.Rottamazione());
    n.SetPrestazioniIntra(r.PrestazioniIntra());
    n.SetReverseCharge(r.ReverseCharge());
    n.SetSplitPayment(split);
    riepilogo.push_back(n);
  }
  // Taxable, VAT and non-deductible totals: the sums of the progressives.
  TotaliRegistroIVA& t = totali;
  for (const auto& [slot, chiavi] : progressivi)
    for (const auto& [k, b] : chiavi) {
      t.imponibile = registro_iva::Somma(t.imponibile, b.imponibile);
      // The register's VAT includes split payment while ivaLiquidazione doesn't: iva 220 and
      // ivaSplit 110 give 330 here and 220 there.
      t.iva = registro_iva::Somma(t.iva, registro_iva::Somma(b.iva, b.ivaSplit));
      t.imponibile100 = registro_iva::Somma(t.imponibile100, b.imponibile100);
      t.iva100 = registro_iva::Somma(t.iva100, b.iva100);
      t.imponibile50 = registro_iva::Somma(t.imponibile50, b.imponibile50);
      t.iva50 = registro_iva::Somma(t.iva50, b.iva50);
      t.imponibile60 = registro_iva::Somma(t.imponibile60, b.imponibile60);
      t.iva60 = registro_iva::Somma(t.iva60, b.iva60);
      t.ivaLiquidazione = registro_iva::Somma(t.ivaLiquidazione, IvaLiquidazione(b));
    }
}

CRegistroIVA::Esito CRegistroIVA::Raccogli(int tipoRegistro, int primo, int ultimo, bool trim,
                                           const std::function<bool(const tag_MovCon&)>& avanzamento) {
  tipo = tipoRegistro;
  da = primo;
  a = ultimo;
  trimestrale = trim;
  righe.clear();
  riepilogo.clear();
  percentualiErrate.clear();
  progressivi.clear();
  totali = {};
  // Set before reading, so the early returns below report an error unless they set another
  // outcome.
  esito = ERRORE;

  static const char* const kDove[] = {"Get Reg.IVA Ven (0)", "Get Reg.IVA Acq (0)", "Get Reg.IVA Cor (0)"};
  // The key number goes with the layout ChiaveMinima builds for the same tipo; change both
  // together.
  const int8_t chiave = tipo == REGIVA_VENDITE ? 3 : tipo == REGIVA_ACQUISTI ? 4 : 2;
  orv::RecordKey key = registro_iva::ChiaveMinima(tipo);
  std::unordered_map<int32_t, tag_RecAna> nomi;  // counterparts read so far
  tag_MCO m;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, key.b, chiave, kDove[tipo]);
  while (status == 0) {
    const tag_MovCon r = m.MovCon();
    // Range gives 0 for a month within da..a. The scan covers the whole key and filters here,
    // since the keys don't start with the month.
    if (gMath.Range(gUtil.MonthFromDate(r.DataRegistrazione()), da, a) == 0) {
      if (avanzamento && !avanzamento(r)) {
        esito = INTERROTTO;
        return esito;
      }
      if (Tiene(r)) {
        auto it = nomi.find(r.Conto());
        if (it == nomi.end()) {
          tag_RecAna ana;
          // A counterpart that can't be read ends the collection with ERRORE rather than leaving a
          // row without a name.
          if (!gCommonRecord.GetRecordAnagrafica(&ana, 0, r.Conto())) return esito;
          it = nomi.emplace(r.Conto(), ana).first;
        }
        const tag_RecAna& ana = it->second;
        tag_RegIVA reg;
        reg.SetRiga(r);
        std::memcpy(reg.CodicePtr(), ana.CodicePtr(), tag_RegIVA::kCodiceWidth);
        std::memcpy(reg.RagioneSocialePtr(), ana.RagioneSocialePtr(), tag_RegIVA::kRagioneSocialeWidth);
        std::memcpy(reg.PartitaIVAPtr(), ana.PartitaIVAPtr(), tag_RegIVA::kPartitaIVAWidth);
        std::memcpy(reg.CodiceFiscalePtr(), ana.CodiceFiscalePtr(), tag_RegIVA::kCodiceFiscaleWidth);
        std::memcpy(reg.NumVATPtr(), ana.PartitaIVAEsteraPtr(), tag_RegIVA::kNumVATWidth);
        reg.SetNumero(tipo == REGIVA_VENDITE    ? r.RiferimentoVendite()
                      : tipo == REGIVA_ACQUISTI ? r.RiferimentoAcquisti()
                                                : r.Riferimento());
        righe.push_back(reg);
        // Comes after the number and names are set, because Accumula may copy reg into
        // percentualiErrate.
        Accumula(reg);
      }
    }
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, key.b, chiave, kDove[tipo]);
  }
  // End of file is the one regular end. With another status the rows read so far remain, but the
  // register isn't COMPLETO.
  if (status != B_END_OF_FILE) return esito;
  if (tipo == REGIVA_CORRISPETTIVI)
    std::stable_sort(righe.begin(), righe.end(), [](const tag_RegIVA& x, const tag_RegIVA& y) {
      const tag_MovCon a = x.Riga(), b = y.Riga();
      if (a.DataRegistrazione() != b.DataRegistrazione()) return a.DataRegistrazione() < b.DataRegistrazione();
      return a.DataDocumento() < b.DataDocumento();
    });
  // Follows the sort, so that the summary's order of first appearance is that of the sorted rows.
  Riepiloga();
  esito = COMPLETO;
  return esito;
}

int AggiornaProgressiviIVA(const CRegistroIVA& registro, DestinoAvvisi& avvisi) {
  // The whole range must fall in one slot: months 4..6 give 6 and 6 for a quarterly firm and pass,
  // but 4 and 6 for a monthly one and are refused.
  const int mese = MeseProgressivi(registro.a, registro.trimestrale);
  if (registro.esito != CRegistroIVA::COMPLETO || !registro.percentualiErrate.empty() || registro.da < 1 ||
      MeseProgressivi(registro.da, registro.trimestrale) != mese)
    return 0;
  static const std::map<ChiaveProgressivo, BlocchiIVA> kNessuno;
  const auto trovato = registro.progressivi.find(mese);
  // A register without rows is valid: the empty map makes the loop below clear the slot in the
  // stored records.
  const auto& nuovi = trovato == registro.progressivi.end() ? kNessuno : trovato->second;
  const int16_t tipo = static_cast<int16_t>(registro.tipo);

  CTransazione tran;
  if (!tran.Inizia()) return 0;
  // The progressives' turn: a second workstation updating them waits.
  bool ok = gBtFile.TurnoFile(&gPB[PB_PIV], "ProIVA") == 0;
  // The register as stored now must still be the one collected (and
  // printed): a movement of its months posted, changed or deleted since
  // leaves the progressives as they are, and the clerk is told.
  CRegistroIVA ora;
  // Collected after the turn is taken and inside the transaction, so the comparison is made on the
  // data this update works from.
  if (ok) ok = ora.Raccogli(registro.tipo, registro.da, registro.a, registro.trimestrale) == CRegistroIVA::COMPLETO;
  if (ok) {
    const auto adesso = ora.progressivi.find(mese);
    // The same rows summed in the same order give identical doubles, so exact equality works. A
    // slot missing from the new collection matches just an empty one.
    if (!ora.percentualiErrate.empty() ||
        !(adesso == ora.progressivi.end() ? nuovi.empty() : adesso->second == nuovi)) {
      avvisi.Errore(
          "Il registro IVA è cambiato dopo l'elaborazione:\nelaborarlo di nuovo prima di aggiornare i progressivi."_cp);
      // No record has been written yet at this point.
      return 0;
    }
  }
  std::set<ChiaveProgressivo> visti;
  orv::RecordKey key;
  const int16_t minimo = std::numeric_limits<int16_t>::min();
  const double dmin = -DBL_MAX;
  // Starts at the first record of this kind, whatever its exemption and rate; the loop stops when
  // the kind changes.
  key.I16(tipo);
  key.I16(minimo);
  key.F64(dmin);
  tag_PIV rec;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PIV], &rec, key.b, 0, "ProIVA");
  while (ok && status == 0 && rec.TipoIVA() == tipo) {
    const ChiaveProgressivo k{rec.Esenzione(), rec.Aliquota()};
    visti.insert(k);
    const auto it = nuovi.find(k);
    // A stored key the register no longer has gets zeros, which removes the amounts of an earlier
    // update.
    const BlocchiIVA b = it == nuovi.end() ? BlocchiIVA{} : it->second;
    // Must be worked out before ScriviBlocchi overwrites the slot in rec.
    const bool cambia = !(LeggiBlocchi(rec, mese) == b);
    ScriviBlocchi(rec, mese, b);
    // The test covers the twelve months: a record whose March becomes zero is deleted if March was
    // its last amount, but stays if April still has one.
    if (ProgressivoVuoto(rec))
      ok = gBtFile.DeleteRec(&gPB[PB_PIV], "ProIVA") == 0;
    else if (cambia)
      ok = gBtFile.UpdateRec(&gPB[PB_PIV], &rec, "ProIVA") == 0;
    // The next read goes by key value, so it also works after the current record has been deleted.
    if (ok) status = gBtFile.GetGreaterRec(&gPB[PB_PIV], &rec, key.b, 0, "ProIVA");
  }
  // Status 0 here means the scan stopped at another kind. A read error must not pass for the end,
  // or the inserts below could repeat records that were not reached.
  if (ok && status != 0 && status != B_END_OF_FILE) ok = false;
  // Inserts wait until the scan is over, so the scan doesn't meet records added by this same
  // update.
  for (auto it = nuovi.begin(); ok && it != nuovi.end(); ++it) {
    if (visti.count(it->first)) continue;
    tag_PIV n;
    n.SetTipoIVA(tipo);
    n.SetEsenzione(it->first.first);
    n.SetAliquota(it->first.second);
    ScriviBlocchi(n, mese, it->second);
    if (ProgressivoVuoto(n)) continue;  // amounts that summed to zero
    ok = gBtFile.InsertRec(&gPB[PB_PIV], &n, "ProIVA(1)") == 0;
  }
  ok = tran.Chiudi(ok);
  // The message says that nothing was stored, so it is withheld when the outcome of the closing is
  // uncertain.
  if (!ok && !tran.Incerto())
    avvisi.Errore("Aggiornamento dei progressivi IVA annullato:\nnon è stato memorizzato nulla."_cp);
  return ok ? 1 : 0;
}
