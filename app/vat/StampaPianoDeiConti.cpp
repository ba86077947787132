// The chart-of-accounts print dialog.
#include "StampaPianoDeiConti.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "BilanciContabili.h"
#include "BilanciUi.h"
#include "Btrieve.h"
#include "CodiceFiscale.h"
#include "CommonAnagrafica.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "FileChoosers.h"
#include "Format.h"
#include "LetturaArchivi.h"
#include "MessageBox.h"
#include "ReportFrame.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

namespace stampa_piano_dei_conti {
namespace {
// Font height and row step of the printed pages alike. The fixed heading coordinates 100, 134 and
// 168 lie one step of 34 apart, so a new value here means moving them too.
constexpr int kRiga = 34;
}  // namespace
}  // namespace stampa_piano_dei_conti

// Registers the controls under their ids with SetDlgItem, because the other methods reach them by
// id (GetDlgItem, IsDlgButtonChecked) and not through members. A control left unregistered would
// not be found by them.
CStampaPianoDeiConti::CStampaPianoDeiConti(QWidget* parent) : CZEFPrnPreViewDlg(294, parent) {
  setWindowTitle(QStringLiteral("Stampa Piano dei Conti"));
  auto* outer = new QVBoxLayout(this);
  auto* gruppi = new QHBoxLayout();
  outer->addLayout(gruppi);
  // Radio buttons exclude one another among children of the same parent. A box for each group
  // therefore keeps the choice of selection independent from the choice of order.
  auto gruppo = [&](const char* titolo, std::initializer_list<std::pair<int, const char*>> voci) {
    auto* box = new QGroupBox(QString::fromUtf8(titolo), this);
    auto* v = new QVBoxLayout(box);
    for (auto [id, testo] : voci) {
      auto* r = new QRadioButton(QString::fromUtf8(testo), box);
      SetDlgItem(id, r);
      v->addWidget(r);
      // A click refreshes both m_nSelezione and m_nOrdine but leaves m_Righe as it was; the rows
      // follow at the next PreparaDati.
      OnCommandId(id, [this] { LeggiScelte(); });
    }
    gruppi->addWidget(box);
  };
  gruppo("Selezione", {{kSottoconti, "&Sottoconti"}, {kClienti, "&Clienti"}, {kFornitori, "&Fornitori"}});
  gruppo("Ordinamento", {{kNumero, "&Numero"}, {kCodice, "C&odice"}, {kDescrizione, "&Descrizione"}});
  auto* xml = new QHBoxLayout();
  xml->addWidget(orv::vat::Bottone(this, kFileXml, "Estrazione su file &XML per excel",
                                   "Estrazione su file XML in formato Excel"));
  auto* scambio = new QCheckBox(QStringLiteral("Estrazione per scambio dai"), this);
  SetDlgItem(kScambio, scambio);
  xml->addWidget(scambio);
  outer->addLayout(xml);
  auto* barra = new QProgressBar(this);
  SetDlgItem(kAvanzamento, barra);
  outer->addWidget(barra);
  auto* contatore = new QLabel(QStringLiteral("Statico"), this);
  SetDlgItem(kContatore, contatore);
  auto* letto = new QLabel(this);
  SetDlgItem(kLetto, letto);
  auto* stato = new QHBoxLayout();
  stato->addWidget(contatore);
  stato->addWidget(letto, 1);
  outer->addLayout(stato);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{win::ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {win::ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {win::ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"}}));
  SetDefID(0);
  OnCommandId(kFileXml, [this] { OnFileXml(); });
}

// The two buttons checked here match the initial 0 of m_nSelezione and m_nOrdine, so dialog and
// members agree before the first click.
bool CStampaPianoDeiConti::OnInitDialog() {
  CZEFPrnPreViewDlg::OnInitDialog();
  CheckDlgButton(kSottoconti, true);
  CheckDlgButton(kNumero, true);
  // The maximum is at least 1 because a QProgressBar with the range 0 to 0 shows a busy indicator
  // instead of an empty bar.
  if (auto* b = qobject_cast<QProgressBar*>(GetDlgItem(kAvanzamento)))
    b->setRange(0, static_cast<int>(std::max(1L, ContaRecord(PB_PDC, 0))));
  return true;
}

// The first button of each group is the fallback: 0 results when neither of the other two is
// checked. The numbers serve as indexes into the title and file name arrays, and m_nOrdine is also
// added to 6 in PreparaDati, so they must stay within 0 to 2.
void CStampaPianoDeiConti::LeggiScelte() {
  m_nSelezione = IsDlgButtonChecked(kClienti) ? 1 : IsDlgButtonChecked(kFornitori) ? 2 : 0;
  m_nOrdine = IsDlgButtonChecked(kCodice) ? 1 : IsDlgButtonChecked(kDescrizione) ? 2 : 0;
}

// Common first step of printing and export. It reads the buttons again, so the rows match what the
// dialog shows at that moment, and returns 0 when the read did not complete.
int CStampaPianoDeiConti::PreparaDati() {
  LeggiScelte();
  // A customer or supplier takes two printed lines and a sub-account one, so 40 entries need the
  // height of 80. The rows end at 134 + 80 * 34 = 2854 or, at the most, at 168 + 40 * 68 = 2888.
  m_nRighePerPagina = m_nSelezione == 0 ? 80 : 40;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto* barra = qobject_cast<QProgressBar*>(GetDlgItem(kAvanzamento));
  if (barra) barra->setRange(0, static_cast<int>(std::max(1L, ContaRecord(PB_PDC, 6 + m_nOrdine))));
  const bool ok = LeggiPianoDeiConti(m_nSelezione, m_nOrdine, m_Righe, [&](long letti, const tag_RecAna& r) {
    SetDlgItemText(kContatore, win::Format("%ld", letti));
    SetDlgItemText(kLetto, r.RagioneSociale());
    if (barra) {
      // QProgressBar ignores a value above its maximum; the clamp lets the bar reach its end even
      // if more records are read than were counted.
      barra->setValue(static_cast<int>(std::min<long>(letti, barra->maximum())));
      // Draws at once, without waiting for control to return to the event loop.
      barra->repaint();
    }
  });
  // Qt keeps override cursors on a stack, so this call must pair with the one above whether the
  // read succeeded or not.
  QApplication::restoreOverrideCursor();
  return ok ? 1 : 0;
}

// Returns 0, which gives up the print, when the rows could not be read or there are none.
int CStampaPianoDeiConti::OnPreparePrinting(CPrintInfo* pInfo) {
  if (!PreparaDati()) return 0;
  const int n = static_cast<int>(m_Righe.size());
  // Division rounded up: 81 rows at 80 a page give (81 + 79) / 80 = 2 pages.
  m_nPagine = (n + m_nRighePerPagina - 1) / m_nRighePerPagina;
  if (m_nPagine == 0) return 0;
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

void CStampaPianoDeiConti::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_Righe.empty()) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int n = static_cast<int>(m_Righe.size());
  // Half-open range of rows for this page. With 65 rows at 40 a page, page 2 covers rows 40 to 64:
  // primo is 40 and fine is min(80, 65) = 65.
  const int primo = (pagina - 1) * m_nRighePerPagina, fine = std::min(primo + m_nRighePerPagina, n);
  static const char* const kElenchi[] = {"Sottoconti", "Clienti", "Fornitori"};
  const std::string titolo =
      win::Format("Elenco dei %s - Stampato il %10.10s - Pagina %d di %d", kElenchi[m_nSelezione],
                  gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  auto normale = [this] { SetpDCFont(stampa_piano_dei_conti::kRiga, 0, "Arial Narrow", 0); };
  auto grassetto = [this] { SetpDCFont(stampa_piano_dei_conti::kRiga, 700, "Arial Narrow", 0); };
  auto testo = [this](int x, int y, const std::string& t, int align = 0) { DevOutText(x, y, t.c_str(), 0, align, 0); };
  normale();
  if (m_nSelezione == 0) {
    Cella(100, 100, 2000, 134, "", 0);
    testo(110, 100, "Tipo Mastro");
    testo(300, 100, "Numero");
    testo(550, 100, "Codice");
    testo(800, 100, "Descrizione");
    // One frame encloses all the rows of the page, so its height comes from the number of rows
    // really printed, not from the page capacity.
    Cella(100, 134, 2000, 134 + stampa_piano_dei_conti::kRiga * (fine - primo), "", 0);
    int y = 134;
    for (int i = primo; i < fine; ++i, y += stampa_piano_dei_conti::kRiga) {
      const tag_RecAna& r = m_Righe[static_cast<size_t>(i)];
      const bool mastro = r.Tipo() == ANA_MASTRO;
      // A ledger heading gets a line above it, bold type and its class name in the first column.
      // The font stays set until changed, hence the return to normal after the row.
      if (mastro) {
        Linea(100, y, 2000, y);
        grassetto();
        testo(110, y, NomeClasseMastro(r));
      }
      testo(500, y, win::Format("%ld", static_cast<long>(r.Numero())), 2);
      testo(550, y, r.Codice());
      testo(800, y, r.RagioneSociale());
      if (mastro) normale();
    }
    return;
  }
  // Customers and suppliers use two lines per entry, so the heading has two as well and the rows
  // begin at 168.
  Cella(100, 100, 2000, 168, "", 0);
  testo(110, 100, "Numero");
  testo(300, 100, "Codice");
  testo(600, 100, "Descrizione");
  testo(1300, 100, "Descrizione aggiuntiva");
  testo(110, 134, "Partita IVA");
  testo(600, 134, "Indirizzo");
  testo(1300, 134, "Città"_cp);
  int y = 168;
  CCommonAnagrafica anagrafica;
  for (int i = primo; i < fine; ++i) {
    const tag_RecAna& r = m_Righe[static_cast<size_t>(i)];
    const bool mastro = r.Tipo() == ANA_MASTRO;
    // The frame height must equal what y advances below. A ledger at 168 ends at 202 after one
    // step; a customer after it runs from 202 to 270 in two.
    Cella(100, y, 2000, y + (mastro ? stampa_piano_dei_conti::kRiga : 2 * stampa_piano_dei_conti::kRiga), "", 0);
    if (mastro) grassetto();
    testo(200, y, win::Format("%ld", static_cast<long>(r.Numero())), 2);
    testo(300, y, r.Codice());
    testo(600, y, r.RagioneSociale());
    testo(1300, y, r.DesAgg());
    y += stampa_piano_dei_conti::kRiga;
    if (mastro) {
      normale();
      continue;
    }
    // An empty field prints nothing, while a number that fails the check is still printed,
    // preceded by "**". The precision 11 bounds how much is read from the field, which need not
    // end with a null.
    if (!IsNullField(r.PartitaIVAPtr(), r.kPartitaIVAWidth))
      testo(110, y,
            win::Format("%s %-.*s", IsValidPartitaIVA(r.PartitaIVAPtr(), r.kPartitaIVAWidth) ? "  " : "**", 11,
                        r.PartitaIVAPtr()));
    // Same marking for the tax code, with a limit of 16 characters. It goes under the entry's
    // code, at the same 300.
    if (!IsNullField(r.CodiceFiscalePtr(), r.kCodiceFiscaleWidth))
      testo(300, y,
            win::Format("%s %-.*s",
                        IsValidCodiceFiscalePerTipo(r.CodiceFiscalePtr(), r.kCodiceFiscaleWidth) ? "  " : "**", 16,
                        r.CodiceFiscalePtr()));
    testo(600, y, r.Indirizzo());
    std::string citta;
    anagrafica.GetCittaAnagrafica(citta, &r);
    testo(1300, y, citta);
    y += stampa_piano_dei_conti::kRiga;
  }
}

// Ends without a message when the rows are incomplete or empty, or when the file choice is
// cancelled. A cancelled choice leaves m_strFileXml unchanged.
void CStampaPianoDeiConti::OnFileXml() {
  if (!PreparaDati() || m_Righe.empty()) return;
  static const char* const kNomi[] = {"Conti", "Clienti", "Fornitori"};
  std::string path;
  if (!ChooseSpreadsheetFile(this, kNomi[m_nSelezione], &path, m_strFileXml)) return;
  // Kept before the export runs, so the path is passed to the next file choice even if this export
  // returns 0.
  m_strFileXml = path;
  // The exchange box changes just the layout written; both exports start from the same m_Righe.
  const int ok = IsDlgButtonChecked(kScambio) ? EsportaScambioDati(path) : EsportaExcel(path);
  if (ok) win::AfxMessageBox("Operazione terminata con successo.", win::MB_OK | win::MB_ICONINFORMATION);
}
