// The VAT progressives view and its XML report.
#include "ProgressiviIVA.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cfloat>
#include <cstring>
#include <limits>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "ExplorerPrint.h"
#include "Format.h"
#include "RecordKey.h"
#include "RegistroIva.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "XmlDocument.h"
#include "ZEFBtFile.h"
#include "WinTypes.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using namespace win;

namespace progressivi_iva {
namespace {

// Indexed by the register type 0 to 2, the same first index as m_Righe and m_Liste.
const char* const kRegistri[] = {"IVA Vendite", "IVA Acquisti", "IVA Corrispettivi"};
// Entry 0 is the year's totals and 1 to 12 are the months, so a month number is used as an index
// without subtracting 1.
const char* const kMesi[] = {"Totali", "Gennaio", "Febbraio",  "Marzo",   "Aprile",   "Maggio",  "Giugno",
                             "Luglio", "Agosto",  "Settembre", "Ottobre", "Novembre", "Dicembre"};
// Column 0 is the label; column c + 1 shows importi[c], so \"Esente\" is importi[3].
const char* const kColonne[] = {"%IVA o esenzione", "Imponibile",     "Importo IVA",   "Imp.IVA P.Amm.",
                                "Esente",           "Imp. ind. 100%", "IVA ind. 100%", "Imp. ind. 50%",
                                "IVA ind. 50%",     "Imp. ind. 60%",  "IVA ind. 60%"};

std::string Importo(double v) { return FormatNumberStr(v, 15, 2, 0); }

// Turns the amounts of one record into display texts. An exemption line shows its taxable amount
// twice, under \"Imponibile\" and \"Esente\", and leaves the other eight texts empty. A rate line
// fills everything except \"Esente\".
RigaProgressivi Riga(const tag_PIV& p, const BlocchiIVA& b, const tag_TabESE1& esenzioni) {
  RigaProgressivi r;
  if (p.Esenzione() != 0) {
    r.descrizione = Format("%2d %-20.20s", p.Esenzione(), NomeEsenzione(esenzioni, p.Esenzione()).c_str());
    r.importi[0] = r.importi[3] = Importo(b.imponibile);
    return r;
  }
  r.descrizione = Format(" Percentuale IVA  %3.0lf  ", p.Aliquota());
  // Follows the order of kColonne from its second entry. The 0 at index 3 only holds the place of
  // \"Esente\" and is replaced by an empty text in the loop.
  const double v[] = {b.imponibile,   b.iva,   b.ivaSplit,     0,      b.imponibile100, b.iva100,
                      b.imponibile50, b.iva50, b.imponibile60, b.iva60};
  for (int i = 0; i < 10; ++i) r.importi[i] = i == 3 ? std::string() : Importo(v[i]);
  return r;
}

// Adds field by field, passing each sum through AdjustDouble. The result is filled by position, so
// the pairs must follow the order in which BlocchiIVA declares its fields.
BlocchiIVA Somma(const BlocchiIVA& a, const BlocchiIVA& b) {
  auto s = [](double x, double y) { return gMath.AdjustDouble(x + y); };
  return {s(a.imponibile, b.imponibile),           s(a.iva, b.iva),
          s(a.imponibile100, b.imponibile100),     s(a.iva100, b.iva100),
          s(a.imponibile50, b.imponibile50),       s(a.iva50, b.iva50),
          s(a.imponibile60, b.imponibile60),       s(a.iva60, b.iva60),
          s(a.imponibileSplit, b.imponibileSplit), s(a.ivaSplit, b.ivaSplit)};
}

}  // namespace
}  // namespace progressivi_iva

CProgressiviIVA::CProgressiviIVA(QWidget* parent) : CDialog(parent) {
  setWindowTitle(QStringLiteral("Progressivi IVA"));
  auto* outer = new QVBoxLayout(this);
  m_pTab = new QTabWidget(this);
  SetDlgItem(kTab, m_pTab);
  outer->addWidget(m_pTab, 1);
  // Creates 3 x 13 lists, one tab per register with the totals first and then the months. Leggi
  // later finds them through the same two indexes.
  for (int t = 0; t < 3; ++t) {
    auto* mesi = new QTabWidget(m_pTab);
    for (int m = 0; m < 13; ++m) {
      auto* l = new CReportList(mesi);
      l->setSelectionBehavior(QAbstractItemView::SelectRows);
      l->setShowGrid(true);
      for (int c = 0; c < 11; ++c) {
        l->InsertColumn(c, progressivi_iva::kColonne[c], LVCFMT_CENTER, c == 0 ? 150 : 100);
        l->SetColumnFormat(c, c == 0 ? LVCFMT_CENTER : LVCFMT_RIGHT);
      }
      m_Liste[t][m] = l;
      mesi->addTab(l, QString::fromUtf8(progressivi_iva::kMesi[m]));
    }
    m_pTab->addTab(mesi, QString::fromUtf8(progressivi_iva::kRegistri[t]));
  }
  auto* bottoni = new QHBoxLayout();
  auto* soloTotali = new QCheckBox(QStringLiteral("Solo i &totali"), this);
  SetDlgItem(kSoloTotali, soloTotali);
  bottoni->addWidget(soloTotali);
  RigaBottoni(this, bottoni,
              {kSpazioRiga, {kStampa, "&Stampa", "Stampa"}, {win::IDCANCEL, "Esci", "Annulla l'operazione"}});
  outer->addLayout(bottoni);
  OnCommandId(kStampa, [this] { OnStampa(); });
  // Every column of the lists in sight (the description, ten amounts).
  resize(1220, 560);
}

bool CProgressiviIVA::OnInitDialog() {
  CDialog::OnInitDialog();
  Leggi();
  return true;
}

// Scans the progressives once, building texts in m_Righe, and then copies them to the lists. It
// appends without clearing, so it is meant to run once per dialog. If the exemption table cannot
// be read it returns early and the lists stay empty.
void CProgressiviIVA::Leggi() {
  tag_TabESE1 esenzioni;
  if (!gCommonRecord.GetRecordEsenzioni(&esenzioni)) return;
  // The lowest value of each key part makes the first read land on the first record. The double
  // uses -DBL_MAX because numeric_limits<double>::min() is a small positive number.
  orv::RecordKey key;
  const int16_t i16 = std::numeric_limits<int16_t>::min();
  const double d = -DBL_MAX;
  key.I16(i16);
  key.I16(i16);
  key.F64(d);
  tag_PIV p;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PIV], &p, key.b, 0, "ProIVA");
  // A status other than 0, whether end of file or error, ends the scan; what was read until then
  // is shown.
  while (status == 0) {
    const int t = p.TipoIVA();
    // The type is an array index, so records outside 0 to 2 are passed over.
    if (t >= 0 && t < 3) {
      BlocchiIVA totale;
      for (int m = 1; m <= 12; ++m) {
        const BlocchiIVA b = LeggiBlocchi(p, m);
        totale = progressivi_iva::Somma(totale, b);
        m_Righe[t][m].push_back(progressivi_iva::Riga(p, b, esenzioni));
      }
      // Each record adds one line to all 13 lists of its register, so the same row position means
      // the same rate or exemption in every month and in the totals.
      m_Righe[t][0].push_back(progressivi_iva::Riga(p, totale, esenzioni));
    }
    // The read continues from the key left in key.b by the previous one, so the buffer must not be
    // changed inside the loop.
    status = gBtFile.GetGreaterRec(&gPB[PB_PIV], &p, key.b, 0, "ProIVA");
  }
  for (int t = 0; t < 3; ++t)
    for (int m = 0; m < 13; ++m)
      for (const RigaProgressivi& r : m_Righe[t][m]) {
        CReportList* l = m_Liste[t][m];
        const int row = l->InsertItem(l->GetItemCount(), r.descrizione);
        for (int c = 0; c < 10; ++c) l->SetItemText(row, c + 1, r.importi[c]);
      }
}

std::string CProgressiviIVA::PercorsoXml() { return ReportDataPath("ProgressiviIVA"); }

// Writes the texts kept in m_Righe without rereading the data, so the report matches the lists. It
// returns false as soon as the document, the period or a group or row element cannot be created.
bool CProgressiviIVA::ScriviXml() {
  CXmlDocument doc;
  if (BeginReportDocument(doc, "ProgressiviIVA") != S_OK) return false;
  if (doc.AddElement(nullptr, "Periodo", gUtil.Format10D(gUtil.DatNow()).c_str()) != S_OK) return false;
  const bool soloTotali = IsDlgButtonChecked(kSoloTotali);
  for (int t = 0; t < 3; ++t)
    for (int i = soloTotali ? 12 : 0; i < 13; ++i) {
      const int m = i == 12 ? 0 : i + 1;  // the months, then the totals
      const auto& righe = m_Righe[t][m];
      // A register without lines gets no heading element.
      if (righe.empty()) continue;
      XmlNode iva = nullptr;
      if (doc.AddElement(&iva, "IVA") != S_OK) return false;
      doc.SetAttribute("Des", Format("%s: %s", progressivi_iva::kRegistri[t], progressivi_iva::kMesi[m]).c_str(), iva);
      for (const RigaProgressivi& r : righe) {
        XmlNode row = nullptr;
        if (doc.AddElement(&row, "Row", nullptr, NODE_ELEMENT, iva) != S_OK) return false;
        doc.AddElement(nullptr, "Des", r.descrizione.c_str(), NODE_ELEMENT, row);
        // Elements Imp0 to Imp9 carry the amounts by position, including the empty ones, so the
        // numbering stays the same on every row.
        for (int c = 0; c < 10; ++c)
          doc.AddElement(nullptr, Format("Imp%d", c).c_str(), r.importi[c].c_str(), NODE_ELEMENT, row);
      }
    }
  return doc.Save(PercorsoXml()) == S_OK;
}

void CProgressiviIVA::OnStampa() {
  // The viewer opens only after a successful save, so it does not show the file of an earlier run.
  if (!ScriviXml()) return;
  CExplorerPrint view(this);
  view.m_strFile = PercorsoXml();
  view.DoModal();
}
