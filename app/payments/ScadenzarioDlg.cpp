// The due-date schedules by name and by month.
#include "ScadenzarioDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "PagamentiUi.h"
#include "Settings.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using orv::payments::F;

namespace {

// Two dialogs compute due-date schedules, one by customer or supplier and one by month, list them
// and print them. In both, Avvia reads the selection and runs the calculation, which fills a row
// vector and m_Esito; FineElaborazione then shows the notices and turns the rows into list lines.
// OnPrint doesn't use the list: it goes through the same vector again and draws the rows whose
// Pagina is the current page. Printing therefore depends on an earlier run for its rows, totals
// and page count.
const int kStampe[] = {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};

// One list column. Its place in the vector is its column index, so reordering a table also means
// changing the SetItemText calls that fill the rows. chiave names the settings value that keeps
// the width, and larghezza is the width used when none is stored.
struct Colonna {
  const char* titolo;
  const char* chiave;
  int larghezza;
  int formato;
  const char* piuLungo;  // the widest text a row puts in the column; null: an amount
};

constexpr const char* kImporto = nullptr;

// The caller owns the key. The pointer can be null, so both users test it before they read or
// write a width.
std::unique_ptr<win::SettingsKey> Fat() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
}

// Zero becomes an empty text, so a blank cell means no amount in the lists and on paper alike.
// Other values take the company's decimals for sales totals.
std::string Compatto(double v) {
  return v == 0 ? std::string() : FormatNumberStr(v, 15, gDecimaliTotaliVen, FN_COMPATTO);
}

// The amounts of a small firm's month.
constexpr double kImportoPiuLungo = 9999999.99;

// w starts as the column's own width and is replaced only if the settings hold another, so a
// missing key still gives a usable list. For an amount column the sample text is built here, since
// its length depends on the company's decimals.
void Colonne(CReportList* l, const std::vector<Colonna>& c) {
  auto k = Fat();
  for (size_t i = 0; i < c.size(); ++i) {
    uint32_t w = static_cast<uint32_t>(c[i].larghezza);
    if (k) k->GetDword(c[i].chiave, &w);
    l->InsertColumn(static_cast<int>(i), c[i].titolo, c[i].formato, static_cast<int>(w));
    // A width kept from another font still shows the rows whole.
    l->FitColumnToText(static_cast<int>(i), c[i].piuLungo ? c[i].piuLungo : Compatto(kImportoPiuLungo));
  }
}

// Stores the widths under the same names Colonne reads, so both must be given the same table.
void SalvaColonne(CReportList* l, const std::vector<Colonna>& c) {
  auto k = Fat();
  if (!k) return;
  for (size_t i = 0; i < c.size(); ++i)
    k->SetDword(c[i].chiave, static_cast<uint32_t>(l->columnWidth(static_cast<int>(i))));
}

const std::vector<Colonna>& ColonneCliFor() {
  static const std::vector<Colonna> c = {
      {"Scadenza", "Width ScaClF DatSca", 80, LVCFMT_CENTER, "00/00/0000  "},
      {"Num.", "Width ScaClF NumCli", 50, LVCFMT_RIGHT, "0000000"},
      {"Codice", "Width ScaClF CodCli", 110, LVCFMT_LEFT, ""},
      {"Descrizione", "Width ScaClF DesCli", 250, LVCFMT_LEFT, "Totale mese di Settembre 0000"},
      {"Fattura", "Width ScaClF NuDaFt", 170, LVCFMT_RIGHT, "0000000 del 00/00/0000"},
      {"TOTALE", "Width ScaClF Totale", 100, LVCFMT_RIGHT, kImporto},
      {"Rimesse Dirette", "Width ScaClF RimDir", 100, LVCFMT_RIGHT, kImporto},
      {"Ricevute Bancarie", "Width ScaClF RicBan", 100, LVCFMT_RIGHT, kImporto},
      {"Bonifici Bancari", "Width ScaClF BonBan", 100, LVCFMT_RIGHT, kImporto},
      {"R.I.D", "Width ScaClF RIDBan", 100, LVCFMT_RIGHT, kImporto}};
  return c;
}

const std::vector<Colonna>& ColonneMese() {
  static const std::vector<Colonna> c = {
      {"Scadenza", "Width StaSca DatSca", 180, LVCFMT_LEFT, "Totale mese di Settembre 0000"},
      {"TOTALE", "Width StaSca Totale", 100, LVCFMT_RIGHT, kImporto},
      {"Rimesse Dirette", "Width StaSca RimDir", 100, LVCFMT_RIGHT, kImporto},
      {"Ricevute Bancarie", "Width StaSca RicBan", 100, LVCFMT_RIGHT, kImporto},
      {"Bonifici Bancari", "Width StaSca BonBan", 100, LVCFMT_RIGHT, kImporto},
      {"R.I.D", "Width StaSca RIDBan", 100, LVCFMT_RIGHT, kImporto},
      {"Tratte", "Width StaSca Tratte", 100, LVCFMT_RIGHT, kImporto}};
  return c;
}

// Months count from 1: a date in March gives 3 and so kMesi[2], "Marzo". A month outside 1 to 12
// gives an empty name instead of reading past the table.
std::string Mese(double data) {
  const int m = gUtil.MonthFromDate(data);
  static const char* const kMesi[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                        "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
  return m >= 1 && m <= 12 ? kMesi[m - 1] : std::string();
}

// The grand total as a row of the schedule by name.
tag_TmpSCCF RigaTotale(const TotaleScadenzario& t) {
  // Only the amounts and the total are filled. That is enough because the row goes just to the
  // helpers that write amounts, which read no date, number or description.
  tag_TmpSCCF r;
  std::copy(std::begin(t.Importi), std::end(t.Importi), std::begin(r.Importi));
  r.Totale = t.Totale;
  return r;
}

CReportList* NuovaLista(win::CDialog* d, int id, QVBoxLayout* outer) {
  auto* l = orv::ui::ListaReport(d, id, 900, 300);
  outer->addWidget(l, 1);
  return l;
}

// The three print ids are the ones in kStampe, which the constructors pass to SetStampe; a print
// button added here has to be added there as well.
void Bottoni(win::CDialog* d, QVBoxLayout* outer, int elabora) {
  outer->addLayout(RigaBottoni(d, new QHBoxLayout(),
                               {{elabora, "&Elabora", "Elabora"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
}

}  // namespace

// ---- by customer or supplier ----

CScadenzarioClientiFornitori::CScadenzarioClientiFornitori(QWidget* parent) : CReportFrame(319, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  using orv::payments::Campo;
  Campo(this, g, 0, 0, kDal, "Dal", "Date DD MM YYYY", 10);
  Campo(this, g, 0, 2, kAl, "Al", "Date DD MM YYYY", 10);
  Campo(this, g, 1, 0, kNumero, "Cli/For", "Integer", 7);
  Campo(this, g, 1, 2, kCodice, "", "Alpha uppercase", 15);
  Campo(this, g, 1, 4, kNome, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCerca, "Cerca"), 1, 6);
  m_pLista = NuovaLista(this, kLista, outer);
  Bottoni(this, outer, kElabora);
  SetDefID(kElabora);
  SetElabora(kElabora);
  SetSelezione({kDal, kAl, kNumero, kCodice, kCerca});
  SetStampe({std::begin(kStampe), std::end(kStampe)});
  // The search can replace m_Nome and the fields, so the button does nothing during a run. F1
  // makes the same check.
  OnCommandId(kCerca, [this] {
    if (!InElaborazione()) PostMessage(WM_FIELD_SEARCH, 0, 0);
  });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    if (w != 0) return 1;
    CZEFInput n = F(this, kNumero), c = F(this, kCodice), d = F(this, kNome);
    const int32_t num = static_cast<int32_t>(n.GetEditValue());
    // 1 selects suppliers here, while the other methods take any non-zero value as supplier. Keep
    // m_nCliFor to 0 or 1 so that they agree.
    if (m_nCliFor == 1)
      gCommonTabelle.SelectFornitore(num, c.GetEditText().c_str(), &m_Nome, &n, &c, &d);
    else
      gCommonTabelle.SelectCliente(num, c.GetEditText().c_str(), &m_Nome, &n, &c, &d);
    return 0;
  });
  OnEvent(kNumero, win::kEventLostFocus, [this] { OnCliForKillFocus(false); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnCliForKillFocus(true); });
  OnEvent(kDal, win::kEventLostFocus, [this] { OnDateKillFocus(); });
  OnEvent(kAl, win::kEventLostFocus, [this] { OnDateKillFocus(); });
}

bool CScadenzarioClientiFornitori::OnInitDialog() {
  CReportFrame::OnInitDialog();
  const char* chi = m_nCliFor ? "Fornitore" : "Cliente";
  setWindowTitle(QString::fromStdString(win::Format("Scadenzario per %s", chi)));
  Colonne(m_pLista, ColonneCliFor());
  F(this, kDal).SetEditDate(gUtil.StartMonthFromNow(0));
  F(this, kAl).SetEditDate(gUtil.EndMonthFromNow(0));
  // There are no rows to print until a run has been made.
  AbilitaStampe(false);
  return true;
}

void CScadenzarioClientiFornitori::SalvaLarghezzeColonne() { SalvaColonne(m_pLista, ColonneCliFor()); }

void CScadenzarioClientiFornitori::OnCancel() {
  // The widths are read from the list before the base class ends the dialog.
  SalvaLarghezzeColonne();
  CReportFrame::OnCancel();
}

bool CScadenzarioClientiFornitori::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    if (InElaborazione()) return true;
    // The key may reach an inner widget that has no dialog id of its own; the parent's id then
    // tells which field it belongs to.
    const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
    if (id == kNumero || id == kCodice) PostMessage(WM_FIELD_SEARCH, 0, 0);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

// Looks up the name after the number or the code was left, and refuses a record of the wrong kind.
// codice tells which field was left, and so which lookup runs and where the focus returns.
void CScadenzarioClientiFornitori::OnCliForKillFocus(bool codice) {
  CZEFInput n = F(this, kNumero), c = F(this, kCodice), d = F(this, kNome);
  // Kept before the lookup, which receives m_Nome and may overwrite it; the comparison below needs
  // the old number.
  const int32_t prima = m_Nome.Numero();
  if (codice)
    CCommonMaschere().ShowAnagraficaCodice(m_Nome.CodicePtr(), &n, &c, &d, &m_Nome);
  else
    CCommonMaschere().ShowAnagraficaNumero(prima, &n, &c, &d, &m_Nome);
  // An unchanged or empty name needs no check, so merely passing through the field doesn't bring
  // up the message again.
  if (m_Nome.Numero() == prima || m_Nome.Numero() == 0) return;
  const int16_t atteso = m_nCliFor ? ANA_FORNITORE : ANA_CLIENTE;
  if (m_Nome.Tipo() != atteso) {
    win::AfxMessageBox(win::Format("Selezionare un %s", m_nCliFor ? "Fornitore" : "Cliente"));
    // The refused record is emptied and then shown, which brings the fields back in line with it.
    // Without this a customer could stay selected in the schedule for suppliers.
    m_Nome.Clear();
    CCommonMaschere().ShowAnagraficaRecord(&m_Nome, &n, &c, &d);
    if (QWidget* w = GetDlgItem(codice ? kCodice : kNumero)) w->setFocus();
  }
}

void CScadenzarioClientiFornitori::OnDateKillFocus() {
  const double dal = F(this, kDal).GetEditDate();
  // Keeps the range from running backwards, whichever date was left: from 10 May to 30 April
  // becomes 10 May to 10 May.
  if (F(this, kAl).GetEditDate() < dal) F(this, kAl).SetEditDate(dal);
}

// Columns 5 to 9 take the total and then Importi 0, 1, 2 and 4. Importi[3], listed as "Tratte" in
// the monthly schedule, has no column here.
void CScadenzarioClientiFornitori::MostraImporti(int row, const tag_TmpSCCF& r) {
  m_pLista->SetItemText(row, 5, Compatto(r.Totale));
  m_pLista->SetItemText(row, 6, Compatto(r.Importi[0]));
  m_pLista->SetItemText(row, 7, Compatto(r.Importi[1]));
  m_pLista->SetItemText(row, 8, Compatto(r.Importi[2]));
  m_pLista->SetItemText(row, 9, Compatto(r.Importi[4]));
}

void CScadenzarioClientiFornitori::Avvia() {
  m_pLista->DeleteAllItems();
  const double dal = F(this, kDal).GetEditDate(), al = F(this, kAl).GetEditDate();
  const auto numero = static_cast<int32_t>(F(this, kNumero).GetEditValue());
  // The locals are captured by reference, so the work must be over before Avvia returns. The
  // running flag is left unnamed because the calculation doesn't watch it.
  EseguiQui([&](std::atomic<int>&) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_Esito = ElaboraScadenzarioCliFor(dal, al, numero, m_nCliFor, &m_Righe);
    QApplication::restoreOverrideCursor();
    return m_Esito.completo;
  });
}

// Rebuilds the list from m_Righe in the order the calculation left. The argument is ignored: the
// rows and m_Esito alone decide what is shown.
void CScadenzarioClientiFornitori::FineElaborazione(bool) {
  const EsitoScadenzario& e = m_Esito;
  MostraAvvisi(m_Esito.avvisi.PrendiAvvisi());
  m_nPagine = e.pagine;
  int row = 0;
  for (const auto& r : m_Righe) {
    // A 'c' row carries the total of a month, and its date serves only for the month and year.
    // Dated in May 2024 it reads "Totale mese di Maggio 2024", and a line of dashes follows it. It
    // takes two list lines, so row runs ahead of the index in m_Righe.
    if (r.Tipo == 'c') {
      m_pLista->InsertItem(row, "");
      m_pLista->SetItemText(
          row, 3,
          win::Format("Totale mese di %s %d", Mese(r.DataScadenza).c_str(), gUtil.YearFromDate(r.DataScadenza)));
      MostraImporti(row++, r);
      m_pLista->InsertItem(row, "--------");
      for (int c = 2; c <= 9; ++c) m_pLista->SetItemText(row, c, "---------");
      ++row;
      continue;
    }
    m_pLista->InsertItem(row, win::Format("%10.10s  ", gUtil.Format10D(r.DataScadenza).c_str()));
    m_pLista->SetItemText(row, 1, win::Format("%ld", static_cast<long>(r.Numero)));
    m_pLista->SetItemText(row, 2, win::FieldText(r.Codice));
    m_pLista->SetItemText(row, 3, win::FieldText(r.Descrizione));
    // The invoice is shown only when both its number and its date are known; otherwise the cell
    // stays blank.
    if (r.DataFattura != 0 && r.NumeroFattura != 0)
      m_pLista->SetItemText(row, 4,
                            win::Format("%s del %10.10s", TestoNumeroSerie(r.NumeroFattura).c_str(),
                                        gUtil.Format10D(r.DataFattura).c_str()));
    MostraImporti(row++, r);
  }
  // Without rows the list stays empty, with no grand total line.
  if (m_Righe.empty()) return;
  m_pLista->InsertItem(row, "");
  m_pLista->SetItemText(row, 3, "Totale generale");
  MostraImporti(row, RigaTotale(e.totale));
}

// The page limits come from the last run. They and the direct flag are set before the base class
// is called, since it works on the same pInfo.
int CScadenzarioClientiFornitori::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CReportFrame::OnPreparePrinting(pInfo);
}

void CScadenzarioClientiFornitori::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int p = static_cast<int>(pInfo->m_nCurPage);
  const int h = 32;
  // Rows start at 132, the lower edge of the title cells, and go down by 32: the third is drawn at
  // 196. contate counts the detail rows only, not the totals.
  int y = 132, contate = 0;
  bool prima = true;
  double precedente = 0;
  // x is the right edge of the text, so the amounts line up on the right side of their cells: 1400
  // closes the cell from 1250 to 1400.
  auto destra = [this](int x, int y, const std::string& t) {
    DevOutText(x, y, t.c_str(), static_cast<int>(t.size()), 2, 0);
  };
  auto importi = [&](int y, const tag_TmpSCCF& r) {
    destra(1400, y, Compatto(r.Totale));
    destra(1550, y, Compatto(r.Importi[0]));
    destra(1700, y, Compatto(r.Importi[1]));
    destra(1850, y, Compatto(r.Importi[2]));
    destra(2000, y, Compatto(r.Importi[4]));
  };
  // A month's total, and the grand total after the last one.
  auto totale = [&](const std::string& t, const tag_TmpSCCF& r) {
    Linea(100, y, 2000, y);
    for (int x : {1250, 1400, 1550, 1700, 1850}) Cella(x, y, x + 150, y + h, "", 0);
    DevOutText(110, y, t.c_str(), static_cast<int>(t.size()), 0, 0);
    importi(y, r);
    // y is the page's own position, captured by reference, so the next row or total goes under
    // this one.
    y += h;
  };
  for (const auto& r : m_Righe) {
    if (r.Pagina != p) continue;
    // The heading waits for the first row of the page, so a page number without rows prints
    // neither heading nor totals.
    if (prima) {
      prima = false;
      const std::string titolo = win::Format(
          "Scadenze per %s  dal %10.10s al %10.10s - Stampato il %10.10s - Pagina %d di %d",
          m_nCliFor ? "Fornitore" : "Cliente", gUtil.Format10D(F(this, kDal).GetEditDate()).c_str(),
          gUtil.Format10D(F(this, kAl).GetEditDate()).c_str(), gUtil.Format10D(gUtil.DatNow()).c_str(), p, m_nPagine);
      StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                         gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
      // Set after the heading, so the table doesn't depend on the font that call leaves selected.
      SetpDCFont(h, 0, "Arial Narrow", 0);
      // Eight edges make seven cells. The titles of the amounts are centred on the middle of
      // theirs: 1325 lies halfway between 1250 and 1400.
      const int xs[] = {100, 1000, 1250, 1400, 1550, 1700, 1850, 2000};
      for (int i = 0; i < 7; ++i) Cella(xs[i], 100, xs[i + 1], 132, "", 0);
      const std::pair<int, const char*> testi[] = {
          {150, "Data"},          {1100, "Fattura"},        {1325, "TOTALE"},
          {1475, "Rimessa Dir."}, {1625, "Ricevuta Banc."}, {1775, "Bonifico Banc."},
          {1925, "R.I.D."}};
      for (auto [x, t] : testi) DevOutText(x, 100, t, static_cast<int>(std::strlen(t)), 1, 0);
    }
    if (r.Tipo == 'c') {
      totale(win::Format("TOTALE %s %d", Mese(r.DataScadenza).c_str(), gUtil.YearFromDate(r.DataScadenza)), r);
      // A month total moves y but leaves contate and precedente alone, as both follow the detail
      // rows.
      continue;
    }
    for (int x : {100, 950, 1250, 1400, 1550, 1700, 1850, 2000}) Linea(x, y, x, y + h);
    // A line is drawn only where the due date changes, so rows with the same date stand as one
    // block. precedente starts at 0, which gives the first dated row of a page its upper line.
    if (r.DataScadenza != precedente) Linea(100, y, 2000, y);
    const std::string data = win::Format("%10.10s  ", gUtil.Format10D(r.DataScadenza).c_str());
    DevOutText(110, y, data.c_str(), static_cast<int>(data.size()), 0, 0);
    destra(340, y, win::Format("%ld", static_cast<long>(r.Numero)));
    const std::string nome = win::FieldText(r.Descrizione);
    DevOutDrawText(360, y, 1258, y + h, nome.c_str(), 0, DT_LEFT | DT_SINGLELINE, 0);
    if (r.NumeroFattura != 0 && r.DataFattura != 0)
      destra(1245, y,
             win::Format("%s del %-10.10s", TestoNumeroSerie(r.NumeroFattura).c_str(),
                         gUtil.Format10D(r.DataFattura).c_str()));
    importi(y, r);
    y += h;
    precedente = r.DataScadenza;
    // Closes the table under the last detail row of a full page. On a shorter page a total that
    // follows draws this line as its own upper edge.
    if (++contate == kRigheScadenzario) Linea(100, y, 2000, y);
  }
  // The grand total follows the last page's rows and is taken from m_Esito, not added up here,
  // because this call sees one page only.
  if (!prima && p == m_nPagine) totale("TOTALE GENERALE", RigaTotale(m_Esito.totale));
}

// ---- by month and payment kind ----

CStampaScadenzario::CStampaScadenzario(QWidget* parent) : CReportFrame(317, parent) {
  setWindowTitle("Stampa Scadenzario");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::payments::Campo(this, g, 0, 0, kDaData, "Da Data", "Date DD MM YYYY", 10);
  orv::payments::Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  auto* c = new QCheckBox("&Clienti", this);
  // Registering the box under its id is what lets CheckDlgButton and IsDlgButtonChecked find it.
  SetDlgItem(kClienti, c);
  g->addWidget(c, 1, 0);
  auto* f = new QCheckBox("&Fornitori", this);
  SetDlgItem(kFornitori, f);
  g->addWidget(f, 1, 1);
  m_pLista = NuovaLista(this, kLista, outer);
  Bottoni(this, outer, kElabora);
  SetDefID(kElabora);
  SetElabora(kElabora);
  SetSelezione({kDaData, kAData, kClienti, kFornitori});
  SetStampe({std::begin(kStampe), std::end(kStampe)});
}

bool CStampaScadenzario::OnInitDialog() {
  CReportFrame::OnInitDialog();
  Colonne(m_pLista, ColonneMese());
  CheckDlgButton(kClienti, true);
  CheckDlgButton(kFornitori, true);
  F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  AbilitaStampe(false);
  return true;
}

void CStampaScadenzario::SalvaLarghezzeColonne() { SalvaColonne(m_pLista, ColonneMese()); }

void CStampaScadenzario::OnCancel() {
  SalvaLarghezzeColonne();
  CReportFrame::OnCancel();
}

// The columns don't follow the order of the array: "R.I.D" is column 5 with v[4], and "Tratte" is
// column 6 with v[3]. Swapping them would put the amounts under the wrong titles.
void CStampaScadenzario::MostraImporti(int row, const double* v, double totale) {
  m_pLista->SetItemText(row, 1, Compatto(totale));
  m_pLista->SetItemText(row, 2, Compatto(v[0]));
  m_pLista->SetItemText(row, 3, Compatto(v[1]));
  m_pLista->SetItemText(row, 4, Compatto(v[2]));
  m_pLista->SetItemText(row, 5, Compatto(v[4]));
  m_pLista->SetItemText(row, 6, Compatto(v[3]));
}

void CStampaScadenzario::Avvia() {
  m_pLista->DeleteAllItems();
  const double da = F(this, kDaData).GetEditDate(), a = F(this, kAData).GetEditDate();
  const bool clienti = IsDlgButtonChecked(kClienti), fornitori = IsDlgButtonChecked(kFornitori);
  EseguiQui([&](std::atomic<int>&) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_Esito = ElaboraStampaScadenzario(da, a, clienti, fornitori, &m_arrScadenze);
    QApplication::restoreOverrideCursor();
    return m_Esito.completo;
  });
}

// Unlike the schedule by name, this one lists rows only after a complete run; otherwise the list
// stays empty and m_nPagine keeps its earlier value.
void CStampaScadenzario::FineElaborazione(bool) {
  const EsitoScadenzario& e = m_Esito;
  MostraAvvisi(m_Esito.avvisi.PrendiAvvisi());
  const bool righe = e.completo && !m_arrScadenze.empty();
  if (righe) {
    m_nPagine = e.pagine;
    double somme[kTipiScadenza] = {}, totale = 0;
    int row = 0;
    // Closes a month with the sums gathered so far. The label takes month and year from the
    // month's last row, so it must run before the sums are reset.
    auto chiudi = [&](const tag_TmpSCAD& ultima) {
      m_pLista->InsertItem(row, win::Format("Totale mese di %s %d", Mese(ultima.DataScadenza).c_str(),
                                            gUtil.YearFromDate(ultima.DataScadenza)));
      MostraImporti(row++, somme, totale);
    };
    for (size_t i = 0; i < m_arrScadenze.size(); ++i) {
      const tag_TmpSCAD& r = m_arrScadenze[i];
      // A change of page is taken as a change of month. With rows on pages 1, 1 and 2, the third
      // row first closes the month of the second, then the sums go back to zero and the third row
      // opens the new month.
      if (i > 0 && r.Pagina != m_arrScadenze[i - 1].Pagina) {
        chiudi(m_arrScadenze[i - 1]);
        m_pLista->InsertItem(row, "--------");
        for (int c = 2; c <= 6; ++c) m_pLista->SetItemText(row, c, "---------");
        ++row;
        std::fill(std::begin(somme), std::end(somme), 0.0);
        totale = 0;
      }
      m_pLista->InsertItem(
          row, win::Format("%10.10s  %s", gUtil.Format10D(r.DataScadenza).c_str(), r.Lato ? "Fornitori" : "Clienti"));
      MostraImporti(row++, r.Importi, r.Totale);
      for (int k = 0; k < kTipiScadenza; ++k) somme[k] += r.Importi[k];
      totale += r.Totale;
    }
    // No page change follows the last month, so it is closed here. back() needs at least one row,
    // which righe has made sure of.
    chiudi(m_arrScadenze.back());
    m_pLista->InsertItem(row, "Totale generale");
    MostraImporti(row, e.totale.Importi, e.totale.Totale);
  }
}

int CStampaScadenzario::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CReportFrame::OnPreparePrinting(pInfo);
}

void CStampaScadenzario::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int p = static_cast<int>(pInfo->m_nCurPage);
  const int h = 36;
  int y = 136;
  bool prima = true;
  // The sums are local and start from zero on every call, so they cover just the rows of this
  // page, which is what its month total prints.
  double precedente = 0, somme[kTipiScadenza] = {}, totale = 0, dataPagina = 0;
  auto destra = [this](int x, int y, const std::string& t) {
    DevOutText(x, y, t.c_str(), static_cast<int>(t.size()), 2, 0);
  };
  // On paper the total comes last, though the list has it in column 1. R.I.D. again stands before
  // Tratte, so v[4] is drawn ahead of v[3].
  auto importi = [&](int y, const double* v, double t) {
    destra(745, y, Compatto(v[0]));
    destra(995, y, Compatto(v[1]));
    destra(1245, y, Compatto(v[2]));
    destra(1495, y, Compatto(v[4]));
    destra(1745, y, Compatto(v[3]));
    destra(1995, y, Compatto(t));
  };
  // The title cells, the vertical lines of the rows and the total cells all use these edges, so
  // they stay aligned when a width changes. The right edges passed to destra are separate numbers,
  // 5 less than each cell's edge, and must be moved by hand.
  const int xs[] = {100, 500, 750, 1000, 1250, 1500, 1750, 2000};
  for (const auto& r : m_arrScadenze) {
    if (r.Pagina != p) continue;
    if (prima) {
      prima = false;
      // Both boxes ticked give "Scadenzario Clienti/Fornitori"; with one ticked the slash is left
      // out.
      const bool c = IsDlgButtonChecked(kClienti), f = IsDlgButtonChecked(kFornitori);
      const std::string testa =
          std::string("Scadenzario ") + (c ? "Clienti" : "") + (c && f ? "/" : "") + (f ? "Fornitori" : "");
      const std::string titolo = win::Format("%s dal %10.10s al %10.10s - Stampato il %10.10s - Pagina %d di %d",
                                             testa.c_str(), gUtil.Format10D(F(this, kDaData).GetEditDate()).c_str(),
                                             gUtil.Format10D(F(this, kAData).GetEditDate()).c_str(),
                                             gUtil.Format10D(gUtil.DatNow()).c_str(), p, m_nPagine);
      StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                         gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
      SetpDCFont(34, 0, "Arial Narrow", 0);
      for (int i = 0; i < 7; ++i) Cella(xs[i], 100, xs[i + 1], 134, "", 0);
      const std::pair<int, const char*> testi[] = {{300, "Data"},
                                                   {625, "Rimessa Diretta"},
                                                   {875, "Ricevuta Bancaria"},
                                                   {1125, "Bonifico Bancario"},
                                                   {1375, "R.I.D."},
                                                   {1625, "Tratte"},
                                                   {1875, "TOTALE"}};
      for (auto [x, t] : testi) DevOutText(x, 100, t, static_cast<int>(std::strlen(t)), 1, 0);
      // The titles use height 34 to fit their cells, from 100 to 134; the rows go back to h, the
      // step by which y advances.
      SetpDCFont(h, 0, "Arial Narrow", 0);
    }
    for (int x : xs) Linea(x, y, x, y + h);
    if (r.DataScadenza != precedente) Linea(100, y, 2000, y);
    const std::string t =
        win::Format("%10.10s  %s", gUtil.Format10D(r.DataScadenza).c_str(), r.Lato ? "Fornitori" : "Clienti");
    DevOutText(110, y, t.c_str(), static_cast<int>(t.size()), 0, 0);
    importi(y, r.Importi, r.Totale);
    for (int k = 0; k < kTipiScadenza; ++k) somme[k] += r.Importi[k];
    totale += r.Totale;
    // After the loop dataPagina holds the date of the page's last row, which names the month in
    // the total.
    precedente = dataPagina = r.DataScadenza;
    y += h;
  }
  if (prima) return;
  Linea(100, y, 2000, y);
  // Leaves one row's height empty between the table and its total.
  y += h;
  for (int i = 0; i < 7; ++i) Cella(xs[i], y, xs[i + 1], y + h, "", 0);
  const std::string t = win::Format("TOTALE %s %d", Mese(dataPagina).c_str(), gUtil.YearFromDate(dataPagina));
  DevOutText(110, y, t.c_str(), static_cast<int>(t.size()), 0, 0);
  importi(y, somme, totale);
  // The grand total belongs to the last page alone, under the total of its month.
  if (p != m_nPagine) return;
  y += h;
  for (int i = 0; i < 7; ++i) Cella(xs[i], y, xs[i + 1], y + h, "", 0);
  // 15 is the length of "TOTALE GENERALE", so it must change together with the text.
  DevOutText(110, y, "TOTALE GENERALE", 15, 0, 0);
  importi(y, m_Esito.totale.Importi, m_Esito.totale.Totale);
}
