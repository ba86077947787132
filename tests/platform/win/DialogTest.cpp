// The dialog base: a template becomes placed children in tab order,
// items by number, data exchange both ways with failure, commands from
// buttons and keys, event sinks by DISPID, messages, and DoModal through
// the scripted modal runner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "Dialog.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "WinTypes.h"

using namespace win;

namespace {

// A widget that fires its events by name, as the input field does.
class EventSource : public QLineEdit {
  Q_OBJECT
  Q_CLASSINFO("DispEvent1", "Change()")
  Q_CLASSINFO("DispEvent2", "LostFocus()")
 public:
  using QLineEdit::QLineEdit;
 signals:
  void Change();
  void LostFocus();
};

DialogTemplate SampleTemplate() {
  DialogTemplate t;
  t.caption = "Prova";
  t.cx = 200;
  t.cy = 100;
  t.items = {
      {1001, "EDIT", "", 10, 10, 60, 12, WS_VISIBLE | WS_TABSTOP, {}, {}},
      {-1, "STATIC", "Etichetta", 80, 10, 40, 8, WS_VISIBLE, {}, {}},
      {1002, "SAMPLE.Source.1", "", 10, 30, 60, 12, WS_VISIBLE | WS_TABSTOP, {}, {}},
      {1003, "BUTTON", "Scelta", 10, 50, 60, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {}, {}},
      {1004,
       "COMBOBOX",
       "",
       80,
       50,
       60,
       80,
       WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT,
       {},
       {"Zeta", "Alfa", "Beta"}},
      {IDOK, "BUTTON", "OK", 100, 80, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {}, {}},
      {IDCANCEL, "BUTTON", "Esci", 150, 80, 40, 14, WS_VISIBLE | WS_TABSTOP, {}, {}},
  };
  return t;
}

class SampleDialog : public CDialog {
 public:
  SampleDialog() {
    RegisterControlClass("SAMPLE.Source.1", [](QWidget* parent, const DialogItemTemplate&) {
      auto* w = new EventSource(parent);
      w->setFocusPolicy(Qt::StrongFocus);
      return w;
    });
    CreateFromTemplate(SampleTemplate());
  }
  void DoDataExchange(CDataExchange* pDX) override {
    auto* edit = static_cast<QLineEdit*>(pDX->PrepareCtrl(1001));
    if (pDX->m_bSaveAndValidate) {
      name = edit->text().toStdString();
      if (name.empty()) {
        AfxMessageBox("Nome obbligatorio", MB_ICONEXCLAMATION);
        pDX->Fail();
      }
    } else {
      edit->setText(QString::fromStdString(name));
    }
    pDX->PrepareCtrl(1003);
    if (pDX->m_bSaveAndValidate)
      flag = IsDlgButtonChecked(1003);
    else
      CheckDlgButton(1003, flag);
  }
  std::string name = "Rossi";
  bool flag = true;
};

}  // namespace

TEST(Dialog, TemplateBuildsItemsInDialogUnitsAndTabOrder) {
  SampleDialog dlg;
  EXPECT_EQ(dlg.windowTitle(), "Prova");
  QSize base = DialogBaseUnits(dlg.font());
  ASSERT_GT(base.width(), 0);
  QWidget* edit = dlg.GetDlgItem(1001);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->geometry(), QRect((10 * base.width() + 2) / 4, (10 * base.height() + 4) / 8,
                                    (60 * base.width() + 2) / 4, (12 * base.height() + 4) / 8));
  EXPECT_EQ(dlg.GetDlgCtrlID(edit), 1001);
  EXPECT_EQ(dlg.GetDlgItem(9999), nullptr);
  // Template order is the tab order.
  EXPECT_EQ(edit->nextInFocusChain(), dlg.findChild<QLabel*>());
  EXPECT_EQ(dlg.findChild<QLabel*>()->nextInFocusChain(), dlg.GetDlgItem(1002));
  auto* combo = dlg.Item<QComboBox>(1004);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->itemText(0), "Alfa");
  EXPECT_EQ(dlg.GetDefID(), IDOK);
}

TEST(Dialog, EnterOnABoxListOrSpinMovesToTheNextFieldAndOnTheLastConfirms) {
  CDialog dlg;
  auto* layout = new QVBoxLayout(&dlg);
  auto* box = new QCheckBox("Cliente P.A.", &dlg);
  auto* name = new QLineEdit(&dlg);
  auto* combo = new QComboBox(&dlg);
  combo->addItem("0 - Normale");
  auto* spin = new QSpinBox(&dlg);
  auto* last = new QRadioButton("Fine Mese", &dlg);
  auto* ok = new QPushButton("OK", &dlg);
  for (QWidget* w : std::initializer_list<QWidget*>{box, name, combo, spin, last, ok}) layout->addWidget(w);
  dlg.SetDlgItem(IDOK, ok);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), name);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), spin);
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), last);
  EXPECT_TRUE(dlg.isVisible());
  last->setFocus();
  QTest::keyClick(last, Qt::Key_Return);  // only OK after it
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), IDOK);
}

TEST(Dialog, OkConfermaAndEsciGetAnAltLetterNoOtherItemUses) {
  SampleDialog dlg;
  auto* elimina = new QPushButton("&Elimina", &dlg);
  auto* conferma = new QPushButton("Conferma", &dlg);
  auto* other = new QPushButton("Stampa", &dlg);
  dlg.show();
  EXPECT_EQ(dlg.Item<QPushButton>(IDOK)->text(), "&OK");
  EXPECT_EQ(dlg.Item<QPushButton>(IDCANCEL)->text(), "E&sci");  // E is Elimina's
  EXPECT_EQ(conferma->text(), "&Conferma");
  EXPECT_EQ(elimina->text(), "&Elimina");
  EXPECT_EQ(other->text(), "Stampa");  // only the three closing buttons
  // Every letter of "Esci" taken: a free one in brackets.
  SampleDialog piena;
  for (const char* t : {"&Elabora", "&Stampa", "&Cancella", "&Inserisci"}) new QPushButton(t, &piena);
  piena.show();
  EXPECT_EQ(piena.Item<QPushButton>(IDCANCEL)->text(), "Esci (&U)");
}

TEST(Dialog, ALetterPressesItsButtonWhenNoTextFieldHasTheFocus) {
  ScopedScriptedModalRunner runner;
  SampleDialog dlg;
  std::vector<std::string> log;
  auto* nuovo = new QPushButton("&Nuovo", &dlg);
  auto* note = new QPushButton("&Note", &dlg);
  auto* stampa = new QPushButton("&Stampa", &dlg);
  dlg.SetDlgItem(1010, stampa);
  dlg.OnCommandId(1010, [&] { log.push_back("stampa"); });
  QObject::connect(nuovo, &QPushButton::clicked, [&] { log.push_back("nuovo"); });
  QObject::connect(note, &QPushButton::clicked, [&] { log.push_back("note"); });
  dlg.SetDlgItemText(1003, "S&celta");
  runner.Expect([&](QDialog&) {
    QWidget* ok = dlg.GetDlgItem(IDOK);
    auto* check = dlg.Item<QCheckBox>(1003);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_S);  // a push button: pressed, the focus stays
    EXPECT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_C, Qt::ShiftModifier);  // a check box: toggled and focused
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), check);
    QTest::keyClick(check, Qt::Key_N);  // two items with the letter: the focus goes to the next
    EXPECT_EQ(QApplication::focusWidget(), nuovo);
    QTest::keyClick(nuovo, Qt::Key_N);
    EXPECT_EQ(QApplication::focusWidget(), note);
    QTest::keyClick(ok, Qt::Key_X);  // no item has it
    // A text field and a list keep their letters; Alt still presses.
    auto* edit = dlg.Item<QLineEdit>(1001);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_S);
    EXPECT_EQ(edit->text(), "Rossis");
    dlg.GetDlgItem(1004)->setFocus();
    QTest::keyClick(dlg.GetDlgItem(1004), Qt::Key_S);
    EXPECT_EQ(log, std::vector<std::string>{"stampa"});
    stampa->setFocus();
    QTest::keyClick(stampa, Qt::Key_E);  // "&Esci"
    return ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(log, std::vector<std::string>{"stampa"});
}

TEST(Dialog, TextsAreCp1252AtTheWidgets) {
  DialogTemplate t = SampleTemplate();
  t.caption = "Città"_cp;
  t.items[1].text = "Caffè €"_cp;
  t.items[4].strings = {"Forlì"_cp};
  SampleDialog plain;
  CDialog dlg;
  dlg.CreateFromTemplate(t);
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Città"));
  EXPECT_EQ(dlg.findChild<QLabel*>()->text(), QString::fromUtf8("Caffè €"));
  EXPECT_EQ(dlg.Item<QComboBox>(1004)->itemText(0), QString::fromUtf8("Forlì"));
  dlg.SetDlgItemText(1001, "Però €"_cp);
  EXPECT_EQ(dlg.Item<QLineEdit>(1001)->text(), QString::fromUtf8("Però €"));
  dlg.Item<QLineEdit>(1001)->setText(QString::fromUtf8("Caffè Città"));
  EXPECT_EQ(dlg.GetDlgItemText(1001), "Caffè Città"_cp);
}

TEST(Dialog, TheTitleBarShowsTheWholeTitle) {
  const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  auto whole = [&](const CDialog& d) {
    return d.width() >= title.horizontalAdvance(d.windowTitle()) + 10 * title.height();
  };
  DialogTemplate t = SampleTemplate();
  t.cx = 60;  // far narrower than its title
  t.caption = "Scheda Dettaglio Fattura Accompagnatoria - Inserimento (Città)"_cp;
  CDialog dlg;
  dlg.CreateFromTemplate(t);
  const QRect edit = dlg.GetDlgItem(1001)->geometry();
  const int height = dlg.height();
  dlg.show();
  EXPECT_TRUE(whole(dlg)) << dlg.width();
  EXPECT_EQ(dlg.height(), height);
  EXPECT_EQ(dlg.GetDlgItem(1001)->geometry(), edit) << "the items stay where the template puts them";
  // A longer title later widens it again; a shorter one leaves it as it is.
  dlg.setWindowTitle(dlg.windowTitle() + QString::fromUtf8(" - Modifica"));
  EXPECT_TRUE(whole(dlg)) << dlg.width();
  const int wide = dlg.width();
  dlg.setWindowTitle("Prova");
  EXPECT_EQ(dlg.width(), wide);

  // A dialog shown as a page inside another window has no title bar.
  QWidget owner;
  CDialog page(&owner);
  page.setWindowFlags(Qt::Widget);
  page.CreateFromTemplate(t);
  const int narrow = page.width();
  owner.show();
  page.show();
  EXPECT_EQ(page.width(), narrow);
}

namespace {

// The items of a dialog in the order Tab visits them.
std::vector<QWidget*> TabChain(const CDialog& d) {
  std::vector<QWidget*> chain;
  QWidget* first = d.GetDlgItem(1001);
  QWidget* w = first;
  do {
    if (d.GetDlgCtrlID(w) != -1) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w && w != first && chain.size() < 50);
  return chain;
}

// Whether the item lies whole in the visible part of the scroll area.
bool InView(const QScrollArea& scroll, const QWidget* item) {
  return scroll.viewport()->rect().contains(QRect(item->mapTo(scroll.viewport(), QPoint(0, 0)), item->size()));
}

}  // namespace

// With a large desktop font a window can grow past the screen: it then
// scrolls its items, as a template placed them or a layout lays them out,
// within the screen with its frame; Tab, the focus and OK work as before,
// and an item that takes the focus scrolls into view.
TEST(Dialog, AWindowLargerThanTheScreenScrollsItsItems) {
  const QSize room = QApplication::primaryScreen()->availableGeometry().size();
  for (const bool laidOut : {false, true}) {
    SCOPED_TRACE(laidOut ? "layout" : "template");
    CDialog dlg;
    if (laidOut) {
      auto* grid = new QGridLayout(&dlg);
      auto* nome = new QLineEdit(&dlg);
      nome->setMaximumWidth(300);
      auto* tall = new QLabel("Note della citt\u00e0", &dlg);
      tall->setMinimumSize(room + QSize(300, 200));
      grid->addWidget(nome, 0, 0);
      grid->addWidget(tall, 1, 0, 1, 2);
      auto* buttons = new QHBoxLayout;
      buttons->addStretch();
      grid->addLayout(buttons, 2, 0, 1, 2);
      dlg.SetButtonsPart(buttons);
      dlg.SetDlgItem(1001, nome);
      for (auto [id, text] : {std::pair{IDOK, "OK"}, std::pair{IDCANCEL, "Esci"}}) {
        auto* b = new QPushButton(text, &dlg);
        buttons->addWidget(b);
        dlg.SetDlgItem(id, b);
      }
    } else {
      DialogTemplate t;
      t.caption = "Scheda";
      t.cx = 1200;
      t.cy = 800;
      t.items = {{1001, "EDIT", "", 10, 10, 60, 12, WS_VISIBLE | WS_TABSTOP, {}, {}},
                 {-1, "STATIC", "Citt\xE0", 80, 10, 40, 8, WS_VISIBLE, {}, {}},
                 {IDOK, "BUTTON", "OK", 1100, 780, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {}, {}},
                 {IDCANCEL, "BUTTON", "Esci", 1150, 780, 40, 14, WS_VISIBLE | WS_TABSTOP, {}, {}}};
      dlg.CreateFromTemplate(t);
    }
    QWidget* field = dlg.GetDlgItem(1001);
    QWidget* ok = dlg.GetDlgItem(IDOK);
    QWidget* esci = dlg.GetDlgItem(IDCANCEL);
    const std::vector<QWidget*> chain = TabChain(dlg);
    const QRect okAt = ok->geometry();
    dlg.GotoDlgCtrl(field);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QScrollArea* scroll = dlg.ScrollArea();
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(dlg.width() + 8, room.width());
    EXPECT_LE(dlg.height() + 48, room.height());
    EXPECT_EQ(TabChain(dlg), chain);
    EXPECT_EQ(QApplication::focusWidget(), field);
    if (!laidOut) {
      EXPECT_EQ(ok->geometry(), okAt) << "the items stay where the template puts them";
    }
    EXPECT_TRUE(InView(*scroll, field));
    if (laidOut) {
      // The row of OK and Esci stays under the scrolled page, in view
      // without scrolling; the tab order goes on through it.
      for (QWidget* b : {ok, esci}) {
        EXPECT_FALSE(scroll->widget()->isAncestorOf(b));
        EXPECT_TRUE(dlg.rect().contains(QRect(b->mapTo(&dlg, QPoint(0, 0)), b->size())));
      }
      QTest::keyClick(field, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), ok);
      QTest::keyClick(ok, Qt::Key_Backtab, Qt::ShiftModifier);
      EXPECT_EQ(QApplication::focusWidget(), field);
    } else {
      EXPECT_FALSE(InView(*scroll, ok));
      QTest::keyClick(field, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), ok);
      EXPECT_TRUE(InView(*scroll, ok));
      QTest::keyClick(ok, Qt::Key_Tab);
      EXPECT_TRUE(InView(*scroll, esci));
      QTest::keyClick(esci, Qt::Key_Backtab, Qt::ShiftModifier);
      QTest::keyClick(ok, Qt::Key_Backtab, Qt::ShiftModifier);
      EXPECT_EQ(QApplication::focusWidget(), field);
      EXPECT_TRUE(InView(*scroll, field));
      // A check that sends the clerk to an item out of view shows it.
      EXPECT_FALSE(InView(*scroll, esci));
      dlg.GotoDlgCtrl(esci);
      EXPECT_TRUE(InView(*scroll, esci));
    }
    // Enter on OK ends the dialog as before.
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
  }
  // A window that fits the screen keeps its items on itself.
  SampleDialog fits;
  fits.show();
  EXPECT_EQ(fits.ScrollArea(), nullptr);
  EXPECT_EQ(fits.GetDlgItem(1001)->parentWidget(), &fits);
}

// A list window wider and taller than the screen: the list and the totals
// narrow (the list's rows and a total's figure scroll inside them); the
// totals and the buttons, named as the window's parts, stay below the page
// in view; it opens at its top left, nothing scrolls sideways, and Tab goes
// through the radio buttons and the totals in order.
TEST(Dialog, AWideListWindowKeepsItsTotalsAndButtonsBelowThePage) {
  const QSize room = QApplication::primaryScreen()->availableGeometry().size();
  CDialog dlg;
  auto* column = new QVBoxLayout(&dlg);
  auto* nome = new QLineEdit(&dlg);
  nome->setMaximumWidth(300);
  column->addWidget(nome);
  // A choice of radio buttons, one checked: Tab still goes through each.
  auto* scelta = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QStringLiteral("Citt\u00e0 %1").arg(i), &dlg);
    r->setChecked(i == 1);
    // As Qt leaves a group whose radio took the focus: the checked one is
    // the group's Tab stop.
    if (i != 1) r->setFocusPolicy(Qt::ClickFocus);
    scelta->addWidget(r);
    dlg.SetDlgItem(1002 + i, r);
  }
  column->addLayout(scelta);
  auto* list = new QListWidget(&dlg);
  list->setMinimumSize(room.width() + 300, room.height());
  list->addItems({"Citt\u00e0", "Caff\u00e8"});
  list->setCurrentRow(1);
  column->addWidget(list, 1);
  auto* totals = new QHBoxLayout;
  totals->addWidget(new QLabel("Totale \u20ac", &dlg));
  auto* totale = new QLineEdit(&dlg);
  totale->setMinimumWidth(room.width() + 100);
  totals->addWidget(totale);
  auto* stampa = new QPushButton("&Stampa", &dlg);
  totals->addWidget(stampa);
  column->addLayout(totals);
  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  dlg.SetTotalsPart(totals);
  dlg.SetButtonsPart(buttons);
  dlg.SetDlgItem(1001, nome);
  dlg.SetDlgItem(1635, totale);
  for (auto [id, text] : {std::pair{IDOK, "OK"}, std::pair{IDCANCEL, "Esci"}}) {
    auto* b = new QPushButton(text, &dlg);
    buttons->addWidget(b);
    dlg.SetDlgItem(id, b);
  }
  const std::vector<QWidget*> chain = TabChain(dlg);
  dlg.GotoDlgCtrl(list);
  dlg.show();
  dlg.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  QScrollArea* scroll = dlg.ScrollArea();
  ASSERT_NE(scroll, nullptr);
  EXPECT_LE(dlg.width() + 8, room.width());
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "nothing scrolls sideways";
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(InView(*scroll, nome));
  EXPECT_EQ(TabChain(dlg), chain);
  for (QWidget* w : std::vector<QWidget*>{totale, stampa, dlg.GetDlgItem(IDOK), dlg.GetDlgItem(IDCANCEL)}) {
    EXPECT_FALSE(scroll->widget()->isAncestorOf(w));
    EXPECT_TRUE(dlg.rect().contains(QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size())));
  }
  // The total keeps its label beside it.
  EXPECT_EQ(totale->mapTo(&dlg, QPoint(0, 0)).y(), stampa->mapTo(&dlg, QPoint(0, 0)).y());
  EXPECT_LT(totale->mapTo(&dlg, QPoint(0, 0)).y(), dlg.GetDlgItem(IDOK)->mapTo(&dlg, QPoint(0, 0)).y());
  // Tab onto the checked radio button, the list, on from it to the totals,
  // then OK.
  nome->setFocus(Qt::TabFocusReason);
  QTest::keyClick(nome, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(1003));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), list);
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), totale);
  QTest::keyClick(totale, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), stampa);
  QTest::keyClick(stampa, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDOK));
  dlg.reject();
}

// A card wider than the screen: a grid whose first row heads its columns
// ("Imponibile", "IVA", "Totale €") over two rows of figures, each
// row with its label, and a row of label and field pairs. The fields narrow
// in their cells: every field stays under its heading and in line with the
// field over it, every label beside its field, nothing scrolls sideways and
// the order of Tab stays.
TEST(Dialog, AGridWiderThanTheScreenKeepsItsColumns) {
  const QSize room = QApplication::primaryScreen()->availableGeometry().size();
  const int largo = room.width() / 3;
  CDialog dlg;
  auto* grid = new QGridLayout(&dlg);
  const char* titoli[] = {"Imponibile", "IVA", "Totale \u20ac"};
  std::vector<QLabel*> intestazioni;
  for (int c = 0; c < 3; ++c) {
    intestazioni.push_back(new QLabel(QString::fromUtf8(titoli[c]), &dlg));
    grid->addWidget(intestazioni.back(), 0, c + 1);
  }
  int id = 1001;
  std::vector<std::vector<QWidget*>> righe;
  std::vector<QLabel*> etichette;
  for (const char* riga : {"Scadenza", "Fattura della citt\u00e0"}) {
    etichette.push_back(new QLabel(QString::fromUtf8(riga), &dlg));
    grid->addWidget(etichette.back(), static_cast<int>(righe.size()) + 1, 0);
    righe.emplace_back();
    for (int c = 0; c < 3; ++c) {
      auto* field = new QLineEdit(&dlg);
      field->setMinimumWidth(largo);
      grid->addWidget(field, static_cast<int>(righe.size()), c + 1);
      dlg.SetDlgItem(id++, field);
      righe.back().push_back(field);
    }
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (auto [bid, text] : {std::pair{IDOK, "OK"}, std::pair{IDCANCEL, "Esci"}}) {
    auto* b = new QPushButton(text, &dlg);
    row->addWidget(b);
    dlg.SetDlgItem(bid, b);
  }
  grid->addLayout(row, 3, 0, 1, 4);
  dlg.SetButtonsPart(row);
  QWidget* buttons = dlg.GetDlgItem(IDCANCEL);
  ASSERT_GT(dlg.minimumSizeHint().width(), room.width());
  const std::vector<QWidget*> chain = TabChain(dlg);
  dlg.show();
  QApplication::processEvents();
  EXPECT_LE(dlg.width() + 8, room.width());
  if (QScrollArea* scroll = dlg.ScrollArea()) {
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
  }
  const auto at = [&](QWidget* w) { return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()); };
  for (size_t r = 0; r < righe.size(); ++r) {
    for (size_t c = 0; c < 3; ++c) {
      const QRect f = at(righe[r][c]);
      const QRect h = at(intestazioni[c]);
      EXPECT_TRUE(f.left() <= h.center().x() && h.center().x() <= f.right()) << titoli[c];
      EXPECT_GT(f.top(), h.bottom());
      EXPECT_EQ(f.left(), at(righe[0][c]).left()) << "the rows in line";
      EXPECT_EQ(f.center().y(), at(etichette[r]).center().y()) << "the label beside its row";
      EXPECT_LT(at(etichette[r]).right(), at(righe[r][0]).left());
      EXPECT_LE(f.right(), dlg.width());
    }
  }
  EXPECT_TRUE(dlg.rect().contains(at(buttons)));
  EXPECT_EQ(TabChain(dlg), chain);
  dlg.reject();
}

// A text that wraps within its cell where the window is narrower than its
// one line: the window takes the height the text needs at that width.
TEST(Dialog, ATextThatWrapsWhereTheWindowNarrowsShowsWhole) {
  struct Testo : QLabel {
    using QLabel::QLabel;
    QSize sizeHint() const override {
      const int w = fontMetrics().horizontalAdvance(text()) + 2;
      return {w, heightForWidth(w)};
    }
  };
  const QSize room = QApplication::primaryScreen()->availableGeometry().size();
  CDialog dlg;
  auto* col = new QVBoxLayout(&dlg);
  QString testo;
  while (QFontMetrics(dlg.font()).horizontalAdvance(testo) < 2 * room.width())
    testo += QString::fromUtf8("Citt\u00e0 e caff\u00e8 a 2 \u20ac ");
  auto* label = new Testo(testo, &dlg);
  label->setWordWrap(true);
  col->addWidget(label);
  auto* ok = new QPushButton("OK", &dlg);
  dlg.SetDlgItem(IDOK, ok);
  col->addWidget(ok);
  dlg.show();
  QApplication::processEvents();
  EXPECT_EQ(dlg.ScrollArea(), nullptr);
  EXPECT_LE(dlg.width() + 8, room.width());
  EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the text is cut";
  EXPECT_GT(ok->y(), label->geometry().bottom());
  dlg.reject();
}

TEST(Dialog, DataExchangeBothWaysAndFailureKeepsDialogOpen) {
  ScopedScriptedMessageBox box;
  ScopedScriptedModalRunner runner;
  SampleDialog dlg;
  runner.Expect([&](QDialog&) {
    EXPECT_TRUE(dlg.IsInitialized());
    EXPECT_EQ(dlg.GetDlgItemText(1001), "Rossi");  // loaded by OnInitDialog
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1003));
    dlg.SetDlgItemText(1001, "");
    QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);  // refused: empty name
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(1001));
    dlg.SetDlgItemText(1001, "Bianchi");
    dlg.CheckDlgButton(1003, false);
    QTest::keyClick(dlg.GetDlgItem(1001), Qt::Key_Return);  // Enter = the default button
    return ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, "Bianchi");
  EXPECT_FALSE(dlg.flag);
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Nome obbligatorio"});
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].caption, "Prova");
}

TEST(Dialog, EscapeAndCloseCancelWithoutSaving) {
  ScopedScriptedModalRunner runner;
  SampleDialog dlg;
  runner.Expect([&](QDialog&) {
    dlg.SetDlgItemText(1001, "Verdi");
    QTest::keyClick(dlg.GetDlgItem(1001), Qt::Key_Escape);
    return ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.name, "Rossi");
}

TEST(Dialog, CommandsSinksAndMessages) {
  SampleDialog dlg;
  std::vector<std::string> log;
  dlg.OnEvent(1002, kEventChange, [&] { log.push_back("change"); });
  dlg.OnEvent(1002, kEventLostFocus, [&] { log.push_back("lost"); });
  dlg.OnCommandId(1003, [&] { log.push_back("check"); });
  dlg.OnMessage(7124, [&](WPARAM w, LPARAM) -> LRESULT {
    log.push_back("search " + std::to_string(w));
    return 1;
  });
  auto* source = static_cast<EventSource*>(dlg.GetDlgItem(1002));
  emit source->Change();
  emit source->LostFocus();
  dlg.Item<QCheckBox>(1003)->click();
  EXPECT_EQ(dlg.SendMessage(7124, 3), 1);
  dlg.PostMessage(7124, 4);
  EXPECT_EQ(log.size(), 4u);
  QCoreApplication::sendPostedEvents(&dlg);
  EXPECT_EQ(log, (std::vector<std::string>{"change", "lost", "check", "search 3", "search 4"}));
  EXPECT_FALSE(dlg.OnCommand(ID_FILE_PRINT));  // no handler: not handled
}

TEST(Dialog, PreTranslateMessageSeesKeysFirst) {
  struct KeyDialog : SampleDialog {
    bool PreTranslateMessage(QWidget* target, QKeyEvent* e) override {
      if (e->key() == Qt::Key_Return && GetDlgCtrlID(target) == 1001) {
        ++enters;
        return true;
      }
      return false;
    }
    int enters = 0;
  };
  ScopedScriptedModalRunner runner;
  KeyDialog dlg;
  runner.Expect([&](QDialog&) {
    dlg.GetDlgItem(1001)->setFocus();
    QTest::keyClick(dlg.GetDlgItem(1001), Qt::Key_Return);  // eaten: the dialog stays
    EXPECT_TRUE(dlg.isVisible());
    dlg.GetDlgItem(1002)->setFocus();
    QTest::keyClick(dlg.GetDlgItem(1002), Qt::Key_Return);
    return ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.enters, 1);
}

TEST(Dialog, PageAnswersEnterAndEscapeThroughItsWindow) {
  // A dialog used as a page: Enter and Esc in it reach the dialog holding
  // it (its default button, its cancel) and the page stays shown.
  ScopedScriptedModalRunner runner;
  SampleDialog outer;
  auto* page = new CDialog();
  page->setParent(&outer, Qt::Widget);  // as a tab control places its pages
  auto* field = new QLineEdit(page);
  auto* conferma = new QPushButton("Conferma", page);
  page->SetDlgItem(2001, field);
  page->SetDlgItem(2002, conferma);
  int conferme = 0;
  page->OnCommandId(2002, [&] { ++conferme; });
  int ok = 0;
  outer.OnCommandId(IDOK, [&] { ++ok; });
  runner.Expect([&](QDialog&) {
    page->show();
    conferma->setFocus();
    QTest::keyClick(conferma, Qt::Key_Return);  // a focused button of the page is pressed
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(ok, 1);
    QTest::keyClick(field, Qt::Key_Escape);  // ends the window, the page is not hidden
    EXPECT_FALSE(page->isHidden());
    return ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_EQ(conferme, 1);
}

TEST(Dialog, UnscriptedModalRunIsCancelledAndCounted) {
  ScopedScriptedModalRunner runner;
  SampleDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(runner.unexpected, 1);
  runner.Clear();
}

// A window that ends while it opens, under the program's own modal loop:
// DoModal comes back at once with its result, nothing of it was ever on
// the screen, and no modal window is left behind.
TEST(Dialog, EndedWhileOpeningReturnsAtOnceAndNeverShows) {
  struct Ending : SampleDialog {
    std::function<void(Ending&)> how;
    bool OnInitDialog() override {
      SampleDialog::OnInitDialog();
      how(*this);
      ++after;  // the rest of the initialisation still runs
      return false;
    }
    int after = 0;
  };
  const struct {
    const char* name;
    std::function<void(Ending&)> how;
    int result;
  } cases[] = {
      {"EndDialog(IDCANCEL)", [](Ending& d) { d.EndDialog(IDCANCEL); }, IDCANCEL},
      {"EndDialog(IDOK)", [](Ending& d) { d.EndDialog(IDOK); }, IDOK},
      {"OnCancel, reached from it", [](Ending& d) { d.OnCancel(); }, IDCANCEL},
  };
  QtModalRunner loop;
  IModalRunner* before = &ModalRunnerService();
  SetModalRunnerService(&loop);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ending dlg;
    dlg.how = c.how;
    dlg.winId();
    int shown = 0;
    QObject::connect(dlg.windowHandle(), &QWindow::visibleChanged, [&](bool on) { shown += on; });
    // Only a hanging run meets this: it is ended and counted.
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      hung = true;
      dlg.show();
      dlg.done(-1);
    });
    watchdog.start(60000);
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_FALSE(hung);
    EXPECT_EQ(dlg.after, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  }
  SetModalRunnerService(before);
}

#include "DialogTest.moc"
