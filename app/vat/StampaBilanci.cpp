// The ledger balances dialog.
#include "MostraAvvisi.h"
#include "StampaBilanci.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "FileChoosers.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "ReportList.h"
#include "SpreadsheetXml.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using orv::vat::F;
using orv::vat::Importo;
using orv::vat::ImportoStampa;

namespace stampa_bilanci {
namespace {
// Height of a printed row, also passed as the font size and used for the heading band from 100 to
// 134. The boxes, the row step and the totals in OnPrint all use it, so 80 rows end at 134 + 80 *
// 34 = 2854.
constexpr int kRiga = 34;
}  // namespace
}  // namespace stampa_bilanci

// The widgets are created first and the handlers attached to their ids afterwards. Leaving a
// field, the search button and F1 all end in AccettaMastro, while the run goes through
// PrimaDiElaborare, Avvia and FineElaborazione.
CStampaBilanci::CStampaBilanci(QWidget* parent) : CReportFrame(306, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  using orv::vat::Campo;
  m_Mesi.Crea(this, g);
  Campo(this, g, 1, 0, kMastro, "Mastro", "Integer", 7);
  Campo(this, g, 1, 2, kCodice, "", "Alpha uppercase", 15);
  Campo(this, g, 1, 4, kDescrizione, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCerca, "Ricerca mastro"), 1, 6);
  auto* nulli = new QCheckBox(QStringLiteral("Saldi nulli"), this);
  SetDlgItem(kSaldiNulli, nulli);
  g->addWidget(nulli, 2, 0, 1, 2);
  // FineElaborazione fills these columns by index, with the amounts at 3, 4 and 5, so a column
  // added or moved here has to be changed there too.
  m_pLista = orv::vat::Lista(this, kLista,
                             {{"Num.", LVCFMT_RIGHT, 50},
                              {"Codice", LVCFMT_LEFT, 110},
                              {"Descrizione", LVCFMT_LEFT, 250},
                              {"Dare", LVCFMT_RIGHT, 100},
                              {"Avere", LVCFMT_RIGHT, 100},
                              {"Saldo", LVCFMT_RIGHT, 100}});
  outer->addWidget(m_pLista, 1);
  outer->addLayout(RigaTotali(this, new QHBoxLayout(),
                              {{kDare, "Dare"}, {kAvere, "Avere"}, {.id = kSaldo, .testo = "Saldo", .segno = true}}));
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora il bilancio"},
                                {win::ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {win::ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {win::ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"},
                                {kFileXml, "File XML", "Estrazione XML per Excel"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Esci dal programma"}}));
  SetDefID(0);

  SetElabora(kElabora);
  SetSelezione({kDaMese, kAMese, kMastro, kCodice, kCerca, kSaldiNulli});
  SetStampe({win::ID_FILE_PRINT_DIRECT, win::ID_FILE_PRINT, win::ID_FILE_PRINT_PREVIEW, kFileXml});
  // Posts the same message as F1 instead of opening the search directly, so both ways in share the
  // handler below and the search starts after the click has been dealt with.
  OnCommandId(kCerca, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kFileXml, [this] { OnFileXml(); });
  // Only a zero wParam opens the ledger search; other values are answered with 1 and do nothing.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    if (w == 0) OnCercaMastro();
    return 1;
  });
  // The flag tells the shared month fields which end of the range was left: true for the first
  // month, false for the last.
  OnEvent(kDaMese, win::kEventLostFocus, [this] { m_Mesi.Esci(this, true); });
  OnEvent(kAMese, win::kEventLostFocus, [this] { m_Mesi.Esci(this, false); });
  OnEvent(kMastro, win::kEventLostFocus, [this] { OnKillFocusMastro(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnKillFocusCodice(); });
}

// The run is stopped here because it writes into m_Esito, which no longer exists by the time the
// base destructor runs.
CStampaBilanci::~CStampaBilanci() { FermaElaborazione(); }

bool CStampaBilanci::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QStringLiteral("Stampa Bilanci dei Mastri"));
  // Only the last month is set, to the current one; the first keeps the initial value of m_Mesi.
  // Mostra then has to follow to bring the fields into line.
  m_Mesi.a = gUtil.MonthFromDate(gUtil.DatNow());
  m_Mesi.Mostra(this);
  MostraTotali();
  return true;
}

bool CStampaBilanci::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // The scan pumps messages, so keys can arrive in the middle of a run; the search is not opened
  // then. The key is not consumed and still goes on to the base class.
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1 && !InElaborazione()) {
    // The focus may be on an inner widget that has no id of its own; the id of its parent is used
    // in that case.
    const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
    if (id == kMastro || id == kCodice) PostMessage(WM_FIELD_SEARCH, 0, 0);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

// Common end of the two field lookups and of the search. It decides which ledger m_Mastro holds,
// then redraws the three fields from it. A record of another type is refused with a message and
// treated as not found: if its number is still in the field, the fields do not count as empty and
// the ledger held before comes back.
void CStampaBilanci::AccettaMastro(int trovato, const tag_RecAna& letto) {
  CZEFInput n = F(this, kMastro), c = F(this, kCodice), d = F(this, kDescrizione);
  if (trovato && letto.Tipo() != ANA_MASTRO) {
    win::AfxMessageBox(
        win::Format("Il conto %ld %s non è un mastro."_cp, static_cast<long>(letto.Numero()), letto.Codice().c_str()),
        win::MB_OK | win::MB_ICONEXCLAMATION);
    trovato = 0;
  }
  // A found ledger is held; emptied fields clear it; anything else shows
  // the held ledger again.
  const bool vuoti = n.GetEditValue() == 0 && c.GetEditText().find_first_not_of(' ') == std::string::npos;
  if (trovato)
    m_Mastro = letto;
  else if (vuoti)
    m_Mastro.Clear();
  // Keeps the fields equal to m_Mastro in every case. Avvia and Titolo read m_Mastro and not the
  // fields, so a difference would give a balance for another ledger than the one shown.
  CCommonMaschere().ShowAnagraficaRecord(&m_Mastro, &n, &c, &d);
}

void CStampaBilanci::OnKillFocusMastro() {
  CZEFInput n = F(this, kMastro), c = F(this, kCodice), d = F(this, kDescrizione);
  tag_RecAna letto;
  const int trovato = CCommonMaschere().ShowAnagraficaNumero(m_Mastro.Numero(), &n, &c, &d, &letto);
  // Nothing found and a number equal to the held one means nothing to decide, as when an empty
  // field is left with no ledger held. A number not found that differs goes on, so that it is
  // either cleared or replaced.
  if (trovato || static_cast<int32_t>(n.GetEditValue()) != m_Mastro.Numero()) AccettaMastro(trovato, letto);
}

void CStampaBilanci::OnKillFocusCodice() {
  CZEFInput n = F(this, kMastro), c = F(this, kCodice), d = F(this, kDescrizione);
  tag_RecAna letto;
  const int trovato = CCommonMaschere().ShowAnagraficaCodice(m_Mastro.CodicePtr(), &n, &c, &d, &letto);
  // Same test as for the number, with the typed text compared at the width of the record's code.
  if (trovato || win::FieldText(c.GetEditText().c_str(), m_Mastro.kCodiceWidth) != m_Mastro.Codice())
    AccettaMastro(trovato, letto);
}

void CStampaBilanci::OnCercaMastro() {
  CZEFInput n = F(this, kMastro), c = F(this, kCodice), d = F(this, kDescrizione);
  const std::string codice = c.GetEditText();
  tag_RecAna scelto;
  // The number and code now in the fields are handed to the search. A search that returns 0 leaves
  // the held ledger alone, and a chosen record still passes the type check in AccettaMastro.
  if (gCommonTabelle.SelectMastro(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &scelto, &n, &c, &d))
    AccettaMastro(1, scelto);
}

void CStampaBilanci::MostraTotali() {
  F(this, kDare).SetEditValue(m_Esito.dare);
  F(this, kAvere).SetEditValue(m_Esito.avere);
  F(this, kSaldo).SetEditValue(m_Esito.saldo);
}

bool CStampaBilanci::PrimaDiElaborare() {
  // The old result goes before the new run starts, so HaRighe() is false and neither print nor
  // export finds rows of an earlier selection. MostraTotali comes after, since it reads m_Esito.
  m_Esito = EsitoBilanci();
  m_pLista->DeleteAllItems();
  MostraTotali();
  return true;
}

void CStampaBilanci::Avvia() {
  SelezioneBilanci sel;
  sel.daMese = m_Mesi.da;
  sel.aMese = m_Mesi.a;
  sel.mastro = m_Mastro.Numero();
  sel.saldiNulli = IsDlgButtonChecked(kSaldiNulli);
  // The lambda holds sel, a local, by reference, so it has to finish before Avvia returns. Pumping
  // messages keeps the window alive during the scan, which is why other handlers test
  // InElaborazione().
  EseguiQui([&](std::atomic<int>& running) { return ElaboraBilanci(sel, running, m_Esito, [] { PumpMessages(); }); });
}

// Lists whatever rows m_Esito holds, whether or not the run was completed. Heading rows get no
// number and leave their three amount cells blank.
void CStampaBilanci::FineElaborazione(bool) {
  for (const tag_BilMas& b : m_Esito.righe) {
    const std::string numero = b.Intestazione ? "" : win::Format("%ld", static_cast<long>(b.Numero));
    const int row = m_pLista->InsertItem(m_pLista->GetItemCount(), numero);
    m_pLista->SetItemText(row, 1, win::FieldText(b.Codice));
    m_pLista->SetItemText(row, 2, win::FieldText(b.Descrizione));
    if (b.Intestazione) continue;
    m_pLista->SetItemText(row, 3, Importo(b.Dare));
    m_pLista->SetItemText(row, 4, Importo(b.Avere));
    m_pLista->SetItemText(row, 5, Importo(b.Saldo));
  }
  MostraTotali();
}

std::string CStampaBilanci::Titolo() const {
  if (m_Mastro.Numero() == 0) return "Bilancio dei mastri";
  // The precisions 15 and 40 limit how much is read from the two fields, so they need no
  // terminating zero. Without a width, shorter texts are not padded.
  return win::Format("Bilancio del mastro %d %-.*s %-.*s", m_Mastro.Numero(), 15, m_Mastro.CodicePtr(), 40,
                     m_Mastro.RagioneSocialePtr());
}

// ---- Print ----

int CStampaBilanci::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Esito.righe.size());
  // Rounds up: 80 rows give 1 page, 81 give 2 and none gives 0. OnPrint compares with m_nPagine to
  // find the last page, so this has to run before it.
  m_nPagine = (n + kRighePerPagina - 1) / kRighePerPagina;
  return PreparaPagine(pInfo, m_nPagine);
}

void CStampaBilanci::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_Esito.righe.empty()) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int n = static_cast<int>(m_Esito.righe.size());
  // Pages count from 1. With 95 rows, page 2 covers indexes 80 to 94: primo is 80 and fine, which
  // is excluded, is 95.
  const int primo = (pagina - 1) * kRighePerPagina, fine = std::min(primo + kRighePerPagina, n);
  const std::string titolo =
      win::Format("%s - %s/%s %d in data %10.10s - Pagina %d", Titolo().c_str(), orv::vat::NomeMese(m_Mesi.da),
                  orv::vat::NomeMese(m_Mesi.a), gEsercizio, gUtil.Format10D(gUtil.DatNow()).c_str(), pagina);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  SetpDCFont(stampa_bilanci::kRiga, 0, "Arial Narrow", 0);
  // Five edges make four boxes. Number, code and description share the first one, at 200, 350 and
  // 600, with no lines between them.
  const int colonne[] = {100, 1400, 1600, 1800, 2000};
  // The boxes stop under the last row of the page: 15 rows give 134 + 34 * 15 = 644.
  const int fondo = 134 + stampa_bilanci::kRiga * (fine - primo);
  for (int i = 0; i < 4; ++i) {
    Cella(colonne[i], 100, colonne[i + 1], 134, "", 0);
    Cella(colonne[i], 134, colonne[i + 1], fondo, "", 0);
  }
  // The amount titles stand at the middle of their boxes, 1500 being halfway between 1400 and
  // 1600, while the amounts below are placed ten units short of the right edge.
  DevOutText(110, 100, "Descrizione", 0, 0, 0);
  DevOutText(1500, 100, "Dare", 0, 1, 0);
  DevOutText(1700, 100, "Avere", 0, 1, 0);
  DevOutText(1900, 100, "Saldo", 0, 1, 0);
  int y = 134;
  for (int i = primo; i < fine; ++i, y += stampa_bilanci::kRiga) {
    const tag_BilMas& b = m_Esito.righe[static_cast<size_t>(i)];
    if (b.Intestazione) {
      SetpDCFont(31, 700, "Arial Narrow", 0);
      DevOutText(600, y, win::FieldText(b.Descrizione).c_str(), 0, 0, 0);
      // The normal font has to be put back before moving on, or the ledger rows after the heading
      // would come out bold. The continue still advances y, as the step is in the loop header.
      SetpDCFont(stampa_bilanci::kRiga, 0, "Arial Narrow", 0);
      continue;
    }
    DevOutText(200, y, win::Format("%d", b.Numero).c_str(), 0, 2, 0);
    DevOutText(350, y, win::FieldText(b.Codice).c_str(), 0, 0, 0);
    DevOutText(600, y, win::FieldText(b.Descrizione).c_str(), 0, 0, 0);
    DevOutText(1590, y, ImportoStampa(b.Dare).c_str(), 0, 2, 0);
    DevOutText(1790, y, ImportoStampa(b.Avere).c_str(), 0, 2, 0);
    DevOutText(1990, y, ImportoStampa(b.Saldo).c_str(), 0, 2, 0);
  }
  // After the loop y equals fondo, so the totals touch the boxes above. On a full page they take
  // the band from 2854 to 2888. The loop starts at 1 because the description column has no total.
  if (pagina == m_nPagine) {
    for (int i = 1; i < 4; ++i) Cella(colonne[i], y, colonne[i + 1], y + stampa_bilanci::kRiga, "", 0);
    DevOutText(1590, y, ImportoStampa(m_Esito.dare).c_str(), 0, 2, 0);
    DevOutText(1790, y, ImportoStampa(m_Esito.avere).c_str(), 0, 2, 0);
    DevOutText(1990, y, ImportoStampa(m_Esito.saldo).c_str(), 0, 2, 0);
  }
}

// ---- Export ----

void CStampaBilanci::OnFileXml() {
  if (m_Esito.righe.empty() || InElaborazione()) return;
  std::string path;
  if (!ChooseSpreadsheetFile(this, "BilMas", &path, m_strFileXml)) return;
  // Stored before the export is tried, so the chosen path is passed to the next file choice even
  // when writing fails.
  m_strFileXml = path;
  if (EsportaExcel(path))
    win::AfxMessageBox("Operazione terminata con successo.", win::MB_OK | win::MB_ICONINFORMATION);
}

int CStampaBilanci::EsportaExcel(const std::string& path) {
  if (m_Esito.righe.empty()) return 0;
  // Four sections of a spreadsheet number format: positive, negative, zero and text. A zero amount
  // is shown as a dash.
  static const char* const kNumero = "_-* #,##0.00_-;\\-* #,##0.00_-;_-* \"-\"??_-;_-@_-";
  CSpreadsheetXml x;
  // The first non-zero st is kept and every later step is skipped, so an error at any point falls
  // through to the common end of the method.
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  struct Stile {
    const char *id, *interno, *allineamento, *formato;
    int grassetto;
  };
  // The ids are the ones named by the cells below; a new style used there has to be added to this
  // table.
  const Stile stili[] = {{"Tit", nullptr, "Center", nullptr, 1},   {"Int", "#DDDDDD", "Left", nullptr, 1},
                         {"Txt", nullptr, "Left", nullptr, 0},     {"Num", nullptr, "Right", kNumero, 0},
                         {"Tot", "#DDDDDD", "Left", nullptr, 1},   {"Sal", "#DDDDDD", "Right", kNumero, 1},
                         {"NCd", nullptr, "Right", " ########", 0}};
  for (const Stile& s : stili)
    if (st == 0)
      st = x.AddStyleParams(s.id, "Verdana", nullptr, 9, nullptr, s.grassetto, s.interno, s.allineamento, nullptr,
                            s.formato, 0, 0, 0, 0, 0);
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  for (double w : {100, 100, 250, 100, 100, 100})
    if (st == 0) st = x.AddColumn(w);
  // Wraps the cells written by f in one row. f is called even after an error, so each step inside
  // it has to test st itself.
  auto riga = [&](auto f) {
    if (st == 0) st = x.BeginRow();
    f();
    if (st == 0) st = x.EndRow();
  };
  riga([&] {
    // Merging 5 further cells makes the title span all six columns.
    if (st == 0) st = x.AddCellStringMerge(5, Titolo().c_str(), "Tit");
  });
  riga([&] {
    const std::string s =
        win::Format("%s/%s %d in data %s", orv::vat::NomeMese(m_Mesi.da), orv::vat::NomeMese(m_Mesi.a), gEsercizio,
                    gUtil.Format10D(gUtil.DatNow()).c_str());
    if (st == 0) st = x.AddCellStringMerge(5, s.c_str(), "Tit");
  });
  riga([&] {
    for (const char* t : {"Numero", "Codice", "Descrizione", "Dare", "Avere", "Saldo"})
      if (st == 0) st = x.AddCellString(t, "Int");
  });
  for (const tag_BilMas& b : m_Esito.righe) {
    riga([&] {
      if (st == 0) st = x.AddCellString(b.Intestazione ? "" : win::Format("%d", b.Numero).c_str(), "NCd");
      if (st == 0) st = x.AddCellString(win::FieldText(b.Codice).c_str(), "Txt");
      if (st == 0) st = x.AddCellString(win::FieldText(b.Descrizione).c_str(), "Txt");
      // Leaves only the lambda: a heading row goes without amounts but is still closed by riga.
      if (b.Intestazione) return;
      for (double v : {b.Dare, b.Avere, b.Saldo})
        if (st == 0) st = x.AddCellNumber(v, "Num");
    });
  }
  riga([&] {
    // Merging 2 further cells covers number, code and description, which puts the three sums under
    // Dare, Avere and Saldo.
    if (st == 0) st = x.AddCellStringMerge(2, "TOTALI", "Tot");
    // The range is relative to the totals row. With 12 rows of data the totals are on sheet row
    // 16, after two titles and the column names, and the sum runs from row 4 to row 15. The column
    // is relative too, so one formula serves all three amounts. The empty check at the top keeps
    // the count at 1 or more.
    const std::string somma = win::Format("SUM(R[-%d]C:R[-1]C)", static_cast<int>(m_Esito.righe.size()));
    for (int i = 0; i < 3; ++i)
      if (st == 0) st = x.AddCellFormula(somma.c_str(), "Sal");
  });
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  // Close is called even after an error, and its own result counts, so a failure that shows up
  // only on closing is reported too.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) {
    MostraAvviso(x.AvvisoErrore());
    return 0;
  }
  return 1;
}
