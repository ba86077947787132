// The stock inconsistencies and their correcting movements.
#include "StampaIncongruenze.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CampiUtilitaMagazzino.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "LongOperation.h"
#include "Magazzino.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "PlainText.h"
#include "ReportList.h"
#include "TastoF1.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;
using orv::ui::Bottone;
using utilita_magazzino::Campo;
using utilita_magazzino::CausaleDiCarico;
using utilita_magazzino::CausaleMagazzino;
using utilita_magazzino::CollegaCausale;

namespace {

// Scans the stock for inconsistencies, lists and prints them, and writes the correcting movements
// from the same rows. PrimaDiElaborare empties the old result and copies the date and the check
// boxes into m_Sel; Avvia then appends each row found both to m_Righe and to the list. Printing
// and OnGeneraMovimenti read m_Righe, not the list, so the two have to be filled and cleared
// together. OnGeneraMovimenti drops the rows after a successful write, so a new scan has to supply
// rows before anything more can be generated.
void ColonneIncongruenze(CReportList* l) {
  int c = 0;
  for (auto [titolo, formato, larghezza] : {std::tuple{"Num.", LVCFMT_RIGHT, 50},
                                            {"Codice", LVCFMT_LEFT, 110},
                                            {"Descrizione", LVCFMT_LEFT, 250},
                                            {"Quantit\xE0", LVCFMT_RIGHT, 100},
                                            {"Pr. Ultimo", LVCFMT_CENTER, 100},
                                            {"Pr. Medio", LVCFMT_CENTER, 100}}) {
    l->InsertColumn(c, titolo, formato, larghezza);
    // c moves on only here, after both calls have used it. The cell numbers 0 to 5 in
    // InsertRigaLista follow this order of headings.
    l->SetColumnFormat(c++, formato);
  }
}

}  // namespace

CStampaIncongruenze::CStampaIncongruenze(QWidget* parent) : CReportFrame(325, parent) {
  setWindowTitle(QStringLiteral("Stampa incongruenze"));
  auto* outer = new QVBoxLayout(this);
  auto* sel = new QHBoxLayout();
  sel->addWidget(new QLabel(QStringLiteral("Data"), this));
  Campo(this, sel, kData, "Date DD MM YYYY", 10);
  // testo is read as UTF-8, so the accented captions below are plain literals, unlike the \xE0
  // byte in the list and print headings.
  auto spunta = [&](int id, const char* testo) {
    auto* b = new QCheckBox(QString::fromUtf8(testo), this);
    SetDlgItem(id, b);
    sel->addWidget(b);
  };
  spunta(kQuantita, "Incongruenze su quantità");
  spunta(kPrezzi, "Incongruenze su prezzi");
  sel->addStretch(1);
  sel->addWidget(Bottone(this, kElabora, "&Elabora", "Elabora"));
  outer->addLayout(sel);
  m_pLista = orv::ui::ListaReport(this, kLista, 720, 250);
  outer->addWidget(m_pLista, 1);
  auto* mov = new QHBoxLayout();
  CausaleMagazzino(this, mov, kCausale, kCercaCausale, kDesCausale);
  mov->addWidget(new QLabel(QStringLiteral("Data movimento"), this));
  Campo(this, mov, kDataMovimento, "Date DD MM YYYY", 10);
  mov->addWidget(Bottone(this, kGenera, "Genera movimenti", "Genera i movimenti"));
  outer->addLayout(mov);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                kSpazioRiga,
                                {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kElabora);
  SetSelezione({kData, kQuantita, kPrezzi});
  // kGenera goes in the same list as the print ids because it too needs rows: AbilitaStampe(false)
  // is called at start and again once the rows are gone.
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, kGenera});
  OnCommandId(kGenera, [this] { OnGeneraMovimenti(); });
  CollegaCausale(this, kCausale, kDesCausale, kCercaCausale);
}

bool CStampaIncongruenze::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // The lookup on the causal field is offered the key first; its outcome is not tested, and the
  // frame still decides whether the message is consumed.
  PostF1Lookup(this, target, event, {{kCausale, 0, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CStampaIncongruenze::OnInitDialog() {
  CReportFrame::OnInitDialog();
  ColonneIncongruenze(m_pLista);
  CZEFInput::FromItem(this, kData).SetEditDate(gUtil.DatNow());
  CZEFInput::FromItem(this, kDataMovimento).SetEditDate(gUtil.DatNow());
  CheckDlgButton(kQuantita, true);
  CheckDlgButton(kPrezzi, true);
  AbilitaStampe(false);
  return true;
}

bool CStampaIncongruenze::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  // The scan and the printed heading both use this copy, so editing the field afterwards does not
  // change the reference date shown on the pages.
  m_Sel.data = CZEFInput::FromItem(this, kData).GetEditDate();
  m_Sel.quantita = IsDlgButtonChecked(kQuantita);
  m_Sel.prezzi = IsDlgButtonChecked(kPrezzi);
  return true;
}

void CStampaIncongruenze::InsertRigaLista(const tag_IncMag& r) {
  const int n = m_pLista->GetItemCount();
  // n is the row count before the insertion, hence the index of the new last row.
  m_pLista->InsertItem(n, FormatStr("%d", r.numero));
  m_pLista->SetItemText(n, 1, FormatStr("%-.*s", 20, r.codice.c_str()));
  m_pLista->SetItemText(n, 2, FormatStr("%-.*s", 40, r.descrizione.c_str()));
  // A zero difference leaves the cell blank, so a row reported only for its prices shows no
  // quantity.
  m_pLista->SetItemText(n, 3, r.giacenza != 0 ? FormatNumberStr(r.giacenza, 15, 5, 4) : std::string());
  m_pLista->SetItemText(n, 4, r.mancaUltimo ? "*****" : "");
  m_pLista->SetItemText(n, 5, r.mancaMedio ? "*****" : "");
}

void CStampaIncongruenze::Avvia() {
  // Each row is stored and shown as soon as it is found. The run counts as complete only when the
  // scan stops on B_END_OF_FILE; any other status gives false.
  EseguiQui([this](std::atomic<int>& running) {
    return ScansioneIncongruenze(
               m_Sel,
               [this](const tag_IncMag& r) {
                 m_Righe.push_back(r);
                 InsertRigaLista(r);
               },
               running) == B_END_OF_FILE;
  });
}

void CStampaIncongruenze::OnGeneraMovimenti() {
  if (InElaborazione()) return;
  const double data = CZEFInput::FromItem(this, kDataMovimento).GetEditDate();
  const std::string codice = win::TrimmedText(CZEFInput::FromItem(this, kCausale).GetEditText());
  // Both fields are tested before leaving, so with both missing the user gets both messages in one
  // press.
  if (data == 0) ShowError("Manca la data di registrazione\nper i movimenti.");
  if (codice.empty()) ShowError("Manca la causale per i movimenti.");
  if (data == 0 || codice.empty()) return;
  tag_CMA c;
  if (!CausaleDiCarico(codice, c)) return;
  EsitoCorrezioni e;
  // Built before GeneraCorrezioni so that it is already in place when the commit happens;
  // Incerto() is asked about it further down.
  const EsitoDelPasso passo;
  {
    // The inner block ends the busy state before the first message box opens.
    BusyScope attesa;
    e = GeneraCorrezioni(m_Righe, c, data);
  }
  // The notices collected are shown whatever the outcome, ahead of the success or failure text.
  MostraAvvisi(e.avvisi.PrendiAvvisi());
  if (!e.ok) {
    // After a commit of unknown outcome the engine's words stand alone.
    if (passo.Incerto()) return;
    std::string testo =
        "Attenzione!!\nI movimenti di correzione non sono stati generati:\nnessun movimento \xE8 stato scritto.";
    // The article is named only when fallito is set; 0 means that the failure is not tied to an
    // article.
    if (e.fallito != 0) testo += FormatStr("\nInserimento non riuscito per l'articolo %d.", e.fallito);
    AfxMessageBox(testo, MB_ICONSTOP);
    return;
  }
  // Written: the rows are gone, so a second press writes nothing.
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  AbilitaStampe(false);
  std::string testo = FormatStr("Movimenti di correzione generati: %d", e.scritti);
  if (e.soloPrezzi > 0) testo += FormatStr("\nArticoli senza movimento (solo prezzi mancanti): %d", e.soloPrezzi);
  AfxMessageBox(testo, MB_ICONINFORMATION);
}

int CStampaIncongruenze::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Righe.size());
  // Division rounded up: 80 rows make 1 page, 81 make 2, none make 0.
  m_nPagine = n / kRighePerPagina + (n % kRighePerPagina ? 1 : 0);
  // At least one page is asked for even when there are no rows; m_nPagine itself keeps the 0.
  return PreparaPagine(pInfo, m_nPagine > 0 ? m_nPagine : 1);
}

void CStampaIncongruenze::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  orv::stock::Intestazione(
      this,
      FormatStr("Stampa Incongruenze di magazzino. Data di riferimento %10.10s - Stampato il %10.10s - Pagina %d di %d",
                gUtil.Format10D(m_Sel.data).c_str(), gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine));
  SetpDCFont(34, 0, "Arial Narrow", 0);
  // The boxes share their edges, and the headings centred at 1250, 1550 and 1850 sit at the middle
  // of the last three wide ones. Moving an edge means moving its heading and the values below it.
  for (auto [x1, x2] : {std::pair{100, 800}, {800, 1100}, {1100, 1400}, {1400, 1700}, {1700, 2000}})
    Cella(x1, 100, x2, 134, "", 0);
  DevOutText(110, 100, "Articolo", 0, 0, 0);
  DevOutText(1250, 100, "Quantit\xE0", 0, 1, 0);
  DevOutText(1550, 100, "Pr.Acq.Ultimo", 0, 1, 0);
  DevOutText(1850, 100, "Pr.Acq.Medio", 0, 1, 0);
  int y = 134;
  // Pages count from 1: page 2 starts at index 80 and stops before 160, or at the last row if that
  // comes first.
  const size_t inizio = static_cast<size_t>(pagina - 1) * kRighePerPagina;
  for (size_t i = inizio; i < m_Righe.size() && i < inizio + kRighePerPagina; ++i, y += 34) {
    const tag_IncMag& r = m_Righe[i];
    // Parity is taken from the start of the page, so the first row of every page is unshaded.
    if ((i - inizio) % 2 == 1) DrawFillRect(100, y + 2, 2000, y + 36, RGB(235, 235, 235));
    DevOutText(195, y, FormatStr("%d", r.numero).c_str(), 0, 2, 0);
    // Code and description side by side, each clipped to its own box.
    DevOutDrawText(210, y, 440, y + 34, FormatStr("%-.*s", 20, r.codice.c_str()).c_str(), 0, DT_LEFT | DT_SINGLELINE,
                   0);
    DevOutDrawText(450, y, 790, y + 34, FormatStr("%-.*s", 40, r.descrizione.c_str()).c_str(), 0,
                   DT_LEFT | DT_SINGLELINE, 0);
    // The page uses gDecimaliTotaliAcq decimals, while the list shows a fixed 5.
    if (r.giacenza != 0) DevOutText(1400, y, FormatNumberStr(r.giacenza, 15, gDecimaliTotaliAcq, 4).c_str(), 0, 2, 0);
    if (r.mancaUltimo) DevOutText(1550, y, "*****", 0, 1, 0);
    if (r.mancaMedio) DevOutText(1850, y, "*****", 0, 1, 0);
  }
}
