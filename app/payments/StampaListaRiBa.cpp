// The bank-receipt list: collection, rows, list file, CBI flow and print.
#include "StampaListaRiBa.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "CodiceSIA.h"
#include "CommonAnagrafica.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "EditRecordListaRiBa.h"
#include "ExportSink.h"
#include "Choosers.h"
#include "FieldText.h"
#include "Format.h"
#include "FormatiImporti.h"
#include "ListMessages.h"
#include "ListaRiBa.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "ScadenzePresentate.h"
#include "PagamentiUi.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using orv::payments::F;

namespace stampa_lista_ri_ba {
namespace {

// The print commands that are switched on and off together, by AbilitaFile and OnAzzera, and that
// are registered with the base through SetStampe.
const int kStampe[] = {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};
const char* const kBancheDiverse = "Incongruenza delle banche nelle scadenze\ncon la banca selezionata per la stampa";

QIcon Icona(bool disabilitata) {
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(Qt::NoPen);
  g.setBrush(disabilitata ? Qt::red : Qt::darkGreen);
  g.drawEllipse(2, 2, 8, 8);
  return QIcon(p);
}

std::string Importo(double v) { return win::Format("%15.15s", FormatNumberStr(v, 15, gDecimaliTotaliVen, 0).c_str()); }

// Gives no value both when the chooser is cancelled and when it returns an empty path, so callers
// need a single test. The overwrite question is asked only when saving.
std::optional<win::SystemPath> ScegliFile(QWidget* owner, bool apri, const std::string& proposto, const char* filtro,
                                          const char* estensione) {
  win::FileChooserRequest req;
  req.open = apri;
  req.filter = filtro;
  req.defaultExt = estensione;
  req.fileName = proposto;
  req.promptOverwrite = !apri;
  req.owner = owner;
  std::optional<win::SystemPath> scelto = win::FileChooserService().ChooseFile(req);
  if (!scelto || scelto->empty()) return std::nullopt;
  return scelto;
}

// The debtor's fiscal code in the flow, by customer number.
std::string CodiceFiscale(int32_t cliente) {
  // Customer 0 and a record that fails the check both give an empty code. The function is handed
  // to ControllaFlussoCBI and ScriviFlussoRiBa as a callback, so the check and the writing look
  // the code up in the same way.
  tag_RecAna a;
  if (cliente == 0 || !gCommonRecord.CheckRecordAnagrafica(&a, 0, cliente)) return std::string();
  return a.CodiceFiscale();
}

constexpr const char* kSalvarePrima =
    "Salvare prima la lista con \"Salva\":\nil file CBI contiene solo le scadenze che la lista ha presentato.";
constexpr const char* kNomiFiniti = "Per la data di presentazione e la banca scelte non ci sono altri nomi di lista:\n"
                                    "scegliere un'altra data di presentazione.";

}  // namespace
}  // namespace stampa_lista_ri_ba

CStampaListaRiBa::CStampaListaRiBa(QWidget* parent) : CReportFrame(290, parent) {
  setWindowTitle("Stampa Lista Ricevute Bancarie");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  using orv::payments::Bottone;
  using orv::payments::Campo;
  Campo(this, g, 0, 0, kDaNumero, "Dalla fattura", "Integer", 8);
  Campo(this, g, 0, 2, kDaData, "del", "Date DD MM YYYY", 10);
  Campo(this, g, 1, 0, kANumero, "Alla Fattura", "Integer", 8);
  Campo(this, g, 1, 2, kAData, "del", "Date DD MM YYYY", 10);
  Campo(this, g, 2, 0, kBanca, "Banca", "Integer", 7);
  Campo(this, g, 2, 2, kCodiceBanca, "", "Alpha uppercase", 15);
  Campo(this, g, 2, 4, kNomeBanca, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaBanca, "Cerca banca"), 2, 6);
  int col = 0;
  for (auto [id, text] :
       {std::pair{kDaPresentare, "&1 Da Presentare"}, {kPresentate, "&2 Presentate"}, {kTutte, "&3 Tutte"}}) {
    auto* b = new QRadioButton(QString::fromUtf8(text), this);
    SetDlgItem(id, b);
    g->addWidget(b, 3, col++);
    // The signal is clicked and not toggled, so OnSelezione runs on the clerk's choice and not
    // when a button is checked from code.
    connect(b, &QRadioButton::clicked, this, [this] { OnSelezione(); });
  }
  Campo(this, g, 4, 0, kDataPresentazione, "Data di presentazione", "Date DD MM YYYY", 10);
  CZEFInput sia = Campo(this, g, 4, 2, kCodiceSIA, "Codice SIA", "Alpha uppercase", 5);
  // Its five characters whole, the widest capitals too.
  sia.Control()->setMinimumWidth(sia.Control()->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 12);
  m_pLista = orv::ui::ListaReport(this, kLista, 900, 250);
  m_pLista->setSelectionMode(QAbstractItemView::SingleSelection);
  outer->addWidget(m_pLista, 1);
  auto* righe = new QHBoxLayout();
  righe->addWidget(Bottone(this, kIncludi, "+", "Include la riga"));
  righe->addWidget(Bottone(this, kEscludi, "-", "Esclude la riga"));
  righe->addWidget(Bottone(this, kModifica, "&Modifica", "Modifica un record"));
  righe->addWidget(Bottone(this, kInserisci, "&Inserisci", "Aggiunge un record"));
  righe->addWidget(Bottone(this, kCancella, "&Cancella", "Cancella un record"));
  righe->addStretch(1);
  RigaTotali(this, righe, {{kTotale, "Totale "}});
  outer->addLayout(righe);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {kAzzera, "A&zzera", "Azzera"},
                                {kSalva, "Sal&va", "Salva"},
                                {kFileCBI, "&File CBSTII", "File presentazione RiBa"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);

  OnCommandId(kCercaBanca, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  // The three row buttons post the list messages, and so do Enter and the double click for the
  // modification. All of them end in EditRecord, which holds the checks on the worker and on the
  // selected row.
  OnCommandId(kModifica, [this] { PostMessage(WM_LIST_MODIFY, 0, 0); });
  OnCommandId(kInserisci, [this] { PostMessage(WM_LIST_NEW, 0, 0); });
  OnCommandId(kCancella, [this] { PostMessage(WM_LIST_DELETE, 0, 0); });
  SetElabora(kElabora, "&Elabora", "Interrompi");
  SetStampe({std::begin(stampa_lista_ri_ba::kStampe), std::end(stampa_lista_ri_ba::kStampe)});
  OnCommandId(kAzzera, [this] { OnAzzera(); });
  OnCommandId(kIncludi, [this] { OnIncludi(); });
  OnCommandId(kEscludi, [this] { OnEscludi(); });
  OnCommandId(kSalva, [this] { OnSalva(); });
  OnCommandId(kFileCBI, [this] { OnFileCBSTII(); });
  // The preview's rows are read before it opens: with none left, the
  // clerk is told why and no preview opens.
  OnCommandId(ID_FILE_PRINT_PREVIEW, [this] {
    if (InElaborazione() || !PreparaStampa()) return;
    // The flag tells OnPreparePrinting that m_arrStampa is ready, so the rows are not read twice
    // and the clerk does not get the same warnings twice. It has to be lowered after the preview,
    // or the next print would reuse these rows.
    m_bStampaPreparata = true;
    OnDialogPrintPreview();
    m_bStampaPreparata = false;
  });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    if (!InElaborazione()) OnFieldSearch();
    return 0;
  });
  for (auto [m, modo] : {std::pair{WM_LIST_NEW, EDIT_INSERIMENTO},
                         {WM_LIST_MODIFY, EDIT_MODIFICA},
                         {WM_LIST_DELETE, EDIT_CANCELLAZIONE}}) {
    // The copy is needed because modo is a structured binding, which C++17 does not allow a lambda
    // to capture.
    const int mo = modo;
    OnMessage(m, [this, mo](win::WPARAM, win::LPARAM) -> win::LRESULT {
      EditRecord(mo);
      return 0;
    });
  }
  connect(m_pLista, &QTableWidget::cellDoubleClicked, this, [this] {
    if (!InElaborazione()) PostMessage(WM_LIST_MODIFY, 0, 0);
  });
  OnEvent(kBanca, win::kEventLostFocus, [this] { OnBancaKillFocus(); });
  OnEvent(kCodiceBanca, win::kEventLostFocus, [this] { OnCodiceBancaKillFocus(); });
}

bool CStampaListaRiBa::OnInitDialog() {
  CReportFrame::OnInitDialog();
  m_pLista->InsertColumn(0, "Data e Num.Fat.", LVCFMT_LEFT, 150);
  m_pLista->InsertColumn(1, "Numero", LVCFMT_RIGHT, 50);
  m_pLista->InsertColumn(2, "Codice", LVCFMT_LEFT, 110);
  m_pLista->InsertColumn(3, "Cliente", LVCFMT_LEFT, 250);
  m_pLista->InsertColumn(4, "Banca", LVCFMT_LEFT, 250);
  m_pLista->InsertColumn(5, "Scadenza", LVCFMT_CENTER, 80);
  m_pLista->InsertColumn(6, "Imp.Sca", LVCFMT_RIGHT, 100);
  m_pLista->InsertColumn(7, "Imp.Fat", LVCFMT_RIGHT, 100);
  // Dates, numbers and amounts whole in any font.
  m_pLista->FitColumnToText(0, "00/00/0000  000000000000", true);
  m_pLista->FitColumnToText(1, "0000000");
  m_pLista->FitColumnToText(5, "00/00/0000");
  // The two amount columns are sized on a sample passed through the same formatting as the rows,
  // so a change to the decimals is followed here too.
  for (int c : {6, 7}) m_pLista->FitColumnToText(c, stampa_lista_ri_ba::Importo(9999999.99));
  CheckDlgButton(kDaPresentare, true);
  F(this, kTotale).SetEditType(orv::payments::FmtTotaliVen());
  F(this, kDataPresentazione).SetEditDate(gUtil.DatNow());
  // The invoice range starts as the whole current month, from its first to its last day.
  F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  // When no record can be read the member is cleared, so the field opens empty. The member is kept
  // after that because SalvaCodiceSIA starts from it.
  if (!gCommonRecord.GetRecordCodiceSIA(&m_SIALetto)) m_SIALetto.Clear();
  F(this, kCodiceSIA).SetEditText(m_SIALetto.CodiceSIA(), 5);
  // These three need a list, so they stay off until a collection or a loaded file provides one.
  for (int id : {kAzzera, kFileCBI, kSalva}) GetDlgItem(id)->setEnabled(false);
  return true;
}

// Closing is refused while the worker runs, and questioned when a list would be lost. The default
// answer is No, so a hasty Enter keeps the dialog open.
void CStampaListaRiBa::OnCancel() {
  // No closing while the worker reads the due dates.
  if (InElaborazione()) return;
  // Only "Salva" marks the due dates presented: the CBI file does not.
  if (DaSalvare() &&
      win::AfxMessageBox("La lista non è stata salvata con \"Salva\":\nle sue scadenze non risultano presentate."
                         "\n\nVuoi uscire comunque?"_cp,
                         win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2) != win::IDYES)
    return;
  CReportFrame::OnCancel();
}

bool CStampaListaRiBa::DaSalvare() const {
  // Without a presentation bank the list is only printed: nothing to save.
  if (!m_bDaSalvare || F(this, kBanca).GetEditValue() == 0) return false;
  // One collected row is enough to make the list worth saving. Rows with Manuale at 1 were typed
  // by the clerk and do not count, so a list made only of those closes without a question.
  for (const auto& r : m_arrRiBa)
    if (r.Manuale() != 1) return true;
  return false;
}

bool CStampaListaRiBa::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = event->key();
    // Enter is consumed wherever the focus is, so it neither closes the dialog nor presses a
    // button. On the list it also opens the edit of the row, unless the worker is running.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if ((target == m_pLista || m_pLista->isAncestorOf(target)) && !InElaborazione())
        PostMessage(WM_LIST_MODIFY, 0, 0);
      return true;
    }
    if (key == Qt::Key_F1 && !InElaborazione()) {
      // The key may arrive at an inner widget that has no control number of its own; in that case
      // the number of its parent is used.
      const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
      if (id == kBanca || id == kCodiceBanca) PostMessage(WM_FIELD_SEARCH, 1, 0);
    }
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

// ---- rows ----

void CStampaListaRiBa::MostraRiga(int i, const tag_TmpRIBA& r, bool inserisci) {
  // The table row and the index in m_arrRiBa have to be the same number, because RigaSelezionata
  // uses one as the other. With inserisci false the row must exist already and is overwritten in
  // place.
  if (inserisci) m_pLista->InsertItem(i, "");
  m_pLista->SetItemText(
      i, 0,
      win::Format("%-10.10s  %-.*s", gUtil.Format10D(r.DataFattura()).c_str(), 12, r.NumeroFatturaTesto().c_str()));
  if (QTableWidgetItem* it = m_pLista->item(i, 0)) it->setIcon(stampa_lista_ri_ba::Icona(r.Disabilitata() != 0));
  m_pLista->SetItemText(i, 1, win::Format("%ld", static_cast<long>(r.Cliente())));
  m_pLista->SetItemText(i, 2, r.CodiceCliente());
  m_pLista->SetItemText(i, 3, r.RagioneSociale());
  std::string banca;
  // An account of 0 leaves the text empty, and it is still written below, so a row whose bank was
  // removed does not keep the old name.
  if (r.ContoBanca() != 0) {
    tag_RecAna b;
    // The rows often share the bank chosen above, whose record is already in memory, so the
    // archive is read only for a different account.
    if (r.ContoBanca() == m_pBanca.Numero())
      b = m_pBanca;
    else
      gCommonRecord.CheckRecordAnagrafica(&b, 0, r.ContoBanca());
    banca = b.RagioneSociale();
  }
  m_pLista->SetItemText(i, 4, banca);
  m_pLista->SetItemText(i, 5, gUtil.Format10D(r.DataScadenza()));
  m_pLista->SetItemText(i, 6, stampa_lista_ri_ba::Importo(r.Importo()));
  m_pLista->SetItemText(i, 7, stampa_lista_ri_ba::Importo(r.TotaleFattura()));
}

void CStampaListaRiBa::CalcolaTotale() {
  // The total is computed again from all the rows instead of being adjusted, so it cannot drift
  // after an inclusion, an exclusion or an edit.
  m_dTotale = TotaleRiBa(m_arrRiBa);
  F(this, kTotale).SetEditValue(m_dTotale);
}

// Sorting changes the index of the rows, so the table is emptied and rebuilt to match the vector
// again. The selection is lost with it.
void CStampaListaRiBa::OrdinaRighe() {
  OrdinaRiBa(&m_arrRiBa);
  m_pLista->DeleteAllItems();
  for (size_t i = 0; i < m_arrRiBa.size(); ++i) MostraRiga(static_cast<int>(i), m_arrRiBa[i], true);
  CalcolaTotale();
}

// Gives -1 when nothing is selected or when the table row has no counterpart in the vector.
// Callers index m_arrRiBa with the result, so they have to test it first.
int CStampaListaRiBa::RigaSelezionata() const {
  const int n = m_pLista->GetSelectedRow();
  return n >= 0 && n < static_cast<int>(m_arrRiBa.size()) ? n : -1;
}

void CStampaListaRiBa::BloccaSelezione(bool blocca) {
  // The presentation date is not in this group and can still be changed once the rows are
  // collected. NomeDellaLista and FlussoPossibile therefore compare it again with the saved name.
  for (int id : {kDaData, kAData, kDaNumero, kANumero, kBanca, kCodiceBanca}) F(this, id).SetNoEdit(blocca);
  for (int id : {kDaPresentare, kPresentate, kTutte}) GetDlgItem(id)->setEnabled(!blocca);
  // Unlocking does not enable the bank search under "Presentate", where the bank comes from the
  // list file.
  GetDlgItem(kCercaBanca)->setEnabled(!blocca && m_nSelezione != 1);
}

void CStampaListaRiBa::AbilitaRighe(bool abilita) {
  for (int id : {kIncludi, kEscludi, kModifica, kInserisci, kCancella}) GetDlgItem(id)->setEnabled(abilita);
}

void CStampaListaRiBa::AbilitaFile(bool abilita) {
  for (int id : stampa_lista_ri_ba::kStampe) GetDlgItem(id)->setEnabled(abilita);
  // Printing needs only the rows, while saving and the CBI file need a presentation bank. With
  // bank 0 just the print buttons come on.
  const bool banca = F(this, kBanca).GetEditValue() != 0;
  GetDlgItem(kSalva)->setEnabled(abilita && banca);
  GetDlgItem(kFileCBI)->setEnabled(abilita && banca);
}

void CStampaListaRiBa::OnIncludi() {
  const int n = RigaSelezionata();
  if (n < 0 || InElaborazione()) return;
  // The list becomes unsaved only if the row really changes. Pressing "+" on a row already
  // included leaves a saved list saved, and with it the possibility of writing the CBI file.
  if (m_arrRiBa[static_cast<size_t>(n)].Disabilitata() != 0) {
    m_arrRiBa[static_cast<size_t>(n)].SetDisabilitata(0);
    MostraRiga(n, m_arrRiBa[static_cast<size_t>(n)], false);
    m_bDaSalvare = true;
  }
  CalcolaTotale();
  m_pLista->setFocus();
}

// An excluded row stays in the list with a red dot and can be included again. Nothing is removed
// from m_arrRiBa.
void CStampaListaRiBa::OnEscludi() {
  const int n = RigaSelezionata();
  if (n < 0 || InElaborazione()) return;
  if (m_arrRiBa[static_cast<size_t>(n)].Disabilitata() != 1) {
    m_arrRiBa[static_cast<size_t>(n)].SetDisabilitata(1);
    MostraRiga(n, m_arrRiBa[static_cast<size_t>(n)], false);
    m_bDaSalvare = true;
  }
  CalcolaTotale();
  m_pLista->setFocus();
}

void CStampaListaRiBa::EditRecord(int modo) {
  // The worker owns the rows until it ends.
  if (InElaborazione()) return;
  // A selected row is required for an insertion too, because the new row goes in at that position
  // before the sort. On an empty list none of the three modes does anything.
  const int n = RigaSelezionata();
  if (n < 0) return;
  tag_TmpRIBA nuova;
  // For a modification or a deletion the pointer refers to an element of m_arrRiBa. The vector
  // must not grow or shrink while the dialog holds it, which is why the insertion and the erasure
  // wait until DoModal has returned.
  tag_TmpRIBA* riga = modo == EDIT_INSERIMENTO ? &nuova : &m_arrRiBa[static_cast<size_t>(n)];
  // Only rows typed by hand can be deleted. A collected row is taken out of the list with "-",
  // which keeps it visible.
  if (modo == EDIT_CANCELLAZIONE && riga->Manuale() != 1) return;
  CEditRecordListaRiBa dlg;
  dlg.m_pRecord = riga;
  dlg.m_pLista = &m_arrRiBa;
  dlg.m_nModo = modo;
  if (dlg.DoModal() == win::IDOK) {
    m_bDaSalvare = true;
    if (modo == EDIT_INSERIMENTO)
      m_arrRiBa.insert(m_arrRiBa.begin() + n, nuova);
    else if (modo == EDIT_CANCELLAZIONE)
      m_arrRiBa.erase(m_arrRiBa.begin() + n);
    CalcolaTotale();
    // A modification redraws its own row and keeps its place, even if a sorted field changed.
    // Insertions and deletions shift the indexes, so they rebuild the table.
    if (modo == EDIT_MODIFICA)
      MostraRiga(n, m_arrRiBa[static_cast<size_t>(n)], false);
    else
      OrdinaRighe();
  }
  m_pLista->setFocus();
}

// ---- collection ----

bool CStampaListaRiBa::PrimaDiElaborare() {
  // The criteria are locked first because loading a file may fail and unlock them again through
  // its own cancel path. A return of false ends the command here, since the list comes from a file
  // and no worker is needed. With true the old rows and result are gone before Avvia collects new
  // ones.
  BloccaSelezione(true);
  if (m_nSelezione == 1) {
    CaricaListaRiBa();
    return false;
  }
  for (int id : {kAzzera, kSalva, kFileCBI}) GetDlgItem(id)->setEnabled(false);
  AbilitaRighe(false);
  m_dTotale = 0;
  F(this, kTotale).SetEditValue(0);
  m_arrRiBa.clear();
  m_pLista->DeleteAllItems();
  // FineElaborazione reads this result, so the one of an earlier run must not survive.
  m_Esito = EsitoRaccoltaRiBa();
  return true;
}

// The fields are read here, before the work starts, and travel to the worker as a copy in sel. The
// worker touches neither widgets nor m_arrRiBa: each row and the final result go back through
// Consegna. Code added inside the lambda has to keep to this.
void CStampaListaRiBa::Avvia() {
  SelezioneRiBa sel;
  sel.daData = F(this, kDaData).GetEditDate();
  sel.aData = F(this, kAData).GetEditDate();
  sel.daNumero = static_cast<int32_t>(F(this, kDaNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(F(this, kANumero).GetEditValue());
  sel.banca = static_cast<int32_t>(F(this, kBanca).GetEditValue());
  sel.selezione = m_nSelezione;
  AvviaLavoro([this, sel](std::atomic<int>& running) {
    EsitoRaccoltaRiBa esito =
        RaccogliRiBa(sel, running, [this](const tag_TmpRIBA& r) { Consegna([this, r] { AggiungiRiga(r); }); });
    // The value is taken before esito is moved from, because it is still needed as the return
    // value.
    const bool completo = esito.completo;
    // The queue takes copyable calls: the result, move-only, goes through a shared pointer.
    auto consegnato = std::make_shared<EsitoRaccoltaRiBa>(std::move(esito));
    Consegna([this, consegnato] { m_Esito = std::move(*consegnato); });
    return completo;
  });
}

// The vector's size before the push is the index of the new row. With three rows present the new
// one is drawn at 3 and then stored at 3, so the two steps cannot be swapped without changing the
// index.
void CStampaListaRiBa::AggiungiRiga(const tag_TmpRIBA& r) {
  MostraRiga(static_cast<int>(m_arrRiBa.size()), r, true);
  m_arrRiBa.push_back(r);
  CalcolaTotale();
}

// The argument is ignored and the outcome is read from m_Esito. A complete run with rows enables
// the file and print buttons and turns Elabora off until Azzera. A complete run without rows
// resets the dialog and says why there are none. An interrupted run is reset without that message,
// and its partial rows are dropped. Warnings are shown in all three cases.
void CStampaListaRiBa::FineElaborazione(bool) {
  AbilitaRighe(true);
  MostraAvvisi(m_Esito.avvisi.PrendiAvvisi());
  if (m_Esito.completo && !m_arrRiBa.empty()) {
    m_bDaSalvare = true;
    AbilitaFile(true);
    GetDlgItem(kElabora)->setEnabled(false);
    GetDlgItem(kAzzera)->setEnabled(true);
    m_pLista->SetSelectedRow(0);
    m_pLista->setFocus();
  } else {
    // OnAzzera clears the rows but not m_Esito, so the reason can still be worked out from it
    // afterwards.
    OnAzzera();
    if (m_Esito.completo) win::AfxMessageBox(MotivoNessunaRiBa(m_Esito), win::MB_OK | win::MB_ICONINFORMATION);
  }
}

void CStampaListaRiBa::OnAzzera() {
  if (InElaborazione()) return;
  m_bDaSalvare = false;
  // Forgetting the name makes the next list look for a free progressive, even with the same date
  // and bank.
  m_bNominata = false;
  m_arrRiBa.clear();
  m_pLista->DeleteAllItems();
  m_dTotale = 0;
  F(this, kTotale).SetEditValue(0);
  // The unlocking comes before OnSelezione, which makes the fields read-only again under
  // "Presentate". In the opposite order they would stay open to typing in that mode.
  BloccaSelezione(false);
  OnSelezione();
  for (int id : stampa_lista_ri_ba::kStampe) GetDlgItem(id)->setEnabled(false);
  GetDlgItem(kSalva)->setEnabled(false);
  GetDlgItem(kFileCBI)->setEnabled(false);
  GetDlgItem(kElabora)->setEnabled(true);
}

// The values are 0 for receipts to present, 1 for presented and 2 for all. With 1 the criteria are
// read-only, because PrimaDiElaborare then loads a saved list whose heading fills them. The radio
// buttons are disabled while a list is shown, so a click cannot reopen the fields under it.
void CStampaListaRiBa::OnSelezione() {
  m_nSelezione = IsDlgButtonChecked(kPresentate) ? 1 : IsDlgButtonChecked(kTutte) ? 2 : 0;
  const bool presentate = m_nSelezione == 1;
  GetDlgItem(kCercaBanca)->setEnabled(!presentate);
  for (int id : {kDaNumero, kANumero, kDaData, kAData, kBanca, kCodiceBanca, kDataPresentazione})
    F(this, id).SetNoEdit(presentate);
}

// ---- bank account ----

void CStampaListaRiBa::OnFieldSearch() {
  CZEFInput n = F(this, kBanca), c = F(this, kCodiceBanca), d = F(this, kNomeBanca);
  gCommonTabelle.SelectSottoconto(static_cast<int32_t>(n.GetEditValue()), c.GetEditText().c_str(), &m_pBanca, &n, &c,
                                  &d);
}

void CStampaListaRiBa::OnBancaKillFocus() {
  if (InElaborazione()) return;
  CZEFInput n = F(this, kBanca), c = F(this, kCodiceBanca), d = F(this, kNomeBanca);
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  // m_pBanca holds the account last shown, so leaving the field without a change reads nothing.
  if (numero == m_pBanca.Numero()) return;
  if (numero == 0) {
    // The number emptied: no bank, whatever the code still shows.
    m_pBanca.Clear();
    c.SetEditText("", 15);
    d.SetEditText("", 40);
    return;
  }
  CCommonMaschere().ShowAnagraficaNumero(m_pBanca.Numero(), &n, &c, &d, &m_pBanca);
}

void CStampaListaRiBa::OnCodiceBancaKillFocus() {
  if (InElaborazione()) return;
  CZEFInput n = F(this, kBanca), c = F(this, kCodiceBanca), d = F(this, kNomeBanca);
  const std::string codice = c.GetEditText();
  // An emptied code removes the account altogether, number included. Otherwise the hidden choice
  // would still go into the collection and the list name.
  if (codice.empty()) {
    m_pBanca.Clear();
    n.SetEditValueLong(0);
    d.SetEditText("", 40);
    return;
  }
  // At most the first 15 characters of the typed text, the width of the field, are compared with
  // the code already held.
  if (codice.compare(0, 15, m_pBanca.Codice()) == 0) return;
  CCommonMaschere().ShowAnagraficaCodice(m_pBanca.CodicePtr(), &n, &c, &d, &m_pBanca);
}

void CStampaListaRiBa::RileggiBanca(int32_t numero) {
  // The old record is cleared before the read, so its code, name and IBAN cannot be left standing
  // beside another number.
  m_pBanca.Clear();
  CZEFInput n = F(this, kBanca), c = F(this, kCodiceBanca), d = F(this, kNomeBanca);
  n.SetEditValueLong(numero);
  if (numero != 0)
    CCommonMaschere().ShowAnagrafica(numero, nullptr, &n, &c, &d, &m_pBanca);
  else
    CCommonMaschere().ShowAnagraficaRecord(&m_pBanca, &n, &c, &d);
}

bool CStampaListaRiBa::ControllaBanca() {
  if (F(this, kDataPresentazione).GetEditDate() == 0) {
    win::AfxMessageBox("Manca la data di presentazione", win::MB_ICONERROR);
    return false;
  }
  const int32_t banca = static_cast<int32_t>(F(this, kBanca).GetEditValue());
  // Rows excluded by the clerk are checked as well, so one excluded row of another bank stops both
  // the saving and the CBI file. An empty list passes this loop.
  for (const auto& r : m_arrRiBa)
    if (r.ContoBanca() != banca) {
      win::AfxMessageBox(stampa_lista_ri_ba::kBancheDiverse, win::MB_ICONERROR);
      return false;
    }
  return true;
}

// Gives the date, bank and progressive that identify the list. The name already held is reused
// only while the date and bank in the fields are still its own, and nuova is then false. Changing
// either one makes a new list with its own progressive. A negative progressive means that no name
// is free, and callers must test for it before using the name.
NomeRiBa CStampaListaRiBa::NomeDellaLista(bool* nuova) const {
  NomeRiBa nome;
  nome.data = F(this, kDataPresentazione).GetEditDate();
  nome.banca = static_cast<int32_t>(F(this, kBanca).GetEditValue());
  *nuova = !(m_bNominata && m_Nome.data == nome.data && m_Nome.banca == nome.banca);
  if (!*nuova) return m_Nome;
  // A file of that name in the folder proposed is a list saved already.
  const std::string cartella = ExportDefaultFolder(gDirEsercizio);
  // A list file a kill left unsaved holds no list: its name is free.
  auto lista = [&](const std::string& path, int p) {
    // Says whether the list file at this path takes the name. A path that does not exist leaves it
    // free. A file that cannot be opened or decoded counts as taken, since it may hold a real
    // list. A readable one is taken unless ListaRiBaNonSalvata finds that its rows were never
    // saved under this date, bank and progressive.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    const std::string dati((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TestataListaRiBa t;
    std::vector<tag_TmpRIBA> righe;
    DestinoAvvisi taciuti;
    if (!DecodificaListaRiBa(dati, &t, &righe, taciuti)) {
      // The decoding warnings are dropped here, because the clerk did not ask to open this file
      // and it is only being probed.
      taciuti.PrendiAvvisi();
      return true;
    }
    return !ListaRiBaNonSalvata(righe, {nome.data, nome.banca, p});
  };
  auto esiste = [&](int p) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string lrb = NomeFileListaRiBa(cartella, nome.data, nome.banca, p);
    const std::string cbs = NomeFileCBI(cartella, nome.data, nome.banca, p);
    // As saved (the chooser adds the extension), or under a name typed.
    const std::string lrbSalvato = lrb + "." + kEstensioneListaRiBa, cbsSalvato = cbs + "." + kEstensioneFlussoCBI;
    // A list file is judged by its content, a flow file by its presence alone. A progressive whose
    // flow exists is therefore taken even when no list file stands beside it.
    return lista(lrbSalvato, p) || lista(lrb, p) || lista(lrb + ".LRB", p) || fs::exists(cbsSalvato, ec) ||
           fs::exists(cbs, ec) || fs::exists(cbs + ".CBS", ec);
  };
  nome.progressivo = ProgressivoNuovaListaRiBa(nome.data, nome.banca, esiste);
  return nome;
}

// A list without collected rows, and an empty one too, needs no saving first, because DaSalvare
// finds nothing to save in it either. Otherwise the list must have a name, no change since the
// save, and the same date and bank in the fields. If it was saved for bank 12 and the date is then
// moved by a day, the answer is false until it is saved again.
bool CStampaListaRiBa::FlussoPossibile() const {
  bool raccolte = false;
  for (const auto& r : m_arrRiBa) raccolte = raccolte || r.Manuale() != 1;
  if (!raccolte) return true;
  return m_bNominata && !m_bDaSalvare && m_Nome.data == F(this, kDataPresentazione).GetEditDate() &&
         m_Nome.banca == static_cast<int32_t>(F(this, kBanca).GetEditValue());
}

// ---- list file ----

void CStampaListaRiBa::OnSalva() {
  // The saving runs in a fixed order: checks, name, trial of the flow, choice of the file, then
  // SalvaFileListaRiBa. Until that last call nothing is stored, so cancelling the chooser leaves
  // the list as it was.
  if (InElaborazione() || !ControllaBanca()) return;
  bool nuova = true;
  const NomeRiBa nome = NomeDellaLista(&nuova);
  if (nome.progressivo < 0) {
    ShowError(stampa_lista_ri_ba::kNomiFiniti);
    return;
  }
  // What the bank would refuse in the flow is said, after the save: the
  // printed list can go to the bank all the same. A list the clerk excluded
  // whole asks the bank for nothing.
  DestinoAvvisi rifiuti;
  std::string rifiuto;
  const bool ricevute =
      std::any_of(m_arrRiBa.begin(), m_arrRiBa.end(), [](const tag_TmpRIBA& r) { return r.Disabilitata() == 0; });
  // The trial runs on the rows as they are now, and its refusals are only collected as text. They
  // do not stop the save and are shown only if it succeeds.
  if (ricevute && !ControllaFlussoCBI(m_arrRiBa, Creditore(nome), stampa_lista_ri_ba::CodiceFiscale, rifiuti))
    for (const Avviso& a : rifiuti.PrendiAvvisi()) rifiuto += "\n" + a.testo;
  const auto path = stampa_lista_ri_ba::ScegliFile(
      this, false, NomeFileListaRiBa(ExportDefaultFolder(gDirEsercizio), nome.data, nome.banca, nome.progressivo),
      "Lista RiBa (*.LRB)|*.LRB||", kEstensioneListaRiBa);
  if (!path) return;
  TestataListaRiBa t;
  t.daData = F(this, kDaData).GetEditDate();
  t.aData = F(this, kAData).GetEditDate();
  t.dataPresentazione = nome.data;
  t.daNumero = static_cast<int32_t>(F(this, kDaNumero).GetEditValue());
  t.aNumero = static_cast<int32_t>(F(this, kANumero).GetEditValue());
  t.banca = nome.banca;
  // The file goes into place before the due dates are marked, and out
  // again when the marking fails.
  DestinoAvvisi avvisi;
  // The save works on a copy, because it may remove rows. The rows on screen are replaced only
  // when the number of rows has changed.
  std::vector<tag_TmpRIBA> righe = m_arrRiBa;
  const int fatto = SalvaFileListaRiBa(&righe, nome, nuova, t, path->Bytes(), avvisi);
  // Rows whose due dates another list presented are out of this one.
  if (righe.size() != m_arrRiBa.size()) {
    // This happens whether or not the save succeeded, so the table and total show the rows that
    // are really left.
    m_arrRiBa = std::move(righe);
    m_pLista->DeleteAllItems();
    for (size_t i = 0; i < m_arrRiBa.size(); ++i) MostraRiga(static_cast<int>(i), m_arrRiBa[i], true);
    CalcolaTotale();
  }
  if (fatto) {
    // From here on NomeDellaLista returns this same name, and FlussoPossibile lets the CBI file be
    // written until a row, the date or the bank changes.
    m_Nome = nome;
    m_bNominata = true;
    m_bDaSalvare = false;
    if (!rifiuto.empty())
      avvisi.Attenzione("La lista è salvata, ma il file CBI non si può ancora scrivere:"_cp + rifiuto);
  }
  MostraAvvisi(avvisi.PrendiAvvisi());
}

// Runs from PrimaDiElaborare with the criteria already locked. Every way out before the list is
// decoded goes through annulla, which reopens them. The fields and rows are touched only after the
// decoding succeeded, so a bad file changes nothing on screen. After a good one Elabora stays off
// until Azzera.
void CStampaListaRiBa::CaricaListaRiBa() {
  GetDlgItem(kElabora)->setEnabled(false);
  const auto path = stampa_lista_ri_ba::ScegliFile(
      this, true,
      NomeFileListaRiBa(ExportDefaultFolder(gDirEsercizio), F(this, kDataPresentazione).GetEditDate(),
                        static_cast<int32_t>(F(this, kBanca).GetEditValue())),
      "Lista RiBa (*.LRB)|*.LRB||", kEstensioneListaRiBa);
  // Undoes the lock in the same order as OnAzzera, so that the read-only state of "Presentate" is
  // put back last.
  auto annulla = [this] {
    GetDlgItem(kElabora)->setEnabled(true);
    BloccaSelezione(false);
    OnSelezione();
  };
  if (!path) {
    annulla();
    return;
  }
  std::ifstream in(path->Bytes(), std::ios::binary);
  if (!in) {
    annulla();
    ShowFileError(2, *path);
    return;
  }
  const std::string dati((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TestataListaRiBa t;
  std::vector<tag_TmpRIBA> righe;
  DestinoAvvisi avvisi;
  if (!DecodificaListaRiBa(dati, &t, &righe, avvisi)) {
    annulla();
    MostraAvvisi(avvisi.PrendiAvvisi());
    return;
  }
  F(this, kDaData).SetEditDate(t.daData);
  F(this, kAData).SetEditDate(t.aData);
  F(this, kDataPresentazione).SetEditDate(t.dataPresentazione);
  F(this, kDaNumero).SetEditValueLong(t.daNumero);
  F(this, kANumero).SetEditValueLong(t.aNumero);
  // The bank of the file, read again: its code and name follow the number.
  RileggiBanca(t.banca);
  m_arrRiBa = righe;
  // The list comes from its file unchanged, so closing the dialog asks nothing until the clerk
  // edits a row.
  m_bDaSalvare = false;
  // The progressive of the file's name, for a list whose due dates name
  // none (it excluded them all).
  int dalNome = -1;
  // The file name without folder and extension is compared with the name each progressive would
  // give for this date and bank. A renamed file matches none and leaves dalNome at -1.
  const std::string base = std::filesystem::path(path->Bytes()).stem().string();
  for (int p = 0; p <= kUltimoProgressivoRiBa && dalNome < 0; ++p)
    if (NomeListaRiBa(t.dataPresentazione, t.banca, p) == base) dalNome = p;
  m_Nome = {t.dataPresentazione, t.banca, ProgressivoListaCaricata(righe, t.dataPresentazione, t.banca, dalNome)};
  // Without a progressive the list counts as unnamed. If it holds collected rows, the CBI file
  // then has to wait for a new save.
  m_bNominata = m_Nome.progressivo >= 0;
  m_pLista->DeleteAllItems();
  for (size_t i = 0; i < m_arrRiBa.size(); ++i) MostraRiga(static_cast<int>(i), m_arrRiBa[i], true);
  CalcolaTotale();
  GetDlgItem(kAzzera)->setEnabled(true);
  AbilitaFile(true);
  GetDlgItem(kSalva)->setEnabled(true);
  GetDlgItem(kFileCBI)->setEnabled(true);
}

// ---- CBI flow ----

bool CStampaListaRiBa::SalvaCodiceSIA(const std::string& sia) {
  // Only the code, onto the record as stored.
  return MemorizzaCodiceSIA(&m_SIALetto, sia);
}

void CStampaListaRiBa::OnFileCBSTII() {
  // The flow goes through the saved state, the name, the rows still valid, the check of the data,
  // the SIA code and the choice of the file before anything is written. Each step can stop it, so
  // the clerk is not asked for a file name that would be of no use.
  if (InElaborazione() || !ControllaBanca()) return;
  // The flow carries only what a saved list presented: two lists never
  // ask the same receipt of the bank.
  if (!FlussoPossibile()) {
    ShowError(stampa_lista_ri_ba::kSalvarePrima);
    return;
  }
  bool nuova = true;
  // A list with collected rows has passed FlussoPossibile, so its own saved name comes back here.
  // A list made only of typed rows may get a new progressive instead.
  const NomeRiBa nome = NomeDellaLista(&nuova);
  if (nome.progressivo < 0) {
    ShowError(stampa_lista_ri_ba::kNomiFiniti);
    return;
  }
  // Refused before a file is chosen; the rows left out are said when the
  // flow is written from the due dates as stored then.
  DestinoAvvisi fuori;
  // The result is a separate vector used for the checks, while m_arrRiBa keeps the full list. The
  // writing below receives m_arrRiBa and not this selection.
  const std::vector<tag_TmpRIBA> righe = RigheFlussoRiBa(m_arrRiBa, nome, fuori);
  const DatiCreditoreCBI c = Creditore(nome);
  // No receipt left by the check: no file is chosen, and the due dates of
  // the list left out go back to be presented; its refusal is the one box.
  if (FlussoSvuotato(m_arrRiBa, righe)) {
    // The first warnings are thrown away because the call below reports its own in detti, and the
    // clerk would otherwise read them twice.
    fuori.PrendiAvvisi();
    DestinoAvvisi detti;
    ScriviFlussoRiBa(m_arrRiBa, nome, c, stampa_lista_ri_ba::CodiceFiscale, "", detti);
    MostraAvvisi(detti.PrendiAvvisi());
    return;
  }
  DestinoAvvisi avvisi;
  if (!ControllaFlussoCBI(righe, c, stampa_lista_ri_ba::CodiceFiscale, avvisi)) {
    // The rows left out first: they may be why none is left.
    std::vector<Avviso> detti = fuori.PrendiAvvisi();
    // Both groups are joined into one vector, so they appear in a single call with the excluded
    // rows ahead of the refusals.
    for (Avviso& a : avvisi.PrendiAvvisi()) detti.push_back(std::move(a));
    MostraAvvisi(std::move(detti));
    return;
  }
  fuori.PrendiAvvisi();
  // The code is stored before the file is chosen, so it remains stored even if the chooser is then
  // cancelled. If it cannot be stored no flow is written.
  if (!SalvaCodiceSIA(c.sia)) return;
  const auto path = stampa_lista_ri_ba::ScegliFile(
      this, false, NomeFileCBI(ExportDefaultFolder(gDirEsercizio), nome.data, nome.banca, nome.progressivo),
      "File presentazione RiBa (*.CBS)|*.CBS||", kEstensioneFlussoCBI);
  if (!path) return;
  if (!ScriviFlussoRiBa(m_arrRiBa, nome, c, stampa_lista_ri_ba::CodiceFiscale, path->Bytes(), avvisi)) {
    // A SIA code another workstation stored meanwhile is shown.
    std::string sia;
    // The record is read again together with the field, so the next attempt starts from the code
    // as stored now and not from the one loaded when the dialog opened.
    if (LeggiCodiceSIA(&sia) == 0 && sia != c.sia && gCommonRecord.GetRecordCodiceSIA(&m_SIALetto))
      F(this, kCodiceSIA).SetEditText(m_SIALetto.CodiceSIA(), 5);
  }
  MostraAvvisi(avvisi.PrendiAvvisi());
}

DatiCreditoreCBI CStampaListaRiBa::Creditore(const NomeRiBa& nome) {
  const int32_t banca = static_cast<int32_t>(F(this, kBanca).GetEditValue());
  // The record can lag behind the field when the number changed and the focus handler has not run.
  // Reading it again keeps the IBAN matched to the number shown. As a side effect this may refresh
  // the bank fields on screen.
  if (m_pBanca.Numero() != banca) RileggiBanca(banca);
  DatiCreditoreCBI c;
  c.sia = F(this, kCodiceSIA).GetEditText();
  c.iban = m_pBanca.IBAN();
  c.ragioneSociale = gRagioneSocialeAzienda;
  c.indirizzo = gIndirizzoAzienda;
  c.comune = gComuneAzienda;
  c.partitaIVA = gPartitaIVAAzienda;
  c.codiceFiscale = gCodiceFiscaleAzienda;
  c.dataPresentazione = F(this, kDataPresentazione).GetEditDate();
  c.banca = banca;
  c.progressivo = nome.progressivo;
  c.arrotondamento = gArrotondamentoTotaliVen;
  return c;
}

// ---- print ----

bool CStampaListaRiBa::PreparaStampa() {
  // Builds the rows to print, shows the warnings and counts the rows for the page total. The
  // list's name is passed only when the flow could be written too, otherwise a null pointer goes
  // in its place. False means that nothing is left to print.
  DestinoAvvisi avvisi;
  m_arrStampa = RigheStampaRiBa(m_arrRiBa, avvisi, FlussoPossibile() && m_bNominata ? &m_Nome : nullptr);
  MostraAvvisi(avvisi.PrendiAvvisi());
  m_nRighe = 0;
  // Adds 1 for each row that is not excluded. OnPrint skips the excluded ones in the same way, so
  // the page count and the printed pages agree.
  for (const auto& r : m_arrStampa) m_nRighe += r.Disabilitata() == 0;
  return !StampaVuota(m_arrRiBa, m_arrStampa);
}

// Direct and normal printing prepare the rows here, while the preview has done so before opening.
// The pages are rounded up, so one row beyond a full page adds a page, and there is at least one.
int CStampaListaRiBa::OnPreparePrinting(CPrintInfo* pInfo) {
  // No row left to print: nothing goes to the printer (the clerk is told).
  if (!m_bStampaPreparata && !PreparaStampa()) return 0;
  // A list the clerk excluded whole prints its heading and total.
  m_nPagine = std::max(1, m_nRighe / kRighePerPagina + (m_nRighe % kRighePerPagina ? 1 : 0));
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  // Any mode other than 0 prints without showing the print dialog.
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CReportFrame::OnPreparePrinting(pInfo);
}

// Called once for each page. Nothing is carried over from the page before: the whole of
// m_arrStampa is walked again and the rows of other pages are skipped, so pages can be drawn in
// any order, as the preview may ask.
void CStampaListaRiBa::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const int p = static_cast<int>(pInfo->m_nCurPage);
  if (!InitializeDC(pDC, 1)) return;
  std::string banca;
  if (m_pBanca.Numero() != 0)
    banca = win::Format("Banca %ld %-.*s %-.*s", static_cast<long>(m_pBanca.Numero()), 15, m_pBanca.Codice().c_str(),
                        40, m_pBanca.RagioneSociale().c_str());
  if (m_arrStampa.empty()) return;
  double minima = 0, massima = 0;
  for (const auto& r : m_arrStampa) {
    // A minimum of 0 means that no date has been taken yet. With dates 10, 5 and 8 the minimum
    // goes from 0 to 10 and then to 5, and the maximum stays at 10. The loop covers the whole
    // list, excluded rows included, so the title has the same range on each page.
    if (minima == 0 || r.DataFattura() < minima) minima = r.DataFattura();
    if (r.DataFattura() > massima) massima = r.DataFattura();
  }
  const std::string titolo =
      win::Format("Lista Ri.Ba. Fatture dal %10.10s al %10.10s - Stampato il %10.10s %s- Pagina %d di %d",
                  gUtil.Format10D(minima).c_str(), gUtil.Format10D(massima).c_str(),
                  gUtil.Format10D(gUtil.DatNow()).c_str(), banca.empty() ? "" : (banca + " ").c_str(), p, m_nPagine);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  const int h = 34;
  SetpDCFont(h, 0, "Arial Narrow", 0);
  // Five edges bound the four columns, so column c runs from xs[c] to xs[c + 1]. The text
  // positions below are worked out from these edges and have to move with them: 1350 is the middle
  // of 1200 to 1500, and 1990 leaves 10 units before the edge at 2000.
  const int xs[5] = {100, 1200, 1500, 1700, 2000};
  for (int i = 0; i < 4; ++i) Cella(xs[i], 100, xs[i + 1], 168, "", 0);
  // The alignment is 0 for text starting at x, 1 for text centred on x and 2 for text ending at x.
  auto testo = [this](int x, int y, const std::string& t, int align) {
    DevOutText(x, y, t.c_str(), static_cast<int>(t.size()), align, 0);
  };
  testo(110, 100, "Cliente", 0);
  testo(1350, 100, "Data e Num.Fattura", 1);
  testo(1600, 100, "Scadenza", 1);
  testo(1850, 100, "Importo", 1);
  testo(110, 134, "Banca", 0);
  testo(1350, 134, "Importo", 1);
  const int dec = gDecimaliTotaliVen;
  auto importo = [dec](double v) { return FormatNumberStr(v, 17, dec, 0); };
  // The rows start right under the heading box, whose two lines of 34 units take it from 100 to
  // 168.
  int y = 168;
  int i = 0;
  for (const auto& r : m_arrStampa) {
    if (r.Disabilitata() != 0) continue;
    // The index counts only the rows that print, so an excluded row leaves no gap and takes no
    // place on the page. Page 1 takes indexes 0 to kRighePerPagina - 1, and page 2 starts at
    // kRighePerPagina.
    const int indice = i++;
    if (indice < (p - 1) * kRighePerPagina || indice >= p * kRighePerPagina) continue;
    // Each receipt takes five text lines, 5 times 34 or 170 units, and y moves by the same amount
    // at the end of the loop. A line added to the block has to change both, and the rows per page
    // as well.
    for (int c = 0; c < 4; ++c) Cella(xs[c], y, xs[c + 1], y + 5 * h, "", 0);
    testo(210, y, win::Format("%ld", static_cast<long>(r.Cliente())), 2);
    testo(250, y, r.CodiceCliente(), 0);
    testo(1190, y, r.PartitaIVA(), 2);
    testo(110, y + h, r.RagioneSociale(), 0);
    testo(1350, y + h,
          win::Format("%10.10s %-.*s", gUtil.Format10D(r.DataFattura()).c_str(), 12, r.NumeroFatturaTesto().c_str()),
          1);
    testo(1600, y + h, gUtil.Format10D(r.DataScadenza()), 1);
    testo(1990, y + h, importo(r.Importo()), 2);
    testo(110, y + 2 * h, r.Indirizzo(), 0);
    std::string citta;
    CCommonAnagrafica().GetCittaRiBa(citta, &r);
    testo(600, y + 2 * h, citta, 0);
    testo(110, y + 3 * h, win::Format("%-5.5s", r.ABI().c_str()), 0);
    testo(210, y + 3 * h, win::Format("%-5.5s", r.CAB().c_str()), 0);
    testo(400, y + 3 * h, r.DescrizioneBanca(), 0);
    testo(1490, y + 3 * h, importo(r.TotaleFattura()), 2);
    testo(110, y + 4 * h, r.AgenziaBanca(), 0);
    testo(600, y + 4 * h, r.IndirizzoBanca(), 0);
    y += 5 * h;
  }
  // The total is printed on the last page only, directly under its last row, and covers the whole
  // list and not just that page. When all the rows are excluded, y is still 168 and the total sits
  // right below the heading.
  if (p == m_nPagine) {
    Cella(1700, y, 2000, y + h, "", 0);
    testo(1990, y, importo(TotaleRiBa(m_arrStampa)), 2);
  }
}
