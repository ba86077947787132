// The customer/supplier situation dialog.
#include "MostraAvvisi.h"
#include "SituazioneCliFor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "BilanciUi.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "FileChoosers.h"
#include "Format.h"
#include "MessageBox.h"
#include "ReportList.h"
#include "SpreadsheetXml.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::vat::F;

namespace situazione_cli_for {
namespace {

// Lists the amounts of the customer or supplier accounts between two dates, and lets the user
// sort, print and export them. Avvia runs the scan, whose callback stores each row in m_Righe,
// appends it to the list and adds it to the running totals. From then on m_Righe is the source for
// the other steps: OnOrdina reorders it and rebuilds the list, while OnPrint and EsportaExcel read
// it in its present order, so a sort changes paper and file too. PrimaDiElaborare has to empty
// rows, list and totals before a run, because Avvia does nothing but add to them.
constexpr int kRiga = 36;

std::string Importo(double v) { return FormatNumberStr(v, 15, 2, 0); }

// The value of column c of a row, for the sort: numbers and amounts by
// value, code and name by their bytes.
int Confronta(const tag_SitClFo& a, const tag_SitClFo& b, int c) {
  // Compares instead of subtracting, because a difference cut to int would make 10.40 and 10.10
  // equal.
  auto num = [](double x, double y) { return x < y ? -1 : x > y ? 1 : 0; };
  switch (c) {
    case 0:
      return num(a.Numero, b.Numero);
    case 1:
      // Compares the full 15 bytes without stopping at a terminator, so padding counts and
      // capitals differ from small letters.
      return std::memcmp(a.Codice, b.Codice, 15);
    case 2:
      return std::memcmp(a.Nome, b.Nome, 40);
    case 3:
      return num(a.Imponibile, b.Imponibile);
    case 4:
      return num(a.IVA, b.IVA);
    case 5:
      return num(a.Esente, b.Esente);
    case 6:
      return num(a.ImpEse, b.ImpEse);
    default:
      // Column 7, and whatever other index arrives, compares the totals.
      return num(a.Totale, b.Totale);
  }
}

}  // namespace
}  // namespace situazione_cli_for

CSituazioneCliFor::CSituazioneCliFor(QWidget* parent) : CReportFrame(567, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  auto* clienti = new QRadioButton(QStringLiteral("Clienti"), this);
  SetDlgItem(kClienti, clienti);
  g->addWidget(clienti, 0, 0);
  auto* fornitori = new QRadioButton(QStringLiteral("Fornitori"), this);
  SetDlgItem(kFornitori, fornitori);
  g->addWidget(fornitori, 0, 1);
  orv::vat::Campo(this, g, 1, 0, kDaData, "Dal", "Date DD MM YYYY", 10);
  orv::vat::Campo(this, g, 1, 2, kAData, "Al", "Date DD MM YYYY", 10);
  // The order of these eight columns is shared: Aggiungi fills them by index and Confronta picks
  // the field to sort by the same index, so a column moved here must move there too.
  m_pLista = orv::vat::Lista(this, kLista,
                             {{"Num.", LVCFMT_RIGHT, 50},
                              {"Codice", LVCFMT_LEFT, 110},
                              {"Denominazione", LVCFMT_LEFT, 250},
                              {"Imponibile", LVCFMT_RIGHT, 100},
                              {"Importo IVA", LVCFMT_RIGHT, 100},
                              {"Esente", LVCFMT_RIGHT, 100},
                              {"Imp+Ese", LVCFMT_RIGHT, 100},
                              {"Totale", LVCFMT_RIGHT, 100}});
  outer->addWidget(m_pLista, 1);
  outer->addLayout(RigaTotali(
      this, new QHBoxLayout(),
      {{kImponibile, "Imponibile"}, {kIVA, "Importo IVA"}, {kEsente, "Importo Esente"}, {kTotale, "Totale"}}));
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {kFileXml, "File XML", "Estrae su file XML per Excel"},
                                {win::ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {win::ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {win::ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Esci dal programma"}}));
  SetDefID(0);

  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kClienti, kFornitori, kDaData, kAData, win::IDCANCEL});
  SetStampe({win::ID_FILE_PRINT_DIRECT, win::ID_FILE_PRINT, win::ID_FILE_PRINT_PREVIEW, kFileXml});
  // Both radio buttons lead to one handler, which reads the state of the buttons and not which of
  // them was clicked.
  OnCommandId(kClienti, [this] { OnTipo(); });
  OnCommandId(kFornitori, [this] { OnTipo(); });
  OnCommandId(kFileXml, [this] { OnFileXml(); });
  // Leaving either date checks the pair, so it doesn't matter which of the two is typed last.
  OnEvent(kDaData, win::kEventLostFocus, [this] { OnKillFocusData(); });
  OnEvent(kAData, win::kEventLostFocus, [this] { OnKillFocusData(); });
  connect(m_pLista->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OnOrdina(c); });
}

// The call belongs in this destructor because m_Righe and the totals, which the scan's callback
// writes, are already gone when the base class destructor runs.
CSituazioneCliFor::~CSituazioneCliFor() { FermaElaborazione(); }

// m_nTipo may be set before the dialog opens to start on suppliers; the period proposed runs from
// 1 January of gEsercizio to today.
bool CSituazioneCliFor::OnInitDialog() {
  CReportFrame::OnInitDialog();
  CheckDlgButton(m_nTipo == 0 ? kClienti : kFornitori, true);
  F(this, kDaData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  F(this, kAData).SetEditDate(gUtil.DatNow());
  // Must follow CheckDlgButton: OnTipo derives m_nTipo from the buttons, and with Fornitori not
  // yet checked it would put a preset 1 back to 0.
  OnTipo();
  MostraTotali();
  return true;
}

// Suppliers need their button checked; any other state, even no button checked, counts as
// customers.
void CSituazioneCliFor::OnTipo() {
  m_nTipo = IsDlgButtonChecked(kFornitori) ? 1 : 0;
  setWindowTitle(m_nTipo == 0 ? QStringLiteral("Situazione Clienti") : QStringLiteral("Situazione Fornitori"));
}

// Swaps the two dates when they are in the wrong order. Equal dates stay as they are and give a
// period of one day.
void CSituazioneCliFor::OnKillFocusData() {
  const double da = F(this, kDaData).GetEditDate(), a = F(this, kAData).GetEditDate();
  if (da <= a) return;
  F(this, kDaData).SetEditDate(a);
  F(this, kAData).SetEditDate(da);
}

// m_dImpEse has no field in the dialog; its total appears on the last printed page.
void CSituazioneCliFor::MostraTotali() {
  F(this, kImponibile).SetEditValue(m_dImponibile);
  F(this, kIVA).SetEditValue(m_dIVA);
  F(this, kEsente).SetEditValue(m_dEsente);
  F(this, kTotale).SetEditValue(m_dTotale);
}

// Without this reset a second run would append its rows to the old ones and count the amounts
// twice.
bool CSituazioneCliFor::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_dImponibile = m_dIVA = m_dEsente = m_dImpEse = m_dTotale = 0;
  MostraTotali();
  OnTipo();
  return true;
}

// The scan runs on this thread, and PumpMessages lets clicks through between its steps. Handlers
// can therefore start while m_Righe is still growing, which is why OnOrdina and OnFileXml test
// InElaborazione.
void CSituazioneCliFor::Avvia() {
  SelezioneSituazione sel;
  sel.tipo = m_nTipo;
  sel.daData = F(this, kDaData).GetEditDate();
  sel.aData = F(this, kAData).GetEditDate();
  // sel is a local captured by reference, so the work has to end before Avvia returns; moving it
  // to another thread would need a copy.
  EseguiQui([&](std::atomic<int>& running) {
    return ElaboraSituazione(
        sel, running,
        [this](const tag_SitClFo& s) {
          m_Righe.push_back(s);
          Aggiungi(s);
          // Each sum goes through AdjustDouble before it is stored, so the next addition starts
          // from the adjusted value.
          m_dImponibile = gMath.AdjustDouble(m_dImponibile + s.Imponibile);
          m_dIVA = gMath.AdjustDouble(m_dIVA + s.IVA);
          m_dEsente = gMath.AdjustDouble(m_dEsente + s.Esente);
          m_dImpEse = gMath.AdjustDouble(m_dImpEse + s.ImpEse);
          m_dTotale = gMath.AdjustDouble(m_dTotale + s.Totale);
          MostraTotali();
        },
        [] { PumpMessages(); });
  });
}

// Appends at the end, so the list keeps the order of m_Righe as long as the callers pass the rows
// in that order. Code and name are padded and cut to 15 and 40 characters.
void CSituazioneCliFor::Aggiungi(const tag_SitClFo& s) {
  const int row = m_pLista->InsertItem(m_pLista->GetItemCount(), win::Format("%ld", static_cast<long>(s.Numero)));
  m_pLista->SetItemText(row, 1, win::Format("%-15.15s", win::FieldText(s.Codice).c_str()));
  m_pLista->SetItemText(row, 2, win::Format("%-40.40s", win::FieldText(s.Nome).c_str()));
  // The amounts fill columns 3 to 7, in the order of the headings.
  int c = 3;
  for (double v : {s.Imponibile, s.IVA, s.Esente, s.ImpEse, s.Totale})
    m_pLista->SetItemText(row, c++, situazione_cli_for::Importo(v));
}

// No direction is remembered: it is read from the rows themselves. With ROSSI first and BIANCHI
// last a click on the name sorts upwards; the next click finds BIANCHI first and sorts downwards.
// When first and last are equal, as in 100, 500, 100, the result is descending.
void CSituazioneCliFor::OnOrdina(int colonna) {
  // The test for no rows also protects front() and back(), which are undefined on an empty vector.
  if (m_Righe.empty() || InElaborazione()) return;
  // Ascending when the first row is greater than the last, else descending.
  const bool crescente = situazione_cli_for::Confronta(m_Righe.front(), m_Righe.back(), colonna) > 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The stable sort keeps equal rows in their former order, so sorting by name and then by amount
  // leaves equal amounts in name order. The comparison must stay strict, since std::stable_sort
  // requires false for equal elements.
  std::stable_sort(m_Righe.begin(), m_Righe.end(), [&](const tag_SitClFo& a, const tag_SitClFo& b) {
    const int c = situazione_cli_for::Confronta(a, b, colonna);
    return crescente ? c < 0 : c > 0;
  });
  m_pLista->DeleteAllItems();
  for (const tag_SitClFo& s : m_Righe) Aggiungi(s);
  QApplication::restoreOverrideCursor();
}

// ---- Print ----

int CSituazioneCliFor::OnPreparePrinting(CPrintInfo* pInfo) {
  // Rounds up: 75 rows give 149 / 75 = 1 page, 76 give 150 / 75 = 2, and no rows give 0. OnPrint
  // uses m_nPagine for the title and to recognise the last page, so this has to run first.
  const int n = static_cast<int>(m_Righe.size());
  m_nPagine = (n + kRighePerPagina - 1) / kRighePerPagina;
  return PreparaPagine(pInfo, m_nPagine);
}

void CSituazioneCliFor::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_Righe.empty()) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int n = static_cast<int>(m_Righe.size());
  // With 100 rows, page 2 starts at index 75 and stops before min(150, 100) = 100.
  const int primo = (pagina - 1) * kRighePerPagina, fine = std::min(primo + kRighePerPagina, n);
  const std::string titolo =
      win::Format("Situazione %s - Stampato il %10.10s - Pagina %d di %d", m_nTipo == 0 ? "Clienti" : "Fornitori",
                  gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  SetpDCFont(situazione_cli_for::kRiga, 0, "Arial Narrow", 0);
  Cella(100, 100, 2000, 136, "", 0);
  DevOutText(110, 100, "Numero", 0, 0, 0);
  DevOutText(200, 100, "Codice", 0, 0, 0);
  DevOutText(500, 100, "Denominazione", 0, 0, 0);
  // Right edges of the five amount columns; the last one is the right side of the box.
  const int xs[] = {1400, 1550, 1700, 1850, 2000};
  const char* const titoli[] = {"Imponibile", "Importo IVA", "Esente", "Imp+Ese", "Totale"};
  for (int i = 0; i < 5; ++i) DevOutText(xs[i], 100, titoli[i], 0, 2, 0);
  // Writes up to five amounts, 10 units inside their right edges. The index into xs is not
  // checked, so a sixth value would read past the array.
  auto importi = [&](int y, std::initializer_list<double> v) {
    int i = 0;
    for (double x : v) DevOutText(xs[i++] - 10, y, orv::vat::ImportoStampa(x).c_str(), 0, 2, 0);
  };
  int y = 136;
  for (int i = primo; i < fine; ++i, y += situazione_cli_for::kRiga) {
    const tag_SitClFo& s = m_Righe[static_cast<size_t>(i)];
    // Counting from the first row of the page makes each page start unshaded. The fill goes first
    // because it would cover the text.
    if ((i - primo) % 2 == 1) DrawFillRect(100, y, 2000, y + 37, RGB(235, 235, 235));
    DevOutText(190, y, win::Format("%ld", static_cast<long>(s.Numero)).c_str(), 0, 2, 0);
    DevOutText(200, y, win::FieldText(s.Codice).c_str(), 0, 0, 0);
    DevOutText(500, y, win::FieldText(s.Nome).c_str(), 0, 0, 0);
    importi(y, {s.Imponibile, s.IVA, s.Esente, s.ImpEse, s.Totale});
  }
  // y is now just below the last row. After a full page it is 136 + 75 * 36 = 2836, so the totals
  // line needs the space down to 2872.
  if (pagina == m_nPagine) {
    Cella(1200, y, 2000, y + situazione_cli_for::kRiga, "", 0);
    importi(y, {m_dImponibile, m_dIVA, m_dEsente, m_dImpEse, m_dTotale});
  }
}

// ---- Export ----

void CSituazioneCliFor::OnFileXml() {
  if (m_Righe.empty() || InElaborazione()) return;
  std::string path;
  // The path chosen last is offered again; a cancelled choice leaves it unchanged.
  if (!ChooseSpreadsheetFile(this, "", &path, m_strFileXml)) return;
  m_strFileXml = path;
  EsportaExcel(path);
}

// st holds the first error and turns the later writing calls into no-ops. Returns 1 when the file
// was written and closed, 0 on an error or without rows.
int CSituazioneCliFor::EsportaExcel(const std::string& path) {
  if (m_Righe.empty()) return 0;
  CSpreadsheetXml x;
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  // Eight widths for the eight cells of a row: number, code, name and five amounts.
  for (double w : {80, 120, 200, 80, 80, 80, 80, 80})
    if (st == 0) st = x.AddColumn(w);
  for (const tag_SitClFo& s : m_Righe) {
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellNumber(s.Numero);
    if (st == 0) st = x.AddCellString(win::Format("%-15.15s", win::FieldText(s.Codice).c_str()).c_str());
    if (st == 0) st = x.AddCellString(win::Format("%-40.40s", win::FieldText(s.Nome).c_str()).c_str());
    for (double v : {s.Imponibile, s.IVA, s.Esente, s.ImpEse, s.Totale})
      if (st == 0) st = x.AddCellNumber(v);
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  // Close is called after a failure as well, and its own result counts, so an error that shows up
  // only at closing is still reported.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) {
    MostraAvviso(x.AvvisoErrore());
    return 0;
  }
  return 1;
}
