// The delivered-goods report.
#include "MostraAvvisi.h"
#include "ProspettoMerceConsegnata.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "BolleUi.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "DocumentiVendita.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "RiepiloghiUi.h"
#include "SpreadsheetXml.h"
#include "WaitBar.h"
#include "WinTypes.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::documents::F;

namespace {

// Gathers the goods delivered to one customer in a period and shows them as a list, a printout or
// a spreadsheet file. Avvia reads the filter fields and has the rows collected into m_Righe;
// FineElaborazione then lists them and adds up m_dTotale. Print and export work from those stored
// rows without reading the data again, so they need a finished run first. The price check box is
// read when printing or exporting, so prices can be switched on or off without a new run.
const int kStampe[] = {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};
// Height of a printed row, in the units of the page coordinates, and also the size passed for the
// font. The heading cells, from 100 to 132, are exactly one row high.
constexpr int kRiga = 32;

std::string Numero(double v, int decimali, int larghezza) {
  return orv::invoicing::ImportoStampa(v, decimali, larghezza);
}
// The precision stops the read after 24 characters, so a description that fills its field needs no
// terminating zero.
std::string Causale(const tag_ProVen& r) { return win::Format("%d - %.*s", r.Causale, 24, r.DesCausale); }

}  // namespace

CProspettoMerceConsegnata::CProspettoMerceConsegnata(QWidget* parent) : CReportFrame(330, parent) {
  setWindowTitle("Prospetto Merce Consegnata");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  using orv::invoicing::Campo;
  Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  Campo(this, g, 1, 0, kCausale, "Causale", "Integer", 4);
  Campo(this, g, 1, 2, kDesCausale, "", "Alpha", 24).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCausale, "Cerca causale di magazzino"), 1, 4);
  Campo(this, g, 2, 0, kNumCliente, "Cliente", "Integer", 7);
  Campo(this, g, 2, 2, kCodCliente, "", "Alpha uppercase", 15);
  Campo(this, g, 2, 4, kDesCliente, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCliente, "Cerca cliente"), 2, 6);
  Campo(this, g, 3, 0, kCategoria, "Categoria", "Integer", 4);
  Campo(this, g, 3, 2, kDesCategoria, "", "Alpha", 20).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCategoria, "Cerca categoria"), 3, 4);
  m_pLista = orv::ui::ListaReport(this, kLista, 900, 300);
  outer->addWidget(m_pLista, 1);
  m_pWaitBar = new CWaitBar(this);
  m_pWaitBar->setMinimumHeight(12);
  SetDlgItem(kWaitBar, m_pWaitBar);
  outer->addWidget(m_pWaitBar);
  auto* tot = new QGridLayout();
  Campo(this, tot, 0, 0, kTotale, "Totale", "Real 2", 17).SetNoEdit(true);
  auto* prezzi = new QCheckBox("Prezzi", this);
  SetDlgItem(kPrezzi, prezzi);
  tot->addWidget(prezzi, 0, 2);
  outer->addLayout(tot);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {kEstrazione, "Estrazione", "Estrazione su file"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  // No default button, in keeping with PreTranslateMessage, which swallows Enter: the key cannot
  // start a run by accident.
  SetDefID(0);
  SetElabora(kElabora);
  SetSelezione({kDaData, kAData, kNumCliente, kCodCliente, kCategoria, kCercaCliente, kCercaCategoria});
  SetStampe({std::begin(kStampe), std::end(kStampe)});
  OnCommandId(kEstrazione, [this] { OnEstrazione(); });
  // The WPARAM tells OnFieldSearch which search to open: 0 customer, 1 causale, 2 category. The F1
  // handling in PreTranslateMessage posts the same numbers, so the two must change together.
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaCategoria, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
  OnEvent(kNumCliente, win::kEventLostFocus, [this] {
    CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
    // m_Cliente plays two parts here: its present number goes in beside the fields, and the record
    // itself is passed for the lookup to work on. The code field does the same with the code.
    CCommonMaschere().ShowAnagraficaNumero(m_Cliente.Numero(), &n, &c, &d, &m_Cliente);
  });
  OnEvent(kCodCliente, win::kEventLostFocus, [this] {
    CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
    CCommonMaschere().ShowAnagraficaCodice(m_Cliente.CodicePtr(), &n, &c, &d, &m_Cliente);
  });
  OnEvent(kCategoria, win::kEventLostFocus, [this] {
    // Leaving the field unchanged costs no lookup: with category 3 loaded and 3 still in the
    // field, the handler ends here.
    if (static_cast<int>(F(this, kCategoria).GetEditValue()) == m_Categoria.Numero()) return;
    CZEFInput n = F(this, kCategoria), d = F(this, kDesCategoria);
    CCommonMaschere().ShowCategoria(&n, &d, &m_Categoria);
  });
}

bool CProspettoMerceConsegnata::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // Without the invoicing parameters the dialog closes before its columns are set up.
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  // The three arrays run in parallel, one entry per column, and the column numbers used in
  // FineElaborazione follow this order.
  const char* titoli[] = {"Causale", "Numero", "Codice", "Articolo", "Quantità"_cp, "Pr.medio", "Valore"};
  const int formati[] = {LVCFMT_LEFT,  LVCFMT_CENTER, LVCFMT_LEFT, LVCFMT_LEFT,
                         LVCFMT_RIGHT, LVCFMT_RIGHT,  LVCFMT_RIGHT};
  const int larghezze[] = {150, 50, 110, 250, 100, 100, 100};
  for (int c = 0; c < 7; ++c) m_pLista->InsertColumn(c, titoli[c], formati[c], larghezze[c]);
  // Replaces the two-decimal type given in the constructor with the format used for sales totals.
  F(this, kTotale).SetEditType(orv::invoicing::FmtTotaliVen());
  CheckDlgButton(kPrezzi, true);
  // There are no rows to print yet.
  AbilitaStampe(false);
  return true;
}

bool CProspettoMerceConsegnata::ConPrezzi() const { return IsDlgButtonChecked(kPrezzi); }

bool CProspettoMerceConsegnata::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Enter is consumed in every field, so it reaches neither a button nor the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    if (event->key() == Qt::Key_F1) {
      // The focus may be on an inner editor without an id of its own; the id is then taken from
      // its parent, the field's control.
      const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
      if (id == kNumCliente || id == kCodCliente)
        PostMessage(WM_FIELD_SEARCH, 0, 0);
      else if (id == kCausale)
        PostMessage(WM_FIELD_SEARCH, 1, 0);
      else if (id == kCategoria)
        PostMessage(WM_FIELD_SEARCH, 2, 0);
    }
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CProspettoMerceConsegnata::OnFieldSearch(int indice) {
  if (indice == 0) {
    // A copy of the code is taken first, because the selection also receives the code field and
    // may write to it.
    const std::string codice = F(this, kCodCliente).GetEditText();
    CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
    gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Cliente, &n, &c, &d);
  } else if (indice == 1) {
    CZEFInput n = F(this, kCausale), d = F(this, kDesCausale);
    // The chosen record is local and dropped on return; the choice lives on in the two fields.
    // Customer and category, in contrast, are kept in members.
    tag_CausaleTrasporto voce;
    gCommonTabelle.SelectCausaleTrasporto(static_cast<int>(n.GetEditValue()), voce.bytes, &n, &d);
  } else if (indice == 2) {
    CZEFInput n = F(this, kCategoria), d = F(this, kDesCategoria);
    gCommonTabelle.SelectCategoria(&m_Categoria, &n, &d);
  }
}

bool CProspettoMerceConsegnata::PrimaDiElaborare() {
  // The customer is the one mandatory filter; dates and category may stay at 0 and are passed on
  // as they are.
  if (static_cast<int32_t>(F(this, kNumCliente).GetEditValue()) == 0) {
    ShowWarning("Selezionare un cliente");
    return false;
  }
  return true;
}

void CProspettoMerceConsegnata::Avvia() {
  // The filters are copied once at the start, so typing in the fields while messages are pumped
  // during the run does not alter the selection.
  SelezioneMerceConsegnata sel;
  sel.daData = F(this, kDaData).GetEditDate();
  sel.aData = F(this, kAData).GetEditDate();
  sel.cliente = static_cast<int32_t>(F(this, kNumCliente).GetEditValue());
  sel.categoria = static_cast<int16_t>(F(this, kCategoria).GetEditValue());
  // Rows, list and total are emptied together: FineElaborazione appends to the list and adds to
  // m_dTotale, so leftovers would be counted twice.
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_dTotale = 0;
  F(this, kTotale).SetEditValue(0);
  m_pWaitBar->Start();
  // The lambda refers to sel, a local, so EseguiQui must be done with it before this method
  // returns. PumpMessages is handed in so that the dialog can handle its messages during the
  // collection.
  EseguiQui([&](std::atomic<int>& running) { return ElaboraMerceConsegnata(sel, running, PumpMessages, &m_Righe); });
}

// The argument is not looked at: whatever rows m_Righe holds are listed. With none, the total
// stays at the 0 set by Avvia.
void CProspettoMerceConsegnata::FineElaborazione(bool) {
  m_pWaitBar->Stop();
  m_pWaitBar->Reset();
  if (m_Righe.empty()) return;
  for (const tag_ProVen& r : m_Righe) {
    const int row = m_pLista->InsertItem(m_pLista->GetItemCount(), Causale(r));
    m_pLista->SetItemText(row, 1, win::Format("%6ld", static_cast<long>(r.Articolo)));
    m_pLista->SetItemText(row, 2, win::FieldText(r.Codice));
    m_pLista->SetItemText(row, 3, win::FieldText(r.Descrizione));
    m_pLista->SetItemText(row, 4, Numero(r.Quantita, 3, 11));
    m_pLista->SetItemText(row, 5, Numero(r.PrezzoMedio, 2, 15));
    m_pLista->SetItemText(row, 6, Numero(r.Valore, 2, 15));
    // The sum goes through AdjustDouble after each addition, not once at the end. The printed
    // total is this same member, so paper and screen start from one value.
    m_dTotale = gMath.AdjustDouble(m_dTotale + r.Valore);
  }
  F(this, kTotale).SetEditValue(m_dTotale);
}

// ---- Print ----

int CProspettoMerceConsegnata::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Righe.size());
  pInfo->SetMinPage(1);
  // Division rounded up: exactly kRighePerPagina rows make one page, one row more makes two.
  // OnPrint repeats the formula for its page count, and the two must agree for the total to land
  // on the last page.
  pInfo->SetMaxPage(static_cast<unsigned>((n + kRighePerPagina - 1) / kRighePerPagina));
  // Set before the base call, which prepares the print job from pInfo; a direct job skips the
  // print dialog.
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CReportFrame::OnPreparePrinting(pInfo);
}

void CProspettoMerceConsegnata::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int pagine = (static_cast<int>(m_Righe.size()) + kRighePerPagina - 1) / kRighePerPagina;
  const bool prezzi = ConPrezzi();
  // Without prices the table loses its two right-hand columns and is moved 200 to the right to
  // stay centred. It then runs from 300 to 1800 instead of 100 to 2000, and both have their middle
  // at 1050.
  const int o = prezzi ? 0 : 200;
  const double da = F(this, kDaData).GetEditDate(), a = F(this, kAData).GetEditDate();
  std::string titolo = "Prospetto merce consegnata";
  // A date left at 0 is omitted from the title, so an open period prints just the limit that was
  // given.
  if (da != 0) titolo += win::Format(" dal %10.10s", gUtil.Format10D(da).c_str());
  if (a != 0) titolo += win::Format(" al %10.10s", gUtil.Format10D(a).c_str());
  titolo +=
      win::Format(" - Stampato il %10.10s - Pagina %d di %d", gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, pagine);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  SetpDCFont(kRiga, 0, "Arial Narrow", 0);
  auto testo = [this](int x1, int x2, int y, const std::string& t, unsigned allinea) {
    DevOutDrawText(x1, y, x2, y + kRiga, t.c_str(), 0, allinea | DT_SINGLELINE, 0);
  };
  Cella(o + 100, 100, o + 1400, 132, "", 0);
  Cella(o + 1400, 100, o + 1600, 132, "", 0);
  if (prezzi) {
    Cella(1600, 100, 1800, 132, "", 0);
    Cella(1800, 100, 2000, 132, "", 0);
  }
  testo(o + 110, o + 500, 100, "Causale", DT_LEFT);
  testo(o + 100, o + 1000, 100, "Articolo", DT_CENTER);
  testo(o + 1400, o + 1600, 100, "Quantità"_cp, DT_CENTER);
  if (prezzi) {
    testo(1600, 1800, 100, "Pr.medio", DT_CENTER);
    testo(1800, 2000, 100, "Valore", DT_CENTER);
  }
  // A setting of 0 or less counts as not set and gives two decimals.
  const int decPrezzi = gDecimaliPrezziVen > 0 ? gDecimaliPrezziVen : 2;
  const int decTotali = gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2;
  int y = 132;
  // Pages count from 1, so page 1 starts at row 0 and page 2 at row kRighePerPagina.
  const size_t inizio = static_cast<size_t>(pagina - 1) * kRighePerPagina;
  for (size_t i = inizio; i < m_Righe.size() && i < inizio + kRighePerPagina; ++i, y += kRiga) {
    const tag_ProVen& r = m_Righe[i];
    // Shades the second, fourth and further even rows of a page. Counting from the page's first
    // row makes each page begin unshaded; the right edge 2000 - o is 1800 without prices, where
    // the quantity column ends.
    if ((i - inizio) % 2 == 1) DrawFillRect(o + 100, y, 2000 - o, y + kRiga, RGB(235, 235, 235));
    testo(o + 105, o + 500, y, Causale(r), DT_LEFT);
    testo(o + 510, o + 600, y, win::Format("%d", r.Articolo), DT_LEFT);
    testo(o + 610, o + 900, y, win::FieldText(r.Codice), DT_LEFT);
    testo(o + 910, o + 1400, y, win::FieldText(r.Descrizione), DT_LEFT);
    // The box starts inside the description column, but right alignment fixes the text at its
    // right edge. The extra width just leaves room for long numbers; the price columns do
    // likewise.
    testo(o + 1200, o + 1600, y, Numero(r.Quantita, 3, 15), DT_RIGHT);
    if (prezzi) {
      testo(1400, 1800, y, Numero(r.PrezzoMedio, decPrezzi, 15), DT_RIGHT);
      testo(1600, 2000, y, Numero(r.Valore, decTotali, 15), DT_RIGHT);
    }
  }
  // The total follows the last row of the last page, one row below it, and depends on the price
  // column being shown.
  if (prezzi && pagina == pagine) {
    Cella(100, y, 2000, y + kRiga, "", 0);
    testo(110, 600, y, "T O T A L E", DT_LEFT);
    testo(1400, 2000, y, Numero(m_dTotale, decTotali, 17), DT_RIGHT);
  }
}

// ---- Export ----

void CProspettoMerceConsegnata::OnEstrazione() {
  if (m_Righe.empty()) return;
  std::string path;
  // A false result means no path was obtained, so nothing is written.
  if (!orv::invoicing::ChiediFileXml(this, "MerceConsegnata", &path)) return;
  m_strFileXml = path;
  // Success is announced here, while ScriviFileXML shows its own warning on failure, so the user
  // gets one message either way.
  if (ScriviFileXML(path))
    win::AfxMessageBox("Operazione terminata con successo.", win::MB_OK | win::MB_ICONINFORMATION);
}

int CProspettoMerceConsegnata::ScriviFileXML(const std::string& path) {
  // Read once, so that column widths, headings and cells agree on whether the two price columns
  // exist.
  const bool prezzi = ConPrezzi();
  CSpreadsheetXml x;
  // st holds the first error: once it is nonzero, the later writing steps are skipped and the
  // value survives to the end. The calls must stay in nesting order, with the styles closed before
  // the worksheet opens.
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  if (st == 0)
    st = x.AddStyleParams("Titolo", "Verdana", nullptr, 9, nullptr, 1, nullptr, "Center", nullptr, nullptr, 0, 0, 0, 0,
                          0);
  if (st == 0)
    st = x.AddStyleParams("TxtNorm", "Verdana", nullptr, 9, nullptr, 0, nullptr, "Left", nullptr, nullptr, 0, 0, 0, 0,
                          0);
  if (st == 0)
    st = x.AddStyleParams("IntNorm", "Verdana", nullptr, 9, nullptr, 0, nullptr, "Right", nullptr, " #", 0, 0, 0, 0, 0);
  if (st == 0)
    st = x.AddStyleParams("NumNorm", "Verdana", nullptr, 9, nullptr, 0, nullptr, "Right", nullptr, " #,##0.00", 0, 0, 0,
                          0, 0);
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  // Six columns, or eight with prices. Widths, titles and the cells of a row must keep the same
  // count and order; unlike in the on-screen list, the causale's number and description are
  // separate columns here.
  std::vector<double> larghezze = {80, 150, 80, 150, 300, 100};
  if (prezzi) larghezze.insert(larghezze.end(), {100, 100});
  for (double w : larghezze)
    if (st == 0) st = x.AddColumn(w);
  const char* const quantita = "Quantità"_cp;
  std::vector<std::string> titoli = {
      "Cod.Causale", "Causale di trasporto", "Num. Articolo", "Codice Articolo", "Articolo", quantita};
  if (prezzi) titoli.insert(titoli.end(), {"Pr.Medio", "Valore"});
  if (st == 0) st = x.BeginRow();
  for (const std::string& t : titoli)
    if (st == 0) st = x.AddCellString(t.c_str(), "Titolo");
  if (st == 0) st = x.EndRow();
  for (const tag_ProVen& r : m_Righe) {
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellLong(r.Causale, "IntNorm");
    if (st == 0) st = x.AddCellString(win::Format("%-.*s", 24, r.DesCausale).c_str(), "TxtNorm");
    if (st == 0) st = x.AddCellLong(r.Articolo, "IntNorm");
    if (st == 0) st = x.AddCellString(win::FieldText(r.Codice).c_str(), "TxtNorm");
    if (st == 0) st = x.AddCellString(win::FieldText(r.Descrizione).c_str(), "TxtNorm");
    if (st == 0) st = x.AddCellNumber(r.Quantita, "NumNorm");
    if (prezzi) {
      if (st == 0) st = x.AddCellNumber(r.PrezzoMedio, "NumNorm");
      if (st == 0) st = x.AddCellNumber(r.Valore, "NumNorm");
    }
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  // Close runs even after an error, so the file does not stay open. Its result is kept apart from
  // st, so it cannot hide an earlier failure; 1 is returned only if both are 0.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) MostraAvviso(x.AvvisoErrore());
  return st == 0 && chiusura == 0 ? 1 : 0;
}
