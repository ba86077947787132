// Notifying list: turns the keyboard, the wheel, clicks and the popup menu
// into the list messages for its parent.
#include "NListCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

#include "Cp1252.h"
#include "ListMessages.h"
#include "Dialog.h"
#include "WinMessages.h"

namespace {
// Caps the added menu items. It keeps every index well inside m_ExtraMessages, which the
// constructor sizes to 50, and the added command ids within ten of ID_LIST_EXTRA_FIRST.
constexpr int kMaxExtraItems = 10;

// Draws each row with the colours its owner keeps for it.
class RowColorDelegate : public QStyledItemDelegate {
 public:
  explicit RowColorDelegate(CNListCtrl* list) : QStyledItemDelegate(list), list_(list) {}
  // The base class fills the option from the model first; the row's colours then replace what it
  // set. In the opposite order the base call would overwrite the background.
  void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(opt, index);
    const auto [text, back] = list_->RowColorsOf(index.row());
    opt->palette.setColor(QPalette::Text, text);
    opt->backgroundBrush = back;
  }

 private:
  CNListCtrl* list_;
};

uintptr_t CtrlState() { return (QApplication::keyboardModifiers() & Qt::ControlModifier) ? kCtrlHeld : 0; }
}  // namespace

CNListCtrl::CNListCtrl(QWidget* parent) : CReportList(parent) {
  m_pMenu = new QMenu(this);
  const std::pair<const char*, int> items[] = {
      {"Nuovo", ID_LIST_NUOVO}, {"Modifica", ID_LIST_MODIFICA}, {"Elimina", ID_LIST_ELIMINA}};
  for (const auto& [text, id] : items) {
    QAction* a = m_pMenu->addAction(text);
    // The id is copied by an init-capture because a structured binding cannot be captured directly
    // before C++20.
    connect(a, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
  }
  // AddMenuItem writes slots by index and never appends, so the elements must exist beforehand.
  m_ExtraMessages.resize(50);
  // The view does not own its delegate; the list given as parent deletes it.
  setItemDelegate(new RowColorDelegate(this));
  setShowGrid(true);
  RemoveTabStop();
}

CNListCtrl::~CNListCtrl() = default;

void CNListCtrl::SendParent(unsigned message, uintptr_t wParam, intptr_t lParam) {
  win::SendMessage(parentWidget(), message, wParam, lParam);
}

// Each added item is tied to one slot: the third gets index 2, stores its message there and
// triggers OnCommand with ID_LIST_EXTRA_FIRST + 2, which subtracts back to 2. Beyond the limit the
// call is silently ignored.
void CNListCtrl::AddMenuItem(unsigned flags, const std::string& text, unsigned message) {
  if (m_nExtraItems >= kMaxExtraItems) return;
  const int index = m_nExtraItems;
  m_ExtraMessages[index] = message;
  QAction* a = m_pMenu->addAction(win::Cp1252ToQString(text));
  a->setEnabled((flags & 0x3) == 0);    // MF_GRAYED / MF_DISABLED
  a->setCheckable((flags & 0x8) != 0);  // MF_CHECKED
  a->setChecked((flags & 0x8) != 0);
  // A separator also uses up one of the slots.
  a->setSeparator((flags & 0x800) != 0);  // MF_SEPARATOR
  connect(a, &QAction::triggered, this, [this, index] { OnCommand(ID_LIST_EXTRA_FIRST + index); });
  ++m_nExtraItems;
}

void CNListCtrl::AddBuddy(QWidget* window) { m_Buddies.append(window); }

bool CNListCtrl::IsBuddy(const QWidget* window) const {
  return window != nullptr && m_Buddies.contains(const_cast<QWidget*>(window));
}

// The row change is posted even when row n cannot be selected. The result is true only if n really
// became the current row.
bool CNListCtrl::SelectRow(int n) {
  win::PostMessage(parentWidget(), WM_LIST_ROWCHANGED, 0, 0);
  if (!SetSelectedRow(n)) return false;
  return currentRow() == n;
}

void CNListCtrl::SetPointFont(int tenthsOfPoint, const std::string& face) {
  QFont f(QString::fromStdString(face));
  f.setPointSizeF(tenthsOfPoint / 10.0);
  setFont(f);
  // Four pixels of air around the font, but never below 17: a font height of 12 gives 16 and is
  // raised to 17, while 15 gives 19.
  SetRowHeight(std::max(17, QFontMetrics(f).height() + 4));
}

int CNListCtrl::InsertColumnFmt(int col, const std::string& heading, int format, int colFormat, int width,
                                int subItem) {
  const int n = InsertColumn(col, heading, format, width, subItem);
  if (n < 0) return -1;
  // The format goes to the index the insertion returned, which need not be the col asked for.
  SetColumnFormat(n, colFormat);
  return n;
}

void CNListCtrl::RemoveTabStop() { setFocusPolicy(Qt::ClickFocus); }

// Runs for each cell the delegate prepares, so a provider should be quick and must cope with any
// row being drawn.
std::pair<QColor, QColor> CNListCtrl::RowColorsOf(int row) const {
  if (m_RowColors) return m_RowColors(row);
  return {GetTextColor(), GetTextBkColor()};
}

// The three fixed commands go to the parent with no Ctrl flag. Other ids count only if they map to
// an item already added: with three items, indexes 0 to 2 pass and 3 is ignored.
void CNListCtrl::OnCommand(int id) {
  switch (id) {
    case ID_LIST_NUOVO:
      SendParent(WM_LIST_NEW, 0);
      return;
    case ID_LIST_MODIFICA:
      SendParent(WM_LIST_MODIFY, 0);
      return;
    case ID_LIST_ELIMINA:
      SendParent(WM_LIST_DELETE, 0);
      return;
    default:
      break;
  }
  const int index = id - ID_LIST_EXTRA_FIRST;
  if (index >= 0 && index < m_nExtraItems) {
    win::SendMessage(win::OwnerWindow(parentWidget()), m_ExtraMessages[index], 0, 0);
  }
}

bool CNListCtrl::event(QEvent* e) {
  // Enter and the moving keys are the list's, not the dialog's shortcuts.
  if (e->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of firing a
    // shortcut. Modifiers are not looked at, so Ctrl+Enter is claimed too and reaches
    // keyPressEvent.
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Insert:
      case Qt::Key_Delete:
      case Qt::Key_F2:
        e->accept();
        return true;
      default:
        break;
    }
  }
  return CReportList::event(e);
}

// The moving keys return before the base class, which would otherwise move the selection by itself
// while the parent pages the data. Their wParam of 1 tells them from wheel steps, which send 0.
void CNListCtrl::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up:
      SendParent(WM_LIST_LINEUP, 1);
      e->accept();
      return;
    case Qt::Key_Down:
      SendParent(WM_LIST_LINEDOWN, 1);
      e->accept();
      return;
    case Qt::Key_PageUp:
      SendParent(WM_LIST_PAGEUP, 1);
      e->accept();
      return;
    case Qt::Key_PageDown:
      SendParent(WM_LIST_PAGEDOWN, 1);
      e->accept();
      return;
    case Qt::Key_Home:
      SendParent(WM_LIST_HOME, 1);
      e->accept();
      return;
    case Qt::Key_End:
      SendParent(WM_LIST_END, 1);
      e->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      SendParent(WM_LIST_MODIFY, (e->modifiers() & Qt::ControlModifier) ? kCtrlHeld : 0);
      e->accept();  // the request is the list's: the dialog's default button stays out
      return;
    case Qt::Key_Insert:
      // Insert, Delete and F2 are also passed on to the base class after their message, unlike the
      // keys above.
      SendParent(WM_LIST_NEW, 0);
      break;
    case Qt::Key_Delete:
      SendParent(WM_LIST_DELETE, 0);
      break;
    case Qt::Key_F2:
      SendParent(WM_LIST_F2, 1);
      break;
    default:
      break;
  }
  CReportList::keyPressEvent(e);
}

void CNListCtrl::wheelEvent(QWheelEvent* e) {
  const unsigned message = e->angleDelta().y() > 0 ? WM_LIST_LINEUP : WM_LIST_LINEDOWN;
  // Each wheel event counts as three lines whatever the size of its delta; only the sign is used.
  for (int i = 0; i < 3; ++i) SendParent(message, 0);
  e->accept();
}

void CNListCtrl::mousePressEvent(QMouseEvent* e) {
  // The base class handles the press first, so the selection is already up to date when the parent
  // learns of the row change.
  CReportList::mousePressEvent(e);
  if (e->button() == Qt::LeftButton) win::PostMessage(parentWidget(), WM_LIST_ROWCHANGED, 0, 0);
}

// The first press of the double click has already gone through mousePressEvent, so the request
// concerns the row selected there.
void CNListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  SendParent(WM_LIST_MODIFY, CtrlState());
  e->accept();
}

void CNListCtrl::contextMenuEvent(QContextMenuEvent* e) {
  // popup returns at once; the choice arrives later through the triggered connections to
  // OnCommand.
  m_pMenu->popup(e->globalPos());
  e->accept();
}

// Qt has already set the new focus widget when this event arrives, so focusWidget names the
// receiver. It is null when the focus leaves the application, and the base class then handles the
// loss.
void CNListCtrl::focusOutEvent(QFocusEvent* e) {
  // Losing the focus to one of our buttons keeps the focused look.
  if (IsBuddy(QApplication::focusWidget())) return;
  CReportList::focusOutEvent(e);
}
