// The warehouse statistics dialogs: rotation index, sales by category,
// articles by causal, comparison with the previous year.
#include "MostraAvvisi.h"
#include "StatisticheMagazzinoDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "FileChoosers.h"
#include "Format.h"
#include "LetturaMagazzino.h"
#include "Magazzino.h"
#include "RecordsContabilita.h"
#include "ReportList.h"
#include "SelezioneArticoli.h"
#include "SpreadsheetXml.h"
#include "WinTypes.h"
#include "Btrieve.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;

namespace statistiche_magazzino {
namespace {

// Runs four warehouse reports on the common report frame. In each, the constructor lays out the
// controls and registers their ids, OnInitDialog sets up the columns, PrimaDiElaborare discards
// the previous result, and Avvia hands the scan to EseguiQui, which passes it the running flag.
// The scans fill m_Righe; three dialogs show and print those rows, while the causal one writes
// them to a spreadsheet. Where a dialog has dates or a selection to print, they are captured
// before the scan, so the pages describe what was processed.
constexpr int kRiga = 32;

CReportList* NuovaLista(CDialog* dlg, int id) { return orv::ui::ListaReport(dlg, id, 900, 250); }

// "&Elabora", the three print buttons, then "Esci" at the right.
QBoxLayout* Bottoni(CDialog* dlg, QBoxLayout* riga, int elabora) {
  return RigaBottoni(dlg, riga,
                     {{elabora, "&Elabora", "Elabora"},
                      {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                      {ID_FILE_PRINT, "&Stampa", "Stampa"},
                      {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                      kSpazioRiga,
                      {IDCANCEL, "Esci", "Annulla l'operazione"}});
}

// The tuples give title, width, format, while InsertColumn takes the format before the width.
// Columns are numbered in list order, and the SetItemText calls rely on those numbers, so a column
// inserted in the middle shifts all the later cells.
void Colonne(CReportList* l, std::initializer_list<std::tuple<const char*, int, int>> colonne) {
  int c = 0;
  for (auto [titolo, larghezza, formato] : colonne) {
    l->InsertColumn(c, titolo, formato, larghezza);
    l->SetColumnFormat(c++, formato);
  }
}

std::string Num(double v, int dec) { return FormatNumberStr(v, 15, dec, 4); }
// An index of a stock 0 has no value: empty.
std::string Indice(double scarichi, double esistenza, int dec) {
  // Only an exact 0 is excluded: 120 unloaded over a stock of 48 gives 2.5, and a negative stock
  // gives a negative index.
  return esistenza == 0 ? std::string() : Num(scarichi / esistenza, dec);
}

}  // namespace
}  // namespace statistiche_magazzino

// ---- Rotation index ----

CIndiceDiRotazione::CIndiceDiRotazione(QWidget* parent) : CReportFrame(346, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  // The block offers both customer and date here, and calls VerificaSelezione at every change so
  // that the print buttons follow the selection.
  m_pSelezione = new CSelezioneArticoli(this, g, 0, {true, true}, [this] { VerificaSelezione(); });
  m_pLista = statistiche_magazzino::NuovaLista(this, kLista);
  outer->addWidget(m_pLista, 1);
  auto* b = new QHBoxLayout();
  // The totals field goes into b first and Bottoni then appends to the same layout, so they share
  // one row.
  RigaTotali(this, b, {{kIndice, "Indice globale"}});
  outer->addLayout(statistiche_magazzino::Bottoni(this, b, kElabora));
  SetDefID(0);
  SetElabora(kElabora);
  SetSelezione(m_pSelezione->Items());
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
}

CIndiceDiRotazione::~CIndiceDiRotazione() {
  // The scan must be stopped before the block is deleted, since its rows and the selection
  // callback work on this dialog. CSelezioneArticoli has no Qt parent to free it, hence the
  // explicit delete.
  FermaElaborazione();
  delete m_pSelezione;
}

bool CIndiceDiRotazione::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QStringLiteral("Stampa Indice di Rotazione"));
  statistiche_magazzino::Colonne(m_pLista, {{"Categoria", 150, LVCFMT_LEFT},
                                            {"Num.", 50, LVCFMT_LEFT},
                                            {"Codice", 110, LVCFMT_LEFT},
                                            {"Descrizione", 250, LVCFMT_LEFT},
                                            {"BarCode", 110, LVCFMT_LEFT},
                                            {"U.M.", 40, LVCFMT_CENTER},
                                            {"Scarichi", 100, LVCFMT_RIGHT},
                                            {"Esistenza", 100, LVCFMT_RIGHT},
                                            {"Indice", 100, LVCFMT_RIGHT}});
  // The type is set here rather than at creation because it depends on gDecimaliTotaliAcq; 0 or
  // less falls back to 2 decimals.
  CZEFInput::FromItem(this, kIndice)
      .SetEditType("Real " + std::to_string(gDecimaliTotaliAcq > 0 ? gDecimaliTotaliAcq : 2));
  m_pSelezione->Inizializza();
  AbilitaStampe(false);
  return true;
}

bool CIndiceDiRotazione::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Enter is consumed in every control, so it never reaches the frame and cannot start or close
    // anything by accident.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    // The pickers stay closed during a scan. The result of TastoF1 is not used: the key still goes
    // on to the frame.
    if (event->key() == Qt::Key_F1 && !InElaborazione()) m_pSelezione->TastoF1(target);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CIndiceDiRotazione::VerificaSelezione() {
  // Nothing to decide while a scan runs, after an incomplete one or without rows. The last test
  // also covers a callback that arrives before m_pSelezione is assigned, as m_Righe is still empty
  // then.
  if (InElaborazione() || !Completa() || m_Righe.empty()) return;
  tag_SelArt sel;
  m_pSelezione->Leggi(&sel);
  // Printing is allowed only while the controls match the selection that was processed. Changing a
  // code turns the buttons off, and typing the old one back turns them on again without a new
  // scan. The comparison is on raw bytes, so Leggi has to give the same bytes for the same
  // controls.
  AbilitaStampe(std::memcmp(sel.bytes, m_Elaborata.bytes, tag_SelArt::kSize) == 0);
}

bool CIndiceDiRotazione::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_Esito = EsitoRotazione();
  m_nPagine = 0;
  CZEFInput::FromItem(this, kIndice).SetEditText("", 17);
  // This copy has three users: the scan in Avvia, the comparison in VerificaSelezione and the
  // customer line in OnPrint.
  m_pSelezione->Leggi(&m_Elaborata);
  return true;
}

void CIndiceDiRotazione::MostraRiga(const tag_PrnIRot& r) {
  // InsertItem returns the index of the new row, and the remaining cells are written through it.
  const int i = m_pLista->InsertItem(m_pLista->GetItemCount(), Format("%d", r.categoria));
  m_pLista->SetItemText(i, 1, Format("%ld", static_cast<long>(r.articolo)));
  m_pLista->SetItemText(i, 2, r.codice);
  m_pLista->SetItemText(i, 3, r.descrizione);
  m_pLista->SetItemText(i, 4, r.barcode);
  m_pLista->SetItemText(i, 5, r.um);
  m_pLista->SetItemText(i, 6, statistiche_magazzino::Num(r.scarichi, 3));
  m_pLista->SetItemText(i, 7, statistiche_magazzino::Num(r.esistenza, gDecimaliPrezziAcq));
  // Stock and index follow gDecimaliPrezziAcq in the list, while the printed rows use 3 and 2
  // decimals.
  m_pLista->SetItemText(i, 8, statistiche_magazzino::Indice(r.scarichi, r.esistenza, gDecimaliPrezziAcq));
}

void CIndiceDiRotazione::Avvia() {
  const tag_SelArt sel = m_Elaborata;
  EseguiQui([&](std::atomic<int>& running) {
    // The scan fills m_Righe and the totals, and calls MostraRiga for the rows as it goes, so the
    // list grows during the run.
    m_Esito = IndiceDiRotazione(sel, gUtil.DatNow(), m_Righe, running, [this](const tag_PrnIRot& r) { MostraRiga(r); });
    return m_Esito.completa;
  });
}

// Works the same for a complete and an interrupted run, since the flag is not looked at.
void CIndiceDiRotazione::FineElaborazione(bool) {
  // The rows already carry their page number, assigned by the scan, so the last one gives the page
  // count.
  m_nPagine = m_Righe.empty() ? 0 : m_Righe.back().pagina;
  CZEFInput f = CZEFInput::FromItem(this, kIndice);
  // The overall index is the ratio of the two totals, not an average of the row indexes: totals of
  // 20 and 25 show 0.8. A zero stock total leaves the field empty instead of dividing by it.
  if (m_Esito.esistenza != 0)
    f.SetEditValue(m_Esito.scarichi / m_Esito.esistenza);
  else
    f.SetEditText("", 17);
}

int CIndiceDiRotazione::OnPreparePrinting(CPrintInfo* pInfo) { return PreparaPagine(pInfo, m_nPagine); }

void CIndiceDiRotazione::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int dec = gDecimaliPrezziAcq;
  // Right-aligned text is kept 8 units inside the column edge given as x.
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x - 8, y, t.c_str(), 0, 2, 0); };
  auto box = [this](int x1, int x2, int y, const std::string& t, unsigned al = DT_LEFT) {
    DevOutDrawText(x1, y, x2, y + statistiche_magazzino::kRiga, t.c_str(), 0, al | DT_SINGLELINE, 0);
  };
  bool testa = false;
  int y = 132, n = 0;
  for (const tag_PrnIRot& r : m_Righe) {
    // The whole vector is walked for every page and rows of other pages are passed over; the page
    // breaks were decided by the scan, not by counting lines here.
    if (r.pagina != pagina) continue;
    // The heading waits for the first row of the page, so a page number without rows draws
    // nothing.
    if (!testa) {
      testa = true;
      orv::stock::Intestazione(this, Format("Indice di rotazione - Stampato il %10.10s - Pagina %d di %d",
                                            gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine));
      SetpDCFont(statistiche_magazzino::kRiga, 0, "Arial Narrow", 0);
      // The processed selection decides whether the line appears, but the name comes from the live
      // block. They agree because VerificaSelezione disables printing while the two selections
      // differ.
      if (m_Elaborata.Cliente() != 0)
        DevOutText(100, 68, Format("Cliente %-.*s", 40, m_pSelezione->Cliente().RagioneSocialePtr()).c_str(), 0, 0, 0);
      Cella(100, 100, 2000, 132, "", 0);
      DevOutText(150, 100, "Cat.", 0, 1, 0);
      DevOutText(250, 100, "Numero", 0, 1, 0);
      DevOutText(310, 100, "Codice", 0, 0, 0);
      DevOutText(600, 100, "Descrizione", 0, 0, 0);
      DevOutText(1225, 100, "U.M.", 0, 1, 0);
      DevOutText(1595, 100, "Scarichi", 0, 2, 0);
      DevOutText(1845, 100, "Esistenza", 0, 2, 0);
      DevOutText(1995, 100, "Indice", 0, 2, 0);
    }
    // n is increased before the test, so the second, fourth and later even rows of the page are
    // shaded.
    if (++n % 2 == 0) DrawFillRect(100, y + 2, 2000, y + 34, RGB(235, 235, 235));
    destra(195, y, Format("%d", r.categoria));
    destra(295, y, Format("%ld", static_cast<long>(r.articolo)));
    box(310, 590, y, r.codice);
    box(610, 1400, y, r.descrizione);
    box(1200, 1450, y, r.um, DT_CENTER);
    destra(1700, y, statistiche_magazzino::Num(r.scarichi, 3));
    destra(1850, y, statistiche_magazzino::Num(r.esistenza, 3));
    destra(2000, y, statistiche_magazzino::Indice(r.scarichi, r.esistenza, 2));
    y += statistiche_magazzino::kRiga;
    if (r.fineGruppo) {
      // A category with both totals at zero gets no subtotal. With unloads but no stock the line
      // is printed with an empty index.
      if (r.totEsistenzaCategoria != 0 || r.totScarichiCategoria != 0) {
        Linea(100, y, 2000, y);
        DevOutText(150, y, "Totale Categoria", 0, 0, 0);
        destra(2000, y, statistiche_magazzino::Indice(r.totScarichiCategoria, r.totEsistenzaCategoria, dec));
        // The subtotal takes a row of its own, so what follows on the page starts one row lower.
        y += statistiche_magazzino::kRiga;
      }
      if (pagina == m_nPagine) {
        Linea(100, y, 2000, y);
        DevOutText(150, y, "TOTALE GENERALE", 0, 0, 0);
        destra(2000, y, statistiche_magazzino::Indice(m_Esito.scarichi, m_Esito.esistenza, dec));
      }
    }
  }
}

// ---- Sales by category ----

CVenditePerCategorie::CVenditePerCategorie(QWidget* parent) : CReportFrame(576, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QHBoxLayout();
  outer->addLayout(g);
  for (auto [id, text] : {std::pair{kDal, "Dal"}, {kAl, "al"}}) {
    g->addWidget(new QLabel(QString::fromUtf8(text), this));
    g->addWidget(CZEFInput::CreateTyped(this, id, "Date DD MM YYYY", 10, true).Control());
  }
  g->addStretch(1);
  m_pLista = statistiche_magazzino::NuovaLista(this, kLista);
  outer->addWidget(m_pLista, 1);
  auto* b = new QHBoxLayout();
  RigaTotali(this, b, {{kTotale, "Totale"}});
  outer->addLayout(RigaBottoni(this, b,
                               {{kElabora, "&Elabora", "Elabora"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                kSpazioRiga,
                                {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  // This button is given two captions, for starting and for interrupting.
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  // IDCANCEL is listed with the dates, so \"Esci\" is treated like the selection fields while a
  // scan runs.
  SetSelezione({kDal, kAl, IDCANCEL});
  SetStampe({ID_FILE_PRINT});
}

bool CVenditePerCategorie::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QStringLiteral("Vendite Per Categorie"));
  statistiche_magazzino::Colonne(
      m_pLista, {{"Cat.", 70, LVCFMT_CENTER}, {"Descrizione", 230, LVCFMT_LEFT}, {"Importo", 100, LVCFMT_RIGHT}});
  CZEFInput::FromItem(this, kTotale)
      .SetEditType("Real " + std::to_string(gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2));
  // The period proposed is the whole calendar year gEsercizio, from 1 January to 31 December.
  CZEFInput::FromItem(this, kDal).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  CZEFInput::FromItem(this, kAl).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 12, 31));
  AbilitaStampe(false);
  return true;
}

bool CVenditePerCategorie::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_Esito = EsitoVendite();
  CZEFInput::FromItem(this, kTotale).SetEditValue(0);
  // The dates are kept as members because both the scan and the page heading need them, even if
  // the fields are edited later.
  m_dDal = CZEFInput::FromItem(this, kDal).GetEditDate();
  m_dAl = CZEFInput::FromItem(this, kAl).GetEditDate();
  return true;
}

// i is the position both in m_Righe and in the list, so new categories have to arrive in order at
// the end. The method can be called many times for one category, while its amount grows.
void CVenditePerCategorie::MostraRiga(size_t i, double totale) {
  const tag_VenCat& r = m_Righe[i];
  const int row = static_cast<int>(i);
  // With 3 rows in the list, i = 3 inserts the fourth, while i = 1 skips this block and only
  // rewrites the amount of the second.
  if (row >= m_pLista->GetItemCount()) {
    m_pLista->InsertItem(row, Format("%d", r.categoria));
    m_pLista->SetItemText(row, 1, Format("%-20.20s", r.descrizione.c_str()));
  }
  m_pLista->SetItemText(row, 2, FormatNumberStr(r.importo, 15, 2, 4));
  CZEFInput::FromItem(this, kTotale).SetEditValue(totale);
}

void CVenditePerCategorie::Avvia() {
  EseguiQui([&](std::atomic<int>& running) {
    m_Esito = VenditePerCategorie(m_dDal, m_dAl, m_Righe, running, [this](size_t i, double t) { MostraRiga(i, t); });
    // Written once more from the final result, so the field is right even if MostraRiga was never
    // called.
    CZEFInput::FromItem(this, kTotale).SetEditValue(m_Esito.totale);
    return m_Esito.completa;
  });
}

int CVenditePerCategorie::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Righe.size());
  // Division rounded up, so an exact multiple of kRighePerPagina adds no empty page. Without rows
  // there is still 1 page, on which OnPrint puts the heading and the grand total.
  m_nPagine = n > 0 ? (n + kRighePerPagina - 1) / kRighePerPagina : 1;
  return PreparaPagine(pInfo, m_nPagine);
}

void CVenditePerCategorie::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  // Used for the grand total only; the single amounts have a fixed 2 decimals. The fallback to 2
  // is the same as in OnInitDialog, so total field and printed total show alike.
  const int dec = gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2;
  orv::stock::Intestazione(
      this, Format("Vendite per Categorie dal %10.10s al %10.10s - Stampato il %10.10s - Pagina %d di %d",
                   gUtil.Format10D(m_dDal).c_str(), gUtil.Format10D(m_dAl).c_str(),
                   gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine));
  SetpDCFont(statistiche_magazzino::kRiga, 0, "Arial Narrow", 0);
  Cella(100, 100, 2000, 132, "", 0);
  DevOutText(150, 100, "Cat.", 0, 1, 0);
  DevOutText(310, 100, "Descrizione", 0, 0, 0);
  DevOutText(1995, 100, "Importo", 0, 2, 0);
  int y = 132;
  // Pages count from 1, hence the subtraction; page 1 starts at index 0. The limit used in the
  // loop must be the one that gave m_nPagine.
  const size_t inizio = static_cast<size_t>(pagina - 1) * kRighePerPagina;
  for (size_t i = inizio; i < m_Righe.size() && i < inizio + kRighePerPagina; ++i, y += statistiche_magazzino::kRiga) {
    const tag_VenCat& r = m_Righe[i];
    if ((i - inizio) % 2 == 1) DrawFillRect(100, y + 2, 2000, y + 34, RGB(235, 235, 235));
    DevOutText(187, y, Format("%d", r.categoria).c_str(), 0, 2, 0);
    DevOutDrawText(310, y, 1400, y + statistiche_magazzino::kRiga, r.descrizione.c_str(), 0, DT_LEFT | DT_SINGLELINE,
                   0);
    DevOutText(1992, y, statistiche_magazzino::Num(r.importo, 2).c_str(), 0, 2, 0);
  }
  // The loop leaves y just below the last row printed, and that is where the total goes.
  if (pagina == m_nPagine) {
    Linea(100, y, 2000, y);
    DevOutText(150, y, "TOTALE GENERALE", 0, 0, 0);
    DevOutText(1992, y, statistiche_magazzino::Num(m_Esito.totale, dec).c_str(), 0, 2, 0);
  }
}

// ---- Articles by causal ----

CArticoliPerCausali::CArticoliPerCausali(QWidget* parent) : CReportFrame(588, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  // Neither customer nor date is asked for in the block, and no callback is given: this dialog has
  // no print buttons that depend on the selection.
  m_pSelezione = new CSelezioneArticoli(this, g, 0, {false, false}, nullptr);
  auto* m = new QHBoxLayout();
  outer->addLayout(m);
  for (auto [id, text, tipo] : {std::tuple{kDalMovimento, "Dal movimento", "Integer"},
                                {kAlMovimento, "Al movimento", "Integer"},
                                {kDaData, "Da Data", "Date DD MM YYYY"},
                                {kAData, "A Data", "Date DD MM YYYY"}}) {
    m->addWidget(new QLabel(QString::fromUtf8(text), this));
    m->addWidget(CZEFInput::CreateTyped(this, id, tipo, 10, true).Control());
  }
  m->addStretch(1);
  m_pCausali = statistiche_magazzino::NuovaLista(this, kCausali);
  outer->addWidget(m_pCausali, 1);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);
  SetElabora(kElabora);
  std::vector<int> sel = m_pSelezione->Items();
  // The block's own ids are extended with this dialog's fields and the causal list, so the ticks
  // are covered by the same selection group.
  sel.insert(sel.end(), {kDalMovimento, kAlMovimento, kDaData, kAData, kCausali});
  SetSelezione(sel);
}

CArticoliPerCausali::~CArticoliPerCausali() {
  // Same order as in the rotation dialog: stop the scan first, then free the block, which is not a
  // Qt child.
  FermaElaborazione();
  delete m_pSelezione;
}

bool CArticoliPerCausali::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QStringLiteral("Articoli per Causale"));
  // The first column has no title because it only holds the check box.
  statistiche_magazzino::Colonne(m_pCausali,
                                 {{"", 20, LVCFMT_LEFT}, {"Codice", 70, LVCFMT_LEFT}, {"Causale", 200, LVCFMT_LEFT}});
  m_pSelezione->Inizializza();
  // Every warehouse causal in code order.
  for (const tag_CMA& c : CausaliMagazzino()) {
    const int r = m_pCausali->InsertItem(m_pCausali->GetItemCount(), "");
    m_pCausali->SetItemText(r, 1, Format("%-.*s", 12, c.CodicePtr()));
    m_pCausali->SetItemText(r, 2, Format("%-.*s", 32, c.DescrizionePtr()));
    // Setting a check state is what makes the box appear in the cell. All causals start unticked,
    // so the user has to choose.
    if (QTableWidgetItem* it = m_pCausali->item(r, 0)) it->setCheckState(Qt::Unchecked);
  }
  return true;
}

bool CArticoliPerCausali::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    // F1 serves the code fields of the selection block, and only when no scan is running.
    if (event->key() == Qt::Key_F1 && !InElaborazione()) m_pSelezione->TastoF1(target);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CArticoliPerCausali::Spunta(int riga, bool on) {
  // QTableWidget::item gives null for a row outside the list, so a wrong index is ignored.
  if (QTableWidgetItem* it = m_pCausali->item(riga, 0)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Returning false refuses the run: there are no causals to choose from, or the file chooser gave
// no path.
bool CArticoliPerCausali::PrimaDiElaborare() {
  m_Righe.clear();
  if (m_pCausali->GetItemCount() == 0) return false;
  // A path already set in m_strFile skips the chooser. The choice made by the user goes into
  // m_strPercorso only, so m_strFile stays as it was and the next run asks again.
  m_strPercorso = m_strFile;
  if (m_strPercorso.empty() && !ChooseSpreadsheetFile(this, "ArticoliPerCausali", &m_strPercorso)) return false;
  return true;
}

void CArticoliPerCausali::Avvia() {
  tag_SelArt sel;
  m_pSelezione->Leggi(&sel);
  FiltroMovimenti f;
  // The fields give a double; the cast drops any fraction, as movement numbers are whole.
  f.daNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kDalMovimento).GetEditValue());
  f.aNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kAlMovimento).GetEditValue());
  f.daData = CZEFInput::FromItem(this, kDaData).GetEditDate();
  f.aData = CZEFInput::FromItem(this, kAData).GetEditDate();
  // Filled in step: titoli[i] is the heading of the columns that belong to codici[i].
  std::vector<std::string> codici, titoli;
  for (int r = 0; r < m_pCausali->GetItemCount(); ++r) {
    QTableWidgetItem* it = m_pCausali->item(r, 0);
    if (!it || it->checkState() != Qt::Checked) continue;
    std::string codice = m_pCausali->GetItemText(r, 1);
    titoli.push_back(codice + " - " + m_pCausali->GetItemText(r, 2));
    // The code is padded with zero bytes to the full 12 of a causal code: \"VEN\" becomes 3
    // letters and 9 zeros. The title is built first so that the padding does not end up in the
    // heading.
    codice.resize(12, '\0');
    codici.push_back(codice);
  }
  // The lambda refers to local variables of Avvia, so EseguiQui has to finish before this method
  // returns.
  EseguiQui([&](std::atomic<int>& running) {
    const bool completa = ArticoliPerCausali(sel, f, codici, m_Righe, running);
    // The file is written after an interrupted scan too, with the rows gathered so far. Its return
    // value is not needed here because ScriviFile reports its own errors.
    ScriviFile(m_strPercorso, codici, titoli);
    return completa;
  });
}

// Each step runs only while st is 0, so the first error is kept and the remaining calls are passed
// over until Close. Returns 1 when everything, closing included, succeeded, otherwise 0.
int CArticoliPerCausali::ScriviFile(const std::string& path, const std::vector<std::string>& codici,
                                    const std::vector<std::string>& titoli) {
  CSpreadsheetXml x;
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  const char* const qua = "_-* #,##0.00000_-;\\-* #,##0.0000_-;_-* \"-\"??_-;_-@_-";
  const char* const pre = "_-* #,##0.00_-;\\-* #,##0.00_-;_-* \"-\"??_-;_-@_-";
  const int tutti = SSF_BORDER_TOP | SSF_BORDER_LEFT | SSF_BORDER_RIGHT | SSF_BORDER_BOTTOM;
  const int lati = SSF_BORDER_LEFT | SSF_BORDER_RIGHT;
  struct Stile {
    const char* id;
    int flags;
    const char* formato;
  };
  // The ids are the names the cells below refer to; a style renamed here must be renamed there as
  // well.
  const Stile stili[] = {{"Tit0", tutti | SSF_BOLD | SSF_ALIGN_CENTER, nullptr},
                         {"Row", SSF_ALIGN_LEFT, nullptr},
                         {"NumArt", lati | SSF_ALIGN_LEFT, nullptr},
                         {"CodArt", lati | SSF_ALIGN_LEFT, nullptr},
                         {"DesArt", lati | SSF_ALIGN_LEFT, " ########"},
                         {"RowQua", SSF_BORDER_LEFT | SSF_ALIGN_RIGHT, qua},
                         {"RowPre", SSF_ALIGN_RIGHT, pre},
                         {"RowImp", SSF_BORDER_RIGHT | SSF_ALIGN_RIGHT, pre},
                         {"TxtTot", tutti | SSF_BOLD | SSF_ALIGN_LEFT, nullptr}};
  for (const Stile& s : stili)
    if (st == 0) st = x.AddStyleSimple(s.id, 9, s.flags, nullptr, nullptr, nullptr, s.formato);
  if (st == 0)
    st = x.AddStyleSimple("RowTot", 9, tutti | SSF_BOLD | SSF_ALIGN_RIGHT, nullptr, "#FFFF99", nullptr, " #,##0.00");
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet("Foglio 1");
  if (st == 0) st = x.BeginTable();
  for (double w : {50, 120, 250})
    if (st == 0) st = x.AddColumn(w);
  // Each causal takes three columns for quantity, price and value, so 2 causals give 3 + 6 = 9
  // columns in all.
  for (size_t i = 0; i < codici.size() * 3; ++i)
    if (st == 0) st = x.AddColumn(80);
  if (st == 0) st = x.BeginRow();
  // These headings extend one row down, over the row of the quantity, price and value titles.
  for (const char* t : {"Num.", "Codice", "Articolo/Cliente"})
    if (st == 0) st = x.AddCellStringMergeDown(0, 1, t, "Tit0");
  // Merging 2 further cells makes each causal title span its three columns.
  for (const auto& t : titoli)
    if (st == 0) st = x.AddCellStringMerge(2, t.c_str(), "Tit0");
  if (st == 0) st = x.EndRow();
  if (st == 0) st = x.BeginRow();
  for (size_t i = 0; i < codici.size(); ++i) {
    // The first three columns are taken by the headings merged from the row above, so the first
    // cell is placed explicitly at column 4; 0 lets the others simply follow.
    if (st == 0) st = x.AddCellStringEx(0, 0, i == 0 ? 4 : 0, "Quantit\xE0", "Tit0");
    if (st == 0) st = x.AddCellString("Prezzo", "Tit0");
    if (st == 0) st = x.AddCellString("Valore", "Tit0");
  }
  if (st == 0) st = x.EndRow();
  const bool testata = st == 0;
  for (const RigaCausali& r : m_Righe) {
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellLong(r.articolo, "NumArt");
    // Customer 0 marks the row of the article itself. Any other number is a customer's row below
    // it: the article number is repeated, the code is left blank, and number and name, cut to 40
    // characters, take the description's place.
    if (r.cliente == 0) {
      if (st == 0) st = x.AddCellString(r.codice.c_str(), "CodArt");
      if (st == 0) st = x.AddCellString(r.descrizione.c_str(), "DesArt");
    } else {
      if (st == 0) st = x.AddCellString("", "CodArt");
      if (st == 0)
        st = x.AddCellString(Format("%ld - %-.40s", static_cast<long>(r.cliente), r.nomeCliente.c_str()).c_str(),
                             "DesArt");
    }
    // The cells have no column index, so r.elementi must hold one element per chosen causal, in
    // the order of codici, or the values would slide under another heading.
    for (const ElementoCausale& e : r.elementi) {
      if (st == 0) st = x.AddCellNumber(e.quantita, "RowQua");
      // An average of nothing moved is an empty cell.
      if (st == 0) st = e.HaMedia() ? x.AddCellNumber(e.Media(), "RowPre") : x.AddCellString("", "RowPre");
      if (st == 0) st = x.AddCellNumber(e.valore, "RowImp");
    }
    if (st == 0) st = x.EndRow();
  }
  if (testata) {
    if (st == 0) st = x.EndTable();
    if (st == 0) st = x.FreezePanes(2, 2, 0, 0, 2);
    if (st == 0) st = x.EndWorksheet();
  }
  // Closed even after an error, with its status kept apart so that it cannot hide the first one;
  // either of them brings up the message.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) MostraAvviso(x.AvvisoErrore());
  return st == 0 && chiusura == 0 ? 1 : 0;
}

// ---- Comparison with the previous year ----

CConfrontoArticoliEsercizioPrecedente::CConfrontoArticoliEsercizioPrecedente(QWidget* parent)
    : CReportFrame(331, parent) {
  auto* outer = new QVBoxLayout(this);
  m_pLista = statistiche_magazzino::NuovaLista(this, kLista);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(statistiche_magazzino::Bottoni(this, new QHBoxLayout(), kElabora));
  // No SetSelezione follows, as this report has no fields to fill in.
  SetElabora(kElabora);
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
}

bool CConfrontoArticoliEsercizioPrecedente::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QStringLiteral("Confronto Articoli Esercizio Precedente"));
  // Widths are looked up through ProfiloInt by key, so changing a key text loses a width already
  // stored under it.
  statistiche_magazzino::Colonne(m_pLista,
                                 {{"Ese.", orv::stock::ProfiloInt("Width CnfArt Ese", 100), LVCFMT_CENTER},
                                  {"Num.", orv::stock::ProfiloInt("Width CnfArt NumArt", 50), LVCFMT_LEFT},
                                  {"Codice", orv::stock::ProfiloInt("Width CnfArt CodArt", 110), LVCFMT_LEFT},
                                  {"Descrizione", orv::stock::ProfiloInt("Width CnfArt DesArt", 250), LVCFMT_LEFT},
                                  {"BarCode", orv::stock::ProfiloInt("Width CnfArt CodBar", 70), LVCFMT_LEFT},
                                  {"U.M.", orv::stock::ProfiloInt("Width CnfArt UniMis", 40), LVCFMT_RIGHT},
                                  {"Prezzo", orv::stock::ProfiloInt("Width CnfArt Prezzo", 100), LVCFMT_LEFT},
                                  {"Causale IVA", orv::stock::ProfiloInt("Width CnfArt CodIVA", 100), LVCFMT_CENTER}});
  AbilitaStampe(false);
  return true;
}

bool CConfrontoArticoliEsercizioPrecedente::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  return true;
}

void CConfrontoArticoliEsercizioPrecedente::Avvia() {
  // No row callback is passed: the list stays empty during the scan and is filled in
  // FineElaborazione. The notices are collected in m_Avvisi in the meantime.
  EseguiQui([&](std::atomic<int>& running) { return ConfrontoEsercizioPrecedente(m_Righe, running, m_Avvisi); });
}

// Only appends, so it relies on PrimaDiElaborare having emptied the list; otherwise the articles
// would appear twice.
void CConfrontoArticoliEsercizioPrecedente::FineElaborazione(bool) {
  MostraAvvisi(m_Avvisi.PrendiAvvisi());
  for (const tag_CnfArt& c : m_Righe) {
    // Two lines per article, the current year first. With gEsercizio 2024 they are labelled 2024
    // and 2023, and the second article takes list rows 2 and 3.
    for (int anno : {0, 1}) {
      const RecArt_T& a = anno == 0 ? c.attuale : c.precedente;
      const int r = m_pLista->InsertItem(m_pLista->GetItemCount(), Format("%ld", static_cast<long>(gEsercizio - anno)));
      m_pLista->SetItemText(r, 1, Format("%ld", static_cast<long>(c.articolo)));
      m_pLista->SetItemText(r, 2, Format("%-.*s", 20, a.CodicePtr()));
      m_pLista->SetItemText(r, 3, Format("%-.*s", 40, a.DescrizionePtr()));
      m_pLista->SetItemText(r, 4, Format("%-.*s", 13, a.BarCodePtr()));
      m_pLista->SetItemText(r, 5, Format("%-.*s", 2, a.UMPtr()));
      m_pLista->SetItemText(r, 6, FormatNumberStr(a.Qta().PrezzoVendita(), 15, gDecimaliPrezziVen, 0));
      m_pLista->SetItemText(r, 7, Format("%-.*s", 12, a.CausaleIVAPtr()));
    }
  }
}

int CConfrontoArticoliEsercizioPrecedente::OnPreparePrinting(CPrintInfo* pInfo) {
  // The page of the last row is the page count; OnPrint works it out again in the same way for its
  // heading, so the two expressions must stay equal.
  return PreparaPagine(pInfo, m_Righe.empty() ? 1 : m_Righe.back().pagina);
}

void CConfrontoArticoliEsercizioPrecedente::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int pagine = m_Righe.empty() ? 1 : m_Righe.back().pagina;
  bool testa = false;
  int y = 132, n = 0;
  for (const tag_CnfArt& c : m_Righe) {
    // The page belongs to the article, not to the single line, so the two years of an article are
    // never split between pages.
    if (c.pagina != pagina) continue;
    // Heading and font are set once, at the first article found for this page.
    if (!testa) {
      testa = true;
      orv::stock::Intestazione(this,
                               Format("Confronto Articoli Esercizio Precedente - Stampato il %10.10s - Pagina %d di %d",
                                      gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, pagine));
      SetpDCFont(statistiche_magazzino::kRiga, 0, "Arial Narrow", 0);
      Cella(100, 100, 2000, 132, "", 0);
      DevOutText(150, 100, "Ese.", 0, 1, 0);
      DevOutText(250, 100, "Numero", 0, 1, 0);
      DevOutText(310, 100, "Codice", 0, 0, 0);
      DevOutText(600, 100, "BarCode", 0, 0, 0);
      DevOutText(800, 100, "Descrizione", 0, 0, 0);
      DevOutText(1535, 100, "U.M.", 0, 1, 0);
      DevOutText(1745, 100, "Prezzo", 0, 2, 0);
      DevOutText(1820, 100, "Codice IVA", 0, 0, 0);
    }
    for (int anno : {0, 1}) {
      const RecArt_T& a = anno == 0 ? c.attuale : c.precedente;
      // With two lines per article, n is odd exactly on the second, so the shading always marks
      // the previous year.
      if (n++ % 2 == 1) DrawFillRect(100, y + 2, 2000, y + 34, RGB(235, 235, 235));
      DevOutText(187, y, Format("%d", gEsercizio - anno).c_str(), 0, 2, 0);
      DevOutText(287, y, Format("%ld", static_cast<long>(c.articolo)).c_str(), 0, 2, 0);
      DevOutDrawText(310, y, 590, y + statistiche_magazzino::kRiga, Format("%-.*s", 20, a.CodicePtr()).c_str(), 0,
                     DT_LEFT | DT_SINGLELINE, 0);
      DevOutDrawText(600, y, 900, y + statistiche_magazzino::kRiga, Format("%-.*s", 13, a.BarCodePtr()).c_str(), 0,
                     DT_LEFT | DT_SINGLELINE, 0);
      DevOutDrawText(810, y, 1500, y + statistiche_magazzino::kRiga, Format("%-.*s", 40, a.DescrizionePtr()).c_str(), 0,
                     DT_LEFT | DT_SINGLELINE, 0);
      DevOutDrawText(1510, y, 1550, y + statistiche_magazzino::kRiga, Format("%-.*s", 2, a.UMPtr()).c_str(), 0,
                     DT_CENTER | DT_SINGLELINE, 0);
      DevOutText(1742, y, FormatNumberStr(a.Qta().PrezzoVendita(), 15, gDecimaliPrezziVen, 4).c_str(), 0, 2, 0);
      DevOutText(1820, y, Format("%-.*s", 12, a.CausaleIVAPtr()).c_str(), 0, 0, 0);
      y += statistiche_magazzino::kRiga;
    }
    // Drawn after both lines, when y has moved down by 64, to separate one article from the next.
    Linea(100, y, 2000, y);
  }
}
