// The stock valuation dialogs: by article, by LIFO layers, by category.
#include "MostraAvvisi.h"
#include "ValorizzazioneMagazzino.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FileChoosers.h"
#include "Format.h"
#include "Magazzino.h"
#include "ReportList.h"
#include "SelezioneArticoli.h"
#include "SpreadsheetXml.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using namespace win;

namespace valorizzazione_magazzino {
namespace {

// Row pitch of the article and LIFO prints. It sets the font size and the step of y after each row
// or category total, so changing it alone would shift rows away from the fixed header box that
// ends at 132.
constexpr int kRiga = 32;
constexpr int kRighePerPagina = 85;

CReportList* NuovaLista(CDialog* dlg, int id) { return orv::ui::ListaReport(dlg, id, 900, 250); }

// Read from the global at each call, so list and print pick up the current setting instead of a
// value saved at start-up.
int DecAcq() { return gDecimaliPrezziAcq; }
std::string Num(double v, int dec) { return FormatNumberStr(v, 15, dec, 4); }

}  // namespace
}  // namespace valorizzazione_magazzino

// ---- By article and LIFO ----

CStampaValorizzazione::CStampaValorizzazione(int templateId, bool lifo, QWidget* parent)
    : CReportFrame(templateId, parent), m_bLifo(lifo) {
  // One constructor builds both variants. With lifo true it adds two check boxes; otherwise it
  // adds the price radios, the zero stock box and the XML button. Code that touches a control of
  // one variant must allow for its absence in the other.
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  // The callback runs VerificaSelezione, as do the option boxes below, so that the prints follow
  // what the user selects.
  m_pSelezione = new CSelezioneArticoli(this, g, 0, {true, !lifo}, [this] { VerificaSelezione(); });
  auto* opzioni = new QHBoxLayout();
  outer->addLayout(opzioni);
  auto check = [&](int id, const char* text) {
    auto* b = new QCheckBox(QString::fromUtf8(text), this);
    SetDlgItem(id, b);
    opzioni->addWidget(b);
    OnCommandId(id, [this] { VerificaSelezione(); });
  };
  if (lifo) {
    check(kSoloCodificati, "&Solo gli articoli codificati al Cliente");
    check(kEsercizioAttuale, "Include l'esercizio attuale");
  } else {
    opzioni->addWidget(new QLabel(QStringLiteral("Prezzo di valorizzazione"), this));
    // The group makes the three prices exclude each other without involving other radio buttons
    // that have this dialog as parent.
    auto* base = new QButtonGroup(this);
    for (auto [id, text] : {std::pair{kMedio, "Medio"}, {kUltimo, "Ultimo"}, {kVendita, "Vendita"}}) {
      auto* b = new QRadioButton(QString::fromUtf8(text), this);
      SetDlgItem(id, b);
      base->addButton(b);
      opzioni->addWidget(b);
      OnCommandId(id, [this] { VerificaSelezione(); });
    }
    check(kZero, "Articoli con esistenza a zero");
  }
  opzioni->addStretch(1);
  m_pLista = valorizzazione_magazzino::NuovaLista(this, kLista);
  outer->addWidget(m_pLista, 1);
  auto* bottoni = new QHBoxLayout();
  RigaTotali(this, bottoni, {{kTotale, "Totale Valore"}});
  RigaBottoni(this, bottoni,
              {{kElabora, "&Elabora", "Elabora"},
               {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
               {ID_FILE_PRINT, "&Stampa", "Stampa"},
               {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"}});
  if (!lifo) RigaBottoni(this, bottoni, {{kEstrazione, "Estrazione &XML", "Estrazione su file XML in formato Excel"}});
  outer->addLayout(RigaBottoni(this, bottoni, {kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);
  SetElabora(kElabora);
  std::vector<int> sel = m_pSelezione->Items();
  if (lifo)
    sel.insert(sel.end(), {kSoloCodificati, kEsercizioAttuale});
  else
    sel.insert(sel.end(), {kMedio, kUltimo, kVendita});
  SetSelezione(sel);
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
}

CStampaValorizzazione::~CStampaValorizzazione() {
  // The run is stopped first because the dialog still reads m_pSelezione through LeggiSelezione;
  // only then is the selection, which this class owns, deleted.
  FermaElaborazione();
  delete m_pSelezione;
}

bool CStampaValorizzazione::OnInitDialog() {
  CReportFrame::OnInitDialog();
  struct Colonna {
    const char* titolo;
    int larghezza, formato;
  };
  const Colonna colonne[] = {{"Categoria", 150, LVCFMT_LEFT},      {"Num.", 50, LVCFMT_LEFT},
                             {"Codice", 110, LVCFMT_LEFT},         {"Descrizione", 250, LVCFMT_LEFT},
                             {"BarCode", 110, LVCFMT_LEFT},        {"U.M.", 40, LVCFMT_CENTER},
                             {"Esistenza", 100, LVCFMT_RIGHT},     {"Valore unitario", 100, LVCFMT_RIGHT},
                             {"Valore Totale", 100, LVCFMT_RIGHT}, {"Scarti", 100, LVCFMT_RIGHT}};
  int c = 0;
  for (const Colonna& x : colonne) {
    // The LIFO list has no "Scarti" column: the loop stops at index 9, leaving columns 0 to 8.
    // Mostra makes the same distinction when it fills a row, so the two must change together.
    if (m_bLifo && c == 9) break;
    m_pLista->InsertColumn(c, x.titolo, x.formato, x.larghezza);
    m_pLista->SetColumnFormat(c++, x.formato);
  }
  // Purchase totals with no decimals configured still get two: a setting of 3 gives "Real 3",
  // while 0 gives "Real 2".
  CZEFInput::FromItem(this, kTotale)
      .SetEditType("Real " + std::to_string(gDecimaliTotaliAcq > 0 ? gDecimaliTotaliAcq : 2));
  m_pSelezione->Inizializza();
  // Nothing has been calculated yet, so there is nothing to print.
  AbilitaStampe(false);
  return true;
}

bool CStampaValorizzazione::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = event->key();
    // Enter is consumed here and never reaches the base class, so pressing it in a field cannot
    // trigger a button. F1 instead opens the selection's own handling, only outside a run, and
    // then still goes on to the base class.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    if (key == Qt::Key_F1 && !InElaborazione()) m_pSelezione->TastoF1(target);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CStampaValorizzazione::LeggiSelezione(tag_SelArt* sel) const { m_pSelezione->Leggi(sel); }

// Keeps the prints tied to the rows on screen. It acts only after a complete run that produced
// rows, and compares the current selection with the one saved in m_Elaborata. If the user changes
// an option the prints go off; if the option is put back, the bytes match again and the prints
// return without a new run.
void CStampaValorizzazione::VerificaSelezione() {
  if (InElaborazione() || !Completa() || m_Righe.empty()) return;
  tag_SelArt sel;
  LeggiSelezione(&sel);
  // The comparison covers the whole selection buffer, so a new option takes part in it as soon as
  // LeggiSelezione writes it there.
  AbilitaStampe(std::memcmp(sel.bytes, m_Elaborata.bytes, tag_SelArt::kSize) == 0);
}

// Empties rows, list, pages and total before a run, then saves the selection in m_Elaborata. Avvia
// calculates from that copy, VerificaSelezione compares against it and OnPrint takes its headings
// from it, so it must be filled before Avvia.
bool CStampaValorizzazione::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_nPagine = 0;
  m_dTotale = 0;
  CZEFInput::FromItem(this, kTotale).SetEditValue(0);
  LeggiSelezione(&m_Elaborata);
  // The LIFO dialog has no extraction button, hence the null check. Where it exists it stays off
  // until FineElaborazione finds rows.
  if (QWidget* x = GetDlgItem(kEstrazione)) x->setEnabled(false);
  return true;
}

// Called by the calculation for each row it reports, so the list and the total grow while the run
// goes on. It only displays: the rows used for print and extraction are those in m_Righe.
void CStampaValorizzazione::Mostra(const tag_PrnValo& r) {
  const int i = m_pLista->InsertItem(m_pLista->GetItemCount(), Format("%d", r.categoria));
  m_pLista->SetItemText(i, 1, Format("%ld", static_cast<long>(r.articolo)));
  m_pLista->SetItemText(i, 2, r.codice);
  m_pLista->SetItemText(i, 3, r.descrizione);
  m_pLista->SetItemText(i, 4, r.barcode);
  m_pLista->SetItemText(i, 5, r.um);
  m_pLista->SetItemText(i, 6, valorizzazione_magazzino::Num(r.quantita, 3));
  m_pLista->SetItemText(i, 7, valorizzazione_magazzino::Num(r.valoreUnitario, valorizzazione_magazzino::DecAcq()));
  m_pLista->SetItemText(i, 8, valorizzazione_magazzino::Num(r.valoreTotale, valorizzazione_magazzino::DecAcq()));
  if (!m_bLifo) m_pLista->SetItemText(i, 9, valorizzazione_magazzino::Num(r.scarti, 3));
  // Both the row value and the new sum are adjusted, which keeps floating point residue from
  // building up in the running total.
  m_dTotale = gMath.AdjustDouble(m_dTotale + gMath.AdjustDouble(r.valoreTotale));
  CZEFInput::FromItem(this, kTotale).SetEditValue(m_dTotale);
}

void CStampaValorizzazione::FineElaborazione(bool) {
  // Page numbers are already assigned in the rows, so the last row's page is the page count. This
  // needs the rows to stay in page order; sorting m_Righe afterwards would break it. With no rows
  // the count is 0.
  m_nPagine = m_Righe.empty() ? 0 : m_Righe.back().pagina;
  // The running total of Mostra is replaced by one calculated from the stored rows, and this is
  // the figure printed as the grand total.
  m_dTotale = TotaleValorizzazione(m_Righe);
  CZEFInput::FromItem(this, kTotale).SetEditValue(m_dTotale);
}

int CStampaValorizzazione::OnPreparePrinting(CPrintInfo* pInfo) { return PreparaPagine(pInfo, m_nPagine); }

// Prints one page by scanning all the rows and skipping those whose page differs. The heading is
// drawn on the first matching row, so a page without rows stays without a heading.
void CStampaValorizzazione::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 2, 0); };
  auto box = [this](int x1, int x2, int y, const std::string& t, unsigned al = DT_LEFT) {
    DevOutDrawText(x1, y, x2, y + valorizzazione_magazzino::kRiga, t.c_str(), 0, al | DT_SINGLELINE, 0);
  };
  const int dec = valorizzazione_magazzino::DecAcq();
  bool testa = false;
  // y starts at the bottom edge of the header box (100 to 132). n counts the article rows of this
  // page only, so shading restarts on each page and category totals do not disturb it: rows 2, 4,
  // 6 are grey.
  int y = 132, n = 0;
  for (const tag_PrnValo& r : m_Righe) {
    if (r.pagina != pagina) continue;
    if (!testa) {
      testa = true;
      const std::string oggi = gUtil.Format10D(gUtil.DatNow());
      const double data = m_Elaborata.Data();
      // The heading names a valuation date only for the article valuation, and only when the date
      // is set and is not today. A date of 0 means none was given and takes the plain heading, as
      // LIFO does.
      if (!m_bLifo && data != 0 && data != gUtil.DatNow())
        // At a date the initial stock of the cards counts from the first day of the year.
        orv::stock::Intestazione(
            this, Format("Valorizzazione Magazzino al %10.10s (rimanenze iniziali al 01/01/%d) - Stampato il %10.10s"
                         " - Pagina %d di %d",
                         gUtil.Format10D(data).c_str(), gEsercizio, oggi.c_str(), pagina, m_nPagine));
      else
        orv::stock::Intestazione(this,
                                 Format(m_bLifo ? "Valorizzazione L.I.F.O. - Stampato il %10.10s - Pagina %d di %d"
                                                : "Valorizzazione Magazzino - Stampato il %10.10s - Pagina %d di %d",
                                        oggi.c_str(), pagina, m_nPagine));
      SetpDCFont(valorizzazione_magazzino::kRiga, 0, "Arial Narrow", 0);
      // The name comes from the selection control, not from m_Elaborata. It fits the printed rows
      // because VerificaSelezione turns the prints off when the selection differs from the one
      // calculated.
      const tag_RecAna& cli = m_pSelezione->Cliente();
      if (m_Elaborata.Cliente() != 0)
        DevOutText(100, 68, Format("Cliente %-.*s", 40, cli.RagioneSocialePtr()).c_str(), 0, 0, 0);
      Cella(100, 100, 2000, 132, "", 0);
      DevOutText(150, 100, "Cat.", 0, 1, 0);
      DevOutText(250, 100, "Numero", 0, 1, 0);
      DevOutText(310, 100, "Codice", 0, 0, 0);
      if (m_bLifo) {
        DevOutText(600, 100, "BarCode", 0, 0, 0);
        DevOutText(800, 100, "Descrizione", 0, 0, 0);
        DevOutText(1425, 100, "U.M.", 0, 1, 0);
      } else {
        DevOutText(600, 100, "Descrizione", 0, 0, 0);
        DevOutText(1225, 100, "U.M.", 0, 1, 0);
      }
      destra(1595, 100, "Esistenza");
      destra(1845, 100, "Val. Unitario");
      destra(1995, 100, "Val. Totale");
    }
    SetpDCFont(valorizzazione_magazzino::kRiga, 0, "Arial Narrow", 0);
    // The grey band is drawn before the texts of the row, otherwise it would cover them.
    if (++n % 2 == 0) DrawFillRect(100, y + 2, 2000, y + 34, RGB(235, 235, 235));
    destra(195, y, Format("%d", r.categoria));
    destra(295, y, Format("%ld", static_cast<long>(r.articolo)));
    box(310, 590, y, r.codice);
    if (m_bLifo) {
      box(600, 900, y, r.barcode);
      box(810, 1400, y, r.descrizione);
      box(1400, 1450, y, r.um, DT_CENTER);
    } else {
      box(610, 1400, y, r.descrizione);
      box(1200, 1450, y, r.um, DT_CENTER);
    }
    destra(1700, y, valorizzazione_magazzino::Num(r.quantita, 3));
    destra(1850, y, valorizzazione_magazzino::Num(r.valoreUnitario, dec));
    destra(2000, y, valorizzazione_magazzino::Num(r.valoreTotale, dec));
    y += valorizzazione_magazzino::kRiga;
    if (r.fineGruppo) {
      // A category whose total is 0 prints no total line and takes no vertical space.
      if (r.totaleCategoria != 0) {
        Linea(100, y, 2000, y);
        DevOutText(150, y, "Totale Categoria", 0, 0, 0);
        destra(2000, y, valorizzazione_magazzino::Num(r.totaleCategoria, dec));
        y += valorizzazione_magazzino::kRiga;
      }
      if (pagina == m_nPagine) {
        Linea(100, y, 2000, y);
        DevOutText(150, y, "TOTALE GENERALE", 0, 0, 0);
        destra(2000, y, valorizzazione_magazzino::Num(m_dTotale, dec));
      }
    }
  }
}

CValorizzazioneMagazzino::CValorizzazioneMagazzino(QWidget* parent) : CStampaValorizzazione(336, false, parent) {
  OnCommandId(kEstrazione, [this] { OnEstrazioneXML(); });
}

bool CValorizzazioneMagazzino::OnInitDialog() {
  CStampaValorizzazione::OnInitDialog();
  setWindowTitle(QStringLiteral("Stampa Valorizzazione Magazzino"));
  // The starting choice is the average price with zero stock articles included. The base class
  // runs first because it prepares the list and the selection.
  CheckDlgButton(kMedio, true);
  CheckDlgButton(kZero, true);
  GetDlgItem(kEstrazione)->setEnabled(false);
  return true;
}

void CValorizzazioneMagazzino::LeggiSelezione(tag_SelArt* sel) const {
  CStampaValorizzazione::LeggiSelezione(sel);
  // Maps the radios to the base price: 1 for "Ultimo", 2 for "Vendita", and 0 for "Medio", which
  // is also the result if no radio is checked.
  sel->SetBaseValorizzazione(IsDlgButtonChecked(kUltimo) ? 1 : IsDlgButtonChecked(kVendita) ? 2 : 0);
  sel->SetIncludiZero(IsDlgButtonChecked(kZero) ? 1 : 0);
  // Opzione1 follows the zero stock box here, while the LIFO dialog puts the coded articles box in
  // the same field. Its meaning therefore depends on which dialog filled the selection.
  sel->SetOpzione1(IsDlgButtonChecked(kZero) ? 1 : 0);
}

void CValorizzazioneMagazzino::Avvia() {
  // The calculation works on a copy of the saved selection. The lambda captures that local by
  // reference, so EseguiQui must have finished with it before Avvia returns.
  const tag_SelArt sel = m_Elaborata;
  EseguiQui([&](std::atomic<int>& running) {
    return ValorizzaMagazzino(sel, gUtil.DatNow(), m_Righe, running, [this](const tag_PrnValo& r) { Mostra(r); });
  });
}

void CValorizzazioneMagazzino::FineElaborazione(bool completa) {
  CStampaValorizzazione::FineElaborazione(completa);
  // Extraction depends only on there being rows, not on completa, so rows from an interrupted run
  // can be exported too. VerificaSelezione does not touch this button: after a change of selection
  // the file still holds the rows of the last run.
  GetDlgItem(kEstrazione)->setEnabled(!m_Righe.empty());
}

void CValorizzazioneMagazzino::OnEstrazioneXML() {
  // The sum formula of the extraction needs at least one row above it, so an empty result stops
  // here.
  if (m_Righe.empty()) return;
  std::string path;
  if (!ChooseExportFile(this, "File XML (Excel)|*.xml|", "xml", "", &path)) return;
  EstrazioneXML(path);
}

// Writes the sheet as a chain of steps that share st: the first non-zero result makes all the
// later steps be skipped. Returns 1 if everything, closing included, succeeded and 0 otherwise.
int CValorizzazioneMagazzino::EstrazioneXML(const std::string& path) {
  CSpreadsheetXml x;
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  struct Stile {
    const char* id;
    int flags;
    const char* interno;
    const char* formato;
  };
  const Stile stili[] = {
      {"s21", 0, nullptr, nullptr},
      {"s22", SSF_ALIGN_CENTER, nullptr, nullptr},
      {"s24", SSF_ALIGN_CENTER | SSF_VALIGN_CENTER, "#CCFFCC", nullptr},
      {"s26", SSF_ALIGN_RIGHT | SSF_VALIGN_CENTER, nullptr, " #,##0.00"},
      {"s27", SSF_ALIGN_RIGHT | SSF_VALIGN_CENTER, nullptr, " #,##0.00"},
      {"s28", SSF_ALIGN_RIGHT | SSF_VALIGN_CENTER, nullptr, "\"\x80\"\\ #,##0.00"}};  // "€" in cp1252
  for (const Stile& s : stili) {
    // The braces zero the whole definition, so fields not set below do not carry over from the
    // previous style.
    tag_SpreadsheetStyleDef d{};
    d.id = s.id;
    d.flags = s.flags;
    d.interiorColor = s.interno;
    d.numberFormat = s.formato;
    if (st == 0) st = x.AddStyle(&d);
  }
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  // Nine widths for the nine headings below. Each data row must write nine cells in the same
  // order, because the formulas refer to cells by relative position.
  for (double w : {120, 50, 90, 200, 60, 30, 70, 70, 90})
    if (st == 0) st = x.AddColumn(w);
  if (st == 0) st = x.BeginRow();
  for (const char* t :
       {"Categoria", "Numero", "Codice", "Descrizione", "Barcode", "U.M.", "Esistenza", "Valore unitario", "Totale"})
    if (st == 0) st = x.AddCellString(t, "s24");
  if (st == 0) st = x.EndRow();
  for (const tag_PrnValo& r : m_Righe) {
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellString(r.desCategoria.c_str(), "s21");
    if (st == 0) st = x.AddCellNumber(r.articolo, "s22");
    if (st == 0) st = x.AddCellString(r.codice.c_str(), "s22");
    if (st == 0) st = x.AddCellString(r.descrizione.c_str(), "s21");
    if (st == 0) st = x.AddCellString(r.barcode.c_str(), "s21");
    if (st == 0) st = x.AddCellString(r.um.c_str(), "s22");
    if (st == 0) st = x.AddCellNumber(r.quantita, "s26");
    if (st == 0) st = x.AddCellNumber(r.valoreUnitario, "s27");
    // The total is a live formula: from column 9, RC[-1] is the unit value in column 8 and RC[-2]
    // the quantity in column 7. It is recalculated in the sheet from those two cells and does not
    // use r.valoreTotale.
    if (st == 0) st = x.AddCellFormula("RC[-1]*RC[-2]", "s28");
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.BeginRow();
  // Eight empty cells bring the sum under the ninth column.
  for (int i = 0; i < 8; ++i)
    if (st == 0) st = x.AddCellString("");
  // Sums from the first data row to the row just above. With 3 articles the data fill rows 2 to 4
  // and this cell is in row 5, so R[-3] is row 2 and R[-1] is row 4; the heading is left out.
  if (st == 0) st = x.AddCellFormula(Format("SUM(R[-%d]C:R[-1]C)", static_cast<int>(m_Righe.size())).c_str(), "s28");
  if (st == 0) st = x.EndRow();
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  // Close is called even after a failed step, and its own result is kept apart so that it neither
  // hides nor is hidden by st.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) MostraAvviso(x.AvvisoErrore());
  return st == 0 && chiusura == 0 ? 1 : 0;
}

CValorizzazioneLIFO::CValorizzazioneLIFO(QWidget* parent) : CStampaValorizzazione(326, true, parent) {}

bool CValorizzazioneLIFO::OnInitDialog() {
  CStampaValorizzazione::OnInitDialog();
  setWindowTitle(QStringLiteral("Stampa Valorizzazione LIFO"));
  // The current year is included unless the user clears the box.
  CheckDlgButton(kEsercizioAttuale, true);
  return true;
}

void CValorizzazioneLIFO::LeggiSelezione(tag_SelArt* sel) const {
  CStampaValorizzazione::LeggiSelezione(sel);
  sel->SetOpzione1(IsDlgButtonChecked(kSoloCodificati) ? 1 : 0);
  sel->SetOpzione2(IsDlgButtonChecked(kEsercizioAttuale) ? 1 : 0);
  // Set on every LIFO selection, whatever the boxes say; the article valuation does not set it.
  sel->SetLeggiLifo(1);
}

void CValorizzazioneLIFO::Avvia() {
  const tag_SelArt sel = m_Elaborata;
  EseguiQui([&](std::atomic<int>& running) {
    // The current year choice travels inside the saved selection and is passed as a separate flag
    // too, so a box changed during the run has no effect on it.
    return ValorizzaLifo(sel, sel.Opzione2() != 0, m_Righe, running, [this](const tag_PrnValo& r) { Mostra(r); });
  });
}

// ---- By category ----

CValorizzazioneCategorie::CValorizzazioneCategorie(QWidget* parent) : CReportFrame(322, parent) {
  setWindowTitle(QString::fromUtf8("Valorizzazione Categorie"));
  auto* outer = new QVBoxLayout(this);
  auto* g = new QHBoxLayout();
  outer->addLayout(g);
  g->addWidget(new QLabel(QStringLiteral("Data della valorizzazione"), this));
  CZEFInput data = CZEFInput::CreateTyped(this, kData, "Date DD MM YYYY", 10, true);
  g->addWidget(data.Control());
  g->addStretch(1);
  m_pLista = valorizzazione_magazzino::NuovaLista(this, kLista);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(
      RigaTotali(this, new QHBoxLayout(),
                 {{kAnnuo, "Acq.Annuo"}, {kMedio, "Acq.Medio"}, {kUltimo, "Acq.Ultimo"}, {kVendita, "Vendita"}}));
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                kSpazioRiga,
                                {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kElabora);
  SetSelezione({kData});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
}

bool CValorizzazioneCategorie::OnInitDialog() {
  CReportFrame::OnInitDialog();
  m_pLista->InsertColumn(0, "Num.", LVCFMT_RIGHT, 50);
  m_pLista->InsertColumn(1, "Categoria", LVCFMT_LEFT, 200);
  m_pLista->InsertColumn(2, "Pr.Acq.Annuo", LVCFMT_RIGHT, 100);
  m_pLista->InsertColumn(3, "Pr.Acq.Medio", LVCFMT_RIGHT, 100);
  m_pLista->InsertColumn(4, "Pr.Acq.Ultimo", LVCFMT_RIGHT, 100);
  m_pLista->InsertColumn(5, "Pr.Ven.Ultimo", LVCFMT_RIGHT, 100);
  for (int c = 0; c < 6; ++c) m_pLista->SetColumnFormat(c, c == 1 ? LVCFMT_LEFT : LVCFMT_RIGHT);
  // As in the article dialog, a setting of 0 decimals becomes 2 in the total fields. Purchases and
  // sales have separate settings, so the sales total gets its own type.
  const std::string acq = "Real " + std::to_string(gDecimaliTotaliAcq > 0 ? gDecimaliTotaliAcq : 2);
  const std::string ven = "Real " + std::to_string(gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2);
  for (int id : {kAnnuo, kMedio, kUltimo}) CZEFInput::FromItem(this, id).SetEditType(acq);
  CZEFInput::FromItem(this, kVendita).SetEditType(ven);
  CZEFInput::FromItem(this, kData).SetEditDate(gUtil.DatNow());
  AbilitaStampe(false);
  return true;
}

bool CValorizzazioneCategorie::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  // With the rows just cleared, this removes the totals of the previous run from the fields.
  MostraTotali();
  return true;
}

void CValorizzazioneCategorie::Avvia() {
  // The date is read once, before the calculation starts, so the whole run uses the same one.
  const double data = CZEFInput::FromItem(this, kData).GetEditDate();
  EseguiQui([&](std::atomic<int>& running) {
    return ValorizzaCategorie(data, gUtil.DatNow(), m_Righe, running, [this](size_t i) { MostraRiga(i); });
  });
}

// Shows category i, and may be called again for the same index as its amounts grow. The first call
// adds the row with number and description; later calls rewrite only the four amounts. New indexes
// must arrive in order, since list row and m_Righe index are taken to be the same.
void CValorizzazioneCategorie::MostraRiga(size_t i) {
  const tag_ArrayValo& r = m_Righe[i];
  const int row = static_cast<int>(i);
  if (row >= m_pLista->GetItemCount()) {
    m_pLista->InsertItem(row, Format("%d", r.categoria));
    m_pLista->SetItemText(row, 1, r.descrizione);
  }
  const int dAcq = gDecimaliTotaliAcq, dVen = gDecimaliTotaliVen;
  m_pLista->SetItemText(row, 2, FormatNumberStr(r.annuo, 15, dAcq, 0));
  m_pLista->SetItemText(row, 3, FormatNumberStr(r.medio, 15, dAcq, 0));
  m_pLista->SetItemText(row, 4, FormatNumberStr(r.ultimo, 15, dAcq, 0));
  m_pLista->SetItemText(row, 5, FormatNumberStr(r.vendita, 15, dVen, 0));
  // The totals are worked out again from all the rows rather than increased, so updating a row
  // twice does not count it twice.
  MostraTotali();
}

void CValorizzazioneCategorie::MostraTotali() {
  const tag_ArrayValo t = TotaleCategorie(m_Righe);
  CZEFInput::FromItem(this, kAnnuo).SetEditValue(t.annuo);
  CZEFInput::FromItem(this, kMedio).SetEditValue(t.medio);
  CZEFInput::FromItem(this, kUltimo).SetEditValue(t.ultimo);
  CZEFInput::FromItem(this, kVendita).SetEditValue(t.vendita);
}

void CValorizzazioneCategorie::FineElaborazione(bool) { MostraTotali(); }

int CValorizzazioneCategorie::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Righe.size());
  // Rounds up: exactly kRighePerPagina rows give 1 page, one more gives 2, and none gives 0.
  // OnPrint relies on this value for the page count and to recognise the last page, so preparation
  // must come first.
  m_nPagine = (n + kRighePerPagina - 1) / kRighePerPagina;
  return PreparaPagine(pInfo, m_nPagine);
}

void CValorizzazioneCategorie::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int h = 34;
  const int dAcq = gDecimaliTotaliAcq, dVen = gDecimaliTotaliVen;
  const std::string data = gUtil.Format10D(CZEFInput::FromItem(this, kData).GetEditDate());
  const std::string oggi = gUtil.Format10D(gUtil.DatNow());
  orv::stock::Intestazione(
      this, Format("Valorizzazione Categorie in data %10.10s - Stampato il %10.10s - Pagina %d di %d", data.c_str(),
                   oggi.c_str(), pagina, m_nPagine));
  SetpDCFont(h, 0, "Arial Narrow", 0);
  // Six edges bound five cells. The right edges 1100, 1400, 1700 and 2000 are also the x of the
  // amounts below, so moving a column means changing both.
  const int xs[] = {100, 800, 1100, 1400, 1700, 2000};
  for (int i = 0; i < 5; ++i) Cella(xs[i], 100, xs[i + 1], 134, "", 0);
  DevOutText(110, 100, "Categoria", 0, 0, 0);
  DevOutText(950, 100, "Pr.Acq.Annuo", 0, 1, 0);
  DevOutText(1250, 100, "Pr.Acq.Medio", 0, 1, 0);
  DevOutText(1550, 100, "Pr.Acq.Ultimo", 0, 1, 0);
  DevOutText(1850, 100, "Pr.Vendita", 0, 1, 0);
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 2, 0); };
  int y = 134;
  // Pages count from 1 and rows from 0: page 1 starts at row 0 and page 2 at row kRighePerPagina.
  // The loop also stops at the end of m_Righe, for a last page that is not full.
  const size_t inizio = static_cast<size_t>(pagina - 1) * kRighePerPagina;
  for (size_t i = inizio; i < m_Righe.size() && i < inizio + kRighePerPagina; ++i, y += h) {
    const tag_ArrayValo& r = m_Righe[i];
    // The parity is counted from the first row of the page, so every page begins with a white row.
    if ((i - inizio) % 2 == 1) DrawFillRect(100, y + 2, 2000, y + 36, RGB(235, 235, 235));
    destra(195, y, Format("%d", r.categoria));
    DevOutDrawText(210, y, 790, y + h, r.descrizione.c_str(), 0, DT_LEFT | DT_SINGLELINE, 0);
    destra(1100, y, FormatNumberStr(r.annuo, 15, dAcq, 4));
    destra(1400, y, FormatNumberStr(r.medio, 15, dAcq, 4));
    destra(1700, y, FormatNumberStr(r.ultimo, 15, dAcq, 4));
    destra(2000, y, FormatNumberStr(r.vendita, 15, dVen, 4));
  }
  // The totals cover all the categories, not just this page, and appear only on the last one. The
  // loop has left y just below the last row, where the box is drawn.
  if (pagina == m_nPagine) {
    const tag_ArrayValo t = TotaleCategorie(m_Righe);
    Cella(100, y, 2000, y + h, "", 0);
    DevOutText(110, y, "T O T A L I", 0, 0, 0);
    destra(1100, y, FormatNumberStr(t.annuo, 15, dAcq, 4));
    destra(1400, y, FormatNumberStr(t.medio, 15, dAcq, 4));
    destra(1700, y, FormatNumberStr(t.ultimo, 15, dAcq, 4));
    destra(2000, y, FormatNumberStr(t.vendita, 15, dVen, 4));
  }
}
