// The purchase delivery-note list.
#include "BolleAcquisto.h"

#include "BolleUi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditBolleAcquisto.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

namespace bolle_acquisto {
namespace {
using Scelta = LatoBolleLista::Scelta;

// The columns are listed in the order in which FormatRow fills them, from 0 for the date to 9 for
// the total. Moving or adding one here means changing the indexes there.
const LatoBolleLista kLato = {
    "Bolle di Acquisto",
    PB_BDA,
    "BDA(1)",
    "Fornitore",
    CBolleAcquisto::kFornitore,
    CBolleAcquisto::kCodiceFornitore,
    CBolleAcquisto::kNomeFornitore,
    CBolleAcquisto::kCercaFornitore,
    "Ricerca fornitore",
    "Vai",
    "Esci dal programma",
    {{CBolleLista::kOrdineData, "&1 Data Bolla"},
     {CBolleAcquisto::kOrdineFornitore, "&2 Fornitore"},
     {CBolleLista::kOrdineDataVs, "&3 Dt.Vs. Bolla"}},
    {{"Data", 80, LVCFMT_CENTER},
     {"Numero", 70, LVCFMT_CENTER},
     {"Vs. Data", 80, LVCFMT_CENTER},
     {"Vs. Numero", 90, LVCFMT_CENTER},
     {"N.For.", 50, LVCFMT_CENTER},
     {"Codice For.", 110, LVCFMT_LEFT},
     {"Fornitore", 250, LVCFMT_LEFT},
     {"Imponibile", 100, LVCFMT_RIGHT},
     {"Importo IVA", 100, LVCFMT_RIGHT},
     {"Totale", 100, LVCFMT_RIGHT}},
    Scelta::ConNoteFornitore | Scelta::AnagraficaSilenziosa | Scelta::TotaliSoloLettura | Scelta::TipoTotaliVendite |
        Scelta::MostraNuova,
};
}  // namespace
}  // namespace bolle_acquisto

CBolleAcquisto::CBolleAcquisto(QWidget* parent) : CBolleLista(parent, bolle_acquisto::kLato) {}

// Builds one row of the list from the raw bytes of a delivery note, which must be at least
// tag_BDA::kSize long. The supplier's code and name are not in the note and are looked up for each
// row.
void CBolleAcquisto::FormatRow(int row, const unsigned char* record) {
  tag_BDA h;
  std::memcpy(h.bytes, record, tag_BDA::kSize);
  tag_RecAna a;
  if (h.Fornitore() != 0) {
    a.SetNumero(h.Fornitore());
    if (!gCommonRecord.GetRecordAnagrafica(&a)) {
      // A supplier number without a readable master record shows asterisks over the full width of
      // both fields, so the row still appears. Number 0 means no lookup and leaves both as a new
      // record has them.
      a.SetCodice(std::string(15, '*'));
      a.SetRagioneSociale(std::string(40, '*'));
    }
  }
  // Inserting creates the row and fills column 0, so it has to come before the other columns are
  // set.
  m_pList->InsertItem(row, FormatStr("%10.10s", gUtil.Format10D(h.Data()).c_str()));
  m_pList->SetItemText(row, 1, FormatStr("%ld", static_cast<long>(h.Numero())));
  m_pList->SetItemText(row, 2, FormatStr("%10.10s", gUtil.Format10D(h.DataVsBolla()).c_str()));
  m_pList->SetItemText(row, 3, h.VsBolla());
  m_pList->SetItemText(row, 4, FormatStr("%ld", static_cast<long>(h.Fornitore())));
  m_pList->SetItemText(row, 5, a.Codice());
  m_pList->SetItemText(row, 6, a.RagioneSociale());
  // The taxable amount follows the configured number of decimals, while VAT and total are fixed at
  // 2.
  m_pList->SetItemText(row, 7, FormatNumberStr(h.Imponibile(), 15, gDecimaliTotaliVen, 0));
  m_pList->SetItemText(row, 8, FormatNumberStr(h.IVA(), 15, 2, 0));
  m_pList->SetItemText(row, 9, FormatNumberStr(h.Totale(), 15, 2, 0));
}

// Turns the purchase record into the neutral summary of the base class, with the supplier in the
// place of the party.
CBolleLista::Riassunto CBolleAcquisto::Riassumi(const unsigned char* record) const {
  tag_BDA h;
  std::memcpy(h.bytes, record, tag_BDA::kSize);
  Riassunto r;
  r.data = h.Data();
  r.numero = h.Numero();
  r.anagrafica = h.Fornitore();
  r.dataVs = h.DataVsBolla();
  r.numeroVs = h.VsBolla();
  return r;
}

void CBolleAcquisto::MostraTotaliRecord(const unsigned char* record) {
  tag_BDA h;
  std::memcpy(h.bytes, record, tag_BDA::kSize);
  MostraTotali(h);
}

// Also serves totals that were not read from a single note, as it takes any filled tag_BDA.
void CBolleAcquisto::MostraTotali(const tag_BDA& t) {
  orv::documents::F(this, kQuantita).SetEditValue(t.TotaleQuantita());
  MostraImporti(t.Imponibile(), t.IVA(), t.Totale());
}

void CBolleAcquisto::EditBolla(int modo) { ApriBolla<CEditBolleAcquisto>(modo); }
