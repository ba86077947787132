// The income statement and the assets and liabilities statement.
#include "MostraAvvisi.h"
#include "StampaRendiconti.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CommonRoutines.h"
#include "Cp1252.h"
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
using orv::vat::Importo;
using orv::vat::ImportoStampa;
using win::Utf8ToCp1252;

namespace stampa_rendiconti {
namespace {

// Runs both statement dialogs from one implementation, where a table of texts chooses the ledger
// class, the labels and the way the result is printed. A run empties m_Esito, has
// ElaboraRendiconto fill it and then copies its rows into the list. Printing and the spreadsheet
// read m_Esito.righe again and not the list, so the three outputs share the row flags but lay the
// rows out differently. The constant is the height of one printed row, used for the boxes, the
// rules and the step from row to row.
constexpr int kRiga = 34;

// The texts are UTF-8 and pass through Utf8ToCp1252 where a dialog label or a page needs them. The
// closing false prints the result without its sign, since "Perdita" or "Utile" already tells which
// way it went.
const TestiRendiconto kEconomico = {'E',
                                    "Stampa Rendiconto Economico",
                                    "Elabora il rendiconto economico",
                                    "Costi",
                                    "Ricavi",
                                    "Perdita",
                                    "Utile",
                                    "Rendiconto Economico",
                                    "Economico",
                                    false};
// Here the closing true keeps the sign of the printed result.
const TestiRendiconto kPatrimoniale = {'P',
                                       "Stampa Situazione Patrimoniale",
                                       "Elabora la situazione patrimoniale",
                                       "Attività",
                                       "Passività",
                                       "Attività",
                                       "Passività",
                                       "Situazione Patrimoniale",
                                       "Patrimoniale",
                                       true};

}  // namespace
}  // namespace stampa_rendiconti

CStampaRendicontoEconomico::CStampaRendicontoEconomico(QWidget* parent)
    : CStampaRendiconto(stampa_rendiconti::kEconomico, parent) {}
CStampaSituazionePatrimoniale::CStampaSituazionePatrimoniale(QWidget* parent)
    : CStampaRendiconto(stampa_rendiconti::kPatrimoniale, parent) {}

CStampaRendiconto::CStampaRendiconto(const TestiRendiconto& testi, QWidget* parent)
    : CReportFrame(307, parent), m_Testi(testi) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  m_Mesi.Crea(this, g);
  auto* nulli = new QCheckBox(QStringLiteral("Saldi nulli"), this);
  SetDlgItem(kSaldiNulli, nulli);
  g->addWidget(nulli, 1, 0, 1, 2);
  m_pLista = orv::vat::Lista(this, kLista,
                             {{"Num.", LVCFMT_RIGHT, 50},
                              {"Codice", LVCFMT_LEFT, 110},
                              {"Descrizione", LVCFMT_LEFT, 250},
                              {testi.dare, LVCFMT_RIGHT, 100},
                              {testi.avere, LVCFMT_RIGHT, 100},
                              {"Saldo", LVCFMT_RIGHT, 100}});
  outer->addWidget(m_pLista, 1);
  // The labels' texts follow the kind of report.
  outer->addLayout(RigaTotali(this, new QHBoxLayout(),
                              {{.id = kDare, .etichetta = kTitoloDare},
                               {.id = kAvere, .etichetta = kTitoloAvere},
                               {.id = kSaldo, .etichetta = kTitoloSaldo, .segno = true}}));
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", testi.tooltip},
                                {win::ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {win::ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {win::ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"},
                                {kFileXml, "File XML", "Estrazione XML per Excel"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Esci dal programma"}}));
  SetDefID(0);

  SetElabora(kElabora);
  SetSelezione({kDaMese, kAMese, kSaldiNulli});
  SetStampe({win::ID_FILE_PRINT_DIRECT, win::ID_FILE_PRINT, win::ID_FILE_PRINT_PREVIEW, kFileXml});
  OnCommandId(kFileXml, [this] { OnFileXml(); });
  // The flag tells Esci which of the two fields was left, true for the first month and false for
  // the last.
  OnEvent(kDaMese, win::kEventLostFocus, [this] { m_Mesi.Esci(this, true); });
  OnEvent(kAMese, win::kEventLostFocus, [this] { m_Mesi.Esci(this, false); });
}

// The run is stopped here and not left to the base class, because m_Esito and the other members
// are already destroyed when the base destructor starts, and a run writes into them.
CStampaRendiconto::~CStampaRendiconto() { FermaElaborazione(); }

bool CStampaRendiconto::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(QString::fromUtf8(m_Testi.finestra));
  SetDlgItemText(kTitoloDare, Utf8ToCp1252(m_Testi.dare));
  SetDlgItemText(kTitoloAvere, Utf8ToCp1252(m_Testi.avere));
  SetDlgItemText(kTitoloSaldo, "Saldo");
  // The range proposed ends with the current month, while its first month keeps the value m_Mesi
  // already has. Mostra must come after the assignment to show it.
  m_Mesi.a = gUtil.MonthFromDate(gUtil.DatNow());
  m_Mesi.Mostra(this);
  return true;
}

// A saldo of exactly zero takes the positive text. For the income statement 0 and 120.00 give
// "Perdita" and -120.00 gives "Utile".
std::string CStampaRendiconto::Risultato() const {
  return Utf8ToCp1252(m_Esito.saldo >= 0 ? m_Testi.positivo : m_Testi.negativo);
}

// Called before a run to show the emptied result and after it to show the new one. The label of
// the saldo changes with its sign, so it is written together with the amounts.
void CStampaRendiconto::MostraTotali() {
  F(this, kDare).SetEditValue(m_Esito.costi);
  F(this, kAvere).SetEditValue(m_Esito.ricavi);
  F(this, kSaldo).SetEditValue(m_Esito.saldo);
  SetDlgItemText(kTitoloSaldo, Risultato());
}

bool CStampaRendiconto::PrimaDiElaborare() {
  // Dropping the old result first makes HaRighe answer false, so rows of an earlier selection
  // cannot be taken for those of the run about to start.
  m_Esito = EsitoRendiconto();
  m_pLista->DeleteAllItems();
  MostraTotali();
  return true;
}

void CStampaRendiconto::Avvia() {
  // The selection is copied from the controls before the scan, because messages are pumped while
  // it runs and a later change must not reach it. The lambda holds references to this local copy,
  // so it must not outlive the call.
  SelezioneRendiconto sel;
  sel.classe = m_Testi.classe;
  sel.daMese = m_Mesi.da;
  sel.aMese = m_Mesi.a;
  sel.saldiNulli = IsDlgButtonChecked(kSaldiNulli);
  EseguiQui(
      [&](std::atomic<int>& running) { return ElaboraRendiconto(sel, running, m_Esito, [] { PumpMessages(); }); });
}

// Rows are listed even when the run was stopped, but the warning about unclassified ledgers waits
// for a complete one, since a partial scan may not have met them all.
void CStampaRendiconto::FineElaborazione(bool completa) {
  // Fills columns 3 to 5, which follow number, code and description.
  auto importi = [this](int row, const tag_RenEco& r) {
    m_pLista->SetItemText(row, 3, Importo(r.Costi));
    m_pLista->SetItemText(row, 4, Importo(r.Ricavi));
    m_pLista->SetItemText(row, 5, Importo(r.Saldo));
  };
  for (const tag_RenEco& r : m_Esito.righe) {
    const int row = m_pLista->InsertItem(m_pLista->GetItemCount(), "");
    // A total is followed by an empty list row, so a list index is not an index into
    // m_Esito.righe. With a total at index 2, the blank takes list row 3 and the record at index 3
    // lands on list row 4.
    if (r.Tipo == RR_TOTALE) {
      m_pLista->SetItemText(row, 2, "TOTALE:");
      importi(row, r);
      m_pLista->InsertItem(m_pLista->GetItemCount(), "");
      continue;
    }
    // A row of type RR_SENZA_MASTRO has only its description, so number and code stay blank.
    if (r.Tipo != RR_SENZA_MASTRO) {
      m_pLista->SetItemText(row, 0, win::Format("%ld", static_cast<long>(r.Record.Numero())));
      m_pLista->SetItemText(row, 1, r.Record.Codice());
    }
    m_pLista->SetItemText(row, 2, r.Record.RagioneSociale());
    if (r.MostraImporti) importi(row, r);
  }
  MostraTotali();
  if (!completa || m_Esito.nonClassificati.empty()) return;
  std::string testo = "Attenzione: questi mastri non hanno il tipo mastro e sono considerati Economici:\n";
  for (const tag_RecAna& m : m_Esito.nonClassificati)
    testo += win::Format("%ld %s %s\n", static_cast<long>(m.Numero()), m.Codice().c_str(), m.RagioneSociale().c_str());
  testo += "Indicare il tipo mastro nell'archivio anagrafica.";
  win::AfxMessageBox(testo, win::MB_OK | win::MB_ICONEXCLAMATION);
}

// ---- Print ----

int CStampaRendiconto::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Esito.righe.size());
  // Rounds up to whole pages: 80 rows give 1, 161 rows give (161 + 79) / 80 = 3, and no rows give
  // 0. OnPrint compares against this count to find the last page, so it must be set before
  // printing starts.
  m_nPagine = (n + kRighePerPagina - 1) / kRighePerPagina;
  return PreparaPagine(pInfo, m_nPagine);
}

void CStampaRendiconto::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_Esito.righe.empty()) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int n = static_cast<int>(m_Esito.righe.size());
  // Pages count from 1. With 161 rows, page 2 covers indexes 80 to 159 and page 3 only index 160,
  // because fine is cut at the number of rows.
  const int primo = (pagina - 1) * kRighePerPagina, fine = std::min(primo + kRighePerPagina, n);
  const std::string titolo =
      win::Format("%s - %s/%s %d in data %10.10s - Pagina %d", m_Testi.stampa, orv::vat::NomeMese(m_Mesi.da),
                  orv::vat::NomeMese(m_Mesi.a), gEsercizio, gUtil.Format10D(gUtil.DatNow()).c_str(), pagina);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  auto normale = [this] { SetpDCFont(stampa_rendiconti::kRiga, 0, "Arial Narrow", 0); };
  auto grassetto = [this] { SetpDCFont(31, 700, "Arial Narrow", 0); };
  normale();
  Cella(100, 100, 2000, 134, "", 0);
  DevOutText(110, 100, "Descrizione", 0, 0, 0);
  DevOutText(1500, 100, Utf8ToCp1252(m_Testi.dare).c_str(), 0, 1, 0);
  DevOutText(1700, 100, Utf8ToCp1252(m_Testi.avere).c_str(), 0, 1, 0);
  DevOutText(1900, 100, "Saldo", 0, 1, 0);
  // The frame is as tall as the rows of this page: 80 rows end at 134 + 34 * 80 = 2854.
  Cella(100, 134, 2000, 134 + stampa_rendiconti::kRiga * (fine - primo), "", 0);
  int y = 134;
  for (int i = primo; i < fine; ++i, y += stampa_rendiconti::kRiga) {
    const tag_RenEco& r = m_Esito.righe[static_cast<size_t>(i)];
    // The rule lies on the lower edge of the row, 34 units below its top.
    if (r.Linea) Linea(100, y + stampa_rendiconti::kRiga, 2000, y + stampa_rendiconti::kRiga);
    if (r.Grassetto) grassetto();
    // The page follows MostraTesto, which the list does not look at, so a row may print its
    // amounts alone.
    if (r.MostraTesto) {
      if (r.Tipo != RR_SENZA_MASTRO) {
        DevOutText(200, y, win::Format("%d", r.Record.Numero()).c_str(), 0, 2, 0);
        DevOutText(350, y, r.Record.Codice().c_str(), 0, 0, 0);
      }
      DevOutText(600, y, r.Record.RagioneSociale().c_str(), 0, 0, 0);
    }
    if (r.MostraImporti) {
      DevOutText(1590, y, ImportoStampa(r.Costi).c_str(), 0, 2, 0);
      DevOutText(1790, y, ImportoStampa(r.Ricavi).c_str(), 0, 2, 0);
      DevOutText(1990, y, ImportoStampa(r.Saldo).c_str(), 0, 2, 0);
    }
    // Puts the normal font back after every row, or a bold row would make the following ones bold
    // too.
    normale();
  }
  // After the loop y is just under the last row, so the result goes there. On a full last page it
  // becomes an 81st line, from 2854 to 2888.
  if (pagina == m_nPagine) {
    Cella(100, y, 2000, y + stampa_rendiconti::kRiga, "", 0);
    grassetto();
    DevOutText(600, y, Risultato().c_str(), 0, 0, 0);
    DevOutText(1590, y, ImportoStampa(m_Esito.costi).c_str(), 0, 2, 0);
    DevOutText(1790, y, ImportoStampa(m_Esito.ricavi).c_str(), 0, 2, 0);
    // For the income statement a saldo of -1250 prints as 1250 beside "Utile"; the balance sheet
    // prints it as -1250.
    const double saldo = m_Testi.saldoConSegno ? m_Esito.saldo : std::fabs(m_Esito.saldo);
    DevOutText(1990, y, ImportoStampa(saldo).c_str(), 0, 2, 0);
    normale();
  }
}

// ---- Export ----

void CStampaRendiconto::OnFileXml() {
  // During a run m_Esito is still being filled, so nothing is exported until it has ended.
  if (m_Esito.righe.empty() || InElaborazione()) return;
  std::string path;
  if (!ChooseSpreadsheetFile(this, m_Testi.file, &path, m_strFileXml)) return;
  // Kept even if the export then fails, and handed to the chooser the next time.
  m_strFileXml = path;
  if (EsportaExcel(path))
    win::AfxMessageBox("Operazione terminata con successo.", win::MB_OK | win::MB_ICONINFORMATION);
}

// Every writing step runs only while st is 0, so the first error skips all the later ones and is
// the one kept. Without rows it answers 0 and shows no message.
int CStampaRendiconto::EsportaExcel(const std::string& path) {
  if (m_Esito.righe.empty()) return 0;
  CSpreadsheetXml x;
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  struct Stile {
    const char *id, *allineamento, *formato;
    int grassetto;
  };
  // The ids are the names the cells refer to below; the row's Grassetto flag picks between the
  // Norm and the Bold pair.
  const Stile stili[] = {{"Titolo", "Center", nullptr, 1},
                         {"TxtNorm", "Left", nullptr, 0},
                         {"NumNorm", "Right", " #,##0.00", 0},
                         {"TxtBold", "Left", nullptr, 1},
                         {"NumBold", "Right", " #,##0.00", 1}};
  for (const Stile& s : stili)
    if (st == 0)
      st = x.AddStyleParams(s.id, "Verdana", nullptr, 9, nullptr, s.grassetto, nullptr, s.allineamento, nullptr,
                            s.formato, 0, 0, 0, 0, 0);
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  for (double w : {250, 100, 100, 100})
    if (st == 0) st = x.AddColumn(w);
  if (st == 0) st = x.BeginRow();
  for (const char* t : {"Descrizione", m_Testi.dare, m_Testi.avere, "Saldo"})
    if (st == 0) st = x.AddCellString(Utf8ToCp1252(t).c_str());
  if (st == 0) st = x.EndRow();
  for (const tag_RenEco& r : m_Esito.righe) {
    const char* txt = r.Grassetto ? "TxtBold" : "TxtNorm";
    const char* num = r.Grassetto ? "NumBold" : "NumNorm";
    if (st == 0) st = x.BeginRow();
    // A text cell is written for every row, a single space if it has no text, so that the amounts
    // stay in the second to fourth columns.
    std::string testo = " ";
    // The precisions 15 and 40 limit how many characters are taken from the code and name
    // pointers.
    if (r.Tipo == RR_SENZA_MASTRO)
      testo = r.Record.RagioneSociale();
    else if (r.MostraTesto)
      testo = win::Format("%d - %-.*s - %-.*s", r.Record.Numero(), 15, r.Record.CodicePtr(), 40,
                          r.Record.RagioneSocialePtr());
    if (st == 0) st = x.AddCellString(testo.c_str(), txt);
    if (r.MostraImporti)
      for (double v : {r.Costi, r.Ricavi, r.Saldo})
        if (st == 0) st = x.AddCellNumber(v, num);
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  // Close runs after an error as well, and its own result counts: a file whose rows were all
  // accepted is still a failure if closing it fails.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) {
    MostraAvviso(x.AvvisoErrore());
    return 0;
  }
  return 1;
}
