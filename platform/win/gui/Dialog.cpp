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

// Laying out again the rows wider than a window's view: a row of items goes
// on as many lines as it needs, a grid's columns past the view go under
// their row. The items keep their parent, so the order of Tab stays.

// The width an item asks in a row: its preferred width within its least
// and its most.
int Larghezza(QLayoutItem* item) {
  if (item->isEmpty()) return 0;
  return std::max(std::min(item->sizeHint().width(), item->maximumSize().width()), item->minimumSize().width());
}

// The spacing of a layout's items side by side, as the style gives it where
// the layout has none of its own.
int Spazio(const QLayout* l, int own) {
  if (own >= 0) return own;
  const QWidget* w = l->parentWidget();
  const QStyle* style = w ? w->style() : QApplication::style();
  return std::max(0, style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w));
}

struct Pezzo {
  QLayoutItem* item;
  int stretch;
};
using Unita = std::vector<Pezzo>;

int LarghezzaDi(const Unita& u, int spazio) {
  int w = 0;
  for (const Pezzo& p : u) w += Larghezza(p.item) + (w > 0 ? spazio : 0);
  return w;
}

// The pieces of a row in their order, a label with the item after it (its
// field): they stay on one line.
std::vector<Unita> Gruppi(const std::vector<Pezzo>& pezzi) {
  std::vector<Unita> out;
  bool lega = false;
  for (const Pezzo& p : pezzi) {
    if (lega && !out.empty())
      out.back().push_back(p);
    else
      out.push_back({p});
    lega = qobject_cast<QLabel*>(p.item->widget()) != nullptr;
  }
  return out;
}

// The units on lines of at most `larghezza` (a unit wider alone on its own
// line), each line a row of the column; a stretch before or after each line
// where the row had one there.
void MettiSuRighe(QVBoxLayout* colonna, const std::vector<Unita>& unita, int larghezza, int spazio, bool prima,
                  bool dopo) {
  QHBoxLayout* riga = nullptr;
  int usata = 0;
  for (const Unita& u : unita) {
    const int w = LarghezzaDi(u, spazio);
    if (!riga || usata + spazio + w > larghezza) {
      if (riga && dopo) riga->addStretch(1);
      riga = new QHBoxLayout();
      riga->setContentsMargins(0, 0, 0, 0);
      riga->setSpacing(spazio);
      colonna->addLayout(riga);
      if (prima) riga->addStretch(1);
      usata = 0;
    }
    for (const Pezzo& p : u) {
      if (QLayout* l = p.item->layout())
        riga->addLayout(l, p.stretch);
      else {
        riga->addItem(p.item);
        riga->setStretch(riga->count() - 1, p.stretch);
      }
    }
    usata += (usata > 0 ? spazio : 0) + w;
  }
  if (riga && dopo) riga->addStretch(1);
}

// A stretch that pushes a row's items aside (not a fixed spacing).
bool Molla(QLayoutItem* item, int stretch) {
  QSpacerItem* s = item->spacerItem();
  return s && (stretch > 0 || (s->expandingDirections() & Qt::Horizontal));
}

void Avvolgi(QLayout* l, int larghezza);

// A row of items on lines within `larghezza`, in the row's place.
void AvvolgiRiga(QBoxLayout* riga, int larghezza) {
  const QMargins m = riga->contentsMargins();
  const int dentro = larghezza - m.left() - m.right();
  const int spazio = Spazio(riga, riga->spacing());
  std::vector<Pezzo> pezzi;
  while (riga->count() > 0) {
    const int stretch = riga->stretch(0);
    pezzi.push_back({riga->takeAt(0), stretch});
  }
  // Stretches at its ends go at the ends of each line.
  bool prima = false, dopo = false;
  while (!pezzi.empty() && pezzi.front().item->spacerItem()) {
    prima = prima || Molla(pezzi.front().item, pezzi.front().stretch);
    delete pezzi.front().item;
    pezzi.erase(pezzi.begin());
  }
  while (!pezzi.empty() && pezzi.back().item->spacerItem()) {
    dopo = dopo || Molla(pezzi.back().item, pezzi.back().stretch);
    delete pezzi.back().item;
    pezzi.pop_back();
  }
  // A row within the row wider than the line goes on lines of its own.
  for (const Pezzo& p : pezzi)
    if (QLayout* sub = p.item->layout()) Avvolgi(sub, dentro);
  auto* colonna = new QVBoxLayout();
  colonna->setContentsMargins(0, 0, 0, 0);
  riga->addLayout(colonna, 1);
  // Items keep their widths on lines of their own (a button alone on a
  // line is not drawn across it).
  MettiSuRighe(colonna, Gruppi(pezzi), dentro, spazio, prima, dopo || !prima);
}

struct Cella {
  QLayoutItem* item;
  int r, c, rs, cs;
};

// Empties a layout made here: the items of the grid it held are kept, what
// was made here goes.
void Smonta(QLayout* l, const std::set<QLayoutItem*>& propri) {
  while (l->count() > 0) {
    QLayoutItem* item = l->takeAt(0);
    if (propri.count(item)) continue;
    if (QLayout* sub = item->layout()) {
      Smonta(sub, propri);
      delete sub;
    } else {
      delete item;
    }
  }
}

// The cells of a grid, taken out of it, laid anew within `dentro` (the
// grid's margins left out): the columns that fit stay; what each row has
// past them stays beside its last column where the view has room, or goes
// on lines under it, beside the first column where they fit there.
void PosaGriglia(QGridLayout* g, std::vector<Cella> celle, int colonne, int righe, int dentro, int spazio) {
  // The widths of the first k columns as the grid lays them: each column
  // as wide as its widest item, a spanning item (cut at k) widening the
  // last of its columns where those are too narrow for it.
  const auto colonneFino = [&](int k) {
    std::vector<int> w(static_cast<size_t>(k), 0);
    for (int c = 0; c < k; ++c) w[static_cast<size_t>(c)] = g->columnMinimumWidth(c);
    std::vector<const Cella*> larghe;
    for (const Cella& c : celle) {
      if (c.c >= k) continue;
      if (c.cs == 1)
        w[static_cast<size_t>(c.c)] = std::max(w[static_cast<size_t>(c.c)], Larghezza(c.item));
      else
        larghe.push_back(&c);
    }
    const auto fine = [k](const Cella* c) { return std::min(c->c + c->cs, k); };
    std::stable_sort(larghe.begin(), larghe.end(), [&](const Cella* a, const Cella* b) { return fine(a) < fine(b); });
    for (const Cella* c : larghe) {
      int ha = -spazio;
      for (int i = c->c; i < fine(c); ++i) ha += w[static_cast<size_t>(i)] + spazio;
      if (const int manca = Larghezza(c->item) - ha; manca > 0) w[static_cast<size_t>(fine(c) - 1)] += manca;
    }
    return w;
  };
  const auto largo = [&](const std::vector<int>& w) {
    int l = -spazio;
    for (int v : w) l += v + spazio;
    return l;
  };
  // A label is not parted from its field.
  const auto parte = [&](int k) {
    for (const Cella& l : celle) {
      if (l.c + l.cs != k || !qobject_cast<QLabel*>(l.item->widget())) continue;
      for (const Cella& c : celle)
        if (c.r == l.r && c.c >= k) return true;
    }
    return false;
  };
  // The most columns from the left that fit; an item spanning past them
  // stays, cut to them. Its first column alone (the labels) is not kept:
  // each label goes with its field.
  int fino = 0;
  for (int k = 2; k < colonne; ++k) {
    if (largo(colonneFino(k)) > dentro) break;
    if (!parte(k)) fino = k;
  }
  // Where the lines start: under the second column when they fit there.
  const int rientro = fino >= 2 ? colonneFino(fino)[0] + spazio : 0;
  std::vector<std::vector<Pezzo>> resto(static_cast<size_t>(righe));
  std::sort(celle.begin(), celle.end(), [](const Cella& a, const Cella& b) { return a.c < b.c; });
  for (const Cella& c : celle)
    if (c.c >= fino) resto[static_cast<size_t>(c.r)].push_back({c.item, 0});
  // What fits beside a row's last column kept, up to the view's edge, stays
  // on its row, in that column's cell.
  const std::vector<int> tenute = colonneFino(fino);
  std::vector<const Cella*> ultima(static_cast<size_t>(righe), nullptr);
  for (const Cella& c : celle)
    if (c.c < fino) ultima[static_cast<size_t>(c.r)] = &c;
  std::vector<std::vector<Unita>> accanto(static_cast<size_t>(righe)), sotto(static_cast<size_t>(righe));
  for (int r = 0; r < righe; ++r) {
    const Cella* u = ultima[static_cast<size_t>(r)];
    int libero = -1;
    if (u && u->rs == 1) {
      libero = dentro - Larghezza(u->item);
      for (int c = 0; c < u->c; ++c) libero -= tenute[static_cast<size_t>(c)] + spazio;
    }
    for (const Unita& g1 : Gruppi(resto[static_cast<size_t>(r)])) {
      const int w1 = LarghezzaDi(g1, spazio) + spazio;
      if (sotto[static_cast<size_t>(r)].empty() && w1 <= libero) {
        accanto[static_cast<size_t>(r)].push_back(g1);
        libero -= w1;
      } else {
        sotto[static_cast<size_t>(r)].push_back(g1);
      }
    }
  }
  bool rientra = rientro > 0;
  for (const auto& unita : sotto)
    for (const Unita& u : unita) rientra = rientra && LarghezzaDi(u, spazio) <= dentro - rientro;
  for (int c = fino; c < colonne; ++c) g->setColumnMinimumWidth(c, 0);
  // The rows anew: each old row, then the lines of what it had past the
  // columns kept.
  std::vector<int> nuova(static_cast<size_t>(righe) + 1, 0);
  std::vector<QVBoxLayout*> linee(static_cast<size_t>(righe), nullptr);
  int n = 0;
  for (int r = 0; r < righe; ++r) {
    nuova[static_cast<size_t>(r)] = n;
    if (ultima[static_cast<size_t>(r)]) ++n;
    if (!sotto[static_cast<size_t>(r)].empty()) {
      auto* col = new QVBoxLayout();
      col->setContentsMargins(0, 0, 0, 0);
      linee[static_cast<size_t>(r)] = col;
      g->addLayout(col, n++, rientra ? 1 : 0, 1, -1);
    }
  }
  nuova[static_cast<size_t>(righe)] = n;
  for (const Cella& c : celle) {
    if (c.c >= fino) continue;
    const int da = nuova[static_cast<size_t>(c.r)];
    const int righeDi = nuova[static_cast<size_t>(std::min(c.r + c.rs, righe) - 1)] - da + 1;
    int colonneDi = std::min(c.cs, fino - c.c);
    QLayoutItem* item = c.item;
    if (const auto& fianco = accanto[static_cast<size_t>(c.r)];
        &c == ultima[static_cast<size_t>(c.r)] && !fianco.empty()) {
      Unita tutto{{c.item, 1}};
      for (const Unita& u : fianco) tutto.insert(tutto.end(), u.begin(), u.end());
      auto* colonna = new QVBoxLayout();
      colonna->setContentsMargins(0, 0, 0, 0);
      MettiSuRighe(colonna, {tutto}, QWIDGETSIZE_MAX, spazio, false, true);
      item = colonna;
      colonneDi = fino - c.c;
    }
    if (QLayout* l = item->layout())
      g->addLayout(l, da, c.c, righeDi, colonneDi, item->alignment());
    else
      g->addItem(item, da, c.c, righeDi, colonneDi, item->alignment());
  }
  for (int r = 0; r < righe; ++r)
    if (QVBoxLayout* col = linee[static_cast<size_t>(r)])
      MettiSuRighe(col, sotto[static_cast<size_t>(r)], dentro - (rientra ? rientro : 0), spazio, false, true);
}

// A grid wider than `larghezza` laid anew within it. The grid's own sharing
// of a wide item among its columns may ask a little more than reckoned:
// then again, each time within what it overran.
void AvvolgiGriglia(QGridLayout* g, int larghezza) {
  const QMargins m = g->contentsMargins();
  const int spazio = Spazio(g, g->horizontalSpacing());
  std::vector<Cella> celle;
  std::set<QLayoutItem*> propri;
  for (int i = 0; i < g->count(); ++i) {
    Cella c{g->itemAt(i), 0, 0, 0, 0};
    g->getItemPosition(i, &c.r, &c.c, &c.rs, &c.cs);
    celle.push_back(c);
    propri.insert(c.item);
  }
  const int colonne = g->columnCount();
  const int righe = g->rowCount();
  while (g->count() > 0) g->takeAt(0);
  for (int volta = 0, dentro = larghezza - m.left() - m.right();; ++volta) {
    PosaGriglia(g, celle, colonne, righe, dentro, spazio);
    const int oltre = g->minimumSize().width() - larghezza;
    if (oltre <= 0 || volta == 4) break;
    Smonta(g, propri);
    dentro -= oltre;
  }
}

// Every row of a layout wider than `larghezza` (its margins in) laid out
// again within it.
void Avvolgi(QLayout* l, int larghezza) {
  if (l->minimumSize().width() <= larghezza) return;
  const QMargins m = l->contentsMargins();
  auto* box = qobject_cast<QBoxLayout*>(l);
  if (box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
    for (int i = 0; i < l->count(); ++i)
      if (QLayout* sub = l->itemAt(i)->layout()) Avvolgi(sub, larghezza - m.left() - m.right());
  } else if (box) {
    AvvolgiRiga(box, larghezza);
  } else if (auto* g = qobject_cast<QGridLayout*>(l)) {
    AvvolgiGriglia(g, larghezza);
  }
}

// The pages of a page holder (the tab control) laid out again within the
// room it has, its least size following theirs.
void AvvolgiPagine(QWidget* holder, int larghezza) {
  QList<QWidget*> pagine;
  QSize prima(0, 0);
  for (QWidget* p : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (p->isWindow() || !p->layout()) continue;
    pagine.push_back(p);
    prima = prima.expandedTo(p->layout()->totalMinimumSize());
  }
  const int cornice = std::max(holder->minimumWidth(), holder->minimumSizeHint().width()) - prima.width();
  if (pagine.isEmpty() || prima.width() + cornice <= larghezza) return;
  QSize dopo(0, 0);
  for (QWidget* p : pagine) {
    Avvolgi(p->layout(), larghezza - cornice);
    dopo = dopo.expandedTo(p->layout()->totalMinimumSize());
  }
  if (holder->minimumWidth() > 0)
    holder->setMinimumWidth(std::max(0, holder->minimumWidth() - (prima.width() - dopo.width())));
  if (holder->minimumHeight() > 0 && dopo.height() > prima.height())
    holder->setMinimumHeight(holder->minimumHeight() + dopo.height() - prima.height());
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
  const QSize wanted = sizeHint().boundedTo(dialog::ClientRoom(this));
  if (wanted.width() > width() || wanted.height() > height()) resize(size().expandedTo(wanted));
}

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
  QSize need = size().expandedTo(minimumSize());
  if (need.width() <= room.width() && need.height() <= room.height()) return;
  // A layout that can shrink to the screen only makes the window smaller;
  // items placed without one keep the window's size.
  QSize least = own ? minimumSize() : need;
  if (least.width() <= room.width() && least.height() <= room.height()) {
    resize(need.boundedTo(room));
    return;
  }
  // Rows wider than the view (an upright bar beside it) go on more lines:
  // nothing needs scrolling sideways.
  const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (own && least.width() > room.width() - barra) {
    // The pages of a tab control first, the innermost first: a window's
    // rows then see the least width they left it.
    const QList<QWidget*> tutti = findChildren<QWidget*>();
    for (auto w = tutti.rbegin(); w != tutti.rend(); ++w)
      if (dynamic_cast<PageTurner*>(*w)) {
        const int x = (*w)->mapTo(this, QPoint(0, 0)).x();
        dialog::AvvolgiPagine(*w, room.width() - barra - 2 * x);
      }
    dialog::Avvolgi(own, room.width() - barra);
    own->activate();
    least = minimumSize();
    need = QSize(std::min(need.width(), room.width()), need.height()).expandedTo(least);
    if (least.width() <= room.width() && least.height() <= room.height()) {
      resize(need.boundedTo(room));
      return;
    }
  }
  // The items move, as they stand, onto a page of the scroll area; their
  // tab order and the focus stay (the window is the same).
  QWidget* focus = focusWidget();
  // The row of the window's buttons stays under the scroll area, reached
  // without scrolling: the last item of its column when it holds push
  // buttons, or the item of the last row of its grid that holds OK or Esci.
  // Above it, the rows between it and the item of the column that grows (a
  // list, the pages): the totals, a state line; where one of them is wider
  // than the screen, they scroll sideways with the page.
  QList<QLayoutItem*> fondo;
  QLayoutItem* bottoni = nullptr;
  QWidget* crescente = nullptr;
  QList<QWidget*> fissi;
  int altezzaFondo = 0;
  // How many of the rows above the buttons go on the strip that follows
  // the page sideways: those down to the last one wider than the screen.
  qsizetype larghi = 0;
  if (own && own->count() > 1) {
    std::function<void(QLayoutItem*, QList<QWidget*>&)> raccogli = [&](QLayoutItem* item, QList<QWidget*>& in) {
      if (QWidget* w = item->widget()) in.push_back(w);
      if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i) raccogli(l->itemAt(i), in);
    };
    // A button row wider than the screen stays on the page, where it
    // scrolls; the rows kept below take at most half the screen's height.
    const int margini = 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const auto stretta = [&](QLayoutItem* item) { return item->minimumSize().width() + margini <= room.width(); };
    const auto bassa = [&](QLayoutItem* item) { return altezzaFondo + item->sizeHint().height() <= room.height() / 2; };
    QList<int> presi;
    int pulsanti = -1;
    if (auto* colonna = qobject_cast<QVBoxLayout*>(own)) {
      QList<QWidget*> dentro;
      const int ultimo = own->count() - 1;
      int cresce = -1;
      for (int i = 0; i < ultimo; ++i)
        if (colonna->stretch(i) > 0) cresce = i;
      if (cresce >= 0) crescente = own->itemAt(cresce)->widget();
      raccogli(own->itemAt(ultimo), dentro);
      if (std::any_of(dentro.begin(), dentro.end(), [](QWidget* w) { return qobject_cast<QPushButton*>(w); }) &&
          stretta(own->itemAt(ultimo)) && bassa(own->itemAt(ultimo))) {
        pulsanti = ultimo;
        altezzaFondo += own->itemAt(ultimo)->sizeHint().height();
        for (int i = ultimo - 1; cresce >= 0 && i > cresce && bassa(own->itemAt(i)); --i) {
          presi.push_front(i);
          if (!stretta(own->itemAt(i)) && larghi == 0) larghi = presi.size();
          altezzaFondo += own->itemAt(i)->sizeHint().height() + colonna->spacing();
        }
      }
    } else if (auto* griglia = qobject_cast<QGridLayout*>(own)) {
      QWidget* ok = GetDlgItem(IDOK);
      QWidget* esci = GetDlgItem(IDCANCEL);
      for (int i = 0; i < griglia->count() && pulsanti < 0; ++i) {
        int riga = 0, colonna = 0, righe = 0, colonne = 0;
        griglia->getItemPosition(i, &riga, &colonna, &righe, &colonne);
        if (riga + righe != griglia->rowCount()) continue;
        QList<QWidget*> dentro;
        raccogli(griglia->itemAt(i), dentro);
        if (((ok && dentro.contains(ok)) || (esci && dentro.contains(esci))) && stretta(griglia->itemAt(i)))
          pulsanti = i;
      }
    }
    if (pulsanti >= 0) {
      raccogli(own->itemAt(pulsanti), fissi);
      for (int i : presi) raccogli(own->itemAt(i), fissi);
      larghi = larghi > 0 ? presi.size() - larghi + 1 : 0;
      // What the rows taken out gave the layout's height.
      const int prima = own->totalSizeHint().height();
      bottoni = own->takeAt(pulsanti);
      for (auto i = presi.rbegin(); i != presi.rend(); ++i) fondo.push_front(own->takeAt(*i));
      altezzaFondo = prima - own->totalSizeHint().height();
    }
  }
  // The order of Tab, which moving the items to the page changes.
  QList<QWidget*> ordine;
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && isAncestorOf(w)) ordine.push_back(w);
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
  frame->addWidget(scroll_);
  // The page as high as the items left on it want; the rows kept below
  // it under it, within the window's height.
  int altezza = need.height();
  QScrollArea* striscia = nullptr;
  if (bottoni) {
    const int margine = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const auto metti = [](QVBoxLayout* in, QLayoutItem* item) {
      if (QLayout* l = item->layout()) {
        in->addLayout(l);
      } else if (QWidget* w = item->widget()) {
        in->addWidget(w);
        delete item;
      } else {
        in->addItem(item);
      }
    };
    auto* riga = new QVBoxLayout();
    riga->setContentsMargins(margine, 0, margine, margine);
    if (larghi > 0) {
      // The rows wider than the screen (and those above them) on a strip of
      // their own that follows the page sideways, the page as wide.
      QList<std::pair<QWidget*, bool>> visti;
      for (QWidget* w : fissi) visti.push_back({w, w->isHidden()});
      auto* tenuta = new QWidget;
      auto* righe = new QVBoxLayout(tenuta);
      righe->setContentsMargins(margine, 0, margine, 0);
      for (QLayoutItem* item : fondo.mid(0, larghi)) metti(righe, item);
      for (const auto& [w, nascosto] : visti)
        if (w->parentWidget() == tenuta) w->setVisible(!nascosto);
      striscia = new dialog::ScrollPage(this);
      striscia->setObjectName(QStringLiteral("dialogStrip"));
      striscia->setFrameShape(QFrame::NoFrame);
      striscia->setFocusPolicy(Qt::NoFocus);
      striscia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      striscia->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      striscia->setWidgetResizable(true);
      striscia->setWidget(tenuta);
      striscia->setFixedHeight(tenuta->sizeHint().height());
      frame->addWidget(striscia);
      altezza += frame->spacing() + striscia->height();
      QScrollBar* pagina = scroll_->horizontalScrollBar();
      QScrollBar* fila = striscia->horizontalScrollBar();
      connect(pagina, &QScrollBar::valueChanged, fila, &QScrollBar::setValue);
      connect(fila, &QScrollBar::valueChanged, pagina, &QScrollBar::setValue);
      page->setMinimumWidth(std::max(page->minimumSizeHint().width(), tenuta->minimumSizeHint().width()));
    }
    for (QLayoutItem* item : fondo.mid(larghi)) metti(riga, item);
    metti(riga, bottoni);
    frame->addLayout(riga);
    altezza += frame->spacing() + riga->sizeHint().height() - altezzaFondo;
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
  // The item that grows (a list, the pages) keeps within the view where its
  // least width lets it: its right edge (a list's buttons) shows as the
  // window opens.
  if (crescente) {
    const QMargins margini = own->contentsMargins();
    const int vista = std::min(size.width(), room.width()) - (size.height() > room.height() ? bar : 0) -
                      margini.left() - margini.right();
    const int minimo = std::max(crescente->minimumWidth(), crescente->minimumSizeHint().width());
    const int pagina = std::max(page->minimumWidth(), page->minimumSizeHint().width());
    if (minimo <= vista && vista < pagina - margini.left() - margini.right()) crescente->setMaximumWidth(vista);
  }
  for (qsizetype i = 1; i < ordine.size(); ++i) QWidget::setTabOrder(ordine[i - 1], ordine[i]);
  if (focus && isAncestorOf(focus)) focus->setFocus(Qt::OtherFocusReason);
  // An item that takes the focus (Tab, its Alt letter, a check that sends
  // the clerk back to a field) comes into view.
  connect(qApp, &QApplication::focusChanged, scroll_, [scroll = scroll_, striscia](QWidget*, QWidget* now) {
    if (now && scroll->widget()->isAncestorOf(now)) dialog::ShowInScroll(*scroll, now);
    if (now && striscia && striscia->widget()->isAncestorOf(now)) dialog::ShowInScroll(*striscia, now);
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
