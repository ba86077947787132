// Purchases per month.
#include "RiepilogoAcquistiPerMese.h"

#include <cstdio>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "BolleUi.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "ExplorerPrint.h"
#include "FieldText.h"
#include "MostraAvvisi.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "WinTypes.h"
#include "WaitBar.h"
#include "XmlDocument.h"
#include "ZEFUtil.h"

using orv::documents::F;

namespace riepilogo_acquisti_per_mese {
namespace {

// The position is the calendar month less one: title m heads list column 2 + m, which
// FineElaborazione fills from Mesi[m], so the order must stay that of the calendar.
const char* const kMesi[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                               "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

// Shared by the list and the XML report, so that both show a quantity with the same text.
std::string Quantita(double v) { return FormatNumberStr(v, 15, 2, 4); }

}  // namespace
}  // namespace riepilogo_acquisti_per_mese

// Builds the controls and ties them to their ids; the proposed dates and the list columns follow
// in OnInitDialog.
CRiepilogoAcquistiPerMese::CRiepilogoAcquistiPerMese(QWidget* parent)
    : CReportFrame("RiepilogoAcquistiPerMese", parent) {
  setWindowTitle("Riepilogo Acquisti per Mese");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  orv::documents::Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  orv::documents::Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  outer->addLayout(g);
  m_pLista = new CReportList(this);
  m_pLista->setMinimumSize(900, 300);
  SetDlgItem(kLista, m_pLista);
  outer->addWidget(m_pLista, 1);
  m_pWaitBar = new CWaitBar(this);
  m_pWaitBar->setMinimumHeight(12);
  SetDlgItem(kWaitBar, m_pWaitBar);
  outer->addWidget(m_pWaitBar);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {kStampa, "&Stampa", "Stampa"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  // Nothing can be printed until a run has saved its report; FineElaborazione enables the button.
  GetDlgItem(kStampa)->setEnabled(false);
  SetDefID(kElabora);
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kDaData, kAData});
  OnCommandId(kStampa, [this] { OnStampa(); });
}

// Proposes the whole year gEsercizio, from 1 January to 31 December. The columns are 0 code, 1
// article, 2 to 13 the months and 14 the total, and FineElaborazione writes by these same numbers.
bool CRiepilogoAcquistiPerMese::OnInitDialog() {
  CReportFrame::OnInitDialog();
  F(this, kDaData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  F(this, kAData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 12, 31));
  m_pLista->InsertColumn(0, "Codice", LVCFMT_LEFT, 110);
  m_pLista->InsertColumn(1, "Articolo", LVCFMT_LEFT, 250);
  for (int m = 0; m < 12; ++m) m_pLista->InsertColumn(2 + m, riepilogo_acquisti_per_mese::kMesi[m], LVCFMT_RIGHT, 100);
  m_pLista->InsertColumn(14, "TOTALE", LVCFMT_RIGHT, 100);
  return true;
}

// Empties rows and list and blocks printing before the scan, so nothing from an earlier period
// stays beside the new one.
bool CRiepilogoAcquistiPerMese::PrimaDiElaborare() {
  GetDlgItem(kStampa)->setEnabled(false);
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  return true;
}

void CRiepilogoAcquistiPerMese::Avvia() {
  // The dates are read once, before the scan: messages are pumped while it runs, and a field
  // edited meanwhile must not change the period. The lambda holds them by reference, so EseguiQui
  // has to be done with it before Avvia returns.
  const double da = F(this, kDaData).GetEditDate();
  const double a = F(this, kAData).GetEditDate();
  m_pWaitBar->Start();
  EseguiQui([&](std::atomic<int>& running) {
    return ElaboraAcquistiPerMese(da, a, running, PumpMessages, &m_Righe, m_Avvisi);
  });
}

// Only a complete run fills the list. An interrupted one leaves the list empty, yet the rows it
// gathered still go into the XML report, marked as partial.
void CRiepilogoAcquistiPerMese::FineElaborazione(bool completa) {
  MostraAvvisi(m_Avvisi.PrendiAvvisi());
  if (completa) {
    for (size_t i = 0; i < m_Righe.size(); ++i) {
      const tag_FatRAPM& x = m_Righe[i];
      const int row = m_pLista->InsertItem(static_cast<int>(i), win::FieldText(x.Codice));
      m_pLista->SetItemText(row, 1, win::FieldText(x.Descrizione));
      for (int m = 0; m < 12; ++m) m_pLista->SetItemText(row, 2 + m, riepilogo_acquisti_per_mese::Quantita(x.Mesi[m]));
      m_pLista->SetItemText(row, 14, riepilogo_acquisti_per_mese::Quantita(x.Totale));
    }
  }
  m_pWaitBar->Stop();
  m_pWaitBar->Reset();
  // Only the report this run saved is shown.
  if (!m_Righe.empty() && ScriviXml(!completa)) GetDlgItem(kStampa)->setEnabled(true);
}

// One fixed path for writing and viewing, so each saved report replaces the one before.
std::string CRiepilogoAcquistiPerMese::PercorsoXml() { return ReportDataPath("RiepilogoAcquistiPerMese"); }

bool CRiepilogoAcquistiPerMese::ScriviXml(bool parziale) {
  // The old file goes first: if a later step fails, no earlier report is left to be taken for this
  // one.
  std::remove(PercorsoXml().c_str());
  CXmlDocument doc;
  if (BeginReportDocument(doc, "RiepilogoAcquistiPerMese") != S_OK) return false;
  // An interrupted or failed run must not pass for the whole period.
  if (parziale) MarkReportPartial(doc);
  for (const tag_FatRAPM& x : m_Righe) {
    // The total row travels in m_Righe like an article and is told apart only by its article
    // number; it gets its own element name and fixed captions.
    const bool tot = x.Articolo == kRigaTotale;
    XmlNode riga = nullptr;
    doc.AddElement(&riga, tot ? "Tota" : "Riga");
    doc.AddElement(nullptr, "CodArt", tot ? "* Totali *" : win::FieldText(x.Codice).c_str(), NODE_ELEMENT, riga);
    doc.AddElement(nullptr, "DesArt", tot ? " ----> " : win::FieldText(x.Descrizione).c_str(), NODE_ELEMENT, riga);
    // Tot001 to Tot012 are the months and Tot013 is the total: i = 3 writes Tot003 from Mesi[2],
    // March.
    for (int i = 1; i <= 13; ++i)
      doc.AddElement(nullptr, FormatStr("Tot%03d", i).c_str(),
                     riepilogo_acquisti_per_mese::Quantita(i <= 12 ? x.Mesi[i - 1] : x.Totale).c_str(), NODE_ELEMENT,
                     riga);
  }
  return SaveReportDocument(doc, PercorsoXml()) == S_OK;
}

// Shows the saved file, not the rows in memory, so it depends on a ScriviXml that succeeded.
void CRiepilogoAcquistiPerMese::OnStampa() {
  CExplorerPrint view(this);
  view.m_strFile = PercorsoXml();
  view.DoModal();
}
