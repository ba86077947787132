// Slot-table list and edit dialogs.
#include "SlotTableDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "Beep.h"
#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "FieldText.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "PlainText.h"
#include "ReportList.h"
#include "SelectionDialogs.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using orv::ui::SlotField;

namespace {

// Lists the entries of a fixed table stored in one record and edits them one at a time, driven by
// a SlotDecl that supplies the field layout and the read and write functions. The list keeps each
// entry's position as item data, opens an edit on it, then reads the record again and selects what
// the edit handed back. An edit reads the record for itself and holds two copies: m_Table takes
// the changes, m_Loaded stays as last read or written. One edit lets the user type the entry's
// number; the other works at a position the list chose.
constexpr int kBtnNuova = 1118, kBtnModifica = 1066, kBtnElimina = 1075;
constexpr int kListWidth = 460;

// The bytes of one entry field from its input field.
std::vector<unsigned char> FieldBytes(const win::CDialog* dlg, const SlotField& f) {
  // Zero-filled so that a shorter text is padded to the full field; the duplicate checks compare
  // whole fields with memcmp and rely on this.
  std::vector<unsigned char> b(static_cast<size_t>(f.size), 0);
  CZEFInput in = CZEFInput::FromItem(dlg, f.id);
  switch (f.kind) {
    case orv::ui::Kind::Int16:
      orv::ui::SetI16(b.data(), 0, static_cast<int16_t>(in.GetEditValue()));
      break;
    case orv::ui::Kind::Int32:
      orv::ui::SetI32(b.data(), 0, static_cast<int32_t>(in.GetEditValue()));
      break;
    case orv::ui::Kind::Double:
      orv::ui::SetDouble(b.data(), 0, in.GetEditValue());
      break;
    default: {
      const std::string text = win::TrimmedText(in.GetEditText(), " \t");
      // A text longer than the field is cut, and one that fills it has no terminating zero.
      std::memcpy(b.data(), text.data(), std::min(text.size(), b.size()));
      break;
    }
  }
  return b;
}

// p points at this field's own bytes inside the entry, not at the start of the record.
void ShowField(win::CDialog* dlg, const SlotField& f, const unsigned char* p) {
  CZEFInput in = CZEFInput::FromItem(dlg, f.id);
  switch (f.kind) {
    case orv::ui::Kind::Int16:
      in.SetEditValueLong(orv::ui::GetI16(p, 0));
      break;
    case orv::ui::Kind::Int32:
      in.SetEditValueLong(orv::ui::GetI32(p, 0));
      break;
    case orv::ui::Kind::Double:
      in.SetEditValue(orv::ui::GetDouble(p, 0));
      break;
    default: {
      const char* text = reinterpret_cast<const char*>(p);
      // The size goes along because a text that fills its field has no terminating zero.
      in.SetEditText(win::FieldText(text, f.size), static_cast<int16_t>(f.size));
    }
  }
}

// Positions count from zero: base 10 and stride 24 put position 2 at byte 58.
size_t At(const SlotField& f, int pos) { return static_cast<size_t>(f.base + pos * f.stride); }

QPushButton* AddButton(win::CDialog* dlg, QHBoxLayout* row, int id, const char* text, const char* tip) {
  auto* b = new QPushButton(QString::fromUtf8(text), dlg);
  if (tip) b->setToolTip(QString::fromUtf8(tip));
  // Without auto-default a focused button does not claim Enter, which the list dialog handles
  // itself.
  b->setAutoDefault(false);
  dlg->SetDlgItem(id, b);
  row->addWidget(b);
  return b;
}

// Lays the declared fields out under a first field, returns the grid.
QGridLayout* FieldGrid(win::CDialog* dlg, const std::vector<SlotField>& fields) {
  auto* grid = new QGridLayout();
  int row = 0;
  for (const SlotField& f : fields) {
    grid->addWidget(new QLabel(QString::fromUtf8(f.label), dlg), row, 0);
    // The id given here is how FieldBytes and ShowField find the control again through FromItem.
    CZEFInput in = CZEFInput::CreateTyped(dlg, f.id, f.editType, f.width);
    orv::ui::FitWidth(in.Control(), f.width);
    grid->addWidget(in.Control(), row++, 1);
  }
  return grid;
}

}  // namespace

// ---- List ----

CSlotListDlg::CSlotListDlg(orv::ui::SlotDecl decl, QWidget* parent)
    : win::CDialog(parent), m_Decl(std::move(decl)), m_Table(static_cast<size_t>(m_Decl.recordSize), 0) {
  // m_Table is sized from m_Decl because decl has already been moved from, so the class must
  // declare m_Decl before m_Table.
  setWindowTitle(QString::fromStdString(m_Decl.caption));
  auto* outer = new QVBoxLayout(this);
  m_pList = new CReportList(this);
  m_pList->setMinimumSize(kListWidth, 300);
  m_pList->resize(kListWidth, 300);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setShowGrid(true);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
  SetDlgItem(1128, m_pList);
  outer->addWidget(m_pList, 1);
  auto* row = new QHBoxLayout();
  AddButton(this, row, kBtnNuova, "&Nuova", "Aggiunge un record");
  AddButton(this, row, kBtnModifica, "&Modifica", "Modifica un record");
  AddButton(this, row, kBtnElimina, "&Elimina", "Cancella un record");
  row->addStretch(1);
  AddButton(this, row, win::IDOK, "OK", "Conferma");
  AddButton(this, row, win::IDCANCEL, "Esci", "Esci dal programma");
  outer->addLayout(row);

  using win::LPARAM;
  using win::WPARAM;
  OnCommandId(kBtnNuova, [this] { PostMessage(WM_LIST_NEW, 0); });
  // The parameter tells the two uses of this message apart: 1 means edit in any mode, 0 means the
  // default action, which is choosing the row when the dialog was opened for a selection.
  OnCommandId(kBtnModifica, [this] { PostMessage(WM_LIST_MODIFY, 1); });
  OnCommandId(kBtnElimina, [this] { PostMessage(WM_LIST_DELETE, 0); });
  OnMessage(WM_LIST_NEW, [this](WPARAM, LPARAM) -> win::LRESULT {
    ApriEdit(EDIT_INSERIMENTO);
    return 0;
  });
  OnMessage(WM_LIST_MODIFY, [this](WPARAM w, LPARAM) -> win::LRESULT {
    if (!m_bSelezione || w != 0)
      ApriEdit(EDIT_MODIFICA);
    else
      OnOK();
    return 0;
  });
  OnMessage(WM_LIST_DELETE, [this](WPARAM, LPARAM) -> win::LRESULT {
    ApriEdit(EDIT_CANCELLAZIONE);
    return 0;
  });
  // Sends 0, so a double click chooses the entry in selection mode and edits it otherwise.
  connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { PostMessage(WM_LIST_MODIFY, 0); });
  connect(m_pList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction("&Nuovo", this, [this] { PostMessage(WM_LIST_NEW, 0); });
    menu.addAction("&Modifica", this, [this] { PostMessage(WM_LIST_MODIFY, 1); });
    menu.addAction("&Elimina", this, [this] { PostMessage(WM_LIST_DELETE, 0); });
    // The point arrives in viewport coordinates, as for any scroll area, so it is mapped from the
    // viewport and not from the list.
    menu.exec(m_pList->viewport()->mapToGlobal(at));
  });
}

bool CSlotListDlg::OnInitDialog() {
  // The client width less the vertical scroll bar and the frame.
  const int client = kListWidth - m_pList->verticalScrollBar()->sizeHint().width() - 2 * m_pList->frameWidth();
  int n = 0;
  for (const orv::ui::SlotColumn& c : m_Decl.columns) {
    // A positive width is taken as it is; zero or a negative one means the client width less that
    // much, never under 60. With a client width of 440, -140 gives 300 and -400 gives 60. The
    // first column is centred whatever its declared alignment.
    m_pList->InsertColumn(n, c.heading, n == 0 ? LVCFMT_CENTER : c.align,
                          c.width > 0 ? c.width : std::max(60, client + c.width));
    ++n;
  }
  if (m_Decl.start != orv::ui::SlotStart::Sigla) {
    m_pList->SetBkColor(m_bSelezione ? gColoreListaSel : gColoreLista);
    m_pList->SetTextBkColor(m_bSelezione ? gColoreListaSel : gColoreLista);
  }
  // Dropped outside selection mode, so that neither the starting row nor OnOK depends on a
  // request.
  if (!m_bSelezione) m_pRequest = nullptr;
  int wanted = -1;
  std::string sigla;
  if (m_pRequest) {
    if (m_Decl.start == orv::ui::SlotStart::Sigla) {
      // The request's record must begin with the sigla, since its first bytes are read as that
      // field.
      if (m_pRequest->record)
        sigla.assign(static_cast<const char*>(m_pRequest->record), static_cast<size_t>(m_Decl.fields[0].size));
    } else if (m_pRequest->number) {
      const int v = *m_pRequest->number;
      // For a table started by number the request counts from one, so 5 looks for position 4 and
      // anything below 1 for none; otherwise the value is already a position.
      wanted = m_Decl.start == orv::ui::SlotStart::Number ? (v >= 1 ? v - 1 : -1) : v;
    }
  }
  CaricaLista(wanted, sigla);
  return true;
}

// Only the first field decides: an entry whose first field is blank counts as empty whatever its
// other fields hold.
bool CSlotListDlg::IsEmpty(int pos) const {
  const SlotField& t = m_Decl.fields[0];
  return IsBlankField(reinterpret_cast<const char*>(m_Table.data() + At(t, pos)), t.size) != 0;
}

void CSlotListDlg::CaricaLista(int position, const std::string& sigla) {
  m_pList->DeleteAllItems();
  // Cleared first so that a failed read cannot leave entries of the previous load behind.
  std::fill(m_Table.begin(), m_Table.end(), 0);
  int select = -1;
  if (m_Decl.read(m_Table.data())) {
    for (int p = 0; p < m_Decl.entries; ++p) {
      // Skipped entries make row and position differ, which is why the position is stored with the
      // row below.
      if (IsEmpty(p)) continue;
      const int row = m_pList->GetItemCount();
      for (size_t c = 0; c < m_Decl.columns.size(); ++c) {
        const std::string text = m_Decl.columns[c].text(m_Table.data(), p);
        if (c == 0)
          m_pList->InsertItem(row, text);
        else
          m_pList->SetItemText(row, static_cast<int>(c), text);
      }
      m_pList->SetItemData(row, p);
      if (m_Decl.start == orv::ui::SlotStart::Sigla) {
        if (!sigla.empty() && std::memcmp(m_Table.data() + At(m_Decl.fields[0], p), sigla.data(), sigla.size()) == 0)
          select = row;
      } else if (p <= position) {
        // Every listed position up to the wanted one overwrites the choice, so the last one at or
        // before it wins. With positions 0, 2 and 5 listed and 4 wanted, position 2 is selected.
        select = row;
      }
    }
  }
  // Nothing matched, or nothing was asked for: the first row is selected.
  if (select < 0 && m_pList->GetItemCount() > 0) select = 0;
  if (select >= 0) {
    m_pList->SetSelectedRow(select);
    m_pList->scrollToItem(m_pList->item(select, 0));
  }
  m_pList->setFocus();
}

int CSlotListDlg::SelectedPosition() const {
  const int row = m_pList->GetSelectedRow();
  return row < 0 ? -1 : static_cast<int>(m_pList->GetItemData(row));
}

void CSlotListDlg::ApriEdit(int mode) {
  // The zero for an insertion is only a placeholder: a sigla table replaces it with a free
  // position, and in a numbered table the user types the number.
  int pos = mode == EDIT_INSERIMENTO ? 0 : SelectedPosition();
  if (mode != EDIT_INSERIMENTO && pos < 0) {
    win::MessageBeep();  // no row: nothing to open
    return;
  }
  if (m_Decl.start == orv::ui::SlotStart::Sigla) {
    if (mode == EDIT_INSERIMENTO) {
      // A new entry takes the first empty position; a full table has none.
      pos = -1;
      for (int p = 0; p < m_Decl.entries && pos < 0; ++p)
        if (IsEmpty(p)) pos = p;
      if (pos < 0) {
        ShowWarning(m_Decl.fullTable);
        return;
      }
    }
    // Room for four bytes, so the sigla field of a declaration may not be longer. The edit writes
    // the saved sigla here through a pointer, which stays valid because the dialog is modal.
    char saved[4] = {};
    if (mode != EDIT_INSERIMENTO)
      std::memcpy(saved, m_Table.data() + At(m_Decl.fields[0], pos), static_cast<size_t>(m_Decl.fields[0].size));
    CSiglaEditDlg edit(m_Decl);
    edit.m_nModo = mode;
    edit.m_nSlot = pos;
    edit.m_pSiglaSalvata = saved;
    // A delete refused ends as cancelled: the entry stays selected.
    if (edit.DoModal() == win::IDOK && mode == EDIT_CANCELLAZIONE) {
      // The entry that followed the deleted one is selected afterwards.
      const int row = m_pList->GetSelectedRow();
      // The row is removed from the widget only to find its neighbour; CaricaLista rebuilds the
      // list from the record afterwards.
      m_pList->DeleteItem(row);
      // Zeroed again so that a shorter neighbouring sigla is padded to the field's size, as the
      // comparison in CaricaLista needs.
      std::memset(saved, 0, sizeof saved);
      // Deleting row 3 of rows 0 to 3 leaves three rows and selects row 2; deleting row 1 selects
      // the entry that moved up into row 1. An emptied list gives -1.
      const int next = std::min(row, m_pList->GetItemCount() - 1);
      if (next >= 0) {
        // Relies on column 0 showing the sigla itself, since the text is matched against the
        // stored field.
        const std::string s = m_pList->GetItemText(next, 0);
        std::memcpy(saved, s.data(), std::min(s.size(), static_cast<size_t>(m_Decl.fields[0].size)));
      }
    }
    CaricaLista(-1, std::string(saved, static_cast<size_t>(m_Decl.fields[0].size)));
    return;
  }
  // What the list selects if the edit does not change it: the same entry again, or the first row
  // after an insertion given up.
  int saved = mode == EDIT_INSERIMENTO ? -1 : pos;
  // A declaration may bring its own dialog, which gets the same mode, position and place to leave
  // the position to select.
  if (m_Decl.edit) {
    std::unique_ptr<win::CDialog> edit = m_Decl.edit(mode, pos, &saved);
    edit->DoModal();
  } else {
    CSlotEditDlg edit(m_Decl);
    edit.m_nModo = mode;
    edit.m_nSlot = pos;
    edit.m_pSlotSalvato = &saved;
    edit.DoModal();
  }
  CaricaLista(saved);
}

void CSlotListDlg::OnOK() {
  if (!m_bSelezione) {
    EndDialog(win::IDOK);
    return;
  }
  const int pos = SelectedPosition();
  if (pos < 0) {
    win::MessageBeep();
    return;
  }
  // The table passed is the one of the last CaricaLista, so pos fits it.
  if (m_pRequest && m_Decl.choose) m_Decl.choose(m_Table.data(), pos, *m_pRequest);
  EndDialog(win::IDOK);
}

bool CSlotListDlg::PreTranslateMessage(QWidget*, QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Ctrl+Enter edits the entry even in selection mode, where plain Enter chooses it. Returning
      // true consumes the key.
      PostMessage(WM_LIST_MODIFY, (event->modifiers() & Qt::ControlModifier) ? 1 : 0);
      return true;
    case Qt::Key_Insert:
      PostMessage(WM_LIST_NEW, 0);
      return true;
    case Qt::Key_Delete:
      PostMessage(WM_LIST_DELETE, 0);
      return true;
    default:
      return false;
  }
}

void RegisterSlotSelection(const std::string& className,
                           std::function<std::unique_ptr<CSlotListDlg>(QWidget* parent)> factory) {
  // The factory is captured by value because the registration outlives this call.
  RegisterSelectionDialog(className, [factory](SelectionRequest& request) {
    std::unique_ptr<CSlotListDlg> dlg = factory(request.parent);
    // Both members must be set before DoModal, since OnInitDialog picks colours and starting row
    // from them.
    dlg->m_bSelezione = true;
    dlg->m_pRequest = &request;
    return dlg->DoModal();
  });
}

// ---- Entry edits ----

CSlotEntryDlg::CSlotEntryDlg(const orv::ui::SlotDecl& decl, QWidget* parent)
    : CChangeEditDlg(parent),
      m_Decl(decl),
      m_Table(static_cast<size_t>(decl.recordSize), 0),
      m_Loaded(static_cast<size_t>(decl.recordSize), 0) {
  m_Policy = EditPolicy::SaveOnOk().With(DeleteRefused::EndCancel);
}

bool CSlotEntryDlg::OnInitDialog() {
  std::string caption = m_Decl.editCaption + " - ";
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(QString::fromStdString(caption));
  // Read afresh instead of taken from the list, so the edit starts from the record as it is now.
  // The caller must have set mode and position before the dialog opens.
  m_bLetto = m_Decl.read(m_Table.data()) != 0;
  // Without a table the fields stay unfilled, and m_bLetto keeps the checks and OnOK from using
  // the buffers.
  if (!m_bLetto) return true;
  m_Loaded = m_Table;
  if (m_nModo == EDIT_CANCELLAZIONE) {
    auto* ok = Item<QPushButton>(win::IDOK);
    if (!m_Decl.deleteOkCaption.empty()) ok->setText(QString::fromStdString(m_Decl.deleteOkCaption));
    // Enabled by hand because the read-only fields of a deletion offer no change to confirm.
    ok->setEnabled(true);
    for (int id : FieldIds()) CZEFInput::FromItem(this, id).SetReadOnly(true);
  }
  if (m_nModo != EDIT_INSERIMENTO) ShowEntry(m_nSlot);
  return true;
}

// Not a choice of the flow: with no table read there is nothing to save
// or delete, and OK closes as Esci does.
void CSlotEntryDlg::OnOK() {
  if (!m_bLetto) {
    Discard();
    return;
  }
  CChangeEditDlg::OnOK();
}

void CSlotEntryDlg::ShowEntry(int pos) {
  for (const SlotField& f : m_Decl.fields) ShowField(this, f, m_Table.data() + At(f, pos));
}

std::vector<int> CSlotEntryDlg::FieldIds() const {
  std::vector<int> ids;
  for (const SlotField& f : m_Decl.fields) ids.push_back(f.id);
  return ids;
}

// Each entry is the edit's own field; a table kept sorted by its sigla
// moves its entries, so there the entries are one field.
bool CSlotEntryDlg::WriteTable() {
  // Lists the byte ranges this edit may have changed, as offset and length; writeFields gets them
  // with both copies of the record.
  orv::CampiRecord campi;
  if (m_Decl.start == orv::ui::SlotStart::Sigla) {
    const SlotField& sigla = m_Decl.fields[0];
    SortTableEntries(m_Table.data() + sigla.base, m_Decl.entries, sigla.stride);
    // Starts as an empty range and grows to cover all fields of all entries. With a sigla at base
    // 0, a 25-byte name at base 3, stride 30 and 10 entries it runs from 0 to 3 + 270 + 25 = 298.
    size_t inizio = static_cast<size_t>(m_Decl.recordSize), fine = 0;
    for (const SlotField& f : m_Decl.fields) {
      inizio = std::min(inizio, At(f, 0));
      fine = std::max(fine, At(f, m_Decl.entries - 1) + static_cast<size_t>(f.size));
    }
    if (fine > inizio) campi.push_back({static_cast<uint32_t>(inizio), static_cast<uint32_t>(fine - inizio), false});
  } else {
    // An entry, with what an edit of its own keeps beside the fields.
    size_t inizio = static_cast<size_t>(m_Decl.recordSize);
    for (const SlotField& f : m_Decl.fields) inizio = std::min(inizio, At(f, 0));
    // One stride serves all ranges, so the fields of a declaration must share the stride of the
    // first.
    const size_t passo = static_cast<size_t>(m_Decl.fields[0].stride);
    const size_t fine = static_cast<size_t>(m_Decl.recordSize);
    for (size_t pos = 0; pos < static_cast<size_t>(m_Decl.entries); ++pos) {
      // Each range is a full stride from the lowest field: base 10 and stride 20 give 10 to 30,
      // then 30 to 50. The last one is cut at the end of the record.
      const size_t da = inizio + pos * passo;
      if (da < fine)
        campi.push_back({static_cast<uint32_t>(da), static_cast<uint32_t>(std::min(passo, fine - da)), false});
    }
  }
  if (!m_Decl.writeFields(m_Table.data(), m_Loaded.data(), campi)) return false;
  // Only after a successful write, so that later comparisons start from what is now stored.
  m_Loaded = m_Table;
  return true;
}

// ---- Numbered entry edit ----

CSlotEditDlg::CSlotEditDlg(const orv::ui::SlotDecl& decl, QWidget* parent) : CSlotEntryDlg(decl, parent) {
  auto* outer = new QVBoxLayout(this);
  std::vector<SlotField> fields;
  // The number has no place in the record. It is added only to the local list for the grid and
  // stays out of m_Decl.fields, so the loops that copy fields never touch record bytes for it.
  fields.push_back({m_Decl.numberId, "Numero", "Integer", 2, orv::ui::Kind::Int32, 0, 0, 4});
  fields.insert(fields.end(), m_Decl.fields.begin(), m_Decl.fields.end());
  m_pGrid = FieldGrid(this, fields);
  outer->addLayout(m_pGrid);
  outer->addLayout(orv::ui::RigaOkEsci(this, "&Conferma"));
  // Leaving the number also checks that it is free; leaving another field only updates the state
  // of the change.
  OnEvent(m_Decl.numberId, win::kEventLostFocus, [this] { ControllaNumero(); });
  for (const SlotField& f : m_Decl.fields) OnEvent(f.id, win::kEventLostFocus, [this] { ControllaModifiche(); });
}

int CSlotEditDlg::Numero() const { return static_cast<int>(CZEFInput::FromItem(this, m_Decl.numberId).GetEditValue()); }

std::vector<int> CSlotEditDlg::FieldIds() const {
  std::vector<int> ids = CSlotEntryDlg::FieldIds();
  // The number is part of the entry's fields here, so a deletion makes it read-only too.
  ids.push_back(m_Decl.numberId);
  return ids;
}

void CSlotEditDlg::ShowEntry(int pos) {
  // Shown counting from one: position 0 is number 1.
  CZEFInput::FromItem(this, m_Decl.numberId).SetEditValueLong(pos + 1);
  CSlotEntryDlg::ShowEntry(pos);
}

void CSlotEditDlg::ReadEntry(int pos) {
  for (const SlotField& f : m_Decl.fields) {
    const auto b = FieldBytes(this, f);
    std::memcpy(m_Table.data() + At(f, pos), b.data(), b.size());
  }
}

void CSlotEditDlg::ClearEntry(int pos) {
  // Clears only the declared fields; other bytes kept within the entry's stride stay as they were.
  for (const SlotField& f : m_Decl.fields) std::memset(m_Table.data() + At(f, pos), 0, static_cast<size_t>(f.size));
}

void CSlotEditDlg::ControllaNumero() {
  const int n = Numero();
  // An entry being modified may keep its own number, while a new entry may take none that is in
  // use. Numbers out of range are not reported here; IsComplete rejects them.
  if (m_bLetto && n >= 1 && n <= m_Decl.entries && (m_nModo == EDIT_INSERIMENTO || n != m_nSlot + 1)) {
    const SlotField& t = m_Decl.fields[0];
    // Tested on m_Loaded, because m_Table may already hold the typed entry at this very number.
    if (IsBlankField(reinterpret_cast<const char*>(m_Loaded.data() + At(t, n - 1)), t.size) == 0) {
      ShowWarning(m_Decl.takenWarning);
      // Modifying position 2 and typing a used number 5 brings back 3; a new entry goes back to 0,
      // which is no valid number.
      CZEFInput::FromItem(this, m_Decl.numberId).SetEditValueLong(m_nModo == EDIT_INSERIMENTO ? 0 : m_nSlot + 1);
    }
  }
  ControllaModifiche();
}

bool CSlotEditDlg::RefreshChange() {
  // A deletion skips the number check; ControllaNumero itself ends with ControllaModifiche, so the
  // change state is updated either way.
  if (m_nModo == EDIT_CANCELLAZIONE) return ControllaModifiche();
  ControllaNumero();
  return true;
}

// The typed entry goes to the typed number; a number left behind gets its
// entry back as it was read.
bool CSlotEditDlg::ReadFields() {
  if (!m_bLetto || m_nModo == EDIT_CANCELLAZIONE) return true;
  // Starting over from the loaded copy drops what an earlier number received: typing 7 and then 8
  // leaves only position 7 changed.
  m_Table = m_Loaded;
  const int pos = Numero() - 1;
  if (pos >= 0 && pos < m_Decl.entries) ReadEntry(pos);
  return true;
}

// The tested text is the entry's first field: an entry without it would
// be no entry at all.
bool CSlotEditDlg::IsComplete() const {
  const int pos = Numero() - 1;
  if (!m_bLetto || pos < 0 || pos >= m_Decl.entries) return false;
  const SlotField& t = m_Decl.fields[0];
  return IsBlankField(reinterpret_cast<const char*>(m_Table.data() + At(t, pos)), t.size) == 0;
}

bool CSlotEditDlg::Save() {
  if (!WriteTable()) return false;
  // Set only once the write succeeded, so a failed save leaves the list's earlier choice in place.
  if (m_pSlotSalvato) *m_pSlotSalvato = Numero() - 1;
  return true;
}

bool CSlotEditDlg::Delete() {
  ClearEntry(m_nSlot);
  if (!WriteTable()) return false;
  // The position is empty now, so the list selects the nearest entry before it, or the first row
  // if there is none.
  if (m_pSlotSalvato) *m_pSlotSalvato = m_nSlot;
  return true;
}

// ---- Sigla entry edit ----

CSiglaEditDlg::CSiglaEditDlg(const orv::ui::SlotDecl& decl, QWidget* parent) : CSlotEntryDlg(decl, parent) {
  // Esci closes without a question: only OK keeps a change.
  m_Policy = m_Policy.With(EscOnChange::Leave);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(FieldGrid(this, m_Decl.fields));
  outer->addLayout(orv::ui::RigaOkEsci(this, "&Conferma"));
  OnEvent(m_Decl.fields[0].id, win::kEventLostFocus, [this] { ControllaSigla(); });
  // The second field is taken as the name, so a declaration of this kind needs at least two
  // fields.
  OnEvent(m_Decl.fields[1].id, win::kEventLostFocus, [this] { ControllaNome(); });
}

void CSiglaEditDlg::ControllaSigla() {
  const SlotField& f = m_Decl.fields[0];
  const auto s = FieldBytes(this, f);
  if (m_bLetto && IsBlankField(reinterpret_cast<const char*>(s.data()), f.size) == 0) {
    for (int i = 0; i < m_Decl.entries; ++i) {
      // The edit's own position is skipped, otherwise an unchanged sigla would count as its own
      // duplicate.
      if (i == m_nSlot || std::memcmp(m_Loaded.data() + At(f, i), s.data(), s.size()) != 0) continue;
      ShowWarning("Sigla già esistente"_cp);
      // Puts back the sigla as loaded at this position, which for a new entry is the empty one.
      ShowField(this, f, m_Loaded.data() + At(f, m_nSlot));
      break;
    }
  }
  // Also reached after a refused sigla; it ends in ControllaModifiche, so the change state is
  // always brought up to date.
  ControllaNome();
}

bool CSiglaEditDlg::ControllaNome() {
  const SlotField& f = m_Decl.fields[1];
  const auto nm = FieldBytes(this, f);
  bool ripetuto = false;
  // A blank name is not compared, so several entries may go without one.
  if (m_bLetto && IsBlankField(reinterpret_cast<const char*>(nm.data()), f.size) == 0) {
    for (int i = 0; i < m_Decl.entries; ++i) {
      if (i == m_nSlot || std::memcmp(m_Loaded.data() + At(f, i), nm.data(), nm.size()) != 0) continue;
      ShowWarning(m_Decl.nameTaken);
      ShowField(this, f, m_Loaded.data() + At(f, m_nSlot));
      ripetuto = true;
      break;
    }
  }
  // Has to run before the block below, which overrides the state it sets.
  ControllaModifiche();
  // The name set back (empty for a new entry) would do, but not unseen:
  // OK waits for the next check.
  if (ripetuto && m_nModo != EDIT_CANCELLAZIONE) {
    m_bModificato = false;
    if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(false);
  }
  return m_bModificato;
}

bool CSiglaEditDlg::RefreshChange() {
  if (m_nModo == EDIT_CANCELLAZIONE) return ControllaModifiche();
  ControllaSigla();
  return true;
}

bool CSiglaEditDlg::ReadFields() {
  if (!m_bLetto || m_nModo == EDIT_CANCELLAZIONE) return true;
  // The position never changes in this edit, so the two fields are simply overwritten in place,
  // with no need to start again from m_Loaded.
  for (const SlotField& f : {m_Decl.fields[0], m_Decl.fields[1]}) {
    const auto b = FieldBytes(this, f);
    std::memcpy(m_Table.data() + At(f, m_nSlot), b.data(), b.size());
  }
  return true;
}

// A sigla typed, and neither it nor the name (which may stay empty)
// another entry's.
bool CSiglaEditDlg::IsComplete() const {
  if (!m_bLetto) return false;
  for (int k = 0; k < 2; ++k) {
    const SlotField& f = m_Decl.fields[static_cast<size_t>(k)];
    // The typed values are in m_Table and are compared with the other entries as loaded, so
    // ReadFields must have run before.
    const unsigned char* typed = m_Table.data() + At(f, m_nSlot);
    if (IsBlankField(reinterpret_cast<const char*>(typed), f.size) != 0) {
      // Only the sigla is required; a blank name just skips its comparison.
      if (k == 0) return false;
      continue;
    }
    for (int i = 0; i < m_Decl.entries; ++i)
      if (i != m_nSlot && std::memcmp(m_Loaded.data() + At(f, i), typed, static_cast<size_t>(f.size)) == 0)
        return false;
  }
  return true;
}

bool CSiglaEditDlg::Save() {
  // Copied before WriteTable, which sorts the table and may move the entry away from m_nSlot. The
  // list finds it again by this sigla, not by position.
  if (m_pSiglaSalvata)
    std::memcpy(m_pSiglaSalvata, m_Table.data() + At(m_Decl.fields[0], m_nSlot), static_cast<size_t>(SiglaWidth()));
  return WriteTable();
}

bool CSiglaEditDlg::Delete() {
  // m_pSiglaSalvata is left alone here, because ApriEdit chooses the neighbouring entry itself
  // after a deletion.
  for (const SlotField& f : {m_Decl.fields[0], m_Decl.fields[1]})
    std::memset(m_Table.data() + At(f, m_nSlot), 0, static_cast<size_t>(f.size));
  return WriteTable();
}
