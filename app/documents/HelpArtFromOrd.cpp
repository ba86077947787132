// The pick-lists of order lines.
#include "HelpArtFromOrd.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "LetturaDocumenti.h"
#include "RecordsDocumenti.h"
#include "ReportList.h"
#include "RiepiloghiUi.h"
#include "SelectionDialogs.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

namespace help_art_from_ord {
namespace {

// Lets the user pick one order line from a list and copies its stored record into the caller's
// buffer. OnInitDialog creates the columns, then CaricaOrdini fills them from one given order or
// from the orders of a customer or supplier and branch. OnOK rebuilds the key from the chosen row,
// with date and number taken from the cell texts and the line number from the item data, and the
// side's LeggiScelta reads the record again by that key. RegisterHelpArtFromOrd makes both dialogs
// available by name through a SelectionRequest.
struct Colonna {
  const char* titolo;
  int larghezza;
  int formato;
};
// The order must match the indexes 0 to 7 in CaricaDettagliOrdine. OnOK also parses columns 0 and
// 1, so moving them changes which record is read.
constexpr Colonna kColonne[] = {
    {"Dat.Ord", 80, LVCFMT_CENTER}, {"Num.Ord", 70, LVCFMT_CENTER},  {"Num.Art", 50, LVCFMT_RIGHT},
    {"Cod.Art", 110, LVCFMT_LEFT},  {"Articolo", 250, LVCFMT_LEFT},  {"Ordinato", 100, LVCFMT_RIGHT},
    {"Residuo", 100, LVCFMT_RIGHT}, {"Consegna", 80, LVCFMT_CENTER},
};

// Pads on the left to 15 characters, cuts anything longer, and adds one space: a text of 6
// characters gets 9 blanks before it.
std::string Quantita(double q) { return FormatStr("%15.15s ", FormatNumberStr(q, 15, 3, 0).c_str()); }

}  // namespace
}  // namespace help_art_from_ord

CHelpArtFromOrd::CHelpArtFromOrd(const char* caption, QWidget* parent)
    : win::CDialog(parent), m_pLista(new CReportList(this)) {
  setWindowTitle(QString::fromUtf8(caption));
  auto* layout = new QVBoxLayout(this);
  SetDlgItem(kLista, m_pLista);
  m_pLista->setMinimumSize(860, 320);
  m_pLista->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pLista->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pLista->setShowGrid(true);
  layout->addWidget(m_pLista, 1);
  auto* bottoni = new QHBoxLayout();
  bottoni->addStretch(1);
  auto* ok = new QPushButton("&OK", this);
  ok->setToolTip("Conferma");
  auto* esci = new QPushButton("Esci", this);
  esci->setToolTip("Esci dal programma");
  // Return is handled by PreTranslateMessage, so neither button should claim it as the default.
  for (QPushButton* b : {ok, esci}) b->setAutoDefault(false);
  SetDlgItem(win::IDOK, ok);
  SetDlgItem(win::IDCANCEL, esci);
  bottoni->addWidget(ok);
  bottoni->addWidget(esci);
  layout->addLayout(bottoni);
  SetButtonsPart(bottoni);
  connect(m_pLista, &QTableWidget::cellDoubleClicked, this, [this] { PostCommandOk(); });
}

void CHelpArtFromOrd::PostCommandOk() {
  // Queued so that the click or key event finishes before OnCommand can close the dialog. With
  // this as the context object, Qt drops the call if the dialog is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { OnCommand(win::IDOK); }, Qt::QueuedConnection);
}

bool CHelpArtFromOrd::OnInitDialog() {
  for (int c = 0; c < static_cast<int>(std::size(help_art_from_ord::kColonne)); ++c)
    m_pLista->InsertColumn(c, help_art_from_ord::kColonne[c].titolo, help_art_from_ord::kColonne[c].formato,
                           help_art_from_ord::kColonne[c].larghezza);
  // The columns must exist before the rows are filled.
  CaricaOrdini();
  return true;
}

void CHelpArtFromOrd::CaricaDettagliOrdine(const std::vector<RigaOrdineScelta>& righe) {
  for (const RigaOrdineScelta& r : righe) {
    const int row = m_pLista->InsertItem(m_pLista->GetItemCount(), gUtil.Format10D(r.data));
    m_pLista->SetItemText(row, 1, FormatStr("%d", r.numero));
    m_pLista->SetItemText(row, 2, FormatStr("%d ", r.articolo));
    m_pLista->SetItemText(row, 3, r.codiceArticolo);
    m_pLista->SetItemText(row, 4, r.descrizione);
    m_pLista->SetItemText(row, 5, help_art_from_ord::Quantita(r.quantita));
    m_pLista->SetItemText(row, 6, help_art_from_ord::Quantita(r.residuo));
    // A delivery date of 0 means none was given and leaves the cell blank.
    m_pLista->SetItemText(row, 7, r.dataConsegna != 0 ? gUtil.Format10D(r.dataConsegna) : std::string());
    // The line number is not shown in any column; this is where OnOK gets it from.
    m_pLista->SetItemData(row, r.riga);
  }
}

void CHelpArtFromOrd::CaricaOrdini() {
  // Override cursors stack, so this call needs its restore at the end; a return added in between
  // would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A given order number decides alone: customer and branch are not looked at in this case.
  if (m_nNumeroOrdine != 0) {
    // The order given, fulfilled or not: every line, delivered in full too.
    CaricaDettagliOrdine(RigheOrdineScelta(Clienti(), m_dDataOrdine, m_nNumeroOrdine));
  } else {
    for (const auto& [data, numero] : OrdiniScelta(Clienti(), m_nAnagrafica, m_nFiliale)) {
      const std::vector<RigaOrdineScelta> righe = RigheOrdineScelta(Clienti(), data, numero);
      // Skipped before the separator is added, so an order without lines does not leave two
      // separators in a row.
      if (righe.empty()) continue;
      // Separators go only between orders: three orders with lines get two of them, and a single
      // one gets none.
      if (m_pLista->GetItemCount() > 0) {
        const int row = m_pLista->InsertItem(m_pLista->GetItemCount(), "----------");
        m_pLista->SetItemText(row, 1, "---------");
        m_pLista->SetItemData(row, 0);
        m_pLista->SetSelectedRow(row);
      }
      CaricaDettagliOrdine(righe);
    }
  }
  QApplication::restoreOverrideCursor();
}

void CHelpArtFromOrd::OnOK() {
  // The buffer is tested here because LeggiScelta copies into it without a test of its own.
  const int row = m_pLista->GetSelectedRow();
  // Nothing chosen hands nothing back.
  if (m_pDettaglioOrdine == nullptr || row < 0) {
    EndDialog(win::IDCANCEL);
    return;
  }
  // Reads back the text written by Format10D, so the two conversions must stay each other's
  // inverse or the key will not match.
  const double data = gUtil.SecondsFromDate10(m_pLista->GetItemText(row, 0).c_str());
  const int32_t numero = std::atoi(m_pLista->GetItemText(row, 1).c_str());
  const int16_t riga = static_cast<int16_t>(m_pLista->GetItemData(row));
  // A separator has dashes in the number column, which atoi turns into 0, so choosing one cancels.
  // A line that can no longer be read cancels too.
  if (numero == 0 || !LeggiScelta(data, numero, riga)) {
    EndDialog(win::IDCANCEL);
    return;
  }
  EndDialog(win::IDOK);
}

bool CHelpArtFromOrd::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // Taken before the focused control sees it, so Return and the keypad's Enter confirm from
  // anywhere in the dialog.
  if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    PostCommandOk();
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

CHelpArtFromOrdCli::CHelpArtFromOrdCli(QWidget* parent) : CHelpArtFromOrd("Articoli da Ordini Clienti", parent) {}

bool CHelpArtFromOrdCli::LeggiScelta(double data, int32_t numero, int16_t riga) {
  tag_DOC r;
  r.SetData(data);
  r.SetNumero(numero);
  r.SetRiga(riga);
  if (!gCommonRecord.GetRecordDettaglioOrdineCliente(&r, 0)) return false;
  tag_OCL h;
  // The header is read even when the caller did not ask for it, and before anything is copied: if
  // either read fails, both buffers stay untouched.
  if (!gCommonRecord.GetRecordOrdineCliente(&h, data, numero)) return false;
  // Copies the whole record, so the caller's buffer must hold at least tag_DOC::kSize bytes.
  std::memcpy(m_pDettaglioOrdine, r.bytes, tag_DOC::kSize);
  if (m_pTestataOrdine) std::memcpy(m_pTestataOrdine, h.bytes, tag_OCL::kSize);
  return true;
}

CHelpArtFromOrdFor::CHelpArtFromOrdFor(QWidget* parent) : CHelpArtFromOrd("Articoli da Ordini Fornitori", parent) {}

// Only the line is read and handed back on this side; m_pTestataOrdine is not filled.
bool CHelpArtFromOrdFor::LeggiScelta(double data, int32_t numero, int16_t riga) {
  tag_DOF r;
  r.SetData(data);
  r.SetNumero(numero);
  r.SetRiga(riga);
  if (!gCommonRecord.GetRecordDettaglioOrdineFornitore(&r, 0)) return false;
  std::memcpy(m_pDettaglioOrdine, r.bytes, tag_DOF::kSize);
  return true;
}

void RegisterHelpArtFromOrd() {
  RegisterSelectionDialog("CHelpArtFromOrdCli", [](SelectionRequest& request) {
    CHelpArtFromOrdCli dlg(request.parent);
    // The cast is unchecked: a caller using this name must pass a SelArtFromOrdCli. With a null
    // selection the dialog keeps its own initial values.
    if (const auto* sel = static_cast<const SelArtFromOrdCli*>(request.selection)) {
      dlg.m_nAnagrafica = sel->cliente;
      dlg.m_nFiliale = sel->filiale;
      dlg.m_dDataOrdine = sel->dataOrdine;
      dlg.m_nNumeroOrdine = sel->numeroOrdine;
    }
    // Set outside the test above, so a line can be handed back even when no selection was passed.
    dlg.m_pDettaglioOrdine = request.record;
    dlg.m_pTestataOrdine = request.record2;
    return dlg.DoModal();
  });
  RegisterSelectionDialog("CHelpArtFromOrdFor", [](SelectionRequest& request) {
    CHelpArtFromOrdFor dlg(request.parent);
    if (const auto* sel = static_cast<const SelArtFromOrdFor*>(request.selection)) {
      // The supplier side also carries its number in the field named cliente.
      dlg.m_nAnagrafica = sel->cliente;
      dlg.m_nFiliale = sel->filiale;
      dlg.m_dDataOrdine = sel->dataOrdine;
      dlg.m_nNumeroOrdine = sel->numeroOrdine;
    }
    dlg.m_pDettaglioOrdine = request.record;
    return dlg.DoModal();
  });
}
