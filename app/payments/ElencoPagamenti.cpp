// The payment list of issued invoices.
#include "ElencoPagamenti.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "ExplorerPrint.h"
#include "ListMessages.h"
#include "ReportList.h"
#include "WaitBar.h"
#include "WinTypes.h"
#include "XmlDocument.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

// Lists the payments of issued invoices that match a range of dates, a range of numbers and a
// customer, with their total and a printable report. Avvia empties the previous result, takes the
// selection from the fields and runs the scan, which fills m_Righe. FineElaborazione then turns
// those rows into list lines, adds up the total and writes the XML file, and Print opens that
// file. m_Righe is the state the steps share, so the list and the report show the same rows.
CElencoPagamenti::CElencoPagamenti(QWidget* parent) : CReportFrame(345, parent) {
  setWindowTitle("Elenco Pagamenti Fatture Emesse");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Riga("Da data").Campo(kDaData, "Date DD MM YYYY", 10).Etichetta("A Data").Campo(kAData, "Date DD MM YYYY", 10);
  righe.Riga("Da Numero").Campo(kDaNumero, "Integer", 10).Etichetta("A Numero").Campo(kANumero, "Integer", 10);
  righe.Riga("Cliente").Campo(kCliente, "Integer", 8).Campo(kCodCliente, "Alpha uppercase", 15);
  righe.Vista(kDesCliente, "Alpha", 40).Cerca(kCercaCliente, "Cerca cliente");
  m_pLista = new CReportList(this);
  m_pLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pLista->setShowGrid(true);
  m_pLista->setMinimumSize(800, 240);
  SetDlgItem(kLista, m_pLista);
  outer->addWidget(m_pLista, 1);
  m_pAttesa = new CWaitBar(this);
  m_pAttesa->setMinimumHeight(16);
  SetDlgItem(kAttesa, m_pAttesa);
  outer->addWidget(m_pAttesa);
  auto* bottoni = new QHBoxLayout();
  outer->addLayout(bottoni);
  RigaTotali(this, bottoni, {{kTotale, "Totale"}}, false);
  RigaBottoni(this, bottoni,
              {{kElabora, "&Elabora", "Elabora"},
               {kStampa, "Stampa", "Stampa"},
               kSpazioRiga,
               {win::IDCANCEL, "Esci", "Annulla l'operazione"}});
  SetElabora(kElabora);
  SetSelezione({kDaData, kAData, kDaNumero, kANumero, kCliente, kCodCliente, kCercaCliente});
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kStampa, [this] { OnStampa(); });
  CollegaCampiCliente(this, kCliente, kCodCliente, kDesCliente, &m_Cliente);
}

// The run has to be stopped here, before the members are destroyed, because the scan writes into
// m_Righe.
CElencoPagamenti::~CElencoPagamenti() { FermaElaborazione(); }

bool CElencoPagamenti::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // The column order must match the texts returned by TestiPagamento, which FineElaborazione
  // copies by index, from 0 for date and number to 7 for the description.
  const struct {
    const char* titolo;
    int larghezza;
    int formato;
  } colonne[8] = {
      {"Data e Num.Fat.", 150, LVCFMT_CENTER}, {"Num.Cli", 50, LVCFMT_RIGHT},    {"Codice", 110, LVCFMT_LEFT},
      {"Cliente", 250, LVCFMT_LEFT},           {"Importo", 100, LVCFMT_RIGHT},   {"Pagato", 100, LVCFMT_RIGHT},
      {"Data Pag.", 80, LVCFMT_CENTER},        {"Descrizione", 150, LVCFMT_LEFT}};
  for (int i = 0; i < 8; ++i) m_pLista->InsertColumn(i, colonne[i].titolo, colonne[i].formato, colonne[i].larghezza);
  if (!gFmtTotaliVen.empty()) orv::ui::F(this, kTotale).SetEditType(gFmtTotaliVen);
  orv::ui::F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  orv::ui::F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  // Stays off until FineElaborazione has written a report with at least one row.
  GetDlgItem(kStampa)->setEnabled(false);
  return true;
}

// Swallows Enter, which would otherwise press a dialog's default button while the clerk is still
// filling the selection.
bool CElencoPagamenti::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    if (event->key() == Qt::Key_F1) {
      int id = GetDlgCtrlID(target);
      // The focus can be on an inner widget without an item number; its parent is then taken as
      // the field.
      if (id < 0 && target->parentWidget()) id = GetDlgCtrlID(target->parentWidget());
      if (id == kCliente || id == kCodCliente) PostMessage(WM_FIELD_SEARCH, 1, 0);
    }
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

// The one source of the report path, so the file written at the end of a run is the one Print
// opens.
std::string CElencoPagamenti::PercorsoXml() const { return ReportDataPath("ElencoPagamenti"); }

void CElencoPagamenti::Avvia() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  orv::ui::F(this, kTotale).SetEditValue(0);
  orv::payments::SelezionePagamenti sel;
  sel.daData = orv::ui::F(this, kDaData).GetEditDate();
  sel.aData = orv::ui::F(this, kAData).GetEditDate();
  sel.daNumero = static_cast<int32_t>(orv::ui::F(this, kDaNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(orv::ui::F(this, kANumero).GetEditValue());
  sel.cliente = static_cast<int32_t>(orv::ui::F(this, kCliente).GetEditValue());
  m_pAttesa->Start();
  // The selection is captured by value: PumpMessages keeps the window responding during the scan,
  // and this run must not follow edits made meanwhile. The running flag is handed to the scan so
  // that it can be stopped midway.
  EseguiQui([this, sel](std::atomic<int>& running) {
    return orv::payments::ScansionePagamenti(sel, running, &m_Righe, [] { PumpMessages(); });
  });
}

// Runs for a stopped scan too: the rows found so far are listed and totalled.
void CElencoPagamenti::FineElaborazione(bool completa) {
  m_pAttesa->Stop();
  m_pAttesa->Reset();
  double totale = 0;
  for (size_t j = 0; j < m_Righe.size(); ++j) {
    const std::vector<std::string> t = orv::payments::TestiPagamento(m_Righe[j]);
    const int i = static_cast<int>(j);
    m_pLista->InsertItem(i, t[0]);
    for (int c = 1; c < 8; ++c) m_pLista->SetItemText(i, c, t[static_cast<size_t>(c)]);
    // Adjusted at every step so that binary residues do not build up over a long list: in plain
    // doubles 0.1 + 0.2 already gives 0.30000000000000004.
    totale = gMath.AdjustDouble(totale + m_Righe[j].importo);
  }
  orv::ui::F(this, kTotale).SetEditValue(totale);
  // The report of this run only; a stopped run's is marked partial.
  const bool salvato = orv::payments::ScriviElencoPagamentiXml(m_Righe, !completa, PercorsoXml()) != 0;
  GetDlgItem(kStampa)->setEnabled(salvato && !m_Righe.empty());
}

void CElencoPagamenti::OnStampa() {
  // Avvia does not turn Print off, so after an earlier run the button may still be on during a new
  // one, whose end rewrites this file.
  if (InElaborazione()) return;
  CExplorerPrint view;
  view.m_strFile = PercorsoXml();
  view.DoModal();
}
