// The dialog base: item map, data exchange, commands, event sinks,
// messages and dialogs built from template data.
#include "Dialog.h"

#include <algorithm>
#include <functional>
#include <set>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaClassInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QShortcutEvent>
#include <QTabBar>
#include <QToolButton>

#include "Beep.h"
#include "Cp1252.h"
#include "ModalRunner.h"
#include "PageTurner.h"
#include "WinTypes.h"

namespace win {

namespace dialog {
namespace {

// "OK", "Conferma" and "Esci" written without an Alt letter get the first
// of their letters that no other item of the dialog uses; when every one
// of them is taken, a free letter in brackets after the text ("Esci (&U)").
void GiveAltLetters(QWidget* dlg) {
  QString used;
  auto note = [&used](const QString& text) {
    const QChar c = AltLetter(text);
    if (!c.isNull()) used += c;
  };
  const auto buttons = dlg->findChildren<QAbstractButton*>();
  for (QAbstractButton* b : buttons) note(b->text());
  for (QLabel* l : dlg->findChildren<QLabel*>()) note(l->text());
  for (QGroupBox* g : dlg->findChildren<QGroupBox*>()) note(g->title());
  for (QAbstractButton* b : buttons) {
    const QString text = b->text();
    if (text != u"OK" && text != u"Conferma" && text != u"Esci") continue;
    bool given = false;
    for (qsizetype i = 0; i < text.size() && !given; ++i) {
      const QChar c = text[i].toLower();
      if (used.contains(c)) continue;
      b->setText(text.left(i) + u'&' + text.mid(i));
      used += c;
      given = true;
    }
    for (QChar c : QStringLiteral("uabdfghjklmnopqrtvwxyz")) {
      if (given || used.contains(c)) continue;
      b->setText(text + QStringLiteral(" (&") + c.toUpper() + QChar(u')'));
      used += c;
      given = true;
    }
  }
}

// The next field after `from` in the focus chain of its window (buttons
// and tab bars are not fields); none past the last.
QWidget* NextField(QWidget* from) {
  QWidget* top = from->window();
  QWidget* w = from;
  for (int guard = 0; guard < 10000; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == from || w == top) return nullptr;
    if (w->window() != top || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w) || qobject_cast<QTabBar*>(w)) continue;
    if (from->isAncestorOf(w) || w->focusProxy()) continue;  // the field's own parts
    return w;
  }
  return nullptr;
}

// Ctrl+Tab / Ctrl+Shift+Tab: the pages holding the focus (the innermost),
// else the first pages shown in the window, turn; true when some did.
bool TurnPages(QWidget* focus, const QKeyEvent* key) {
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (mods != Qt::ControlModifier) return false;
  const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
  PageTurner* pages = nullptr;
  for (QWidget* w = focus; w && !pages; w = w->isWindow() ? nullptr : w->parentWidget())
    pages = dynamic_cast<PageTurner*>(w);
  if (!pages) {
    // Children come before their own children: the first shown is outermost.
    const auto children = focus->window()->findChildren<QWidget*>();
    for (QWidget* w : children) {
      if (!w->isVisible()) continue;
      if ((pages = dynamic_cast<PageTurner*>(w))) break;
    }
  }
  if (!pages) return false;
  pages->TurnPage(forward);
  return true;
}

// A letter typed in a drop-down list picks, as on Windows, the first entry
// starting with it, or the next one when the shown entry starts with it
// (round the end); true when the key was such a letter.
bool PickByLetter(QWidget* target, const QKeyEvent* key) {
  auto* combo = qobject_cast<QComboBox*>(target);
  if (!combo || combo->isEditable() || combo->count() == 0) return false;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  if (text.size() != 1 || !text[0].isPrint() || text[0].isSpace()) return false;
  const QString letter = text.toCaseFolded();
  auto startsWith = [&](int i) { return combo->itemText(i).left(1).toCaseFolded() == letter; };
  const int n = combo->count();
  const int cur = combo->currentIndex();
  const int from = cur >= 0 && startsWith(cur) ? cur + 1 : 0;
  for (int k = 0; k < n; ++k) {
    const int i = (from + k) % n;
    if (!startsWith(i) || !(combo->model()->flags(combo->model()->index(i, 0)) & Qt::ItemIsEnabled)) continue;
    if (i != cur) {
      combo->setCurrentIndex(i);
      emit combo->activated(i);
      emit combo->textActivated(combo->itemText(i));
    }
    break;
  }
  return true;
}

// As on Windows, a letter typed while a button, check box or radio button
// has the focus (or nothing has) presses the item whose Alt letter it is;
// a text field, list or combo keeps its letters. Two items with the letter:
// the focus moves to the next of them. False when the key is not taken.
bool PressLetter(QWidget* dlg, QWidget* focus, const QKeyEvent* key) {
  if (key->modifiers() & ~Qt::ShiftModifier) return false;
  if (focus && focus != dlg && !qobject_cast<QAbstractButton*>(focus)) return false;
  const QString typed = key->text();
  if (typed.size() != 1 || !typed[0].isLetterOrNumber()) return false;
  const QChar letter = typed[0].toLower();
  std::vector<QAbstractButton*> items;
  for (QAbstractButton* b : (focus ? focus : dlg)->window()->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && AltLetter(b->text()) == letter) items.push_back(b);
  if (items.empty()) return false;
  if (items.size() > 1) {
    auto at = std::find(items.begin(), items.end(), focus);
    QAbstractButton* next = at == items.end() || at + 1 == items.end() ? items.front() : *(at + 1);
    next->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  QAbstractButton* item = items.front();
  if (item->isCheckable()) item->setFocus(Qt::ShortcutFocusReason);
  item->click();
  return true;
}

std::map<std::string, ControlCreator>& Registry() {
  static std::map<std::string, ControlCreator> registry;
  return registry;
}

// Calls a handler when a signal named by text fires (the sink map finds
// signals by their DISPID, so the connection is made by name).
class SinkRelay : public QObject {
  Q_OBJECT
 public:
  SinkRelay(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}
 public slots:
  void Fire() { handler_(); }

 private:
  std::function<void()> handler_;
};

QString EventSignal(const QObject* widget, int dispid) {
  const QMetaObject* meta = widget->metaObject();
  int index = meta->indexOfClassInfo(QByteArray("DispEvent") + QByteArray::number(dispid));
  if (index < 0) return QString();
  return QString::fromLatin1(meta->classInfo(index).value());
}

}  // namespace
}  // namespace dialog

PageTurner::~PageTurner() = default;

void RegisterControlClass(const std::string& className, ControlCreator creator) {
  dialog::Registry()[className] = std::move(creator);
}

QChar AltLetter(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

bool IsControlClassRegistered(const std::string& className) { return dialog::Registry().count(className) != 0; }

QSize DialogBaseUnits(const QFont& font) {
  QFontMetrics metrics(font);
  int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return QSize((width / 26 + 1) / 2, metrics.height());
}

QRect MapDialogRect(const QFont& font, int x, int y, int cx, int cy) {
  QSize base = DialogBaseUnits(font);
  auto mx = [&](int v) { return (v * base.width() + 2) / 4; };
  auto my = [&](int v) { return (v * base.height() + 4) / 8; };
  return QRect(mx(x), my(y), mx(cx), my(cy));
}

namespace dialog {
namespace {

// Width a window needs for its title bar to show the whole title in the
// system's title font, at most the screen's.
int DialogTitleBarWidth(const QWidget* window) {
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  // A centred title keeps clear of the icon on one side and of the
  // buttons on the other: room for five buttons each side.
  int width = metrics.horizontalAdvance(window->windowTitle()) + 10 * metrics.height();
  if (const QScreen* screen = window->screen()) width = std::min(width, screen->availableGeometry().width());
  return width;
}

// What a window manager adds around a window: a title bar, and a border on
// each side.
constexpr int kTitleBar = 40;
constexpr int kFrameBorder = 4;

// The room a window's client area has on its screen, its frame left out.
QSize ClientRoom(const QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return screen->availableGeometry().size() - QSize(2 * kFrameBorder, kTitleBar + 2 * kFrameBorder);
}

// Scrolls the part of an item that shows it into view, with some room
// around where the view has it: a button's face and text (not the empty
// rest of a wide cell); of an item that takes a good part of the view (a
// list, the pages, a wide field) its start, which the view may show as it
// stands.
void ShowInScroll(QScrollArea& scroll, QWidget* item) {
  QRect r(item->mapTo(scroll.widget(), QPoint(0, 0)), item->size());
  if (qobject_cast<QAbstractButton*>(item)) r.setWidth(std::min(r.width(), item->sizeHint().width()));
  const QSize view = scroll.viewport()->size();
  const QSize start(view.width() / 2, (view.height() + 2) / 4);
  if (r.width() > start.width() || r.height() > start.height()) {
    r.setSize(r.size().boundedTo(start));
    scroll.ensureVisible(r.x() + r.width() / 2, r.y() + r.height() / 2, (r.width() + 1) / 2, (r.height() + 1) / 2);
    return;
  }
  const int mx = std::clamp((view.width() - r.width()) / 2, 0, 50);
  const int my = std::clamp((view.height() - r.height()) / 2, 0, 50);
  scroll.ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + mx, r.height() / 2 + my);
}

// The scroll area of a window larger than the screen: Tab moves the focus
// as in the window, and the window's own handler of the focus shows the
// item (the scroll area's own would centre a list wider than the view).
class ScrollPage : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// Narrowing the fields and lists of a window wider than its screen: the
// widest first, each down to a few characters or a few columns (a field's
// longer text and a list's columns scroll inside it). Every item keeps its
// cell, so every field stays under its heading and beside its label.

// An item that shows part of its content and scrolls the rest: a text
// field or a list (not the parts of a composite one, such as a combo box's
// field).
bool Stringibile(const QWidget* w, const QWidget* window) {
  if (!qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractScrollArea*>(w)) return false;
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractScrollArea*>(p))
      return false;
  return true;
}

// The least width a layout gives an item: its own least width, else its
// least hint.
int LeastWidth(const QWidget* w) {
  if (w->minimumWidth() > 0) return w->minimumWidth();
  if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return 0;
  return w->minimumSizeHint().width();
}

class Restringimento {
 public:
  explicit Restringimento(QWidget* window) : window_(window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (Stringibile(w, window)) {
        const int prima = LeastWidth(w);
        const QFontMetrics fm = w->fontMetrics();
        // A field keeps ten characters, a list forty.
        const int resta = (qobject_cast<QLineEdit*>(w) ? 10 : 40) * fm.averageCharWidth() + 8;
        if (prima > resta) items_.push_back({w, prima, resta});
      } else if (dynamic_cast<PageTurner*>(w) && w->minimumWidth() > 0) {
        pagine_.push_back({w, w->minimumWidth(), PagineLarghe(w)});
      }
    }
  }
  bool Vuoto() const { return items_.empty(); }
  // The widest least width of an item.
  int Massimo() const {
    int m = 0;
    for (const Item& i : items_) m = std::max(m, i.prima);
    return m;
  }
  // Every item at most `tetto` wide (never under what it keeps); the least
  // width of the window's layout then.
  int Applica(int tetto) {
    for (const Item& i : items_) i.w->setMinimumWidth(std::max(i.resta, std::min(i.prima, tetto)));
    Ricalcola();
    // A page holder set as wide as its pages were follows their new width.
    for (const Pagine& p : pagine_) p.w->setMinimumWidth(std::max(0, p.minimo - (p.pagine - PagineLarghe(p.w))));
    Ricalcola();
    return window_->layout()->minimumSize().width();
  }

 private:
  struct Item {
    QWidget* w;
    int prima, resta;
  };
  struct Pagine {
    QWidget* w;
    int minimo, pagine;
  };
  // The widest least width of the pages a holder holds.
  static int PagineLarghe(QWidget* holder) {
    int m = 0;
    for (QWidget* p : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!p->isWindow() && p->layout()) m = std::max(m, p->layout()->totalMinimumSize().width());
    return m;
  }
  // Every layout of the window asks again what its items ask.
  void Ricalcola() {
    for (QLayout* l : window_->findChildren<QLayout*>()) l->invalidate();
    for (QWidget* w : window_->findChildren<QWidget*>())
      if (QLayout* l = w->layout()) l->activate();
    window_->layout()->activate();
  }
  QWidget* window_;
  std::vector<Item> items_;
  std::vector<Pagine> pagine_;
};

// The fields and lists of a window narrowed, the widest first, as far as its
// layout needs to ask at most `larghezza`, or as far as they go.
void Restringi(QWidget* window, int larghezza) {
  if (!window->layout() || window->layout()->minimumSize().width() <= larghezza) return;
  Restringimento r(window);
  if (r.Vuoto()) return;
  // The largest width every item may keep with the layout within larghezza.
  int basso = 0, alto = r.Massimo();
  while (basso < alto) {
    const int mezzo = (basso + alto + 1) / 2;
    if (r.Applica(mezzo) <= larghezza)
      basso = mezzo;
    else
      alto = mezzo - 1;
  }
  r.Applica(basso);
}

// A size at least as tall as the texts that wrap within their cells need
// at its width.
QSize AlMenoAlto(QLayout* layout, QSize size) {
  if (layout && layout->hasHeightForWidth())
    size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
  return size;
}

// Widens a window narrower than its title needs: no title is cut.
void FitDialogToTitle(QWidget* window) {
  if (!window || !window->isWindow() || window->windowTitle().isEmpty()) return;
  const int width = DialogTitleBarWidth(window);
  if (window->width() >= width) return;
  if (window->maximumWidth() < width) window->setMaximumWidth(width);
  window->resize(width, window->height());
}

}  // namespace
}  // namespace dialog

QWidget* CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  return m_pDlgWnd->GetDlgItem(id);
}

void CDataExchange::Fail() {
  if (QWidget* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  }
  throw DataExchangeFailure();
}

CDialog::CDialog(QWidget* parent) : QDialog(parent) {}

CDialog::~CDialog() {
  if (filtering_) qApp->removeEventFilter(this);
}

void CDialog::CreateFromTemplate(const DialogTemplate& tmpl) {
  setWindowTitle(Cp1252ToQString(tmpl.caption));
  QFont font(QString::fromStdString(tmpl.fontName));
  font.setPointSize(tmpl.pointSize);
  setFont(font);
  QRect client = MapDialogRect(font, 0, 0, tmpl.cx, tmpl.cy);
  resize(client.size());
  QButtonGroup* radios = nullptr;
  QWidget* previous = nullptr;
  for (const auto& item : tmpl.items) {
    if (item.style & WS_GROUP) radios = nullptr;
    QWidget* widget = CreateItem(item);
    if (!widget) continue;
    widget->setGeometry(MapDialogRect(font, item.x, item.y, item.cx, item.cy));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // The template height is that of the open list; the box keeps its own.
      widget->resize(widget->width(), combo->sizeHint().height());
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      if (!radios) {
        radios = new QButtonGroup(this);
        radios->setExclusive(true);
      }
      radios->addButton(radio);
    }
    if (item.style & WS_DISABLED) widget->setEnabled(false);
    widget->setVisible(item.style & WS_VISIBLE);
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
    if (item.id != -1) SetDlgItem(item.id, widget);
  }
}

QWidget* CDialog::CreateItem(const DialogItemTemplate& item) {
  const QString text = Cp1252ToQString(item.text);
  const bool tabStop = item.style & WS_TABSTOP;
  auto registered = dialog::Registry().find(item.className);
  if (registered != dialog::Registry().end()) return registered->second(this, item);
  QWidget* widget = nullptr;
  if (item.className == "BUTTON") {
    switch (item.style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
        widget = new QCheckBox(text, this);
        break;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        widget = new QRadioButton(text, this);
        break;
      case BS_GROUPBOX:
        widget = new QGroupBox(text, this);
        widget->lower();
        return widget;
      default: {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          button->setDefault(true);
          defId_ = item.id;
        }
        widget = button;
      }
    }
  } else if (item.className == "EDIT") {
    auto* edit = new QLineEdit(this);
    edit->setText(text);
    if (item.style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (item.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    if (item.style & ES_READONLY) edit->setReadOnly(true);
    widget = edit;
  } else if (item.className == "STATIC") {
    unsigned type = item.style & SS_TYPEMASK;
    if (type == SS_ETCHEDFRAME) {
      auto* frame = new QFrame(this);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      return frame;
    }
    auto* label = new QLabel(text, this);
    if (type == SS_CENTER) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (type == SS_RIGHT) label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (type == SS_BITMAP) label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
  } else if (item.className == "COMBOBOX") {
    auto* combo = new QComboBox(this);
    combo->setEditable((item.style & 0x3) == CBS_DROPDOWN);
    QStringList entries;
    for (const auto& s : item.strings) entries << Cp1252ToQString(s);
    if (item.style & CBS_SORT) entries.sort(Qt::CaseInsensitive);
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
    widget = combo;
  } else if (item.className == "LISTBOX") {
    auto* list = new QListWidget(this);
    for (const auto& s : item.strings) list->addItem(Cp1252ToQString(s));
    widget = list;
  } else {
    qWarning("dialog template: unknown control class %s", item.className.c_str());
    return nullptr;
  }
  widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  return widget;
}

int CDialog::DoModal() { return RunModal(*this); }

void CDialog::EndDialog(int result) {
  // A hide inside the show would leave the frame mapped by the rest of it:
  // the end waits for the show to be over.
  if (opening_) {
    endedOpening_ = true;
    setResult(result);
    return;
  }
  done(result);
}

void CDialog::setVisible(bool visible) {
  QDialog::setVisible(visible);
  if (!visible || !endedOpening_) return;
  endedOpening_ = false;
  done(result());
  setAttribute(Qt::WA_DontShowOnScreen, false);
  setAttribute(Qt::WA_ShowWithoutActivating, showWasSilent_);
}

int CDialog::exec() {
  if (initialized_) return QDialog::exec();
  // Opened first, as exec would: one that ends meanwhile is done with.
  const bool modal = testAttribute(Qt::WA_ShowModal);
  setAttribute(Qt::WA_ShowModal, true);
  setResult(0);
  QPointer<CDialog> self(this);
  show();
  if (!self) return IDCANCEL;
  const int result = isVisible() ? QDialog::exec() : this->result();
  if (self) setAttribute(Qt::WA_ShowModal, modal);
  return result;
}

void CDialog::SetDlgItem(int id, QWidget* widget) {
  items_[id] = widget;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
  }
  ConnectSinks(id);
}

QWidget* CDialog::GetDlgItem(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

int CDialog::GetDlgCtrlID(const QWidget* widget) const {
  for (const auto& [id, w] : items_)
    if (w == widget) return id;
  return -1;
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
  QWidget* w = GetDlgItem(id);
  QString t = Cp1252ToQString(text);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(t);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(t);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(t);
  else if (auto* c = qobject_cast<QComboBox*>(w))
    c->setCurrentText(t);
  else if (w)
    w->setWindowTitle(t);
}

std::string CDialog::GetDlgItemText(int id) const {
  QWidget* w = GetDlgItem(id);
  QString t;
  if (auto* e = qobject_cast<QLineEdit*>(w))
    t = e->text();
  else if (auto* l = qobject_cast<QLabel*>(w))
    t = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    t = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    t = g->title();
  else if (auto* c = qobject_cast<QComboBox*>(w))
    t = c->currentText();
  return QStringToCp1252(t);
}

void CDialog::CheckDlgButton(int id, bool checked) {
  if (auto* b = Item<QAbstractButton>(id)) b->setChecked(checked);
}

bool CDialog::IsDlgButtonChecked(int id) const {
  auto* b = Item<QAbstractButton>(id);
  return b && b->isChecked();
}

void CDialog::GotoDlgCtrl(QWidget* widget) {
  if (!widget) return;
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    return false;
  }
  return true;
}

void CDialog::OnEvent(int id, int dispid, std::function<void()> handler) {
  sinks_.push_back({id, dispid, std::move(handler)});
  ConnectSinks(id);
}

void CDialog::ConnectSinks(int id) {
  QWidget* widget = GetDlgItem(id);
  if (!widget) return;
  for (auto& sink : sinks_) {
    if (sink.id != id || sink.connected) continue;
    QString signal = dialog::EventSignal(widget, sink.dispid);
    if (signal.isEmpty()) {
      qWarning("item %d has no event %d", id, sink.dispid);
      continue;
    }
    auto* relay = new dialog::SinkRelay(widget, sink.handler);
    QByteArray signature = "2" + signal.toLatin1();  // what SIGNAL() makes
    sink.connected = QObject::connect(widget, signature.constData(), relay, SLOT(Fire()));
  }
}

void CDialog::OnCommandId(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }

void CDialog::OnMessage(unsigned message, MessageMap::Handler handler) { messages_.On(message, std::move(handler)); }

LRESULT CDialog::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  return win::SendMessage(this, message, wParam, lParam);
}

bool CDialog::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
  return win::PostMessage(this, message, wParam, lParam);
}

QWidget* OwnerWindow(const QWidget* control) {
  if (!control) return nullptr;
  for (QWidget* w = control->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (qobject_cast<CDialog*>(w)) return w;
  return control->parentWidget();
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnCommand(int id) {
  auto it = commands_.find(id);
  if (it != commands_.end()) {
    it->second();
    return true;
  }
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::PreTranslateMessage(QWidget*, QKeyEvent*) { return false; }

void CDialog::accept() { OnCommand(IDOK); }
void CDialog::reject() { OnCommand(IDCANCEL); }

bool CDialog::event(QEvent* event) {
  if (messages_.Dispatch(event)) return true;
  if (event->type() == QEvent::WindowTitleChange && initialized_) dialog::FitDialogToTitle(this);
  const bool done = QDialog::event(event);
  // What a page set up on its first show asks (a list's columns) widens
  // the window too.
  if (event->type() == QEvent::LayoutRequest && initialized_ && isVisible()) CresciAlLayout();
  return done;
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
  // A button pressed by its Alt letter takes the focus first, as a click
  // does: the field left runs its leave check before the command.
  if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && (button->window() == this) && button->isEnabled() && (button->focusPolicy() & Qt::ClickFocus) &&
        !button->hasFocus())
      button->setFocus(Qt::ShortcutFocusReason);
  }
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    // A key event goes first to the focus widget, then up its parents:
    // look at it once, on its first receiver.
    auto* target = static_cast<QWidget*>(watched);
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (target == first && (target == this || isAncestorOf(target))) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (dialog::TurnPages(target, key) || PreTranslateMessage(target, key)) return true;
      if (dialog::PickByLetter(target, key)) return true;
      if (dialog::PressLetter(this, QApplication::focusWidget(), key)) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CDialog::showEvent(QShowEvent* event) {
  if (!filtering_) {
    qApp->installEventFilter(this);
    filtering_ = true;
  }
  if (!initialized_) {
    initialized_ = true;
    opening_ = true;
    struct Opened {
      bool& flag;
      ~Opened() { flag = false; }
    } opened{opening_};
    OnInitDialog();
    opening_ = false;
    if (endedOpening_) {
      // Nothing of it reaches the screen, nor takes the focus: setVisible
      // ends it once the show is over.
      showWasSilent_ = testAttribute(Qt::WA_ShowWithoutActivating);
      setAttribute(Qt::WA_DontShowOnScreen, true);
      setAttribute(Qt::WA_ShowWithoutActivating, true);
      QDialog::showEvent(event);
      return;
    }
    dialog::GiveAltLetters(this);
  }
  dialog::FitDialogToTitle(this);
  FitToScreen();
  QDialog::showEvent(event);
}

void CDialog::CresciAlLayout() {
  if (!isWindow() || scroll_ || !layout()) return;
  const QSize room = dialog::ClientRoom(this);
  const QSize wanted = dialog::AlMenoAlto(layout(), sizeHint().boundedTo(room)).boundedTo(room);
  if (wanted.width() > width() || wanted.height() > height()) resize(size().expandedTo(wanted));
}

void CDialog::SetTotalsPart(QLayout* totals) { totalsPart_ = totals; }
void CDialog::SetButtonsPart(QLayout* buttons) { buttonsPart_ = buttons; }

void CDialog::FitToScreen() {
  if (!isWindow() || scroll_) return;
  QLayout* own = layout();
  // The hints the items compute themselves (a list's columns, a tab
  // control's pages) as the pages set up on their show left them.
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->layout()) w->updateGeometry();
  if (own) own->activate();
  const QSize room = dialog::ClientRoom(this);
  CresciAlLayout();
  QSize need = dialog::AlMenoAlto(own, size().expandedTo(minimumSize()));
  if (need.width() <= room.width() && need.height() <= room.height()) {
    resize(need);
    return;
  }
  // Too wide: the fields and lists narrow, each in its cell (a page that
  // scrolls upright leaves room for its bar).
  if (own) {
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    dialog::Restringi(this, room.width() - (minimumSize().height() > room.height() ? barra : 0));
    own->activate();
    need = QSize(std::min(need.width(), room.width()), need.height()).expandedTo(minimumSize());
  }
  // A layout that can shrink to the screen only makes the window smaller;
  // items placed without one keep the window's size.
  const QSize least = own ? minimumSize() : need;
  if (least.width() <= room.width() && least.height() <= room.height()) {
    const QSize size = dialog::AlMenoAlto(own, need.boundedTo(room));
    if (size.height() <= room.height()) {
      resize(size);
      return;
    }
    need.setHeight(size.height());
  }
  // The content moves, as it stands, onto a page of the scroll area; the
  // parts the window named (its totals, its buttons) stay below it, in
  // view. The tab order and the focus stay (the window is the same).
  QWidget* focus = focusWidget();
  QList<QLayout*> fondo;
  QList<QWidget*> fissi;
  const int altezzaPrima = own ? own->totalSizeHint().height() : 0;
  for (QLayout* parte : {totalsPart_.data(), buttonsPart_.data()}) {
    // A part of the window's own layout (the same row may be both).
    if (!parte || !own || parte == own || fondo.contains(parte) || !own->findChildren<QLayout*>().contains(parte))
      continue;
    auto* sopra = qobject_cast<QLayout*>(parte->parent());
    if (!sopra) continue;
    sopra->takeAt(sopra->indexOf(parte));
    std::function<void(QLayout*)> raccogli = [&](QLayout* l) {
      for (int i = 0; i < l->count(); ++i) {
        if (QWidget* w = l->itemAt(i)->widget()) fissi.push_back(w);
        if (QLayout* sub = l->itemAt(i)->layout()) raccogli(sub);
      }
    };
    raccogli(parte);
    fondo.push_back(parte);
  }
  // The order of Tab, which moving the items to the page changes: of every
  // item that takes the focus (a radio button of a group is a Tab stop
  // only while it is the checked one).
  QList<QWidget*> ordine;
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy() && isAncestorOf(w)) ordine.push_back(w);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("dialogPage"));
  const QList<QWidget*> items = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (own) page->setLayout(own);
  for (QWidget* w : items) {
    if (w->isWindow() || w->parentWidget() == page || fissi.contains(w)) continue;
    const bool hidden = w->isHidden();
    const QRect at = w->geometry();
    w->setParent(page);
    w->setGeometry(at);
    w->setVisible(!hidden);
  }
  // Without a layout the page keeps the window's size; with one, the
  // layout's least size.
  if (!own) page->setMinimumSize(need);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  scroll_ = new dialog::ScrollPage(this);
  scroll_->setObjectName(QStringLiteral("dialogScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(page);
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(scroll_, 1);
  int altezza = need.height();
  if (!fondo.isEmpty()) {
    const int margine = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    auto* piede = new QVBoxLayout();
    piede->setContentsMargins(margine, 0, margine, margine);
    for (QLayout* l : fondo) piede->addLayout(l);
    frame->addLayout(piede);
    // What the parts gave the page's height, they now give below it.
    altezza += frame->spacing() + piede->sizeHint().height() - (altezzaPrima - own->totalSizeHint().height());
  }
  // As large as the items want within the screen; a scroll bar takes room
  // beside them, where the screen has it.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  QSize size(need.width(), altezza);
  const bool largo = size.width() > room.width();
  if (largo) size.rheight() += bar;
  if (size.height() > room.height()) {
    size.rwidth() += bar;
    if (!largo && size.width() > room.width()) size.rheight() += bar;
  }
  resize(size.boundedTo(room));
  for (qsizetype i = 1; i < ordine.size(); ++i) QWidget::setTabOrder(ordine[i - 1], ordine[i]);
  if (focus && isAncestorOf(focus)) focus->setFocus(Qt::OtherFocusReason);
  // An item that takes the focus (Tab, its Alt letter, a check that sends
  // the clerk back to a field) comes into view.
  connect(qApp, &QApplication::focusChanged, scroll_, [scroll = scroll_](QWidget*, QWidget* now) {
    if (now && scroll->widget()->isAncestorOf(now)) dialog::ShowInScroll(*scroll, now);
  });
}

void CDialog::hideEvent(QHideEvent* event) {
  if (filtering_) {
    qApp->removeEventFilter(this);
    filtering_ = false;
  }
  QDialog::hideEvent(event);
}

void CDialog::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A check box, radio button, drop-down list or spin box is a field:
      // Enter moves to the next one; on the last it confirms as the
      // default button.
      QWidget* focus = focusWidget();
      if (qobject_cast<QCheckBox*>(focus) || qobject_cast<QRadioButton*>(focus) || qobject_cast<QComboBox*>(focus) ||
          qobject_cast<QAbstractSpinBox*>(focus)) {
        if (QWidget* next = dialog::NextField(focus)) {
          next->setFocus(Qt::TabFocusReason);
          return;
        }
      }
      // A focused push button takes Enter as the default button would.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        int id = GetDlgCtrlID(button);
        if (id != -1 && button->isEnabled()) {
          OnCommand(id);
          return;
        }
      }
      // A dialog placed as a page of another answers Enter and Esc through
      // the window holding it: ending the page would only hide it.
      if (!isWindow()) {
        event->ignore();
        return;
      }
      QWidget* def = GetDlgItem(defId_);
      if (def && !def->isEnabled())
        MessageBeep();
      else
        OnCommand(defId_);
      return;
    }
    case Qt::Key_Escape:
      if (!isWindow()) {
        event->ignore();
        return;
      }
      OnCommand(IDCANCEL);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace win

#include "Dialog.moc"
