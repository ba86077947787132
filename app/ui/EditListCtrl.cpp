// Editable grid: the current cell, its keyboard and mouse moves, owner
// drawing with the grid's colours, and the in-place edit that keeps Enter
// and Esc away from the dialog.
#include "Cp1252.h"
#include "EditListCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {
// Keeps one current cell in a table, moved by keys, mouse, wheel and Tab, painted by a delegate in
// the grid's own colours and edited through a temporary CInPlaceEdit. SetCurCell records the cell,
// notifies the parent, scrolls to it and stores its rectangle, where EditCell then places the
// edit. An edit ends by losing the focus: its focusOutEvent calls EndEdit, which stores the text
// unless Esc was pressed and then notifies the parent. Code that needs an open cell written
// therefore moves the focus away first.
constexpr int kMaskRole = Qt::UserRole + 2;  // header item's application value

// True when Alt and the key are the Alt letter of a button or label shown
// in the window holding w.
bool IsAltLetterOfWindow(QWidget* w, const QKeyEvent* ke) {
  // Shift and the keypad flag are left out of the comparison, so Alt+Shift+P counts as Alt+P.
  const Qt::KeyboardModifiers mods = ke->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (mods != Qt::AltModifier) return false;
  const QKeySequence typed(QKeyCombination(Qt::AltModifier, Qt::Key(ke->key())));
  QWidget* window = w->window();
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == typed) return true;
  // A label's letter acts only through its buddy, so labels without one do not count.
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->buddy() && QKeySequence::mnemonic(l->text()) == typed) return true;
  return false;
}
}  // namespace

// Draws every cell with the grid's own colours and rules.
class EditListDelegate : public QStyledItemDelegate {
 public:
  explicit EditListDelegate(CEditListCtrl* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    const int row = index.row(), col = index.column();
    const auto [bk, fg] = grid_->CellColors(row, col);
    QRect cell = opt.rect;
    const bool curRow = row == grid_->m_nCurRow;
    p->save();
    if (curRow) {
      // The horizontal line of a row is drawn one pixel above it, so the current row's fill
      // reaches up to that line.
      if (grid_->m_bHorzGrid) cell.setTop(cell.top() - 1);
      if (grid_->m_bVertGrid) cell.setLeft(cell.left() + 1);
      QRect fill = cell;
      if (col == grid_->m_nCurCol && grid_->m_bFrameCurCell) {
        p->setPen(fg);
        p->drawRect(cell.adjusted(0, 0, -1, -1));
        // The fill goes over the frame just drawn. Where no grid line will mark the edge it is
        // drawn in by a pixel, or it would hide the frame.
        if (!grid_->m_bVertGrid) fill.adjust(1, 0, -1, 0);
        if (!grid_->m_bHorzGrid) fill.adjust(0, 1, 0, -1);
      }
      p->fillRect(fill, bk);
    } else {
      p->fillRect(opt.rect, bk);
    }
    const int format = grid_->ColumnFormat(col);
    const QRect textRect = opt.rect.adjusted(3, 0, -3, 0);
    const QString text =
        CEditListCtrl::FitText(grid_->DisplayText(row, col), textRect.width(), opt.fontMetrics, format == LVCFMT_RIGHT);
    p->setPen(fg);
    p->drawText(textRect, AlignmentOfFormat(format), text);
    if (grid_->m_bVertGrid) p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    // Each row draws the line above itself; the last row also draws the one that closes the table.
    if (grid_->m_bHorzGrid) {
      p->drawLine(opt.rect.left(), opt.rect.top() - 1, opt.rect.right(), opt.rect.top() - 1);
      if (row == grid_->rowCount() - 1) p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    }
    p->restore();
  }

 private:
  CEditListCtrl* grid_;
};

CEditListCtrl::CEditListCtrl(QWidget* parent, int id) : CReportList(parent), m_nId(id) {
  const QPalette pal = QApplication::palette();
  m_crText = pal.color(QPalette::WindowText);
  m_crBk = pal.color(QPalette::Base);
  m_crSelText = pal.color(QPalette::Base);
  m_crSelBk = pal.color(QPalette::Highlight);
  m_crCellBk = pal.color(QPalette::Dark);
  m_crCellText = pal.color(QPalette::Base);
  m_crEditText = pal.color(QPalette::Base);
  m_crEditBk = pal.color(QPalette::Dark);
  setItemDelegate(new EditListDelegate(this));
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // The delegate draws the grid lines itself, each direction under its own flag.
  setShowGrid(false);
  // Tab and Shift+Tab leave the grid for the dialog's next field.
  setTabKeyNavigation(false);
  SetRowHeight(17);
  // A scroll bar first takes the focus, which closes an open edit.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
      if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    });
  }
}

CEditListCtrl::~CEditListCtrl() = default;

void CEditListCtrl::Redraw() { viewport()->update(); }

void CEditListCtrl::DeleteAllItems() {
  CReportList::DeleteAllItems();
  // Cleared directly, without the ELN_CELLCHANGED that SetCurCell sends.
  m_nCurRow = m_nCurCol = -1;
}

// At least 1 even when the viewport is lower than a row, so that the last visible row never comes
// before the top one.
int CEditListCtrl::GetCountPerPage() const { return std::max(1, CReportList::GetCountPerPage()); }

int CEditListCtrl::LastFullyVisibleRow() const {
  if (rowCount() == 0) return -1;
  return std::min(rowCount() - 1, GetTopIndex() + GetCountPerPage() - 1);
}

void CEditListCtrl::SetColumnMasked(int col, bool on) {
  QTableWidgetItem* h = horizontalHeaderItem(col);
  if (h == nullptr) return;
  // Bit 0 of the header's value is the mask flag; the other bits are kept as they are.
  const int v = h->data(kMaskRole).toInt();
  h->setData(kMaskRole, on ? (v | 1) : (v & ~1));
  Redraw();
}

bool CEditListCtrl::IsColumnMasked(int col) const {
  const QTableWidgetItem* h = horizontalHeaderItem(col);
  return h && (h->data(kMaskRole).toInt() & 1) != 0;
}

QString CEditListCtrl::DisplayText(int row, int col) const {
  const QTableWidgetItem* it = item(row, col);
  QString text = it ? it->text() : QString();
  // The stars go into a copy, so the item keeps its text. Line breaks are not printable and still
  // split the lines.
  if (IsColumnMasked(col)) {
    for (QChar& c : text)
      if (c.isPrint()) c = '*';
  }
  return text;
}

// Takes one character at a time off the widest line until that line fits. Right-aligned text loses
// its first characters, so "12345" with room for three digits becomes "345"; other text loses its
// last ones. The loop ends because each round shortens a line, and text without any width is
// returned at once.
QString CEditListCtrl::FitText(QString text, int width, const QFontMetrics& fm, bool rightAligned) {
  for (;;) {
    QStringList lines = text.split('\n');
    int widest = -1, widestWidth = 0;
    for (int i = 0; i < lines.size(); ++i) {
      const int w = fm.horizontalAdvance(lines[i]);
      if (w > widestWidth) {
        widestWidth = w;
        widest = i;
      }
    }
    if (widest < 0 || widestWidth <= width || lines[widest].isEmpty()) return text;
    if (rightAligned)
      lines[widest].remove(0, 1);
    else
      lines[widest].chop(1);
    text = lines.join('\n');
  }
}

std::pair<QColor, QColor> CEditListCtrl::CellColors(int row, int col) const {
  // The current cell comes before the current row, and the current row before the selection.
  if (row == m_nCurRow) {
    if (col == m_nCurCol) return {m_crCellBk, m_crCellText};
    return {m_crSelBk, m_crSelText};
  }
  const bool selected = selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
  return {selected ? m_crSelBk : m_crBk, m_crText};
}

void CEditListCtrl::SetTextColor(const QColor& c) {
  m_crText = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Text, c);
  setPalette(pal);
  Redraw();
}

void CEditListCtrl::SetBkColor(const QColor& c) {
  m_crBk = c;
  QPalette pal = palette();
  // The delegate paints cells only; the empty area beyond them takes its colour from the palette.
  pal.setColor(QPalette::Base, c);
  setPalette(pal);
  Redraw();
}

intptr_t CEditListCtrl::NotifyParent(int code) {
  EditListNotify n;
  n.grid = this;
  n.idFrom = m_nId;
  n.code = code;
  n.item = m_nCurRow;
  n.subItem = m_nCurCol;
  n.hasText = true;
  n.text = GetItemText(m_nCurRow, m_nCurCol);
  n.param = m_nCurRow >= 0 ? GetItemData(m_nCurRow) : 0;
  // Without a handler the answer is 0, which lets the action go on. For LVN_BEGINLABELEDIT a 1
  // forbids the edit; for the key codes any other value than 0 means the parent has dealt with the
  // key.
  return m_Notify ? m_Notify(n) : 0;
}

// Returns 1 only when the cell exists and its rectangle has been stored. With 0 the position may
// still have been recorded and announced, as for a column out of range. Any negative row clears
// both row and column.
int CEditListCtrl::SetCurCell(int row, int col) {
  if (row < 0) {
    row = -1;
    col = -1;
  }
  m_nCurRow = row;
  m_nCurCol = col;
  // Sent before the row is selected and scrolled, so during this call m_rcCurCell still belongs to
  // the earlier cell.
  NotifyParent(ELN_CELLCHANGED);
  Redraw();
  if (row < 0 || row >= rowCount()) return 0;
  {
    // Keeps the table's own signals from announcing the move a second time.
    const QSignalBlocker block(this);
    selectRow(row);
  }
  // Make the row visible, keeping the horizontal position.
  QScrollBar* vbar = verticalScrollBar();
  // Vertical scrolling goes by items, so the bar's value is a row number. With top 0 and 10 rows a
  // page, row 12 sets it to 3 and rows 3 to 12 show.
  const int top = GetTopIndex(), perPage = GetCountPerPage();
  if (row < top)
    vbar->setValue(row);
  else if (row >= top + perPage)
    vbar->setValue(row - perPage + 1);
  if (col < 0 || col >= columnCount()) return 0;

  QScrollBar* hbar = horizontalScrollBar();
  const int clientW = viewport()->width();
  const int colW = columnWidth(col);
  int left = columnViewportPosition(col);
  // For a column wider than the viewport only the viewport's width is asked for, so its left edge
  // ends up in view.
  const int visibleW = std::min(colW, clientW);
  if (left + visibleW > clientW) {
    // With a viewport of 300, a column of 80 at 260 sticks out by 40, and the bar moves by that
    // much. The position is read again afterwards because the bar stops at its limits.
    const int excess = left + visibleW - clientW;
    hbar->setValue(hbar->value() + excess);
    left = columnViewportPosition(col);
  }
  if (left < 0) {
    hbar->setValue(hbar->value() + left);
    left = columnViewportPosition(col);
  }
  const int topY = rowViewportPosition(row);
  // The width is cut at the viewport's right edge, so an edit placed here does not run out of
  // sight.
  m_rcCurCell = QRect(left, topY, std::min(colW, clientW - left), rowHeight(row));
  Redraw();
  return 1;
}

int CEditListCtrl::GetCurCell(int* col) const {
  if (col) *col = m_nCurCol;
  return m_nCurRow;
}

CInPlaceEdit* CEditListCtrl::EditCellAt(int row, int col, int ch) {
  return SetCurCell(row, col) == 1 ? EditCell(ch) : nullptr;
}

// ch says what the edit starts with: kEditWithCellText the cell's text, 0 nothing, any other value
// that character. With ES_NUMBER a character that is not a digit opens no edit. Null also when
// there is no current cell or the parent refuses.
CInPlaceEdit* CEditListCtrl::EditCell(int ch) {
  if (m_nCurRow < 0 || m_nCurCol < 0 || m_nCurCol >= columnCount()) return nullptr;
  if (NotifyParent(LVN_BEGINLABELEDIT) == 1) return nullptr;
  // m_dwEditStyle outlives the edit, so the alignment left by the previous column has to be
  // cleared as well as the new one set.
  switch (ColumnFormat(m_nCurCol)) {
    case LVCFMT_RIGHT:
      m_dwEditStyle = (m_dwEditStyle | ES_RIGHT_ALIGN) & ~ES_CENTER;
      break;
    case LVCFMT_CENTER:
      m_dwEditStyle = (m_dwEditStyle | ES_CENTER) & ~ES_RIGHT_ALIGN;
      break;
    default:
      m_dwEditStyle &= ~(ES_CENTER | ES_RIGHT_ALIGN);
      break;
  }
  QString initial;
  if (ch == kEditWithCellText) {
    const QTableWidgetItem* it = item(m_nCurRow, m_nCurCol);
    initial = it ? it->text() : QString();
  } else {
    const QChar c(static_cast<char16_t>(ch));
    if ((m_dwEditStyle & ES_NUMBER) && !c.isDigit()) return nullptr;
    if (ch != 0) initial = QString(c);
  }
  if (m_pEdit) m_pEdit->clearFocus();  // one edit at a time
  auto* edit = new CInPlaceEdit(this, m_nCurRow, m_nCurCol, GetItemData(m_nCurRow), initial, m_crEditText, m_crEditBk,
                                m_bEditAutoSize);
  if (m_dwEditStyle & ES_RIGHT_ALIGN)
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  else if (m_dwEditStyle & ES_CENTER)
    edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  if (m_dwEditStyle & ES_NUMBER)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  edit->setFrame(m_bFrameCurCell || m_bVertGrid || m_bHorzGrid);
  if (m_nEditLimit > 0) edit->setMaxLength(m_nEditLimit);
  // The edit is a child of the viewport, so the cell rectangle needs no conversion. It grows by a
  // pixel where a grid line is drawn, to cover the line.
  QRect rc = m_rcCurCell;
  if (m_bVertGrid) rc.setRight(rc.right() + 1);
  if (m_bHorzGrid) rc.setTop(rc.top() - 1);
  edit->setGeometry(rc);
  m_pEdit = edit;
  edit->show();
  edit->setFocus(Qt::OtherFocusReason);
  // Cursor at the end and nothing selected: the next key adds to the character that opened the
  // edit instead of replacing it.
  edit->setCursorPosition(edit->text().size());
  edit->deselect();
  return edit;
}

void CEditListCtrl::EndEdit(CInPlaceEdit* edit, bool escaped) {
  EditListNotify n;
  n.grid = this;
  n.idFrom = m_nId;
  n.code = LVN_ENDLABELEDIT;
  // Row, column and data are those noted when the edit opened, so the text goes to the right cell
  // even if the current one has changed.
  n.item = edit->Row();
  n.subItem = edit->Column();
  n.hasText = !escaped;
  if (!escaped) n.text = win::QStringToCp1252(edit->text());
  n.param = edit->ItemData();
  Redraw();
  // Stored before the parent is told, so the handler finds the new text in the cell. After Esc the
  // cell is untouched and hasText is false.
  if (n.hasText) SetItemText(n.item, n.subItem, n.text);
  if (m_Notify) m_Notify(n);
}

// True when the grid has used the key, false when the base class should have it. Each moving key
// is first offered to the parent, which can take it over.
bool CEditListCtrl::HandleKey(QKeyEvent* e) {
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  int row = m_nCurRow, col = m_nCurCol;
  const int lastRow = rowCount() - 1, lastCol = columnCount() - 1;
  switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      EditCell(0);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      EditCell(kEditWithCellText);
      return true;
    case Qt::Key_PageUp: {
      if (NotifyParent(ELN_PAGEUP)) return true;
      const int top = GetTopIndex();
      // The first press goes to the top visible row, the next ones back by a page less one row:
      // with top 20 and 10 rows a page, row 25 goes to 20 and then to 11. PageDown does the same
      // from the bottom row.
      row = (row == top) ? std::max(0, row - (GetCountPerPage() - 1)) : top;
      break;
    }
    case Qt::Key_PageDown: {
      if (NotifyParent(ELN_PAGEDOWN)) return true;
      const int bottom = LastFullyVisibleRow();
      row = (row == bottom) ? std::min(lastRow, row + GetCountPerPage() - 1) : bottom;
      break;
    }
    case Qt::Key_End:
      if (NotifyParent(ELN_END)) return true;
      col = lastCol;
      if (ctrl) row = lastRow;
      break;
    case Qt::Key_Home:
      if (NotifyParent(ELN_HOME)) return true;
      col = 0;
      if (ctrl) row = 0;
      break;
    case Qt::Key_Left:
      if (NotifyParent(ELN_LEFT)) return true;
      if (col > 0) --col;
      break;
    case Qt::Key_Right:
      if (NotifyParent(ELN_RIGHT)) return true;
      if (col < lastCol) ++col;
      break;
    case Qt::Key_Up:
      if (NotifyParent(ELN_UP)) return true;
      if (row > 0) --row;
      break;
    case Qt::Key_Down:
      if (NotifyParent(ELN_DOWN)) return true;
      if (row < lastRow) ++row;
      break;
    default: {
      const QString text = e->text();
      // A printable character opens the edit and becomes its first character, so typing over a
      // cell replaces its text.
      if (!ctrl && text.size() == 1 && text[0].isPrint()) {
        EditCell(text[0].unicode());
        return true;
      }
      return false;
    }
  }
  // Also reached when the move stopped at an edge, so ELN_CELLCHANGED can come with the cell
  // unchanged.
  SetCurCell(row, col);
  return true;
}

void CEditListCtrl::keyPressEvent(QKeyEvent* e) {
  if (HandleKey(e))
    e->accept();
  else
    CReportList::keyPressEvent(e);
}

// Returns false when Tab should leave the grid: the cell-by-cell mode is off, there is no current
// row, or no cell is left in that direction. Backwards from the first column it goes to the last
// column of the row above.
bool CEditListCtrl::MuoviConTab(bool avanti) {
  if (!m_bTabCelle || m_nCurRow < 0) return false;
  // An open cell is written first.
  if (m_pEdit) setFocus(Qt::TabFocusReason);
  int row = m_nCurRow, col = m_nCurCol;
  const int lastCol = columnCount() - 1;
  bool vuota = true;
  // Tested after the open cell was written, so text just typed counts. From the last column of an
  // entirely empty row Tab leaves the grid instead of going down a row.
  for (int c = 0; c <= lastCol; ++c) vuota = vuota && GetItemText(row, c).empty();
  if (avanti && col < lastCol)
    ++col;
  else if (avanti && !vuota && row < rowCount() - 1)
    ++row, col = 0;
  else if (!avanti && col > 0)
    --col;
  else if (!avanti && row > 0)
    --row, col = lastCol;
  else
    return false;
  SetCurCell(row, col);
  setFocus(Qt::TabFocusReason);
  return true;
}

bool CEditListCtrl::focusNextPrevChild(bool next) { return MuoviConTab(next) || CReportList::focusNextPrevChild(next); }

bool CEditListCtrl::event(QEvent* e) {
  // Tab is caught here because QWidget's event handling would turn it into a focus change before
  // keyPressEvent. Backtab, or Tab with Shift, goes backwards; with Ctrl or Alt the key is left to
  // the base class.
  if (m_bTabCelle && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        MuoviConTab(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier))) {
      e->accept();
      return true;
    }
  }
  // Enter, Esc and the moving keys belong to the grid, not the dialog.
  if (e->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
      // Accepting the override makes Qt deliver the key to the grid as an ordinary key press
      // instead of trying it as a shortcut.
      e->accept();
      return true;
    }
  }
  return CReportList::event(e);
}

void CEditListCtrl::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  // The wheel becomes Up and Down key presses, so the current cell moves and the parent is asked
  // as with the keyboard. A notch is 120: a delta of -240 with 3 lines a notch posts six Downs,
  // and a delta below 120 posts none.
  const int lines = std::abs((delta / 120) * QApplication::wheelScrollLines());
  const int key = delta > 0 ? Qt::Key_Up : Qt::Key_Down;
  for (int i = 0; i < lines; ++i)
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  e->accept();
}

// Returns -1 when the point is outside the cells; col is written in either case and may then be
// -1.
int CEditListCtrl::CellAt(const QPoint& pos, int* col) const {
  const int r = rowAt(pos.y()), c = columnAt(pos.x());
  *col = c;
  return (r >= 0 && c >= 0) ? r : -1;
}

void CEditListCtrl::mousePressEvent(QMouseEvent* e) {
  int col = -1;
  const int row = CellAt(e->position().toPoint(), &col);
  if (e->button() == Qt::LeftButton && row >= 0) SetCurCell(row, col);
  CReportList::mousePressEvent(e);
}

void CEditListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  int col = -1;
  const int row = CellAt(e->position().toPoint(), &col);
  if (row >= 0) {
    SetCurCell(row, col);
    EditCell(kEditWithCellText);
  }
  // The base class is not called, so Qt's own item editor has no chance to open beside this one.
  e->accept();
}

void CEditListCtrl::focusInEvent(QFocusEvent* e) {
  // A colour that was never set is invalid and leaves the present one in use.
  if (m_crCellBkFocus.isValid()) m_crCellBk = m_crCellBkFocus;
  if (m_crCellTextFocus.isValid()) m_crCellText = m_crCellTextFocus;
  Redraw();
  CReportList::focusInEvent(e);
}

void CEditListCtrl::focusOutEvent(QFocusEvent* e) {
  if (m_crCellBkNoFocus.isValid()) m_crCellBk = m_crCellBkNoFocus;
  if (m_crCellTextNoFocus.isValid()) m_crCellText = m_crCellTextNoFocus;
  Redraw();
  CReportList::focusOutEvent(e);
}

// --- In-place edit -----------------------------------------------------

CInPlaceEdit::CInPlaceEdit(CEditListCtrl* grid, int row, int col, intptr_t data, const QString& initial,
                           const QColor& text, const QColor& back, int autoSize)
    : QLineEdit(grid->viewport()),
      m_pGrid(grid),
      m_nRow(row),
      m_nCol(col),
      m_nData(data),
      m_sInitText(initial),
      m_bAutoSize(autoSize) {
  setFont(grid->font());
  QPalette pal = palette();
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::Base, back);
  setPalette(pal);
  setText(initial);
  // Filters installed last run first: our keys reach us before the
  // dialog's own keyboard handling sees them.
  qApp->installEventFilter(this);
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (m_bAutoSize) AutoSize();
  });
}

// The edit only grows, never shrinks, and stops at the viewport's right edge: at x 200 in a
// viewport of 300 it gets at most 100 pixels.
void CInPlaceEdit::AutoSize() {
  const int wanted = fontMetrics().horizontalAdvance(text()) + 5;
  if (wanted <= width()) return;
  const int room = m_pGrid->viewport()->width() - x();
  resize(std::min(wanted, room), height());
}

bool CInPlaceEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // An Alt letter of the dialog writes the cell, as leaving it does, and
    // goes on to its button.
    if (IsAltLetterOfWindow(this, static_cast<QKeyEvent*>(e))) {
      // Moving the focus runs focusOutEvent, and so EndEdit, before this call returns: the cell is
      // written by the time the button acts. The event is then ignored so that Qt goes on to match
      // the shortcut.
      m_pGrid->setFocus(Qt::OtherFocusReason);
      if (hasFocus()) clearFocus();
      e->ignore();
      return false;
    }
    // The other keys go to the edit, never to the dialog's shortcuts.
    e->accept();
    return true;
  }
  return QLineEdit::event(e);
}

bool CInPlaceEdit::eventFilter(QObject* o, QEvent* e) {
  // The filter sits on the application and sees the events of all objects, so it must pick out its
  // own. The listed keys and the Ctrl combinations go straight to keyPressEvent and stop here;
  // ordinary characters take the normal way.
  if (o == this && e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    switch (ke->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Delete:
      case Qt::Key_Escape:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_F2:
      case Qt::Key_Backspace:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        keyPressEvent(ke);
        return true;
      default:
        if (ke->modifiers() & Qt::ControlModifier) {
          keyPressEvent(ke);
          return true;
        }
    }
  }
  return QLineEdit::eventFilter(o, e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // Must be set before the focus moves, because focusOutEvent reads it while setFocus is still
      // running.
      m_bEsc = true;
      [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
      e->accept();
      m_pGrid->setFocus(Qt::OtherFocusReason);
      if (hasFocus()) clearFocus();  // the grid could not take it
      return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      // Writes the cell and leaves the grid as Tab in the grid does.
      e->accept();
      CEditListCtrl* grid = m_pGrid;
      grid->setFocus(Qt::OtherFocusReason);
      if (hasFocus()) clearFocus();
      // A new event is sent to the grid, whose event() then chooses between the next cell and
      // leaving, with the text already stored.
      QKeyEvent tab(QEvent::KeyPress, e->key(), e->modifiers());
      QCoreApplication::sendEvent(grid, &tab);
      return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Left: {
      // Past the edge of the text an arrow writes the cell and moves to
      // the next one, as in the grid itself.
      const int n = static_cast<int>(text().size());
      // Up and Down always count as the edge. Right does only with the cursor at the end and Left
      // only at 0, both without a selection: in "abc" Right leaves the cell from position 3 and
      // otherwise just moves the cursor.
      const bool edge = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down ||
                        (!hasSelectedText() && cursorPosition() == (e->key() == Qt::Key_Right ? n : 0));
      if (!edge) break;
      e->accept();
      CEditListCtrl* grid = m_pGrid;
      grid->setFocus(Qt::OtherFocusReason);
      if (hasFocus()) clearFocus();
      QKeyEvent move(QEvent::KeyPress, e->key(), e->modifiers());
      // Called directly, so the parent gets the same ELN_ notification as for an arrow pressed in
      // the grid, counted from the current cell.
      grid->HandleKey(&move);
      return;
    }
    default:
      break;
  }
  QLineEdit::keyPressEvent(e);
  e->accept();  // arrows and the rest stop here, away from grid and dialog
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Hiding the edit or a handler in EndEdit can bring another loss of focus; the flag makes sure
  // the cell is written and announced once.
  if (m_bClosed) return;
  m_bClosed = true;
  m_pGrid->EndEdit(this, m_bEsc);
  hide();
  // Deleted later because this often runs inside the edit's own key handler, which still uses the
  // object after the focus has moved.
  deleteLater();
}
