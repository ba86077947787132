// The due-date schedules without widgets.
#include "Scadenzari.h"

#include <cstring>

#include "DaPagare.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace scadenzari {
namespace {

// Builds two due-date schedules from the customer and supplier due-date files, one by name and
// invoice, the other by day and side. Each reads its file from the first date in key order, merges
// records into rows, adds every amount to the grand total, then sorts and numbers the pages. A
// read error on the due dates empties rows and totals and leaves completo false, with the reason
// in avvisi.
constexpr const char* kWhere = "Scadenzario";

// Adds an amount into its kind's slot (a kind outside the slots counts in
// the total only) and recomputes the total.
template <typename R>
void Somma(R* r, int tipo, double importo) {
  if (tipo >= 0 && tipo < kTipiScadenza) r->Importi[tipo] = gMath.AdjustDouble(r->Importi[tipo] + importo);
  r->Totale = gMath.AdjustDouble(r->Totale + importo);
}

}  // namespace
}  // namespace scadenzari

// March 2024 gives 2024 × 12 + 3 − 1 = 24290. Taking one off the month lets December stay in its
// own year when the number is divided by 12 again.
int MeseAssoluto(double data) { return gUtil.YearFromDate(data) * 12 + gUtil.MonthFromDate(data) - 1; }

EsitoScadenzario ElaboraScadenzarioCliFor(double dal, double al, int32_t numero, int fornitore,
                                          std::vector<tag_TmpSCCF>* righe) {
  EsitoScadenzario esito;
  righe->clear();
  const int pb = fornitore ? PB_SFO : PB_SCL;
  int mese = -1;
  tag_TmpSCCF accumulo;
  // Turns the accumulated month into a total row and starts afresh; before the first record mese
  // is -1 and nothing is written. 24290 goes back to year 2024 and month 24290 % 12 + 1 = 3.
  auto chiudiMese = [&] {
    if (mese < 0) return;
    const int anno = mese / 12, m = mese % 12 + 1;
    accumulo.DataScadenza = gUtil.SecondsFromYMD(anno, m, gUtil.MaxDayOfMonthYear(m, anno));
    accumulo.Tipo = 'c';
    accumulo.Numero = 2147483647;
    righe->push_back(accumulo);
    accumulo = tag_TmpSCCF();
  };
  orv::RecordKey k;
  k.F64(dal).I16(0).I32(0).F64(0).I32(0);
  tag_SCL s;
  int st = gBtFile.GetGreaterRec(FileOf(pb), s.bytes, k.b, 0, scadenzari::kWhere, BtSilenzio::Tace);
  while (st == 0) {
    if (s.DataScadenza() > al) {
      // Passing al is treated as end of file, so the test after the loop sees errors alone.
      st = B_END_OF_FILE;
      break;
    }
    const int m = MeseAssoluto(s.DataScadenza());
    if (m != mese) {
      chiudiMese();
      mese = m;
    }
    if (numero == 0 || s.Cliente() == numero) {
      const double importo = orv::scadenze::DaPagareScadenza(s);
      tag_TmpSCCF* r = nullptr;
      // Due dates of one invoice on the same day share a row, whatever their payment kind. Month
      // totals already in the list cannot match, since their Tipo is 'c'.
      for (auto& x : *righe)
        if (x.Tipo == fornitore && x.DataScadenza == s.DataScadenza() && x.Numero == s.Cliente() &&
            x.NumeroFattura == s.NumeroFattura())
          r = &x;
      if (!r) {
        tag_TmpSCCF n;
        n.Tipo = static_cast<char>(fornitore);
        n.DataScadenza = s.DataScadenza();
        n.Numero = s.Cliente();
        n.NumeroFattura = s.NumeroFattura();
        n.DataFattura = s.DataFattura();
        tag_RecAna a;
        orv::RecordKey ka;
        ka.I32(s.Cliente());
        const int sa = gBtFile.GetEqualRec(FileOf(PB_PDC), a.bytes, ka.b, 0, nullptr, BtSilenzio::Tace);
        if (sa == 0) {
          std::memcpy(n.Codice, a.CodicePtr(), a.kCodiceWidth);
          std::memcpy(n.Descrizione, a.RagioneSocialePtr(), a.kRagioneSocialeWidth);
        } else {
          // A name that cannot be read leaves a notice and blank texts, but the amount is still
          // listed and the schedule can still be complete.
          esito.avvisi.Di(Avviso::Archivio(B_GET_EQUAL, sa, "Anagrafica", ""));
        }
        righe->push_back(n);
        // Taken only after push_back, which may move the rows.
        r = &righe->back();
      }
      scadenzari::Somma(r, s.TipoPagamento(), importo);
      scadenzari::Somma(&accumulo, s.TipoPagamento(), importo);
      scadenzari::Somma(&esito.totale, s.TipoPagamento(), importo);
    }
    st = gBtFile.GetGreaterRec(FileOf(pb), s.bytes, k.b, 0, scadenzari::kWhere, BtSilenzio::Tace);
  }
  if (st != B_END_OF_FILE) {
    esito.avvisi.Di(Avviso::Archivio(B_GET_NEXT, st, scadenzari::kWhere, ""));
    righe->clear();
    esito.totale = {};
    return esito;
  }
  // The loop closes a month only when the next begins, so the last one is closed here.
  chiudiMese();
  esito.completo = true;
  if (righe->empty()) return esito;
  // Exchange sort by due date, name, invoice date and number: a month total
  // (the month's last day, the largest number) ends its month.
  auto prima = [](const tag_TmpSCCF& a, const tag_TmpSCCF& b) {
    if (a.DataScadenza != b.DataScadenza) return a.DataScadenza < b.DataScadenza;
    if (a.Numero != b.Numero) return a.Numero < b.Numero;
    if (a.DataFattura != b.DataFattura) return a.DataFattura < b.DataFattura;
    return a.NumeroFattura < b.NumeroFattura;
  };
  auto& v = *righe;
  for (size_t i = 0; i + 1 < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j)
      if (prima(v[j], v[i])) std::swap(v[i], v[j]);
  int pagina = 1, sullaPagina = 0;
  for (auto& r : v) {
    // The total stays on its month's page, uncounted among the 85, and the next month starts on a
    // new one. With 90 due dates in the first month, 85 go on page 1, 5 and the total on page 2,
    // and the next month opens page 3.
    if (r.Tipo == 'c') {
      r.Pagina = pagina;
      ++pagina;
      sullaPagina = 0;
      continue;
    }
    if (sullaPagina == kRigheScadenzario) {
      ++pagina;
      sullaPagina = 0;
    }
    r.Pagina = pagina;
    ++sullaPagina;
  }
  // Read from the last row because pagina has already moved past the final month total.
  esito.pagine = v.back().Pagina;
  return esito;
}

EsitoScadenzario ElaboraStampaScadenzario(double dal, double al, bool clienti, bool fornitori,
                                          std::vector<tag_TmpSCAD>* righe) {
  EsitoScadenzario esito;
  righe->clear();
  auto scansione = [&](int pb, int8_t lato) {
    orv::RecordKey k;
    k.F64(dal).I16(0).I32(0).F64(0).I32(0);
    tag_SCL s;
    int st = gBtFile.GetGreaterRec(FileOf(pb), s.bytes, k.b, 0, scadenzari::kWhere, BtSilenzio::Tace);
    while (st == 0) {
      if (s.DataScadenza() > al) return true;
      tag_TmpSCAD* r = nullptr;
      for (auto& x : *righe)
        if (x.DataScadenza == s.DataScadenza() && x.Lato == lato) r = &x;
      if (!r) {
        tag_TmpSCAD n;
        n.DataScadenza = s.DataScadenza();
        n.Lato = lato;
        righe->push_back(n);
        r = &righe->back();
      }
      const double importo = orv::scadenze::DaPagareScadenza(s);
      // Suppliers are subtracted: 100 due from customers and 40 to suppliers leave a grand total
      // of 60.
      scadenzari::Somma(r, s.TipoPagamento(), lato ? -importo : importo);
      scadenzari::Somma(&esito.totale, s.TipoPagamento(), lato ? -importo : importo);
      st = gBtFile.GetGreaterRec(FileOf(pb), s.bytes, k.b, 0, scadenzari::kWhere, BtSilenzio::Tace);
    }
    if (st == B_END_OF_FILE) return true;
    esito.avvisi.Di(Avviso::Archivio(B_GET_NEXT, st, scadenzari::kWhere, ""));
    return false;
  };
  if ((clienti && !scansione(PB_SCL, 0)) || (fornitori && !scansione(PB_SFO, 1))) {
    righe->clear();
    esito.totale = {};
    return esito;
  }
  esito.completo = true;
  auto& v = *righe;
  // Supplier rows were appended after all customer rows, so sorting brings both sides of a day
  // together, customers first; the page loop needs the months contiguous.
  for (size_t i = 0; i + 1 < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j)
      if (v[i].DataScadenza > v[j].DataScadenza || (v[i].DataScadenza == v[j].DataScadenza && v[i].Lato > v[j].Lato))
        std::swap(v[i], v[j]);
  int pagina = 0, mese = -1;
  for (auto& r : v) {
    const int m = MeseAssoluto(r.DataScadenza);
    // Only months with rows get a page, and without rows the count stays 0.
    if (m != mese) {
      ++pagina;
      mese = m;
    }
    r.Pagina = pagina;
  }
  esito.pagine = pagina;
  return esito;
}
