// The VAT register print dialog and its pages.
#include "StampaRegistriIVA.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "Format.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "ReportList.h"
#include "RigheRegistroIVA.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using namespace win;

namespace stampa_registri_iva {
namespace {

// Shared by the grid and the pages, so an amount reads the same in both. The VAT columns of the
// register pages pass a width of 13 instead of 15.
std::string Importo(double v, int larghezza = 15) { return FormatNumberStr(v, larghezza, 2, 0); }
// A rate of 0 becomes two blanks in the grid. The printed rates table formats the rate itself and
// does show the 0.
std::string Aliquota(double v) { return v == 0 ? "  " : Format("%2.0lf", v); }

using orv::vat::Identificativo;
using orv::vat::Segno;

// Indexed by the result of Segno, where a negative value means no mark. The order must agree with
// Segno and with the legend at the foot of StampaRighe.
const char* const kSegniCarta[] = {"*A", "*B", "*C", "*D", "*E", "*F", "*P"};

// The type label of a summary entry: the last set of its flags.
std::string Tipo(const tag_TipIVA_T& e) {
  std::string t;
  // The order of these tests is the precedence, because a later flag replaces the label instead of
  // extending it: an entry both intra-community and reverse charge shows "Rev.".
  if (e.Intracomunitari()) t = "CEE ";
  if (e.Rottamazione()) t = "Rot.";
  if (e.PrestazioniIntra()) t = "Pre.";
  if (e.ReverseCharge()) t = "Rev.";
  if (e.SplitPayment()) t = "P.A.";
  return t;
}

}  // namespace
}  // namespace stampa_registri_iva

// Builds the controls and hands the run button, the period field and the print commands to the
// frame. A run passes its data through members: PrimaDiElaborare fixes the period, Avvia fills
// m_Registro from it, and FineElaborazione shows the result. Printing and OnAggiorna then work
// from that same m_Registro.
CStampaRegistriIVA::CStampaRegistriIVA(QWidget* parent) : CReportFrame(304, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  auto* etichetta = new QLabel(QStringLiteral("Mese di stampa (13 per riepilogo annuale)"), this);
  SetDlgItem(kEtichettaPeriodo, etichetta);
  g->addWidget(etichetta, 0, 0);
  CZEFInput periodo = CZEFInput::CreateTyped(this, kPeriodo, "Integer", 2, true);
  g->addWidget(periodo.Control(), 0, 1);
  auto* avanzamento = new QLabel(this);
  SetDlgItem(kAvanzamento, avanzamento);
  g->addWidget(avanzamento, 0, 2);
  auto* solo = new QCheckBox(QStringLiteral("Stampa solo il riepilogo"), this);
  SetDlgItem(kSoloRiepilogo, solo);
  g->addWidget(solo, 0, 3);
  m_pLista = orv::ui::ListaReport(this, kLista, 900, 250);
  outer->addWidget(m_pLista, 2);
  m_pRiepilogo = new CReportList(this);
  m_pRiepilogo->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pRiepilogo->setShowGrid(true);
  m_pRiepilogo->setMinimumHeight(120);
  SetDlgItem(kRiepilogo, m_pRiepilogo);
  outer->addWidget(m_pRiepilogo, 1);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora il registro"},
                                {kAggiorna, "A&ggiorna", "Memorizza i dati dell'elaborazione negli archivi"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"},
                                kSpazioRiga,
                                {IDCANCEL, "Esci", "Esci dal programma"}}));
  SetDefID(0);
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kPeriodo});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  OnCommandId(kAggiorna, [this] { OnAggiorna(); });
  // Another period in the field: the collected one may no longer be stored.
  OnEvent(kPeriodo, kEventChange, [this] {
    // During a run the button is left alone, since PrimaDiElaborare has already disabled it.
    // OnAggiorna compares the periods again, so this is a visible hint and not the sole guard.
    if (!InElaborazione()) GetDlgItem(kAggiorna)->setEnabled(false);
  });
}

// m_nTipoRegistro must be set before the dialog is initialised: 0 for sales, 1 for purchases, 2
// for takings. It indexes the titles here and the names in Titolo without a range check.
bool CStampaRegistriIVA::OnInitDialog() {
  CReportFrame::OnInitDialog();
  static const char* const kTitoli[] = {"Stampa registro IVA Vendite", "Stampa registro IVA Acquisti",
                                        "Stampa registro IVA Corrispettivi"};
  setWindowTitle(QString::fromUtf8(kTitoli[m_nTipoRegistro]));
  struct Colonna {
    const char* titolo;
    int larghezza, formato;
  };
  // FineElaborazione addresses these columns by number: 3, 5, 7 and 9 start the pairs of taxable
  // amount and VAT, 11 and 12 hold the exempt amount and its name. Moving or inserting a column
  // means changing those numbers.
  const Colonna riepilogo[] = {{"%", 40, LVCFMT_CENTER},
                               {"Causale IVA", 100, LVCFMT_LEFT},
                               {"Tipo", 50, LVCFMT_LEFT},
                               {"Imponibile", 100, LVCFMT_RIGHT},
                               {"Importo IVA", 100, LVCFMT_RIGHT},
                               {"Imp. ind. 100%", 100, LVCFMT_RIGHT},
                               {"IVA ind. 100%", 100, LVCFMT_RIGHT},
                               {"Imp. ind. 50%", 100, LVCFMT_RIGHT},
                               {"IVA ind. 50%", 100, LVCFMT_RIGHT},
                               {"Imp. ind. 60%", 100, LVCFMT_RIGHT},
                               {"IVA ind. 60%", 100, LVCFMT_RIGHT},
                               {"Esente", 100, LVCFMT_RIGHT},
                               {"Esenzione", 140, LVCFMT_LEFT}};
  orv::vat::Colonne(m_pLista);
  int c = 0;
  for (const Colonna& x : riepilogo) {
    m_pRiepilogo->InsertColumn(c, x.titolo, LVCFMT_CENTER, x.larghezza);
    m_pRiepilogo->SetColumnFormat(c++, x.formato);
  }
  // Both records stay in members for the life of the dialog; m_Esenzioni supplies the exemption
  // names to the grid and the printed pages.
  const bool parametri = gCommonRecord.GetParametriContabilita(&m_Parametri) != 0;
  const bool esenzioni = gCommonRecord.GetRecordEsenzioni(&m_Esenzioni) != 0;
  // Without readable parameters the register counts as monthly. The flag decides both the highest
  // period accepted and the months that a period covers.
  m_bTrimestrale = parametri && m_Parametri.IVATrimestrale() != 0;
  if (parametri && esenzioni && m_bTrimestrale)
    SetDlgItemText(kEtichettaPeriodo, "Trimestre di Stampa (5 per riepilogo annuale)");
  // Nothing has been collected yet, so there is nothing to print or store.
  AbilitaStampe(false);
  GetDlgItem(kAggiorna)->setEnabled(false);
  return true;
}

// Checks the period and clears the former results. A refused value returns before anything is
// touched, so the grids and the last collected register remain usable.
bool CStampaRegistriIVA::PrimaDiElaborare() {
  const int periodo = static_cast<int>(CZEFInput::FromItem(this, kPeriodo).GetEditValue());
  // The highest value is one past the last real period, 4 quarters or 12 months, and stands for
  // the whole year.
  const int massimo = m_bTrimestrale ? 5 : 13;
  if (periodo < 1 || periodo > massimo) {
    AfxMessageBox(Format("Indicare un valore tra 1 e %d", massimo), MB_OK | MB_ICONERROR);
    return false;
  }
  // The period is copied here because messages are handled during the run and the field could
  // change; Avvia works from the copy.
  m_nPeriodo = periodo;
  m_bAnnuale = periodo == massimo;
  m_pLista->DeleteAllItems();
  m_pRiepilogo->DeleteAllItems();
  // Stays false until a run completes, so an interrupted one cannot be stored by OnAggiorna.
  m_bElaborato = false;
  GetDlgItem(kAggiorna)->setEnabled(false);
  return true;
}

// Turns the period into a range of months and collects the register for it.
void CStampaRegistriIVA::Avvia() {
  const int periodo = m_nPeriodo;
  // Quarter 2 gives 3 * 2 - 2 = 4 to 3 * 2 = 6, April to June; a month is its own start and end;
  // the annual summary takes 1 to 12.
  const int da = m_bAnnuale ? 1 : m_bTrimestrale ? 3 * periodo - 2 : periodo;
  const int a = m_bAnnuale ? 12 : m_bTrimestrale ? 3 * periodo : periodo;
  // The lambda holds da and a by reference, so it has to finish before this method returns.
  EseguiQui([&](std::atomic<int>& running) {
    m_Registro.Raccogli(m_nTipoRegistro, da, a, m_bTrimestrale, [&](const tag_MovCon& r) {
      SetDlgItemText(kAvanzamento, Format("Mov. %ld/%d - %10.10s", static_cast<long>(r.Numero()), r.Riga(),
                                          gUtil.Format10D(r.DataRegistrazione()).c_str()));
      // Handles pending messages between movements, which lets the progress text repaint and a
      // click on the stop button arrive. The next line then sees the changed flag and ends the
      // collection by returning false.
      PumpMessages();
      return running.load() == 1;
    });
    // Any outcome other than COMPLETO, be it a stop or a failure, comes back as false.
    return m_Registro.esito == CRegistroIVA::COMPLETO;
  });
}

// Fills the grids from m_Registro and opens the way to storing. The register rows are shown in any
// case; the summary and the flags below need a complete run.
void CStampaRegistriIVA::FineElaborazione(bool completa) {
  // A stopped or failed run shows the rows it kept, without a summary.
  for (const tag_RegIVA& reg : m_Registro.righe) AggiungiRiga(reg);
  if (!completa) return;
  for (const tag_TipIVA_T& e : m_Registro.riepilogo) {
    // An entry gets its row even when its amounts are zero, whereas the printed summary leaves
    // such entries out.
    const int row = m_pRiepilogo->InsertItem(m_pRiepilogo->GetItemCount(), stampa_registri_iva::Aliquota(e.Aliquota()));
    m_pRiepilogo->SetItemText(row, 1, e.CausaleIVA());
    m_pRiepilogo->SetItemText(row, 2, stampa_registri_iva::Tipo(e));
    // As the paper: exempt entries and the excluded fees by their name.
    if (RiepilogoEsente(m_nTipoRegistro, e)) {
      m_pRiepilogo->SetItemText(row, 11, stampa_registri_iva::Importo(e.Imponibile()));
      m_pRiepilogo->SetItemText(row, 12, NomeRiepilogo(m_Esenzioni, m_nTipoRegistro, e));
      continue;
    }
    const double p = e.Indetraibile();
    // First column of the pair for the non-deductible percentage: 50 gives 7 for the taxable
    // amount and 8 for the VAT. With another percentage the row keeps its rate, code and type but
    // no amounts.
    const int col = p == 0 ? 3 : p == 100 ? 5 : p == 50 ? 7 : p == 60 ? 9 : -1;
    if (col < 0) continue;
    m_pRiepilogo->SetItemText(row, col, stampa_registri_iva::Importo(e.Imponibile()));
    m_pRiepilogo->SetItemText(row, col + 1, stampa_registri_iva::Importo(e.ImportoIVA()));
  }
  // These two members are what OnAggiorna tests. The period is stored apart from m_nPeriodo, which
  // a later run overwrites before it has collected anything.
  m_bElaborato = true;
  m_nPeriodoElaborato = m_nPeriodo;
  // Enabled for the annual summary too; OnAggiorna refuses that case with a message.
  GetDlgItem(kAggiorna)->setEnabled(true);
  if (!m_Registro.percentualiErrate.empty()) AvvisaPercentuali();
}

// Rate and split payment come from the register's own lookups, the same ones StampaRighe uses, so
// grid and paper agree on them.
void CStampaRegistriIVA::AggiungiRiga(const tag_RegIVA& reg) {
  const tag_MovCon r = reg.Riga();
  orv::vat::AggiungiRiga(m_pLista, reg, m_Registro.Aliquota(r), m_Registro.Split(r), m_Esenzioni);
}

// Lists the movements with an unexpected percentage, one line each with number, row, date and
// percentage. It appears at the end of a complete run and again when storing is attempted.
void CStampaRegistriIVA::AvvisaPercentuali() {
  std::string testo =
      "Attenzione!\nQuesti movimenti hanno una percentuale di indetraibilità diversa da 0, 50, 60 e 100:\n"_cp;
  for (const tag_RegIVA& reg : m_Registro.percentualiErrate) {
    const tag_MovCon r = reg.Riga();
    testo += Format("Mov. %ld/%d - %10.10s - %.2lf%%\n", static_cast<long>(r.Numero()), r.Riga(),
                    gUtil.Format10D(r.DataRegistrazione()).c_str(), r.Indetraibile());
  }
  testo += "La loro IVA non entra nei totali e i progressivi IVA non possono essere aggiornati.\nControllare."_cp;
  AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
}

// Stores the VAT progressives of the collected register after a chain of checks. The confirmation
// comes last, so the user is asked just when storing can really be tried.
void CStampaRegistriIVA::OnAggiorna() {
  // A click can arrive through PumpMessages while Avvia is still filling m_Registro.
  if (InElaborazione()) return;
  // Only the period collected, while the field still shows it.
  const int periodo = static_cast<int>(CZEFInput::FromItem(this, kPeriodo).GetEditValue());
  // If period 3 was collected and the field now shows 4, the button is disabled without a message
  // and a new run is needed.
  if (!m_bElaborato || periodo != m_nPeriodoElaborato) {
    GetDlgItem(kAggiorna)->setEnabled(false);
    return;
  }
  if (m_bAnnuale) {
    AfxMessageBox("Non è possibile aggiornare l'elaborazione di un riepilogo annuale."_cp, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Movements with these percentages are missing from the totals, so storing would leave their VAT
  // out. The list is shown again instead.
  if (!m_Registro.percentualiErrate.empty()) {
    AvvisaPercentuali();
    return;
  }
  if (AfxMessageBox("Confermi l'aggiornamento dei progressivi IVA ?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Collects the notices raised while storing; they are shown when the update fails.
  DestinoAvvisi avvisi;
  if (AggiornaProgressiviIVA(m_Registro, avvisi))
    AfxMessageBox("Progressivi IVA aggiornati.", MB_OK | MB_ICONINFORMATION);
  else
    MostraAvvisi(avvisi.PrendiAvvisi());
}

// Both formats take the same arguments in the same order, so a change to one must be made to the
// other. The page count comes from OnPreparePrinting, which has to run first.
std::string CStampaRegistriIVA::Titolo(int pagina) const {
  static const char* const kNomi[] = {"Vendite", "Acquisti", "Corrispettivi"};
  return Format(m_bAnnuale ? "Riepilogo annuale IVA %s - Stampato il %10.10s - Pagina %d di %d"
                           : "Registro IVA %s - Stampato il %10.10s - Pagina %d di %d",
                kNomi[m_nTipoRegistro], gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine);
}

// Prints the sums of the first righe rows of the register. They are added up from row 0 at each
// call instead of being kept between pages, so a page comes out right whatever page was drawn
// before it, as when moving about in the preview.
void CStampaRegistriIVA::StampaRiporto(int y, const char* titolo, int righe) {
  double imponibile = 0, iva = 0, totale = 0;
  for (int i = 0; i < righe; ++i) {
    // ImportiRiga also gives StampaRighe its printed amounts, so the sums are built from the same
    // figures as the rows.
    const ImportiRigaRegistro r = ImportiRiga(m_Registro.righe[static_cast<size_t>(i)].Riga());
    imponibile = gMath.AdjustDouble(imponibile + r.imponibile);
    iva = gMath.AdjustDouble(iva + r.iva);
    totale = gMath.AdjustDouble(totale + r.totale);
  }
  DevOutText(1200, y, titolo, 0, 0, 0);
  DevOutText(1635, y, stampa_registri_iva::Importo(imponibile).c_str(), 0, 2, 0);
  DevOutText(1825, y, stampa_registri_iva::Importo(iva, 13).c_str(), 0, 2, 0);
  DevOutText(2025, y, stampa_registri_iva::Importo(totale).c_str(), 0, 2, 0);
}

int CStampaRegistriIVA::OnPreparePrinting(CPrintInfo* pInfo) {
  // With the summary alone the row count is 0 and StampaRighe is not reached. The register itself
  // is left untouched, so clearing the box brings the rows back at the next print.
  m_nRigheStampa = IsDlgButtonChecked(kSoloRiepilogo) ? 0 : static_cast<int>(m_Registro.righe.size());
  // Row pages rounded up, plus one for the summary. One row more than kRighePerPagina gives 2 + 1
  // = 3 pages, and no rows give 0 + 1 = 1.
  m_nPagine = (m_nRigheStampa + kRighePerPagina - 1) / kRighePerPagina + 1;
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

// An empty register prints nothing, not even the summary totals.
void CStampaRegistriIVA::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_Registro.righe.empty()) return;
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio,
                     Titolo(static_cast<int>(pInfo->m_nCurPage)).c_str());
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  // The summary is the last page. When it is printed alone m_nPagine is 1, so page 1 goes straight
  // to it.
  if (pagina < m_nPagine)
    StampaRighe(pagina);
  else
    StampaRiepilogo();
}

// Draws one page of register rows: frames and headings, the rows, then the amounts carried over.
// OnPrint calls it for pages before the last, so there is at least one row to draw.
void CStampaRegistriIVA::StampaRighe(int pagina) {
  constexpr int h = 33;
  SetpDCFont(h, 0, "Arial Narrow", 0);
  const int primo = (pagina - 1) * kRighePerPagina;
  // The last row page may be partly filled. ultimo is one past its last row and also the number of
  // rows that the carried sums cover.
  const int ultimo = std::min(pagina * kRighePerPagina, m_nRigheStampa);
  const int n = ultimo - primo;
  struct Col {
    int x1, x2;
  };
  // Left and right edges of the nine columns, where one edge is the start of the next. The texts
  // below repeat these positions as literals a little inside the edges, so moving a column means
  // changing them as well.
  const Col celle[] = {{50, 150},    {150, 450},   {450, 700},   {700, 1200}, {1200, 1460},
                       {1460, 1640}, {1640, 1830}, {1830, 2030}, {2030, 2090}};
  for (const Col& c : celle) {
    Cella(c.x1, 200, c.x2, 233, "", 0);
    // One tall frame per column spans the n rows; there are no lines between the rows.
    Cella(c.x1, 233, c.x2, 233 + h * n, "", 0);
  }
  DevOutText(100, 200, "Rif.", 0, 1, 0);
  DevOutText(300, 200, "Data Reg.  Data Doc.", 0, 1, 0);
  DevOutText(575, 200, "Documento", 0, 1, 0);
  DevOutText(950, 200, "Ragione Sociale", 0, 1, 0);
  DevOutText(1330, 200, "P.IVA", 0, 1, 0);
  DevOutText(1550, 200, "Imponibile", 0, 1, 0);
  DevOutText(1650, 200, "%", 0, 0, 0);
  DevOutText(1825, 200, "Imposta", 0, 2, 0);
  DevOutText(1930, 200, "Totale", 0, 1, 0);
  DevOutText(2060, 200, "*", 0, 1, 0);
  const unsigned sx = DT_LEFT | DT_SINGLELINE, dx = DT_RIGHT | DT_SINGLELINE, cx = DT_CENTER | DT_SINGLELINE;
  for (int k = 0; k < n; ++k) {
    const tag_RegIVA& reg = m_Registro.righe[static_cast<size_t>(primo + k)];
    const tag_MovCon r = reg.Riga();
    const int y = 233 + h * k;
    // Draws into the band of the current row: y is captured by reference and is new at each turn
    // of the loop, so callers give just the horizontal limits.
    auto testo = [&](int x1, int x2, const std::string& t, unsigned f) {
      DevOutDrawText(x1, y, x2, y + h, t.c_str(), 0, f, 0);
    };
    testo(60, 145, Format("%d", reg.Numero()), dx);
    testo(160, 445,
          Format("%10.10s   %10.10s", gUtil.Format10D(r.DataRegistrazione()).c_str(),
                 gUtil.Format10D(r.DataDocumento()).c_str()),
          cx);
    testo(460, 695, r.Documento(), sx);
    testo(710, 1195, reg.RagioneSociale(), sx);
    testo(1210, 1455, orv::vat::Identificativo(reg), sx);
    const ImportiRigaRegistro importi = ImportiRiga(r);
    // Three layouts share these columns. An excluded collection fee shows its description in place
    // of amount, rate and tax; a taxed row shows all three; an exempt row shows the taxable amount
    // and the exemption name where rate and tax would stand. The total is printed for all of them.
    if (importi.escluso) {
      testo(1650, 1825, orv::vat::kDescrizioneSpeseIncasso, sx);
    } else if (r.Esenzione() == 0) {
      testo(1470, 1635, stampa_registri_iva::Importo(importi.imponibile), dx);
      testo(1650, 1880, Format("%2.0lf", m_Registro.Aliquota(r)), sx);
      testo(1690, 1825, stampa_registri_iva::Importo(importi.iva, 13), dx);
    } else {
      testo(1470, 1635, stampa_registri_iva::Importo(importi.imponibile), dx);
      testo(1650, 1825, NomeEsenzione(m_Esenzioni, r.Esenzione()), sx);
    }
    testo(1840, 2025, stampa_registri_iva::Importo(importi.totale), dx);
    const int s = orv::vat::Segno(r, m_Registro.Split(r));
    // The test keeps a negative result, meaning no mark, from being used as an index.
    if (s >= 0) testo(2040, 2085, stampa_registri_iva::kSegniCarta[s], sx);
  }
  // The amounts carried from the pages before, and to the next page.
  if (primo > 0) StampaRiporto(165, "Riporto:", primo);
  // When the last row has been printed the same sums become the register total. They stand 60
  // below the frame, leaving room for the legend at 10 below it.
  StampaRiporto(233 + h * n + 60, ultimo < m_nRigheStampa ? "A riportare:" : "Totale registro:", ultimo);
  // Explains the marks of kSegniCarta; the two must change together.
  DevOutText(60, 233 + h * n + 10,
             "*A = Esente  -  *B = Indetraibile  -  *C = Intracomunitaria - *D = Rottamazione - *E = Prestazione "
             "Intracomunitaria - *F = Reverse Charge - *P = Pubb.Amm.",
             0, 0, 0);
}

// Draws one framed line with a title, a taxable amount and its VAT. StampaRiepilogo steps down by
// its own h, also 36, so the two heights must stay equal or the frames will overlap or come apart.
void CStampaRegistriIVA::StampaRigaRiepilogo(int y, const char* titolo, double imponibile, double iva) {
  constexpr int h = 36;
  Cella(200, y, 1000, y + h, "", 0);
  Cella(1000, y, 1600, y + h, "", 0);
  Cella(1600, y, 1900, y + h, "", 0);
  DevOutText(210, y, titolo, 0, 0, 0);
  DevOutText(1010, y, "Imponibile", 0, 0, 0);
  DevOutText(1590, y, stampa_registri_iva::Importo(imponibile).c_str(), 0, 2, 0);
  DevOutText(1610, y, "IVA", 0, 0, 0);
  DevOutText(1890, y, stampa_registri_iva::Importo(iva).c_str(), 0, 2, 0);
}

// Prints the closing page from top to bottom: totals, non-deductible VAT, special categories, then
// the tables of rates and exemptions when they have entries. y is carried through the blocks, so a
// height changed in one moves all that follow.
void CStampaRegistriIVA::StampaRiepilogo() {
  constexpr int h = 36;
  const TotaliRegistroIVA& t = m_Registro.totali;
  // Pointers into m_Registro.riepilogo, good for as long as that list is not changed; they are
  // used within this method alone.
  std::vector<const tag_TipIVA_T*> aliquote, esenti;
  // Every entry with an amount: exempt ones and the excluded collection
  // fees in the exemptions table, the others (a rate of 0 included) in the
  // rates table.
  for (const tag_TipIVA_T& e : m_Registro.riepilogo) {
    if (RiepilogoEsente(m_nTipoRegistro, e)) {
      // Exempt entries are judged by the taxable amount, the others by either figure, so a rate
      // with VAT but a taxable amount of 0 is still printed.
      if (e.Imponibile() != 0) esenti.push_back(&e);
    } else if (e.Imponibile() != 0 || e.ImportoIVA() != 0) {
      aliquote.push_back(&e);
    }
  }
  // Framed cell with centred text, kept 10 inside both sides. h is a constant expression, which is
  // why the lambda can use it without capturing it.
  auto titolo = [this](int x1, int y, int x2, const char* text) {
    Cella(x1, y, x2, y + h, "", 0);
    DevOutDrawText(x1 + 10, y, x2 - 10, y + h, text, 0, DT_CENTER | DT_SINGLELINE, 0);
  };
  // x2 is the right edge of the amount; callers pass the column border less 10.
  auto importo = [this](int x2, int y, double v) {
    DevOutText(x2, y, stampa_registri_iva::Importo(v).c_str(), 0, 2, 0);
  };
  // The totals are always printed.
  int y = 600;
  {
    titolo(750, y, 1350, "T O T A L I");
    y += h;
    titolo(750, y, 950, "Imponibile");
    titolo(950, y, 1150, "Importo IVA");
    titolo(1150, y, 1350, "Esente");
    y += h;
    Cella(750, y, 950, y + h, "", 0);
    Cella(950, y, 1150, y + h, "", 0);
    Cella(1150, y, 1350, y + h, "", 0);
    importo(940, y, t.imponibile);
    importo(1140, y, t.iva);
    importo(1340, y, t.esente);
    y += 4 * h;
    titolo(200, y, 700, "Riepilogo IVA Indetraibile 60%");
    titolo(800, y, 1300, "Riepilogo IVA Indetraibile 50%");
    titolo(1400, y, 1900, "Riepilogo IVA Indetraibile 100%");
    // Three edges per box: left, middle and right. The pairs in valori follow the order of the
    // titles above, 60, 50 and 100. For b = 1 the edges are 800, 1100 and 1300 and the amounts are
    // valori[2] and valori[3], the 50% ones.
    const int sub[] = {200, 500, 700, 800, 1100, 1300, 1400, 1700, 1900};
    const double valori[] = {t.imponibile60, t.iva60, t.imponibile50, t.iva50, t.imponibile100, t.iva100};
    for (int b = 0; b < 3; ++b) {
      const int x0 = sub[3 * b], x1 = sub[3 * b + 1], x2 = sub[3 * b + 2];
      titolo(x0, y + h, x1, "Imponibile");
      titolo(x1, y + h, x2, "Importo IVA%");
      Cella(x0, y + 2 * h, x1, y + 3 * h, "", 0);
      Cella(x1, y + 2 * h, x2, y + 3 * h, "", 0);
      importo(x1 - 10, y + 2 * h, valori[2 * b]);
      importo(x2 - 10, y + 2 * h, valori[2 * b + 1]);
    }
    y += 4 * h;
    const int y0 = y + 4 * h;
    // These five lines are printed even when their amounts are zero, so y0 + 5 * h below is a
    // fixed height.
    StampaRigaRiepilogo(y0, "Riepilogo IVA Intracomunitari", t.imponibileIntra, t.ivaIntra);
    StampaRigaRiepilogo(y0 + h, "Riepilogo IVA Rottamazione", t.imponibileRottamazione, t.ivaRottamazione);
    StampaRigaRiepilogo(y0 + 2 * h, "Riepilogo IVA Prestazioni Intracomunitarie", t.imponibilePrestazioniIntra,
                        t.ivaPrestazioniIntra);
    StampaRigaRiepilogo(y0 + 3 * h, "Riepilogo IVA Reverse Charge", t.imponibileReverse, t.ivaReverse);
    StampaRigaRiepilogo(y0 + 4 * h, "Riepilogo IVA Pubblica Amministrazione", t.imponibileSplit, t.ivaSplit);
    y = y0 + 5 * h;
  }
  if (!aliquote.empty()) {
    // Leaves four empty rows after the block before; the exemptions table does the same, whether
    // or not this one was printed.
    y += 4 * h;
    titolo(100, y, 2000, "S u d d i v i s i o n e   p e r   a l i q u o t e   I V A");
    y += h;
    Cella(100, y, 200, y + 2 * h, "", 0);
    Cella(200, y, 400, y + 2 * h, "", 0);
    Cella(400, y, 500, y + 2 * h, "", 0);
    DevOutDrawText(110, y, 190, y + h, "Perc.", 0, DT_CENTER | DT_SINGLELINE, 0);
    DevOutDrawText(110, y + h, 190, y + 2 * h, "%", 0, DT_CENTER | DT_SINGLELINE, 0);
    DevOutDrawText(210, y, 390, y + h, "Codice", 0, DT_CENTER | DT_SINGLELINE, 0);
    DevOutDrawText(210, y + h, 390, y + 2 * h, "Causale IVA", 0, DT_CENTER | DT_SINGLELINE, 0);
    DevOutDrawText(410, y + h, 490, y + 2 * h, "Tipo", 0, DT_CENTER | DT_SINGLELINE, 0);
    // The first pair of amounts belongs to entries with 0% non-deductible VAT and has an empty
    // title cell; the other three pairs name their percentage.
    Cella(500, y, 875, y + h, "", 0);
    titolo(875, y, 1250, "IVA indetraibile al 60%");
    titolo(1250, y, 1625, "IVA indetraibile al 50 %");
    titolo(1625, y, 2000, "IVA indetraibile al 100 %");
    const int bordi[] = {500, 700, 875, 1075, 1250, 1450, 1625, 1825, 2000};
    // Nine edges make eight cells, with the taxable amount at even positions and the VAT at odd
    // ones.
    for (int i = 0; i < 8; ++i) titolo(bordi[i], y + h, bordi[i + 1], i % 2 ? "Imp. IVA%" : "Imponibile");
    y += 2 * h;
    const int n = static_cast<int>(aliquote.size());
    const int colonne[] = {100, 200, 400, 500, 700, 875, 1075, 1250, 1450, 1625, 1825, 2000};
    // Twelve edges give eleven column frames, each as tall as all the entries together. The first
    // four edges match the two-line heading and the rest repeat bordi, so the lists must be kept
    // in step.
    for (int i = 0; i + 1 < 12; ++i) Cella(colonne[i], y, colonne[i + 1], y + h * n, "", 0);
    for (const tag_TipIVA_T* e : aliquote) {
      DevOutDrawText(110, y, 190, y + h, Format("%2.0lf", e->Aliquota()).c_str(), 0, DT_CENTER | DT_SINGLELINE, 0);
      DevOutDrawText(210, y, 390, y + h, e->CausaleIVA().c_str(), 0, DT_LEFT | DT_SINGLELINE, 0);
      const std::string tipo = stampa_registri_iva::Tipo(*e);
      if (!tipo.empty()) DevOutDrawText(410, y, 490, y + h, tipo.c_str(), 0, DT_CENTER | DT_SINGLELINE, 0);
      const double p = e->Indetraibile();
      // Right edge of the taxable amount, 10 inside its column: 60% gives 1065 before the border
      // at 1075, and its VAT goes 175 further, at 1240 before 1250. The pairs run 0, 60, 50, 100
      // here, unlike in the grid. A result of 0 means no column, and the entry prints without
      // amounts.
      const int x = p == 0 ? 690 : p == 60 ? 1065 : p == 50 ? 1440 : p == 100 ? 1815 : 0;
      if (x) {
        importo(x, y, e->Imponibile());
        importo(x + 175, y, e->ImportoIVA());
      }
      y += h;
    }
  }
  if (!esenti.empty()) {
    y += 4 * h;
    titolo(150, y, 1950, "S u d d i v i s i o n e   p e r   a l i q u o t e   I V A");
    y += h;
    // Three pairs of name and amount side by side, each pair 600 wide.
    const int bordi[] = {150, 500, 750, 1100, 1350, 1700, 1950};
    for (int i = 0; i < 6; ++i) titolo(bordi[i], y, bordi[i + 1], i % 2 ? "Importo" : "Tipo di esenzione");
    y += h;
    const int m = static_cast<int>(esenti.size());
    // Rows rounded up for three entries a row: 7 entries give (7 + 2) / 3 = 3.
    const int righe = (m + 2) / 3;
    for (int i = 0; i < 6; ++i) Cella(bordi[i], y, bordi[i + 1], y + h * righe, "", 0);
    for (int k = 0; k < m; ++k) {
      // Entries fill the table across, then down: k = 4 goes to the second pair of the second row,
      // with its name at 760 and the right edge of its amount at 1340.
      const int c = k % 3, yy = y + h * (k / 3);
      const tag_TipIVA_T& e = *esenti[static_cast<size_t>(k)];
      // The grid takes the name from the same function, so an exemption or an excluded fee is
      // called the same on screen and on paper.
      const std::string nome = NomeRiepilogo(m_Esenzioni, m_nTipoRegistro, e);
      DevOutText(160 + 600 * c, yy, nome.c_str(), 0, 0, 0);
      importo(740 + 600 * c, yy, esenti[static_cast<size_t>(k)]->Imponibile());
    }
  }
}
