// The residual payments by zone.
#include "ResiduoPagamentiPerZona.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "ExplorerPrint.h"
#include "ListMessages.h"
#include "RecordsTabelle.h"
#include "WaitBar.h"
#include "WinTypes.h"
#include "XmlDocument.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

// Gathers a date range and an optional customer, scans the matching invoices into m_Righe, saves
// them as XML and opens the saved file in a viewer. The search message and the two lost-focus
// handlers fill m_Cliente together with the visible fields, and Avvia takes the customer from that
// record, not from the edit text. Avvia starts the wait bar and the scan; FineElaborazione stops
// the bar and writes the report from the rows the scan left.
CResiduoPagamentiPerZona::CResiduoPagamentiPerZona(QWidget* parent) : CReportFrame(348, parent) {
  setWindowTitle("Residuo Pagamenti per Zona");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Riga("Dalle fatture del").Campo(kDaData, "Date DD MM YYYY", 10);
  righe.Etichetta("Alle fatture del").Campo(kAData, "Date DD MM YYYY", 10);
  righe.Riga("Cliente").Campo(kCliente, "Integer", 8).Campo(kCodCliente, "Alpha uppercase", 15);
  righe.Vista(kDesCliente, "Alpha", 40).Cerca(kCercaCliente, "Cerca", {kCliente, kCodCliente});
  m_pAttesa = new CWaitBar(this);
  m_pAttesa->setMinimumHeight(16);
  SetDlgItem(kAttesa, m_pAttesa);
  outer->addWidget(m_pAttesa);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {win::IDCANCEL, "Esci", "Esci dal programma"}}));
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kDaData, kAData, kCliente, kCodCliente, kCercaCliente});
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    CZEFInput n = orv::ui::F(this, kCliente), c = orv::ui::F(this, kCodCliente), d = orv::ui::F(this, kDesCliente);
    const std::string codice = c.GetEditText();
    CCommonTabelle().SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Cliente, &n, &c, &d);
    return 1;
  });
  OnEvent(kCliente, win::kEventLostFocus, [this] {
    CZEFInput n = orv::ui::F(this, kCliente), c = orv::ui::F(this, kCodCliente), d = orv::ui::F(this, kDesCliente);
    CCommonMaschere().ShowAnagraficaNumero(m_Cliente.Numero(), &n, &c, &d, &m_Cliente);
    // Number 0 stands for no customer chosen. The record is emptied too, because Avvia reads the
    // customer from m_Cliente and an old one left there would still narrow the scan.
    if (static_cast<int32_t>(n.GetEditValue()) == 0) m_Cliente.Clear();
  });
  OnEvent(kCodCliente, win::kEventLostFocus, [this] {
    CZEFInput n = orv::ui::F(this, kCliente), c = orv::ui::F(this, kCodCliente), d = orv::ui::F(this, kDesCliente);
    CCommonMaschere().ShowAnagraficaCodice(m_Cliente.CodicePtr(), &n, &c, &d, &m_Cliente);
  });
}

// The scan fills m_Righe through a pointer, so it is stopped here, before the members are
// destroyed.
CResiduoPagamentiPerZona::~CResiduoPagamentiPerZona() { FermaElaborazione(); }

bool CResiduoPagamentiPerZona::OnInitDialog() {
  CReportFrame::OnInitDialog();
  tag_TabZONE zone;
  // The zone record serves only as a test: when it can't be read the dialog ends at once as
  // cancelled.
  if (!gCommonRecord.GetRecordZoneGeografiche(&zone)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

std::string CResiduoPagamentiPerZona::PercorsoXml() const { return ReportDataPath("ResiduoPagamentiPerZona"); }

void CResiduoPagamentiPerZona::Avvia() {
  m_Righe.clear();
  orv::payments::SelezioneResiduo sel;
  sel.daData = orv::ui::F(this, kDaData).GetEditDate();
  sel.aData = orv::ui::F(this, kAData).GetEditDate();
  sel.cliente = m_Cliente.Numero();
  m_pAttesa->Start();
  // The selection is copied into the lambda, so fields edited while messages are pumped don't
  // change a scan under way.
  EseguiQui([this, sel](std::atomic<int>& running) {
    return orv::payments::ScansioneResiduo(sel, running, &m_Righe, [] { PumpMessages(); });
  });
}

void CResiduoPagamentiPerZona::FineElaborazione(bool completa) {
  m_pAttesa->Stop();
  m_pAttesa->Reset();
  // A stopped run ends here: m_Righe keeps the rows found so far, but nothing is written or shown.
  if (!completa) return;
  // Shown only when this run's report was saved.
  if (!orv::payments::ScriviResiduoXml(m_Righe, PercorsoXml())) return;
  CExplorerPrint view;
  view.m_strFile = PercorsoXml();
  view.DoModal();
}
