// Every dialog a menu entry opens, and the edit its "Nuovo" opens, on a
// company with records in every list, in the default fonts of desktops (9, 10 and 11 points): the
// window with its title bar and frame fits a 1280x800 screen, no item lies
// outside it (or outside the page it scrolls, where it cannot fit) or over
// another item it sees, every button of a scrolled window scrolls into
// view, labels and boxes show their texts whole, and every list shows its
// last column whole or scrolls to it. A window too large for the screen
// opens at its top left, its totals and the buttons of their row and of OK
// and Esci whole in view, with nothing to scroll sideways, and every field
// keeps the label beside it and the heading over it, and the order of Tab,
// as the window at 9 points on the unscaled screen has them. The same at
// 9, 10 and 11 points on a 1280x800 screen at 122 % and at 125 %, and at 11
// points on 1366x768 and 1024x768 screens (the headless platform with that
// screen and scaling, in a child process), and under a window manager.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QDate>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "Clock.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataServices.h"
#include "DesktopFont.h"
#include "Dialog.h"
#include "DocumentiVendita.h"
#include "EditDettaglioBolleAcquisto.h"
#include "EditDettaglioBolleVendita.h"
#include "EditDettaglioFatturaDiVendita.h"
#include "EditDettaglioOrdineCliente.h"
#include "EditDettaglioOrdineFornitore.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "ShellTestSupport.h"
#include "XDesktop.h"
#include "ZEFUtil.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// The screen the windows must fit, in the program's pixels: 1280x800, or
// on a scaled screen (the child run) its size at that scaling.
QSize Schermo() {
  if (qEnvironmentVariableIsSet("ORV_TEST_SCHERMO"))
    if (const QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry().size();
  return {kScreenWidth, kScreenHeight};
}
// What the window manager adds around a window: its title bar, and a
// border on each side.
constexpr int kTitleBar = 40;
constexpr int kFrameBorder = 4;

// The size of the window on the screen, with its title bar and frame.
QSize WithFrame(QSize client) { return client + QSize(2 * kFrameBorder, kTitleBar + 2 * kFrameBorder); }

std::string Describe(const QWidget* w) {
  QString text;
  if (auto* l = qobject_cast<const QLabel*>(w))
    text = l->text();
  else if (auto* b = qobject_cast<const QAbstractButton*>(w))
    text = b->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(w))
    text = g->title();
  std::string out = w->metaObject()->className();
  if (!text.isEmpty())
    out += " \"" + text.toStdString() + "\"";
  else if (!w->objectName().isEmpty())
    out += " " + w->objectName().toStdString();
  return out;
}

// Widgets whose children are items of the dialog (not parts of a
// composite control such as a list, a combo box or an input field).
bool HoldsItems(const QWidget* w, const QWidget& d) {
  if (w == &d) return true;
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QGroupBox::staticMetaObject || m == &QFrame::staticMetaObject;
}

// A frame or group box lies around the items it groups; a stacked page
// fills its stack.
bool MayCover(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QStackedWidget*>(w)) return true;
  const QMetaObject* m = w->metaObject();
  if (m == &QWidget::staticMetaObject) return true;
  if (m == &QFrame::staticMetaObject) return true;
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().isEmpty() && l->pixmap().isNull();
  return false;
}

bool Inside(const QWidget* w, const QWidget& d) {
  for (const QWidget* p = w; p && p != &d; p = p->parentWidget())
    if (!HoldsItems(p->parentWidget(), d)) return false;
  return true;
}

// The scroll area of a dialog too large for the screen, or null.
QScrollArea* ScrollOf(QDialog& d) {
  auto* c = qobject_cast<win::CDialog*>(&d);
  return c ? c->ScrollArea() : nullptr;
}

void CheckItems(QDialog& d, const std::string& where, std::vector<std::string>& faults) {
  // The items of a scrolled window lie on its scrolled page (its scroll
  // bars settle through queued events).
  QScrollArea* scroll = ScrollOf(d);
  for (int i = 0; scroll && i < 5; ++i) QApplication::processEvents();
  QWidget& page = scroll ? *scroll->widget() : d;
  const QRect window = page.rect();
  std::vector<QWidget*> items;
  for (QWidget* w : page.findChildren<QWidget*>())
    if (!w->isWindow() && w->isVisibleTo(&d) && Inside(w, page)) items.push_back(w);
  for (QWidget* w : items) {
    const QRect r(w->mapTo(&page, QPoint(0, 0)), w->size());
    if (!window.contains(r)) faults.push_back(where + Describe(w) + " lies outside the window");
    // Texts shown whole.
    if (auto* l = qobject_cast<QLabel*>(w);
        l && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull() && l->sizeHint().width() > l->width() + 1)
      faults.push_back(where + Describe(w) + " cuts its text");
    if ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) && w->sizeHint().width() > w->width() + 1)
      faults.push_back(where + Describe(w) + " cuts its text");
    if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap() && l->heightForWidth(l->width()) > l->height() + 1)
      faults.push_back(where + Describe(w) + " cuts its text");
  }
  // Every list shows its last column whole within its own edges and its
  // panel's, or scrolls to it.
  for (QTableView* t : page.findChildren<QTableView*>()) {
    if (!t->isVisibleTo(&d) || !t->parentWidget()) continue;
    // Within every panel around it (a list control's frame, a tab page).
    const QRect r(t->mapTo(&page, QPoint(0, 0)), t->size());
    QRect visibile = window;
    for (const QWidget* p = t->parentWidget(); p && p != &page; p = p->parentWidget())
      visibile = visibile.intersected(QRect(p->mapTo(&page, QPoint(0, 0)), p->size()));
    if (!visibile.contains(r)) faults.push_back(where + Describe(t) + " is cut by the edge of its panel");
    // Nor covered by what its panel holds beside it (a scroll bar, buttons).
    for (const QWidget* w : t->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != t && w->isVisibleTo(&d) && !w->isWindow() && w->geometry().intersects(t->geometry()))
        faults.push_back(where + Describe(t) + " lies under " + Describe(w));
    // The last column, the list scrolled as far right as it goes.
    const QHeaderView* h = t->horizontalHeader();
    int ultima = -1;
    for (int c = 0; c < h->count(); ++c)
      if (!h->isSectionHidden(h->logicalIndex(c))) ultima = h->logicalIndex(c);
    if (ultima < 0) continue;
    // Whole where the screen has room for the window to show it.
    const int manca = h->sectionPosition(ultima) + h->sectionSize(ultima) - t->viewport()->width();
    if (manca > 0 && !scroll && WithFrame(d.size()).width() + manca <= Schermo().width())
      faults.push_back(where + Describe(t) + " cuts its last column \"" +
                       t->model()->headerData(ultima, Qt::Horizontal).toString().toStdString() +
                       "\" where the screen has room (" + std::to_string(manca) + " more)");
    QScrollBar* barra = t->horizontalScrollBar();
    const int prima = barra->value();
    if (t->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) barra->setValue(barra->maximum());
    const int fine = h->sectionViewportPosition(ultima) + h->sectionSize(ultima);
    barra->setValue(prima);
    if (fine > t->viewport()->width())
      faults.push_back(where + Describe(t) + " cuts its last column \"" +
                       t->model()->headerData(ultima, Qt::Horizontal).toString().toStdString() + "\" (" +
                       std::to_string(fine) + " of " + std::to_string(t->viewport()->width()) + ")");
  }
  // Every field and button of a scrolled window that Tab reaches comes into
  // view when it takes the focus: a button's face and text whole, of a
  // larger item its start.
  if (scroll) {
    for (QWidget* w : items) {
      if (!w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
      if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
      w->setFocus(Qt::TabFocusReason);
      const QRect view = scroll->viewport()->rect();
      QSize part = w->size();
      if (qobject_cast<QAbstractButton*>(w)) part.setWidth(std::min(part.width(), w->sizeHint().width()));
      const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), part.boundedTo(view.size() / 4));
      if (!view.contains(at))
        faults.push_back(where + Describe(w) + " does not come into view (" + std::to_string(at.x()) + "," +
                         std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" + std::to_string(at.height()) +
                         " in " + std::to_string(view.width()) + "x" + std::to_string(view.height()) + ")");
    }
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (MayCover(items[i])) continue;
    for (size_t j = i + 1; j < items.size(); ++j) {
      if (MayCover(items[j]) || items[i]->parentWidget() != items[j]->parentWidget()) continue;
      if (items[i]->geometry().intersects(items[j]->geometry()))
        faults.push_back(where + Describe(items[i]) + " and " + Describe(items[j]) + " overlap");
    }
  }
}

// A window too large for the screen as it opens: at the top left of its
// page, the field that has the focus and the totals of a document in view,
// and no scroll bar that a larger window would not show.
void CheckOpening(QDialog& d, QScrollArea& scroll, const std::string& where, std::vector<std::string>& faults) {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QScrollBar* h = scroll.horizontalScrollBar();
  QScrollBar* v = scroll.verticalScrollBar();
  if (h->value() != 0 || v->value() != 0)
    faults.push_back(where + "opens scrolled to " + std::to_string(h->value()) + "," + std::to_string(v->value()));
  const QRect view = scroll.viewport()->rect();
  // Whole in the window, beside the page or in its view (a large item, its
  // start, unless it must show whole).
  const auto inView = [&](QWidget* w, const char* what, bool whole = false) {
    if (!scroll.widget()->isAncestorOf(w)) {
      if (!d.rect().contains(QRect(w->mapTo(&d, QPoint(0, 0)), w->size())))
        faults.push_back(where + what + Describe(w) + " lies outside the window");
      return;
    }
    const QRect at(w->mapTo(scroll.viewport(), QPoint(0, 0)), whole ? w->size() : w->size().boundedTo(view.size() / 4));
    if (!view.contains(at))
      faults.push_back(where + what + Describe(w) + " out of view as it opens (" + std::to_string(at.x()) + "," +
                       std::to_string(at.y()) + " in " + std::to_string(view.width()) + "x" +
                       std::to_string(view.height()) + ")");
  };
  if (QWidget* f = QApplication::focusWidget(); f && d.isAncestorOf(f)) inView(f, "the focus ");
  // The first field Tab reaches.
  for (QWidget* w = d.nextInFocusChain(); w && w != &d; w = w->nextInFocusChain()) {
    if (!d.isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
        w->focusProxy() || qobject_cast<QAbstractButton*>(w))
      continue;
    inView(w, "the first field ");
    break;
  }
  // A list's own buttons beside it, which Tab does not reach, show as it
  // opens where the list's least width lets them: not past the right edge.
  for (QTableView* t : scroll.widget()->findChildren<QTableView*>()) {
    if (!t->isVisibleTo(&d) || HoldsItems(t->parentWidget(), d) || t->parentWidget()->minimumWidth() > view.width())
      continue;
    for (auto* b : t->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
      const int destra = b->mapTo(scroll.viewport(), QPoint(b->width(), 0)).x();
      if (b->isVisibleTo(&d) && destra > view.width())
        faults.push_back(where + "the list's button " + Describe(b) + " past the right edge as it opens (" +
                         std::to_string(destra) + " in " + std::to_string(view.width()) + ")");
    }
  }
  // The totals of a document (quantity, taxable amount, VAT, total) and the
  // buttons of the rows of the totals and of OK and Esci whole, with no
  // sideways scroll; as every button kept below the page.
  if (auto* c = qobject_cast<win::CDialog*>(&d)) {
    std::vector<QWidget*> interi;
    if (c->GetDlgItem(1635) && c->GetDlgItem(1635)->isVisibleTo(&d))
      for (int id : {1628, 1491, 1631, 1635})
        if (QWidget* w = c->GetDlgItem(id); w && w->isVisibleTo(&d)) interi.push_back(w);
    for (int id : {1635, win::IDOK, win::IDCANCEL}) {
      QWidget* a = c->GetDlgItem(id);
      if (!a || !a->isVisibleTo(&d)) continue;
      for (auto* b : a->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(&d) && b->y() < a->geometry().bottom() && b->geometry().bottom() > a->y())
          interi.push_back(b);
    }
    for (auto* b : d.findChildren<QPushButton*>())
      if (b->isVisibleTo(&d) && !scroll.widget()->isAncestorOf(b)) interi.push_back(b);
    std::sort(interi.begin(), interi.end());
    interi.erase(std::unique(interi.begin(), interi.end()), interi.end());
    for (QWidget* w : interi) inView(w, "the totals and buttons: ", true);
  }
  // Every item shows whole without sideways scrolling.
  if (h->isVisible() && h->maximum() > 0)
    faults.push_back(where + "scrolls sideways (" + std::to_string(h->maximum()) + " px)");
  // A bar is needed where the window, as large as the screen lets it be,
  // still shows less than the page.
  const QSize room = Schermo() - (WithFrame(QSize(0, 0)));
  const QSize least = scroll.widget()->minimumSizeHint().expandedTo(scroll.widget()->minimumSize());
  const QSize view0 = scroll.viewport()->size();
  if (h->isVisible() && d.width() + least.width() - view0.width() <= room.width())
    faults.push_back(where + "a sideways scroll bar the screen has room to spare (" +
                     std::to_string(least.width() - view0.width()) + " px short)");
  if (v->isVisible() && d.height() + least.height() - view0.height() <= room.height())
    faults.push_back(where + "an upright scroll bar the screen has room to spare (" +
                     std::to_string(least.height() - view0.height()) + " px short)");
}

// Where each field of a window stands, as the clerk reads it: the label or
// item beside it on its left, and its heading (the label over it, or the
// heading of the field over it), each only where it lies close; and the
// order of Tab through the items. A window that does not fit its screen
// must keep them as the window at 9 points on a 1280x800 screen has them.
using Posti = std::map<std::string, std::string>;

// A field, or a look-up button beside one: what has a place in a row.
bool Campo(const QWidget* w) {
  if (auto* b = qobject_cast<const QPushButton*>(w)) return b->text() == u"...";
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w);
}

// The item number of a widget in the window or page that holds it.
int Numero(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* c = qobject_cast<const win::CDialog*>(p)) return c->GetDlgCtrlID(w);
  return -1;
}

std::string Nome(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return "\"" + QString(l->text()).remove(u'&').toStdString() + "\"";
  if (auto* b = qobject_cast<const QAbstractButton*>(w))
    return "\"" + QString(b->text()).remove(u'&').toStdString() + "\"";
  const int n = Numero(w);
  return n >= 0 ? "#" + std::to_string(n) : w->metaObject()->className();
}

// The column of a grid that places an item (with the layouts a cell of it
// holds); an item a layout places outside every grid has none, and one no
// layout places keeps where its window put it (grid null, fisso).
struct Colonna {
  const QGridLayout* grid = nullptr;
  int prima = 0, ultima = 0;
  bool fisso = true;
};

std::map<const QWidget*, Colonna> Colonne(QDialog& d) {
  std::map<const QWidget*, Colonna> colonne;
  for (QLayout* l : d.findChildren<QLayout*>())
    for (int i = 0; i < l->count(); ++i)
      if (QWidget* w = l->itemAt(i)->widget()) colonne[w].fisso = false;
  // The innermost grid first: its columns are the item's own.
  QList<QGridLayout*> grids = d.findChildren<QGridLayout*>();
  const auto fondo = [](const QObject* o) {
    int n = 0;
    for (; o; o = o->parent()) ++n;
    return n;
  };
  std::stable_sort(grids.begin(), grids.end(), [&](auto* a, auto* b) { return fondo(a) > fondo(b); });
  std::function<void(QLayoutItem*, const Colonna&)> metti = [&](QLayoutItem* it, const Colonna& c) {
    if (QWidget* w = it->widget()) {
      if (!colonne[w].grid) colonne[w].grid = c.grid, colonne[w].prima = c.prima, colonne[w].ultima = c.ultima;
    } else if (QLayout* l = it->layout()) {
      for (int i = 0; i < l->count(); ++i) metti(l->itemAt(i), c);
    }
  };
  for (QGridLayout* g : grids)
    for (int i = 0; i < g->count(); ++i) {
      int r, c, rs, cs;
      g->getItemPosition(i, &r, &c, &rs, &cs);
      metti(g->itemAt(i), Colonna{g, c, c + cs - 1, false});
    }
  return colonne;
}

void AggiungiPosti(QDialog& d, const std::string& chiave, Posti& posti) {
  // Each item where it shows: on the page a window scrolls, or on the
  // window around it (the parts kept below the page).
  QScrollArea* scroll = ScrollOf(d);
  const std::map<const QWidget*, Colonna> colonne = Colonne(d);
  const auto colonna = [&](const QWidget* w) {
    const auto c = colonne.find(w);
    return c == colonne.end() ? Colonna{} : c->second;
  };
  struct Item {
    QWidget* w;
    QRect r;
    bool page;
  };
  std::vector<Item> items;
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(&d) || !Inside(w, d) || MayCover(w)) continue;
    if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty()) continue;
    const bool page = scroll && scroll->widget()->isAncestorOf(w);
    QWidget* on = page ? scroll->widget() : &d;
    items.push_back({w, QRect(w->mapTo(on, QPoint(0, 0)), w->size()), page});
  }
  // Side by side: the other's middle within this one's height. Over: in
  // the same column (starting in it, or across the whole of it), at most
  // two rows above; the column of a grid, or where neither is placed by a
  // layout, the same left edge. Items that only line up by chance (in rows
  // or grids of their own) are not a heading.
  const auto sullaRiga = [](const QRect& a, const QRect& b) {
    return b.center().y() >= a.top() && b.center().y() <= a.bottom();
  };
  const auto sopra = [&](const Item& ia, const Item& ib) {
    const QRect &a = ia.r, &b = ib.r;
    const Colonna ca = colonna(ia.w), cb = colonna(ib.w);
    bool stessa;
    if (ca.fisso && cb.fisso)
      stessa = std::abs(a.left() - b.left()) <= 1 || (b.left() <= a.left() && b.right() >= a.right());
    else
      stessa =
          ca.grid && ca.grid == cb.grid && (ca.prima == cb.prima || (cb.prima <= ca.prima && cb.ultima >= ca.ultima));
    return stessa && b.bottom() < a.top() && a.top() - b.bottom() <= 2 * a.height();
  };
  std::map<const QWidget*, std::string> titoli;
  std::function<std::string(size_t)> titolo = [&](size_t i) -> std::string {
    if (auto t = titoli.find(items[i].w); t != titoli.end()) return t->second;
    titoli[items[i].w] = "";
    size_t su = items.size();
    for (size_t j = 0; j < items.size(); ++j)
      if (j != i && items[j].page == items[i].page && sopra(items[i], items[j]) &&
          (su == items.size() || items[j].r.bottom() > items[su].r.bottom()))
        su = j;
    std::string t;
    if (su < items.size()) {
      if (qobject_cast<QLabel*>(items[su].w))
        t = Nome(items[su].w);
      else if (Campo(items[su].w))
        t = titolo(su);
    }
    return titoli[items[i].w] = t;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    if (!Campo(items[i].w) || Numero(items[i].w) < 0) continue;
    const QRect& a = items[i].r;
    const QWidget* accanto = nullptr;
    int destra = 0;
    for (const Item& o : items)
      if (o.w != items[i].w && o.page == items[i].page && sullaRiga(a, o.r) && o.r.right() < a.left() &&
          (!accanto || o.r.right() > destra)) {
        accanto = o.w;
        destra = o.r.right();
      }
    posti[chiave + Nome(items[i].w)] =
        "beside " + (accanto ? Nome(accanto) : std::string("nothing")) + ", under " + titolo(i);
  }
}

// The places of a window's fields on every page of its tabs, and its order
// of Tab, under the menu path of the window.
void RaccogliPosti(QDialog& d, const std::string& entry, Posti& posti) {
  const std::string chiave = entry + " (" + d.metaObject()->className() + ") ";
  if (QScrollArea* scroll = ScrollOf(d)) {
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
  }
  AggiungiPosti(d, chiave, posti);
  EachOtherTabPage(d, [&](const std::string& page) { AggiungiPosti(d, chiave + page, posti); });
  std::string ordine;
  for (QWidget* w = d.nextInFocusChain(); w && w != &d; w = w->nextInFocusChain())
    // A radio button is a Tab stop while it is its group's checked one.
    if (d.isAncestorOf(w) && ((w->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(w)) &&
        !w->focusProxy() && Numero(w) >= 0)
      ordine += " " + std::to_string(Numero(w));
  posti[chiave + "order of Tab"] = ordine;
}

// The setting a run checks, for its faults: "11 pt 1280x800 at 1.22: ".
std::string Impostazione(int points) {
  std::string s = std::to_string(points) + " pt";
  if (qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) s += " " + qEnvironmentVariable("ORV_TEST_SCHERMO").toStdString();
  return s + ": ";
}

// What differs from the window as designed: a field with another label
// beside it or another heading, a Tab order changed.
void ConfrontaPosti(const Posti& progetto, const Posti& visti, const std::string& dove,
                    std::vector<std::string>& faults) {
  // The order of Tab goes round: the same round from any item.
  const auto giro = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && (b + b).find(a + " ") != std::string::npos;
  };
  for (const auto& [chiave, posto] : visti) {
    const auto p = progetto.find(chiave);
    if (p != progetto.end() && p->second != posto && !giro(p->second, posto))
      faults.push_back(dove + chiave + ": " + posto + " (as designed: " + p->second + ")");
  }
}

int VisitLineCards(const std::function<void(QDialog&, const std::string&)>& visit);

// The windows are seen with records in every list.
const DittaConDati& Dati() {
  const DittaConDati& dati = CompanyWithData();
  EXPECT_FALSE(dati.root.empty());
  return dati;
}

// The places in the windows at 9 points on an unscaled 1280x800 screen: read
// from the file a run around this one wrote, else taken here.
const Posti& Progetto() {
  static Posti progetto;
  static bool fatto = false;
  if (fatto) return progetto;
  fatto = true;
  if (qEnvironmentVariableIsSet("ORV_TEST_POSTI")) {
    QFile f(qEnvironmentVariable("ORV_TEST_POSTI"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray& riga : f.readAll().split('\n')) {
      const qsizetype tab = riga.indexOf('\t');
      if (tab > 0) progetto[riga.left(tab).toStdString()] = riga.mid(tab + 1).toStdString();
    }
    return progetto;
  }
  EXPECT_FALSE(qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) << "the design is taken at 100 %";
  const desktop_test::DesktopFont desktop(9);
  const auto raccogli = [&](QDialog& d, const std::string& where) { RaccogliPosti(d, where, progetto); };
  VisitMenuDialogs(raccogli, &Dati());
  VisitLineCards(raccogli);
  return progetto;
}

// The places as designed, in a file of dir for a child run.
QString FileProgetto(const QTemporaryDir& dir) {
  QFile f(dir.filePath("posti.txt"));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  for (const auto& [chiave, posto] : Progetto()) f.write((chiave + "\t" + posto + "\n").c_str());
  return f.fileName();
}

// The faults of a dialog as it opens, and of each page of its tabs; whole:
// the screen holds it without a scroll page.
std::vector<std::string> FitFaults(QDialog& d, const std::string& entry, bool whole) {
  // Under a window manager the window is framed, placed and activated a
  // moment after it is shown: it is measured as the clerk sees it.
  if (QGuiApplication::platformName() == "xcb") {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // A list fills its page once laid out and widens its columns to its rows;
  // the window then grows to them: it is measured once its size and its
  // layout's settle.
  for (int i = 0, fermo = 0; i < 50 && fermo < 2; ++i) {
    const QSize prima = d.size(), voluta = d.sizeHint();
    QApplication::processEvents();
    fermo = d.size() == prima && d.sizeHint() == voluta ? fermo + 1 : 0;
  }
  std::vector<std::string> faults;
  const std::string where = entry + " > " + d.windowTitle().toStdString() + " (" + d.metaObject()->className() + "): ";
  const QSize schermo = Schermo();
  const QSize size = WithFrame(d.size());
  if (size.width() > schermo.width() || size.height() > schermo.height())
    faults.push_back(where + "window " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
  // OK and Esci reached without scrolling: never on a scrolled page, and
  // whole within the window.
  if (auto* c = qobject_cast<win::CDialog*>(&d)) {
    for (int id : {win::IDOK, win::IDCANCEL}) {
      QWidget* b = c->GetDlgItem(id);
      if (!b || !b->isVisibleTo(&d)) continue;
      if (QScrollArea* scroll = ScrollOf(d); scroll && scroll->widget()->isAncestorOf(b))
        faults.push_back(where + Describe(b) + " only reached by scrolling");
      else if (!d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size())))
        faults.push_back(where + Describe(b) + " lies outside the window");
    }
  }
  if (QScrollArea* scroll = ScrollOf(d)) {
    if (whole) faults.push_back(where + "opens on a scroll page");
    CheckOpening(d, *scroll, where, faults);
  }
  const QSize least = WithFrame(d.minimumSizeHint().expandedTo(d.minimumSize()));
  if (least.width() > schermo.width() || least.height() > schermo.height())
    faults.push_back(where + "least size " + std::to_string(least.width()) + "x" + std::to_string(least.height()));
  CheckItems(d, where, faults);
  EachOtherTabPage(d, [&](const std::string& page) { CheckItems(d, where + page, faults); });
  std::sort(faults.begin(), faults.end());
  faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
  return faults;
}

// At the default desktop font on an unscaled 1280x800 screen every window
// shows whole.
bool Whole(int points) { return points == 9 && !qEnvironmentVariableIsSet("ORV_TEST_SCHERMO"); }

class MenuDialogsFit : public ::testing::TestWithParam<int> {};

TEST_P(MenuDialogsFit, EveryDialogFitsTheScreenAndShowsItsItemsWhole) {
  const desktop_test::DesktopFont desktop(GetParam());
  // The fonts a desktop has, not a fallback of the platform's.
  ASSERT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans") << "fonts-dejavu-core is not installed";
  // At 9 points on the unscaled screen the windows are as designed.
  const Posti& progetto = Whole(GetParam()) ? Posti() : Progetto();
  std::vector<std::string> faults;
  const int dialogs = VisitMenuDialogs(
      [&](QDialog& d, const std::string& where) {
        for (auto& f : FitFaults(d, where, Whole(GetParam()))) faults.push_back(f);
        Posti visti;
        RaccogliPosti(d, where, visti);
        ConfrontaPosti(progetto, visti, Impostazione(GetParam()), faults);
      },
      &Dati());
  EXPECT_GE(dialogs, 140);
  if (!Whole(GetParam())) {
    EXPECT_GE(progetto.size(), 1000u);
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

// The line cards a document card opens from its lines (no menu entry's
// "Nuovo" reaches them), each on a new line of a new document, handed to
// visit shown; answers how many.
int VisitLineCards(const std::function<void(QDialog&, const std::string&)>& visit) {
  const DittaConDati& dati = Dati();
  QTemporaryDir tmp;
  ProgramFolders(tmp);
  win::ScopedScriptedMessageBox box;
  win::ScopedFakeClock clock;
  clock.Set(std::stoi(dati.anno), 3, 31, 9, 0, 0);
  EXPECT_EQ(DataServices().OpenAll(CDataSource{"", "", dati.ditta, dati.root, dati.anno}, false), 1);
  int cards = 0;
  auto shown = [&](QDialog& d, const char* where) {
    d.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ++cards;
    visit(d, where);
    d.reject();
  };
  tag_TabF1 f1;
  const double oggi = gUtil.DatNow();
  int modo = EDIT_INSERIMENTO;
  int16_t riga = 1;
  // A new line of a document dated today, its header as stored.
  const auto rigaNuova = [&]<typename Testata, typename Riga>(const char* where) {
    Testata t, s;
    t.SetData(oggi);
    s = t;
    Riga r;
    r.m_nModo = EDIT_INSERIMENTO;
    r.m_pTestata = &t;
    r.m_pTestataSalvata = &s;
    r.m_pParametriFatturazione = &f1;
    shown(r, where);
  };
  rigaNuova.operator()<tag_BDV, CEditDettaglioBolleVendita>("Bolle di vendita > riga");
  rigaNuova.operator()<tag_BDA, CEditDettaglioBolleAcquisto>("Bolle di acquisto > riga");
  rigaNuova.operator()<tag_OCL, CEditDettaglioOrdineCliente>("Ordini clienti > riga");
  rigaNuova.operator()<tag_OFO, CEditDettaglioOrdineFornitore>("Ordini fornitori > riga");
  {
    tag_FDV t, s;
    t.SetData(oggi);
    s = t;
    CEditDettaglioFatturaDiVendita r;
    r.m_nModo = EDIT_INSERIMENTO;
    r.m_nTipoDocVendita = DOCVEN_FATTURA;
    r.m_pTestata = &t;
    r.m_pTestataSalvata = &s;
    r.m_pParametriFatturazione = &f1;
    r.m_pModoTestata = &modo;
    r.m_pRigaCorrente = &riga;
    shown(r, "Fatture di vendita > riga");
  }
  DataServices().CloseAll();
  return cards;
}

TEST_P(MenuDialogsFit, EveryLineCardFitsTheScreenAndShowsItsItemsWhole) {
  const desktop_test::DesktopFont desktop(GetParam());
  const Posti& progetto = Whole(GetParam()) ? Posti() : Progetto();
  std::vector<std::string> faults;
  const int cards = VisitLineCards([&](QDialog& d, const std::string& where) {
    for (auto& f : FitFaults(d, where, Whole(GetParam()))) faults.push_back(f);
    Posti visti;
    RaccogliPosti(d, where, visti);
    ConfrontaPosti(progetto, visti, Impostazione(GetParam()), faults);
  });
  EXPECT_EQ(cards, 5);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

INSTANTIATE_TEST_SUITE_P(DesktopPoints, MenuDialogsFit, desktop_test::DesktopPoints(), desktop_test::PointsName);

// Runs this program's cases at the points given (the menus' dialogs and the
// line cards) in a child process with env (less the sharding of the run
// around it), the places as designed handed on; they pass there.
void RunScaled(QProcessEnvironment env, const QTemporaryDir& dir, const std::vector<int>& points) {
  env.insert("ORV_TEST_POSTI", FileProgetto(dir));
  env.insert(kDittaConDatiEnv, QString::fromStdString(Dati().root));
  QStringList filter;
  for (int p : points) filter << QStringLiteral("DesktopPoints/MenuDialogsFit.*/%1pt").arg(p);
  PassInAChild(env, filter.join(u':'), 900, std::to_string(2 * points.size()) + " tests.");
}

// The cases on a 1280x800 screen at 122 % and at 125 %, and at 11 points on
// 1366x768 and 1024x768 screens: on the headless platform with that screen
// and scaling; and (11 points, 122 %) under a real window manager (openbox
// on Xvfb), where the desktop's frames and fonts come as they are.
struct Screen {
  int width, height;
  const char* scale;
  std::vector<int> points;
};

class MenuDialogsFitScaled : public ::testing::TestWithParam<Screen> {};

TEST_P(MenuDialogsFitScaled, EveryDialogFitsTheScreen) {
  if (qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) GTEST_SKIP() << "the run on the scaled screen";
  const Screen& s = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment env = HeadlessScreen(dir, s.width, s.height, s.scale);
  env.insert("ORV_TEST_SCHERMO", QStringLiteral("%1x%2 at %3").arg(s.width).arg(s.height).arg(s.scale));
  RunScaled(env, dir, s.points);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuDialogsFitScaled,
                         ::testing::Values(Screen{1280, 800, "1.22", {9, 10, 11}},
                                           Screen{1280, 800, "1.25", {9, 10, 11}}, Screen{1366, 768, "1", {11}},
                                           Screen{1024, 768, "1", {11}}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                           return std::to_string(p.param.width) + "x" + std::to_string(p.param.height) + "at" +
                                  QString(p.param.scale).remove(u'.').toStdString();
                         });

TEST(MenuDialogsFitDesktop, EveryDialogFitsUnderAWindowManagerAt122Percent) {
  if (qEnvironmentVariableIsSet("ORV_TEST_SCHERMO")) GTEST_SKIP() << "the run on the scaled screen";
  if (const std::string missing = TestDesktop::Missing(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing << " (tools/install-deps.sh installs it)";
  const TestDesktop desktop;
  ASSERT_EQ(desktop.Error(), "");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment env = Desktop122(desktop.Display());
  env.insert("ORV_TEST_SCHERMO", "openbox");
  RunScaled(env, dir, {11});
}

}  // namespace
