// The account movement list and its print.
#include "ElencoMovimentiContabili.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "ColonneCNT.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "EditMovimentoContabile.h"
#include "FieldText.h"
#include "Format.h"
#include "LetturaMovimenti.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "RegistrazioniContabili.h"
#include "ReportList.h"
#include "StampeUi.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using orv::accounting::RigaEstratto;

namespace elenco_movimenti_contabili {
namespace {

// Height of one printed line, also used as the font height. A movement takes two such lines, 68
// units.
constexpr int kRiga = 34;

// Amounts in the list use the compact format and those in print the plain one; the other arguments
// are the same.
std::string Importo(double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); }
std::string ImportoStampa(double v) { return FormatNumberStr(v, 15, 2, 0); }

// One list column: heading, default width, the key its width is kept under, and alignment.
struct Colonna {
  const char* titolo;
  int larghezza;
  const char* voce;
  int formato;
};
// The position in this table is the column number that FineElaborazione writes to, so a column
// moved here must be moved there too. The count of 13 is repeated in OnInitDialog and
// SalvaLarghezzeColonne. The keys serve both to read and to save the widths, so renaming one loses
// the link with the width already saved.
const Colonna kColonne[13] = {
    {"Num.Mov.", 80, "Width Col LC EMC NumMov", LVCFMT_LEFT},
    {"Data Reg.", 80, "Width Col LC EMC DatReg", LVCFMT_CENTER},
    {"Data Doc.", 80, "Width Col LC EMC DatDoc", LVCFMT_CENTER},
    {"Causale", 150, "Width Col LC EMC Causale", LVCFMT_LEFT},
    {"Rif.", 70, "Width Col LC EMC RifMov", LVCFMT_RIGHT},
    {"Dare", 100, "Width Col LC EMC Dare", LVCFMT_RIGHT},
    {"Avere", 100, "Width Col LC EMC Avere", LVCFMT_RIGHT},
    {"Saldo", 100, "Width Col LC EMC Saldo", LVCFMT_RIGHT},
    {"Documento", 100, "Width Col LC EMC DocMov", LVCFMT_LEFT},
    {"Descrizione", 100, "Width Col LC EMC DesMov", LVCFMT_LEFT},
    {"N.Con.", 50, "Width Col LC EMC NumCPa", LVCFMT_RIGHT},
    {"Cod.C.", 110, "Width Col LC EMC CodCPa", LVCFMT_LEFT},
    {"Contropartita", 250, "Width Col LC EMC DesCPa", LVCFMT_LEFT},
};

// The precisions cut the code at 12 characters and the description at 32. Nothing is padded, so a
// short code is followed by a single space and the description.
std::string CausaleTesto(const tag_CCO& c) {
  return win::Format("%-.*s %-.*s", 12, c.Codice().c_str(), 32, c.Descrizione().c_str());
}

}  // namespace
}  // namespace elenco_movimenti_contabili

// Lays out the selection, the list and the totals, and ties the events. Searches and edits are
// posted as messages, so the buttons and the keys share the same handlers.
CElencoMovimentiContabili::CElencoMovimentiContabili(QWidget* parent) : CReportFrame(309, parent) {
  setWindowTitle("Elenco Movimenti Contabili");
  auto* outer = new QVBoxLayout(this);
  orv::accounting::SelezioneMovimenti(this, outer, kDaData, kAData,
                                      {{"Conto", kConto, kCodConto, kDesConto, kCercaConto, "Ricerca conto iniziale"}},
                                      kCausale, kDesCausale, kCercaCausale);
  m_pLista = orv::accounting::Lista(this, kLista);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(
      RigaTotali(this, new QHBoxLayout(), {{kTotDare, "Dare"}, {kTotAvere, "Avere"}, {kSaldo, "Saldo"}}, false));
  auto* bottoni = new QHBoxLayout();
  outer->addLayout(bottoni);
  orv::accounting::Bottoni(this, bottoni, kElabora, "Elabora l' elenco", true);
  SetDefID(0);
  SetElabora(kElabora);
  SetSelezione({kConto, kCodConto, kDaData, kAData, kCercaConto});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  OnCommandId(kCercaConto, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  // The number tells OnFieldSearch what to search: 0 the account, 2 the causal.
  // PreTranslateMessage uses the same numbers for F1.
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 1;
  });
  OnMessage(WM_LIST_MODIFY, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    ModificaMovimento();
    return 0;
  });
  // Posted rather than called, because the edit ends by rebuilding the list, and the table must
  // have finished with the double click before its items are deleted.
  connect(m_pLista, &QTableWidget::cellDoubleClicked, this, [this] { PostMessage(WM_LIST_MODIFY, 0, 0); });
  OnEvent(kConto, win::kEventLostFocus, [this] { ContoLasciato(false); });
  OnEvent(kCodConto, win::kEventLostFocus, [this] { ContoLasciato(true); });
  OnEvent(kCausale, win::kEventLostFocus, [this] { CausaleLasciata(); });
  OnEvent(kDaData, win::kEventLostFocus, [this] { DateLasciate(); });
  OnEvent(kAData, win::kEventLostFocus, [this] { DateLasciate(); });
}

// The run must stop here and not in the base destructor: the scan fills m_Righe, and members of
// this class are gone by the time the base is destroyed.
CElencoMovimentiContabili::~CElencoMovimentiContabili() { FermaElaborazione(); }

bool CElencoMovimentiContabili::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // Avvia compares the account with the VAT accounts of these parameters, so without them the
  // dialog closes instead of listing.
  if (!gCommonRecord.GetParametriContabilita(&m_Parametri)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  for (int i = 0; i < 13; ++i)
    m_pLista->InsertColumn(i, elenco_movimenti_contabili::kColonne[i].titolo,
                           elenco_movimenti_contabili::kColonne[i].formato,
                           LarghezzaColonnaCNT(elenco_movimenti_contabili::kColonne[i].voce,
                                               elenco_movimenti_contabili::kColonne[i].larghezza));
  orv::accounting::DateEsercizio(this, kDaData, kAData, &m_dDa, &m_dA);
  // Nothing has been listed yet, so there is nothing to print.
  AbilitaStampe(false);
  return true;
}

// Called from both OnOK and OnCancel, so the widths are kept whichever way the dialog closes.
void CElencoMovimentiContabili::SalvaLarghezzeColonne() {
  for (int i = 0; i < 13; ++i)
    SalvaLarghezzaColonnaCNT(elenco_movimenti_contabili::kColonne[i].voce, m_pLista->columnWidth(i));
}

void CElencoMovimentiContabili::OnOK() {
  SalvaLarghezzeColonne();
  CReportFrame::OnOK();
}

void CElencoMovimentiContabili::OnCancel() {
  SalvaLarghezzeColonne();
  CReportFrame::OnCancel();
}

bool CElencoMovimentiContabili::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // An event taken by Invio ends here and does not reach the base class; F1 below goes on to it.
  if (orv::accounting::Invio(event)) return true;
  orv::accounting::F1Ricerca(this, target, event, {{kConto, 0}, {kCodConto, 0}, {kCausale, 2}});
  return CReportFrame::PreTranslateMessage(target, event);
}

// Account number and code are two ways to the same record. The field just left decides which of
// them leads the lookup, and the lookup is given the three fields and m_Conto to fill.
void CElencoMovimentiContabili::ContoLasciato(bool perCodice) {
  CZEFInput n = orv::ui::F(this, kConto), c = orv::ui::F(this, kCodConto), d = orv::ui::F(this, kDesConto);
  CCommonMaschere m;
  if (perCodice)
    m.ShowAnagraficaCodice(m_Conto.CodicePtr(), &n, &c, &d, &m_Conto);
  else
    m.ShowAnagraficaNumero(m_Conto.Numero(), &n, &c, &d, &m_Conto);
  // An empty or zero number must also empty m_Conto. Otherwise a run would still list the previous
  // account although the field no longer shows it.
  if (static_cast<int32_t>(n.GetEditValue()) == 0) m_Conto.Clear();
}

void CElencoMovimentiContabili::CausaleLasciata() {
  orv::accounting::CausaleFiltro(this, kCausale, kDesCausale, &m_Causale);
}

void CElencoMovimentiContabili::DateLasciate() { orv::accounting::DateInOrdine(this, kDaData, kAData, &m_dDa, &m_dA); }

// Opens the search for the account (0) or the causal (2). During a run messages are still handled,
// so a search can arrive here and must not change the selection under way.
void CElencoMovimentiContabili::OnFieldSearch(int which) {
  if (InElaborazione()) return;
  if (which == 0) {
    CZEFInput n = orv::ui::F(this, kConto), c = orv::ui::F(this, kCodConto), d = orv::ui::F(this, kDesConto);
    const std::string codice = c.GetEditText();
    CCommonTabelle().SelectAnagrafica(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Conto, &n, &c, &d, 99);
  } else if (which == 2) {
    orv::accounting::CercaCausale(this, kCausale, kDesCausale, &m_Causale);
  }
}

void CElencoMovimentiContabili::MostraTotali() {
  orv::ui::F(this, kTotDare).SetEditValue(m_Totali.dare);
  orv::ui::F(this, kTotAvere).SetEditValue(m_Totali.avere);
  orv::ui::F(this, kSaldo).SetEditValue(m_Totali.saldo);
}

// Checks the selection and clears the previous result before a run. Returning false means there is
// no account to list, and the old rows then stay in place.
bool CElencoMovimentiContabili::PrimaDiElaborare() {
  // Read again here because a run can start while a date field still has the focus and its
  // lost-focus event has not come.
  DateLasciate();
  if (m_Conto.Numero() == 0) {
    win::AfxMessageBox("Indicare un conto", win::MB_OK | win::MB_ICONEXCLAMATION);
    return false;
  }
  // Rows and table are emptied together, since ModificaMovimento uses the table's row number as an
  // index into m_Righe.
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_Totali = orv::accounting::TotaliEstratto();
  MostraTotali();
  return true;
}

// Copies the selection into a structure of its own and starts the scan that fills m_Righe.
void CElencoMovimentiContabili::Avvia() {
  orv::accounting::SelezioneEstratto sel;
  sel.conto = m_Conto.Numero();
  sel.daData = m_dDa;
  sel.aData = m_dA;
  // An empty causal leaves the filter empty. Otherwise the field is taken at its full width,
  // padding included, and not as a shortened text.
  if (!IsNullField(m_Causale.CodicePtr(), m_Causale.kCodiceWidth))
    sel.causale.assign(m_Causale.CodicePtr(), m_Causale.kCodiceWidth);
  // True when the listed account is one of the two VAT accounts of the parameters.
  sel.contoIVA = sel.conto == m_Parametri.ContoIVAVendite() || sel.conto == m_Parametri.ContoIVAAcquisti();
  // The selection is captured by value, so what the user does while messages are pumped cannot
  // alter the run. The scan also receives the running flag and writes straight into m_Righe.
  EseguiQui([this, sel](std::atomic<int>& running) {
    return orv::accounting::ScansioneEstratto(sel, running, &m_Righe, [] { PumpMessages(); });
  });
}

// Closes a run. On success it works out balances and totals, then fills the table in the order of
// m_Righe, so table row i is m_Righe[i].
void CElencoMovimentiContabili::FineElaborazione(bool completa) {
  if (!completa) {
    // A stopped or failed run lists nothing.
    m_Righe.clear();
    return;
  }
  // Must come before the loop, which shows the balance of each row in column 7.
  m_Totali = orv::accounting::CalcolaSaldi(m_Righe);
  for (size_t j = 0; j < m_Righe.size(); ++j) {
    const RigaEstratto& r = m_Righe[j];
    const tag_MovCon& m = r.movimento;
    const int i = static_cast<int>(j);
    // Movement number and row within it, so row 3 of movement 152 reads "152/3".
    m_pLista->InsertItem(i, win::Format("%ld/%d", static_cast<long>(m.Numero()), m.Riga()));
    m_pLista->SetItemText(i, 1, gUtil.Format10D(m.DataRegistrazione()));
    m_pLista->SetItemText(i, 2, m.DataDocumento() != 0 ? gUtil.Format10D(m.DataDocumento()) : std::string());
    if (!IsNullField(r.causale.CodicePtr(), r.causale.kCodiceWidth))
      m_pLista->SetItemText(i, 3, elenco_movimenti_contabili::CausaleTesto(r.causale));
    m_pLista->SetItemText(i, 4, orv::accounting::TestoRiferimento(m));
    // A row fills either Dare or Avere according to its sign; the other cell stays empty instead
    // of showing a zero.
    if (m.DareAvere() == 'D') m_pLista->SetItemText(i, 5, elenco_movimenti_contabili::Importo(m.ImportoDare()));
    if (m.DareAvere() == 'A') m_pLista->SetItemText(i, 6, elenco_movimenti_contabili::Importo(m.ImportoAvere()));
    m_pLista->SetItemText(i, 7, elenco_movimenti_contabili::Importo(r.saldo));
    m_pLista->SetItemText(i, 8, m.Documento());
    m_pLista->SetItemText(i, 9, m.Descrizione());
    m_pLista->SetItemText(i, 10, win::Format("%ld", static_cast<long>(r.contropartita.Numero())));
    m_pLista->SetItemText(i, 11, r.contropartita.Codice());
    m_pLista->SetItemText(i, 12, r.contropartita.RagioneSociale());
    m_pLista->SetItemData(i, m.Numero());
  }
  MostraTotali();
}

// Opens the movement of the selected row for editing and then lists again. It does nothing during
// a run, when the rows are still being collected.
void CElencoMovimentiContabili::ModificaMovimento() {
  if (InElaborazione()) return;
  const int row = m_pLista->GetSelectedRow();
  // The selection may be missing, or the table may have no matching row in m_Righe.
  if (row < 0 || static_cast<size_t>(row) >= m_Righe.size()) return;
  CEditMovimentoContabile edit;
  edit.m_nModo = orv::accounting::kModifica;
  // The listed row is a single line of the movement, while the edit needs its header, so that is
  // read by number. If it cannot be read, the edit is not opened.
  if (!LeggiTestataMovimento(m_Righe[static_cast<size_t>(row)].movimento.Numero(), &edit.m_Movimento, "EleMov MCO"))
    return;
  edit.DoModal();
  // The list is rebuilt whatever DoModal returned: the pages save while the dialog is open, so a
  // movement may have changed even when it was closed with Esci.
  OnElabora();
}

// ---- Print ----

int CElencoMovimentiContabili::OnPreparePrinting(CPrintInfo* pInfo) {
  // The page count is kept, because OnPrint writes it in the title and uses it to recognise the
  // last page.
  m_nPagine = orv::accounting::PagineEstratto(m_Righe.size());
  return PreparaPagine(pInfo, m_nPagine);
}

// Draws one page: title, column headings, two lines for each movement and, on the last page, the
// totals. It depends on the m_nPagine set by OnPreparePrinting.
void CElencoMovimentiContabili::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_Righe.empty()) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const std::string titolo = win::Format(
      "Elenco movimenti contabili del conto %ld %-.*s %-.*s - dal %10.10s al %10.10s - Pagina %d di %d",
      static_cast<long>(m_Conto.Numero()), 15, m_Conto.Codice().c_str(), 40, m_Conto.RagioneSociale().c_str(),
      gUtil.Format10D(m_dDa).c_str(), gUtil.Format10D(m_dA).c_str(), pagina, m_nPagine);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  SetpDCFont(elenco_movimenti_contabili::kRiga, 0, "Arial Narrow", 0);
  // Pages count from 1 and rows from 0. If a page held 30 rows and the list 35, page 2 would run
  // from 30 up to but not including 35, so n would be 5. When a page starts past the last row, n
  // is held at 0 and the frame has no height.
  const int primo = (pagina - 1) * orv::accounting::kRighePerPaginaEstratto;
  const int ultimo = std::min(pagina * orv::accounting::kRighePerPaginaEstratto, static_cast<int>(m_Righe.size()));
  const int n = std::max(ultimo - primo, 0);
  auto sinistra = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 0, 0); };
  auto centro = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 1, 0); };
  // Right-aligned texts are shifted by 8, so the x passed by the callers is 8 less than where the
  // text is placed.
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x + 8, y, t.c_str(), 0, 2, 0); };
  const int celle[][2] = {{100, 450}, {450, 550}, {550, 1450}, {1450, 1650}, {1650, 1850}, {1850, 2050}};
  for (const auto& c : celle) Cella(c[0], 100, c[1], 168, "", 0);
  sinistra(110, 100, "Data Reg. Data Doc.");
  centro(500, 100, "Rif.");
  centro(700, 100, "Documento");
  centro(900, 100, "Descrizione");
  centro(1150, 100, "Causale");
  destra(1640, 100, "Dare");
  destra(1840, 100, "Avere");
  destra(2040, 100, "Saldo");
  // The body has fewer cells than the heading: the first one spans from 100 to 1450, because the
  // second line of a movement uses that width for the counterpart account.
  const int corpo[][2] = {{100, 1450}, {1450, 1650}, {1650, 1850}, {1850, 2050}};
  // The frame is sized before the rows are written. With 5 movements it ends at 168 + 2 * 34 * 5 =
  // 508, where the loop below leaves y.
  for (const auto& c : corpo) Cella(c[0], 168, c[1], 168 + 2 * elenco_movimenti_contabili::kRiga * n, "", 0);
  int y = 168;
  for (int i = primo; i < ultimo; ++i, y += 2 * elenco_movimenti_contabili::kRiga) {
    const RigaEstratto& r = m_Righe[static_cast<size_t>(i)];
    const tag_MovCon& m = r.movimento;
    sinistra(110, y, gUtil.Format10D(m.DataRegistrazione()));
    if (m.DataDocumento() != 0) sinistra(270, y, gUtil.Format10D(m.DataDocumento()));
    destra(540, y, win::Format("%d", m.Riferimento()));
    sinistra(560, y, m.Documento());
    sinistra(760, y, m.Descrizione());
    if (!IsNullField(r.causale.CodicePtr(), r.causale.kCodiceWidth))
      sinistra(1110, y, elenco_movimenti_contabili::CausaleTesto(r.causale));
    // The second line carries the counterpart, the amount and the balance.
    const int y2 = y + elenco_movimenti_contabili::kRiga;
    if (m.Contropartita() != 0) {
      destra(640, y2, win::Format("%d", m.Contropartita()));
      // Code and name are drawn in rectangles ending at 900 and 1445, which keeps a long name out
      // of the amount column that starts at 1450.
      DevOutDrawText(650, y2, 900, y2 + elenco_movimenti_contabili::kRiga, r.contropartita.Codice().c_str(), 0,
                     DT_LEFT | DT_SINGLELINE, 0);
      DevOutDrawText(905, y2, 1445, y2 + elenco_movimenti_contabili::kRiga, r.contropartita.RagioneSociale().c_str(), 0,
                     DT_LEFT | DT_SINGLELINE, 0);
    }
    if (m.DareAvere() == 'D') destra(1645, y2, elenco_movimenti_contabili::ImportoStampa(m.ImportoDare()));
    if (m.DareAvere() == 'A') destra(1845, y2, elenco_movimenti_contabili::ImportoStampa(m.ImportoAvere()));
    destra(2045, y2, elenco_movimenti_contabili::ImportoStampa(r.saldo));
    // The rule falls at y + 68, exactly where the next movement begins.
    Linea(100, y2 + elenco_movimenti_contabili::kRiga, 2050, y2 + elenco_movimenti_contabili::kRiga);
  }
  // The totals cover the whole list and not the page, so they appear only on the last one, right
  // under the last row at the y left by the loop. With no rows on that page, this is 168, just
  // below the headings.
  if (pagina == m_nPagine) {
    for (const auto& c : corpo) Cella(c[0], y, c[1], y + elenco_movimenti_contabili::kRiga, "", 0);
    sinistra(110, y, "Totale del periodo");
    destra(1645, y, elenco_movimenti_contabili::ImportoStampa(m_Totali.dare));
    destra(1845, y, elenco_movimenti_contabili::ImportoStampa(m_Totali.avere));
    destra(2045, y, elenco_movimenti_contabili::ImportoStampa(m_Totali.saldo));
  }
}
