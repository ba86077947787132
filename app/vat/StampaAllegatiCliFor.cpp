// The customer/supplier lists dialog.
#include "StampaAllegatiCliFor.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Beep.h"
#include "BilanciUi.h"
#include "CodiceFiscale.h"
#include "CommonAnagrafica.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "DatiFatture.h"
#include "DatiContribuenteAllegati.h"
#include "EditCliente.h"
#include "FileChoosers.h"
#include "Format.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "ReportList.h"
#include "WaitBar.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using win::Format;

namespace stampa_allegati_cli_for {
namespace {

// Gathers customers and suppliers with the amounts of this year and the previous one, shows them,
// lets their identifiers be corrected, and prints or exports them. Avvia fills m_arrRighe on the
// dialog's thread, and FineElaborazione shows the rows only if the run was complete. List row i is
// m_arrRighe[i], a match that the context menu, the corrections and MostraRiga depend on. Avvia
// also records the choices used for the run, because the title and the check before an export must
// refer to those and not to the present ticks. Estrai compares the rows with the stored data
// before it writes.
constexpr int kRiga = 36;

// Amounts of the list: width 15, 2 decimals, compact (a zero is a blank).
std::string ImportoLista(double v) { return CompattoAllegati(FormatNumberStr(v, 15, 2, FN_COMPATTO)); }
std::string DocLista(int16_t n) { return CompattoAllegati(FormatNumberStrShort(n, 5, 0, FN_COMPATTO)); }
// Amounts and counts of the print: rounded to whole numbers, with separators.
std::string Importo(double v) { return FormatNumberStr(gMath.Arrotondamento(v, 1, 0), 15, 0, FN_COMPATTO); }

}  // namespace
}  // namespace stampa_allegati_cli_for

// Builds the controls and connects them; the starting ticks are set later, in OnInitDialog.
CStampaAllegatiCliFor::CStampaAllegatiCliFor(QWidget* parent) : CReportFrame(340, parent) {
  setWindowTitle(QStringLiteral("Stampa Allegati Clienti/Fornitori"));
  auto* outer = new QVBoxLayout(this);
  auto* scelte = new QHBoxLayout();
  for (auto [id, testo] :
       {std::pair{kClienti, "Clienti"}, {kFornitori, "Fornitori"}, {kPrivati, "Include i privati"}}) {
    auto* c = new QCheckBox(QString::fromUtf8(testo), this);
    SetDlgItem(id, c);
    scelte->addWidget(c);
  }
  scelte->addStretch(1);
  outer->addLayout(scelte);
  // Sixteen columns, which MostraRiga fills by index from 0 to 15; the AP) ones take the values of
  // the Prec accessors.
  m_pLista = orv::vat::Lista(this, kLista,
                             {{"C/F", LVCFMT_CENTER, 50},
                              {"Num.", LVCFMT_RIGHT, 50},
                              {"Codice", LVCFMT_LEFT, 110},
                              {"Descrizione", LVCFMT_LEFT, 250},
                              {"P.IVA", LVCFMT_LEFT, 80},
                              {"C.Fis.", LVCFMT_LEFT, 130},
                              {"Doc.", LVCFMT_RIGHT, 70},
                              {"Imponibile", LVCFMT_RIGHT, 100},
                              {"Importo IVA", LVCFMT_RIGHT, 100},
                              {"Esente", LVCFMT_RIGHT, 100},
                              {"Non Imponibile", LVCFMT_RIGHT, 100},
                              {"AP)Doc.", LVCFMT_RIGHT, 70},
                              {"AP)Imponibile", LVCFMT_RIGHT, 100},
                              {"AP)Importo IVA", LVCFMT_RIGHT, 100},
                              {"AP)Esente", LVCFMT_RIGHT, 100},
                              {"AP)Non Imponibile", LVCFMT_RIGHT, 100}});
  m_pLista->setContextMenuPolicy(Qt::CustomContextMenu);
  // The point is relative to the list's viewport, which is why the same viewport converts it to
  // screen coordinates below.
  connect(m_pLista, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const int riga = m_pLista->rowAt(p.y());
    // rowAt gives -1 below the last row, and then no menu opens.
    if (riga < 0) return;
    m_pLista->SetSelectedRow(riga);
    if (QMenu* m = MenuContestuale(riga)) {
      m->exec(m_pLista->viewport()->mapToGlobal(p));
      // The menu is a child of the dialog, so without this each right click would leave one in
      // memory until the dialog is destroyed.
      m->deleteLater();
    }
  });
  connect(m_pLista, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) {
    // Rows found only in the next year's file get a beep, since they have no record of this year
    // to edit.
    if (riga < 0 || riga >= static_cast<int>(m_arrRighe.size()) || m_arrRighe[static_cast<size_t>(riga)].soloSuccessivo)
      win::MessageBeep();
    else
      OnModificaAnagrafica(riga);
  });
  outer->addWidget(m_pLista, 1);
  m_pWaitBar = new CWaitBar(this);
  m_pWaitBar->setFixedHeight(12);
  SetDlgItem(kWaitBar, m_pWaitBar);
  outer->addWidget(m_pWaitBar);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kContribuente, "Contrib. e &intermed.", "Dati Contribuente e intermediario"},
                                {kElabora, "&Elabora", "Elabora"},
                                {kEstrazione, "Es&trazione", "Estrazione su file"},
                                {win::ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {win::ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);

  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kClienti, kFornitori, kPrivati, kContribuente});
  SetStampe({win::ID_FILE_PRINT, win::ID_FILE_PRINT_PREVIEW, kEstrazione});
  OnCommandId(kClienti, [this] { OnClientiFornitori(); });
  OnCommandId(kFornitori, [this] { OnClientiFornitori(); });
  OnCommandId(kContribuente, [this] { OnContribuente(); });
  OnCommandId(kEstrazione, [this] { OnEstrazione(); });
}

// RaccogliAllegati writes straight into m_arrRighe, so the run has to be stopped before that
// member is destroyed.
CStampaAllegatiCliFor::~CStampaAllegatiCliFor() { FermaElaborazione(); }

bool CStampaAllegatiCliFor::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // Cleared first, so that the record is not left with old content if the read fails.
  m_Azienda.Clear();
  gCommonRecord.GetParametriAzienda(&m_Azienda);
  CheckDlgButton(kClienti, true);
  CheckDlgButton(kFornitori, true);
  CheckDlgButton(kPrivati, true);
  // 3 is customers (1) plus suppliers (2), matching the two boxes just ticked.
  m_nSelezione = 3;
  return true;
}

// At least one kind stays chosen: if only Fornitori is ticked and the user unticks it, Clienti is
// ticked in its place and the selection goes from 2 to 1.
void CStampaAllegatiCliFor::OnClientiFornitori() {
  if (!IsDlgButtonChecked(kClienti) && !IsDlgButtonChecked(kFornitori)) CheckDlgButton(kClienti, true);
  m_nSelezione = (IsDlgButtonChecked(kClienti) ? 1 : 0) + 2 * (IsDlgButtonChecked(kFornitori) ? 1 : 0);
}

void CStampaAllegatiCliFor::OnContribuente() {
  if (InElaborazione()) return;
  CDatiContribuenteAllegati dlg(this);
  dlg.DoModal();
}

// The selection is read again from the boxes, and rows and list are emptied together so that their
// indexes keep matching.
bool CStampaAllegatiCliFor::PrimaDiElaborare() {
  OnClientiFornitori();
  m_arrRighe.clear();
  m_pLista->DeleteAllItems();
  m_pWaitBar->Start();
  return true;
}

// Copies the choices into m_nSelezioneElaborata and m_bPrivatiElaborati. The boxes may be changed
// after the run, while the rows still belong to the old choice.
void CStampaAllegatiCliFor::Avvia() {
  SelezioneAllegati sel;
  sel.selezione = m_nSelezione;
  sel.privati = IsDlgButtonChecked(kPrivati);
  m_nSelezioneElaborata = m_nSelezione;
  m_bPrivatiElaborati = sel.privati;
  // sel is captured by reference and m_arrRighe is filled in place, so the work must be over when
  // this call returns. PumpMessages keeps the dialog responding meanwhile, which is why the
  // handlers that use the rows test InElaborazione.
  EseguiQui([&](std::atomic<int>& running) {
    return RaccogliAllegati(
        sel, m_arrRighe, running, [] { PumpMessages(); }, m_Avvisi);
  });
}

// The notices of the run are shown whether it was completed or stopped, and the wait bar is reset
// in both cases.
void CStampaAllegatiCliFor::FineElaborazione(bool completa) {
  MostraAvvisi(m_Avvisi.PrendiAvvisi());
  m_pWaitBar->Stop();
  m_pWaitBar->Reset();
  // A stopped run shows nothing, prints nothing and exports nothing.
  if (!completa) {
    // Emptying the vector is enough: the list was cleared before the run and gets its rows only in
    // the loop below.
    m_arrRighe.clear();
    return;
  }
  for (int i = 0; i < static_cast<int>(m_arrRighe.size()); ++i) MostraRiga(i);
}

// One failed check is enough to mark the row, even if the other identifier is valid.
bool CStampaAllegatiCliFor::RigaInRosso(const tag_RecAna& a) {
  return !IsValidCodiceFiscaleOrPartitaIVA(a.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth) ||
         !IsValidPartitaIVA(a.PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth);
}

// Serves both to add a row and to refresh it after a correction. A new line is inserted only when
// i is past the end of the list, so new rows must come in order, as FineElaborazione passes them.
void CStampaAllegatiCliFor::MostraRiga(int i) {
  const tag_RecAna& a = m_arrRighe[static_cast<size_t>(i)].ana;
  if (i >= m_pLista->GetItemCount()) m_pLista->InsertItem(i, ClienteAllegati(a) ? "C" : "F");
  m_pLista->SetItemText(i, 1, Format("%d", a.Numero()));
  m_pLista->SetItemText(i, 2, a.Codice());
  m_pLista->SetItemText(i, 3, a.RagioneSociale());
  m_pLista->SetItemText(i, 4, a.PartitaIVA());
  m_pLista->SetItemText(i, 5, a.CodiceFiscale());
  m_pLista->SetItemText(i, 6, stampa_allegati_cli_for::DocLista(a.NumeroDocumenti()));
  m_pLista->SetItemText(i, 7, stampa_allegati_cli_for::ImportoLista(a.Imponibile()));
  m_pLista->SetItemText(i, 8, stampa_allegati_cli_for::ImportoLista(a.ImportoIVA()));
  // The exempt column is the sum of the two exempt amounts, as in the print; the previous year's
  // column below does the same.
  m_pLista->SetItemText(i, 9, stampa_allegati_cli_for::ImportoLista(a.Esente() + a.EsenteArt8()));
  m_pLista->SetItemText(i, 10, stampa_allegati_cli_for::ImportoLista(a.NonImponibile()));
  m_pLista->SetItemText(i, 11, stampa_allegati_cli_for::DocLista(a.NumeroDocumentiPrec()));
  m_pLista->SetItemText(i, 12, stampa_allegati_cli_for::ImportoLista(a.ImponibilePrec()));
  m_pLista->SetItemText(i, 13, stampa_allegati_cli_for::ImportoLista(a.ImportoIVAPrec()));
  m_pLista->SetItemText(i, 14, stampa_allegati_cli_for::ImportoLista(a.EsentePrec() + a.EsenteArt8Prec()));
  m_pLista->SetItemText(i, 15, stampa_allegati_cli_for::ImportoLista(a.NonImponibilePrec()));
  m_pLista->SetItemData(i, a.Tipo());
  const bool rosso = RigaInRosso(a);
  for (int c = 0; c < m_pLista->GetColumnCount(); ++c) {
    QTableWidgetItem* it = m_pLista->item(i, c);
    if (!it) continue;
    // The empty brush matters on a refresh: it removes the red from a row whose identifiers have
    // become valid.
    it->setBackground(rosso ? QBrush(QColor(255, 0, 0)) : QBrush());
    it->setForeground(rosso ? QBrush(QColor(255, 255, 255)) : QBrush());
  }
}

// ---- Context menu ----

QMenu* CStampaAllegatiCliFor::MenuContestuale(int riga) {
  // A null result means no menu, for an index out of range or while a run is filling the rows.
  // Otherwise the caller has to dispose of the menu.
  if (riga < 0 || riga >= static_cast<int>(m_arrRighe.size()) || InElaborazione()) return nullptr;
  // A row found only in the next year's file has no name of this year to change.
  const bool modificabile = !m_arrRighe[static_cast<size_t>(riga)].soloSuccessivo;
  auto* m = new QMenu(this);
  QAction* copia = m->addAction(QString::fromUtf8("Copia Partita IVA in Codice Fiscale"));
  copia->setEnabled(modificabile);
  // The action keeps the row's index and not a reference to the row; the handler checks the index
  // again when it runs.
  connect(copia, &QAction::triggered, this, [this, riga] { OnCopiaPartitaIVA(riga); });
  QAction* modifica = m->addAction(QString::fromUtf8("Modifica record anagrafica"));
  modifica->setEnabled(modificabile);
  connect(modifica, &QAction::triggered, this, [this, riga] { OnModificaAnagrafica(riga); });
  return m;
}

// Copies the VAT number into an empty fiscal code, in the stored record and then in the row shown.
// A beep answers a row that can't be changed.
void CStampaAllegatiCliFor::OnCopiaPartitaIVA(int riga) {
  if (riga < 0 || riga >= static_cast<int>(m_arrRighe.size()) || InElaborazione()) {
    win::MessageBeep();
    return;
  }
  RigaAllegati& r = m_arrRighe[static_cast<size_t>(riga)];
  if (r.soloSuccessivo) {
    win::MessageBeep();
    return;
  }
  // A fiscal code already present is never overwritten: the function ends here without a question.
  if (!IsNullField(r.ana.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth)) return;
  // Asked first: the record is read and written as stored after the answer.
  if (AskConfirmOperation() != win::IDYES) return;
  tag_RecAna a;
  // On failure the row in memory stays as it was, so the list doesn't show a change that was not
  // made.
  if (!CopiaPartitaIVAAllegati(r.ana.Numero(), &a)) return;
  // Only the two identifiers come back from the stored record; the amounts of the row remain those
  // gathered by the run. The fields have fixed widths and are copied whole.
  std::memcpy(r.ana.PartitaIVAPtr(), a.PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth);
  std::memcpy(r.ana.CodiceFiscalePtr(), a.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth);
  MostraRiga(riga);
}

// Opens the customer or supplier editor on a copy of the row's record, and takes the result over
// only after OK.
void CStampaAllegatiCliFor::OnModificaAnagrafica(int riga) {
  if (riga < 0 || riga >= static_cast<int>(m_arrRighe.size()) || InElaborazione()) {
    win::MessageBeep();
    return;
  }
  RigaAllegati& r = m_arrRighe[static_cast<size_t>(riga)];
  if (r.soloSuccessivo) {
    win::MessageBeep();
    return;
  }
  // The dialog receives a pointer into this copy, so the copy must outlive it. Being declared
  // before dlg, it is destroyed after it. It also keeps a cancelled edit away from the row.
  tag_RecAna copia = r.ana;
  std::unique_ptr<CEditCliFor> dlg;
  if (ClienteAllegati(copia))
    dlg = std::make_unique<CEditCliente>();
  else
    dlg = std::make_unique<CEditFornitore>();
  dlg->m_nModo = EDIT_MODIFICA;
  dlg->SetNumero(copia.Numero());
  dlg->m_pRecord = copia.bytes;
  if (dlg->DoModal() != win::IDOK) return;
  // Just the identifiers are taken over; name and amounts in the row stay as the run gathered
  // them. MostraRiga then works out the colour again.
  std::memcpy(r.ana.PartitaIVAPtr(), copia.PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth);
  std::memcpy(r.ana.CodiceFiscalePtr(), copia.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth);
  MostraRiga(riga);
}

// ---- Print ----

const char* CStampaAllegatiCliFor::ParolaTitolo() const {
  // Uses the selection of the run, so the title agrees with the rows even if the boxes have been
  // changed since.
  return m_nSelezioneElaborata == 1 ? "Clienti" : m_nSelezioneElaborata == 2 ? "Fornitori" : "Clienti e Fornitori";
}

int CStampaAllegatiCliFor::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_arrRighe.size());
  // Division rounded up: a last page that is only partly filled still counts, and no rows give 0
  // pages. OnPrint shows this number in the title.
  m_nPagine = (n + kRighePerPagina - 1) / kRighePerPagina;
  return PreparaPagine(pInfo, m_nPagine);
}

void CStampaAllegatiCliFor::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1) || m_arrRighe.empty()) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int n = static_cast<int>(m_arrRighe.size());
  // Half-open range of row indexes for this page; min cuts it on a last page that isn't full.
  const int primo = (pagina - 1) * kRighePerPagina, fine = std::min(primo + kRighePerPagina, n);
  const std::string titolo = Format("Allegato %s - Stampato il %10.10s - Pagina %d di %d", ParolaTitolo(),
                                    gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  SetpDCFont(stampa_allegati_cli_for::kRiga, 0, "Arial Narrow", 0);
  // The heading is 180 units high, five lines of 36, the same as the block of each row below, so
  // headings and values line up.
  Cella(100, 100, 2000, 280, "", 0);
  // One line of the heading per row of the table, in four columns; a null entry leaves its place
  // empty.
  const char* const testata[5][4] = {
      {"Numero", "Descrizione", "N.Doc", "N.Doc. (AP)"},
      {"Codice", "Descrizione aggiuntiva", "Imponibile", "Imponibile (AP)"},
      {nullptr, "Indirizzo", "Importo IVA", "Importo IVA (AP)"},
      {nullptr, "Città", "Esente", "Esente (AP)"},
      {nullptr, nullptr, "Non Imponibile", "Non Imponibile (AP)"},
  };
  for (int l = 0; l < 5; ++l) {
    const int y = 100 + stampa_allegati_cli_for::kRiga * l;
    if (testata[l][0]) DevOutText(110, y, testata[l][0], 0, 0, 0);
    // This column holds an accented letter, so its text is converted to code page 1252 before
    // printing.
    if (testata[l][1]) DevOutText(400, y, win::Utf8ToCp1252(testata[l][1]).c_str(), 0, 0, 0);
    DevOutText(1500, y, testata[l][2], 0, 2, 0);
    DevOutText(2000, y, testata[l][3], 0, 2, 0);
  }
  // The fifth line has two headings in the description column, at 400 and 600, the positions where
  // the two identifiers are printed in each block.
  DevOutText(400, 100 + stampa_allegati_cli_for::kRiga * 4, "Partita IVA", 0, 0, 0);
  DevOutText(600, 100 + stampa_allegati_cli_for::kRiga * 4, "Codice Fiscale", 0, 0, 0);
  CCommonAnagrafica anagrafica;
  int y = 280;
  // Each block takes 180 units, so the first starts at 280 and the second at 460.
  for (int i = primo; i < fine; ++i, y += 180) {
    const tag_RecAna& a = m_arrRighe[static_cast<size_t>(i)].ana;
    // The shading is drawn before the frame and the text, which it would otherwise cover. It
    // alternates from the top of the page, so the first block is plain.
    if ((i - primo) % 2 == 1) DrawFillRect(100, y, 2000, y + 180, RGB(235, 235, 235));
    Cella(100, y, 2000, y + 180, "", 0);
    std::string citta;
    // The town is obtained through CCommonAnagrafica from the record, unlike the other texts,
    // which the record gives directly.
    anagrafica.GetCittaAnagrafica(citta, &a);
    auto importo = [](double v) {
      std::string s = stampa_allegati_cli_for::Importo(v);
      return s;
    };
    DevOutText(300, y, Format("%ld", static_cast<long>(a.Numero())).c_str(), 0, 2, 0);
    DevOutText(400, y, a.RagioneSociale().c_str(), 0, 0, 0);
    // The counts go through the same formatting as the amounts, so all figures of the block are
    // whole numbers with separators.
    DevOutText(1500, y, importo(a.NumeroDocumenti()).c_str(), 0, 2, 0);
    DevOutText(2000, y, importo(a.NumeroDocumentiPrec()).c_str(), 0, 2, 0);
    DevOutText(100, y + 36, a.Codice().c_str(), 0, 0, 0);
    DevOutText(400, y + 36, a.DesAgg().c_str(), 0, 0, 0);
    DevOutText(1500, y + 36, importo(a.Imponibile()).c_str(), 0, 2, 0);
    DevOutText(2000, y + 36, importo(a.ImponibilePrec()).c_str(), 0, 2, 0);
    DevOutText(400, y + 72, a.Indirizzo().c_str(), 0, 0, 0);
    DevOutText(1500, y + 72, importo(a.ImportoIVA()).c_str(), 0, 2, 0);
    DevOutText(2000, y + 72, importo(a.ImportoIVAPrec()).c_str(), 0, 2, 0);
    DevOutText(400, y + 108, citta.c_str(), 0, 0, 0);
    // Both exempt amounts are added before rounding. With 10.40 and 10.40 the sum 20.80 is rounded
    // once, instead of adding two amounts already rounded.
    DevOutText(1500, y + 108, importo(a.Esente() + a.EsenteArt8()).c_str(), 0, 2, 0);
    DevOutText(2000, y + 108, importo(a.EsentePrec() + a.EsenteArt8Prec()).c_str(), 0, 2, 0);
    DevOutText(400, y + 144, a.PartitaIVA().c_str(), 0, 0, 0);
    DevOutText(600, y + 144, a.CodiceFiscale().c_str(), 0, 0, 0);
    DevOutText(1500, y + 144, importo(a.NonImponibile()).c_str(), 0, 2, 0);
    DevOutText(2000, y + 144, importo(a.NonImponibilePrec()).c_str(), 0, 2, 0);
  }
}

// ---- Export ----

CStampaAllegatiCliFor::TipoEstrazione CStampaAllegatiCliFor::TipoDaPercorso(const std::string& path) {
  // Compares the end of the path without regard to case. The length test comes first, because a
  // path shorter than the extension would put the pointer before its start.
  auto finisce = [&](const char* ext) {
    const size_t n = std::strlen(ext);
    return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, ext) == 0;
  };
  if (finisce(".xml")) return kExcel;
  if (finisce(".txt")) return kTxt;
  if (finisce(".csv")) return kCsv;
  // Any other ending, or none, means the telematic file, which has no extension of its own in the
  // file dialog.
  return kTelematico;
}

// Does nothing without rows, during a run or after a stopped one; the format follows from the
// extension of the chosen path.
void CStampaAllegatiCliFor::OnEstrazione() {
  if (m_arrRighe.empty() || InElaborazione() || !Completa()) return;
  std::string path;
  if (!ChooseExportFile(this,
                        "File XML (Elenchi Clienti e Fornitori) (*.xml)|*.xml|File TXT (campi delimitati da TAB) "
                        "(*.txt)|*.txt|File CSV (Campi delimitati da ;) (*.csv)|*.csv|File telematico (*.*)|*.*||",
                        "", "", &path))
    return;
  Estrai(path, TipoDaPercorso(path));
}

// Returns true only when the file has been written. The rows are checked against the stored data
// first, and a difference ends the export before a file is opened.
bool CStampaAllegatiCliFor::Estrai(const std::string& path, TipoEstrazione tipo) {
  // Only the rows of a complete run are ever written.
  if (m_arrRighe.empty() || !Completa()) return false;
  DestinoAvvisi avvisi;
  // The file is the rows shown, only while the names as stored give them.
  SelezioneAllegati sel;
  // The comparison needs the choices of the run: with the present ticks, a box changed afterwards
  // would make unchanged data look different.
  sel.selezione = m_nSelezioneElaborata;
  sel.privati = m_bPrivatiElaborati;
  if (!AllegatiInvariati(sel, m_arrRighe, avvisi)) {
    MostraAvvisi(avvisi.PrendiAvvisi());
    win::AfxMessageBox(orv::vat::kDatiCambiati, win::MB_OK | win::MB_ICONEXCLAMATION);
    return false;
  }
  bool ok = false;
  switch (tipo) {
    case kExcel:
      ok = EsportaExcelAllegati(m_arrRighe, m_Azienda, path, avvisi);
      break;
    case kTxt:
      ok = EsportaTxtAllegati(m_arrRighe, path, avvisi);
      break;
    case kCsv:
      ok = EsportaCsvAllegati(m_arrRighe, path, avvisi);
      break;
    case kTelematico: {
      tag_TabDCIA dcia;
      // Without the contributor's record the telematic file can't be made, and the function leaves
      // before the path is touched.
      if (gCommonRecord.GetRecordDatiContribuente(&dcia) != 1) return false;
      ok = EsportaTelematicoAllegati(m_arrRighe, dcia, gEsercizio, path, avvisi);
      break;
    }
  }
  // The four writers report failure in the same way, through the result and the collected notices,
  // so one place shows them.
  if (!ok) {
    MostraAvvisi(avvisi.PrendiAvvisi());
    return false;
  }
  // The path is converted for the message only; the writers received it as chosen.
  win::AfxMessageBox(Format("File estratto: %s", win::Utf8ToCp1252(path).c_str()),
                     win::MB_OK | win::MB_ICONINFORMATION);
  return true;
}
