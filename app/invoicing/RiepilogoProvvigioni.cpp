// The commission summary dialog.
#include "RiepilogoProvvigioni.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "CommonDocumenti.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "DocumentiVendita.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MostraAvvisi.h"
#include "ReportList.h"
#include "RiepiloghiUi.h"
#include "RiepiloghiVendite.h"
#include "WaitBar.h"
#include "WinTypes.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::invoicing::F;
using orv::invoicing::Importo;
using orv::invoicing::ImportoStampa;

namespace riepilogo_provvigioni {
namespace {

// Serves both as font height and as line step of the print, so changing it also changes how many
// lines fit on a page.
constexpr int kRiga = 36;
// A setting of zero or less falls back to two decimals, so 0 gives 2 while 3 stays 3. List and
// print both use it and so show the same precision.
int Decimali() { return gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2; }

}  // namespace
}  // namespace riepilogo_provvigioni

// Creates the controls, registers them by id and then connects them. The handlers capture this and
// look the fields up by id when they run, so they depend on the ids and not on the order in which
// the controls were laid out.
CRiepilogoProvvigioni::CRiepilogoProvvigioni(QWidget* parent) : CReportFrame(324, parent) {
  setWindowTitle("Riepilogo Provvigioni");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  using orv::invoicing::Campo;
  Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  Campo(this, g, 1, 0, kDaNumero, "Da Numero", "Integer", 10);
  Campo(this, g, 1, 2, kANumero, "A Numero", "Integer", 10);
  Campo(this, g, 2, 0, kNumAgente, "Agente", "Integer", 7);
  Campo(this, g, 2, 2, kCodAgente, "", "Alpha uppercase", 15);
  Campo(this, g, 2, 4, kDesAgente, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaAgente, "Cerca agente"), 2, 6);
  m_pLista = orv::ui::ListaReport(this, kLista, 900, 300);
  outer->addWidget(m_pLista, 1);
  m_pWaitBar = new CWaitBar(this);
  m_pWaitBar->setMinimumHeight(12);
  SetDlgItem(kWaitBar, m_pWaitBar);
  outer->addWidget(m_pWaitBar);
  auto* tot = new QGridLayout();
  // The edit type given here is provisional: OnInitDialog replaces it with the configured format
  // of the sales totals.
  Campo(this, tot, 0, 0, kTotaleFatture, "Totale Fatture", "Real 2", 17).SetNoEdit(true);
  Campo(this, tot, 0, 2, kTotaleProvvigioni, "Totale Provvigioni", "Real 2", 17).SetNoEdit(true);
  outer->addLayout(tot);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {kModifica, "&Modifica", "Modifica un record"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);
  SetElabora(kElabora);
  SetSelezione({kDaData, kAData, kDaNumero, kANumero, kNumAgente, kCodAgente, kCercaAgente});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  OnCommandId(kModifica, [] {});  // no action
  // The button and F1 in the agent fields post the same message, so the search starts in one
  // place, OnFieldSearch.
  OnCommandId(kCercaAgente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 0;
  });
  // The agent's names are read on this thread: never while the worker runs.
  OnEvent(kNumAgente, win::kEventLostFocus, [this] {
    if (InElaborazione()) return;
    // The lookup takes pointers to the field wrappers, which F returns by value, hence the named
    // locals.
    CZEFInput n = F(this, kNumAgente), c = F(this, kCodAgente), d = F(this, kDesAgente);
    CCommonMaschere().ShowAnagraficaNumero(m_Agente.Numero(), &n, &c, &d, &m_Agente);
  });
  OnEvent(kCodAgente, win::kEventLostFocus, [this] {
    if (InElaborazione()) return;
    CZEFInput n = F(this, kNumAgente), c = F(this, kCodAgente), d = F(this, kDesAgente);
    CCommonMaschere().ShowAnagraficaCodice(m_Agente.CodicePtr(), &n, &c, &d, &m_Agente);
  });
}

// The worker's job captures this, so it has to end before the members it delivers to are
// destroyed; by the time the base destructor runs they would already be gone.
CRiepilogoProvvigioni::~CRiepilogoProvvigioni() { FermaElaborazione(); }

bool CRiepilogoProvvigioni::OnInitDialog() {
  CReportFrame::OnInitDialog();
  const char* titoli[] = {"NumAge",  "Codice", "Agente", "Data e Num.Fat.", "NumCli", "Codice",
                          "Cliente", "NumArt", "Codice", "Articolo",        "Prezzo", "Provvigioni"};
  const int formati[] = {LVCFMT_RIGHT, LVCFMT_LEFT,  LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_RIGHT, LVCFMT_LEFT,
                         LVCFMT_LEFT,  LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_LEFT,   LVCFMT_RIGHT, LVCFMT_RIGHT};
  const int larghezze[] = {50, 110, 250, 150, 50, 110, 250, 50, 110, 250, 100, 100};
  // The three arrays run in parallel, one entry per column, and RiempiLista writes to the same
  // positions. A new column has to be added to all of them, to this bound and to RiempiLista.
  for (int c = 0; c < 12; ++c) {
    m_pLista->InsertColumn(c, titoli[c], LVCFMT_CENTER, larghezze[c]);
    m_pLista->SetColumnFormat(c, formati[c]);
  }
  F(this, kTotaleFatture).SetEditType(orv::invoicing::FmtTotaliVen());
  F(this, kTotaleProvvigioni).SetEditType(orv::invoicing::FmtTotaliVen());
  F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  // There are no rows to print until a run has finished.
  AbilitaStampe(false);
  return true;
}

bool CRiepilogoProvvigioni::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    // When the focus is on an inner widget without an id, the id of its parent is used. The key
    // still goes on to the base class after the search is posted.
    const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
    if (id == kNumAgente || id == kCodAgente) PostMessage(WM_FIELD_SEARCH, 0, 0);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CRiepilogoProvvigioni::OnFieldSearch() {
  if (InElaborazione()) return;
  const std::string codice = F(this, kCodAgente).GetEditText();
  CZEFInput n = F(this, kNumAgente), c = F(this, kCodAgente), d = F(this, kDesAgente);
  gCommonTabelle.SelectFornitore(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Agente, &n, &c, &d);
}

// Drops any earlier result so that FineElaborazione cannot take it for the new one. m_Righe and
// the list are left alone and go on showing the last complete run.
bool CRiepilogoProvvigioni::PrimaDiElaborare() {
  m_Esito = EsitoRiepilogoProvvigioni();
  return true;
}

// Reads the fields here, on the dialog's thread, and gives the worker a copy of the selection, so
// the job never touches a control.
void CRiepilogoProvvigioni::Avvia() {
  SelezioneProvvigioni sel;
  sel.daData = F(this, kDaData).GetEditDate();
  sel.aData = F(this, kAData).GetEditDate();
  sel.daNumero = static_cast<int32_t>(F(this, kDaNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(F(this, kANumero).GetEditValue());
  sel.agente = static_cast<int32_t>(F(this, kNumAgente).GetEditValue());
  m_pWaitBar->Start();
  AvviaLavoro([this, sel](std::atomic<int>& running) {
    EsitoRiepilogoProvvigioni esito = ElaboraRiepilogoProvvigioni(sel, running);
    // Read before the result is moved away on the next line.
    const bool completo = esito.completo;
    // The queue takes copyable calls: the result, move-only, goes through a shared pointer.
    auto consegnato = std::make_shared<EsitoRiepilogoProvvigioni>(std::move(esito));
    // The worker does not write m_Esito itself: the queued call does. It must be queued before the
    // job returns, because FineElaborazione reads m_Esito. A stopped run delivers too, so its
    // warnings are not lost.
    Consegna([this, consegnato] { m_Esito = std::move(*consegnato); });
    return completo;
  });
}

void CRiepilogoProvvigioni::FineElaborazione(bool completa) {
  m_pWaitBar->Stop();
  m_pWaitBar->Reset();
  // Only a complete run replaces the rows: after a stop or an error the previous ones stay in the
  // list and in the print. The warnings are shown in both cases, after the list has been filled.
  if (completa) {
    m_Righe = std::move(m_Esito.righe);
    RiempiLista();
  }
  MostraAvvisi(m_Esito.avvisi.PrendiAvvisi());
  m_Esito = EsitoRiepilogoProvvigioni();
}

// Paginates first, because m_nPagine and the page marks in the rows are what OnPrint goes by, then
// rebuilds list and totals in the order of m_Righe.
void CRiepilogoProvvigioni::RiempiLista() {
  m_pLista->DeleteAllItems();
  m_nPagine = ImpaginaProvvigioni(&m_Righe, kLimiteRighe);
  const int dec = riepilogo_provvigioni::Decimali();
  double fatture = 0, provvigioni = 0;
  for (const tag_RiepPro& x : m_Righe) {
    const tag_DFV& r = x.Dettaglio;
    const int row = m_pLista->InsertItem(m_pLista->GetItemCount(), win::Format("%d", x.Agente));
    m_pLista->SetItemText(row, 1, win::FieldText(x.DatiAgente.Codice));
    m_pLista->SetItemText(row, 2, win::FieldText(x.DatiAgente.Descrizione));
    m_pLista->SetItemText(row, 3, orv::invoicing::DataNumero(x.Data, x.Numero));
    m_pLista->SetItemText(row, 4, win::Format("%d", x.Cliente));
    m_pLista->SetItemText(row, 5, win::FieldText(x.DatiCliente.Codice));
    m_pLista->SetItemText(row, 6, win::FieldText(x.DatiCliente.Descrizione));
    m_pLista->SetItemText(row, 7, win::Format("%d", x.Articolo));
    m_pLista->SetItemText(row, 8, r.CodiceArticolo());
    m_pLista->SetItemText(row, 9, r.Descrizione());
    m_pLista->SetItemText(row, 10, Importo(r.ImportoScontato(), dec));
    m_pLista->SetItemText(row, 11, Importo(r.Provvigione(), dec));
    // The sums take the amounts of the record, not the formatted text of the cells, and pass
    // through AdjustDouble at each step so that floating-point residue does not build up over a
    // long list.
    fatture = gMath.AdjustDouble(fatture + r.ImportoScontato());
    provvigioni = gMath.AdjustDouble(provvigioni + r.Provvigione());
  }
  F(this, kTotaleFatture).SetEditValue(fatture);
  F(this, kTotaleProvvigioni).SetEditValue(provvigioni);
}

int CRiepilogoProvvigioni::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->SetMinPage(1);
  // The range ends at the page count set by RiempiLista, the same pagination that marked the rows,
  // so each page asked for matches a value of Pagina.
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

// Called for one page at a time: it walks all the rows, skips those of other pages and lets the
// marks in each row decide which headings come before it.
void CRiepilogoProvvigioni::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int dec = riepilogo_provvigioni::Decimali();
  // The text is right-aligned in a box 500 wide that ends at x2: for x2 = 600 it runs from 100 to
  // 600. No font is set here, so the current one is used.
  auto destra = [this](int x2, int y, const std::string& t) {
    DevOutDrawText(x2 - 500, y, x2, y + riepilogo_provvigioni::kRiga, t.c_str(), 0, DT_RIGHT | DT_SINGLELINE, 0);
  };
  auto sinistra = [this](int x1, int x2, int y, const std::string& t, int peso = 0) {
    SetpDCFont(riepilogo_provvigioni::kRiga, peso, "Arial Narrow", 0);
    DevOutDrawText(x1, y, x2, y + riepilogo_provvigioni::kRiga, t.c_str(), 0, DT_LEFT | DT_SINGLELINE, 0);
    // Back to the normal weight after a bold line, because destra prints with whatever font was
    // set last.
    if (peso) SetpDCFont(riepilogo_provvigioni::kRiga, 0, "Arial Narrow", 0);
  };
  int y = 100;
  for (const tag_RiepPro& x : m_Righe) {
    if (x.Pagina != pagina) continue;
    // The row that opens the page brings the company heading, the agent's line and the column
    // titles. The agent is printed nowhere else, so the line speaks for the page through its first
    // row. From y = 100 the titles fall at 136 and the next line at 172.
    if (x.PrimaDellaPagina) {
      const std::string titolo =
          win::Format("Riepilogo Provvigioni dal %10.10s al %10.10s - Stampato il %10.10s - Pagina %d di %d",
                      gUtil.Format10D(F(this, kDaData).GetEditDate()).c_str(),
                      gUtil.Format10D(F(this, kAData).GetEditDate()).c_str(), gUtil.Format10D(gUtil.DatNow()).c_str(),
                      pagina, m_nPagine);
      StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                         gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
      SetpDCFont(riepilogo_provvigioni::kRiga, 0, "Arial Narrow", 0);
      y = 100;
      sinistra(100, 2000, y,
               win::Format("Agente: %ld - %-.*s - %-.*s", static_cast<long>(x.Agente), 15, x.DatiAgente.Codice, 40,
                           x.DatiAgente.Descrizione),
               700);
      y += riepilogo_provvigioni::kRiga;
      Cella(50, y, 2050, y + riepilogo_provvigioni::kRiga, "", 0);
      sinistra(55, 590, y, "Data e Num.Fattura");
      sinistra(600, 1200, y, "Articolo");
      destra(1700, y, "Importo");
      destra(1850, y, "%");
      destra(2000, y, "Provvigione");
      y += riepilogo_provvigioni::kRiga;
    }
    // The customer's line takes a full step of its own: on a page that opens with a new customer
    // it stands at 172 and the first detail at 208. The pagination has to allow for it.
    if (x.NuovoCliente) {
      sinistra(100, 2000, y,
               win::Format("Cliente: %ld - %-.*s - %-.*s", static_cast<long>(x.Cliente), 15, x.DatiCliente.Codice, 40,
                           x.DatiCliente.Descrizione),
               700);
      y += riepilogo_provvigioni::kRiga;
    }
    const tag_DFV& r = x.Dettaglio;
    int32_t numero = 0;
    // Two blanks and a terminator, so the buffer is a valid string of fixed width even before the
    // call fills it.
    char serie[3] = {' ', ' ', 0};
    CCommonDocumenti().DecodificaNumSerie(x.Numero, &numero, serie);
    sinistra(100, 500, y,
             win::Format("%-10.10s %s %5ld", gUtil.Format10D(x.Data).c_str(), serie, static_cast<long>(numero)));
    // Right-aligned up to 600, just before the article code that starts at 605; its box overlaps
    // that of the date, but the texts sit at opposite ends.
    destra(600, y, win::Format("%d", x.Articolo));
    sinistra(605, 900, y, r.CodiceArticolo());
    sinistra(905, 1500, y, r.Descrizione());
    destra(1700, y, ImportoStampa(r.ImportoScontato(), dec));
    // Printed without decimals, so 12.4 shows as 12. The commission beside it is the record's own
    // amount and is not worked out from this figure.
    destra(1850, y, win::Format("%2.0lf", r.PercProvvigione()));
    destra(2000, y, ImportoStampa(r.Provvigione(), dec));
    y += riepilogo_provvigioni::kRiga;
  }
}
