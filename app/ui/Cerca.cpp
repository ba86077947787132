// The search dialog: one sequential read of the archive by key 0, each
// record's descriptive text compared in upper case with the typed text.
#include "Cerca.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <vector>

#include "ArchivioGenerico.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "ReportList.h"
#include "TableDecl.h"
#include "UiGlobals.h"
#include "ZEFInputCtrl.h"

namespace {
// Finds names, articles or banks by a piece of their text and gives the chosen number to the
// caller. OnInitDialog derives title, columns and file from m_nTipoRicerca, so the kind must be
// set before the dialog opens. Search scans the file, AddRow lists each match and stores its
// number as row data, and OnOK writes the selected row's number through m_pNumeroSel. The test for
// names relies on their kinds forming one unbroken range from kMastri to kTutti.
bool IsNames(int kind) { return kind >= CCerca::kMastri && kind <= CCerca::kTutti; }

// Whether a name of this type is one the kind lists.
bool NameAdmitted(int kind, int type) {
  // Customers and suppliers share one case, so either kind lists types 2 and 3. kTutti reaches the
  // default and takes every type.
  switch (kind) {
    case CCerca::kMastri:
      return type == 0;
    case CCerca::kSottoconti:
      return type == 1;
    case CCerca::kClienti:
    case CCerca::kFornitori:
      return type == 2 || type == 3;
    default:
      return true;
  }
}
}  // namespace

CCerca::CCerca(QWidget* parent) : win::CDialog(parent) {
  setWindowTitle("Cerca");
  resize(760, 420);
  m_pList = new CReportList(this);
  m_pList->setGeometry(8, 8, 744, 320);
  auto* label = new QLabel("Inserire il testo da cercare.  Deve contenere almeno 4 caratteri", this);
  label->setGeometry(8, 336, 500, 20);
  m_pInput = new zef::CZEFInputCtrl(this);
  m_pInput->setGeometry(8, 360, 400, 24);
  m_pSearch = new QPushButton(this);
  m_pSearch->setGeometry(416, 358, 40, 28);
  m_pOk = new QPushButton("&OK", this);
  m_pOk->setGeometry(672, 358, 80, 28);
  SetDlgItem(kListId, m_pList);
  SetDlgItem(kInputId, m_pInput);
  SetDlgItem(kSearchId, m_pSearch);
  SetDlgItem(win::IDOK, m_pOk);
  OnCommandId(kSearchId, [this] { Search(); });
  // Enter in the input field or on the search button arrives here, posted by PreTranslateMessage;
  // a click on the button takes the command above.
  OnMessage(WM_INPUT_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    Search();
    return 1;
  });
  connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { OnOK(); });
}

bool CCerca::OnInitDialog() {
  m_pSearch->setToolTip("Esegui la ricerca");
  m_pSearch->setText("…");
  m_pOk->setToolTip("Conferma");
  m_pList->setShowGrid(true);
  m_pList->SetBkColor(gColoreListaSel);
  m_pList->SetTextBkColor(gColoreListaSel);

  const char* word = "";
  switch (m_nTipoRicerca) {
    case kMastri:
      word = "MASTRI";
      break;
    case kSottoconti:
      word = "SOTTOCONTI";
      break;
    case kClienti:
      word = "CLIENTI";
      break;
    case kFornitori:
      word = "FORNITORI";
      break;
    case kTutti:
      word = "TUTTI";
      break;
    case kArticoli:
      word = "ARTICOLI";
      break;
    case kBanche:
      word = "BANCHE";
      break;
    default:
      break;
  }
  // Whatever is neither names nor articles counts as banks. Search and AddRow repeat this
  // three-way choice to pick the record type, so a new kind has to be added in all three.
  m_nFile = IsNames(m_nTipoRicerca) ? PB_PDC : m_nTipoRicerca == kArticoli ? PB_MAG : PB_BAN;
  setWindowTitle(QString("Cerca - ") + word);

  struct Column {
    const char* heading;
    int width;
    int format;
  };
  // The order must match the texts built in AddRow: column 0 is the number and texts[i] goes into
  // column i + 1, so for articles the price, texts[5], lands in column 6.
  std::vector<Column> columns;
  if (IsNames(m_nTipoRicerca)) {
    columns = {{"Numero", 50, LVCFMT_CENTER},
               {"Codice", 110, LVCFMT_LEFT},
               {"Descrizione", 250, LVCFMT_LEFT},
               {"Descrizione aggiuntiva", 250, LVCFMT_LEFT},
               {"Città"_cp, 250, LVCFMT_LEFT}};
  } else if (m_nTipoRicerca == kArticoli) {
    columns = {{"Numero", 50, LVCFMT_CENTER},
               {"Codice", 110, LVCFMT_LEFT},
               {"Bar Code", 70, LVCFMT_LEFT},
               {"Articolo", 250, LVCFMT_LEFT},
               {"Descrizione aggiuntiva", 250, LVCFMT_LEFT},
               {"U.M.", 40, LVCFMT_CENTER},
               {"Prezzo", 100, LVCFMT_RIGHT}};
  } else {
    columns = {{"Numero", 50, LVCFMT_CENTER},  {"ABI", 50, LVCFMT_CENTER},    {"CAB", 50, LVCFMT_CENTER},
               {"Azienda", 250, LVCFMT_LEFT},  {"Agenzia", 250, LVCFMT_LEFT}, {"Città"_cp, 250, LVCFMT_LEFT},
               {"Indirizzo", 250, LVCFMT_LEFT}};
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    const int col = m_pList->InsertColumn(static_cast<int>(i), columns[i].heading, LVCFMT_CENTER, columns[i].width);
    m_pList->SetColumnFormat(col, columns[i].format);
  }
  return win::CDialog::OnInitDialog();
}

// The bytes are read as the record type of the current kind, so rec must hold a whole record of
// that type.
void CCerca::AddRow(const unsigned char* rec) {
  int32_t numero = 0;
  std::vector<std::string> texts;
  if (IsNames(m_nTipoRicerca)) {
    const tag_RecAna a = orv::RecordFrom<tag_RecAna>(rec);
    numero = a.Numero();
    texts = {a.Codice(), a.RagioneSociale(), a.DesAgg(), a.Citta()};
  } else if (m_nTipoRicerca == kArticoli) {
    const RecArt_T a = orv::RecordFrom<RecArt_T>(rec);
    numero = a.Numero();
    char price[32] = {};
    FormatNumber(a.Qta().PrezzoVendita(), price, 15, gDecimaliPrezziVen, 0);
    texts = {a.Codice(), a.BarCode(), a.Descrizione(), a.DesAgg(), a.UM(), win::Format("%15.15s", price)};
  } else {
    const tag_BAN b = orv::RecordFrom<tag_BAN>(rec);
    numero = b.Numero();
    texts = {b.ABI(), b.CAB(), b.Descrizione(), b.Agenzia(), b.Citta(), b.Indirizzo()};
  }
  // Inserting at m_nRighe appends the row as long as the counter equals the number of rows; Search
  // resets both together.
  const int row = m_pList->InsertItem(m_nRighe, win::Format("%ld", static_cast<long>(numero)));
  for (size_t i = 0; i < texts.size(); ++i) m_pList->SetItemText(row, static_cast<int>(i) + 1, texts[i]);
  // OnOK takes the number from here and need not parse the text of column 0.
  m_pList->SetItemData(row, numero);
  ++m_nRighe;
}

void CCerca::Search() {
  const QString typed = m_pInput->GetEditText();
  // Checked before the list is cleared, so a text that is too short leaves the earlier results in
  // place.
  if (typed.size() < 4) {
    win::AfxMessageBox("Il testo da cercare deve essere\ndi almeno 4 caratteri");
    m_pInput->setFocus();
    return;
  }
  const QString wanted = typed.toUpper();
  m_pList->DeleteAllItems();
  m_nRighe = 0;
  const bool names = IsNames(m_nTipoRicerca);
  const uint32_t size = names ? tag_RecAna::kSize : m_nTipoRicerca == kArticoli ? RecArt_T::kSize : tag_BAN::kSize;
  // One buffer serves the whole scan. The lambda reads it by reference, so it must outlive the
  // call and be as large as the record of this kind.
  std::vector<unsigned char> rec(size, 0);
  const char* where = names                         ? "SRC - PDC - CCerca"
                      : m_nTipoRicerca == kArticoli ? "SRC - MAG CCerca"
                                                    : "SRC - BAN CCerca";
  ScorriArchivio(&gPB[m_nFile], rec.data(), size, where, [&] {
    std::string text;
    if (names) {
      const tag_RecAna a = orv::RecordFrom<tag_RecAna>(rec.data());
      const int type = a.Tipo();
      // This return leaves only the lambda and skips the record; it does not end Search.
      if (!NameAdmitted(m_nTipoRicerca, type)) return;
      // The space keeps the two fields from running together, though typed text containing a space
      // can match across them. The city is added below only for customers and suppliers.
      text = a.RagioneSociale() + " " + a.DesAgg();
      if (type == ANA_CLIENTE || type == ANA_FORNITORE) text += " " + a.Citta();
    } else if (m_nTipoRicerca == kArticoli) {
      const RecArt_T a = orv::RecordFrom<RecArt_T>(rec.data());
      text = a.Descrizione() + " " + a.DesAgg();
    } else {
      text = orv::RecordFrom<tag_BAN>(rec.data()).Descrizione();
    }
    // The text is converted from code page 1252 before it is upper-cased, so accented letters
    // compare as well. A match may lie anywhere: "ross" finds both "Rossi" and "Grossi".
    if (win::Cp1252ToQString(text).toUpper().contains(wanted)) AddRow(rec.data());
  });
  // With results the first row is selected and the list has the focus, so Enter confirms it at
  // once. Without any, the focus goes back to the input for another try.
  if (m_nRighe > 0) {
    m_pList->scrollToTop();
    m_pList->SetSelectedRow(0);
    m_pList->setFocus();
  } else {
    m_pInput->setFocus();
  }
}

void CCerca::OnOK() {
  const int row = m_pList->GetSelectedRow();
  // With no row selected the caller's number keeps its old value, yet the dialog still ends with
  // IDOK; IDOK alone does not show that something was chosen.
  if (row >= 0 && m_pNumeroSel != nullptr) *m_pNumeroSel = static_cast<int>(m_pList->GetItemData(row));
  EndDialog(win::IDOK);
}

bool CCerca::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  // The key may be delivered to a child of the list, such as its viewport, hence the ancestor
  // test. In the input or on the search button Enter starts a search instead of closing the
  // dialog.
  if (target == m_pList || m_pList->isAncestorOf(target))
    OnOK();
  else if (target == m_pInput || target == m_pSearch)
    PostMessage(WM_INPUT_SEARCH, 0, 0);
  return true;  // every other Enter is swallowed
}
