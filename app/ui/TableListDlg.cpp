// The declared list dialog of an archive over a data file.
#include "TableListDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "Beep.h"
#include "Btrieve.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "ListMessages.h"
#include "NumeroSerie.h"
#include "MyListCtrl.h"
#include "SelectionDialogs.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFOrvFile.h"

namespace table_list {
namespace {

// Key descriptors in the file's status area.
constexpr int kMaxSpecs = (BT_STATAREA_SIZE - KEY_SEGMENT_SPEC_START) / KEY_SEGMENT_SPEC_SIZE;

}  // namespace
}  // namespace table_list

// m_Decl must stay declared ahead of m_Search in the class: decl is moved into it first, and the
// buffer is then sized from m_Decl.recordLength, not from the emptied parameter.
CTableListDlg::CTableListDlg(orv::ui::ListDecl decl, QWidget* parent)
    : CRecordListDlg(parent), m_Decl(std::move(decl)), m_Search(static_cast<size_t>(m_Decl.recordLength), 0) {
  setWindowTitle(QString::fromStdString(m_Decl.caption));
  auto* outer = new QVBoxLayout(this);
  const int rowHeight = 19;
  m_pList->resize(m_Decl.listWidth, m_Decl.listHeightRows * rowHeight + 30);
  m_pList->setMinimumSize(m_Decl.listWidth, m_Decl.listHeightRows * rowHeight + 30);
  outer->addWidget(m_pList, 1);

  auto* bottom = m_pBottomRow = new QHBoxLayout();
  auto* search = m_pSearchGrid = new QGridLayout();
  int col = 0;
  for (const orv::ui::SearchField& s : m_Decl.search) {
    search->addWidget(new QLabel(QString::fromUtf8(s.label), this), 0, col);
    // A combo is a plain QComboBox with no CZEFInput behind it, so later code that wraps a field
    // by its id has to leave this kind out.
    if (s.kind == orv::ui::Kind::Combo16) {
      auto* combo = new QComboBox(this);
      for (const std::string& item : s.items) combo->addItem(QString::fromStdString(item));
      SetDlgItem(s.id, combo);
      search->addWidget(combo, 1, col++);
      continue;
    }
    CZEFInput field = CZEFInput::CreateTyped(this, s.id, s.editType, s.width);
    orv::ui::FitWidth(field.Control(), std::min(s.width, 30));
    search->addWidget(field.Control(), 1, col++);
  }
  auto* cerca = new QPushButton("Cerca", this);
  cerca->setToolTip("Invio");
  SetDlgItem(kBtnCerca, cerca);
  search->addWidget(cerca, 1, col++);
  OnCommandId(kBtnCerca, [this] { ApplicaChiave(); });
  if (m_Decl.textSearch) {
    auto* testo = new QPushButton("Cerca testo", this);
    testo->setAutoDefault(false);
    SetDlgItem(kBtnTesto, testo);
    search->addWidget(testo, 1, col++);
    OnCommandId(kBtnTesto, [this] {
      // The buffer spans a whole record because PositionOn copies each search field out of it at
      // the field's record offset.
      std::vector<unsigned char> found(static_cast<size_t>(m_Decl.recordLength), 0);
      if (m_Decl.textSearch(*this, found.data())) PositionOn(found.data());
      m_pList->FocusList();
    });
  }
  bottom->addLayout(search);
  // With a single key there is nothing to choose: no radios are made, and ApplicaChiave settles on
  // key 0.
  if (m_Decl.keys.size() > 1) {
    QWidget* box = this;
    // An empty caption puts the radios straight in the bottom row. The pointer is dereferenced, so
    // the declaration must not leave it null.
    if (*m_Decl.keysCaption) {
      box = new QGroupBox(QString::fromUtf8(m_Decl.keysCaption), this);
      bottom->addWidget(box);
    }
    auto* radios = new QVBoxLayout();
    for (size_t k = 0; k < m_Decl.keys.size(); ++k) {
      auto* r = new QRadioButton(QString::fromUtf8(m_Decl.keys[k].radio), box);
      SetDlgItem(m_Decl.keys[k].radioId, r);
      radios->addWidget(r);
      // Qt emits clicked for user action and not for setChecked, so preselecting a radio from code
      // does not start a search through this connection.
      connect(r, &QRadioButton::clicked, this, [this] { ApplicaChiave(); });
    }
    if (box == this)
      bottom->addLayout(radios);
    else
      box->setLayout(radios);
  }
  bottom->addStretch(1);
  // The buttons have a row of their own under the search fields: one row
  // for all would not fit the screen.
  auto* pulsanti = new QHBoxLayout();
  pulsanti->addStretch(1);
  struct Btn {
    int id;
    const char* text;
    const char* tip;
  };
  std::vector<Btn> buttons;
  // Lists with their own edit buttons have none of the dialog's.
  if (!m_Decl.listButtons)
    buttons = {Btn{kBtnNuovo, "&Nuovo", "Aggiunge un record"}, Btn{kBtnModifica, "&Modifica", "Modifica un record"},
               Btn{kBtnElimina, "&Elimina", "Cancella un record"}};
  buttons.push_back(Btn{win::IDOK, "&OK", "Conferma"});
  buttons.push_back(Btn{win::IDCANCEL, "Esci", "Esci dal programma"});
  for (const Btn& b : buttons) {
    auto* p = new QPushButton(QString::fromUtf8(b.text), this);
    p->setToolTip(QString::fromUtf8(b.tip));
    p->setAutoDefault(false);
    SetDlgItem(b.id, p);
    pulsanti->addWidget(p);
  }
  OnCommandId(kBtnNuovo, [this] { OnEditRequest(WM_LIST_NEW, 0); });
  OnCommandId(kBtnModifica, [this] { OnEditRequest(WM_LIST_MODIFY, 1); });
  OnCommandId(kBtnElimina, [this] { OnEditRequest(WM_LIST_DELETE, 0); });
  outer->addLayout(bottom);
  outer->addLayout(pulsanti);
  SetButtonsPart(pulsanti);
}

// Walks the descriptors in the file's status buffer from the key's first segment until one lacks
// KEY_SEGMENT_FOLLOWS. With no file bound the result is empty, and both key builders then write no
// segments.
std::vector<CTableListDlg::Segment> CTableListDlg::KeySegments(int key) const {
  std::vector<Segment> out;
  const tag_BTRVFilePrm* f = m_pList->m_pFile;
  if (f == nullptr) return out;
  for (int spec = FirstKeySegment(f->StatBuf, table_list::kMaxSpecs, key); spec < table_list::kMaxSpecs; ++spec) {
    const KeySegmentSpec s = ReadKeySegment(f->StatBuf, spec);
    // The type byte is read only when the extended flag is set; otherwise the segment counts as a
    // string.
    const int type = (s.flags & KEY_EXTENDED_TYPE) ? s.type : KT_STRING;
    // Descriptor positions count from 1 and record offsets from 0: position 5 with length 4
    // becomes offset 4, bytes 4 to 7.
    out.push_back({s.position - 1, s.length, type});
    if ((s.flags & KEY_SEGMENT_FOLLOWS) == 0) break;
  }
  return out;
}

bool CTableListDlg::OnInitDialog() {
  m_pList->CreateList(m_Decl.ownScrollBar ? 1 : 0, m_Decl.listButtons ? 1 : 0, 0);
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A viewport of 100 pixels or less is not taken as a real width; the declared list width less 40
  // stands in for it.
  const int client =
      m_pList->List().viewport()->width() > 100 ? m_pList->List().viewport()->width() : m_Decl.listWidth - 40;
  int n = 0;
  for (const orv::ui::Column& c : m_Decl.columns) {
    // A width of zero or less is relative to the client width, with a floor of 80. For a client of
    // 600, -200 gives 400, 0 gives 600 and -550 gives 80.
    const int width = c.width > 0 ? c.width : std::max(80, client + c.width);
    m_pList->InsertColumn(n, c.heading, c.align, width);
    m_pList->SetColumnFormat(n, c.align);
    ++n;
  }
  if (m_bSelezione) {
    m_pList->SetBkColor(gColoreListaSel);
    m_pList->SetTextBkColor(gColoreListaSel);
  } else {
    m_pList->SetBkColor(gColoreLista);
    m_pList->SetTextBkColor(gColoreLista);
    // Clearing the request outside selection mode makes the later m_pRequest tests skip the start
    // and choose callbacks.
    m_pRecordSel = nullptr;
    m_pRequest = nullptr;
  }
  // The file has to be bound before ApplicaChiave runs, since KeySegments reads the key layout
  // from it.
  m_pList->m_pFile = &gPB[m_Decl.file];
  m_nChiave = m_Decl.firstKey ? m_Decl.firstKey() : 0;
  if (m_nChiave < 0 || m_nChiave >= static_cast<int>(m_Decl.keys.size())) m_nChiave = 0;
  if (m_Decl.keys.size() > 1) CheckDlgButton(m_Decl.keys[static_cast<size_t>(m_nChiave)].radioId, true);
  // The start callback writes into the search buffer, so it must come before UpdateData(false)
  // shows that buffer in the controls. Run later, its values would be overwritten when BuildKey
  // reads the controls back.
  if (m_pRequest && m_Decl.start) m_Decl.start(*m_pRequest, m_Search.data());
  UpdateData(false);
  // No key has the number -1, so ApplicaChiave sees a change even for key 0 and sets up the fields
  // and the list's key number.
  m_nChiave = -1;  // the key is set up afresh
  ApplicaChiave();
  return true;
}

// Moves each search field between its control and its bytes in m_Search, which are laid out as in
// the record so that BuildKey can cut key segments straight from them.
void CTableListDlg::DoDataExchange(win::CDataExchange* pDX) {
  for (const orv::ui::SearchField& s : m_Decl.search) {
    unsigned char* p = m_Search.data() + s.offset;
    switch (s.kind) {
      case orv::ui::Kind::Int16:
        DDX_ZEFInputShort(pDX, s.id, p);
        break;
      case orv::ui::Kind::Int32:
        DDX_ZEFInputLong(pDX, s.id, p);
        break;
      case orv::ui::Kind::NumeroSerie: {
        CZEFInput campo = CZEFInput::FromItem(this, s.id);
        if (pDX->m_bSaveAndValidate)
          orv::ui::SetI32(p, 0, std::max(0, NumeroSerieDaTesto(campo.GetEditText())));
        else
          campo.SetEditText(TestoNumeroSerie(orv::ui::GetI32(p, 0)), static_cast<int16_t>(s.width));
        break;
      }
      case orv::ui::Kind::Double:
        DDX_ZEFInputDouble(pDX, s.id, p);
        break;
      case orv::ui::Kind::Date:
        DDX_ZEFInputDate(pDX, s.id, p);
        break;
      case orv::ui::Kind::Combo16:
        if (auto* combo = Item<QComboBox>(s.id)) {
          if (pDX->m_bSaveAndValidate) {
            // A combo with nothing selected has index -1 and is stored as 0.
            orv::ui::SetI16(p, 0, static_cast<int16_t>(std::max(0, combo->currentIndex())));
          } else {
            const int v = orv::ui::GetI16(p, 0);
            // A stored value outside the list shows as no selection: with 3 items, 5 gives index
            // -1, and the next save turns it into 0.
            combo->setCurrentIndex(v >= 0 && v < combo->count() ? v : -1);
          }
        }
        break;
      default:
        DDX_ZEFInputChars(pDX, s.id, reinterpret_cast<char*>(p), s.size);
        break;
    }
  }
}

// Falls back to key 0 when no radio is checked. The fields are adapted only when the key changes,
// but the key bounds are rewritten and a search is posted on every call, which is how Cerca
// repeats a search on the same key.
void CTableListDlg::ApplicaChiave() {
  const int old = m_nChiave;
  m_nChiave = 0;
  for (size_t k = 0; k < m_Decl.keys.size(); ++k)
    if (m_Decl.keys.size() > 1 && IsDlgButtonChecked(m_Decl.keys[k].radioId)) m_nChiave = static_cast<int>(k);
  if (m_nChiave != old && !m_Decl.keys.empty()) {
    const auto& editable = m_Decl.keys[static_cast<size_t>(m_nChiave)].editable;
    for (const orv::ui::SearchField& s : m_Decl.search) {
      const bool on = std::find(editable.begin(), editable.end(), s.id) != editable.end();
      // Combos are only enabled or disabled; the other fields are made read-only as well when the
      // key does not use them.
      if (s.kind != orv::ui::Kind::Combo16) CZEFInput::FromItem(this, s.id).SetReadOnly(!on);
      if (QWidget* w = GetDlgItem(s.id)) w->setEnabled(on);
    }
    m_pList->m_nKeyNumber = static_cast<int8_t>(m_nChiave);
  }
  WriteFirstLastKeys();
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Builds the lowest and highest keys segment by segment, packed in key order. The first key stays
// all zero, and a segment that would overrun the buffer ends the loop.
void CTableListDlg::WriteFirstLastKeys() {
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  int at = 0;
  for (const Segment& s : KeySegments(m_nChiave)) {
    if (at + s.length > static_cast<int>(sizeof m_pList->m_LastKey)) break;
    unsigned char* last = m_pList->m_LastKey + at;
    if (s.type == KT_INTEGER) {
      // The largest positive number of the segment's width.
      std::memset(last, 0xFF, static_cast<size_t>(s.length));
      // Integers are little-endian, so the last byte holds the sign: FF 7F is 32767 in two bytes,
      // and FF FF FF 7F is 2147483647 in four.
      last[s.length - 1] = 0x7F;
    } else if (s.type == KT_FLOAT) {
      const double big = 1e300;
      std::memcpy(last, &big, std::min<size_t>(8, static_cast<size_t>(s.length)));
    } else {
      std::memset(last, 0x7F, static_cast<size_t>(s.length));
    }
    at += s.length;
  }
}

// Reads the controls first, then packs the segments in key order, not record order: segments at
// offset 10 length 2 and offset 0 length 4 yield bytes 10-11 followed by 0-3. Bytes that no search
// field covers come from m_Search as they stand, zero unless something wrote them.
void CTableListDlg::BuildKey(unsigned char* keyBuffer) {
  UpdateData(true);
  int at = 0;
  for (const Segment& s : KeySegments(m_nChiave)) {
    // Stops before a segment that would pass 255 key bytes or read beyond the search record.
    if (at + s.length > 255 || s.offset + s.length > m_Decl.recordLength) break;
    std::memcpy(keyBuffer + at, m_Search.data() + s.offset, static_cast<size_t>(s.length));
    at += s.length;
  }
}

void CTableListDlg::FormatRow(int row, const unsigned char* record) {
  for (size_t c = 0; c < m_Decl.columns.size(); ++c) {
    const std::string text = m_Decl.columns[c].text(record);
    // Column 0 creates the row and the others fill it in, so it must be written first; decorateRow
    // runs last, on a complete row.
    if (c == 0)
      m_pList->InsertItem(row, text);
    else
      m_pList->SetItemText(row, static_cast<int>(c), text);
  }
  if (m_Decl.decorateRow) m_Decl.decorateRow(*this, row, record);
}

int CTableListDlg::CheckRange(const unsigned char* rec) { return m_Decl.checkRange ? m_Decl.checkRange(rec) : 0; }

int CTableListDlg::SkipRow(const unsigned char* rec) { return m_Decl.skipRow ? m_Decl.skipRow(rec) : 0; }

// rec must have the file's record layout, as the same offset serves source and target. The
// controls are refreshed at once because BuildKey reads them back and would otherwise restore the
// old values.
void CTableListDlg::SetSearchFields(const unsigned char* rec) {
  for (const orv::ui::SearchField& s : m_Decl.search)
    std::memcpy(m_Search.data() + s.offset, rec + s.offset, static_cast<size_t>(s.size));
  UpdateData(false);
}

// The active key is kept; the fields are set first because the search posted by ApplicaChiave
// starts from them.
void CTableListDlg::PositionOn(const unsigned char* rec) {
  SetSearchFields(rec);
  ApplicaChiave();
}

void CTableListDlg::AfterEdit(const unsigned char* record) {
  if (m_Decl.reloadFromSaved) SetSearchFields(record);
}

int CTableListDlg::RunEditDialog(int mode, unsigned char* record) {
  // A list declared without an edit dialog answers as if the user had cancelled.
  if (!m_Decl.edit) return win::IDCANCEL;
  std::unique_ptr<CRecordEditDlg> edit = m_Decl.edit();
  edit->m_nModo = mode;
  edit->m_pRecord = record;
  return edit->DoModal();
}

bool CTableListDlg::IsSearchField(const QWidget* w) const {
  for (const orv::ui::SearchField& s : m_Decl.search) {
    // An empty enterSearches lets every search field count; otherwise only the listed ids do.
    const auto& only = m_Decl.enterSearches;
    if (!only.empty() && std::find(only.begin(), only.end(), s.id) == only.end()) continue;
    QWidget* f = GetDlgItem(s.id);
    // The focus may sit on a child inside the control, so descendants match too.
    if (f && (f == w || f->isAncestorOf(w))) return true;
  }
  return false;
}

bool CTableListDlg::ChooseSelected() {
  if (m_pList->GetCurRow() < 0) {
    win::MessageBeep();
    return false;
  }
  // A choose callback that returns false keeps the dialog open with the request still pending.
  if (m_pRequest && m_Decl.choose && !m_Decl.choose(m_pList->GetRowRecord(-1), *m_pRequest)) return false;
  EndDialog(win::IDOK);
  return true;
}

void CTableListDlg::OnOK() {
  if (!m_bSelezione) {
    EndDialog(win::IDOK);
    return;
  }
  ChooseSelected();
}

void RegisterTableSelection(const std::string& className,
                            std::function<std::unique_ptr<CTableListDlg>(QWidget* parent)> factory) {
  // Each request gets a new dialog from the copied factory. The selection members are set before
  // DoModal because OnInitDialog reads them, and the request is held by pointer, so it must
  // outlive the modal run.
  RegisterSelectionDialog(className, [factory](SelectionRequest& request) {
    std::unique_ptr<CTableListDlg> dlg = factory(request.parent);
    dlg->m_bSelezione = true;
    dlg->m_pRequest = &request;
    dlg->m_pRecordSel = static_cast<unsigned char*>(request.record);
    return dlg->DoModal();
  });
}
