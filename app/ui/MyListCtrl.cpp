// The data-file list: page loads, line and page steps that read only the
// rows coming into view, the scroll bar placed by the engine's percentage
// operations, and the dialog's answers on keys, ranges and skipped rows.
// Every engine call goes through the record-file library's raw call.
#include "MyListCtrl.h"

#include <QHeaderView>

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>

#include "ArchivioGenerico.h"
#include "Btrieve.h"
#include "Dialog.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "RepeatButton.h"
#include "UiGlobals.h"
#include "ZEFBtFile.h"

namespace {
// Shows one page of a keyed data file at a time and reads further records only as the view moves.
// Buttons, scroll bar and key messages end in ScrollRows or in a reload by OnInputSearch; both
// fetch through ReadRecord, which lets the dialog skip records or end the range, and both have the
// dialog format each new row. The key buffer is the shared file position: it must hold the
// starting key before a read, and each read moves it. Cached rows and the two colour lists run
// parallel to the visible items, so they must be inserted and removed together.
constexpr int kButtonColumn = 30;
constexpr int kButtonHeight = 23;
constexpr int kScrollBarWidth = 16;
constexpr int kGroupGap = 6;
constexpr int kKeyLength = 255;

// Key descriptors in the status area.
constexpr int kMaxSpecs = (BT_STATAREA_SIZE - KEY_SEGMENT_SPEC_START) / KEY_SEGMENT_SPEC_SIZE;
}  // namespace

// Only wires the parts together; the inner list stays hidden until CreateList lays it out. The
// handlers registered here are run from event().
CMyListCtrl::CMyListCtrl(QWidget* parent) : QFrame(parent) {
  m_List.setParent(this);
  m_List.hide();
  setFocusProxy(&m_List);
  m_List.SetRowColorProvider([this](int row) -> std::pair<QColor, QColor> {
    // While a row is being formatted its colours are not stored yet, so the index may lie past the
    // vectors; the list's own colours serve until then.
    if (row >= 0 && row < static_cast<int>(m_TextColors.size())) return {m_TextColors[row], m_BkColors[row]};
    return {m_List.GetTextColor(), m_List.GetTextBkColor()};
  });

  using namespace win;
  m_Messages.On(WM_INPUT_SEARCH, [this](WPARAM w, LPARAM) { return OnInputSearch(w); });
  struct Move {
    unsigned message;
    int page, down, toEnd;
  };
  // The flags are page, down and toEnd. Home carries down = 1 and End down = 0, because with toEnd
  // set ScrollRows uses down to choose between the first and the last key of the range.
  for (const Move& m : {Move{WM_LIST_LINEUP, 0, 0, 0}, Move{WM_LIST_LINEDOWN, 0, 1, 0}, Move{WM_LIST_PAGEUP, 1, 0, 0},
                        Move{WM_LIST_PAGEDOWN, 1, 1, 0}, Move{WM_LIST_HOME, 1, 1, 1}, Move{WM_LIST_END, 1, 0, 1}}) {
    m_Messages.On(m.message, [this, m](WPARAM w, LPARAM l) -> LRESULT {
      // Without a bound file the list cannot scroll by itself, so the dialog gets the message and
      // moves the rows.
      if (m_pFile != nullptr)
        ScrollRows(m.page, m.down, m.toEnd);
      else
        SendDialog(m.message, w, l);
      return 1;
    });
  }
  for (unsigned message : {WM_LIST_NEW, WM_LIST_MODIFY, WM_LIST_DELETE, WM_LIST_ROWCHANGED}) {
    m_Messages.On(message, [this, message](WPARAM w, LPARAM l) -> LRESULT {
      SendDialog(message, w, l);
      return 1;
    });
  }
  for (unsigned message : {WM_LIST_F2, WM_PRINT_DOCUMENT}) {
    m_Messages.On(message, [this, message](WPARAM w, LPARAM l) -> LRESULT {
      SendDialog(message, w, l);
      // The dialog's handling may have moved the focus, so it is brought back to the list
      // afterwards.
      FocusList();
      return 1;
    });
  }
}

CMyListCtrl::~CMyListCtrl() {
  m_Rows.clear();
  delete[] m_pRecordBuffer;
  m_pRecordBuffer = nullptr;
}

bool CMyListCtrl::event(QEvent* e) {
  if (m_Messages.Dispatch(e)) return true;
  return QFrame::event(e);
}

// --- Creation -------------------------------------------------------------

void CMyListCtrl::CreateNavButton(int id, const char* glyph, const char* tip, bool repeat, int& y) {
  const int x = width() - kButtonColumn;
  QPushButton* b = repeat ? new CRepeatButton(this, id) : new QPushButton(this);
  b->setText(QString::fromUtf8(glyph));
  b->setToolTip(QString::fromUtf8(tip));
  // A click must not take the focus, since the list is where the keys are handled.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setGeometry(x, y, kButtonColumn, kButtonHeight);
  CPosEx::SetControlId(b, id);
  // A repeating button reports through Command and a plain one through clicked. The cast holds
  // because the same flag chose the class above.
  if (repeat)
    connect(static_cast<CRepeatButton*>(b), &CRepeatButton::Command, this, [this](int cid) { OnButton(cid); });
  else
    connect(b, &QPushButton::clicked, this, [this, id] { OnButton(id); });
  b->show();
  m_PosEx.AddControl(b, 0, 1, 1, 0);
  m_List.AddBuddy(b);
  m_Buttons.push_back(b);
  // y is passed by reference, so each call places its button just below the one before.
  y += kButtonHeight;
}

void CMyListCtrl::CreateList(int ownScrollBar, int editButtons, int moveButtons) {
  m_bOwnScrollBar = ownScrollBar;
  m_bEditButtons = editButtons;
  m_bMoveButtons = moveButtons;
  const QRect rc = rect();
  // Only the value 1 creates the scroll bar and reserves its 16 pixels; the list takes what is
  // left beside the button column.
  const int sbw = ownScrollBar == 1 ? kScrollBarWidth : 0;
  m_PosEx.Attach(this);

  m_List.setGeometry(0, 0, rc.width() - kButtonColumn - sbw, rc.height());
  CPosEx::SetControlId(&m_List, kListId);
  // The desktop's font, as the rest of the window.
  m_List.SetRowHeight(std::max(17, m_List.fontMetrics().height() + 4));
  m_List.setShowGrid(true);
  m_List.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_List.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the list holds one page only
  m_List.RemoveTabStop();
  m_List.show();
  m_PosEx.AddControl(&m_List, 1, 1, 1, 1);
  connect(m_List.horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
  connect(m_List.horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });

  if (ownScrollBar == 1) {
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->setGeometry(rc.width() - kButtonColumn - kScrollBarWidth, 0, kScrollBarWidth, rc.height());
    m_pScrollBar->setFocusPolicy(Qt::NoFocus);
    CPosEx::SetControlId(m_pScrollBar, kScrollBarId);
    m_pScrollBar->setEnabled(false);
    m_pScrollBar->show();
    // Arrow and trough clicks take the same path as the buttons, so selection and file position
    // move together; thumb movements are handled by the two connections below.
    connect(m_pScrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
          OnButton(kBtnLineUp);
          break;
        case QAbstractSlider::SliderSingleStepAdd:
          OnButton(kBtnLineDown);
          break;
        case QAbstractSlider::SliderPageStepSub:
          OnButton(kBtnPageUp);
          break;
        case QAbstractSlider::SliderPageStepAdd:
          OnButton(kBtnPageDown);
          break;
        case QAbstractSlider::SliderToMinimum:
          OnButton(kBtnHome);
          break;
        case QAbstractSlider::SliderToMaximum:
          OnButton(kBtnEnd);
          break;
        default:
          break;
      }
    });
    connect(m_pScrollBar, &QAbstractSlider::sliderMoved, this, [this](int pos) { OnVScroll(kThumbTrack, pos); });
    connect(m_pScrollBar, &QAbstractSlider::sliderReleased, this,
            [this] { OnVScroll(kThumbPosition, m_pScrollBar->sliderPosition()); });
    m_PosEx.AddControl(m_pScrollBar, 0, 1, 1, 1);
  }
  m_List.AddBuddy(this);

  int y = 0;
  CreateNavButton(kBtnHome, "⤒", "Va all'inizio", true, y);
  CreateNavButton(kBtnPageUp, "⇞", "Pagina precedente", true, y);
  CreateNavButton(kBtnLineUp, "▲", "Riga precedente", true, y);
  CreateNavButton(kBtnLineDown, "▼", "Riga successiva", true, y);
  CreateNavButton(kBtnPageDown, "⇟", "Pagina successiva", true, y);
  CreateNavButton(kBtnEnd, "⤓", "Va alla fine", true, y);
  y += kGroupGap;
  if (editButtons == 1) {
    CreateNavButton(kBtnNew, "+", "Nuovo", false, y);
    CreateNavButton(kBtnModify, "✎", "Modifica", false, y);
    CreateNavButton(kBtnDelete, "✕", "Elimina", false, y);
    y += kGroupGap;
  }
  if (moveButtons == 1) {
    CreateNavButton(kBtnMoveUp, "↑", "Sposta in alto", true, y);
    CreateNavButton(kBtnMoveDown, "↓", "Sposta in basso", true, y);
    y += kGroupGap;
  }
  // Until this is set, sizeHint gives the frame's default and resizeEvent does no layout or
  // reload. The size stored next keeps an event with the same size from causing a reload.
  m_bCreated = 1;
  m_LastSize = size();
  m_List.SetBkColor(gColoreLista);
  m_List.SetTextBkColor(gColoreLista);
}

QWidget* CMyListCtrl::Button(int id) const {
  for (QWidget* b : m_Buttons)
    if (CPosEx::GetControlId(b) == id) return b;
  return nullptr;
}

void CMyListCtrl::ResetButtonStyles() {
  for (QWidget* b : m_Buttons)
    if (auto* p = qobject_cast<QPushButton*>(b)) p->setDown(false);
}

void CMyListCtrl::SetButtonBitmap(QPushButton* button, int bitmapId) {
  if (button == nullptr) return;
  const QIcon icon(QString(":/bitmaps/%1.png").arg(bitmapId));
  if (icon.isNull()) return;
  button->setIcon(icon);
  button->setIconSize(QSize(13, 13));
  button->setText(QString());
}

void CMyListCtrl::SetSelModeBkColor() {
  m_List.SetBkColor(gColoreListaSel);
  m_List.SetTextBkColor(gColoreListaSel);
}

void CMyListCtrl::FocusList() { m_List.setFocus(Qt::OtherFocusReason); }

void CMyListCtrl::focusInEvent(QFocusEvent* e) {
  QFrame::focusInEvent(e);
  FocusList();
}

QSize CMyListCtrl::sizeHint() const {
  if (!m_bCreated) return QFrame::sizeHint();
  // The width is the list's own plus the frame and the parts beside it: with scroll bar and
  // buttons, 16 + 30 pixels more.
  int larghezza = m_List.sizeHint().width() + 2 * frameWidth();
  if (m_pScrollBar) larghezza += kScrollBarWidth;
  if (!m_Buttons.empty()) larghezza += kButtonColumn;
  return {larghezza, m_List.sizeHint().height()};
}

void CMyListCtrl::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // A repeated event with an unchanged size would only read the whole page again.
  if (!m_bCreated || size() == m_LastSize) return;
  m_LastSize = size();
  m_PosEx.Resize();
  m_nRowsPerPage = 0;
  // Posted, not sent, so the reload runs after this event and counts the rows of the new height.
  // The 0 has the dialog build the starting key afresh.
  win::PostMessage(this, WM_INPUT_SEARCH, 0, 0);
}

// Movements go to the control's own message handlers, so a button does the same as the matching
// key message; editing and moving records are left to the dialog.
void CMyListCtrl::OnButton(int id) {
  FocusList();
  switch (id) {
    case kBtnHome:
      win::SendMessage(this, WM_LIST_HOME, 0, 0);
      break;
    case kBtnPageUp:
      win::SendMessage(this, WM_LIST_PAGEUP, 0, 0);
      break;
    case kBtnLineUp:
      win::SendMessage(this, WM_LIST_LINEUP, 0, 0);
      break;
    case kBtnLineDown:
      win::SendMessage(this, WM_LIST_LINEDOWN, 0, 0);
      break;
    case kBtnPageDown:
      win::SendMessage(this, WM_LIST_PAGEDOWN, 0, 0);
      break;
    case kBtnEnd:
      win::SendMessage(this, WM_LIST_END, 0, 0);
      break;
    case kBtnNew:
      SendDialog(WM_LIST_NEW, 0, 0);
      break;
    case kBtnModify:
      SendDialog(WM_LIST_MODIFY, 1, 0);
      break;
    case kBtnDelete:
      SendDialog(WM_LIST_DELETE, 0, 0);
      break;
    case kBtnMoveUp:
      SendDialog(WM_LIST_MOVEUP, 0, 0);
      break;
    case kBtnMoveDown:
      SendDialog(WM_LIST_MOVEDOWN, 0, 0);
      break;
    default:
      break;
  }
  if (id == kBtnNew || id == kBtnModify || id == kBtnDelete) ResetButtonStyles();
}

// --- Rows -----------------------------------------------------------------

int CMyListCtrl::GetCurRow() const { return m_List.GetSelectedRow(); }

// Copies the row into one shared buffer, which the next call overwrites; -1 means the selected
// row. A row that does not exist gives a zeroed buffer, never a null pointer.
unsigned char* CMyListCtrl::GetRowData(int n) {
  if (n == -1) n = GetCurRow();
  if (n < 0 || n >= static_cast<int>(m_Rows.size()))
    std::memset(&m_RowBuffer, 0, sizeof m_RowBuffer);
  else
    std::memcpy(&m_RowBuffer, m_Rows[n].get(), sizeof m_RowBuffer);
  return reinterpret_cast<unsigned char*>(&m_RowBuffer);
}

unsigned char* CMyListCtrl::GetRowRecord(int n) {
  GetRowData(n);
  return m_RowBuffer.Record;
}

// Changes only the cached copy: neither the file nor the text on screen is touched. The source
// must hold at least RecordLength() bytes.
void CMyListCtrl::SetRowRecord(const void* record, int n) {
  if (n == -1) n = GetCurRow();
  if (n < 0 || n >= static_cast<int>(m_Rows.size()) || record == nullptr) return;
  std::memcpy(m_Rows[n]->Record, record, RecordLength());
}

void CMyListCtrl::SetKey(unsigned char* buffer, const orv::RecordKey& key) {
  // The size cleared is that of m_KeyBuffer, so the target must be at least as long. Zeroing first
  // leaves no bytes of an earlier, longer key.
  std::memset(buffer, 0, sizeof m_KeyBuffer);
  SetKeyStart(buffer, key);
}

void CMyListCtrl::SetKeyStart(unsigned char* buffer, const orv::RecordKey& key) {
  std::memcpy(buffer, key.data(), key.len);
}

void CMyListCtrl::SetRange(const orv::RecordKey& first, const orv::RecordKey& last) {
  SetKey(m_FirstKey, first);
  SetKey(m_LastKey, last);
}

void CMyListCtrl::PrefixRange(const orv::RecordKey& head) {
  for (unsigned char* k : {m_FirstKey, m_LastKey}) {
    // Moves the existing key up to make room and lets the last bytes drop off the end: a 4-byte
    // head leaves the old key starting at byte 4. memmove is needed because the areas overlap, and
    // the head must not be longer than the key buffer.
    std::memmove(k + head.len, k, sizeof m_FirstKey - head.len);
    SetKeyStart(k, head);
  }
}

void CMyListCtrl::SetRowKey(const void* key, int n) {
  if (n == -1) n = GetCurRow();
  if (n < 0 || n >= static_cast<int>(m_Rows.size()) || key == nullptr) return;
  std::memcpy(m_Rows[n]->Key, key, KeyLength());
}

QColor CMyListCtrl::LoadRowTextColor(int n) {
  if (n == -1) n = GetCurRow();
  m_crRowText = (n >= 0 && n < static_cast<int>(m_TextColors.size())) ? m_TextColors[n] : m_List.GetTextColor();
  return m_crRowText;
}

QColor CMyListCtrl::LoadRowBkColor(int n) {
  if (n == -1) n = GetCurRow();
  m_crRowBk = (n >= 0 && n < static_cast<int>(m_BkColors.size())) ? m_BkColors[n] : m_List.GetTextBkColor();
  return m_crRowBk;
}

void CMyListCtrl::SetRowTextColorAt(const QColor& c, int n) {
  if (n == -1) n = GetCurRow();
  if (n >= 0 && n < static_cast<int>(m_TextColors.size())) m_TextColors[n] = c;
  m_List.viewport()->update();
}

void CMyListCtrl::SetRowBkColorAt(const QColor& c, int n) {
  if (n == -1) n = GetCurRow();
  if (n >= 0 && n < static_cast<int>(m_BkColors.size())) m_BkColors[n] = c;
  m_List.viewport()->update();
}

void CMyListCtrl::SelectRow(int n) { m_List.SelectRow(n); }

uint32_t CMyListCtrl::RecordLength() const {
  // Capped at the room in a cached row, so that no copy runs past it whatever the file declares; 0
  // without a file.
  return m_pFile ? std::min<uint32_t>(m_pFile->RecordLength(), sizeof(tag_DatArray::Record)) : 0;
}

int CMyListCtrl::FirstSegmentOfKey(int key) const {
  // The cap keeps the result a valid descriptor index inside the status area. The file pointer is
  // not tested here, so callers must do it.
  return std::min(FirstKeySegment(m_pFile->StatBuf, kMaxSpecs, key), kMaxSpecs - 1);
}

int CMyListCtrl::KeyLength() const {
  // Every segment of the list's own key.
  if (m_pFile == nullptr) return 0;
  // Adds up the segments until one lacks the "follows" flag: a flagged segment of 4 bytes and a
  // last one of 2 give 6.
  int spec = FirstSegmentOfKey(m_nKeyNumber), length = 0;
  for (; spec < kMaxSpecs; ++spec) {
    const KeySegmentSpec segment = ReadKeySegment(m_pFile->StatBuf, spec);
    length += segment.length;
    if ((segment.flags & KEY_SEGMENT_FOLLOWS) == 0) break;
  }
  return std::min(length, kKeyLength);
}

// Takes the record just read out of the shared buffers, so it must run before another read. It
// adds no colours: the caller does that after formatting, and until then m_Rows is one longer than
// the colour lists.
void CMyListCtrl::CacheRow(int index) {
  auto row = std::make_unique<tag_DatArray>();
  std::memcpy(row->Key, m_KeyBuffer, sizeof row->Key);
  std::memcpy(row->Record, m_pRecordBuffer, RecordLength());
  m_Rows.insert(m_Rows.begin() + index, std::move(row));
}

// Expects the row's colours to be stored already, since it erases the same index from all three
// lists.
void CMyListCtrl::RemoveRow(int index) {
  m_Rows.erase(m_Rows.begin() + index);
  m_TextColors.erase(m_TextColors.begin() + index);
  m_BkColors.erase(m_BkColors.begin() + index);
}

// --- Reading --------------------------------------------------------------

int CMyListCtrl::GetRecord(int operation) {
  const int status = LeggiConOperazione(m_pFile, operation, m_pRecordBuffer, RecordLength(), m_KeyBuffer, m_nKeyNumber);
  // The end of the file is an ordinary answer and goes back silently; other failures are reported
  // here.
  if (status != B_NO_ERROR && status != B_END_OF_FILE) gBtFile.BtError(operation, status, "GetRecord");
  return status;
}

// Reads the next acceptable record in one direction. With exclusive 0 the key itself may match,
// and if that side is empty the other one is tried; otherwise only keys beyond the current one
// count. Returns 0 with record and key in the buffers, or the status that stopped it.
int CMyListCtrl::ReadRecord(int forward, int exclusive) {
  int op = forward ? (exclusive ? B_GET_GREATER : B_GET_GT_OR_EQ) : (exclusive ? B_GET_LESS_THAN : B_GET_LT_OR_EQ);
  if (m_pRecordBuffer == nullptr) {
    // Room for any record a row can hold, whatever file is bound later.
    m_nRecordBufferSize = sizeof(tag_DatArray::Record);
    m_pRecordBuffer = new unsigned char[m_nRecordBufferSize]();
  }
  const uint32_t length = RecordLength();
  // Holds the record of the previous pass, so that a skip which lands on the same record again can
  // be recognised.
  std::vector<unsigned char> previous(length, 0);
  int status = 0;
  bool repeat = false;
  do {
    repeat = false;
    status = GetRecord(op);
    if (status == B_NO_ERROR || status == B_END_OF_FILE) {
      if (SendDialog(WM_LIST_SKIPROW) != 0) {
        if (std::memcmp(m_pRecordBuffer, previous.data(), length) == 0) {
          status = 9;  // no progress: as at the end
        } else {
          repeat = true;
          // The skipped record's key is now in the buffer; an inclusive read would find that same
          // record again.
          if (op == B_GET_GT_OR_EQ) op = B_GET_GREATER;
          if (op == B_GET_LT_OR_EQ) op = B_GET_LESS_THAN;
        }
      }
    }
    // The dialog's answer replaces the status, so 0 accepts the record. An end-of-file answer also
    // lets the search below try the other side.
    if (status == 0) status = static_cast<int>(SendDialog(WM_LIST_CHECKRANGE));
    if (status == B_END_OF_FILE && exclusive == 0) {
      // Nothing on this side of the key: take the nearest on the other.
      const int other = forward ? B_GET_LESS_THAN : B_GET_GREATER;
      // Example: a forward search from a key after the last record finds nothing, and this read
      // then gives that last record.
      if (GetRecord(other) == 0) {
        status = static_cast<int>(SendDialog(WM_LIST_CHECKRANGE));
        if (status != 0) {
          // A key well past the range's end (or before its start) finds
          // other outside records next to it: take the range's own end.
          std::memcpy(m_KeyBuffer, forward ? m_LastKey : m_FirstKey, sizeof m_KeyBuffer);
          if (GetRecord(forward ? B_GET_LT_OR_EQ : B_GET_GT_OR_EQ) == 0)
            status = static_cast<int>(SendDialog(WM_LIST_CHECKRANGE));
        }
        if (status == 0 && SendDialog(WM_LIST_SKIPROW) != 0) {
          if (std::memcmp(m_pRecordBuffer, previous.data(), length) == 0) {
            status = 9;
          } else {
            repeat = true;
            // Skipping goes on in the direction that produced a record, not back towards the empty
            // side.
            op = other;
          }
        }
      }
    }
    std::memcpy(previous.data(), m_pRecordBuffer, length);
  } while (repeat && status == 0);
  return status;
}

// Rebuilds the page from the key in m_KeyBuffer. With wParam 0 the dialog is first asked to build
// that key; ScrollRows and OnVScroll pass 1 because they have already set it, and a rebuild would
// discard their position.
CMyListCtrl::LRESULT CMyListCtrl::OnInputSearch(WPARAM wParam) {
  m_nRowsPerPage = m_List.GetCountPerPage();
  // A reload before the dialog has bound a file has nothing to read.
  if (m_bInSearch || m_pFile == nullptr) {
    if (!KeepsFieldFocus()) FocusList();
    return 0;
  }
  // Set before the first message to the dialog, so that a reload requested during this one returns
  // at once instead of clearing the rows being filled.
  m_bInSearch = 1;
  if (wParam == 0) SendDialog(WM_LIST_BUILDKEY, WM_INPUT_SEARCH);
  m_bLoading = 1;
  if (wParam != 0) LockUpdate();

  m_List.DeleteAllItems();
  m_Rows.clear();
  m_TextColors.clear();
  m_BkColors.clear();

  int r = 0, status = 0;
  for (r = 0; r < m_nRowsPerPage; ++r) {
    // The row index doubles as the exclusive flag: row 0 may match the key itself, while later
    // rows must lie beyond the last one read.
    status = ReadRecord(1, r);
    if (status != 0) break;
    CacheRow(r);
    // Defaults for the row; what the format message leaves in these two members is stored as its
    // colours just after.
    m_crRowText = m_List.GetTextColor();
    m_crRowBk = m_List.GetTextBkColor();
    SendDialog(WM_LIST_FORMATROW, r);
    m_List.FitColumnsToRow(r);
    m_TextColors.insert(m_TextColors.begin() + r, m_crRowText);
    m_BkColors.insert(m_BkColors.begin() + r, m_crRowBk);
  }
  if (status != B_NO_ERROR && status != B_END_OF_FILE) gBtFile.BtError(B_GET_GREATER, status, "OnInputSearch");

  // Complete a short page with the records before the first one found.
  int up = 0;
  if (m_List.GetItemCount() > 0) {
    for (int i = r; i < m_nRowsPerPage; ++i) {
      // ScrollRows reads a record only when the selection is at the edge; elsewhere it would just
      // move the selection up.
      m_List.SetSelectedRow(0);
      if (!ScrollRows(0, 0, 0)) break;  // the start of the range: the same answer every time
      ++up;
    }
  }
  if (m_bOwnScrollBar && m_pScrollBar) UpdateScrollBar();
  // Each added row pushed the first record found down by one. With room for 10 rows, 3 found and 7
  // added above, row 7 is the one searched for.
  SelectRow(up);

  if (wParam != 0) UnlockUpdate();
  m_bInSearch = 0;
  m_bLoading = 0;
  if (!KeepsFieldFocus()) FocusList();
  return 1;
}

// The dialog holding the list, also when the list lies on the page its
// window scrolls.
QWidget* CMyListCtrl::Dialog() const { return win::OwnerWindow(this); }

bool CMyListCtrl::KeepsFieldFocus() const {
  if (!m_bReloadLeavesFieldFocus) return false;
  // The window's own focus field: a window just opened is made active by
  // the window system only after its first posted reloads have run.
  const QWidget* f = window()->focusWidget();
  // True only if the focus lies on a widget outside this control; focus on the list or on nothing
  // lets the reload take it.
  return f && f != this && !isAncestorOf(f);
}

// Moves the selection, and reads records only when it already stands at the edge of the page.
// Returns 0 when a read stopped at the end of the range or failed, which OnInputSearch uses to
// stop filling.
int CMyListCtrl::ScrollRows(int page, int down, int toEnd) {
  m_nRowsPerPage = m_List.GetCountPerPage();
  // Formatting a row calls the dialog, which could ask for another scroll while rows and colours
  // are out of step.
  if (m_bScrolling) return 1;
  if (toEnd) {
    // Home and End only place the key and leave the rest to a reload. From the last key the reload
    // finds few records or none ahead, and fills the page with those before it.
    std::memcpy(m_KeyBuffer, down ? m_FirstKey : m_LastKey, sizeof m_KeyBuffer);
    win::PostMessage(this, WM_INPUT_SEARCH, 1, 0);
    return 1;
  }
  const int sel = GetCurRow();
  // Going down, the edge is the last line of a full page, so a list shorter than the page only
  // moves its selection.
  const int edge = down ? m_nRowsPerPage - 1 : 0;
  const int count = m_List.GetItemCount();
  if (sel == edge && count > 0) {
    m_bScrolling = 1;
    // A page step reads one row less than is shown: with 10 rows it reads 9, and the old edge row
    // stays in view at the opposite end.
    const int toRead = page ? count - 1 : 1;
    const int ins = down ? count : 0;
    const int edgeRow = down ? count - 1 : 0;
    // The key buffer may still stand at the other end of the page after earlier reads, so reading
    // restarts from the edge row's own key.
    std::memcpy(m_KeyBuffer, m_Rows[edgeRow]->Key, sizeof m_KeyBuffer);
    m_crRowText = m_TextColors[edgeRow];
    m_crRowBk = m_BkColors[edgeRow];
    m_List.clearSelection();
    int status = 0;
    for (int i = 0; i < toRead; ++i) {
      status = ReadRecord(down, 1);
      if (status != 0) break;
      CacheRow(ins);
      m_crRowText = m_List.GetTextColor();
      m_crRowBk = m_List.GetTextBkColor();
      SendDialog(WM_LIST_FORMATROW, ins);
      m_List.FitColumnsToRow(ins);
      m_TextColors.insert(m_TextColors.begin() + ins, m_crRowText);
      m_BkColors.insert(m_BkColors.begin() + ins, m_crRowBk);
      if (m_List.GetItemCount() > m_nRowsPerPage) {
        // Drops the row at the end opposite to the new one. With 10 rows, going down has ins = 10
        // and 11 items, so 11 - 1 - 10 = 0, the top; going up has ins = 0 and removes item 10, the
        // last.
        m_List.DeleteItem(m_List.GetItemCount() - 1 - ins);
        // The item count has already dropped by one, so this expression without the -1 gives the
        // same index as the line above.
        RemoveRow(m_List.GetItemCount() - ins);
      }
    }
    SelectRow(down ? ins - 1 : 0);
    if (m_bOwnScrollBar && m_pScrollBar) UpdateScrollBar();
    m_bScrolling = 0;
    return status == 0 ? 1 : 0;
  }
  if (sel >= 0) {
    if (page)
      SelectRow(down ? count - 1 : 0);
    else
      SelectRow(down ? std::min(sel + 1, count - 1) : std::max(sel - 1, 0));
  }
  return 1;
}

// --- Scroll bar -----------------------------------------------------------

void CMyListCtrl::UpdateScrollBar() {
  if (m_pFile == nullptr) return;
  // The statistics are refreshed first, because the key count below is taken from the status area.
  int status = StatisticheArchivio(m_pFile);
  if (status != 0) {
    win::AfxMessageBox(win::Format("Stat (FileW) %s. Status %d", m_pFile->FileName, status));
    return;
  }
  // Counts the distinct values of the list's key, so records sharing a value count once.
  const int count = static_cast<int32_t>(ReadKeySegment(m_pFile->StatBuf, FirstSegmentOfKey(m_nKeyNumber)).distinct);
  if (count <= 0) return;
  int32_t percent = 0;
  status = PercentualeChiave(m_pFile, m_KeyBuffer, m_nKeyNumber, &percent);
  if (status != B_NO_ERROR && status != B_END_OF_FILE)
    win::AfxMessageBox(win::Format("FindPercentage (FileW) %s. Status %d", m_pFile->FileName, status));
  if (!m_bOwnScrollBar || m_pScrollBar == nullptr) return;
  // Windows' range: maximum = the record count, one page per view; the
  // last position a thumb can reach is count - page + 1.
  m_nScrollMax = count;
  const int page = std::max(1, m_nRowsPerPage);
  // Without this, setting range and value could send the bar's signals back as new scroll
  // requests.
  const QSignalBlocker block(m_pScrollBar);
  // With 100 keys and 10 rows the positions run from 0 to 91; the outer max keeps the range from
  // turning negative.
  m_pScrollBar->setRange(0, std::max(0, count - page + 1));
  m_pScrollBar->setPageStep(page);
  m_pScrollBar->setValue((count / 100) * (percent / 100));
  m_pScrollBar->setEnabled(count > page);
  m_pScrollBar->update();
}

void CMyListCtrl::OnVScroll(int action, int position) {
  // The record buffer is created by the first ReadRecord, so the thumb does nothing before a first
  // load.
  if (!m_bOwnScrollBar || m_pScrollBar == nullptr || m_pRecordBuffer == nullptr || m_pFile == nullptr) return;
  if (action != kThumbTrack && action != kThumbPosition) return;
  if (m_nScrollMax <= 0) return;
  std::memset(m_pRecordBuffer, 0, m_nRecordBufferSize);
  const uint16_t percent =
      static_cast<uint16_t>(static_cast<unsigned>(position) * 100u / static_cast<unsigned>(m_nScrollMax));
  // The position is passed on in hundredths of a percent: 50 out of 200 gives 25 percent, hence
  // 2500. The two bytes go at the start of the record buffer, which is both input and output of
  // the read.
  const uint16_t hundredths = static_cast<uint16_t>(percent * 100);
  std::memcpy(m_pRecordBuffer, &hundredths, 2);
  const int status = LeggiAPercentuale(m_pFile, m_pRecordBuffer, RecordLength(), m_KeyBuffer, m_nKeyNumber);
  if (status != B_NO_ERROR && status != B_END_OF_FILE)
    win::AfxMessageBox(win::Format("BtGetByPercentage (FileW) %s. Status %d", m_pFile->FileName, status));
  // Releasing the thumb reloads at once, while dragging only queues a reload. Both pass 1, so the
  // page starts from the key just found.
  if (action == kThumbPosition)
    win::SendMessage(this, WM_INPUT_SEARCH, 1, 0);
  else
    win::PostMessage(this, WM_INPUT_SEARCH, 1, 0);
}
